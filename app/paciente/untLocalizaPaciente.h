#pragma once
// The patient search of the patient record: a name or a code typed, Enter,
// and the chosen patient loaded into the patient window.

#include "platform/db/Database.h"
#include "platform/db/QueryModel.h"
#include "platform/ui/Windows.h"

class QLabel;
class QPushButton;
class QTableView;

namespace ui {
class UpperLineEdit;
}

class TfrmLocalizaPaciente : public ui::Dialog {
    Q_OBJECT
public:
    // The longest text "txtBusca" takes: the length of a patient's name.
    static constexpr int TamanhoBusca = 100;
    // The search statement (parameters NOME: "%" + text + "%", CODIGO: text).
    static QString SqlBusca();
    explicit TfrmLocalizaPaciente(QWidget* parent = nullptr);
    ~TfrmLocalizaPaciente() override;

    // ---- Data: in the control panel's TraBanco
    db::Query qryPacientes;
    db::QueryModel dtsPacientes;

    // ---- Controls
    QLabel* lblNota = nullptr;
    ui::UpperLineEdit* txtBusca = nullptr;
    QTableView* grdResultado = nullptr;
    QPushButton* btnConfirmar = nullptr;
    QPushButton* btnCancelar = nullptr;

    // ---- Handlers
    void txtBuscaEnter();
    void btnConfirmarClick();
    void btnCancelarClick();

    // The code of the grid's current row (0 with none).
    int CodigoAtual() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

extern TfrmLocalizaPaciente* frmLocalizaPaciente;

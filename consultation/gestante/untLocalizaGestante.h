#pragma once
// "Localizar Acompanhamento da Gestante": the follow-ups of the pregnancy
// window's patient by start date; the chosen one is loaded into frmGestante.

#include "platform/db/Database.h"
#include "platform/db/QueryModel.h"
#include "platform/ui/Windows.h"

class QPushButton;
class QTableView;

class TfrmLocalizaGestante : public ui::Dialog {
    Q_OBJECT
public:
    explicit TfrmLocalizaGestante(QWidget* parent = nullptr);
    ~TfrmLocalizaGestante() override;

    // ---- Data (the control panel's read-only transaction)
    db::Query qryGestantes;
    db::QueryModel dtsGestantes;

    // ---- Controls
    QTableView* grdGestantes = nullptr;
    QPushButton* btnSelecionar = nullptr; // "Selecionar Acompanhamento"
    QPushButton* btnVoltar = nullptr;     // "Voltar a Janela Principal"

    void FormCreate();
    void btnSelecionarClick();
    void btnVoltarClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

extern TfrmLocalizaGestante* frmLocalizaGestante;

#pragma once
// "Gerador de Listas Personalizadas": saves the menu of the consultation as a
// named list, new or over one of the module's own lists.

#include "platform/db/Database.h"
#include "platform/db/QueryModel.h"
#include "platform/ui/Windows.h"

class QButtonGroup;
class QLabel;
class QPushButton;
class QRadioButton;
class QTableView;

namespace ui {
class UpperLineEdit;
}

// The refusal of a saved list that another workstation deleted meanwhile
// (loading it, saving over it, deleting it): nothing was changed.
inline const QString ListaNaoEncontrada = QStringLiteral(
    "Impossível Continuar. A lista escolhida não foi encontrada no banco de dados; ela pode ter sido "
    "excluída em outra estação. Nada foi alterado.");

class TfrmListas : public ui::Dialog {
    Q_OBJECT
public:
    explicit TfrmListas(QWidget* parent = nullptr);
    ~TfrmListas() override;

    int Consulta = 0;   // CON_COD__ of the menu saved; set before showing
    QString Modulo;     // "A" or "P"; set before showing

    db::Transaction Transacao;
    db::Query qryListas;     // the module's own lists (LIS_COD__ > 0)
    db::Query qryAuxiliar;
    db::QueryModel dtsListas;

    QLabel* lblTitulo = nullptr;            // "O que deseja fazer ?"
    QButtonGroup* grpOpcoes = nullptr;      // exclusive: new list or an existing one
    QRadioButton* optNova = nullptr;        // "Criar uma nova Lista"
    QRadioButton* optExistente = nullptr;   // "Sobrescrever uma já Lista á existente"
    ui::UpperLineEdit* txtLista = nullptr;
    QTableView* grdListas = nullptr;
    QPushButton* btnConfirmar = nullptr;
    QPushButton* btnCancelar = nullptr;

    void FormShow();
    void OpcaoChange();
    void btnConfirmarClick();
    void btnCancelarClick();

protected:
    void showEvent(QShowEvent* event) override;
};

extern TfrmListas* frmListas;

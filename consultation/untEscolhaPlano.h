#pragma once
// The plan template a personalised consultation plan starts from: the
// templates of the consultation's module, "Utilizar Plano em Branco" (modal
// result 1), "Utilizar Plano Selecionado" (2, the current row) or
// "Cancelar" (4).

#include "platform/db/Database.h"
#include "platform/db/QueryModel.h"
#include "platform/ui/Windows.h"

#include <QVariant>

class QPushButton;
class QTableView;

class TfrmEscolhaPlano : public ui::Dialog {
    Q_OBJECT
public:
    explicit TfrmEscolhaPlano(QWidget* parent = nullptr);
    ~TfrmEscolhaPlano() override;

    // Opens the list of the templates of the module ("A" or "P").
    void Configura(const QString& Modulo);
    // The chosen template (its PLA_COD__, 0 with an empty list) and its
    // menu list (PLA_CAR__; null when it has none).
    int PlanoSelecionado() const;
    QVariant ListaSelecionada() const;

    db::Query qryPlanos; // read through the control panel's read-only transaction
    db::QueryModel dtsPlanos;
    QTableView* grdPlanos = nullptr;
    QPushButton* btnBranco = nullptr;
    QPushButton* btnSelecionado = nullptr;
    QPushButton* btnCancelar = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
};

extern TfrmEscolhaPlano* frmEscolhaPlano;

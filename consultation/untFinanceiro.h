#pragma once
// "Financeiro": the payment of the consultation just confirmed (the key in
// frmConfirmaConsulta->ConsultaAtual): date, amount and payment form, written
// into the consultation's row in a transaction of the form's own. When it
// closes, "Finalizar Consulta" closes with it.

#include "platform/db/Database.h"
#include "platform/db/RowLock.h"
#include "platform/ui/Windows.h"

class QPushButton;

namespace ui {
class DateEdit;
class NumberEdit;
class PickList;
}

class TfrmFinanceiro : public ui::Dialog {
    Q_OBJECT
public:
    explicit TfrmFinanceiro(QWidget* parent = nullptr);
    ~TfrmFinanceiro() override;

    // ---- Data
    db::Transaction Transacao;   // read_committed, rec_version, nowait; committed when the form is freed
    db::Query qryAuxiliar;
    // The consultation's payment columns, held from the form's start (or,
    // when another workstation holds the row then, checked at "Confirmar").
    db::RowHold Edicao;

    // ---- Controls
    ui::DateEdit* txtData = nullptr;     // "Data do Pagamento:"  CON_DAT_B
    ui::NumberEdit* txtValor = nullptr;  // "Valor Pago:"         CON_VAL__
    ui::PickList* txtForma = nullptr;    // "Forma de Pagamento:" CON_FOR_P
    QPushButton* btnFormas = nullptr;    // the lookup list of the payment forms
    QPushButton* btnConfirmaConsulta = nullptr;
    QPushButton* btnCancelaConsulta = nullptr;

    // ---- Routines and handlers
    void FormCreate();
    void CarregarFormas();
    void btnFormasClick();
    void btnConfirmaConsultaClick();
    void btnCancelaConsultaClick();

    // The consultation being paid (from "Finalizar Consulta").
    int Consulta() const;

    // The message of a payment that could not be written.
    static inline const QString ErroPagamento =
        QStringLiteral("Ocorreu um erro durante o processo. O Pagamento da Consulta não foi Efetuado.");
};

extern TfrmFinanceiro* frmFinanceiro;

#pragma once
// "Pesquisa Financeira": the payments received in a range of payment dates,
// for every payment form or one of them, printed grouped by date and form
// with their totals (report "Financeiro", no patient's).

#include "platform/db/Database.h"
#include "platform/report/Report.h"
#include "platform/ui/Windows.h"

class QGroupBox;
class QPushButton;

namespace ui {
class DateEdit;
class PickList;
}

class TfrmPesquisas : public ui::Dialog {
    Q_OBJECT
public:
    explicit TfrmPesquisas(QWidget* parent = nullptr);
    ~TfrmPesquisas() override;

    // ---- Data
    // Read-only and read committed: every print sees the payments other
    // workstations committed meanwhile. Committed when the window is freed.
    db::Transaction Transacao;
    db::Query qryFinanceiro;
    report::Report frxFinanceiroF{QStringLiteral("Financeiro")};

    // ---- Controls
    QGroupBox* grpFinanceiro = nullptr;        // " Financeiro   "
    ui::DateEdit* txtFinanceiroI = nullptr;    // "Data Inicial:"
    ui::DateEdit* txtFinanceiroF = nullptr;    // "Data Final:"
    ui::PickList* txtForma = nullptr;          // "Forma Pagto:", "TODOS" first
    QPushButton* btnImprimirPesquisa = nullptr;
    QPushButton* btnVoltar = nullptr;          // "Voltar ao Menu Principal"

    // ---- Routines and handlers
    void FormCreate();
    void CarregarFormas();
    // Opens qryFinanceiro for the dates and the chosen form ("TODOS", the
    // first entry, is every form, also an empty one).
    void AbreFinanceiro(const QDate& inicial, const QDate& final);
    void btnImprimirPesquisaClick();
    void btnVoltarClick();

private:
    void MontaModeloRelatorio();
};

extern TfrmPesquisas* frmPesquisas;

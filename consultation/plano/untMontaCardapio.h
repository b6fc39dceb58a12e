#pragma once
// "Composição do Cardápio": the menu of the consultation shown, the
// exchange-list foods of the eight groups, each highlighted ("Destacar") or
// left out ("Excluir") of the printout; the menu printed on one or two
// pages, saved as a named list, replaced by a saved list; the saved lists
// deleted; the ready-dish register and the exchange-list document opened.
// The window has its own transaction, committed when it closes, before each
// printout and around the list dialogs.

#include "platform/db/Database.h"
#include "platform/report/Report.h"
#include "platform/ui/GroupedGrid.h"
#include "platform/ui/Windows.h"

class QPushButton;

class TfrmMontaCardapio : public ui::Dialog {
    Q_OBJECT
public:
    explicit TfrmMontaCardapio(QWidget* parent = nullptr);
    ~TfrmMontaCardapio() override;

    int Consulta = 0;   // CON_COD__ of the consultation shown; set before showing
    QString Modulo;     // the consultation's module ("A" or "P"); set before showing
    // The folder "taco_versao2.pdf" is opened from: the program's own.
    QString Pasta;

    db::Transaction Transacao;
    db::Query datCardapio;   // the menu rows of the consultation with their food and group
    db::Query qryAuxiliar;
    ui::GroupedModel dtsCardapio;
    // The four menu reports: adult and pediatric, one and two pages.
    report::Report frxCardapio{QStringLiteral("Cardápio")};
    report::Report frxCardapioP{QStringLiteral("Cardápio")};
    report::Report frxCardapio2{QStringLiteral("Cardápio")};
    report::Report frxCardapio2P{QStringLiteral("Cardápio")};

    ui::GroupedGrid* grdGrade = nullptr;
    QPushButton* JvXPButton1 = nullptr;   // "Salvar Cardápio"
    QPushButton* JvXPButton2 = nullptr;   // "Carregar Cardápio"
    QPushButton* JvXPButton3 = nullptr;   // "Excluir Cardápio"
    QPushButton* btnPronto = nullptr;     // "Imprimir Relação de Alimentos Prontos"
    QPushButton* btnTaco = nullptr;       // "Tabela TACO"
    QPushButton* btnImprimir2 = nullptr;  // "Imprimir Cardápio em 2 páginas"
    QPushButton* btnImprimir1 = nullptr;  // "Imprimir Cardápio em 1 página"
    QPushButton* btnFechar = nullptr;

    void FormActivate();   // reopens the menu (when shown and after each dialog)
    void Atualiza();       // the refresh step: commit, reopen, every group open
    void JvXPButton1Click();
    void JvXPButton2Click();
    void JvXPButton3Click();
    void btnProntoClick();
    void btnTacoClick();
    void btnImprimir2Click();
    void btnImprimir1Click();
    void btnFecharClick();
    // A tick of "Destacar" or "Excluir": written at once in the window's transaction.
    void grdGradeCheck(int linha, const QString& campo, bool marcado);
    // After a refused tick: the flags of the row as stored (`anterior` for
    // the ticked one when they cannot be read).
    void MostraGravado(int linha, int codigo, const QString& campo, bool anterior);

    // One menu layout for the four reports: the module's groups in two
    // columns (one page: 01, 02, 03, 07 | 04, 05, 06, 08; two pages:
    // 01, 02 | 04, 08 then 03, 07 | 05, 06), the grams column for adults.
    static void MontaCardapio(report::Report& relatorio, db::Transaction& transacao, bool adulto, bool duasPaginas);

    // The refresh step, then the menu report of the module (adult when the
    // first row is "A") for this consultation, ready to be prepared.
    report::Report& RelatorioCardapio(bool duasPaginas);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Imprime(bool duasPaginas);
    int ModuloDoCardapio() const;
};

extern TfrmMontaCardapio* frmMontaCardapio;

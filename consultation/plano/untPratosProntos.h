#pragma once
// "Cadastro para o cardápio de Pratos Prontos Personalisado": the practice's
// own list of prepared dishes with a household measure and their calories,
// sorted into groups, printed as a handout ("Pratos Prontos"). A dish is
// corrected by removing it (double click), which puts its values back into
// the entry fields, and adding it again.

#include "platform/db/Database.h"
#include "platform/db/QueryModel.h"
#include "platform/report/Report.h"
#include "platform/ui/Windows.h"

class QLabel;
class QPushButton;
class QTableView;

namespace ui {
class NumberEdit;
class PickList;
class UpperLineEdit;
}

class TfrmPratosProntos : public ui::Dialog {
    Q_OBJECT
public:
    explicit TfrmPratosProntos(QWidget* parent = nullptr);
    ~TfrmPratosProntos() override;

    db::Transaction Transacao;
    db::Query qryPratosProntos;   // "select * from PRATOPRONTO order by pra_gru__, pra_pra__"
    db::Query qryAuxiliar;
    db::QueryModel dtsPratosProntos;
    report::Report frxPronto{QStringLiteral("Pratos Prontos")};

    ui::PickList* txtLinha = nullptr;       // "Grupo:" (PRATOPRONTO_GRUPO, F2 maintains it)
    ui::UpperLineEdit* txtPrato = nullptr;
    ui::UpperLineEdit* txtMedida = nullptr;
    ui::NumberEdit* txtCalorias = nullptr;
    QPushButton* btnAdicionar = nullptr;
    QLabel* lblExcluir = nullptr;
    QTableView* grdPratos = nullptr;
    QPushButton* btnPronto = nullptr;
    QPushButton* btnFechar = nullptr;

    void FormCreate();
    void CarregarGrupo();
    void txtLinhaF2();
    void btnAdicionarClick();
    void grdPratosDblClick();
    void btnProntoClick();
    void btnFecharClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void MontaRelatorio();
    void ReabreLista();
};

extern TfrmPratosProntos* frmPratosProntos;

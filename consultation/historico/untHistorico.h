#pragma once
// The patient's history grid ("Histórico do Paciente"): 19 measures of the
// patient's 14 oldest committed consultations side by side, and the general
// results report of all of them. Opened from the adult assessment tab for
// the consultation window's patient; built once, when created.

#include "consultation/historico/RelatorioHistorico.h"
#include "platform/db/Database.h"
#include "platform/report/Report.h"
#include "platform/ui/Windows.h"

#include <memory>

class QPushButton;
class QStandardItemModel;
class QTableView;

namespace report {
class MemoryTable;
}

class TfrmHistorico : public ui::Dialog {
    Q_OBJECT
public:
    explicit TfrmHistorico(QWidget* parent = nullptr);
    ~TfrmHistorico() override;

    // The grid's date columns: the 14 oldest consultations.
    static constexpr int ColunasData = 14;
    // The 19 rows of the grid, with the labels of the grid; the general
    // results report labels two of them differently.
    static const QList<historico::Medida>& MedidasGrade();
    static const QList<historico::Medida>& MedidasRelatorio();

    // ---- Data
    // The patient's consultations, oldest first, through the control
    // panel's read-only transaction (committed consultations only).
    db::Query qryTratamentos;
    QStandardItemModel* dtsGrade = nullptr;                  // EXAMES, DATA01..DATA14
    std::shared_ptr<report::MemoryTable> datRelHistorico;   // DATA, EXAME, VALOR
    report::Report frxHistorico{QStringLiteral("Histórico")};

    // ---- Controls
    QTableView* dxDBGrid1 = nullptr;
    QPushButton* btnRelGeral = nullptr;

    // ---- Routines and handlers
    void FormCreate();
    void MontaGrade();
    void PreencheDatas();
    // Row `linha` (0..18) of the grid: the label, then the column's text of
    // the 1st, 2nd, ... consultation, up to the 14th.
    void PreencheLinha(int linha);
    void MontaRelatorio();
    void btnRelGeralClick();

private:
    void MontaTela();
    void MontaModeloRelatorio();
};

extern TfrmHistorico* frmHistorico;

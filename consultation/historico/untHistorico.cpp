/*
 * A dialog that lays out the patient's consultations as a grid, with one row per measure of
 * MedidasGrade and one column for each of the first 14 consultations by date. The constructor
 * reads the grid once, through FormCreate. The general results report does not read the grid: its
 * memory table has a loader that refills it from qryTratamentos with the MedidasRelatorio labels
 * each time the report is prepared. The two measure lists are built once per process and shared by
 * every instance.
 */
#include "consultation/historico/untHistorico.h"

#include "app/comum/untImprimir.h"
#include "app/sessao/Sessao.h"
#include "app/comum/untRelatorioBase.h"
#include "consultation/MedidasConsulta.h"
#include "consultation/untConsultas.h"
#include "platform/report/DataSource.h"
#include "platform/ui/Errors.h"
#include "platform/ui/Formats.h"
#include "platform/ui/Grid.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Placement.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

TfrmHistorico* frmHistorico = nullptr;

namespace {

const QString kMedidasExames = QStringLiteral("Medidas / Exames");

} // namespace

// The grid lists age, weight and stature, then the adult tab's results in
// their order, each with the caption of its row in the measures' table.
const QList<historico::Medida>& TfrmHistorico::MedidasGrade()
{
    // The static is initialised on the first call only, so later calls return the same list
    // without scanning the measures again.
    static const QList<historico::Medida> medidas = [] {
        QList<historico::Medida> m;
        for (const consulta::MedidaConsulta& x : consulta::MedidasConsulta())
            if (x.rotuloGrade && !x.resultado)
                m.append({QString::fromUtf8(x.rotuloGrade), x.Coluna()});
        for (const consulta::MedidaConsulta* x : consulta::ResultadosAvaliacao())
            if (x->rotuloGrade)
                m.append({QString::fromUtf8(x->rotuloGrade), x->Coluna()});
        return m;
    }();
    return medidas;
}

const QList<historico::Medida>& TfrmHistorico::MedidasRelatorio()
{
    static const QList<historico::Medida> medidas = [] {
        // The report list starts as a copy of the grid list, so it keeps the same order and count.
        // Only labels with a report-specific caption change, matched by column name.
        QList<historico::Medida> m = MedidasGrade();
        for (historico::Medida& x : m)
            for (const consulta::MedidaConsulta& c : consulta::MedidasConsulta())
                if (c.rotuloRelatorioGrade && x.coluna == c.Coluna())
                    x.rotulo = QString::fromUtf8(c.rotuloRelatorioGrade);
        return m;
    }();
    return medidas;
}

TfrmHistorico::TfrmHistorico(QWidget* parent)
    : ui::Dialog(parent),
      qryTratamentos(sessao->TraBanco,
                     QStringLiteral("SELECT  * FROM CONSULTAS WHERE CON_PAC__ = :PAC_COD__ ORDER BY CON_DAT__, CON_COD__;")),
      datRelHistorico(std::make_shared<report::MemoryTable>())
{
    setObjectName(QStringLiteral("frmHistorico"));
    setWindowTitle(QStringLiteral("Histórico do Paciente"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    MontaTela();
    MontaModeloRelatorio();
    ui::keepPlacement(this, ui::KeepPosition);
    ui::connectClick(btnRelGeral, this, &TfrmHistorico::btnRelGeralClick);
    // The query is read once, at construction, so a window that stays open does not see later
    // consultations.
    ui::runGuarded([this] { FormCreate(); });
}

TfrmHistorico::~TfrmHistorico()
{
    if (frmHistorico == this)
        frmHistorico = nullptr;
}

void TfrmHistorico::MontaTela()
{
    resize(987, 404);
    setMinimumWidth(987);
    setMaximumWidth(995);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);

    // Column 0 holds the measure label and columns 1..14 hold the consultations, hence 1 +
    // ColunasData.
    dtsGrade = new QStandardItemModel(0, 1 + ColunasData, this);
    dtsGrade->setHorizontalHeaderItem(0, new QStandardItem(kMedidasExames));
    for (int k = 1; k <= ColunasData; ++k)
        dtsGrade->setHorizontalHeaderItem(k, new QStandardItem(QStringLiteral("-")));
    dxDBGrid1 = new QTableView(this);
    dxDBGrid1->setObjectName(QStringLiteral("dxDBGrid1"));
    ui::setupReadOnlyGrid(dxDBGrid1, dtsGrade);
    dxDBGrid1->setColumnWidth(0, 170);
    for (int k = 1; k <= ColunasData; ++k)
        dxDBGrid1->setColumnWidth(k, 72);
    dxDBGrid1->verticalHeader()->setDefaultSectionSize(18);
    layout->addWidget(dxDBGrid1, 1);

    auto* barra = new QHBoxLayout;
    btnRelGeral = new QPushButton(QStringLiteral("   Impressão do Relatório Geral dos Resultados Obtidos"), this);
    btnRelGeral->setObjectName(QStringLiteral("btnRelGeral"));
    btnRelGeral->setAutoDefault(false);
    barra->addStretch(1);
    barra->addWidget(btnRelGeral);
    layout->addLayout(barra);
}

void TfrmHistorico::MontaModeloRelatorio()
{
    using namespace relatorio;
    AplicaMoldura(frxHistorico, VarianteMoldura::PaisagemHistorico,
                  {.titulo = QStringLiteral("RELATÓRIO DE RESULTADOS OBTIDOS"), .numeraPaginas = true});
    historico::PreparaTabela(*datRelHistorico);
    // Every preparation (each action of the output dialog) fills the table
    // again from the same consultations.
    datRelHistorico->setLoader([this](report::MemoryTable&) { MontaRelatorio(); });
    frxHistorico.addSource(QStringLiteral("qryHistorico"), datRelHistorico);
    // The cross table reads the same source name that the memory table was registered under just
    // above.
    historico::AdicionaTabelaCruzada(frxHistorico.page().body(), QStringLiteral("qryHistorico")).gapBefore = 2;
}

void TfrmHistorico::FormCreate()
{
    // Closing before setting the parameter makes the open read this patient's rows anew.
    qryTratamentos.close();
    qryTratamentos.setParam(QStringLiteral("PAC_COD__"), historico::PacienteDaConsulta());
    qryTratamentos.open();
    MontaGrade();
}

void TfrmHistorico::MontaGrade()
{
    // Rows are removed before rebuilding, so a second call does not append another 19 rows.
    dtsGrade->removeRows(0, dtsGrade->rowCount());
    PreencheDatas();
    for (int linha = 0; linha < MedidasGrade().size(); ++linha)
        PreencheLinha(linha);
}

void TfrmHistorico::PreencheDatas()
{
    // With 5 consultations, columns 1–5 get their dates and 6–14 keep "-"; with 20, only the first
    // 14 are shown.
    const int n = std::min(qryTratamentos.recordCount(), int(ColunasData));
    const int data = qryTratamentos.fieldIndex(QStringLiteral("CON_DAT__"));
    for (int k = 1; k <= ColunasData; ++k) {
        // k - 1 because header column k shows record k - 1; a missing date column gives "-"
        // everywhere.
        const QString titulo = k <= n && data >= 0 ? ui::formatDate(qryTratamentos.fieldAt(k - 1, data).asDate())
                                                   : QStringLiteral("-");
        dtsGrade->horizontalHeaderItem(k)->setText(titulo);
    }
}

void TfrmHistorico::PreencheLinha(int linha)
{
    const historico::Medida& m = MedidasGrade().at(linha);
    QList<QStandardItem*> itens;
    auto* rotulo = new QStandardItem(m.rotulo);
    rotulo->setEditable(false);
    itens.append(rotulo);
    // A measure whose column the query lacks still gets its row, with blank cells.
    const int coluna = qryTratamentos.fieldIndex(m.coluna);
    const int n = std::min(qryTratamentos.recordCount(), int(ColunasData));
    for (int k = 0; k < ColunasData; ++k) {
        auto* item = new QStandardItem(k < n && coluna >= 0 ? historico::TextoColuna(qryTratamentos.fieldAt(k, coluna))
                                                            : QString());
        item->setEditable(false);
        item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        itens.append(item);
    }
    dtsGrade->appendRow(itens);
}

void TfrmHistorico::MontaRelatorio()
{
    historico::PreencheTabela(*datRelHistorico, qryTratamentos, MedidasRelatorio());
}

void TfrmHistorico::btnRelGeralClick()
{
    // The report table is filled (MontaRelatorio) by the report's own
    // preparation, at each action of the output dialog; filling it here too
    // would only write the same records twice.
    if (qryTratamentos.isEmpty()) {
        // With no consultations the report would be empty, so it is not opened.
        ui::informacao(QStringLiteral("Não existe nenhuma Consulta."), this);
        return;
    }
    // The print dialog is created once and pointed at frxHistorico before each show.
    ui::createOnce(frmImprimir, this);
    frmImprimir->frxRelatorio = &frxHistorico;
    ui::showModal(frmImprimir);
}

/*
 * Builds the "Pesquisa Financeira" dialog: a date range and a payment-form picker over a read-only
 * transaction of the session's database, plus a report model laid out once in the constructor. The
 * constructor wires the controls, builds the report with MontaModeloRelatorio, then fills the form
 * list through FormCreate. On "Imprimir Pesquisa" the dates are checked, AbreFinanceiro reopens
 * qryFinanceiro with the chosen filter, and the shared frmImprimir window is handed the report,
 * whose data band reads that query. The global frmPesquisas is reset when the window it points to
 * is destroyed.
 */
#include "app/untPesquisas.h"

#include "app/comum/untImprimir.h"
#include "app/comum/untManutencaoCadastros.h"
#include "app/sessao/Sessao.h"
#include "app/comum/untRelatorioBase.h"
#include "platform/report/QuerySource.h"
#include "platform/ui/Errors.h"
#include "platform/ui/Fields.h"
#include "platform/ui/Formats.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Messages.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

// The single-window pointer; the destructor clears it only while it still points to the window
// being freed.
TfrmPesquisas* frmPesquisas = nullptr;

namespace {

const QString kTodos = QStringLiteral("TODOS");
// AbreFinanceiro fills %1 with either nothing or the form condition. Ordering by date, then form,
// delivers the rows in the nesting of the report's date group around its form group.
const QString kSql = QStringLiteral(
    "SELECT * FROM CONSULTAS INNER JOIN PACIENTES ON (CON_PAC__ = PAC_COD__) "
    "WHERE CON_DAT_B BETWEEN :DATA_INICIAL AND :DATA_FINAL%1 ORDER BY CON_DAT_B, CON_FOR_P");

} // namespace

// qryFinanceiro is built on Transacao, which the class declares before it, so the transaction
// already exists when the query binds to it.
TfrmPesquisas::TfrmPesquisas(QWidget* parent)
    : ui::Dialog(parent),
      Transacao(sessao->BancoDeDados, db::TransactionParams::readOnlyCommitted()),
      qryFinanceiro(Transacao)
{
    Transacao.setCommitOnDestroy(true);
    // The report reads the rows once, in order, and nothing else shows
    // them: the query lets go of those the report has passed, so that five
    // years of payments do not stay in memory (a second preparation, for
    // printing or PDF, runs the search again).
    qryFinanceiro.setReadOnce(true);
    setObjectName(QStringLiteral("frmPesquisas"));
    setWindowTitle(QStringLiteral("Pesquisa Financeira"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    // Esc anywhere goes back to the control panel.
    setUserCloseAction([this] { ui::runGuarded([this] { btnVoltarClick(); }); });

    auto* layout = new QVBoxLayout(this);
    grpFinanceiro = new QGroupBox(QStringLiteral(" Financeiro   "), this);
    grpFinanceiro->setObjectName(QStringLiteral("grpFinanceiro"));
    auto* campos = new QFormLayout(grpFinanceiro);
    txtFinanceiroI = new ui::DateEdit(grpFinanceiro);
    txtFinanceiroI->setObjectName(QStringLiteral("txtFinanceiroI"));
    txtFinanceiroF = new ui::DateEdit(grpFinanceiro);
    txtFinanceiroF->setObjectName(QStringLiteral("txtFinanceiroF"));
    txtForma = new ui::PickList(grpFinanceiro);
    txtForma->setObjectName(QStringLiteral("txtForma"));
    for (QWidget* w : {static_cast<QWidget*>(txtFinanceiroI), static_cast<QWidget*>(txtFinanceiroF),
                       static_cast<QWidget*>(txtForma)})
        ui::setEditable(w, true);
    campos->addRow(QStringLiteral("Data Inicial:"), txtFinanceiroI);
    campos->addRow(QStringLiteral("Data Final:"), txtFinanceiroF);
    campos->addRow(QStringLiteral("Forma Pagto:"), txtForma);
    btnImprimirPesquisa = new QPushButton(QStringLiteral("Imprimir Pesquisa"), grpFinanceiro);
    btnImprimirPesquisa->setObjectName(QStringLiteral("btnImprimirPesquisa"));
    campos->addRow(btnImprimirPesquisa);
    layout->addWidget(grpFinanceiro);
    btnVoltar = new QPushButton(QStringLiteral("Voltar ao Menu Principal"), this);
    btnVoltar->setObjectName(QStringLiteral("btnVoltar"));
    layout->addWidget(btnVoltar);
    for (QPushButton* b : {btnImprimirPesquisa, btnVoltar}) {
        b->setAutoDefault(false);
        b->setMinimumHeight(32);
        ui::setTag(b, ui::NoEnterAdvance); // Enter on a button presses it
    }
    // Enter moves between the fields like Tab, except on the two buttons tagged above.
    ui::installEnterAsTab(this);
    ui::connectClick(btnImprimirPesquisa, this, &TfrmPesquisas::btnImprimirPesquisaClick);
    ui::connectClick(btnVoltar, this, &TfrmPesquisas::btnVoltarClick);
    // The report is built once per window and keeps a source bound to qryFinanceiro, so every
    // later print reads whatever that query last fetched.
    MontaModeloRelatorio();
    resize(360, 220);
    // Runs last, because CarregarFormas needs txtForma to exist.
    ui::runGuarded([this] { FormCreate(); });
}

TfrmPesquisas::~TfrmPesquisas()
{
    if (frmPesquisas == this)
        frmPesquisas = nullptr;
}

void TfrmPesquisas::FormCreate()
{
    CarregarFormas();
}

void TfrmPesquisas::CarregarFormas()
{
    QStringList formas{kTodos};
    formas += DescricoesCadastro(Transacao, QStringLiteral("FORMA_PAGTO"));
    txtForma->setItems(formas);
    txtForma->setCurrentIndex(0);
}

void TfrmPesquisas::MontaModeloRelatorio()
{
    using namespace report;
    relatorio::Moldura m = relatorio::AplicaMoldura(frxFinanceiroF, relatorio::VarianteMoldura::Retrato,
                                                    {.etiqueta = QStringLiteral("QUILBERY")});
    const double w = m.largura;
    Band& h = *m.cabecalho;
    // The title sits 1 below the frame's free area and the rule at 9; a header height of yLivre +
    // 10 keeps the rule inside the band.
    h.addText(0, m.yLivre + 1, w, 7, QStringLiteral("PESQUISA FINANCEIRA "))
        .setFont(Font(QStringLiteral("Arial"), 12, true))
        .setHAlign(HAlign::Center)
        .setName(QStringLiteral("titulo"));
    h.addHLine(0, m.yLivre + 9, w);
    h.setHeight(m.yLivre + 10);

    // "Imprimir Pesquisa" runs the search itself (AbreFinanceiro) right
    // before the report is prepared: the report reads the rows it fetched.
    frxFinanceiroF.addSource(QStringLiteral("qryFinanceiro"), std::make_shared<QuerySource>(qryFinanceiro, false));
    // One band of height 5 per payment row. The TOTAL sum of CON_VAL__ is what soma reads and
    // formats with two decimals in each footer and in the summary.
    DataBand& d = frxFinanceiroF.page().body().addData(QStringLiteral("qryFinanceiro"), 5);
    d.addSum(QStringLiteral("TOTAL"), QStringLiteral("CON_VAL__"));
    auto soma = [](const Context& c) { return ui::formatSpec(QStringLiteral("%2.2n"), c.aggregate(QStringLiteral("TOTAL")).toDouble()); };

    // The date group is added first, so it encloses the form group. Its footer is 8 high, leaving
    // room for the rule at 7 under the date total.
    Group& porData = d.addGroup(QStringLiteral("CON_DAT_B"));
    porData.header.setHeight(7);
    porData.header.addText(0, 1, w, 6, QString())
        .setText([](const Context& c) { return QStringLiteral("DATA:  ") + ui::formatDate(c.value(QStringLiteral("CON_DAT_B")).toDate()); })
        .setBold().setItalic().setName(QStringLiteral("data"));
    porData.footer.setHeight(8);
    porData.footer.addText(0, 0, w, 6, QString())
        .setText([soma](const Context& c) {
            return QStringLiteral("TOTAL EM ") + ui::formatDate(c.value(QStringLiteral("CON_DAT_B")).toDate())
                   + QStringLiteral("  ") + soma(c);
        })
        .setBold().setName(QStringLiteral("totalData"));
    porData.footer.addHLine(0, 7, w);

    Group& porForma = d.addGroup(QStringLiteral("CON_FOR_P"));
    porForma.header.setHeight(12);
    porForma.header.addText(5, 0, w - 5, 6, QString())
        .setText([](const Context& c) { return QStringLiteral("FORMA:  ") + c.value(QStringLiteral("CON_FOR_P")).toString(); })
        .setBold().setItalic().setName(QStringLiteral("forma"));
    // These headings line up with the data band's columns: code at x 5 (20 wide, right-aligned),
    // name at 30, value at w - 40 (40 wide).
    porForma.header.addText(5, 6, 20, 5, QStringLiteral("CÓDIGO")).setBold().setHAlign(HAlign::Right);
    porForma.header.addText(30, 6, 120, 5, QStringLiteral("NOME")).setBold();
    porForma.header.addText(w - 40, 6, 40, 5, QStringLiteral("VALOR")).setBold().setHAlign(HAlign::Right);
    porForma.footer.setHeight(6);
    porForma.footer.addText(0, 0, w, 6, QString())
        .setText([soma](const Context& c) {
            return QStringLiteral("TOTAL DE ") + c.value(QStringLiteral("CON_FOR_P")).toString() + QStringLiteral("   ") + soma(c);
        })
        .setBold().setHAlign(HAlign::Right).setName(QStringLiteral("totalForma"));

    // Bracketed names are the query's columns. The value is printed with two decimals.
    d.band.addText(5, 0, 20, 5, QStringLiteral("[PAC_COD__]")).setHAlign(HAlign::Right).setName(QStringLiteral("codigo"));
    d.band.addText(30, 0, 120, 5, QStringLiteral("[PAC_NOM__]")).setWordWrap(false).setName(QStringLiteral("nome"));
    d.band.addText(w - 40, 0, 40, 5, QStringLiteral("[CON_VAL__]"))
        .setHAlign(HAlign::Right)
        .setFormat(Format::number(2))
        .setName(QStringLiteral("valor"));

    // The summary closes the report with the grand total of all fetched rows.
    frxFinanceiroF.page().summary().setHeight(7)
        .addText(0, 1, w, 6, QString())
        .setText([soma](const Context& c) { return QStringLiteral("TOTAL GERAL ") + soma(c); })
        .setBold().setHAlign(HAlign::Right).setName(QStringLiteral("totalGeral"));
}

void TfrmPesquisas::AbreFinanceiro(const QDate& inicial, const QDate& final)
{
    const bool todas = txtForma->currentIndex() <= 0;
    // Each print reruns the search from scratch, so rows a previous report has already read are
    // fetched again.
    qryFinanceiro.close();
    // For every form the text ends "...:DATA_FINAL ORDER BY..."; for one form it becomes
    // "...:DATA_FINAL AND CON_FOR_P = :FORMA ORDER BY...". That is why FORMA is set only in that
    // case.
    qryFinanceiro.setSql(kSql.arg(todas ? QString() : QStringLiteral(" AND CON_FOR_P = :FORMA")));
    qryFinanceiro.setParam(QStringLiteral("DATA_INICIAL"), inicial);
    qryFinanceiro.setParam(QStringLiteral("DATA_FINAL"), final);
    if (!todas)
        qryFinanceiro.setParam(QStringLiteral("FORMA"), txtForma->storedText());
    qryFinanceiro.open();
}

void TfrmPesquisas::btnImprimirPesquisaClick()
{
    // Checks run in order: start date, end date, then the range. Equal dates pass, since only an
    // end before the start is rejected. For example, 10th to 10th searches a single day.
    const QDate inicial = txtFinanceiroI->date();
    if (!inicial.isValid()) {
        ui::informacao(QStringLiteral("Data Inicial Inválida ou não Informada."), this);
        txtFinanceiroI->setFocus();
        return;
    }
    const QDate final = txtFinanceiroF->date();
    if (!final.isValid()) {
        ui::informacao(QStringLiteral("Data Final Inválida ou não Informada."), this);
        txtFinanceiroF->setFocus();
        return;
    }
    if (final < inicial) {
        ui::informacao(QStringLiteral("Impossível Continuar. Data Final anterior à Data Inicial."), this);
        txtFinanceiroI->setFocus();
        return;
    }
    AbreFinanceiro(inicial, final);
    // An empty result stops here, before the print window opens.
    if (qryFinanceiro.isEmpty()) {
        ui::informacao(QStringLiteral("O Filtro informado não Retornou Nenhum Registro."), this);
        return;
    }
    // The report pointer and PacienteDoRelatorio are set on every click, because frmImprimir may
    // already exist from an earlier use.
    ui::createOnce(frmImprimir, this);
    frmImprimir->frxRelatorio = &frxFinanceiroF;
    frmImprimir->PacienteDoRelatorio = false;
    ui::showModal(frmImprimir);
}

void TfrmPesquisas::btnVoltarClick()
{
    // Closes with result 1. The Esc action set in the constructor ends here too.
    done(1);
}

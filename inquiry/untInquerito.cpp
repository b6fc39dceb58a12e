/*
 * Shows one patient's food inquiries and, during an edit, the tools that change them. The
 * right-hand list (datHistorico) picks an inquiry. SelecionaInquerito then builds one tab per day
 * and opens that day's entries (datPlano) in a grid grouped by meal. AtualizaDados refreshes the
 * macronutrient chart, and the labels of the food-entry dialog when it is open. "Alterar" locks
 * the inquiry's row and swaps the list for the editing panel. "Confirmar" saves the observation
 * and commits, and "Cancelar" rolls back. Every query shares Transacao, so the changes of one edit
 * are committed or rolled back together.
 */
#include "inquiry/untInquerito.h"

#include "app/comum/untBarraRegistro.h"
#include "app/sessao/Sessao.h"
#include "calc/untFuncoes.h"
#include "consultation/plano/GraficoPlano.h"
#include "consultation/plano/GruposAlimentares.h"
#include "consultation/plano/Refeicoes.h"
#include "consultation/plano/untOBSPlano.h"
#include "inquiry/untEscolhaNutrientes.h"
#include "inquiry/untInclusaoInquerito.h"
#include "inquiry/untNutrientes.h"
#include "platform/db/RowLock.h"
#include "platform/ui/Errors.h"
#include "platform/ui/Fields.h"
#include "platform/ui/Formats.h"
#include "platform/ui/Grid.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Messages.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QShowEvent>
#include <QSpinBox>
#include <QTabBar>
#include <QTableView>
#include <QVBoxLayout>

// Cleared by the destructor only while it still points to that instance, so an instance created
// later is not cleared.
TfrmInquerito* frmInquerito = nullptr;

// Shown in small print at the bottom of the editing panel (lblFonte).
const QString TfrmInquerito::FonteDados = QStringLiteral(
    "Referência: NEPA/UNICAMP. Tabela Brasileira de Composição de Alimentos – TACO, 4ª edição revisada e ampliada, "
    "Campinas, 2011. Medidas caseiras: IBGE, POF 2008-2009.");

namespace {

const QString kCaption = QStringLiteral("Inquérito Alimentar");
// The numeric format used by the grid columns, the per-meal group summaries and the footer sum.
const QString kFormato = QStringLiteral(",0.00");

// A null field gives an empty cell instead of a zero, for example an entry whose food is missing
// through the LEFT JOIN.
QString formata(const db::Field& f)
{
    return f.isNull() ? QString() : ui::formatFloat(kFormato, f.asDouble());
}

} // namespace

// ===========================================================================
// Creation
// ===========================================================================

TfrmInquerito::TfrmInquerito(QWidget* parent)
    : ui::Dialog(parent),
      Transacao(sessao->BancoDeDados),
      datPaciente(Transacao, SqlPacienteCabecalho),
      // Inquiries of one date keep the order in which they were made, so
      // "the most recent" is always the same one.
      datHistorico(Transacao, QStringLiteral("SELECT * FROM INQUERITOS WHERE INQ_PAC__ = :PAC_COD__ "
                                             "ORDER BY INQ_DAT__, INQ_COD__;")),
      // LEFT JOIN: an entry whose food is missing still shows.
      datPlano(Transacao, QStringLiteral(
                              "SELECT P.INP_COD__, P.INP_INQ__, P.INP_DIA__, P.INP_REF__, A.ALI_NOM__ AS INP_ALI_D, "
                              "P.INP_MED__ AS INP_MED_D, P.INP_QTD__, P.INP_QTD_G, "
                              "(A.ALI_KCA__ / 100) * P.INP_QTD_G AS INP_CAL__ "
                              "FROM INQUERITOS_PLANOS P LEFT JOIN INQUERITO_ALIMENTOS A ON A.ALI_COD__ = P.INP_ALI__ "
                              "WHERE P.INP_INQ__ = :INQ_COD__ AND P.INP_DIA__ = :DIA ORDER BY 3, 4, 1")),
      qryTotais(Transacao, QStringLiteral(
                               "SELECT SUM(ALI_KCA__ / 100 * INP_QTD_G) AS PLA_CAL_T, SUM(ALI_PRO__ / 100 * INP_QTD_G) AS PLA_PRO_T, "
                               "SUM(ALI_LIP__ / 100 * INP_QTD_G) AS PLA_GOR_T, SUM(ALI_GLI__ / 100 * INP_QTD_G) AS PLA_CAR_T "
                               "FROM INQUERITOS_PLANOS INNER JOIN INQUERITO_ALIMENTOS ON (INP_ALI__ = ALI_COD__) "
                               "WHERE INP_INQ__ = :INQUERITO AND INP_DIA__ = :DIA")),
      qryAuxiliar(Transacao),
      datRelPlano(Transacao, QStringLiteral(
                                 "SELECT P.INP_COD__, P.INP_INQ__, P.INP_REF__, P.INP_ALI__, A.ALI_NOM__ AS INP_ALI_D, "
                                 "P.INP_MED__ AS INP_UNI__, (A.ALI_KCA__ / 100) * P.INP_QTD_G AS INP_KCA__, P.INP_QTD_G, "
                                 "P.INP_QTD__, P.INP_DIA__ "
                                 "FROM INQUERITOS_PLANOS P LEFT JOIN INQUERITO_ALIMENTOS A ON A.ALI_COD__ = P.INP_ALI__ "
                                 "WHERE P.INP_INQ__ = :INQ_COD__ AND P.INP_QTD_G > 0 "
                                 "ORDER BY P.INP_DIA__, P.INP_REF__, P.INP_COD__")),
      dtsHistorico(datHistorico),
      dtsPlano(datPlano)
{
    // MontaTela must come before LigaEventos, which connects the widgets it creates. The closing
    // CorrigeBotoes(false) runs while datHistorico is still closed, so the buttons stay disabled
    // until FormShow opens the patient.
    setObjectName(QStringLiteral("frmInquerito"));
    // No close box: the window closes only through "Fechar", which is
    // enabled only while browsing; Esc and the window manager's close do
    // nothing, so no edit is rolled back by a stray key.
    setCloseBox(false);
    setWindowFlag(Qt::WindowMinMaxButtonsHint, false);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    ui::setProcessFormats();
    RotulosRefeicao = plano::RotulosRefeicao();
    MontaTela();
    LigaEventos();
    MontaRelatorio();
    CorrigeBotoes(false);
}

TfrmInquerito::~TfrmInquerito()
{
    // Transacao rolls back what is still open when it goes (after the
    // queries, declared after it).
    if (frmInquerito == this)
        frmInquerito = nullptr;
}

void TfrmInquerito::MontaTela()
{
    setWindowTitle(kCaption);
    // Single border: the window keeps its size.
    setFixedSize(992, 673);

    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(4, 4, 4, 4);
    raiz->setSpacing(4);

    Panel3 = new QFrame(this);
    Panel3->setObjectName(QStringLiteral("Panel3"));
    Panel3->setFrameShape(QFrame::StyledPanel);
    // Fixed heights keep the header, the day grid and the chart in place inside the fixed-size
    // window.
    Panel3->setFixedHeight(78);
    MontaCabecalho(Panel3);
    raiz->addWidget(Panel3);

    auto* meio = new QHBoxLayout;
    meio->setSpacing(4);

    // ---- Left: the day (entries and tabs) over the chart
    auto* esquerda = new QVBoxLayout;
    esquerda->setSpacing(4);
    Panel6 = new QFrame(this);
    Panel6->setObjectName(QStringLiteral("Panel6"));
    Panel6->setFrameShape(QFrame::StyledPanel);
    Panel6->setFixedHeight(320);
    auto* v6 = new QVBoxLayout(Panel6);
    v6->setContentsMargins(3, 3, 3, 3);
    v6->setSpacing(0);
    // A grid that shows dtsPlano one group per meal, with the foods under each group row.
    grdGrade = new ui::GroupedGrid(Panel6);
    grdGrade->setObjectName(QStringLiteral("grdGrade"));
    // Group captions "03 - ALMOÇO -> TOTAL DE CALORIAS: 242,00", in the
    // code-unit order of the labels; the calories summed in the footer.
    dtsPlano.setGroupField(QStringLiteral("INP_REF__"));
    // Each meal's group caption sums INP_CAL__ over that meal's rows, while the footer sums the
    // whole day.
    dtsPlano.setGroupSummary(QStringLiteral("INP_CAL__"), QStringLiteral("-> TOTAL DE CALORIAS: "), kFormato);
    dtsPlano.addFooterSum(QStringLiteral("INP_CAL__"), kFormato);
    const Qt::Alignment direita = Qt::AlignRight | Qt::AlignVCenter;
    // INP_CAL__ comes from the query as ALI_KCA__ / 100 × INP_QTD_G. For example, 130 kcal per 100
    // g and 150 g give 195,00.
    dtsPlano.setColumns({
        {QStringLiteral("INP_ALI_D"), QStringLiteral("Alimento"), {}, Qt::AlignLeft | Qt::AlignVCenter},
        {QStringLiteral("INP_QTD__"), QStringLiteral("Quant."), formata, direita},
        {QStringLiteral("INP_MED_D"), QStringLiteral("Medida"), {}, Qt::AlignLeft | Qt::AlignVCenter},
        {QStringLiteral("INP_QTD_G"), QStringLiteral("gr"), formata, direita, Qt::red},
        {QStringLiteral("INP_CAL__"), QStringLiteral("Cal"), formata, direita, QColor(0, 0, 128)},
    });
    grdGrade->setGroupedModel(&dtsPlano);
    // Only the food-name column stretches, and the four numeric and measure columns keep fixed
    // widths.
    grdGrade->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    grdGrade->header()->resizeSection(1, 60);
    grdGrade->header()->resizeSection(2, 170);
    grdGrade->header()->resizeSection(3, 65);
    grdGrade->header()->resizeSection(4, 65);
    v6->addWidget(grdGrade, 1);
    // Tab index i stands for day i + 1 (see tabDiaChange). The tabs sit below the grid.
    tabDia = new QTabBar(Panel6);
    tabDia->setObjectName(QStringLiteral("tabDia"));
    tabDia->setShape(QTabBar::RoundedSouth);
    tabDia->setExpanding(false);
    tabDia->setDrawBase(false);
    v6->addWidget(tabDia);
    esquerda->addWidget(Panel6);

    // Stretch 1 gives the chart whatever height is left below the day panel.
    GraficoPlano = new plano::GraficoPlano(this);
    esquerda->addWidget(GraficoPlano, 1);
    meio->addLayout(esquerda, 1);

    // ---- Right: the inquiry list, covered by the editing panel during an edit
    Panel5 = new QFrame(this);
    Panel5->setObjectName(QStringLiteral("Panel5"));
    Panel5->setFrameShape(QFrame::StyledPanel);
    Panel5->setFixedWidth(394);
    auto* v5 = new QVBoxLayout(Panel5);
    v5->setContentsMargins(3, 3, 3, 3);
    v5->setSpacing(0);
    grdConsultas = new QTableView(Panel5);
    grdConsultas->setObjectName(QStringLiteral("grdConsultas"));
    // The list follows datHistorico's current row, and a move in it reaches
    // datHistoricoAfterScroll through the connection made in LigaEventos.
    ui::bindGridToQuery(grdConsultas, dtsHistorico);
    grdConsultas->verticalHeader()->setDefaultSectionSize(20);
    dtsHistorico.setColumns({
        {QStringLiteral("INQ_DAT__"), QStringLiteral("Data"),
         [](const db::Field& f) { return ui::formatDate(f.asDate()); }, Qt::AlignCenter},
        {QStringLiteral("INQ_IDA__"), QStringLiteral("Idade"), {}, direita},
        {QStringLiteral("INQ_PES__"), QStringLiteral("Peso"), formata, direita},
        {QStringLiteral("INQ_DIA__"), QStringLiteral("Dias"), {}, direita},
    });
    {
        // Widths for Data, Idade and Peso. The last column, Dias, stretches to fill the rest.
        const int larguras[] = {100, 70, 90};
        for (int i = 0; i < 3; ++i)
            grdConsultas->horizontalHeader()->resizeSection(i, larguras[i]);
        grdConsultas->horizontalHeader()->setStretchLastSection(true);
    }
    v5->addWidget(grdConsultas, 1);
    // Shares Panel5 with grdConsultas. CorrigeBotoes shows exactly one of the two, depending on
    // whether an edit is under way.
    pnlAlterar = new QFrame(Panel5);
    pnlAlterar->setObjectName(QStringLiteral("pnlAlterar"));
    pnlAlterar->setMinimumHeight(380);
    MontaPainelAlterar();
    v5->addWidget(pnlAlterar, 1);
    meio->addWidget(Panel5);
    raiz->addLayout(meio, 1);

    // The observation lives with the inquiry; its dialog edits it.
    txtObsPlano = new ui::Memo(this);
    txtObsPlano->setObjectName(QStringLiteral("txtObsPlano"));
    // Never shown. Its text is what btnConfirmarClick writes to INQ_OBS__, and SelecionaInquerito
    // reloads it.
    txtObsPlano->hide();

    QFrame* barra = PainelBarraRegistro(this);
    MontaBarraBotoes(barra);
    raiz->addWidget(barra);
}

void TfrmInquerito::MontaCabecalho(QWidget* pai)
{
    auto* g = new QVBoxLayout(pai);
    g->setContentsMargins(6, 4, 6, 4);
    g->setSpacing(3);
    m_cabecalho = MontaCabecalhoPaciente(pai);
    AdotaCabecalhoPaciente(*this, m_cabecalho);
    g->addLayout(m_cabecalho.linha);
    g->addWidget(txtOBSC, 1);
}

void TfrmInquerito::MontaPainelAlterar()
{
    // Placed by hand, so that the compact layout can move the buttons up.
    QWidget* p = pnlAlterar;
    const int largura = 382;
    auto* lblDias = ui::plainLabel(QStringLiteral("Adicionar dias ao Inquérito Atual:"), p);
    lblDias->setGeometry(4, 8, 200, 22);
    txtIncremento = new QSpinBox(p);
    txtIncremento->setObjectName(QStringLiteral("txtIncremento"));
    // Days are added one to seven at a time, and MontaAbas also shows at most seven tabs.
    txtIncremento->setRange(1, 7);
    txtIncremento->setValue(1);
    // The text part is read-only, so only the arrows change the value and it always stays within
    // the range.
    txtIncremento->findChild<QLineEdit*>()->setReadOnly(true); // arrows only
    txtIncremento->setGeometry(206, 6, 50, 24);
    btnAdicionar = ui::plainButton(QStringLiteral("btnAdicionar"), QStringLiteral("Adicionar"), p);
    // The width is 382 − 262 + 4 = 124, so the right edge lands at 386, the same as the full-width
    // buttons below (x 4, width 382).
    btnAdicionar->setGeometry(262, 5, largura - 262 + 4, 26);

    // Each entry fills a member pointer through botao. These y values are for the full layout, and
    // AplicaLayoutCompacto moves the last five.
    const struct {
        QPushButton** botao;
        const char* nome;
        const char* texto;
        int y;
        int altura;
    } botoes[] = {
        {&JvXPButton1, "JvXPButton1", "++  Adicionar Refeições ao Dia Selecionado  ++", 38, 28},
        {&JvXPButton2, "JvXPButton2", "++  Adicionar Alimentos à Refeição Selecionada  ++", 70, 28},
        {&JvXPButton7, "JvXPButton7", "<<  Limpar o Dia Selecionado  >>", 120, 28},
        {&JvXPButton5, "JvXPButton5", "<<  Limpar a Refeição Selecionada  >>", 156, 28},
        {&JvXPButton3, "JvXPButton3", "- -  Excluir o Último Dia  - -", 192, 28},
        {&JvXPButton10, "JvXPButton10", "- -  Excluir Alimento Selecionado  - -", 228, 28},
        {&JvXPButton9, "JvXPButton9", "...:: Limpar o Inquérito Atual e Reiniciar a Entrada de Dados ::...", 272, 38},
    };
    // The texts go through fromUtf8 because they hold accented letters.
    for (const auto& b : botoes) {
        *b.botao = ui::plainButton(QString::fromLatin1(b.nome), QString::fromUtf8(b.texto), p);
        (*b.botao)->setGeometry(4, b.y, largura, b.altura);
    }
    // Only the button that clears the whole inquiry gets red text.
    QPalette vermelho = JvXPButton9->palette();
    vermelho.setColor(QPalette::ButtonText, Qt::red);
    JvXPButton9->setPalette(vermelho);

    // PlainText keeps the reference text from being read as rich text. Its y of 318 sits just
    // below JvXPButton9, which ends at 272 + 38 = 310.
    lblFonte = new QLabel(FonteDados, p);
    lblFonte->setObjectName(QStringLiteral("lblFonte"));
    lblFonte->setTextFormat(Qt::PlainText);
    lblFonte->setWordWrap(true);
    lblFonte->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QFont f = lblFonte->font();
    f.setPointSize(7);
    lblFonte->setFont(f);
    lblFonte->setGeometry(4, 318, largura, 60);
}

void TfrmInquerito::MontaBarraBotoes(QWidget* barra)
{
    // "Confirmar" and "Cancelar" take the place of "Imprimir Inquérito Atual" while editing.
    MontaBarraRegistro(*this, barra, {
        {&btnImprimirPlano, "btnImprimirPlano", QStringLiteral("Imprimir Inquérito Atual")},
        {&btnObsPlano, "btnObsPlano", QStringLiteral("Observação")},
        {&btnNutrientes, "btnNutrientes", QStringLiteral("Exibir Nutrientes")},
    });
}

void TfrmInquerito::LigaEventos()
{
    LigaBarraRegistro(this);
    ui::connectClick(btnImprimirPlano, this, &TfrmInquerito::btnImprimirPlanoClick);
    ui::connectClick(btnObsPlano, this, &TfrmInquerito::btnObsPlanoClick);
    ui::connectClick(btnNutrientes, this, &TfrmInquerito::btnNutrientesClick);
    ui::connectClick(JvBitBtn1, this, &TfrmInquerito::JvBitBtn1Click);
    ui::connectClick(btnAdicionar, this, &TfrmInquerito::btnAdicionarClick);
    ui::connectClick(JvXPButton1, this, &TfrmInquerito::JvXPButton1Click);
    ui::connectClick(JvXPButton2, this, &TfrmInquerito::JvXPButton2Click);
    ui::connectClick(JvXPButton7, this, &TfrmInquerito::JvXPButton7Click);
    ui::connectClick(JvXPButton5, this, &TfrmInquerito::JvXPButton5Click);
    ui::connectClick(JvXPButton3, this, &TfrmInquerito::JvXPButton3Click);
    ui::connectClick(JvXPButton10, this, &TfrmInquerito::JvXPButton10Click);
    ui::connectClick(JvXPButton9, this, &TfrmInquerito::JvXPButton9Click);
    // tabDiaChange ignores the signals raised while MontaAbas rebuilds the tabs.
    connect(tabDia, &QTabBar::currentChanged, this, ui::guarded(this, &TfrmInquerito::tabDiaChange));
    connect(txtIdadeP, &QLineEdit::textChanged, this, ui::guarded(this, &TfrmInquerito::txtIdadePChange));
    // A move in the list selects the inquiry, while browsing only.
    connect(&datHistorico, &db::Query::currentChanged, this, [this](int) {
        // m_suspendeRolagem silences the row moves made while AbreHistorico reopens the list, and
        // m_editando keeps an edit on the same inquiry. In both cases SelecionaInquerito runs only
        // when called directly.
        if (!m_suspendeRolagem && !m_editando)
            ui::runGuarded([this] { datHistoricoAfterScroll(); });
    });
}

void TfrmInquerito::showEvent(QShowEvent* event)
{
    ui::Dialog::showEvent(event);
    // The patient is opened only on the first show, so a later show event does not reload the
    // list.
    if (!m_mostrado) {
        m_mostrado = true;
        ui::runGuarded([this] { FormShow(); });
    }
}

void TfrmInquerito::FormShow()
{
    AbrePaciente();
    CorrigeBotoes(false);
}

// ===========================================================================
// The patient, the list, the day
// ===========================================================================

void TfrmInquerito::AbrePaciente(int PosicionarEm)
{
    // The header is opened with the session's current date.
    AbrePacienteCabecalho(m_cabecalho, datPaciente, CodigoPaciente, sessao->DataAtual.date());
    AbreHistorico(PosicionarEm);
}

void TfrmInquerito::AbreHistorico(int Codigo)
{
    {
        // The rollback restores the flag when the block ends, even if the reopen throws, so list
        // moves work again before SelecionaInquerito runs.
        const QScopedValueRollback suspende(m_suspendeRolagem, true);
        AbreRegistrosPaciente(datHistorico, CodigoPaciente, QStringLiteral("INQ_COD__"), Codigo);
    }
    SelecionaInquerito();
}

void TfrmInquerito::SelecionaInquerito()
{
    // The inquiry of the list's current row: its tabs, day 1, its observation.
    const bool tem = datHistorico.isOpen() && !datHistorico.isEmpty();
    // With an empty list, code 0 and day 0 are what datPlano and qryTotais receive.
    CodigoInquerito = tem ? datHistorico[QStringLiteral("INQ_COD__")].asInteger() : 0;
    DiaAtual = tem ? 1 : 0;
    txtObsPlano->setText(tem ? datHistorico[QStringLiteral("INQ_OBS__")].asString() : QString());
    // The tab rebuild does not open the day itself (tabDiaChange is muted), so AbrePlano runs here
    // exactly once.
    MontaAbas(DiasDoInquerito());
    AbrePlano();
}

void TfrmInquerito::datHistoricoAfterScroll()
{
    SelecionaInquerito();
    CorrigeBotoes(false);
}

// This is the inquiry's stored day count, which MontaAbas caps at seven tabs.
int TfrmInquerito::DiasDoInquerito() const
{
    if (!datHistorico.isOpen() || datHistorico.isEmpty())
        return 0;
    return datHistorico[QStringLiteral("INQ_DIA__")].asInteger();
}

void TfrmInquerito::MontaAbas(int Dias)
{
    // removeTab, addTab and setCurrentIndex all emit currentChanged, and the flag makes
    // tabDiaChange skip them.
    const QScopedValueRollback montando(m_montandoAbas, true);
    while (tabDia->count() > 0)
        tabDia->removeTab(0);
    // Dias 3 gives "DIA 01" to "DIA 03", and Dias 9 gives seven tabs. The cap also keeps the day
    // number to one digit after the literal "0".
    for (int d = 1; d <= std::min(Dias, 7); ++d)
        tabDia->addTab(QStringLiteral("DIA 0%1").arg(d));
    if (tabDia->count() > 0)
        tabDia->setCurrentIndex(0);
}

void TfrmInquerito::tabDiaChange(int indice)
{
    // An index of −1 arrives when the bar becomes empty.
    if (m_montandoAbas || indice < 0)
        return;
    // Tab 0 is day 1, the same numbering INP_DIA__ uses.
    DiaAtual = indice + 1;
    AbrePlano();
}

void TfrmInquerito::AbrePlano()
{
    // The query is closed first so that it reopens with the new parameters.
    datPlano.close();
    datPlano.setParam(QStringLiteral("INQ_COD__"), CodigoInquerito);
    datPlano.setParam(QStringLiteral("DIA"), DiaAtual);
    datPlano.open();
    AtualizaDados();
}

void TfrmInquerito::AtualizaDados()
{
    qryTotais.close();
    qryTotais.setParam(QStringLiteral("INQUERITO"), CodigoInquerito);
    qryTotais.setParam(QStringLiteral("DIA"), DiaAtual);
    qryTotais.open();
    // Empty sums count as 0.
    const double c = qryTotais[QStringLiteral("PLA_CAR_T")].asDouble();
    const double g = qryTotais[QStringLiteral("PLA_GOR_T")].asDouble();
    const double p = qryTotais[QStringLiteral("PLA_PRO_T")].asDouble();
    qryTotais.close();
    // Shares of the energy at 4, 9 and 4 kcal per gram; none without energy.
    m_partes = plano::PartesMacronutrientes(c, g, p, plano::BaseDivisao::Energia);
    GraficoPlano->MostraPartes(m_partes);

    // The food-entry dialog may be open over this window. While it is, its labels follow the same
    // totals after each change.
    TfrmInclusaoInquerito* inclusao = frmInclusaoInquerito;
    if (inclusao && !ui::isBeingFreed(inclusao)) {
        const QString mascara = QStringLiteral("#,##0.00");
        // Grams become calories: 50 g of carbohydrate give 200,00 cal, 20 g of fat give 180,00 and
        // 30 g of protein give 120,00.
        inclusao->lblCalCar->setText(ui::formatFloat(mascara, c * 4) + QStringLiteral(" cal"));
        inclusao->lblCalGor->setText(ui::formatFloat(mascara, g * 9) + QStringLiteral(" cal"));
        inclusao->lblCalPro->setText(ui::formatFloat(mascara, p * 4) + QStringLiteral(" cal"));
        // When there is no energy, m_partes holds nothing and the percentages show 0,00%.
        const std::array<double, 3> partes = m_partes.value_or(std::array<double, 3>{0, 0, 0});
        inclusao->lblPerCar->setText(ui::formatFloat(mascara, partes[0]) + QStringLiteral("%"));
        inclusao->lblPerGor->setText(ui::formatFloat(mascara, partes[1]) + QStringLiteral("%"));
        inclusao->lblPerPro->setText(ui::formatFloat(mascara, partes[2]) + QStringLiteral("%"));
    }
}

void TfrmInquerito::txtIdadePChange()
{
    // An age that is not a number counts as 0.
    MostraLinhasReferencia(int(ui::parseInteger(txtIdadeP->text()).value_or(0)));
}

void TfrmInquerito::MostraLinhasReferencia(int Idade)
{
    GraficoPlano->MostraLinhasPorIdade(Idade);
}

QString TfrmInquerito::RefeicaoSelecionada() const
{
    // A meal's own row or one of its foods.
    if (!datPlano.isOpen() || datPlano.isEmpty())
        return {};
    return dtsPlano.labelAt(grdGrade->currentIndex());
}

int TfrmInquerito::AlimentoSelecionado() const
{
    // Only a food row: a meal's row is no food.
    const int linha = datPlano.isOpen() ? dtsPlano.queryRow(grdGrade->currentIndex()) : -1;
    if (linha < 0)
        return 0;
    return datPlano.fieldAt(linha, datPlano.fieldIndex(QStringLiteral("INP_COD__"))).asInteger();
}

// ===========================================================================
// States
// ===========================================================================

void TfrmInquerito::CorrigeBotoes(bool Editando)
{
    // The datHistorico move handler reads m_editando to ignore list moves during an edit.
    m_editando = Editando;
    const bool temInqueritos = datHistorico.isOpen() && !datHistorico.isEmpty();
    CorrigeBarraRegistro(BarraDe(*this), Editando, temInqueritos, true);
    btnImprimirPlano->setVisible(!Editando);
    btnImprimirPlano->setEnabled(!Editando && temInqueritos);
    // Only with an inquiry shown: after deleting the last one there is none.
    btnNutrientes->setEnabled(!Editando && temInqueritos && CodigoInquerito > 0);
    pnlAlterar->setVisible(Editando);
    grdConsultas->setVisible(!Editando);
    // Groups are expanded again after every state change.
    grdGrade->expandAllGroups();
}

// ===========================================================================
// Buttons of the bar
// ===========================================================================

void TfrmInquerito::btnAlterarClick()
{
    // With no inquiry listed, there is nothing to edit.
    if (!datHistorico.isOpen() || datHistorico.isEmpty())
        return;
    const int codigo = CodigoInquerito;
    // Held until "Confirmar" or "Cancelar": another workstation can change
    // neither the inquiry nor its days meanwhile (it is refused at once).
    if (!db::lockRow(Transacao, QStringLiteral("INQUERITOS"), {{QStringLiteral("INQ_COD__"), codigo}})) {
        // The list is reloaded without a position, since the inquiry could not be locked.
        AbreHistorico();
        CorrigeBotoes(false);
        ui::informacao(QStringLiteral("Impossível Continuar. O inquérito não foi encontrado no banco de dados; "
                                      "ele pode ter sido excluído em outra estação."), this);
        return;
    }
    // The latest saved values, not those loaded when the list was opened.
    AbreHistorico(codigo);
    CorrigeBotoes(true);
}

void TfrmInquerito::btnExcluirClick()
{
    if (!datHistorico.isOpen() || datHistorico.isEmpty())
        return;
    if (!ui::confirmacao(QStringLiteral("Tem Certeza que Deseja Excluir esse Inquérito?"), this))
        return;
    // Its entries go with it (cascade of the database).
    db::Query::execute(Transacao, QStringLiteral("DELETE FROM INQUERITOS WHERE INQ_COD__ = :INQ_COD__"),
                       {{QStringLiteral("INQ_COD__"), CodigoInquerito}});
    txtObsPlano->clear();
    // The delete is committed at once, without waiting for "Confirmar".
    Transacao.commit();
    CorrigeBotoes(false);
    // The list is reloaded after the commit. The second CorrigeBotoes recomputes the buttons from
    // that list, which is empty after the last inquiry goes.
    AbrePaciente();
    CorrigeBotoes(false);
}

void TfrmInquerito::btnConfirmarClick()
{
    // The observation is the last write of the edit. The commit also makes permanent the entries
    // added through qryAuxiliar, which shares Transacao.
    db::Query::execute(Transacao, QStringLiteral("UPDATE INQUERITOS SET INQ_OBS__ = :INQ_OBS__ WHERE INQ_COD__ = :INQ_COD__"),
                       {{QStringLiteral("INQ_OBS__"), txtObsPlano->text()}, {QStringLiteral("INQ_COD__"), CodigoInquerito}});
    Transacao.commit();
    // The code is kept so that the reloaded list comes back on the same inquiry.
    const int codigo = CodigoInquerito;
    CorrigeBotoes(false);
    AbrePaciente(codigo);
    CorrigeBotoes(false);
    grdConsultas->setFocus();
}

void TfrmInquerito::btnCancelarClick()
{
    // The code is read before the rollback, so the reloaded list can return to the same row when
    // that inquiry still exists.
    const int lembrado = datHistorico.isOpen() && !datHistorico.isEmpty()
                             ? datHistorico[QStringLiteral("INQ_COD__")].asInteger() : 0;
    // Undoes the new inquiry with its entries, or every change of the edit.
    Transacao.rollback();
    CorrigeBotoes(false);
    AbrePaciente(lembrado);
    CorrigeBotoes(false);
    grdConsultas->setFocus();
}

void TfrmInquerito::btnObsPlanoClick()
{
    if (!EmEdicao()) {
        ui::informacao(QStringLiteral("Altere o Inquérito antes de inserir uma observação."), this);
        return;
    }
    ui::showModalOnce(frmOBSPlano, this, [](TfrmOBSPlano& d) { d.Origem = QStringLiteral("I"); });
}

void TfrmInquerito::btnNutrientesClick()
{
    // Browsing only: the nutrient window reads committed entries.
    if (EmEdicao() || CodigoInquerito <= 0)
        return;
    // With one day (the only one), the nutrients of the day shown open directly. With more days,
    // frmEscolhaNutrientes lets the user choose.
    if (DiasDoInquerito() < 2)
        TfrmNutrientes::MostraDia(this, DiaAtual);
    else
        ui::showModal(ui::createOnce(frmEscolhaNutrientes, this));
}

void TfrmInquerito::btnFecharClick()
{
    // During an edit the window stays open. Only "Confirmar" or "Cancelar" ends the edit.
    if (EmEdicao())
        return;
    done(QDialog::Accepted);
}

void TfrmInquerito::JvBitBtn1Click()
{
    MostraCadastroCabecalho(m_cabecalho, this);
}

// ===========================================================================
// Compact layout (screens lower than 768 pixels)
// ===========================================================================

void TfrmInquerito::AplicaLayoutCompacto()
{
    // The window height goes from 673 to 550, and the day panel loses 100 pixels (320 → 220). The
    // width is unchanged.
    setFixedSize(width(), 550);
    update();
    Panel6->setFixedHeight(220);
    const struct {
        QPushButton* botao;
        int y;
        int altura;
    } posicoes[] = {{JvXPButton7, 102, 28}, {JvXPButton5, 134, 28}, {JvXPButton3, 166, 28}, {JvXPButton10, 197, 28},
                    {JvXPButton9, 229, 29}};
    // The full layout places these buttons at 120, 156, 192, 228 and 272. Here they move to 102,
    // 134, 166, 197 and 229, and the last one shrinks from 38 to 29 pixels.
    for (const auto& p : posicoes)
        p.botao->setGeometry(p.botao->x(), p.y, p.botao->width(), p.altura);
    lblFonte->move(lblFonte->x(), 262);
    // The panel's minimum height shrinks from 380 to 325, to fit the source text moved up to 262.
    pnlAlterar->setMinimumHeight(325);
}

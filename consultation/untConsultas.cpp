#include "consultation/untConsultas.h"

#include "app/untCabecalhoPaciente.h"
#include "app/untMenu.h"
#include "app/untPaciente.h"
#include "calc/untFuncoes.h"
#include "consultation/AoSair.h"
#include "consultation/plano/GraficoPlano.h"
#include "consultation/untConfirmaConsulta.h"
#include "consultation/plano/VistaPlano.h"
#include "consultation/plano/untPorcionamento.h"
#include "platform/ui/Grid.h"
#include "platform/ui/Errors.h"
#include "platform/ui/Fields.h"
#include "platform/ui/Formats.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Messages.h"

#include <QBarCategoryAxis>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineSeries>
#include <QPushButton>
#include <QScatterSeries>
#include <QScrollArea>
#include <QShowEvent>
#include <QStyle>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QValueAxis>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

TfrmConsultas* frmConsultas = nullptr;

const QStringList TfrmConsultas::NiveisAtividade = {
    QStringLiteral("SEDENTÁRIO"),
    QStringLiteral("POUCO ATIVO"),
    QStringLiteral("ATIVO"),
    QStringLiteral("MUITO ATIVO"),
};

namespace {

const QString kCaption = QStringLiteral("Consultas e Andamento do Paciente");
const QString kFormatoMedida = QStringLiteral(",0.00;-,0.00");

// Restores a flag on every way out of a block.
class FlagGuard {
public:
    explicit FlagGuard(bool& flag) : m_flag(flag), m_old(flag) { m_flag = true; }
    ~FlagGuard() { m_flag = m_old; }

private:
    bool& m_flag;
    bool m_old;
};

QLabel* rotulo(const QString& texto, QWidget* parent)
{
    return ui::plainLabel(texto, parent);
}

QPushButton* botao(const char* nome, const QString& texto, QWidget* parent)
{
    return ui::plainButton(QString::fromLatin1(nome), texto, parent);
}

QString formataMedida(const db::Field& f)
{
    return f.isNull() ? QString() : ui::formatFloat(kFormatoMedida, f.asDouble());
}

} // namespace

// ===========================================================================
// Creation
// ===========================================================================

TfrmConsultas::TfrmConsultas(QWidget* parent)
    : ui::Dialog(parent),
      Transacao(frmMenu->BancoDeDados),
      datPaciente(Transacao, QStringLiteral("SELECT * FROM PACIENTES WHERE PAC_COD__ = :PAC_COD__;")),
      // Consultations on the same date keep the order in which they were made.
      datHistorico(Transacao, QStringLiteral("SELECT * FROM CONSULTAS WHERE CON_PAC__ = :PAC_COD__ "
                                             "ORDER BY CON_DAT__, CON_COD__;")),
      datPlano(Transacao, plano::SqlLinhasPlano(plano::PorcoesConsulta, QStringLiteral("CON_COD__"))),
      datRelPlano(Transacao, plano::SqlLinhasPlano(plano::PorcoesConsulta, QStringLiteral("CON_COD__"), true)),
      qryAuxiliar(Transacao),
      qryGraficoP(Transacao, QStringLiteral("SELECT * FROM OMS WHERE OMS_SEX__ = :SEXO;")),
      qryTotais(Transacao, plano::SqlTotaisPlano(plano::PorcoesConsulta, QStringLiteral("CONSULTA"))),
      dtsHistorico(datHistorico),
      dtsPlano(datPlano),
      qryRelConsulta(Transacao, QStringLiteral("SELECT * FROM CONSULTAS WHERE CON_COD__ = :CON_COD__")),
      qryRelExames(frmMenu->TraBanco)
{
    setObjectName(QStringLiteral("frmConsultas"));
    // No close box: the window closes only through "Fechar", which is
    // enabled only while browsing; Esc and the window manager's close do
    // nothing.
    setCloseBox(false);
    setCloseGuard([this] { return !EmEdicao(); });
    setWindowFlag(Qt::WindowMinMaxButtonsHint, false);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    MontaTela();
    MontaRelatorioPlano();
    MontaRelatorioExames();
    ui::installEnterAsTab(this);
    LigaEventos();
    ui::runGuarded([this] { FormCreate(); });
}

TfrmConsultas::~TfrmConsultas()
{
    consulta::desligaAoSairEntrar(this);
    // Transacao rolls back what is still open when it goes (after the
    // queries, declared after it).
    if (frmConsultas == this)
        frmConsultas = nullptr;
}

void TfrmConsultas::MontaTela()
{
    setWindowTitle(kCaption);
    resize(992, 673);
    setMinimumSize(992, 550);
    setMaximumSize(2000, 712);

    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(4, 4, 4, 4);
    raiz->setSpacing(4);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->setTabPosition(QTabWidget::West);
    raiz->addWidget(PageControl1, 1);

    tabPlano = new QWidget;
    tabPlano->setObjectName(QStringLiteral("tabPlano"));
    tabAvaliacao = new QWidget;
    tabAvaliacao->setObjectName(QStringLiteral("tabAvaliacao"));
    tabAntropometria = new QWidget;
    tabAntropometria->setObjectName(QStringLiteral("tabAntropometria"));
    tabExames = new QWidget;
    tabExames->setObjectName(QStringLiteral("tabExames"));
    PageControl1->addTab(tabPlano, QStringLiteral("  Plano Alimentar  "));
    PageControl1->addTab(tabAvaliacao, QStringLiteral("  Avaliação Nutrológica  "));
    PageControl1->addTab(tabAntropometria, QStringLiteral("Antropometria / Exames"));
    PageControl1->addTab(tabExames, QStringLiteral("Exames"));

    MontaAbaPlano();
    MontaAbaAvaliacao();
    MontaAbaPediatria();
    MontaAbaExames();
    DeclaraCamposNumericos();

    auto* barra = new QFrame(this);
    barra->setObjectName(QStringLiteral("pnlBotoes"));
    barra->setFixedHeight(45);
    barra->setFrameShape(QFrame::StyledPanel);
    MontaBarraBotoes(barra);
    raiz->addWidget(barra);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(500);
}

void TfrmConsultas::DeclaraCamposNumericos()
{
    // Typed measurements: never negative, within what a measurement can be;
    // percentages up to 100. Computed results and copies: any finite value
    // (a formula may give a negative LDL). "Confirmar" refuses anything else
    // with the field's name (ValidaDados).
    const QList<std::pair<ui::NumberEdit*, const char*>> medidas = {
        {txtPesoC, "Peso"}, {txtEstatura, "Estatura"},
        {txtDT, "Dobra Tricipital"}, {txtDSE, "Dobra Sub-Escapular"}, {txtDSI, "Dobra Supra-Ilíaca"},
        {txtDA, "Dobra Abdominal"}, {txtCA, "Circunferência Abdominal"}, {txtPB, "Perímetro Braquial"},
        {txtCP, "Circunferência do Pulso"},
        {txtPeso1, "Peso (Kg)"}, {txtAltura1, "Est.(m)"}, {txtPT1, "Dobra Tricipital (mm)"},
        {txtPSE1, "Dobra Sub-Escapular (mm)"}, {txtRes1, "Resistência (ohm)"}, {txtPB1, "Perímetro Braquial"},
        {txtCA1, "Circunferência Abdominal"},
        {txtGlicemia1, "Glicemia de Jejum"}, {txtGlicemia1201, "Glicemia 120 minutos"},
        {txtInsulina1, "Insulina de Jejum"}, {txtColesterol1, "Colesterol Total"}, {txtHDL1, "HDL"},
        {txtTrigli1, "Triglicerídeos"}, {txtTSH1, "TSH"}, {txtT4L1, "T4 Livre"}, {txtAcido1, "Ácido Úrico"},
        {txtFerritina1, "Ferritina"}, {txtHemoglobina1, "Hemoglobina"}, {txtHomocisteina1, "Homocisteína"},
        {txtPCR1, "PCR Ultra-sensível"},
    };
    for (const auto& [campo, nome] : medidas)
        ui::declareMeasurement(campo, QString::fromUtf8(nome));
    ui::declareMeasurement(txtGorduraBIA, QStringLiteral("% de Gordura pela BIA"), 100);

    const QList<std::pair<ui::NumberEdit*, const char*>> calculados = {
        {txtPesoP, "Peso Prog."}, {txtIdadeC, "Idade"}, {txtIMC, "IMC"},
        {txtIdadeAN, "Idade"}, {txtEstaturaAN, "Est."}, {txtPesoAN, "Peso"},
        {txtIMCr, "IMC"}, {txtPIMinIMC, "Peso Ideal Mínimo pelo IMC"}, {txtPIMaxIMC, "Peso Ideal Máximo pelo IMC"},
        {txtDTr, "Dobra Triciptal"}, {txtCAr, "Circunferência Abdominal"},
        {txtGorduraDobras, "% de Gorduras pelas Dobras"}, {txtMassaMagraD, "% de Massa Magra pelas Dobras"},
        {txtPesoIdealD, "Peso Ideal usando Dobras"}, {txtGorduraBIAr, "% de Gordura pela BIA"},
        {txtMassaMagraBIA, "% de Massa Magra pela BIA"}, {txtPesoIdealBIA, "Peso Ideal usando BIA"},
        {txtPBr, "Perímetro Baquial"}, {txtAMB, "Área Muscular do Braço"}, {txtMassaMuscular, "Massa Muscular"},
        {txtIMMuscular, "Índice de Massa Muscular"}, {txtCO, "Compleição Óssea"},
        {txtIdade1, "Idade"}, {txtIMC1, "IMC"}, {txtGorP1, "% de Gorduras (Dobras)"},
        {txtGorR1, "% de Gordura (BIA)"}, {txtCMB1, "Circ. Musc. do Braço (mm)"},
        {txtAMB1, "Área Musc. do Braço (mm2)"}, {txtGEB1, "Gasto Energ. Basal"}, {txtLDL1, "LDL"},
        {txtCasteli1_1, "Casteli 1"}, {txtCasteli2_1, "Casteli 2"},
    };
    for (const auto& [campo, nome] : calculados)
        ui::declareNumber(campo, QString::fromUtf8(nome));
}

void TfrmConsultas::MontaAbaPlano()
{
    auto* v = new QVBoxLayout(tabPlano);
    v->setContentsMargins(2, 2, 2, 2);
    v->setSpacing(2);

    // ---- Header: patient, then the consultation
    Panel3 = new QFrame(tabPlano);
    Panel3->setObjectName(QStringLiteral("Panel3"));
    Panel3->setFrameShape(QFrame::StyledPanel);
    Panel3->setFixedHeight(120);
    auto* g = new QGridLayout(Panel3);
    g->setContentsMargins(6, 4, 6, 4);
    g->setHorizontalSpacing(4);
    g->setVerticalSpacing(3);

    const CabecalhoPaciente cabecalho = MontaCabecalhoPaciente(Panel3);
    txtCodigo = cabecalho.txtCodigo;
    JvBitBtn1 = cabecalho.JvBitBtn1;
    txtNome = cabecalho.txtNome;
    txtSexo = cabecalho.txtSexo;
    txtNascimento = cabecalho.txtNascimento;
    txtIdadeP = cabecalho.txtIdadeP;
    txtPesoP = cabecalho.txtPesoP;
    txtEtinia = cabecalho.txtEtinia;
    txtOBSC = cabecalho.txtOBSC;
    txtOBSC->setFixedHeight(38);
    g->addLayout(cabecalho.linha, 0, 0);
    g->addWidget(txtOBSC, 1, 0);

    auto* linha3 = new QHBoxLayout;
    linha3->setSpacing(4);
    txtData = new ui::DateEdit(Panel3);
    txtData->setObjectName(QStringLiteral("txtData"));
    txtData->setFixedWidth(110);
    txtIdadeC = new ui::NumberEdit(Panel3);
    txtIdadeC->setObjectName(QStringLiteral("txtIdadeC"));
    txtIdadeC->setDecimals(0);
    txtIdadeC->setDisplayFormat(QStringLiteral("0"));
    txtIdadeC->setFixedWidth(40);
    ui::setEditable(txtIdadeC, false);
    txtIdadeC->setFocusPolicy(Qt::ClickFocus);
    txtPesoC = new ui::NumberEdit(Panel3);
    txtPesoC->setObjectName(QStringLiteral("txtPesoC"));
    txtPesoC->setDisplayFormat(QStringLiteral(",0.00"));
    txtPesoC->setFixedWidth(70);
    txtEstatura = new ui::NumberEdit(Panel3);
    txtEstatura->setObjectName(QStringLiteral("txtEstatura"));
    txtEstatura->setDisplayFormat(QStringLiteral(",0.00"));
    txtEstatura->setFixedWidth(60);
    txtIMC = new ui::NumberEdit(Panel3);
    txtIMC->setObjectName(QStringLiteral("txtIMC"));
    txtIMC->setFixedWidth(60);
    ui::setEditable(txtIMC, false);
    txtIMC->setFocusPolicy(Qt::ClickFocus);
    btnTutorial = botao("btnTutorial", QStringLiteral("Tutorial para o Cálculo do Valor Calórico do Plano"), Panel3);
    ui::setTag(btnTutorial, ui::NoEnterAdvance);
    linha3->addWidget(rotulo(QStringLiteral("Data:"), Panel3));
    linha3->addWidget(txtData);
    linha3->addWidget(rotulo(QStringLiteral("Idade:"), Panel3));
    linha3->addWidget(txtIdadeC);
    linha3->addWidget(rotulo(QStringLiteral("Peso:"), Panel3));
    linha3->addWidget(txtPesoC);
    linha3->addWidget(rotulo(QStringLiteral("Est.:"), Panel3));
    linha3->addWidget(txtEstatura);
    linha3->addWidget(rotulo(QStringLiteral("m"), Panel3));
    linha3->addWidget(rotulo(QStringLiteral("IMC:"), Panel3));
    linha3->addWidget(txtIMC);
    linha3->addWidget(rotulo(QStringLiteral("Kg/m2"), Panel3));
    linha3->addStretch(1);
    linha3->addWidget(btnTutorial);
    g->addLayout(linha3, 2, 0);
    v->addWidget(Panel3);

    // ---- The consultation list and the charts beside it
    Panel5 = new QFrame(tabPlano);
    Panel5->setObjectName(QStringLiteral("Panel5"));
    Panel5->setFrameShape(QFrame::StyledPanel);
    Panel5->setFixedHeight(230);
    auto* h5 = new QHBoxLayout(Panel5);
    h5->setContentsMargins(3, 3, 3, 3);
    h5->setSpacing(4);
    grdConsultas = new QTableView(Panel5);
    grdConsultas->setObjectName(QStringLiteral("grdConsultas"));
    ui::setupReadOnlyGrid(grdConsultas, &dtsHistorico);
    grdConsultas->verticalHeader()->setDefaultSectionSize(20);
    const Qt::Alignment direita = Qt::AlignRight | Qt::AlignVCenter;
    dtsHistorico.setColumns({
        {QStringLiteral("CON_DAT__"), QStringLiteral("Data"),
         [](const db::Field& f) { return ui::formatDate(f.asDate()); }, Qt::AlignCenter},
        {QStringLiteral("CON_IDA__"), QStringLiteral("Idade"),
         [](const db::Field& f) { return f.isNull() ? QString() : ui::floatToStr(f.asDouble()); }, direita},
        {QStringLiteral("CON_PES__"), QStringLiteral("Peso"), formataMedida, direita},
        {QStringLiteral("CON_EST__"), QStringLiteral("Estatura"), formataMedida, direita},
        {QStringLiteral("CON_IMC__"), QStringLiteral("IMC"), formataMedida, direita},
        {QStringLiteral("CON_FIS__"), QStringLiteral("A. F."), {}, Qt::AlignLeft | Qt::AlignVCenter},
        {QStringLiteral("CON_GET__"), QStringLiteral("GET"), {}, direita},
    });
    const int larguras[] = {80, 45, 60, 60, 55, 100, 50};
    for (int i = 0; i < 7; ++i)
        grdConsultas->horizontalHeader()->resizeSection(i, larguras[i]);
    grdConsultas->horizontalHeader()->setStretchLastSection(true);
    h5->addWidget(grdConsultas, 1);

    pnlGraficos = new QWidget(Panel5);
    pnlGraficos->setObjectName(QStringLiteral("pnlGraficos"));
    pnlGraficos->setFixedWidth(400);
    auto* vg = new QVBoxLayout(pnlGraficos);
    vg->setContentsMargins(0, 26, 0, 0);
    vg->setSpacing(0);

    auto* chart = new QChart;
    chart->setTitle(QStringLiteral("Data da Consulta x Peso"));
    chart->legend()->hide();
    chart->setLocalizeNumbers(true);
    chart->setLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
    chart->setMargins(QMargins(2, 2, 2, 2));
    seriePeso = new QLineSeries;
    seriePeso->setName(QStringLiteral("Peso"));
    seriePeso->setColor(Qt::red);
    seriePeso->setPointsVisible(true);
    seriePeso->setMarkerSize(7);
    seriePeso->setPointLabelsVisible(true);
    seriePeso->setPointLabelsFormat(QStringLiteral("@yPoint"));
    seriePeso->setPointLabelsClipping(false);
    QFont fonteRotulos = seriePeso->pointLabelsFont();
    fonteRotulos.setPointSize(7);
    seriePeso->setPointLabelsFont(fonteRotulos);
    seriePesoProgramado = new QLineSeries;
    seriePesoProgramado->setName(QStringLiteral("Peso Programado"));
    QPen verde(QColor(0, 128, 0));
    verde.setWidth(2);
    seriePesoProgramado->setPen(verde);
    chart->addSeries(seriePesoProgramado);
    chart->addSeries(seriePeso);
    eixoConsultas = new QCategoryAxis;
    eixoConsultas->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    QFont fonteEixo = eixoConsultas->labelsFont();
    fonteEixo.setPointSize(7);
    eixoConsultas->setLabelsFont(fonteEixo);
    eixoConsultas->setLabelsAngle(-45);
    eixoConsultas->setTruncateLabels(false);
    eixoConsultas->setRange(0, 1);
    eixoPeso = new QValueAxis;
    eixoPeso->setLabelsFont(fonteEixo);
    eixoPeso->setLabelFormat(QStringLiteral("%.0f"));
    chart->addAxis(eixoConsultas, Qt::AlignBottom);
    chart->addAxis(eixoPeso, Qt::AlignLeft);
    for (QLineSeries* s : {seriePeso, seriePesoProgramado}) {
        s->attachAxis(eixoConsultas);
        s->attachAxis(eixoPeso);
    }
    GraficoAndamento = new QChartView(chart, pnlGraficos);
    GraficoAndamento->setObjectName(QStringLiteral("GraficoAndamento"));
    GraficoAndamento->setRenderHint(QPainter::Antialiasing);
    GraficoAndamento->setInteractive(false);
    GraficoAndamento->setRubberBand(QChartView::NoRubberBand);
    vg->addWidget(GraficoAndamento);

    graficoP = CriaGraficoP(pnlGraficos);
    vg->addWidget(graficoP);

    // The small button above the charts: the chart report.
    btnGrafico = botao("btnGrafico", QString(), pnlGraficos);
    btnGrafico->setIcon(btnGrafico->style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    btnGrafico->setToolTip(QStringLiteral("Imprimir o gráfico"));
    btnGrafico->setGeometry(365, 5, 30, 20);
    h5->addWidget(pnlGraficos);
    v->addWidget(Panel5);

    // ---- The plan: its grid and its chart
    Panel6 = new QFrame(tabPlano);
    Panel6->setObjectName(QStringLiteral("Panel6"));
    Panel6->setFrameShape(QFrame::StyledPanel);
    auto* h6 = new QHBoxLayout(Panel6);
    h6->setContentsMargins(3, 3, 3, 3);
    h6->setSpacing(4);
    grdGrade = new ui::GroupedGrid(Panel6);
    grdGrade->setObjectName(QStringLiteral("grdGrade"));
    plano::ConfiguraGradePlano(dtsPlano, grdGrade);
    h6->addWidget(grdGrade, 1);

    GraficoPlano = new plano::GraficoPlano(Panel6);
    GraficoPlano->setFixedWidth(394);
    h6->addWidget(GraficoPlano);
    v->addWidget(Panel6, 1);

    // The plan observation lives with the consultation; its dialog edits it.
    txtObsPlano = new ui::Memo(tabPlano);
    txtObsPlano->setObjectName(QStringLiteral("txtObsPlano"));
    txtObsPlano->hide();

    // "Prontuário" and "Referências Nutricionais" under the plan chart.
    auto* linhaPlano = new QHBoxLayout;
    linhaPlano->setSpacing(2);
    linhaPlano->addStretch(1);
    btnOBS = botao("btnOBS", QStringLiteral("Prontuário"), tabPlano);
    btnOBS->setFixedSize(394, 30);
    btnPiramide = botao("btnPiramide", QStringLiteral("Referências Nutricionais"), tabPlano);
    btnPiramide->setFixedSize(196, 30);
    linhaPlano->addWidget(btnOBS);
    linhaPlano->addWidget(btnPiramide);
    linhaPlano->addSpacing(3);
    v->addLayout(linhaPlano);
}

void TfrmConsultas::MontaBarraBotoes(QWidget* barra)
{
    auto* h = new QHBoxLayout(barra);
    h->setContentsMargins(6, 4, 6, 4);
    h->setSpacing(4);
    btnNovo = botao("btnNovo", QStringLiteral("Novo"), barra);
    btnAlterar = botao("btnAlterar", QStringLiteral("Alterar"), barra);
    btnExcluir = botao("btnExcluir", QStringLiteral("Excluir"), barra);
    btnConfirmar = botao("btnConfirmar", QStringLiteral("Confirmar"), barra);
    btnCancelar = botao("btnCancelar", QStringLiteral("Cancelar"), barra);
    btnImprimirPlano = botao("btnImprimirPlano", QStringLiteral("Imprimir Plano Atual"), barra);
    btnObsPlano = botao("btnObsPlano", QStringLiteral("Observação Plano"), barra);
    btnMontaCardapio = botao("btnMontaCardapio", QStringLiteral("Montagem do Cardápio"), barra);
    btnPorcoes = botao("btnPorcoes", QStringLiteral("Exibir Janela de Porções"), barra);
    btnFechar = botao("btnFechar", QStringLiteral("Fechar"), barra);
    for (QPushButton* b : {btnNovo, btnAlterar, btnExcluir, btnConfirmar, btnCancelar, btnImprimirPlano, btnObsPlano,
                           btnMontaCardapio, btnPorcoes, btnFechar}) {
        b->setMinimumHeight(34);
        b->setMinimumWidth(90);
    }
    h->addWidget(btnNovo);
    h->addWidget(btnAlterar);
    h->addWidget(btnExcluir);
    // "Confirmar" and "Cancelar" take the place of "Imprimir Plano Atual"
    // while editing; "Exibir Janela de Porções" that of "Montagem do Cardápio".
    h->addWidget(btnConfirmar);
    h->addWidget(btnCancelar);
    h->addWidget(btnImprimirPlano);
    h->addWidget(btnObsPlano);
    h->addWidget(btnMontaCardapio);
    h->addWidget(btnPorcoes);
    h->addStretch(1);
    h->addWidget(btnFechar);
}

void TfrmConsultas::LigaEventos()
{
    ui::connectClick(btnNovo, this, &TfrmConsultas::btnNovoClick);
    ui::connectClick(btnAlterar, this, &TfrmConsultas::btnAlterarClick);
    ui::connectClick(btnExcluir, this, &TfrmConsultas::btnExcluirClick);
    ui::connectClick(btnConfirmar, this, &TfrmConsultas::btnConfirmarClick);
    ui::connectClick(btnCancelar, this, &TfrmConsultas::btnCancelarClick);
    ui::connectClick(btnFechar, this, &TfrmConsultas::btnFecharClick);
    ui::connectClick(JvBitBtn1, this, &TfrmConsultas::JvBitBtn1Click);
    ui::connectClick(btnGrafico, this, &TfrmConsultas::btnGraficoClick);
    ui::connectClick(btnImprimirPlano, this, &TfrmConsultas::btnImprimirPlanoClick);
    ui::connectClick(btnObsPlano, this, &TfrmConsultas::btnObsPlanoClick);
    ui::connectClick(btnMontaCardapio, this, &TfrmConsultas::btnMontaCardapioClick);
    ui::connectClick(btnPorcoes, this, &TfrmConsultas::btnPorcoesClick);
    ui::connectClick(btnOBS, this, &TfrmConsultas::btnOBSClick);
    ui::connectClick(btnPiramide, this, &TfrmConsultas::btnPiramideClick);
    ui::connectClick(btnTutorial, this, &TfrmConsultas::btnTutorialClick);
    connect(Timer1, &QTimer::timeout, this, ui::guarded(this, &TfrmConsultas::Timer1Timer));
    connect(grdGrade, &ui::GroupedGrid::rowClicked, this,
            ui::guarded([this](const QString& refeicao) { grdGradeClick(refeicao); }));

    consulta::aoSair(txtData, [this] { txtDataExit(); });
    consulta::aoSair(txtPesoC, [this] { txtPesoCExit(); });
    consulta::aoSair(txtEstatura, [this] { txtEstaturaExit(); });

    // The list and its current row follow each other; a move selects the
    // consultation.
    connect(&datHistorico, &db::Query::currentChanged, this, [this](int) {
        SincronizaGrade();
        if (!m_suspendeRolagem)
            ui::runGuarded([this] { datHistoricoAfterScroll(); });
    });
    connect(grdConsultas->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& atual) {
                if (!m_sincronizando && atual.isValid())
                    GrdConsultasLinhaAtual(atual.row());
            });
    LigaEventosAvaliacao();
    LigaEventosPediatria();
}

void TfrmConsultas::FormCreate()
{
    ui::setProcessFormats();
    PageControl1->setTabVisible(PageControl1->indexOf(tabAvaliacao), false);
    PageControl1->setTabVisible(PageControl1->indexOf(tabAntropometria), false);
    GraficoAndamento->hide();
    graficoP->hide();
    PageControl1->setTabVisible(PageControl1->indexOf(tabExames), true);
    PageControl1->setCurrentWidget(tabPlano);
    MontaExames();
    MontaExamesP();
    Timer1->start();
    CodigoPaciente = 0;
    MudaEstadoCampos(Navegacao);
}

void TfrmConsultas::showEvent(QShowEvent* event)
{
    ui::Dialog::showEvent(event);
    if (!m_mostrado) {
        m_mostrado = true;
        ui::runGuarded([this] { FormShow(); });
    }
}

void TfrmConsultas::FormShow()
{
    AbrePaciente();
    qryGraficoP.close();
    qryGraficoP.setParam(QStringLiteral("SEXO"), txtSexo->text().left(1));
    qryGraficoP.open();
    CarregaCurvasOMS(txtSexo->text(), graficoP->chart());
}

// ===========================================================================
// The patient, the list and the selection
// ===========================================================================

void TfrmConsultas::AbrePaciente(int PosicionarEm)
{
    datPaciente.close();
    datPaciente.setParam(QStringLiteral("PAC_COD__"), CodigoPaciente);
    datPaciente.open();
    datPacienteAfterOpen();
    AbreHistorico(PosicionarEm);
}

void TfrmConsultas::datPacienteAfterOpen()
{
    PreencheCabecalhoPaciente({nullptr, txtCodigo, JvBitBtn1, txtNome, txtSexo, txtNascimento, txtIdadeP, txtPesoP, txtEtinia,
                               txtOBSC},
                              datPaciente, frmMenu->DataAtual.date());
    txtSexoAN->setStoredText(txtSexo->text());
    txtEtiniaAN->setStoredText(txtEtinia->text());
    MontaGraficoConsultas();
}

void TfrmConsultas::AbreHistorico(int Codigo)
{
    {
        FlagGuard suspende(m_suspendeRolagem);
        grdConsultas->setUpdatesEnabled(false);
        struct Reativa {
            QWidget* w;
            ~Reativa() { w->setUpdatesEnabled(true); }
        } reativa{grdConsultas};
        datHistorico.close();
        datHistorico.setParam(QStringLiteral("PAC_COD__"), CodigoPaciente);
        datHistorico.open();
        datHistorico.last(); // the latest consultation
        if (Codigo > 0)
            datHistorico.locate(QStringLiteral("CON_COD__"), Codigo);
    }
    SincronizaGrade();
    datHistoricoAfterOpen();
    datHistoricoAfterScroll();
}

void TfrmConsultas::datHistoricoAfterOpen()
{
    datPlano.close();
    datPlano.setParam(QStringLiteral("CON_COD__"),
                      datHistorico.isEmpty() ? 0 : datHistorico[QStringLiteral("CON_COD__")].asInteger());
    datPlano.open();
    datPlanoAfterOpen();
    CorrigeBotoes(Navegacao);
}

void TfrmConsultas::datHistoricoAfterScroll()
{
    const int consulta = datHistorico.isEmpty() ? 0 : datHistorico[QStringLiteral("CON_COD__")].asInteger();
    if (!datPlano.isOpen() || consulta != m_planoDe) {
        datPlano.close();
        datPlano.setParam(QStringLiteral("CON_COD__"), consulta);
        datPlano.open();
        m_planoDe = consulta;
    }
    Selecionar();
    CorrigeBotoes(m_estado);
}

void TfrmConsultas::datPlanoAfterOpen()
{
    m_planoDe = datHistorico.isOpen() && !datHistorico.isEmpty() ? datHistorico[QStringLiteral("CON_COD__")].asInteger() : 0;
    // The chart and the classifications follow the rows just read.
    AtualizaDados();
    ExpandePlano();
}

void TfrmConsultas::SincronizaGrade()
{
    if (m_sincronizando)
        return;
    FlagGuard g(m_sincronizando);
    const int linha = datHistorico.recNo();
    if (linha >= 0) {
        const QModelIndex idx = dtsHistorico.index(linha, 0);
        grdConsultas->selectionModel()->setCurrentIndex(idx, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        grdConsultas->scrollTo(idx);
    }
}

void TfrmConsultas::GrdConsultasLinhaAtual(int linha)
{
    FlagGuard g(m_sincronizando);
    datHistorico.setRecNo(linha);
}

void TfrmConsultas::Selecionar()
{
    LimpaCampos();
    if (!datHistorico.isOpen() || datHistorico.isEmpty()) {
        // No consultation: nothing to show, no module.
        CodigoConsulta = 0;
        ui::setTag(txtData, 0);
        Modulo.clear();
        ValorGET = 0;
        NivelAtividade = SemNivelAtividade;
        m_fisArmazenado.clear();
        m_fisArmazenadoNulo = true;
        txtSexoAN->setStoredText(txtSexo->text());
        txtEtiniaAN->setStoredText(txtEtinia->text());
        AplicaAparenciaModulo();
        AtualizaDados();
        ExpandePlano();
        return;
    }
    const db::Query& h = datHistorico;
    auto valor = [&h](const char* coluna) { return h[QString::fromLatin1(coluna)].asDouble(); };

    CodigoConsulta = h[QStringLiteral("CON_COD__")].asInteger();
    ui::setTag(txtData, CodigoConsulta);
    txtData->setDate(h[QStringLiteral("CON_DAT__")].asDate());

    txtIdadeC->setValue(valor("CON_IDA__"));
    txtPesoC->setValue(valor("CON_PES__"));
    txtEstatura->setValue(valor("CON_EST__"));
    txtIMC->setValue(valor("CON_IMC__"));
    ValorGET = h[QStringLiteral("CON_GET__")].asInteger();
    const db::Field fis = h[QStringLiteral("CON_FIS__")];
    m_fisArmazenadoNulo = fis.isNull();
    m_fisArmazenado = fis.asString();
    // A stored text that is none of the four levels is no level: it is
    // kept as it is when the consultation is saved again.
    NivelAtividade = NiveisAtividade.indexOf(m_fisArmazenado);
    if (NivelAtividade < 0)
        NivelAtividade = SemNivelAtividade;
    txtObsPlano->setText(h[QStringLiteral("CON_OBS__")].asString());

    // Adult assessment tab.
    txtSexoAN->setStoredText(txtSexo->text());
    txtEtiniaAN->setStoredText(txtEtinia->text());
    txtIdadeAN->setValue(valor("CON_IDA__"));
    txtEstaturaAN->setValue(valor("CON_EST__"));
    txtPesoAN->setValue(valor("CON_PES__"));
    txtDT->setValue(valor("CON_TRI__"));
    txtDTr->setValue(valor("CON_TRI__"));
    txtDSE->setValue(valor("CON_ESC__"));
    txtDSI->setValue(valor("CON_ILI__"));
    txtDA->setValue(valor("CON_ABD__"));
    txtCA->setValue(valor("CON_CAB__"));
    txtCAr->setValue(valor("CON_CAB__"));
    txtPB->setValue(valor("CON_PBR__"));
    txtPBr->setValue(valor("CON_PBR__"));
    txtGorduraBIA->setValue(valor("CON_GOR_B"));
    txtGorduraBIAr->setValue(valor("CON_GOR_B"));
    txtCP->setValue(valor("CON_PUL__"));
    txtIMCr->setValue(valor("CON_IMC__"));
    txtPIMinIMC->setValue(valor("CON_PIM_I"));
    txtPIMaxIMC->setValue(valor("CON_PIX_I"));
    txtGorduraDobras->setValue(valor("CON_GOR_D"));
    txtMassaMagraD->setValue(valor("CON_MMA_D"));
    txtPesoIdealD->setValue(valor("CON_PID_D"));
    txtMassaMagraBIA->setValue(valor("CON_MMA_B"));
    txtPesoIdealBIA->setValue(valor("CON_PID_B"));
    txtAMB->setValue(valor("CON_AMB__"));
    txtMassaMuscular->setValue(valor("CON_MMU__"));
    txtIMMuscular->setValue(valor("CON_IMM__"));
    txtCO->setValue(valor("CON_OSS__"));

    Modulo = h[QStringLiteral("CON_MOD__")].asString();

    // Pediatric tab.
    txtIdade1->setValue(valor("CON_IDA__"));
    txtPeso1->setValue(valor("CON_PES__"));
    txtAltura1->setValue(valor("CON_EST__"));
    txtIMC1->setValue(valor("CON_IMC__"));
    txtPT1->setValue(valor("CON_TRI__"));
    txtPSE1->setValue(valor("CON_ESC__"));
    txtGorP1->setValue(valor("CON_GOR_D"));
    txtRes1->setValue(valor("CON_RES__"));
    txtGorR1->setValue(valor("CON_GOR_B"));
    txtPB1->setValue(valor("CON_PBR__"));
    txtCMB1->setValue(valor("CON_CMB__"));
    txtAMB1->setValue(valor("CON_AMB__"));
    txtCA1->setValue(valor("CON_CAB__"));
    txtGEB1->setValue(valor("CON_GEB__"));
    txtPressao1->setText(h[QStringLiteral("CON_PRE_A")].asString());
    txtGlicemia1->setValue(valor("CON_GLI_J"));
    txtGlicemia1201->setValue(valor("CON_GLI_2"));
    txtInsulina1->setValue(valor("CON_INS__"));
    txtColesterol1->setValue(valor("CON_COL_T"));
    txtHDL1->setValue(valor("CON_HDL__"));
    txtLDL1->setValue(valor("CON_LDL__"));
    txtTrigli1->setValue(valor("CON_TRI_C"));
    txtTSH1->setValue(valor("CON_TSH__"));
    txtT4L1->setValue(valor("CON_T4L__"));
    txtAcido1->setValue(valor("CON_ACI_U"));
    txtCasteli1_1->setValue(valor("CON_CAS_1"));
    txtCasteli2_1->setValue(valor("CON_CAS_2"));
    txtFerritina1->setValue(valor("CON_FER__"));
    txtHemoglobina1->setValue(valor("CON_HEM__"));
    txtHomocisteina1->setValue(valor("CON_HOM__"));
    txtPCR1->setValue(valor("CON_PCR__"));

    AplicaAparenciaModulo();

    SelecionaExames(CodigoConsulta);
    SelecionaExamesP(CodigoConsulta);
    AtualizaDados();
    ExpandePlano();
}

void TfrmConsultas::AplicaAparenciaModulo()
{
    const bool adulto = Modulo == QLatin1String("A");
    const bool pediatrico = Modulo == QLatin1String("P");
    if (adulto)
        setWindowTitle(kCaption + QStringLiteral(" - UTILIZANDO MÓDULO ADULTO"));
    else if (pediatrico)
        setWindowTitle(kCaption + QStringLiteral(" - UTILIZANDO MÓDULO PEDIÁTRICO"));
    else
        setWindowTitle(kCaption);
    PageControl1->setTabVisible(PageControl1->indexOf(tabAvaliacao), adulto);
    PageControl1->setTabVisible(PageControl1->indexOf(tabAntropometria), pediatrico);
    GraficoAndamento->setVisible(adulto);
    graficoP->setVisible(pediatrico);
    btnPiramide->setVisible(adulto);
    btnGrafico->setVisible(adulto || pediatrico);
    btnGrafico->raise();
    btnOBS->setFixedWidth(adulto ? 196 : 394);
}

void TfrmConsultas::LimpaCampos()
{
    txtData->clearDate();
    for (ui::NumberEdit* e : {txtIdadeC, txtPesoC, txtEstatura, txtIMC})
        e->setValue(0);
    txtObsPlano->clear();

    // Adult tab: inputs, copies, results and both pick lists.
    for (ui::NumberEdit* e : {txtIdadeAN, txtEstaturaAN, txtPesoAN, txtDT, txtDSE, txtDSI, txtDA, txtCA, txtPB,
                              txtGorduraBIA, txtCP, txtIMCr, txtPIMinIMC, txtPIMaxIMC, txtDTr, txtCAr,
                              txtGorduraDobras, txtMassaMagraD, txtPesoIdealD, txtGorduraBIAr, txtMassaMagraBIA,
                              txtPesoIdealBIA, txtPBr, txtAMB, txtMassaMuscular, txtIMMuscular, txtCO})
        e->setValue(0);
    txtSexoAN->setStoredText(QString());
    txtEtiniaAN->setStoredText(QString());

    // Pediatric tab: values and their reference texts.
    for (ui::NumberEdit* e : {txtIdade1, txtPeso1, txtAltura1, txtIMC1, txtPT1, txtPSE1, txtGorP1, txtRes1, txtGorR1,
                              txtPB1, txtCMB1, txtAMB1, txtCA1, txtGEB1, txtGlicemia1, txtGlicemia1201, txtInsulina1,
                              txtColesterol1, txtHDL1, txtLDL1, txtTrigli1, txtTSH1, txtT4L1, txtAcido1,
                              txtCasteli1_1, txtCasteli2_1, txtFerritina1, txtHemoglobina1, txtHomocisteina1, txtPCR1})
        e->setValue(0);
    txtPressao1->clear();
    for (QLineEdit* e : {txtPesoN, txtAlturaN, txtIMCN, txtPTN, txtPSEN, txtGorPN, txtResN, txtGorRN, txtPBN, txtCMBN,
                         txtAMBN, txtCAN, txtGEBN, txtPressaoN, txtGlicemiaN, txtGlicemia120N, txtInsulinaN,
                         txtColesterolN, txtHDLN, txtLDLN, txtTrigliN, txtTSHN, txtT4LN, txtAcidoN, txtCasteli1_N,
                         txtCasteli2_N, txtFerritinaN, txtHemoglobinaN, txtHomocisteinaN, txtPCRN})
        e->clear();
    // The lights of the consultation shown before go with it.
    LimpaLuzesPediatria();

    LimpaExames();
    LimpaExamesP();
}

QDate TfrmConsultas::DataNascimento() const
{
    if (!datPaciente.isOpen() || datPaciente.isEmpty())
        return {};
    return datPaciente[QStringLiteral("PAC_NAS__")].asDate();
}

void TfrmConsultas::txtDataExit()
{
    const QDate data = txtData->date();
    const int idade = data.isValid() ? CalculaIdade(DataNascimento(), data) : 0;
    txtIdadeC->setValue(idade);
    txtIdadeAN->setValue(idade);
    txtIdade1->setValue(idade);
}

// ===========================================================================
// Weight chart and the patient's BMI points
// ===========================================================================

namespace {
const double MargemEixoConsultas = 0.5;
} // namespace

void TfrmConsultas::MontaGraficoConsultas()
{
    // Committed consultations only: through the control panel's read-only
    // transaction, so a consultation being created appears after "Confirmar".
    db::Query q(frmMenu->TraBanco, QStringLiteral("SELECT CON_COD__, CON_PES__, CON_DAT__, CON_IDA_C, CON_IMC__ "
                                                  "FROM CONSULTAS WHERE CON_PAC__ = :PAC_COD__ "
                                                  "ORDER BY CON_DAT__, CON_COD__;"));
    q.setParam(QStringLiteral("PAC_COD__"), CodigoPaciente);
    q.open();
    QChart* omsChart = graficoP->chart();
    if (q.isEmpty()) {
        seriePeso->clear();
        seriePeso->clearPointsConfiguration();
        LimpaPontosPacienteOMS(omsChart);
        return;
    }
    const int n = q.recordCount();
    double maior = -1e300, menor = 1e300;
    for (q.first(); !q.eof(); q.next()) {
        const double peso = q[QStringLiteral("CON_PES__")].asDouble();
        maior = std::max(maior, peso);
        menor = std::min(menor, peso);
    }
    const double pesoPaciente = datPaciente.isOpen() && !datPaciente.isEmpty()
                                    ? datPaciente[QStringLiteral("PAC_PES__")].asDouble() : 0.0;
    const double programado = double(ui::roundHalfEven(pesoPaciente));
    maior = std::max(maior, programado);
    menor = std::min(menor, programado);

    // Half a step before the first consultation and after the last: the
    // value labels of the end points stay clear of the axis and the edge.
    eixoConsultas->setMin(0);
    eixoPeso->setMin(0);
    eixoConsultas->setMax(n + MargemEixoConsultas);
    eixoPeso->setMax(maior + 5);
    eixoConsultas->setMin(1 - MargemEixoConsultas);
    eixoPeso->setMin(menor - 5);

    seriePeso->clear();
    seriePeso->clearPointsConfiguration();
    seriePesoProgramado->clear();
    LimpaPontosPacienteOMS(omsChart);
    for (const QString& r : eixoConsultas->categoriesLabels())
        eixoConsultas->remove(r);

    // The dates label the horizontal axis; with many consultations only
    // some of them, so that the labels stay readable.
    const int passo = std::max(1, (n + 11) / 12);
    const QColor marrom(128, 0, 0);
    // Points and colours are built in one pass and handed over at once: a
    // series redraws all its points at every change.
    QList<QPointF> pontos, pontosOMS;
    pontos.reserve(n);
    pontosOMS.reserve(n);
    QHash<int, QHash<QXYSeries::PointConfiguration, QVariant>> cores;
    cores.reserve(n);
    QString ultimaData;
    int i = 0;
    for (q.first(); !q.eof(); q.next()) {
        ++i;
        pontos.append(QPointF(i, q[QStringLiteral("CON_PES__")].asDouble()));
        cores[i - 1][QXYSeries::PointConfiguration::Color] = marrom;
        ultimaData = q[QStringLiteral("CON_DAT__")].asDate().toString(QStringLiteral("MM/yyyy"));
        if ((i - 1) % passo == 0) {
            // Category labels must differ: same months get invisible marks.
            eixoConsultas->append(ultimaData + QString(i, QChar(0x200B)), i);
        }
        pontosOMS.append(QPointF(q[QStringLiteral("CON_IDA_C")].asDouble(), q[QStringLiteral("CON_IMC__")].asDouble()));
    }
    seriePeso->replace(pontos);
    seriePeso->setPointsConfiguration(cores);
    AdicionaPontosPacienteOMS(omsChart, pontosOMS);
    seriePesoProgramado->append(0, programado);
    seriePesoProgramado->append(n + MargemEixoConsultas, programado);
    Q_UNUSED(ultimaData);
}

// ===========================================================================
// States
// ===========================================================================

QList<QWidget*> TfrmConsultas::CamposEditaveis() const
{
    return {txtData, txtPesoC, txtEstatura,
            txtDT, txtDSE, txtDSI, txtDA, txtCA, txtPB, txtGorduraBIA, txtCP,
            txtPT1, txtPSE1, txtRes1, txtPB1, txtCA1, txtPressao1, txtGlicemia1, txtGlicemia1201, txtInsulina1,
            txtColesterol1, txtHDL1, txtTrigli1, txtTSH1, txtT4L1, txtAcido1, txtFerritina1, txtHemoglobina1,
            txtHomocisteina1, txtPCR1};
}

void TfrmConsultas::MudaEstadoCampos(int Estado)
{
    m_estado = Estado == Edicao ? Edicao : Navegacao;
    const bool editando = m_estado == Edicao;
    // The colours currently chosen in the control panel.
    const QColor cor = editando ? frmMenu->CorAtiva1 : frmMenu->CorInaAtiva;
    for (QWidget* w : CamposEditaveis()) {
        ui::setReadOnly(w, !editando);
        ui::setFieldColor(w, cor);
    }
    CorrigeEstadoExames(editando, cor);
    CorrigeEstadoExamesP(editando, cor);
    grdConsultas->setEnabled(!editando);
    // The portions window exists only while the consultation is edited.
    if (!editando)
        FechaJanelaPorcoes();
    CorrigeBotoes(m_estado);
}

void TfrmConsultas::CorrigeBotoes(int Estado)
{
    const bool editando = Estado == Edicao;
    const bool temConsultas = datHistorico.isOpen() && !datHistorico.isEmpty();
    btnNovo->setEnabled(!editando);
    btnAlterar->setEnabled(!editando && temConsultas);
    btnExcluir->setEnabled(!editando && temConsultas);
    btnMontaCardapio->setVisible(!editando);
    btnMontaCardapio->setEnabled(!editando && temConsultas);
    btnImprimirPlano->setVisible(!editando);
    btnImprimirPlano->setEnabled(!editando && temConsultas);
    btnPorcoes->setVisible(editando);
    btnConfirmar->setVisible(editando);
    btnConfirmar->setEnabled(editando);
    btnCancelar->setVisible(editando);
    btnCancelar->setEnabled(editando);
    btnFechar->setEnabled(!editando);
    btnGrafico->setEnabled(!editando);
    btnTutorial->setEnabled(editando);
}

void TfrmConsultas::FocaPorAba()
{
    QWidget* aba = PageControl1->currentWidget();
    QWidget* alvo = nullptr;
    if (aba == tabPlano)
        alvo = txtData;
    else if (aba == tabAvaliacao)
        alvo = txtIdadeAN;
    else if (aba == tabAntropometria)
        alvo = txtPT1;
    else if (aba == tabExames)
        alvo = PageControl2->currentWidget() == tabExamesPersonalizados ? PrimeiroCampoExamesP() : PrimeiroCampoExames();
    if (!alvo)
        return;
    alvo->setFocus();
    if (auto* e = qobject_cast<QLineEdit*>(alvo))
        e->selectAll();
}

// ===========================================================================
// Validation and saving
// ===========================================================================

bool TfrmConsultas::ValidaDados()
{
    if (!txtData->date().isValid()) {
        ui::informacao(QStringLiteral("Impossível Continuar. Data da Consulta Inválida ou não Informada."), this);
        PageControl1->setCurrentIndex(0);
        txtData->setFocus();
        return false;
    }
    return ui::numberFieldsValid(this);
}

QString TfrmConsultas::TextoNivelAtividade() const
{
    if (NivelAtividade >= 0 && NivelAtividade < NiveisAtividade.size())
        return NiveisAtividade.at(NivelAtividade);
    return m_fisArmazenado;
}

bool TfrmConsultas::Atualizar(int Codigo)
{
    // The seven columns both assessment tabs hold come from the tab of the
    // consultation's module.
    const bool adulto = PageControl1->isTabVisible(PageControl1->indexOf(tabAvaliacao));
    auto real = [](const ui::NumberEdit* e) { return QVariant(e->value()); };

    qryAuxiliar.setSql(QStringLiteral(
        "UPDATE CONSULTAS SET CON_DAT__ = :CON_DAT__, CON_IDA__ = :CON_IDA__, CON_PES__ = :CON_PES__, "
        "CON_EST__ = :CON_EST__, CON_IMC__ = :CON_IMC__, CON_FIS__ = :CON_FIS__, CON_GET__ = :CON_GET__, "
        "CON_TRI__ = :CON_TRI__, CON_ESC__ = :CON_ESC__, CON_ILI__ = :CON_ILI__, CON_ABD__ = :CON_ABD__, "
        "CON_CAB__ = :CON_CAB__, CON_PBR__ = :CON_PBR__, CON_GOR_B = :CON_GOR_B, CON_PUL__ = :CON_PUL__, "
        "CON_PIM_I = :CON_PIM_I, CON_PIX_I = :CON_PIX_I, CON_GOR_D = :CON_GOR_D, CON_MMA_D = :CON_MMA_D, "
        "CON_PID_D = :CON_PID_D, CON_MMA_B = :CON_MMA_B, CON_PID_B = :CON_PID_B, CON_AMB__ = :CON_AMB__, "
        "CON_MMU__ = :CON_MMU__, CON_IMM__ = :CON_IMM__, CON_OSS__ = :CON_OSS__, CON_RES__ = :CON_RES__, "
        "CON_CMB__ = :CON_CMB__, CON_GEB__ = :CON_GEB__, CON_PRE_A = :CON_PRE_A, CON_GLI_J = :CON_GLI_J, "
        "CON_GLI_2 = :CON_GLI_2, CON_INS__ = :CON_INS__, CON_COL_T = :CON_COL_T, CON_HDL__ = :CON_HDL__, "
        "CON_LDL__ = :CON_LDL__, CON_TRI_C = :CON_TRI_C, CON_TSH__ = :CON_TSH__, CON_T4L__ = :CON_T4L__, "
        "CON_ACI_U = :CON_ACI_U, CON_CAS_1 = :CON_CAS_1, CON_CAS_2 = :CON_CAS_2, CON_FER__ = :CON_FER__, "
        "CON_HEM__ = :CON_HEM__, CON_HOM__ = :CON_HOM__, CON_PCR__ = :CON_PCR__, CON_OBS__ = :CON_OBS__ "
        "WHERE CON_COD__ = :CON_COD__"));
    db::Query& q = qryAuxiliar;
    q.setParam(QStringLiteral("CON_DAT__"), txtData->date());
    q.setParam(QStringLiteral("CON_IDA__"), real(txtIdadeC));
    q.setParam(QStringLiteral("CON_PES__"), real(txtPesoC));
    q.setParam(QStringLiteral("CON_EST__"), real(txtEstatura));
    q.setParam(QStringLiteral("CON_IMC__"), real(txtIMC));
    const QString fis = TextoNivelAtividade();
    const bool semNivel = !(NivelAtividade >= 0 && NivelAtividade < NiveisAtividade.size());
    q.setParam(QStringLiteral("CON_FIS__"), semNivel && m_fisArmazenadoNulo ? QVariant() : QVariant(fis));
    q.setParam(QStringLiteral("CON_GET__"), ValorGET);
    q.setParam(QStringLiteral("CON_TRI__"), real(adulto ? txtDT : txtPT1));
    q.setParam(QStringLiteral("CON_ESC__"), real(adulto ? txtDSE : txtPSE1));
    q.setParam(QStringLiteral("CON_ILI__"), real(txtDSI));
    q.setParam(QStringLiteral("CON_ABD__"), real(txtDA));
    q.setParam(QStringLiteral("CON_CAB__"), real(adulto ? txtCA : txtCA1));
    q.setParam(QStringLiteral("CON_PBR__"), real(adulto ? txtPB : txtPB1));
    q.setParam(QStringLiteral("CON_GOR_B"), real(adulto ? txtGorduraBIA : txtGorR1));
    q.setParam(QStringLiteral("CON_PUL__"), real(txtCP));
    q.setParam(QStringLiteral("CON_PIM_I"), real(txtPIMinIMC));
    q.setParam(QStringLiteral("CON_PIX_I"), real(txtPIMaxIMC));
    q.setParam(QStringLiteral("CON_GOR_D"), real(adulto ? txtGorduraDobras : txtGorP1));
    q.setParam(QStringLiteral("CON_MMA_D"), real(txtMassaMagraD));
    q.setParam(QStringLiteral("CON_PID_D"), real(txtPesoIdealD));
    q.setParam(QStringLiteral("CON_MMA_B"), real(txtMassaMagraBIA));
    q.setParam(QStringLiteral("CON_PID_B"), real(txtPesoIdealBIA));
    q.setParam(QStringLiteral("CON_AMB__"), real(adulto ? txtAMB : txtAMB1));
    q.setParam(QStringLiteral("CON_MMU__"), real(txtMassaMuscular));
    q.setParam(QStringLiteral("CON_IMM__"), real(txtIMMuscular));
    q.setParam(QStringLiteral("CON_OSS__"), real(txtCO));
    q.setParam(QStringLiteral("CON_RES__"), real(txtRes1));
    q.setParam(QStringLiteral("CON_CMB__"), real(txtCMB1));
    q.setParam(QStringLiteral("CON_GEB__"), real(txtGEB1));
    q.setParam(QStringLiteral("CON_PRE_A"), txtPressao1->text());
    q.setParam(QStringLiteral("CON_GLI_J"), real(txtGlicemia1));
    q.setParam(QStringLiteral("CON_GLI_2"), real(txtGlicemia1201));
    q.setParam(QStringLiteral("CON_INS__"), real(txtInsulina1));
    q.setParam(QStringLiteral("CON_COL_T"), real(txtColesterol1));
    q.setParam(QStringLiteral("CON_HDL__"), real(txtHDL1));
    q.setParam(QStringLiteral("CON_LDL__"), real(txtLDL1));
    q.setParam(QStringLiteral("CON_TRI_C"), real(txtTrigli1));
    q.setParam(QStringLiteral("CON_TSH__"), real(txtTSH1));
    q.setParam(QStringLiteral("CON_T4L__"), real(txtT4L1));
    q.setParam(QStringLiteral("CON_ACI_U"), real(txtAcido1));
    q.setParam(QStringLiteral("CON_CAS_1"), real(txtCasteli1_1));
    q.setParam(QStringLiteral("CON_CAS_2"), real(txtCasteli2_1));
    q.setParam(QStringLiteral("CON_FER__"), real(txtFerritina1));
    q.setParam(QStringLiteral("CON_HEM__"), real(txtHemoglobina1));
    q.setParam(QStringLiteral("CON_HOM__"), real(txtHomocisteina1));
    q.setParam(QStringLiteral("CON_PCR__"), real(txtPCR1));
    q.setParam(QStringLiteral("CON_OBS__"), txtObsPlano->text());
    q.setParam(QStringLiteral("CON_COD__"), Codigo);
    q.exec();
    if (q.rowsAffected() == 0) {
        // Deleted on another workstation while it was edited: nothing of
        // the edit is kept, and the list shows what the file holds now.
        Transacao.rollback();
        ui::informacao(QStringLiteral("Impossível Continuar. A consulta não foi encontrada no banco de dados; "
                                      "ela pode ter sido excluída em outra estação."),
                       this);
        AbrePaciente(0);
        return false;
    }

    AtualizaExames(Codigo);
    AtualizaExamesP(Codigo);
    Transacao.commit();
    AbrePaciente(Codigo);
    return true;
}

// ===========================================================================
// Buttons
// ===========================================================================

void TfrmConsultas::btnNovoClick()
{
    const int codigo = InserirConsulta();
    if (codigo <= 0)
        return; // given up: the window stays as it was
    CodigoConsulta = codigo;
    MudaEstadoCampos(Edicao);
    PageControl1->setCurrentIndex(0);
    txtData->setFocus();
    txtData->selectAll();
    txtDataExit();
    InsereCardapio(CodigoConsulta);
    AtualizaDados();
}

void TfrmConsultas::btnConfirmarClick()
{
    if (!ValidaDados())
        return;
    const int codigo = ui::tag(txtData);
    const bool gravou = Atualizar(codigo);
    MudaEstadoCampos(Navegacao);
    ExpandePlano();
    FocaPorAba();
    if (!gravou)
        return;
    // Every confirmed consultation ends with "Finalizar Consulta", from
    // which the payment is recorded.
    ui::createOnce(frmConfirmaConsulta, this);
    frmConfirmaConsulta->ConsultaAtual = QString::number(codigo);
    ui::showModal(frmConfirmaConsulta);
}

void TfrmConsultas::btnCancelarClick()
{
    const int lembrado = datHistorico.isOpen() && !datHistorico.isEmpty()
                             ? datHistorico[QStringLiteral("CON_COD__")].asInteger() : 0;
    // Undoes the new consultation with every row made with it, or the
    // changes of an edited one.
    Transacao.rollback();
    AbrePaciente(lembrado);
    MudaEstadoCampos(Navegacao);
    ExpandePlano();
    FocaPorAba();
}

void TfrmConsultas::btnFecharClick()
{
    if (EmEdicao())
        return;
    done(QDialog::Accepted);
}

void TfrmConsultas::JvBitBtn1Click()
{
    // The patient record, read-only: without its editing buttons.
    TfrmPaciente::MostraSomenteLeitura(int(ui::parseInteger(txtCodigo->text()).value_or(0)), this);
}

// ===========================================================================
// Compact layout (screens lower than 768 pixels)
// ===========================================================================

void TfrmConsultas::AplicaLayoutCompacto()
{
    setMinimumHeight(550);
    resize(width(), 550);
    PageControl1->setFixedHeight(493);
    Panel5->setFixedHeight(175);
    Panel3->setFixedHeight(100);
    Panel6->setFixedHeight(180);
    // "Prontuário" and "Referências Nutricionais" at top 457: the three
    // panels close up under the tab's margin (2 + 100 + 175 + 180), and
    // what the shorter window leaves stays below the buttons.
    if (auto* plano = qobject_cast<QVBoxLayout*>(tabPlano->layout())) {
        plano->setSpacing(0);
        plano->addStretch(1);
    }
    for (QPushButton* b : {btnOBS, btnPiramide})
        b->setFixedHeight(24);
    btnGrafico->move(btnGrafico->x(), 3);
    for (QFrame* p : {Panel9, Panel10})
        p->move(p->x(), 7);
    lblAvaliacao->hide();
    Label111->move(Label111->x(), 5);
    Label211->move(Label211->x(), 5);
    Label311->move(Label311->x(), 0);
    Label411->move(Label411->x(), 2);
    JvGroupBox1->move(JvGroupBox1->x(), 36);
    JvGroupBox2->move(JvGroupBox2->x(), 39);
    btnImprimeHistorico->move(btnImprimeHistorico->x(), 443);
}

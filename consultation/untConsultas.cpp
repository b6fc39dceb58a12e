#include "consultation/untConsultas.h"

#include "app/comum/untBarraRegistro.h"
#include "app/paciente/untCabecalhoPaciente.h"
#include "app/sessao/Sessao.h"
#include "calc/grafico/GraficoOMS.h"
#include "calc/untFuncoes.h"
#include "consultation/AoSair.h"
#include "consultation/MedidasConsulta.h"
#include "consultation/historico/GraficoEvolucao.h"
#include "consultation/plano/GraficoPlano.h"
#include "consultation/regras/ValoresConsulta.h"
#include "consultation/untConfirmaConsulta.h"
#include "consultation/untConsultasCampos.h"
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
#include <QGraphicsItem>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QImage>
#include <QLineSeries>
#include <QPainter>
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

// The weight chart's points: maroon circles of radius 7 centred on each.
constexpr int kRaioPontoPeso = 7;

QImage circuloPontoPeso()
{
    QImage imagem(2 * kRaioPontoPeso, 2 * kRaioPontoPeso, QImage::Format_ARGB32_Premultiplied);
    imagem.fill(Qt::transparent);
    QPainter p(&imagem);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(128, 0, 0));
    p.drawEllipse(QPointF(kRaioPontoPeso, kRaioPontoPeso), kRaioPontoPeso, kRaioPontoPeso);
    return imagem;
}

} // namespace

// ===========================================================================
// Creation
// ===========================================================================

TfrmConsultas::TfrmConsultas(QWidget* parent)
    : ui::Dialog(parent),
      Transacao(sessao->BancoDeDados),
      datPaciente(Transacao, SqlPacienteCabecalho),
      // Consultations on the same date keep the order in which they were made.
      datHistorico(Transacao, consulta::RepositorioConsultas::SqlHistorico),
      datPlano(Transacao, plano::SqlLinhasPlano(plano::PorcoesConsulta, QStringLiteral("CON_COD__"))),
      datRelPlano(Transacao, plano::SqlLinhasPlano(plano::PorcoesConsulta, QStringLiteral("CON_COD__"), true)),
      qryAuxiliar(Transacao),
      qryGraficoP(Transacao, QStringLiteral("SELECT * FROM OMS WHERE OMS_SEX__ = :SEXO;")),
      qryTotais(Transacao, plano::SqlTotaisPlano(plano::PorcoesConsulta, QStringLiteral("CONSULTA"))),
      dtsHistorico(datHistorico),
      dtsPlano(datPlano),
      qryRelConsulta(Transacao, QStringLiteral("SELECT * FROM CONSULTAS WHERE CON_COD__ = :CON_COD__")),
      qryRelExames(sessao->TraBanco)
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

    QFrame* barra = PainelBarraRegistro(this);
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
    // with the field's name (ValidaDados). The fields and their ranges are
    // the measures' table's.
    for (const consulta::MedidaConsulta& m : consulta::MedidasConsulta())
        for (const consulta::CampoMedida* c : {&m.cabecalho, &m.entrada, &m.resultado, &m.pediatria}) {
            if (!*c)
                continue;
            ui::NumberEdit* campo = this->*c->campo;
            const QString nome = QString::fromUtf8(c->nome);
            switch (c->faixa) {
            case consulta::Faixa::Digitada:
            case consulta::Faixa::Copia:
                ui::declareMeasurement(campo, nome);
                break;
            case consulta::Faixa::Percentual:
                ui::declareMeasurement(campo, nome, 100);
                break;
            case consulta::Faixa::Calculada:
                ui::declareNumber(campo, nome);
                break;
            }
        }
    // The patient's programmed weight, shown in the header.
    ui::declareNumber(txtPesoP, QStringLiteral("Peso Prog."));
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

    m_cabecalho = MontaCabecalhoPaciente(Panel3);
    AdotaCabecalhoPaciente(*this, m_cabecalho);
    txtOBSC->setFixedHeight(38);
    g->addLayout(m_cabecalho.linha, 0, 0);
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
    seriePeso->setPointLabelsVisible(true);
    seriePeso->setPointLabelsFormat(QStringLiteral("@yPoint"));
    seriePeso->setPointLabelsClipping(false);
    QFont fonteRotulos = seriePeso->pointLabelsFont();
    fonteRotulos.setPointSize(7);
    // Numbers need no text shaping: each of the labels (one per
    // consultation) is measured and drawn without it, the same glyphs.
    fonteRotulos.setStyleStrategy(QFont::PreferNoShaping);
    seriePeso->setPointLabelsFont(fonteRotulos);
    seriePesoProgramado = new QLineSeries;
    seriePesoProgramado->setName(QStringLiteral("Peso Programado"));
    QPen verde(QColor(0, 128, 0));
    verde.setWidth(2);
    seriePesoProgramado->setPen(verde);
    // The maroon circles over the line and its labels: one picture drawn at
    // each point, not a shape filled each time (a patient of 2,000
    // consultations has 2,000 of them, and filling them was a third of the
    // window's first painting).
    seriePontosPeso = new QLineSeries;
    seriePontosPeso->setName(QStringLiteral("Peso"));
    seriePontosPeso->setPen(Qt::NoPen);
    seriePontosPeso->setMarkerSize(2 * kRaioPontoPeso);
    seriePontosPeso->setLightMarker(circuloPontoPeso());
    chart->addSeries(seriePesoProgramado);
    chart->addSeries(seriePeso);
    chart->addSeries(seriePontosPeso);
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
    evolucao::EscalaLegivel(eixoPeso); // labels on round grid lines, also before any consultation
    chart->addAxis(eixoConsultas, Qt::AlignBottom);
    chart->addAxis(eixoPeso, Qt::AlignLeft);
    for (QLineSeries* s : {seriePeso, seriePontosPeso, seriePesoProgramado}) {
        s->attachAxis(eixoConsultas);
        s->attachAxis(eixoPeso);
    }
    GraficoAndamento = new QChartView(chart, pnlGraficos);
    GraficoAndamento->setObjectName(QStringLiteral("GraficoAndamento"));
    GraficoAndamento->setRenderHint(QPainter::Antialiasing);
    GraficoAndamento->setInteractive(false);
    GraficoAndamento->setRubberBand(QChartView::NoRubberBand);
    // Its series are drawn once into pictures that later paints reuse (the
    // window is painted again at each exposure, and by the X server more
    // than once while it appears): one point and one label per
    // consultation. A changed series redraws its own.
    QList<QGraphicsItem*> itens = chart->childItems();
    while (!itens.isEmpty()) {
        QGraphicsItem* item = itens.takeLast();
        item->setCacheMode(QGraphicsItem::DeviceCoordinateCache);
        itens += item->childItems();
    }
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
    // "Confirmar" and "Cancelar" take the place of "Imprimir Plano Atual"
    // while editing; "Exibir Janela de Porções" that of "Montagem do Cardápio".
    MontaBarraRegistro(*this, barra, {
        {&btnImprimirPlano, "btnImprimirPlano", QStringLiteral("Imprimir Plano Atual")},
        {&btnObsPlano, "btnObsPlano", QStringLiteral("Observação Plano")},
        {&btnMontaCardapio, "btnMontaCardapio", QStringLiteral("Montagem do Cardápio")},
        {&btnPorcoes, "btnPorcoes", QStringLiteral("Exibir Janela de Porções")},
    });
}

void TfrmConsultas::LigaEventos()
{
    LigaBarraRegistro(this);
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
    // The patient's BMI points are kept out of the hidden chart (see
    // AplicaAparenciaModulo).
    MostraPontosPacienteOMS(graficoP->chart(), false);
    PageControl1->setTabVisible(PageControl1->indexOf(tabExames), true);
    PageControl1->setCurrentWidget(tabPlano);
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
    m_graficoPeloHistorico = true;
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
    AbrePacienteCabecalho(m_cabecalho, datPaciente, CodigoPaciente, sessao->DataAtual.date());
    datPacienteAfterOpen();
    AbreHistorico(PosicionarEm);
}

void TfrmConsultas::datPacienteAfterOpen()
{
    // The header is filled (AbrePacienteCabecalho); the assessment tab and
    // the weight chart follow the patient.
    txtSexoAN->setStoredText(txtSexo->text());
    txtEtiniaAN->setStoredText(txtEtinia->text());
    if (!m_graficoPeloHistorico)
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
        AbreRegistrosPaciente(datHistorico, CodigoPaciente, QStringLiteral("CON_COD__"), Codigo);
    }
    if (m_graficoPeloHistorico) {
        // Nothing of this window's is uncommitted yet: the list holds the
        // committed consultations the chart shows. Built before the module's
        // look shows the chart (a shown chart lays itself out at each change).
        m_graficoPeloHistorico = false;
        MontaGraficoConsultas(datHistorico);
    }
    SincronizaGrade();
    datHistoricoAfterOpen();
    datHistoricoAfterScroll();
}

void TfrmConsultas::datHistoricoAfterOpen()
{
    // The grid goes from one plan to the next without emptying between.
    ui::GroupedModel::Reopening reabre(dtsPlano);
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
        ui::GroupedModel::Reopening reabre(dtsPlano);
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
    {
        // The lines are set once the fields hold the consultation (below).
        FlagGuard preenche(m_preenchendo);
        SelecionaCampos();
    }
    txtIdadeCChange();
    AtualizaDados();
    ExpandePlano();
}

void TfrmConsultas::SelecionaCampos()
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
        return;
    }
    const db::Query& h = datHistorico;
    // The consultation's values, put into the fields in the order below.
    QStringList numeros, textos;
    for (const consulta::MedidaConsulta& m : consulta::MedidasConsulta())
        (m.texto ? textos : numeros).append(m.Coluna());
    const consulta::ValoresConsulta v = consulta::RepositorioConsultas::Le(h, numeros, textos);
    auto valor = [&v](const char* coluna) { return v.numero(QString::fromLatin1(coluna)); };

    CodigoConsulta = v.codigo;
    ui::setTag(txtData, CodigoConsulta);
    txtData->setDate(v.data);

    for (const consulta::MedidaConsulta* m : consulta::MedidasCabecalho())
        (this->*m->cabecalho.campo)->setValue(valor(m->coluna));
    ValorGET = v.get;
    m_fisArmazenadoNulo = v.atividade.isNull();
    m_fisArmazenado = v.atividade.toString();
    // A stored text that is none of the four levels is no level: it is
    // kept as it is when the consultation is saved again.
    NivelAtividade = NiveisAtividade.indexOf(m_fisArmazenado);
    if (NivelAtividade < 0)
        NivelAtividade = SemNivelAtividade;
    txtObsPlano->setText(v.observacao);

    // Adult assessment tab.
    txtSexoAN->setStoredText(txtSexo->text());
    txtEtiniaAN->setStoredText(txtEtinia->text());
    // Inputs first, each with its copy among the results, then the other
    // results: the stored results are the ones shown.
    for (const consulta::MedidaConsulta* m : consulta::EntradasAvaliacao()) {
        (this->*m->entrada.campo)->setValue(valor(m->coluna));
        if (m->resultado)
            (this->*m->resultado.campo)->setValue(valor(m->coluna));
    }
    for (const consulta::MedidaConsulta* m : consulta::ResultadosAvaliacao())
        if (!m->entrada)
            (this->*m->resultado.campo)->setValue(valor(m->coluna));

    Modulo = h[QStringLiteral("CON_MOD__")].asString();

    // Pediatric tab.
    for (const consulta::MedidaConsulta* m : consulta::MedidasPediatria()) {
        if (m->pediatria)
            (this->*m->pediatria.campo)->setValue(valor(m->coluna));
        else
            (this->*m->texto)->setText(v.texto(m->Coluna()));
    }

    AplicaAparenciaModulo();

    SelecionaExames(CodigoConsulta);
    SelecionaExamesP(CodigoConsulta);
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
    // Only a change: the tab widget repaints itself whole at every call,
    // and moving in the list calls this at every row.
    for (auto [aba, visivel] : {std::pair{tabAvaliacao, adulto}, std::pair{tabAntropometria, pediatrico}}) {
        const int i = PageControl1->indexOf(aba);
        if (PageControl1->isTabVisible(i) != visivel)
            PageControl1->setTabVisible(i, visivel);
    }
    GraficoAndamento->setVisible(adulto);
    // The BMI chart holds the patient's points in it only while shown: a
    // hidden one would still build a marker item for every consultation.
    MostraPontosPacienteOMS(graficoP->chart(), pediatrico);
    graficoP->setVisible(pediatrico);
    btnPiramide->setVisible(adulto);
    btnGrafico->setVisible(adulto || pediatrico);
    btnGrafico->raise();
    btnOBS->setFixedWidth(adulto ? 196 : 394);
}

void TfrmConsultas::LimpaCampos()
{
    txtData->clearDate();
    for (const consulta::MedidaConsulta* m : consulta::MedidasCabecalho())
        (this->*m->cabecalho.campo)->setValue(0);
    txtObsPlano->clear();

    // Adult tab: inputs, copies, results and both pick lists.
    for (const consulta::MedidaConsulta* m : consulta::EntradasAvaliacao())
        (this->*m->entrada.campo)->setValue(0);
    for (const consulta::MedidaConsulta* m : consulta::ResultadosAvaliacao())
        (this->*m->resultado.campo)->setValue(0);
    txtSexoAN->setStoredText(QString());
    txtEtiniaAN->setStoredText(QString());

    // Pediatric tab: values and their reference texts.
    for (const consulta::MedidaConsulta* m : consulta::MedidasPediatria())
        if (m->pediatria)
            (this->*m->pediatria.campo)->setValue(0);
    for (const consulta::MedidaConsulta* m : consulta::MedidasPediatria())
        if (m->texto)
            (this->*m->texto)->clear();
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
    db::Query q(sessao->TraBanco, consulta::RepositorioConsultas::SqlGrafico);
    q.setParam(QStringLiteral("PAC_COD__"), CodigoPaciente);
    q.open();
    MontaGraficoConsultas(q);
}

void TfrmConsultas::MontaGraficoConsultas(const db::Query& q)
{
    QChart* omsChart = graficoP->chart();
    if (!q.isOpen() || q.isEmpty()) {
        seriePeso->clear();
        seriePontosPeso->clear();
        LimpaPontosPacienteOMS(omsChart);
        return;
    }
    // Row by row without moving the query's current row (the list's moves
    // select consultations).
    const int n = q.recordCount();
    const int colPeso = q.fieldIndex(QStringLiteral("CON_PES__"));
    const int colData = q.fieldIndex(QStringLiteral("CON_DAT__"));
    const int colIdade = q.fieldIndex(QStringLiteral("CON_IDA_C"));
    const int colIMC = q.fieldIndex(QStringLiteral("CON_IMC__"));
    double maior = -1e300, menor = 1e300;
    for (int r = 0; r < n; ++r) {
        const double peso = q.fieldAt(r, colPeso).asDouble();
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
    // The weight axis's range and its step together: the step of the
    // range before would be laid out over the new one first.
    eixoConsultas->setRange(1 - MargemEixoConsultas, n + MargemEixoConsultas);
    evolucao::DefineFaixa(eixoPeso, menor - 5, maior + 5);

    seriePeso->clear();
    seriePontosPeso->clear();
    seriePesoProgramado->clear();
    LimpaPontosPacienteOMS(omsChart);
    for (const QString& r : eixoConsultas->categoriesLabels())
        eixoConsultas->remove(r);

    // The dates label the horizontal axis; with many consultations only
    // some of them, so that the labels stay readable.
    const int passo = std::max(1, (n + 11) / 12);
    // The points are built in one pass and handed over at once: a series
    // redraws all its points at every change.
    QList<QPointF> pontos, pontosOMS;
    pontos.reserve(n);
    pontosOMS.reserve(n);
    for (int i = 1; i <= n; ++i) {
        pontos.append(QPointF(i, q.fieldAt(i - 1, colPeso).asDouble()));
        if ((i - 1) % passo == 0) {
            const QString ultimaData = q.fieldAt(i - 1, colData).asDate().toString(QStringLiteral("MM/yyyy"));
            // Category labels must differ: same months get invisible marks,
            // as many as the labels before it (a dozen at most: every label
            // is laid out as a text of its own, marks included).
            eixoConsultas->append(ultimaData + QString((i - 1) / passo + 1, QChar(0x200B)), i);
        }
        pontosOMS.append(QPointF(q.fieldAt(i - 1, colIdade).asDouble(), q.fieldAt(i - 1, colIMC).asDouble()));
    }
    seriePeso->replace(pontos);
    seriePontosPeso->replace(pontos);
    AdicionaPontosPacienteOMS(omsChart, pontosOMS);
    seriePesoProgramado->append(0, programado);
    seriePesoProgramado->append(n + MargemEixoConsultas, programado);
}

// ===========================================================================
// States
// ===========================================================================

QList<QWidget*> TfrmConsultas::CamposEditaveis() const
{
    QList<QWidget*> campos = {txtData};
    for (const consulta::MedidaConsulta& m : consulta::MedidasConsulta()) {
        for (const consulta::CampoMedida* c : {&m.cabecalho, &m.entrada, &m.pediatria})
            if (*c && c->editavel())
                campos.append(this->*c->campo);
        if (m.texto)
            campos.append(this->*m.texto);
    }
    return campos;
}

void TfrmConsultas::MudaEstadoCampos(int Estado)
{
    m_estado = Estado == Edicao ? Edicao : Navegacao;
    const bool editando = m_estado == Edicao;
    // The colours currently chosen in the control panel.
    const QColor cor = editando ? sessao->CorAtiva1 : sessao->CorInaAtiva;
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
    CorrigeBarraRegistro(BarraDe(*this), editando, temConsultas, true);
    btnMontaCardapio->setVisible(!editando);
    btnMontaCardapio->setEnabled(!editando && temConsultas);
    btnImprimirPlano->setVisible(!editando);
    btnImprimirPlano->setEnabled(!editando && temConsultas);
    btnPorcoes->setVisible(editando);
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
    // Only what the user types in the module shown is checked: the header,
    // the module's tab and the exams. The other module's tab is hidden; its
    // fields hold what was loaded into them (a child's computed bioimpedance
    // fat of -3,76 % in the adult tab's "% de Gordura pela BIA") and are
    // stored as they are, as the computed results of the tab shown are.
    QList<QWidget*> partes = {Panel3};
    if (PageControl1->isTabVisible(PageControl1->indexOf(tabAvaliacao)))
        partes.append(tabAvaliacao);
    if (PageControl1->isTabVisible(PageControl1->indexOf(tabAntropometria)))
        partes.append(tabAntropometria);
    partes.append(tabExames);
    for (QWidget* parte : partes)
        if (!ui::numberFieldsValid(parte))
            return false;
    return true;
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
    // Each measure from the header's field, or else from the tab of the
    // consultation's module, or else from the one tab that has it.
    auto campoDe = [adulto](const consulta::MedidaConsulta& m) -> const consulta::CampoMedida& {
        if (m.cabecalho)
            return m.cabecalho;
        const consulta::CampoMedida& a = m.entrada ? m.entrada : m.resultado;
        if (a && (adulto || !m.pediatria))
            return a;
        return m.pediatria;
    };
    // A typed value is stored as the field shows it (with the field's
    // decimals); a computed one as computed.
    auto real = [this](const consulta::CampoMedida& c) {
        const ui::NumberEdit* e = this->*c.campo;
        return QVariant(c.editavel() ? consulta::valorMostrado(e) : e->value());
    };
    consulta::ValoresConsulta v;
    v.codigo = Codigo;
    v.data = txtData->date();
    const QString fis = TextoNivelAtividade();
    const bool semNivel = !(NivelAtividade >= 0 && NivelAtividade < NiveisAtividade.size());
    v.atividade = semNivel && m_fisArmazenadoNulo ? QVariant() : QVariant(fis);
    v.get = ValorGET;
    v.observacao = txtObsPlano->text();
    for (const consulta::MedidaConsulta& m : consulta::MedidasConsulta())
        v.define(m.Coluna(), m.texto ? QVariant((this->*m.texto)->text()) : real(campoDe(m)));
    if (consulta::RepositorioConsultas::Atualiza(Transacao, v) == 0) {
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
    MostraCadastroCabecalho(m_cabecalho, this);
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

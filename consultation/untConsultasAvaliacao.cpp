// The adult assessment tab ("  Avaliação Nutrológica  ") and the handlers of
// the consultation header's weight and stature.

#include "consultation/untConsultas.h"

#include "consultation/AoSair.h"
#include "consultation/DicasGrafico.h"
#include "consultation/MedidasConsulta.h"
#include "consultation/regras/ValoresConsulta.h"
#include "consultation/historico/untAcompanhamentoGrafico.h"
#include "consultation/untConsultasCampos.h"
#include "consultation/historico/untHistorico.h"
#include "consultation/avaliacao/untTabelasReferencia.h"
#include "consultation/avaliacao/untWizardAN.h"
#include "platform/ui/Errors.h"
#include "platform/ui/Fields.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Wizard.h"

#include <QFont>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

using consulta::campoNumerico;
using consulta::rotuloPlano;

namespace {

struct LinhaCampo {
    const char* rotulo;
    const char* nome;
    const char* unidade;
    ui::NumberEdit* TfrmConsultas::*campo;
    int decimais;
};

// Creates a styled-panel frame and gives it an object name, so the panel can later be found by
// that name.
QFrame* painel(const char* nome, QWidget* parent)
{
    auto* p = new QFrame(parent);
    p->setObjectName(QString::fromLatin1(nome));
    p->setFrameShape(QFrame::StyledPanel);
    return p;
}

// Builds a plain label in bold at the given point size, for the tab title (14 points) and the
// panel titles (10 points).
QLabel* titulo(const char* nome, const QString& texto, QWidget* parent, int pontos)
{
    auto* l = rotuloPlano(texto, parent);
    l->setObjectName(QString::fromLatin1(nome));
    QFont f = l->font();
    f.setBold(true);
    f.setPointSize(pontos);
    l->setFont(f);
    return l;
}

// Opens the male or the female window of a reference button: exactly
// "MASCULINO" is male, any other text (the empty one too) female.
template <class M, class F>
std::function<void(TfrmConsultas*)> porSexo(M*& masculino, F*& feminino)
{
    // The lambda holds references to the two window pointer variables, not copies of them, so each
    // click uses whatever those pointers hold at that moment rather than their value when the
    // static list was built.
    return [&masculino, &feminino](TfrmConsultas* c) {
        if (c->txtSexoAN->storedText() == QLatin1String("MASCULINO"))
            ui::showModalOnce(masculino, c);
        else
            ui::showModalOnce(feminino, c);
    };
}

// The reference buttons of the results, by the field beside them.
struct BotaoReferencia {
    // The field locates the grid row where the button goes, and abre is called with the form when
    // the button is clicked.
    ui::NumberEdit* TfrmConsultas::*campo;
    const char* nome;
    std::function<void(TfrmConsultas*)> abre;
};

// Built once, on first call, and kept for the program's life. The order matters:
// LigaEventosAvaliacao pairs BotoesReferenciaAN with this list by index, and MontaAbaAvaliacao
// appends those buttons in this same order. Two rows can open the same window pair; the
// fat-percentage rows for skinfolds and BIA both open the obesity-level windows.
const QList<BotaoReferencia>& botoesReferencia()
{
    using T = TfrmConsultas;
    static const QList<BotaoReferencia> b = {
        {&T::txtIMCr, "btnReferenciaIMCr", [](TfrmConsultas* c) { ui::showModalOnce(frmCorteIMC, c); }},
        {&T::txtDTr, "btnReferenciaDTr", porSexo(frmPCTMasculino, frmPCTFeminino)},
        {&T::txtCAr, "btnReferenciaCAr", porSexo(frmCAMasculinoA, frmCAFemininoA)},
        {&T::txtGorduraDobras, "btnReferenciaGorduraDobras", porSexo(frmNivelObsidadeMasculina, frmNivelObsidadeFeminina)},
        {&T::txtMassaMagraD, "btnReferenciaMassaMagraD", porSexo(frmMassaMagraMasculino, frmMassaMagraFeminino)},
        {&T::txtGorduraBIAr, "btnReferenciaGorduraBIAr", porSexo(frmNivelObsidadeMasculina, frmNivelObsidadeFeminina)},
        {&T::txtMassaMagraBIA, "btnReferenciaMassaMagraBIA", porSexo(frmMassaMagraMasculino, frmMassaMagraFeminino)},
        {&T::txtPBr, "btnReferenciaPBr", porSexo(frmPBMasculino, frmPBFeminino)},
        {&T::txtAMB, "btnReferenciaAMB", porSexo(frmAMBMasculino, frmAMBFeminino)},
        {&T::txtMassaMuscular, "btnReferenciaMassaMuscular", porSexo(frmMassaMuscularMasculino, frmMassaMuscularFeminino)},
        {&T::txtIMMuscular, "btnReferenciaIMMuscular", porSexo(frmIMMMasculino, frmIMMFeminino)},
        {&T::txtCO, "btnReferenciaCO", porSexo(frmCompleicaoOsseaMasculina, frmCompleicaoOsseaFeminina)},
    };
    return b;
}

// The wizard buttons beside the typed inputs: the button, the wizard's page
// and the input.
struct BotaoAssistente {
    // botao is filled in MontaAbaAvaliacao, pagina picks the wizard page to open, and campo gives
    // both the button's grid row and the value handed to that page.
    QPushButton* TfrmConsultas::*botao;
    const char* nome;
    ui::WizardPage* TfrmWizardAN::*pagina;
    ui::NumberEdit* TfrmConsultas::*campo;
};
// Eight wizard buttons, one per typed measurement. Each is placed in column 3 of its input's row.
constexpr BotaoAssistente kBotoesAssistente[] = {
    {&TfrmConsultas::JvXPButton5, "JvXPButton5", &TfrmWizardAN::pagTricipital, &TfrmConsultas::txtDT},
    {&TfrmConsultas::JvXPButton6, "JvXPButton6", &TfrmWizardAN::pagSubEscapular, &TfrmConsultas::txtDSE},
    {&TfrmConsultas::JvXPButton7, "JvXPButton7", &TfrmWizardAN::pagSupraIliaca, &TfrmConsultas::txtDSI},
    {&TfrmConsultas::JvXPButton8, "JvXPButton8", &TfrmWizardAN::pagAbdominal, &TfrmConsultas::txtDA},
    {&TfrmConsultas::JvXPButton9, "JvXPButton9", &TfrmWizardAN::pagCircAbdominal, &TfrmConsultas::txtCA},
    {&TfrmConsultas::JvXPButton10, "JvXPButton10", &TfrmWizardAN::pagPerBraquial, &TfrmConsultas::txtPB},
    {&TfrmConsultas::JvXPButton11, "JvXPButton11", &TfrmWizardAN::pagBIA, &TfrmConsultas::txtGorduraBIA},
    {&TfrmConsultas::JvXPButton12, "JvXPButton12", &TfrmWizardAN::pagPulso, &TfrmConsultas::txtCP},
};

// The grid row of a field in its panel's layout.
int linhaDe(QGridLayout* g, QWidget* campo)
{
    // If the field is not in the layout, indexOf gives -1 and getItemPosition leaves its outputs
    // untouched, so the result is row 0.
    int r = 0, c = 0, rs = 0, cs = 0;
    g->getItemPosition(g->indexOf(campo), &r, &c, &rs, &cs);
    return r;
}

} // namespace

// Must run before LigaEventosAvaliacao, which connects to the fields created here and to the
// button lists BotoesGraficoAN and BotoesReferenciaAN filled here.
void TfrmConsultas::MontaAbaAvaliacao()
{
    lblAvaliacao = titulo("lblAvaliacao", QStringLiteral("Avaliação Nutrológica"), tabAvaliacao, 14);
    lblAvaliacao->setGeometry(10, 4, 600, 30);

    Panel9 = painel("Panel9", tabAvaliacao);
    // The two panels sit side by side with fixed geometry. The results panel starts at x 466,
    // which is 8 + 450 + 8, just right of the input panel.
    Panel9->setGeometry(8, 40, 450, 450);
    Label111 = titulo("Label111", QStringLiteral("Dados de Entrada"), Panel9, 10);
    Label111->setGeometry(10, 8, 300, 20);
    Panel10 = painel("Panel10", tabAvaliacao);
    Panel10->setGeometry(466, 40, 470, 450);
    Label211 = titulo("Label211", QStringLiteral("Resultados Obtidos"), Panel10, 10);
    Label211->setGeometry(10, 8, 300, 20);

    // Builds a grid in which column 0 holds the right-aligned label, column 1 holds the 80-pixel
    // field and column 2 holds the unit. A row's number is its position in the list. Columns 3 and
    // 4 are left free for buttons.
    auto monta = [this](QFrame* p, const QList<LinhaCampo>& linhas) {
        auto* g = new QGridLayout(p);
        // The top margin of 34 keeps the rows below the panel title, which is placed at y 8 with
        // height 20 outside the layout.
        g->setContentsMargins(10, 34, 10, 8);
        g->setHorizontalSpacing(6);
        g->setVerticalSpacing(2);
        int r = 0;
        for (const LinhaCampo& l : linhas) {
            auto* lbl = rotuloPlano(QString::fromUtf8(l.rotulo), p);
            lbl->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            g->addWidget(lbl, r, 0);
            // A row with no member pointer gets only its label and unit. The caller puts a widget
            // in column 1 of that row itself.
            if (l.campo) {
                ui::NumberEdit* e = campoNumerico(QString::fromLatin1(l.nome), p, l.decimais);
                e->setFixedWidth(80);
                // Stores the new field in the member the pointer names, so the rest of the form
                // reaches it by that member.
                this->*l.campo = e;
                g->addWidget(e, r, 1);
            }
            g->addWidget(rotuloPlano(QString::fromUtf8(l.unidade), p), r, 2);
            ++r;
        }
        // The stretch in column 5 takes the spare width, keeping the field and button columns
        // packed against the labels.
        g->setColumnStretch(5, 1);
        return g;
    };

    // The list order fixes the row numbers used below. "Sexo:" is row 2, "Etnia:" is row 11, and
    // the last input is row 12.
    QGridLayout* entrada = monta(Panel9, {
        {"Idade:", "txtIdadeAN", "anos", &TfrmConsultas::txtIdadeAN, 0},
        {"Est.:", "txtEstaturaAN", "m", &TfrmConsultas::txtEstaturaAN, 2},
        {"Sexo:", nullptr, "", nullptr, 0},
        {"Peso:", "txtPesoAN", "Kg", &TfrmConsultas::txtPesoAN, 2},
        {"Dobra Tricipital:", "txtDT", "mm", &TfrmConsultas::txtDT, 2},
        {"Dobra Sub-Escapular:", "txtDSE", "mm", &TfrmConsultas::txtDSE, 2},
        {"Dobra Supra-Ilíaca:", "txtDSI", "mm", &TfrmConsultas::txtDSI, 2},
        {"Dobra Abdominal:", "txtDA", "mm", &TfrmConsultas::txtDA, 2},
        {"Circunferência Abdominal:", "txtCA", "cm", &TfrmConsultas::txtCA, 2},
        {"Perímetro Braquial:", "txtPB", "cm", &TfrmConsultas::txtPB, 2},
        {"% de Gordura pela BIA:", "txtGorduraBIA", "%", &TfrmConsultas::txtGorduraBIA, 2},
        {"Etnia:", nullptr, "", nullptr, 0},
        {"Circunferência do Pulso:", "txtCP", "cm", &TfrmConsultas::txtCP, 2},
    });
    txtSexoAN = new ui::PickList(Panel9);
    txtSexoAN->setObjectName(QStringLiteral("txtSexoAN"));
    txtSexoAN->setItems({QStringLiteral("MASCULINO"), QStringLiteral("FEMININO")});
    txtSexoAN->setFixedWidth(140);
    ui::setEditable(txtSexoAN, false);
    // Fills column 1 of row 2, the "Sexo:" row left empty by monta, and spans into the unit
    // column.
    entrada->addWidget(txtSexoAN, 2, 1, 1, 2);
    txtEtiniaAN = new ui::PickList(Panel9);
    txtEtiniaAN->setObjectName(QStringLiteral("txtEtiniaAN"));
    txtEtiniaAN->setItems({QStringLiteral("ASIÁTICO"), QStringLiteral("BRANCO"), QStringLiteral("AFRO-DESCENDENTE")});
    txtEtiniaAN->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // The width is 140 pixels, or wider if the longest item needs more.
    txtEtiniaAN->setFixedWidth(qMax(140, txtEtiniaAN->sizeHint().width())); // "AFRO-DESCENDENTE" whole
    ui::setEditable(txtEtiniaAN, false);
    entrada->addWidget(txtEtiniaAN, 11, 1, 1, 2);
    // Age, stature, weight, sex and ethnicity come from the header and the
    // patient record: never typed here.
    for (QWidget* w : {static_cast<QWidget*>(txtIdadeAN), static_cast<QWidget*>(txtEstaturaAN),
                       static_cast<QWidget*>(txtPesoAN)})
        consulta::somenteExibe(w);
    // The typed measurements take no minus sign.
    for (ui::NumberEdit* e : {txtDT, txtDSE, txtDSI, txtDA, txtCA, txtPB, txtGorduraBIA, txtCP})
        e->setAllowNegative(false);
    // linhaDe finds each input's row in the finished grid, so this loop relies on monta having
    // already placed every input listed in kBotoesAssistente.
    for (const BotaoAssistente& b : kBotoesAssistente) {
        QPushButton* botao = consulta::botaoGlifo(QString::fromLatin1(b.nome), consulta::Glifo::Assistente, Panel9);
        this->*b.botao = botao;
        entrada->addWidget(botao, linhaDe(entrada, this->*b.campo), 3);
    }
    JvXPButton14 = new QPushButton(QStringLiteral("Tutorial para Entrada de Dados"), Panel9);
    JvXPButton14->setObjectName(QStringLiteral("JvXPButton14"));
    JvXPButton14->setIcon(consulta::glifo(consulta::Glifo::Assistente));
    JvXPButton14->setAutoDefault(false);
    JvXPButton14->setMinimumHeight(30);
    ui::setTag(JvXPButton14, ui::NoEnterAdvance);
    // Row 13 stays empty with a minimum height of 10, leaving a gap after the last input (row 12).
    // The tutorial button spans columns 0 to 3 in row 14, and the stretch in row 15 takes the
    // spare height so the rows stay at the top.
    entrada->setRowMinimumHeight(13, 10);
    entrada->addWidget(JvXPButton14, 14, 0, 1, 4);
    entrada->setRowStretch(15, 1);

    QGridLayout* resultados = monta(Panel10, {
        {"IMC:", "txtIMCr", "Kg/m²", &TfrmConsultas::txtIMCr, 2},
        {"Peso Ideal Mínimo pelo IMC:", "txtPIMinIMC", "Kg", &TfrmConsultas::txtPIMinIMC, 2},
        {"Peso Ideal Máximo pelo IMC:", "txtPIMaxIMC", "Kg", &TfrmConsultas::txtPIMaxIMC, 2},
        {"Dobra Triciptal:", "txtDTr", "mm", &TfrmConsultas::txtDTr, 2},
        {"Circunferência Abdominal:", "txtCAr", "cm", &TfrmConsultas::txtCAr, 2},
        {"% de Gorduras pelas Dobras:", "txtGorduraDobras", "%", &TfrmConsultas::txtGorduraDobras, 2},
        {"% de Massa Magra pelas Dobras:", "txtMassaMagraD", "%", &TfrmConsultas::txtMassaMagraD, 2},
        {"Peso Ideal usando Dobras:", "txtPesoIdealD", "Kg", &TfrmConsultas::txtPesoIdealD, 2},
        {"% de Gordura pela BIA:", "txtGorduraBIAr", "%", &TfrmConsultas::txtGorduraBIAr, 2},
        {"% de Massa Magra pela BIA:", "txtMassaMagraBIA", "%", &TfrmConsultas::txtMassaMagraBIA, 2},
        {"Peso Ideal usando BIA:", "txtPesoIdealBIA", "Kg", &TfrmConsultas::txtPesoIdealBIA, 2},
        {"Perímetro Baquial:", "txtPBr", "cm", &TfrmConsultas::txtPBr, 2},
        {"Área Muscular do Braço:", "txtAMB", "mm²", &TfrmConsultas::txtAMB, 2},
        {"Massa Muscular:", "txtMassaMuscular", "Kg", &TfrmConsultas::txtMassaMuscular, 2},
        {"Índice de Massa Muscular:", "txtIMMuscular", "Kg/m²", &TfrmConsultas::txtIMMuscular, 2},
        {"Compleição Óssea:", "txtCO", "", &TfrmConsultas::txtCO, 2},
    });
    // There are 16 result rows (0 to 15), so the stretch goes in row 16, below them.
    resultados->setRowStretch(16, 1);
    for (ui::NumberEdit* e : {txtIMCr, txtPIMinIMC, txtPIMaxIMC, txtDTr, txtCAr, txtGorduraDobras, txtMassaMagraD,
                              txtPesoIdealD, txtGorduraBIAr, txtMassaMagraBIA, txtPesoIdealBIA, txtPBr, txtAMB,
                              txtMassaMuscular, txtIMMuscular, txtCO})
        consulta::somenteExibe(e);

    // The chart buttons beside the results that have one (the measures'
    // table's chart titles, consulta::DicasGraficoAvaliacao() order).
    for (const consulta::MedidaConsulta* m : consulta::ResultadosAvaliacao()) {
        // Only measures that carry an evaluation chart title get a chart button. The others are
        // skipped.
        if (!m->tituloAvaliacao)
            continue;
        ui::NumberEdit* campo = this->*m->resultado.campo;
        // The name drops the field name's first three characters, so "txtIMCr" gives
        // "btnGraficoIMCr".
        QPushButton* b = consulta::botaoGlifo(QStringLiteral("btnGrafico") + campo->objectName().mid(3),
                                              consulta::Glifo::Grafico, Panel10);
        // The tooltip carries the chart's field and title. MontaGraficoANr later reads them back
        // from the clicked button.
        consulta::setDica(b, consulta::DicaAvaliacao(*m));
        BotoesGraficoAN.append(b);
        resultados->addWidget(b, linhaDe(resultados, campo), 3);
    }
    // Reference buttons go in column 4, so a result row can show a chart button (column 3) and a
    // reference button side by side.
    for (const BotaoReferencia& r : botoesReferencia()) {
        QPushButton* b = consulta::botaoGlifo(QString::fromLatin1(r.nome), consulta::Glifo::Referencia, Panel10);
        BotoesReferenciaAN.append(b);
        resultados->addWidget(b, linhaDe(resultados, this->*r.campo), 4);
    }
    btnRelGeral = consulta::botaoGlifo(QStringLiteral("btnRelGeral"), consulta::Glifo::Historico, Panel10);
    btnRelGeral->setFixedSize(28, 26);
    btnRelGeral->setIconSize(QSize(16, 16));
    // Placed outside the layout at the panel's top right. With the panel width of 470 set above, x
    // is 432.
    btnRelGeral->move(Panel10->width() - 38, 6);
}

// Relies on MontaAbaAvaliacao having created every field and filled both button lists.
void TfrmConsultas::LigaEventosAvaliacao()
{
    // The rules follow the inputs (typed, loaded, cleared or written by the
    // wizard and the header); the results are written by the rules only.
    for (const consulta::MedidaConsulta* m : consulta::EntradasAvaliacao()) {
        // The column is copied into the lambda, so each connection applies the rule of its own
        // measure.
        const QString coluna = m->Coluna();
        // textChanged, unlike textEdited, also fires when code sets the text, so values loaded or
        // written by the header and the wizard run the rule as well.
        connect(this->*m->entrada.campo, &QLineEdit::textChanged, this,
                ui::guarded([this, coluna] { AplicaRegraAvaliacao(coluna); }));
    }

    // The copied fields explain, while editing, where they are entered.
    consulta::aoDigitar(txtIdadeAN, [this] {
        // RecusaCampoCopiado shows this only while the consultation is being edited.
        RecusaCampoCopiado(QStringLiteral("A idade deverá ser informada no início da consulta, no Módulo de Plano Alimentar."));
    });
    consulta::aoDigitar(txtEstaturaAN, [this] {
        RecusaCampoCopiado(QStringLiteral("A estatura deverá ser informada no início da consulta, no Módulo de Plano Alimentar."));
    });
    consulta::aoDigitar(txtPesoAN, [this] {
        RecusaCampoCopiado(QStringLiteral("O peso deverá ser informado no início da consulta, no Módulo de Plano Alimentar."));
    });
    // The sex and ethnicity lists refuse to open. When one does, the handler says where the value
    // is entered.
    connect(txtSexoAN, &ui::PickList::popupRefused, this, ui::guarded([this] {
                RecusaCampoCopiado(QStringLiteral("O sexo deverá ser informado no cadastro do paciente."));
            }));
    connect(txtEtiniaAN, &ui::PickList::popupRefused, this, ui::guarded([this] {
                RecusaCampoCopiado(QStringLiteral("A etnia deverá ser informada no cadastro do paciente."));
            }));

    for (QPushButton* b : BotoesGraficoAN)
        connect(b, &QPushButton::clicked, this, ui::guarded([this, b] { MontaGraficoANr(b); }));
    for (int i = 0; i < BotoesReferenciaAN.size(); ++i) {
        const auto& abre = botoesReferencia().at(i).abre;
        // abre refers to an element of the static list from botoesReferencia, which lives for the
        // whole program, so the captured reference stays valid. Button i opens entry i's window.
        connect(BotoesReferenciaAN.at(i), &QPushButton::clicked, this, ui::guarded([this, &abre] { abre(this); }));
    }
    for (const BotaoAssistente& b : kBotoesAssistente) {
        auto pagina = b.pagina;
        auto campo = b.campo;
        connect(this->*b.botao, &QPushButton::clicked, this,
                ui::guarded([this, pagina, campo] { AbreWizardPagina(pagina, this->*campo); }));
    }
    ui::connectClick(JvXPButton14, this, &TfrmConsultas::JvXPButton14Click);
    ui::connectClick(btnRelGeral, this, &TfrmConsultas::btnRelGeralClick);
}

// ---------------------------------------------------------------------------
// Change rules: a change of an input (or of the BMI) sets the results of its
// rule and of the results' own rules (avaliacao::AoMudar), each computed
// once from the tab's values and assigned whether or not it differs. An
// empty field counts as 0; a formula whose guard fails gives 0, shown empty.
// ---------------------------------------------------------------------------

namespace {

// A linear search by column name over every measure. It returns the first match, or null when no
// measure has that column.
const consulta::MedidaConsulta* MedidaDaColuna(const QString& coluna)
{
    for (const consulta::MedidaConsulta& m : consulta::MedidasConsulta())
        if (coluna == QLatin1String(m.coluna))
            return &m;
    return nullptr;
}

} // namespace

avaliacao::ValoresAvaliacao TfrmConsultas::ValoresDaAvaliacao() const
{
    // The sex, ethnicity and stature come from the header and the patient data. The stature is
    // read from the header field txtEstatura, not from its copy on this tab.
    avaliacao::ValoresAvaliacao v;
    v.sexo = txtSexoAN->storedText();
    v.etnia = txtEtiniaAN->storedText();
    v.estaturaCabecalho = txtEstatura->value();
    // An input and its copy hold one column: the input's value.
    for (const consulta::MedidaConsulta* m : consulta::EntradasAvaliacao())
        v.medidas.define(m->Coluna(), (this->*m->entrada.campo)->value());
    // Results that are also inputs are skipped here, so their column keeps the input's value
    // defined above.
    for (const consulta::MedidaConsulta* m : consulta::ResultadosAvaliacao())
        if (!m->entrada)
            v.medidas.define(m->Coluna(), (this->*m->resultado.campo)->value());
    return v;
}

void TfrmConsultas::AplicaRegraAvaliacao(const QString& Coluna)
{
    // Every value is read fresh at call time, so fields must be set before the rule is applied if
    // the rule is to see them.
    avaliacao::ValoresAvaliacao v = ValoresDaAvaliacao();
    for (const avaliacao::Resultado& r : avaliacao::AoMudar(Coluna, v))
        if (const consulta::MedidaConsulta* m = MedidaDaColuna(r.coluna); m && m->resultado)
            (this->*m->resultado.campo)->setValue(r.valor);
}

// ---------------------------------------------------------------------------
// Buttons
// ---------------------------------------------------------------------------

void TfrmConsultas::RecusaCampoCopiado(const QString& Mensagem)
{
    // Outside editing, the refusal is silent.
    if (EmEdicao())
        ui::informacao(Mensagem, this);
}

void TfrmConsultas::MontaGraficoANr(QWidget* Sender)
{
    // The chart's field and title come from the clicked button's tooltip, written in
    // MontaAbaAvaliacao. A single chart window is reused across clicks and shown modally.
    const consulta::DicaGrafico dica = consulta::LeDicaGrafico(consulta::dica(Sender));
    TfrmAcompanhamentoGrafico* g = ui::createOnce(frmAcompanhamentoGrafico, this);
    g->Campo = dica.Campo;
    g->Titulo = dica.Titulo;
    ui::showModal(g);
}

void TfrmConsultas::btnRelGeralClick()
{
    // The history window is created on first use and then shown modally.
    ui::createOnce(frmHistorico, this);
    ui::showModal(frmHistorico);
}

void TfrmConsultas::JvXPButton14Click()
{
    // Outside editing, the button does nothing.
    if (!EmEdicao())
        return;
    TfrmWizardAN* w = ui::createOnce(frmWizardAN, this);
    // The wizard is filled from the form before it is shown.
    w->CopiaDoTutorial(*this);
    ui::showModal(w);
}

void TfrmConsultas::AbreWizardPagina(ui::WizardPage* TfrmWizardAN::*Pagina, ui::NumberEdit* Campo)
{
    if (!EmEdicao())
        return;
    TfrmWizardAN* w = ui::createOnce(frmWizardAN, this);
    // Opens only the page named by the member pointer, starting from the value currently in the
    // matching input.
    w->AbrePaginaUnica(w->*Pagina, Campo->value());
    ui::showModal(w);
}

// ---------------------------------------------------------------------------
// Consultation header: weight and stature
// ---------------------------------------------------------------------------

// The header's weight and stature as they are shown and stored.
void TfrmConsultas::txtPesoCExit()
{
    // Works from the value as shown in the field. That weight is copied to this tab and to
    // txtPeso1, and the BMI is recomputed with the stature as shown.
    const double peso = consulta::valorMostrado(txtPesoC);
    txtPesoAN->setValue(peso);
    txtPeso1->setValue(peso);
    const double imc = consulta::IMC(peso, consulta::valorMostrado(txtEstatura));
    txtIMC->setValue(imc);
    // txtIMCr must hold the new BMI before the rule runs, because the rule reads the tab's values
    // at call time.
    txtIMCr->setValue(imc);
    AplicaRegraAvaliacao(QStringLiteral("CON_IMC__")); // the limit weights
    txtIMC1->setValue(imc);
}

void TfrmConsultas::txtEstaturaExit()
{
    // Works from the stature as shown, recomputes the BMI with the weight as shown, and sets both
    // BMI fields before applying the rule.
    const double estatura = consulta::valorMostrado(txtEstatura);
    const double imc = consulta::IMC(consulta::valorMostrado(txtPesoC), estatura);
    txtIMC->setValue(imc);
    txtIMCr->setValue(imc);
    AplicaRegraAvaliacao(QStringLiteral("CON_IMC__")); // the limit weights
    txtIMC1->setValue(imc);
    // The stature copies can be set after the rule because ValoresDaAvaliacao reads the stature
    // from txtEstatura, not from txtEstaturaAN.
    txtEstaturaAN->setValue(estatura);
    txtAltura1->setValue(estatura);
}

double TfrmConsultas::CarregaUltimaEstatura(int Paciente)
{
    // Asks the repository for the patient's last stature, using the form's transaction.
    return consulta::RepositorioConsultas::UltimaEstatura(Transacao, Paciente);
}

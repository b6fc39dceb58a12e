/*
 * A three-page wizard that computes an adult's daily energy requirement in kcal. The constructor
 * builds the pages and hooks them to the wizard, then FormCreate copies sex, age, weight and
 * stature from the consultation window and marks the weight goal as not yet derived. Leaving page
 * 1 checks the data and derives the goal once, from the consultation's programmed weight. Page 2
 * restores the goal on entry and stores it on leaving in m_variacao, m_modo and m_meses, which
 * CalculaValor reads. Page 3 shows CalculaValor's result, and "&Finalizar" writes the activity
 * level and the result back to frmConsultas.
 */
#include "consultation/avaliacao/untGETPlano.h"

#include "consultation/untConsultas.h"
#include "consultation/untConsultasCampos.h"
#include "platform/ui/Errors.h"
#include "platform/ui/Fields.h"
#include "platform/ui/Formats.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Placement.h"
#include "platform/ui/Wizard.h"

#include <QCheckBox>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <cmath>

// The single open instance; the destructor clears it only when it still points at the instance
// being destroyed.
TfrmGETPlano* frmGETPlano = nullptr;

// The position of each item is the activity level: it indexes both factor tables in CalculaValor
// and is what btnFinalizarClick stores.
const QStringList TfrmGETPlano::Atividades = {
    QStringLiteral("SEDENTÁRIO (Caminhada de 0 Km por dia)"),
    QStringLiteral("POUCO ATIVO (Caminhada de 4 Km por dia)"),
    QStringLiteral("ATIVO (Caminhada de 9,6 Km por dia)"),
    QStringLiteral("MUITO ATIVO (Caminhada de 19,3 Km por dia)"),
};

namespace {

const QString kTitulo = QStringLiteral("Tutorial para Cálculo do Valor Calórico do Plano");
// Sentinel for m_variacao, equal to the header's default; pagDadosSai compares against it exactly
// to decide whether the goal still has to be derived.
constexpr double kNaoDerivada = -99999;

// Activity factors by level: "MASCULINO", any other sex.
constexpr double kFatorMasculino[] = {1.00, 1.11, 1.25, 1.48};
// Both tables need one entry per item of Atividades, because CalculaValor indexes them with the
// list's current index.
constexpr double kFatorOutro[] = {1.00, 1.12, 1.27, 1.45};

// Background of the goal fields that Escolhe disables.
const QColor kCinza(192, 192, 192);

// Plain-text label of fixed height 22; widths other than 300 are given where the text is short or
// long.
QLabel* rotulo(const QString& texto, QWidget* parent, int x, int y, int w = 300)
{
    auto* l = new QLabel(texto, parent);
    l->setTextFormat(Qt::PlainText);
    l->setGeometry(x, y, w, 22);
    return l;
}

// A number field that refuses negatives; 0 decimals shows whole numbers, any other count shows two
// decimals with grouping.
ui::NumberEdit* numero(const char* nome, QWidget* parent, int decimais, int x, int y)
{
    auto* e = new ui::NumberEdit(parent);
    e->setObjectName(QString::fromLatin1(nome));
    e->setDecimals(decimais);
    e->setDisplayFormat(decimais == 0 ? QStringLiteral("0") : QStringLiteral(",0.00"));
    e->setAllowNegative(false);
    e->setGeometry(x, y, 70, 22);
    return e;
}

ui::PickList* lista(const char* nome, const QStringList& itens, QWidget* parent, int x, int y, int w)
{
    auto* p = new ui::PickList(parent);
    p->setObjectName(QString::fromLatin1(nome));
    p->setItems(itens);
    p->setGeometry(x, y, w, 22);
    return p;
}

// Selecting a line edit's text lets the next keystroke replace the refused value.
void foca(QWidget* campo)
{
    campo->setFocus();
    if (auto* e = qobject_cast<QLineEdit*>(campo))
        e->selectAll();
}

} // namespace

// The pages are added in display order, so the wizard runs data, goal, result; FormCreate runs
// last, once all fields exist.
TfrmGETPlano::TfrmGETPlano(QWidget* parent)
    : ui::Dialog(parent)
{
    setObjectName(QStringLiteral("frmGETPlano"));
    setWindowTitle(QStringLiteral("Tutorial para o Cálculo do Valor Calórico do Plano"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(671, 269);

    JvWizard1 = new ui::Wizard(this);
    JvWizard1->setObjectName(QStringLiteral("JvWizard1"));
    ui::setTag(JvWizard1, ui::NoEnterAdvance);
    JvWizard1->setHeaderHeight(46);
    JvWizard1->setButtonBarHeight(42);
    JvWizard1->setButtonCaption(ui::WizardButton::Start, QStringLiteral("Reiniciar o Cálculo"));
    JvWizard1->setButtonCaption(ui::WizardButton::Back, QStringLiteral("< &Voltar"));
    JvWizard1->setButtonCaption(ui::WizardButton::Next, QStringLiteral("&Avançar >"));
    JvWizard1->setButtonCaption(ui::WizardButton::Finish, QStringLiteral("&Finalizar"));
    JvWizard1->setButtonCaption(ui::WizardButton::Cancel, QStringLiteral("Cancelar"));
    JvWizard1->button(ui::WizardButton::Start)->setMinimumWidth(140);
    MontaPaginaDados();
    MontaPaginaObjetivo();
    MontaPaginaResultado();
    // "Reiniciar o Cálculo" resets the derived state and accepts the move.
    JvWizard1->onStart = [this] { return btnReiniciarClick(); };

    ui::installEnterAsTab(this);
    ui::centerOnScreen(this);
    ui::runGuarded([this] { FormCreate(); });
}

TfrmGETPlano::~TfrmGETPlano()
{
    if (frmGETPlano == this)
        frmGETPlano = nullptr;
}

void TfrmGETPlano::MontaPaginaDados()
{
    pagDados = JvWizard1->addPage(QStringLiteral("pagDados"), kTitulo,
                                  QStringLiteral("Confirme, complete ou corrija as informações abaixo"));
    QWidget* p = pagDados;
    rotulo(QStringLiteral("Seu paciente é do sexo :"), p, 20, 8);
    txtSexo = lista("txtSexo", {QStringLiteral("MASCULINO"), QStringLiteral("FEMININO")}, p, 330, 8, 140);
    rotulo(QStringLiteral("A idade do seu paciente é:"), p, 20, 34);
    txtIdadeC = numero("txtIdadeC", p, 0, 330, 34);
    rotulo(QStringLiteral("anos"), p, 406, 34, 60);
    rotulo(QStringLiteral("O peso atual do seu paciente é:"), p, 20, 60);
    txtPesoC = numero("txtPesoC", p, 2, 330, 60);
    rotulo(QStringLiteral("Kilogramas"), p, 406, 60, 90);
    rotulo(QStringLiteral("A estatura atual do seu paciente é:"), p, 20, 86);
    txtEstatura = numero("txtEstatura", p, 2, 330, 86);
    rotulo(QStringLiteral("metros"), p, 406, 86, 60);
    rotulo(QStringLiteral("O grau de atividade física atual do seu paciente é:"), p, 20, 112);
    txtAtividadeF = lista("txtAtividadeF", Atividades, p, 330, 112, 300);
    // Sedentary is the default level until AbreComValor picks a stored one.
    txtAtividadeF->setCurrentIndex(0);
    // The ranges of the consultation's fields, with the same refusals.
    ui::declareMeasurement(txtIdadeC, QStringLiteral("Idade"));
    ui::declareMeasurement(txtPesoC, QStringLiteral("Peso"));
    ui::declareMeasurement(txtEstatura, QStringLiteral("Estatura"));
    // Returns pagDadosSai's answer, false after a refusal; leaving backward skips the checks but
    // can still derive the goal.
    pagDados->onLeave = [this](ui::WizardMove m) { return pagDadosSai(m == ui::WizardMove::Next); };
}

void TfrmGETPlano::MontaPaginaObjetivo()
{
    pagObjetivo = JvWizard1->addPage(QStringLiteral("pagObjetivo"), kTitulo, QStringLiteral("Seu paciente deseja"));
    QWidget* p = pagObjetivo;
    auto caixa = [p](const char* nome, const QString& texto, int y) {
        auto* c = new QCheckBox(texto, p);
        c->setObjectName(QString::fromLatin1(nome));
        c->setGeometry(40, y, 140, 22);
        return c;
    };
    chkManter = caixa("chkManter", QStringLiteral("Manter o Peso"), 14);
    chkGanhar = caixa("chkGanhar", QStringLiteral("Ganhar"), 48);
    txtPesoG = numero("txtPesoG", p, 2, 190, 48);
    rotulo(QStringLiteral("Kilogramas, em "), p, 266, 48, 110);
    txtTempoG = numero("txtTempoG", p, 0, 380, 48);
    rotulo(QStringLiteral("meses"), p, 456, 48, 60);
    chkPerder = caixa("chkPerder", QStringLiteral("Perder"), 82);
    txtPesoP = numero("txtPesoP", p, 2, 190, 82);
    rotulo(QStringLiteral("Kilogramas, em "), p, 266, 82, 110);
    txtTempoP = numero("txtTempoP", p, 0, 380, 82);
    rotulo(QStringLiteral("meses"), p, 456, 82, 60);
    ui::declareMeasurement(txtPesoG, QStringLiteral("Peso a ganhar"));
    ui::declareMeasurement(txtTempoG, QStringLiteral("Tempo para Atingir o Objetivo"));
    ui::declareMeasurement(txtPesoP, QStringLiteral("Peso a perder"));
    ui::declareMeasurement(txtTempoP, QStringLiteral("Tempo para Atingir o Objetivo"));
    for (QCheckBox* c : {chkManter, chkGanhar, chkPerder})
        connect(c, &QCheckBox::clicked, this, ui::guarded([this, c] { Escolhe(c); }));
    pagObjetivo->onEnter = [this](ui::WizardMove) { pagObjetivoEntra(); };
    pagObjetivo->onLeave = [this](ui::WizardMove m) { return pagObjetivoSai(m == ui::WizardMove::Next); };
}

void TfrmGETPlano::MontaPaginaResultado()
{
    pagResultado = JvWizard1->addPage(QStringLiteral("pagResultado"), kTitulo,
                                      QStringLiteral("Para atingir o objetivo proposto, seu paciente deverá consumir"));
    QWidget* p = pagResultado;
    txtValorFinal = new QLineEdit(QStringLiteral("0"), p);
    txtValorFinal->setObjectName(QStringLiteral("txtValorFinal"));
    txtValorFinal->setReadOnly(true);
    // Kept out of the focus chain, so pagResultadoEntra hands the focus to "&Finalizar".
    txtValorFinal->setFocusPolicy(Qt::NoFocus); // the result is never edited
    txtValorFinal->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    ui::setFieldColor(txtValorFinal, QColor(240, 251, 255));
    QFont f = txtValorFinal->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 2);
    txtValorFinal->setFont(f);
    txtValorFinal->setGeometry(40, 8, 90, 26);
    rotulo(QStringLiteral("Kcal por dia"), p, 138, 10, 120);
    QLabel* obs = rotulo(QStringLiteral("Observação Importante"), p, 40, 44, 580);
    QFont fb = obs->font();
    fb.setBold(true);
    obs->setFont(fb);
    rotulo(QStringLiteral("Esse cálculo se baseia em equações internacionais e está sujeito a erros devido a condições"),
           p, 40, 64, 620);
    rotulo(QStringLiteral("individuais,  especialmente em relação à composição corporal.  Em  pacientes  muito obesos,  "),
           p, 40, 82, 620);
    rotulo(QStringLiteral("frequentemente o valor calórico do plano  calculado  pode  estar superestimado."), p, 40, 100, 620);
    // On the result page Back is shown but disabled, so the only ways out are restarting or
    // finishing.
    pagResultado->setVisibleButtons(ui::WizardButton::Start | ui::WizardButton::Back | ui::WizardButton::Finish);
    pagResultado->setButtonEnabled(ui::WizardButton::Back, false);
    pagResultado->onEnter = [this](ui::WizardMove) { pagResultadoEntra(); };
    pagResultado->onFinish = [this] { return btnFinalizarClick(); };
}

void TfrmGETPlano::FormCreate()
{
    // Loading comes before the sentinel is set, so leaving page 1 the first time derives the goal
    // from these values.
    CarregaDados();
    m_variacao = kNaoDerivada;
}

void TfrmGETPlano::CarregaDados()
{
    // Without the consultation window the fields keep their empty defaults, and page 1 refuses to
    // advance until they are typed.
    if (!frmConsultas)
        return;
    txtSexo->setStoredText(frmConsultas->txtSexo->text());
    txtIdadeC->setValue(frmConsultas->txtIdadeC->value());
    txtPesoC->setValue(frmConsultas->txtPesoC->value());
    txtEstatura->setValue(frmConsultas->txtEstatura->value());
}

// Example: AbreComValor(2100, 2) selects "ATIVO", shows page 3 with "2100", and "&Finalizar"
// stores 2100 and level 2 again. A value of 0 or less leaves SomenteExibir false and the pages
// untouched.
void TfrmGETPlano::AbreComValor(int ValorGET, int NivelAtividade)
{
    SomenteExibir = false;
    if (ValorGET > 0) {
        // Set before the page change, so pagResultadoEntra, if it runs, keeps the stored value
        // instead of computing.
        SomenteExibir = true;
        // The stored level stays what "&Finalizar" writes back; a level
        // outside the four is none, and the first item stands.
        if (NivelAtividade >= 0 && NivelAtividade < Atividades.size())
            txtAtividadeF->setCurrentIndex(NivelAtividade);
        JvWizard1->setCurrentPage(pagResultado);
        txtValorFinal->setText(QString::number(ValorGET));
    }
}

// Always returns false, so a hook can refuse with "return Recusa(...)".
bool TfrmGETPlano::Recusa(const QString& mensagem, QWidget* campo)
{
    ui::informacao(mensagem, this);
    foca(campo);
    return false;
}

bool TfrmGETPlano::pagDadosSai(bool avancando)
{
    if (avancando) {
        if (txtSexo->storedText().trimmed().isEmpty())
            return Recusa(QStringLiteral("Impossível Continuar. Sexo Inválido ou não Informado."), txtSexo);
        if (txtIdadeC->value() <= 0)
            return Recusa(QStringLiteral("Impossível Continuar. Idade Inválida ou não Informada."), txtIdadeC);
        if (txtPesoC->value() <= 0)
            return Recusa(QStringLiteral("Impossível Continuar. Peso Inválido ou não Informado."), txtPesoC);
        if (txtEstatura->value() <= 0)
            return Recusa(QStringLiteral("Impossível Continuar. Estatura Inválida ou não Informada."), txtEstatura);
        if (txtAtividadeF->storedText().trimmed().isEmpty())
            return Recusa(QStringLiteral("Impossível Continuar. Atividade Física Inválida ou não Informada."),
                          txtAtividadeF);
        if (!ui::numberFieldsValid({txtIdadeC, txtPesoC, txtEstatura}))
            return false;
    }
    // The goal comes once from the patient's programmed weight, until a
    // restart.
    if (m_variacao == kNaoDerivada) {
        // Example: programmed 70 and current 75.5 give -5.5, so "Perder" is chosen with 5.5 kg.
        // Escolhe zeroes the goal fields, so each value is set after its call.
        const double programado = frmConsultas ? frmConsultas->txtPesoP->value() : 0.0;
        m_variacao = programado - txtPesoC->value();
        if (m_variacao == 0) {
            Escolhe(chkManter);
            m_modo = QStringLiteral("M");
        } else if (m_variacao > 0) {
            Escolhe(chkGanhar);
            txtPesoG->setValue(m_variacao);
            m_modo = QStringLiteral("G");
        } else {
            Escolhe(chkPerder);
            txtPesoP->setValue(-m_variacao);
            m_modo = QStringLiteral("P");
        }
    }
    return true;
}

// Keeps exactly one goal box checked, clears all four goal fields and enables only the pair of the
// chosen goal.
void TfrmGETPlano::Escolhe(QCheckBox* caixa)
{
    // Nested calls, for example from signals raised by setChecked, return at once; Fim clears the
    // flag on every exit.
    if (m_escolhendo)
        return;
    m_escolhendo = true;
    struct Fim {
        bool& f;
        ~Fim() { f = false; }
    } fim{m_escolhendo};
    // Clearing the chosen box while no other is chosen chooses it again:
    // exactly one stays chosen.
    caixa->setChecked(true);
    for (QCheckBox* c : {chkManter, chkGanhar, chkPerder})
        if (c != caixa)
            c->setChecked(false);
    for (ui::NumberEdit* e : {txtPesoG, txtTempoG, txtPesoP, txtTempoP})
        e->setValue(0);
    const bool ganhar = caixa == chkGanhar, perder = caixa == chkPerder;
    for (auto [campo, ativo] : {std::pair{txtPesoG, ganhar}, {txtTempoG, ganhar}, {txtPesoP, perder}, {txtTempoP, perder}}) {
        campo->setEnabled(ativo);
        ui::setFieldColor(campo, ativo ? QColor(Qt::white) : kCinza);
    }
}

void TfrmGETPlano::pagObjetivoEntra()
{
    // Any mode other than "M" or "G", including an empty one, takes the losing branch, which shows
    // the stored negative variation as a positive weight.
    if (m_modo == QLatin1String("M")) {
        Escolhe(chkManter);
        chkManter->setFocus();
    } else if (m_modo == QLatin1String("G")) {
        Escolhe(chkGanhar);
        txtPesoG->setValue(m_variacao);
        // m_meses stays 0 until page 2 is left once, so on the first visit the time field starts
        // empty and must be typed.
        txtTempoG->setValue(m_meses);
        foca(txtPesoG);
    } else {
        Escolhe(chkPerder);
        txtPesoP->setValue(-m_variacao);
        txtTempoP->setValue(m_meses);
        foca(txtPesoP);
    }
}

bool TfrmGETPlano::pagObjetivoSai(bool avancando)
{
    if (avancando) {
        const QString tempo = QStringLiteral("Impossível Continuar. Tempo para Atingir o Objetivo Inválido ou não Informado.");
        // Only the chosen goal's pair is checked; keeping the weight needs no input.
        if (chkGanhar->isChecked()) {
            if (txtPesoG->value() <= 0)
                return Recusa(QStringLiteral("Impossível Continuar. Peso a ganhar Inválido ou não Informado."), txtPesoG);
            if (txtTempoG->value() <= 0)
                return Recusa(tempo, txtTempoG);
        } else if (chkPerder->isChecked()) {
            if (txtPesoP->value() <= 0)
                return Recusa(QStringLiteral("Impossível Continuar. Peso a perder Inválido ou não Informado."), txtPesoP);
            if (txtTempoP->value() <= 0)
                return Recusa(tempo, txtTempoP);
        }
        if (!ui::numberFieldsValid({txtPesoG, txtTempoG, txtPesoP, txtTempoP}))
            return false;
    }
    // The goal is stored in both directions, so values typed here survive a step back. Because
    // m_variacao is then no longer the sentinel, pagDadosSai will not overwrite it.
    if (chkPerder->isChecked()) {
        m_variacao = -txtPesoP->value();
        m_modo = QStringLiteral("P");
        m_meses = int(txtTempoP->value());
    } else if (chkGanhar->isChecked()) {
        m_variacao = txtPesoG->value();
        m_modo = QStringLiteral("G");
        m_meses = int(txtTempoG->value());
    } else {
        // Keeping leaves m_meses as it was; CalculaValor ignores the months in mode "M".
        m_variacao = 0;
        m_modo = QStringLiteral("M");
    }
    // A plan of no energy, or less, is no plan: the goal asks too much.
    if (avancando && !SomenteExibir && CalculaValor() <= 0)
        return Recusa(QStringLiteral("Impossível Continuar. Valor Calórico do Plano Inválido. Revise o peso e o tempo "
                                     "para atingir o objetivo."),
                      chkPerder->isChecked() ? txtPesoP : chkGanhar->isChecked() ? txtPesoG : static_cast<QWidget*>(chkManter));
    return true;
}

int TfrmGETPlano::CalculaValor() const
{
    const double a = txtIdadeC->value(), w = txtPesoC->value(), h = txtEstatura->value();
    const bool masculino = txtSexo->storedText() == QLatin1String("MASCULINO");
    // An index of -1 (nothing selected) counts as the first level.
    const int nivel = std::max(0, txtAtividadeF->currentIndex());
    const double f = masculino ? kFatorMasculino[nivel] : kFatorOutro[nivel];
    // Example: male, 40 years, 80 kg, 1.80 m, level 1 (f = 1.11): 662 - 381.2 + 1.11 × (1272.8 +
    // 971.28) = 2771.7288.
    const double e = masculino ? 662 - 9.53 * a + f * (15.91 * w + 539.6 * h) : 354 - 6.91 * a + f * (9.36 * w + 726 * h);
    // Each kg a month shifts the requirement by 253 kcal/day. Example: losing 6 kg in 3 months
    // gives -6 / 3 × 253 = -506, so 2771.7288 becomes 2265.7288 and the result is 2265.
    const double correcao = m_modo == QLatin1String("M") || m_meses == 0 ? 0.0 : m_variacao / m_meses * 253;
    // A requirement the consultation's whole-number column cannot hold is
    // none (refused as a plan of no energy).
    if (!(std::fabs(e + correcao) < 2147483647.0))
        return 0;
    return int(ui::truncateToInteger(e + correcao));
}

void TfrmGETPlano::pagResultadoEntra()
{
    // A stored value shown by AbreComValor is kept; it is recomputed only after a restart clears
    // SomenteExibir.
    if (SomenteExibir)
        return;
    txtValorFinal->setText(QString::number(CalculaValor()));
    // The result is never edited: the focus goes on to "&Finalizar".
    JvWizard1->button(ui::WizardButton::Finish)->setFocus();
}

// Only the derived state is reset; the typed fields keep their values, and leaving page 1 again
// derives the goal anew from the consultation's programmed weight.
bool TfrmGETPlano::btnReiniciarClick()
{
    m_variacao = kNaoDerivada;
    SomenteExibir = false;
    m_modo.clear();
    m_meses = 0;
    return true;
}

bool TfrmGETPlano::btnFinalizarClick()
{
    if (frmConsultas) {
        // Level -1 is stored as 0, matching CalculaValor.
        frmConsultas->NivelAtividade = std::max(0, txtAtividadeF->currentIndex());
        // Taken from the displayed text, so a result shown by AbreComValor goes back unchanged.
        frmConsultas->ValorGET = int(ui::integerOrZero(txtValorFinal->text()));
    }
    return true;
}

// The pediatric tab ("Antropometria / Exames"): anthropometry and exams of a
// child or adolescent, each value beside its reference text and warning
// light; what the tab derives (BMI, basal expenditure, fat percentages, arm
// muscle circumference and area, LDL and the Castelli indices), the
// classifications by age and sex, and its chart and reference buttons.

#include "consultation/untConsultas.h"

#include "app/sessao/Sessao.h"
#include "consultation/AoSair.h"
#include "consultation/DicasGrafico.h"
#include "consultation/plano/GraficoPlano.h"
#include "consultation/regras/RegrasPediatria.h"
#include "consultation/untConsultasCampos.h"
#include "consultation/avaliacao/untGetTabelas.h"
#include "consultation/avaliacao/untTabelasReferencia.h"
#include "platform/ui/Errors.h"
#include "platform/ui/Fields.h"
#include "platform/ui/Formats.h"
#include "platform/ui/Keyboard.h"

#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

using consulta::campoNumerico;
using consulta::campoReferencia;
using consulta::luzAviso;
using consulta::rotuloPlano;

namespace {

// One grid row of the tab, as `monta` reads it. The text and name fields are plain C strings
// converted when the row is built. The pointers to members let the table itself store each created
// widget into the window's member, so one list of rows both lays out the tab and fills the
// members. Optional parts left null leave their grid cells empty.
struct LinhaPediatrica {
    const char* rotulo;
    const char* valor;
    ui::NumberEdit* TfrmConsultas::*campo; // nullptr: the blood pressure text
    int decimais;
    const char* referencia;
    QLineEdit* TfrmConsultas::*campoReferencia;
    const char* luz;                        // nullptr: a row without light
    QLabel* TfrmConsultas::*campoLuz;
    int dica = -1;                          // index into DicasGraficoPediatria(); -1 age, -2 blood pressure (hidden)
    // Set only on rows that end with a reference-table button; the object name below goes with it
    // and is read only when this pointer is set.
    QPushButton* TfrmConsultas::*botaoReferencia = nullptr; // the row's reference-table button
    const char* nomeBotaoReferencia = nullptr;
};

// Builds a section title from `rotuloPlano`, bold at 12 points, with the given object name so the
// label can be found by name.
QLabel* titulo(const char* nome, const QString& texto, QWidget* parent)
{
    auto* l = rotuloPlano(texto, parent);
    l->setObjectName(QString::fromLatin1(nome));
    QFont f = l->font();
    f.setBold(true);
    f.setPointSize(12);
    l->setFont(f);
    return l;
}

} // namespace

// Must run before `LigaEventosPediatria`: that method connects signals of the widgets created
// here, and it iterates `BotoesGraficoP`, which only `monta` fills. Run the other way round, it
// would connect null pointers and wire no chart buttons.
void TfrmConsultas::MontaAbaPediatria()
{
    QWidget* aba = tabAntropometria;
    Label311 = titulo("Label311", QStringLiteral("Antropometria"), aba);
    Label311->setGeometry(10, 8, 300, 26);
    Label411 = titulo("Label411", QStringLiteral("Exames"), aba);
    Label411->setGeometry(472, 8, 300, 26);
    JvGroupBox1 = new QGroupBox(aba);
    JvGroupBox1->setObjectName(QStringLiteral("JvGroupBox1"));
    JvGroupBox1->setGeometry(8, 40, 456, 398);
    JvGroupBox2 = new QGroupBox(aba);
    JvGroupBox2->setObjectName(QStringLiteral("JvGroupBox2"));
    JvGroupBox2->setGeometry(470, 42, 466, 398);
    btnImprimeHistorico = new QPushButton(QStringLiteral("IMPRIMIR INFORMAÇÕES DE TODAS AS CONSULTAS"), aba);
    btnImprimeHistorico->setObjectName(QStringLiteral("btnImprimeHistorico"));
    btnImprimeHistorico->setAutoDefault(false);
    ui::setTag(btnImprimeHistorico, ui::NoEnterAdvance);
    btnImprimeHistorico->setGeometry(8, 560, 928, 28);
    ui::connectClick(btnImprimeHistorico, this, &TfrmConsultas::btnImprimeHistoricoClick);

    // Lays out one group box as a grid with one row per entry. Column 0 holds the right-aligned
    // label, 1 the value, 2 the reference text, 3 the light, 4 the chart button and 5 the
    // reference-table button.
    auto monta = [this](QGroupBox* caixa, const QList<LinhaPediatrica>& linhas) {
        auto* g = new QGridLayout(caixa);
        g->setContentsMargins(8, 8, 8, 6);
        g->setHorizontalSpacing(5);
        g->setVerticalSpacing(1);
        int r = 0;
        for (const LinhaPediatrica& l : linhas) {
            auto* lbl = rotuloPlano(QString::fromUtf8(l.rotulo), caixa);
            lbl->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            g->addWidget(lbl, r, 0);
            // A row with a null `campo` has no `NumberEdit` member to fill, so its value cell is
            // built by hand as the read-only uppercase text `txtPressao1`.
            if (l.campo) {
                ui::NumberEdit* e = campoNumerico(QString::fromLatin1(l.valor), caixa, l.decimais);
                e->setFixedSize(80, 22);
                this->*l.campo = e;
                g->addWidget(e, r, 1);
            } else {
                txtPressao1 = new ui::UpperLineEdit(caixa);
                txtPressao1->setObjectName(QString::fromLatin1(l.valor));
                txtPressao1->setFixedSize(80, 22);
                ui::setEditable(txtPressao1, false);
                g->addWidget(txtPressao1, r, 1);
            }
            // The reference and light cells are filled only when their names are given. The age
            // row has neither, and most anthropometric rows have no light.
            if (l.referencia) {
                QLineEdit* ref = campoReferencia(QString::fromLatin1(l.referencia), caixa);
                ref->setFixedHeight(22);
                this->*l.campoReferencia = ref;
                g->addWidget(ref, r, 2);
            }
            if (l.luz) {
                QLabel* luz = luzAviso(QString::fromLatin1(l.luz), caixa);
                this->*l.campoLuz = luz;
                g->addWidget(luz, r, 3);
            }
            // A `dica` of -1 means no chart button at all. The button takes the value's name
            // without its first three letters, so "txtPeso1" gives "btnGraficoPeso1".
            if (l.dica != -1) {
                const QString campo = QString::fromLatin1(l.valor).mid(3);
                QPushButton* b = consulta::botaoGlifo(QStringLiteral("btnGrafico") + campo, consulta::Glifo::Grafico, caixa);
                // Zero and up index the pediatric tips, 0 to 28 over both boxes in row order. -2
                // takes the blood-pressure tip instead.
                consulta::setDica(b, l.dica >= 0 ? consulta::DicasGraficoPediatria().at(l.dica)
                                                 : consulta::DicaGraficoPressao());
                // Only visible chart buttons enter `BotoesGraficoP`, in row order, so the hidden
                // pressure button is never connected to a chart.
                if (l.dica >= 0)
                    BotoesGraficoP.append(b);
                else
                    b->hide(); // the blood pressure is not charted
                g->addWidget(b, r, 4);
            }
            if (l.botaoReferencia) {
                QPushButton* b = consulta::botaoGlifo(QString::fromLatin1(l.nomeBotaoReferencia), consulta::Glifo::Referencia, caixa);
                this->*l.botaoReferencia = b;
                g->addWidget(b, r, 5);
            }
            ++r;
        }
        // The stretch goes on the empty row after the last one, so the rows pack at the top. The
        // reference column takes the spare width. Columns 3 and 5 keep a minimum width even where
        // a row has no light or button, so the columns line up across rows.
        g->setRowStretch(r, 1);
        g->setColumnStretch(2, 1);
        g->setColumnMinimumWidth(3, 14);
        g->setColumnMinimumWidth(5, 22);
    };

    using T = TfrmConsultas;
    // Anthropometry. Weight to basal expenditure carry chart tips 0 to 12. The age row ends at the
    // light, so its `dica` stays -1. The pressure row has a null `campo` and `dica` -2.
    monta(JvGroupBox1, {
        {"Idade:", "txtIdade1", &T::txtIdade1, 0, nullptr, nullptr, nullptr, nullptr},
        {"Peso (Kg):", "txtPeso1", &T::txtPeso1, 2, "txtPesoN", &T::txtPesoN, nullptr, nullptr, 0},
        {"Est.(m):", "txtAltura1", &T::txtAltura1, 2, "txtAlturaN", &T::txtAlturaN, nullptr, nullptr, 1},
        {"IMC:", "txtIMC1", &T::txtIMC1, 2, "txtIMCN", &T::txtIMCN, "ledIMC", &T::ledIMC, 2},
        {"Dobra Tricipital (mm):", "txtPT1", &T::txtPT1, 0, "txtPTN", &T::txtPTN, "ledPT", &T::ledPT, 3,
         &T::JvXPButton55, "JvXPButton55"},
        {"Dobra Sub-Escapular (mm):", "txtPSE1", &T::txtPSE1, 0, "txtPSEN", &T::txtPSEN, nullptr, nullptr, 4},
        {"% de Gorduras (Dobras):", "txtGorP1", &T::txtGorP1, 2, "txtGorPN", &T::txtGorPN, nullptr, nullptr, 5},
        {"Resistência (ohm):", "txtRes1", &T::txtRes1, 0, "txtResN", &T::txtResN, nullptr, nullptr, 6},
        {"% de Gordura (BIA):", "txtGorR1", &T::txtGorR1, 2, "txtGorRN", &T::txtGorRN, nullptr, nullptr, 7},
        {"Perímetro Braquial:", "txtPB1", &T::txtPB1, 2, "txtPBN", &T::txtPBN, nullptr, nullptr, 8},
        {"Circ. Musc. do Braço (mm):", "txtCMB1", &T::txtCMB1, 0, "txtCMBN", &T::txtCMBN, "ledCMB", &T::ledCMB, 9,
         &T::JvXPButton67, "JvXPButton67"},
        {"Área Musc. do Braço (mm2):", "txtAMB1", &T::txtAMB1, 0, "txtAMBN", &T::txtAMBN, "ledAMB", &T::ledAMB, 10,
         &T::JvXPButton69, "JvXPButton69"},
        {"Circunferência Abdominal:", "txtCA1", &T::txtCA1, 2, "txtCAN", &T::txtCAN, "ledCA", &T::ledCA, 11,
         &T::JvXPButton71, "JvXPButton71"},
        {"Gasto Energ. Basal:", "txtGEB1", &T::txtGEB1, 0, "txtGEBN", &T::txtGEBN, nullptr, nullptr, 12,
         &T::JvXPButton73, "JvXPButton73"},
        {"Pressão Arterial:", "txtPressao1", nullptr, 0, "txtPressaoN", &T::txtPressaoN, nullptr, nullptr, -2,
         &T::JvXPButton75, "JvXPButton75"},
    });
    // Exams: every row has a reference, a light and chart tips 13 to 28, and none has a
    // reference-table button.
    monta(JvGroupBox2, {
        {"Glicemia de Jejum:", "txtGlicemia1", &T::txtGlicemia1, 2, "txtGlicemiaN", &T::txtGlicemiaN, "ledGlicemia", &T::ledGlicemia, 13},
        {"Glicemia 120 minutos:", "txtGlicemia1201", &T::txtGlicemia1201, 2, "txtGlicemia120N", &T::txtGlicemia120N, "ledGlicemia120", &T::ledGlicemia120, 14},
        {"Insulina de Jejum:", "txtInsulina1", &T::txtInsulina1, 2, "txtInsulinaN", &T::txtInsulinaN, "ledInsulina", &T::ledInsulina, 15},
        {"Colesterol Total:", "txtColesterol1", &T::txtColesterol1, 2, "txtColesterolN", &T::txtColesterolN, "ledColesterol", &T::ledColesterol, 16},
        {"HDL:", "txtHDL1", &T::txtHDL1, 2, "txtHDLN", &T::txtHDLN, "ledHDL", &T::ledHDL, 17},
        {"LDL:", "txtLDL1", &T::txtLDL1, 2, "txtLDLN", &T::txtLDLN, "ledLDL", &T::ledLDL, 18},
        {"Triglicerídeos:", "txtTrigli1", &T::txtTrigli1, 2, "txtTrigliN", &T::txtTrigliN, "ledTrigli", &T::ledTrigli, 19},
        {"TSH:", "txtTSH1", &T::txtTSH1, 2, "txtTSHN", &T::txtTSHN, "ledTSH", &T::ledTSH, 20},
        {"T4 Livre:", "txtT4L1", &T::txtT4L1, 2, "txtT4LN", &T::txtT4LN, "ledT4L", &T::ledT4L, 21},
        {"Ácido Úrico:", "txtAcido1", &T::txtAcido1, 2, "txtAcidoN", &T::txtAcidoN, "ledAcido", &T::ledAcido, 22},
        {"Casteli 1:", "txtCasteli1_1", &T::txtCasteli1_1, 2, "txtCasteli1_N", &T::txtCasteli1_N, "ledCasteli1", &T::ledCasteli1, 23},
        {"Casteli 2:", "txtCasteli2_1", &T::txtCasteli2_1, 2, "txtCasteli2_N", &T::txtCasteli2_N, "ledCasteli2", &T::ledCasteli2, 24},
        {"Ferritina:", "txtFerritina1", &T::txtFerritina1, 2, "txtFerritinaN", &T::txtFerritinaN, "ledFerritina", &T::ledFerritina, 25},
        {"Hemoglobina:", "txtHemoglobina1", &T::txtHemoglobina1, 2, "txtHemoglobinaN", &T::txtHemoglobinaN, "ledHemoglobina", &T::ledHemoglobina, 26},
        {"Homocisteína:", "txtHomocisteina1", &T::txtHomocisteina1, 2, "txtHomocisteinaN", &T::txtHomocisteinaN, "ledHomocisteina", &T::ledHomocisteina, 27},
        {"PCR Ultra-sensível:", "txtPCR1", &T::txtPCR1, 2, "txtPCRN", &T::txtPCRN, "ledPCR", &T::ledPCR, 28},
    });
    // Computed and copied values are never typed.
    for (ui::NumberEdit* e : {txtIdade1, txtPeso1, txtAltura1, txtIMC1, txtGorP1, txtGorR1, txtCMB1, txtAMB1, txtGEB1,
                              txtLDL1, txtCasteli1_1, txtCasteli2_1})
        consulta::somenteExibe(e);
    // Measurements and exam values take no minus sign.
    for (ui::NumberEdit* e : {txtPT1, txtPSE1, txtRes1, txtPB1, txtCA1, txtGlicemia1, txtGlicemia1201, txtInsulina1,
                              txtColesterol1, txtHDL1, txtTrigli1, txtTSH1, txtT4L1, txtAcido1, txtFerritina1,
                              txtHemoglobina1, txtHomocisteina1, txtPCR1})
        e->setAllowNegative(false);
}

// ---------------------------------------------------------------------------
// Classifications: one table of rules (pediatria::Classifica). A rule gives,
// for a row, an age band and a sex letter, the reference text and when the
// light shows; the window writes what comes out into the row's reference
// field and light.
// ---------------------------------------------------------------------------

namespace {

using pediatria::Classe;

// The classified rows: value, reference field, light and, for the
// age-indexed ones, their table.
struct LinhaClassificada {
    // The rule set that `pediatria::Classifica` applies for this row.
    Classe classe;
    ui::NumberEdit* TfrmConsultas::*valor;
    QLineEdit* TfrmConsultas::*referencia;
    QLabel* TfrmConsultas::*luz;
    int tabela; // a TTabelaPediatrica, or -1
};
using T = TfrmConsultas;
// The handlers pass `int(Classe::X)` as the index into this array, so the entry at position
// `int(Classe::X)` must be X's row. Inserting or reordering an entry without the same change to
// `Classe` would make every later handler classify the wrong field. There are 21 rows; only PT,
// CMB, AMB, CA and Insulina use age-indexed tables.
constexpr LinhaClassificada kLinhas[] = {
    {Classe::IMC, &T::txtIMC1, &T::txtIMCN, &T::ledIMC, -1},
    {Classe::PT, &T::txtPT1, &T::txtPTN, &T::ledPT, int(TTabelaPediatrica::PregaCutaneaTriceps)},
    {Classe::CMB, &T::txtCMB1, &T::txtCMBN, &T::ledCMB, int(TTabelaPediatrica::CircunferenciaMuscularBraco)},
    {Classe::AMB, &T::txtAMB1, &T::txtAMBN, &T::ledAMB, int(TTabelaPediatrica::AreaMuscularBraco)},
    {Classe::CA, &T::txtCA1, &T::txtCAN, &T::ledCA, int(TTabelaPediatrica::CircunferenciaAbdominal)},
    {Classe::Glicemia, &T::txtGlicemia1, &T::txtGlicemiaN, &T::ledGlicemia, -1},
    {Classe::Glicemia120, &T::txtGlicemia1201, &T::txtGlicemia120N, &T::ledGlicemia120, -1},
    {Classe::Insulina, &T::txtInsulina1, &T::txtInsulinaN, &T::ledInsulina, int(TTabelaPediatrica::InsulinaJejum)},
    {Classe::Colesterol, &T::txtColesterol1, &T::txtColesterolN, &T::ledColesterol, -1},
    {Classe::HDL, &T::txtHDL1, &T::txtHDLN, &T::ledHDL, -1},
    {Classe::LDL, &T::txtLDL1, &T::txtLDLN, &T::ledLDL, -1},
    {Classe::Trigli, &T::txtTrigli1, &T::txtTrigliN, &T::ledTrigli, -1},
    {Classe::TSH, &T::txtTSH1, &T::txtTSHN, &T::ledTSH, -1},
    {Classe::T4L, &T::txtT4L1, &T::txtT4LN, &T::ledT4L, -1},
    {Classe::Acido, &T::txtAcido1, &T::txtAcidoN, &T::ledAcido, -1},
    {Classe::Casteli1, &T::txtCasteli1_1, &T::txtCasteli1_N, &T::ledCasteli1, -1},
    {Classe::Casteli2, &T::txtCasteli2_1, &T::txtCasteli2_N, &T::ledCasteli2, -1},
    {Classe::Ferritina, &T::txtFerritina1, &T::txtFerritinaN, &T::ledFerritina, -1},
    {Classe::Hemoglobina, &T::txtHemoglobina1, &T::txtHemoglobinaN, &T::ledHemoglobina, -1},
    {Classe::Homocisteina, &T::txtHomocisteina1, &T::txtHomocisteinaN, &T::ledHomocisteina, -1},
    {Classe::PCR, &T::txtPCR1, &T::txtPCRN, &T::ledPCR, -1},
};

// A measured or computed value of the tab as the handlers read it: the
// number the field shows (a BMI held as 25,0035 and shown "25,00" is 25;
// "94,004" typed is 94,00 while it is still being left, as after the plan
// refresh and after reopening), so a value classifies alike however and
// whenever it reached the field; an empty field or text that is no number
// is 0.
double valor(const ui::NumberEdit* e)
{
    return consulta::valorMostrado(e);
}

} // namespace

// Whole years, cut toward zero by the cast: a field holding 7,9 gives 7. The age bands of the
// classifications and of the reference buttons read this value.
int TfrmConsultas::IdadePediatrica() const
{
    return int(txtIdade1->value());
}

// Only the first non-blank character counts, upper-cased, so " f" gives 'F'. An empty field gives
// a null `QChar`, which matches neither 'M' nor 'F'.
QChar TfrmConsultas::LetraSexo() const
{
    const QString s = txtSexo->text().trimmed();
    return s.isEmpty() ? QChar() : s.at(0).toUpper();
}

// `Linha` must be a valid index into `kLinhas` (0 to 20); nothing checks it. The value given to
// the rule is the number as the field shows it, so a stored and a freshly typed value classify
// alike.
void TfrmConsultas::ClassificaPediatria(int Linha)
{
    const LinhaClassificada& l = kLinhas[Linha];
    // "< " + the limit of the age-indexed table, by the sex's row (any sex
    // but "M" reads the second row).
    const pediatria::LimitePorIdade limite = [this, &l](Classe, int idade) {
        const auto tabela = TTabelaPediatrica(l.tabela);
        const int linhaSexo = TTabelasReferenciaPediatrica::LinhaSexo(txtSexo->text());
        return pediatria::Limite{sessao->TabelasReferenciaPediatrica.TextoLimite(tabela, linhaSexo, idade),
                                 sessao->TabelasReferenciaPediatrica.Limite(tabela, linhaSexo, idade)};
    };
    const pediatria::Classificacao c =
        pediatria::Classifica(l.classe, IdadePediatrica(), LetraSexo(), valor(this->*l.valor), limite);
    // When the rule says not to write, the reference field and the light keep what they showed
    // before.
    if (!c.escreve)
        return;
    QLineEdit* referencia = this->*l.referencia;
    referencia->setText(c.referencia);
    // Back to the start, so a reference longer than the field shows its beginning rather than its
    // end.
    referencia->setCursorPosition(0);
    (this->*l.luz)->setVisible(c.luz);
}

// Hides the light of all 21 classified rows. The reference texts are left as they are.
void TfrmConsultas::LimpaLuzesPediatria()
{
    for (const LinhaClassificada& l : kLinhas)
        (this->*l.luz)->hide();
}

// ---------------------------------------------------------------------------
// Derived values
// ---------------------------------------------------------------------------

void TfrmConsultas::txtPeso1Change()
{
    // Runs on changes to weight, height and age (see `LigaEventosPediatria`). When
    // `pediatria::IMC` gives no value, the BMI field keeps what it held.
    const double peso = valor(txtPeso1);
    const double estatura = valor(txtAltura1);
    // The consultation's BMI, as the header's exits write it.
    if (const std::optional<double> imc = pediatria::IMC(peso, estatura))
        txtIMC1->setValue(*imc);
    // Basal energy expenditure by sex and age; below 3 years, with no
    // weight or for another sex it keeps its value.
    if (const std::optional<double> geb = pediatria::GastoEnergeticoBasal(IdadePediatrica(), LetraSexo(), peso))
        txtGEB1->setValue(ui::roundHalfAwayFromZero(*geb, 0));
    // The BIA fat percentage also depends on weight and height, so it is recomputed here too.
    txtRes1Change();
}

// Unlike the BMI, the BIA percentage is always written, rounded half away from zero to two places:
// 23,125 becomes 23,13.
void TfrmConsultas::txtRes1Change()
{
    const double resistencia = valor(txtRes1), peso = valor(txtPeso1), estatura = valor(txtAltura1);
    txtGorR1->setValue(
        ui::roundHalfAwayFromZero(pediatria::GorduraBIA(IdadePediatrica(), resistencia, peso, estatura), 2));
}

// Fat from the skinfolds uses the sex and ethnicity texts as typed, with both folds and the age.
// The chain then goes on to the arm values, because the muscle circumference depends on the
// triceps fold.
void TfrmConsultas::txtPT1Change()
{
    const double triceps = valor(txtPT1), subescapular = valor(txtPSE1);
    txtGorP1->setValue(ui::roundHalfAwayFromZero(
        pediatria::GorduraDobras(txtSexo->text(), txtEtinia->text(), triceps, subescapular, IdadePediatrica()), 2));
    txtPB1Change();
}

void TfrmConsultas::txtPT1Exit()
{
    txtPT1Change();
    ClassificaPediatria(int(Classe::PT));
}

void TfrmConsultas::txtPB1Change()
{
    // The muscle circumference from the triceps fold and the arm perimeter, rounded to whole
    // millimetres.
    txtCMB1->setValue(ui::roundHalfAwayFromZero(pediatria::CircunferenciaMuscularBraco(valor(txtPT1), valor(txtPB1)), 0));
}

// The circumference is classified first. The muscle area follows it only above age 0; at age 0,
// AMB keeps its previous value.
void TfrmConsultas::txtCMB1Change()
{
    ClassificaPediatria(int(Classe::CMB));
    if (IdadePediatrica() > 0) {
        txtAMB1->setValue(ui::roundHalfAwayFromZero(pediatria::AreaMuscularBraco(valor(txtCMB1)), 0));
    }
}

// Leaving the field recomputes the area and classifies the circumference again.
void TfrmConsultas::txtCMB1Exit()
{
    txtCMB1Change();
    ClassificaPediatria(int(Classe::CMB));
}

// Rows with nothing derived from them only reclassify when left.
void TfrmConsultas::txtIMC1Exit() { ClassificaPediatria(int(Classe::IMC)); }
void TfrmConsultas::txtAMB1Exit() { ClassificaPediatria(int(Classe::AMB)); }
void TfrmConsultas::txtCA1Exit() { ClassificaPediatria(int(Classe::CA)); }

void TfrmConsultas::txtColesterol1Change()
{
    // Computed only while the consultation is being edited: loading shows
    // the stored values.
    if (!EmEdicao())
        return;
    // LDL and Castelli 1 come from the three typed lipids. Castelli 2 reads LDL back from its
    // field, so it uses the LDL rounded to two places as shown.
    const double total = valor(txtColesterol1), hdl = valor(txtHDL1), triglicerideos = valor(txtTrigli1);
    txtLDL1->setValue(ui::roundHalfAwayFromZero(pediatria::LDL(total, hdl, triglicerideos), 2));
    txtCasteli1_1->setValue(ui::roundHalfAwayFromZero(pediatria::Casteli1(total, hdl), 2));
    txtCasteli2_1->setValue(ui::roundHalfAwayFromZero(pediatria::Casteli2(valor(txtLDL1), hdl), 2));
}

// Also only while editing. It classifies the new LDL and recomputes Castelli 2 against the current
// HDL.
void TfrmConsultas::txtLDL1Change()
{
    if (!EmEdicao())
        return;
    txtLDL1Exit();
    txtCasteli2_1->setValue(ui::roundHalfAwayFromZero(pediatria::Casteli2(valor(txtLDL1), valor(txtHDL1)), 2));
}

// Each lipid exit recomputes the derived values first, then classifies only its own row.
void TfrmConsultas::txtColesterol1Exit()
{
    txtColesterol1Change();
    ClassificaPediatria(int(Classe::Colesterol));
}

void TfrmConsultas::txtHDL1Exit()
{
    txtColesterol1Change();
    ClassificaPediatria(int(Classe::HDL));
}

void TfrmConsultas::txtTrigli1Exit()
{
    txtColesterol1Change();
    ClassificaPediatria(int(Classe::Trigli));
}

void TfrmConsultas::txtGlicemia1Exit() { ClassificaPediatria(int(Classe::Glicemia)); }
void TfrmConsultas::txtGlicemia1201Exit() { ClassificaPediatria(int(Classe::Glicemia120)); }
void TfrmConsultas::txtInsulina1Exit() { ClassificaPediatria(int(Classe::Insulina)); }
void TfrmConsultas::txtLDL1Exit() { ClassificaPediatria(int(Classe::LDL)); }
void TfrmConsultas::txtTSH1Exit() { ClassificaPediatria(int(Classe::TSH)); }
void TfrmConsultas::txtT4L1Exit() { ClassificaPediatria(int(Classe::T4L)); }
void TfrmConsultas::txtAcido1Exit() { ClassificaPediatria(int(Classe::Acido)); }
void TfrmConsultas::txtCasteli1_1Exit() { ClassificaPediatria(int(Classe::Casteli1)); }
void TfrmConsultas::txtCasteli2_1Exit() { ClassificaPediatria(int(Classe::Casteli2)); }
void TfrmConsultas::txtFerritina1Exit() { ClassificaPediatria(int(Classe::Ferritina)); }
void TfrmConsultas::txtHemoglobina1Exit() { ClassificaPediatria(int(Classe::Hemoglobina)); }
void TfrmConsultas::txtHomocisteina1Exit() { ClassificaPediatria(int(Classe::Homocisteina)); }
void TfrmConsultas::txtPCR1Exit() { ClassificaPediatria(int(Classe::PCR)); }

// Runs every row's exit handler, which recomputes the derived chains and rewrites each reference
// and light. The order matters. The PT exit refreshes CMB, and the CMB exit refreshes AMB, before
// AMB is classified. The Colesterol, HDL and Trigli exits refresh LDL and the Castelli indices
// before those are classified. Recomputation of the lipids happens only while editing.
void TfrmConsultas::ReclassificaPediatria()
{
    txtIMC1Exit();
    txtPT1Exit();
    txtCMB1Exit();
    txtAMB1Exit();
    txtCA1Exit();
    txtGlicemia1Exit();
    txtGlicemia1201Exit();
    txtInsulina1Exit();
    txtColesterol1Exit();
    txtHDL1Exit();
    txtLDL1Exit();
    txtTrigli1Exit();
    txtTSH1Exit();
    txtT4L1Exit();
    txtAcido1Exit();
    txtCasteli1_1Exit();
    txtCasteli2_1Exit();
    txtFerritina1Exit();
    txtHemoglobina1Exit();
    txtHomocisteina1Exit();
    txtPCR1Exit();
}

// ---------------------------------------------------------------------------
// Reference buttons: by the first letter of the sex and the age; for any
// other sex, or outside the ages, they do nothing.
// ---------------------------------------------------------------------------

namespace {

// Opens the male form for 'M' and the female form for 'F'; any other letter does nothing. The
// members are passed by reference so that `showModalOnce` can work on the window's own pointer.
template <class M, class F>
void abrePorLetra(QChar sexo, M*& masculino, F*& feminino, QWidget* parent)
{
    if (sexo == QLatin1Char('M'))
        ui::showModalOnce(masculino, parent);
    else if (sexo == QLatin1Char('F'))
        ui::showModalOnce(feminino, parent);
}

} // namespace

// The triceps table opens at any age.
void TfrmConsultas::JvXPButton55Click()
{
    abrePorLetra(LetraSexo(), frmPCTMasculino, frmPCTFeminino, this);
}

void TfrmConsultas::JvXPButton67Click()
{
    abrePorLetra(LetraSexo(), frmCMBMasculino, frmCMBFeminino, this);
}

void TfrmConsultas::JvXPButton69Click()
{
    abrePorLetra(LetraSexo(), frmAMBMasculino, frmAMBFeminino, this);
}

// The band decides which pair of forms opens. Ages 5 to 17 open the first pair, 18 and up the
// second, and under 5 opens nothing: age 4 does nothing, age 18 opens `frmCAMasculinoA` for 'M'.
void TfrmConsultas::JvXPButton71Click()
{
    const int idade = IdadePediatrica();
    if (idade >= 5 && idade <= 17)
        abrePorLetra(LetraSexo(), frmCAMasculino, frmCAFeminino, this);
    else if (idade >= 18)
        abrePorLetra(LetraSexo(), frmCAMasculinoA, frmCAFemininoA, this);
}

// Only ages 0 to 18 inclusive open a form.
void TfrmConsultas::JvXPButton73Click()
{
    const int idade = IdadePediatrica();
    if (idade >= 0 && idade <= 18)
        abrePorLetra(LetraSexo(), frmGetMasculino2, frmGetFeminino2, this);
}

// Same 0 to 18 band as the expenditure table.
void TfrmConsultas::JvXPButton75Click()
{
    const int idade = IdadePediatrica();
    if (idade >= 0 && idade <= 18)
        abrePorLetra(LetraSexo(), frmPressaoMasculino, frmPressaoFeminino, this);
}

// The reference lines of the plan chart follow the header age (none at an
// age of 0 or less).
void TfrmConsultas::txtIdadeCChange()
{
    // While `m_preenchendo` is set, the chart's reference lines are left alone.
    if (m_preenchendo)
        return;
    GraficoPlano->MostraLinhasPorIdade(txtIdadeC->value());
}

// ---------------------------------------------------------------------------
// Wiring
// ---------------------------------------------------------------------------

void TfrmConsultas::LigaEventosPediatria()
{
    // Runs the handler on every `textChanged` of the field, through `ui::guarded`.
    auto aoMudar = [this](QLineEdit* campo, void (TfrmConsultas::*handler)()) {
        connect(campo, &QLineEdit::textChanged, this, ui::guarded(this, handler));
    };
    // Runs the handler when the field is left, as `consulta::aoSair` reports it.
    auto aoSairDe = [this](QWidget* campo, void (TfrmConsultas::*handler)()) {
        consulta::aoSair(campo, [this, handler] { (this->*handler)(); });
    };
    // Weight, height and age all drive one handler on change and on exit, so BMI, basal
    // expenditure and BIA fat follow any of the three.
    for (QLineEdit* e : {static_cast<QLineEdit*>(txtPeso1), static_cast<QLineEdit*>(txtAltura1),
                         static_cast<QLineEdit*>(txtIdade1)}) {
        aoMudar(e, &TfrmConsultas::txtPeso1Change);
        aoSairDe(e, &TfrmConsultas::txtPeso1Change);
    }
    // The BMI is classified on every text change as well as on exit, not only when it is left.
    aoMudar(txtIMC1, &TfrmConsultas::txtIMC1Exit);
    aoSairDe(txtIMC1, &TfrmConsultas::txtIMC1Exit);
    aoMudar(txtPT1, &TfrmConsultas::txtPT1Change);
    aoSairDe(txtPT1, &TfrmConsultas::txtPT1Exit);
    // The subscapular fold goes to the PT exit handler on change as well. It recomputes the
    // skinfold fat and the arm values and reclassifies PT, since the fat rule reads both folds.
    aoMudar(txtPSE1, &TfrmConsultas::txtPT1Exit);
    aoSairDe(txtPSE1, &TfrmConsultas::txtPT1Exit);
    aoMudar(txtRes1, &TfrmConsultas::txtRes1Change);
    aoSairDe(txtRes1, &TfrmConsultas::txtRes1Change);
    aoMudar(txtPB1, &TfrmConsultas::txtPB1Change);
    aoSairDe(txtPB1, &TfrmConsultas::txtPB1Change);
    // A change of the circumference classifies it and recomputes the area; leaving it classifies
    // once more.
    aoMudar(txtCMB1, &TfrmConsultas::txtCMB1Change);
    aoSairDe(txtCMB1, &TfrmConsultas::txtCMB1Exit);
    aoMudar(txtAMB1, &TfrmConsultas::txtAMB1Exit);
    aoSairDe(txtAMB1, &TfrmConsultas::txtAMB1Exit);
    aoMudar(txtCA1, &TfrmConsultas::txtCA1Exit);
    aoSairDe(txtCA1, &TfrmConsultas::txtCA1Exit);
    // The three lipid inputs share one change handler. Their exits differ only in the row they
    // classify.
    for (QLineEdit* e : {static_cast<QLineEdit*>(txtColesterol1), static_cast<QLineEdit*>(txtHDL1),
                         static_cast<QLineEdit*>(txtTrigli1)})
        aoMudar(e, &TfrmConsultas::txtColesterol1Change);
    aoSairDe(txtColesterol1, &TfrmConsultas::txtColesterol1Exit);
    aoSairDe(txtHDL1, &TfrmConsultas::txtHDL1Exit);
    aoSairDe(txtTrigli1, &TfrmConsultas::txtTrigli1Exit);
    // LDL has its own change handler, which reclassifies it and recomputes Castelli 2. Its exit is
    // in the list below.
    aoMudar(txtLDL1, &TfrmConsultas::txtLDL1Change);
    // Fields that only classify when left, each paired with its own exit handler.
    const std::pair<QWidget*, void (TfrmConsultas::*)()> saidas[] = {
        {txtGlicemia1, &TfrmConsultas::txtGlicemia1Exit},       {txtGlicemia1201, &TfrmConsultas::txtGlicemia1201Exit},
        {txtInsulina1, &TfrmConsultas::txtInsulina1Exit},       {txtLDL1, &TfrmConsultas::txtLDL1Exit},
        {txtTSH1, &TfrmConsultas::txtTSH1Exit},                 {txtT4L1, &TfrmConsultas::txtT4L1Exit},
        {txtAcido1, &TfrmConsultas::txtAcido1Exit},             {txtCasteli1_1, &TfrmConsultas::txtCasteli1_1Exit},
        {txtCasteli2_1, &TfrmConsultas::txtCasteli2_1Exit},     {txtFerritina1, &TfrmConsultas::txtFerritina1Exit},
        {txtHemoglobina1, &TfrmConsultas::txtHemoglobina1Exit}, {txtHomocisteina1, &TfrmConsultas::txtHomocisteina1Exit},
        {txtPCR1, &TfrmConsultas::txtPCR1Exit},
    };
    for (const auto& [campo, handler] : saidas)
        aoSairDe(campo, handler);

    // The header age moves the plan chart's reference lines on every change.
    aoMudar(txtIdadeC, &TfrmConsultas::txtIdadeCChange);

    // Each chart button passes itself to `MontaGraficoANr`. Only the buttons `monta` appended are
    // wired, so the hidden pressure button never opens a chart.
    for (QPushButton* b : BotoesGraficoP)
        connect(b, &QPushButton::clicked, this, ui::guarded([this, b] { MontaGraficoANr(b); }));
    // The reference-table buttons. Each opens the male or female form by sex letter, within its
    // own age band.
    ui::connectClick(JvXPButton55, this, &TfrmConsultas::JvXPButton55Click);
    ui::connectClick(JvXPButton67, this, &TfrmConsultas::JvXPButton67Click);
    ui::connectClick(JvXPButton69, this, &TfrmConsultas::JvXPButton69Click);
    ui::connectClick(JvXPButton71, this, &TfrmConsultas::JvXPButton71Click);
    ui::connectClick(JvXPButton73, this, &TfrmConsultas::JvXPButton73Click);
    ui::connectClick(JvXPButton75, this, &TfrmConsultas::JvXPButton75Click);
}

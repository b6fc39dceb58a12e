// The pediatric tab on a real database: what it derives as values arrive,
// the classifications by age and sex (reference texts and lights), loading
// and the lights of another consultation, and its reference buttons.

#include <gtest/gtest.h>

#include "ConsultasTestSupport.h"
#include "TextosCabem.h"
#include "app/untMenu.h"
#include "consultation/DicasGrafico.h"
#include "consultation/plano/GraficoPlano.h"
#include "consultation/historico/untAcompanhamentoGrafico.h"
#include "consultation/untConsultas.h"
#include "platform/ui/Fields.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Windows.h"

#include <QApplication>
#include <QLabel>
#include <QMap>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <functional>

using apptest::Paciente;

namespace {

using T = TfrmConsultas;

// Patients: a boy, a girl and a child whose sex was never entered; one
// pediatric consultation each (key 100 + patient).
class PediatriaTest : public consultatest::PainelConsultas {
protected:
    void SetUp() override
    {
        // The three patients share one birth date and differ in sex: MASCULINO, FEMININO, and none
        // entered. Ages in the tests come from the idade helper, not from dates.
        AbrePainel({
                       {1, "JOAO MENINO", "MASCULINO", QDate(2014, 1, 1), ""},
                       {2, "ANA MENINA", "FEMININO", QDate(2014, 1, 1), ""},
                       {3, "SEM SEXO", "", QDate(2014, 1, 1), ""},
                   },
                   30, "BRANCO");
        // One pediatric ("P") consultation per patient, keyed 100 + patient code, with 30 kg and
        // 1,30 m.
        consultatest::insereConsultas(banco, {{101, 1, QDate(2024, 3, 1), "P", 30, 1.30},
                                              {102, 2, QDate(2024, 3, 1), "P", 30, 1.30},
                                              {103, 3, QDate(2024, 3, 1), "P", 30, 1.30}});
    }

    TfrmConsultas* editando(int paciente)
    {
        // Opens the patient's consultation in editing on the anthropometry tab. The EXPECT makes a
        // case fail visibly if editing did not start, instead of checking fields of a form that
        // cannot be changed.
        TfrmConsultas* c = consultatest::alteraConsulta(paciente, &T::tabAntropometria);
        EXPECT_TRUE(c->EmEdicao());
        return c;
    }

    // Age as the consultation date gives it, weight and stature as the
    // header hands them to the tab.
    static void idade(TfrmConsultas* c, int anos)
    {
        // Both age fields are set: the header's txtIdadeC and the tab's txtIdade1. Several tests
        // rely on the tab classifying by this age alone.
        c->txtIdadeC->setValue(anos);
        c->txtIdade1->setValue(anos);
    }
    static void cabecalho(TfrmConsultas* c, int anos, double peso, double estatura)
    {
        idade(c, anos);
        c->txtPesoC->setValue(peso);
        c->txtEstatura->setValue(estatura);
        // The stature's exit runs before the weight's. TheTabsBmiIsTheHeadersWhicheverExitRanLast
        // checks that the other order gives the same BMI.
        c->txtEstaturaExit();
        c->txtPesoCExit();
    }

    // Types into the field and leaves it, so the field's exit handler classifies the value as it
    // would after a user's typing.
    static void digita(ui::NumberEdit* campo, const QString& texto) { consultatest::digitaESai(campo, texto); }

    // The text the field displays for its held value, so comparisons follow display rounding: a
    // held 25.0035 reads "25,00".
    static QString mostrado(const ui::NumberEdit* e) { return e->displayTextFor(e->value()); }
    // A light is lit when its label is not hidden.
    static bool acesa(const QLabel* luz) { return !luz->isHidden(); }

};

} // namespace

// Each case opens a fresh editing consultation, feeds values, then checks derived fields,
// reference texts and lights. Pointers to members let one table address fields of different types.
// The window is closed after each case.
TEST_F(PediatriaTest, DerivedValuesFollowTheValuesAsTheyArrive)
{
    struct Caso {
        const char* nome;
        int paciente;
        std::function<void(TfrmConsultas*)> entra;
        QList<std::pair<ui::NumberEdit * T::*, const char*>> valores;
        QList<std::pair<QLineEdit * T::*, const char*>> referencias;
        QList<std::pair<QLabel * T::*, bool>> luzes;
    };
    // Boy of 10 with 32 kg and 1,40 m: BMI 32 / (1,40 × 1,40) = 16,3265, shown "16,33". At 10 the
    // BMI reference is empty and its light off, since the BMI band starts at 19.
    const auto menino10 = [](TfrmConsultas* c) { cabecalho(c, 10, 32, 1.40); };
    const QList<Caso> casos = {
        {"boy 10 y 32 kg 1,40 m", 1, menino10,
         {{&T::txtIMC1, "16,33"}, {&T::txtGEB1, "1211"}, {&T::txtPeso1, "32,00"}, {&T::txtAltura1, "1,40"}},
         {{&T::txtIMCN, ""}},
         {{&T::ledIMC, false}}},
        {"skinfolds, arm and resistance", 1,
         [&](TfrmConsultas* c) {
             menino10(c);
             // Triceps 12 is under the boy's limit at 10 ("< 18") and lights nothing. The next
             // case types 19, past it, and ledPT lights.
             digita(c->txtPT1, "12");
             digita(c->txtPSE1, "8");
             digita(c->txtPB1, "20");
             digita(c->txtRes1, "600");
         },
         {{&T::txtGorP1, "19,30"}, {&T::txtCMB1, "162"}, {&T::txtAMB1, "2089"}, {&T::txtGorR1, "8,64"}},
         {{&T::txtPTN, "< 18"}, {&T::txtCMBN, "< 221"}, {&T::txtAMBN, "< 3882"}},
         {{&T::ledPT, false}, {&T::ledCMB, false}, {&T::ledAMB, false}}},
        {"triceps 19 lights", 1,
         [&](TfrmConsultas* c) {
             menino10(c);
             digita(c->txtPT1, "19");
             digita(c->txtPB1, "20");
         },
         {},
         {{&T::txtPTN, "< 18"}},
         {{&T::ledPT, true}}},
        {"triceps 12, arm 18: the area of the whole circumference", 1,
         [&](TfrmConsultas* c) {
             menino10(c);
             digita(c->txtPT1, "12");
             // Arm 18 instead of 20 with the same triceps: the circumference and area are computed
             // again from the new arm, 142 and 1605.
             digita(c->txtPB1, "18");
         },
         {{&T::txtCMB1, "142"}, {&T::txtAMB1, "1605"}},
         {},
         {}},
        {"basal: boy 3 y 12 kg", 1, [](TfrmConsultas* c) { cabecalho(c, 3, 12, 0.9); }, {{&T::txtGEB1, "767"}}, {}, {}},
        {"basal: then 2 y keeps it", 1,
         [](TfrmConsultas* c) {
             cabecalho(c, 3, 12, 0.9);
             // Age dropped to 2 after computing at 3. Below 3 no basal value is computed, so the
             // 767 computed at 3 stays shown.
             idade(c, 2);
         },
         {{&T::txtGEB1, "767"}},
         {},
         {}},
        {"basal: girl 17 y 50 kg", 2, [](TfrmConsultas* c) { cabecalho(c, 17, 50, 1.60); }, {{&T::txtGEB1, "1356"}}, {}, {}},
        {"basal: girl 18 y 50 kg", 2, [](TfrmConsultas* c) { cabecalho(c, 18, 50, 1.60); }, {{&T::txtGEB1, "1231"}}, {}, {}},
        {"basal: boy 8 y 25 kg, halves away from zero", 1, [](TfrmConsultas* c) { cabecalho(c, 8, 25, 1.28); },
         {{&T::txtGEB1, "1063"}},
         {},
         {}},
        {"basal: no sex", 3, [](TfrmConsultas* c) { cabecalho(c, 10, 32, 1.40); }, {{&T::txtGEB1, ""}}, {}, {}},
    };
    for (const Caso& caso : casos) {
        TfrmConsultas* c = editando(caso.paciente);
        caso.entra(c);
        // Each failure names the case and the objectName of the field checked.
        for (const auto& [campo, texto] : caso.valores)
            EXPECT_EQ(mostrado(c->*campo), QString::fromUtf8(texto)) << caso.nome << ": " << (c->*campo)->objectName().toStdString();
        for (const auto& [campo, texto] : caso.referencias)
            EXPECT_EQ((c->*campo)->text(), QString::fromUtf8(texto)) << caso.nome << ": " << (c->*campo)->objectName().toStdString();
        for (const auto& [luz, acende] : caso.luzes)
            EXPECT_EQ(acesa(c->*luz), acende) << caso.nome << ": " << (c->*luz)->objectName().toStdString();
        // Closed after each case, so the next case reopens the consultation.
        consultatest::fechaConsultas();
    }
}

TEST_F(PediatriaTest, ClassificationsByAgeAndSex)
{
    struct Caso {
        const char* nome;
        int paciente;
        int idade;
        ui::NumberEdit* T::*campo;
        double valor;
        QLineEdit* T::*referencia;
        const char* texto;
        QLabel* T::*luz;
        bool acende;
    };
    // Rows worth noting. A held 25,0035 or 24,0049 classifies as the 25,00 or 24,00 it shows, on
    // the band's edge, so it stays unlit. An HDL of 0 lights nothing although it is below 45.
    // HDL's undefined text is "INDEF" without a period, and the girl's adult abdominal text ends
    // in a blank; both are compared exactly. The patient without sex gets the female insulin row,
    // so 12,5 against "< 12" lights.
    const Caso casos[] = {
        {"BMI 30 at 18", 1, 18, &T::txtIMC1, 30, &T::txtIMCN, "", &T::ledIMC, false},
        {"BMI 30 at 19, boy", 1, 19, &T::txtIMC1, 30, &T::txtIMCN, "19,1 a 25", &T::ledIMC, true},
        {"BMI 20 at 19, girl", 2, 19, &T::txtIMC1, 20, &T::txtIMCN, "18,1 a 24", &T::ledIMC, false},
        {"BMI held 25,0035, shown 25,00, at 19, boy", 1, 19, &T::txtIMC1, 25.0035, &T::txtIMCN, "19,1 a 25", &T::ledIMC, false},
        {"BMI held 24,0049, shown 24,00, at 19, girl", 2, 19, &T::txtIMC1, 24.0049, &T::txtIMCN, "18,1 a 24", &T::ledIMC, false},
        {"HDL 40 at 15", 1, 15, &T::txtHDL1, 40, &T::txtHDLN, "> 45", &T::ledHDL, true},
        {"HDL 0 at 15", 1, 15, &T::txtHDL1, 0, &T::txtHDLN, "> 45", &T::ledHDL, false},
        {"HDL at 1: INDEF without a period", 1, 1, &T::txtHDL1, 40, &T::txtHDLN, "INDEF", &T::ledHDL, false},
        {"abdominal at 4", 1, 4, &T::txtCA1, 70, &T::txtCAN, "", &T::ledCA, false},
        {"abdominal 90 at 10, boy", 1, 10, &T::txtCA1, 90, &T::txtCAN, "< 88", &T::ledCA, true},
        {"abdominal at 18, girl: trailing blank", 2, 18, &T::txtCA1, 85, &T::txtCAN, "< 80 ", &T::ledCA, true},
        {"abdominal at 18, boy", 1, 18, &T::txtCA1, 85, &T::txtCAN, "< 94", &T::ledCA, false},
        {"insulin 8, boy 7", 1, 7, &T::txtInsulina1, 8, &T::txtInsulinaN, "< 7,5", &T::ledInsulina, true},
        {"insulin 8, boy 13", 1, 13, &T::txtInsulina1, 8, &T::txtInsulinaN, "< 13", &T::ledInsulina, false},
        {"insulin at 5", 1, 5, &T::txtInsulina1, 8, &T::txtInsulinaN, "INDEF.", &T::ledInsulina, false},
        {"insulin 13 at 30", 1, 30, &T::txtInsulina1, 13, &T::txtInsulinaN, "< 12", &T::ledInsulina, true},
        {"insulin, no sex: the female row", 3, 10, &T::txtInsulina1, 12.5, &T::txtInsulinaN, "< 12", &T::ledInsulina, true},
        {"glycaemia 120 at 21", 1, 21, &T::txtGlicemia1201, 150, &T::txtGlicemia120N, "< 200", &T::ledGlicemia120, false},
        {"glycaemia 120 at 20", 1, 20, &T::txtGlicemia1201, 150, &T::txtGlicemia120N, "< 120", &T::ledGlicemia120, true},
        {"TSH 7 at 10", 1, 10, &T::txtTSH1, 7, &T::txtTSHN, "0,25 a 6,50", &T::ledTSH, true},
        {"uric acid at 19", 1, 19, &T::txtAcido1, 9, &T::txtAcidoN, "INDEF.", &T::ledAcido, false},
        {"uric acid 6,5 at 20, girl", 2, 20, &T::txtAcido1, 6.5, &T::txtAcidoN, "2,40 a 6,00", &T::ledAcido, true},
        {"haemoglobin 11 at 8", 1, 8, &T::txtHemoglobina1, 11, &T::txtHemoglobinaN, "> 11,5", &T::ledHemoglobina, true},
        {"haemoglobin 12 at 11, boy", 1, 11, &T::txtHemoglobina1, 12, &T::txtHemoglobinaN, "13,50 a 18,00", &T::ledHemoglobina, true},
        {"ferritin 10 at 2", 1, 2, &T::txtFerritina1, 10, &T::txtFerritinaN, "> 12", &T::ledFerritina, true},
        {"homocysteine at 20", 1, 20, &T::txtHomocisteina1, 40, &T::txtHomocisteinaN, "INDEF.", &T::ledHomocisteina, false},
        {"CRP 4 at 21", 1, 21, &T::txtPCR1, 4, &T::txtPCRN, "< 3", &T::ledPCR, true},
        {"triceps past the table's ages", 1, 80, &T::txtPT1, 30, &T::txtPTN, "", &T::ledPT, false},
    };
    for (const Caso& caso : casos) {
        // Unlike the previous test, values are set with setValue, which runs no exit handler.
        // ReclassificaPediatria then classifies every row at once from the current age and values.
        TfrmConsultas* c = editando(caso.paciente);
        idade(c, caso.idade);
        (c->*caso.campo)->setValue(caso.valor);
        c->ReclassificaPediatria();
        EXPECT_EQ((c->*caso.referencia)->text(), QString::fromUtf8(caso.texto)) << caso.nome;
        EXPECT_EQ(acesa(c->*caso.luz), caso.acende) << caso.nome;
        consultatest::fechaConsultas();
    }
}

// The same lipids are checked at 15 and at 25: cholesterol 200, HDL 40, triglycerides 150. The
// expected derived values match 200 − 40 − 150 / 5 = 130 for LDL, 200 / 40 = 5,00 for Castelli 1
// and 130 / 40 = 3,25 for Castelli 2.
TEST_F(PediatriaTest, LipidsWhileEditing)
{
    struct Caso {
        int idade;
        QList<std::pair<QLineEdit * T::*, const char*>> referencias;
        QList<std::pair<QLabel * T::*, bool>> luzes;
    };
    // At 15, cholesterol 200 above 170, HDL 40 below 45 and triglycerides 150 above 130 light; LDL
    // 130 on its limit does not, and Castelli is INDEF. At 25, cholesterol and triglycerides sit
    // exactly on 200 and 150 and stay off. Castelli 1, 5,00, passes 4,9 and lights, while Castelli
    // 2, 3,25, stays under 3,3.
    const Caso casos[] = {
        {15,
         {{&T::txtColesterolN, "< 170"}, {&T::txtHDLN, "> 45"}, {&T::txtTrigliN, "< 130"}, {&T::txtLDLN, "< 130"},
          {&T::txtCasteli1_N, "INDEF."}, {&T::txtCasteli2_N, "INDEF."}},
         {{&T::ledColesterol, true}, {&T::ledHDL, true}, {&T::ledTrigli, true}, {&T::ledLDL, false},
          {&T::ledCasteli1, false}, {&T::ledCasteli2, false}}},
        {25,
         {{&T::txtColesterolN, "< 200"}, {&T::txtTrigliN, "< 150"}, {&T::txtCasteli1_N, "< 4,9"}, {&T::txtCasteli2_N, "< 3,3"}},
         {{&T::ledColesterol, false}, {&T::ledTrigli, false}, {&T::ledCasteli1, true}, {&T::ledCasteli2, false}}},
    };
    for (const Caso& caso : casos) {
        TfrmConsultas* c = editando(1);
        idade(c, caso.idade);
        digita(c->txtColesterol1, "200");
        digita(c->txtHDL1, "40");
        digita(c->txtTrigli1, "150");
        // LDL and the Castelli indices are already derived while typing, before
        // ReclassificaPediatria runs.
        EXPECT_EQ(mostrado(c->txtLDL1), "130,00");
        EXPECT_EQ(mostrado(c->txtCasteli1_1), "5,00");
        EXPECT_EQ(mostrado(c->txtCasteli2_1), "3,25");
        c->ReclassificaPediatria();
        for (const auto& [campo, texto] : caso.referencias)
            EXPECT_EQ((c->*campo)->text(), QString::fromUtf8(texto)) << caso.idade << " " << (c->*campo)->objectName().toStdString();
        for (const auto& [luz, acende] : caso.luzes)
            EXPECT_EQ(acesa(c->*luz), acende) << caso.idade << " " << (c->*luz)->objectName().toStdString();
        consultatest::fechaConsultas();
    }
}

TEST_F(PediatriaTest, LoadingKeepsStoredLipidsAndTheLightsOfTheConsultationShown)
{
    // Consultation 101 (15 years) with lights; 104, later, at age 0.
    consultatest::insereConsultas(banco, {{104, 1, QDate(2024, 6, 1), "P", 31, 1.31}});
    // Consultation 101 stores an LDL of 99 that disagrees with the 130 its lipids give when typed,
    // so reading it back shows whether loading recomputes. 104 has age 0 and an HDL of 40.
    consultatest::executa(banco, {"UPDATE CONSULTAS SET CON_IDA__ = 15, CON_COL_T = 200, CON_HDL__ = 40, CON_TRI_C = 150, "
                                  "CON_LDL__ = 99, CON_CAS_1 = 1.5, CON_CAS_2 = 2.5 WHERE CON_COD__ = 101",
                                  "UPDATE CONSULTAS SET CON_IDA__ = 0, CON_HDL__ = 40 WHERE CON_COD__ = 104"});
    TfrmConsultas* c = consultatest::abreConsultas(1);
    // Opening lands on 104, the later consultation.
    ASSERT_EQ(c->CodigoConsulta, 104);
    // Moving the history to its first record loads 101 into the window.
    c->datHistorico.first();
    ASSERT_EQ(c->CodigoConsulta, 101);
    EXPECT_EQ(mostrado(c->txtLDL1), "99,00") << "loading never recomputes LDL";
    EXPECT_EQ(mostrado(c->txtCasteli1_1), "1,50");
    // At 15, HDL 40 against "> 45" and cholesterol 200 against "< 170" both light from stored
    // values, with nothing typed.
    EXPECT_TRUE(acesa(c->ledHDL));
    EXPECT_TRUE(acesa(c->ledColesterol));
    // Back to 104, after 101 had lit its lights.
    c->datHistorico.last();
    ASSERT_EQ(c->CodigoConsulta, 104);
    // Age 0 leaves references and lights as they are: those of 104, cleared
    // with the record, not those of 101.
    for (QLabel* l : {c->ledIMC, c->ledPT, c->ledCMB, c->ledAMB, c->ledCA, c->ledGlicemia, c->ledGlicemia120,
                      c->ledInsulina, c->ledColesterol, c->ledHDL, c->ledLDL, c->ledTrigli, c->ledTSH, c->ledT4L,
                      c->ledAcido, c->ledCasteli1, c->ledCasteli2, c->ledFerritina, c->ledHemoglobina,
                      c->ledHomocisteina, c->ledPCR})
        EXPECT_FALSE(acesa(l)) << l->objectName().toStdString();
    // 104 stores an HDL of 40, but at age 0 no reference text is written for it.
    EXPECT_EQ(c->txtHDLN->text(), "");
}

TEST_F(PediatriaTest, TheTabsBmiIsTheHeadersWhicheverExitRanLast)
{
    // One BMI at one precision: the header's (stored as CON_IMC__), whether
    // the weight's or the stature's exit ran last, and when the age changes.
    const std::function<void(TfrmConsultas*)> casos[] = {
        [](TfrmConsultas* c) { c->txtEstaturaExit(); c->txtPesoCExit(); },
        [](TfrmConsultas* c) { c->txtPesoCExit(); c->txtEstaturaExit(); },
        [](TfrmConsultas* c) { c->txtEstaturaExit(); c->txtPesoCExit(); idade(c, 11); },
    };
    int i = 0;
    for (const auto& sai : casos) {
        SCOPED_TRACE(i++);
        TfrmConsultas* c = editando(1);
        idade(c, 10);
        c->txtPesoC->setValue(32);
        c->txtEstatura->setValue(1.40);
        sai(c);
        // All three fields must hold the same double, not values rounded in between: txtIMC, the
        // tab's txtIMC1 and txtIMCr are compared exactly.
        EXPECT_DOUBLE_EQ(c->txtIMC->value(), 32 / (1.40 * 1.40));
        EXPECT_DOUBLE_EQ(c->txtIMC1->value(), c->txtIMC->value());
        EXPECT_DOUBLE_EQ(c->txtIMCr->value(), c->txtIMC->value());
        EXPECT_EQ(mostrado(c->txtIMC1), "16,33");
        consultatest::fechaConsultas();
    }
}

TEST_F(PediatriaTest, AStoredBmiLightsAsItIsShownWhenTheConsultationIsReopened)
{
    // 19 years: typed, the BMI is rounded to 25,00 and lights nothing; stored
    // with more digits it must light nothing either after loading.
    consultatest::executa(banco, {"UPDATE CONSULTAS SET CON_IDA__ = 19, CON_IMC__ = 25.0035 WHERE CON_COD__ = 101"});
    TfrmConsultas* c = consultatest::abreConsultas(1);
    ASSERT_EQ(c->CodigoConsulta, 101);
    EXPECT_EQ(mostrado(c->txtIMC1), "25,00");
    EXPECT_EQ(c->txtIMCN->text(), "19,1 a 25");
    EXPECT_FALSE(acesa(c->ledIMC));
    // The light must stay off after the plan refresh as well, against the displayed 25,00.
    c->AtualizaDados();
    EXPECT_FALSE(acesa(c->ledIMC)) << "after the plan refresh";
}

TEST_F(PediatriaTest, EnterAndTabGoFromInputToInput)
{
    // The typed fields in the order Enter and Tab reach them; the chart and
    // reference buttons beside them and the computed values are skipped.
    const char* const ordem[] = {
        "txtPT1",          "txtPSE1",        "txtRes1",     "txtPB1",          "txtCA1",
        "txtPressao1",     "txtGlicemia1",   "txtGlicemia1201", "txtInsulina1", "txtColesterol1",
        "txtHDL1",         "txtTrigli1",     "txtTSH1",     "txtT4L1",         "txtAcido1",
        "txtFerritina1",   "txtHemoglobina1", "txtHomocisteina1", "txtPCR1",
    };
    TfrmConsultas* c = editando(1);
    c->activateWindow();
    // The window is activated in both ways, so key clicks move real focus;
    // QApplication::focusWidget is read after each key.
    QApplication::setActiveWindow(c);
    // Return, keypad Enter and Tab must each walk the same 19 fields.
    for (const Qt::Key tecla : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Tab}) {
        auto* primeiro = c->findChild<QWidget*>(QString::fromLatin1(ordem[0]));
        ASSERT_NE(primeiro, nullptr);
        // Every key starts its walk from the first field.
        primeiro->setFocus(Qt::OtherFocusReason);
        for (std::size_t i = 1; i < std::size(ordem); ++i) {
            QWidget* de = QApplication::focusWidget();
            ASSERT_NE(de, nullptr);
            // Keypad Enter is sent with KeypadModifier, so it reaches the form as the numeric
            // keypad key and not as Return.
            QTest::keyClick(de, tecla, tecla == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
            QWidget* para = QApplication::focusWidget();
            // The first wrong hop stops this key's walk, since later hops would start from the
            // wrong field.
            ASSERT_EQ(para ? para->objectName() : QString(), QString::fromLatin1(ordem[i]))
                << "key " << tecla << " after " << ordem[i - 1];
        }
    }
}

TEST_F(PediatriaTest, ReferenceButtonsByLetterAndAge)
{
    struct Caso {
        int paciente;
        int idade;
        QPushButton* T::*botao;
        const char* janela; // empty: nothing opens
    };
    // Patient 3 has no sex and opens nothing from the buttons shown for it. JvXPButton71 opens
    // nothing at 4, the child charts from 5 to 17, and the "A" variants from 18. JvXPButton73
    // opens at 0 and at 18 but nothing at 19. JvXPButton75 opens at 10 and 18 but nothing at 19.
    const Caso casos[] = {
        {1, 10, &T::JvXPButton55, "frmPCTMasculino"},   {2, 10, &T::JvXPButton55, "frmPCTFeminino"},
        {3, 10, &T::JvXPButton55, ""},                  {1, 10, &T::JvXPButton67, "frmCMBMasculino"},
        {2, 10, &T::JvXPButton69, "frmAMBFeminino"},    {1, 4, &T::JvXPButton71, ""},
        {1, 5, &T::JvXPButton71, "frmCAMasculino"},     {2, 17, &T::JvXPButton71, "frmCAFeminino"},
        {1, 18, &T::JvXPButton71, "frmCAMasculinoA"},   {2, 40, &T::JvXPButton71, "frmCAFemininoA"},
        {3, 10, &T::JvXPButton71, ""},                  {1, 0, &T::JvXPButton73, "frmGetMasculino2"},
        {2, 18, &T::JvXPButton73, "frmGetFeminino2"},   {1, 19, &T::JvXPButton73, ""},
        {3, 10, &T::JvXPButton73, ""},                  {1, 10, &T::JvXPButton75, "frmPressaoMasculino"},
        {2, 18, &T::JvXPButton75, "frmPressaoFeminino"}, {2, 19, &T::JvXPButton75, ""},
    };
    for (const Caso& caso : casos) {
        // The consultation is opened for browsing, not editing: the reference buttons work without
        // "Alterar".
        TfrmConsultas* c = consultatest::abreConsultas(caso.paciente);
        idade(c, caso.idade);
        QStringList vistas;
        {
            // The runner lives only around the click, so it is gone before the deferred deletions
            // run.
            ui::ScopedModalRunner runner([&](QDialog& d) { vistas << d.objectName(); });
            (c->*caso.botao)->click();
        }
        // Dialogs released with a deferred delete are destroyed here, before the window is closed.
        ui::processDeferredDeletes();
        // An empty janela expects no dialog at all; a non-empty one expects exactly that one
        // dialog.
        EXPECT_EQ(vistas, *caso.janela ? QStringList{caso.janela} : QStringList())
            << (c->*caso.botao)->objectName().toStdString() << " patient " << caso.paciente << " age " << caso.idade;
        consultatest::fechaConsultas();
    }
}

TEST_F(PediatriaTest, ChartButtonsCarryTheirHints)
{
    TfrmConsultas* c = consultatest::abreConsultas(1);
    QStringList dicas;
    for (QPushButton* b : c->BotoesGraficoP)
        dicas << consulta::dica(b);
    // The chart buttons in BotoesGraficoP carry, in order, the hints of DicasGraficoPediatria.
    EXPECT_EQ(dicas, consulta::DicasGraficoPediatria());
    auto* pressao = c->findChild<QPushButton*>("btnGraficoPressao1");
    ASSERT_NE(pressao, nullptr);
    // The pressure chart button is hidden but still carries its hint.
    EXPECT_TRUE(pressao->isHidden());
    EXPECT_EQ(consulta::dica(pressao), consulta::DicaGraficoPressao());
    // A button opens the evolution chart of its hint's column and title.
    QString campo, titulo;
    // Only the evolution chart's Campo and Titulo are captured; other dialogs are only answered.
    ui::ScopedModalRunner runner([&](QDialog& d) {
        if (auto* g = qobject_cast<TfrmAcompanhamentoGrafico*>(&d)) {
            campo = g->Campo;
            titulo = g->Titulo;
        }
    });
    ui::MessageRecorder rec;
    // Index 16 is the seventeenth button. No message means it found what to chart.
    c->BotoesGraficoP.at(16)->click(); // "Colesterol Total x Consulta"
    EXPECT_EQ(rec.count(), 0);
    // The expected column is parsed from the hint itself, so the button must chart the column its
    // own hint names.
    const consulta::DicaGrafico dica = consulta::LeDicaGrafico(consulta::DicasGraficoPediatria().at(16));
    EXPECT_EQ(campo, dica.Campo);
    EXPECT_EQ(titulo, QString::fromUtf8("Colesterol Total x Consulta"));
}

TEST_F(PediatriaTest, PlanChartLinesFollowTheHeaderAge)
{
    TfrmConsultas* c = consultatest::abreConsultas(1);
    const struct {
        int idade;
        QList<int> linhas; // JvShape n shown
    } casos[] = {{3, {1, 2, 5, 6, 7, 9}}, {0, {}}, {4, {1, 2, 3, 4, 8, 10}}, {2, {1, 2, 5, 6, 7, 9}}};
    for (const auto& caso : casos) {
        c->txtIdadeC->setValue(caso.idade);
        QList<int> vistas;
        for (int n = 1; n <= 10; ++n)
            if (c->GraficoPlano->LinhaVisivel(n))
                vistas << n;
        EXPECT_EQ(vistas, caso.linhas) << "age " << caso.idade;
    }
}

TEST_F(PediatriaTest, EveryTextOfThePediatricWindowFits)
{
    // A long name for patient 2, so the header's texts are tested at a demanding length.
    consultatest::executa(banco, {"UPDATE PACIENTES SET PAC_NOM__ = 'MARIA EDUARDA DOS SANTOS OLIVEIRA LIMA' WHERE PAC_COD__ = 2"});
    TfrmConsultas* c = editando(2);
    // Values are entered and classified so that reference texts appear before the texts are
    // measured.
    cabecalho(c, 10, 32, 1.40);
    digita(c->txtPT1, "12");
    digita(c->txtPB1, "20");
    c->ReclassificaPediatria();
    // The texts of every tab that do not fit, listed in the failure message.
    const QStringList cortes = testsupport::textosCortadosEmCadaAba(c);
    EXPECT_TRUE(cortes.isEmpty()) << cortes.join('\n').toStdString();
}

// Every band of every classified row at its edges: the last and the first
// age of two neighbouring bands, and each limit with the value on it and
// just past it (a hundredth for the fields with decimals, one for the whole
// numbers), by sex where the band depends on it.
TEST_F(PediatriaTest, EveryBandAtItsAgeAndValueEdges)
{
    // Value field, reference field and light of a row, by their names, and
    // the handler that classifies it when the field is left.
    struct Linha {
        const char* valor;
        const char* referencia;
        const char* luz;
        void (TfrmConsultas::*sai)();
    };
    // Row name to widget names and exit handler. The widgets are looked up by objectName, and the
    // handler is called through a pointer to member.
    const QMap<QString, Linha> linhas = {
        {"IMC", {"txtIMC1", "txtIMCN", "ledIMC", &T::txtIMC1Exit}},
        {"PT", {"txtPT1", "txtPTN", "ledPT", &T::txtPT1Exit}},
        {"CMB", {"txtCMB1", "txtCMBN", "ledCMB", &T::txtCMB1Exit}},
        {"AMB", {"txtAMB1", "txtAMBN", "ledAMB", &T::txtAMB1Exit}},
        {"CA", {"txtCA1", "txtCAN", "ledCA", &T::txtCA1Exit}},
        {"Glicemia", {"txtGlicemia1", "txtGlicemiaN", "ledGlicemia", &T::txtGlicemia1Exit}},
        {"Glicemia120", {"txtGlicemia1201", "txtGlicemia120N", "ledGlicemia120", &T::txtGlicemia1201Exit}},
        {"Insulina", {"txtInsulina1", "txtInsulinaN", "ledInsulina", &T::txtInsulina1Exit}},
        {"Colesterol", {"txtColesterol1", "txtColesterolN", "ledColesterol", &T::txtColesterol1Exit}},
        {"HDL", {"txtHDL1", "txtHDLN", "ledHDL", &T::txtHDL1Exit}},
        {"LDL", {"txtLDL1", "txtLDLN", "ledLDL", &T::txtLDL1Exit}},
        {"Trigli", {"txtTrigli1", "txtTrigliN", "ledTrigli", &T::txtTrigli1Exit}},
        {"TSH", {"txtTSH1", "txtTSHN", "ledTSH", &T::txtTSH1Exit}},
        {"T4L", {"txtT4L1", "txtT4LN", "ledT4L", &T::txtT4L1Exit}},
        {"Acido", {"txtAcido1", "txtAcidoN", "ledAcido", &T::txtAcido1Exit}},
        {"Casteli1", {"txtCasteli1_1", "txtCasteli1_N", "ledCasteli1", &T::txtCasteli1_1Exit}},
        {"Casteli2", {"txtCasteli2_1", "txtCasteli2_N", "ledCasteli2", &T::txtCasteli2_1Exit}},
        {"Ferritina", {"txtFerritina1", "txtFerritinaN", "ledFerritina", &T::txtFerritina1Exit}},
        {"Hemoglobina", {"txtHemoglobina1", "txtHemoglobinaN", "ledHemoglobina", &T::txtHemoglobina1Exit}},
        {"Homocisteina", {"txtHomocisteina1", "txtHomocisteinaN", "ledHomocisteina", &T::txtHomocisteina1Exit}},
        {"PCR", {"txtPCR1", "txtPCRN", "ledPCR", &T::txtPCR1Exit}},
    };
    struct Caso {
        const char* linha;
        int paciente; // 1 boy, 2 girl
        int idade;
        double valor;
        const char* texto;
        bool acende;
    };
    // For example IMC: 19,1 is inside the boy's band and 19,09 lights. PT for the boy at 1: 14 on
    // "< 14" stays off and 15 lights. The boy's and girl's cases run in separate windows.
    const Caso casos[] = {
        // BMI: empty up to 18; from 19 "19,1 a 25" (M), "18,1 a 24" (F).
        {"IMC", 1, 18, 30, "", false},
        {"IMC", 1, 19, 19.1, "19,1 a 25", false},
        {"IMC", 1, 19, 19.09, "19,1 a 25", true},
        {"IMC", 1, 19, 25, "19,1 a 25", false},
        {"IMC", 1, 19, 25.01, "19,1 a 25", true},
        {"IMC", 2, 18, 30, "", false},
        {"IMC", 2, 19, 18.1, "18,1 a 24", false},
        {"IMC", 2, 19, 18.09, "18,1 a 24", true},
        {"IMC", 2, 19, 24, "18,1 a 24", false},
        {"IMC", 2, 19, 24.01, "18,1 a 24", true},
        // Age-indexed limits (the boy's row at 1: triceps 14, circumference
        // 147, area 1720; the girl's at 74: 34, 279, 6214).
        {"PT", 1, 1, 14, "< 14", false},
        {"PT", 1, 1, 15, "< 14", true},
        {"PT", 2, 74, 34, "< 34", false},
        {"PT", 2, 74, 35, "< 34", true},
        {"CMB", 1, 1, 147, "< 147", false},
        {"CMB", 1, 1, 148, "< 147", true},
        {"CMB", 2, 74, 279, "< 279", false},
        {"CMB", 2, 74, 280, "< 279", true},
        {"AMB", 1, 1, 1720, "< 1720", false},
        {"AMB", 1, 1, 1721, "< 1720", true},
        {"AMB", 2, 74, 6214, "< 6214", false},
        {"AMB", 2, 74, 6215, "< 6214", true},
        // Abdominal: empty 1 to 4; the table 5 to 17; 94 (M) and 80 (F) from 18.
        {"CA", 1, 4, 100, "", false},
        {"CA", 1, 5, 59, "< 59", false},
        {"CA", 1, 5, 59.01, "< 59", true},
        {"CA", 1, 17, 90, "< 90", false},
        {"CA", 1, 17, 90.01, "< 90", true},
        {"CA", 1, 18, 94, "< 94", false},
        {"CA", 1, 18, 94.01, "< 94", true},
        {"CA", 2, 4, 100, "", false},
        {"CA", 2, 5, 57.01, "< 57", true},
        {"CA", 2, 17, 86, "< 86", false},
        {"CA", 2, 17, 86.01, "< 86", true},
        {"CA", 2, 18, 80, "< 80 ", false},
        {"CA", 2, 18, 80.01, "< 80 ", true},
        // Fasting insulin: INDEF. 1 to 6, the table 7 to 18, 12 from 19.
        {"Insulina", 1, 6, 30, "INDEF.", false},
        {"Insulina", 1, 7, 7.5, "< 7,5", false},
        {"Insulina", 1, 7, 7.51, "< 7,5", true},
        {"Insulina", 1, 18, 8, "< 8", false},
        {"Insulina", 1, 18, 8.01, "< 8", true},
        {"Insulina", 1, 19, 12, "< 12", false},
        {"Insulina", 1, 19, 12.01, "< 12", true},
        {"Insulina", 2, 7, 4.11, "< 4,1", true},
        {"Insulina", 2, 18, 12.01, "< 12", true},
        // Fasting glycaemia: INDEF. below 2, then 100.
        {"Glicemia", 1, 1, 150, "INDEF.", false},
        {"Glicemia", 1, 2, 100, "< 100", false},
        {"Glicemia", 1, 2, 100.01, "< 100", true},
        // Glycaemia 120 min: 120 from 2 to 20, 200 from 21.
        {"Glicemia120", 1, 1, 250, "INDEF.", false},
        {"Glicemia120", 1, 2, 120, "< 120", false},
        {"Glicemia120", 1, 2, 120.01, "< 120", true},
        {"Glicemia120", 1, 20, 120.01, "< 120", true},
        {"Glicemia120", 1, 21, 200, "< 200", false},
        {"Glicemia120", 1, 21, 200.01, "< 200", true},
        // Total cholesterol: 170 from 2 to 20, 200 from 21.
        {"Colesterol", 1, 1, 250, "INDEF.", false},
        {"Colesterol", 1, 2, 170, "< 170", false},
        {"Colesterol", 1, 2, 170.01, "< 170", true},
        {"Colesterol", 1, 20, 170.01, "< 170", true},
        {"Colesterol", 1, 21, 200, "< 200", false},
        {"Colesterol", 1, 21, 200.01, "< 200", true},
        // HDL: "INDEF" below 2; from 2 lit for 0 < value < 45.
        {"HDL", 1, 1, 30, "INDEF", false},
        {"HDL", 1, 2, 45, "> 45", false},
        {"HDL", 1, 2, 44.99, "> 45", true},
        {"HDL", 1, 2, 0, "> 45", false},
        // LDL: 130 from 2.
        {"LDL", 1, 1, 200, "INDEF.", false},
        {"LDL", 1, 2, 130, "< 130", false},
        {"LDL", 1, 2, 130.01, "< 130", true},
        // Triglycerides: 130 from 2 to 20, 150 from 21.
        {"Trigli", 1, 1, 200, "INDEF.", false},
        {"Trigli", 1, 2, 130, "< 130", false},
        {"Trigli", 1, 2, 130.01, "< 130", true},
        {"Trigli", 1, 20, 130.01, "< 130", true},
        {"Trigli", 1, 21, 150, "< 150", false},
        {"Trigli", 1, 21, 150.01, "< 150", true},
        // TSH: 0,25 to 6,50 from 2 to 20, 0,40 to 5,00 from 21.
        {"TSH", 1, 1, 9, "INDEF.", false},
        {"TSH", 1, 2, 0.25, "0,25 a 6,50", false},
        {"TSH", 1, 2, 0.24, "0,25 a 6,50", true},
        {"TSH", 1, 2, 6.5, "0,25 a 6,50", false},
        {"TSH", 1, 2, 6.51, "0,25 a 6,50", true},
        {"TSH", 1, 2, 0, "0,25 a 6,50", false},
        {"TSH", 1, 20, 0.3, "0,25 a 6,50", false},
        {"TSH", 1, 21, 0.3, "0,40 a 5,00", true},
        {"TSH", 1, 21, 0.4, "0,40 a 5,00", false},
        {"TSH", 1, 21, 0.39, "0,40 a 5,00", true},
        {"TSH", 1, 21, 5, "0,40 a 5,00", false},
        {"TSH", 1, 21, 5.01, "0,40 a 5,00", true},
        // Free T4: 1,40 to 3,80 from 2.
        {"T4L", 1, 1, 9, "INDEF.", false},
        {"T4L", 1, 2, 1.4, "1,40 a 3,80", false},
        {"T4L", 1, 2, 1.39, "1,40 a 3,80", true},
        {"T4L", 1, 2, 3.8, "1,40 a 3,80", false},
        {"T4L", 1, 2, 3.81, "1,40 a 3,80", true},
        {"T4L", 1, 2, 0, "1,40 a 3,80", false},
        // Uric acid: INDEF. below 20; 3,40 to 7,20 (M), 2,40 to 6,00 (F).
        {"Acido", 1, 19, 9, "INDEF.", false},
        {"Acido", 1, 20, 3.4, "3,40 a 7,20", false},
        {"Acido", 1, 20, 3.39, "3,40 a 7,20", true},
        {"Acido", 1, 20, 7.2, "3,40 a 7,20", false},
        {"Acido", 1, 20, 7.21, "3,40 a 7,20", true},
        {"Acido", 1, 20, 0, "3,40 a 7,20", false},
        {"Acido", 2, 19, 9, "INDEF.", false},
        {"Acido", 2, 20, 2.4, "2,40 a 6,00", false},
        {"Acido", 2, 20, 2.39, "2,40 a 6,00", true},
        {"Acido", 2, 20, 6, "2,40 a 6,00", false},
        {"Acido", 2, 20, 6.01, "2,40 a 6,00", true},
        // Castelli 1: INDEF. below 20; 4,9 (M), 4,3 (F).
        {"Casteli1", 1, 19, 9, "INDEF.", false},
        {"Casteli1", 1, 20, 4.9, "< 4,9", false},
        {"Casteli1", 1, 20, 4.91, "< 4,9", true},
        {"Casteli1", 2, 19, 9, "INDEF.", false},
        {"Casteli1", 2, 20, 4.3, "< 4,3", false},
        {"Casteli1", 2, 20, 4.31, "< 4,3", true},
        // Castelli 2: INDEF. below 20; 3,3 (M), 2,9 (F).
        {"Casteli2", 1, 19, 9, "INDEF.", false},
        {"Casteli2", 1, 20, 3.3, "< 3,3", false},
        {"Casteli2", 1, 20, 3.31, "< 3,3", true},
        {"Casteli2", 2, 19, 9, "INDEF.", false},
        {"Casteli2", 2, 20, 2.9, "< 2,9", false},
        {"Casteli2", 2, 20, 2.91, "< 2,9", true},
        // Ferritin: from 2 lit for 0 < value < 12.
        {"Ferritina", 1, 1, 5, "INDEF.", false},
        {"Ferritina", 1, 2, 12, "> 12", false},
        {"Ferritina", 1, 2, 11.99, "> 12", true},
        {"Ferritina", 1, 2, 0, "> 12", false},
        // Haemoglobin: "> 11,5" from 2 to 10; from 11 13,50 to 18,00 (M),
        // 11,50 to 15,40 (F).
        {"Hemoglobina", 1, 1, 5, "INDEF.", false},
        {"Hemoglobina", 1, 2, 11.5, "> 11,5", false},
        {"Hemoglobina", 1, 2, 11.49, "> 11,5", true},
        {"Hemoglobina", 1, 2, 0, "> 11,5", false},
        {"Hemoglobina", 1, 10, 12, "> 11,5", false},
        {"Hemoglobina", 1, 11, 12, "13,50 a 18,00", true},
        {"Hemoglobina", 1, 11, 13.5, "13,50 a 18,00", false},
        {"Hemoglobina", 1, 11, 13.49, "13,50 a 18,00", true},
        {"Hemoglobina", 1, 11, 18, "13,50 a 18,00", false},
        {"Hemoglobina", 1, 11, 18.01, "13,50 a 18,00", true},
        {"Hemoglobina", 1, 11, 0, "13,50 a 18,00", false},
        {"Hemoglobina", 2, 10, 16, "> 11,5", false},
        {"Hemoglobina", 2, 11, 16, "11,50 a 15,40", true},
        {"Hemoglobina", 2, 11, 11.5, "11,50 a 15,40", false},
        {"Hemoglobina", 2, 11, 11.49, "11,50 a 15,40", true},
        {"Hemoglobina", 2, 11, 15.4, "11,50 a 15,40", false},
        {"Hemoglobina", 2, 11, 15.41, "11,50 a 15,40", true},
        // Homocysteine and ultra-sensitive CRP: INDEF. up to 20.
        {"Homocisteina", 1, 20, 40, "INDEF.", false},
        {"Homocisteina", 1, 21, 31, "< 31", false},
        {"Homocisteina", 1, 21, 31.01, "< 31", true},
        {"PCR", 1, 20, 9, "INDEF.", false},
        {"PCR", 1, 21, 3, "< 3", false},
        {"PCR", 1, 21, 3.01, "< 3", true},
    };
    // The window is opened once per patient, for browsing and not editing. Every case of that
    // patient runs in it with the anthropometry tab current.
    for (int paciente : {1, 2}) {
        TfrmConsultas* c = consultatest::abreConsultas(paciente);
        c->PageControl1->setCurrentWidget(c->tabAntropometria);
        for (const Caso& caso : casos) {
            if (caso.paciente != paciente)
                continue;
            const Linha l = linhas.value(QString::fromLatin1(caso.linha));
            auto* valor = c->findChild<ui::NumberEdit*>(QString::fromLatin1(l.valor));
            auto* referencia = c->findChild<QLineEdit*>(QString::fromLatin1(l.referencia));
            auto* luz = c->findChild<QLabel*>(QString::fromLatin1(l.luz));
            ASSERT_TRUE(valor && referencia && luz) << caso.linha;
            // Failure label, for example "CA, girl 18 y, 80.01".
            const std::string nome = std::string(caso.linha) + (paciente == 1 ? ", boy " : ", girl ") +
                                     std::to_string(caso.idade) + " y, " + QString::number(caso.valor).toStdString();
            // Age first, so the handler classifies with this case's age.
            idade(c, caso.idade);
            valor->setValue(caso.valor);
            // A marker. A handler that left the reference untouched would leave "?", which no
            // expected text is, so cases expecting "" also prove the field was written.
            referencia->setText("?");
            (c->*l.sai)();
            EXPECT_EQ(referencia->text(), QString::fromUtf8(caso.texto)) << nome;
            EXPECT_EQ(acesa(luz), caso.acende) << nome;
        }
        consultatest::fechaConsultas();
    }
}

// The basal expenditure at the edges of its age bands: none below 3 years
// (the field keeps what it showed), then 3 to 9, 10 to 17, 18 and over, for
// 12 kg.
TEST_F(PediatriaTest, BasalExpenditureAtTheEdgesOfItsAgeBands)
{
    struct Caso {
        int paciente;
        int idade;
        const char* geb; // "-": keeps the value shown before
    };
    // For 12 kg, the boy gets 767 from 3 to 9, 861 from 10 to 17 and 863 from 18; the girl gets
    // 769, 892 and 672. At age 2 the marker stays.
    const Caso casos[] = {
        {1, 2, "-"}, {1, 3, "767"}, {1, 9, "767"}, {1, 10, "861"}, {1, 17, "861"}, {1, 18, "863"},
        {2, 2, "-"}, {2, 3, "769"}, {2, 9, "769"}, {2, 10, "892"}, {2, 17, "892"}, {2, 18, "672"},
    };
    for (int paciente : {1, 2}) {
        // One editing consultation per patient; that patient's cases run in it in table order.
        TfrmConsultas* c = editando(paciente);
        for (const Caso& caso : casos) {
            if (caso.paciente != paciente)
                continue;
            // The weight is zeroed before the age is set, so the 12 kg that follows is set anew in
            // each case, after the age.
            c->txtPeso1->setValue(0);
            idade(c, caso.idade);
            // 1 is a marker that no band computes here; at 2 years it must still be shown as "1".
            c->txtGEB1->setValue(1);
            // Setting the weight is what computes the basal value, at the age already set.
            c->txtPeso1->setValue(12);
            EXPECT_EQ(mostrado(c->txtGEB1), QString::fromUtf8(std::string_view(caso.geb) == "-" ? "1" : caso.geb))
                << (paciente == 1 ? "boy " : "girl ") << caso.idade;
        }
        consultatest::fechaConsultas();
    }
}

// A boy of 14, 40 kg and 1,65 m with a resistance of 550 ohm: the tab
// computes a bioimpedance fat of -3,76 %. The consultation saves, and saves
// again: the adult tab's "% de Gordura pela BIA", hidden in this module and
// loaded with that -3,76, is no input of the module shown; the adult
// module's own input is still checked.
TEST_F(PediatriaTest, AnAdolescentsConsultationWithANegativeComputedFatSavesAgainAndAgain)
{
    TfrmConsultas* c = editando(1);
    cabecalho(c, 14, 40, 1.65);
    digita(c->txtRes1, "550");
    // The negative computed value is shown as it is, not refused or clamped.
    EXPECT_EQ(mostrado(c->txtGorR1), "-3,76");
    {
        ui::MessageRecorder rec;
        // Saved with no messages at all, although the value is negative.
        consultatest::confirma(c);
        EXPECT_EQ(rec.texts(), QStringList());
    }
    ASSERT_FALSE(c->EmEdicao());
    // EXPECT_NEAR, since the stored value is read back as a double.
    EXPECT_NEAR(consultatest::comprometido("SELECT CON_GOR_B FROM CONSULTAS WHERE CON_COD__ = 101").toDouble(), -3.76, 1e-9);
    EXPECT_EQ(mostrado(c->txtGorduraBIA), "-3,76") << "the hidden adult field holds the stored value";

    // Later changes of the same consultation: a glucose typed, then the
    // resistance changed; each "Confirmar" saves.
    const std::pair<ui::NumberEdit * T::*, const char*> mudancas[] = {{&T::txtGlicemia1, "90"}, {&T::txtRes1, "560"}};
    for (const auto& [campo, texto] : mudancas) {
        SCOPED_TRACE((c->*campo)->objectName().toStdString());
        // Each round re-enters editing on the same saved consultation 101.
        c->btnAlterar->click();
        ASSERT_TRUE(c->EmEdicao());
        digita(c->*campo, QString::fromLatin1(texto));
        ui::MessageRecorder rec;
        consultatest::confirma(c);
        EXPECT_EQ(rec.texts(), QStringList());
        EXPECT_FALSE(c->EmEdicao());
    }
    EXPECT_DOUBLE_EQ(consultatest::comprometido("SELECT CON_GLI_J FROM CONSULTAS WHERE CON_COD__ = 101").toDouble(), 90);
    EXPECT_DOUBLE_EQ(consultatest::comprometido("SELECT CON_RES__ FROM CONSULTAS WHERE CON_COD__ = 101").toDouble(), 560);
    // The resistance of 560 gives -2,41, computed again and stored with that change.
    EXPECT_NEAR(consultatest::comprometido("SELECT CON_GOR_B FROM CONSULTAS WHERE CON_COD__ = 101").toDouble(), -2.41, 1e-9);
    consultatest::fechaConsultas();

    // What the user types in the module shown is still checked: over 100 in
    // the adult tab's "% de Gordura pela BIA" of an adult consultation.
    consultatest::insereConsultas(banco, {{104, 1, QDate(2024, 6, 1), "A", 40, 1.65}});
    c = consultatest::alteraConsulta(1, &T::tabAvaliacao);
    ASSERT_EQ(c->Modulo, "A");
    // 101 typed into the adult module's own field: this input is the user's and is checked.
    digita(c->txtGorduraBIA, "101");
    ui::MessageRecorder rec;
    consultatest::confirma(c);
    EXPECT_EQ(rec.texts(), QStringList{QString::fromUtf8(
                               "Impossível Continuar. O valor de \"% de Gordura pela BIA\" deve estar entre 0 e 100.")});
    // The refusal keeps the consultation in editing.
    EXPECT_TRUE(c->EmEdicao());
}

// A value typed with a third decimal at a limit lights as it is shown, right
// after typing, after the plan refresh and after reopening, and is stored
// as shown: "94,004" is 94,00 (abdominal "< 94" of a man of 18), "44,996"
// is 45,00 (HDL "> 45"); a hundredth past the limit lights every time.
TEST_F(PediatriaTest, AValueLightsAsItIsShownHoweverItReachedTheField)
{
    struct Caso {
        const char* digitado;
        ui::NumberEdit* T::*campo;
        QLabel* T::*luz;
        const char* coluna;
        double gravado;
        bool acende;
    };
    const Caso casos[] = {
        {"94,004", &T::txtCA1, &T::ledCA, "CON_CAB__", 94, false},
        {"94,01", &T::txtCA1, &T::ledCA, "CON_CAB__", 94.01, true},
        {"44,996", &T::txtHDL1, &T::ledHDL, "CON_HDL__", 45, false},
        {"44,99", &T::txtHDL1, &T::ledHDL, "CON_HDL__", 44.99, true},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.digitado);
        TfrmConsultas* c = editando(1);
        // At 18 the boy's abdominal limit is "< 94" and his HDL limit "> 45".
        idade(c, 18);
        digita(c->*caso.campo, QString::fromLatin1(caso.digitado));
        // The light is checked right after the exit handler ran on the typed value.
        EXPECT_EQ(acesa(c->*caso.luz), caso.acende) << "right after typing";
        c->AtualizaDados();
        EXPECT_EQ(acesa(c->*caso.luz), caso.acende) << "after the plan refresh";
        consultatest::confirma(c);
        ASSERT_FALSE(c->EmEdicao());
        // The stored column holds the shown value, 94 or 45, not the typed third decimal.
        EXPECT_DOUBLE_EQ(consultatest::comprometido(QStringLiteral("SELECT %1 FROM CONSULTAS WHERE CON_COD__ = 101")
                                                        .arg(QString::fromLatin1(caso.coluna)))
                             .toDouble(),
                         caso.gravado);
        consultatest::fechaConsultas();
        c = consultatest::abreConsultas(1);
        // Reopening reads the stored value and lights from it alone.
        EXPECT_EQ(acesa(c->*caso.luz), caso.acende) << "after reopening";
        consultatest::fechaConsultas();
    }
}

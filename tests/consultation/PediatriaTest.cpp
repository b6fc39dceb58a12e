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
        AbrePainel({
                       {1, "JOAO MENINO", "MASCULINO", QDate(2014, 1, 1), ""},
                       {2, "ANA MENINA", "FEMININO", QDate(2014, 1, 1), ""},
                       {3, "SEM SEXO", "", QDate(2014, 1, 1), ""},
                   },
                   30, "BRANCO");
        consultatest::insereConsultas(banco, {{101, 1, QDate(2024, 3, 1), "P", 30, 1.30},
                                              {102, 2, QDate(2024, 3, 1), "P", 30, 1.30},
                                              {103, 3, QDate(2024, 3, 1), "P", 30, 1.30}});
    }

    TfrmConsultas* editando(int paciente)
    {
        TfrmConsultas* c = consultatest::alteraConsulta(paciente, &T::tabAntropometria);
        EXPECT_TRUE(c->EmEdicao());
        return c;
    }

    // Age as the consultation date gives it, weight and stature as the
    // header hands them to the tab.
    static void idade(TfrmConsultas* c, int anos)
    {
        c->txtIdadeC->setValue(anos);
        c->txtIdade1->setValue(anos);
    }
    static void cabecalho(TfrmConsultas* c, int anos, double peso, double estatura)
    {
        idade(c, anos);
        c->txtPesoC->setValue(peso);
        c->txtEstatura->setValue(estatura);
        c->txtEstaturaExit();
        c->txtPesoCExit();
    }

    static void digita(ui::NumberEdit* campo, const QString& texto) { consultatest::digitaESai(campo, texto); }

    static QString mostrado(const ui::NumberEdit* e) { return e->displayTextFor(e->value()); }
    static bool acesa(const QLabel* luz) { return !luz->isHidden(); }

};

} // namespace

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
    const auto menino10 = [](TfrmConsultas* c) { cabecalho(c, 10, 32, 1.40); };
    const QList<Caso> casos = {
        {"boy 10 y 32 kg 1,40 m", 1, menino10,
         {{&T::txtIMC1, "16,33"}, {&T::txtGEB1, "1211"}, {&T::txtPeso1, "32,00"}, {&T::txtAltura1, "1,40"}},
         {{&T::txtIMCN, ""}},
         {{&T::ledIMC, false}}},
        {"skinfolds, arm and resistance", 1,
         [&](TfrmConsultas* c) {
             menino10(c);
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
             digita(c->txtPB1, "18");
         },
         {{&T::txtCMB1, "142"}, {&T::txtAMB1, "1605"}},
         {},
         {}},
        {"basal: boy 3 y 12 kg", 1, [](TfrmConsultas* c) { cabecalho(c, 3, 12, 0.9); }, {{&T::txtGEB1, "767"}}, {}, {}},
        {"basal: then 2 y keeps it", 1,
         [](TfrmConsultas* c) {
             cabecalho(c, 3, 12, 0.9);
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
        for (const auto& [campo, texto] : caso.valores)
            EXPECT_EQ(mostrado(c->*campo), QString::fromUtf8(texto)) << caso.nome << ": " << (c->*campo)->objectName().toStdString();
        for (const auto& [campo, texto] : caso.referencias)
            EXPECT_EQ((c->*campo)->text(), QString::fromUtf8(texto)) << caso.nome << ": " << (c->*campo)->objectName().toStdString();
        for (const auto& [luz, acende] : caso.luzes)
            EXPECT_EQ(acesa(c->*luz), acende) << caso.nome << ": " << (c->*luz)->objectName().toStdString();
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
        TfrmConsultas* c = editando(caso.paciente);
        idade(c, caso.idade);
        (c->*caso.campo)->setValue(caso.valor);
        c->ReclassificaPediatria();
        EXPECT_EQ((c->*caso.referencia)->text(), QString::fromUtf8(caso.texto)) << caso.nome;
        EXPECT_EQ(acesa(c->*caso.luz), caso.acende) << caso.nome;
        consultatest::fechaConsultas();
    }
}

TEST_F(PediatriaTest, LipidsWhileEditing)
{
    struct Caso {
        int idade;
        QList<std::pair<QLineEdit * T::*, const char*>> referencias;
        QList<std::pair<QLabel * T::*, bool>> luzes;
    };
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
    consultatest::executa(banco, {"UPDATE CONSULTAS SET CON_IDA__ = 15, CON_COL_T = 200, CON_HDL__ = 40, CON_TRI_C = 150, "
                                  "CON_LDL__ = 99, CON_CAS_1 = 1.5, CON_CAS_2 = 2.5 WHERE CON_COD__ = 101",
                                  "UPDATE CONSULTAS SET CON_IDA__ = 0, CON_HDL__ = 40 WHERE CON_COD__ = 104"});
    TfrmConsultas* c = consultatest::abreConsultas(1);
    ASSERT_EQ(c->CodigoConsulta, 104);
    c->datHistorico.first();
    ASSERT_EQ(c->CodigoConsulta, 101);
    EXPECT_EQ(mostrado(c->txtLDL1), "99,00") << "loading never recomputes LDL";
    EXPECT_EQ(mostrado(c->txtCasteli1_1), "1,50");
    EXPECT_TRUE(acesa(c->ledHDL));
    EXPECT_TRUE(acesa(c->ledColesterol));
    c->datHistorico.last();
    ASSERT_EQ(c->CodigoConsulta, 104);
    // Age 0 leaves references and lights as they are: those of 104, cleared
    // with the record, not those of 101.
    for (QLabel* l : {c->ledIMC, c->ledPT, c->ledCMB, c->ledAMB, c->ledCA, c->ledGlicemia, c->ledGlicemia120,
                      c->ledInsulina, c->ledColesterol, c->ledHDL, c->ledLDL, c->ledTrigli, c->ledTSH, c->ledT4L,
                      c->ledAcido, c->ledCasteli1, c->ledCasteli2, c->ledFerritina, c->ledHemoglobina,
                      c->ledHomocisteina, c->ledPCR})
        EXPECT_FALSE(acesa(l)) << l->objectName().toStdString();
    EXPECT_EQ(c->txtHDLN->text(), "");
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
    QApplication::setActiveWindow(c);
    for (const Qt::Key tecla : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Tab}) {
        auto* primeiro = c->findChild<QWidget*>(QString::fromLatin1(ordem[0]));
        ASSERT_NE(primeiro, nullptr);
        primeiro->setFocus(Qt::OtherFocusReason);
        for (std::size_t i = 1; i < std::size(ordem); ++i) {
            QWidget* de = QApplication::focusWidget();
            ASSERT_NE(de, nullptr);
            QTest::keyClick(de, tecla, tecla == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
            QWidget* para = QApplication::focusWidget();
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
        TfrmConsultas* c = consultatest::abreConsultas(caso.paciente);
        idade(c, caso.idade);
        QStringList vistas;
        {
            ui::ScopedModalRunner runner([&](QDialog& d) { vistas << d.objectName(); });
            (c->*caso.botao)->click();
        }
        ui::processDeferredDeletes();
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
    EXPECT_EQ(dicas, consulta::DicasGraficoPediatria());
    auto* pressao = c->findChild<QPushButton*>("btnGraficoPressao1");
    ASSERT_NE(pressao, nullptr);
    EXPECT_TRUE(pressao->isHidden());
    EXPECT_EQ(consulta::dica(pressao), consulta::DicaGraficoPressao());
    // A button opens the evolution chart of its hint's column and title.
    QString campo, titulo;
    ui::ScopedModalRunner runner([&](QDialog& d) {
        if (auto* g = qobject_cast<TfrmAcompanhamentoGrafico*>(&d)) {
            campo = g->Campo;
            titulo = g->Titulo;
        }
    });
    ui::MessageRecorder rec;
    c->BotoesGraficoP.at(16)->click(); // "Colesterol Total x Consulta"
    EXPECT_EQ(rec.count(), 0);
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
    consultatest::executa(banco, {"UPDATE PACIENTES SET PAC_NOM__ = 'MARIA EDUARDA DOS SANTOS OLIVEIRA LIMA' WHERE PAC_COD__ = 2"});
    TfrmConsultas* c = editando(2);
    cabecalho(c, 10, 32, 1.40);
    digita(c->txtPT1, "12");
    digita(c->txtPB1, "20");
    c->ReclassificaPediatria();
    const QStringList cortes = testsupport::textosCortadosEmCadaAba(c);
    EXPECT_TRUE(cortes.isEmpty()) << cortes.join('\n').toStdString();
}

// The adult assessment tab on a real database: the change rules as the
// professional types, stored results, the copied fields, the chart hints,
// the reference and wizard buttons, and the data-entry wizard.

#include <gtest/gtest.h>

#include "ConsultasTestSupport.h"
#include "TextosCabem.h"
#include "app/untMenu.h"
#include "consultation/DicasGrafico.h"
#include "consultation/untConsultas.h"
#include "consultation/avaliacao/untTabelasReferencia.h"
#include "consultation/avaliacao/untWizardAN.h"
#include "platform/ui/Fields.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Windows.h"
#include "platform/ui/Wizard.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <functional>
#include <map>

using apptest::Paciente;

namespace {

using T = TfrmConsultas;

// Patients: the sex and ethnicity texts the cases need, each with one adult
// consultation (key = 100 + patient).
struct PacienteAN {
    int codigo;
    const char* sexo;
    const char* etnia;
};
// Patient 1 is the plain male case and patient 2 the female one. The empty sex of patient 3 and
// the "M" of patient 4 are texts the sex formulas do not accept. Patient 5's "PARDO" keeps the
// desirable weights but leaves muscle mass empty, as
// SexAndEthnicityOutsideTheListsLeaveTheirResultsEmpty checks.
constexpr PacienteAN kPacientes[] = {
    {1, "MASCULINO", "BRANCO"}, {2, "FEMININO", "BRANCO"}, {3, "", "BRANCO"},
    {4, "M", "BRANCO"},         {5, "MASCULINO", "PARDO"},
};

class AvaliacaoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TfrmMenu::TempoSplash = 0;
        QList<Paciente> pacientes;
        // Every patient shares the birth date 1980-01-01. The cases that need an age, weight or
        // stature set them through cabecalho, so the formula results do not depend on this date.
        for (const PacienteAN& p : kPacientes)
            pacientes.append({p.codigo, QStringLiteral("PACIENTE %1").arg(p.codigo), QString::fromUtf8(p.sexo),
                              QDate(1980, 1, 1), ""});
        painel = std::make_unique<apptest::PainelTeste>(pacientes);
        // The path is kept so that tests can write rows straight into the database with
        // consultatest::executa before a window opens.
        banco = painel->banco().path();
        QList<consultatest::Consulta> consultas;
        for (const PacienteAN& p : kPacientes) {
            // The patient row gets programmed weight 70 and its ethnicity text, which the tab
            // reads from the patient record.
            consultatest::atualizaPaciente(banco, p.codigo, 70, QString::fromUtf8(p.etnia));
            // Each consultation is dated 2024-03-01, uses module "A", weight 70 and stature 1,70.
            // Its key is 100 + patient, so patient 1 edits consultation 101.
            consultas.append({100 + p.codigo, p.codigo, QDate(2024, 3, 1), "A", 70, 1.70});
        }
        // The consultations are written only after every patient row is updated, through the same
        // database path.
        consultatest::insereConsultas(banco, consultas);
    }

    void TearDown() override
    {
        // The consultation window is closed before the panel is released, so the window never
        // outlives the database it reads.
        consultatest::fechaConsultas();
        painel.reset();
    }

    // The window of a patient, editing its consultation.
    TfrmConsultas* editando(int paciente)
    {
        // alteraConsulta opens the patient's window on the assessment tab and starts editing. The
        // EXPECT reports a window that did not enter editing before any case types into it.
        TfrmConsultas* c = consultatest::alteraConsulta(paciente, &T::tabAvaliacao);
        EXPECT_TRUE(c->EmEdicao());
        return c;
    }

    // Age, weight and stature as the header hands them to the tab.
    static void cabecalho(TfrmConsultas* c, int idade, double peso, double estatura)
    {
        c->txtIdadeC->setValue(idade);
        c->txtIdadeAN->setValue(idade);
        c->txtPesoC->setValue(peso);
        c->txtEstatura->setValue(estatura);
        // setValue does not move the focus, so the header's leave handlers are called directly,
        // stature first and weight second. This is how the tab's copies and results get
        // recomputed.
        c->txtEstaturaExit();
        c->txtPesoCExit();
    }

    // Types a number into a field as the user does.
    static void digita(ui::NumberEdit* campo, const QString& texto)
    {
        // Focus, select-all and Delete empty the field first, so the typed text replaces the old
        // value instead of being appended to it.
        campo->setFocus();
        campo->selectAll();
        QTest::keyClick(campo, Qt::Key_Delete);
        // keyClicks goes through the field's own key handling, so characters the field refuses are
        // dropped just as they would be for a user.
        QTest::keyClicks(campo, texto);
        // Clearing the focus ends the edit the way leaving the field does.
        campo->clearFocus();
    }

    // Compares the text the field would show for its current value. An expected "" therefore means
    // the result field was left empty.
    static QString mostrado(const ui::NumberEdit* e) { return e->displayTextFor(e->value()); }

    std::unique_ptr<apptest::PainelTeste> painel;
    QString banco;
};

QPushButton* botao(TfrmConsultas* c, const char* nome)
{
    // The button is looked up by object name, so the reference and chart tables can name buttons
    // as plain strings.
    auto* b = c->findChild<QPushButton*>(QString::fromLatin1(nome));
    // On a missing button the failure message carries the name that was looked for.
    EXPECT_NE(b, nullptr) << nome;
    return b;
}

} // namespace

// ---------------------------------------------------------------------------
// Change rules
// ---------------------------------------------------------------------------

TEST_F(AvaliacaoTest, ChangeRulesFollowTheTyping)
{
    struct Caso {
        const char* nome;
        int paciente;
        // entra drives the window after it opens for editing. espera pairs a member pointer into
        // TfrmConsultas with the text that field must show.
        std::function<void(TfrmConsultas*)> entra;
        // Member pointers let one table name fields of whichever window editando returns for each
        // case.
        QList<std::pair<ui::NumberEdit * T::*, const char*>> espera;
    };
    // A 40-year-old at 80 kg and 1,80 m. BMI is 80 / 1,80² = 80 / 3,24 = 24,69, and the expected
    // muscle-mass index 10,07 is 32,62 / 3,24.
    const auto homem40 = [](TfrmConsultas* c) { cabecalho(c, 40, 80, 1.80); };
    // The expected BMI weight limits agree with 18,5 × 3,24 = 59,94 and 24,99 × 3,24 = 80,97. Each
    // case runs alone in a fresh window, so the table order does not matter.
    const QList<Caso> casos = {
        {"man 40 y 80 kg 1,80 m", 1, homem40,
         {{&T::txtIMCr, "24,69"}, {&T::txtPIMinIMC, "59,94"}, {&T::txtPIMaxIMC, "80,97"},
          {&T::txtMassaMuscular, "32,62"}, {&T::txtIMMuscular, "10,07"}}},
        {"four skinfolds", 1,
         [&](TfrmConsultas* c) {
             homem40(c);
             // The four skinfolds add up to 10 + 12 + 15 + 20 = 57 mm and give 14,50 % fat. Lean
             // is 100 − 14,50 = 85,50, and the desirable weight 80,47 agrees with 80 × 0,855 /
             // 0,85. txtDTr copies the triceps fold.
             digita(c->txtDT, "10");
             digita(c->txtDSE, "12");
             digita(c->txtDSI, "15");
             digita(c->txtDA, "20");
         },
         {{&T::txtGorduraDobras, "14,50"}, {&T::txtMassaMagraD, "85,50"}, {&T::txtPesoIdealD, "80,47"},
          {&T::txtDTr, "10,00"}}},
        {"arm, wrist and bioimpedance", 1,
         [&](TfrmConsultas* c) {
             homem40(c);
             // Wrist 17 with stature 1,80 gives complexion 180 / 17 = 10,59. Bioimpedance 20 %
             // gives lean 80,00 and a desirable weight of 80 × 0,80 / 0,85 = 75,29. txtPBr and
             // txtGorduraBIAr only copy their inputs.
             digita(c->txtPB, "30");
             digita(c->txtDT, "10");
             digita(c->txtCP, "17");
             digita(c->txtGorduraBIA, "20");
         },
         {{&T::txtAMB, "5.744,11"}, {&T::txtPBr, "30,00"}, {&T::txtCO, "10,59"}, {&T::txtGorduraBIAr, "20,00"},
          {&T::txtMassaMagraBIA, "80,00"}, {&T::txtPesoIdealBIA, "75,29"}}},
        {"woman 60 kg, bioimpedance 25", 2,
         [](TfrmConsultas* c) {
             // For the woman the expected 60,00 equals 60 × 0,75 / 0,75. The figures agree with a
             // 25 % target for women where the male cases above agree with 15 %.
             cabecalho(c, 40, 60, 1.65);
             digita(c->txtGorduraBIA, "25");
         },
         {{&T::txtMassaMagraBIA, "75,00"}, {&T::txtPesoIdealBIA, "60,00"}}},
        {"woman, then the header weight 80", 2,
         [](TfrmConsultas* c) {
             cabecalho(c, 40, 60, 1.65);
             digita(c->txtGorduraBIA, "25");
             // Changing the header weight after the fat was typed: txtPesoAN follows the header,
             // the lean percentage stays 75, and the desirable weight is recomputed as 80 × 0,75 /
             // 0,75 = 80.
             c->txtPesoC->setValue(80);
             c->txtPesoCExit();
         },
         {{&T::txtPesoAN, "80,00"}, {&T::txtMassaMagraBIA, "75,00"}, {&T::txtPesoIdealBIA, "80,00"}}},
        {"triceps alone", 1,
         [&](TfrmConsultas* c) {
             homem40(c);
             // With one skinfold only the triceps copy is filled. The skinfold fat, lean mass and
             // desirable weight all stay empty.
             digita(c->txtDT, "10");
         },
         {{&T::txtDTr, "10,00"}, {&T::txtGorduraDobras, ""}, {&T::txtMassaMagraD, ""}, {&T::txtPesoIdealD, ""}}},
        {"three skinfolds: still nothing", 1,
         [&](TfrmConsultas* c) {
             // Three folds still give nothing: the skinfold results appear only once all four are
             // typed, as the "four skinfolds" case shows.
             homem40(c);
             digita(c->txtDT, "10");
             digita(c->txtDSE, "12");
             digita(c->txtDSI, "15");
         },
         {{&T::txtGorduraDobras, ""}, {&T::txtPesoIdealD, ""}}},
        {"waist copied", 1, [](TfrmConsultas* c) { digita(c->txtCA, "95,5"); }, {{&T::txtCAr, "95,50"}}},
    };
    for (const Caso& caso : casos) {
        // Each case opens its own editing window and closes it at the end of the loop, so no typed
        // value carries into the next case.
        TfrmConsultas* c = editando(caso.paciente);
        caso.entra(c);
        // The failure message names the case and the field's object name, since several fields are
        // checked per case.
        for (const auto& [campo, texto] : caso.espera)
            EXPECT_EQ(mostrado(c->*campo), QString::fromUtf8(texto))
                << caso.nome << ": " << (c->*campo)->objectName().toStdString();
        consultatest::fechaConsultas();
    }
}

TEST_F(AvaliacaoTest, SexAndEthnicityOutsideTheListsLeaveTheirResultsEmpty)
{
    struct Caso {
        const char* nome;
        int paciente;
        bool pesosDesejaveis; // the desirable weights and the muscle mass take the sex
        // Muscle mass and its index need more than the sex: with "PARDO" the desirable weights
        // appear but these stay empty.
        bool massaMuscular;
    };
    // An empty sex and "M" both empty the sex-dependent results. "PARDO" shows that muscle mass
    // also depends on the ethnicity, and patient 1 fills everything.
    for (const Caso& caso : {Caso{"sex empty", 3, false, false}, Caso{"sex \"M\"", 4, false, false},
                             Caso{"ethnicity PARDO", 5, true, false}, Caso{"listed", 1, true, true}}) {
        TfrmConsultas* c = editando(caso.paciente);
        cabecalho(c, 40, 80, 1.80);
        // These are the same inputs as ChangeRulesFollowTheTyping, so the results that take no sex
        // have the known values 14,50 and 80,00.
        for (auto [campo, texto] : {std::pair{c->txtDT, "10"}, {c->txtDSE, "12"}, {c->txtDSI, "15"},
                                    {c->txtDA, "20"}, {c->txtGorduraBIA, "20"}})
            digita(campo, texto);
        // Only whether each result is empty is compared here. The values themselves are covered by
        // the change-rule cases.
        EXPECT_EQ(!mostrado(c->txtPesoIdealD).isEmpty(), caso.pesosDesejaveis) << caso.nome;
        EXPECT_EQ(!mostrado(c->txtPesoIdealBIA).isEmpty(), caso.pesosDesejaveis) << caso.nome;
        EXPECT_EQ(!mostrado(c->txtMassaMuscular).isEmpty(), caso.massaMuscular) << caso.nome;
        EXPECT_EQ(!mostrado(c->txtIMMuscular).isEmpty(), caso.massaMuscular) << caso.nome;
        // The formulas that take no sex still work.
        EXPECT_EQ(mostrado(c->txtGorduraDobras), "14,50") << caso.nome;
        EXPECT_EQ(mostrado(c->txtMassaMagraBIA), "80,00") << caso.nome;
        consultatest::fechaConsultas();
    }
}

TEST_F(AvaliacaoTest, StoredResultsAreShownAndSavedBackUnchanged)
{
    // Results that the formulas would not give from these measurements.
    consultatest::executa(banco, {"UPDATE CONSULTAS SET CON_TRI__ = 10, CON_ESC__ = 12, CON_ILI__ = 15, CON_ABD__ = 20, "
                                  "CON_GOR_D = 30, CON_MMA_D = 66, CON_PID_D = 55.5, CON_GOR_B = 20, CON_MMA_B = 71, "
                                  "CON_PID_B = 61, CON_PBR__ = 30, CON_AMB__ = 4000, CON_MMU__ = 25, CON_IMM__ = 9, "
                                  "CON_PUL__ = 17, CON_OSS__ = 9.9, CON_PIM_I = 50, CON_PIX_I = 70 "
                                  "WHERE CON_COD__ = 101"});
    // Only result columns are listed. The measurements (CON_TRI__, CON_PBR__, CON_PUL__ and the
    // rest) are inputs, set above only so the stored results sit next to real measurements.
    const char* colunas[] = {"CON_GOR_D", "CON_MMA_D", "CON_PID_D", "CON_MMA_B", "CON_PID_B", "CON_AMB__",
                             "CON_MMU__", "CON_IMM__", "CON_OSS__", "CON_PIM_I", "CON_PIX_I"};
    QList<double> antes;
    // The committed values are read before the window opens, as the reference for the check after
    // saving.
    for (const char* col : colunas)
        antes << consultatest::comprometido(QStringLiteral("SELECT %1 FROM CONSULTAS WHERE CON_COD__ = 101").arg(col)).toDouble();

    TfrmConsultas* c = consultatest::abreConsultas(1);
    // Opening shows the stored 30 % fat, although these four skinfolds would give 14,50. Loading
    // does not run the formulas.
    EXPECT_EQ(mostrado(c->txtGorduraDobras), "30,00");
    EXPECT_EQ(mostrado(c->txtMassaMagraD), "66,00");
    EXPECT_EQ(mostrado(c->txtPesoIdealD), "55,50");
    EXPECT_EQ(mostrado(c->txtMassaMagraBIA), "71,00");
    EXPECT_EQ(mostrado(c->txtAMB), "4.000,00");
    EXPECT_EQ(mostrado(c->txtCO), "9,90");
    EXPECT_EQ(mostrado(c->txtPIMinIMC), "50,00");
    // The copies follow their inputs.
    EXPECT_EQ(mostrado(c->txtDTr), "10,00");
    EXPECT_EQ(mostrado(c->txtPBr), "30,00");
    EXPECT_EQ(mostrado(c->txtGorduraBIAr), "20,00");

    // Alterar and then confirm, with no typing in between.
    c->btnAlterar->click();
    consultatest::confirma(c);
    // Each result column must still hold its old value, so saving writes back what was loaded
    // rather than recomputing it. The int cast is there because std::size yields an unsigned
    // count.
    for (int i = 0; i < int(std::size(colunas)); ++i)
        EXPECT_DOUBLE_EQ(consultatest::comprometido(
                             QStringLiteral("SELECT %1 FROM CONSULTAS WHERE CON_COD__ = 101").arg(colunas[i])).toDouble(),
                         antes.at(i))
            << colunas[i];
}

// ---------------------------------------------------------------------------
// The fields copied from the header and the patient record
// ---------------------------------------------------------------------------

TEST_F(AvaliacaoTest, CopiedFieldsExplainWhereTheyAreEnteredWhileEditing)
{
    struct Caso {
        const char* nome;
        std::function<void(TfrmConsultas*)> tenta;
        const char* mensagem;
    };
    // Each attempt is a key or a popup that would change a field copied from the header or the
    // patient record: typing in age or weight, Backspace in stature, the sex popup, and F4 on the
    // ethnicity list.
    const QList<Caso> casos = {
        {"age", [](TfrmConsultas* c) { QTest::keyClicks(c->txtIdadeAN, "5"); },
         "A idade deverá ser informada no início da consulta, no Módulo de Plano Alimentar."},
        {"stature", [](TfrmConsultas* c) { QTest::keyClick(c->txtEstaturaAN, Qt::Key_Backspace); },
         "A estatura deverá ser informada no início da consulta, no Módulo de Plano Alimentar."},
        {"weight", [](TfrmConsultas* c) { QTest::keyClicks(c->txtPesoAN, "9"); },
         "O peso deverá ser informado no início da consulta, no Módulo de Plano Alimentar."},
        {"sex", [](TfrmConsultas* c) { c->txtSexoAN->showPopup(); }, "O sexo deverá ser informado no cadastro do paciente."},
        {"ethnicity", [](TfrmConsultas* c) { QTest::keyClick(c->txtEtiniaAN, Qt::Key_F4); },
         "A etnia deverá ser informada no cadastro do paciente."},
    };
    // The window opens browsing; editing starts only with btnAlterar further down.
    TfrmConsultas* c = consultatest::abreConsultas(1);
    c->PageControl1->setCurrentWidget(c->tabAvaliacao);
    // Snapshot of the five copied fields. The two lists are compared by storedText rather than by
    // what they display.
    auto valores = [c] {
        return QStringList{c->txtIdadeAN->text(), c->txtEstaturaAN->text(), c->txtPesoAN->text(),
                           c->txtSexoAN->storedText(), c->txtEtiniaAN->storedText()};
    };
    const QStringList antes = valores();
    // While browsing, every attempt is silent.
    for (const Caso& caso : casos) {
        ui::MessageRecorder rec;
        caso.tenta(c); // browsing: nothing
        EXPECT_TRUE(rec.isEmpty()) << caso.nome;
    }
    c->btnAlterar->click();
    for (const Caso& caso : casos) {
        ui::MessageRecorder rec;
        caso.tenta(c);
        // While editing, each attempt gives exactly one "Informação" message naming where the
        // value is entered. The snapshot compare shows the key or popup changed nothing.
        ASSERT_EQ(rec.count(), 1) << caso.nome;
        EXPECT_EQ(rec.last().caption, QString::fromUtf8("Informação")) << caso.nome;
        EXPECT_EQ(rec.last().text, QString::fromUtf8(caso.mensagem)) << caso.nome;
        EXPECT_EQ(valores(), antes) << caso.nome;
    }
    // Tab moves on without a message.
    ui::MessageRecorder rec;
    // Tab only moves the focus and changes nothing, so it passes without a message.
    QTest::keyClick(c->txtIdadeAN, Qt::Key_Tab);
    EXPECT_TRUE(rec.isEmpty());
}

// ---------------------------------------------------------------------------
// Chart hints
// ---------------------------------------------------------------------------

TEST(DicasGrafico, HintsGiveColumnAndTitle)
{
    struct Caso {
        QString dica, campo, titulo;
    };
    // A hint is "column;title". The column is the first nine characters of the text before ';' (or
    // of the whole text), then trimmed, so " CON_IMC__ " gives " CON_IMC_" and then "CON_IMC_".
    // Its case is kept ("CON_PID_d"). The title is trimmed and cut to 100 characters. Without ';'
    // the title is empty, and an empty hint gives two empty texts.
    const QList<Caso> casos = {
        {"CON_IMC__;IMC x Consulta", "CON_IMC__", "IMC x Consulta"},
        {"CON_PID_d;Peso Ideal pelas Dobras x Consulta", "CON_PID_d", "Peso Ideal pelas Dobras x Consulta"},
        {"CON_COL_T__;Colesterol Total x Consulta", "CON_COL_T", "Colesterol Total x Consulta"},
        {"CON_IMC__", "CON_IMC__", ""},
        {"CON_GOR_D_EXTRA", "CON_GOR_D", ""},
        {" CON_IMC__ ;  IMC x Consulta  ", "CON_IMC_", "IMC x Consulta"},
        {"CON_IMC__;" + QString(120, 'x'), "CON_IMC__", QString(100, 'x')},
        {"", "", ""},
    };
    for (const Caso& c : casos) {
        const consulta::DicaGrafico d = consulta::LeDicaGrafico(c.dica);
        EXPECT_EQ(d.Campo, c.campo) << c.dica.toStdString();
        EXPECT_EQ(d.Titulo, c.titulo) << c.dica.toStdString();
    }
}

TEST(DicasGrafico, EveryButtonHintNamesAColumnOfTheOneList)
{
    EXPECT_EQ(consulta::DicasGraficoAvaliacao().size(), 14);
    EXPECT_EQ(consulta::DicasGraficoPediatria().size(), 29);
    for (const QStringList* lista : {&consulta::DicasGraficoAvaliacao(), &consulta::DicasGraficoPediatria()})
        for (const QString& d : *lista) {
            const consulta::DicaGrafico dica = consulta::LeDicaGrafico(d);
            // Every built-in hint gives a nine-character column and a title ending in " x
            // Consulta". ColunaGrafico returning its upper case shows the column is in the
            // chartable list.
            EXPECT_EQ(dica.Campo.size(), 9) << d.toStdString();
            EXPECT_TRUE(dica.Titulo.endsWith(" x Consulta")) << d.toStdString();
            EXPECT_EQ(consulta::ColunaGrafico(dica.Campo), dica.Campo.toUpper()) << d.toStdString();
        }
    // Lookup ignores case and returns the column in upper case.
    EXPECT_EQ(consulta::ColunaGrafico("con_pid_d"), "CON_PID_D");
    EXPECT_EQ(consulta::ColunaGrafico("CON_COL_T"), "CON_COL_T");
    // The hidden blood-pressure button and anything else are not charted.
    EXPECT_EQ(consulta::ColunaGrafico(consulta::LeDicaGrafico(consulta::DicaGraficoPressao()).Campo), "");
    EXPECT_EQ(consulta::ColunaGrafico("CON_OBS__"), "");
    // Only an exact column name is accepted; a name followed by any further text gives "".
    EXPECT_EQ(consulta::ColunaGrafico("CON_IMC__ FROM RDB$DATABASE --"), "");
    // The 14 + 29 = 43 hints all map into these 36 columns, so some columns are named by more than
    // one hint.
    EXPECT_EQ(consulta::ColunasGrafico().size(), 36); // 14 adult, 22 more of the pediatric tab
}

TEST_F(AvaliacaoTest, ChartButtonsCarryTheirHintsAndWorkInEveryState)
{
    TfrmConsultas* c = consultatest::abreConsultas(1);
    // The 14 chart buttons are kept in the order of DicasGraficoAvaliacao, which the comparison
    // below checks.
    ASSERT_EQ(c->BotoesGraficoAN.size(), 14);
    QStringList dicas;
    for (QPushButton* b : c->BotoesGraficoAN) {
        // The hint is read through consulta::dica, not from the tooltip, which stays empty.
        dicas << consulta::dica(b);
        EXPECT_TRUE(b->toolTip().isEmpty()) << "hints are never shown";
    }
    EXPECT_EQ(dicas, consulta::DicasGraficoAvaliacao());
    // The first button in the list is the BMI one.
    EXPECT_EQ(botao(c, "btnGraficoIMCr"), c->BotoesGraficoAN.first());
    // In both states: the evolution chart of the hint's column, then the
    // history grid; no notice.
    for (bool editar : {false, true}) {
        // Editing starts on the second pass only; the button stays in editing until the window
        // closes.
        if (editar)
            c->btnAlterar->click();
        QStringList vistas;
        // Records the object name of each modal dialog opened while this runner is alive.
        ui::ScopedModalRunner runner([&](QDialog& d) { vistas << d.objectName(); });
        ui::MessageRecorder rec;
        // Button 5 is the sixth hint of the list. The chart window opens first, and btnRelGeral
        // then opens the history, both without a message.
        c->BotoesGraficoAN.at(5)->click();
        c->btnRelGeral->click();
        EXPECT_EQ(rec.texts(), QStringList());
        EXPECT_EQ(vistas, QStringList({"frmAcompanhamentoGrafico", "frmHistorico"})) << (editar ? "editing" : "browsing");
    }
}

// ---------------------------------------------------------------------------
// Reference buttons
// ---------------------------------------------------------------------------

TEST_F(AvaliacaoTest, ReferenceButtonsOpenTheWindowOfTheSex)
{
    struct Caso {
        const char* botao;
        const char* masculino;
        const char* feminino;
    };
    const Caso casos[] = {
        {"btnReferenciaIMCr", "frmCorteIMC", "frmCorteIMC"},
        {"btnReferenciaDTr", "frmPCTMasculino", "frmPCTFeminino"},
        {"btnReferenciaCAr", "frmCAMasculinoA", "frmCAFemininoA"},
        {"btnReferenciaGorduraDobras", "frmNivelObsidadeMasculina", "frmNivelObsidadeFeminina"},
        {"btnReferenciaMassaMagraD", "frmMassaMagraMasculino", "frmMassaMagraFeminino"},
        {"btnReferenciaGorduraBIAr", "frmNivelObsidadeMasculina", "frmNivelObsidadeFeminina"},
        {"btnReferenciaMassaMagraBIA", "frmMassaMagraMasculino", "frmMassaMagraFeminino"},
        {"btnReferenciaPBr", "frmPBMasculino", "frmPBFeminino"},
        {"btnReferenciaAMB", "frmAMBMasculino", "frmAMBFeminino"},
        {"btnReferenciaMassaMuscular", "frmMassaMuscularMasculino", "frmMassaMuscularFeminino"},
        {"btnReferenciaIMMuscular", "frmIMMMasculino", "frmIMMFeminino"},
        {"btnReferenciaCO", "frmCompleicaoOsseaMasculina", "frmCompleicaoOsseaFeminina"},
    };
    // "MASCULINO" is male; "FEMININO", the empty text and "M" are female.
    for (int paciente : {1, 2, 3, 4}) {
        // Each patient gets a fresh window, closed at the end of the pass.
        TfrmConsultas* c = consultatest::abreConsultas(paciente);
        EXPECT_EQ(c->BotoesReferenciaAN.size(), 12);
        for (const Caso& caso : casos) {
            QStringList vistas;
            {
                ui::ScopedModalRunner runner([&](QDialog& d) { vistas << d.objectName(); });
                botao(c, caso.botao)->click();
            }
            ui::processDeferredDeletes();
            // Exactly one window per button: the male one only for patient 1, the female one for
            // patients 2, 3 and 4.
            EXPECT_EQ(vistas, QStringList{paciente == 1 ? caso.masculino : caso.feminino})
                << caso.botao << " patient " << paciente;
        }
        consultatest::fechaConsultas();
    }
}

// ---------------------------------------------------------------------------
// The data-entry wizard
// ---------------------------------------------------------------------------

TEST_F(AvaliacaoTest, WizardButtonsDoNothingWhileBrowsing)
{
    TfrmConsultas* c = consultatest::abreConsultas(1);
    int janelas = 0;
    ui::ScopedModalRunner runner([&](QDialog&) { ++janelas; });
    ui::MessageRecorder rec;
    // The tutorial button carries the tag that keeps Enter from moving the focus on, as
    // EnterPressesEachButtonWithTag65536 checks across the window.
    EXPECT_EQ(ui::tag(c->JvXPButton14), ui::NoEnterAdvance);
    // The tutorial button and the eight page buttons, all pressed while browsing.
    for (QPushButton* b : {c->JvXPButton14, c->JvXPButton5, c->JvXPButton6, c->JvXPButton7, c->JvXPButton8,
                           c->JvXPButton9, c->JvXPButton10, c->JvXPButton11, c->JvXPButton12})
        b->click();
    EXPECT_EQ(janelas, 0);
    EXPECT_TRUE(rec.isEmpty());
    // The global wizard pointer is still null, so no wizard was even created.
    EXPECT_EQ(frmWizardAN, nullptr);
}

TEST_F(AvaliacaoTest, SinglePageWizardShowsOnlyOkAndCopiesWithoutAQuestion)
{
    TfrmConsultas* c = editando(1);
    // The wizard must receive this 95 on its page.
    digita(c->txtCA, "95");
    ui::MessageRecorder rec;
    QStringList visiveis;
    QString valor, pagina;
    {
        ui::ScopedModalRunner runner([&](QDialog& d) {
            auto* w = qobject_cast<TfrmWizardAN*>(&d);
            // ASSERT inside the lambda returns from the lambda only; the test then goes on and
            // fails on the later checks.
            ASSERT_NE(w, nullptr);
            pagina = w->JvWizard1->currentPage()->objectName();
            // Collects the texts of the wizard buttons that are visible. On a single page only
            // "&OK" is expected.
            for (QPushButton* b : w->JvWizard1->findChildren<QPushButton*>())
                if (b->isVisible())
                    visiveis << b->text();
            valor = w->txtCA->text();
            // The new value is typed in the wizard and finished; the window's field and its copy
            // txtCAr must take it.
            w->txtCA->setValue(97.5);
            w->JvWizard1->button(ui::WizardButton::Finish)->click();
        });
        c->JvXPButton9->click();
    }
    ui::processDeferredDeletes();
    EXPECT_EQ(pagina, "pagCircAbdominal");
    EXPECT_EQ(visiveis, QStringList{"&OK"});
    EXPECT_EQ(valor, "95,00");
    // No confirmation is asked when finishing a single page, unlike the full tutorial.
    EXPECT_TRUE(rec.isEmpty());
    EXPECT_DOUBLE_EQ(c->txtCA->value(), 97.5);
    EXPECT_EQ(mostrado(c->txtCAr), "97,50");
    // After closing, the global wizard pointer is reset, so a later click creates a new wizard.
    EXPECT_EQ(frmWizardAN, nullptr) << "freed on closing";
}

TEST_F(AvaliacaoTest, EachSmallButtonOpensItsOwnPage)
{
    TfrmConsultas* c = editando(1);
    struct Caso {
        QPushButton* botao;
        const char* pagina;
        ui::NumberEdit* campo;
    };
    // Each page button opens its page and maps to one field of the window. CampoDaPagina gives the
    // wizard's field for the current page.
    const Caso casos[] = {{c->JvXPButton5, "pagTricipital", c->txtDT},     {c->JvXPButton6, "pagSubEscapular", c->txtDSE},
                          {c->JvXPButton7, "pagSupraIliaca", c->txtDSI},   {c->JvXPButton8, "pagAbdominal", c->txtDA},
                          {c->JvXPButton9, "pagCircAbdominal", c->txtCA},  {c->JvXPButton10, "pagPerBraquial", c->txtPB},
                          {c->JvXPButton11, "pagBIA", c->txtGorduraBIA},   {c->JvXPButton12, "pagPulso", c->txtCP}};
    // n runs from 1 to 8 and differs in every case, so a page wired to the wrong field shows as a
    // wrong value.
    int n = 0;
    for (const Caso& caso : casos) {
        ++n;
        caso.campo->setValue(n);
        QString pagina;
        double recebido = -1;
        {
            ui::ScopedModalRunner runner([&](QDialog& d) {
                auto* w = static_cast<TfrmWizardAN*>(&d);
                pagina = w->JvWizard1->currentPage()->objectName();
                ui::NumberEdit* campo = w->CampoDaPagina(w->JvWizard1->currentPage());
                recebido = campo->value();
                // The page writes back n + 10, which the window's own field must then hold.
                campo->setValue(n + 10);
                // finish() is called on the wizard directly instead of pressing its button, since
                // the single-page layout was already checked above.
                w->JvWizard1->finish();
            });
            caso.botao->click();
        }
        ui::processDeferredDeletes();
        EXPECT_EQ(pagina, caso.pagina);
        EXPECT_DOUBLE_EQ(recebido, n) << caso.pagina;
        EXPECT_DOUBLE_EQ(caso.campo->value(), n + 10) << caso.pagina;
    }
}

TEST_F(AvaliacaoTest, TutorialEndsWithTheQuestion)
{
    TfrmConsultas* c = editando(1);
    // The header, wrist and arm are set before the tutorial opens; the tutorial must carry them
    // through unchanged.
    cabecalho(c, 40, 80, 1.80);
    digita(c->txtCP, "17");
    digita(c->txtPB, "30");
    ui::MessageRecorder rec;
    QStringList paginas;
    bool abertaAposNao = false;
    QString sexo, peso;
    QStringList cortes; // every page's texts, pictures' captions included, fit
    {
        ui::ScopedModalRunner runner([&](QDialog& d) {
            auto* w = static_cast<TfrmWizardAN*>(&d);
            // textosCortados lists texts that do not fit their widgets. It is collected on the
            // first page and after each Next, so it must stay empty.
            cortes << testsupport::textosCortados(w);
            EXPECT_EQ(w->windowTitle(), QString::fromUtf8("Assistente de Entrada dos Dados para Avaliação Nutrológica"));
            EXPECT_EQ(w->size(), QSize(621, 390));
            EXPECT_FALSE(w->hasCloseBox());
            sexo = w->txtSexoAN->storedText();
            peso = w->txtPesoAN->text();
            paginas << w->JvWizard1->currentPage()->objectName();
            // One value for each of the eight pages after pagPeso. A 0 leaves that page's field as
            // it came in, so the arm stays 30 and the wrist 17.
            const double valores[] = {10, 12, 15, 20, 95, 0, 20, 0};
            for (int i = 0; i < 8; ++i) {
                w->JvWizard1->button(ui::WizardButton::Next)->click();
                paginas << w->JvWizard1->currentPage()->objectName();
                cortes << testsupport::textosCortados(w);
                if (valores[i] > 0)
                    w->CampoDaPagina(w->JvWizard1->currentPage())->setValue(valores[i]);
            }
            // "&Não": nothing changes, the wizard stays on its last page.
            rec.answerNext(false);
            w->JvWizard1->button(ui::WizardButton::Finish)->click();
            // After No the wizard is still visible and still on its last page.
            abertaAposNao = w->isVisible() && w->JvWizard1->currentPage() == w->pagPulso;
            // Nothing has been copied back to the window yet.
            EXPECT_DOUBLE_EQ(c->txtDT->value(), 0);
            rec.answerNext(true);
            w->JvWizard1->button(ui::WizardButton::Finish)->click();
        });
        c->JvXPButton14->click();
    }
    ui::processDeferredDeletes();
    EXPECT_EQ(paginas, QStringList({"pagPeso", "pagTricipital", "pagSubEscapular", "pagSupraIliaca", "pagAbdominal",
                                    "pagCircAbdominal", "pagPerBraquial", "pagBIA", "pagPulso"}));
    EXPECT_EQ(sexo, "MASCULINO");
    EXPECT_EQ(peso, "80,00");
    EXPECT_TRUE(abertaAposNao);
    EXPECT_TRUE(cortes.isEmpty()) << cortes.join('\n').toStdString();
    // Two questions were asked, one for each press of Finish.
    ASSERT_EQ(rec.count(), 2);
    EXPECT_EQ(rec.last().caption, QString::fromUtf8("Confirmação"));
    EXPECT_EQ(rec.last().text, QString::fromUtf8("Deseja Finalizar o Tutorial e Atualizar as Informações?"));
    // All eight came back, the untouched ones as they went; the results follow.
    EXPECT_EQ(mostrado(c->txtGorduraDobras), "14,50");
    EXPECT_EQ(mostrado(c->txtPesoIdealD), "80,47");
    EXPECT_EQ(mostrado(c->txtCAr), "95,00");
    EXPECT_EQ(mostrado(c->txtPB), "30,00");
    EXPECT_EQ(mostrado(c->txtMassaMagraBIA), "80,00");
    EXPECT_EQ(mostrado(c->txtCO), "10,59");
}

TEST_F(AvaliacaoTest, CancellingTheTutorialOnAnyPageChangesNothing)
{
    TfrmConsultas* c = editando(1);
    // A triceps of 10 is set before any cancelling; it must survive every pass.
    digita(c->txtDT, "10");
    // Pages 0 to 8, one pass per page of the nine-page tutorial.
    for (int pagina = 0; pagina < 9; ++pagina) {
        int resultado = -1;
        bool aberta = true;
        {
            ui::ScopedModalRunner runner([&](QDialog& d) {
                auto* w = static_cast<TfrmWizardAN*>(&d);
                for (int i = 0; i < pagina; ++i)
                    w->JvWizard1->next();
                // All eight fields are set to 33, so any value copied back on cancel would show.
                for (ui::NumberEdit* e : {w->txtDT, w->txtDSE, w->txtDSI, w->txtDA, w->txtCA, w->txtPB,
                                          w->txtGorduraBIA, w->txtCP})
                    e->setValue(33);
                // Even pages cancel with the button and odd pages with Esc, so both ways are tried
                // on every half of the pages.
                if (pagina % 2 == 0)
                    w->JvWizard1->button(ui::WizardButton::Cancel)->click();
                else
                    QTest::keyClick(w, Qt::Key_Escape); // Esc is "Cancelar"
                // The result and the visibility are read inside the runner, before the dialog is
                // deleted.
                resultado = d.result();
                aberta = d.isVisible();
            });
            c->JvXPButton14->click();
        }
        ui::processDeferredDeletes();
        EXPECT_FALSE(aberta) << "page " << pagina;
        // The same result code is expected whether the button or Esc was used.
        EXPECT_EQ(resultado, 2) << "page " << pagina;
        // The triceps keeps its 10 and the wrist its 0, so nothing came back from the cancelled
        // wizard.
        EXPECT_DOUBLE_EQ(c->txtDT->value(), 10) << "page " << pagina;
        EXPECT_DOUBLE_EQ(c->txtCP->value(), 0) << "page " << pagina;
    }
}

TEST_F(AvaliacaoTest, EveryTextOfTheAdultWindowFits)
{
    // The longest ethnicity and a long name, every measurement typed.
    consultatest::atualizaPaciente(banco, 1, 70, QString::fromUtf8("AFRO-DESCENDENTE"));
    consultatest::executa(banco, {"UPDATE PACIENTES SET PAC_NOM__ = 'MARIA EDUARDA DOS SANTOS OLIVEIRA LIMA' WHERE PAC_COD__ = 1"});
    TfrmConsultas* c = editando(1);
    c->txtEtiniaAN->setStoredText(QString::fromUtf8("AFRO-DESCENDENTE"));
    // Collects the texts that do not fit, on every tab of the window.
    const QStringList cortes = testsupport::textosCortadosEmCadaAba(c);
    EXPECT_TRUE(cortes.isEmpty()) << cortes.join('\n').toStdString();
}

// The energy requirement of a consultation: the adult wizard (its checks,
// the goal derived from the programmed weight, the formula, a stored value)
// and the children's tables (a choice, a stored choice, the display-only
// tables), each stored by "Confirmar".

#include <gtest/gtest.h>

#include "ConsultasTestSupport.h"
#include "TabelasEnergia.h"
#include "app/untMenu.h"
#include "consultation/untConsultas.h"
#include "consultation/avaliacao/untGETPlano.h"
#include "consultation/avaliacao/untGetTabelas.h"
#include "platform/ui/Fields.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Windows.h"
#include "platform/ui/Wizard.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <functional>
#include <tuple>

using apptest::Paciente;

namespace {

// Fixture with four patients: two adults and two children, each with one consultation whose code
// is 100 plus the patient's number, which is how the tests find a patient's stored row.
class EnergiaTest : public consultatest::PainelConsultas {
protected:
    void SetUp() override
    {
        AbrePainel({
            {1, "CARLOS ADULTO", "MASCULINO", QDate(1984, 1, 1), ""},
            {2, "MARIA ADULTA", "FEMININO", QDate(1994, 1, 1), ""},
            {3, "PEDRO MENINO", "MASCULINO", QDate(2014, 1, 1), ""},
            {4, "LUIZA MENINA", "FEMININO", QDate(2008, 1, 1), ""},
        });
        // These weights equal the consultation weights below; TheGoalComesFromTheProgrammedWeight
        // relies on patient 1's 80 matching its consultation's 80, so the wizard first derives
        // "Manter".
        consultatest::atualizaPaciente(banco, 1, 80);
        consultatest::atualizaPaciente(banco, 2, 60);
        consultatest::atualizaPaciente(banco, 3, 30);
        consultatest::atualizaPaciente(banco, 4, 50);
        consultatest::insereConsultas(banco, {{101, 1, QDate(2024, 3, 1), "A", 80, 1.80},
                                              {102, 2, QDate(2024, 3, 1), "A", 60, 1.65},
                                              {103, 3, QDate(2024, 3, 1), "P", 30, 1.35},
                                              {104, 4, QDate(2024, 3, 1), "P", 50, 1.60}});
        // Ages the adult equation reads. Patient 1, sedentary, keeping the weight: 662 − 9.53·40 +
        // 15.91·80 + 539.6·1.80 = 2524.88, truncated to 2524, the first expected value below.
        consultatest::executa(banco, {"UPDATE CONSULTAS SET CON_IDA__ = 40 WHERE CON_COD__ = 101",
                                      "UPDATE CONSULTAS SET CON_IDA__ = 30 WHERE CON_COD__ = 102"});
    }

    // Opens the patient's consultation for editing. The check is an EXPECT, so the consultation is
    // returned even if it is not in edit mode.
    TfrmConsultas* editando(int paciente)
    {
        TfrmConsultas* c = consultatest::alteraConsulta(paciente);
        EXPECT_TRUE(c->EmEdicao());
        return c;
    }

    // Presses the energy button; `f` drives the window that opens.
    template <class W>
    static void abre(TfrmConsultas* c, std::function<void(W&)> f)
    {
        // Set only if a dialog of type W opened, so a button that opens nothing, or the wrong
        // window, fails the test.
        bool visto = false;
        {
            ui::ScopedModalRunner runner([&](QDialog& d) {
                auto* w = dynamic_cast<W*>(&d);
                // An ASSERT inside the lambda leaves only the lambda: `f` does not run, and the
                // dialog is left to the runner.
                ASSERT_NE(w, nullptr) << d.objectName().toStdString();
                visto = true;
                f(*w);
            });
            // The same button opens the adult wizard or a children's table, depending on the
            // patient; the runner's scope ends just after, before deferred deletions run.
            c->btnTutorial->click();
        }
        // Runs the deletions queued while the dialog closed, so later checks such as
        // frmGetMasculino2 == nullptr see the state after the window is gone.
        ui::processDeferredDeletes();
        EXPECT_TRUE(visto);
    }

    // Returns the value as text, so stored numbers are compared as strings such as "2524"; the
    // column name is spliced into the SQL and only test constants are passed.
    static QString valorArmazenado(const char* coluna, int consulta)
    {
        return consultatest::comprometido(QStringLiteral("SELECT %1 FROM CONSULTAS WHERE CON_COD__ = :K").arg(coluna),
                                          {{"K", consulta}})
            .toString();
    }

};

// Looks up a wizard button through JvWizard1, so the tests press it as the user would.
QPushButton* botao(TfrmGETPlano& w, ui::WizardButton b)
{
    return w.JvWizard1->button(b);
}

} // namespace

// ---------------------------------------------------------------------------
// Adult wizard
// ---------------------------------------------------------------------------

TEST_F(EnergiaTest, AdultWizardComputesTheRequirement)
{
    // `objetivo` drives the goal page; `kcal` is the truncated result expected on the last page
    // and in CON_GET__.
    struct Caso {
        const char* nome;
        int paciente;
        int nivel;
        std::function<void(TfrmGETPlano&)> objetivo; // page 2
        int kcal;
    };
    // Checks the derived default instead of clicking; patients 1 and 2 have a programmed weight
    // equal to their consultation weight.
    const auto manter = [](TfrmGETPlano& w) { EXPECT_TRUE(w.chkManter->isChecked()); };
    // Goals shift the kept value by 253 kcal per kg per month: losing 4 kg in 2 months gives
    // 2524.88 − 4/2·253 = 2018.88, so 2018; gaining 5 kg in 5 months gives 2524.88 + 253 =
    // 2777.88, so 2777.
    const QList<Caso> casos = {
        {"man sedentary, keep", 1, 0, manter, 2524},
        {"man sedentary, lose 4 kg in 2 months", 1, 0,
         [](TfrmGETPlano& w) {
             w.chkPerder->click();
             w.txtPesoP->setValue(4);
             w.txtTempoP->setValue(2);
         },
         2018},
        {"man sedentary, gain 5 kg in 5 months", 1, 0,
         [](TfrmGETPlano& w) {
             w.chkGanhar->click();
             w.txtPesoG->setValue(5);
             w.txtTempoG->setValue(5);
         },
         2777},
        {"man POUCO ATIVO, keep", 1, 1, manter, 2771},
        {"woman ATIVO", 2, 2, manter, 2381},
        {"woman MUITO ATIVO, truncated", 2, 3, manter, 2697},
        {"woman 20 y, 40 kg, 1,80 m, sedentary: exactly 1897, not 1896", 2, 0,
         [](TfrmGETPlano& w) {
             w.txtIdadeC->setValue(20);
             w.txtPesoC->setValue(40);
             w.txtEstatura->setValue(1.80);
             EXPECT_TRUE(w.chkManter->isChecked());
         },
         1897},
    };
    for (const Caso& caso : casos) {
        // Each case computes afresh: no requirement stored by the case before.
        consultatest::executa(banco, {"UPDATE CONSULTAS SET CON_GET__ = NULL, CON_FIS__ = NULL"});
        // A fresh edit per case, closed at the end of the loop, so each case's confirmation stores
        // into its own row.
        TfrmConsultas* c = editando(caso.paciente);
        QString resultado;
        QWidget* foco = nullptr;
        abre<TfrmGETPlano>(c, [&](TfrmGETPlano& w) {
            EXPECT_EQ(w.windowTitle(), QString::fromUtf8("Tutorial para o Cálculo do Valor Calórico do Plano"));
            EXPECT_EQ(w.size(), QSize(671, 269));
            EXPECT_EQ(w.JvWizard1->currentPage(), w.pagDados);
            EXPECT_EQ(w.txtAtividadeF->currentIndex(), 0);
            w.txtAtividadeF->setCurrentIndex(caso.nivel);
            botao(w, ui::WizardButton::Next)->click();
            // If the page did not advance, the ASSERT leaves the lambda without Finish, and the
            // checks below fail on the empty result.
            ASSERT_EQ(w.JvWizard1->currentPage(), w.pagObjetivo) << caso.nome;
            caso.objetivo(w);
            botao(w, ui::WizardButton::Next)->click();
            ASSERT_EQ(w.JvWizard1->currentPage(), w.pagResultado) << caso.nome;
            // Read before Finish, while the wizard and its widgets still exist.
            resultado = w.txtValorFinal->text();
            foco = w.focusWidget();
            // On the result page Back is disabled; Start restarts the calculation instead.
            EXPECT_FALSE(botao(w, ui::WizardButton::Back)->isEnabled());
            EXPECT_TRUE(botao(w, ui::WizardButton::Start)->isVisible());
            // Finish copies the value and the level into the consultation (ValorGET,
            // NivelAtividade); only confirma stores them in the database.
            botao(w, ui::WizardButton::Finish)->click();
        });
        EXPECT_EQ(resultado, QString::number(caso.kcal)) << caso.nome;
        EXPECT_NE(foco, static_cast<QWidget*>(nullptr));
        EXPECT_EQ(c->ValorGET, caso.kcal) << caso.nome;
        EXPECT_EQ(c->NivelAtividade, caso.nivel) << caso.nome;
        consultatest::confirma(c);
        EXPECT_EQ(valorArmazenado("CON_GET__", 100 + caso.paciente), QString::number(caso.kcal)) << caso.nome;
        // The level is stored as its name: the NiveisAtividade entry at the chosen index.
        EXPECT_EQ(valorArmazenado("CON_FIS__", 100 + caso.paciente), TfrmConsultas::NiveisAtividade.at(caso.nivel))
            << caso.nome;
        consultatest::fechaConsultas();
    }
}

// Each activity factor of each sex, through both equations, keeping the
// weight:
//   "MASCULINO": 662 - 9.53 A + F (15.91 W + 539.6 H), F = 1.00 1.11 1.25 1.48
//   other sex:  354 - 6.91 A + F (9.36 W + 726 H),     F = 1.00 1.12 1.27 1.45
// truncated. The patients differ so that a change of one unit in the last
// digit of any factor or coefficient changes at least one result.
TEST_F(EnergiaTest, EveryActivityFactorOfBothEquations)
{
    struct Caso {
        const char* sexo;
        int nivel;
        int idade;
        double peso, estatura;
        int kcal;
    };
    // Rows alternate sexes and levels so each of the eight factors is covered exactly once.
    const Caso casos[] = {
        {"MASCULINO", 0, 23, 73, 1.52, 2424},  // 2424,43
        {"MASCULINO", 1, 55, 62, 1.68, 2239},  // 2239,02
        {"MASCULINO", 2, 46, 63, 1.84, 2717},  // 2717,61
        {"MASCULINO", 3, 27, 118, 1.69, 4532}, // 4532,86
        {"FEMININO", 0, 55, 68, 1.56, 1742},   // 1742,99
        {"FEMININO", 1, 57, 118, 1.90, 2742},  // 2742,08
        {"FEMININO", 2, 32, 92.5, 1.56, 2670}, // 2670,80
        {"FEMININO", 3, 55, 53, 1.86, 2651},   // 2651,29
    };
    // One consultation serves every case; each case cancels, so nothing it computes is written.
    TfrmConsultas* c = editando(1);
    for (const Caso& caso : casos) {
        const std::string nome = std::string(caso.sexo) + " level " + std::to_string(caso.nivel);
        QString resultado;
        abre<TfrmGETPlano>(c, [&](TfrmGETPlano& w) {
            // The typed sex overrides the patient's, choosing the equation independently of
            // patient 1.
            w.txtSexo->setStoredText(QString::fromUtf8(caso.sexo));
            w.txtIdadeC->setValue(caso.idade);
            w.txtPesoC->setValue(caso.peso);
            w.txtEstatura->setValue(caso.estatura);
            w.txtAtividadeF->setCurrentIndex(caso.nivel);
            botao(w, ui::WizardButton::Next)->click();
            ASSERT_EQ(w.JvWizard1->currentPage(), w.pagObjetivo) << nome;
            w.chkManter->click(); // selects it, or selects it again
            ASSERT_TRUE(w.chkManter->isChecked()) << nome;
            botao(w, ui::WizardButton::Next)->click();
            ASSERT_EQ(w.JvWizard1->currentPage(), w.pagResultado) << nome;
            resultado = w.txtValorFinal->text();
            // Cancel leaves the consultation as it was; the next case reopens the wizard from the
            // start.
            botao(w, ui::WizardButton::Cancel)->click();
        });
        EXPECT_EQ(resultado, QString::number(caso.kcal)) << nome;
    }
}

TEST_F(EnergiaTest, PageOneChecksInOrder)
{
    TfrmConsultas* c = editando(1);
    ui::MessageRecorder rec;
    QStringList mensagens;
    QStringList focos;
    abre<TfrmGETPlano>(c, [&](TfrmGETPlano& w) {
        // All five page-1 fields are emptied, so every check fails at first.
        w.txtSexo->setStoredText("");
        w.txtIdadeC->setValue(0);
        w.txtPesoC->setValue(0);
        w.txtEstatura->setValue(0);
        w.txtAtividadeF->setStoredText("");
        // One fix per check, in the order the page checks them; each fix lets the next Next reach
        // the following check.
        const std::function<void()> corrige[] = {
            [&] { w.txtSexo->setStoredText("MASCULINO"); }, [&] { w.txtIdadeC->setValue(40); },
            [&] { w.txtPesoC->setValue(80); },              [&] { w.txtEstatura->setValue(1.8); },
            [&] { w.txtAtividadeF->setCurrentIndex(0); },
        };
        for (const auto& f : corrige) {
            rec.clear();
            botao(w, ui::WizardButton::Next)->click();
            EXPECT_EQ(w.JvWizard1->currentPage(), w.pagDados);
            // Only a single message is recorded; none or several leave a gap, and the final list
            // comparison fails.
            if (rec.count() == 1)
                mensagens << rec.last().text;
            // The field each refusal focuses, by object name, or an empty name if nothing has
            // focus.
            focos << (w.focusWidget() ? w.focusWidget()->objectName() : QString());
            f();
        }
        // With all five fixed, Next moves on without a message.
        rec.clear();
        botao(w, ui::WizardButton::Next)->click();
        EXPECT_TRUE(rec.isEmpty());
        EXPECT_EQ(w.JvWizard1->currentPage(), w.pagObjetivo);
    });
    EXPECT_EQ(mensagens, QStringList({QString::fromUtf8("Impossível Continuar. Sexo Inválido ou não Informado."),
                                      QString::fromUtf8("Impossível Continuar. Idade Inválida ou não Informada."),
                                      QString::fromUtf8("Impossível Continuar. Peso Inválido ou não Informado."),
                                      QString::fromUtf8("Impossível Continuar. Estatura Inválida ou não Informada."),
                                      QString::fromUtf8("Impossível Continuar. Atividade Física Inválida ou não Informada.")}));
    EXPECT_EQ(focos, QStringList({"txtSexo", "txtIdadeC", "txtPesoC", "txtEstatura", "txtAtividadeF"}));
    // Cancelled by the runner's end, not Finished, so ValorGET keeps its initial 0.
    EXPECT_EQ(c->ValorGET, 0) << "nothing was written";
}

// Typed numbers take the ranges of the consultation's fields, refused by
// name on the page they are on; a 20-digit weight followed by "Manter o
// Peso" once ended in "Erro: Invalid floating point operation".
TEST_F(EnergiaTest, TypedNumbersAreRefusedWithTheFieldsName)
{
    struct Caso {
        const char* nome;
        bool objetivo; // on the goal page ("Perder"), else on page 1
        const char* campo;
        QString digitado;
        const char* recusa;
    };
    // Twenty digits, far above the 999.999,99 upper limit.
    const QString vinte = "12345678901234567890";
    const Caso casos[] = {
        {"a 20-digit weight", false, "txtPesoC", vinte, "Impossível Continuar. O valor de \"Peso\" deve estar entre 0 e 999.999,99."},
        {"a 31-digit stature", false, "txtEstatura", "1" + QString(30, '0'),
         "Impossível Continuar. O valor de \"Estatura\" deve estar entre 0 e 999.999,99."},
        {"a 20-digit age", false, "txtIdadeC", vinte, "Impossível Continuar. O valor de \"Idade\" deve estar entre 0 e 999.999,99."},
        {"an age with a comma", false, "txtIdadeC", "40,5", "Impossível Continuar. O valor de \"Idade\" deve ser um número inteiro."},
        {"a 20-digit loss", true, "txtPesoP", vinte,
         "Impossível Continuar. O valor de \"Peso a perder\" deve estar entre 0 e 999.999,99."},
        {"months with a comma", true, "txtTempoP", "2,5",
         "Impossível Continuar. O valor de \"Tempo para Atingir o Objetivo\" deve ser um número inteiro."},
    };
    TfrmConsultas* c = editando(1);
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        ui::MessageRecorder rec;
        abre<TfrmGETPlano>(c, [&](TfrmGETPlano& w) {
            // Made active so the typed keys and the focus reach this window.
            QApplication::setActiveWindow(&w);
            // For the goal fields, "Perder" is checked and given valid values first, so only the
            // typed field can fail.
            if (caso.objetivo) {
                botao(w, ui::WizardButton::Next)->click();
                ASSERT_EQ(w.JvWizard1->currentPage(), w.pagObjetivo);
                w.chkPerder->click();
                w.txtPesoP->setValue(5);
                w.txtTempoP->setValue(5);
            }
            auto* campo = w.findChild<ui::NumberEdit*>(QString::fromLatin1(caso.campo));
            ASSERT_NE(campo, nullptr);
            campo->setFocus();
            // Selecting all makes the typed text replace the field's content instead of adding to
            // it.
            campo->selectAll();
            QTest::keyClicks(campo, caso.digitado);
            rec.clear();
            botao(w, ui::WizardButton::Next)->click();
            // Exactly one refusal, naming the field by its label.
            ASSERT_EQ(rec.texts(), QStringList{QString::fromUtf8(caso.recusa)});
            EXPECT_EQ(rec.last().caption, QString::fromUtf8("Informação"));
            // A refusal keeps the wizard on the page of the refused field and gives that field the
            // focus.
            EXPECT_EQ(w.JvWizard1->currentPage(), caso.objetivo ? w.pagObjetivo : w.pagDados);
            EXPECT_EQ(w.focusWidget(), campo);
            botao(w, ui::WizardButton::Cancel)->click();
        });
        EXPECT_EQ(c->ValorGET, 0) << "nothing was written";
    }
}

TEST_F(EnergiaTest, TheGoalComesFromTheProgrammedWeight)
{
    TfrmConsultas* c = editando(1); // programmed weight 80, the same as today's
    ui::MessageRecorder rec;
    // Page 1 is left as loaded: weight 80, equal to the programmed 80.
    abre<TfrmGETPlano>(c, [&](TfrmGETPlano& w) {
        botao(w, ui::WizardButton::Next)->click();
        EXPECT_TRUE(w.chkManter->isChecked());
        // With "Manter" chosen, both goal weights are disabled.
        EXPECT_FALSE(w.txtPesoG->isEnabled());
        EXPECT_FALSE(w.txtPesoP->isEnabled());
        // Back on page 1 the current weight is now 5 kg below the
        // programmed one; the goal, once derived, stays.
        botao(w, ui::WizardButton::Back)->click();
        w.txtPesoC->setValue(75);
        botao(w, ui::WizardButton::Next)->click();
        EXPECT_TRUE(w.chkManter->isChecked());
        // Exactly one box stays chosen.
        w.chkManter->click();
        EXPECT_TRUE(w.chkManter->isChecked());
        // "Reiniciar o Cálculo" on the last page derives it again.
        botao(w, ui::WizardButton::Next)->click();
        ASSERT_EQ(w.JvWizard1->currentPage(), w.pagResultado);
        // Start goes back to page 1 keeping its values; the next Next derives the goal again from
        // 75 kg.
        botao(w, ui::WizardButton::Start)->click();
        EXPECT_EQ(w.JvWizard1->currentPage(), w.pagDados);
        EXPECT_DOUBLE_EQ(w.txtPesoC->value(), 75) << "the page-1 values stay";
        botao(w, ui::WizardButton::Next)->click();
        // Programmed 80 minus current 75 gives 5 kg to gain, shown with a decimal comma as "5,00".
        EXPECT_TRUE(w.chkGanhar->isChecked());
        EXPECT_EQ(w.txtPesoG->text(), "5,00");
        EXPECT_TRUE(w.txtPesoG->isEnabled());
        // The months are left empty, so Next is refused on the goal page.
        EXPECT_EQ(w.txtTempoG->text(), "");
        rec.clear();
        botao(w, ui::WizardButton::Next)->click();
        EXPECT_EQ(w.JvWizard1->currentPage(), w.pagObjetivo) << "no months";
        ASSERT_EQ(rec.count(), 1);
        EXPECT_EQ(rec.last().text,
                  QString::fromUtf8("Impossível Continuar. Tempo para Atingir o Objetivo Inválido ou não Informado."));
        EXPECT_EQ(w.focusWidget(), w.txtTempoG);
        w.txtTempoG->setValue(5);
        botao(w, ui::WizardButton::Next)->click();
        EXPECT_EQ(w.JvWizard1->currentPage(), w.pagResultado);
        // 75 kg now: 662 - 381,2 + 1193,25 + 971,28 + 5 / 5 * 253.
        EXPECT_EQ(w.txtValorFinal->text(), "2698");
        botao(w, ui::WizardButton::Finish)->click();
    });
    EXPECT_EQ(c->ValorGET, 2698);
    // The consultation's own weight field still holds 80.
    EXPECT_DOUBLE_EQ(c->txtPesoC->value(), 80) << "the wizard's edits stay in the wizard";
}

TEST_F(EnergiaTest, ARequirementOfNoEnergyIsRefused)
{
    // Patient 2, sedentary: 354 − 207.3 + 561.6 + 1197.9 = 1906.2, and losing 20 kg in 1 month
    // subtracts 20·253 = 5060, well below zero, so the value is refused.
    TfrmConsultas* c = editando(2);
    ui::MessageRecorder rec;
    abre<TfrmGETPlano>(c, [&](TfrmGETPlano& w) {
        botao(w, ui::WizardButton::Next)->click();
        w.chkPerder->click();
        w.txtPesoP->setValue(20);
        w.txtTempoP->setValue(1);
        botao(w, ui::WizardButton::Next)->click();
        EXPECT_EQ(w.JvWizard1->currentPage(), w.pagObjetivo);
        ASSERT_EQ(rec.count(), 1);
        EXPECT_EQ(rec.last().text, QString::fromUtf8("Impossível Continuar. Valor Calórico do Plano Inválido. "
                                                     "Revise o peso e o tempo para atingir o objetivo."));
        EXPECT_EQ(w.focusWidget(), w.txtPesoP);
        botao(w, ui::WizardButton::Cancel)->click();
    });
    EXPECT_EQ(c->ValorGET, 0);
    // A refused calculation leaves the level unset too.
    EXPECT_EQ(c->NivelAtividade, TfrmConsultas::SemNivelAtividade);
}

TEST_F(EnergiaTest, AStoredValueOpensOnTheLastPageAndKeepsItsLevel)
{
    // A stored value and level make the wizard open in display mode.
    consultatest::executa(banco, {"UPDATE CONSULTAS SET CON_GET__ = 1800, CON_FIS__ = 'MUITO ATIVO' WHERE CON_COD__ = 101"});
    TfrmConsultas* c = editando(1);
    ASSERT_EQ(c->ValorGET, 1800);
    // The stored name 'MUITO ATIVO' is read back as level index 3.
    ASSERT_EQ(c->NivelAtividade, 3);
    abre<TfrmGETPlano>(c, [&](TfrmGETPlano& w) {
        EXPECT_TRUE(w.SomenteExibir);
        EXPECT_EQ(w.JvWizard1->currentPage(), w.pagResultado);
        EXPECT_EQ(w.txtValorFinal->text(), "1800");
        EXPECT_EQ(w.txtAtividadeF->currentIndex(), 3);
        botao(w, ui::WizardButton::Finish)->click();
    });
    // Confirming stores the unchanged values again.
    consultatest::confirma(c);
    EXPECT_EQ(valorArmazenado("CON_GET__", 101), "1800");
    EXPECT_EQ(valorArmazenado("CON_FIS__", 101), "MUITO ATIVO");

    // A stored value with no level of the four: the first item, no crash.
    consultatest::executa(banco, {"UPDATE CONSULTAS SET CON_GET__ = 1500, CON_FIS__ = 'MODERADO' WHERE CON_COD__ = 101"});
    consultatest::fechaConsultas();
    c = editando(1);
    ASSERT_EQ(c->NivelAtividade, TfrmConsultas::SemNivelAtividade);
    abre<TfrmGETPlano>(c, [&](TfrmGETPlano& w) {
        EXPECT_EQ(w.txtValorFinal->text(), "1500");
        EXPECT_EQ(w.txtAtividadeF->currentIndex(), 0);
        // Start leaves display mode; two Nexts with the loaded data give the sedentary, keep value
        // 2524.
        botao(w, ui::WizardButton::Start)->click(); // a new calculation
        EXPECT_FALSE(w.SomenteExibir);
        botao(w, ui::WizardButton::Next)->click();
        botao(w, ui::WizardButton::Next)->click();
        EXPECT_EQ(w.txtValorFinal->text(), "2524");
        w.close(); // the close box writes nothing
    });
    // The close box kept the stored 1500; the computed 2524 was not written.
    EXPECT_EQ(c->ValorGET, 1500);
}

// ---------------------------------------------------------------------------
// Children's tables
// ---------------------------------------------------------------------------

TEST_F(EnergiaTest, ChildrenPickFromTheTableOfTheirSex)
{
    // Nothing stored: the age-3 sedentary cell.
    for (auto [paciente, kcal] : {std::pair{3, 1162}, std::pair{4, 1080}}) {
        // Children get a table instead of the wizard; with nothing stored, the cell at row 0 (age
        // 3), level 0 (sedentary) is preselected and Confirm takes it.
        TfrmConsultas* c = editando(paciente);
        abre<TfrmGetTabela>(c, [&](TfrmGetTabela& w) {
            EXPECT_TRUE(w.Escolhivel());
            EXPECT_EQ(w.objectName(), paciente == 3 ? "frmGetMasculino" : "frmGetFeminino");
            EXPECT_EQ(w.size(), QSize(658, 480));
            EXPECT_TRUE(w.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
            EXPECT_EQ(w.lblTitulo2->text(), QString::fromUtf8("Selecione a necessidade energética estimada para o seu paciente"));
            EXPECT_EQ(w.btnSair->text(), "Confirme sua Escolha");
            // The selected cell is the one with the red background.
            EXPECT_EQ(w.CelulaKcal(0, 0)->palette().color(QPalette::Window), QColor(255, 0, 0));
            w.btnSair->click();
        });
        EXPECT_EQ(c->ValorGET, kcal);
        EXPECT_EQ(c->NivelAtividade, 0);
        consultatest::fechaConsultas();
    }

    // A girl of 16, "ATIVO": 2368; stored, it is the cell selected next time.
    TfrmConsultas* c = editando(4);
    abre<TfrmGetTabela>(c, [&](TfrmGetTabela& w) {
        // Row 13 is age 16 (row 0 is age 3); kcal column 2 is the "ATIVO" level.
        QLabel* celula = w.CelulaKcal(13, 2);
        ASSERT_EQ(celula->text(), "2368");
        QTest::mouseClick(celula, Qt::LeftButton);
        // The clicked cell turns red with white text, and the earlier selection goes back to black
        // text.
        EXPECT_EQ(celula->palette().color(QPalette::Window), QColor(255, 0, 0));
        EXPECT_EQ(celula->palette().color(QPalette::WindowText), QColor(Qt::white));
        EXPECT_NE(w.CelulaKcal(0, 0)->palette().color(QPalette::Window), QColor(255, 0, 0));
        EXPECT_EQ(w.CelulaKcal(0, 0)->palette().color(QPalette::WindowText), QColor(Qt::black));
        // The girls' table has no other way out.
        EXPECT_FALSE(w.hasCloseBox());
        // Without a close box, close() is refused and the window stays open until Confirm.
        w.close();
        EXPECT_TRUE(w.isVisible());
        w.btnSair->click();
    });
    consultatest::confirma(c);
    EXPECT_EQ(valorArmazenado("CON_GET__", 104), "2368");
    EXPECT_EQ(valorArmazenado("CON_FIS__", 104), "ATIVO");
    // Opens the confirmed consultation for editing again; the table is then opened from the stored
    // value and level.
    c->btnAlterar->click();
    abre<TfrmGetTabela>(c, [&](TfrmGetTabela& w) {
        // The stored 2368 and "ATIVO" select row 13, level 2 again.
        EXPECT_EQ(w.LinhaSelecionada(), 13);
        EXPECT_EQ(w.NivelSelecionado(), 2);
        EXPECT_EQ(w.CelulaKcal(13, 2)->palette().color(QPalette::Window), QColor(255, 0, 0));
        w.btnSair->click();
    });
    EXPECT_EQ(c->ValorGET, 2368);
    EXPECT_EQ(c->NivelAtividade, 2);
}

TEST_F(EnergiaTest, TheBoysTableClosesByItsTitleBarWritingNothing)
{
    TfrmConsultas* c = editando(3);
    abre<TfrmGetTabela>(c, [&](TfrmGetTabela& w) {
        // A cell is chosen first, so the test shows that closing discards even a made choice.
        QTest::mouseClick(w.CelulaKcal(5, 3), Qt::LeftButton);
        EXPECT_TRUE(w.hasCloseBox());
        w.close();
        EXPECT_FALSE(w.isVisible());
    });
    EXPECT_EQ(c->ValorGET, 0);
    EXPECT_EQ(c->NivelAtividade, TfrmConsultas::SemNivelAtividade);
}

TEST_F(EnergiaTest, DisplayOnlyTablesShowTheSameNumbers)
{
    // The boy and the girl of the fixture: each the table of the sex, as typed.
    for (const auto& [paciente, nome, tabela] : {std::tuple{3, "frmGetMasculino2", tabelasenergia::kMeninos},
                                                 std::tuple{4, "frmGetFeminino2", tabelasenergia::kMeninas}}) {
        SCOPED_TRACE(nome);
        // Opened without editing; the display-only tables come from a different button,
        // JvXPButton73.
        TfrmConsultas* c = consultatest::abreConsultas(paciente);
        c->txtIdade1->setValue(10);
        // 16 rows, ages 3 to 18, each with age, weight, height and four kcal columns, 7 in all.
        const QList<QStringList> linhas = testsupport::linhasTabela(tabela);
        ASSERT_EQ(linhas.size(), 16);
        QStringList vistas;
        {
            ui::ScopedModalRunner runner([&](QDialog& d) {
                // A reference cast: a dialog of another type throws instead of giving a null
                // pointer.
                auto& w = dynamic_cast<TfrmGetTabela&>(d);
                vistas << w.objectName();
                EXPECT_FALSE(w.Escolhivel());
                // The display-only table has no "Selecione" title label.
                EXPECT_EQ(w.lblTitulo2, nullptr);
                EXPECT_EQ(w.size(), QSize(658, 452));
                EXPECT_EQ(w.btnSair->text(), "Fechar e voltar para a janela de consulta");
                for (int linha = 0; linha < 16; ++linha)
                    for (int coluna = 0; coluna < 7; ++coluna) {
                        ASSERT_NE(w.Celula(linha, coluna), nullptr) << linha << " " << coluna;
                        EXPECT_EQ(w.Celula(linha, coluna)->text(), linhas[linha][coluna])
                            << "age " << linhas[linha][0].toStdString() << ", column " << coluna;
                    }
                // Clicks at the corners and inside change nothing.
                for (auto [linha, nivel] : {std::pair{4, 1}, std::pair{0, 3}, std::pair{15, 0}, std::pair{15, 3}})
                    QTest::mouseClick(w.CelulaKcal(linha, nivel), Qt::LeftButton);
                EXPECT_EQ(w.CelulaKcal(0, 0)->palette().color(QPalette::Window), QColor(255, 0, 0)) << "clicks change nothing";
                EXPECT_NE(w.CelulaKcal(15, 3)->palette().color(QPalette::Window), QColor(255, 0, 0));
                w.btnSair->click();
            });
            c->JvXPButton73->click();
        }
        ui::processDeferredDeletes();
        EXPECT_EQ(vistas, QStringList{nome});
        EXPECT_EQ(c->ValorGET, 0);
        // Both global table pointers are cleared once the window is gone.
        EXPECT_EQ(frmGetMasculino2, nullptr);
        EXPECT_EQ(frmGetFeminino2, nullptr);
        consultatest::fechaConsultas();
    }
}

// The first and last row (ages 3 and 18) and the first and last kcal column
// (SEDENTÁRIO and MUITO ATIVO) of both choosable tables, clicked as the user
// clicks: each writes that cell's number and its column's level into the
// consultation, and "Confirmar" stores them; a click on the age, weight or
// height of a row chooses nothing.
TEST_F(EnergiaTest, EveryCornerOfTheChoosableTablesIsWhatTheConsultationGets)
{
    for (const auto& [paciente, consulta, tabela] : {std::tuple{3, 103, tabelasenergia::kMeninos},
                                                     std::tuple{4, 104, tabelasenergia::kMeninas}}) {
        const QList<QStringList> linhas = testsupport::linhasTabela(tabela);
        ASSERT_EQ(linhas.size(), 16);
        TfrmConsultas* c = editando(paciente);
        // The last pair repeats (15, 3), so the value confirmed below is the last row's MUITO
        // ATIVO cell, column 6.
        for (const std::pair<int, int>& canto : {std::pair{15, 3}, std::pair{0, 3}, std::pair{15, 0}, std::pair{0, 0}, std::pair{15, 3}}) {
            const int linha = canto.first, nivel = canto.second;
            const std::string onde = "patient " + std::to_string(paciente) + ", age " + linhas[linha][0].toStdString()
                                     + ", level " + std::to_string(nivel);
            abre<TfrmGetTabela>(c, [&](TfrmGetTabela& w) {
                QLabel* celula = w.CelulaKcal(linha, nivel);
                // A kcal column's text is column 3 + level of the row.
                ASSERT_EQ(celula->text(), linhas[linha][3 + nivel]) << onde;
                QTest::mouseClick(celula, Qt::LeftButton);
                // The row's own labels are no choice.
                for (int coluna = 0; coluna < 3; ++coluna)
                    QTest::mouseClick(w.Celula(linha == 0 ? 15 : 0, coluna), Qt::LeftButton);
                // Counts red kcal cells across all 16 × 4; exactly one means the label clicks
                // selected nothing.
                int vermelhas = 0;
                for (int l = 0; l < 16; ++l)
                    for (int n = 0; n < 4; ++n)
                        vermelhas += w.CelulaKcal(l, n)->palette().color(QPalette::Window) == QColor(255, 0, 0);
                EXPECT_EQ(vermelhas, 1) << onde;
                EXPECT_EQ(celula->palette().color(QPalette::Window), QColor(255, 0, 0)) << onde;
                w.btnSair->click();
            });
            // Each corner replaces the previous choice in the consultation before anything is
            // confirmed.
            EXPECT_EQ(c->ValorGET, linhas[linha][3 + nivel].toInt()) << onde;
            EXPECT_EQ(c->NivelAtividade, nivel) << onde;
        }
        consultatest::confirma(c);
        EXPECT_EQ(valorArmazenado("CON_GET__", consulta), linhas[15][6]);
        EXPECT_EQ(valorArmazenado("CON_FIS__", consulta), "MUITO ATIVO");
        consultatest::fechaConsultas();
    }
}

// The goal typed at once with the keys: the weight to lose or gain, Tab,
// the months; Enter on the months moves on as well.
TEST_F(EnergiaTest, TabFromTheGoalsWeightReachesItsMonths)
{
    // With nothing stored the wizard opens on page 1, not in display mode.
    consultatest::executa(banco, {"UPDATE CONSULTAS SET CON_GET__ = NULL, CON_FIS__ = NULL"});
    TfrmConsultas* c = editando(1);
    for (bool perder : {true, false}) {
        SCOPED_TRACE(perder ? "lose" : "gain");
        abre<TfrmGETPlano>(c, [&](TfrmGETPlano& w) {
            QApplication::setActiveWindow(&w);
            botao(w, ui::WizardButton::Next)->click();
            ASSERT_EQ(w.JvWizard1->currentPage(), w.pagObjetivo);
            QCheckBox* caixa = perder ? w.chkPerder : w.chkGanhar;
            ui::NumberEdit* peso = perder ? w.txtPesoP : w.txtPesoG;
            ui::NumberEdit* meses = perder ? w.txtTempoP : w.txtTempoG;
            QTest::mouseClick(caixa, Qt::LeftButton, {}, QPoint(6, caixa->height() / 2));
            ASSERT_TRUE(caixa->isChecked());
            peso->setFocus();
            // Keys go to whatever has the focus, so the test follows the focus as a user's typing
            // would.
            QTest::keyClicks(QApplication::focusWidget(), "4");
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            // Tab from the goal's weight must land on the same goal's months.
            EXPECT_EQ(QApplication::focusWidget(), meses);
            QTest::keyClicks(QApplication::focusWidget(), "2");
            EXPECT_DOUBLE_EQ(peso->value(), 4);
            EXPECT_DOUBLE_EQ(meses->value(), 2);
            // Cancel, so the second goal starts from the same unchanged consultation.
            botao(w, ui::WizardButton::Cancel)->click();
        });
    }
}

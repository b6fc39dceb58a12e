// The exams tab of the consultation window on a real database: the slots
// and their pages, loading and evaluating the values, saving them, the
// printed table, the reference window, and the custom-exam wizard.

#include <gtest/gtest.h>

#include "ConsultasTestSupport.h"
#include "TextosCabem.h"
#include "app/comum/untImprimir.h"
#include "app/untMenu.h"
#include "consultation/untConsultas.h"
#include "consultation/exames/untExamesRef.h"
#include "consultation/exames/untNovoExame.h"
#include "platform/db/Database.h"
#include "platform/report/Document.h"
#include "platform/ui/Fields.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Windows.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFrame>
#include <QImage>
#include <QPixmap>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableView>
#include <QTest>

using apptest::Paciente;
using consultatest::Consulta;
using consultatest::contaComprometido;

namespace {

// 1 an adult man, 2 a woman without consultations with exams, 3 a boy.
QList<Paciente> pacientes()
{
    // Patient 2 is never given exam rows, which the no-report test depends on; patient 3's
    // consultation stores age 10, which puts him among children in the insulin test.
    return {
        {1, "CARLOS ANDRADE", "MASCULINO", QDate(1980, 3, 10), ""},
        {2, "MARIA SOUZA", "FEMININO", QDate(1985, 8, 1), ""},
        {3, "PEDRO COSTA", "MASCULINO", QDate(2014, 6, 15), ""},
    };
}

// Each test gets a new panel built from these three patients, and keeps its database path so
// helpers can open their own connections to it. TearDown closes any consultation windows first and
// then runs deferred deletes, so no window or dialog from one test is still alive when the next
// test builds its panel.
class ExamesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Set to zero before the panel is constructed, so the panel's construction already reads
        // zero.
        TfrmMenu::TempoSplash = 0;
        painel = std::make_unique<apptest::PainelTeste>(pacientes());
        // Kept as a path rather than a connection: executa, criaPersonalizados and the
        // consultatest helpers each open the database themselves.
        banco = painel->banco().path();
    }
    void TearDown() override
    {
        consultatest::fechaConsultas();
        ui::processDeferredDeletes();
    }

    void executa(const QStringList& sql, const QList<QPair<QString, QVariant>>& params = {})
    {
        consultatest::executa(banco, sql, params);
    }
    // Only the built-in exams with these codes shown.
    void mostraSomente(int ate)
    {
        // Sets the flag on every built-in exam: 'S' for codes up to N and 'N' for the rest.
        // mostraSomente(14) shows codes 1 to 14, and mostraSomente(0) hides them all.
        executa({"UPDATE EXAMES SET EXA_EXI__ = CASE WHEN EXA_COD__ <= :N THEN 'S' ELSE 'N' END"}, {{"N", ate}});
    }
    // n custom exams, codes 1..n, that vary with nothing and read "< 5".
    void criaPersonalizados(int n)
    {
        // Uses a separate connection and one transaction, so the n exams and their reference rows
        // are committed together before any window reads them.
        db::Database database;
        database.open(banco);
        db::Transaction tr(database);
        // The 1 in both flags is the second radio button's index, the one abreAssistente picks for
        // "no". The wizard test checks this: sexo=false is stored as EXP_SEX__ = 1. So these exams
        // vary with neither sex nor age.
        db::Query e(tr, "INSERT INTO EXAMESP (EXP_COD__, EXP_NOM__, EXP_UNI__, EXP_SEX__, EXP_IDA__) VALUES (:C, :N, 'U', 1, 1)");
        db::Query r(tr, "INSERT INTO EXAMESP_REF (EXR_EXA__, EXR_SEX__, EXR_IDA_1, EXR_IDA_2, EXR_REF__, EXR_VAL_1) "
                        "VALUES (:C, 'TODOS', '0', '0', '<', '5')");
        // Both prepared statements are reused, with the parameters reset on each pass. Exam c gets
        // exactly one reference row, "<" 5 for every sex.
        for (int c = 1; c <= n; ++c) {
            e.setParam("C", c);
            e.setParam("N", QStringLiteral("PERSONALIZADO %1").arg(c));
            e.exec();
            r.setParam("C", c);
            r.exec();
        }
        tr.commit();
        // The rows above were given explicit codes without drawing from the sequence, so the
        // sequence is restarted at n after the commit.
        database.executeImmediate(QStringLiteral("ALTER SEQUENCE GEN_EXAMESP_ID RESTART WITH %1").arg(n));
    }
    // The consultation window of a patient with its exam slots made.
    static TfrmConsultas* abre(int paciente)
    {
        // abreConsultas alone makes no slot; the lazy-slots test shows ExamesVinculados stays 0
        // until the exams are shown. mostraExames is therefore needed before any slotDe lookup.
        TfrmConsultas* c = consultatest::abreConsultas(paciente);
        consultatest::mostraExames(c);
        return c;
    }
    // The slot of a built-in (or custom) exam code in the open window.
    static const TSlotExame* slotDe(TfrmConsultas* c, int exame, bool personalizado = false)
    {
        // Only the first n entries are bound. The vector can hold more: the pages test reads slot
        // 65 even when 64 exams are shown. Searching past n could return an unbound slot.
        const auto& v = personalizado ? c->SlotsExamesP : c->SlotsExames;
        const int n = personalizado ? c->ExamesVinculadosP : c->ExamesVinculados;
        for (int i = 0; i < n; ++i)
            if (v[size_t(i)].Exame() == exame)
                return &v[size_t(i)];
        // Null when the exam is hidden or has no slot, so callers assert before dereferencing.
        return nullptr;
    }

    std::unique_ptr<apptest::PainelTeste> painel;
    QString banco;
};

} // namespace

// ---------------------------------------------------------------------------
// Slots and pages
// ---------------------------------------------------------------------------

TEST_F(ExamesTest, PagesShowAsManySlotsAsExamsAreShown)
{
    // Pages hold 13 slots each: 13 exams fill one page, 14 spill onto a second, and 64 = 4×13+12
    // need five. The five pages give 65 slots, so slot 65 stays hidden even when all 64 exams are
    // shown.
    struct Caso {
        int mostrados;
        int paginasVisiveis;
    };
    // The case with 0 shown checks that no page, no slot and no first field appear when every exam
    // is hidden.
    for (const Caso& k : {Caso{64, 5}, Caso{14, 2}, Caso{13, 1}, Caso{0, 0}}) {
        mostraSomente(k.mostrados);
        TfrmConsultas* c = abre(1);
        EXPECT_EQ(c->ExamesVinculados, k.mostrados);
        // All five pages exist whatever the count; only their visibility follows it. Visibility is
        // checked relative to the scroll area, so the window does not need to be on screen.
        ASSERT_EQ(c->PaginasExames.size(), 5) << k.mostrados;
        for (int p = 0; p < 5; ++p)
            EXPECT_EQ(c->PaginasExames[p]->isVisibleTo(c->Exames), p < k.paginasVisiveis) << k.mostrados << " page " << p + 1;
        for (int s = 1; s <= 65; ++s)
            EXPECT_EQ(c->SlotsExames[size_t(s - 1)].pnlExame->isVisibleTo(c->Exames), s <= k.mostrados) << k.mostrados << " slot " << s;
        EXPECT_EQ(c->PrimeiroCampoExames() != nullptr, k.mostrados > 0);
        // Closes each window so that the next mostraSomente is read by a freshly opened one.
        consultatest::fechaConsultas();
    }

    // Slot 14 opens page 2, in its first place, with the slot names.
    mostraSomente(14);
    // Slot 14 is the first slot of page 2, so it sits on page 2 at the same height as slot 1 on
    // page 1. Its widgets carry the two-digit slot number in their names and the plain number as
    // their tag.
    TfrmConsultas* c = abre(1);
    auto* slot14 = c->findChild<QFrame*>("pnlExame14");
    ASSERT_NE(slot14, nullptr);
    EXPECT_EQ(slot14->parentWidget()->objectName(), "pnlGeral02");
    EXPECT_EQ(slot14->y(), c->SlotsExames[0].pnlExame->y());
    // The tag equals the slot number, which is the number the shared handlers such as
    // txtValExame01Enter and txtValExame01Exit are given throughout these tests.
    EXPECT_EQ(ui::tag(slot14), 14);
    auto* valor = c->findChild<ui::NumberEdit*>("txtValExame14");
    ASSERT_NE(valor, nullptr);
    EXPECT_EQ(ui::tag(valor), 14);
    EXPECT_EQ(ui::tag(c->findChild<QPushButton*>("btnRefExame14")), 14);
    EXPECT_EQ(c->findChild<QLabel*>("lblNomExame01")->text(), "GLICEMIA DE JEJUM:");
    EXPECT_EQ(c->findChild<QLabel*>("txtUniExame01")->text(), "mg/dL");
    EXPECT_EQ(c->findChild<QLabel*>("txtUniExame10")->text(), ""); // an index without unit
    EXPECT_EQ(ui::tag(c->btnExames), ui::NoEnterAdvance);
    EXPECT_EQ(c->ExamesP->objectName(), "ExamesP");
    // Ten custom pages of 13 give 130 custom slots, up to pnlExameP130. The 131-exam test checks
    // the eleventh page that appears beyond them.
    EXPECT_EQ(c->PaginasExamesP.size(), 10);
    EXPECT_EQ(c->findChild<QFrame*>("pnlExameP130")->objectName(), "pnlExameP130");
}

TEST_F(ExamesTest, EnteringTheFirstFieldOfAPageBringsThePageIntoView)
{
    TfrmConsultas* c = abre(1);
    c->PageControl1->setCurrentWidget(c->tabExames);
    QWidget* conteudo = c->Exames->widget();
    // Maps the field's top-left corner into the scrolled content and tests it against the viewport
    // rectangle. The viewport is offset by -pos(), because scrolling moves the content widget
    // rather than the viewport.
    const auto visivel = [&](int slot) {
        const QWidget* campo = c->SlotsExames[size_t(slot - 1)].txtValExame;
        const QRect r(campo->mapTo(conteudo, QPoint(0, 0)), campo->size());
        return QRect(-conteudo->pos(), c->Exames->viewport()->size()).contains(r);
    };
    EXPECT_TRUE(visivel(1));
    // Slot 27 = 2×13+1 heads page 3 and slot 53 = 4×13+1 heads page 5. Pages lie side by side, so
    // entering these fields must scroll horizontally.
    EXPECT_FALSE(visivel(27));
    c->txtValExame01Enter(27);
    EXPECT_TRUE(visivel(27));
    EXPECT_FALSE(visivel(1));
    c->txtValExame01Enter(53);
    EXPECT_TRUE(visivel(53));
    c->txtValExame01Enter(1);
    EXPECT_TRUE(visivel(1));
    // The horizontal step is checked as it stands.
    EXPECT_EQ(c->Exames->horizontalScrollBar()->singleStep(), 941);
}

// ---------------------------------------------------------------------------
// Values
// ---------------------------------------------------------------------------

TEST_F(ExamesTest, AConsultationShowsItsValuesWithReferenceResultAndLight)
{
    consultatest::insereConsultas(banco, {{10, 1, QDate(2024, 3, 1), "A", 80, 1.75, "", 0, 44},
                                          {11, 1, QDate(2024, 6, 1), "A", 80, 1.75, "", 0, 44}});
    consultatest::insereLinhasExames(banco, {10, 11});
    consultatest::gravaValorExame(banco, 10, 1, 120);   // glucose: raised
    consultatest::gravaValorExame(banco, 10, 12, 15);   // haemoglobin of a man: normal
    consultatest::gravaValorExame(banco, 11, 1, 90);
    TfrmConsultas* c = abre(1);
    // The window opens on the consultation with the latest date, 11, whose glucose 90 lies inside
    // "75 A 99".
    ASSERT_EQ(c->CodigoConsulta, 11);
    const TSlotExame* glicemia = slotDe(c, 1);
    const TSlotExame* hemoglobina = slotDe(c, 12);
    const TSlotExame* ferritina = slotDe(c, 19);
    ASSERT_TRUE(glicemia && hemoglobina && ferritina);
    EXPECT_EQ(glicemia->txtValExame->text(), "90,00");
    EXPECT_EQ(glicemia->txtResExame->text(), "NORMAL");
    // Ferritin has no stored value. The reference still shows, but the result text and the light
    // stay empty, so zero is treated as "no value" rather than judged.
    EXPECT_TRUE(ferritina->txtValExame->text().isEmpty()); // 0 shows empty
    EXPECT_EQ(ferritina->txtRefExame->text(), "40 A 397");
    EXPECT_TRUE(ferritina->txtResExame->text().isEmpty());
    EXPECT_TRUE(ferritina->ledIndExame->isHidden());

    // The older consultation becomes current: cleared, then its own values.
    c->datHistorico.first();
    EXPECT_EQ(c->CodigoConsulta, 10);
    EXPECT_EQ(glicemia->txtValExame->value(), 120);
    EXPECT_EQ(glicemia->txtRefExame->text(), "75 A 99");
    EXPECT_EQ(glicemia->txtResExame->text(), "ELEVADA");
    EXPECT_FALSE(glicemia->ledIndExame->isHidden());
    EXPECT_EQ(hemoglobina->txtRefExame->text(), "13,5 A 18");
    EXPECT_EQ(hemoglobina->txtResExame->text(), "NORMAL");
    EXPECT_TRUE(hemoglobina->ledIndExame->isHidden());
    // Values are read-only outside editing; "Alterar" makes them writable.
    EXPECT_TRUE(ui::isReadOnly(glicemia->txtValExame));

    // Typing a value and leaving the field evaluates it at once; "Cancelar"
    // brings back the stored value and its evaluation.
    c->btnAlterar->click();
    ASSERT_TRUE(c->EmEdicao());
    EXPECT_FALSE(ui::isReadOnly(glicemia->txtValExame));
    // 74,99 is below the 75 lower limit, and glucose reports that case with its own word,
    // HIPOGLICEMIA, rather than ALTERADO. The comma is the decimal separator.
    glicemia->txtValExame->setText("74,99");
    c->txtValExame01Exit(glicemia->Numero);
    EXPECT_EQ(glicemia->txtResExame->text(), "HIPOGLICEMIA");
    // Emptying the field clears the result and the light but keeps the reference, just as a stored
    // zero does.
    glicemia->txtValExame->setText("");
    c->txtValExame01Exit(glicemia->Numero);
    EXPECT_EQ(glicemia->txtRefExame->text(), "75 A 99");
    EXPECT_TRUE(glicemia->txtResExame->text().isEmpty());
    EXPECT_TRUE(glicemia->ledIndExame->isHidden());
    c->btnCancelar->click();
    // Moving to the first consultation again reloads it from the database, which shows the
    // "Cancelar" left the stored 120 untouched.
    c->datHistorico.first();
    EXPECT_EQ(glicemia->txtValExame->value(), 120);
    EXPECT_EQ(glicemia->txtResExame->text(), "ELEVADA");
}

// A slot judges the value it shows: glucose "99,00" beside "75 A 99" is
// NORMAL, cholesterol "200,00" is LIMÍTROFE ("< 200" is DESEJÁVEL only
// below 200), and two custom slots that both show "5,00" beside "< 5" get
// the same word, whatever digits were typed past the two decimals; the
// value is stored as shown and judged the same after reopening.
TEST_F(ExamesTest, ASlotJudgesAndStoresTheValueItShows)
{
    criaPersonalizados(2);
    consultatest::insereConsultas(banco, {{10, 1, QDate(2024, 3, 1), "A", 80, 1.75, "", 0, 44}});
    consultatest::insereLinhasExames(banco, {10});
    struct Caso {
        int exame;
        bool personalizado;
        const char* digitado;
        const char* mostrado;
        const char* resultado;
        bool luz;
        double gravado;
    };
    // Each row traces one rounding. 99,004 shows as 99,00, which is inside 75–99, so NORMAL.
    // 199,996 rounds up to 200,00, so LIMÍTROFE. A custom 4,996 becomes 5,00, which is not below
    // 5, so it is judged exactly like a typed 5. The gravado column is the shown number, not the
    // typed one.
    const Caso casos[] = {
        {1, false, "99,004", "99,00", "NORMAL", false, 99},
        {6, false, "199,996", "200,00", "LIMÍTROFE", true, 200},
        {1, true, "4,996", "5,00", "ALTERADO", true, 5},
        {2, true, "5", "5,00", "ALTERADO", true, 5},
    };
    // The same three checks run after typing and again after reopening; the label in the failure
    // message tells which pass failed.
    auto confere = [](const TSlotExame* s, const Caso& caso, const char* quando) {
        EXPECT_EQ(s->txtValExame->text(), QString::fromUtf8(caso.mostrado)) << quando;
        EXPECT_EQ(s->txtResExame->text(), QString::fromUtf8(caso.resultado)) << quando;
        EXPECT_EQ(!s->ledIndExame->isHidden(), caso.luz) << quando;
    };
    TfrmConsultas* c = abre(1);
    c->btnAlterar->click();
    ASSERT_TRUE(c->EmEdicao());
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.digitado);
        const TSlotExame* s = slotDe(c, caso.exame, caso.personalizado);
        ASSERT_NE(s, nullptr);
        consultatest::digitaESai(s->txtValExame, QString::fromLatin1(caso.digitado));
        confere(s, caso, "typed");
    }
    // Saving and then reopening makes the second pass read what the database holds rather than
    // what the fields still showed.
    consultatest::confirma(c);
    ASSERT_FALSE(c->EmEdicao());
    consultatest::fechaConsultas();
    c = abre(1);
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.digitado);
        // The stored value is read back through a committed query, built-in or custom table by
        // case. It must equal the two-decimal value shown, for example 200 for the typed 199,996.
        EXPECT_DOUBLE_EQ(consultatest::comprometido(
                             caso.personalizado
                                 ? "SELECT CEP_VAL__ FROM CONSULTAS_EXAMESP WHERE CEP_CON__ = 10 AND CEP_EXA__ = :E"
                                 : "SELECT CEX_VAL__ FROM CONSULTAS_EXAMES WHERE CEX_CON__ = 10 AND CEX_EXA__ = :E",
                             {{"E", caso.exame}})
                             .toDouble(),
                         caso.gravado);
        const TSlotExame* s = slotDe(c, caso.exame, caso.personalizado);
        ASSERT_NE(s, nullptr);
        confere(s, caso, "reopened");
    }
}

// The first and the last slot of the first and of the last page of the
// built-in exams (first and last row, first and last column of the tab),
// typed into as the user types: each shows the reference and result of its
// own exam for a man of 44, its reference button opens that exam, and
// "Confirmar" writes each value under its own exam and no other.
TEST_F(ExamesTest, TheCornerSlotsOfTheFirstAndLastPageWriteTheirOwnExams)
{
    consultatest::insereConsultas(banco, {{10, 1, QDate(2024, 3, 1), "A", 80, 1.75, "", 0, 44}});
    consultatest::insereLinhasExames(banco, {10});
    TfrmConsultas* c = abre(1);
    // With every built-in exam shown there are 64 bound slots, numbered like the exam codes; the
    // loop below asserts this slot by slot.
    ASSERT_EQ(c->ExamesVinculados, 64);
    const struct {
        int slot;
        const char* valor;
        double numero;
        const char* referencia;
        const char* resultado;
    } cantos[] = {
        {1, "120", 120, "75 A 99", "ELEVADA"},          // glucose
        {13, "101", 101, "78 A 100", "ALTERADO"},       // mean corpuscular volume, 18 and over
        {53, "8", 8, "4 A 12", "NORMAL"},
        {64, "1,2", 1.2, "0,13 A 1,19", "ALTERADO"},
    };
    const auto& vagas = c->SlotsExames;
    const auto posicao = [&](int n) { return vagas[size_t(n - 1)].pnlExame->mapTo(c, QPoint(0, 0)); };
    // 1 and 53 head their pages, 13 ends the first, 64 is the last of the last.
    EXPECT_EQ(posicao(1).y(), posicao(53).y());
    EXPECT_LT(posicao(1).x(), posicao(53).x());
    EXPECT_EQ(posicao(1).x(), posicao(13).x());
    EXPECT_GT(posicao(13).y(), posicao(12).y());
    EXPECT_EQ(posicao(53).x(), posicao(64).x());
    EXPECT_GT(posicao(64).y(), posicao(63).y());

    c->btnAlterar->click();
    ASSERT_TRUE(c->EmEdicao());
    for (const auto& k : cantos) {
        const TSlotExame& s = vagas[size_t(k.slot - 1)];
        // Slot number and exam code coincide here. A slot bound to the wrong exam would also fail
        // the reference and stored-value checks below.
        EXPECT_EQ(s.Exame(), k.slot) << "slot " << k.slot;
        s.txtValExame->setFocus();
        s.txtValExame->setText(k.valor);
        c->txtValExame01Exit(s.Numero);
        EXPECT_EQ(s.txtRefExame->text(), QString::fromUtf8(k.referencia)) << "slot " << k.slot;
        EXPECT_EQ(s.txtResExame->text(), QString::fromUtf8(k.resultado)) << "slot " << k.slot;
        EXPECT_EQ(s.ledIndExame->isHidden(), QLatin1String(k.resultado) == QLatin1String("NORMAL")) << "slot " << k.slot;
        // The reference button shows the picture of this slot's exam.
        const QImage figura = QImage::fromData(
            consultatest::comprometido("SELECT EXA_REF__ FROM EXAMES WHERE EXA_COD__ = :E", {{"E", k.slot}}).toByteArray());
        ASSERT_FALSE(figura.isNull()) << "exam " << k.slot;
        bool mesma = false;
        {
            // The runner's callback is given the modal dialog opened by the click. The flag stays
            // false if no reference dialog appears.
            ui::ScopedModalRunner runner([&](QDialog& d) {
                if (auto* r = qobject_cast<TfrmExamesRef*>(&d))
                    mesma = r->imgExames->pixmap().toImage().convertToFormat(QImage::Format_ARGB32)
                            == QPixmap::fromImage(figura.scaled(r->imgExames->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation))
                                   .toImage()
                                   .convertToFormat(QImage::Format_ARGB32);
            });
            QTest::mouseClick(s.btnRefExame, Qt::LeftButton);
        }
        // Removes the closed reference dialog before the next slot's click, so the runner sees one
        // dialog at a time.
        ui::processDeferredDeletes();
        EXPECT_TRUE(mesma) << "the reference button of slot " << k.slot;
    }
    {
        consultatest::Respondedor resp; // "Finalizar Consulta" follows the saving
        c->btnConfirmar->click();
    }
    ASSERT_FALSE(c->EmEdicao());
    for (const auto& k : cantos)
        EXPECT_DOUBLE_EQ(consultatest::comprometido("SELECT CEX_VAL__ FROM CONSULTAS_EXAMES WHERE CEX_CON__ = 10 AND CEX_EXA__ = :E",
                                                    {{"E", k.slot}})
                             .toDouble(),
                         k.numero)
            << "exam " << k.slot;
    // Exactly four rows of consultation 10 hold a non-zero value, so no typed value landed under a
    // second exam as well.
    EXPECT_EQ(contaComprometido("SELECT COUNT(*) FROM CONSULTAS_EXAMES WHERE CEX_CON__ = 10 AND CEX_VAL__ <> 0"), 4);
}

TEST_F(ExamesTest, TheStoredAgeOfTheConsultationChoosesTheBand)
{
    // A boy of 10 years: the children's insulin limit.
    consultatest::insereConsultas(banco, {{20, 3, QDate(2024, 7, 1), "P", 35, 1.40, "", 0, 10}});
    consultatest::insereLinhasExames(banco, {20});
    consultatest::gravaValorExame(banco, 20, 3, 8.7);
    TfrmConsultas* c = abre(3);
    const TSlotExame* insulina = slotDe(c, 3);
    ASSERT_NE(insulina, nullptr);
    // The consultation stores age 10, which selects the children's band "< 8,7". The stored 8,7 is
    // not below the limit, so it is judged ALTERADO and the light shows.
    EXPECT_EQ(insulina->txtRefExame->text(), "< 8,7");
    EXPECT_EQ(insulina->txtResExame->text(), "ALTERADO");
    EXPECT_FALSE(insulina->ledIndExame->isHidden());
}

TEST_F(ExamesTest, ConfirmarStoresATypedValueEvenWithoutItsRow)
{
    consultatest::insereConsultas(banco, {{10, 1, QDate(2024, 3, 1), "A", 80, 1.75}});
    consultatest::insereLinhasExames(banco, {10});
    // A consultation without the value row of exam 5.
    executa({"DELETE FROM CONSULTAS_EXAMES WHERE CEX_CON__ = 10 AND CEX_EXA__ = 5"});
    TfrmConsultas* c = abre(1);
    const TSlotExame* homa = slotDe(c, 5);
    ASSERT_NE(homa, nullptr);
    c->btnAlterar->click();
    homa->txtValExame->setText("4,2");
    c->txtValExame01Exit(homa->Numero);
    // 4,2 is below 4,65, so NORMAL.
    EXPECT_EQ(homa->txtRefExame->text(), "< 4,65");
    EXPECT_EQ(homa->txtResExame->text(), "NORMAL");
    {
        consultatest::Respondedor resp; // "Finalizar Consulta" follows the saving
        c->btnConfirmar->click();
    }
    ASSERT_FALSE(c->EmEdicao());
    EXPECT_DOUBLE_EQ(consultatest::comprometido("SELECT CEX_VAL__ FROM CONSULTAS_EXAMES WHERE CEX_CON__ = 10 AND CEX_EXA__ = 5")
                         .toDouble(),
                     4.2);
    // One row for exam 5 means the save inserted it once rather than once per attempt.
    EXPECT_EQ(contaComprometido("SELECT COUNT(*) FROM CONSULTAS_EXAMES WHERE CEX_CON__ = 10 AND CEX_EXA__ = 5"), 1);
    // Every other shown value is written too, and only once.
    EXPECT_EQ(contaComprometido("SELECT COUNT(*) FROM CONSULTAS_EXAMES WHERE CEX_CON__ = 10"), 64);
}

TEST_F(ExamesTest, ACustomExamBeyondTheHundredAndThirtiethSlotGetsAPageAndKeepsItsValue)
{
    // 131 exams exceed the 130 slots of the ten built custom pages, so an eleventh page,
    // pnlGeralP11, must be made and shown for exam 131.
    criaPersonalizados(131);
    consultatest::insereConsultas(banco, {{10, 1, QDate(2024, 3, 1), "A", 80, 1.75}});
    consultatest::insereLinhasExames(banco, {10});
    TfrmConsultas* c = abre(1);
    EXPECT_EQ(c->ExamesVinculadosP, 131);
    ASSERT_EQ(c->PaginasExamesP.size(), 11);
    EXPECT_TRUE(c->PaginasExamesP[10]->isVisibleTo(c->ExamesP));
    EXPECT_EQ(c->PaginasExamesP[10]->objectName(), "pnlGeralP11");
    auto* campo = c->findChild<ui::NumberEdit*>("txtValExameP131");
    ASSERT_NE(campo, nullptr);
    EXPECT_EQ(ui::tag(campo), 131);
    EXPECT_TRUE(c->findChild<QFrame*>("pnlExameP131")->isVisibleTo(c->ExamesP));
    c->btnAlterar->click();
    campo->setText("6");
    // The custom slots have their own exit handler, given the custom slot number 131.
    c->txtValExameP01Exit(131);
    EXPECT_EQ(c->findChild<QLineEdit*>("txtRefExameP131")->text(), "< 5");
    // 6 is not below 5, so ALTERADO.
    EXPECT_EQ(c->findChild<QLineEdit*>("txtResExameP131")->text(), "ALTERADO");
    {
        consultatest::Respondedor resp; // "Finalizar Consulta" follows the saving
        c->btnConfirmar->click();
    }
    EXPECT_DOUBLE_EQ(consultatest::comprometido("SELECT CEP_VAL__ FROM CONSULTAS_EXAMESP WHERE CEP_CON__ = 10 AND CEP_EXA__ = 131")
                         .toDouble(),
                     6);
}

// The exam's name is one line: a pasted line break goes, as in the other
// one-line fields, and the name is stored on one line.
TEST_F(ExamesTest, ALineBreakPastedIntoTheExamsNameIsRemoved)
{
    ui::MessageRecorder rec;
    auto* w = new TfrmNovoExame(frmMenu);
    // The exam code is read right after construction, before any page is filled, and is used
    // afterwards to find the saved rows.
    const int exame = w->CodigoExame;
    w->txtNome->clear();
    // insert() is used to paste the text rather than set it. "ZINCO\r\nSÉRICO\n" becomes "ZINCO
    // SÉRICO": the inner break turns into one space and the trailing one is dropped.
    w->txtNome->insert(QString::fromUtf8("ZINCO\r\nSÉRICO\n"));
    w->txtUnidade->clear();
    w->txtUnidade->insert("ug/dL\r\n");
    EXPECT_EQ(w->txtNome->text(), QString::fromUtf8("ZINCO SÉRICO"));
    EXPECT_EQ(w->txtUnidade->text(), "ug/dL");
    w->show();
    // Five clicks of "Avançar" lead from the name page to the references page.
    for (int i = 0; i < 5; ++i)
        w->btnAvancar->click();
    ASSERT_EQ(w->PaginaAtual(), TfrmNovoExame::PaginaReferencias);
    // With the radio choices left as the wizard sets them, one "<" row is enough for "Finalizar"
    // to raise no message at all, which rec.isEmpty() checks.
    w->cboReferencia->setStoredText("<");
    w->txtValor01->setText("120");
    w->btnAdicionar->click();
    w->btnFinalizar->click();
    delete w;
    EXPECT_TRUE(rec.isEmpty()) << rec.texts().join("|").toStdString();
    EXPECT_EQ(consultatest::comprometido("SELECT EXP_NOM__ FROM EXAMESP WHERE EXP_COD__ = :E", {{"E", exame}}).toString(),
              QString::fromUtf8("ZINCO SÉRICO"));
    EXPECT_EQ(consultatest::comprometido("SELECT EXP_UNI__ FROM EXAMESP WHERE EXP_COD__ = :E", {{"E", exame}}).toString(),
              "ug/dL");
}

TEST_F(ExamesTest, AConsultationStartedWhileAnExamIsBeingFinishedKeepsItsLaterValue)
{
    consultatest::insereConsultas(banco, {{10, 1, QDate(2024, 3, 1), "A", 80, 1.75}});
    consultatest::insereLinhasExames(banco, {10});
    ui::MessageRecorder rec;
    // The wizard on this workstation...
    auto* w = new TfrmNovoExame(frmMenu);
    const int exame = w->CodigoExame;
    w->txtNome->setText("ZINCO SÉRICO");
    w->show();
    for (int i = 0; i < 5; ++i)
        w->btnAvancar->click();
    ASSERT_EQ(w->PaginaAtual(), TfrmNovoExame::PaginaReferencias);
    w->cboReferencia->setStoredText("<");
    w->txtValor01->setText("120");
    w->btnAdicionar->click();
    // ...while another workstation starts a consultation, which cannot see
    // the exam yet.
    db::Database outra;
    outra.open(banco);
    db::Transaction tr(outra);
    // This transaction is still open when the wizard finishes. Consultation 11 therefore gets rows
    // only for custom exams already committed, and the wizard in turn cannot see consultation 11.
    db::Query::execute(tr, "INSERT INTO CONSULTAS (CON_COD__, CON_PAC__, CON_DAT__, CON_MOD__, CON_IDA__) "
                           "VALUES (11, 1, '2024-04-01', 'A', 44)");
    db::Query::execute(tr, "INSERT INTO CONSULTAS_EXAMESP (CEP_CON__, CEP_EXA__, CEP_VAL__) SELECT 11, EXP_COD__, 0 FROM EXAMESP");
    // The wizard commits its exam and gives a value row to each consultation it can see, which is
    // consultation 10 only.
    w->btnFinalizar->click();
    tr.commit();
    delete w;
    EXPECT_EQ(rec.messages().size(), 0u) << rec.texts().join("|").toStdString();
    EXPECT_EQ(contaComprometido("SELECT COUNT(*) FROM CONSULTAS_EXAMESP WHERE CEP_EXA__ = :E", {{"E", exame}}), 1)
        << "only the consultation the wizard saw";

    // Consultation 11 has the later date, so the window opens on it even though it has no row for
    // the new exam.
    TfrmConsultas* c = abre(1);
    ASSERT_EQ(c->CodigoConsulta, 11);
    const TSlotExame* zinco = slotDe(c, exame, true);
    ASSERT_NE(zinco, nullptr);
    c->btnAlterar->click();
    // The value is set without calling the exit handler; "Confirmar" still writes it, creating the
    // missing row as in the earlier row-less test.
    zinco->txtValExame->setText("95");
    {
        consultatest::Respondedor resp; // "Finalizar Consulta" follows the saving
        c->btnConfirmar->click();
    }
    EXPECT_DOUBLE_EQ(consultatest::comprometido("SELECT CEP_VAL__ FROM CONSULTAS_EXAMESP WHERE CEP_CON__ = 11 AND CEP_EXA__ = :E",
                                                {{"E", exame}})
                         .toDouble(),
                     95);
}

// ---------------------------------------------------------------------------
// Slots made when first shown
// ---------------------------------------------------------------------------

namespace {

// What the bound slots of a sub-tab show: name, value, reference, result,
// light, read-only state and colour, one line per slot.
QStringList mostradoNosSlots(const TfrmConsultas* c, bool personalizados)
{
    // Each line joins name, value text, reference, result, light ("luz" or "-"), read-only state
    // ("ro"/"rw") and colour with "|". Comparing whole lists catches any difference, down to the
    // field colour, between slots made at opening and slots made later.
    const auto& v = personalizados ? c->SlotsExamesP : c->SlotsExames;
    const int n = personalizados ? c->ExamesVinculadosP : c->ExamesVinculados;
    QStringList linhas;
    for (int i = 0; i < n; ++i) {
        const TSlotExame& s = v[size_t(i)];
        linhas << QStringList{s.lblNomExame->text(), s.txtValExame->text(), s.txtRefExame->text(), s.txtResExame->text(),
                              s.ledIndExame->isHidden() ? "-" : "luz", ui::isReadOnly(s.txtValExame) ? "ro" : "rw",
                              ui::fieldColor(s.txtValExame).name()}
                      .join('|');
    }
    return linhas;
}

} // namespace

// A window opened on the plan makes no slot; a sub-tab shown for the first
// time, after moves in the list and while editing, shows exactly what it
// shows when its slots were there from the opening on.
TEST_F(ExamesTest, SlotsMadeWhenFirstShownShowTheConsultationShownThen)
{
    criaPersonalizados(2);
    consultatest::insereConsultas(banco, {{10, 1, QDate(2024, 3, 1), "A", 80, 1.75, "", 0, 44},
                                          {11, 1, QDate(2024, 6, 1), "A", 80, 1.75, "", 0, 44}});
    consultatest::insereLinhasExames(banco, {10, 11});
    consultatest::gravaValorExame(banco, 10, 1, 120);
    consultatest::gravaValorExame(banco, 11, 1, 90);
    // The final true writes to the custom table: exam 2 here is PERSONALIZADO 2, which later shows
    // 6,00.
    consultatest::gravaValorExame(banco, 10, 2, 6, true);
    consultatest::gravaValorExame(banco, 11, 2, 3, true);

    // Slots there from the opening: the older consultation, then "Alterar".
    TfrmConsultas* c = abre(1);
    c->datHistorico.first();
    ASSERT_EQ(c->CodigoConsulta, 10);
    // Built-in slots are captured before "Alterar" (read-only); custom slots are captured during
    // editing (writable). The second half repeats that order so both lists can be compared line
    // for line.
    const QStringList fixos = mostradoNosSlots(c, false);
    c->btnAlterar->click();
    ASSERT_TRUE(c->EmEdicao());
    const QStringList personalizados = mostradoNosSlots(c, true);
    c->btnCancelar->click();
    consultatest::fechaConsultas();
    ASSERT_EQ(fixos.size(), 64);
    ASSERT_EQ(personalizados.size(), 2);
    EXPECT_TRUE(fixos[0].startsWith("GLICEMIA DE JEJUM:|120,00|75 A 99|ELEVADA|luz|ro|")) << fixos[0].toStdString();
    EXPECT_TRUE(personalizados[1].startsWith("PERSONALIZADO 2:|6,00|< 5|ALTERADO|luz|rw|"))
        << personalizados[1].toStdString();

    // The same moves with no slot until each sub-tab is shown.
    c = consultatest::abreConsultas(1);
    EXPECT_EQ(c->ExamesVinculados, 0);
    EXPECT_EQ(c->ExamesVinculadosP, 0);
    EXPECT_EQ(c->findChild<QFrame*>("pnlExame01"), nullptr);
    EXPECT_EQ(c->PrimeiroCampoExames(), nullptr);
    c->datHistorico.first();
    ASSERT_EQ(c->CodigoConsulta, 10);
    c->PageControl1->setCurrentWidget(c->tabExames);
    EXPECT_EQ(mostradoNosSlots(c, false), fixos);
    EXPECT_EQ(c->ExamesVinculadosP, 0) << "the custom sub-tab was not shown";
    // Editing starts on another tab, so the custom sub-tab becomes current in its page control
    // while the exams tab itself is not shown. Slots must not be made then.
    c->PageControl1->setCurrentWidget(c->tabPlano);
    c->btnAlterar->click();
    ASSERT_TRUE(c->EmEdicao());
    c->PageControl2->setCurrentWidget(c->tabExamesPersonalizados);
    EXPECT_EQ(c->ExamesVinculadosP, 0) << "the exams tab is not the one shown";
    c->PageControl1->setCurrentWidget(c->tabExames);
    EXPECT_EQ(mostradoNosSlots(c, true), personalizados);
    // Made once: shown again, the same slots.
    const QFrame* pagina = c->PaginasExamesP.value(0);
    c->PageControl1->setCurrentWidget(c->tabPlano);
    c->PageControl1->setCurrentWidget(c->tabExames);
    EXPECT_EQ(c->PaginasExamesP.value(0), pagina);
    EXPECT_EQ(c->PaginasExamesP.size(), 10);
}

// "Confirmar" with the exams never shown writes the other fields and leaves
// every stored exam value as it was.
TEST_F(ExamesTest, ConfirmarWithTheExamsNeverShownKeepsTheirStoredValues)
{
    criaPersonalizados(2);
    consultatest::insereConsultas(banco, {{10, 1, QDate(2024, 3, 1), "A", 80, 1.75, "", 0, 44}});
    consultatest::insereLinhasExames(banco, {10});
    consultatest::gravaValorExame(banco, 10, 1, 120);
    consultatest::gravaValorExame(banco, 10, 2, 6, true);
    // Collects every "exam=value" pair of consultation 10, ordered by exam code, into one string.
    // Any row changed, added or removed by the save alters the string.
    const QString valores = "SELECT LIST(CEX_EXA__ || '=' || CEX_VAL__, ';') FROM "
                            "(SELECT CEX_EXA__, CEX_VAL__ FROM CONSULTAS_EXAMES WHERE CEX_CON__ = 10 ORDER BY CEX_EXA__)";
    const QString valoresP = "SELECT LIST(CEP_EXA__ || '=' || CEP_VAL__, ';') FROM "
                             "(SELECT CEP_EXA__, CEP_VAL__ FROM CONSULTAS_EXAMESP WHERE CEP_CON__ = 10 ORDER BY CEP_EXA__)";
    const QString antes = consultatest::comprometido(valores).toString();
    const QString antesP = consultatest::comprometido(valoresP).toString();
    ASSERT_TRUE(antes.contains("1=120")) << antes.toStdString();
    ASSERT_TRUE(antesP.contains("2=6")) << antesP.toStdString();

    // abreConsultas alone: the exam slots are never built in this window before saving.
    TfrmConsultas* c = consultatest::abreConsultas(1);
    c->btnAlterar->click();
    c->txtPesoC->setValue(82.5);
    {
        consultatest::Respondedor resp; // "Finalizar Consulta" follows the saving
        c->btnConfirmar->click();
    }
    ASSERT_FALSE(c->EmEdicao());
    // Saving did not build slots either.
    EXPECT_EQ(c->ExamesVinculados + c->ExamesVinculadosP, 0);
    EXPECT_DOUBLE_EQ(consultatest::comprometido("SELECT CON_PES__ FROM CONSULTAS WHERE CON_COD__ = 10").toDouble(), 82.5);
    EXPECT_EQ(consultatest::comprometido(valores).toString(), antes);
    EXPECT_EQ(consultatest::comprometido(valoresP).toString(), antesP);
    // Shown afterwards, the slots hold the stored values.
    consultatest::mostraExames(c);
    ASSERT_NE(slotDe(c, 1), nullptr);
    EXPECT_EQ(slotDe(c, 1)->txtValExame->value(), 120);
    ASSERT_NE(slotDe(c, 2, true), nullptr);
    EXPECT_EQ(slotDe(c, 2, true)->txtValExame->value(), 6);
}

// ---------------------------------------------------------------------------
// The printed table and the reference window
// ---------------------------------------------------------------------------

TEST_F(ExamesTest, ThePrintedTableShowsOneColumnPerDateWithItsLastValue)
{
    // Only glucose (1) and exam 2 are shown. Consultations 10 and 11 share 10/03/2026 with glucose
    // 90 and 110. Consultation 12 on 02/04/2026 has only exam 2 = 150.
    mostraSomente(2);
    consultatest::insereConsultas(banco, {{10, 1, QDate(2026, 3, 10), "A", 80, 1.75},
                                          {11, 1, QDate(2026, 3, 10), "A", 80, 1.75},
                                          {12, 1, QDate(2026, 4, 2), "A", 80, 1.75}});
    consultatest::insereLinhasExames(banco, {10, 11, 12});
    consultatest::gravaValorExame(banco, 10, 1, 90);
    consultatest::gravaValorExame(banco, 11, 1, 110);
    consultatest::gravaValorExame(banco, 12, 2, 150);
    TfrmConsultas* c = abre(1);
    QStringList textos;
    int paginas = 0;
    QString relatorio;
    ui::ScopedModalRunner runner([&](QDialog& d) {
        if (auto* imprimir = qobject_cast<TfrmImprimir*>(&d)) {
            relatorio = imprimir->frxRelatorio->name();
            const report::Document& doc = imprimir->frxRelatorio->prepare();
            paginas = doc.pageCount();
            textos = doc.pages[0].textList();
        }
    });
    c->btnExamesClick();
    EXPECT_EQ(relatorio, "Histórico");
    EXPECT_EQ(paginas, 1);
    // The title is checked both as a single text and across the joined texts, since it may be laid
    // out as more than one piece.
    EXPECT_TRUE(textos.contains("RESULTADOS DOS EXAMES") || textos.join("\n").contains("RESULTADOS DOS EXAMES"));
    EXPECT_TRUE(textos.contains("GLICEMIA DE JEJUM (mg/dL)"));
    EXPECT_TRUE(textos.contains("GLICEMIA 120 MINUTOS APÓS SOBRECARGA (mg/dL)"));
    // One column per date: the shared date appears once, and it carries 110 from consultation 11,
    // not 90.
    EXPECT_EQ(textos.count("10/03/2026"), 1);
    EXPECT_EQ(textos.count("02/04/2026"), 1);
    EXPECT_TRUE(textos.contains("110"));
    EXPECT_FALSE(textos.contains("90"));
    EXPECT_TRUE(textos.contains("150"));
    EXPECT_FALSE(textos.join("|").contains("INSULINA")) << "hidden exams stay out";
    // The report query is closed again once the printing dialog is done.
    EXPECT_FALSE(c->qryRelExames.isOpen());
}

TEST_F(ExamesTest, ThePrintedTableOfManyDatesContinuesWithItsRowHeaders)
{
    mostraSomente(3);
    QList<Consulta> consultas;
    // Forty consultations 30 days apart give forty date columns, which cannot fit on one page.
    // Glucose varies as 80 + code mod 7, so code 100 stores 82.
    for (int i = 0; i < 40; ++i)
        consultas.append({100 + i, 1, QDate(2020, 1, 6).addDays(i * 30), "A", 80, 1.75});
    consultatest::insereConsultas(banco, consultas);
    for (const Consulta& k : consultas) {
        consultatest::insereLinhasExames(banco, {k.codigo});
        consultatest::gravaValorExame(banco, k.codigo, 1, 80 + k.codigo % 7);
    }
    TfrmConsultas* c = abre(1);
    int paginas = 0;
    bool cabecalhosEmTodas = true;
    ui::ScopedModalRunner runner([&](QDialog& d) {
        if (auto* imprimir = qobject_cast<TfrmImprimir*>(&d)) {
            const report::Document& doc = imprimir->frxRelatorio->prepare();
            paginas = doc.pageCount();
            // Every page, not only the first, must repeat the row header of the third shown exam
            // and carry a page-number text.
            for (const report::Page& p : doc.pages)
                cabecalhosEmTodas = cabecalhosEmTodas && p.findText("INSULINA DE JEJUM (µUI/mL)") && p.findText("Página ");
        }
    });
    c->btnExamesClick();
    EXPECT_GT(paginas, 1);
    EXPECT_TRUE(cabecalhosEmTodas);
}

TEST_F(ExamesTest, APatientWithoutExamRowsGetsANoticeAndNoReport)
{
    consultatest::insereConsultas(banco, {{10, 2, QDate(2024, 3, 1), "A", 60, 1.60}});
    TfrmConsultas* c = abre(2);
    // The recorder is created after the window is open, so only the two notices from the clicks
    // are counted.
    ui::MessageRecorder rec;
    QStringList vistas;
    // Any dialog that opened would be recorded here; none may appear.
    ui::ScopedModalRunner runner([&](QDialog& d) { vistas << d.objectName(); });
    c->btnExamesClick();
    c->btnExamesPClick();
    EXPECT_EQ(rec.texts(), QStringList({"Não existe nenhum Exame.", "Não existe nenhum Exame."}));
    EXPECT_TRUE(vistas.isEmpty());
}

TEST_F(ExamesTest, TheReferenceButtonsShowThePictureOrTheCustomRows)
{
    // EXP_SEX__ = 0 and EXP_IDA__ = 1 are the first and second radio indexes, so the window must
    // show sex checked and age unchecked, with the two sex rows in its grid.
    executa({"INSERT INTO EXAMESP (EXP_COD__, EXP_NOM__, EXP_UNI__, EXP_SEX__, EXP_IDA__, EXP_OBS__) "
             "VALUES (1, 'CORTISOL SALIVAR', 'µg/dL', 0, 1, 'COLETA ÀS 23 HORAS')",
             "INSERT INTO EXAMESP_REF (EXR_EXA__, EXR_SEX__, EXR_IDA_1, EXR_IDA_2, EXR_REF__, EXR_VAL_1) "
             "VALUES (1, 'MASCULINO', '0', '0', '<', '0,3')",
             "INSERT INTO EXAMESP_REF (EXR_EXA__, EXR_SEX__, EXR_IDA_1, EXR_IDA_2, EXR_REF__, EXR_VAL_1) "
             "VALUES (1, 'FEMININO', '0', '0', '<', '0,4')"});
    TfrmConsultas* c = abre(1);
    QSize figura;
    QString nome, obs;
    // Each starting value is the opposite of what is expected, so if the callback never runs the
    // checks fail.
    bool sexo = false, idade = true, painelP = true;
    int linhas = 0;
    ui::ScopedModalRunner runner([&](QDialog& d) {
        auto* r = qobject_cast<TfrmExamesRef*>(&d);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->windowTitle(), "Referências");
        // The built-in window shows the picture and hides the custom panel; the custom window
        // shows neither picture nor image label, so label visibility tells the two apart.
        if (r->imgExames->isVisible()) {
            figura = r->imgExames->pixmap().size();
            painelP = r->pnlExamesP->isVisible();
        } else {
            nome = r->txtNome->text();
            obs = r->memOBS->text();
            sexo = r->chkSexo->isChecked();
            idade = r->chkIdade->isChecked();
            linhas = r->grdReferencias->model()->rowCount();
        }
    });
    c->btnRefExame01Click(1);
    EXPECT_FALSE(figura.isEmpty()) << "the delivered picture of exam 1";
    EXPECT_FALSE(painelP);
    // Destroys the first reference dialog before the second click opens another.
    ui::processDeferredDeletes();
    c->btnRefExameP01Click(1);
    EXPECT_EQ(nome, "CORTISOL SALIVAR");
    EXPECT_EQ(obs, "COLETA ÀS 23 HORAS");
    EXPECT_TRUE(sexo);
    EXPECT_FALSE(idade);
    EXPECT_EQ(linhas, 2);
}

// ---------------------------------------------------------------------------
// The custom-exam wizard
// ---------------------------------------------------------------------------

namespace {

// The wizard shown without a modal loop, on its reference page.
TfrmNovoExame* abreAssistente(const QString& nome, bool sexo, bool idade)
{
    // Shown without a modal loop so the test can click through it. Button 0 means "varies" and
    // button 1 "does not", the index stored in EXP_SEX__ and EXP_IDA__.
    auto* w = new TfrmNovoExame(frmMenu);
    w->show();
    w->txtNome->setText(nome);
    w->txtUnidade->setText("mg/dL");
    w->radSexo->button(sexo ? 0 : 1)->setChecked(true);
    w->radIdade->button(idade ? 0 : 1)->setChecked(true);
    for (int i = 0; i < 5; ++i)
        w->btnAvancar->click();
    return w;
}

void adiciona(TfrmNovoExame* w, int ate, const QString& tipo, const QString& v1, const QString& v2 = {})
{
    // A negative age leaves the final age alone, for wizards whose age field is read-only.
    if (ate >= 0)
        w->txtIdade02->setValue(ate);
    w->cboReferencia->setStoredText(tipo);
    w->txtValor01->setText(v1);
    // The second value is always set, so a leftover value from an earlier row never carries over.
    w->txtValor02->setText(v2);
    w->btnAdicionar->click();
}

QStringList linhasDaGrade(TfrmNovoExame* w)
{
    QStringList r;
    const QAbstractItemModel* m = w->grdReferencias->model();
    for (int i = 0; i < m->rowCount(); ++i) {
        QStringList celulas;
        for (int j = 0; j < 3; ++j)
            celulas << m->index(i, j).data().toString();
        r << celulas.join(' ');
    }
    return r;
}

} // namespace

TEST_F(ExamesTest, TheWizardBuildsAnAgeChainAndGivesEveryConsultationARow)
{
    consultatest::insereConsultas(banco, {{10, 1, QDate(2024, 3, 1), "A", 80, 1.75, "", 0, 9},
                                          {11, 1, QDate(2024, 4, 1), "A", 80, 1.75, "", 0, 10},
                                          {12, 1, QDate(2024, 5, 1), "A", 80, 1.75, "", 0, 40}});
    consultatest::insereLinhasExames(banco, {10, 11, 12});
    ui::MessageRecorder rec;
    auto* w = new TfrmNovoExame(frmMenu);
    w->show();
    // No name: refused.
    w->btnAvancar->click();
    EXPECT_EQ(rec.texts().value(0), "Impossível Continuar. Não foi informado o nome do exame.");
    EXPECT_EQ(w->PaginaAtual(), TfrmNovoExame::PaginaNome);
    delete w;

    w = abreAssistente("FERRO LIVRE", false, true);
    ASSERT_EQ(w->PaginaAtual(), TfrmNovoExame::PaginaReferencias);
    EXPECT_FALSE(w->btnAvancar->isVisible());
    EXPECT_TRUE(w->btnReiniciar->isVisible());
    EXPECT_EQ(w->lblVoltarPara->text(), "Voltar para\nIdade");
    EXPECT_TRUE(w->lblAvancarPara->text().isEmpty());
    EXPECT_EQ(w->cboSexo->storedText(), "TODOS");
    EXPECT_FALSE(ui::isReadOnly(w->txtIdade02));
    // "< Voltar" is refused on this page.
    w->btnVoltar->click();
    EXPECT_EQ(rec.last().text, "Impossível Voltar. Se for necessário realizar alterações reinicie o assistente.");
    EXPECT_EQ(w->PaginaAtual(), TfrmNovoExame::PaginaReferencias);
    // Refusals of the entry line.
    adiciona(w, 0, "ENTRE", "1", "2");
    EXPECT_EQ(rec.last().text, "Impossível continuar. \nA Idade Inicial não pode ser maior e nem igual a Idade Final");
    adiciona(w, 9, "ENTRE", "5", "5");
    EXPECT_EQ(rec.last().text, "Impossível continuar. \nValor Inicial do Intervalo não pode ser maior e nem igual ao Valor Final");
    adiciona(w, 9, "ENTRE", "5", "");
    EXPECT_EQ(rec.last().text, "Impossível continuar. \nValor de Referência Inválido ou não Informado.");
    adiciona(w, 9, "<", "");
    EXPECT_EQ(rec.last().text, "Impossível continuar. \nValor de Referência Inválido ou não Informado.");
    EXPECT_EQ(linhasDaGrade(w).size(), 0);

    adiciona(w, 9, "ENTRE", "3,5", "5");
    // After the 0–9 band the next band starts at 10, and the final age is preset to 999.
    EXPECT_EQ(w->txtIdade01->value(), 10);
    EXPECT_EQ(w->txtIdade02->value(), 999);
    adiciona(w, 17, "ENTRE", "4", "6");
    // Without the open-ended band the chain is incomplete.
    const int antes = int(rec.messages().size());
    // With bands 0–9 and 10–17 but no open-ended one, "Finalizar" is refused, and with exactly one
    // message.
    w->btnFinalizar->click();
    EXPECT_EQ(rec.last().text, "Os Dados Informados estão inconcistentes ou Incompletos.");
    EXPECT_EQ(int(rec.messages().size()), antes + 1);
    adiciona(w, 999, ">", "10");
    EXPECT_EQ(linhasDaGrade(w), QStringList({"TODOS 0 9", "TODOS 10 17", "TODOS > 18"}));
    // Once the open-ended band closes the chain, no further row can be added.
    EXPECT_FALSE(w->btnAdicionar->isEnabled());
    const int exame = w->CodigoExame;
    w->btnFinalizar->click();
    delete w;
    EXPECT_EQ(contaComprometido("SELECT COUNT(*) FROM EXAMESP WHERE EXP_COD__ = :E AND EXP_NOM__ = 'FERRO LIVRE' "
                                "AND EXP_SEX__ = 1 AND EXP_IDA__ = 0",
                                {{"E", exame}}),
              1);
    // Each of the three consultations gets a row for the new exam, stored as 0.
    EXPECT_EQ(contaComprometido("SELECT COUNT(*) FROM CONSULTAS_EXAMESP WHERE CEP_EXA__ = :E AND CEP_VAL__ = 0", {{"E", exame}}), 3);

    // In the next consultation window: each consultation's age takes its band.
    consultatest::gravaValorExame(banco, 10, exame, 4, true);
    consultatest::gravaValorExame(banco, 11, exame, 4, true);
    consultatest::gravaValorExame(banco, 12, exame, 4, true);
    TfrmConsultas* c = abre(1);
    const TSlotExame* s = slotDe(c, exame, true);
    ASSERT_NE(s, nullptr);
    // Each consultation's stored age picks its band, while the stored value stays 4. Age 9 falls
    // in 0–9 (3,5 A 5, NORMAL). Age 10 falls in 10–17 (4 A 6, NORMAL). Age 40 falls in the open
    // band (> 10, ALTERADO).
    const QStringList esperado[] = {{"3,5 A 5", "NORMAL"}, {"4 A 6", "NORMAL"}, {"> 10", "ALTERADO"}};
    // first() and then next() visit consultations 10, 11 and 12 in date order, matching the order
    // of esperado.
    c->datHistorico.first();
    for (const QStringList& e : esperado) {
        EXPECT_EQ(s->txtRefExame->text(), e[0]) << c->CodigoConsulta;
        EXPECT_EQ(s->txtResExame->text(), e[1]) << c->CodigoConsulta;
        // The result words and references whole on every tab.
        const QStringList cortes = testsupport::textosCortadosEmCadaAba(c);
        EXPECT_TRUE(cortes.isEmpty()) << cortes.join('\n').toStdString();
        c->datHistorico.next();
    }
}

TEST_F(ExamesTest, TheWizardRefusesAnIncompleteSexChainAndCancelLeavesNothing)
{
    ui::MessageRecorder rec;
    TfrmNovoExame* w = abreAssistente("PTH", true, true);
    // An exam that varies with sex starts its chain with MASCULINO.
    EXPECT_EQ(w->cboSexo->storedText(), "MASCULINO");
    QStringList cortes = testsupport::textosCortados(w); // the sex, "ENTRE" and the grid whole
    // Bands 0–17 and 18–999 close the male chain.
    adiciona(w, 17, "<", "50");
    adiciona(w, 999, "<", "65");
    // The male chain is closed: the female one begins.
    EXPECT_EQ(w->cboSexo->storedText(), "FEMININO");
    cortes << testsupport::textosCortados(w);
    EXPECT_TRUE(cortes.isEmpty()) << cortes.join('\n').toStdString();
    // The female chain starts over with both ages reset to 0.
    EXPECT_EQ(w->txtIdade01->value(), 0);
    EXPECT_EQ(w->txtIdade02->value(), 0);
    // "Finalizar" is refused while the female chain is empty.
    w->btnFinalizar->click();
    EXPECT_EQ(rec.last().text, "Os Dados Informados estão inconcistentes ou Incompletos.");
    const int exame = w->CodigoExame;
    // "Cancelar" must leave neither the exam nor its reference rows, even though rows were already
    // added to the grid.
    w->btnCancelarClick();
    delete w;
    EXPECT_EQ(contaComprometido("SELECT COUNT(*) FROM EXAMESP WHERE EXP_COD__ = :E", {{"E", exame}}), 0);
    EXPECT_EQ(contaComprometido("SELECT COUNT(*) FROM EXAMESP_REF WHERE EXR_EXA__ = :E", {{"E", exame}}), 0);

    // Sex only: male, then female; a third row refused.
    w = abreAssistente("PROLACTINA LIVRE", true, false);
    // Without age variation the final age cannot be typed, so adiciona is given -1.
    EXPECT_TRUE(ui::isReadOnly(w->txtIdade02)) << "the range does not vary with age";
    adiciona(w, -1, "ENTRE", "2", "18");
    EXPECT_EQ(w->cboSexo->storedText(), "FEMININO");
    adiciona(w, -1, "ENTRE", "2", "29");
    // A third row is refused: one male and one female row are the limit when only sex varies.
    adiciona(w, -1, "ENTRE", "2", "30");
    EXPECT_EQ(rec.last().text, "Impossível continuar. \nVariando somente com o sexo só são permitidos dois valore de "
                               "Normalidade, um Masculino e um Feminino");
    EXPECT_EQ(linhasDaGrade(w).size(), 2);
    // "Reiniciar" takes the rows back and returns to the first page.
    rec.answerNext(true);
    w->btnReiniciar->click();
    EXPECT_EQ(rec.last().text, "Tem Certeza de que Deseja Reiniciar a Inclusão do Exame?");
    EXPECT_EQ(w->PaginaAtual(), TfrmNovoExame::PaginaNome);
    EXPECT_EQ(linhasDaGrade(w).size(), 0);
    delete w; // closing any other way rolls everything back
    // The whole custom table is empty: neither the cancelled PTH exam nor this restarted one was
    // saved.
    EXPECT_EQ(contaComprometido("SELECT COUNT(*) FROM EXAMESP"), 0);
}

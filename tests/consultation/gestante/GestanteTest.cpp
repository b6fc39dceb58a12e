// The pregnancy weight-gain follow-up on a real database, from the control
// panel: the start dialog and its refusals, the weekly rows, the chart, the
// edit of the real gains, deleting, locating, the table check, the printout
// and the reference wizard.

#include <gtest/gtest.h>

#include "ConsultasTestSupport.h"
#include "TestSupport.h"
#include "app/comum/untImprimir.h"
#include "app/untMenu.h"
#include "consultation/untEscolheModuloF.h"
#include "consultation/gestante/untEstatura.h"
#include "consultation/gestante/untGestante.h"
#include "consultation/gestante/untLocalizaGestante.h"
#include "consultation/gestante/untSeguimento.h"
#include "platform/db/Database.h"
#include "platform/report/Document.h"
#include "platform/ui/Errors.h"
#include "platform/ui/Fields.h"
#include "platform/ui/Grid.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Windows.h"
#include "platform/ui/Wizard.h"

#include <QApplication>
#include <QTest>
#include <QChart>
#include <QChartView>
#include <QCloseEvent>
#include <QLabel>
#include <QLineSeries>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QValueAxis>

using apptest::Paciente;

namespace {

// The refusal text for a stature that is zero, negative or typed in centimetres; three cases of
// StartDialogRefusals expect exactly this string, newline included, so it must match the dialog
// word for word.
const QString kEstaturaInvalida =
    QString::fromUtf8("Estatura inválida ou não informada.\nLembre-se de colocar a estatura em metros.");

// Each test gets its own control panel and database through PainelTeste, opens the follow-up
// window directly or through the panel's buttons, and answers every modal dialog through
// ScopedModalRunner so no click blocks.
class GestanteTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Two female patients, codes 1 and 2; patient 2's follow-up lets the locator test show
        // that another patient's rows are left out.
        painel = std::make_unique<apptest::PainelTeste>(QList<Paciente>{
            {1, "MARIA SOUZA", "FEMININO", QDate(1990, 8, 1), ""},
            {2, "JULIANA PRADO", "FEMININO", QDate(1988, 2, 3), ""},
        });
        // The database file path, kept so tests can write rows directly with consultatest::executa
        // or open a second connection on the same file.
        banco = painel->banco().path();
    }
    void TearDown() override
    {
        // Both windows are global pointers that stay null when a test never opened them; they are
        // deleted, and pending deferred deletions flushed, before the panel they are parented to
        // is destroyed.
        delete frmGestante;
        delete frmSeguimento;
        ui::processDeferredDeletes();
        painel.reset();
    }

    // The follow-up window of a patient, shown without a modal loop.
    TfrmGestante* abre(int paciente, const QString& nome)
    {
        // createOnce fills the global frmGestante with frmMenu as parent; tests that want a new
        // window delete frmGestante first. A plain show() instead of the modal path lets the test
        // keep driving the window after each click.
        TfrmGestante* g = ui::createOnce(frmGestante, static_cast<QWidget*>(frmMenu));
        g->CodigoPaciente = paciente;
        g->lblPaciente->setText(nome);
        g->show();
        return g;
    }

    // "Iniciar Acompanhamento" with the start dialog answered by `resposta`.
    void inicia(TfrmGestante* g, const std::function<void(TfrmEstatura&)>& resposta)
    {
        ui::ScopedModalRunner runner([&](QDialog& d) {
            if (auto* e = qobject_cast<TfrmEstatura*>(&d))
                resposta(*e);
        });
        // The click opens TfrmEstatura modally and the runner passes it to resposta; any other
        // dialog opened meanwhile fails the cast and is left to the runner.
        g->btnIniciar->click();
    }
    // Builds a responder that sets stature and weight as numbers, without typing, and presses
    // Confirmar; TypedNumbersAreStoredOrRefusedWithTheFieldsName types keys instead to exercise
    // the parsing.
    static std::function<void(TfrmEstatura&)> medidas(double estatura, double peso)
    {
        return [estatura, peso](TfrmEstatura& e) {
            e.txtEstatura->setValue(estatura);
            e.txtPeso->setValue(peso);
            e.btnConfirmar->click();
        };
    }

    // Reads one value with named parameters; it checks what is stored, apart from what the window
    // holds, as in EditingTheRealGains where the sum stays 0 before Confirmar.
    QVariant comprometido(const QString& sql, const QList<QPair<QString, QVariant>>& p = {})
    {
        return consultatest::comprometido(sql, p);
    }
    int conta(const char* tabela)
    {
        // The table name is spliced into the SQL text through arg, so only fixed names written in
        // the tests belong here.
        return comprometido(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QString::fromLatin1(tabela))).toInt();
    }

    std::unique_ptr<apptest::PainelTeste> painel;
    QString banco;
};

// Copies a chart series' points so they can be compared with a QList literal.
QList<QPointF> pontos(QLineSeries* s)
{
    return s->points();
}

} // namespace

TEST_F(GestanteTest, StartingWritesTheFollowUpAndItsFortyOneWeeksCommitted)
{
    // A fresh window with no follow-up shows the bare title and hides lblPaciente even though abre
    // set its text; a started follow-up moves the name into the title.
    TfrmGestante* g = abre(1, "MARIA SOUZA");
    EXPECT_EQ(g->windowTitle(), TfrmGestante::TituloJanela);
    EXPECT_TRUE(g->lblPaciente->isHidden());
    QString rotulo;
    // The start dialog is read before it is answered, to check it names the patient with the
    // "PACIENTE: " prefix.
    inicia(g, [&](TfrmEstatura& e) {
        rotulo = e.lblPaciente->text();
        medidas(1.60, 58)(e);
    });
    EXPECT_EQ(rotulo, "PACIENTE: MARIA SOUZA");
    ASSERT_GT(g->CodigoAcompanhamento, 0);
    const QList<QPair<QString, QVariant>> k = {{"K", g->CodigoAcompanhamento}};

    // Committed at once, without any edit: read through the panel.
    EXPECT_EQ(conta("GESTANTES"), 1);
    // The start date is the panel's DataAtual, not the system clock.
    EXPECT_EQ(comprometido("SELECT GES_INC__ FROM GESTANTES WHERE GES_COD__ = :K", k).toDate(), frmMenu->DataAtual.date());
    EXPECT_EQ(comprometido("SELECT GES_PAC__ FROM GESTANTES WHERE GES_COD__ = :K", k).toInt(), 1);
    // 57,6 agrees with 22,5 × 1,60² (22,5 × 2,56), and the 11,52 of the next line is a fifth of
    // it.
    EXPECT_NEAR(comprometido("SELECT GES_PIP_G FROM GESTANTES WHERE GES_COD__ = :K", k).toDouble(), 57.6, 1e-9);
    EXPECT_NEAR(comprometido("SELECT GES_GPE__ FROM GESTANTES WHERE GES_COD__ = :K", k).toDouble(), 11.52, 1e-9);
    // One row for each week 0 to 40 is written at start, which is why the grid has 41 rows.
    EXPECT_EQ(comprometido("SELECT COUNT(*) FROM GESTANTES_PESOS WHERE PES_GES__ = :K", k).toInt(), 41);
    struct Semana { int w; double kg; };
    // Spot weeks of the expected kilograms: weeks 0 to 4 are 0, week 5 is 0,5 % of 11,52 = 0,0576,
    // week 12 is 10 % = 1,152, week 24 is 50 % = 5,76 and week 40 the whole 11,52.
    for (const Semana s : {Semana{0, 0}, {4, 0}, {5, 0.0576}, {12, 1.152}, {24, 5.76}, {40, 11.52}}) {
        EXPECT_NEAR(comprometido("SELECT PES_ESP_K FROM GESTANTES_PESOS WHERE PES_GES__ = :K AND PES_SEM__ = :W",
                                 {{"K", g->CodigoAcompanhamento}, {"W", s.w}}).toDouble(), s.kg, 1e-9) << s.w;
    }
    // The expected share of the total gain reached by each week, percent,
    // and the gain it gives for 1,60 m (11,52 kg in all).
    const double partes[41] = {0,    0,    0,    0,    0,    0.5,  1,    1.5,  2,    4,    6,    8,    10,   12.5,
                               15,   17.5, 20,   25,   30,   35,   40,   42.5, 45,   47.5, 50,   55,   60,   65,
                               70,   72.5, 75,   77.5, 80,   82.5, 85,   87.5, 90,   92.5, 95,   97.5, 100};
    // Every week is checked twice: PES_ESP_P holds the percentage from partes and PES_ESP_K that
    // share of the total gain, so week 20 at 40 % is 4,608 kg.
    for (int w = 0; w <= 40; ++w) {
        const QList<QPair<QString, QVariant>> kw = {{"K", g->CodigoAcompanhamento}, {"W", w}};
        EXPECT_NEAR(comprometido("SELECT PES_ESP_P FROM GESTANTES_PESOS WHERE PES_GES__ = :K AND PES_SEM__ = :W", kw)
                        .toDouble(),
                    partes[w], 1e-9) << w;
        EXPECT_NEAR(comprometido("SELECT PES_ESP_K FROM GESTANTES_PESOS WHERE PES_GES__ = :K AND PES_SEM__ = :W", kw)
                        .toDouble(),
                    partes[w] * 11.52 / 100, 1e-9) << w;
    }
    // No real gain is recorded at start; every PES_REA__ begins at 0.
    EXPECT_EQ(comprometido("SELECT SUM(PES_REA__) FROM GESTANTES_PESOS WHERE PES_GES__ = :K", k).toDouble(), 0);

    // The window shows it.
    EXPECT_EQ(g->txtPIPG->text(), "57,60");
    EXPECT_EQ(g->txtGP->text(), "11,52");
    EXPECT_EQ(g->txtEstatura->text(), "1,60");
    EXPECT_EQ(g->txtPPG->text(), "58,00");
    EXPECT_EQ(g->windowTitle(), TfrmGestante::TituloJanela + " [MARIA SOUZA]");
    // The grid model holds the same 41 weeks as the table.
    EXPECT_EQ(g->dtsPeso.rowCount(), 41);
}

TEST_F(GestanteTest, StartDialogRefusals)
{
    TfrmGestante* g = abre(1, "MARIA SOUZA");
    // One case per dialog input: the expected message (empty when the start is accepted), which
    // field should hold focus after a refusal, and whether a GESTANTES row should then exist.
    struct Caso {
        const char* nome;
        double estatura, peso;
        QString mensagem;
        bool focoEstatura;
        bool grava;
    };
    // 10 m is still accepted while 165 is refused, which catches a stature typed in centimetres;
    // weight 0 is only reached once the stature passes.
    const Caso casos[] = {
        {"stature 0", 0, 58, kEstaturaInvalida, true, false},
        {"negative stature", -1.60, 58, kEstaturaInvalida, true, false},
        {"centimetres", 165, 58, kEstaturaInvalida, true, false},
        {"stature 10, weight 0", 10, 0, QString::fromUtf8("Peso inválido ou não informado."), false, false},
        {"stature 10 is accepted", 10, 58, QString(), false, true},
    };
    // The same window is reused for every case; since only the last is accepted, GESTANTES holds 0
    // rows until then and 1 after it.
    for (const Caso& c : casos) {
        ui::MessageRecorder rec;
        bool aberta = false;
        QWidget* foco = nullptr;
        QWidget* campoEstatura = nullptr;
        QWidget* campoPeso = nullptr;
        inicia(g, [&](TfrmEstatura& e) {
            // The dialog is made the active window so the focus set on a refusal lands inside it
            // and focusWidget can be compared with the field.
            QApplication::setActiveWindow(&e);
            campoEstatura = e.txtEstatura;
            campoPeso = e.txtPeso;
            medidas(c.estatura, c.peso)(e);
            // Read inside the responder, right after Confirmar, since a refusal leaves the dialog
            // open while an accepted start closes it.
            aberta = e.isVisible();
            foco = e.focusWidget();
        });
        if (c.mensagem.isEmpty()) {
            EXPECT_TRUE(rec.isEmpty()) << c.nome;
            EXPECT_FALSE(aberta) << c.nome;
        } else {
            EXPECT_EQ(rec.texts(), QStringList{c.mensagem}) << c.nome;
            EXPECT_TRUE(aberta) << c.nome << ": the dialog stays open";
            EXPECT_EQ(foco, c.focoEstatura ? campoEstatura : campoPeso) << c.nome;
        }
        EXPECT_EQ(conta("GESTANTES"), c.grava ? 1 : 0) << c.nome;
    }
}

// What is typed into the start dialog and the weekly grid is stored as
// typed or refused naming its field: no stature of 0,01 m or weight of 1e31
// kg, no weekly gain that stretches the chart to 1e31, and a loss stays a
// loss.
TEST_F(GestanteTest, TypedNumbersAreStoredOrRefusedWithTheFieldsName)
{
    // A 32-character text, a 1 and 31 zeros, which is typed as the value 1e31.
    const QString enorme = "1" + QString(31, '0');
    struct Caso {
        const char* nome;
        QString estatura, peso;
        QString recusa; // empty: the follow-up starts
    };
    // Values are typed as keystrokes, so the field's own parsing of the decimal comma and its
    // range check are what is tested; each message quotes the field's name and its allowed range.
    const Caso inicio[] = {
        {"a stature of 0,01 m", "0,01", "58", QString::fromUtf8("Impossível Continuar. O valor de \"Estatura\" deve estar entre 0,50 e 10.")},
        {"a weight of 1e31 kg", "1,60", enorme,
         QString::fromUtf8("Impossível Continuar. O valor de \"Peso\" deve estar entre 0 e 999.999,99.")},
        {"as typed", "1,60", "58,5", QString()},
    };
    TfrmGestante* g = abre(1, "MARIA SOUZA");
    for (const Caso& c : inicio) {
        SCOPED_TRACE(c.nome);
        ui::MessageRecorder rec;
        bool aberta = false;
        inicia(g, [&](TfrmEstatura& e) {
            QApplication::setActiveWindow(&e);
            // Each field is focused and its text selected first, so the keys replace the current
            // value instead of appending to it.
            for (auto [campo, texto] : {std::pair{e.txtEstatura, c.estatura}, {e.txtPeso, c.peso}}) {
                campo->setFocus();
                campo->selectAll();
                QTest::keyClicks(campo, texto);
            }
            e.btnConfirmar->click();
            aberta = e.isVisible();
        });
        EXPECT_EQ(rec.texts(), c.recusa.isEmpty() ? QStringList() : QStringList{c.recusa});
        EXPECT_EQ(aberta, !c.recusa.isEmpty());
        // A refused start writes nothing; only the "as typed" case leaves a row.
        EXPECT_EQ(conta("GESTANTES"), c.recusa.isEmpty() ? 1 : 0);
    }
    ASSERT_GT(g->CodigoAcompanhamento, 0);
    // Stored exactly as typed, 58,5 kg, without rounding to a whole number.
    EXPECT_DOUBLE_EQ(comprometido("SELECT GES_PPG__ FROM GESTANTES").toDouble(), 58.5);

    struct Semana {
        const char* nome;
        int semana;
        QString digitado;
        double gravado;
        QString recusa;
    };
    // Rows are week numbers, so index(c.semana, 3) is that week's "GP Real" cell; the refused 1e31
    // leaves week 20 at its stored 0.
    const Semana semanas[] = {
        {"a gain", 12, "2,5", 2.5, QString()},
        {"a loss stays a loss", 16, "-1,2", -1.2, QString()},
        {"1e31 kg", 20, enorme, 0,
         QString::fromUtf8("Impossível Continuar. O valor de \"GP Real\" deve estar entre -100 e 100.")},
    };
    // Edit mode is entered once for all three cells, which are then confirmed together.
    g->btnAlterar->click();
    ASSERT_TRUE(g->EmEdicao());
    // The window is made active so the cell editor takes focus and the typed keys reach it.
    QApplication::setActiveWindow(g);
    for (const Semana& c : semanas) {
        SCOPED_TRACE(c.nome);
        ui::MessageRecorder rec;
        const QModelIndex celula = g->dtsPeso.index(c.semana, 3);
        g->grdPesos->setFocus();
        g->grdPesos->setCurrentIndex(celula);
        g->grdPesos->edit(celula);
        ui::NumberEdit* editor = nullptr;
        // The cell editor is a NumberEdit under the viewport; the visible one is the editor just
        // opened for this cell.
        for (ui::NumberEdit* e : g->grdPesos->viewport()->findChildren<ui::NumberEdit*>())
            if (e->isVisible())
                editor = e;
        ASSERT_NE(editor, nullptr);
        QTest::keyClicks(editor, c.digitado);
        // Checks the minus of "-1,2" survives typing into the editor.
        EXPECT_EQ(editor->text(), c.digitado) << "the sign is not dropped";
        // Pushes the editor's text into the model, where the range check runs and any refusal
        // message is recorded.
        ui::commitGridEdit(g->grdPesos);
        EXPECT_EQ(rec.texts(), c.recusa.isEmpty() ? QStringList() : QStringList{c.recusa});
    }
    // In edit mode the start button carries the Confirmar label and commits the edit.
    g->btnIniciar->click(); // "Confirmar"
    ASSERT_FALSE(g->EmEdicao());
    for (const Semana& c : semanas)
        EXPECT_DOUBLE_EQ(comprometido("SELECT PES_REA__ FROM GESTANTES_PESOS WHERE PES_SEM__ = :W", {{"W", c.semana}}).toDouble(),
                         c.gravado) << c.nome;
    // 12,52 is the total expected gain 11,52 plus one; neither the 2,5 gain, the -1,2 loss nor the
    // refused 1e31 moves the axis.
    EXPECT_NEAR(g->eixoGanho->max(), 12.52, 1e-9) << "the chart keeps the scale of the expected gains";
}

TEST_F(GestanteTest, ChartOfExpectedAndRealGains)
{
    TfrmGestante* g = abre(1, "MARIA SOUZA");
    inicia(g, medidas(1.60, 58));
    // With every real gain at 0 the real series holds only the origin.
    EXPECT_EQ(pontos(g->serieReal), QList<QPointF>{QPointF(0, 0)}) << "no real gain: the single point (0, 0)";
    // Weeks 1 to 4 expect no gain and are left out: one point for week 0 plus 36 for weeks 5 to
    // 40.
    EXPECT_EQ(g->serieEsperado->count(), 37) << "week 0 and weeks 5 to 40";
    EXPECT_EQ(g->serieEsperado->at(0), QPointF(0, 0));
    EXPECT_EQ(g->serieEsperado->at(1).x(), 5);
    EXPECT_DOUBLE_EQ(g->eixoGanho->min(), 0);
    // The gain axis runs from 0 to the total expected gain plus 1 (11,52 + 1); the week axis runs
    // one past week 40 with a tick every 2 weeks.
    EXPECT_NEAR(g->eixoGanho->max(), 12.52, 1e-9);
    EXPECT_DOUBLE_EQ(g->eixoSemanas->min(), 0);
    EXPECT_DOUBLE_EQ(g->eixoSemanas->max(), 41);
    EXPECT_DOUBLE_EQ(g->eixoSemanas->tickInterval(), 2);
    EXPECT_EQ(g->serieEsperado->name(), "ESPERADO");
    EXPECT_EQ(g->serieReal->name(), "REAL");
    EXPECT_EQ(g->serieEsperado->pen().width(), 2);

    // Written to the file behind the window's back; the chart only changes once CarregaRegistro
    // reloads the follow-up.
    consultatest::executa(banco, {"UPDATE GESTANTES_PESOS SET PES_REA__ = 2 WHERE PES_SEM__ = 12",
                                  "UPDATE GESTANTES_PESOS SET PES_REA__ = 4.5 WHERE PES_SEM__ = 20"});
    g->CarregaRegistro(g->CodigoAcompanhamento);
    // Weeks whose real gain is 0 are skipped, apart from the origin.
    EXPECT_EQ(pontos(g->serieReal), QList<QPointF>({{0, 0}, {12, 2}, {20, 4.5}}));
}

TEST_F(GestanteTest, WeeksComeInWeekOrderWhateverTheOrderOfTheRows)
{
    // Follow-up 50 is built by hand, and its weeks are then inserted from 40 down to 0, the
    // reverse of week order.
    consultatest::executa(banco, {"INSERT INTO GESTANTES (GES_COD__, GES_INC__, GES_PAC__, GES_EST__, GES_PPG__) "
                                  "VALUES (50, '2014-03-01', 1, 1.6, 58)"});
    QStringList inserts;
    // Expected values come from TfrmEstatura's own P table and GanhoEsperado; real gains are w / 4
    // on every fourth week (4 gives 1, 8 gives 2, up to 40 giving 10) and 0 elsewhere.
    for (int w = 40; w >= 0; --w)
        inserts << QStringLiteral("INSERT INTO GESTANTES_PESOS (PES_GES__, PES_SEM__, PES_ESP_P, PES_ESP_K, PES_REA__) "
                                  "VALUES (50, %1, %2, %3, %4)")
                       .arg(w).arg(TfrmEstatura::P[w]).arg(TfrmEstatura::GanhoEsperado(1.6, w)).arg(w % 4 == 0 ? w / 4.0 : 0);
    // All 41 inserts go through one call.
    consultatest::executa(banco, inserts);
    TfrmGestante* g = abre(1, "MARIA SOUZA");
    // Set by hand because this follow-up was not started from the window.
    g->CodigoAcompanhamento = 50;
    g->CarregaRegistro(50);
    // Row w shows week w whatever order the rows were inserted in.
    for (int w = 0; w <= 40; ++w)
        EXPECT_EQ(g->dtsPeso.index(w, 0).data().toString(), QString::number(w));
    const QList<QPointF> real = pontos(g->serieReal);
    // The origin plus the ten weeks 4, 8, …, 40 with a nonzero gain; the loop then checks the x
    // values rise.
    ASSERT_EQ(real.size(), 11);
    for (int i = 1; i < real.size(); ++i)
        EXPECT_LT(real[i - 1].x(), real[i].x());
}

// A "GP Real" that is no number is refused naming the column, never a
// silent 0; the cell keeps what is stored.
TEST_F(GestanteTest, AGainThatIsNoNumberIsRefusedNamingTheColumn)
{
    TfrmGestante* g = abre(1, "MARIA SOUZA");
    inicia(g, medidas(1.60, 58));
    g->btnAlterar->click();
    // A valid value first, so the later refusal can be seen to leave "2,50" in place rather than
    // 0.
    ASSERT_TRUE(g->dtsPeso.setData(g->dtsPeso.index(12, 3), QStringLiteral("2,5")));
    ui::MessageRecorder rec;
    // The check sits in the model itself: setData returns false and shows one message with no
    // editor involved.
    EXPECT_FALSE(g->dtsPeso.setData(g->dtsPeso.index(12, 3), QStringLiteral("abc")));
    ASSERT_EQ(rec.count(), 1);
    EXPECT_EQ(rec.last().text, QString::fromUtf8("Impossível Continuar. O valor de \"GP Real\" não é um número válido."));
    EXPECT_EQ(g->dtsPeso.index(12, 3).data().toString(), "2,50");
    // Confirmar commits the last accepted value, 2,5.
    g->btnIniciar->click();
    EXPECT_DOUBLE_EQ(comprometido("SELECT PES_REA__ FROM GESTANTES_PESOS WHERE PES_SEM__ = 12").toDouble(), 2.5);
}

TEST_F(GestanteTest, EditingTheRealGains)
{
    TfrmGestante* g = abre(1, "MARIA SOUZA");
    inicia(g, medidas(1.60, 58));
    const int k = g->CodigoAcompanhamento;
    g->btnAlterar->click();
    ASSERT_TRUE(g->EmEdicao());
    // In edit mode the start and edit buttons turn into Confirmar and Cancelar, and each of the
    // other four action buttons is disabled.
    EXPECT_EQ(g->btnIniciar->text(), "Confirmar");
    EXPECT_EQ(g->btnAlterar->text(), "Cancelar");
    for (QPushButton* b : {g->btnLocalizar, g->btnSair, g->btnImprimir, g->btnExcluir})
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    // Only "GP Real" takes input.
    for (int c = 0; c < 3; ++c)
        EXPECT_FALSE(g->dtsPeso.flags(g->dtsPeso.index(12, c)) & Qt::ItemIsEditable) << c;
    EXPECT_TRUE(g->dtsPeso.flags(g->dtsPeso.index(12, 3)) & Qt::ItemIsEditable);
    // Closing is refused while editing.
    g->close();
    // The window stays visible; the same close at the end of the test, back in browsing, hides it.
    EXPECT_TRUE(g->isVisible());

    ASSERT_TRUE(g->dtsPeso.setData(g->dtsPeso.index(12, 3), QStringLiteral("2,5")));
    ASSERT_TRUE(g->dtsPeso.setData(g->dtsPeso.index(20, 3), QStringLiteral("4,5")));
    // Edits stay in the window until Confirmar; the stored gains still sum to 0.
    EXPECT_EQ(comprometido("SELECT SUM(PES_REA__) FROM GESTANTES_PESOS").toDouble(), 0) << "not yet committed";
    EXPECT_EQ(g->dtsPeso.rowCount(), 41);
    g->btnIniciar->click(); // "Confirmar"
    EXPECT_FALSE(g->EmEdicao());
    EXPECT_EQ(g->btnIniciar->text(), "Iniciar Acompanhamento");
    for (QPushButton* b : {g->btnLocalizar, g->btnSair, g->btnImprimir, g->btnExcluir})
        EXPECT_TRUE(b->isEnabled()) << b->objectName().toStdString();
    EXPECT_DOUBLE_EQ(comprometido("SELECT PES_REA__ FROM GESTANTES_PESOS WHERE PES_GES__ = :K AND PES_SEM__ = 12",
                                  {{"K", k}}).toDouble(), 2.5);
    // After Confirmar the chart is rebuilt from the committed gains, both weeks included.
    EXPECT_EQ(pontos(g->serieReal), QList<QPointF>({{0, 0}, {12, 2.5}, {20, 4.5}})) << "redrawn";
    EXPECT_EQ(g->dtsPeso.rowCount(), 41);

    // "Cancelar" keeps what was committed.
    g->btnAlterar->click();
    // A change to 9 that Cancelar then drops, the cell going back to the committed 2,50.
    ASSERT_TRUE(g->dtsPeso.setData(g->dtsPeso.index(12, 3), QStringLiteral("9")));
    g->btnAlterar->click(); // "Cancelar"
    EXPECT_FALSE(g->EmEdicao());
    EXPECT_EQ(g->dtsPeso.index(12, 3).data().toString(), "2,50");
    EXPECT_DOUBLE_EQ(comprometido("SELECT PES_REA__ FROM GESTANTES_PESOS WHERE PES_GES__ = :K AND PES_SEM__ = 12",
                                  {{"K", k}}).toDouble(), 2.5);
    g->close();
    EXPECT_FALSE(g->isVisible()) << "browsing: the window closes";
}

// A real gain with a third decimal is stored as the grid shows it: "0,005"
// is 0,01 in the cell and in the file.
TEST_F(GestanteTest, ARealGainIsStoredAsTheGridShowsIt)
{
    TfrmGestante* g = abre(1, "MARIA SOUZA");
    inicia(g, medidas(1.60, 58));
    const int k = g->CodigoAcompanhamento;
    g->btnAlterar->click();
    ASSERT_TRUE(g->EmEdicao());
    // A third decimal is rounded to two: 0,005 becomes 0,01 in the cell, and that rounded value is
    // what Confirmar writes.
    ASSERT_TRUE(g->dtsPeso.setData(g->dtsPeso.index(24, 3), QStringLiteral("0,005")));
    EXPECT_EQ(g->dtsPeso.index(24, 3).data().toString(), "0,01");
    g->btnIniciar->click(); // "Confirmar"
    ASSERT_FALSE(g->EmEdicao());
    EXPECT_DOUBLE_EQ(comprometido("SELECT PES_REA__ FROM GESTANTES_PESOS WHERE PES_GES__ = :K AND PES_SEM__ = 24",
                                  {{"K", k}}).toDouble(), 0.01);
}

TEST_F(GestanteTest, WithoutAFollowUpEditPrintAndDeleteRefuse)
{
    TfrmGestante* g = abre(1, "MARIA SOUZA");
    // Presses edit, print and delete in turn, expecting the same SemAcompanhamento message for
    // each, no dialog opened and edit mode still off.
    auto recusas = [&](const char* quando) {
        ui::MessageRecorder rec;
        QStringList vistas;
        ui::ScopedModalRunner runner([&](QDialog& d) { vistas << d.objectName(); });
        for (QPushButton* b : {g->btnAlterar, g->btnImprimir, g->btnExcluir})
            b->click();
        EXPECT_EQ(rec.texts(), QStringList(3, TfrmGestante::SemAcompanhamento)) << quando;
        EXPECT_TRUE(vistas.isEmpty()) << quando;
        EXPECT_FALSE(g->EmEdicao()) << quando;
    };
    recusas("nothing loaded");

    inicia(g, medidas(1.60, 58));
    // A start cancelled after a successful one sets CodigoAcompanhamento back to 0 while the
    // fields keep the previous follow-up's figures, and the three buttons refuse again.
    inicia(g, [](TfrmEstatura& e) { e.btnCancelar->click(); });
    EXPECT_EQ(g->CodigoAcompanhamento, 0);
    EXPECT_EQ(g->txtPIPG->text(), "57,60") << "the old figures stay";
    recusas("after a cancelled start");
}

TEST_F(GestanteTest, DeletingAsksWithNoAsTheDefault)
{
    TfrmGestante* g = abre(1, "MARIA SOUZA");
    inicia(g, medidas(1.60, 58));
    {
        ui::MessageRecorder rec;
        // With no answer queued the recorder gives the question's default, so nothing is deleted.
        g->btnExcluir->click(); // the default answer
        ASSERT_EQ(rec.count(), 1);
        EXPECT_EQ(rec.last().caption, QString::fromUtf8("Confirmação para Exclusão"));
        EXPECT_EQ(rec.last().text, "Tem certeza que deseja excluir o acompanhamento selecionado?");
    }
    EXPECT_EQ(conta("GESTANTES"), 1);
    {
        ui::MessageRecorder rec;
        // The next question is answered yes, deleting the follow-up together with its weeks.
        rec.answerNext(true);
        g->btnExcluir->click();
    }
    EXPECT_EQ(conta("GESTANTES"), 0);
    EXPECT_EQ(conta("GESTANTES_PESOS"), 0);
    EXPECT_EQ(g->CodigoAcompanhamento, 0);
    // The window is cleared: fields, grid, real series and the title back to its bare form.
    EXPECT_TRUE(g->txtPIPG->text().isEmpty());
    EXPECT_EQ(g->dtsPeso.rowCount(), 0);
    EXPECT_EQ(g->serieReal->count(), 0);
    EXPECT_EQ(g->windowTitle(), TfrmGestante::TituloJanela);
}

TEST_F(GestanteTest, TheLocatorListsThisPatientsFollowUpsByStartDate)
{
    // Two follow-ups of patient 1, the later date inserted first and codes out of order, and one
    // of patient 2 that must not be listed.
    consultatest::executa(banco, {
        "INSERT INTO GESTANTES (GES_COD__, GES_INC__, GES_PAC__, GES_EST__, GES_PPG__) VALUES (7, '2015-01-10', 1, 1.6, 58)",
        "INSERT INTO GESTANTES (GES_COD__, GES_INC__, GES_PAC__, GES_EST__, GES_PPG__) VALUES (5, '2016-05-02', 1, 1.6, 60)",
        "INSERT INTO GESTANTES (GES_COD__, GES_INC__, GES_PAC__, GES_EST__, GES_PPG__) VALUES (6, '2014-02-01', 2, 1.7, 62)",
    });
    TfrmGestante* g = abre(1, "MARIA SOUZA");
    QStringList linhas;
    {
        ui::ScopedModalRunner runner([&](QDialog& d) {
            auto* l = qobject_cast<TfrmLocalizaGestante*>(&d);
            ASSERT_NE(l, nullptr);
            // Each row is read as its column 0 text and column 2 date; row 1 is then selected,
            // which in start-date order is follow-up 5.
            for (int r = 0; r < l->dtsGestantes.rowCount(); ++r)
                linhas << l->dtsGestantes.index(r, 0).data().toString() + " " + l->dtsGestantes.index(r, 2).data().toString();
            l->grdGestantes->setCurrentIndex(l->dtsGestantes.index(1, 0));
            l->btnSelecionar->click();
        });
        g->btnLocalizar->click();
    }
    EXPECT_EQ(linhas, QStringList({"1 10/01/2015", "1 02/05/2016"}));
    // Follow-up 5 began on 02/05/2016, and its 60 kg weight is what the window loads.
    EXPECT_EQ(g->CodigoAcompanhamento, 5);
    EXPECT_EQ(g->txtPPG->text(), "60,00");

    // A patient without a follow-up: nothing loads.
    delete frmGestante;
    // Patient 3 has no follow-up, so the locator's list is empty and Selecionar loads nothing.
    g = abre(3, "SEM ACOMPANHAMENTO");
    {
        ui::ScopedModalRunner runner([&](QDialog& d) {
            auto* l = qobject_cast<TfrmLocalizaGestante*>(&d);
            ASSERT_NE(l, nullptr);
            EXPECT_EQ(l->dtsGestantes.rowCount(), 0);
            l->btnSelecionar->click();
        });
        g->btnLocalizar->click();
    }
    EXPECT_EQ(g->CodigoAcompanhamento, 0);
    EXPECT_TRUE(g->txtPPG->text().isEmpty());
}

TEST_F(GestanteTest, ThePrintout)
{
    TfrmGestante* g = abre(1, "MARIA SOUZA");
    inicia(g, medidas(1.60, 58));
    consultatest::executa(banco, {"UPDATE GESTANTES_PESOS SET PES_REA__ = 2 WHERE PES_SEM__ = 12"});
    QStringList textos;
    QList<QChart*> graficos;
    // The print dialog is intercepted and its report prepared in memory; every page's texts and
    // chart items are gathered.
    ui::ScopedModalRunner runner([&](QDialog& d) {
        auto* imp = qobject_cast<TfrmImprimir*>(&d);
        ASSERT_NE(imp, nullptr);
        EXPECT_EQ(imp->frxRelatorio->name(), "Gestante");
        const report::Document& doc = imp->frxRelatorio->prepare();
        for (const report::Page& p : doc.pages) {
            EXPECT_EQ(p.orientation, QPageLayout::Landscape);
            textos += p.textList();
            for (const report::Item& i : p.items)
                if (i.type == report::Item::Type::Chart)
                    graficos.append(i.chart->chart());
        }
    });
    g->btnImprimir->click();
    // "0,1" is week 5's expected 0,0576 kg at one decimal and "2,0" the real gain written for week
    // 12.
    for (const char* t : {"MARIA SOUZA", "57,60", "1,60", "11,52", "58,00", "PPG:", "GP ESPERADO:", "SEMANA", "0,1", "2,0"})
        EXPECT_TRUE(textos.contains(QString::fromLatin1(t))) << t << "\n" << textos.join("|").toStdString();
    // Weeks are printed as two digits, 00 to 40, each exactly once.
    for (int w = 0; w <= 40; ++w)
        EXPECT_EQ(textos.count(QStringLiteral("%1").arg(w, 2, 10, QLatin1Char('0'))), 1) << w;
    ASSERT_EQ(graficos.size(), 1);
    EXPECT_EQ(graficos[0]->title(), "ACOMPANHAMENTO DO GANHO DE PESO GESTACIONAL");
    QStringList series;
    for (QAbstractSeries* s : graficos[0]->series())
        series << s->name();
    EXPECT_EQ(series, QStringList({"ESPERADO", "REAL"}));
    auto* real = qobject_cast<QLineSeries*>(graficos[0]->series()[1]);
    EXPECT_EQ(real->points(), QList<QPointF>({{0, 0}, {12, 2}}));
    // Unlike the window's chart, which leaves out weeks 1 to 4, the printed expected series has
    // all 41 weeks, while the real series keeps only the origin and week 12.
    EXPECT_EQ(qobject_cast<QLineSeries*>(graficos[0]->series()[0])->count(), 41);
}

// The weekly table prints each gain with one decimal rounded as the window
// shows it: at 1,50 m the expected gain of week 20 is 4,05 kg.
TEST_F(GestanteTest, ThePrintoutRoundsTheGainsAsTheWindowShowsThem)
{
    // 1,50 m gives 22,5 × 2,25 = 50,625 kg and a total gain of 10,125 kg, so week 20 at 40 %
    // expects 4,05 kg.
    TfrmGestante* g = abre(1, "MARIA SOUZA");
    inicia(g, medidas(1.50, 50));
    consultatest::executa(banco, {"UPDATE GESTANTES_PESOS SET PES_REA__ = 4.05 WHERE PES_SEM__ = 12",
                                  "UPDATE GESTANTES_PESOS SET PES_REA__ = 4.15 WHERE PES_SEM__ = 14"});
    QStringList textos;
    ui::ScopedModalRunner runner([&](QDialog& d) {
        auto* imp = qobject_cast<TfrmImprimir*>(&d);
        ASSERT_NE(imp, nullptr);
        for (const report::Page& p : imp->frxRelatorio->prepare().pages)
            textos += p.textList();
    });
    g->btnImprimir->click();
    // week, expected, real
    const auto linha = [&](const char* semana) {
        // Takes the first text equal to the week number and the two after it, expected then real;
        // a missing week gives an empty list, whose value() is an empty string rather than a
        // crash.
        const qsizetype i = textos.indexOf(QString::fromLatin1(semana));
        return i < 0 || i + 2 >= textos.size() ? QStringList() : textos.mid(i, 3);
    };
    // 4,05 prints as 4,1 and 4,15 as 4,2: halves round up at one decimal.
    EXPECT_EQ(linha("20").value(1), "4,1") << textos.join("|").toStdString();
    EXPECT_EQ(linha("12").value(2), "4,1") << textos.join("|").toStdString();
    EXPECT_EQ(linha("14").value(2), "4,2") << textos.join("|").toStdString();
}

TEST_F(GestanteTest, TheControlPanelOpensItForTheAnswerG)
{
    TfrmMenu* m = frmMenu;
    // Patient 2 is made current both by locating the row and by a typed search, so PacienteAtual
    // returns 2.
    ASSERT_TRUE(m->qryPacientes.locate("PAC_COD__", 2));
    m->txtBusca->setText("JUL");
    ASSERT_EQ(m->PacienteAtual(), 2);
    int paciente = 0;
    QString nome;
    QStringList vistas;
    // The runner answers the module choice with btnGestante, then reads which patient the
    // follow-up window received and leaves it with Sair.
    ui::ScopedModalRunner runner([&](QDialog& d) {
        vistas << d.objectName();
        if (auto* f = qobject_cast<TfrmEscolheModuloF*>(&d))
            f->btnGestante->click();
        else if (auto* g = qobject_cast<TfrmGestante*>(&d)) {
            paciente = g->CodigoPaciente;
            nome = g->lblPaciente->text();
            g->btnSair->click();
        }
    });
    m->btnConsultas->click();
    EXPECT_EQ(vistas, QStringList({"frmEscolheModuloF", "frmGestante"}));
    EXPECT_EQ(paciente, 2);
    EXPECT_EQ(nome, "JULIANA PRADO");
    // Going through the consultation path leaves the panel's search text untouched.
    EXPECT_EQ(m->txtBusca->text(), "JUL") << "the search keeps its text";
}

TEST_F(GestanteTest, AMissingTableEndsTheProgramAndAnyOtherFailureDoesNot)
{
    // A broken connection: the error box, no window, the program goes on.
    {
        db::Database outra;
        // With the panel's connection closed the window's table check fails without reporting an
        // outdated database, and exactly one error box is shown.
        frmMenu->BancoDeDados.close();
        ui::MessageRecorder rec;
        TfrmGestante* g = ui::createOnce(frmGestante, static_cast<QWidget*>(frmMenu));
        EXPECT_FALSE(g->TabelasVerificadas());
        EXPECT_FALSE(g->BancoDesatualizado());
        ASSERT_EQ(rec.count(), 1);
        EXPECT_EQ(rec.last().family, ui::MessageFamily::ErrorBox);
        delete g;
        // Reconnects so the second half of the test has a working panel.
        frmMenu->Conectar(banco);
    }
    // The tables gone: the warning, the window never shows, the panel is freed.
    consultatest::executa(banco, {"DROP TABLE GESTANTES_PESOS", "DROP TABLE GESTANTES"});
    // The panel is reconnected so it works on the file whose tables were just dropped.
    frmMenu->Desconectar();
    frmMenu->Conectar(banco);
    ASSERT_TRUE(frmMenu->qryPacientes.locate("PAC_COD__", 1));
    // The QPointer turns null when the panel is deleted, which is how the freeing is seen.
    QPointer<TfrmMenu> m = frmMenu;
    ui::MessageRecorder rec;
    QStringList vistas;
    ui::ScopedModalRunner runner([&](QDialog& d) {
        vistas << d.objectName();
        if (auto* f = qobject_cast<TfrmEscolheModuloF*>(&d))
            f->btnGestante->click();
    });
    m->btnConsultas->click();
    ui::processDeferredDeletes();
    // Only the module chooser opened; the follow-up window never reached the runner.
    EXPECT_EQ(vistas, QStringList{"frmEscolheModuloF"});
    ASSERT_EQ(rec.count(), 1);
    EXPECT_EQ(rec.last().caption, "Aviso");
    EXPECT_EQ(rec.last().text, TfrmGestante::BancoNaoAtualizado);
    EXPECT_TRUE(m.isNull()) << "the control panel was freed";
    EXPECT_EQ(frmGestante, nullptr);
}

TEST_F(GestanteTest, AFollowUpHeldByAnotherWorkstationIsNotEdited)
{
    TfrmGestante* g = abre(1, "MARIA SOUZA");
    inicia(g, medidas(1.60, 58));
    const testsupport::LimiteDeEspera espera; // a wait on the other workstation fails in seconds
    db::Database outra;
    outra.open(banco);
    db::Transaction tr(outra);
    // The second connection updates the follow-up row inside an open transaction and so holds it
    // while edit mode is tried.
    db::Query::execute(tr, "UPDATE GESTANTES SET GES_PPG__ = 59 WHERE GES_COD__ = :K", {{"K", g->CodigoAcompanhamento}});
    {
        ui::MessageRecorder rec;
        g->btnAlterar->click();
        EXPECT_FALSE(g->EmEdicao());
        ASSERT_EQ(rec.count(), 1);
        EXPECT_EQ(rec.last().family, ui::MessageFamily::ErrorBox);
        // The error text begins with the shared record-in-use message.
        EXPECT_TRUE(rec.last().text.startsWith(ui::registroEmUso())) << rec.last().text.toStdString();
    }
    // Once the other transaction rolls back the row is free and edit mode starts.
    tr.rollback();
    g->btnAlterar->click();
    EXPECT_TRUE(g->EmEdicao());
    g->btnAlterar->click(); // "Cancelar"
    EXPECT_FALSE(g->EmEdicao());
}

TEST_F(GestanteTest, TheReferenceWizardKeepsItsPageWhileTheProgramRuns)
{
    TfrmGestante* g = abre(1, "MARIA SOUZA");
    int paginaAoAbrir = -1;
    std::function<void(TfrmSeguimento&)> resposta;
    // The runner records which wizard page TfrmSeguimento opens on, then hands the dialog to
    // whatever resposta is set for that opening.
    ui::ScopedModalRunner runner([&](QDialog& d) {
        if (auto* s = qobject_cast<TfrmSeguimento*>(&d)) {
            paginaAoAbrir = s->JvWizard1->currentIndex();
            resposta(*s);
        }
    });

    // First opening: page 1; "Avançar" to the table, then "Fechar".
    resposta = [](TfrmSeguimento& s) {
        EXPECT_EQ(s.windowTitle(), QString::fromUtf8("Seguimento Nutrológico da Gestante"));
        EXPECT_FALSE(s.hasCloseBox());
        // Next leads to the table page, where Cancel is labelled "&Fechar"; clicking it hides the
        // wizard.
        s.JvWizard1->button(ui::WizardButton::Next)->click();
        EXPECT_EQ(s.JvWizard1->currentPage(), s.pagTabela);
        EXPECT_EQ(s.JvWizard1->button(ui::WizardButton::Cancel)->text(), "&Fechar");
        s.JvWizard1->button(ui::WizardButton::Cancel)->click();
        EXPECT_FALSE(s.isVisible());
    };
    g->btnSeguimento->click();
    EXPECT_EQ(paginaAoAbrir, 0);
    // Closing only hides the wizard: it survives deferred deletion too and stays parented to the
    // panel, not to the follow-up window.
    ASSERT_NE(frmSeguimento, nullptr) << "only hidden when closed";
    ui::processDeferredDeletes();
    ASSERT_NE(frmSeguimento, nullptr);
    EXPECT_EQ(frmSeguimento->parent(), frmMenu);

    // Opened again, from a new follow-up window: the table page.
    delete frmGestante;
    // A new follow-up window finds the same wizard, which reopens at index 1, the table page where
    // it was left.
    g = abre(1, "MARIA SOUZA");
    resposta = [](TfrmSeguimento& s) { s.JvWizard1->button(ui::WizardButton::Cancel)->click(); };
    g->btnSeguimento->click();
    EXPECT_EQ(paginaAoAbrir, 1);

    // The table: weeks 6, 8 and 10 to 42, two-line heads, comma decimals.
    QTableWidget* t = frmSeguimento->tblIMC;
    // Weeks 6 and 8, then 10 to 42: 2 + 33 = 35 rows; from row 2 on row r is week r + 8, so row 32
    // is week 40.
    ASSERT_EQ(t->rowCount(), 35);
    ASSERT_EQ(t->columnCount(), 5);
    EXPECT_EQ(t->horizontalHeaderItem(0)->text(), "Semana\nGestacional");
    EXPECT_EQ(t->horizontalHeaderItem(2)->text(), "Adequado\nIMC entre");
    EXPECT_EQ(t->item(0, 0)->text(), "6");
    EXPECT_EQ(t->item(1, 0)->text(), "8");
    EXPECT_EQ(t->item(2, 0)->text(), "10");
    EXPECT_EQ(t->item(34, 0)->text(), "42");
    EXPECT_EQ(t->item(0, 1)->text(), "19,9");
    // The middle columns hold two bounds joined by three blanks.
    EXPECT_EQ(t->item(0, 2)->text(), "20,0   24,9");
    EXPECT_EQ(t->item(0, 3)->text(), "25,0   30,0");
    EXPECT_EQ(t->item(0, 4)->text(), "30,1");
    EXPECT_EQ(t->item(32, 2)->text(), "25,0   29,1") << "week 40";
    // The table takes no edits.
    EXPECT_EQ(t->editTriggers(), QAbstractItemView::NoEditTriggers);
}

// Every cell of the reference wizard's BMI-by-gestational-week table, the
// pairs of numbers apart by blanks.
TEST(Seguimento, TheBmiByGestationalWeekTable)
{
    // Week | low weight, BMI up to | adequate | overweight | obesity, BMI from
    const QList<QStringList> linhas = testsupport::linhasTabela(R"(
    | 6 | 19,9 | 20,0 to 24,9 | 25,0 to 30,0 | 30,1 |
    | 8 | 20,1 | 20,2 to 25,0 | 25,1 to 30,1 | 30,2 |
    | 10 | 20,2 | 20,3 to 25,2 | 25,3 to 30,2 | 30,3 |
    | 11 | 20,3 | 20,4 to 25,3 | 25,4 to 30,3 | 30,4 |
    | 12 | 20,4 | 20,5 to 25,4 | 25,5 to 30,3 | 30,4 |
    | 13 | 20,6 | 20,7 to 25,6 | 25,7 to 30,4 | 30,5 |
    | 14 | 20,7 | 20,8 to 25,7 | 25,8 to 30,5 | 30,6 |
    | 15 | 20,8 | 20,9 to 25,8 | 25,9 to 30,6 | 30,7 |
    | 16 | 21,0 | 21,1 to 25,9 | 26,0 to 30,7 | 30,8 |
    | 17 | 21,1 | 21,2 to 26,0 | 26,1 to 30,8 | 30,9 |
    | 18 | 21,2 | 21,3 to 26,1 | 26,2 to 30,9 | 31,0 |
    | 19 | 21,4 | 21,5 to 26,2 | 26,3 to 30,9 | 31,0 |
    | 20 | 21,5 | 21,6 to 26,3 | 26,4 to 31,0 | 31,1 |
    | 21 | 21,7 | 21,8 to 26,4 | 26,5 to 31,1 | 31,2 |
    | 22 | 21,8 | 21,9 to 26,6 | 26,7 to 31,2 | 31,3 |
    | 23 | 22,0 | 22,1 to 26,8 | 26,9 to 31,3 | 31,4 |
    | 24 | 22,2 | 22,3 to 26,9 | 27,0 to 31,5 | 31,6 |
    | 25 | 22,4 | 22,5 to 27,0 | 27,1 to 31,6 | 31,7 |
    | 26 | 22,6 | 22,7 to 27,2 | 27,3 to 31,7 | 31,8 |
    | 27 | 22,7 | 22,8 to 27,3 | 27,4 to 31,8 | 31,9 |
    | 28 | 22,9 | 23,0 to 27,5 | 27,6 to 31,9 | 32,0 |
    | 29 | 23,1 | 23,2 to 27,6 | 27,7 to 32,0 | 32,1 |
    | 30 | 23,3 | 23,4 to 27,8 | 27,9 to 32,1 | 32,2 |
    | 31 | 23,4 | 23,5 to 27,9 | 28,0 to 32,2 | 32,3 |
    | 32 | 23,6 | 23,7 to 28,0 | 28,1 to 32,3 | 32,4 |
    | 33 | 23,8 | 23,9 to 28,1 | 28,2 to 32,4 | 32,5 |
    | 34 | 23,9 | 24,0 to 28,3 | 28,4 to 32,5 | 32,6 |
    | 35 | 24,1 | 24,2 to 28,4 | 28,5 to 32,6 | 32,7 |
    | 36 | 24,2 | 24,3 to 28,5 | 28,6 to 32,7 | 32,8 |
    | 37 | 24,4 | 24,5 to 28,7 | 28,8 to 32,8 | 32,9 |
    | 38 | 24,5 | 24,6 to 28,8 | 28,9 to 32,9 | 33,0 |
    | 39 | 24,7 | 24,8 to 28,9 | 29,0 to 33,0 | 33,1 |
    | 40 | 24,9 | 25,0 to 29,1 | 29,2 to 33,1 | 33,2 |
    | 41 | 25,0 | 25,1 to 29,2 | 29,3 to 33,2 | 33,3 |
    | 42 | 25,0 | 25,1 to 29,2 | 29,3 to 33,2 | 33,3 |
)");
    // linhasTabela yields one list of cells per table line; the 35 lines must match the wizard's
    // 35 rows.
    ASSERT_EQ(linhas.size(), 35);
    // A wizard built on its own, outside any follow-up window, fills the same table.
    TfrmSeguimento s;
    ASSERT_EQ(s.tblIMC->rowCount(), linhas.size());
    ASSERT_EQ(s.tblIMC->columnCount(), 5);
    for (int r = 0; r < linhas.size(); ++r)
        for (int c = 0; c < 5; ++c) {
            // A cell written "a to b" splits into its two bounds; a single number gives a one-item
            // list.
            const QStringList esperado = linhas[r][c].split(" to ");
            QTableWidgetItem* item = s.tblIMC->item(r, c);
            ASSERT_NE(item, nullptr) << r << " " << c;
            // The widget's text is split on blanks with empty pieces dropped, so "20,0   24,9"
            // compares as the pair 20,0 and 24,9.
            EXPECT_EQ(item->text().split(' ', Qt::SkipEmptyParts), esperado)
                << "week " << linhas[r][0].toStdString() << ", column " << c << ": " << item->text().toStdString();
        }
}

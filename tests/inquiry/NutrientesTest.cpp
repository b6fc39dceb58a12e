// The nutrient windows on a real database: the sums of a day and of the
// daily mean, the comparison with the EAR in the reference panel, the
// nutrients the food table does not carry, the ways in from the inquiry
// window, and the report with its legend.

#include <gtest/gtest.h>

#include "InqueritoTestSupport.h"
#include "TextosCabem.h"
#include "app/untMenu.h"
#include "inquiry/untEscolhaNutrientes.h"
#include "inquiry/untInquerito.h"
#include "inquiry/untNutrientes.h"
#include "platform/report/Document.h"
#include "platform/ui/Fields.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Windows.h"

#include <QApplication>
#include <QEvent>
#include <QFrame>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTableView>
#include <QTest>

using apptest::Paciente;
using inqtest::Arroz;
using inqtest::Feijao;

namespace {

// Reference indices as the panel numbers them.
enum Ref { Proteina = 1, Fosforo, Zinco, Selenio, Tiamina, VitB6, VitA, Carboidrato, Magnesio, Cobre, Iodo,
           // The values run on from Proteina = 1 in the order written, so VitE is 21, and the
           // helpers below subtract 1 to reach the zero-based txtValor and txtResultado arrays.
           Riboflavina, AcidoFolico, VitD, Calcio, Ferro, Molibdenio, VitC, Niacina, VitB12, VitE };

// Each test gets a fresh panel and database. SetUp puts in three patients, four inquiries and
// their entries, and TearDown closes the inquiry window before the panel is released.
class NutrientesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TfrmMenu::TempoSplash = 0;
        // Birth dates are counted back from today, so the patients are 35, 15 and 40 on any run
        // date. The inquiry of patient 2 stores another age on purpose.
        const QDate hoje = QDate::currentDate();
        painel = std::make_unique<apptest::PainelTeste>(QList<Paciente>{
            {1, "JOSE CARLOS", "MASCULINO", hoje.addYears(-35), ""},
            {2, "LUCAS MENINO", "MASCULINO", hoje.addYears(-15), ""},
            {3, "PAULA SEM DADOS", "FEMININO", hoje.addYears(-40), ""},
        });
        banco = painel->banco().path();
        // Each tuple is inquiry code, patient, date, number of days, weight and stored age.
        // Inquiry 60 has one day, 61 has three, 62 belongs to the boy and 63 has two days with no
        // entries.
        inqtest::insereInqueritos(banco, {
            {60, 1, QDate(2024, 3, 1), 1, 70, 35},
            {61, 1, QDate(2024, 3, 2), 3, 70, 35},
            {62, 2, QDate(2024, 3, 3), 1, 50, 13}, // stored at 13, the boy is 15 today
            {63, 3, QDate(2024, 3, 4), 2, 60, 40}, // two days without entries
        });
        // Each tuple is inquiry, day, meal label, food and grams. Rice at 100 g gives 128 kcal and
        // beans at 150 g give 114, so day 1 of inquiry 60 sums to 242. Inquiry 61 spreads the same
        // two foods over days 1 and 2 and leaves day 3 empty.
        inqtest::insereEntradas(banco, {
            {60, 1, inqtest::rotulo(0), Arroz, 100},
            {60, 1, inqtest::rotulo(4), Feijao, 150},
            {60, 1, inqtest::rotulo(4), Feijao, 0}, // no grams: not summed
            {61, 1, inqtest::rotulo(0), Arroz, 100},
            {61, 2, inqtest::rotulo(4), Feijao, 150},
            {62, 1, inqtest::rotulo(0), Arroz, 100},
        });
    }

    void TearDown() override
    {
        inqtest::fechaInquerito();
        painel.reset();
    }

    // The nutrient window the inquiry window opens for its inquiry shown
    // (positioned on `inquerito`), handed to `fn` while it is open.
    void comJanela(int paciente, int inquerito, const std::function<void(TfrmNutrientes&)>& fn,
                   const std::function<void(TfrmEscolhaNutrientes&)>& escolha = {})
    {
        TfrmInquerito* w = inqtest::abreInquerito(paciente);
        w->datHistorico.locate("INQ_COD__", inquerito);
        // The nutrients button acts on the inquiry that CodigoInquerito names, so a failed locate
        // would open another inquiry's sums. ASSERT here leaves only comJanela, not the test.
        ASSERT_EQ(w->CodigoInquerito, inquerito);
        // The Respondedor's callbacks receive the windows that the click opens. Its vistas list
        // records their names in the order they appear, and the tests compare that list.
        inqtest::Respondedor resp;
        bool visto = false;
        resp.r.nutrientes = [&](TfrmNutrientes& n) {
            visto = true;
            // The comparisons are refreshed directly, so the checks in fn do not depend on the
            // window ever becoming active under the test.
            n.AtualizaReferencias();
            fn(n);
        };
        // Without a choice callback, the choice window of a multi-day inquiry opens nothing (see
        // CancellingTheChoiceOpensNothing), so any multi-day inquiry needs one here.
        if (escolha)
            resp.r.escolha = escolha;
        w->btnNutrientes->click();
        // This fails when the nutrient window never reached the callback, for example when the
        // choice was not answered.
        EXPECT_TRUE(visto);
        // The names are copied out because resp goes out of scope when comJanela returns.
        vistas = resp.r.vistas;
    }

    // The cell of one sum column is read by finding which of the four grids covers its index. The
    // column is the index minus that grid's start: an index 2 past the start of grid 1 is column 2
    // of grid 1. Along the way, the header is checked against the table's grid caption. A column
    // in no grid gives "?", which matches no expected text.
    static QString grade(TfrmNutrientes& n, const QString& soma)
    {
        const int i = nutrientes::IndiceDaSoma(soma);
        for (int g = 0; g < 4; ++g) {
            const nutrientes::Faixa f = nutrientes::Grades[g];
            if (i >= f.inicio && i < f.inicio + f.quantidade) {
                QAbstractItemModel* m = n.grdNutrientes[g]->model();
                EXPECT_EQ(m->headerData(i - f.inicio, Qt::Horizontal).toString(), QString::fromUtf8(nutrientes::Tabela()[i].titulo));
                return m->data(m->index(0, i - f.inicio)).toString();
            }
        }
        return "?";
    }
    // Ref numbers start at 1, the field arrays at 0.
    static QString valor(TfrmNutrientes& n, int ref) { return n.txtValor[ref - 1]->text(); }
    static QString resultado(TfrmNutrientes& n, int ref) { return n.txtResultado[ref - 1]->text(); }
    // The Base colour of the result field's palette is the background that the comparison paints.
    static QColor fundo(TfrmNutrientes& n, int ref) { return n.txtResultado[ref - 1]->palette().color(QPalette::Base); }

    std::unique_ptr<apptest::PainelTeste> painel;
    QString banco;
    QStringList vistas;
};

} // namespace

TEST_F(NutrientesTest, OneDayComparedWithTheEarOfAManOf35)
{
    comJanela(1, 60, [](TfrmNutrientes& n) {
        EXPECT_EQ(n.windowTitle(), QString::fromUtf8("Distribuição de Nutrientes - DIA 01"));
        EXPECT_EQ(n.SexoPaciente, "MASCULINO");
        EXPECT_EQ(n.IdadePaciente, 35);
        EXPECT_DOUBLE_EQ(n.PesoPaciente, 70);
        // Only rice and beans are summed, 128 + 114. The third entry of day 1 has 0 g and adds
        // nothing.
        EXPECT_EQ(grade(n, "INP_KCA__"), QString::fromUtf8(" 242,00"));
        EXPECT_EQ(grade(n, "INP_PRO__"), QString::fromUtf8(" 9,70"));
        // Not carried by the food table: no value, never 0.
        EXPECT_EQ(grade(n, "INP_SEL__"), QString());
        EXPECT_EQ(grade(n, "INP_VTD__"), QString());

        // The reference panel (hidden until asked for).
        EXPECT_TRUE(n.pnlReferencias->isHidden());
        // The one button toggles the two panels and its own caption.
        n.btnReferencias->click();
        EXPECT_FALSE(n.pnlReferencias->isHidden());
        EXPECT_TRUE(n.pnlNutrientes->isHidden());
        EXPECT_EQ(n.btnReferencias->text(), "Mostrar todos os Nutrientes");

        // 9,70 g against 0,66 x 70 = 46,2 g is 20,99 %: truncated.
        EXPECT_EQ(valor(n, Proteina), "9,70");
        EXPECT_EQ(resultado(n, Proteina), "20% DRI");
        EXPECT_EQ(fundo(n, Proteina), QColor(Qt::red));
        EXPECT_EQ(valor(n, Calcio), "44,50");
        EXPECT_EQ(resultado(n, Calcio), "5% DRI");
        EXPECT_EQ(valor(n, Ferro), "2,05");
        EXPECT_EQ(resultado(n, Ferro), "34% DRI");
        EXPECT_EQ(valor(n, Zinco), "1,55");
        EXPECT_EQ(resultado(n, Zinco), "16% DRI");
        // Copper in µg.
        EXPECT_EQ(valor(n, Cobre), "305,00");
        EXPECT_EQ(resultado(n, Cobre), "43% DRI");
        // These seven references have no column that the food table fills, so they show SEM DADOS
        // with an empty value and the inactive colour. The other fourteen are compared.
        for (int ref : {Selenio, Iodo, AcidoFolico, VitD, Molibdenio, VitB12, VitE}) {
            EXPECT_EQ(resultado(n, ref), "SEM DADOS") << "reference " << ref;
            EXPECT_EQ(valor(n, ref), QString()) << "reference " << ref;
            EXPECT_EQ(fundo(n, ref), ui::corInaAtiva()) << "reference " << ref;
        }
        n.btnReferencias->click();
        EXPECT_EQ(n.btnReferencias->text(), QString::fromUtf8("Mostrar Nutrientes com Referências"));
        EXPECT_FALSE(n.pnlNutrientes->isHidden());
    });
    // One day: no choice.
    EXPECT_EQ(vistas, QStringList{"frmNutrientes"});
}

TEST_F(NutrientesTest, VitaminDInInternationalUnitsMeetsItsReference)
{
    // The day's own entries are deleted first, so the single food added below is the only one
    // summed.
    consultatest::executa(banco, {"INSERT INTO INQUERITO_ALIMENTOS (ALI_COD__, ALI_NOM__, ALI_KCA__, ALI_VTD__) "
                                  "VALUES (9002, 'OLEO DE FIGADO TESTE', 900, 400)",
                                  "DELETE FROM INQUERITOS_PLANOS WHERE INP_INQ__ = 60"});
    inqtest::insereEntradas(banco, {{60, 1, inqtest::rotulo(0), 9002, 100}});
    comJanela(1, 60, [](TfrmNutrientes& n) {
        // 100 g carry 400 IU of vitamin D, shown as 10,00 and compared with the reference of 10.
        // That is 400 / 40 = 10 µg, or 100 %, which turns the background green.
        EXPECT_EQ(valor(n, VitD), "10,00");
        EXPECT_EQ(resultado(n, VitD), "100% DRI");
        EXPECT_EQ(fundo(n, VitD), QColor(Qt::green));
        // Carried now by one food; this day's other sums are empty and count as 0.
        EXPECT_EQ(resultado(n, Proteina), "0% DRI");
    });
}

TEST_F(NutrientesTest, DailyMeanDividesByEveryDayOfTheInquiry)
{
    comJanela(1, 61, [](TfrmNutrientes& n) {
        EXPECT_EQ(n.windowTitle(), QString::fromUtf8("Distribuição de Nutrientes - MÉDIA DO CONSUMO DÁRIO DOS NUTRIENTES"));
        EXPECT_EQ(n.DiaInquerito(), 0);
        // The mean divides by all three days of the inquiry, the empty third day included: (128 +
        // 114 + 0) / 3 = 80,666..., shown as 80,67.
        EXPECT_EQ(grade(n, "INP_KCA__"), QString::fromUtf8(" 80,67")); // 242 / 3
    }, [](TfrmEscolhaNutrientes& e) { e.btnMedia->click(); });
    EXPECT_EQ(vistas, (QStringList{"frmEscolhaNutrientes", "frmNutrientes"}));

    // The selected day instead.
    comJanela(1, 61, [](TfrmNutrientes& n) {
        EXPECT_EQ(n.windowTitle(), QString::fromUtf8("Distribuição de Nutrientes - DIA 01"));
        EXPECT_EQ(grade(n, "INP_KCA__"), QString::fromUtf8(" 128,00"));
    }, [](TfrmEscolhaNutrientes& e) { e.btnDia->click(); });
}

// Each day of a three-day inquiry with other foods each day: the day's sums
// are its own entries' (worked out by hand from the TACO rows), never the
// days before or after it added in; the mean is their sum over three.
TEST_F(NutrientesTest, EachDayOfAThreeDayInquirySumsItsOwnEntries)
{
    // Inquiry 65 has three days, each with other foods. The expected totals per day come from
    // TotaisTresDias.
    inqtest::insereInqueritos(banco, {{65, 1, QDate(2024, 3, 6), 3, 70, 35}});
    inqtest::insereEntradas(banco, inqtest::entradasTresDias(65));
    // This formats like the grid, with a leading space, two decimals and a decimal comma. The
    // reference panel shows the same text without the space, hence mid(1) below.
    const auto texto = [](double v) { return " " + QString::number(v, 'f', 2).replace('.', ','); };
    // The days are visited out of order, 3 then 1 then 2, so that sums leaking from a later or an
    // earlier day would show.
    for (int dia : {3, 1, 2}) {
        SCOPED_TRACE("DIA " + std::to_string(dia));
        const inqtest::TotaisDoDia& t = inqtest::TotaisTresDias[dia - 1];
        TfrmInquerito* w = inqtest::abreInquerito(1);
        w->datHistorico.locate("INQ_COD__", 65);
        ASSERT_EQ(w->CodigoInquerito, 65);
        // Changing the tab sets DiaAtual, which is the day the day button of the choice window
        // will sum.
        w->tabDia->setCurrentIndex(dia - 1);
        ASSERT_EQ(w->DiaAtual, dia);
        inqtest::Respondedor resp;
        resp.r.escolha = [](TfrmEscolhaNutrientes& e) { e.btnDia->click(); };
        bool visto = false;
        resp.r.nutrientes = [&](TfrmNutrientes& n) {
            visto = true;
            n.AtualizaReferencias();
            EXPECT_EQ(n.windowTitle(), QString::fromUtf8("Distribuição de Nutrientes - DIA 0%1").arg(dia));
            EXPECT_EQ(grade(n, "INP_KCA__"), texto(t.kcal));
            EXPECT_EQ(grade(n, "INP_PRO__"), texto(t.proteina));
            EXPECT_EQ(grade(n, "INP_LIP__"), texto(t.lipidios));
            EXPECT_EQ(grade(n, "INP_GLI__"), texto(t.carboidratos));
            EXPECT_EQ(grade(n, "INP_CAL__"), texto(t.calcio));
            EXPECT_EQ(grade(n, "INP_FER__"), texto(t.ferro));
            EXPECT_EQ(valor(n, Proteina), texto(t.proteina).mid(1));
            EXPECT_EQ(valor(n, Calcio), texto(t.calcio).mid(1));
        };
        w->btnNutrientes->click();
        EXPECT_TRUE(visto);
        // Each day opens its own inquiry window and closes it before the next one.
        inqtest::fechaInquerito();
    }
    // The mean of the three days: (242 + 301,4 + 352) / 3 kcal, and so on.
    comJanela(1, 65, [](TfrmNutrientes& n) {
        // 242 + 301,4 + 352 = 895,4 kcal, and 895,4 / 3 = 298,466..., shown as 298,47.
        EXPECT_EQ(grade(n, "INP_KCA__"), " 298,47");
        EXPECT_EQ(grade(n, "INP_PRO__"), " 20,06");
        EXPECT_EQ(grade(n, "INP_LIP__"), " 6,78");
        EXPECT_EQ(grade(n, "INP_GLI__"), " 39,55");
        EXPECT_EQ(grade(n, "INP_CAL__"), " 30,67");
        EXPECT_EQ(grade(n, "INP_FER__"), " 1,37");
    }, [](TfrmEscolhaNutrientes& e) { e.btnMedia->click(); });
}

TEST_F(NutrientesTest, EveryTextOfTheWindowAndOfTheChoiceFits)
{
    // Large sums: four-digit energy and calcium, five-digit potassium.
    inqtest::insereInqueritos(banco, {{64, 1, QDate(2024, 3, 5), 2, 70, 35}});
    inqtest::insereEntradas(banco, {{64, 1, inqtest::rotulo(0), Arroz, 1000}, {64, 1, inqtest::rotulo(4), Feijao, 4000},
                                    {64, 2, inqtest::rotulo(0), Arroz, 1000}, {64, 2, inqtest::rotulo(4), Feijao, 4000}});
    QStringList cortes;
    comJanela(1, 64, [&](TfrmNutrientes& n) {
        // textosCortados collects the texts of the window that do not fit their widgets. Both
        // panels are checked, with the button flipping from one to the other.
        cortes << testsupport::textosCortados(&n);
        n.btnReferencias->click(); // the other panel
        cortes << testsupport::textosCortados(&n);
    }, [&](TfrmEscolhaNutrientes& e) {
        // The choice window is checked before its button is clicked, while it is still the window
        // in front.
        cortes << testsupport::textosCortados(&e);
        e.btnMedia->click();
    });
    EXPECT_EQ(vistas, (QStringList{"frmEscolhaNutrientes", "frmNutrientes"}));
    EXPECT_TRUE(cortes.isEmpty()) << cortes.join('\n').toStdString();
}

TEST_F(NutrientesTest, CancellingTheChoiceOpensNothing)
{
    // This Respondedor has no choice callback, so the three-day inquiry stops at the choice
    // window.
    TfrmInquerito* w = inqtest::abreInquerito(1);
    w->datHistorico.locate("INQ_COD__", 61);
    inqtest::Respondedor resp;
    w->btnNutrientes->click();
    EXPECT_EQ(resp.r.vistas, QStringList{"frmEscolhaNutrientes"});
}

TEST_F(NutrientesTest, MeanWithoutEntriesIsARowOfZeros)
{
    // Patient 3's inquiry has two days and no entries, so every sum that the food table carries is
    // 0.
    comJanela(3, 63, [](TfrmNutrientes& n) {
        EXPECT_EQ(grade(n, "INP_KCA__"), QString::fromUtf8(" 0,00"));
        int zeros = 0;
        // Each of the fourteen references with data falls to 0 % on a red background. The seven
        // without data are skipped.
        for (int ref = 1; ref <= dri::QtdReferencias; ++ref) {
            if (resultado(n, ref) == "SEM DADOS")
                continue;
            EXPECT_EQ(resultado(n, ref), "0% DRI") << "reference " << ref;
            EXPECT_EQ(fundo(n, ref), QColor(Qt::red)) << "reference " << ref;
            EXPECT_EQ(valor(n, ref), "0,00") << "reference " << ref;
            ++zeros;
        }
        EXPECT_EQ(zeros, 14);
        // The report still prints its one master band.
        const report::Document& doc = n.frxNutrientes.prepare();
        ASSERT_EQ(doc.pages.size(), 1u);
        EXPECT_NE(doc.pages[0].findName("memTitulo"), nullptr);
        EXPECT_NE(doc.pages[0].findText(QString::fromUtf8("MÉDIA DE CONSUMO DIÁRIO DOS NUTRIENTES")), nullptr);
    }, [](TfrmEscolhaNutrientes& e) { e.btnMedia->click(); });
}

TEST_F(NutrientesTest, TodaysAgeChoosesTheBandNotTheStoredOne)
{
    comJanela(2, 62, [](TfrmNutrientes& n) {
        // The age comes from the birth date (15 today), not from the 13 stored with the inquiry.
        EXPECT_EQ(n.IdadePaciente, 15);
        // Zinc of the day: 1,0 mg in 100 g of rice... against 8,5 mg (14-18), not 7 (9-13).
        const double zinco = n.Valores()[nutrientes::IndiceDaSoma("INP_ZIN__")].value_or(-1);
        EXPECT_EQ(resultado(n, Zinco), dri::Compara(Zinco, "MASCULINO", 15, 50, zinco).texto);
        // 15 years falls in the 14-18 band, where the male zinc reference is 8,5.
        EXPECT_DOUBLE_EQ(dri::Compara(Zinco, "MASCULINO", 15, 50, zinco).referencia, 8.5);
    });
}

TEST_F(NutrientesTest, OnlyCommittedEntriesAreSummed)
{
    TfrmInquerito* w = inqtest::abreInquerito(1);
    w->datHistorico.locate("INQ_COD__", 60);
    // Editing starts here. The delete runs on the window's own transaction, which is not committed
    // yet.
    w->btnAlterar->click();
    db::Query::execute(w->Transacao, "DELETE FROM INQUERITOS_PLANOS WHERE INP_INQ__ = 60");
    // While editing the button does nothing; committed, the sums follow.
    inqtest::Respondedor resp;
    w->btnNutrientes->click();
    // While the inquiry is being edited, the button opens no window at all.
    EXPECT_TRUE(resp.r.vistas.isEmpty());
    w->btnConfirmar->click();
    // "?" stays when the window is never opened, so that case fails the check below.
    QString kcal = "?";
    resp.r.nutrientes = [&](TfrmNutrientes& n) {
        n.AtualizaReferencias();
        kcal = grade(n, "INP_KCA__");
    };
    w->btnNutrientes->click();
    // Once confirmed, the deleted entries are gone from the sums.
    EXPECT_EQ(kcal, QString::fromUtf8(" 0,00"));
}

TEST_F(NutrientesTest, ComparisonsRunAgainWhenTheWindowBecomesActive)
{
    comJanela(1, 60, [](TfrmNutrientes& n) {
        frmMenu->show();
        QApplication::setActiveWindow(frmMenu);
        ASSERT_TRUE(QTest::qWaitForWindowActive(frmMenu));
        // The result is overwritten while the menu holds the focus. Getting "20% DRI" back proves
        // that reactivation reran the comparison.
        n.txtResultado[Proteina - 1]->setText("X");
        QApplication::setActiveWindow(&n);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&n));
        EXPECT_EQ(resultado(n, Proteina), "20% DRI");
    });
}

TEST_F(NutrientesTest, ReportPrintsTheSumsAndTheLegendInFiveColumns)
{
    comJanela(1, 60, [](TfrmNutrientes& n) {
        inqtest::Respondedor resp;
        // The print button shows frmImprimir, which the Respondedor records. The report is then
        // prepared directly for the checks.
        n.btnImprimir->click();
        EXPECT_EQ(resp.r.vistas, QStringList{"frmImprimir"});
        EXPECT_EQ(n.frxNutrientes.name(), "Nutrientes");
        const report::Document& doc = n.frxNutrientes.prepare();
        ASSERT_EQ(doc.pages.size(), 1u);
        const report::Page& p = doc.pages[0];
        EXPECT_NE(p.findText("DIA: 01"), nullptr);
        EXPECT_NE(p.findText("PACIENTE: JOSE CARLOS"), nullptr);
        EXPECT_NE(p.findText(QString::fromUtf8("INQUÉRITO REALIZADO EM ") + frmMenu->DataAtual.date().toString("dd/MM/yyyy")),
                  nullptr);
        const auto legenda = [&] {
            std::vector<const report::Item*> l;
            for (const report::Item& i : p.items)
                if (i.name == "legenda")
                    l.push_back(&i);
            return l;
        }();
        // Every nutrient but "Liq" has a legend line, which makes 66 items.
        ASSERT_EQ(legenda.size(), 66u);
        EXPECT_EQ(legenda.front()->text, "Kcal   Calorias       (kc)");
        EXPECT_NE(p.findText("VAU    Vit A UI UI"), nullptr);
        // Five columns: the first lines of each stand side by side.
        QList<double> xs;
        // The distinct x positions of the legend lines count its columns.
        for (const report::Item* i : legenda)
            if (!xs.contains(i->rect.x()))
                xs.append(i->rect.x());
        EXPECT_EQ(xs.size(), 5);
        // Values "%2.2n"; the captions of the report ("Bio", not "BIio").
        const report::Item* kcal = p.findName("valor_INP_KCA__");
        ASSERT_NE(kcal, nullptr);
        // The value is printed with two decimals and a decimal comma, without the grid's leading
        // space.
        EXPECT_EQ(kcal->text, "242,00");
        const report::Item* selenio = p.findName("valor_INP_SEL__");
        // A nutrient that the food table does not carry prints no value: either no item at all or
        // an empty one.
        EXPECT_TRUE(!selenio || selenio->text.isEmpty());
        ASSERT_NE(p.findName("titulo_INP_BIO__"), nullptr);
        // The report takes tituloRelatorio, "Bio", where the grid caption is "BIio".
        EXPECT_EQ(p.findName("titulo_INP_BIO__")->text, "Bio");
    });
}

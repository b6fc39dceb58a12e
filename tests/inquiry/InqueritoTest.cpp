// The inquiry window on a real database: opening, the states, a new
// inquiry with its set-up and food entry, the day operations of an edit,
// saving and cancelling, the set-up's remembered choices, the report, and
// the control panel's way in.

#include <gtest/gtest.h>

#include "InqueritoTestSupport.h"
#include "app/comum/untImprimir.h"
#include "app/untMenu.h"
#include "consultation/plano/GraficoPlano.h"
#include "consultation/plano/untOBSPlano.h"
#include "inquiry/untInclusaoInquerito.h"
#include "inquiry/untInquerito.h"
#include "inquiry/untInqueritoConfig.h"
#include "platform/report/Document.h"
#include "platform/ui/Errors.h"
#include "platform/ui/Fields.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Placement.h"
#include "platform/ui/Windows.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSet>
#include <QSpinBox>
#include <QTabBar>
#include <QTableView>
#include <QTest>

using apptest::Paciente;
using consultatest::contaComprometido;
using inqtest::Arroz;
using inqtest::Feijao;

namespace {

// These are the names as they appear in the list, the grid and the report. The beans name has an
// accent, while the tests type it without one when searching.
const QString kArroz = QString::fromUtf8("ARROZ, TIPO 1, COZIDO");
const QString kFeijao = QString::fromUtf8("FEIJÃO, CARIOCA, COZIDO");

// Patients: 1 has three inquiries (two on one date), 2 has none, 3 is a
// man of 35 with a three-day inquiry, 4 has a one-day inquiry.
QList<Paciente> pacientes()
{
    // Patient 3's birth date is taken from the current date, so the age shown stays the same on
    // any day the tests run.
    const QDate hoje = QDate::currentDate();
    return {
        {1, "CARLOS ANDRADE", "MASCULINO", QDate(1980, 3, 10), ""},
        {2, "BRUNO LIMA", "MASCULINO", QDate(1975, 1, 20), ""},
        {3, "JOÃO PEREIRA", "MASCULINO", hoje.addYears(-35), ""},
        {4, "MARIA SOUZA", "FEMININO", QDate(1985, 8, 1), ""},
    };
}

class InqueritoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TfrmMenu::TempoSplash = 0;
        painel = std::make_unique<apptest::PainelTeste>(pacientes());
        banco = painel->banco().path();
        // Inquiry 12 is inserted before 11 on the same date, yet the window opens on 12. The tie
        // between equal dates is therefore broken by the code, not by the order of insertion.
        inqtest::insereInqueritos(banco, {
            {10, 1, QDate(2023, 3, 1), 2, 80, 43, "PRIMEIRO"},
            {12, 1, QDate(2023, 5, 2), 1, 78, 43, "TERCEIRO"},
            {11, 1, QDate(2023, 5, 2), 3, 79, 43, "SEGUNDO"}, // same date, lower key
            {20, 3, QDate(2023, 6, 1), 3, 70, 34},
            {30, 4, QDate(2023, 6, 1), 1, 60, 37},
        });
        // Inquiry 12 has rice in slot 0 and beans in slot 4, both on day 1. Inquiry 20 has one
        // entry on each of days 1 to 3, in slots 0, 4 and 8. Inquiry 30 has one rice entry.
        // Inquiries 10 and 11 have no entries.
        inqtest::insereEntradas(banco, {
            {12, 1, inqtest::rotulo(0), Arroz, 100},
            {12, 1, inqtest::rotulo(4), Feijao, 150},
            {20, 1, inqtest::rotulo(0), Arroz, 100},
            {20, 2, inqtest::rotulo(4), Feijao, 150},
            {20, 3, inqtest::rotulo(8), Arroz, 50},
            {30, 1, inqtest::rotulo(0), Arroz, 100},
        });
        // The panel reads the settings row again after the rows went in.
        frmMenu->qryConfig.close();
        frmMenu->qryConfig.open();
    }

    void TearDown() override
    {
        inqtest::fechaInquerito();
        painel.reset();
    }

    // isHidden reports only the widget's own shown or hidden state, so panels and buttons can be
    // checked even while an ancestor is not on screen.
    static bool visivel(QWidget* w) { return !w->isHidden(); }
    static QStringList abas(TfrmInquerito* w)
    {
        QStringList t;
        for (int i = 0; i < w->tabDia->count(); ++i)
            t.append(w->tabDia->tabText(i));
        return t;
    }
    int diasNaJanela(TfrmInquerito* w, int inquerito)
    {
        // This reads through the window's Transacao, so it sees the day count an edit has changed
        // before anything is committed.
        return db::Query::scalar(w->Transacao, "SELECT INQ_DIA__ FROM INQUERITOS WHERE INQ_COD__ = :C", {{"C", inquerito}}).toInt();
    }
    int entradasNaJanela(TfrmInquerito* w, int inquerito, int dia = 0)
    {
        // Passing dia as 0 turns the day filter off through the :D = 0 branch. For example,
        // entradasNaJanela(w, 20) counts all three days of inquiry 20.
        return db::Query::scalar(w->Transacao,
                                 "SELECT COUNT(*) FROM INQUERITOS_PLANOS WHERE INP_INQ__ = :C AND (:D = 0 OR INP_DIA__ = :D)",
                                 {{"C", inquerito}, {"D", dia}})
            .toInt();
    }

    std::unique_ptr<apptest::PainelTeste> painel;
    QString banco;
};

} // namespace

// ---------------------------------------------------------------------------
// Opening and selecting
// ---------------------------------------------------------------------------

TEST_F(InqueritoTest, PatientWithoutInquiriesShowsNothingToWorkOn)
{
    // Patient 2 has no inquiry, so both codes stay 0, Partes has no value, and only Novo is
    // enabled.
    TfrmInquerito* w = inqtest::abreInquerito(2);
    EXPECT_EQ(w->windowTitle(), QString::fromUtf8("Inquérito Alimentar"));
    EXPECT_EQ(w->datHistorico.recordCount(), 0);
    EXPECT_EQ(w->tabDia->count(), 0);
    EXPECT_EQ(w->datPlano.recordCount(), 0);
    EXPECT_EQ(w->CodigoInquerito, 0);
    EXPECT_EQ(w->DiaAtual, 0);
    EXPECT_TRUE(w->btnNovo->isEnabled());
    EXPECT_FALSE(w->btnAlterar->isEnabled());
    EXPECT_FALSE(w->btnExcluir->isEnabled());
    EXPECT_FALSE(w->btnImprimirPlano->isEnabled());
    EXPECT_FALSE(w->btnNutrientes->isEnabled());
    EXPECT_FALSE(w->Partes().has_value());
    EXPECT_EQ(w->txtNome->text(), "BRUNO LIMA");
}

TEST_F(InqueritoTest, OpensOnTheMostRecentInquiryWithItsDays)
{
    TfrmInquerito* w = inqtest::abreInquerito(1);
    // Two on one date: the one made last is the most recent.
    EXPECT_EQ(w->CodigoInquerito, 12);
    EXPECT_EQ(w->DiaAtual, 1);
    EXPECT_EQ(abas(w), QStringList{"DIA 01"});
    EXPECT_EQ(w->txtObsPlano->text(), "TERCEIRO");
    EXPECT_EQ(w->datPlano.recordCount(), 2);
    EXPECT_FALSE(w->EmEdicao());
    EXPECT_TRUE(w->btnNutrientes->isEnabled());
    EXPECT_TRUE(visivel(w->grdConsultas));
    EXPECT_FALSE(visivel(w->pnlAlterar));
    EXPECT_FALSE(visivel(w->btnConfirmar));

    // Another inquiry in the list: its days, day 1.
    w->grdConsultas->setCurrentIndex(w->dtsHistorico.index(1, 0));
    EXPECT_EQ(w->CodigoInquerito, 11);
    EXPECT_EQ(abas(w), (QStringList{"DIA 01", "DIA 02", "DIA 03"}));
    EXPECT_EQ(w->txtObsPlano->text(), "SEGUNDO");
    EXPECT_EQ(w->DiaAtual, 1);
}

TEST_F(InqueritoTest, DayTabShowsThatDaysEntriesAndShares)
{
    TfrmInquerito* w = inqtest::abreInquerito(3);
    ASSERT_EQ(w->CodigoInquerito, 20);
    EXPECT_EQ(w->datPlano.recordCount(), 1);
    // Tab index 1 is day 2. Its only entry is 150 g of beans at 114 kcal, which is 76 kcal per 100
    // g.
    w->tabDia->setCurrentIndex(1);
    EXPECT_EQ(w->DiaAtual, 2);
    ASSERT_EQ(w->datPlano.recordCount(), 1);
    EXPECT_EQ(w->datPlano["INP_ALI_D"].asString(), kFeijao);
    EXPECT_DOUBLE_EQ(w->datPlano["INP_CAL__"].asDouble(), 114);
    EXPECT_TRUE(w->Partes().has_value());
}

// Each day of an inquiry on its own: with entries on the days before and
// after it, a day's grid, meal sums, footer and shares hold its own entries
// only, whichever day was shown before; the report prints each day's total
// on its own page.
TEST_F(InqueritoTest, EachDayOfAThreeDayInquiryTotalsItsOwnEntries)
{
    inqtest::insereInqueritos(banco, {{40, 4, QDate(2024, 1, 10), 3, 60, 38}});
    inqtest::insereEntradas(banco, inqtest::entradasTresDias(40));
    TfrmInquerito* w = inqtest::abreInquerito(4);
    ASSERT_EQ(w->CodigoInquerito, 40);
    ASSERT_EQ(abas(w), (QStringList{"DIA 01", "DIA 02", "DIA 03"}));

    // This builds a group caption: the meal label followed by its calories with a decimal comma.
    const auto legenda = [](int slot, const char* kcal) {
        return inqtest::rotulo(slot) + " -> TOTAL DE CALORIAS: " + kcal;
    };
    struct Dia {
        int entradas;
        QStringList refeicoes;          // the group captions, with each meal's calories
        const char* total;              // the footer
        std::array<double, 3> partes;   // carbohydrate, fat, protein: % of 4 C + 9 F + 4 P
    };
    // Each day's total is the sum of its captions. Day 1 is 128 + 114 = 242, day 2 is 150 + 78,4 +
    // 73 = 301,4, and day 3 is 279,2 + 72,8 = 352.
    const Dia dias[3] = {
        {2, {legenda(0, "128,00"), legenda(4, "114,00")}, "242,00", {80.38, 3.54, 16.08}},
        {3, {legenda(0, "150,00"), legenda(1, "78,40"), legenda(4, "73,00")}, "301,40", {65.93, 18.78, 15.29}},
        {3, {legenda(4, "279,20"), legenda(5, "72,80")}, "352,00", {22.51, 33.31, 44.18}},
    };
    // Day 3 after day 1, then back: no day carries another's sums.
    for (int dia : {1, 2, 3, 1, 3, 2}) {
        SCOPED_TRACE("DIA " + std::to_string(dia));
        const Dia& d = dias[dia - 1];
        w->tabDia->setCurrentIndex(dia - 1);
        ASSERT_EQ(w->DiaAtual, dia);
        EXPECT_EQ(w->datPlano.recordCount(), d.entradas);
        QStringList legendas;
        for (int g = 0; g < w->dtsPlano.groupCount(); ++g)
            legendas << w->dtsPlano.groupCaption(g);
        EXPECT_EQ(legendas, d.refeicoes);
        // footerSum is compared as a number, and footerText as the formatted string, so both the
        // sum and its formatting are checked.
        EXPECT_NEAR(w->dtsPlano.footerSum("INP_CAL__"), inqtest::TotaisTresDias[dia - 1].kcal, 1e-9);
        QStringList rodape;
        // Only the non-empty footer cells are collected, and each day yields exactly one: its
        // calories total.
        for (int c = 0; c < w->dtsPlano.columnCount(); ++c)
            if (!w->dtsPlano.footerText(c).isEmpty())
                rodape << w->dtsPlano.footerText(c);
        EXPECT_EQ(rodape, QStringList{d.total});
        ASSERT_TRUE(w->Partes().has_value());
        // The shares are shown with two decimals, so each is allowed 0.005 of difference.
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR((*w->Partes())[i], d.partes[i], 0.005) << "share " << i;
    }

    // The recorder answers the print dialog, and prepare then builds the report document for the
    // checks.
    inqtest::Respondedor resp;
    w->btnImprimirPlano->click();
    const report::Document& doc = w->frxPlano.prepare();
    ASSERT_EQ(doc.pages.size(), 3u);
    const char* totais[3] = {" Total do Dia:  242,00 calorias", " Total do Dia:  301,40 calorias",
                             " Total do Dia:  352,00 calorias"};
    for (int p = 0; p < 3; ++p)
        for (int t = 0; t < 3; ++t)
            EXPECT_EQ(doc.pages[p].findText(totais[t]) != nullptr, p == t) << "page " << p + 1 << ", " << totais[t];
}

// ---------------------------------------------------------------------------
// A new inquiry, typed as a user types it
// ---------------------------------------------------------------------------

TEST_F(InqueritoTest, NewOneDayInquiryStoresEntriesByMeasureAndByGrams)
{
    TfrmInquerito* w = inqtest::abreInquerito(2);
    inqtest::Respondedor resp;
    QStringList rotulosNoDialogo;
    // The set-up asks for one day, a weight of 72.5 and slots 0 and 4.
    resp.r.configuracao = [](TfrmInqueritoConfig& c) { inqtest::responde(c, {1, 72.5, {0, 4}}); };
    resp.r.inclusao = [&](TfrmInclusaoInquerito& d) {
        EXPECT_EQ(d.lblDia->text(), "DIA: 1");
        EXPECT_EQ(d.lblRefeicao->text(), QString::fromUtf8("REFEIÇÃO: ") + inqtest::rotulo(0));
        // Four COLHER DE SOPA at 25 g each are stored as quantity 4 and 100 g. The beans use the
        // "" measure, the grams line, so they are stored as quantity 1 and 150 g.
        inqtest::digita(d, {"ARROZ, TIPO 1", kArroz, "COLHER DE SOPA", 4});
        // Esc in the food field: the next chosen meal.
        d.txtAlimento->setFocus();
        inqtest::tecla(d.txtAlimento, Qt::Key_Escape);
        EXPECT_EQ(d.RefeicaoAtual, 4);
        inqtest::digita(d, {"FEIJAO, CARIOCA, COZIDO", kFeijao, "", 150});
        rotulosNoDialogo = {d.lblCalCar->text(), d.lblCalGor->text(), d.lblCalPro->text(),
                            d.lblPerCar->text(), d.lblPerGor->text(), d.lblPerPro->text()};
    };
    // The click runs the whole set-up and food entry through the answers above before the checks
    // that follow.
    w->btnNovo->click();
    EXPECT_TRUE(w->EmEdicao());
    EXPECT_TRUE(visivel(w->pnlAlterar));
    EXPECT_TRUE(visivel(w->btnConfirmar));
    EXPECT_FALSE(visivel(w->btnImprimirPlano));
    EXPECT_FALSE(w->btnNutrientes->isEnabled());
    EXPECT_FALSE(w->btnFechar->isEnabled());
    const int codigo = w->CodigoInquerito;
    // The new code must be above every code inserted in SetUp, the highest of which is 30.
    ASSERT_GT(codigo, 30);

    db::Query q(w->Transacao, "SELECT INP_REF__, INP_ALI__, INP_MED__, INP_QTD__, INP_QTD_G FROM INQUERITOS_PLANOS "
                              "WHERE INP_INQ__ = :C ORDER BY INP_COD__");
    q.setParam("C", codigo);
    q.open();
    ASSERT_EQ(q.recordCount(), 2);
    EXPECT_EQ(q["INP_REF__"].asString(), inqtest::rotulo(0));
    EXPECT_EQ(q["INP_ALI__"].asInteger(), Arroz);
    EXPECT_EQ(q["INP_MED__"].asString(), "COLHER DE SOPA");
    EXPECT_DOUBLE_EQ(q["INP_QTD__"].asDouble(), 4);
    EXPECT_DOUBLE_EQ(q["INP_QTD_G"].asDouble(), 100);
    q.next();
    EXPECT_EQ(q["INP_REF__"].asString(), inqtest::rotulo(4));
    EXPECT_EQ(q["INP_ALI__"].asInteger(), Feijao);
    EXPECT_EQ(q["INP_MED__"].asString(), "ENTRAR COM A QUANTIDADE EM GRAMAS");
    EXPECT_DOUBLE_EQ(q["INP_QTD__"].asDouble(), 1);
    EXPECT_DOUBLE_EQ(q["INP_QTD_G"].asDouble(), 150);
    q.close();

    // The grid and the shares of energy: 48,5 g carbohydrate, 0,95 g fat,
    // 9,7 g protein; E = 241,35 kcal.
    ASSERT_EQ(w->datPlano.recordCount(), 2);
    // The grid is grouped by meal. In the rows read here, column 0 is the food, 1 the quantity, 3
    // the grams and 4 the calories.
    const ui::GroupedModel& m = w->dtsPlano;
    ASSERT_EQ(m.groupCount(), 2);
    EXPECT_EQ(m.groupCaption(0), inqtest::rotulo(0) + " -> TOTAL DE CALORIAS: 128,00");
    EXPECT_EQ(m.groupCaption(1), inqtest::rotulo(4) + " -> TOTAL DE CALORIAS: 114,00");
    EXPECT_EQ(m.data(m.indexOfQueryRow(0, 0)).toString(), kArroz);
    EXPECT_EQ(m.data(m.indexOfQueryRow(0, 4)).toString(), "128,00");
    EXPECT_EQ(m.data(m.indexOfQueryRow(1, 4)).toString(), "114,00");
    EXPECT_EQ(m.data(m.indexOfQueryRow(0, 1)).toString(), "4,00");
    EXPECT_EQ(m.data(m.indexOfQueryRow(0, 3)).toString(), "100,00");
    EXPECT_EQ(m.footerText(4), "242,00");
    ASSERT_TRUE(w->Partes().has_value());
    // The shares come from the macronutrients, not from the calories column. Carbohydrate is 4 ×
    // 48,5 = 194, fat 9 × 0,95 = 8,55, and protein 4 × 9,7 = 38,8, which gives 241,35 in all. 194
    // / 241,35 is 80,38%, although the footer shows 242,00.
    EXPECT_NEAR((*w->Partes())[0], 80.38, 0.005);
    EXPECT_NEAR((*w->Partes())[1], 3.54, 0.005);
    EXPECT_NEAR((*w->Partes())[2], 16.08, 0.005);
    // The dialog's labels show the same figures: 194,00, 8,55 and 38,80 cal, with the same three
    // percentages.
    EXPECT_EQ(rotulosNoDialogo, (QStringList{"194,00 cal", "8,55 cal", "38,80 cal", "80,38%", "3,54%", "16,08%"}));
    // The bars with the decimal comma.
    EXPECT_EQ(w->GraficoPlano->TextoBarra(0), "80,38 %");
    EXPECT_EQ(w->GraficoPlano->TextoBarra(1), "3,54 %");
    EXPECT_EQ(w->GraficoPlano->TextoBarra(2), "16,08 %");

    // The row itself: today, the age today, the set-up's days and weight.
    db::Query i(w->Transacao, "SELECT * FROM INQUERITOS WHERE INQ_COD__ = :C");
    i.setParam("C", codigo);
    i.open();
    EXPECT_EQ(i["INQ_PAC__"].asInteger(), 2);
    EXPECT_EQ(i["INQ_DAT__"].asDate(), frmMenu->DataAtual.date());
    EXPECT_EQ(i["INQ_DIA__"].asInteger(), 1);
    EXPECT_DOUBLE_EQ(i["INQ_PES__"].asDouble(), 72.5);
    // The stored age must equal the age the window shows for the patient.
    EXPECT_EQ(i["INQ_IDA__"].asInteger(), w->txtIdadeP->text().toInt());
    // Nothing is committed before "Confirmar".
    EXPECT_EQ(contaComprometido("SELECT COUNT(*) FROM INQUERITOS WHERE INQ_COD__ = :C", {{"C", codigo}}), 0);
}

TEST_F(InqueritoTest, NewThenCancelLeavesNoTraceAndConfirmStoresTheObservation)
{
    // Both branches start the same way, with one entry visible in the window's transaction.
    // Cancelar must then leave nothing committed and reset both codes to 0, while Confirmar
    // commits the inquiry, its entry and the observation.
    for (const bool confirma : {false, true}) {
        SCOPED_TRACE(confirma ? "Confirmar" : "Cancelar");
        TfrmInquerito* w = inqtest::abreInquerito(2);
        inqtest::Respondedor resp;
        resp.r.inclusao = [](TfrmInclusaoInquerito& d) { inqtest::digita(d, {"ARROZ, TIPO 1", kArroz, "", 200}); };
        w->btnNovo->click();
        const int codigo = w->CodigoInquerito;
        EXPECT_EQ(entradasNaJanela(w, codigo), 1);
        w->txtObsPlano->setText("COMEU FORA DE CASA");
        if (confirma)
            w->btnConfirmar->click();
        else
            w->btnCancelar->click();
        EXPECT_FALSE(w->EmEdicao());
        EXPECT_EQ(contaComprometido("SELECT COUNT(*) FROM INQUERITOS WHERE INQ_COD__ = :C", {{"C", codigo}}), confirma ? 1 : 0);
        EXPECT_EQ(contaComprometido("SELECT COUNT(*) FROM INQUERITOS_PLANOS WHERE INP_INQ__ = :C", {{"C", codigo}}), confirma ? 1 : 0);
        EXPECT_EQ(w->datHistorico.recordCount(), confirma ? 1 : 0);
        if (confirma) {
            EXPECT_EQ(consultatest::comprometido("SELECT INQ_OBS__ FROM INQUERITOS WHERE INQ_COD__ = :C", {{"C", codigo}}).toString(),
                      "COMEU FORA DE CASA");
            EXPECT_EQ(w->CodigoInquerito, codigo);
            EXPECT_TRUE(w->btnNutrientes->isEnabled());
        } else {
            EXPECT_EQ(w->CodigoInquerito, 0);
            EXPECT_EQ(w->DiaAtual, 0);
        }
        // The window is closed at the end of each pass, so the next pass opens a new one.
        inqtest::fechaInquerito();
    }
}

TEST_F(InqueritoTest, CancelledSetUpStartsNothing)
{
    TfrmInquerito* w = inqtest::abreInquerito(2);
    inqtest::Respondedor resp;
    // The set-up is cancelled, so it is the only dialog shown. No edit starts and the history
    // stays empty.
    resp.r.configuracao = [](TfrmInqueritoConfig& c) { inqtest::responde(c, {.cancela = true}); };
    w->btnNovo->click();
    EXPECT_FALSE(w->EmEdicao());
    EXPECT_EQ(resp.r.vistas, QStringList{"frmInqueritoConfig"});
    EXPECT_EQ(w->datHistorico.recordCount(), 0);
}

// ---------------------------------------------------------------------------
// Day operations of an edit
// ---------------------------------------------------------------------------

TEST_F(InqueritoTest, AddingDaysStaysWithinSeven)
{
    // The day count may never go past 7. Adding 1 to 7 gives the maximum-reached message, and
    // adding 3 to 5 makes 8, which gets the range message. Adding 2 to 5 reaches exactly 7, is
    // accepted, and shows no message.
    const struct {
        const char* nome;
        int dias;
        int incremento;
        const char* mensagem; // empty: accepted
        int diasDepois;
    } casos[] = {
        {"7 days", 7, 1, "Esse Inquérito já está com o máximo de dias suportado.", 7},
        {"5 + 3", 5, 3, "Quantidade de dias inválido. Deverá ser informado um número de 1 a 7.", 5},
        {"5 + 2", 5, 2, "", 7},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        // The day count is written through a separate connection before each case's window is
        // opened, so the window loads that count.
        consultatest::executa(banco, {"UPDATE INQUERITOS SET INQ_DIA__ = :D WHERE INQ_COD__ = 20"}, {{"D", c.dias}});
        TfrmInquerito* w = inqtest::abreInquerito(3);
        w->btnAlterar->click();
        ASSERT_TRUE(w->EmEdicao());
        w->txtIncremento->setValue(c.incremento);
        ui::MessageRecorder rec;
        w->btnAdicionar->click();
        if (*c.mensagem) {
            ASSERT_EQ(rec.count(), 1);
            EXPECT_EQ(rec.last().text, QString::fromUtf8(c.mensagem));
        } else {
            EXPECT_EQ(rec.count(), 0);
        }
        EXPECT_EQ(diasNaJanela(w, 20), c.diasDepois);
        EXPECT_EQ(w->tabDia->count(), c.diasDepois);
        // Because the count stays at 7 or below, the caption is "DIA 0" followed by a single
        // digit.
        EXPECT_EQ(w->tabDia->tabText(c.diasDepois - 1), QStringLiteral("DIA 0%1").arg(c.diasDepois));
        EXPECT_EQ(w->DiaAtual, 1);
        EXPECT_TRUE(w->EmEdicao());
        inqtest::fechaInquerito();
    }
}

TEST_F(InqueritoTest, RemovingTheLastDayDeletesItsEntriesButNeverTheOnlyDay)
{
    {
        TfrmInquerito* w = inqtest::abreInquerito(3);
        w->btnAlterar->click();
        ui::MessageRecorder rec;
        // The first question is answered Yes. Day 3 of inquiry 20 and its one entry are removed,
        // and the entries on days 1 and 2 stay.
        rec.answerNext(true);
        w->JvXPButton3->click();
        EXPECT_EQ(rec.last().text, QString::fromUtf8("Tem Certeza de que Deseja Excluir o Último dia do Inquérito?"));
        EXPECT_EQ(diasNaJanela(w, 20), 2);
        EXPECT_EQ(entradasNaJanela(w, 20, 3), 0);
        EXPECT_EQ(entradasNaJanela(w, 20), 2);
        EXPECT_EQ(abas(w), (QStringList{"DIA 01", "DIA 02"}));
        EXPECT_TRUE(w->EmEdicao());
        // Answered No: nothing changes.
        rec.answerNext(false);
        w->JvXPButton3->click();
        EXPECT_EQ(diasNaJanela(w, 20), 2);
        inqtest::fechaInquerito();
    }
    {
        TfrmInquerito* w = inqtest::abreInquerito(4);
        w->btnAlterar->click();
        ui::MessageRecorder rec;
        // Inquiry 30 has a single day, so the only message is the refusal itself, with no question
        // asked.
        w->JvXPButton3->click();
        ASSERT_EQ(rec.count(), 1);
        EXPECT_EQ(rec.last().text, QString::fromUtf8("Impossível Continuar. O Inquérito deve ter pelo menos um dia."));
        EXPECT_EQ(diasNaJanela(w, 30), 1);
        EXPECT_EQ(entradasNaJanela(w, 30), 1);
        EXPECT_EQ(w->tabDia->count(), 1);
    }
}

TEST_F(InqueritoTest, RestartKeepsTheWeightAndTakesTheNewDays)
{
    for (const bool confirma : {true, false}) {
        SCOPED_TRACE(confirma ? "set-up confirmed" : "set-up cancelled");
        TfrmInquerito* w = inqtest::abreInquerito(3);
        w->btnAlterar->click();
        inqtest::Respondedor resp;
        QList<int> diasDigitados;
        // The set-up asks for two days, a weight of 99 and slot 2. Its last field cancels the
        // set-up when the pass is not a confirmed one.
        resp.r.configuracao = [&](TfrmInqueritoConfig& c) { inqtest::responde(c, {2, 99, {2}, !confirma}); };
        resp.r.inclusao = [&](TfrmInclusaoInquerito& d) {
            diasDigitados.append(d.DiaEntrada);
            EXPECT_EQ(d.UltimoDia, 2);
            EXPECT_EQ(d.RefeicaoAtual, 2);
            inqtest::digita(d, {"ARROZ, TIPO 1", kArroz, "", 100});
            d.btnProximoDia->click();
            diasDigitados.append(d.DiaEntrada);
            inqtest::digita(d, {"ARROZ, TIPO 1", kArroz, "", 50});
        };
        ui::MessageRecorder rec;
        // Yes is the default answer, so the restart's question is accepted.
        rec.setDefaultAnswer(ui::MessageButton::Yes);
        w->JvXPButton9->click();
        EXPECT_EQ(rec.messages().first().text,
                  QString::fromUtf8("Tem Certeza de que Deseja Limpar o Inquérito e Reiniciar a Entrada de Dados?"));
        // The weight stays 70, the value inquiry 20 was stored with in SetUp, even though the
        // set-up was given 99.
        const double peso = db::Query::scalar(w->Transacao, "SELECT INQ_PES__ FROM INQUERITOS WHERE INQ_COD__ = 20").toDouble();
        EXPECT_DOUBLE_EQ(peso, 70);
        if (confirma) {
            EXPECT_EQ(diasDigitados, (QList<int>{1, 2}));
            EXPECT_EQ(diasNaJanela(w, 20), 2);
            EXPECT_EQ(entradasNaJanela(w, 20, 1), 1);
            EXPECT_EQ(entradasNaJanela(w, 20, 2), 1);
            EXPECT_EQ(w->tabDia->count(), 2);
        } else {
            // One empty day.
            EXPECT_EQ(diasNaJanela(w, 20), 1);
            // When the set-up is cancelled, the restart still leaves the inquiry with one day and
            // no entries.
            EXPECT_EQ(entradasNaJanela(w, 20), 0);
            EXPECT_EQ(w->tabDia->count(), 1);
        }
        EXPECT_TRUE(w->EmEdicao());
        inqtest::fechaInquerito();
    }
}

TEST_F(InqueritoTest, DayMealAndFoodDeletes)
{
    TfrmInquerito* w = inqtest::abreInquerito(1);
    ASSERT_EQ(w->CodigoInquerito, 12);
    w->btnAlterar->click();
    ui::MessageRecorder rec;
    rec.setDefaultAnswer(ui::MessageButton::Yes);

    // A meal's own row is no food.
    w->grdGrade->setCurrentIndex(w->dtsPlano.indexOfGroup(1));
    EXPECT_EQ(w->RefeicaoSelecionada(), inqtest::rotulo(4));
    w->JvXPButton10->click();
    EXPECT_EQ(rec.last().text, QString::fromUtf8("Impossível Continuar. Selecione o Alimento a ser Excluído."));
    EXPECT_EQ(w->datPlano.recordCount(), 2);
    // The food of the current row.
    w->grdGrade->setCurrentIndex(w->dtsPlano.indexOfQueryRow(1));
    // The key is read before the delete, so the row can be looked up afterwards by its INP_COD__.
    const int chave = w->AlimentoSelecionado();
    w->JvXPButton10->click();
    EXPECT_EQ(rec.last().text, QString::fromUtf8("Tem Certeza de que Deseja Excluir o Alimento Selecionado?"));
    EXPECT_EQ(db::Query::scalar(w->Transacao, "SELECT COUNT(*) FROM INQUERITOS_PLANOS WHERE INP_COD__ = :C", {{"C", chave}}).toInt(), 0);
    EXPECT_EQ(w->datPlano.recordCount(), 1);

    // The meal of the current row (a meal row).
    w->grdGrade->setCurrentIndex(w->dtsPlano.indexOfGroup(0));
    w->JvXPButton5->click();
    EXPECT_EQ(rec.last().text, QString::fromUtf8("Tem Certeza de que Deseja Excluir as Informações da Refeição Selecionada?"));
    EXPECT_EQ(w->datPlano.recordCount(), 0);
    EXPECT_FALSE(w->Partes().has_value());

    // The day (after putting a food back), and No leaves it alone.
    db::Query::execute(w->Transacao, "INSERT INTO INQUERITOS_PLANOS (INP_INQ__, INP_DIA__, INP_REF__, INP_ALI__, INP_MED__, "
                                     "INP_QTD__, INP_QTD_G) VALUES (12, 1, 'X', 3, 'M', 1, 10)");
    // The row was inserted through the window's transaction, and AbrePlano reloads the grid from
    // that transaction.
    w->AbrePlano();
    rec.answerNext(false);
    w->JvXPButton7->click();
    EXPECT_EQ(w->datPlano.recordCount(), 1);
    w->JvXPButton7->click();
    EXPECT_EQ(rec.last().text, QString::fromUtf8("Tem Certeza de que Deseja Excluir as Informações do dia Selecionado?"));
    EXPECT_EQ(w->datPlano.recordCount(), 0);
    // Nothing of it is committed.
    EXPECT_EQ(contaComprometido("SELECT COUNT(*) FROM INQUERITOS_PLANOS WHERE INP_INQ__ = 12"), 2);
    w->btnCancelar->click();
    EXPECT_EQ(w->datPlano.recordCount(), 2);
}

TEST_F(InqueritoTest, AddingFoodsToTheMealOfTheCurrentRow)
{
    TfrmInquerito* w = inqtest::abreInquerito(1);
    w->btnAlterar->click();
    inqtest::Respondedor resp;
    // inicio starts at -2, a value no slot has, so it shows whether the dialog ever set it.
    std::array<bool, 14> marcadas{};
    int inicio = -2;
    resp.r.inclusao = [&](TfrmInclusaoInquerito& d) {
        marcadas = d.RefeicoesMarcadas;
        inicio = d.RefeicaoAtual;
    };
    // The dialog is opened with only the current row's meal marked, and starts on that meal.
    w->grdGrade->setCurrentIndex(w->dtsPlano.indexOfQueryRow(1)); // a food of lunch
    w->JvXPButton2->click();
    std::array<bool, 14> esperado{};
    esperado[4] = true;
    EXPECT_EQ(marcadas, esperado);
    EXPECT_EQ(inicio, 4);
    // The row of a meal itself: that meal.
    w->grdGrade->setCurrentIndex(w->dtsPlano.indexOfGroup(0));
    w->JvXPButton2->click();
    esperado = {};
    esperado[0] = true;
    EXPECT_EQ(marcadas, esperado);
    EXPECT_EQ(inicio, 0);

    // A meal renamed in the settings since the entry was stored: refused.
    db::Query::execute(w->Transacao, "UPDATE INQUERITOS_PLANOS SET INP_REF__ = '09 - MERENDA' WHERE INP_INQ__ = 12");
    w->AbrePlano();
    resp.r.vistas.clear();
    ui::MessageRecorder rec;
    // After the label change, the meal of the current row matches no meal in the settings. The
    // click refuses with a message and opens no dialog.
    w->JvXPButton2->click();
    ASSERT_EQ(rec.count(), 1);
    EXPECT_EQ(rec.last().text, QString::fromUtf8("Impossível Continuar. Essa Refeição não existe mais na Configuração."));
    EXPECT_TRUE(resp.r.vistas.isEmpty());
}

TEST_F(InqueritoTest, AlterarHoldsTheInquiryAgainstAnotherWorkstation)
{
    TfrmInquerito* w = inqtest::abreInquerito(3);
    ASSERT_EQ(w->CodigoInquerito, 20);
    const testsupport::LimiteDeEspera espera; // a wait on the other workstation fails in seconds
    {
        // Another workstation changed the inquiry and has not saved yet.
        db::Transaction outra(frmMenu->BancoDeDados);
        db::Query::execute(outra, "UPDATE INQUERITOS SET INQ_DIA__ = 2 WHERE INQ_COD__ = 20");
        ui::MessageRecorder rec;
        w->btnAlterar->click();
        ASSERT_EQ(rec.count(), 1);
        EXPECT_EQ(rec.last().family, ui::MessageFamily::ErrorBox);
        EXPECT_TRUE(rec.last().text.startsWith(ui::registroEmUso())) << rec.last().text.toStdString();
        EXPECT_FALSE(w->EmEdicao());
        EXPECT_EQ(w->tabDia->count(), 3);
        outra.commit();
    }
    // Saved: the edit starts from it, and the other workstation now waits for this one.
    w->btnAlterar->click();
    ASSERT_TRUE(w->EmEdicao());
    // Once the other change is committed, Alterar loads it, so the window shows two tabs.
    EXPECT_EQ(w->tabDia->count(), 2);
    db::Transaction outra(frmMenu->BancoDeDados);
    try {
        db::Query::execute(outra, "UPDATE INQUERITOS SET INQ_PES__ = 1 WHERE INQ_COD__ = 20");
        ADD_FAILURE() << "the other workstation changed an inquiry being edited";
    } catch (const db::Error& e) {
        EXPECT_EQ(e.kind(), db::ErrorKind::InUse);
    }
    // The rollback ends the other transaction before the edit is cancelled.
    outra.rollback();

    // Deleted elsewhere meanwhile: refused, and the list shows it is gone.
    w->btnCancelar->click();
    // The inquiry is deleted through a separate connection. Alterar then refuses it, and the
    // history is reloaded without it.
    consultatest::executa(banco, {"DELETE FROM INQUERITOS WHERE INQ_COD__ = 20"});
    ui::MessageRecorder rec;
    w->btnAlterar->click();
    ASSERT_EQ(rec.count(), 1);
    EXPECT_TRUE(rec.last().text.contains(QString::fromUtf8("excluído em outra estação")));
    EXPECT_FALSE(w->EmEdicao());
    EXPECT_EQ(w->datHistorico.recordCount(), 0);
}

TEST_F(InqueritoTest, EscAndTheCloseBoxNeverEndAnEdit)
{
    TfrmInquerito* w = inqtest::abreInquerito(1);
    w->btnAlterar->click();
    // During an edit, Esc and close leave the window open and still editing.
    QTest::keyClick(w, Qt::Key_Escape);
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(w->EmEdicao());
    w->close();
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(w->EmEdicao());
    // While browsing Esc does not close it either: only "Fechar".
    w->btnCancelar->click();
    QTest::keyClick(w, Qt::Key_Escape);
    EXPECT_TRUE(w->isVisible());
    w->btnFechar->click();
    EXPECT_FALSE(w->isVisible());
}

TEST_F(InqueritoTest, DeletingTheLastInquiryLeavesNothingToShow)
{
    TfrmInquerito* w = inqtest::abreInquerito(4);
    ui::MessageRecorder rec;
    // The deletion is confirmed. Inquiry 30 was patient 4's only one, so the window drops back to
    // the empty state.
    rec.answerNext(true);
    w->btnExcluir->click();
    EXPECT_EQ(rec.last().text, QString::fromUtf8("Tem Certeza que Deseja Excluir esse Inquérito?"));
    EXPECT_EQ(contaComprometido("SELECT COUNT(*) FROM INQUERITOS WHERE INQ_COD__ = 30"), 0);
    // The schema's cascade takes its entries.
    EXPECT_EQ(contaComprometido("SELECT COUNT(*) FROM INQUERITOS_PLANOS WHERE INP_INQ__ = 30"), 0);
    EXPECT_EQ(w->CodigoInquerito, 0);
    EXPECT_EQ(w->DiaAtual, 0);
    EXPECT_FALSE(w->btnNutrientes->isEnabled());
    EXPECT_FALSE(w->btnAlterar->isEnabled());
    EXPECT_EQ(w->tabDia->count(), 0);
}

TEST_F(InqueritoTest, ObservationIsWrittenDuringAnEditAndStoredByConfirmar)
{
    TfrmInquerito* w = inqtest::abreInquerito(1);
    {
        ui::MessageRecorder rec;
        inqtest::Respondedor resp;
        // Before Alterar, the observation button only shows a message and opens no dialog.
        w->btnObsPlano->click();
        ASSERT_EQ(rec.count(), 1);
        EXPECT_EQ(rec.last().text, QString::fromUtf8("Altere o Inquérito antes de inserir uma observação."));
        EXPECT_TRUE(resp.r.vistas.isEmpty());
    }
    w->btnAlterar->click();
    inqtest::Respondedor resp;
    QString recebido;
    // The observation dialog receives Origem "I" and the current text, TERCEIRO. What it confirms
    // is copied into txtObsPlano, and Confirmar commits it.
    resp.r.outra = [&](QDialog& d) {
        auto* o = qobject_cast<TfrmOBSPlano*>(&d);
        ASSERT_NE(o, nullptr);
        EXPECT_EQ(o->Origem, "I");
        EXPECT_TRUE(o->txtObs->isEnabled());
        recebido = o->txtObs->toPlainText();
        o->txtObs->setPlainText("JANTA FORA AOS SABADOS");
        o->btnConfirmar->click();
    };
    w->btnObsPlano->click();
    EXPECT_EQ(resp.r.vistas, QStringList{"frmOBSPlano"});
    EXPECT_EQ(recebido, "TERCEIRO");
    EXPECT_EQ(w->txtObsPlano->text(), "JANTA FORA AOS SABADOS");
    w->btnConfirmar->click();
    EXPECT_EQ(consultatest::comprometido("SELECT INQ_OBS__ FROM INQUERITOS WHERE INQ_COD__ = 12").toString(),
              "JANTA FORA AOS SABADOS");
}

TEST_F(InqueritoTest, ReferenceLinesFollowTodaysAge)
{
    // (bar, level) of the lines shown: 0 carbohydrate, 1 fat, 2 protein.
    using Linhas = QSet<QPair<int, int>>;
    // From age 1 on, the carbohydrate lines are always at 45 and 65. The fat and protein lines
    // change between ages 3 and 4, and at age 0 no line is shown.
    const Linhas carboidratos{{0, 45}, {0, 65}};
    const struct {
        int anos;
        Linhas linhas;
    } casos[] = {
        {0, {}},
        {1, carboidratos + Linhas{{1, 30}, {1, 40}, {2, 5}, {2, 20}}},
        {3, carboidratos + Linhas{{1, 30}, {1, 40}, {2, 5}, {2, 20}}},
        {4, carboidratos + Linhas{{1, 25}, {1, 35}, {2, 10}, {2, 30}}},
        {40, carboidratos + Linhas{{1, 25}, {1, 35}, {2, 10}, {2, 30}}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.anos);
        // The birth date is set the given number of years and one more day back from today, so the
        // age shown is exactly anos.
        consultatest::executa(banco, {"UPDATE PACIENTES SET PAC_NAS__ = :N WHERE PAC_COD__ = 2"},
                              {{"N", frmMenu->DataAtual.date().addYears(-c.anos).addDays(-1)}});
        TfrmInquerito* w = inqtest::abreInquerito(2);
        EXPECT_EQ(w->txtIdadeP->text(), QString::number(c.anos));
        Linhas vistas;
        for (const plano::LinhaReferencia& l : plano::LinhasReferencia())
            if (w->GraficoPlano->LinhaVisivel(l.numero))
                vistas.insert({l.barra, int(l.nivel)});
        EXPECT_EQ(vistas, c.linhas);
        inqtest::fechaInquerito();
    }
}

// ---------------------------------------------------------------------------
// The set-up dialog
// ---------------------------------------------------------------------------

TEST_F(InqueritoTest, SetUpChecksDaysWeightAndMealsInThatOrder)
{
    // Three days are valid in every case, so the messages here come from the weight and the meals.
    // When both are wrong, the weight is checked first, and each refusal leaves the dialog open.
    const struct {
        const char* nome;
        double peso;
        QList<int> refeicoes;
        const char* mensagem;
    } casos[] = {
        {"weight 0 with one meal", 0, {0}, "Peso do paciente inválido ou não informado."},
        {"no meal", 70, {}, "Impossível continuar. Deverá ser selecionada pelo menos uma refeição."},
        {"weight 0 and no meal: the weight first", 0, {}, "Peso do paciente inválido ou não informado."},
        {"20 digits typed", 1e19, {0}, "Impossível Continuar. O valor de \"Peso\" deve estar entre 0 e 999.999,99."},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        auto* d = ui::createOnce(frmInqueritoConfig, static_cast<QWidget*>(nullptr));
        d->show();
        ui::MessageRecorder rec;
        inqtest::responde(*d, {3, c.peso, c.refeicoes});
        ASSERT_EQ(rec.count(), 1);
        EXPECT_EQ(rec.last().text, QString::fromUtf8(c.mensagem));
        EXPECT_TRUE(d->isVisible());
        delete d;
    }
}

// A check box's index and its meal slot differ. CheckBoxDaRefeicao(1) is CheckBox[7] and
// CheckBoxDaRefeicao(12) is CheckBox[6], while CheckBoxDaRefeicao(13) is CheckBox[13].
// RefeicoesMarcadas is indexed by slot.
TEST_F(InqueritoTest, SetUpCheckBoxesFollowTheMealSlotsAndComeBack)
{
    {
        auto* d = ui::createOnce(frmInqueritoConfig, static_cast<QWidget*>(nullptr));
        // The captions are the settings' meal names.
        EXPECT_EQ(d->CheckBox[0]->text(), frmMenu->qryConfig["CON_CAF__"].asString());
        EXPECT_EQ(d->CheckBox[7]->text(), frmMenu->qryConfig["CON_EXT_1"].asString());
        EXPECT_EQ(d->CheckBox[6]->text(), frmMenu->qryConfig["CON_EXT__"].asString());
        EXPECT_EQ(d->CheckBoxDaRefeicao(1), d->CheckBox[7]);
        EXPECT_EQ(d->CheckBoxDaRefeicao(13), d->CheckBox[13]);
        EXPECT_EQ(d->CheckBoxDaRefeicao(12), d->CheckBox[6]);
        d->show();
        for (QCheckBox* c : d->CheckBox)
            c->setChecked(false);
        d->CheckBox[7]->setChecked(true);  // CheckBox8 alone
        d->txtIncremento->setValue(4);
        d->txtPeso->setValue(81);
        std::array<bool, 14> esperado{};
        esperado[1] = true;
        EXPECT_EQ(d->RefeicoesMarcadas(), esperado);
        d->btnConfirmar->click();
        EXPECT_EQ(d->result(), TfrmInqueritoConfig::Confirmado);
        delete d;
    }
    // What the settings store holds is what the next program finds.
    EXPECT_EQ(ui::placementValue("frmInqueritoConfig", "CheckBox8_Checked"), "1");
    EXPECT_EQ(ui::placementValue("frmInqueritoConfig", "CheckBox1_Checked"), "0");
    EXPECT_EQ(ui::placementValue("frmInqueritoConfig", "txtIncremento_Value"), "4");
    {
        auto* d = ui::createOnce(frmInqueritoConfig, static_cast<QWidget*>(nullptr));
        d->show();
        EXPECT_TRUE(d->CheckBox[7]->isChecked());
        EXPECT_FALSE(d->CheckBox[0]->isChecked());
        EXPECT_EQ(d->txtIncremento->value(), 4);
        EXPECT_EQ(d->txtPeso->value(), 0); // the weight is asked anew
        EXPECT_TRUE(d->txtPeso->text().isEmpty());
        // CheckBox14 alone is slot 13; Esc cancels and still keeps the choices.
        d->CheckBox[7]->setChecked(false);
        d->CheckBox[13]->setChecked(true);
        std::array<bool, 14> esperado{};
        esperado[13] = true;
        EXPECT_EQ(d->RefeicoesMarcadas(), esperado);
        // Esc cancels the dialog, yet the choices are saved all the same, as the CheckBox14 and
        // CheckBox8 values checked below show.
        QTest::keyClick(d, Qt::Key_Escape);
        EXPECT_EQ(d->result(), TfrmInqueritoConfig::Cancelado);
        delete d;
    }
    EXPECT_EQ(ui::placementValue("frmInqueritoConfig", "CheckBox14_Checked"), "1");
    EXPECT_EQ(ui::placementValue("frmInqueritoConfig", "CheckBox8_Checked"), "0");
}

// ---------------------------------------------------------------------------
// The report
// ---------------------------------------------------------------------------

TEST_F(InqueritoTest, ReportPrintsEachDayOnItsPageWithItsTotals)
{
    inqtest::insereEntradas(banco, {
        {20, 1, inqtest::rotulo(0), Arroz, 1000},
        {20, 1, inqtest::rotulo(0), Feijao, 0}, // no grams: not printed
    });
    consultatest::executa(banco, {"UPDATE INQUERITOS SET INQ_OBS__ = 'SEM APETITE' WHERE INQ_COD__ = 20"});
    // Day 1 of inquiry 20 is left with 1000 g of rice and 0 g of beans. That prints a total of
    // 1280 kcal, at 128 kcal per 100 g of rice, shown as 1.280,00 in one place and 1280,00 in the
    // other.
    consultatest::executa(banco, {"DELETE FROM INQUERITOS_PLANOS WHERE INP_INQ__ = 20 AND INP_DIA__ = 1 AND INP_QTD_G = 100"});
    TfrmInquerito* w = inqtest::abreInquerito(3);
    inqtest::Respondedor resp;
    w->btnImprimirPlano->click();
    EXPECT_EQ(resp.r.vistas, QStringList{"frmImprimir"});
    const report::Document& doc = w->frxPlano.prepare();
    ASSERT_EQ(doc.pages.size(), 3u); // one day per page
    const report::Page& p1 = doc.pages[0];
    ASSERT_NE(p1.findText("Total de 1.280,00 calorias  "), nullptr);
    ASSERT_NE(p1.findText(" Total do Dia:  1280,00 calorias"), nullptr);
    EXPECT_NE(p1.findText("DIA 01"), nullptr);
    EXPECT_NE(p1.findText(QString::fromUtf8("PACIENTE: JOÃO PEREIRA")), nullptr);
    EXPECT_NE(p1.findText(QString::fromUtf8("INQUÉRITO REALIZADO EM ") + frmMenu->DataAtual.date().toString("dd/MM/yyyy")), nullptr);
    EXPECT_NE(p1.findText("1000 gr   "), nullptr);
    EXPECT_NE(p1.findText("1,00"), nullptr);
    // The long measure goes on in a second line, not cut off.
    const report::Item* medida = p1.findName("memMedida");
    ASSERT_NE(medida, nullptr);
    EXPECT_EQ(medida->text.simplified(), "ENTRAR COM A QUANTIDADE EM GRAMAS");
    // The beans with 0 g are left off page 1, while the beans entry of day 2 is printed on page 2.
    EXPECT_EQ(p1.findText(kFeijao), nullptr);
    EXPECT_NE(doc.pages[1].findText("DIA 02"), nullptr);
    EXPECT_NE(doc.pages[1].findText(kFeijao), nullptr);
    EXPECT_NE(doc.pages[2].findText("SEM APETITE"), nullptr);
    EXPECT_EQ(w->frxPlano.name(), QString::fromUtf8("Inquérito Alimentar"));
}

// ---------------------------------------------------------------------------
// The control panel
// ---------------------------------------------------------------------------

TEST_F(InqueritoTest, ControlPanelOpensTheWindowForItsPatient)
{
    // Patient 3 is selected first, so the button opens the window on inquiry 20. The answer clicks
    // Fechar so the call can return.
    frmMenu->qryPacientes.locate("PAC_COD__", 3);
    inqtest::Respondedor resp;
    int visto = 0;
    resp.r.outra = [&](QDialog& d) {
        if (auto* w = qobject_cast<TfrmInquerito*>(&d)) {
            visto = w->CodigoInquerito;
            w->btnFechar->click();
        }
    };
    frmMenu->btnInqueritoClick();
    EXPECT_EQ(resp.r.vistas, QStringList{"frmInquerito"});
    EXPECT_EQ(visto, 20);
}

TEST_F(InqueritoTest, CompactLayoutMovesTheEditingButtonsUp)
{
    TfrmInquerito* w = inqtest::abreInquerito(1);
    // The compact layout is checked by its exact sizes and the positions of the editing buttons.
    w->AplicaLayoutCompacto();
    EXPECT_EQ(w->height(), 550);
    EXPECT_EQ(w->Panel6->height(), 220);
    EXPECT_EQ(w->JvXPButton7->y(), 102);
    EXPECT_EQ(w->JvXPButton5->y(), 134);
    EXPECT_EQ(w->JvXPButton3->y(), 166);
    EXPECT_EQ(w->JvXPButton10->y(), 197);
    EXPECT_EQ(w->JvXPButton9->y(), 229);
    EXPECT_EQ(w->JvXPButton9->height(), 29);
}

// A three-day inquiry typed with the keys: the set-up's days with the arrow
// keys, and in the food entry Esc after the last chosen meal of day 1 goes
// on to the first chosen meal of day 2 (then day 3); only after day 3's last
// meal does the entry end, and the inquiry keeps its three days.
TEST_F(InqueritoTest, EscAfterTheLastMealOfADayGoesOnToTheNextDay)
{
    TfrmInquerito* w = inqtest::abreInquerito(2);
    inqtest::Respondedor resp;
    QList<QPair<int, int>> passos;
    QStringList mensagens;
    resp.r.configuracao = [](TfrmInqueritoConfig& c) {
        // QApplication::focusWidget only returns a widget from the active window, so each dialog
        // is made active before keys are sent to its focused field.
        QApplication::setActiveWindow(&c);
        c.txtIncremento->setFocus();
        c.txtIncremento->setValue(1);
        // The day count starts at 1 and is raised twice with Up, giving three days.
        QTest::keyClick(c.txtIncremento, Qt::Key_Up);
        QTest::keyClick(c.txtIncremento, Qt::Key_Up);
        c.txtPeso->setValue(70);
        for (int slot = 0; slot < 14; ++slot)
            c.CheckBoxDaRefeicao(slot)->setChecked(slot == 0 || slot == 4);
        c.btnConfirmar->click();
    };
    resp.r.inclusao = [&](TfrmInclusaoInquerito& d) {
        QApplication::setActiveWindow(&d);
        ui::MessageRecorder rec;
        d.txtAlimento->setFocus();
        passos.append({d.DiaEntrada, d.RefeicaoAtual});
        // At most six presses of Esc are sent, and the loop stops once the dialog is hidden. The
        // last press ends the entry.
        for (int i = 0; i < 6 && d.isVisible(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            passos.append({d.DiaEntrada, d.RefeicaoAtual});
        }
        mensagens = rec.texts();
    };
    w->btnNovo->click();
    // Slots 0 and 4 repeat on each of the three days. The final pair, 3 and 99, is what DiaEntrada
    // and RefeicaoAtual hold after the entry ends.
    EXPECT_EQ(passos, (QList<QPair<int, int>>{{1, 0}, {1, 4}, {2, 0}, {2, 4}, {3, 0}, {3, 4}, {3, 99}}));
    EXPECT_EQ(mensagens, QStringList{QString::fromUtf8("Inquérito Finalizado. Pressione [OK] para voltar a janela principal.")});
    EXPECT_EQ(diasNaJanela(w, w->CodigoInquerito), 3);
    EXPECT_EQ(abas(w), (QStringList{"DIA 01", "DIA 02", "DIA 03"}));
}

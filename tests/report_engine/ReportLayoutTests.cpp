// Layout of the report engine, checked through the page model: texts and
// their positions in millimetres.

#include "ReportTestUtil.h"

#include "platform/report/Report.h"
#include "platform/report/TextLayout.h"

#include <gtest/gtest.h>

#include <QChart>
#include <QLineSeries>
#include <QRawFont>

#include <algorithm>
#include <limits>
#include <random>

using namespace report;

namespace {

// Tolerance in millimetres for every EXPECT_NEAR on a position: the layout works in doubles, so
// positions are compared within a twentieth of a millimetre, not exactly.
constexpr double kTol = 0.05; // mm

// Builds a shared in-memory source with the given column names and appends each row in order;
// every row lists its values in the same order as the columns.
std::shared_ptr<MemoryTable> table(const QStringList& columns, const std::vector<QVariantList>& rows)
{
    auto t = std::make_shared<MemoryTable>(columns);
    for (const auto& r : rows)
        t->append(r);
    return t;
}

// Texts of every page, in printing order.
QStringList allTexts(const Document& doc)
{
    // Concatenates the text lists of all pages in page order, so a test can compare a whole
    // report's output as one list no matter where the page breaks fall.
    QStringList out;
    for (const Page& p : doc.pages)
        out += p.textList();
    return out;
}

// Lowest point in millimetres a body item may reach. Example: A4 is 297 mm tall, so with a 15 mm
// bottom margin and a 10 mm footer the body ends at 272 mm.
double bodyBottom(const ReportPage& rp, double footerHeight)
{
    // The paper height is read from the page, so landscape or other paper sizes are handled by the
    // same helper.
    return rp.paperSize().height() - rp.marginBottom - footerHeight;
}

} // namespace

// ---------------------------------------------------------------------------

TEST(ReportFormat, ValuesAsText)
{
    // Each case formats its value with its format and expects the exact text: a comma for
    // decimals, a dot for thousands, and dates as dd/MM/yyyy unless the format says otherwise.
    struct Case { QVariant value; Format format; QString expected; };
    const std::vector<Case> cases = {
        {1234.5, Format::number(2), "1.234,50"},
        {1234.5, Format::number(2, false), "1234,50"},
        {-0.001, Format::number(2), "0,00"},
        {1000000, Format::number(0), "1.000.000"},
        // Halves of the decimal value, away from zero, as the windows show
        // them: 4,05 is 4,0499999999999998 as a double.
        {4.05, Format::number(1), "4,1"},
        {4.15, Format::number(1), "4,2"},
        {2.675, Format::number(2), "2,68"},
        {1.005, Format::number(2), "1,01"},
        {-4.05, Format::number(1), "-4,1"},
        {0.005, Format::number(2), "0,01"},
        {QString("4,05"), Format::number(1), "4,1"},
        {12.5, Format(), "12,5"},
        {0.1, Format(), "0,1"},
        {7, Format(), "7"},
        {150.0, Format(), "150"},
        {QDate(2024, 3, 5), Format(), "05/03/2024"},
        {QDateTime(QDate(2024, 3, 5), QTime(0, 0)), Format(), "05/03/2024"},
        {QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)), Format(), "05/03/2024 14:07:09"},
        {QDate(2024, 3, 5), Format::date("d 'de' MMMM 'de' yyyy"), "5 de março de 2024"},
        {QDate(2024, 3, 5), Format::number(2), "05/03/2024"}, // not a number: plain text
        {QVariant(), Format::number(2), ""},
        {QVariant(QMetaType::fromType<double>()), Format(), ""},
        {QString("ABC"), Format(), "ABC"},
    };
    // The value's own text is streamed with any failure, so the report names the input that
    // failed.
    for (const Case& c : cases)
        EXPECT_EQ(c.format(c.value), c.expected) << c.value.toString().toStdString();
}

// ---------------------------------------------------------------------------

TEST(ReportLayout, GroupsWithSumsOverASource)
{
    // Two dates, each with two payment forms, give two levels of groups, with a sum and a count
    // that restart in each group.
    Report r("Financeiro");
    const QDate d1(2024, 3, 1), d2(2024, 3, 2);
    // The rows are already ordered by date and then by form, which is the order the expected
    // headers and footers below follow.
    r.addSource("qryFinanceiro", table({"CON_DAT_B", "CON_FOR_P", "PAC_COD__", "PAC_NOM__", "CON_VAL__"},
                                       {{d1, "CARTÃO", 1, "ANA", 100.0},
                                        {d1, "CARTÃO", 2, "BIA", 50.5},
                                        {d1, "PIX", 3, "CAIO", 20},
                                        {d2, "CARTÃO", 4, "DANI", 1000.0},
                                        {d2, "PIX", 5, "EVA", 0.25},
                                        {d2, "PIX", 6, "FABIO", 10.0}}));
    ReportPage& page = r.page();
    // Margin order is left, top, right, bottom: the first header lands at y 10, and ANA's box
    // lands at x 10 plus its offset of 25.
    page.setMargins(10, 10, 10, 15);
    // A data band over the source with 5 mm rows: ANA is at 22 mm and BIA at 27 mm.
    DataBand& data = page.body().addData("qryFinanceiro", 5);
    // VALOR sums CON_VAL__ over the rows of each group. The CARTÃO footer on 01/03 shows 100 +
    // 50,50 = 150,50, and the summary shows the sum over all rows.
    data.addSum("VALOR", "CON_VAL__");
    // A count with no field counts rows. It prints as "3,00" because the footer's number(2) format
    // applies to every numeric value in that text.
    data.addAggregate("N", AggregateKind::Count, {});
    // The date group is added first, so it is the outer group: its footer closes only after the
    // inner form footer of the same date.
    Group& byDate = data.addGroup("CON_DAT_B");
    byDate.header.setHeight(6).addText(0, 0, 100, 6, "DATA:  [CON_DAT_B]").setBold().setItalic();
    // The date placeholder stays "01/03/2024" under the number format, because a date is not a
    // number and is printed as plain text.
    byDate.footer.setHeight(6).addText(0, 0, 190, 6, "TOTAL EM [CON_DAT_B]  [VALOR] ([N])").setFormat(Format::number(2)).setBold();
    Group& byForm = data.addGroup("CON_FOR_P");
    byForm.header.setHeight(6).addText(0, 0, 100, 6, "FORMA:  [CON_FOR_P]");
    byForm.footer.setHeight(6).addText(0, 0, 190, 6, "TOTAL DE [CON_FOR_P]   [VALOR]").setFormat(Format::number(2)).setHAlign(HAlign::Right);
    data.band.addText(0, 0, 20, 5, "[PAC_COD__]").setHAlign(HAlign::Right);
    data.band.addText(25, 0, 100, 5, "[PAC_NOM__]");
    data.band.addText(150, 0, 40, 5, "[CON_VAL__]").setFormat(Format::number(2)).setHAlign(HAlign::Right);
    // The summary prints once after all rows: 100 + 50,5 + 20 + 1000 + 0,25 + 10 = 1.180,75.
    page.summary().setHeight(6).addText(0, 0, 190, 6, "TOTAL GERAL [VALOR]").setFormat(Format::number(2));

    // prepare returns a reference to the report's document; later tests depend on this same object
    // being refilled.
    const Document& doc = r.prepare();
    // The body needs 10 + 24 + 48 + 30 = 112 mm, well within A4, so everything fits on one page.
    ASSERT_EQ(doc.pageCount(), 1);
    const QStringList expected = {
        "DATA:  01/03/2024",
        "FORMA:  CARTÃO", "1", "ANA", "100,00", "2", "BIA", "50,50", "TOTAL DE CARTÃO   150,50",
        "FORMA:  PIX", "3", "CAIO", "20,00", "TOTAL DE PIX   20,00",
        "TOTAL EM 01/03/2024  170,50 (3,00)",
        "DATA:  02/03/2024",
        "FORMA:  CARTÃO", "4", "DANI", "1.000,00", "TOTAL DE CARTÃO   1.000,00",
        "FORMA:  PIX", "5", "EVA", "0,25", "6", "FABIO", "10,00", "TOTAL DE PIX   10,25",
        "TOTAL EM 02/03/2024  1.010,25 (3,00)",
        "TOTAL GERAL 1.180,75",
    };
    // The inner group's footer closes before the outer group's footer, and each header comes
    // before its first row.
    EXPECT_EQ(allTexts(doc), expected);

    // bands follow each other down the page from the top margin
    const Page& p = doc.pages[0];
    // The date header starts at the top margin (10 mm). It is 6 mm tall, so the form header is at
    // 16 mm, the first row at 22 mm, the second at 27 mm, and the form footer at 32 mm.
    EXPECT_NEAR(rt::textItem(p, "DATA:  01/03/2024")->rect.top(), 10, kTol);
    EXPECT_NEAR(p.findText("FORMA:  CARTÃO")->rect.top(), 16, kTol);
    EXPECT_NEAR(rt::textItem(p, "ANA")->rect.top(), 22, kTol);
    EXPECT_NEAR(rt::textItem(p, "ANA")->rect.left(), 35, kTol);
    EXPECT_NEAR(rt::textItem(p, "BIA")->rect.top(), 27, kTol);
    EXPECT_NEAR(rt::textItem(p, "TOTAL DE CARTÃO   150,50")->rect.top(), 32, kTol);
    // two date headers and footers, four form headers and footers, six rows
    EXPECT_NEAR(rt::textItem(p, "TOTAL GERAL 1.180,75")->rect.top(), 10 + 2 * 12 + 4 * 12 + 6 * 5, kTol);
}

// Each group value starts on its own page, and the page header, data header and group header
// repeat wherever the rows continue onto another page.
TEST(ReportLayout, GroupOnNewPageAndHeadersRepeatedOnContinuation)
{
    // There are 3 rows of A, then 70 of B, then 1 of C: 74 rows in all, with the B rows too many
    // for one page.
    std::vector<QVariantList> rows;
    for (int i = 0; i < 3; ++i)
        rows.push_back({"A", i});
    for (int i = 0; i < 70; ++i)
        rows.push_back({"B", i});
    rows.push_back({"C", 0});
    Report r("Dias");
    r.addSource("t", table({"DIA", "N"}, rows));
    ReportPage& page = r.page();
    page.setMargins(10, 10, 10, 10);
    // The 10 mm page header prints on every page, so the body starts at 20 mm.
    page.pageHeader().setHeight(10).addText(0, 0, 190, 10, "CABEÇALHO");
    DataBand& data = page.body().addData("t", 5);
    data.header().setHeight(5).addText(0, 0, 190, 5, "ITENS");
    // Reprinting the data header makes "ITENS" appear again on continuation pages, not only where
    // the data starts.
    data.setReprintHeader();
    Group& g = data.addGroup("DIA");
    // The group breaks to a new page whenever DIA changes, and it reprints "DIA [DIA]" at the top
    // of every page it continues onto.
    g.setNewPage().setReprintHeader();
    g.header.setHeight(5).addText(0, 0, 190, 5, "DIA [DIA]");
    data.band.addText(0, 0, 190, 5, "[DIA]-[N]");

    const Document& doc = r.prepare();
    // page 1: A; pages 2 and 3: B (70 rows do not fit one page); page 4: C
    ASSERT_EQ(doc.pageCount(), 4);
    // Below the 10 mm page header come 5 mm of ITENS and 5 mm of DIA, so rows start at 30 mm. Then
    // (287 − 30) / 5 = 51,4, so 51 rows fit: B-0 to B-50 on page 2.
    EXPECT_EQ(doc.pages[0].textList().mid(0, 4), QStringList({"CABEÇALHO", "ITENS", "DIA A", "A-0"}));
    EXPECT_EQ(doc.pages[1].textList().mid(0, 3), QStringList({"CABEÇALHO", "ITENS", "DIA B"}));
    // page 2 holds 51 rows below its headers (30 to 287 mm)
    EXPECT_EQ(doc.pages[2].textList().mid(0, 4), QStringList({"CABEÇALHO", "ITENS", "DIA B", "B-51"}));
    // C gets a page of its own even though page 3 has room, because the group forces a new page on
    // every change of value.
    EXPECT_EQ(doc.pages[3].textList(), QStringList({"CABEÇALHO", "ITENS", "DIA C", "C-0"}));
    // every row once, in order
    QStringList rowsPrinted;
    // Only the row texts "[DIA]-[N]" contain a hyphen; the header texts do not, so this keeps just
    // the printed rows.
    for (const QString& t : allTexts(doc))
        if (t.contains('-'))
            rowsPrinted << t;
    // 3 + 70 + 1 = 74 rows, none lost or repeated at the breaks. Index 3 is the first B after the
    // three A rows, and index 72 (3 + 69) is the last B.
    ASSERT_EQ(rowsPrinted.size(), 74);
    EXPECT_EQ(rowsPrinted[3], "B-0");
    EXPECT_EQ(rowsPrinted[72], "B-69");
}

// A group header must never be left alone at the foot of a page: if its first row does not fit,
// the header moves to the next page with that row.
TEST(ReportLayout, AGroupsHeaderKeepsWithItsFirstRow)
{
    // A4, margins of 10 mm: 277 mm of body. The rows of the first group end
    // where only the header of the next (6 mm), but not its first row (5 mm
    // more), still fits: both go to the next page. Case by case: the room
    // left at the foot of page 1 and the page the header lands on.
    struct Caso {
        int linhas;          // rows of the first group (5 mm each, below its 6 mm header)
        int paginaCabecalho; // page (0-based) the second group's header lands on
    };
    // 6 + 53 x 5 = 271 mm: 6 mm left, the header fits, its row does not.
    // 6 + 52 x 5 = 266 mm: 11 mm left, both fit.
    const Caso casos[] = {{53, 1}, {52, 0}};
    // For each case, the first group's row count sets how much room is left at the foot of page 1
    // before the second group's header.
    for (const Caso& c : casos) {
        std::vector<QVariantList> rows;
        for (int i = 0; i < c.linhas; ++i)
            rows.push_back({"01/03/2024", i});
        // The second group has two rows, so its first row is followed by another, and the header's
        // page can be checked against that first row.
        rows.push_back({"02/03/2024", 0});
        rows.push_back({"02/03/2024", 1});
        Report r("Financeiro");
        r.addSource("t", table({"DIA", "N"}, rows));
        ReportPage& page = r.page();
        page.setMargins(10, 10, 10, 10);
        DataBand& data = page.body().addData("t", 5);
        Group& g = data.addGroup("DIA");
        g.header.setHeight(6).addText(0, 0, 190, 6, "DATA: [DIA]");
        data.band.addText(0, 0, 190, 5, "[DIA]-[N]");
        const Document& doc = r.prepare();
        // This guards the index below: if the report had fewer pages than expected, indexing pages
        // would go past the end.
        ASSERT_GT(doc.pageCount(), c.paginaCabecalho) << c.linhas;
        const Page& p = doc.pages[size_t(c.paginaCabecalho)];
        const Item* cab = p.findText("DATA: 02/03/2024");
        ASSERT_NE(cab, nullptr) << c.linhas;
        const Item* linha = p.findText("02/03/2024-0");
        ASSERT_NE(linha, nullptr) << "the first row stands on the header's page, " << c.linhas;
        // The first row sits right under its header: its top equals the header's bottom, 6 mm
        // below the header's top.
        EXPECT_NEAR(linha->rect.top(), cab->rect.bottom(), kTol) << c.linhas;
    }
}

// A "Page N of M" counter in the page header and a per-page sum in the footer, over 120 rows
// spread across three pages.
TEST(ReportLayout, PageNOfMOverThreePages)
{
    std::vector<QVariantList> rows;
    // VALOR equals the row number, so each page's sum is a sum of consecutive integers that can be
    // checked directly.
    for (int i = 1; i <= 120; ++i)
        rows.push_back({QString("LINHA %1").arg(i), i});
    Report r("Paginas");
    r.addSource("t", table({"NOME", "VALOR"}, rows));
    ReportPage& page = r.page();
    page.setMargins(10, 10, 10, 10);
    // The counter box runs from x 150 to 190 and is right-aligned, so with the 10 mm left margin
    // its right edge is at 200 mm.
    page.pageHeader().setHeight(20).addText(150, 0, 40, 6, "Página [Page] de [TotalPages]").setHAlign(HAlign::Right);
    page.pageFooter().setHeight(10).addText(0, 0, 190, 10, "SOMA DA PÁGINA [SOMA]");
    DataBand& data = page.body().addData("t", 5);
    // The page footer shows SOMA restarted on each page: the footers check each page's own sum,
    // not a running total.
    data.addSum("SOMA", "VALOR");
    data.band.addText(0, 0, 100, 5, "[NOME]");

    const Document& doc = r.prepare();
    // the count in a box that keeps its size is printed without a counting pass
    EXPECT_EQ(r.passesRun(), 1);
    // 49 + 49 + 22 = 120 rows.
    ASSERT_EQ(doc.pageCount(), 3);
    // The body runs from 10 + 20 = 30 mm down to 297 − 10 − 10 = 277 mm, which is 247 mm. At 5 mm
    // per row, 247 / 5 = 49,4, so 49 rows fit.
    const int perPage = int((297 - 20 - 20 - 10) / 5); // 49 rows
    int sum = 0, row = 1;
    for (int i = 0; i < 3; ++i) {
        const Page& p = doc.pages[size_t(i)];
        const Item* counter = rt::textItem(p, QString("Página %1 de 3").arg(i + 1));
        ASSERT_TRUE(counter);
        // The counter sits at the top margin on every page, inside the 20 mm header.
        EXPECT_NEAR(counter->rect.top(), 10, kTol);
        EXPECT_NEAR(counter->rect.right(), 200, kTol);
        // the counter's text ends at the box's right edge, less the inner gap
        EXPECT_NEAR(counter->lines.front().rect.right(), 40 - counter->style.padX, kTol);
        // The third page starts at row 99, so it holds 121 − 99 = 22 rows.
        const int rowsHere = std::min(perPage, 121 - row);
        int pageSum = 0;
        for (int k = 0; k < rowsHere; ++k, ++row) {
            const Item* it = rt::textItem(p, QString("LINHA %1").arg(row));
            ASSERT_TRUE(it);
            // Rows stack every 5 mm from the 30 mm top of the body. Each row's bottom must stay
            // above the 10 mm footer.
            EXPECT_NEAR(it->rect.top(), 30 + 5 * k, kTol);
            EXPECT_LE(it->rect.bottom(), bodyBottom(page, 10) + kTol);
            // On the first page, pageSum reaches 1 + … + 49 = 1225.
            pageSum += row;
        }
        const Item* footer = rt::textItem(p, QString("SOMA DA PÁGINA %1").arg(pageSum));
        ASSERT_TRUE(footer);
        // The footer sits directly above the bottom margin: 297 − 10 − 10 = 277 mm.
        EXPECT_NEAR(footer->rect.top(), 297 - 10 - 10, kTol);
        sum += pageSum;
    }
    EXPECT_EQ(row, 121);
    // All three pages together give 1 + … + 120 = 7260.
    EXPECT_EQ(sum, 120 * 121 / 2);

    // without the page count a single pass is enough
    Report single("Uma");
    // This header has [Page] but no [TotalPages], so nothing needs the page count.
    single.page().pageHeader().setHeight(5).addText(0, 0, 50, 5, "Página [Page]");
    single.prepare();
    EXPECT_EQ(single.passesRun(), 1);
}

// A growing memo pushes down the boxes under it in the same band, and the band below, but not a
// box beside it or a box that is pinned.
TEST(ReportLayout, StretchingMemoMovesWhatIsBelowIt)
{
    // The text is "PALAVRA" sixty times with single spaces; trimmed drops the last space so the
    // word count is exact.
    const QString longText = QString("PALAVRA ").repeated(60).trimmed();
    Report r("Memo");
    Band& band = r.page().body().addBand(12);
    // With Grow, the 5 mm box becomes as tall as its wrapped lines need.
    band.addText(0, 0, 60, 5, longText).setName("memo").setStretch(Stretch::Grow);
    // This box starts 1 mm under the memo's original 5 mm bottom. After the memo grows, it keeps
    // that 1 mm gap below the new bottom.
    band.addText(0, 6, 60, 5, "ABAIXO").setName("below");
    // It is at x 100, clear of the memo's 0–60 mm span, so the memo's growth does not move it.
    band.addText(100, 6, 60, 5, "AO LADO").setName("beside");
    // This box overlaps the memo's columns, but with shifting turned off it keeps its place at 16
    // mm.
    band.addText(0, 6, 60, 5, "FIXO").setName("pinned").setShift(false);
    // A second band in the body: it shows where the first band ends after growing.
    r.page().body().addBand(5).addText(0, 0, 50, 5, "DEPOIS").setName("after");

    const Document& doc = r.prepare();
    ASSERT_EQ(doc.pageCount(), 1);
    const Page& p = doc.pages[0];
    const Item* memo = p.findName("memo");
    ASSERT_TRUE(memo);
    // Sixty words in a 60 mm box need at least five lines. The memo is not cut, and its text is
    // kept whole.
    ASSERT_GE(memo->lines.size(), 5u);
    EXPECT_FALSE(memo->cut);
    EXPECT_EQ(memo->text, longText);
    // every word kept, no line wider than the box
    QStringList words;
    for (const TextLine& l : memo->lines) {
        words += l.text.split(' ', Qt::SkipEmptyParts);
        // Line rectangles are relative to the item, so a line's right edge is checked against the
        // box width less the inner horizontal padding.
        EXPECT_LE(l.rect.right(), 60 - memo->style.padX + kTol);
    }
    // All sixty words come back, so wrapping neither drops nor splits a word.
    EXPECT_EQ(words.size(), 60);
    const double grown = memo->rect.height();
    // The grown height is the bottom of the last line plus the inner vertical padding.
    EXPECT_NEAR(grown, memo->lines.back().rect.bottom() + memo->style.padY, kTol);
    EXPECT_GT(grown, 20);

    // The test takes the band to start at the 10 mm top margin, which is where the unmoved boxes
    // are expected: 10 + 6.
    EXPECT_NEAR(p.findName("below")->rect.top(), memo->rect.bottom() + 1, kTol);
    EXPECT_NEAR(p.findName("beside")->rect.top(), 10 + 6, kTol);
    EXPECT_NEAR(p.findName("pinned")->rect.top(), 10 + 6, kTol);
    // the band grew by the memo's growth
    EXPECT_NEAR(p.findName("after")->rect.top(), 10 + 12 + (grown - 5), kTol);
}

// A memo without Grow keeps its 23 mm box, drops the lines that do not fit, and centres what
// remains.
TEST(ReportLayout, FixedMemoIsCutAtItsBoxAndCentresWhatFits)
{
    Report r("Corte");
    Band& band = r.page().body().addBand(50);
    // A 16 pt font makes each line tall enough that only three of the six fit in 23 mm.
    const Font big("Arial", 16, true, true, true);
    // Six lines are offered, only three fit: the item is marked cut, and its text holds only the
    // printed lines.
    band.addText(0, 0, 160, 23, "LINHA 1\nLINHA 2\nLINHA 3\nLINHA 4\nLINHA 5\nLINHA 6")
        .setName("cut").setFont(big).setAlign(HAlign::Center, VAlign::Center);
    band.addText(0, 25, 160, 23, "UMA\nDUAS").setName("centred").setFont(big).setAlign(HAlign::Center, VAlign::Center);

    const Document& doc = r.prepare();
    const Page& p = doc.pages[0];
    const Item* cut = p.findName("cut");
    ASSERT_TRUE(cut);
    EXPECT_TRUE(cut->cut);
    EXPECT_EQ(cut->text, "LINHA 1\nLINHA 2\nLINHA 3");
    // The box keeps its 23 mm height, and no printed line extends below it.
    EXPECT_NEAR(cut->rect.height(), 23, kTol);
    for (const TextLine& l : cut->lines)
        EXPECT_LE(l.rect.bottom(), 23 + kTol);

    const Item* centred = p.findName("centred");
    ASSERT_TRUE(centred);
    ASSERT_EQ(centred->lines.size(), 2u);
    // Line positions are relative to the item, so the first line's top is the gap above the text,
    // and 23 minus the last bottom is the gap below it. Equal gaps mean the text is centred
    // vertically.
    const double topGap = centred->lines.front().rect.top();
    const double bottomGap = 23 - centred->lines.back().rect.bottom();
    EXPECT_NEAR(topGap, bottomGap, kTol);
    EXPECT_GT(topGap, 3);
    // each line centred across the box
    for (const TextLine& l : centred->lines)
        EXPECT_NEAR(l.rect.center().x(), 80, kTol);
}

// A summary memo of 150 lines continues across pages, keeping clear of the page header and footer
// on each page.
TEST(ReportLayout, TallMemoSplitsAcrossPages)
{
    QStringList lines;
    for (int i = 1; i <= 150; ++i)
        lines << QString("OBSERVAÇÃO %1").arg(i);
    // A single row whose field holds all 150 lines joined with newlines.
    auto notes = table({"OBS"}, {{lines.join('\n')}});
    Report r("Observacoes");
    r.addSource("qryNotas", notes);
    ReportPage& page = r.page();
    page.setMargins(10, 10, 10, 15);
    page.pageHeader().setHeight(10).addText(0, 0, 190, 10, "TOPO");
    page.pageFooter().setHeight(10).addText(0, 0, 190, 10, "RODAPÉ");
    // setAllowSplit lets the 12 mm summary break across pages instead of moving whole to a new
    // page.
    Band& s = page.summary().setHeight(12).setAllowSplit();
    s.addText(0, 0, 190, 6, "OBSERVAÇÕES").setBold();
    // The field is written as source.field, so it reads from qryNotas even though the summary is
    // not a data band over it.
    s.addText(0, 6, 190, 6, "[qryNotas.OBS]").setName("obs").setStretch(Stretch::Grow);

    const Document& doc = r.prepare();
    ASSERT_GE(doc.pageCount(), 3);
    QStringList printed;
    for (const Page& p : doc.pages) {
        for (const Item& item : p.items) {
            if (item.name != "obs")
                continue;
            // Each piece starts at or below 10 mm of margin plus 10 mm of header.
            EXPECT_GE(item.rect.top(), 20 - kTol);
            // Each piece ends at or above 297 − 15 − 10 = 272 mm, the top of the footer.
            EXPECT_LE(item.rect.bottom(), bodyBottom(page, 10) + kTol);
            for (const TextLine& l : item.lines) {
                printed << l.text;
                // Line rectangles are relative to the item, so the item's top is added before
                // checking against the body's bottom.
                EXPECT_LE(item.rect.top() + l.rect.bottom(), bodyBottom(page, 10) + kTol);
            }
        }
        // The footer must still print on every page the summary runs over.
        EXPECT_TRUE(p.findText("RODAPÉ"));
    }
    // Every line is printed once and in order, so nothing is lost or repeated at the page breaks.
    EXPECT_EQ(printed, lines);
}

// A picture from a field's bytes is scaled to fit its 28 × 23 mm box, keeping its proportions, and
// is centred in the box.
TEST(ReportLayout, PictureFromBlobBytesKeepsItsProportions)
{
    struct Case { QByteArray bytes; QSizeF size; };
    // The expected sizes follow from the shape. 200 × 100 is limited by the width: 28 × 14. 100 ×
    // 200 is limited by the height: 11,5 × 23. Square images are limited by the height: 23 × 23.
    const std::vector<Case> cases = {
        {rt::imageBytes(rt::solidImage(200, 100, Qt::red), "PNG"), QSizeF(28, 14)},
        {rt::imageBytes(rt::solidImage(100, 200, Qt::blue), "JPEG"), QSizeF(11.5, 23)},
        {rt::imageBytes(rt::solidImage(1, 1, Qt::white), "BMP"), QSizeF(23, 23)},
        {rt::imageBytes(rt::solidImage(32, 32, Qt::green), "ICO"), QSizeF(23, 23)},
    };
    for (const Case& c : cases) {
        ASSERT_FALSE(c.bytes.isEmpty());
        auto config = table({"CON_LOG__"}, {{c.bytes}});
        Report r("Logo");
        r.addSource("qryConfig", config);
        r.page().setMargins(10, 10, 10, 15);
        // The box is at x 1 in the header, so with the 10 mm margins its rectangle starts at (11,
        // 10).
        r.page().pageHeader().setHeight(25).addPicture(1, 0, 28, 23).setName("logo").setField("qryConfig", "CON_LOG__");
        const Document& doc = r.prepare();
        const Item* logo = doc.pages[0].findName("logo");
        ASSERT_TRUE(logo);
        ASSERT_FALSE(logo->image.isNull());
        // The item's rectangle is always the box. The scaled image is centred in it: 11 + 28/2 =
        // 25 across and 10 + 23/2 = 21,5 down.
        EXPECT_EQ(logo->rect, QRectF(11, 10, 28, 23));
        EXPECT_NEAR(logo->imageRect.width(), c.size.width(), kTol);
        EXPECT_NEAR(logo->imageRect.height(), c.size.height(), kTol);
        EXPECT_NEAR(logo->imageRect.center().x(), 25, kTol);
        EXPECT_NEAR(logo->imageRect.center().y(), 21.5, kTol);
    }
    // unreadable bytes (a metafile, garbage) print nothing
    for (const QByteArray& bad : {QByteArray("\xd7\xcd\xc6\x9a\x00\x00garbage", 14), QByteArray()}) {
        // Unreadable or empty bytes leave no picture item at all, rather than an empty one.
        Report r("Logo");
        r.addSource("qryConfig", table({"CON_LOG__"}, {{bad}}));
        r.page().pageHeader().setHeight(25).addPicture(1, 0, 28, 23).setName("logo").setField("qryConfig", "CON_LOG__");
        EXPECT_FALSE(r.prepare().pages[0].findName("logo"));
    }
}

// A chart box is filled by a callback that builds the chart from a source, and it is drawn within
// its rectangle on the page.
TEST(ReportLayout, ChartIsDrawnIntoThePage)
{
    Report r("Grafico");
    r.addSource("qryGrafico", table({"X", "Y"}, {{1, 50.0}, {2, 70.0}, {3, 60.0}}));
    // A4 landscape with left 15 and top 10, so the chart box lands at (15, 10) and is 267 mm wide:
    // 297 − 15 − 15.
    r.page().setPaper(QPageSize::A4, QPageLayout::Landscape).setMargins(15, 10, 15, 10);
    // The callback receives the chart to fill and a context that gives access to the report's
    // sources by name.
    r.page().body().addBand(150).addChart(0, 0, 267, 150, [](QChart& chart, const Context& ctx) {
        chart.setTitle("DATA DA CONSULTA X PESO");
        auto* s = new QLineSeries;
        const DataSource* src = ctx.source("qryGrafico");
        for (int i = 0; i < src->rowCount(); ++i)
            s->append(src->value(i, "X").toDouble(), src->value(i, "Y").toDouble());
        s->setColor(Qt::red);
        chart.addSeries(s);
        chart.createDefaultAxes();
    }).setName("chart");

    const Document& doc = r.prepare();
    const Item* item = doc.pages[0].findName("chart");
    ASSERT_TRUE(item);
    ASSERT_TRUE(item->chart);
    EXPECT_EQ(item->rect, QRectF(15, 10, 267, 150));
    EXPECT_EQ(item->chart->chart()->title(), "DATA DA CONSULTA X PESO");
    ASSERT_EQ(item->chart->chart()->series().size(), 1);
    EXPECT_EQ(static_cast<QLineSeries*>(item->chart->chart()->series()[0])->count(), 3);

    // the red line shows inside the chart's box, and nothing outside it
    const QImage image = doc.pageImage(0, 100);
    // Dots per millimetre at 100 dpi: 100 / 25,4 ≈ 3,94. Dividing a pixel coordinate by this gives
    // its position on the page in millimetres.
    const double dpm = 100 / 25.4;
    int red = 0, outside = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // Each pixel is mapped back to millimetres and tested against the chart's rectangle.
            const bool inBox = item->rect.contains(QPointF(x / dpm, y / dpm));
            // A strong red with low green and blue is taken as the series line. Only red pixels
            // inside the box are counted.
            if (c.red() > 180 && c.green() < 120 && c.blue() < 120)
                red += inBox;
            // Any pixel outside the box that is not white means something was drawn beyond the
            // chart's rectangle.
            if (!inBox && c != Qt::white)
                ++outside;
        }
    }
    EXPECT_GT(red, 20);
    EXPECT_EQ(outside, 0);
}

namespace {

// Test data for the cross-tab tests: the source, plus the expected row order, column order and
// text of each cell.
struct CrossData {
    std::shared_ptr<MemoryTable> source;
    QStringList rowsInOrder;       // first appearance
    // The dates in ascending order: the order the columns are expected to follow across the pages.
    std::vector<QDate> datesSorted;
    // The expected text for each (exam, date) pair; later records written for the same pair
    // overwrite the earlier entry.
    std::map<std::pair<QString, QDate>, QString> cells;
};

// Builds one record per exam and date, with the dates fed in a fixed scrambled order and the exams
// in descending order.
CrossData crossData(int exams, int dates)
{
    CrossData d;
    d.source = std::make_shared<MemoryTable>(QStringList{"DATA", "EXAME", "VALOR"});
    std::vector<QDate> order;
    // The dates are one week apart, starting on 10/01/2023.
    for (int i = 0; i < dates; ++i)
        order.push_back(QDate(2023, 1, 10).addDays(7 * i));
    d.datesSorted = order;
    // A fixed seed makes the shuffle the same on every run. Records arrive out of date order, so
    // the sorting of the columns is really tested.
    std::mt19937 rng(7);
    std::shuffle(order.begin(), order.end(), rng);
    // The exams are named from the highest number down, so their order of first appearance differs
    // from alphabetical order.
    for (int e = exams; e >= 1; --e)
        d.rowsInOrder << QString("EXAME %1").arg(e, 2, 10, QChar('0'));
    for (const QDate& date : order) {
        for (const QString& exam : d.rowsInOrder) {
            // Value = exam number × 10 + month, then a comma and the day modulo 10. For EXAME 05
            // on 10/01/2023: 5 × 10 + 1 = 51, and 10 % 10 = 0, giving "51,0".
            const QString v = QString::number(exam.right(2).toInt() * 10 + date.month()) + "," + QString::number(date.day() % 10);
            d.source->append({date, exam, v});
            d.cells[{exam, date}] = v;
        }
    }
    return d;
}

} // namespace

// Thirty date columns do not fit across A4. The columns continue on further pages, each page
// repeating every row header.
TEST(ReportLayout, CrossTabWiderThanThePageContinuesOnFurtherPages)
{
    CrossData d = crossData(19, 30);
    // a second value for one pair: the last one written shows
    d.source->append({d.datesSorted[3], "EXAME 05", "ÚLTIMO"});
    d.cells[{"EXAME 05", d.datesSorted[3]}] = "ÚLTIMO";

    Report r("Histórico");
    r.addSource("qryRelExames", d.source);
    ReportPage& page = r.page();
    // The right margin is 5 mm, so no text may extend past 210 − 5 = 205 mm.
    page.setMargins(5, 5, 5, 13);
    page.pageHeader().setHeight(10).addText(0, 0, 200, 10, "RESULTADOS DOS EXAMES");
    CrossTab& ct = page.body().addCrossTab("qryRelExames");
    ct.setFields("EXAME", "DATA", "VALOR");
    ct.setFont(Font("Arial", 7));

    const Document& doc = r.prepare();
    // Thirty columns in 7 pt still need at least two pages across.
    ASSERT_GE(doc.pageCount(), 2);
    std::vector<QDate> seenDates;
    for (const Page& p : doc.pages) {
        EXPECT_TRUE(p.findText("RESULTADOS DOS EXAMES"));
        // row headers: every exam, in order of first appearance
        std::vector<const Item*> rowHeaders, colHeaders;
        for (const Item& item : p.items) {
            // Only text items are checked; the row and column headers are told apart by their
            // text.
            if (item.type != Item::Type::Text)
                continue;
            EXPECT_LE(item.rect.right(), 205 + kTol);
            if (item.text.startsWith("EXAME "))
                rowHeaders.push_back(&item);
            else if (QDate::fromString(item.text, "dd/MM/yyyy").isValid())
                colHeaders.push_back(&item);
        }
        QStringList names;
        for (const Item* it : rowHeaders)
            names << it->text;
        // Every page repeats all nineteen row headers, in order of first appearance: EXAME 19 down
        // to EXAME 01.
        EXPECT_EQ(names, d.rowsInOrder);
        // Column headers are sorted by their left edge, so that the dates collected across pages
        // are in printing order.
        std::sort(colHeaders.begin(), colHeaders.end(), [](const Item* a, const Item* b) { return a->rect.left() < b->rect.left(); });
        ASSERT_FALSE(colHeaders.empty());
        // The first date column starts at or to the right of the row header column's right edge.
        EXPECT_GE(colHeaders.front()->rect.left(), rowHeaders.front()->rect.right() - kTol);
        // each cell under its date, beside its exam
        for (const Item* col : colHeaders) {
            const QDate date = QDate::fromString(col->text, "dd/MM/yyyy");
            seenDates.push_back(date);
            for (const Item* row : rowHeaders) {
                // A cell is found by the point at its column header's centre x and its row
                // header's centre y. The last text item containing that point is taken.
                const QPointF centre(col->rect.center().x(), row->rect.center().y());
                const Item* cell = nullptr;
                for (const Item& item : p.items)
                    if (item.type == Item::Type::Text && item.rect.contains(centre))
                        cell = &item;
                ASSERT_TRUE(cell);
                // For EXAME 05 under the fourth date, the expected text is "ÚLTIMO", the last
                // record written for that pair.
                EXPECT_EQ(cell->text, d.cells[std::make_pair(row->text, date)]);
                EXPECT_TRUE(cell->style.frame.sides == Frame::All);
            }
        }
        // Row headers are bold and right-aligned; date headers are centred.
        EXPECT_TRUE(rowHeaders.front()->style.font.bold);
        EXPECT_EQ(rowHeaders.front()->style.hAlign, HAlign::Right);
        EXPECT_EQ(colHeaders.front()->style.hAlign, HAlign::Center);
    }
    // the dates ascending across the pages, each once
    EXPECT_EQ(seenDates, d.datesSorted);
}

// Seventy exam rows do not fit one page. The column headers print again at the top of the second
// page.
TEST(ReportLayout, CrossTabTallerThanThePageRepeatsItsColumnHeaders)
{
    CrossData d = crossData(70, 3);
    Report r("Alto");
    r.addSource("t", d.source);
    r.page().setMargins(10, 10, 10, 10);
    CrossTab& ct = r.page().body().addCrossTab("t");
    ct.setFields("EXAME", "DATA", "VALOR");
    ct.rowHeight = 5;
    ct.headerHeight = 6;
    const Document& doc = r.prepare();
    // (277 − 6) / 5 = 54,2, so 54 rows fit on the first page and the remaining 16 go on the
    // second.
    ASSERT_EQ(doc.pageCount(), 2); // (277 - 6) / 5 = 54 rows on the first page
    for (const Page& p : doc.pages) {
        const QString first = d.datesSorted.front().toString("dd/MM/yyyy");
        // The header of the first date is at the 10 mm top margin on both pages.
        const Item* header = rt::textItem(p, first);
        ASSERT_TRUE(header);
        EXPECT_NEAR(header->rect.top(), 10, kTol);
    }
    // Rows run from EXAME 70 down: the first page ends at EXAME 17, the 54th row. EXAME 16 starts
    // the second page at 10 + 6 = 16 mm, under the repeated header.
    EXPECT_TRUE(doc.pages[0].findText("EXAME 17"));
    EXPECT_FALSE(doc.pages[0].findText("EXAME 16"));
    EXPECT_NEAR(rt::textItem(doc.pages[1], "EXAME 16")->rect.top(), 16, kTol);
}

// A cross-tab's column keys are the same when sameKey says so: numbers by
// value whatever their type (0 and -0 one, NaN one), whole numbers beyond
// 2^53 by their exact value, dates by day, texts by their letters; a text
// is never a number. A merged column shows its last record's value.
TEST(ReportLayout, CrossTabColumnsMergeKeysThatAreTheSame)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const qlonglong big = 9007199254740993LL; // 2^53 + 1: not exact as a double
    const struct {
        const char* what;
        QVariantList keys;
        int columns;
        int last; // the last record with the first key: its value shows
    } cases[] = {
        {"int, double and long long one", {QVariant(1), QVariant(1.0), QVariant(1LL), QVariant(2.5)}, 2, 2},
        {"zero and minus zero", {QVariant(0.0), QVariant(-0.0), QVariant(0)}, 1, 2},
        {"NaN", {QVariant(nan), QVariant(nan)}, 1, 1},
        {"a text is not a number", {QVariant("1"), QVariant(1), QVariant("1")}, 2, 2},
        {"beyond 2^53 by exact value", {QVariant(big), QVariant(big + 1), QVariant(big)}, 2, 2},
        {"dates by day", {QVariant(QDate(2020, 1, 1)), QVariant(QDate(2020, 1, 2)), QVariant(QDate(2020, 1, 1))}, 2, 2},
        {"texts by their letters", {QVariant("A"), QVariant("a"), QVariant("A")}, 2, 2},
        {"other kinds one by one", {QVariant(QTime(8, 0)), QVariant(QTime(8, 0)), QVariant(QTime(9, 0))}, 2, 1},
    };
    // Each case makes one row "L" with one record per key, then counts the columns that result.
    for (const auto& c : cases) {
        auto t = std::make_shared<MemoryTable>(QStringList{"LINHA", "CHAVE", "VALOR"});
        // Each record's value is its index, so "V:i" tells which record's value landed in a merged
        // column.
        for (int i = 0; i < c.keys.size(); ++i)
            t->append({"L", c.keys[i], i});
        Report r("Chaves");
        r.addSource("t", t);
        CrossTab& ct = r.page().body().addCrossTab("t");
        ct.setFields("LINHA", "CHAVE", "VALOR");
        // The custom prefixes separate column headers ("C:") and cells ("V:") from the row header
        // "L" in the printed texts.
        ct.columnFormat = Format::custom([](const QVariant& v) { return "C:" + v.toString(); });
        ct.cellFormat = Format::custom([](const QVariant& v) { return "V:" + v.toString(); });
        QStringList columns, values;
        for (const QString& text : allTexts(r.prepare())) {
            if (text.startsWith("C:"))
                columns << text;
            else if (text.startsWith("V:"))
                values << text;
        }
        // In the first case, 1, 1.0 and 1LL merge and 2.5 stands alone: two columns. The last
        // record with key 1 is index 2, so "V:2" must show.
        EXPECT_EQ(columns.size(), c.columns) << c.what << ": " << columns.join(" ").toStdString();
        // With one row, each column holds exactly one cell.
        EXPECT_EQ(values.size(), c.columns) << c.what;
        EXPECT_TRUE(values.contains(QString("V:%1").arg(c.last))) << c.what << ": " << values.join(" ").toStdString();
    }
}

// A row's text colour depends on the item code, but only when the configuration flag CON_COR_R is
// above zero.
TEST(ReportLayout, ColourOfARowByItsFoodGroup)
{
    auto plan = table({"PLA_ITE__", "PLA_ITE_D", "PLA_QTD__"},
                      {{11, "LEITE", 2}, {13, "FRUTAS", 3}, {16, "ÓLEOS", 1}});
    // Each plan is prepared twice: with the flag off (0) and on (1).
    for (int flag : {0, 1}) {
        Report r("Plano Alimentar");
        r.addSource("qryConfig", table({"CON_COR_R"}, {{flag}}));
        r.addSource("qryPlano", plan);
        DataBand& data = r.page().body().addData("qryPlano", 5);
        auto colour = [](TextPrint& tp, const Context& ctx) {
            // A flag of zero or less leaves the style's default colour unchanged.
            if (ctx.value("qryConfig", "CON_COR_R").toInt() <= 0)
                return;
            static const QColor colours[] = {Qt::black, QColor(128, 0, 0), QColor(244, 162, 36), QColor(0, 128, 0),
                                             QColor(128, 128, 0), QColor(255, 0, 0), QColor(128, 128, 128), QColor(0, 0, 255)};
            // The index is the last digit minus one, wrapped into 0–7. 13 gives 2 (orange
            // 244,162,36), 16 gives 5 (255,0,0), and 11 gives 0 (black).
            tp.style.color = colours[(ctx.value("PLA_ITE__").toInt() % 10 - 1 + 8) % 8];
        };
        // The same handler is on both boxes, so the quantity "3" takes the same colour as its
        // row's description.
        data.band.addText(0, 0, 80, 5, "[PLA_ITE_D]").onBeforePrint(colour);
        data.band.addText(80, 0, 30, 5, "[PLA_QTD__]").onBeforePrint(colour);
        const Document& doc = r.prepare();
        const Page& p = doc.pages[0];
        const QColor orange = flag ? QColor(244, 162, 36) : QColor(Qt::black);
        EXPECT_EQ(rt::textItem(p, "FRUTAS")->style.color, orange) << flag;
        EXPECT_EQ(rt::textItem(p, "3")->style.color, orange) << flag;
        // The colour reaches the laid-out glyph runs, not only the item's style.
        EXPECT_EQ(rt::textItem(p, "FRUTAS")->lines.front().runs.front().color, orange) << flag;
        EXPECT_EQ(rt::textItem(p, "ÓLEOS")->style.color, flag ? QColor(255, 0, 0) : QColor(Qt::black));
        // Item 11 maps to index 0, which is black, so LEITE is black whether the flag is on or
        // off.
        EXPECT_EQ(rt::textItem(p, "LEITE")->style.color, QColor(Qt::black));
    }
}

namespace {

// Every item of a page as text, glyph by glyph: kind, box, text, style,
// each line's box and text, each run's colour, font, glyph indexes and
// positions, at full precision.
std::vector<QStringList> itemsAndGlyphs(const Document& d)
{
    // Seventeen significant digits print a double exactly enough that any difference between two
    // layouts shows up.
    auto n = [](double v) { return QString::number(v, 'g', 17); };
    auto box = [&](const QRectF& r) { return n(r.x()) + "," + n(r.y()) + " " + n(r.width()) + "x" + n(r.height()); };
    std::vector<QStringList> pages;
    for (const Page& p : d.pages) {
        QStringList items;
        for (const Item& i : p.items) {
            // One string per item: type, box, text, cut and clip flags, font, colour and
            // alignment, followed by its lines and runs.
            QString t = QString("%1 %2 [%3] cut %4 clip %5 %6 %7pt b%8 i%9 %10 h%11")
                            .arg(int(i.type)).arg(box(i.rect), i.text).arg(i.cut).arg(i.clip)
                            .arg(i.style.font.family).arg(i.style.font.size).arg(i.style.font.bold).arg(i.style.font.italic)
                            .arg(i.style.color.name()).arg(int(i.style.hAlign));
            for (const TextLine& l : i.lines) {
                // Each line adds its box, its ascent and its text.
                t += " | " + box(l.rect) + " a" + n(l.ascent) + " [" + l.text + "]";
                for (const TextRun& r : l.runs) {
                    // Each run adds its text, colour, raw font family and pixel size, then every
                    // glyph index and glyph position.
                    const QGlyphRun g = r.glyphs.toGlyphRun();
                    t += " {" + r.text + " " + r.color.name() + " " + g.rawFont().familyName() + " " + n(g.rawFont().pixelSize());
                    for (quint32 index : g.glyphIndexes())
                        t += " " + QString::number(index);
                    for (const QPointF& at : g.positions())
                        t += " " + n(at.x()) + ";" + n(at.y());
                    t += "}";
                }
            }
            items << t;
        }
        pages.push_back(items);
    }
    return pages;
}

} // namespace

// Texts laid out again during a preparation (the same values down the rows,
// labels on every page, the second pass that knows the page count) come
// from the layouts kept by the first: the pages are the same, item for item
// and glyph for glyph, as when every text is laid out anew, for repeating
// and differing texts in several fonts, colours, alignments and widths.
TEST(ReportLayout, TextsLaidOutAgainAreTheSameItemsAndGlyphsAsLaidOutAnew)
{
    // Some names share a prefix (ALFACE, ALFACE ROXA), so texts that are alike but different sit
    // side by side.
    const QStringList nomes{"ALFACE", "BETERRABA", "CENOURA", "ALFACE ROXA", "AGRIÃO"};
    std::vector<QVariantList> rows;
    for (int i = 0; i < 400; ++i) {
        // Two rows in three repeat the same note. Every third row has a note that varies with i.
        // Both kinds are long enough to wrap in a narrow box.
        const QString nota = i % 3 ? QString("observação repetida que quebra em mais de uma linha")
                                   : QString("nota %1 de uma linha ou duas, conforme a largura").arg(i);
        // VALOR takes the seven values 0, 1,25, … 7,5, so the formatted numbers repeat down the
        // rows.
        rows.push_back({nomes[i % nomes.size()], (i % 7) * 1.25, nota});
    }
    Report r("Texto");
    r.addSource("t", table({"NOME", "VALOR", "NOTA"}, rows));
    CrossData d = crossData(12, 9);
    r.addSource("x", d.source);
    ReportPage& page = r.page();
    page.pageHeader().setHeight(12).addText(0, 0, 190, 6, "RELATÓRIO DE TEXTOS").setBold().setHAlign(HAlign::Center);
    // The counter needs the total page count, which only the second pass knows.
    page.pageHeader().addText(140, 6, 50, 6, "Página [Page] de [TotalPages]").setHAlign(HAlign::Right);
    DataBand& data = page.body().addData("t", 6);
    data.band.addText(0, 0, 40, 6, "[NOME]");
    data.band.addText(40, 0, 30, 6, "[NOME]").setBold().setHAlign(HAlign::Right);
    // Odd rows turn dark red, so the same text is printed in two colours.
    data.band.addText(70, 0, 30, 6, "[NOME]").setItalic().setHAlign(HAlign::Center).onBeforePrint([](TextPrint& tp, const Context& c) {
        if (c.row() % 2)
            tp.style.color = QColor(128, 0, 0);
    });
    data.band.addText(100, 0, 20, 6, "[VALOR]").setHAlign(HAlign::Right).setFormat(Format::number(2));
    // the same texts and fonts in other widths and alignments
    data.band.addText(0, 6, 25, 6, "[NOME]").setBold().setHAlign(HAlign::Right);
    data.band.addText(25, 6, 40, 6, "[NOME]").setHAlign(HAlign::Center);
    data.band.addText(65, 6, 30, 6, "[NOME]").setHAlign(HAlign::Center);
    data.band.addText(100, 6, 15, 6, "[VALOR]").setHAlign(HAlign::Right).setFormat(Format::number(2));
    // The same note with wrapping and growing (Arial 8), then without wrapping in two fonts.
    data.band.addText(120, 0, 35, 6, "[NOTA]").setStretch(Stretch::Grow).setFont(Font("Arial", 8));
    data.band.addText(155, 0, 35, 6, "[NOTA]").setWordWrap(false).setFont(Font("Times New Roman", 9));
    data.band.addText(155, 6, 35, 6, "[NOTA]").setWordWrap(false).setFont(Font("Arial", 8));
    // A framed cross-tab of 12 exams by 9 dates adds repeated header and cell texts.
    CrossTab& ct = page.body().addCrossTab("x");
    ct.setFields("EXAME", "DATA", "VALOR");
    ct.framed = true;
    // two passes: the page count alone would be printed without a counting pass
    r.setPasses(Report::Passes::Two);

    // Switches the kept layouts on or off for one preparation, takes the snapshot, then switches
    // them back on so later preparations use them.
    auto prepared = [&](bool kept) {
        detail::LayoutCache::setEnabled(kept);
        const std::vector<QStringList> pages = itemsAndGlyphs(r.prepare());
        detail::LayoutCache::setEnabled(true);
        return pages;
    };
    // The version laid out anew is taken first, so the second preparation is the one that reuses
    // kept layouts.
    const std::vector<QStringList> anew = prepared(false);
    const std::vector<QStringList> kept = prepared(true);
    EXPECT_EQ(r.passesRun(), 2);
    // 400 rows of 12 mm each fill well over five pages.
    ASSERT_GT(anew.size(), 5u);
    ASSERT_EQ(kept.size(), anew.size());
    for (size_t p = 0; p < anew.size(); ++p) {
        ASSERT_EQ(kept[p].size(), anew[p].size()) << "page " << p + 1;
        for (qsizetype i = 0; i < anew[p].size(); ++i)
            ASSERT_EQ(kept[p][i].toStdString(), anew[p][i].toStdString()) << "page " << p + 1 << ", item " << i;
    }
}

// A long report prepared again (its earlier pages let go first) gives the
// same pages, page for page, in the same document.
TEST(ReportLayout, ALongReportPreparedAgainHasTheSamePages)
{
    // 6000 rows give a report of more than a hundred pages.
    std::vector<QVariantList> rows;
    for (int i = 1; i <= 6000; ++i)
        rows.push_back({QString("LINHA %1").arg(i), i});
    Report r("Longo");
    r.addSource("t", table({"NOME", "VALOR"}, rows));
    ReportPage& page = r.page();
    page.pageHeader().setHeight(10).addText(150, 0, 40, 6, "Página [Page] de [TotalPages]");
    page.body().addData("t", 5).band.addText(0, 0, 100, 5, "[NOME] [VALOR]");
    // The snapshot records each item's text and rectangle, page by page.
    auto snapshot = [](const Document& d) {
        std::vector<QStringList> pages;
        for (const Page& p : d.pages) {
            QStringList items;
            for (const Item& i : p.items)
                items << QString("%1 %2,%3 %4x%5").arg(i.text).arg(i.rect.x()).arg(i.rect.y()).arg(i.rect.width()).arg(i.rect.height());
            pages.push_back(items);
        }
        return pages;
    };
    const Document& first = r.prepare();
    const std::vector<QStringList> before = snapshot(first);
    ASSERT_GT(before.size(), 100u);
    const Document& again = r.prepare();
    // Preparing again refills the same document object rather than returning a new one, so
    // references taken earlier stay valid.
    EXPECT_EQ(&again, &first);
    const std::vector<QStringList> after = snapshot(again);
    ASSERT_EQ(after.size(), before.size());
    for (size_t p = 0; p < before.size(); ++p)
        ASSERT_EQ(after[p], before[p]) << "page " << p + 1;
    // The last page reads "Página N de N", so the page count is right after preparing again.
    EXPECT_TRUE(again.pages.back().findText(QString("Página %1 de %1").arg(before.size())));
}

TEST(ReportLayout, PrepareFetchesTheDataAgainEachTime)
{
    // Counts how many times the loader has run.
    int loads = 0;
    QString patient = "MARIA SILVA";
    auto source = std::make_shared<MemoryTable>(QStringList{"PAC_NOM__"});
    // The loader captures the name by reference, so changing it between preparations changes the
    // fetched row.
    source->setLoader([&](MemoryTable& t) {
        ++loads;
        t.append({patient});
    });
    Report r("Receita");
    r.addSource("qryPaciente", source);
    int before = 0;
    // Runs at the start of every preparation and stores its own call count in the variable DIAINQ.
    r.setBeforePrepare([&](Report& rep) {
        ++before;
        rep.setVariable("DIAINQ", before);
    });
    Band& b = r.page().body().addBand(5);
    b.addText(0, 0, 100, 5, "PARA: [qryPaciente.PAC_NOM__]");
    b.addText(100, 0, 50, 5, "DIA: [DIAINQ]");

    EXPECT_TRUE(r.prepare().pages[0].findText("PARA: MARIA SILVA"));
    patient = "JOSÉ SOUZA";
    // The second preparation fetches again and runs the hook again: the new name is shown and
    // DIAINQ is 2.
    const Document& doc = r.prepare();
    EXPECT_TRUE(doc.pages[0].findText("PARA: JOSÉ SOUZA"));
    EXPECT_TRUE(doc.pages[0].findText("DIA: 2"));
    EXPECT_EQ(loads, 2);

    // a failing fetch reaches the caller and keeps the previous pages
    source->setLoader([](MemoryTable&) { throw std::runtime_error("connection lost"); });
    // The loader's exception reaches the caller unchanged.
    EXPECT_THROW(r.prepare(), std::runtime_error);
    // After the failure, document() still holds the pages from the last successful preparation.
    EXPECT_TRUE(r.document().pages[0].findText("PARA: JOSÉ SOUZA"));

    // a band over a source the report does not have is a template error
    Report broken("X");
    broken.page().body().addData("qryNada", 5);
    // A data band over a source name the report does not have throws when preparing.
    EXPECT_THROW(broken.prepare(), std::runtime_error);
}

TEST(ReportLayout, DetailRowsAndSideBySideSubReports)
{
    // Weight = 60 + 0,3 × week, so week 42 gives 72,6.
    auto weeks = table({"SEM", "PESO"}, {});
    for (int w = 1; w <= 42; ++w)
        weeks->append({w, 60.0 + w * 0.3});
    auto meals = table({"REF", "NOME"}, {{1, "DESJEJUM"}, {2, "ALMOÇO"}, {3, "JANTAR"}});
    // The foods are not grouped by meal. Each meal shows its own foods in source order, so PÃO
    // comes before CAFÉ.
    auto foods = table({"REF", "ALIMENTO"}, {{2, "ARROZ"}, {1, "PÃO"}, {2, "FEIJÃO"}, {3, "SOPA"}, {1, "CAFÉ"}});
    Report r("Gestante");
    r.addSource("datPeso", weeks);
    r.addSource("qryRef", meals);
    r.addSource("qryAli", foods);
    r.page().setPaper(QPageSize::A4, QPageLayout::Landscape).setMargins(15, 15, 15, 15);

    // master-detail: each meal with its own foods
    DataBand& master = r.page().body().addData("qryRef", 5);
    master.band.addText(0, 0, 100, 5, "[NOME]");
    // The detail takes only the foods whose REF equals the current meal's REF.
    DataBand& detail = master.addDetail("qryAli", 5).setLink("REF", "REF");
    detail.band.addText(10, 0, 100, 5, "- [ALIMENTO]");
    QStringList body;
    {
        const Document& doc = r.prepare();
        // The text list is copied inside the block, because the next preparation refills the same
        // document.
        body = doc.pages[0].textList();
    }
    EXPECT_EQ(body, QStringList({"DESJEJUM", "- PÃO", "- CAFÉ", "ALMOÇO", "- ARROZ", "- FEIJÃO", "JANTAR", "- SOPA"}));

    // a weekly table beside a chart box, the table longer than the page
    Band& band = r.page().body().addBand(0);
    // The left sub-report is 80 mm wide at x 0, so its rows start at the 15 mm margin.
    SubReport& left = band.addSubReport(0, 0, 80);
    DataBand& rows = left.body().addData("datPeso", 5);
    rows.band.addText(0, 0, 20, 5, "[SEM]").setFormat(Format::number(0));
    rows.band.addText(20, 0, 30, 5, "[PESO]").setFormat(Format::number(1));
    // The right sub-report is at x 100, so "AO LADO" lands at 15 + 100 = 115 mm.
    SubReport& right = band.addSubReport(100, 0, 160);
    right.body().addBand(30).addText(0, 0, 160, 30, "AO LADO");
    const Document& doc = r.prepare();
    // In landscape the body runs from 15 to 195 mm (180 mm). Meals and foods take 8 × 5 = 40 mm,
    // leaving 140 mm for 28 weeks on page 1. The remaining 14 weeks start page 2 at 15 mm.
    ASSERT_EQ(doc.pageCount(), 2);
    auto has = [](const Page& p, const QString& t) { return p.textList().contains(t); };
    // the first page: 40 mm of meals, then 140 mm of weeks (28 rows)
    const Item* week1 = rt::textItem(doc.pages[0], "1");
    ASSERT_TRUE(week1);
    EXPECT_NEAR(week1->rect.left(), 15, kTol);
    EXPECT_NEAR(week1->rect.top(), 15 + 40, kTol);
    const Item* beside = rt::textItem(doc.pages[0], "AO LADO");
    EXPECT_NEAR(beside->rect.left(), 115, kTol);
    EXPECT_NEAR(beside->rect.top(), 15 + 40, kTol);
    EXPECT_TRUE(has(doc.pages[0], "28"));
    EXPECT_FALSE(has(doc.pages[0], "29"));
    const Item* week29 = rt::textItem(doc.pages[1], "29");
    ASSERT_TRUE(week29);
    EXPECT_NEAR(week29->rect.top(), 15, kTol);
    EXPECT_TRUE(rt::textItem(doc.pages[1], "72,6")); // week 42 with one decimal
}

// Order and placement of the title, page header, body, summary and page footer, plus text
// alignment within boxes.
TEST(ReportLayout, PageBandsTitleSummaryAndAlignment)
{
    Report r("Bandas");
    // A fixed print date makes the header's [Date] predictable.
    r.setPrintDateTime(QDateTime(QDate(2024, 3, 5), QTime(9, 30)));
    r.setVariable("CONSULTA", 42);
    ReportPage& page = r.page();
    page.setMargins(10, 10, 10, 15);
    // The 8 mm title prints at the top margin, ahead of the page header.
    page.reportTitle().setHeight(8).addText(0, 0, 190, 8, "TÍTULO [CONSULTA]");
    page.pageHeader().setHeight(6).addText(0, 0, 190, 6, "CONSULTA REALIZADA EM [Date]").setHAlign(HAlign::Right);
    Band& footer = page.pageFooter().setHeight(14);
    footer.addText(0, 0, 190, 9, "RODAPÉ").setAlign(HAlign::Center, VAlign::Center).setFrame(Frame::Top).setBold();
    // The box runs from 165 to 190, so its right edge is at 200 mm. Its top is 268 + 9 = 277 = 297
    // − 15 − 5.
    footer.addText(165, 9, 25, 5, "SELKO").setFont(Font("Arial", 8, true, true)).setHAlign(HAlign::Right);
    Band& b = page.body().addBand(6);
    // Both boxes take the same place; one keeps three trailing blanks and the other does not.
    b.addText(0, 0, 60, 6, "QUANTIDADE   ").setName("gap").setHAlign(HAlign::Right);
    b.addText(0, 0, 60, 6, "QUANTIDADE").setName("nogap").setHAlign(HAlign::Right);
    page.summary().setHeight(6).addText(0, 0, 190, 6, "FIM");

    const Document& doc = r.prepare();
    ASSERT_EQ(doc.pageCount(), 1);
    const Page& p = doc.pages[0];
    // Footer items come last in the page's list, after the summary, even though they lie lowest on
    // the page.
    EXPECT_EQ(p.textList(), QStringList({"TÍTULO 42", "CONSULTA REALIZADA EM 05/03/2024", "QUANTIDADE   ", "QUANTIDADE", "FIM", "RODAPÉ", "SELKO"}));
    EXPECT_NEAR(rt::textItem(p, "TÍTULO 42")->rect.top(), 10, kTol);
    EXPECT_NEAR(rt::textItem(p, "CONSULTA REALIZADA EM 05/03/2024")->rect.top(), 18, kTol);
    // The title (8) and header (6) push the body down to 10 + 8 + 6 = 24 mm, and the summary
    // follows at 30 mm.
    EXPECT_NEAR(p.findName("nogap")->rect.top(), 24, kTol);
    EXPECT_NEAR(rt::textItem(p, "FIM")->rect.top(), 30, kTol);
    const Item* rodape = rt::textItem(p, "RODAPÉ");
    // The 14 mm footer sits on the 15 mm bottom margin: 297 − 15 − 14 = 268 mm.
    EXPECT_NEAR(rodape->rect.top(), 297 - 15 - 14, kTol);
    EXPECT_EQ(rodape->style.frame.sides, int(Frame::Top));
    const Item* tag = rt::textItem(p, "SELKO");
    EXPECT_NEAR(tag->rect.right(), 200, kTol);
    EXPECT_NEAR(tag->rect.top(), 297 - 15 - 5, kTol);
    EXPECT_TRUE(tag->style.font.italic && tag->style.font.bold);

    // right alignment keeps the trailing blanks as a gap
    const Item* gap = p.findName("gap");
    const Item* nogap = p.findName("nogap");
    const double pad = nogap->style.padX;
    EXPECT_NEAR(nogap->lines.front().rect.right(), 60 - pad, kTol);
    // Both lines end at the same padded right edge, but the text with trailing blanks starts more
    // than 1,5 mm further left: the blanks take up width.
    EXPECT_NEAR(gap->lines.front().rect.right(), 60 - pad, kTol);
    EXPECT_GT(nogap->lines.front().rect.left() - gap->lines.front().rect.left(), 1.5);
    // Arial resolves to its metric-compatible face
    const QString family = nogap->lines.front().runs.front().glyphs.rawFont().familyName();
    // On systems without Arial, a face with the same metrics is accepted.
    EXPECT_TRUE(family.compare("Arial", Qt::CaseInsensitive) == 0 || family.compare("Liberation Sans", Qt::CaseInsensitive) == 0)
        << family.toStdString();
    // the footer's text centred in its 9 mm box
    const TextLine& l = rodape->lines.front();
    // Line rectangles are relative to the item, so equal gaps above and below within the 9 mm box
    // mean the text is centred vertically.
    EXPECT_NEAR(l.rect.top(), 9 - l.rect.bottom(), kTol);
}

// An HTML text keeps its colours and bold runs after layout, while the item's plain text drops the
// tags.
TEST(ReportLayout, HtmlTextKeepsItsColours)
{
    Report r("Html");
    r.page().body().addBand(10).addText(0, 0, 150, 10, "NORMAL <b>NEGRITO</b> <font color=\"#ff0000\">VERMELHO</font>")
        .setHtml().setName("html");
    const Document& doc = r.prepare();
    const Item* item = doc.pages[0].findName("html");
    ASSERT_TRUE(item);
    // The item's text is the HTML with its tags stripped.
    EXPECT_EQ(item->text, "NORMAL NEGRITO VERMELHO");
    ASSERT_EQ(item->lines.size(), 1u);
    bool red = false, bold = false;
    for (const TextRun& run : item->lines[0].runs) {
        if (run.text.contains("VERMELHO"))
            red = run.color == QColor(255, 0, 0);
        if (run.text.contains("NEGRITO"))
            bold = run.glyphs.rawFont().weight() >= QFont::Bold;
    }
    EXPECT_TRUE(red);
    EXPECT_TRUE(bold);
}

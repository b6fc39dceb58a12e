// A long report's pages kept compact in the document's temporary file, the
// page count printed without a counting pass, and the preview shown while
// the pages are still being laid out.

#include "ReportTestUtil.h"

#include "platform/report/PreviewWindow.h"
#include "platform/report/Report.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Windows.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>

#include <climits>

using namespace report;

namespace {

// A payment listing as the financial search prints it: a logo and
// "Página N de M" on every page, rows grouped by date with totals, a
// right-aligned value, a framed summary.
std::unique_ptr<Report> listing(int rows)
{
    auto r = std::make_unique<Report>("Financeiro");
    auto t = std::make_shared<MemoryTable>(QStringList{"DATA", "NOME", "VALOR"});
    for (int i = 0; i < rows; ++i)
        t->append({QDate(2012, 1, 1).addDays(i / 40), QString("PACIENTE NÚMERO %1 DA SILVA").arg(i * 7919 % 100000),
                   100.0 + i % 90});
    r->addSource("t", t);
    r->setPrintDateTime(QDateTime(QDate(2026, 12, 17), QTime(8, 0)));
    ReportPage& page = r->page();
    page.setMargins(10, 10, 10, 15);
    Band& h = page.pageHeader().setHeight(26);
    QImage logo(40, 30, QImage::Format_RGB32);
    logo.fill(QColor(20, 90, 160));
    h.addPicture(0, 0, 28, 20).setImage(logo).setName("logo");
    h.addText(30, 0, 120, 20, "CLÍNICA DE NUTRIÇÃO\nPESQUISA FINANCEIRA").setBold().setAlign(HAlign::Center, VAlign::Center);
    h.addText(150, 0, 40, 5, "Página [Page] de [TotalPages]").setSize(8).setHAlign(HAlign::Right).setName("paginas");
    h.addHLine(0, 22, 190);
    DataBand& d = page.body().addData("t", 5);
    d.addSum("TOTAL", "VALOR");
    Group& g = d.addGroup("DATA");
    g.header.setHeight(7).addText(0, 1, 190, 6, "DATA:  [DATA]").setBold().setItalic();
    g.footer.setHeight(8).addText(0, 0, 190, 6, "TOTAL EM [DATA]  [TOTAL]").setFormat(Format::number(2)).setBold();
    g.footer.addHLine(0, 7, 190);
    d.band.addText(5, 0, 120, 5, "[NOME]").setWordWrap(false);
    d.band.addText(150, 0, 40, 5, "[VALOR]").setHAlign(HAlign::Right).setFormat(Format::number(2));
    page.summary().setHeight(8).addText(0, 1, 190, 6, "TOTAL GERAL [TOTAL]").setFormat(Format::number(2))
        .setHAlign(HAlign::Right).setFrame(Frame(Frame::All));
    page.pageFooter().setHeight(6).addText(0, 0, 190, 6, "RODAPÉ [Date]").setHAlign(HAlign::Center);
    return r;
}

// The PDF's bytes but for the moment it was written.
QByteArray pdfWithoutDate(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    static const QRegularExpression date(QStringLiteral("/CreationDate \\([^)]*\\)"));
    return QString::fromLatin1(f.readAll()).remove(date).toLatin1();
}

} // namespace

// The same pages, item for item (texts, glyphs, positions, pictures), and
// the same PDF, whether the pages stay in memory or go to the file.
TEST(ReportPages, ALongReportKeptInItsFileHasThePagesKeptInMemory)
{
    QTemporaryDir dir;
    auto inMemory = listing(12000);
    inMemory->setPagesKeptInMemory(INT_MAX);
    const Document& a = inMemory->prepare();
    ASSERT_GT(a.pageCount(), 250);
    EXPECT_FALSE(a.pages.onDisk());

    for (int kept : {Pages::kDefaultKeptInMemory, 0}) {
        SCOPED_TRACE(kept);
        auto compact = listing(12000);
        compact->setPagesKeptInMemory(kept);
        const Document& b = compact->prepare();
        EXPECT_TRUE(b.pages.onDisk());
        ASSERT_EQ(b.pageCount(), a.pageCount());
        for (int i = 0; i < a.pageCount(); ++i)
            ASSERT_TRUE(a.pages[size_t(i)] == b.pages[size_t(i)]) << "page " << i + 1;
        // read back out of order, the pages are still the same
        for (int i : {a.pageCount() - 1, 0, a.pageCount() / 2, 1, a.pageCount() - 2})
            ASSERT_TRUE(a.pages[size_t(i)] == b.pages[size_t(i)]) << "page " << i + 1;
        // the logo is one picture for every page
        EXPECT_EQ(b.pages[0].findName("logo")->image.cacheKey(), b.pages[9].findName("logo")->image.cacheKey());
        EXPECT_TRUE(b.pages.back().findText(QString("Página %1 de %1").arg(a.pageCount())));

        const QString pa = dir.filePath("a.pdf"), pb = dir.filePath("b.pdf");
        ASSERT_TRUE(a.writePdf(pa));
        ASSERT_TRUE(b.writePdf(pb));
        const QByteArray bytesA = pdfWithoutDate(pa);
        EXPECT_GT(bytesA.size(), 10000);
        EXPECT_TRUE(bytesA == pdfWithoutDate(pb)) << "the PDFs differ";

        // a copy of the document reads the same pages
        const Document copy = b;
        EXPECT_TRUE(copy.pages[size_t(a.pageCount() / 3)] == a.pages[size_t(a.pageCount() / 3)]);
    }
}

// The pages in the file hold patients' names: the file has no name in the
// temporary folder while the document reads it, so a program that ends
// without cleaning up leaves nothing there.
TEST(ReportPages, ThePagesFileLeavesNothingInTheTemporaryFolder)
{
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    const QByteArray before = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(temp.path()));
    auto r = listing(3000);
    r->setPagesKeptInMemory(0);
    const Document& d = r->prepare();
    const QStringList left = QDir(temp.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    if (before.isNull())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", before);
    ASSERT_TRUE(d.pages.onDisk());
    EXPECT_TRUE(left.isEmpty()) << left.join(' ').toStdString();
    EXPECT_TRUE(d.pages.back().findText(QString("Página %1 de %1").arg(d.pageCount())));
    EXPECT_TRUE(d.pages[0].findText("Página 1 de"));
}

// "[TotalPages]" in a box that keeps its size is printed once the last page
// is known, in one pass, with the pages of two passes; where the count
// could move the layout (a growing box, a callback asking for it) two
// passes remain.
TEST(ReportPages, ThePageCountWithoutACountingPassGivesThePagesOfTwoPasses)
{
    struct Caso {
        const char* nome;
        int linhas;
        std::function<void(Report&)> ajusta;
        int passes;
    };
    const Caso casos[] = {
        {"fixed box, 9 pages", 300, {}, 1},
        {"fixed box, the count reaching three digits", 4200, {}, 1},
        {"a growing box", 300,
         [](Report& r) { r.page().pageFooter().addText(0, 0, 40, 3, "[TotalPages] páginas").setStretch(Stretch::Grow); }, 2},
        {"a callback asking for the count", 300,
         [](Report& r) {
             r.page().pageFooter().addText(100, 0, 40, 3, "").setText([](const Context& c) {
                 return QString("de %1").arg(c.totalPages());
             });
         },
         2},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        auto one = listing(c.linhas);
        auto two = listing(c.linhas);
        if (c.ajusta) {
            c.ajusta(*one);
            c.ajusta(*two);
        }
        two->setPasses(Report::Passes::Two);
        const Document& a = one->prepare();
        EXPECT_EQ(one->passesRun(), c.passes);
        const Document& b = two->prepare();
        ASSERT_EQ(a.pageCount(), b.pageCount());
        for (int i = 0; i < a.pageCount(); ++i)
            ASSERT_TRUE(a.pages[size_t(i)] == b.pages[size_t(i)]) << "page " << i + 1;
        EXPECT_TRUE(a.pages.back().findText(QString("Página %1 de %1").arg(a.pageCount())));
    }
}

// The preview comes up while the pages are still being laid out: its first
// page shows, the count follows, printing and export wait for the end (they
// say so), and at the end it holds every page, the count printed.
TEST(ReportPages, APreviewOpenedBeforeThePreparationEnds)
{
    auto r = listing(12000);
    struct Visto {
        bool preparando = false;
        int paginas = 0;
        QStringList primeira;
        QStringList mensagens;
        bool semArquivo = false;
    } visto;
    QTemporaryDir dir;
    ui::MessageRecorder rec;
    int paginasNoFim = 0;
    QString rotuloNoFim;
    ui::ScopedModalRunner runner([&](QDialog& d) {
        auto* w = qobject_cast<PreviewWindow*>(&d);
        ASSERT_TRUE(w);
        EXPECT_FALSE(w->isPreparing());
        paginasNoFim = w->document().pageCount();
        rotuloNoFim = w->findChild<QLabel*>("lblPaginas")->text();
    });
    const int result = previewWhilePreparing(*r, nullptr, dir.filePath("Financeiro.pdf"), [&](PreviewWindow& w) {
        QTimer::singleShot(0, &w, [&visto, &w, &rec, &dir] {
            visto.preparando = w.isPreparing();
            visto.paginas = w.document().pageCount();
            visto.primeira = w.document().pages[0].textList();
            w.exportPdf();
            w.printDocument();
            visto.mensagens = rec.texts();
            visto.semArquivo = !QFile::exists(dir.filePath("Financeiro.pdf"));
        });
    });
    EXPECT_EQ(result, int(QDialog::Rejected));
    EXPECT_TRUE(visto.preparando);
    EXPECT_GE(visto.paginas, 1);
    EXPECT_LT(visto.paginas, r->document().pageCount());
    EXPECT_EQ(visto.mensagens, QStringList({PreviewWindow::preparingMessage(), PreviewWindow::preparingMessage()}));
    EXPECT_TRUE(visto.semArquivo);
    // page 1 as shown then is page 1 of the end, but for the count not yet known
    QStringList fim = r->document().pages[0].textList();
    ASSERT_EQ(fim.size(), visto.primeira.size());
    for (int i = 0; i < fim.size(); ++i) {
        if (fim[i].startsWith("Página 1 de ")) {
            EXPECT_EQ(visto.primeira[i], "Página 1 de ");
            EXPECT_EQ(fim[i], QString("Página 1 de %1").arg(r->document().pageCount()));
        } else {
            EXPECT_EQ(visto.primeira[i], fim[i]);
        }
    }
    EXPECT_EQ(paginasNoFim, r->document().pageCount());
    EXPECT_EQ(rotuloNoFim, QString(" de %1 ").arg(paginasNoFim));
    EXPECT_TRUE(r->isPrepared());
}

// Closing the preview before the end stops the preparation.
TEST(ReportPages, ClosingThePreviewStopsThePreparation)
{
    auto r = listing(12000);
    bool modal = false;
    ui::ScopedModalRunner runner([&](QDialog&) { modal = true; });
    int paginas = 0;
    const int result = previewWhilePreparing(*r, nullptr, {}, [&](PreviewWindow& w) {
        QTimer::singleShot(0, &w, [&w, &paginas] {
            paginas = w.document().pageCount();
            w.reject();
        });
    });
    EXPECT_EQ(result, int(QDialog::Rejected));
    EXPECT_FALSE(modal);
    EXPECT_GE(paginas, 1);
    EXPECT_FALSE(r->isPrepared());
    // prepared again, the report is whole
    EXPECT_GT(r->prepare().pageCount(), 250);
}

// A plain data band reads its source's rows as it prints them: its first
// page is laid out before the rows beyond it are read (a query fetches as
// it is read, and all its rows only when it is counted).
TEST(ReportPages, APlainDataBandReadsItsRowsAsItPrints)
{
    class Lida : public MemoryTable {
    public:
        using MemoryTable::MemoryTable;
        mutable int maior = -1;
        mutable int contagens = 0;
        mutable bool proprio = false; // the table's own use of its count
        int rowCount() const override
        {
            if (!proprio)
                ++contagens;
            return MemoryTable::rowCount();
        }
        bool hasRow(int row) const override
        {
            maior = std::max(maior, row);
            proprio = true;
            const bool tem = MemoryTable::hasRow(row);
            proprio = false;
            return tem;
        }
        QVariant value(int row, int column) const override
        {
            maior = std::max(maior, row);
            proprio = true;
            const QVariant v = MemoryTable::value(row, column);
            proprio = false;
            return v;
        }
    };
    auto t = std::make_shared<Lida>(QStringList{"NOME"});
    for (int i = 1; i <= 5000; ++i)
        t->append({QString("LINHA %1").arg(i)});
    Report r("Lido");
    r.addSource("t", t);
    r.page().pageHeader().setHeight(10).addText(150, 0, 40, 6, "Página [Page] de [TotalPages]");
    r.page().body().addData("t", 5).band.addText(0, 0, 100, 5, "[NOME]");
    int lidasNaPrimeira = -1;
    const Document& doc = r.prepare([&](const Document& d) {
        if (d.pageCount() == 1)
            lidasNaPrimeira = t->maior + 1;
        return true;
    });
    EXPECT_EQ(t->contagens, 0);
    EXPECT_GT(lidasNaPrimeira, 40);
    EXPECT_LT(lidasNaPrimeira, 100);
    EXPECT_EQ(t->maior, 5000); // the row after the last, asked for
    EXPECT_TRUE(doc.pages.back().findText("LINHA 5000"));
    EXPECT_TRUE(doc.pages.back().findText(QString("Página %1 de %1").arg(doc.pageCount())));
}

namespace {

// The words of a text, sorted: the same words whatever order a PDF's text
// extraction gives them.
QStringList palavras(const QString& texto)
{
    QStringList p = texto.normalized(QString::NormalizationForm_KC).split(QRegularExpression("\\s+"), Qt::SkipEmptyParts);
    p.sort();
    return p;
}

} // namespace

// The PDF of a long report (its pages in the document's file, the page
// count set on each once the last is known) is the preview's pages, page
// for page: as many pages, the same words on each, each on its paper.
TEST(ReportPages, TheExportedPdfOfALongReportIsThePreviewsPagesPageForPage)
{
    QTemporaryDir dir;
    auto r = listing(6000);
    const Document& doc = r->prepare();
    ASSERT_GT(doc.pageCount(), Pages::kDefaultKeptInMemory);
    ASSERT_TRUE(doc.pages.onDisk());
    const QString path = dir.filePath("financeiro.pdf");
    QString erro;
    ASSERT_TRUE(doc.writePdf(path, &erro)) << erro.toStdString();
    ASSERT_EQ(rt::pdfPageCount(path), doc.pageCount());

    const QStringList paginas = rt::pdfText(path).split(QChar('\f'));
    ASSERT_GE(paginas.size(), doc.pageCount());
    for (int i = 0; i < doc.pageCount(); ++i)
        ASSERT_EQ(palavras(paginas[i]), palavras(doc.pages[size_t(i)].textList().join(' '))) << "page " << i + 1;

    // Each page on its own paper.
    for (int i : {0, 1, doc.pageCount() / 2, doc.pageCount() - 1})
        EXPECT_EQ(rt::pdfPageSize(path, i + 1), "595 x 842") << "page " << i + 1;
}

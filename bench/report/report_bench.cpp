// The report engine's speed and memory: a report of the given number of
// pages over an in-memory source (page header with logo, header text and
// "Página N de M", two group levels with sums, a detail line per row, page
// footer), prepared (one pass) and written to PDF five times; each size
// in a process of its own, so that its peak memory is its own. Prints rows
// of bench/run's table; with one size and a file name it writes that PDF.
//
//   report_bench [--paginas 10,100,1000] [pages output.pdf]

#include "platform/report/Report.h"

#include "bench/common/Tabela.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QPainter>
#include <QProcess>

#include <cstdio>

using namespace report;

namespace {

// Prepares and writes the report of about `wantedPages` pages `times` times;
// prints "pages ms-per-page..." on one line.
int mede(int wantedPages, int times, const QString& pdfPath)
{
    // The logo is drawn in memory and saved as JPEG bytes, so the header's picture is read from a
    // byte field in the same way as a logo kept in the database.
    QImage logo(400, 300, QImage::Format_RGB32);
    logo.fill(Qt::white);
    {
        QPainter p(&logo);
        p.setBrush(QColor(0, 120, 60));
        p.drawEllipse(QRect(40, 30, 320, 240));
    }
    QByteArray logoBytes;
    QBuffer buffer(&logoBytes);
    buffer.open(QIODevice::WriteOnly);
    // The buffer writes straight into logoBytes, which then holds the whole encoded JPEG for the
    // config row.
    logo.save(&buffer, "JPEG");

    // A one-row source: the header text, the footer text and the logo bytes, read by the page
    // header and footer through the qryConfig name.
    auto config = std::make_shared<MemoryTable>(QStringList{"CON_CAB__", "CON_ROD__", "CON_LOG__"});
    config->append({QStringLiteral("CLÍNICA DE NUTRIÇÃO EXEMPLO\nDra. Maria Souza - CRN 12345"),
                    QStringLiteral("Rua das Flores, 100 - Centro - São Paulo - (11) 5555-0000"), logoBytes});
    // about 33 rows a page with their group bands
    const int rowsWanted = wantedPages * 33;
    // The rows are built by the loader and not appended here; rowsWanted is captured by value. A
    // new date starts every 30 rows and the form changes every 10, so each date holds CARTÃO,
    // DINHEIRO and PIX groups of 10 rows. For example, 10 pages give 330 rows over 11 dates, and
    // row 16 is worth 100 + 16 * 12.35 = 297.60.
    auto rows = std::make_shared<MemoryTable>(QStringList{"CON_DAT_B", "CON_FOR_P", "PAC_COD__", "PAC_NOM__", "CON_VAL__"});
    rows->setLoader([rowsWanted](MemoryTable& t) {
        const QStringList forms{QStringLiteral("CARTÃO"), QStringLiteral("DINHEIRO"), QStringLiteral("PIX")};
        for (int i = 0; i < rowsWanted; ++i)
            t.append({QDate(2024, 1, 1).addDays(i / 30), forms[(i / 10) % 3], 1000 + i,
                      QStringLiteral("PACIENTE DE NOME BEM COMPRIDO NÚMERO %1").arg(i), 100.0 + (i % 17) * 12.35});
    });

    // Each source is registered under the name its fields use, as in [qryConfig.CON_CAB__].
    Report r(QStringLiteral("Financeiro"));
    r.addSource(QStringLiteral("qryConfig"), config);
    r.addSource(QStringLiteral("qryFinanceiro"), rows);
    ReportPage& page = r.page();
    page.setMargins(10, 10, 10, 15);
    // The width left inside the margins; right-aligned columns are placed at w - 40 so that they
    // end at the right margin.
    const double w = page.printableWidth();
    Band& header = page.pageHeader().setHeight(38);
    header.addPicture(1, 0, 28, 23).setField(QStringLiteral("qryConfig"), QStringLiteral("CON_LOG__"));
    header.addText(30, 0, 160, 23, QStringLiteral("[qryConfig.CON_CAB__]"))
        .setFont(Font(QStringLiteral("Arial"), 16, true, true, true)).setAlign(HAlign::Center, VAlign::Center);
    header.addHLine(0, 24, w);
    header.addText(0, 26, w, 6, QStringLiteral("PESQUISA FINANCEIRA")).setFont(Font(QStringLiteral("Arial"), 12, true)).setHAlign(HAlign::Center);
    // [TotalPages] must be known on the first page, and the loop below checks that it is printed
    // correctly on both the first and the last page.
    header.addText(w - 40, 26, 40, 6, QStringLiteral("Página [Page] de [TotalPages]")).setHAlign(HAlign::Right);
    header.addText(0, 32, 20, 5, QStringLiteral("CÓDIGO")).setBold().setHAlign(HAlign::Right);
    header.addText(25, 32, 100, 5, QStringLiteral("NOME")).setBold();
    header.addText(w - 40, 32, 40, 5, QStringLiteral("VALOR")).setBold().setHAlign(HAlign::Right);
    // A detail band of height 5 for each row of qryFinanceiro. The TOTAL sum over CON_VAL__ is
    // printed in both group footers and in the summary. The date group is added before the form
    // group.
    DataBand& data = page.body().addData(QStringLiteral("qryFinanceiro"), 5);
    data.addSum(QStringLiteral("TOTAL"), QStringLiteral("CON_VAL__"));
    Group& byDate = data.addGroup(QStringLiteral("CON_DAT_B"));
    byDate.header.setHeight(6).addText(0, 0, 100, 6, QStringLiteral("DATA:  [CON_DAT_B]")).setBold().setItalic();
    byDate.footer.setHeight(7).addText(0, 0, w, 6, QStringLiteral("TOTAL EM [CON_DAT_B]  [TOTAL]")).setBold().setFormat(Format::number(2));
    Group& byForm = data.addGroup(QStringLiteral("CON_FOR_P"));
    byForm.header.setHeight(6).addText(5, 0, 100, 6, QStringLiteral("FORMA:  [CON_FOR_P]")).setBold().setItalic();
    byForm.footer.setHeight(6).addText(0, 0, w, 6, QStringLiteral("TOTAL DE [CON_FOR_P]   [TOTAL]")).setBold().setHAlign(HAlign::Right).setFormat(Format::number(2));
    data.band.addText(0, 0, 20, 5, QStringLiteral("[PAC_COD__]")).setHAlign(HAlign::Right);
    data.band.addText(25, 0, 120, 5, QStringLiteral("[PAC_NOM__]"));
    data.band.addText(w - 40, 0, 40, 5, QStringLiteral("[CON_VAL__]")).setHAlign(HAlign::Right).setFormat(Format::number(2));
    page.summary().setHeight(8).addText(0, 0, w, 6, QStringLiteral("TOTAL GERAL [TOTAL]")).setBold().setHAlign(HAlign::Right).setFormat(Format::number(2));
    Band& footer = page.pageFooter().setHeight(14);
    footer.addText(0, 0, w, 9, QStringLiteral("[qryConfig.CON_ROD__]")).setBold().setAlign(HAlign::Center, VAlign::Center).setFrame(Frame::Top);
    footer.addText(w - 25, 9, 25, 5, QStringLiteral("SELKO")).setFont(Font(QStringLiteral("Arial"), 8, true, true)).setHAlign(HAlign::Right);

    QString error;
    std::vector<double> perPage;
    int pages = 0;
    long peakKb = 0;
    // Each pass prepares the report again and rewrites the same PDF, and the time covers both
    // steps. For example, 120 ms over 10 pages gives 12.0 ms a page.
    for (int i = 0; i < times; ++i) {
        QElapsedTimer t;
        t.start();
        const Document& doc = r.prepare();
        if (!doc.writePdf(pdfPath, &error)) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            return 1;
        }
        pages = doc.pageCount();
        const double ms = t.nsecsElapsed() / 1e6;
        perPage.push_back(ms / pages);
        // "Página N de M" on every page, with the exact count.
        const QString last = QStringLiteral("Página %1 de %1").arg(pages);
        if (!doc.pages.back().findText(last) || !doc.pages.front().findText(QStringLiteral("Página 1 de %1").arg(pages))) {
            std::fprintf(stderr, "page numbers are wrong\n");
            return 1;
        }
    }
    // VmHWM is read once, after all passes, so it is the process's highest resident memory over
    // every pass.
    peakKb = bench::memoriaKb("VmHWM:"); // the process's peak, the report prepared and written again and again
    // The output line is the page count, then one value a page for each pass, then the peak in kB.
    // The parent process splits this line on spaces.
    std::printf("%d", pages);
    for (double v : perPage)
        std::printf(" %.4f", v);
    std::printf(" %ld\n", peakKb);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    // The file name carries the process id, so children that run one after another or at the same
    // time never share a PDF.
    const QString pdfPath = QDir::temp().filePath(QStringLiteral("selko-report-bench-%1.pdf").arg(QCoreApplication::applicationPid()));
    // Child mode: one size, measured five times.
    if (args.size() >= 3 && args[1] == "--filho")
        return mede(args[2].toInt(), 5, pdfPath);
    // A first argument that is not an option gives a single run, written to the named file when
    // one is given.
    if (args.size() >= 2 && !args[1].startsWith("--"))
        return mede(args[1].toInt(), 1, args.size() > 2 ? args[2] : pdfPath);
    const int i = args.indexOf("--paginas");
    // With no --paginas option, the sizes default to 10, 100 and 1000 pages.
    const QStringList sizes = (i >= 0 && i + 1 < args.size() ? args[i + 1] : QStringLiteral("10,100,1000")).split(',');
    for (const QString& size : sizes) {
        QProcess p;
        // Each size runs in a fresh process of this same program, so its VmHWM holds only that
        // size.
        p.start(QCoreApplication::applicationFilePath(), {"--filho", size});
        p.waitForFinished(-1);
        const QStringList v = QString::fromLatin1(p.readAllStandardOutput()).trimmed().split(' ');
        // Fewer than three fields means there is no page count, no sample or no peak, and the size
        // is skipped.
        if (p.exitCode() != 0 || v.size() < 3) {
            std::fprintf(stderr, "report of %s pages failed: %s\n", qPrintable(size), p.readAllStandardError().constData());
            continue;
        }
        bench::Amostras porPagina;
        // Only the middle fields are samples: the first is the page count and the last is the
        // peak.
        for (int k = 1; k + 1 < v.size(); ++k)
            porPagina.junta(v[k].toDouble());
        const int pages = v[0].toInt();
        // The peak is converted from kB to MB.
        const double pico = v.last().toDouble() / 1024.0;
        bench::linha("report prepared (one pass: the page count printed at the end) and written to PDF, per page", QStringLiteral("%1 pages").arg(pages),
                     porPagina, "ms", 0, {}, "< 5 ms a page", porPagina.mediana() < 5);
        bench::Amostras memoria;
        memoria.junta(pico);
        // Only reports of 1000 pages or more get the 150 MB target; smaller reports get no target
        // text and -1.
        bench::linha("report: peak memory of the process, prepared and written five times", QStringLiteral("%1 pages").arg(pages), memoria, "MB", 0, {},
                     pages >= 1000 ? QStringLiteral("< 150 MB") : QString(), pages >= 1000 ? int(pico < 150) : -1);
    }
    QFile::remove(pdfPath);
    return 0;
}

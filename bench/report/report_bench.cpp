// The report engine's speed: a report of about 100 pages over an in-memory
// source (page header with logo, header text and "Página N de M", two group
// levels with sums, a detail line per row, page footer), timed for
// preparation (both passes) and for writing its PDF. Target: under 20 ms a
// page in all.
//
//   report_bench [pages] [output.pdf]

#include "platform/report/Report.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QPainter>

#include <cstdio>

using namespace report;

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int wantedPages = argc > 1 ? std::max(1, atoi(argv[1])) : 100;
    const QString pdfPath = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QDir::temp().filePath("selko-report-bench.pdf");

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
    logo.save(&buffer, "JPEG");

    auto config = std::make_shared<MemoryTable>(QStringList{"CON_CAB__", "CON_ROD__", "CON_LOG__"});
    config->append({QStringLiteral("CLÍNICA DE NUTRIÇÃO EXEMPLO\nDra. Maria Souza - CRN 12345"),
                    QStringLiteral("Rua das Flores, 100 - Centro - São Paulo - (11) 5555-0000"), logoBytes});
    // about 33 rows a page with their group bands
    const int rowsWanted = wantedPages * 33;
    auto rows = std::make_shared<MemoryTable>(QStringList{"CON_DAT_B", "CON_FOR_P", "PAC_COD__", "PAC_NOM__", "CON_VAL__"});
    rows->setLoader([rowsWanted](MemoryTable& t) {
        const QStringList forms{QStringLiteral("CARTÃO"), QStringLiteral("DINHEIRO"), QStringLiteral("PIX")};
        for (int i = 0; i < rowsWanted; ++i)
            t.append({QDate(2024, 1, 1).addDays(i / 30), forms[(i / 10) % 3], 1000 + i,
                      QStringLiteral("PACIENTE DE NOME BEM COMPRIDO NÚMERO %1").arg(i), 100.0 + (i % 17) * 12.35});
    });

    Report r(QStringLiteral("Financeiro"));
    r.addSource(QStringLiteral("qryConfig"), config);
    r.addSource(QStringLiteral("qryFinanceiro"), rows);
    ReportPage& page = r.page();
    page.setMargins(10, 10, 10, 15);
    const double w = page.printableWidth();
    Band& header = page.pageHeader().setHeight(38);
    header.addPicture(1, 0, 28, 23).setField(QStringLiteral("qryConfig"), QStringLiteral("CON_LOG__"));
    header.addText(30, 0, 160, 23, QStringLiteral("[qryConfig.CON_CAB__]"))
        .setFont(Font(QStringLiteral("Arial"), 16, true, true, true)).setAlign(HAlign::Center, VAlign::Center);
    header.addHLine(0, 24, w);
    header.addText(0, 26, w, 6, QStringLiteral("PESQUISA FINANCEIRA")).setFont(Font(QStringLiteral("Arial"), 12, true)).setHAlign(HAlign::Center);
    header.addText(w - 40, 26, 40, 6, QStringLiteral("Página [Page] de [TotalPages]")).setHAlign(HAlign::Right);
    header.addText(0, 32, 20, 5, QStringLiteral("CÓDIGO")).setBold().setHAlign(HAlign::Right);
    header.addText(25, 32, 100, 5, QStringLiteral("NOME")).setBold();
    header.addText(w - 40, 32, 40, 5, QStringLiteral("VALOR")).setBold().setHAlign(HAlign::Right);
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
    footer.addText(w - 25, 9, 25, 5, QStringLiteral("QUILBERY")).setFont(Font(QStringLiteral("Arial"), 8, true, true)).setHAlign(HAlign::Right);

    r.prepare(); // warm-up: fonts and caches

    QElapsedTimer t;
    t.start();
    const Document& doc = r.prepare();
    const double prepareMs = t.nsecsElapsed() / 1e6;
    t.restart();
    QString error;
    if (!doc.writePdf(pdfPath, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    const double pdfMs = t.nsecsElapsed() / 1e6;
    const int pages = doc.pageCount();
    int items = 0;
    for (const Page& p : doc.pages)
        items += int(p.items.size());
    const double perPage = (prepareMs + pdfMs) / pages;
    std::printf("pages: %d (%d rows, %d items, %d passes)\n", pages, rowsWanted, items, r.passesRun());
    std::printf("prepare: %8.1f ms  (%.2f ms a page)\n", prepareMs, prepareMs / pages);
    std::printf("pdf:     %8.1f ms  (%.2f ms a page)  %s\n", pdfMs, pdfMs / pages, qPrintable(pdfPath));
    std::printf("in all:  %8.2f ms a page  (target < 20): %s\n", perPage, perPage < 20 ? "met" : "NOT MET");
    return 0;
}

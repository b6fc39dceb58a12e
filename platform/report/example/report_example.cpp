// A small report built with the engine: a page header with a logo and a
// centred header text, payments grouped by date with sums, "Página N de M",
// a chart and a summary. Writes example.pdf (or the path given), or shows
// the preview with --preview.
//
//   report_example [--preview] [file.pdf]

#include "platform/report/PreviewWindow.h"
#include "platform/report/Report.h"

#include <QApplication>
#include <QBuffer>
#include <QChart>
#include <QLineSeries>
#include <QPainter>
#include <QValueAxis>

#include <cstdio>

using namespace report;

// Draws a filled green ellipse on a white 200×160 image and returns it as PNG bytes, which the
// configuration table holds as the logo the page header's picture reads.
static QByteArray makeLogo()
{
    QImage image(200, 160, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(0, 128, 0));
    p.drawEllipse(QRect(20, 10, 160, 140));
    p.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The argument "--preview" switches to the preview window. Any other argument is taken as the
// output path, and the last one wins.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    bool preview = false;
    QString path = QStringLiteral("example.pdf");
    for (int i = 1; i < argc; ++i) {
        const QString a = QString::fromLocal8Bit(argv[i]);
        if (a == QLatin1String("--preview"))
            preview = true;
        else
            path = a;
    }

    // The data: an in-memory table that the report refills at every prepare().
    auto config = std::make_shared<MemoryTable>(QStringList{"CON_CAB__", "CON_ROD__", "CON_LOG__"});
    // The configuration table's only row. Its header text contains a line break, so it lays out as
    // two lines centred in their box.
    config->append({QStringLiteral("CLÍNICA DE NUTRIÇÃO\nDra. Maria Souza"), QStringLiteral("Rua das Flores, 100 - Centro"), makeLogo()});
    auto payments = std::make_shared<MemoryTable>(QStringList{"DATA", "FORMA", "CODIGO", "NOME", "VALOR"});
    // The loader fills 6 days × 2 payment forms × 6 rows = 72 rows, ordered by date and then by
    // form, the order the two groups below break on. Codes are 100 + 10·day + k, so day 2 with k 3
    // gives 123; values step by 12.5 from 150 to 212.5.
    payments->setLoader([](MemoryTable& t) {
        const QStringList forms{QStringLiteral("CARTÃO"), QStringLiteral("DINHEIRO")};
        for (int d = 0; d < 6; ++d)
            for (const QString& form : forms)
                for (int k = 0; k < 6; ++k)
                    t.append({QDate(2024, 3, 1).addDays(d), form, 100 + d * 10 + k,
                              QStringLiteral("PACIENTE %1").arg(d * 10 + k), 150.0 + k * 12.5});
    });

    Report r(QStringLiteral("Financeiro"));
    r.addSource(QStringLiteral("qryConfig"), config);
    r.addSource(QStringLiteral("qryFinanceiro"), payments);
    ReportPage& page = r.page();
    page.setPaper(QPageSize::A4).setMargins(10, 10, 10, 15);
    // Band positions below are in mm from the left margin, so a box at w - 40 with width 40 ends
    // at the right margin.
    const double w = page.printableWidth();

    // The picture and title share the top 23 mm, rules at 24 and 33 frame the subtitle row at 26,
    // and a height of 36 leaves room below the second rule.
    Band& header = page.pageHeader().setHeight(36);
    header.addPicture(1, 0, 28, 23).setField(QStringLiteral("qryConfig"), QStringLiteral("CON_LOG__"));
    header.addText(30, 0, w - 30, 23, QStringLiteral("[qryConfig.CON_CAB__]"))
        .setFont(Font(QStringLiteral("Arial"), 16, true, true, true))
        .setAlign(HAlign::Center, VAlign::Center);
    header.addHLine(0, 24, w);
    header.addText(0, 26, w, 6, QStringLiteral("PESQUISA FINANCEIRA"))
        .setFont(Font(QStringLiteral("Arial"), 12, true)).setHAlign(HAlign::Center);
    // Shares the subtitle's row, right-aligned in the last 40 mm.
    header.addText(w - 40, 26, 40, 6, QStringLiteral("Página [Page] de [TotalPages]")).setHAlign(HAlign::Right);
    header.addHLine(0, 33, w);

    DataBand& data = page.body().addData(QStringLiteral("qryFinanceiro"), 5);
    // One sum, TOTAL over VALOR, which both group footers and the summary print.
    data.addSum(QStringLiteral("TOTAL"), QStringLiteral("VALOR"));
    Group& byDate = data.addGroup(QStringLiteral("DATA"));
    byDate.header.setHeight(6).addText(0, 0, 100, 6, QStringLiteral("DATA:  [DATA]")).setBold().setItalic();
    byDate.footer.setHeight(7).addText(0, 0, w, 6, QStringLiteral("TOTAL EM [DATA]  [TOTAL]")).setBold().setFormat(Format::number(2));
    Group& byForm = data.addGroup(QStringLiteral("FORMA"));
    byForm.header.setHeight(6).addText(5, 0, 100, 6, QStringLiteral("FORMA:  [FORMA]")).setBold().setItalic();
    byForm.footer.setHeight(6).addText(0, 0, w, 6, QStringLiteral("TOTAL DE [FORMA]   [TOTAL]"))
        .setBold().setHAlign(HAlign::Right).setFormat(Format::number(2));
    data.band.addText(0, 0, 20, 5, QStringLiteral("[CODIGO]")).setHAlign(HAlign::Right);
    data.band.addText(25, 0, 120, 5, QStringLiteral("[NOME]"));
    data.band.addText(w - 40, 0, 40, 5, QStringLiteral("[VALOR]")).setHAlign(HAlign::Right).setFormat(Format::number(2));

    Band& summary = page.summary().setHeight(90);
    summary.addText(0, 2, w, 6, QStringLiteral("TOTAL GERAL [TOTAL]")).setBold().setHAlign(HAlign::Right).setFormat(Format::number(2));
    // The callback reads the data source through the context and plots row i's VALOR at x = i + 1.
    summary.addChart(0, 10, w, 78, [](QChart& chart, const Context& ctx) {
        chart.setTitle(QStringLiteral("VALORES POR PACIENTE"));
        auto* series = new QLineSeries;
        const DataSource* src = ctx.source(QStringLiteral("qryFinanceiro"));
        for (int i = 0; i < src->rowCount(); ++i)
            series->append(i + 1, src->value(i, QStringLiteral("VALOR")).toDouble());
        series->setColor(Qt::red);
        chart.addSeries(series);
        chart.createDefaultAxes();
        chart.legend()->hide();
    });

    Band& footer = page.pageFooter().setHeight(14);
    footer.addText(0, 0, w, 9, QStringLiteral("[qryConfig.CON_ROD__]"))
        .setBold().setAlign(HAlign::Center, VAlign::Center).setFrame(Frame::Top);
    footer.addText(w - 25, 9, 25, 5, QStringLiteral("SELKO")).setFont(Font(QStringLiteral("Arial"), 8, true, true)).setHAlign(HAlign::Right);

    // Both the preview and the PDF are made from this one prepared Document.
    const Document& doc = r.prepare();
    if (preview)
        return showPreview(doc, nullptr, QStringLiteral("Financeiro.pdf")) >= 0 ? 0 : 1;
    QString error;
    if (!doc.writePdf(path, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    std::printf("%d pages written to %s\n", doc.pageCount(), qPrintable(path));
    return 0;
}

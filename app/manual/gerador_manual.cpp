// Writes the program's user manual, Manual.pdf, from Manual.html: A4 pages
// with the manual's title and the page number at the foot of each page.
//
//     selko-manual <Manual.html> <Manual.pdf>

#include <QAbstractTextDocumentLayout>
#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextFrameFormat>

#include <cstdio>

// Lays out the HTML as one continuous rich-text document, cuts it into pages of the printable
// height less a footer strip, and paints each page's slice and a footer into a PDF. The footer has
// a rule, the title and "Página N de M". The PDF is written under a temporary name and renamed
// over the output only once it is complete. It exits with 2 on wrong use, and with 1 when the
// input cannot be read or the PDF cannot be written.
int main(int argc, char** argv)
{
    // Without a display, the offscreen platform still lets the application start and lay out text;
    // a platform already set in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "uso: selko-manual <Manual.html> <Manual.pdf>\n");
        return 2;
    }
    QFile entrada(QString::fromLocal8Bit(argv[1]));
    if (!entrada.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "selko-manual: não foi possível ler %s\n", argv[1]);
        return 1;
    }
    const QString html = QString::fromUtf8(entrada.readAll());
    const QString saida = QString::fromLocal8Bit(argv[2]);
    const QString temporario = saida + QStringLiteral(".tmp");

    {
        QPdfWriter pdf(temporario);
        pdf.setTitle(QStringLiteral("Selko - Manual do Programa"));
        pdf.setCreator(QStringLiteral("Selko"));
        pdf.setResolution(300);
        pdf.setPageSize(QPageSize(QPageSize::A4));
        pdf.setPageMargins(QMarginsF(20, 18, 20, 18), QPageLayout::Millimeter);

        QPainter p(&pdf);
        const QRect area = p.viewport(); // the printable area in device pixels
        // At 300 dpi a point is 300/72 ≈ 4.17 pixels, so the 14 pt footer strip is int(58.3) = 58
        // pixels.
        const double pxPorPt = pdf.resolution() / 72.0;
        const int rodape = int(14 * pxPorPt);

        QTextDocument doc;
        QFont fonte(QStringLiteral("Liberation Sans"));
        fonte.setPointSizeF(10.5);
        doc.setDefaultFont(fonte);
        doc.setDefaultStyleSheet(QStringLiteral(
            "h1 { font-size: 22pt; color: #005c4b; } "
            "h2 { font-size: 13pt; color: #005c4b; margin-top: 14px; } "
            "p { margin-bottom: 6px; } li { margin-bottom: 3px; }"));
        // Set before the HTML is loaded, so the layout measures the fonts at the writer's
        // resolution rather than the screen's.
        doc.documentLayout()->setPaintDevice(&pdf);
        doc.setHtml(html);
        QTextFrameFormat raiz = doc.rootFrame()->frameFormat();
        // Without the root frame's default margin, the text fills exactly the page size set below.
        raiz.setMargin(0);
        doc.rootFrame()->setFrameFormat(raiz);
        // Each document page is the printable area less the footer strip; the page count depends
        // on this size, so it is read only after setPageSize.
        const QSizeF pagina(area.width(), area.height() - rodape);
        doc.setPageSize(pagina);
        const int paginas = doc.pageCount();

        QFont fonteRodape = fonte;
        fonteRodape.setPointSizeF(8.5);
        for (int i = 0; i < paginas; ++i) {
            if (i > 0)
                pdf.newPage();
            p.save();
            // The document is one tall layout: shifting it up by i page heights and clipping to
            // that band paints only the slice that belongs to page i.
            p.translate(0, -i * pagina.height());
            const QRectF recorte(0, i * pagina.height(), pagina.width(), pagina.height());
            p.setClipRect(recorte);
            QAbstractTextDocumentLayout::PaintContext ctx;
            ctx.clip = recorte;
            doc.documentLayout()->draw(&p, ctx);
            // Restoring drops the shift and the clip, so the footer is drawn in page coordinates
            // over the whole printable area.
            p.restore();

            p.setFont(fonteRodape);
            p.setPen(QColor(80, 80, 80));
            const int y = area.height() - rodape;
            // The rule sits a third of the way into the strip (58/3 = 19 px), and the text fills
            // the remaining two thirds (38 px) below it.
            p.drawLine(0, y + rodape / 3, area.width(), y + rodape / 3);
            const QRect texto(0, y + rodape / 3, area.width(), rodape * 2 / 3);
            p.drawText(texto, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Selko - Manual do Programa"));
            p.drawText(texto, Qt::AlignRight | Qt::AlignVCenter,
                       QStringLiteral("Página %1 de %2").arg(i + 1).arg(paginas));
        }
        // end() finishes the PDF; on failure only the temporary file was written and the existing
        // output is untouched.
        if (!p.end()) {
            std::fprintf(stderr, "selko-manual: não foi possível gravar %s\n", argv[2]);
            return 1;
        }
    }
    // The old manual is removed first because QFile::rename does not replace an existing file.
    QFile::remove(saida);
    if (!QFile::rename(temporario, saida)) {
        std::fprintf(stderr, "selko-manual: não foi possível gravar %s\n", argv[2]);
        return 1;
    }
    return 0;
}

// Output of the report engine: the PDF it writes (read back with pdfinfo and
// pdftotext), printing through QPrinter, and the preview window.

#include "ReportTestUtil.h"

#include "platform/report/PreviewWindow.h"
#include "platform/report/Report.h"
#include "platform/ui/Messages.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QChart>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTransform>
#include <QFileDialog>
#include <QPrinterInfo>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QMessageBox>
#include <QPointer>
#include <QPrinter>
#include <QScrollArea>
#include <QSpinBox>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <cmath>
#include <deque>

using namespace report;

namespace {

// 120 rows under a page header with "Página N de M": three pages.
std::unique_ptr<Report> threePages()
{
    auto r = std::make_unique<Report>("Histórico");
    auto t = std::make_shared<MemoryTable>(QStringList{"NOME"});
    for (int i = 1; i <= 120; ++i)
        t->append({QString("LINHA %1").arg(i)});
    r->addSource("t", t);
    ReportPage& page = r->page();
    page.setMargins(10, 10, 10, 10);
    Band& header = page.pageHeader().setHeight(20);
    header.addText(0, 0, 150, 10, "RELATÓRIO DE RESULTADOS OBTIDOS").setFont(Font("Arial", 14, true));
    header.addText(150, 0, 40, 6, "Página [Page] de [TotalPages]").setHAlign(HAlign::Right);
    page.pageFooter().setHeight(10).addText(0, 0, 190, 10, "SELKO").setHAlign(HAlign::Right);
    page.body().addData("t", 5).band.addText(0, 0, 100, 5, "[NOME]");
    return r;
}

// Answers the modal windows that open, one handler each, in order.
class ModalAnswers {
public:
    explicit ModalAnswers(std::deque<std::function<void(QWidget*)>> handlers) : m_handlers(std::move(handlers))
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            QWidget* w = QApplication::activeModalWidget();
            // a property marks the windows answered (a new one may reuse a freed one's address)
            if (!w || w->property("answered").toBool() || m_handlers.empty())
                return;
            w->setProperty("answered", true);
            auto h = std::move(m_handlers.front());
            m_handlers.pop_front();
            h(w);
        });
        m_timer.start(30);
    }
    bool done() const { return m_handlers.empty(); }

private:
    std::deque<std::function<void(QWidget*)>> m_handlers;
    QTimer m_timer;
};

// The PDF the printer writes after `antes` was listed, waited for.
QString impressoNovo(const QString& saida, const QSet<QString>& antes)
{
    QString impresso;
    QElapsedTimer t;
    t.start();
    while (impresso.isEmpty() && t.elapsed() < 60000) {
        for (const QString& f : QDir(saida).entryList({"*.pdf"}, QDir::Files))
            if (!antes.contains(f) && QFileInfo(QDir(saida).filePath(f)).size() > 0)
                impresso = QDir(saida).filePath(f);
        QThread::msleep(200);
    }
    if (!impresso.isEmpty())
        QThread::msleep(500); // the printer finishes writing
    return impresso;
}

// The printed PDF `impresso` against the export, page for page as pictures
// (a landscape page may come out turned on the portrait sheet, as a printer
// prints it on A4 paper) and by sheet: nothing cut, scaled or moved, the
// same picture but for the anti-aliasing of the glyphs, on A4.
void comparaComExportado(const QTemporaryDir& dir, const QString& impresso, const QString& exportado, int paginas)
{
    auto figura = [&](const QString& pdf, int p) {
        const QString base = dir.filePath(QString("pagina-%1-%2").arg(QFileInfo(pdf).baseName()).arg(p));
        rt::run("pdftoppm", {"-r", "40", "-gray", "-png", "-singlefile", "-f", QString::number(p), "-l", QString::number(p), pdf, base});
        return QImage(base + ".png").convertToFormat(QImage::Format_Grayscale8);
    };
    auto diferenca = [](const QImage& a, const QImage& b) {
        if (a.isNull() || a.size() != b.size())
            return 255.0;
        double soma = 0;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x)
                soma += std::abs(int(qGray(a.pixel(x, y))) - int(qGray(b.pixel(x, y))));
        return soma / (a.width() * a.height());
    };
    EXPECT_EQ(rt::pdfPageCount(impresso), paginas);
    for (int p = 1; p <= paginas; ++p) {
        const QImage impressa = figura(impresso, p);
        const QImage exportada = figura(exportado, p);
        ASSERT_FALSE(impressa.isNull()) << "page " << p;
        double menor = diferenca(impressa, exportada);
        for (int angulo : {90, 270})
            menor = std::min(menor, diferenca(impressa, exportada.transformed(QTransform().rotate(angulo))));
        EXPECT_LT(menor, 2.0) << "page " << p << " differs from the exported page";
        const QString folha = rt::pdfPageSize(impresso, p);
        EXPECT_TRUE(folha == "595 x 842" || folha == "842 x 595") << "page " << p << " on " << folha.toStdString();
    }
}

} // namespace

TEST(ReportPdf, PageNOfMAndEveryRowInThePdf)
{
    QTemporaryDir dir;
    auto r = threePages();
    const QString path = dir.filePath("historico.pdf");
    QString error;
    ASSERT_TRUE(r->exportPdf(path, &error)) << error.toStdString();
    EXPECT_EQ(rt::pdfPageCount(path), 3);
    EXPECT_EQ(rt::pdfPageSize(path, 1), "595 x 842");
    for (int p = 1; p <= 3; ++p) {
        const QString text = rt::pdfText(path, p, p);
        EXPECT_TRUE(text.contains(QString("Página %1 de 3").arg(p))) << p;
        EXPECT_TRUE(text.contains("RELATÓRIO DE RESULTADOS OBTIDOS")) << p;
        EXPECT_TRUE(text.contains("SELKO")) << p;
    }
    const QString all = rt::pdfText(path);
    for (int i = 1; i <= 120; ++i)
        EXPECT_EQ(all.count(QRegularExpression(QString("\\bLINHA %1\\b").arg(i))), 1) << i;
    EXPECT_TRUE(rt::pdfText(path, 3, 3).contains("LINHA 120"));
    EXPECT_TRUE(rt::run("pdfinfo", {path}).contains("Histórico")); // the title
}

TEST(ReportPdf, MemoPictureChartAndCrossTabInThePdf)
{
    QTemporaryDir dir;
    Report r("Acompanhamento Gráfico");
    auto cross = std::make_shared<MemoryTable>(QStringList{"DATA", "EXAME", "VALOR"});
    for (int d = 0; d < 40; ++d)
        for (const char* e : {"PESO", "ALTURA", "IMC"})
            cross->append({QDate(2020, 1, 1).addMonths(d), e, QString("%1,%2").arg(d + 10).arg(d % 10)});
    r.addSource("qryHistorico", cross);
    r.addSource("qryConfig", std::make_shared<MemoryTable>(QStringList{"CON_LOG__"}));
    static_cast<MemoryTable*>(r.source("qryConfig"))->append({rt::imageBytes(rt::solidImage(300, 200, QColor(0, 0, 200)), "PNG")});
    ReportPage& page = r.page();
    page.setPaper(QPageSize::A4, QPageLayout::Landscape).setMargins(15, 10, 15, 10);
    Band& header = page.pageHeader().setHeight(25);
    header.addPicture(0, 0, 28, 23).setField("qryConfig", "CON_LOG__");
    header.addText(30, 0, 200, 23, "LINHA UM\nLINHA DOIS\nLINHA TRÊS\nLINHA QUATRO").setFont(Font("Arial", 16, true));
    Band& body = page.body().addBand(120);
    body.addText(0, 0, 100, 5, QString("TEXTO LONGO ").repeated(20) + "FIM DO MEMO").setStretch(Stretch::Grow);
    body.addChart(0, 10, 267, 100, [](QChart& chart, const Context&) {
        chart.setTitle("EVOLUÇÃO DO PESO");
        auto* s = new QLineSeries;
        s->append(1, 60);
        s->append(2, 62);
        chart.addSeries(s);
        chart.createDefaultAxes();
    });
    CrossTab& ct = page.body().addCrossTab("qryHistorico");
    ct.setFields("EXAME", "DATA", "VALOR");
    ct.setFont(Font("Arial", 9));

    const Document& doc = r.prepare();
    ASSERT_GE(doc.pageCount(), 3);
    const QString path = dir.filePath("tudo.pdf");
    ASSERT_TRUE(doc.writePdf(path));
    EXPECT_EQ(rt::pdfPageCount(path), doc.pageCount());
    EXPECT_EQ(rt::pdfPageSize(path, 1), "842 x 595");
    const QString text = rt::pdfText(path);
    EXPECT_TRUE(text.contains("FIM DO MEMO"));
    EXPECT_TRUE(text.contains("EVOLUÇÃO DO PESO"));
    EXPECT_TRUE(text.contains("LINHA TRÊS"));
    EXPECT_FALSE(text.contains("LINHA QUATRO")); // cut at its box
    EXPECT_TRUE(text.contains("01/01/2020"));
    EXPECT_TRUE(text.contains("01/04/2023")); // the last date, on a later page
    EXPECT_TRUE(text.contains("49,9"));
    EXPECT_FALSE(rt::pdfText(path, 1, 1).contains("01/04/2023"));
    // the picture is in the PDF
    EXPECT_TRUE(rt::run("pdfimages", {"-list", path}).contains("image"));
}

TEST(ReportPdf, EachDesignPageKeepsItsPaperAndFailuresAreReported)
{
    QTemporaryDir dir;
    Report r("Gestante");
    r.page().setPaper(QPageSize::A4, QPageLayout::Portrait);
    r.page().body().addBand(10).addText(0, 0, 100, 10, "RETRATO");
    ReportPage& second = r.addPage();
    second.setPaper(QPageSize::A4, QPageLayout::Landscape);
    second.body().addBand(10).addText(0, 0, 100, 10, "PAISAGEM");
    const Document& doc = r.prepare();
    ASSERT_EQ(doc.pageCount(), 2);
    const QString path = dir.filePath("duas.pdf");
    ASSERT_TRUE(doc.writePdf(path));
    EXPECT_EQ(rt::pdfPageSize(path, 1), "595 x 842");
    EXPECT_EQ(rt::pdfPageSize(path, 2), "842 x 595");
    EXPECT_TRUE(rt::pdfText(path, 2, 2).contains("PAISAGEM"));

    QString error;
    EXPECT_FALSE(doc.writePdf(dir.filePath("nao/existe/x.pdf"), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(doc.writePdf(dir.path(), &error)); // a folder
    EXPECT_FALSE(Document{}.writePdf(dir.filePath("vazio.pdf"), &error));
}

TEST(ReportPrinter, PrintsEveryPageOrTheChosenRange)
{
    QTemporaryDir dir;
    auto r = threePages();
    const Document& doc = r->prepare();
    {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir.filePath("impresso.pdf"));
        QString error;
        ASSERT_TRUE(doc.print(printer, &error)) << error.toStdString();
    }
    EXPECT_EQ(rt::pdfPageCount(dir.filePath("impresso.pdf")), 3);
    EXPECT_TRUE(rt::pdfText(dir.filePath("impresso.pdf"), 3, 3).contains("Página 3 de 3"));
    {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir.filePath("pagina2.pdf"));
        QPageRanges ranges;
        ranges.addPage(2);
        printer.setPageRanges(ranges);
        ASSERT_TRUE(doc.print(printer));
    }
    EXPECT_EQ(rt::pdfPageCount(dir.filePath("pagina2.pdf")), 1);
    const QString text = rt::pdfText(dir.filePath("pagina2.pdf"));
    EXPECT_TRUE(text.contains("Página 2 de 3"));
    EXPECT_TRUE(text.contains("LINHA 50"));
    EXPECT_FALSE(text.contains("LINHA 49\n"));
}

TEST(ReportPreview, NavigatesZoomsFindsAndExports)
{
    QTemporaryDir dir;
    auto r = threePages();
    PreviewWindow w(r->prepare());
    w.show();
    auto* count = w.findChild<QLabel*>("lblPaginas");
    auto* spin = w.findChild<QSpinBox*>("spnPagina");
    ASSERT_TRUE(count && spin);
    EXPECT_EQ(count->text().trimmed(), "de 3");
    EXPECT_EQ(spin->maximum(), 3);
    EXPECT_EQ(w.currentPage(), 0);
    w.nextPage();
    EXPECT_EQ(w.currentPage(), 1);
    EXPECT_EQ(spin->value(), 2);
    w.lastPage();
    w.nextPage();
    EXPECT_EQ(w.currentPage(), 2);
    spin->setValue(1);
    EXPECT_EQ(w.currentPage(), 0);

    w.setZoom(1.0);
    w.zoomIn();
    EXPECT_GT(w.zoom(), 1.0);
    w.zoomOut();
    w.zoomOut();
    EXPECT_LT(w.zoom(), 1.0);

    EXPECT_TRUE(w.find("linha 100"));
    EXPECT_EQ(w.currentPage(), 2);
    EXPECT_FALSE(w.find("NÃO ESTÁ NO RELATÓRIO"));

    // the page is painted: dark text on white
    const QImage shot = w.findChild<QWidget*>("pageView")->grab().toImage();
    int dark = 0;
    for (int y = 0; y < shot.height(); y += 2)
        for (int x = 0; x < shot.width(); x += 2)
            dark += qGray(shot.pixel(x, y)) < 60;
    EXPECT_GT(dark, 50);

    ASSERT_TRUE(w.exportTo(dir.filePath("visualizado.pdf")));
    EXPECT_EQ(rt::pdfPageCount(dir.filePath("visualizado.pdf")), 3);
}

TEST(ReportPreview, ExportThroughTheSaveDialogShowsTheResult)
{
    QTemporaryDir dir;
    auto r = threePages();
    PreviewWindow w(r->prepare());
    w.setPdfFileName("Histórico - MARIA SILVA.pdf");
    QString proposed;
    const QString target = dir.filePath("escolhido");
    ui::MessageRecorder rec; // the success notice
    ModalAnswers answers({
        [&](QWidget* m) {
            auto* fd = qobject_cast<QFileDialog*>(m);
            auto* name = fd ? fd->findChild<QLineEdit*>("fileNameEdit") : nullptr;
            if (!name) {
                ADD_FAILURE() << "not Qt's own save dialog";
                QMetaObject::invokeMethod(m, "reject", Qt::QueuedConnection);
                return;
            }
            proposed = fd->selectedFiles().value(0);
            fd->setDirectory(dir.path());
            name->setText("escolhido");
            QMetaObject::invokeMethod(fd, "accept", Qt::QueuedConnection);
        },
    });
    w.exportPdf();
    EXPECT_TRUE(answers.done());
    EXPECT_TRUE(proposed.endsWith("Histórico - MARIA SILVA.pdf")) << proposed.toStdString();
    EXPECT_TRUE(proposed.startsWith(QDir::homePath()));
    EXPECT_EQ(rec.texts(), QStringList{"Relatório Exportado com Sucesso."});
    EXPECT_EQ(rec.captions(), QStringList{"Informação"});
    EXPECT_EQ(rt::pdfPageCount(target + ".pdf"), 3);
}

// With no printer installed, "Imprimir" says so and offers the PDF export
// under the report's own name (report and patient), and an existing file is
// not replaced without asking.
TEST(ReportPreview, PrintWithoutPrinterOffersThePdfExport)
{
    if (!QPrinterInfo::availablePrinters().isEmpty())
        GTEST_SKIP() << "this computer has a printer";
    QTemporaryDir dir;
    const QString existente = dir.filePath("Receita - MARIA SILVA.pdf");
    {
        QFile f(existente);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("anterior");
    }
    auto r = threePages();
    PreviewWindow w(r->prepare());
    w.setPdfFileName(existente);
    QString proposto, substituir;
    QPointer<QFileDialog> salvar;
    // The program's own question, answered "Sim"; then the save dialog and
    // Qt's own question before replacing a file.
    ui::MessageRecorder rec;
    rec.answerNext(true);
    ModalAnswers answers({
        [&](QWidget* m) {
            auto* fd = qobject_cast<QFileDialog*>(m);
            ASSERT_TRUE(fd);
            proposto = fd->selectedFiles().value(0);
            salvar = fd;
            QMetaObject::invokeMethod(fd, "accept", Qt::QueuedConnection);
        },
        [&](QWidget* m) {
            // Qt's own question before replacing a file: "No" keeps it, and
            // the save dialog (answered already) is then closed.
            auto* box = qobject_cast<QMessageBox*>(m);
            ASSERT_TRUE(box);
            substituir = box->text();
            QMetaObject::invokeMethod(box->button(QMessageBox::No), "click", Qt::QueuedConnection);
            QTimer::singleShot(300, [&] {
                if (salvar)
                    salvar->reject();
            });
        },
    });
    w.printDocument();
    EXPECT_TRUE(answers.done());
    ASSERT_EQ(rec.count(), 1);
    EXPECT_EQ(rec.last().text, "Nenhuma impressora está instalada neste computador.\nDeseja salvar o relatório em um arquivo PDF?");
    EXPECT_EQ(proposto, existente);
    EXPECT_FALSE(substituir.isEmpty());
    QFile f(existente);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("anterior"));
}

// Printed through CUPS to a PDF printer whose default paper is Letter
// (cups.sh starts a CUPS server of its own with such a printer and sets
// SELKO_CUPS_SAIDA to the folder the printer writes to): after the print
// dialog the job keeps the report's own paper and orientation, A4 portrait
// with 5 mm margins and A4 landscape, and its pages are those of the
// exported PDF, header, "Página N de M" and footer included.
TEST(ReportPrint, ThroughCupsToALetterPrinterTheJobKeepsTheReportsPages)
{
    const QString saida = qEnvironmentVariable("SELKO_CUPS_SAIDA");
    if (saida.isEmpty())
        GTEST_SKIP() << "no CUPS server of the tests (cups.sh)";
    ASSERT_FALSE(QPrinterInfo::availablePrinters().isEmpty());
    ASSERT_EQ(QPrinterInfo::defaultPrinter().defaultPageSize().id(), QPageSize::Letter);
    QTemporaryDir dir;
    auto r = threePages();
    r->page().setMargins(5, 5, 5, 5);
    ReportPage& paisagem = r->addPage();
    paisagem.setPaper(QPageSize::A4, QPageLayout::Landscape).setMargins(5, 5, 5, 5);
    paisagem.pageHeader().setHeight(10).addText(0, 0, 287, 10, "QUADRO EM PAISAGEM");
    paisagem.pageFooter().setHeight(10).addText(0, 0, 287, 10, "Página [Page] de [TotalPages]").setHAlign(HAlign::Right);
    paisagem.body().addBand(20).addText(0, 0, 100, 10, "CONTEUDO DO QUADRO");
    const Document& doc = r->prepare();
    const QString exportado = dir.filePath("exportado.pdf");
    ASSERT_TRUE(doc.writePdf(exportado));
    const int paginas = rt::pdfPageCount(exportado);
    ASSERT_EQ(paginas, 4);

    const QStringList existentes = QDir(saida).entryList({"*.pdf"}, QDir::Files);
    const QSet<QString> antes(existentes.begin(), existentes.end());
    PreviewWindow w(doc);
    QString erro;
    ModalAnswers answers({[&](QWidget* m) {
        // The print dialog as the printer's defaults fill it: Letter.
        QMetaObject::invokeMethod(m, "accept", Qt::QueuedConnection);
    }});
    w.printDocument();
    EXPECT_TRUE(answers.done());

    const QString impresso = impressoNovo(saida, antes);
    ASSERT_FALSE(impresso.isEmpty()) << "the printer wrote nothing into " << saida.toStdString();
    // The printer's file is drawn anew by the PDF printer (its texts are not
    // readable back): its pages are compared as pictures with those of the
    // export. A landscape page comes out turned on the portrait sheet, as a
    // printer prints it on A4 paper.
    comparaComExportado(dir, impresso, exportado, paginas);
    QFile::remove(impresso);
}

TEST(ReportPreview, ShowPreviewIsModalAndCloses)
{
    auto r = threePages();
    bool seen = false;
    ModalAnswers answers({[&](QWidget* m) {
        seen = qobject_cast<PreviewWindow*>(m) != nullptr;
        m->close();
    }});
    showPreview(r->prepare(), nullptr, "x.pdf");
    EXPECT_TRUE(seen);
}

// A logo area without a logo (the settings' 1 x 1 white placeholder, or no
// picture at all) shows nothing in the preview, as the export prints
// nothing there: no pixel of the area is darker than the paper.
TEST(ReportPreview, AnEmptyLogoAreaShowsNothing)
{
    const QByteArray placeholder = QByteArray::fromHex(
        "424d3a000000000000003600000028000000010000000100000001001800000000000400000000000000000000000000000000000000"
        "ffffff00");
    for (const QByteArray& logo : {placeholder, QByteArray()}) {
        SCOPED_TRACE(logo.isEmpty() ? "no picture" : "placeholder");
        Report r("Logo");
        ReportPage& page = r.page();
        page.setMargins(10, 10, 10, 15);
        Band& header = page.pageHeader().setHeight(36);
        header.addPicture(1, 0, 28, 23).setData(logo);
        header.addText(30, 0, 160, 23, "CLINICA").setAlign(HAlign::Center, VAlign::Center);
        page.body().addBand(10).addText(0, 0, 100, 10, "CORPO");
        const Document& doc = r.prepare();
        const QRectF area(11, 10, 28, 23); // mm from the paper's corner

        auto escuros = [&](const QImage& img, double pixelsPorMm, QPoint origem) {
            const QRect r = QRectF(origem.x() + area.x() * pixelsPorMm, origem.y() + area.y() * pixelsPorMm,
                                   area.width() * pixelsPorMm, area.height() * pixelsPorMm)
                                .toAlignedRect()
                                .intersected(img.rect());
            int n = 0;
            for (int y = r.top(); y <= r.bottom(); ++y)
                for (int x = r.left(); x <= r.right(); ++x)
                    n += qGray(img.pixel(x, y)) < 200;
            return n;
        };
        EXPECT_EQ(escuros(doc.pageImage(0, 96), 96 / 25.4, QPoint()), 0);

        PreviewWindow w(doc);
        w.show();
        auto* scroll = w.findChild<QScrollArea*>("scrPagina");
        ASSERT_TRUE(scroll);
        for (double zoom : {0.5, 1.0, 2.0}) {
            SCOPED_TRACE(zoom);
            w.setZoom(zoom);
            QCoreApplication::processEvents();
            QWidget* vista = scroll->widget();
            const QImage img = vista->grab().toImage();
            // The page stands 16 px inside the view (its desk).
            const double ppm = zoom * vista->logicalDpiX() / 25.4;
            EXPECT_EQ(escuros(img, ppm, QPoint(16, 16)), 0);
        }
    }
}

namespace {

// The A4 report of three portrait pages and a landscape one, as the CUPS
// tests print it.
std::unique_ptr<Report> retratoEPaisagem()
{
    auto r = threePages();
    r->page().setMargins(5, 5, 5, 5);
    ReportPage& paisagem = r->addPage();
    paisagem.setPaper(QPageSize::A4, QPageLayout::Landscape).setMargins(5, 5, 5, 5);
    paisagem.pageHeader().setHeight(10).addText(0, 0, 287, 10, "QUADRO EM PAISAGEM");
    paisagem.pageFooter().setHeight(10).addText(0, 0, 287, 10, "Página [Page] de [TotalPages]").setHAlign(HAlign::Right);
    paisagem.body().addBand(20).addText(0, 0, 100, 10, "CONTEUDO DO QUADRO");
    return r;
}

// The print dialog with this queue chosen in its printer list, as the user
// chooses it, then accepted.
void escolheFila(QWidget* dialogo, const QString& fila)
{
    auto* lista = dialogo->findChild<QComboBox*>("printers");
    ASSERT_TRUE(lista) << "the print dialog has no printer list";
    const int i = lista->findText(fila);
    ASSERT_GE(i, 0) << fila.toStdString();
    lista->setCurrentIndex(i);
    QMetaObject::invokeMethod(dialogo, "accept", Qt::QueuedConnection);
}


QSet<QString> pdfsEm(const QString& pasta)
{
    const QStringList l = QDir(pasta).entryList({"*.pdf"}, QDir::Files);
    return QSet<QString>(l.begin(), l.end());
}

} // namespace

// A queue whose paper is Letter by the server's default for its jobs
// ("lpadmin -o PageSize-default=Letter"): the job still asks for the
// report's A4, so the printed pages are those of the export, the portrait
// pages and the landscape one (turned on its sheet), nothing scaled or cut.
TEST(ReportPrint, ThroughCupsToAQueueWhoseServerDefaultIsLetterTheJobKeepsA4)
{
    const QString saida = qEnvironmentVariable("SELKO_CUPS_SAIDA");
    if (saida.isEmpty())
        GTEST_SKIP() << "no CUPS server of the tests (cups.sh)";
    ASSERT_FALSE(QPrinterInfo::printerInfo("SelkoCarta").isNull());
    QTemporaryDir dir;
    auto r = retratoEPaisagem();
    const Document& doc = r->prepare();
    const QString exportado = dir.filePath("exportado.pdf");
    ASSERT_TRUE(doc.writePdf(exportado));
    const int paginas = rt::pdfPageCount(exportado);
    ASSERT_EQ(paginas, 4);

    const QSet<QString> antes = pdfsEm(saida);
    PreviewWindow w(doc);
    ui::MessageRecorder rec; // the printer has A4: nothing to say
    ModalAnswers answers({[&](QWidget* m) { escolheFila(m, "SelkoCarta"); }});
    w.printDocument();
    EXPECT_TRUE(answers.done());
    EXPECT_EQ(rec.count(), 0) << rec.texts().join(" | ").toStdString();
    const QString impresso = impressoNovo(saida, antes);
    ASSERT_FALSE(impresso.isEmpty()) << "the printer wrote nothing into " << saida.toStdString();

    comparaComExportado(dir, impresso, exportado, paginas);
    QFile::remove(impresso);
}

// A printer without A4 paper: the user is told before anything prints, and
// "Não" prints nothing.
TEST(ReportPrint, APrinterWithoutTheReportsPaperIsToldBeforePrinting)
{
    const QString saida = qEnvironmentVariable("SELKO_CUPS_SAIDA");
    if (saida.isEmpty())
        GTEST_SKIP() << "no CUPS server of the tests (cups.sh)";
    ASSERT_FALSE(QPrinterInfo::printerInfo("SelkoSemA4").isNull());
    auto r = retratoEPaisagem();
    const Document& doc = r->prepare();
    const QSet<QString> antes = pdfsEm(saida);
    PreviewWindow w(doc);
    ui::MessageRecorder rec;
    rec.answerNext(false);
    ModalAnswers answers({[&](QWidget* m) { escolheFila(m, "SelkoSemA4"); }});
    w.printDocument();
    EXPECT_TRUE(answers.done());
    ASSERT_EQ(rec.count(), 1);
    EXPECT_EQ(rec.last().text, QString::fromUtf8("A impressora \"SelkoSemA4\" não tem o papel deste relatório, A4 (210 x 297 mm): "
                                                 "impresso nela, o relatório sairá reduzido ou cortado.\n"
                                                 "Deseja imprimir assim mesmo?"));
    EXPECT_TRUE(rec.last().isQuestion());
    QThread::msleep(3000);
    EXPECT_EQ(pdfsEm(saida), antes) << "printed after the answer Não";
}

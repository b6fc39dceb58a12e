/*
 * Shows a laid-out report Document one page at a time in a modal dialog. PageView paints the
 * current page, scaled by a zoom, on a grey desk inside a scroll area, and PreviewWindow's toolbar
 * drives page changes, zoom steps or fits, text search, printing and PDF export. updateControls
 * keeps the page, the fit mode, the spin box and the zoom combo in step, and blocks the widgets'
 * signals so that writing values back does not loop into setCurrentPage or applyZoomChoice. A
 * resize of the scroll viewport applies the width or page fit again. While the document is still
 * being prepared, pagesAdded keeps the page count and range current and printing and export are
 * refused; previewWhilePreparing drives this from the report's per-page callback and then runs the
 * window modally.
 */
#include "platform/report/PreviewWindow.h"

#include "platform/report/Report.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Windows.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QPointer>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPageRanges>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinterInfo>
#include <QPrinter>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <cmath>

namespace report {

// Paints one page of the document at a zoom, on a grey desk.
class PageView : public QWidget {
public:
    explicit PageView(const Document& doc, QWidget* parent = nullptr) : QWidget(parent), m_doc(doc)
    {
        // The opaque-paint attribute holds because paintEvent fills the whole rect with the desk
        // grey first, so Qt need not erase the background.
        setAttribute(Qt::WA_OpaquePaintEvent);
        setObjectName(QStringLiteral("pageView"));
    }

    // Added on both sides of the page in updateSize and subtracted again by PreviewWindow's fit
    // calculations, so all three must agree.
    static constexpr int kDesk = 16; // pixels around the page

    // Search marks belong to the old page, so they are dropped; the size is recomputed because
    // pages may differ in paper size.
    void setPage(int index)
    {
        m_page = index;
        m_marks.clear();
        updateSize();
    }
    void setZoom(double zoom)
    {
        // Whatever the caller asks, the zoom is held between 0.1 and 8.0; for example, a fit
        // computed as 12 becomes 8.
        m_zoom = std::clamp(zoom, 0.1, 8.0);
        updateSize();
    }
    double zoom() const { return m_zoom; }
    void setMarks(std::vector<QRectF> marks)
    {
        m_marks = std::move(marks);
        update();
    }
    // Pixels per millimetre at the current zoom, taken from the widget's logical horizontal DPI;
    // the same factor serves both axes.
    double pixelsPerMm() const { return m_zoom * logicalDpiX() / kMmPerInch; }
    QSizeF pageSizeMm() const
    {
        // An index outside the document, including the empty document where m_page stays 0, falls
        // back to a 210 x 297 mm sheet so sizing and painting still have a page.
        if (m_page < 0 || m_page >= m_doc.pageCount())
            return QSizeF(210, 297);
        return m_doc.pages[size_t(m_page)].size;
    }
    void updateSize()
    {
        const QSizeF mm = pageSizeMm();
        const double ppm = pixelsPerMm();
        // The page in pixels rounded up, plus the desk on each side; for example, 210 mm at 4
        // px/mm gives 840 + 32 = 872 px. A fixed size is needed because the scroll area does not
        // resize this widget.
        setFixedSize(int(std::ceil(mm.width() * ppm)) + 2 * kDesk, int(std::ceil(mm.height() * ppm)) + 2 * kDesk);
        update();
    }

    std::function<void(int)> onWheelZoom;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), QColor(128, 128, 128));
        const QSizeF mm = pageSizeMm();
        const double ppm = pixelsPerMm();
        const QRectF page(kDesk, kDesk, mm.width() * ppm, mm.height() * ppm);
        // The shadow is the page rectangle shifted 3 px right and down, painted first so the white
        // page covers all of it but its edges.
        p.fillRect(page.translated(3, 3), QColor(64, 64, 64));
        p.fillRect(page, Qt::white);
        // Rendering and marks are placed relative to the page's top-left in millimetres times ppm,
        // and the clip keeps items that reach past the paper off the desk.
        p.save();
        p.translate(page.topLeft());
        p.setClipRect(QRectF(QPointF(0, 0), page.size()));
        m_doc.renderPage(p, m_page, ppm);
        // Marks are item rectangles in millimetres, converted with the same ppm and drawn in
        // translucent yellow over the rendered text.
        for (const QRectF& r : m_marks)
            p.fillRect(QRectF(r.x() * ppm, r.y() * ppm, r.width() * ppm, r.height() * ppm), QColor(255, 230, 0, 90));
        p.restore();
    }
    void wheelEvent(QWheelEvent* e) override
    {
        // Ctrl+wheel becomes one zoom step per event whatever the delta's size; any other wheel
        // event goes on so the scroll area scrolls.
        if ((e->modifiers() & Qt::ControlModifier) && onWheelZoom) {
            onWheelZoom(e->angleDelta().y() > 0 ? 1 : -1);
            e->accept();
            return;
        }
        QWidget::wheelEvent(e);
    }

private:
    // Held by reference: the document must outlive the view, and pages added to it during
    // preparation show on the next paint.
    const Document& m_doc;
    int m_page = 0;
    double m_zoom = 1.0;
    std::vector<QRectF> m_marks;
};

namespace {

// Ascending levels used by zoomIn and zoomOut and as the fixed combo entries, which follow the two
// fit entries at indices 0 and 1.
const double kZoomSteps[] = {0.25, 0.5, 0.75, 1.0, 1.25, 1.5, 2.0, 3.0, 4.0};

} // namespace

PreviewWindow::PreviewWindow(const Document& document, QWidget* parent)
    : QDialog(parent), m_doc(document)
{
    setObjectName(QStringLiteral("frmVisualizacao"));
    setWindowTitle(m_doc.name.isEmpty() ? QStringLiteral("Visualização") : QStringLiteral("Visualização - ") + m_doc.name);
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint);
    setSizeGripEnabled(true);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_toolbar = new QToolBar(this);
    m_toolbar->setObjectName(QStringLiteral("tlbVisualizacao"));
    m_toolbar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    layout->addWidget(m_toolbar);

    // Adds a toolbar action with its object name, optional shortcut and triggered connection, and
    // returns it so callers can set a tooltip.
    auto tool = [&](const QString& name, const QString& text, const QKeySequence& key, auto slot) {
        QAction* a = m_toolbar->addAction(text);
        a->setObjectName(name);
        if (!key.isEmpty())
            a->setShortcut(key);
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    tool(QStringLiteral("actImprimir"), QStringLiteral("Imprimir..."), QKeySequence::Print, &PreviewWindow::printDocument);
    tool(QStringLiteral("actExportarPDF"), QStringLiteral("Exportar PDF..."), QKeySequence(Qt::CTRL | Qt::Key_S), &PreviewWindow::exportPdf);
    m_toolbar->addSeparator();
    tool(QStringLiteral("actPrimeira"), QStringLiteral("|<"), QKeySequence(Qt::CTRL | Qt::Key_Home), &PreviewWindow::firstPage)
        ->setToolTip(QStringLiteral("Primeira página"));
    tool(QStringLiteral("actAnterior"), QStringLiteral("<"), QKeySequence(Qt::Key_PageUp), &PreviewWindow::previousPage)
        ->setToolTip(QStringLiteral("Página anterior"));
    m_pageBox = new QSpinBox(this);
    m_pageBox->setObjectName(QStringLiteral("spnPagina"));
    // The range is at least 1 even for an empty document; pagesAdded widens it as pages arrive.
    m_pageBox->setRange(1, std::max(1, m_doc.pageCount()));
    // With keyboard tracking off, valueChanged fires only when editing ends, so typing 12 does not
    // jump to page 1 first.
    m_pageBox->setKeyboardTracking(false);
    m_toolbar->addWidget(m_pageBox);
    m_pageCount = new QLabel(this);
    m_pageCount->setObjectName(QStringLiteral("lblPaginas"));
    m_pageCount->setText(QStringLiteral(" de %1 ").arg(m_doc.pageCount()));
    m_toolbar->addWidget(m_pageCount);
    tool(QStringLiteral("actProxima"), QStringLiteral(">"), QKeySequence(Qt::Key_PageDown), &PreviewWindow::nextPage)
        ->setToolTip(QStringLiteral("Próxima página"));
    tool(QStringLiteral("actUltima"), QStringLiteral(">|"), QKeySequence(Qt::CTRL | Qt::Key_End), &PreviewWindow::lastPage)
        ->setToolTip(QStringLiteral("Última página"));
    m_toolbar->addSeparator();
    tool(QStringLiteral("actDiminuir"), QStringLiteral("-"), QKeySequence::ZoomOut, &PreviewWindow::zoomOut)
        ->setToolTip(QStringLiteral("Diminuir"));
    m_zoomBox = new QComboBox(this);
    m_zoomBox->setObjectName(QStringLiteral("cmbZoom"));
    m_zoomBox->addItem(QStringLiteral("Largura da página"));
    m_zoomBox->addItem(QStringLiteral("Página inteira"));
    for (double z : kZoomSteps)
        m_zoomBox->addItem(QStringLiteral("%1%").arg(int(std::lround(z * 100))), z);
    m_toolbar->addWidget(m_zoomBox);
    tool(QStringLiteral("actAumentar"), QStringLiteral("+"), QKeySequence::ZoomIn, &PreviewWindow::zoomIn)
        ->setToolTip(QStringLiteral("Aumentar"));
    m_toolbar->addSeparator();
    m_findEdit = new QLineEdit(this);
    m_findEdit->setObjectName(QStringLiteral("txtLocalizar"));
    m_findEdit->setPlaceholderText(QStringLiteral("Localizar"));
    m_findEdit->setClearButtonEnabled(true);
    m_findEdit->setMaximumWidth(180);
    m_toolbar->addWidget(m_findEdit);
    // An empty search returns false without a message, and a non-empty miss tells the user; Enter
    // in the field triggers this same action.
    QAction* findAction = tool(QStringLiteral("actLocalizar"), QStringLiteral("Localizar"), QKeySequence(), [this] {
        if (!find(m_findEdit->text()) && !m_findEdit->text().isEmpty())
            ui::informacao(QStringLiteral("O texto \"%1\" não foi encontrado.").arg(m_findEdit->text()), this);
    });
    connect(m_findEdit, &QLineEdit::returnPressed, findAction, &QAction::trigger);
    // Added to the dialog rather than the toolbar so that the Find shortcut works anywhere in the
    // window, focusing the field with its text selected.
    auto* focusFind = new QAction(this);
    focusFind->setShortcut(QKeySequence::Find);
    connect(focusFind, &QAction::triggered, this, [this] { m_findEdit->setFocus(); m_findEdit->selectAll(); });
    addAction(focusFind);
    m_toolbar->addSeparator();
    tool(QStringLiteral("actFechar"), QStringLiteral("Fechar"), QKeySequence(), &PreviewWindow::reject);
    m_preparingNote = new QLabel(this);
    m_preparingNote->setObjectName(QStringLiteral("lblPreparando"));
    // The preparation note sits at the toolbar's end and is shown or hidden through the QAction
    // that addWidget returns; setPreparing toggles it.
    m_preparingAction = m_toolbar->addWidget(m_preparingNote);
    m_preparingAction->setVisible(false);

    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("scrPagina"));
    m_scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_scroll->setBackgroundRole(QPalette::Dark);
    // Not resizable, because PageView sets its own fixed size from the page and zoom and the
    // scroll area scrolls over it.
    m_scroll->setWidgetResizable(false);
    m_view = new PageView(m_doc, m_scroll);
    m_view->onWheelZoom = [this](int step) { step > 0 ? zoomIn() : zoomOut(); };
    m_scroll->setWidget(m_view);
    // The viewport is filtered, not the dialog, so that the fit modes follow the size of the
    // visible area.
    m_scroll->viewport()->installEventFilter(this);
    layout->addWidget(m_scroll, 1);

    // Spin box values are 1-based while setCurrentPage takes a 0-based index.
    connect(m_pageBox, &QSpinBox::valueChanged, this, [this](int v) { setCurrentPage(v - 1); });
    // activated fires only on user choices, so the index changes made by updateControls do not
    // come back here.
    connect(m_zoomBox, &QComboBox::activated, this, &PreviewWindow::applyZoomChoice);

    // Starts at up to 1000 x 800, but no larger than the primary screen's available area.
    if (const QScreen* screen = QApplication::primaryScreen()) {
        const QRect avail = screen->availableGeometry();
        resize(std::min(1000, avail.width()), std::min(800, avail.height()));
    } else {
        resize(1000, 800);
    }
    m_view->setPage(0);
    // The first fit uses the viewport's current size; the resize filter fits again once the dialog
    // is shown and laid out.
    fitWidth();
    updateControls();
}

PreviewWindow::~PreviewWindow() = default;

void PreviewWindow::setCurrentPage(int index)
{
    // With no pages there is nothing to show, and m_page is left as it is.
    if (m_doc.pageCount() == 0)
        return;
    // Out-of-range indices are clamped, so previousPage on the first page and nextPage on the last
    // page stay put; for example, 7 with 5 pages gives 4.
    index = std::clamp(index, 0, m_doc.pageCount() - 1);
    // The same page only refreshes the controls and emits nothing.
    if (index == m_page && m_view)
        return updateControls();
    m_page = index;
    m_view->setPage(index);
    // Only the page fit is computed again here, since the new page may have a different paper
    // size.
    if (m_fit == Fit::Page)
        fitPage();
    // A new page is shown from its top.
    m_scroll->verticalScrollBar()->setValue(0);
    updateControls();
    emit currentPageChanged(index);
}

double PreviewWindow::zoom() const
{
    return m_view->zoom();
}

void PreviewWindow::setZoom(double z)
{
    // Any explicit zoom leaves fit mode, so later viewport resizes no longer change it.
    m_fit = Fit::None;
    m_view->setZoom(z);
    updateControls();
}

void PreviewWindow::fitWidth()
{
    m_fit = Fit::Width;
    // The desk on both sides and the vertical scroll bar's width are taken off; for example, a
    // 1000 px viewport with a 17 px bar leaves 1000 - 32 - 17 = 951 px.
    const double avail = m_scroll->viewport()->width() - 2 * PageView::kDesk - m_scroll->verticalScrollBar()->sizeHint().width();
    const double widthMm = m_view->pageSizeMm().width();
    const double ppmAt1 = m_view->logicalDpiX() / kMmPerInch;
    // Below 51 px, as before layout, the zoom is kept but the fit mode is still set, so the next
    // resize applies it.
    if (avail > 50 && widthMm > 0)
        m_view->setZoom(avail / (widthMm * ppmAt1));
    updateControls();
}

void PreviewWindow::fitPage()
{
    m_fit = Fit::Page;
    const QSizeF mm = m_view->pageSizeMm();
    const double ppmAt1 = m_view->logicalDpiX() / kMmPerInch;
    const double aw = m_scroll->viewport()->width() - 2 * PageView::kDesk;
    const double ah = m_scroll->viewport()->height() - 2 * PageView::kDesk;
    // The smaller of the width and height ratios makes the whole page fit; for example, ratios 1.2
    // and 0.8 give 0.8.
    if (aw > 50 && ah > 50)
        m_view->setZoom(std::min(aw / (mm.width() * ppmAt1), ah / (mm.height() * ppmAt1)));
    updateControls();
}

void PreviewWindow::zoomIn()
{
    // Takes the first step more than 0.01 above the current zoom, so a fitted 0.93 goes to 1.0 and
    // 1.0 goes to 1.25; at 4.0 or above, nothing changes.
    const double z = zoom();
    for (double step : kZoomSteps)
        if (step > z + 0.01)
            return setZoom(step);
}

void PreviewWindow::zoomOut()
{
    // Takes the highest step more than 0.01 below the current zoom, so 0.93 goes to 0.75; at 0.25
    // or below, nothing changes.
    const double z = zoom();
    for (auto it = std::rbegin(kZoomSteps); it != std::rend(kZoomSteps); ++it)
        if (*it < z - 0.01)
            return setZoom(*it);
}

void PreviewWindow::applyZoomChoice(int index)
{
    // Indices follow the combo's layout: 0 and 1 are the fits, and the rest carry their factor as
    // item data.
    if (index == 0)
        fitWidth();
    else if (index == 1)
        fitPage();
    else
        setZoom(m_zoomBox->itemData(index).toDouble());
}

bool PreviewWindow::eventFilter(QObject* watched, QEvent* event)
{
    // the fitting zooms follow the visible area's size
    if (watched == m_scroll->viewport() && event->type() == QEvent::Resize) {
        if (m_fit == Fit::Width)
            fitWidth();
        else if (m_fit == Fit::Page)
            fitPage();
    }
    // The event is passed on, so the viewport still handles its own resize.
    return QDialog::eventFilter(watched, event);
}

void PreviewWindow::updateControls()
{
    // Guards calls made before the toolbar widgets are built.
    if (!m_pageBox)
        return;
    // Signals are blocked so that writing values back does not re-enter setCurrentPage or
    // applyZoomChoice.
    const QSignalBlocker block(m_pageBox);
    m_pageBox->setValue(m_page + 1);
    const QSignalBlocker blockZoom(m_zoomBox);
    if (m_fit == Fit::Width)
        m_zoomBox->setCurrentIndex(0);
    else if (m_fit == Fit::Page)
        m_zoomBox->setCurrentIndex(1);
    else {
        // A fixed zoom selects its step entry when it rounds to one, for example 1.249 to 125%;
        // otherwise the percentage text is set directly.
        const int i = m_zoomBox->findText(QStringLiteral("%1%").arg(int(std::lround(zoom() * 100))));
        if (i >= 0)
            m_zoomBox->setCurrentIndex(i);
        else
            m_zoomBox->setEditText(QStringLiteral("%1%").arg(int(std::lround(zoom() * 100))));
    }
}

QString PreviewWindow::preparingMessage()
{
    return QStringLiteral("O relatório ainda está sendo preparado.\n"
                          "Aguarde o fim da preparação para imprimir ou exportar.");
}

void PreviewWindow::setPreparing(bool preparing)
{
    m_preparing = preparing;
    m_preparingAction->setVisible(preparing);
    // Going through pagesAdded refreshes the note, count and range, so the final count shows when
    // preparation ends.
    pagesAdded();
    m_view->update(); // the page count printed at the end
}

void PreviewWindow::pagesAdded()
{
    const int n = m_doc.pageCount();
    if (m_preparing)
        m_preparingNote->setText(QStringLiteral("  Preparando o relatório... %1 páginas").arg(n));
    m_pageCount->setText(QStringLiteral(" de %1 ").arg(n));
    {
        const QSignalBlocker block(m_pageBox);
        // Blocked so that a value clamped by the new range does not trigger setCurrentPage.
        m_pageBox->setRange(1, std::max(1, n));
    }
    // The current page is clamped when the document got shorter; for example, index 8 becomes 4
    // when 5 pages remain.
    if (n > 0 && m_page >= n) {
        // the pages were laid out again from the start
        m_page = n - 1;
        m_view->setPage(m_page);
    }
    updateControls();
}

bool PreviewWindow::refuseWhilePreparing()
{
    // Returns true after telling the user, and callers then stop at once.
    if (!m_preparing)
        return false;
    ui::informacao(preparingMessage(), this);
    return true;
}

bool PreviewWindow::exportTo(const QString& path, QString* error) const
{
    return m_doc.writePdf(path, error);
}

bool PreviewWindow::find(const QString& text)
{
    if (text.isEmpty() || m_doc.pageCount() == 0)
        return false;
    const int n = m_doc.pageCount();
    // a new text starts on the current page; the same text again goes on
    const int startOffset = text == m_lastFind ? 1 : 0;
    m_lastFind = text;
    for (int k = 0; k < n; ++k) {
        // The search wraps around from the start index; for example, with 5 pages, current page 3
        // and the same text again, it visits 4, 0, 1, 2 and then 3, so the current page is checked
        // last.
        const int index = (m_page + startOffset + k) % n;
        std::vector<QRectF> marks;
        // Only text items match, without regard to case, and every matching item on the page is
        // marked.
        for (const Item& item : m_doc.pages[size_t(index)].items)
            if (item.type == Item::Type::Text && item.text.contains(text, Qt::CaseInsensitive))
                marks.push_back(item.rect);
        if (!marks.empty()) {
            // setCurrentPage clears the marks through PageView::setPage when the page changes, so
            // the marks are set after it.
            setCurrentPage(index);
            m_view->setMarks(std::move(marks));
            return true;
        }
    }
    return false;
}

void PreviewWindow::printDocument()
{
    if (refuseWhilePreparing())
        return;
    // With no printer the print dialog would only write a file, under a
    // name of its own and over an earlier one: the user is told, and offered
    // the PDF export with the report's own file name.
    if (QPrinterInfo::availablePrinters().isEmpty()) {
        if (ui::confirmacao(QStringLiteral("Nenhuma impressora está instalada neste computador.\n"
                                           "Deseja salvar o relatório em um arquivo PDF?"),
                            this))
            exportPdf();
        return;
    }
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(m_doc.name);
    QPrintDialog dialog(&printer, this);
    dialog.setWindowTitle(QStringLiteral("Imprimir"));
    // Page numbers in the dialog are 1-based.
    dialog.setMinMax(1, m_doc.pageCount());
    dialog.setOptions(QAbstractPrintDialog::PrintPageRange | QAbstractPrintDialog::PrintCurrentPage
                      | QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintShowPageSize);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // A printer without the report's paper would print it scaled or cut:
    // the user is told before anything is printed.
    const QString paper = m_doc.paperProblem(printer);
    if (!paper.isEmpty() && !ui::pergunta(paper + QStringLiteral("\nDeseja imprimir assim mesmo?"),
                                          ui::caption::Confirmacao, this))
        return;
    // The current-page choice becomes a one-page range holding the 1-based number of the page on
    // screen, and all pages clears any range; a range chosen in the dialog is left as set.
    if (printer.printRange() == QPrinter::CurrentPage) {
        QPageRanges ranges;
        ranges.addPage(m_page + 1);
        printer.setPageRanges(ranges);
    } else if (printer.printRange() == QPrinter::AllPages) {
        printer.setPageRanges(QPageRanges());
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QString error;
    const bool ok = m_doc.print(printer, &error);
    // The cursor is restored before any error message so that it does not stay over the message
    // box.
    QApplication::restoreOverrideCursor();
    if (!ok)
        ui::aviso(QStringLiteral("Ocorreu um Erro Durante a Impressão.\n") + error, this);
}

void PreviewWindow::exportPdf()
{
    if (refuseWhilePreparing())
        return;
    // The proposal is the set file name, or else the document name or a default name with .pdf,
    // and a relative name is placed in the home folder.
    QString proposal = m_pdfFileName;
    if (proposal.isEmpty())
        proposal = (m_doc.name.isEmpty() ? QStringLiteral("Relatorio") : m_doc.name) + QStringLiteral(".pdf");
    if (QFileInfo(proposal).isRelative())
        proposal = QDir::home().filePath(proposal);
    const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Exportar PDF"), proposal, QStringLiteral("PDF (*.pdf)"));
    if (path.isEmpty())
        return;
    QString target = path;
    // A name typed without a suffix gets .pdf added, while any other suffix is kept.
    if (QFileInfo(target).suffix().isEmpty())
        target += QStringLiteral(".pdf");
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool ok = exportTo(target);
    QApplication::restoreOverrideCursor();
    if (ok)
        ui::informacao(QStringLiteral("Relatório Exportado com Sucesso."), this);
    else
        ui::informacao(QStringLiteral("Ocorreu um Erro Durante a Exportação. O Relatório não foi Exportado."), this);
}

int showPreview(const Document& document, QWidget* parent, const QString& pdfFileName)
{
    // Lives on the stack and runs through exec, so it is destroyed on return; the document must
    // stay alive until then.
    PreviewWindow window(document, parent);
    window.setPdfFileName(pdfFileName);
    window.setWindowState(window.windowState() | Qt::WindowMaximized);
    return window.exec();
}

int previewWhilePreparing(Report& report, QWidget* parent, const QString& pdfFileName,
                          const std::function<void(PreviewWindow&)>& setUp)
{
    // QPointer turns null if the dialog is destroyed during preparation, which onPage then treats
    // as closed.
    QPointer<PreviewWindow> window;
    // Set by the finished signal when the user closes the preview during preparation; onPage's
    // return value tells prepare whether to go on.
    bool closed = false;
    QElapsedTimer sinceEvents;
    auto make = [&] {
        window = new PreviewWindow(report.document(), parent);
        window->setPdfFileName(pdfFileName);
        window->setWindowState(window->windowState() | Qt::WindowMaximized);
        if (setUp)
            setUp(*window);
    };
    auto onPage = [&](const Document&) {
        if (!window) {
            // the first page: the preview comes up at once, modal as it stays
            make();
            window->setPreparing(true);
            // The window is the connection's context, so the connection goes with it; it is
            // removed after preparation, when closing is no longer a cancellation.
            QObject::connect(window, &QDialog::finished, window, [&closed] { closed = true; });
            // Application modality with show rather than exec lets control return to prepare while
            // other windows stay blocked.
            window->setWindowModality(Qt::ApplicationModal);
            window->show();
            QCoreApplication::processEvents();
            // Events are then processed at most about every 40 ms of preparation, so the window
            // stays responsive without the cost of doing it on every page.
            sinceEvents.start();
        } else if (sinceEvents.elapsed() >= 40) {
            // the window stays responsive and its page count follows
            window->pagesAdded();
            QCoreApplication::processEvents();
            sinceEvents.start();
        }
        return window && !closed;
    };
    try {
        report.prepare(onPage);
    } catch (const PreparationCancelled&) {
        // A cancelled preparation deletes the window if it still exists (deleting the null pointer
        // of a cleared QPointer does nothing) and reports Rejected.
        delete window.data();
        return QDialog::Rejected;
    } catch (...) {
        // Any other exception also drops the window, then propagates.
        delete window.data();
        throw;
    }
    // A preparation that never called onPage still gets a window here.
    if (!window)
        make();
    else
        QObject::disconnect(window, &QDialog::finished, window, nullptr);
    window->setPreparing(false);
    // The result of the final modal run through ui::showModal is what the caller receives.
    return ui::showModal(window.data());
}

} // namespace report

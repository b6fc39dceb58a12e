#pragma once
// The report preview: one page at a time with zoom, page navigation,
// search, printing through the print dialog and export to PDF. The window
// shows the document it is given (it keeps no copy); a long report is shown
// while it is still being laid out (previewWhilePreparing).

#include "platform/report/Document.h"

#include <QDialog>

#include <functional>

QT_BEGIN_NAMESPACE
class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QScrollArea;
class QSpinBox;
class QToolBar;
QT_END_NAMESPACE

namespace report {

class PageView;
class Report;

class PreviewWindow : public QDialog {
    Q_OBJECT
public:
    explicit PreviewWindow(const Document& document, QWidget* parent = nullptr);
    ~PreviewWindow() override;

    // The file proposed by "Exportar PDF" (a name alone goes to the home folder).
    void setPdfFileName(const QString& path) { m_pdfFileName = path; }

    const Document& document() const { return m_doc; }
    int currentPage() const { return m_page; } // 0-based
    void setCurrentPage(int index);
    double zoom() const;                        // 1.0 shows the page at its real size
    void setZoom(double zoom);
    void fitWidth();
    void fitPage();

    // Writes the PDF without asking anything; false when it could not be written.
    bool exportTo(const QString& path, QString* error = nullptr) const;
    // Goes to the next page (after the current one, wrapping) whose texts
    // contain `text`, and marks them; false when no page has it.
    bool find(const QString& text);

    // While the document is still being laid out: the page count follows
    // it (pagesAdded), a note says so, and printing and export say that they
    // wait for the end of the preparation.
    void setPreparing(bool preparing);
    bool isPreparing() const { return m_preparing; }
    void pagesAdded();
    static QString preparingMessage();

signals:
    void currentPageChanged(int index);

public slots:
    void firstPage() { setCurrentPage(0); }
    void previousPage() { setCurrentPage(m_page - 1); }
    void nextPage() { setCurrentPage(m_page + 1); }
    void lastPage() { setCurrentPage(m_doc.pageCount() - 1); }
    void zoomIn();
    void zoomOut();
    void printDocument();   // the print dialog, then the printer
    void exportPdf();       // the save dialog, then the file and a message

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void updateControls();
    void applyZoomChoice(int index);
    enum class Fit { None, Width, Page };

    bool refuseWhilePreparing();

    const Document& m_doc;
    bool m_preparing = false;
    QLabel* m_preparingNote = nullptr;
    QAction* m_preparingAction = nullptr;
    int m_page = 0;
    Fit m_fit = Fit::Width;
    QString m_pdfFileName;
    QString m_lastFind;
    QToolBar* m_toolbar = nullptr;
    QScrollArea* m_scroll = nullptr;
    PageView* m_view = nullptr;
    QSpinBox* m_pageBox = nullptr;
    QLabel* m_pageCount = nullptr;
    QComboBox* m_zoomBox = nullptr;
    QLineEdit* m_findEdit = nullptr;
};

// Shows the preview of a prepared document modally.
int showPreview(const Document& document, QWidget* parent = nullptr, const QString& pdfFileName = {});

// Prepares `report` and shows its preview as soon as its first page is laid
// out (maximised, modal); the rest is laid out on, the window kept
// responsive and its page count following. Closing the preview before the
// end stops the preparation. Then the preview runs modally (ui::showModal)
// until it is closed; returns its result. `setUp` runs on the window once made.
int previewWhilePreparing(Report& report, QWidget* parent = nullptr, const QString& pdfFileName = {},
                          const std::function<void(PreviewWindow&)>& setUp = {});

} // namespace report

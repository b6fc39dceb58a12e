#pragma once
// A prepared report: pages of positioned items in millimetres from the
// paper's top-left corner (texts with their laid-out lines, rectangles,
// rules, pictures, charts), and their output to a QPainter, a printer, a PDF
// file or an image. Tests inspect the items; the preview window paints them.

#include "platform/report/Style.h"

#include <QGlyphRun>
#include <QImage>
#include <QList>
#include <QPageLayout>
#include <QPageSize>
#include <QPointF>
#include <QRawFont>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <deque>
#include <iterator>
#include <memory>
#include <vector>

QT_BEGIN_NAMESPACE
class QChart;
class QDataStream;
class QTemporaryFile;
class QGraphicsScene;
class QPainter;
class QPrinter;
QT_END_NAMESPACE

namespace report {

// The glyphs of one run, kept small: a report of a thousand pages holds
// hundreds of thousands of them. Positions are in layout units (1/720 inch)
// from the line's top-left corner, y at the baseline; the font is shared by
// every run laid out in it.
class Glyphs {
public:
    Glyphs() = default;
    explicit Glyphs(const QGlyphRun& run);
    QRawFont rawFont() const { return m_font; }
    int count() const { return int(m_count); }
    QGlyphRun toGlyphRun() const; // for painting
    bool operator==(const Glyphs& o) const;

private:
    friend class PageCodec;
    QRawFont m_font;
    // In one block: the glyph indexes, then each glyph's x, then (only when
    // the glyphs do not share one baseline) each glyph's y; floats as bits.
    std::vector<quint32> m_data;
    quint32 m_count = 0;
    float m_baseline = 0; // the y of every glyph, when they share it
    int m_flags = 0;      // QGlyphRun::GlyphRunFlags
};

// Glyphs of one font and colour inside a line, with their text.
struct TextRun {
    QString text;
    Glyphs glyphs;
    QColor color;
    bool operator==(const TextRun&) const = default;
};

struct TextLine {
    QRectF rect;       // mm, relative to the item's top-left corner
    double ascent = 0; // mm from the line's top to its baseline
    QString text;
    std::vector<TextRun> runs;
    bool operator==(const TextLine&) const = default;
};

// A chart laid out for one page item; it stays alive with the document.
class ChartPicture {
public:
    explicit ChartPicture(const QSizeF& pixels);
    ~ChartPicture();
    ChartPicture(const ChartPicture&) = delete;
    ChartPicture& operator=(const ChartPicture&) = delete;
    QChart* chart() const { return m_chart; }
    QSizeF pixels() const { return m_pixels; }
    void render(QPainter& painter, const QRectF& target) const;

private:
    std::unique_ptr<QGraphicsScene> m_scene;
    QChart* m_chart;
    QSizeF m_pixels;
};

struct Item {
    enum class Type { Text, Rect, Line, Picture, Chart };
    Type type = Type::Text;
    QRectF rect;           // mm on the page
    QString name;          // the element's name, when it had one

    // Text: what printed (the lines kept inside the box, joined by "\n"),
    // its lines and style. `cut` tells that lines beyond the box were left out.
    QString text;
    std::vector<TextLine> lines;
    TextStyle style;
    bool cut = false;
    bool clip = false;     // painted clipped to its box

    // Rect: fill and outline (`style.frame` for a text's frame).
    QColor fill;
    double penWidth = 0;
    QColor penColor = Qt::black;
    int form = 0;          // 0 rectangle, 1 rounded, 2 ellipse

    // Line
    QPointF p1, p2;
    Qt::PenStyle penStyle = Qt::SolidLine;

    // Picture: the image and where it stands after fitting (mm on the page).
    QImage image;
    QRectF imageRect;

    // Chart
    std::shared_ptr<ChartPicture> chart;

    // The engine's own while it lays the pages out: a text that waits for the
    // page count (its place in the engine's list); -1 on every finished page.
    int pendingTotal = -1;

    // Moves the item by (dx, dy) mm.
    void translate(double dx, double dy);
    // Every field the same (a chart: the same chart).
    bool operator==(const Item& o) const;
};

struct Page {
    QPageSize pageSize{QPageSize::A4};
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QSizeF size;            // mm, oriented
    std::vector<Item> items;

    std::vector<const Item*> texts() const;
    // Items whose text contains `part` (case-sensitive).
    std::vector<const Item*> findTexts(const QString& part) const;
    const Item* findText(const QString& part) const;  // the first, or null
    const Item* findName(const QString& name) const;  // the first with that element name
    QStringList textList() const;                      // every text, in printing order
    bool operator==(const Page& o) const;
};

// The pages of a document. A short document keeps its pages as they were
// laid out; once it grows beyond pagesKeptInMemory() pages, every finished
// page is written in one compact block to a temporary file of the document
// (only its offset stays in memory) and read back when asked for, the last
// few pages read kept at hand. A page asked for by reference stays valid
// while the document holds it in memory: always for a short document, for a
// long one until some kCachedPages other pages were read.
class Pages {
public:
    static constexpr int kCachedPages = 8;
    static constexpr int kDefaultKeptInMemory = 50;

    Pages();
    ~Pages();
    Pages(const Pages& o);
    Pages& operator=(const Pages& o);
    Pages(Pages&& o) noexcept;
    Pages& operator=(Pages&& o) noexcept;

    size_t size() const;
    bool empty() const { return size() == 0; }
    const Page& operator[](size_t index) const;
    const Page& at(size_t index) const { return (*this)[index]; }
    const Page& front() const { return (*this)[0]; }
    const Page& back() const { return (*this)[size() - 1]; }
    operator std::vector<Page>() const; // every page, in memory

    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = Page;
        using difference_type = std::ptrdiff_t;
        using pointer = const Page*;
        using reference = const Page&;
        const_iterator() = default;
        const_iterator(const Pages* pages, size_t index) : m_pages(pages), m_index(index) {}
        reference operator*() const { return (*m_pages)[m_index]; }
        pointer operator->() const { return &(*m_pages)[m_index]; }
        const_iterator& operator++() { ++m_index; return *this; }
        const_iterator operator++(int) { const_iterator old = *this; ++m_index; return old; }
        bool operator==(const const_iterator& o) const { return m_index == o.m_index; }
    private:
        const Pages* m_pages = nullptr;
        size_t m_index = 0;
    };
    const_iterator begin() const { return const_iterator(this, 0); }
    const_iterator end() const { return const_iterator(this, size()); }

    // Pages kept as laid out before they go to the file (0: every page to the file).
    void setPagesKeptInMemory(int count) { m_keptInMemory = count; }
    int pagesKeptInMemory() const { return m_keptInMemory; }
    // True once the finished pages went to the temporary file.
    bool onDisk() const;

    // Filling (the engine): a new last page; the one before it is finished.
    Page& push_back(Page&& page);
    // The last page, still being filled.
    Page& back();
    // Finishes the last page (the document is complete).
    void finish();
    // Replaces item `item` of page `index` (a finished page).
    void setItem(size_t index, size_t item, Item&& value);
    void clear();

private:
    struct Store;
    void store(size_t index);
    Store& store() const;
    std::shared_ptr<Store> m_store;
    int m_keptInMemory = kDefaultKeptInMemory;
};

class Document {
public:
    QString name;
    Pages pages;

    int pageCount() const { return int(pages.size()); }
    bool isEmpty() const { return pages.empty(); }

    // Paints a page with its top-left corner at the painter's origin, at
    // `dotsPerMm` device units per millimetre.
    void renderPage(QPainter& painter, int index, double dotsPerMm) const;
    // Writes every page; false with a message when the file cannot be written.
    bool writePdf(const QString& path, QString* error = nullptr) const;
    // Prints every page, or the printer's page range, each with its own
    // paper and orientation; the printer prints from the paper's corner.
    // A job for a CUPS queue asks for the report's paper in every option the
    // server reads ("PageSize" and "media"), so that neither the print
    // dialog's choice nor the queue's own default paper (a Letter queue)
    // replaces it.
    bool print(QPrinter& printer, QString* error = nullptr) const;
    // Empty when the printer takes the paper of every page; otherwise what to
    // tell the user: the report's paper that the printer has not, which it
    // would print reduced or cut.
    QString paperProblem(const QPrinter& printer) const;
    QImage pageImage(int index, double dpi) const;

    // Page indexes (0-based) whose texts contain `part`, ignoring case.
    QList<int> pagesContaining(const QString& part) const;
};

} // namespace report

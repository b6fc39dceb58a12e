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

#include <memory>
#include <vector>

QT_BEGIN_NAMESPACE
class QChart;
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

private:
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
};

struct TextLine {
    QRectF rect;       // mm, relative to the item's top-left corner
    double ascent = 0; // mm from the line's top to its baseline
    QString text;
    std::vector<TextRun> runs;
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

    // Moves the item by (dx, dy) mm.
    void translate(double dx, double dy);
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
};

class Document {
public:
    QString name;
    std::vector<Page> pages;

    int pageCount() const { return int(pages.size()); }
    bool isEmpty() const { return pages.empty(); }

    // Paints a page with its top-left corner at the painter's origin, at
    // `dotsPerMm` device units per millimetre.
    void renderPage(QPainter& painter, int index, double dotsPerMm) const;
    // Writes every page; false with a message when the file cannot be written.
    bool writePdf(const QString& path, QString* error = nullptr) const;
    // Prints every page, or the printer's page range, each with its own
    // paper and orientation; the printer prints from the paper's corner.
    bool print(QPrinter& printer, QString* error = nullptr) const;
    QImage pageImage(int index, double dpi) const;

    // Page indexes (0-based) whose texts contain `part`, ignoring case.
    QList<int> pagesContaining(const QString& part) const;
};

} // namespace report

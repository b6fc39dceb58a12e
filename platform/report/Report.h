#pragma once
// The report engine's template model: a report of one or more design pages,
// each with its bands (page header, report title, body sections, summary,
// page footer) holding positioned elements (texts, pictures, rules, shapes,
// charts, sub-reports); the body prints data bands over row sources with
// groups, details and aggregates, and cross-tabs. Report::prepare() lays it
// out into a Document (Document.h), which is previewed, printed or written
// to PDF. All geometry is in millimetres; see README.md.

#include "platform/report/DataSource.h"
#include "platform/report/Document.h"

#include <QColor>
#include <QDateTime>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QRectF>
#include <QString>
#include <QVariant>

#include <exception>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

QT_BEGIN_NAMESPACE
class QChart;
QT_END_NAMESPACE

namespace report {

class Report;
class Band;
class Body;
class DataBand;
class Engine;
struct Scope;

// ---------------------------------------------------------------------------
// Values as text

// How a value becomes text. The default follows the program's conventions:
// decimal comma without thousands separators and only the digits needed
// ("12,5"), dates "dd/MM/yyyy", date-times "dd/MM/yyyy hh:mm:ss", booleans
// "True"/"False", null "".
class Format {
public:
    using Fn = std::function<QString(const QVariant&)>;
    Format() = default;
    // A fixed number of decimals, with "." thousands separators when asked
    // (the "%2.2n" of the templates is number(2), "%2.2f" is number(2, false)).
    static Format number(int decimals, bool thousands = true);
    static Format date(const QString& pattern);  // QDate/QDateTime pattern, e.g. "dd/MM/yyyy"
    static Format custom(Fn fn);
    QString operator()(const QVariant& value) const;
    bool isDefault() const { return !m_fn; }

private:
    Fn m_fn;
};

QString toText(const QVariant& value);
QString formatNumber(double value, int decimals, bool thousands = true);

// ---------------------------------------------------------------------------
// What an expression sees while a band is printed

class Context {
public:
    int page() const;            // 1-based number of the page being filled
    int totalPages() const;      // the prepared document's page count (asks for two passes)
    QDateTime printDateTime() const; // the clock at prepare()
    QDate printDate() const { return printDateTime().date(); }
    int line() const;            // 1-based row number within the data band being printed, 0 outside
    int row() const;             // the current row of the band's own source, -1 outside a data band

    // A field of the current row of the band's own source, or of an enclosing
    // data band's source. QVariant() when unknown.
    QVariant value(const QString& field) const;
    // A field of a named source: its current row when a data band iterates
    // it, otherwise its first row (QVariant() for an empty source).
    QVariant value(const QString& source, const QString& field) const;
    QVariant variable(const QString& name) const;
    // An aggregate by name: in a group footer the group's value, in a data
    // band the running value, in a page header or footer the page's value,
    // elsewhere the total so far.
    QVariant aggregate(const QString& name) const;
    const DataSource* source(const QString& name) const;
    const Report& report() const;

private:
    friend class Engine;
    Context(const Engine* engine, const Scope* scope) : m_engine(engine), m_scope(scope) {}
    const Engine* m_engine;
    const Scope* m_scope;
};

using TextFn = std::function<QString(const Context&)>;
using ValueFn = std::function<QVariant(const Context&)>;
using Condition = std::function<bool(const Context&)>;

// ---------------------------------------------------------------------------
// Elements

enum class Stretch {
    Fixed,   // keeps its box; text beyond it is cut
    Grow,    // grows with its text, never below its design height
    Fit,     // takes the height of its text (may shrink)
    ToBand,  // reaches the bottom of its band after the band stretched
};

class Element {
public:
    enum class Kind { Text, Picture, Line, Shape, Chart, SubReport };
    Element(Kind kind, const QRectF& rect) : rect(rect), m_kind(kind) {}
    virtual ~Element();
    Kind kind() const { return m_kind; }

    QRectF rect;          // x from the left edge of the printable area, y from the band's top
    QString name;         // copied into the page items, for tests and searches
    Condition printIf;    // not printed when it returns false
    bool shift = true;    // moves down when a stretching element above it grows

private:
    Kind m_kind;
};

template <class Derived>
class ElementT : public Element {
public:
    using Element::Element;
    Derived& setName(const QString& n) { name = n; return self(); }
    Derived& setPrintIf(Condition c) { printIf = std::move(c); return self(); }
    Derived& setShift(bool s) { shift = s; return self(); }

protected:
    Derived& self() { return static_cast<Derived&>(*this); }
};

// What a text is about to print; a before-print hook may change any of it.
struct TextPrint {
    QString text;
    TextStyle style;
    bool visible = true;
};

// A memo: a template with [placeholders] or a callback giving the text.
// Placeholders: [Page], [TotalPages], [Date], [Time], [Line]; [FIELD] of the
// band's source (or an enclosing data band's); [source.FIELD] (quotes around
// FIELD are allowed: [qryConfig."CON_CAB__"]); [name] of a report variable or
// an aggregate. "[[" prints "[". Values go through the text's Format.
class Text : public ElementT<Text> {
public:
    explicit Text(const QRectF& rect, const QString& text = {});

    Text& setText(const QString& templ);
    Text& setText(TextFn fn);
    Text& setFormat(Format f) { format = std::move(f); return *this; }
    Text& setFont(const Font& f) { style.font = f; return *this; }
    Text& setFont(const QString& family, double size);
    Text& setSize(double pt) { style.font.size = pt; return *this; }
    Text& setBold(bool on = true) { style.font.bold = on; return *this; }
    Text& setItalic(bool on = true) { style.font.italic = on; return *this; }
    Text& setUnderline(bool on = true) { style.font.underline = on; return *this; }
    Text& setStrikeOut(bool on = true) { style.font.strikeOut = on; return *this; }
    Text& setColor(const QColor& c) { style.color = c; return *this; }
    Text& setFill(const QColor& c) { style.fill = c; return *this; }
    Text& setAlign(HAlign h, VAlign v = VAlign::Top) { style.hAlign = h; style.vAlign = v; return *this; }
    Text& setHAlign(HAlign h) { style.hAlign = h; return *this; }
    Text& setVAlign(VAlign v) { style.vAlign = v; return *this; }
    Text& setFrame(const Frame& f) { style.frame = f; return *this; }
    Text& setFrame(int sides, double width = Frame::kDefaultWidth) { style.frame = Frame(sides, width); return *this; }
    Text& setWordWrap(bool on) { style.wordWrap = on; return *this; }
    Text& setPadding(double x, double y) { style.padX = x; style.padY = y; return *this; }
    Text& setLineSpacing(double mm) { style.lineSpacing = mm; return *this; }
    Text& setHtml(bool on = true) { html = on; return *this; }
    Text& setStretch(Stretch s) { stretch = s; return *this; }
    Text& onBeforePrint(std::function<void(TextPrint&, const Context&)> fn) { beforePrint = std::move(fn); return *this; }

    QString templ;
    TextFn textFn;
    Format format;
    TextStyle style;
    Stretch stretch = Stretch::Fixed;
    bool html = false; // simple HTML tags (<b>, <i>, <u>, <font color>, <br>) in the text
    std::function<void(TextPrint&, const Context&)> beforePrint;

    struct Token; // a parsed piece of the template (engine internal)

private:
    friend class Engine;
    mutable std::shared_ptr<const std::vector<Token>> m_tokens; // parsed template
};

enum class PictureFit {
    Contain, // scaled to fit the box with its proportions kept, placed by its alignment
    Stretch, // fills the box
    Natural, // its own size at its own resolution (96 dpi when it has none), cut at the box
};

// A picture from blob bytes (BMP, JPEG, PNG, GIF, ICO; a metafile or
// unreadable bytes print nothing), a fixed image or a callback.
class Picture : public ElementT<Picture> {
public:
    explicit Picture(const QRectF& rect) : ElementT(Kind::Picture, rect) {}

    Picture& setImage(const QImage& image) { fixedImage = image; return *this; }
    Picture& setData(const QByteArray& bytes);
    Picture& setField(const QString& source, const QString& field);
    Picture& setData(std::function<QByteArray(const Context&)> fn) { dataFn = std::move(fn); return *this; }
    Picture& setFit(PictureFit f) { fit = f; return *this; }
    Picture& setAlign(HAlign h, VAlign v) { hAlign = h; vAlign = v; return *this; }
    Picture& setFrame(const Frame& f) { frame = f; return *this; }
    Picture& setFill(const QColor& c) { fill = c; return *this; }

    QImage fixedImage;
    std::function<QByteArray(const Context&)> dataFn;
    PictureFit fit = PictureFit::Contain;
    HAlign hAlign = HAlign::Center;
    VAlign vAlign = VAlign::Center;
    Frame frame;
    QColor fill;

    // Decodes blob bytes; a null image for anything unreadable.
    static QImage decode(const QByteArray& bytes);

private:
    friend class Engine;
    mutable QByteArray m_cachedBytes; // the last bytes decoded, so a logo is decoded once
    mutable QImage m_cachedImage;
    mutable bool m_cacheValid = false;
};

// A rule from the top-left to the bottom-right corner of its box (a
// horizontal rule has height 0, a vertical one width 0); `rising` draws from
// the bottom-left to the top-right instead.
class Line : public ElementT<Line> {
public:
    explicit Line(const QRectF& rect) : ElementT(Kind::Line, rect) {}
    Line& setWidth(double mm) { width = mm; return *this; }
    Line& setColor(const QColor& c) { color = c; return *this; }
    Line& setStyle(Qt::PenStyle s) { style = s; return *this; }
    Line& setStretch(Stretch s) { stretch = s; return *this; }

    double width = Frame::kDefaultWidth;
    QColor color = Qt::black;
    Qt::PenStyle style = Qt::SolidLine;
    bool rising = false;
    Stretch stretch = Stretch::Fixed; // ToBand: a vertical rule down to the band's bottom
};

class Shape : public ElementT<Shape> {
public:
    enum class Form { Rectangle, RoundedRectangle, Ellipse };
    explicit Shape(const QRectF& rect) : ElementT(Kind::Shape, rect) {}
    Shape& setForm(Form f) { form = f; return *this; }
    Shape& setFill(const QColor& c) { fill = c; return *this; }
    Shape& setPen(double widthMm, const QColor& c = Qt::black) { penWidth = widthMm; penColor = c; return *this; }
    Shape& setStretch(Stretch s) { stretch = s; return *this; }

    Form form = Form::Rectangle;
    QColor fill;                       // none when invalid
    double penWidth = Frame::kDefaultWidth; // 0: no outline
    QColor penColor = Qt::black;
    Stretch stretch = Stretch::Fixed;  // ToBand: down to the band's bottom
};

// A chart drawn into the page: the builder fills a fresh QChart (series,
// axes, titles, colours) every time the element prints. The chart lays itself
// out at `pixelsPerMm` (96 dpi by default), so its own font sizes and pen
// widths keep the proportions they have on screen.
class Chart : public ElementT<Chart> {
public:
    using Builder = std::function<void(QChart&, const Context&)>;
    explicit Chart(const QRectF& rect, Builder builder = {})
        : ElementT(Kind::Chart, rect), builder(std::move(builder)) {}
    Chart& setBuilder(Builder b) { builder = std::move(b); return *this; }

    Builder builder;
    double pixelsPerMm = 96.0 / 25.4;
};

// Bands of another body printed inside this box: the band holding it grows
// to the sub-report's height and splits across pages when needed.
class SubReport : public ElementT<SubReport> {
public:
    explicit SubReport(const QRectF& rect);
    ~SubReport() override;
    Body& body() { return *m_body; }
    const Body& body() const { return *m_body; }

private:
    std::unique_ptr<Body> m_body;
};

// ---------------------------------------------------------------------------
// Bands

class Band {
public:
    explicit Band(double height = 0) : height(height) {}
    Band(const Band&) = delete;
    Band& operator=(const Band&) = delete;

    Text& addText(double x, double y, double w, double h, const QString& text = {});
    Text& addText(double x, double y, double w, double h, TextFn fn);
    Picture& addPicture(double x, double y, double w, double h);
    Line& addLine(double x1, double y1, double x2, double y2);
    Line& addHLine(double x, double y, double w, double width = Frame::kDefaultWidth);
    Line& addVLine(double x, double y, double h, double width = Frame::kDefaultWidth);
    Shape& addRect(double x, double y, double w, double h);
    Chart& addChart(double x, double y, double w, double h, Chart::Builder builder = {});
    SubReport& addSubReport(double x, double y, double w, double h = 0);
    template <class T>
    T& add(std::unique_ptr<T> element)
    {
        T& ref = *element;
        elements.push_back(std::move(element));
        return ref;
    }

    Band& setHeight(double h) { height = h; return *this; }
    Band& setPrintIf(Condition c) { printIf = std::move(c); return *this; }
    Band& setAllowSplit(bool on = true) { allowSplit = on; return *this; }
    Band& setStartNewPage(bool on = true) { startNewPage = on; return *this; }
    Band& setFill(const QColor& c) { fill = c; return *this; }

    double height;                 // design height in mm; stretching elements may make it taller
    std::vector<std::unique_ptr<Element>> elements;
    Condition printIf;             // the band is left out when it returns false
    bool allowSplit = false;       // may be cut across pages; otherwise it moves whole to the next page
    bool startNewPage = false;     // starts on a fresh page (unless nothing but headers stands on the current one)
    QColor fill;                   // background across the band's width
};

enum class AggregateKind { Sum, Count, Min, Max, Avg };

struct Aggregate {
    QString name;
    AggregateKind kind = AggregateKind::Sum;
    ValueFn value; // per row; null values are left out (Count counts every row)
};

class Group {
public:
    ValueFn key;                  // a new group starts when the key changes
    Band header;
    Band footer;
    bool newPage = false;         // each group starts on a new page
    bool reprintHeader = false;   // the header repeats at the top of every page the group continues on

    Group& setNewPage(bool on = true) { newPage = on; return *this; }
    Group& setReprintHeader(bool on = true) { reprintHeader = on; return *this; }
};

class Section {
public:
    enum class Kind { Band, Data, CrossTab };
    explicit Section(Kind kind) : m_kind(kind) {}
    virtual ~Section();
    Kind kind() const { return m_kind; }

private:
    Kind m_kind;
};

// A band printed once where it stands in the body.
class BandSection : public Section {
public:
    explicit BandSection(double height) : Section(Kind::Band), band(height) {}
    Band band;
};

// A master data band: `band` prints once per row of `source` (or `count`
// times without a source); groups in order from the outermost; the header
// prints before the first row and the footer after the last (neither when
// there is no row); details print after each row, over their own source
// filtered by the link to this row.
class DataBand : public Section {
public:
    explicit DataBand(const QString& source, double height = 0);
    ~DataBand() override;

    Group& addGroup(const QString& field);
    Group& addGroup(ValueFn key);
    Band& header();     // created on first use
    Band& footer();
    DataBand& addDetail(const QString& source, double height = 0);
    // The detail prints the rows whose `detailField` equals this row's `masterField`.
    DataBand& setLink(const QString& masterField, const QString& detailField);
    DataBand& setFilter(Condition keep) { filter = std::move(keep); return *this; }
    DataBand& addSum(const QString& name, const QString& field);
    DataBand& addAggregate(const QString& name, AggregateKind kind, ValueFn value);
    DataBand& setReprintHeader(bool on = true) { reprintHeader = on; return *this; }
    DataBand& setCount(int n) { count = n; return *this; }

    bool hasHeader() const { return bool(m_header); }
    bool hasFooter() const { return bool(m_footer); }
    const Band* headerBand() const { return m_header.get(); }
    const Band* footerBand() const { return m_footer.get(); }

    QString source;
    int count = 1;              // rows printed when there is no source
    Band band;
    std::vector<std::unique_ptr<Group>> groups;
    std::vector<std::unique_ptr<DataBand>> details;
    std::vector<Aggregate> aggregates;
    Condition filter;           // a row is printed only when it returns true (Context on the row)
    QString masterField, detailField;
    bool reprintHeader = false; // the header repeats on every page the band continues on

private:
    std::unique_ptr<Band> m_header, m_footer;
};

// A cross-tab over a source: one row per distinct row key in order of first
// appearance, one column per distinct column key in ascending order, each
// cell the value of the last record with that pair (no aggregation). When
// the columns are wider than the page they continue on further pages, each
// part with the row headers again; when the rows are taller than the page
// they continue with the column headers again.
class CrossTab : public Section {
public:
    explicit CrossTab(const QString& source);
    CrossTab& setFields(const QString& rowField, const QString& columnField, const QString& valueField);

    QString source;
    ValueFn rowKey, columnKey, cellValue; // evaluated on each record
    Format rowFormat, columnFormat, cellFormat;
    TextStyle rowHeaderStyle, columnHeaderStyle, cellStyle;
    double x = 0;               // offset from the printable area's left edge
    double rowHeaderWidth = 0;  // 0: as wide as the widest row header
    double columnWidth = 0;     // 0: each column as wide as its widest text
    double minColumnWidth = 8;
    double maxColumnWidth = 60;
    double rowHeight = 0;       // 0: one line of the cell font
    double headerHeight = 0;    // 0: one line of the column header font
    bool framed = true;         // every cell framed
    bool newPagePerPart = true; // each part of columns after the first starts on a new page
    double gapBefore = 0;       // space above the table

    CrossTab& setFont(const Font& f); // for headers and cells; headers bold
};

class Body {
public:
    Body() = default;
    Body(const Body&) = delete;
    ~Body();
    Band& addBand(double height);
    DataBand& addData(const QString& source, double height);
    CrossTab& addCrossTab(const QString& source);
    std::vector<std::unique_ptr<Section>> sections;
};

// One design page: its paper, margins and bands. Several design pages
// print one after the other into one document.
class ReportPage {
public:
    ReportPage();
    ~ReportPage();

    ReportPage& setPaper(QPageSize::PageSizeId id, QPageLayout::Orientation o = QPageLayout::Portrait);
    ReportPage& setMargins(double left, double top, double right, double bottom);

    Band& pageHeader();   // each created on first use
    Band& reportTitle();
    Band& summary();
    Band& pageFooter();
    Body& body() { return m_body; }
    const Body& body() const { return m_body; }

    bool hasPageHeader() const { return bool(m_pageHeader); }
    bool hasReportTitle() const { return bool(m_reportTitle); }
    bool hasSummary() const { return bool(m_summary); }
    bool hasPageFooter() const { return bool(m_pageFooter); }

    QSizeF paperSize() const;          // mm, oriented
    double printableWidth() const;     // paper width minus left and right margins
    double printableHeight() const;

    QPageSize pageSize{QPageSize::A4};
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    double marginLeft = 10, marginTop = 10, marginRight = 10, marginBottom = 10;
    bool titleBeforeHeader = true;     // on the first page the title stands above the page header
    bool headerOnFirstPage = true;
    bool footerOnLastPage = true;

private:
    friend class Engine;
    std::unique_ptr<Band> m_pageHeader, m_reportTitle, m_summary, m_pageFooter;
    Body m_body;
};

class Report {
public:
    explicit Report(const QString& name = {});
    ~Report();
    Report(const Report&) = delete;
    Report& operator=(const Report&) = delete;

    // The report's name: the output dialog builds file names and mail subjects from it.
    QString name() const { return m_name; }
    void setName(const QString& name) { m_name = name; }

    ReportPage& page(int index = 0);   // the first design page always exists
    ReportPage& addPage();
    int designPageCount() const { return int(m_pages.size()); }

    // Sources by name; a source is shared with the window that fills it.
    void addSource(const QString& name, std::shared_ptr<DataSource> source);
    DataSource* source(const QString& name) const;
    QStringList sourceNames() const;

    void setVariable(const QString& name, const QVariant& value);
    QVariant variable(const QString& name) const;
    bool hasVariable(const QString& name) const;

    // Runs at the start of every prepare(), after the sources were refreshed.
    void setBeforePrepare(std::function<void(Report&)> fn) { m_beforePrepare = std::move(fn); }

    // The date of printing; by default the clock at each prepare().
    void setPrintDateTime(const QDateTime& when) { m_fixedClock = when; }

    enum class Passes { Auto, One, Two };
    // Auto: a second pass runs when a text asked for the page count.
    void setPasses(Passes p) { m_passes = p; }

    // Refreshes every source (their queries run again), then lays the report
    // out. Errors of a source reach the caller; the previous document is
    // kept then. `onPage`, when given, is called each time a page of the
    // document being laid out is finished, with document() (the finished
    // pages so far); returning false stops the preparation with
    // PreparationCancelled (the report is left unprepared).
    const Document& prepare(const std::function<bool(const Document&)>& onPage = {});
    const Document& document() const { return m_document; }
    bool isPrepared() const { return m_prepared; }
    int passesRun() const { return m_passesRun; }

    // A document of more pages than this keeps its finished pages in a
    // temporary file (Pages); 0 writes every page there.
    void setPagesKeptInMemory(int count) { m_pagesKeptInMemory = count; }

    // Prepares when nothing was prepared yet, then writes the document.
    bool exportPdf(const QString& path, QString* error = nullptr);

private:
    friend class Engine;
    friend class Context;
    QString m_name;
    std::vector<std::unique_ptr<ReportPage>> m_pages;
    std::vector<std::pair<QString, std::shared_ptr<DataSource>>> m_sources;
    std::map<QString, QVariant> m_variables; // names compared in upper case
    std::function<void(Report&)> m_beforePrepare;
    QDateTime m_fixedClock;
    Passes m_passes = Passes::Auto;
    Document m_document;
    bool m_prepared = false;
    int m_passesRun = 0;
    int m_pagesKeptInMemory = Pages::kDefaultKeptInMemory;
    std::function<bool(const Document&)> m_onPage; // during prepare()
};

// Thrown by prepare() when its page watcher stopped the preparation.
struct PreparationCancelled : std::exception {
    const char* what() const noexcept override { return "preparation cancelled"; }
};

} // namespace report

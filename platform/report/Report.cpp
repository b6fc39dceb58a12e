/*
 * Builds a report definition through chainable setters and factory methods. A Report holds pages,
 * named data sources and variables; pages have optional bands; a Body holds its sections in the
 * order they were added; and bands receive their elements through add. Each factory builds its
 * object with std::make_unique, hands ownership to its container and returns a reference for
 * further setup, valid while that container lives. Optional bands are created on first access, so
 * calling the accessor is what makes a band exist. Source and variable names are matched without
 * regard to case.
 */
#include "platform/report/Report.h"

#include <QBuffer>
#include <QImageReader>

namespace report {

Element::~Element() = default;
Section::~Section() = default;

// ---- Text

Text::Text(const QRectF& rect, const QString& text)
    : ElementT(Kind::Text, rect), templ(text)
{
}

// A fixed template and a text function exclude each other: each setter clears the other, and
// m_tokens is reset so the cached tokens of the old text are not reused.
Text& Text::setText(const QString& t)
{
    templ = t;
    textFn = nullptr;
    m_tokens.reset();
    return *this;
}

Text& Text::setText(TextFn fn)
{
    textFn = std::move(fn);
    templ.clear();
    m_tokens.reset();
    return *this;
}

Text& Text::setFont(const QString& family, double size)
{
    style.font.family = family;
    style.font.size = size;
    return *this;
}

// ---- Picture

Picture& Picture::setData(const QByteArray& bytes)
{
    // The bytes are captured in the lambda, so the picture keeps its data whatever later happens
    // to the caller's array.
    dataFn = [bytes](const Context&) { return bytes; };
    return *this;
}

Picture& Picture::setField(const QString& source, const QString& field)
{
    // Read from the named source and field for each record as the report is laid out.
    dataFn = [source, field](const Context& ctx) { return ctx.value(source, field).toByteArray(); };
    return *this;
}

QImage Picture::decode(const QByteArray& bytes)
{
    // Empty input gives a null image without creating a reader, and a failed read also gives a
    // null image.
    if (bytes.isEmpty())
        return {};
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // The format comes from the content rather than a name, and auto-transform applies the
    // orientation stored in the image (such as EXIF).
    reader.setDecideFormatFromContent(true);
    reader.setAutoTransform(true);
    QImage image = reader.read();
    return image;
}

// ---- SubReport

SubReport::SubReport(const QRectF& rect)
    : ElementT(Kind::SubReport, rect), m_body(std::make_unique<Body>())
{
}

SubReport::~SubReport() = default;

// ---- Band

Text& Band::addText(double x, double y, double w, double h, const QString& text)
{
    return add(std::make_unique<Text>(QRectF(x, y, w, h), text));
}

Text& Band::addText(double x, double y, double w, double h, TextFn fn)
{
    auto t = std::make_unique<Text>(QRectF(x, y, w, h));
    t->setText(std::move(fn));
    return add(std::move(t));
}

Picture& Band::addPicture(double x, double y, double w, double h)
{
    return add(std::make_unique<Picture>(QRectF(x, y, w, h)));
}

Line& Band::addLine(double x1, double y1, double x2, double y2)
{
    // The rectangle is normalised to its min and max corners whatever order the points come in.
    auto line = std::make_unique<Line>(QRectF(QPointF(std::min(x1, x2), std::min(y1, y2)),
                                              QPointF(std::max(x1, x2), std::max(y1, y2))));
    // from top-left to bottom-right unless the points go the other way
    line->rising = (x1 < x2) != (y1 < y2) && x1 != x2 && y1 != y2;
    return add(std::move(line));
}

Line& Band::addHLine(double x, double y, double w, double width)
{
    // w is the length along x, while width goes to setWidth as the stroke width.
    return addLine(x, y, x + w, y).setWidth(width);
}

Line& Band::addVLine(double x, double y, double h, double width)
{
    return addLine(x, y, x, y + h).setWidth(width);
}

Shape& Band::addRect(double x, double y, double w, double h)
{
    return add(std::make_unique<Shape>(QRectF(x, y, w, h)));
}

Chart& Band::addChart(double x, double y, double w, double h, Chart::Builder builder)
{
    return add(std::make_unique<Chart>(QRectF(x, y, w, h), std::move(builder)));
}

SubReport& Band::addSubReport(double x, double y, double w, double h)
{
    return add(std::make_unique<SubReport>(QRectF(x, y, w, h)));
}

// ---- DataBand

DataBand::DataBand(const QString& source, double height)
    : Section(Kind::Data), source(source), band(height)
{
}

DataBand::~DataBand() = default;

Group& DataBand::addGroup(const QString& field)
{
    // The group key is read by field name from the current record's context.
    return addGroup([field](const Context& ctx) { return ctx.value(field); });
}

Group& DataBand::addGroup(ValueFn key)
{
    auto g = std::make_unique<Group>();
    g->key = std::move(key);
    groups.push_back(std::move(g));
    return *groups.back();
}

Band& DataBand::header()
{
    if (!m_header)
        m_header = std::make_unique<Band>();
    return *m_header;
}

Band& DataBand::footer()
{
    if (!m_footer)
        m_footer = std::make_unique<Band>();
    return *m_footer;
}

DataBand& DataBand::addDetail(const QString& src, double height)
{
    // Detail bands nest under this band; setLink on the detail names the fields that tie it to
    // this one.
    details.push_back(std::make_unique<DataBand>(src, height));
    return *details.back();
}

DataBand& DataBand::setLink(const QString& master, const QString& detail)
{
    masterField = master;
    detailField = detail;
    return *this;
}

DataBand& DataBand::addSum(const QString& name, const QString& field)
{
    // A sum whose value is read by field name from each record.
    return addAggregate(name, AggregateKind::Sum, [field](const Context& ctx) { return ctx.value(field); });
}

DataBand& DataBand::addAggregate(const QString& name, AggregateKind kind, ValueFn value)
{
    aggregates.push_back(Aggregate{name, kind, std::move(value)});
    return *this;
}

// ---- CrossTab

CrossTab::CrossTab(const QString& source)
    : Section(Kind::CrossTab), source(source)
{
    // Headers are bold, with row headers right-aligned and column headers centred, and cells are
    // right-aligned; all three styles are centred vertically and do not wrap.
    rowHeaderStyle.font.bold = true;
    rowHeaderStyle.hAlign = HAlign::Right;
    columnHeaderStyle.font.bold = true;
    columnHeaderStyle.hAlign = HAlign::Center;
    cellStyle.hAlign = HAlign::Right;
    for (TextStyle* s : {&rowHeaderStyle, &columnHeaderStyle, &cellStyle}) {
        s->vAlign = VAlign::Center;
        s->wordWrap = false;
    }
}

CrossTab& CrossTab::setFields(const QString& rowField, const QString& columnField, const QString& valueField)
{
    rowKey = [rowField](const Context& ctx) { return ctx.value(rowField); };
    columnKey = [columnField](const Context& ctx) { return ctx.value(columnField); };
    cellValue = [valueField](const Context& ctx) { return ctx.value(valueField); };
    return *this;
}

CrossTab& CrossTab::setFont(const Font& f)
{
    // The font is copied into all three styles and bold is then set again on both headers, so
    // setFont keeps the constructor's emphasis.
    rowHeaderStyle.font = f;
    rowHeaderStyle.font.bold = true;
    columnHeaderStyle.font = f;
    columnHeaderStyle.font.bold = true;
    cellStyle.font = f;
    return *this;
}

// ---- Body

Body::~Body() = default;

Band& Body::addBand(double height)
{
    auto s = std::make_unique<BandSection>(height);
    // The reference is taken before the unique_ptr moves into sections; the band itself does not
    // move, so the reference stays valid.
    Band& b = s->band;
    sections.push_back(std::move(s));
    return b;
}

DataBand& Body::addData(const QString& source, double height)
{
    auto s = std::make_unique<DataBand>(source, height);
    DataBand& d = *s;
    sections.push_back(std::move(s));
    return d;
}

CrossTab& Body::addCrossTab(const QString& source)
{
    auto s = std::make_unique<CrossTab>(source);
    CrossTab& c = *s;
    sections.push_back(std::move(s));
    return c;
}

// ---- ReportPage

ReportPage::ReportPage() = default;
ReportPage::~ReportPage() = default;

ReportPage& ReportPage::setPaper(QPageSize::PageSizeId id, QPageLayout::Orientation o)
{
    pageSize = QPageSize(id);
    orientation = o;
    return *this;
}

ReportPage& ReportPage::setMargins(double left, double top, double right, double bottom)
{
    marginLeft = left;
    marginTop = top;
    marginRight = right;
    marginBottom = bottom;
    return *this;
}

Band& ReportPage::pageHeader()
{
    if (!m_pageHeader)
        m_pageHeader = std::make_unique<Band>();
    return *m_pageHeader;
}

Band& ReportPage::reportTitle()
{
    if (!m_reportTitle)
        m_reportTitle = std::make_unique<Band>();
    return *m_reportTitle;
}

Band& ReportPage::summary()
{
    if (!m_summary)
        m_summary = std::make_unique<Band>();
    return *m_summary;
}

Band& ReportPage::pageFooter()
{
    if (!m_pageFooter)
        m_pageFooter = std::make_unique<Band>();
    return *m_pageFooter;
}

QSizeF ReportPage::paperSize() const
{
    // Orientation alone decides which side is longer, however QPageSize reports the size; for
    // example, A4 in landscape gives 297 x 210 mm.
    const QSizeF s = pageSize.size(QPageSize::Millimeter);
    if (orientation == QPageLayout::Landscape)
        return QSizeF(std::max(s.width(), s.height()), std::min(s.width(), s.height()));
    return QSizeF(std::min(s.width(), s.height()), std::max(s.width(), s.height()));
}

double ReportPage::printableWidth() const
{
    return paperSize().width() - marginLeft - marginRight;
}

double ReportPage::printableHeight() const
{
    return paperSize().height() - marginTop - marginBottom;
}

// ---- Report

Report::Report(const QString& name)
    : m_name(name)
{
    // A report starts with one page, so page(0) is valid at once.
    m_pages.push_back(std::make_unique<ReportPage>());
}

Report::~Report() = default;

ReportPage& Report::page(int index)
{
    // at throws std::out_of_range for an index outside the pages.
    return *m_pages.at(size_t(index));
}

ReportPage& Report::addPage()
{
    m_pages.push_back(std::make_unique<ReportPage>());
    return *m_pages.back();
}

void Report::addSource(const QString& name, std::shared_ptr<DataSource> source)
{
    // A name already present in any case has its source replaced in place, keeping its position
    // and its first spelling; otherwise it is appended.
    for (auto& entry : m_sources) {
        if (entry.first.compare(name, Qt::CaseInsensitive) == 0) {
            entry.second = std::move(source);
            return;
        }
    }
    m_sources.emplace_back(name, std::move(source));
}

DataSource* Report::source(const QString& name) const
{
    for (const auto& entry : m_sources)
        if (entry.first.compare(name, Qt::CaseInsensitive) == 0)
            return entry.second.get();
    return nullptr;
}

QStringList Report::sourceNames() const
{
    QStringList names;
    for (const auto& entry : m_sources)
        names << entry.first;
    return names;
}

void Report::setVariable(const QString& name, const QVariant& value)
{
    // Stored under the upper-case name, so Total and TOTAL are one variable.
    m_variables[name.toUpper()] = value;
}

QVariant Report::variable(const QString& name) const
{
    auto it = m_variables.find(name.toUpper());
    // A missing name gives an invalid QVariant; hasVariable tells that apart from a stored invalid
    // value.
    return it == m_variables.end() ? QVariant() : it->second;
}

bool Report::hasVariable(const QString& name) const
{
    return m_variables.count(name.toUpper()) > 0;
}

bool Report::exportPdf(const QString& path, QString* error)
{
    // Prepares on demand when no preparation has run yet, then writes the resulting document.
    if (!m_prepared)
        prepare();
    return m_document.writePdf(path, error);
}

} // namespace report

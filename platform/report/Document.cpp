/*
 * Turns a laid-out report into output. Its pages hold positioned items: text as glyph runs that
 * are already shaped, rectangles, lines, pictures and charts. Pages keeps recent pages in memory;
 * once the document grows past m_keptInMemory pages, it appends each finished page as one block to
 * a temporary file through PageCodec, and decodes it again into a small cache when it is read.
 * Document paints each page through drawItem() in layout units, scaled to the device, onto a PDF
 * writer, a printer or an image. Pages are added with push_back() and closed with finish();
 * setItem() changes an item of a page already written without rewriting its block.
 */
#include "platform/report/Document.h"

#include <QBuffer>
#include <QChart>
#include <QCoreApplication>
#include <QDataStream>
#include <QDir>
#include <QFileInfo>
#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QPageRanges>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintEngine>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTemporaryFile>

#include <bit>
#include <utility>
#include <cmath>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace report {

// ---------------------------------------------------------------------------

ChartPicture::ChartPicture(const QSizeF& pixels)
    : m_scene(std::make_unique<QGraphicsScene>()), m_chart(new QChart), m_pixels(pixels)
{
    // No animation, so the chart is drawn in its final state at once.
    m_chart->setAnimationOptions(QChart::NoAnimation);
    m_chart->setBackgroundRoundness(0);
    m_chart->setDropShadowEnabled(false);
    m_scene->addItem(m_chart); // the scene owns the chart
    // The chart covers the scene rectangle (0,0)-pixels, which render() uses as the source area.
    m_chart->setGeometry(QRectF(QPointF(0, 0), pixels));
}

ChartPicture::~ChartPicture() = default;

void ChartPicture::render(QPainter& painter, const QRectF& target) const
{
    // The chart lays out its series and axes on posted layout requests.
    m_chart->setGeometry(QRectF(QPointF(0, 0), m_pixels));
    // Delivers the layout requests posted to every object, not only the chart's, so the axes and
    // series are placed before the scene is drawn rather than at a later turn of the event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    if (QGraphicsLayout* layout = m_chart->layout())
        layout->activate();
    // The whole pixel area is stretched into `target` in the painter's current units, ignoring
    // aspect ratio, so the chart fills the item's box exactly.
    m_scene->render(&painter, target, QRectF(QPointF(0, 0), m_pixels), Qt::IgnoreAspectRatio);
}

// ---------------------------------------------------------------------------

namespace {

// One QRawFont per font: the runs of a layout each come with their own copy
// of the same font.
QRawFont sharedFont(const QRawFont& font)
{
    // Per thread, capped at 256 fonts. When full, the oldest entry is dropped; an equal font
    // already in the list is returned in place of the new copy.
    static thread_local std::vector<QRawFont> fonts;
    for (const QRawFont& f : fonts)
        if (f == font)
            return f;
    if (fonts.size() >= 256)
        fonts.erase(fonts.begin());
    fonts.push_back(font);
    return font;
}

} // namespace

// m_data holds the n glyph indexes, then n x positions stored as float bits, then n y positions
// only when the glyphs do not share one baseline. For example, 3 glyphs all at y = 12.5 take 6
// words with m_baseline 12.5; if one glyph sits elsewhere, they take 9 words.
Glyphs::Glyphs(const QGlyphRun& run)
    : m_font(sharedFont(run.rawFont())), m_flags(int(run.flags()))
{
    const QList<quint32> indexes = run.glyphIndexes();
    const QList<QPointF> positions = run.positions();
    const qsizetype n = std::min(indexes.size(), positions.size());
    m_count = quint32(n);
    bool oneBaseline = true;
    for (qsizetype i = 1; i < n && oneBaseline; ++i)
        oneBaseline = float(positions[i].y()) == float(positions[0].y());
    m_baseline = n > 0 ? float(positions[0].y()) : 0.0f;
    m_data.reserve(size_t(n) * (oneBaseline ? 2 : 3));
    m_data.insert(m_data.end(), indexes.begin(), indexes.begin() + n);
    for (qsizetype i = 0; i < n; ++i)
        m_data.push_back(std::bit_cast<quint32>(float(positions[i].x())));
    if (!oneBaseline)
        for (qsizetype i = 0; i < n; ++i)
            m_data.push_back(std::bit_cast<quint32>(float(positions[i].y())));
}

QGlyphRun Glyphs::toGlyphRun() const
{
    QGlyphRun run;
    run.setRawFont(m_font);
    const size_t n = m_count;
    run.setGlyphIndexes(QList<quint32>(m_data.begin(), m_data.begin() + qsizetype(n)));
    // The layout is recognized by size alone: 2n words means one baseline, 3n means stored y
    // values (6 < 9 for n = 3).
    const bool oneBaseline = m_data.size() < 3 * n;
    QList<QPointF> positions;
    positions.reserve(qsizetype(n));
    for (size_t i = 0; i < n; ++i)
        positions.append(QPointF(std::bit_cast<float>(m_data[n + i]),
                                 oneBaseline ? m_baseline : std::bit_cast<float>(m_data[2 * n + i])));
    run.setPositions(positions);
    run.setFlags(QGlyphRun::GlyphRunFlags(m_flags));
    return run;
}

bool Glyphs::operator==(const Glyphs& o) const
{
    return m_count == o.m_count && m_flags == o.m_flags && m_baseline == o.m_baseline && m_data == o.m_data
           && m_font == o.m_font;
}

namespace {

bool sameStyle(const TextStyle& a, const TextStyle& b)
{
    return a.font == b.font && a.color == b.color && a.fill == b.fill && a.frame.sides == b.frame.sides
           && a.frame.width == b.frame.width && a.frame.color == b.frame.color && a.frame.style == b.frame.style
           && a.hAlign == b.hAlign && a.vAlign == b.vAlign && a.wordWrap == b.wordWrap && a.padX == b.padX
           && a.padY == b.padY && a.lineSpacing == b.lineSpacing;
}

} // namespace

bool Item::operator==(const Item& o) const
{
    return type == o.type && rect == o.rect && name == o.name && text == o.text && lines == o.lines
           && sameStyle(style, o.style) && cut == o.cut && clip == o.clip && fill == o.fill && penWidth == o.penWidth
           && penColor == o.penColor && form == o.form && p1 == o.p1 && p2 == o.p2 && penStyle == o.penStyle
           && image == o.image && imageRect == o.imageRect && chart == o.chart;
}

bool Page::operator==(const Page& o) const
{
    // isEquivalentTo compares dimensions, so two pages of the same size are equal even when their
    // size IDs or names differ.
    return pageSize.isEquivalentTo(o.pageSize) && orientation == o.orientation && size == o.size && items == o.items;
}

// The rectangle always moves; a picture's image rectangle and a line's endpoints are kept apart
// from it and must move with it.
void Item::translate(double dx, double dy)
{
    rect.translate(dx, dy);
    if (type == Type::Picture)
        imageRect.translate(dx, dy);
    if (type == Type::Line) {
        p1 += QPointF(dx, dy);
        p2 += QPointF(dx, dy);
    }
}

std::vector<const Item*> Page::texts() const
{
    std::vector<const Item*> out;
    for (const Item& item : items)
        if (item.type == Item::Type::Text)
            out.push_back(&item);
    return out;
}

// The match is case-sensitive; every Text item containing `part` is returned, in item order.
std::vector<const Item*> Page::findTexts(const QString& part) const
{
    std::vector<const Item*> out;
    for (const Item& item : items)
        if (item.type == Item::Type::Text && item.text.contains(part))
            out.push_back(&item);
    return out;
}

const Item* Page::findText(const QString& part) const
{
    for (const Item& item : items)
        if (item.type == Item::Type::Text && item.text.contains(part))
            return &item;
    return nullptr;
}

// Matches by name on items of any type, not only texts; the first in item order wins.
const Item* Page::findName(const QString& name) const
{
    for (const Item& item : items)
        if (item.name == name)
            return &item;
    return nullptr;
}

QStringList Page::textList() const
{
    QStringList out;
    for (const Item& item : items)
        if (item.type == Item::Type::Text)
            out << item.text;
    return out;
}

// ---------------------------------------------------------------------------
// Pages kept compact: one block a page in a temporary file

// Writes a page's items in one block and reads them back. Fonts, pictures
// and charts are written as their places in tables of the document, so a
// logo printed on every page is held once.
class PageCodec {
public:
    // Items refer to entries of these tables by index. One codec serves a whole Store and is
    // shared by its copies, so a block can be decoded only by the codec that encoded it, and the
    // tables only grow.
    std::vector<QRawFont> fonts;
    std::vector<QImage> images;
    std::vector<std::shared_ptr<ChartPicture>> charts;

    QByteArray encode(const Page& page)
    {
        QByteArray bytes;
        QDataStream out(&bytes, QIODevice::WriteOnly);
        // The stream format is fixed so that write and read agree on every type's encoding.
        out.setVersion(QDataStream::Qt_6_4);
        const QPageSize& ps = page.pageSize;
        out << qint32(ps.id()) << ps.definitionSize() << qint32(ps.definitionUnits()) << ps.name()
            << qint32(page.orientation) << page.size << quint32(page.items.size());
        for (const Item& item : page.items)
            write(out, item);
        return bytes;
    }

    Page decode(const QByteArray& bytes) const
    {
        QDataStream in(bytes);
        in.setVersion(QDataStream::Qt_6_4);
        Page page;
        qint32 id = 0, units = 0, orientation = 0;
        QSizeF definition;
        QString paperName;
        quint32 n = 0;
        in >> id >> definition >> units >> paperName >> orientation >> page.size >> n;
        // A custom size is rebuilt from its stored dimensions, units and name; a standard size
        // from its ID alone.
        page.pageSize = id == QPageSize::Custom
                            ? QPageSize(definition, QPageSize::Unit(units), paperName, QPageSize::ExactMatch)
                            : QPageSize(QPageSize::PageSizeId(id));
        page.orientation = QPageLayout::Orientation(orientation);
        page.items.resize(n);
        for (Item& item : page.items)
            read(in, item);
        return page;
    }

private:
    // A linear search by ==; a value not yet present is appended and its new index returned.
    template <typename T>
    static qint32 indexIn(std::vector<T>& table, const T& value)
    {
        for (size_t i = 0; i < table.size(); ++i)
            if (table[i] == value)
                return qint32(i);
        table.push_back(value);
        return qint32(table.size() - 1);
    }
    qint32 imageIndex(const QImage& image)
    {
        // A null image is stored as -1 and read back as a null image.
        if (image.isNull())
            return -1;
        // cacheKey is shared by copies of one image, so a logo copied onto every page is stored
        // once without comparing pixels.
        for (size_t i = 0; i < images.size(); ++i)
            if (images[i].cacheKey() == image.cacheKey())
                return qint32(i);
        images.push_back(image);
        return qint32(images.size() - 1);
    }

    // The field order here must match read() exactly; the stream carries no field names.
    static void write(QDataStream& out, const TextStyle& s)
    {
        out << s.font.family << s.font.size << s.font.bold << s.font.italic << s.font.underline << s.font.strikeOut
            << s.color << s.fill << qint32(s.frame.sides) << s.frame.width << s.frame.color << qint32(s.frame.style)
            << qint32(s.hAlign) << qint32(s.vAlign) << s.wordWrap << s.padX << s.padY << s.lineSpacing;
    }
    static void read(QDataStream& in, TextStyle& s)
    {
        qint32 sides = 0, penStyle = 0, h = 0, v = 0;
        in >> s.font.family >> s.font.size >> s.font.bold >> s.font.italic >> s.font.underline >> s.font.strikeOut
            >> s.color >> s.fill >> sides >> s.frame.width >> s.frame.color >> penStyle >> h >> v >> s.wordWrap >> s.padX
            >> s.padY >> s.lineSpacing;
        // Enumerations travel as qint32 and are cast back here.
        s.frame.sides = sides;
        s.frame.style = Qt::PenStyle(penStyle);
        s.hAlign = HAlign(h);
        s.vAlign = VAlign(v);
    }

    void write(QDataStream& out, const Item& item)
    {
        out << qint32(item.type) << item.rect << item.name << item.text << quint32(item.lines.size());
        for (const TextLine& line : item.lines) {
            out << line.rect << line.ascent << line.text << quint32(line.runs.size());
            for (const TextRun& run : line.runs) {
                const Glyphs& g = run.glyphs;
                // The font is stored as its index in `fonts`, and the glyph words follow as one
                // raw block of m_data.size() words.
                out << run.text << run.color << indexIn(fonts, g.m_font) << g.m_count << g.m_baseline << qint32(g.m_flags)
                    << quint32(g.m_data.size());
                // In one piece, in this machine's byte order: the file is this
                // process's own (a stream write per glyph was half of laying
                // out a long cross table).
                out.writeRawData(reinterpret_cast<const char*>(g.m_data.data()), int(g.m_data.size() * sizeof(quint32)));
            }
        }
        write(out, item.style);
        out << item.cut << item.clip << item.fill << item.penWidth << item.penColor << qint32(item.form) << item.p1
            << item.p2 << qint32(item.penStyle) << imageIndex(item.image) << item.imageRect
            << (item.chart ? indexIn(charts, item.chart) : qint32(-1));
    }

    void read(QDataStream& in, Item& item) const
    {
        qint32 type = 0, form = 0, penStyle = 0, image = -1, chart = -1;
        quint32 nLines = 0;
        in >> type >> item.rect >> item.name >> item.text >> nLines;
        item.type = Item::Type(type);
        item.lines.resize(nLines);
        for (TextLine& line : item.lines) {
            quint32 nRuns = 0;
            in >> line.rect >> line.ascent >> line.text >> nRuns;
            line.runs.resize(nRuns);
            for (TextRun& run : line.runs) {
                Glyphs& g = run.glyphs;
                qint32 font = -1, flags = 0;
                quint32 nData = 0;
                in >> run.text >> run.color >> font >> g.m_count >> g.m_baseline >> flags >> nData;
                // An index outside the table leaves the run's font at its default.
                if (font >= 0 && size_t(font) < fonts.size())
                    g.m_font = fonts[size_t(font)];
                g.m_flags = flags;
                g.m_data.resize(nData);
                // A short read empties the run (count 0), so toGlyphRun() yields no glyphs instead
                // of reading past m_data.
                if (in.readRawData(reinterpret_cast<char*>(g.m_data.data()), int(nData * sizeof(quint32)))
                    != int(nData * sizeof(quint32))) {
                    g.m_data.clear();
                    g.m_count = 0;
                }
            }
        }
        read(in, item.style);
        in >> item.cut >> item.clip >> item.fill >> item.penWidth >> item.penColor >> form >> item.p1 >> item.p2 >> penStyle
            >> image >> item.imageRect >> chart;
        item.form = form;
        item.penStyle = Qt::PenStyle(penStyle);
        // Image and chart indexes of -1, or out of range, leave the item without one.
        if (image >= 0 && size_t(image) < images.size())
            item.image = images[size_t(image)];
        if (chart >= 0 && size_t(chart) < charts.size())
            item.chart = charts[size_t(chart)];
    }
};

struct Pages::Store {
    // A page in memory, or where its block stands in the file.
    struct Entry {
        // Non-null while the page is in memory. Once the page is written it is reset, and offset
        // and size locate its block in the file.
        std::unique_ptr<Page> page;
        qint64 offset = -1;
        qint32 size = 0;
        // Item index and new value; applied over the decoded block each time the page is read.
        std::vector<std::pair<size_t, Item>> overlay; // items replaced since it was written
    };
    std::vector<Entry> entries;
    // shared by copies of the document; on Linux an unnamed file (O_TMPFILE)
    // as long as nobody asks for its name, so nothing is left behind
    std::shared_ptr<QTemporaryFile> file;
    std::shared_ptr<PageCodec> codec;
    bool failed = false;                   // the file could not be written: pages stay in memory
    // Decoded copies of written pages, newest at the front, at most kCachedPages of them; a hit
    // does not move an entry forward.
    std::deque<std::pair<size_t, std::unique_ptr<Page>>> cache;

    Store() = default;
    // In-memory pages are copied deeply while the file and codec are shared; the cache is not
    // copied and the new Store starts with none.
    Store(const Store& o) : file(o.file), codec(o.codec), failed(o.failed)
    {
        entries.reserve(o.entries.size());
        for (const Entry& e : o.entries)
            entries.push_back(Entry{e.page ? std::make_unique<Page>(*e.page) : nullptr, e.offset, e.size, e.overlay});
    }
};

Pages::Pages() : m_store(std::make_shared<Store>()) {}
Pages::~Pages() = default;
// Each copy gets its own Store, so its pages can change independently while blocks already written
// are still read from the shared file.
Pages::Pages(const Pages& o) : m_store(std::make_shared<Store>(*o.m_store)), m_keptInMemory(o.m_keptInMemory) {}
Pages& Pages::operator=(const Pages& o)
{
    if (this != &o) {
        m_store = std::make_shared<Store>(*o.m_store);
        m_keptInMemory = o.m_keptInMemory;
    }
    return *this;
}
Pages::Pages(Pages&& o) noexcept : m_store(std::move(o.m_store)), m_keptInMemory(o.m_keptInMemory)
{
    // The moved-from object gets a fresh empty store, so it stays usable and empty.
    o.m_store = std::make_shared<Store>();
}
Pages& Pages::operator=(Pages&& o) noexcept
{
    if (this != &o) {
        m_store = std::move(o.m_store);
        m_keptInMemory = o.m_keptInMemory;
        o.m_store = std::make_shared<Store>();
    }
    return *this;
}

Pages::Store& Pages::store() const
{
    // Returns a mutable Store from const methods, because reading a written page fills the cache.
    return *m_store;
}

size_t Pages::size() const
{
    return m_store->entries.size();
}

bool Pages::onDisk() const
{
    return m_store->file != nullptr;
}

// Looks in memory first, then in the cache, and only then reads the block from the file. A failed
// seek or short read gives an empty Page, and the overlay items are laid over the decoded copy
// before it is cached.
const Page& Pages::operator[](size_t index) const
{
    Store& s = store();
    Store::Entry& e = s.entries.at(index);
    if (e.page)
        return *e.page;
    for (auto& cached : s.cache)
        if (cached.first == index)
            return *cached.second;
    QByteArray bytes;
    if (s.file->seek(e.offset))
        bytes = s.file->read(e.size);
    auto page = std::make_unique<Page>(bytes.size() == e.size ? s.codec->decode(bytes) : Page{});
    for (const auto& o : e.overlay)
        if (o.first < page->items.size())
            page->items[o.first] = o.second;
    s.cache.emplace_front(index, std::move(page));
    if (s.cache.size() > size_t(kCachedPages))
        s.cache.pop_back();
    return *s.cache.front().second;
}

Pages::operator std::vector<Page>() const
{
    std::vector<Page> out;
    out.reserve(size());
    for (const Page& p : *this)
        out.push_back(p);
    return out;
}

void Pages::store(size_t index)
{
    // Writes a finished page to the file, once the document grew beyond the
    // pages kept in memory; a page that cannot be written stays in memory.
    Store& s = store();
    Store::Entry& e = s.entries[index];
    // Nothing to do for a page already written, or after a write failure: from then on every later
    // page stays in memory.
    if (!e.page || s.failed)
        return;
    if (!s.file) {
        // For example, with m_keptInMemory = 3, pushing the fourth page calls store(2) with 4
        // entries. This opens the file, writes pages 0 and 1 through the loop below, and then
        // writes page 2.
        if (int(s.entries.size()) <= m_keptInMemory)
            return;
        auto file = std::make_shared<QTemporaryFile>(QDir::temp().filePath(QStringLiteral("selko-relatorio-XXXXXX")));
        if (!file->open()) {
            s.failed = true;
            return;
        }
        s.file = std::move(file);
        s.codec = std::make_shared<PageCodec>();
        // The file and codec are set before this loop, so each recursive call skips this branch
        // and writes its page straight away.
        for (size_t i = 0; i < index; ++i)
            store(i);
    }
    const QByteArray bytes = s.codec->encode(*e.page);
    // Always appended at the end of the file; copies of the document share this file and append to
    // it too.
    const qint64 offset = s.file->size();
    if (!s.file->seek(offset) || s.file->write(bytes) != bytes.size()) {
        s.failed = true;
        return;
    }
    e.offset = offset;
    e.size = qint32(bytes.size());
    // The block now holds the page's current items, so no replacement is pending.
    e.overlay.clear();
    e.page.reset();
}

// Adding a page finishes the one before it, which may then be written to the file and dropped from
// memory. The returned reference is valid only until the next push_back().
Page& Pages::push_back(Page&& page)
{
    Store& s = store();
    s.entries.push_back(Store::Entry{std::make_unique<Page>(std::move(page)), -1, 0, {}});
    if (s.entries.size() >= 2)
        store(s.entries.size() - 2);
    return *s.entries.back().page;
}

Page& Pages::back()
{
    Store::Entry& e = store().entries.back();
    if (!e.page) {
        // a finished page opened again: read back into memory
        e.page = std::make_unique<Page>(std::as_const(*this)[size() - 1]);
        e.offset = -1;
        e.overlay.clear();
    }
    return *e.page;
}

void Pages::finish()
{
    // Without this call the last page would stay in memory however large the document is.
    if (!empty())
        store(size() - 1);
}

void Pages::setItem(size_t index, size_t item, Item&& value)
{
    // A page in the file keeps its block; the new item is held beside it
    // and put in place whenever the page is read.
    Store& s = store();
    // A bad page index throws, as does a bad item index on a page in memory. For a written page,
    // an item index past the end is ignored when the page is read.
    Store::Entry& e = s.entries.at(index);
    if (e.page) {
        e.page->items.at(item) = std::move(value);
        return;
    }
    // The cached copy was decoded with the old item, so it is dropped and the next read applies
    // the overlay again.
    std::erase_if(s.cache, [index](const auto& c) { return c.first == index; });
    for (auto& o : e.overlay)
        if (o.first == item) {
            o.second = std::move(value);
            return;
        }
    e.overlay.emplace_back(item, std::move(value));
}

void Pages::clear()
{
    // The old Store is released; its temporary file goes once no copy of the document holds it.
    m_store = std::make_shared<Store>();
}

// ---------------------------------------------------------------------------
// Painting, in layout units (1/720 inch)

namespace {

// Millimetres to layout units of 1/720 inch: 10 mm becomes about 283.5.
inline double U(double mm) { return mm * kUnitsPerMm; }
inline QRectF U(const QRectF& r) { return QRectF(U(r.x()), U(r.y()), U(r.width()), U(r.height())); }
inline QPointF U(const QPointF& p) { return QPointF(U(p.x()), U(p.y())); }

void drawFrame(QPainter& p, const Frame& f, const QRectF& mmRect)
{
    if (f.isNone())
        return;
    QPen pen(f.color, U(f.width), f.style, Qt::SquareCap, Qt::MiterJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    const QRectF r = U(mmRect);
    // All four sides are drawn as one rectangle so the corners join with a miter; otherwise each
    // side is drawn as its own line.
    if (f.sides == Frame::All) {
        p.drawRect(r);
        return;
    }
    if (f.has(Frame::Left)) p.drawLine(r.topLeft(), r.bottomLeft());
    if (f.has(Frame::Top)) p.drawLine(r.topLeft(), r.topRight());
    if (f.has(Frame::Right)) p.drawLine(r.topRight(), r.bottomRight());
    if (f.has(Frame::Bottom)) p.drawLine(r.bottomLeft(), r.bottomRight());
}

void drawItem(QPainter& p, const Item& item)
{
    switch (item.type) {
    case Item::Type::Text: {
        // The fill goes down first and the frame last, so the glyphs lie over the fill and the
        // frame over both.
        if (item.style.fill.isValid())
            p.fillRect(U(item.rect), item.style.fill);
        const bool clip = item.clip;
        if (clip) {
            p.save();
            p.setClipRect(U(item.rect), Qt::IntersectClip);
        }
        for (const TextLine& line : item.lines) {
            // The runs' glyph positions are relative to the item's corner plus the line's own
            // offset.
            const QPointF origin = U(item.rect.topLeft() + line.rect.topLeft());
            for (const TextRun& run : line.runs) {
                p.setPen(run.color);
                p.drawGlyphRun(origin, run.glyphs.toGlyphRun());
            }
        }
        if (clip)
            p.restore();
        drawFrame(p, item.style.frame, item.rect);
        break;
    }
    case Item::Type::Rect: {
        const QRectF r = U(item.rect);
        p.setBrush(item.fill.isValid() ? QBrush(item.fill) : QBrush(Qt::NoBrush));
        if (item.penWidth > 0)
            p.setPen(QPen(item.penColor, U(item.penWidth), Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        else
            p.setPen(Qt::NoPen);
        // form 1 draws rounded corners with a 2 mm radius, form 2 an ellipse inside the rectangle,
        // and any other value a plain rectangle. With no pen width the shape is filled only.
        if (item.form == 1)
            p.drawRoundedRect(r, U(2), U(2));
        else if (item.form == 2)
            p.drawEllipse(r);
        else
            p.drawRect(r);
        break;
    }
    case Item::Type::Line:
        // A line with no width is not drawn at all.
        if (item.penWidth <= 0)
            break;
        p.setPen(QPen(item.penColor, U(item.penWidth), item.penStyle, Qt::FlatCap));
        p.drawLine(U(item.p1), U(item.p2));
        break;
    case Item::Type::Picture:
        if (item.fill.isValid())
            p.fillRect(U(item.rect), item.fill);
        if (!item.image.isNull()) {
            if (item.clip) {
                p.save();
                p.setClipRect(U(item.rect), Qt::IntersectClip);
            }
            // The image rectangle can exceed the item's box; only clipping keeps it inside.
            p.drawImage(U(item.imageRect), item.image);
            if (item.clip)
                p.restore();
        }
        drawFrame(p, item.style.frame, item.rect);
        break;
    case Item::Type::Chart:
        if (item.chart) {
            // Saved and restored around the chart so that painter state set while drawing the
            // scene does not reach the items drawn after it.
            p.save();
            item.chart->render(p, U(item.rect));
            p.restore();
        }
        break;
    }
}

// Qt's PDF and print engines compress every page through two buffers of
// 10 MB taken and given back at each page. With glibc's thresholds as they
// adjust themselves, those blocks come from the top of the heap and the heap
// is trimmed again after every page: the memory is returned to the system
// and mapped anew at the next one, with a flush of every core's address
// cache (about 10 ms a page on a virtual machine, most of a long export's
// time). While pages are written, blocks of up to 32 MB come from the heap
// and up to 64 MB of free heap is kept; what is left free is given back at
// the end.
class PageBuffersKept {
public:
    PageBuffersKept()
    {
#if defined(__GLIBC__)
        // Blocks of up to 32 MB come from the heap instead of a fresh mapping, and free space of
        // up to 64 MB at the heap top is not trimmed.
        mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
        mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
#endif
    }
    ~PageBuffersKept()
    {
#if defined(__GLIBC__)
        // Returns the free memory kept while the pages were written.
        malloc_trim(0);
#endif
    }
    PageBuffersKept(const PageBuffersKept&) = delete;
    PageBuffersKept& operator=(const PageBuffersKept&) = delete;
};

// Qt's CUPS print engine takes the job's options (name, value, name,
// value...) under this key (QCUPSSupport's PPK_CupsOptions); other engines
// have no such property.
const auto kCupsOptions = QPrintEngine::PrintEnginePropertyKey(0xfe00);

// The job asks for the paper in every option CUPS reads: "media", which Qt
// sets from the page layout, and "PageSize" (with "PageRegion", which a PPD
// queue derives from it), which the print dialog sets from the queue's
// choices and which the server fills in from the queue's default
// ("lpadmin -o PageSize-default=Letter") when the job has none; the server
// prints a job with both by its "PageSize".
void askForPaper(QPrinter& printer, const QPageSize& paper)
{
    QPrintEngine* engine = printer.printEngine();
    // Only a native print job, and only an engine that has the CUPS options property, is changed;
    // PDF output and other engines are left alone.
    if (!engine || printer.outputFormat() != QPrinter::NativeFormat)
        return;
    const QVariant current = engine->property(kCupsOptions);
    if (!current.isValid())
        return;
    // The queue's own name for that paper when it has it ("A4").
    QString name = paper.key();
    // The first size the queue lists with the same dimensions supplies the name; failing that, the
    // page size's own key is used.
    for (const QPageSize& s : QPrinterInfo(printer).supportedPageSizes())
        if (s.isEquivalentTo(paper)) {
            name = s.key();
            break;
        }
    const QStringList before = current.toStringList();
    QStringList options;
    // The options are walked in name/value pairs, and any earlier PageSize, PageRegion or media
    // entry is dropped, ignoring case. For example, {PageSize, Letter, sides, two-sided-long-edge}
    // becomes {sides, two-sided-long-edge, PageSize, A4, media, A4}.
    for (int i = 0; i + 1 < before.size(); i += 2) {
        const QString& option = before.at(i);
        if (option.compare(QLatin1String("PageSize"), Qt::CaseInsensitive) == 0 ||
            option.compare(QLatin1String("PageRegion"), Qt::CaseInsensitive) == 0 ||
            option.compare(QLatin1String("media"), Qt::CaseInsensitive) == 0)
            continue;
        options << option << before.at(i + 1);
    }
    options << QStringLiteral("PageSize") << name << QStringLiteral("media") << name;
    engine->setProperty(kCupsOptions, options);
}

QPageLayout layoutOf(const Page& page)
{
    // No margins and full-page mode, so the painter's origin is the paper's corner, where item
    // coordinates start.
    QPageLayout layout(page.pageSize, page.orientation, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    layout.setMode(QPageLayout::FullPageMode);
    return layout;
}

} // namespace

void Document::renderPage(QPainter& painter, int index, double dotsPerMm) const
{
    if (index < 0 || index >= pageCount())
        return;
    const Page& page = pages[size_t(index)];
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    // Scales layout units to device dots: at 1200 dpi, about 47.24 dots per mm divided by about
    // 28.35 units per mm gives 1200/720, about 1.667.
    const double s = dotsPerMm / kUnitsPerMm;
    painter.scale(s, s);
    for (const Item& item : page.items)
        drawItem(painter, item);
    painter.restore();
}

bool Document::writePdf(const QString& path, QString* error) const
{
    auto fail = [&](const QString& message) {
        if (error)
            *error = message;
        return false;
    };
    if (pages.empty())
        return fail(QStringLiteral("O relatório não tem nenhuma página."));
    constexpr int kResolution = 1200;
    // Declared before the writer and the painter, so it is destroyed after them and the heap is
    // trimmed only once writing has ended.
    const PageBuffersKept buffers;
    QPdfWriter writer(path);
    writer.setResolution(kResolution);
    writer.setTitle(name);
    writer.setCreator(QStringLiteral("Selko"));
    // The first page's layout must be set before the painter begins. Each later page sets its own
    // layout before newPage(), so pages may differ in size and orientation.
    writer.setPageLayout(layoutOf(pages.front()));
    QPainter painter;
    if (!painter.begin(&writer))
        return fail(QStringLiteral("Não foi possível gravar o arquivo \"%1\".").arg(QDir::toNativeSeparators(path)));
    for (int i = 0; i < pageCount(); ++i) {
        if (i > 0) {
            writer.setPageLayout(layoutOf(pages[size_t(i)]));
            if (!writer.newPage()) {
                painter.end();
                return fail(QStringLiteral("Não foi possível gravar o arquivo \"%1\".").arg(QDir::toNativeSeparators(path)));
            }
        }
        renderPage(painter, i, kResolution / kMmPerInch);
    }
    if (!painter.end())
        return fail(QStringLiteral("Não foi possível gravar o arquivo \"%1\".").arg(QDir::toNativeSeparators(path)));
    const QFileInfo info(path);
    // A missing or empty file counts as a failure even when the painter ended without error.
    if (!info.exists() || info.size() == 0)
        return fail(QStringLiteral("Não foi possível gravar o arquivo \"%1\".").arg(QDir::toNativeSeparators(path)));
    return true;
}

bool Document::print(QPrinter& printer, QString* error) const
{
    auto fail = [&](const QString& message) {
        if (error)
            *error = message;
        return false;
    };
    if (pages.empty())
        return fail(QStringLiteral("O relatório não tem nenhuma página."));
    std::vector<int> order;
    const QPageRanges ranges = printer.pageRanges();
    // The page ranges are numbered from 1 and the page indexes from 0; with no ranges chosen,
    // every page is printed.
    for (int i = 0; i < pageCount(); ++i)
        if (ranges.isEmpty() || ranges.contains(i + 1))
            order.push_back(i);
    if (order.empty())
        return fail(QStringLiteral("Nenhuma página do relatório está no intervalo escolhido."));
    int copies = 1;
    // When the device makes copies itself, the loop runs once; otherwise every copy is painted.
    // For example, ranges 2-3 with 2 copies on such a printer print pages 2, 3, 2, 3.
    if (!printer.supportsMultipleCopies())
        copies = std::max(1, printer.copyCount());
    const PageBuffersKept buffers;
    // Full-page mode matches layoutOf(), so nothing is shifted by the printer's margins.
    printer.setFullPage(true);
    printer.setDocName(name);
    printer.setPageLayout(layoutOf(pages[size_t(order.front())]));
    // Called after the layout is set, so the job's paper options are rewritten last. Only the
    // first printed page's paper is asked for.
    askForPaper(printer, pages[size_t(order.front())].pageSize);
    QPainter painter;
    if (!painter.begin(&printer))
        return fail(QStringLiteral("Não foi possível iniciar a impressão."));
    // Kept across copies, so a new page is also started between one copy and the next.
    bool firstPage = true;
    for (int copy = 0; copy < copies; ++copy) {
        for (int i : order) {
            if (!firstPage) {
                printer.setPageLayout(layoutOf(pages[size_t(i)]));
                if (!printer.newPage()) {
                    painter.end();
                    return fail(QStringLiteral("A impressão foi interrompida."));
                }
            }
            firstPage = false;
            // Uses the printer's resolution, so the same scaling serves any dpi.
            renderPage(painter, i, printer.resolution() / kMmPerInch);
        }
    }
    if (!painter.end())
        return fail(QStringLiteral("A impressão não pôde ser concluída."));
    return true;
}

QString Document::paperProblem(const QPrinter& printer) const
{
    if (printer.outputFormat() != QPrinter::NativeFormat)
        return {};
    const QPrinterInfo info(printer);
    const QList<QPageSize> sizes = info.supportedPageSizes();
    if (info.isNull() || sizes.isEmpty())
        return {}; // a printer that says nothing of its paper
    // A paper is taken when the printer lists an equal size or, if it accepts custom sizes, when
    // the paper lies between its smallest and largest size, with 0.5 mm of tolerance. For example,
    // 210 x 297 fits a range of 76 x 127 to 216 x 356.
    auto takes = [&](const QPageSize& paper) {
        for (const QPageSize& s : sizes)
            if (s.isEquivalentTo(paper))
                return true;
        if (!info.supportsCustomPageSizes())
            return false;
        // Any paper between the smallest and the largest the printer takes.
        const QSizeF mm = paper.size(QPageSize::Millimeter);
        const QSizeF menor = info.minimumPhysicalPageSize().size(QPageSize::Millimeter);
        const QSizeF maior = info.maximumPhysicalPageSize().size(QPageSize::Millimeter);
        return mm.width() >= menor.width() - 0.5 && mm.height() >= menor.height() - 0.5 &&
               mm.width() <= maior.width() + 0.5 && mm.height() <= maior.height() + 0.5;
    };
    QList<QPageSize> faltam;
    // Each missing size is listed once, however many pages use it.
    for (const Page& page : pages) {
        bool jaVisto = false;
        for (const QPageSize& f : faltam)
            jaVisto = jaVisto || f.isEquivalentTo(page.pageSize);
        if (!jaVisto && !takes(page.pageSize))
            faltam << page.pageSize;
    }
    if (faltam.isEmpty())
        return {};
    QStringList papeis;
    for (const QPageSize& f : faltam) {
        const QSizeF mm = f.size(QPageSize::Millimeter);
        papeis << QStringLiteral("%1 (%2 x %3 mm)").arg(f.name()).arg(std::lround(mm.width())).arg(std::lround(mm.height()));
    }
    return QStringLiteral("A impressora \"%1\" não tem o papel deste relatório, %2: impresso nela, o relatório "
                          "sairá reduzido ou cortado.")
        .arg(info.printerName(), papeis.join(QStringLiteral(", ")));
}

QImage Document::pageImage(int index, double dpi) const
{
    if (index < 0 || index >= pageCount())
        return {};
    const Page& page = pages[size_t(index)];
    const double dpm = dpi / kMmPerInch;
    // Rounded up to whole pixels: A4 at 96 dpi gives about 3.78 dots per mm, so 210 mm becomes 794
    // pixels and 297 mm becomes 1123.
    QImage image(QSize(int(std::ceil(page.size.width() * dpm)), int(std::ceil(page.size.height() * dpm))),
                 QImage::Format_ARGB32_Premultiplied);
    // 96 dpi divided by 0.0254 m gives 3780 dots per metre, so programs that read the image see
    // its resolution.
    image.setDotsPerMeterX(int(std::lround(dpi / 0.0254)));
    image.setDotsPerMeterY(int(std::lround(dpi / 0.0254)));
    // The format has an alpha channel, so without this fill the blank paper would come out
    // transparent.
    image.fill(Qt::white);
    QPainter painter(&image);
    renderPage(painter, index, dpm);
    painter.end();
    return image;
}

QList<int> Document::pagesContaining(const QString& part) const
{
    QList<int> out;
    for (int i = 0; i < pageCount(); ++i) {
        for (const Item& item : pages[size_t(i)].items) {
            // Case-insensitive; each page is listed once however many of its items match.
            if (item.type == Item::Type::Text && item.text.contains(part, Qt::CaseInsensitive)) {
                out << i;
                break;
            }
        }
    }
    return out;
}

} // namespace report

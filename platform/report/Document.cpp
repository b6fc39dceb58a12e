#include "platform/report/Document.h"

#include <QChart>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QPageRanges>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>

#include <bit>
#include <cmath>

namespace report {

// ---------------------------------------------------------------------------

ChartPicture::ChartPicture(const QSizeF& pixels)
    : m_scene(std::make_unique<QGraphicsScene>()), m_chart(new QChart), m_pixels(pixels)
{
    m_chart->setAnimationOptions(QChart::NoAnimation);
    m_chart->setBackgroundRoundness(0);
    m_chart->setDropShadowEnabled(false);
    m_scene->addItem(m_chart); // the scene owns the chart
    m_chart->setGeometry(QRectF(QPointF(0, 0), pixels));
}

ChartPicture::~ChartPicture() = default;

void ChartPicture::render(QPainter& painter, const QRectF& target) const
{
    // The chart lays out its series and axes on posted layout requests.
    m_chart->setGeometry(QRectF(QPointF(0, 0), m_pixels));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    if (QGraphicsLayout* layout = m_chart->layout())
        layout->activate();
    m_scene->render(&painter, target, QRectF(QPointF(0, 0), m_pixels), Qt::IgnoreAspectRatio);
}

// ---------------------------------------------------------------------------

namespace {

// One QRawFont per font: the runs of a layout each come with their own copy
// of the same font.
QRawFont sharedFont(const QRawFont& font)
{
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
// Painting, in layout units (1/720 inch)

namespace {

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
        if (item.style.fill.isValid())
            p.fillRect(U(item.rect), item.style.fill);
        const bool clip = item.clip;
        if (clip) {
            p.save();
            p.setClipRect(U(item.rect), Qt::IntersectClip);
        }
        for (const TextLine& line : item.lines) {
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
        if (item.form == 1)
            p.drawRoundedRect(r, U(2), U(2));
        else if (item.form == 2)
            p.drawEllipse(r);
        else
            p.drawRect(r);
        break;
    }
    case Item::Type::Line:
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
            p.drawImage(U(item.imageRect), item.image);
            if (item.clip)
                p.restore();
        }
        drawFrame(p, item.style.frame, item.rect);
        break;
    case Item::Type::Chart:
        if (item.chart) {
            p.save();
            item.chart->render(p, U(item.rect));
            p.restore();
        }
        break;
    }
}

QPageLayout layoutOf(const Page& page)
{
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
    QPdfWriter writer(path);
    writer.setResolution(kResolution);
    writer.setTitle(name);
    writer.setCreator(QStringLiteral("Selko"));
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
    for (int i = 0; i < pageCount(); ++i)
        if (ranges.isEmpty() || ranges.contains(i + 1))
            order.push_back(i);
    if (order.empty())
        return fail(QStringLiteral("Nenhuma página do relatório está no intervalo escolhido."));
    int copies = 1;
    if (!printer.supportsMultipleCopies())
        copies = std::max(1, printer.copyCount());
    printer.setFullPage(true);
    printer.setDocName(name);
    printer.setPageLayout(layoutOf(pages[size_t(order.front())]));
    QPainter painter;
    if (!painter.begin(&printer))
        return fail(QStringLiteral("Não foi possível iniciar a impressão."));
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
            renderPage(painter, i, printer.resolution() / kMmPerInch);
        }
    }
    if (!painter.end())
        return fail(QStringLiteral("A impressão não pôde ser concluída."));
    return true;
}

QImage Document::pageImage(int index, double dpi) const
{
    if (index < 0 || index >= pageCount())
        return {};
    const Page& page = pages[size_t(index)];
    const double dpm = dpi / kMmPerInch;
    QImage image(QSize(int(std::ceil(page.size.width() * dpm)), int(std::ceil(page.size.height() * dpm))),
                 QImage::Format_ARGB32_Premultiplied);
    image.setDotsPerMeterX(int(std::lround(dpi / 0.0254)));
    image.setDotsPerMeterY(int(std::lround(dpi / 0.0254)));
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
            if (item.type == Item::Type::Text && item.text.contains(part, Qt::CaseInsensitive)) {
                out << i;
                break;
            }
        }
    }
    return out;
}

} // namespace report

/*
 * Lays out report text as lines of positioned glyph runs measured in millimetres: plain text goes
 * through QTextLayout and HTML through QTextDocument. Plain layout splits the text into
 * paragraphs, breaks each into lines, places each line by the style's alignment and stacks the
 * lines downward with the style's spacing. A LayoutCache object installs a per-thread State
 * holding resolved fonts, finished plain layouts and measured widths. While no State is installed,
 * every call resolves and lays out anew. The outermost LayoutCache on a thread owns the State and
 * removes it when destroyed, so kept results live only as long as it does.
 */
#include "platform/report/TextLayout.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <cmath>
#include <memory>

namespace report::detail {

namespace {

// A font as the templates name it, as a hash key.
struct FontKey {
    Font font;
    bool operator==(const FontKey&) const = default;
};

// Hashes the family, the size and the four style flags of the font.
size_t qHash(const FontKey& k, size_t seed = 0)
{
    const Font& f = k.font;
    return qHashMulti(seed, f.family, f.size, f.bold, f.italic, f.underline, f.strikeOut);
}

// What a plain text's layout depends on.
struct PlainKey {
    QString text;
    FontKey font;
    QColor color;
    HAlign hAlign;
    bool wordWrap;
    double lineSpacing;
    double width;
    bool operator==(const PlainKey&) const = default;
};

// Hashes every field of the key; the colour enters as its 64-bit RGBA value together with its
// spec.
size_t qHash(const PlainKey& k, size_t seed = 0)
{
    return qHashMulti(seed, k.text, k.font, quint64(k.color.rgba64()), int(k.color.spec()), int(k.hAlign), k.wordWrap,
                      k.lineSpacing, k.width);
}

// Key of a measured width: the text and its font, as textWidth looks them up.
struct WidthKey {
    QString text;
    FontKey font;
    bool operator==(const WidthKey&) const = default;
};

size_t qHash(const WidthKey& k, size_t seed = 0)
{
    return qHashMulti(seed, k.text, k.font);
}

// A font resolved at the layout resolution, with its metrics.
struct Resolved {
    QFont font;
    QFontMetricsF metrics;
    // The metrics are built from the same QFont that is stored, so measures and layouts use one
    // font.
    explicit Resolved(const QFont& f) : font(f), metrics(f) {}
};

// How many layouts and widths are kept: the first texts met (the page
// bands, the labels, the first values) are the ones that repeat; a long
// report of texts that do not repeat is not held a second time.
constexpr qsizetype kMaxKept = 4096;

} // namespace

// Three maps keyed by the structs above. The shown code only adds to them and never trims them
// until the State is deleted.
struct LayoutCache::State {
    QHash<FontKey, std::shared_ptr<const Resolved>> fonts;
    QHash<PlainKey, LaidText> plain;
    QHash<WidthKey, double> widths;
};

namespace {

// The State of the LayoutCache installed on this thread, or null. It is read by resolve,
// layoutPlain and textWidth.
thread_local LayoutCache::State* t_cache = nullptr;
// Shared by all threads and read only when a LayoutCache is constructed, so changing it does not
// affect a cache that already exists.
bool g_cacheEnabled = true;

// Without a cache, each call builds a new Resolved. With one, operator[] inserts an empty pointer
// for an unseen font and it is filled here, so each font is resolved once per cache.
std::shared_ptr<const Resolved> resolve(const Font& font)
{
    if (!t_cache)
        return std::make_shared<const Resolved>(font.toQFont());
    auto& kept = t_cache->fonts[FontKey{font}];
    if (!kept)
        kept = std::make_shared<const Resolved>(font.toQFont());
    return kept;
}

// Turns every line-break form into '\n' and splits on it. For example, "a\r\nb\rc" gives
// ["a","b","c"]; "\r\n" is replaced first, so it counts as one break and not two. An empty text
// gives one empty paragraph, and a trailing break adds a trailing empty one.
QStringList paragraphs(const QString& text)
{
    QString t = text;
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    t.replace(QChar::LineSeparator, QLatin1Char('\n'));
    t.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    return t.split(QLatin1Char('\n'));
}

// Moves glyph positions from layout coordinates to the line's own.
std::vector<TextRun> lineRuns(const QTextLine& line, int from, int length, const QString& text,
                              const QColor& color, const QPointF& origin)
{
    std::vector<TextRun> runs;
    // Takes only the glyphs of characters from..from+length, so a caller can split one line into
    // differently coloured pieces. Each run keeps the given text and colour.
    const QList<QGlyphRun> glyphRuns = line.glyphRuns(from, length);
    for (QGlyphRun run : glyphRuns) {
        QList<QPointF> positions = run.positions();
        for (QPointF& p : positions)
            p -= origin;
        run.setPositions(positions);
        runs.push_back(TextRun{text, Glyphs(run), color});
    }
    return runs;
}

// Counts only U+0020 spaces at the end: "AB  " gives 2, "   " gives 3 and "" gives 0.
int trailingSpaces(const QString& s)
{
    int n = 0;
    for (int i = s.size() - 1; i >= 0 && s[i] == QLatin1Char(' '); --i)
        ++n;
    return n;
}

} // namespace

namespace {

// Works in layout units and converts each line to mm, while y accumulates directly in mm. Each
// paragraph gets its own QTextLayout. lineEnds records where each line ends, counted from the
// start of the normalised text with one character per break.
LaidText layOutPlain(const QString& text, const TextStyle& style, double widthMm, const Resolved& resolved)
{
    LaidText out;
    const QFont& font = resolved.font;
    const QFontMetricsF& fm = resolved.metrics;
    // A negative width counts as zero.
    const double widthU = std::max(0.0, mmToUnits(widthMm));
    const double spacing = style.lineSpacing;
    // Used to add back the width of trailing spaces on a paragraph's last line, which the natural
    // width leaves out.
    const double spaceWidth = fm.horizontalAdvance(QLatin1Char(' '));

    QTextOption option;
    // Design metrics give advances that do not depend on hinting for the screen, so measures match
    // the printed page.
    option.setUseDesignMetrics(true);
    // Breaks at word boundaries, and falls back to breaking inside a word only when a single word
    // does not fit the line.
    option.setWrapMode(style.wordWrap ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    // Only justification is left to Qt; left, centre and right are done below by moving x.
    if (style.hAlign == HAlign::Justify)
        option.setAlignment(Qt::AlignJustify);

    double y = 0;
    int paraStart = 0;
    const QStringList paras = paragraphs(text);
    for (int p = 0; p < paras.size(); ++p) {
        const QString& para = paras[p];
        QTextLayout layout(para, font);
        layout.setTextOption(option);
        layout.setCacheEnabled(true);
        layout.beginLayout();
        std::vector<QTextLine> lines;
        for (;;) {
            QTextLine line = layout.createLine();
            if (!line.isValid())
                break;
            // Without wrapping the width is effectively unlimited, so each paragraph becomes one
            // line.
            line.setLineWidth(style.wordWrap ? widthU : 1e7);
            // Every line sits at the layout origin: vertical stacking is done through y, and
            // lineRuns subtracts the line's own x and y.
            line.setPosition(QPointF(0, 0));
            lines.push_back(line);
        }
        layout.endLayout();

        // An empty paragraph yields no QTextLine, but it still takes one line of the font's height
        // so that blank lines keep their space. Its rect has zero width and it has no runs.
        if (lines.empty()) {
            TextLine tl;
            const double h = unitsToMm(fm.ascent() + fm.descent());
            tl.rect = QRectF(0, y, 0, h);
            tl.ascent = unitsToMm(fm.ascent());
            out.lines.push_back(tl);
            out.lineEnds.push_back(paraStart + int(para.size()));
            y += h + spacing;
        }
        for (size_t i = 0; i < lines.size(); ++i) {
            const QTextLine& line = lines[i];
            const bool last = i + 1 == lines.size();
            const int start = line.textStart();
            const int length = line.textLength();
            QString lineText = para.mid(start, length);
            // On lines other than the last, the trailing spaces are where the line broke, so they
            // are dropped from the text. For a right-aligned last line in a box 100 units wide, a
            // natural width of 60 plus 2 spaces of 5 units gives 70, so x = 30.
            double natural = line.naturalTextWidth();
            if (last)
                natural += trailingSpaces(lineText) * spaceWidth; // "QUANTIDADE   " keeps its gap
            else
                lineText.chop(trailingSpaces(lineText));
            // Left, Justify and any other alignment keep x = 0. Centre with width 100 and natural
            // width 60 gives x = 20; a line wider than its box gives a negative x.
            double x = 0;
            switch (style.hAlign) {
            case HAlign::Center: x = (widthU - natural) / 2; break;
            case HAlign::Right: x = widthU - natural; break;
            default: break;
            }
            if (!style.wordWrap && style.hAlign != HAlign::Left && natural > widthU) {
                // an unwrapped line wider than its box keeps its start visible
                x = style.hAlign == HAlign::Center ? (widthU - natural) / 2 : widthU - natural;
            }
            TextLine tl;
            const double asc = line.ascent();
            const double h = asc + line.descent();
            // x, width and height are converted to mm here; y is already in mm.
            tl.rect = QRectF(unitsToMm(x), y, unitsToMm(natural), unitsToMm(h));
            tl.ascent = unitsToMm(asc);
            tl.text = lineText;
            tl.runs = lineRuns(line, start, length, tl.text, style.color, QPointF(line.x(), line.y()));
            out.lines.push_back(std::move(tl));
            // The line's end within the normalised text: paragraph offset plus the line's start
            // plus its length.
            out.lineEnds.push_back(paraStart + start + length);
            out.width = std::max(out.width, unitsToMm(natural));
            // Every line, the last included, adds the spacing, so the height ends with one spacing
            // below the last line.
            y += unitsToMm(h) + spacing;
        }
        // The +1 steps over the single '\n' that each break became.
        paraStart += int(para.size()) + 1;
    }
    out.height = y;
    return out;
}

} // namespace

// On a cache hit this returns a copy of the stored layout. On a miss it lays out and stores the
// result only while the map has fewer than kMaxKept entries. Once the map is full, new texts are
// laid out on every call while stored ones still hit. The width is keyed exactly as given, so 50
// and 50.0001 are separate entries.
LaidText layoutPlain(const QString& text, const TextStyle& style, double widthMm)
{
    if (!t_cache)
        return layOutPlain(text, style, widthMm, *resolve(style.font));
    const PlainKey key{text, FontKey{style.font}, style.color, style.hAlign, style.wordWrap, style.lineSpacing, widthMm};
    if (const auto it = t_cache->plain.constFind(key); it != t_cache->plain.cend())
        return it.value();
    LaidText laid = layOutPlain(text, style, widthMm, *resolve(style.font));
    if (t_cache->plain.size() < kMaxKept)
        t_cache->plain.insert(key, laid);
    return laid;
}

// Lets QTextDocument parse, wrap and align the HTML, then reads each block's lines back as
// TextLines offset by the block's position. The result is never cached; only the font goes through
// the cache.
LaidText layoutHtml(const QString& html, const TextStyle& style, double widthMm)
{
    LaidText out;
    const QFont font = resolve(style.font)->font;
    QTextDocument doc;
    doc.setUseDesignMetrics(true);
    doc.setDocumentMargin(0);
    doc.setDefaultFont(font);
    QTextOption option;
    option.setWrapMode(style.wordWrap ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    switch (style.hAlign) {
    case HAlign::Center: option.setAlignment(Qt::AlignHCenter); break;
    case HAlign::Right: option.setAlignment(Qt::AlignRight); break;
    case HAlign::Justify: option.setAlignment(Qt::AlignJustify); break;
    default: option.setAlignment(Qt::AlignLeft); break;
    }
    doc.setDefaultTextOption(option);
    doc.setHtml(html);
    // A width below one unit is raised to one.
    doc.setTextWidth(std::max(1.0, mmToUnits(widthMm)));

    double bottom = 0;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        QTextLayout* layout = block.layout();
        if (!layout)
            continue;
        const QPointF blockPos = doc.documentLayout()->blockBoundingRect(block).topLeft();
        const QString blockText = block.text();
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            const int ls = line.textStart();
            const int le = ls + line.textLength();
            TextLine tl;
            const double h = line.ascent() + line.descent();
            // HTML lines are aligned by the document: glyphs keep their x
            tl.rect = QRectF(unitsToMm(blockPos.x() + line.cursorToX(ls)), unitsToMm(blockPos.y() + line.y()),
                             unitsToMm(line.naturalTextWidth()), unitsToMm(h));
            tl.ascent = unitsToMm(line.ascent());
            tl.text = blockText.mid(ls, le - ls);
            // Glyph positions are made relative to the line's first character, which matches the x
            // of the rect.
            const QPointF origin(line.cursorToX(ls), line.y());
            // Each fragment has one character format and is clipped to the line. A fragment
            // covering 3..10 on a line covering 5..20 gives s=5 and e=10; a fragment wholly
            // outside the line gives s >= e and is skipped.
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                const QTextFragment frag = it.fragment();
                const int fs = frag.position() - block.position();
                const int fe = fs + frag.length();
                const int s = std::max(fs, ls), e = std::min(fe, le);
                if (s >= e)
                    continue;
                const QTextCharFormat cf = frag.charFormat();
                // The fragment's own foreground is used when it sets one; otherwise the style
                // colour is used.
                const QColor color = cf.hasProperty(QTextFormat::ForegroundBrush) ? cf.foreground().color() : style.color;
                auto runs = lineRuns(line, s, e - s, blockText.mid(s, e - s), color, origin);
                for (auto& r : runs)
                    tl.runs.push_back(std::move(r));
            }
            out.width = std::max(out.width, unitsToMm(line.naturalTextWidth()));
            bottom = std::max(bottom, tl.rect.bottom());
            out.lines.push_back(std::move(tl));
            // HTML lines have no offset into the source string, so -1 is recorded for each of
            // them.
            out.lineEnds.push_back(-1);
        }
    }
    // The height is the lowest bottom of any line, with no spacing added.
    out.height = bottom;
    return out;
}

// Returns the width of the widest paragraph at its natural advance, with no wrapping: "ab\nabcd"
// measures "abcd". It is cached by text and font like layoutPlain, up to kMaxKept entries.
double textWidth(const QString& text, const Font& font)
{
    auto measure = [&] {
        const std::shared_ptr<const Resolved> resolved = resolve(font);
        double w = 0;
        for (const QString& p : paragraphs(text))
            w = std::max(w, resolved->metrics.horizontalAdvance(p));
        return unitsToMm(w);
    };
    if (!t_cache)
        return measure();
    const WidthKey key{text, FontKey{font}};
    if (const auto it = t_cache->widths.constFind(key); it != t_cache->widths.cend())
        return it.value();
    const double w = measure();
    if (t_cache->widths.size() < kMaxKept)
        t_cache->widths.insert(key, w);
    return w;
}

// One line of the font plus the style spacing, the same advance layOutPlain gives an empty
// paragraph.
double lineHeight(const TextStyle& style)
{
    const std::shared_ptr<const Resolved> resolved = resolve(style.font);
    const QFontMetricsF& fm = resolved->metrics;
    return unitsToMm(fm.ascent() + fm.descent()) + style.lineSpacing;
}

// Installs a State only when none is on this thread and caching is enabled. Otherwise m_state
// stays null and this object does nothing, which is how an inner cache shares the outer one.
LayoutCache::LayoutCache()
{
    if (!t_cache && g_cacheEnabled) {
        m_state = new State;
        t_cache = m_state;
    }
}

// Only the owner clears t_cache and frees the State. Layouts returned earlier were returned by
// value and outlive it.
LayoutCache::~LayoutCache()
{
    if (m_state) {
        t_cache = nullptr;
        delete m_state;
    }
}

void LayoutCache::setEnabled(bool enabled)
{
    g_cacheEnabled = enabled;
}

bool LayoutCache::enabled()
{
    return g_cacheEnabled;
}

} // namespace report::detail

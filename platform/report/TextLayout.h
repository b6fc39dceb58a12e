#pragma once
// Text measuring and line breaking for the engine (internal).

#include "platform/report/Document.h"
#include "platform/report/Style.h"

#include <QString>
#include <vector>

namespace report::detail {

struct LaidText {
    std::vector<TextLine> lines; // rects relative to the content box's top-left corner
    std::vector<int> lineEnds;   // for each line, the end of its text in the source string (plain text)
    double height = 0;           // mm of all lines
    double width = 0;            // mm of the widest line
};

// Breaks `text` into lines of at most `widthMm` (when the style wraps) and
// places them by the style's horizontal alignment. Lines hold glyph runs
// ready to paint.
LaidText layoutPlain(const QString& text, const TextStyle& style, double widthMm);
LaidText layoutHtml(const QString& html, const TextStyle& style, double widthMm);

// The width of the widest line of `text`, and the height of one line, in mm.
double textWidth(const QString& text, const Font& font);
double lineHeight(const TextStyle& style);

// While one lives on this thread (Report::prepare() holds one), a plain text
// laid out again in the same font, colour, alignment, wrapping, spacing and
// width is a copy of its first layout, and a width measured again is the
// first measure: reports repeat their labels on every page and their values
// across rows, and a second pass repeats the first. Fonts and their metrics
// are resolved once per face. An inner one (a report prepared while another
// is) shares the outer one; what was kept goes with the outermost.
class LayoutCache {
public:
    LayoutCache();
    ~LayoutCache();
    LayoutCache(const LayoutCache&) = delete;
    LayoutCache& operator=(const LayoutCache&) = delete;

    // Tests: with false, no cache is made, so every text is laid out anew.
    static void setEnabled(bool enabled);
    static bool enabled();

    struct State;

private:
    State* m_state = nullptr; // owned when this is the outermost
};

} // namespace report::detail

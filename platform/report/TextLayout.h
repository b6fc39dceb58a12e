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

} // namespace report::detail

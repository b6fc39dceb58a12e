#pragma once
// Fonts, frames and alignment of the report engine, shared by the template
// model (Report.h) and the laid-out pages (Document.h). Sizes in points,
// lengths in millimetres.

#include <QColor>
#include <QFont>
#include <QString>

namespace report {

inline constexpr double kMmPerInch = 25.4;
// Layout unit: 1/720 inch, so that a font of n points is exactly 10 n units
// tall; text is measured and glyphs are placed in these units.
inline constexpr double kUnitsPerInch = 720.0;
inline constexpr double kUnitsPerMm = kUnitsPerInch / kMmPerInch;
inline double mmToUnits(double mm) { return mm * kUnitsPerMm; }
inline double unitsToMm(double units) { return units / kUnitsPerMm; }
inline double ptToMm(double pt) { return pt * kMmPerInch / 72.0; }

struct Font {
    QString family = QStringLiteral("Arial");
    double size = 10; // points
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;

    Font() = default;
    Font(const QString& family, double size, bool bold = false, bool italic = false, bool underline = false)
        : family(family), size(size), bold(bold), italic(italic), underline(underline) {}
    bool operator==(const Font&) const = default;

    // The font at the layout resolution ("Arial" resolves to a metric
    // compatible face when Arial itself is not installed).
    QFont toQFont() const;
};

enum class HAlign { Left, Center, Right, Justify };
enum class VAlign { Top, Center, Bottom };

struct Frame {
    enum Side { None = 0, Left = 1, Top = 2, Right = 4, Bottom = 8, All = 15 };
    static constexpr double kDefaultWidth = 25.4 / 96.0; // one pixel of a 96-dpi screen

    int sides = None;
    double width = kDefaultWidth; // mm
    QColor color = Qt::black;
    Qt::PenStyle style = Qt::SolidLine;

    Frame() = default;
    explicit Frame(int sides, double width = kDefaultWidth, const QColor& color = Qt::black)
        : sides(sides), width(width), color(color) {}
    static Frame all(double width = kDefaultWidth) { return Frame(All, width); }
    bool has(Side s) const { return (sides & s) != 0; }
    bool isNone() const { return sides == None || width <= 0; }
};

struct TextStyle {
    Font font;
    QColor color = Qt::black;
    QColor fill;                       // background; none when invalid
    Frame frame;
    HAlign hAlign = HAlign::Left;
    VAlign vAlign = VAlign::Top;
    bool wordWrap = true;
    double padX = 2 * 25.4 / 96.0;     // inner gaps of a report memo: 2 and 1 pixels at 96 dpi
    double padY = 1 * 25.4 / 96.0;
    double lineSpacing = 2 * 25.4 / 96.0; // added below every line
};

// Makes "Arial", "Times New Roman" and "Courier New" resolve to the
// metric-compatible Liberation faces when the real ones are missing. Called
// by the engine before it measures text; safe to call again.
void ensureFontSubstitutes();

} // namespace report

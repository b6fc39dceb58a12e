#include "platform/report/Style.h"

#include <QFontDatabase>

#include <cmath>

namespace report {

QFont Font::toQFont() const
{
    QFont f(family);
    // 10 layout units per point; sizes are kept to tenths of a point.
    f.setPixelSize(std::max(1, int(std::lround(size * 10.0))));
    f.setBold(bold);
    f.setItalic(italic);
    f.setUnderline(underline);
    f.setStrikeOut(strikeOut);
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setKerning(true);
    return f;
}

void ensureFontSubstitutes()
{
    // The static flag makes every call after the first return at once.
    static bool done = false;
    if (done)
        return;
    done = true;
    const struct { const char* name; const char* substitute; } pairs[] = {
        {"Arial", "Liberation Sans"},
        {"Times New Roman", "Liberation Serif"},
        {"Courier New", "Liberation Mono"},
    };
    for (const auto& p : pairs) {
        const QString name = QString::fromLatin1(p.name);
        const QString substitute = QString::fromLatin1(p.substitute);
        // A pair is added only when its family is absent and its substitute is installed;
        // otherwise nothing changes.
        if (!QFontDatabase::hasFamily(name) && QFontDatabase::hasFamily(substitute))
            QFont::insertSubstitution(name, substitute);
    }
}

} // namespace report

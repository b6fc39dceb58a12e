#pragma once

// The icon of a program's windows: the PNG sizes (up to 256) its build drew from its SVG
// and compiled into it (":/icone/<n>.png", cmake/Icones.cmake). They are
// added from the smallest up: the X server takes a window's icons in one
// request, and Qt sends them in this order until the next would not fit.

#include <QDir>
#include <QFileInfo>
#include <QIcon>

#include <algorithm>

inline QIcon IconePrograma()
{
    QFileInfoList pngs = QDir(QStringLiteral(":/icone")).entryInfoList(QDir::Files);
    std::sort(pngs.begin(), pngs.end(),
              [](const QFileInfo& a, const QFileInfo& b) { return a.baseName().toInt() < b.baseName().toInt(); });
    QIcon icone;
    for (const QFileInfo& png : pngs)
        icone.addFile(png.filePath());
    return icone;
}

#pragma once
// Helpers of the report engine tests: PDF read back with poppler's tools,
// picture bytes, item lookups.

#include "platform/report/Document.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>

namespace rt {

// Runs a program and returns its standard output; exitCode gets its status.
QString run(const QString& program, const QStringList& args, int* exitCode = nullptr);
int pdfPageCount(const QString& path);
// "595 x 842" style size of a page (1-based), from pdfinfo
QString pdfPageSize(const QString& path, int page);
// The text of pages first..last (1-based, 0: all), NFKC-normalised so that
// the ligatures of the PDF compare equal to plain letters.
QString pdfText(const QString& path, int first = 0, int last = 0);
QByteArray imageBytes(const QImage& image, const char* format);
QImage solidImage(int w, int h, const QColor& color);

// Texts of a page in printing order.
QStringList texts(const report::Page& page);
// The only text item equal to `text` (fails the test when there is not exactly one).
const report::Item* textItem(const report::Page& page, const QString& text);

} // namespace rt

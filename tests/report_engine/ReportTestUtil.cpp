/*
 * Helpers that let the tests read back a written PDF, convert an image to bytes and find text
 * items on a page. They run poppler's pdfinfo and pdftotext through run() and pull numbers out of
 * the output with regular expressions. A timeout, a program that will not start or output in an
 * unexpected form gives -1 or an empty string rather than an exception, so the calling assertion
 * is what fails.
 */
#include "ReportTestUtil.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QProcess>
#include <QRegularExpression>

namespace rt {

QString run(const QString& program, const QStringList& args, int* exitCode)
{
    QProcess p;
    p.start(program, args);
    // Waits up to 60 s. waitForFinished is also false when the program could not be started, for
    // example pdfinfo not installed, so both cases end here with an empty string and exitCode -1.
    if (!p.waitForFinished(60000)) {
        if (exitCode)
            *exitCode = -1;
        return {};
    }
    if (exitCode)
        *exitCode = p.exitCode();
    // Only standard output is returned, decoded as UTF-8; the tool's standard error is not read.
    return QString::fromUtf8(p.readAllStandardOutput());
}

int pdfPageCount(const QString& path)
{
    const QString out = run(QStringLiteral("pdfinfo"), {path});
    const auto m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(out);
    // -1 when pdfinfo printed no "Pages:" line, which is also what an empty result from run()
    // gives.
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

QString pdfPageSize(const QString& path, int page)
{
    const QString out = run(QStringLiteral("pdfinfo"),
                            {QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"), QString::number(page), path});
    // With -f and -l set to the same page, pdfinfo prints a line such as "Page    2 size: 595.276
    // x 841.89 pts", and the regex matches only that page's number.
    const auto m = QRegularExpression(QStringLiteral("Page\\s+%1 size:\\s+([\\d.]+) x ([\\d.]+)").arg(page)).match(out);
    if (!m.hasMatch())
        return {};
    // Each side is rounded to a whole point, so 595.276 x 841.89 becomes "595 x 842", which the
    // tests compare as a string.
    return QStringLiteral("%1 x %2").arg(qRound(m.captured(1).toDouble())).arg(qRound(m.captured(2).toDouble()));
}

QString pdfText(const QString& path, int first, int last)
{
    QStringList args;
    // A bound of 0 or less is left out, so pdftotext reads from the first page or to the last one.
    if (first > 0)
        args << QStringLiteral("-f") << QString::number(first);
    if (last > 0)
        args << QStringLiteral("-l") << QString::number(last);
    // "-" makes pdftotext write to standard output, where run() collects it.
    args << path << QStringLiteral("-");
    return run(QStringLiteral("pdftotext"), args).normalized(QString::NormalizationForm_KC);
}

QByteArray imageBytes(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

QImage solidImage(int w, int h, const QColor& color)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(color);
    return image;
}

QStringList texts(const report::Page& page)
{
    return page.textList();
}

const report::Item* textItem(const report::Page& page, const QString& text)
{
    const report::Item* found = nullptr;
    int n = 0;
    for (const report::Item& item : page.items) {
        if (item.type == report::Item::Type::Text && item.text == text) {
            found = &item;
            ++n;
        }
    }
    // Every match is counted rather than stopping at the first, so a duplicate fails the test as
    // well as a missing text. The returned item is the last match, or nullptr when there is none.
    EXPECT_EQ(n, 1) << "text \"" << text.toStdString() << "\" on the page " << n << " times";
    return found;
}

} // namespace rt

// Age, settings store, temporary folder, computer name, write test, grid
// cell text and title case.
#include "calc/untFuncoes.h"

#include "platform/os/System.h"
#include "platform/settings/Settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QPainter>
#include <QStandardPaths>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// The age comes from comparing the month and then the day, not from counting days. Born
// 15/06/2000, a reference of 14/06/2024 gives 24 − 1 = 23, and 15/06/2024 gives 24.
int CalculaIdade(const QDate& Nascimento, const QDate& DataReferencia)
{
    if (!Nascimento.isValid() || Nascimento == QDate(1899, 12, 30))
        return 0;
    const int y1 = Nascimento.year(), m1 = Nascimento.month(), d1 = Nascimento.day();
    const int y2 = DataReferencia.year(), m2 = DataReferencia.month(), d2 = DataReferencia.day();
    if (m2 > m1)
        return y2 - y1;
    if (m2 < m1)
        return y2 - y1 - 1;
    return d2 >= d1 ? y2 - y1 : y2 - y1 - 1;
}

QString LeValorChave(const QString& Chave, const QString& Nome)
{
    return settings::readString(Chave, Nome);
}

void GravaValorChave(const QString& Chave, bool Criar, const QString& Nome, const QString& Valor)
{
    settings::writeString(Chave, Criar, Nome, Valor);
}

QString PastaTemporaria()
{
    // Under the user's cache folder, not the shared /tmp: other windows
    // write patients' files here under fixed names.
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    // Without a cache location there is no folder to make, and the empty text tells the caller so.
    if (base.isEmpty())
        return QString();
    const QString folder = base + QStringLiteral("/Selko/tmp");
    // mkpath also succeeds when the folder already exists, so the checks below run on every call.
    if (!QDir().mkpath(folder))
        return QString();
    const QByteArray path = QFile::encodeName(folder);
    struct stat st;
    // lstat does not follow links. A symbolic link, a non-folder or a folder owned by another user
    // at this path is refused instead of used.
    if (::lstat(path.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid())
        return QString();
    // Only the permission bits are compared, so a folder already at 0700 skips chmod.
    if ((st.st_mode & 0777) != 0700 && ::chmod(path.constData(), 0700) != 0)
        return QString();
    // The trailing slash lets callers append a file name directly, as TestaGravacao expects.
    return folder + QLatin1Char('/');
}

QString NomeComputador()
{
    return os::hostName();
}

bool TestaGravacao(const QString& Pasta, const QString& Arquivo)
{
    // Pasta and Arquivo are joined without a separator, so Pasta must already end with "/".
    const QByteArray path = QFile::encodeName(Pasta + Arquivo);
    if (path.isEmpty())
        return false;
    struct stat st;
    // lstat treats a symbolic link as an existing entry, which the open below then follows.
    if (::lstat(path.constData(), &st) != 0) {
        // Any error other than a missing entry, such as a permission on the path or a name that is
        // too long, counts as not writable.
        if (errno != ENOENT)
            return false;
        // No such file: create it (never over another one), close, remove.
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0600);
        if (fd < 0)
            return false;
        ::close(fd);
        ::unlink(path.constData());
        return true;
    }
    // A folder can never be opened for writing, so it fails without a try.
    if (S_ISDIR(st.st_mode))
        return false;
    // An existing file: open it for writing without truncating, and close it.
    // Non-blocking, so that a named pipe without a reader cannot hang us.
    const int fd = ::open(path.constData(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

void EscreveTextoCelula(QPainter& Canvas, const QRect& Rect, int Alinhamento, const QString& Texto)
{
    if (Alinhamento < 0 || Alinhamento > 2)
        return;
    // All positions are whole pixels. A 100-pixel cell at x 0 with a 40-pixel text and an "X" of
    // 10 gives x 5 on the left, 55 on the right and 30 centred.
    const QFontMetrics fm = Canvas.fontMetrics();
    const int left = Rect.x(), top = Rect.y();
    const int right = Rect.x() + Rect.width(), bottom = Rect.y() + Rect.height();
    const int textWidth = fm.horizontalAdvance(Texto);
    const int textHeight = fm.height();
    const int margin = fm.horizontalAdvance(QStringLiteral("X")) / 2;
    // y is the top of the text box. drawText takes the baseline, which is why the ascent is added
    // below.
    const int y = (top + bottom - textHeight) / 2;
    int x = 0;
    switch (Alinhamento) {
    case 0: x = left + margin; break;
    case 1: x = right - textWidth - margin; break;
    default: x = (left + right - textWidth) / 2; break;
    }
    // save and restore keep the clip from limiting any later drawing done with the same painter.
    Canvas.save();
    if (Canvas.brush().style() != Qt::NoBrush)
        Canvas.fillRect(Rect, Canvas.brush());
    Canvas.setClipRect(Rect, Qt::IntersectClip);
    Canvas.drawText(QPoint(x, y + fm.ascent()), Texto);
    Canvas.restore();
}

QString PrimeirasMaiusculas(const QString& Texto)
{
    QString out;
    out.reserve(Texto.size());
    bool upper = true;
    for (const QChar c : Texto) {
        if (upper && c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            out += QChar(c.unicode() - 'a' + 'A');
        else
            out += c;
        // The flag follows a space only. A letter after a tab or a hyphen stays as it is, so
        // "joão-maria" becomes "João-maria".
        upper = c == QLatin1Char(' ');
    }
    return out;
}

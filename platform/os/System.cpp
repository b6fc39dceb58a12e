/*
 * Answers the program's questions to the operating system: the running system is read from the
 * os-release file and filled out from Qt's own view of it, and paths of files the program ships
 * are found beside the program or under its installation prefix. Every opening of a document, web
 * page or program becomes an OpenRequest handed to launch(), which passes it to the launcher
 * installed by setLauncher() or, when none is installed, to the desktop through Qt.
 */
#include "platform/os/System.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSysInfo>

namespace os {

namespace {

// Empty until setLauncher() installs one; while it is empty, launch() uses realLaunch().
Launcher g_launcher;

QString unquote(QString v)
{
    v = v.trimmed();
    if (v.size() >= 2 && (v.front() == QLatin1Char('"') || v.front() == QLatin1Char('\''))
        && v.back() == v.front()) {
        v = v.mid(1, v.size() - 2);
        v.replace(QLatin1String("\\\""), QLatin1String("\""));
        v.replace(QLatin1String("\\\\"), QLatin1String("\\"));
    }
    return v;
}

bool realLaunch(const OpenRequest& r)
{
    switch (r.kind) {
    case OpenRequest::Kind::Document:
        // A path is turned into a file: URL, so spaces and other special characters in it need no
        // escaping by the caller.
        return QDesktopServices::openUrl(QUrl::fromLocalFile(r.target));
    case OpenRequest::Kind::Url:
        return QDesktopServices::openUrl(QUrl(r.target));
    case OpenRequest::Kind::Program:
        // The arguments go to the program as a list, with no shell to split or expand them; the
        // program outlives this one.
        return QProcess::startDetached(r.target, r.arguments, r.workingDirectory);
    }
    return false;
}

bool launch(const OpenRequest& r)
{
    return g_launcher ? g_launcher(r) : realLaunch(r);
}

} // namespace

SystemInfo parseOsRelease(const QString& text)
{
    SystemInfo info;
    QString pretty;
    for (const QString& raw : text.split(QLatin1Char('\n'))) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const int eq = line.indexOf(QLatin1Char('='));
        // A line with no '=', or with '=' first (no key), is skipped.
        if (eq <= 0)
            continue;
        const QString key = line.left(eq);
        const QString value = unquote(line.mid(eq + 1));
        if (key == QLatin1String("NAME"))
            info.name = value;
        else if (key == QLatin1String("VERSION"))
            info.version = value;
        else if (key == QLatin1String("VERSION_ID") && info.version.isEmpty())
            info.version = value;
        else if (key == QLatin1String("PRETTY_NAME"))
            pretty = value;
    }
    // Without PRETTY_NAME the description is name and version joined; with NAME="Arch Linux" alone
    // this gives "Arch Linux", because the trailing space is trimmed.
    info.description = !pretty.isEmpty() ? pretty
                                         : (info.name + QLatin1Char(' ') + info.version).trimmed();
    return info;
}

SystemInfo systemInfo()
{
    SystemInfo info;
    // Only the first file that opens is read; the second is looked at only when the first cannot
    // be opened.
    for (const char* path : {"/etc/os-release", "/usr/lib/os-release"}) {
        QFile f(QString::fromLatin1(path));
        if (f.open(QIODevice::ReadOnly)) {
            info = parseOsRelease(QString::fromUtf8(f.readAll()));
            break;
        }
    }
    // Each field still empty after the file, or all of them when no file opened, falls back to
    // Qt's view separately, so a file with only NAME keeps that name and takes its version from
    // Qt.
    if (info.name.isEmpty())
        info.name = QSysInfo::productType();
    if (info.version.isEmpty())
        info.version = QSysInfo::productVersion();
    if (info.description.isEmpty())
        info.description = QSysInfo::prettyProductName();
    info.kernel = QSysInfo::kernelVersion();
    return info;
}

QString systemDescription()
{
    const SystemInfo info = systemInfo();
    QString text = info.description;
    if (!info.kernel.isEmpty()) {
        QString type = QSysInfo::kernelType();
        if (!type.isEmpty())
            type[0] = type[0].toUpper();
        text += QLatin1Char('\n') + type + QLatin1Char(' ') + info.kernel;
    }
    return text;
}

QString hostName()
{
    return QSysInfo::machineHostName();
}

QString programFolder()
{
    QString dir = QCoreApplication::applicationDirPath();
    // Callers append a file name directly, as in programFolder() + name, so the slash is
    // guaranteed.
    if (!dir.endsWith(QLatin1Char('/')))
        dir += QLatin1Char('/');
    return dir;
}

WindowsVersionRecord currentWindowsVersion()
{
    // Not a Windows system: the version query has nothing to answer.
    return WindowsVersionRecord{};
}

Launcher setLauncher(Launcher launcher)
{
    Launcher previous = std::move(g_launcher);
    g_launcher = std::move(launcher);
    return previous;
}

bool openDocument(const QString& path)
{
    return launch({OpenRequest::Kind::Document, path, {}, {}});
}

QString programDataFile(const QString& name)
{
    const QString dir = programFolder();
    // Beside the program; under the installation prefix (bin/../share/selko);
    // in the build tree, the delivered database beside the program's folder.
    for (const QString& candidate : {dir + name, dir + QStringLiteral("../share/selko/") + name,
                                     dir + QStringLiteral("../db/") + name}) {
        const QFileInfo file(candidate);
        if (file.isFile())
            return file.canonicalFilePath();
    }
    return {};
}

bool openProgramFile(const QString& name, const QString& folder)
{
    QFileInfo file(folder + name);
    // An installed program keeps its documents under the prefix's share/selko.
    if (!file.isFile() && folder == programFolder())
        file = QFileInfo(programDataFile(name));
    if (!file.isFile())
        return false;
    // False here means the launcher refused the request; a file that exists is always handed on.
    return openDocument(file.absoluteFilePath());
}

bool openUrl(const QUrl& url)
{
    return launch({OpenRequest::Kind::Url, url.toString(), {}, {}});
}

bool startProgram(const QString& program, const QStringList& arguments, const QString& workingDirectory)
{
    return launch({OpenRequest::Kind::Program, program, arguments, workingDirectory});
}

} // namespace os

#pragma once
// What the program asked of the operating system: the running system's
// name and version, the computer's name, and opening a file, a web page or
// a program with the desktop's default application.

#include <QString>
#include <QStringList>
#include <QUrl>
#include <cstdint>
#include <functional>

namespace os {

// ---- The running system -------------------------------------------------

struct SystemInfo {
    QString name;        // "Debian GNU/Linux"
    QString version;     // "12 (bookworm)"
    QString description; // "Debian GNU/Linux 12 (bookworm)"
    QString kernel;      // "6.1.0-18-amd64"
};

// From /etc/os-release (NAME, VERSION, PRETTY_NAME), else from Qt's own
// view of the system.
SystemInfo systemInfo();
// The text the splash shows for the running system: description and,
// on a second line, the kernel ("Debian GNU/Linux 12 (bookworm)\nLinux 6.1.0").
QString systemDescription();
// Parses the text of an os-release file (exposed for the tests).
SystemInfo parseOsRelease(const QString& text);

// The computer's host name (empty when the system cannot tell).
QString hostName();

// The folder of the running program, ending with "/".
QString programFolder();

// ---- Windows version information -----------------------------------------
// The version record of a Windows system as its version query gave it: the
// basic fields, the extended ones when that query was available, and the
// registry values read when it was not. Only a Windows build fills it from
// the running system; elsewhere currentWindowsVersion() is not valid, and the
// routines that describe a Windows (app/untSistemaOperacional) take a record.
struct WindowsVersionRecord {
    bool valid = false;          // the basic query succeeded
    uint32_t majorVersion = 0;
    uint32_t minorVersion = 0;
    uint32_t buildNumber = 0;    // the whole field; on the 9x platform its high word holds major.minor
    uint32_t platformId = 0;     // 0 Win32s, 1 Windows 9x, 2 NT
    QString csdVersion;          // service-pack text

    bool extendedAvailable = false; // the extended record could be read
    uint16_t suiteMask = 0;
    uint8_t productType = 0;     // 1 workstation, 2 domain controller, 3 server

    // Used when the extended record is not available.
    QString registryProductType;  // "ProductType" under SYSTEM\CurrentControlSet\Control\ProductOptions
    bool registryHasSuiteMask = false;
    QString registrySuiteMask;    // "SuiteMask" there, as text
    QString registryCsdVersion;   // "CSDVersion" under SYSTEM\CurrentControlSet\Control\Windows
};

WindowsVersionRecord currentWindowsVersion();

// ---- Opening files, pages and programs ------------------------------------

struct OpenRequest {
    enum class Kind { Document, Url, Program };
    Kind kind = Kind::Document;
    QString target;            // a local path (document, program) or a URL
    QStringList arguments;     // program only
    QString workingDirectory;  // program only
};

// The one seam through which the program hands anything to the desktop.
// A launcher returns whether the request was accepted. Tests install their
// own to see what would have been opened; an empty function restores the
// real one. Returns the previous launcher.
using Launcher = std::function<bool(const OpenRequest&)>;
Launcher setLauncher(Launcher launcher);

// A local file with the desktop's default application for its type.
bool openDocument(const QString& path);
// A file beside the program (the manual, the help videos, the exchange-list
// document): `name` in `folder` (by default the program's own folder, ending
// with "/") with the desktop's default application. A file the installation
// does not have does nothing; returns whether it was handed to the desktop.
// Stands for ShellExecute on a file next to the program.
bool openProgramFile(const QString& name, const QString& folder = programFolder());
// A file the program comes with (the delivered database, the manual): beside
// the program, else under the installation prefix (bin/../share/selko/);
// empty when there is none.
QString programDataFile(const QString& name);
// A web page (or mailto: address) in the default browser.
bool openUrl(const QUrl& url);
// A program, detached, with its arguments passed as they are (no shell).
bool startProgram(const QString& program, const QStringList& arguments = {},
                  const QString& workingDirectory = {});

} // namespace os

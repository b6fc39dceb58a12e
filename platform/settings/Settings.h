#pragma once
// The settings store: it stands for the Windows registry (current user),
// and holds the installation settings of this computer.
//
// The registry stand-in is one INI file of the user (by default
// $XDG_CONFIG_HOME/Selko/registro.ini, usually ~/.config/Selko/registro.ini).
// A key path is written as the program always wrote it, with backslashes
// ("SOFTWARE\Selko\Selko10"); each backslash becomes a group level of the
// INI file, so that key is the section [SOFTWARE/Selko/Selko10]. A key
// directly under the root ("frmMenu") is a section of its own.

#include <QMap>
#include <QString>
#include <QStringList>
#include <memory>
#include <stdexcept>

class QSettings;

namespace settings {

// A settings value that could not be written (or a key that could not be
// opened). what() is Portuguese, UTF-8.
class Error : public std::runtime_error {
public:
    explicit Error(const QString& message);
    QString message() const { return QString::fromUtf8(what()); }
};

// ---- The registry stand-in ----------------------------------------------

// The INI file in use. setRegistryFile() points the store at another file
// (tools and tests); an empty path goes back to the default.
QString registryFile();
void setRegistryFile(const QString& path);

// "SOFTWARE\Selko\Selko10" -> "SOFTWARE/Selko/Selko10" (leading, trailing
// and doubled separators dropped).
QString groupOf(const QString& keyPath);

// A fresh accessor on the store (for the window-placement storage and
// other readers that need more than one value at a time).
std::unique_ptr<QSettings> openRegistry();

// True when the key holds at least one value or sub-key.
bool keyExists(const QString& keyPath);

// The string value `name` under `keyPath`; the empty text when the key or
// the value does not exist. Reading never creates anything.
QString readString(const QString& keyPath, const QString& name);

// Writes `value` as the value `name` under `keyPath` (an existing value is
// replaced). With create false, a missing key is an error. Throws Error
// when the store cannot be written; the value is then not kept.
void writeString(const QString& keyPath, bool create, const QString& name, const QString& value);

// Writes several values of one key in one go (the window placement).
void writeValues(const QString& keyPath, const QList<QPair<QString, QString>>& values);

// Makes sure what was written has reached the file; throws Error otherwise.
void syncOrThrow(QSettings& store);

// ---- Installation settings ----------------------------------------------
// A second file of the user ($XDG_CONFIG_HOME/Selko/instalacao.ini, mode
// 0600) with what the installation decides for this computer.

QString installationFile();
void setInstallationFile(const QString& path);

// The password of the database administrator account (SYSDBA); empty for
// the embedded access to a local file. Never logged nor shown.
QString databasePassword();
void setDatabasePassword(const QString& password);

// The values of one group of the installation settings, and writing them
// (the group is replaced; the file stays readable by the user alone).
// Throws Error when the file cannot be written.
QMap<QString, QString> installationValues(const QString& group);
void setInstallationValues(const QString& group, const QMap<QString, QString>& values);

} // namespace settings

/*
 * Keeps two INI files through QSettings: a store whose backslash key paths become INI groups, and
 * an installation file readable by its owner alone. Each call opens its own QSettings on the
 * current path; a non-empty path set through setRegistryFile or setInstallationFile replaces the
 * default. Reads return an empty result when the file does not exist, so reading does not create
 * it. Writes prepare the folder, set the values and then sync, turning any QSettings error into a
 * thrown Error.
 */
#include "platform/settings/Settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include <functional>
#include <QStandardPaths>

namespace settings {

namespace {

// Override paths; an empty one means the default file in the config folder.
QString g_registryFile;
QString g_installationFile;

QString configFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/Selko");
}

// The parent folder of a store file, created private to the user when
// missing. Failure shows later as a failed sync.
void prepareFolder(const QString& file)
{
    const QString folder = QFileInfo(file).absolutePath();
    // Permissions are set only on a folder this call created; an existing folder keeps its own.
    if (!QFileInfo::exists(folder) && QDir().mkpath(folder))
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// Gives empty text for any status other than these two.
QString statusText(QSettings::Status status)
{
    switch (status) {
    case QSettings::AccessError: return QStringLiteral("sem permissão de gravação ou arquivo inacessível");
    case QSettings::FormatError: return QStringLiteral("arquivo em formato inválido");
    default: return QString();
    }
}

} // namespace

// Stores the message as UTF-8 so that message() can decode what() back unchanged.
Error::Error(const QString& message)
    : std::runtime_error(message.toUtf8().toStdString())
{
}

QString registryFile()
{
    return g_registryFile.isEmpty() ? configFolder() + QStringLiteral("/registro.ini") : g_registryFile;
}

void setRegistryFile(const QString& path) { g_registryFile = path; }

// Both slash kinds separate levels, and empty levels are dropped: "\\A\\\\B\\" gives "A/B", and a
// path made only of separators gives "".
QString groupOf(const QString& keyPath)
{
    QString p = keyPath;
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return p.split(QLatin1Char('/'), Qt::SkipEmptyParts).join(QLatin1Char('/'));
}

std::unique_ptr<QSettings> openRegistry()
{
    return std::make_unique<QSettings>(registryFile(), QSettings::IniFormat);
}

// sync() writes pending values to the file, and the status is checked afterwards, so any error
// status the store holds at that point throws.
void syncOrThrow(QSettings& store)
{
    store.sync();
    if (store.status() != QSettings::NoError)
        throw Error(QStringLiteral("Não foi possível gravar as configurações em %1 (%2).")
                        .arg(store.fileName(), statusText(store.status())));
}

bool keyExists(const QString& keyPath)
{
    auto store = openRegistry();
    const QString group = groupOf(keyPath);
    // An empty group is the root, which always counts as existing.
    if (group.isEmpty())
        return true;
    store->beginGroup(group);
    return !store->childKeys().isEmpty() || !store->childGroups().isEmpty();
}

QString readString(const QString& keyPath, const QString& name)
{
    // Checked first so that a missing file gives empty text without creating anything.
    if (!QFileInfo::exists(registryFile()))
        return QString();
    auto store = openRegistry();
    const QString group = groupOf(keyPath);
    if (!group.isEmpty())
        store->beginGroup(group);
    return store->value(name).toString();
}

void writeString(const QString& keyPath, bool create, const QString& name, const QString& value)
{
    if (!create && !keyExists(keyPath))
        throw Error(QStringLiteral("Não foi possível abrir a chave %1: ela não existe.").arg(keyPath));
    writeValues(keyPath, {{name, value}});
}

void writeValues(const QString& keyPath, const QList<QPair<QString, QString>>& values)
{
    const QString file = registryFile();
    prepareFolder(file);
    auto store = openRegistry();
    // Checked before any value is set, so a read-only store throws before anything is changed.
    if (!store->isWritable())
        throw Error(QStringLiteral("Não foi possível gravar as configurações em %1 (%2).")
                        .arg(file, statusText(QSettings::AccessError)));
    const QString group = groupOf(keyPath);
    if (!group.isEmpty())
        store->beginGroup(group);
    for (const auto& [name, value] : values)
        store->setValue(name, value);
    if (!group.isEmpty())
        store->endGroup();
    syncOrThrow(*store);
}

QString installationFile()
{
    return g_installationFile.isEmpty() ? configFolder() + QStringLiteral("/instalacao.ini") : g_installationFile;
}

void setInstallationFile(const QString& path) { g_installationFile = path; }

QString databasePassword()
{
    const QString file = installationFile();
    if (!QFileInfo::exists(file))
        return QString();
    QSettings store(file, QSettings::IniFormat);
    return store.value(QStringLiteral("BancoDeDados/Senha")).toString();
}

namespace {

// Writes into the installation file, which is made private before anything
// goes into it (the store keeps the permissions of an existing file when it
// rewrites it).
void writeInstallation(const std::function<void(QSettings&)>& write)
{
    const QString file = installationFile();
    prepareFolder(file);
    const auto privateMode = QFile::ReadOwner | QFile::WriteOwner;
    // A missing file is created empty first, so its permissions can be made owner-only before any
    // value is written into it.
    if (!QFileInfo::exists(file)) {
        QFile f(file);
        if (!f.open(QIODevice::WriteOnly))
            throw Error(QStringLiteral("Não foi possível criar o arquivo de instalação %1.").arg(file));
        f.close();
    }
    QFile::setPermissions(file, privateMode);
    QSettings store(file, QSettings::IniFormat);
    write(store);
    syncOrThrow(store);
    // Owner-only permissions are applied again once the values are synced.
    QFile::setPermissions(file, privateMode);
}

} // namespace

void setDatabasePassword(const QString& password)
{
    writeInstallation([&](QSettings& store) { store.setValue(QStringLiteral("BancoDeDados/Senha"), password); });
}

QMap<QString, QString> installationValues(const QString& group)
{
    QMap<QString, QString> out;
    const QString file = installationFile();
    if (!QFileInfo::exists(file))
        return out;
    QSettings store(file, QSettings::IniFormat);
    store.beginGroup(group);
    // Only the group's direct keys are read; its subgroups are left out.
    for (const QString& key : store.childKeys())
        out.insert(key, store.value(key).toString());
    return out;
}

void setInstallationValues(const QString& group, const QMap<QString, QString>& values)
{
    writeInstallation([&](QSettings& store) {
        // The old group is removed first, so keys absent from values do not survive.
        store.remove(group);
        store.beginGroup(group);
        for (auto it = values.begin(); it != values.end(); ++it)
            store.setValue(it.key(), it.value());
        store.endGroup();
    });
}

} // namespace settings

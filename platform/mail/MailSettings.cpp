/*
 * Reads and writes the mail settings in group "Email" of an INI file through QSettings, keeping
 * that file at mode 0600 because it holds the password. load(path) tightens an existing file
 * before reading it. save(path) creates the folder and an empty 0600 file before QSettings writes,
 * syncs, then sets the owner-only permissions once more. The forms without a path use filePath().
 * missing and notSetUpMessage tell, before any send, which required settings are absent.
 */
#include "MailSettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace mail {

namespace {

const QString kGroup = QStringLiteral("Email");

// The mode the file is given after each write: read and write for its owner only.
constexpr QFileDevice::Permissions kPrivate = QFileDevice::ReadOwner | QFileDevice::WriteOwner
    | QFileDevice::ReadUser | QFileDevice::WriteUser;

// Makes the file private: created 0600 when absent (so the temporary file
// QSettings writes next to it takes the same mode), tightened when others
// could read it.
bool makePrivate(const QString& path)
{
    const QByteArray native = QFile::encodeName(path);
    struct stat st {};
    // Any failure of stat is taken as absence; O_EXCL makes the creation fail, and false return,
    // if the file appeared in between.
    if (::stat(native.constData(), &st) != 0) {
        const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0)
            return false;
        ::close(fd);
        return true;
    }
    // 0077 are the group and other bits: a file at 0644 gives 0044, not zero, so it is changed to
    // 0600.
    if ((st.st_mode & 0077) != 0)
        return ::chmod(native.constData(), 0600) == 0;
    return true;
}

} // namespace

QStringList MailSettings::missing() const
{
    QStringList out;
    // Host and account are trimmed before the test but the password is not, so a password of
    // blanks counts as present.
    if (host.trimmed().isEmpty())
        out << QStringLiteral("servidor");
    if (account.trimmed().isEmpty())
        out << QStringLiteral("conta");
    if (password.isEmpty())
        out << QStringLiteral("senha");
    return out;
}

QString MailSettings::notSetUpMessage(bool support) const
{
    QStringList falta = missing();
    // The support mailbox is required only when the caller asks for it.
    if (support && supportMailbox.trimmed().isEmpty())
        falta << QStringLiteral("suporte");
    if (falta.isEmpty())
        return QString();
    return QStringLiteral("O envio de e-mail não está configurado neste computador (falta: %1). "
                          "Informe-o no arquivo %2, grupo [Email]: Servidor, Conta, Senha%3.")
        .arg(falta.join(QStringLiteral(", ")), filePath(),
             support ? QStringLiteral(" e Suporte") : QString());
}

QString MailSettings::filePath()
{
    // The same file as QSettings(IniFormat, UserScope, "Selko", "instalacao").
    QSettings s(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Selko"), QStringLiteral("instalacao"));
    return s.fileName();
}

MailSettings MailSettings::load(QSettings& s)
{
    MailSettings m;
    s.beginGroup(kGroup);
    m.host = s.value(QStringLiteral("Servidor")).toString().trimmed();
    bool ok = false;
    // A value that is not a number, or falls outside 1..65535 (for example 70000), leaves the
    // default 587.
    const int port = s.value(QStringLiteral("Porta")).toInt(&ok);
    if (ok && port > 0 && port < 65536)
        m.port = port;
    m.account = s.value(QStringLiteral("Conta")).toString().trimmed();
    m.user = s.value(QStringLiteral("Usuario")).toString().trimmed();
    // Unlike the other settings the password is not trimmed, so blanks inside or around it are
    // kept.
    m.password = s.value(QStringLiteral("Senha")).toString();
    m.supportMailbox = s.value(QStringLiteral("Suporte")).toString().trimmed();
    m.caFile = s.value(QStringLiteral("ArquivoCA")).toString().trimmed();
    // A non-numeric, zero or negative value leaves the default of 20 seconds.
    const int timeout = s.value(QStringLiteral("TempoConexao")).toInt(&ok);
    if (ok && timeout > 0)
        m.connectTimeout = timeout;
    s.endGroup();
    return m;
}

MailSettings MailSettings::load(const QString& iniPath)
{
    // Only an existing file is tightened, so load never creates the file; the result of
    // makePrivate is not checked and reading goes on regardless.
    if (QFileInfo::exists(iniPath))
        makePrivate(iniPath);
    QSettings s(iniPath, QSettings::IniFormat);
    return load(s);
}

MailSettings MailSettings::load()
{
    return load(filePath());
}

void MailSettings::save(QSettings& s) const
{
    s.beginGroup(kGroup);
    s.setValue(QStringLiteral("Servidor"), host);
    // Every field is written, defaults included, so the saved file lists all keys.
    s.setValue(QStringLiteral("Porta"), port);
    s.setValue(QStringLiteral("Conta"), account);
    s.setValue(QStringLiteral("Usuario"), user);
    s.setValue(QStringLiteral("Senha"), password);
    s.setValue(QStringLiteral("Suporte"), supportMailbox);
    s.setValue(QStringLiteral("ArquivoCA"), caFile);
    s.setValue(QStringLiteral("TempoConexao"), connectTimeout);
    s.endGroup();
}

bool MailSettings::save(const QString& iniPath) const
{
    // The file exists at 0600 before QSettings puts the password in it.
    if (!QDir().mkpath(QFileInfo(iniPath).absolutePath()) || !makePrivate(iniPath))
        return false;
    {
        QSettings s(iniPath, QSettings::IniFormat);
        save(s);
        s.sync();
        // Status is read after sync so that a failed write is reported as false.
        if (s.status() != QSettings::NoError)
            return false;
    }
    // Applied after QSettings has finished with the file, so whatever file the write left ends
    // owner-only.
    return QFile::setPermissions(iniPath, kPrivate);
}

bool MailSettings::save() const
{
    return save(filePath());
}

} // namespace mail

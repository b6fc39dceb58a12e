#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTextStream>
#include <pwd.h>
#include <stdexcept>
#include <unistd.h>

namespace testsupport {

QString sourceDir() { return QStringLiteral(SELKO_SOURCE_DIR); }
QString binaryDir() { return QStringLiteral(SELKO_BINARY_DIR); }
QString templateDatabase() { return QStringLiteral(SELKO_TEMPLATE_DB); }

TempDatabase::TempDatabase()
    : m_dir(QDir::tempPath() + "/selko-test-db-XXXXXX")
{
    if (!m_dir.isValid())
        throw std::runtime_error("cannot create a temporary folder");
    m_path = m_dir.filePath("DADOS.FDB");
    if (!QFile::copy(templateDatabase(), m_path))
        throw std::runtime_error(("cannot copy the delivered database from " + templateDatabase()).toStdString());
    QFile::setPermissions(m_path, QFile::ReadOwner | QFile::WriteOwner);
}

FirebirdServer firebirdServer()
{
    FirebirdServer s;
    QFile f(QStringLiteral(SELKO_FBSERVER_DIR) + "/env");
    if (!f.open(QIODevice::ReadOnly))
        return s;
    QTextStream in(&f);
    while (!in.atEnd()) {
        const QString line = in.readLine();
        const int eq = line.indexOf('=');
        if (eq < 0)
            continue;
        const QString key = line.left(eq), value = line.mid(eq + 1);
        if (key == "port") s.port = value.toInt();
        else if (key == "password") s.password = value;
        else if (key == "data") s.dataDir = value;
    }
    s.available = s.port > 0 && !s.password.isEmpty();
    return s;
}

QString FirebirdServer::connectionString(const QString& file) const
{
    return QStringLiteral("127.0.0.1/%1:%2/%3").arg(port).arg(dataDir, file);
}

QString copyForServer(const FirebirdServer& server, const QString& fileName)
{
    const QString target = server.dataDir + "/" + fileName;
    QFile::remove(target);
    if (!QFile::copy(templateDatabase(), target))
        throw std::runtime_error("cannot copy the delivered database for the server");
    if (const passwd* pw = getpwnam("firebird")) {
        if (::chown(target.toLocal8Bit().constData(), pw->pw_uid, pw->pw_gid) != 0)
            throw std::runtime_error("cannot give the database file to the server's user");
    }
    QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup);
    return target;
}

#ifdef SELKO_HAS_DB
db::ConnectOptions serverOptions(const FirebirdServer& server)
{
    db::ConnectOptions o;
    o.password = server.password;
    o.connectTimeoutSeconds = 5;
    return o;
}

std::unique_ptr<db::Database> TempDatabase::connect() const
{
    auto database = std::make_unique<db::Database>();
    database->open(m_path);
    return database;
}
#endif

} // namespace testsupport

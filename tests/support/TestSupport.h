#pragma once
// Helpers shared by the tests: a private copy of the delivered database file
// for each test, and paths of the source and build trees.

#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

#ifdef SELKO_HAS_DB
#include "platform/db/Database.h"
#endif

namespace testsupport {

QString sourceDir();
QString binaryDir();
// The delivered DADOS.FDB that the build made.
QString templateDatabase();

// A fresh copy of the delivered database in a temporary folder, removed with
// the object.
class TempDatabase {
public:
    TempDatabase();
    QString path() const { return m_path; }
    QString dir() const { return m_dir.path(); }
#ifdef SELKO_HAS_DB
    // A new embedded connection on the copy.
    std::unique_ptr<db::Database> connect() const;
#endif

private:
    QTemporaryDir m_dir;
    QString m_path;
};

// The private Firebird server that the "fbserver" fixture starts.
struct FirebirdServer {
    bool available = false;
    int port = 0;
    QString password;
    QString dataDir; // a folder the server may read and write
    // "127.0.0.1/port:<dataDir>/<file>"
    QString connectionString(const QString& file) const;
};
FirebirdServer firebirdServer();
// Copies the delivered database into the server's data folder under the
// given name, owned by the server's user; returns its path.
QString copyForServer(const FirebirdServer& server, const QString& fileName);
// The same under the running test's name ("<test>.FDB"); returns the
// connection string of that copy.
inline QString copyForThisTest(const FirebirdServer& server)
{
    const QString name = QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name()) + ".FDB";
    copyForServer(server, name);
    return server.connectionString(name);
}
#ifdef SELKO_HAS_DB
db::ConnectOptions serverOptions(const FirebirdServer& server);
#endif

} // namespace testsupport

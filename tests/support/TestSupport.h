#pragma once
// Helpers shared by the tests: a private copy of the delivered database file
// for each test, and paths of the source and build trees.

#include <QList>
#include <QString>
#include <QStringList>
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

// Bounds the running test: still running `segundos` from now (a lock wait
// that never ends, a modal window nobody answers), it stops the whole test
// binary with the test's name, long before CTest's time-out (the steps of
// two workstations take LimiteDeEspera below). Ends with the test.
void limitaTempo(int segundos);
// Installed by the tests' main(): the limit of every test (0: none).
void instalaLimiteDeTempo(::testing::TestEventListeners& listeners, int segundosPorTeste);

// The steps of a test where another workstation (a second connection on the
// same file, in the same thread) holds what the window under test asks for,
// or the test's own second connection asks for what the window holds: were
// a transaction to wait there instead of being refused at once, it would
// wait for ever. While one is alive the test is bounded to `segundos` from
// its creation (as the tests on the Firebird server are), so such a wait
// fails in seconds; the test's own bound, from then on, comes back with its
// end. Only the steps inside it are timed, never the test's setting up, so a
// busy machine does not fail it.
class LimiteDeEspera {
public:
    static constexpr int Segundos = 20;
    explicit LimiteDeEspera(int segundos = Segundos);
    ~LimiteDeEspera();
    LimiteDeEspera(const LimiteDeEspera&) = delete;
    LimiteDeEspera& operator=(const LimiteDeEspera&) = delete;
};

// The cells of a table written as text, one row a line: "| 3 | 14,3 | 1162 |"
// gives {"3", "14,3", "1162"}. Lines that do not begin with "|" and the rule
// "|---|" are left out.
QList<QStringList> linhasTabela(const char* texto);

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

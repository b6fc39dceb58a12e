/*
 * Supplies the tests' shared fixtures: a per-test time limit enforced by a watcher thread, a
 * parser for text tables, private database copies, and access to the private Firebird server. The
 * limit is one gtest listener, reachable through a static pointer so limitaTempo and
 * LimiteDeEspera can re-arm it mid-test.
 */
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTextStream>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <pwd.h>
#include <stdexcept>
#include <unistd.h>

namespace testsupport {

QString sourceDir() { return QStringLiteral(SELKO_SOURCE_DIR); }
QString binaryDir() { return QStringLiteral(SELKO_BINARY_DIR); }
QString templateDatabase() { return QStringLiteral(SELKO_TEMPLATE_DB); }

namespace {

// One watcher thread for the binary: armed for the running test, it ends the
// process when the test outlives its limit.
class LimiteDeTempo : public ::testing::EmptyTestEventListener {
public:
    explicit LimiteDeTempo(int segundosPorTeste)
        : m_porTeste(segundosPorTeste)
    {
        // The static pointer is the last listener constructed; instancia() returns null when none
        // has been installed.
        s_instancia = this;
        m_thread = std::thread([this] { vigia(); });
    }
    // m_fim is set under the lock before the notify, so the watcher cannot miss it between
    // checking and waiting; join waits for it to leave its loop.
    ~LimiteDeTempo() override
    {
        {
            std::lock_guard lock(m_mutex);
            m_fim = true;
        }
        m_mudou.notify_all();
        m_thread.join();
        s_instancia = nullptr;
    }
    static LimiteDeTempo* instancia() { return s_instancia; }
    int porTeste() const { return m_porTeste; }

    // A deadline counts from this call: arma(20) at time t stops the binary at t+20 s unless
    // re-armed; zero or a negative value disarms.
    void arma(int segundos)
    {
        std::lock_guard lock(m_mutex);
        m_segundos = segundos;
        m_prazo = std::chrono::steady_clock::now() + std::chrono::seconds(segundos);
        m_armado = segundos > 0;
        m_mudou.notify_all();
    }

private:
    void OnTestStart(const ::testing::TestInfo& info) override
    {
        {
            std::lock_guard lock(m_mutex);
            m_teste = std::string(info.test_suite_name()) + "." + info.name();
        }
        arma(m_porTeste);
    }
    void OnTestEnd(const ::testing::TestInfo&) override { arma(0); }

    // Sleeps until armed, then until the deadline or a change. A timeout alone is not enough: arma
    // may have moved or cleared the deadline meanwhile, so armed state and the clock are checked
    // again before stopping.
    void vigia()
    {
        std::unique_lock lock(m_mutex);
        while (!m_fim) {
            if (!m_armado) {
                m_mudou.wait(lock);
                continue;
            }
            if (m_mudou.wait_until(lock, m_prazo) == std::cv_status::timeout && m_armado && !m_fim
                && std::chrono::steady_clock::now() >= m_prazo) {
                std::fprintf(stderr, "\n%s: still running after %d s (a wait that never ends); stopped.\n",
                             m_teste.c_str(), m_segundos);
                std::fflush(stderr);
                // _Exit skips destructors and exit handlers, so a hung event loop or connection
                // cannot keep the process alive.
                std::_Exit(3);
            }
        }
    }

    static inline LimiteDeTempo* s_instancia = nullptr;
    const int m_porTeste;
    std::mutex m_mutex;
    std::condition_variable m_mudou;
    std::string m_teste;
    bool m_armado = false;
    bool m_fim = false;
    int m_segundos = 0;
    std::chrono::steady_clock::time_point m_prazo;
    std::thread m_thread;
};

} // namespace

void instalaLimiteDeTempo(::testing::TestEventListeners& listeners, int segundosPorTeste)
{
    listeners.Append(new LimiteDeTempo(segundosPorTeste));
}

void limitaTempo(int segundos)
{
    // Without an installed listener this does nothing.
    if (LimiteDeTempo* l = LimiteDeTempo::instancia())
        l->arma(segundos);
}

LimiteDeEspera::LimiteDeEspera(int segundos)
{
    limitaTempo(segundos);
}

LimiteDeEspera::~LimiteDeEspera()
{
    // The test's own limit restarts from now, not from the test's start: with 60 s per test, the
    // test gets 60 s more from this point.
    if (LimiteDeTempo* l = LimiteDeTempo::instancia())
        l->arma(l->porTeste());
}

QList<QStringList> linhasTabela(const char* texto)
{
    QList<QStringList> linhas;
    // "| a | b |" loses its last pipe, then its first character, splitting into " a " and " b ",
    // which are trimmed; a line holding only "|" gives one empty cell.
    for (QString linha : QString::fromUtf8(texto).split('\n')) {
        linha = linha.trimmed();
        if (!linha.startsWith('|') || linha.startsWith(QLatin1String("|-")))
            continue; // not a row, or the rule under a heading
        if (linha.endsWith('|'))
            linha.chop(1);
        QStringList celulas = linha.mid(1).split('|');
        for (QString& c : celulas)
            c = c.trimmed();
        linhas.append(celulas);
    }
    return linhas;
}

TempDatabase::TempDatabase()
    : m_dir(QDir::tempPath() + "/selko-test-db-XXXXXX")
{
    if (!m_dir.isValid())
        throw std::runtime_error("cannot create a temporary folder");
    m_path = m_dir.filePath("DADOS.FDB");
    if (!QFile::copy(templateDatabase(), m_path))
        throw std::runtime_error(("cannot copy the delivered database from " + templateDatabase()).toStdString());
    // Owner read and write, so the copy can be written even when the template file is read-only.
    QFile::setPermissions(m_path, QFile::ReadOwner | QFile::WriteOwner);
}

FirebirdServer firebirdServer()
{
    FirebirdServer s;
    QFile f(QStringLiteral(SELKO_FBSERVER_DIR) + "/env");
    // With no env file the server counts as unavailable and every field keeps its default.
    if (!f.open(QIODevice::ReadOnly))
        return s;
    QTextStream in(&f);
    while (!in.atEnd()) {
        const QString line = in.readLine();
        const int eq = line.indexOf('=');
        if (eq < 0)
            continue;
        const QString key = line.left(eq), value = line.mid(eq + 1);
        // Lines without "=" and unknown keys are skipped; a repeated key keeps its last value.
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
    // QFile::copy refuses to overwrite, so a copy left by an earlier run is removed first.
    QFile::remove(target);
    if (!QFile::copy(templateDatabase(), target))
        throw std::runtime_error("cannot copy the delivered database for the server");
    // Ownership changes only when a "firebird" user exists; otherwise the group read and write
    // bits below are all the server gets.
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
    // Five seconds, so a server that does not answer fails the connection quickly.
    o.connectTimeoutSeconds = 5;
    return o;
}

std::unique_ptr<db::Database> TempDatabase::connect() const
{
    auto database = std::make_unique<db::Database>();
    // Opened with the file path alone, so the connection is embedded, with no server and no
    // password.
    database->open(m_path);
    return database;
}
#endif

} // namespace testsupport

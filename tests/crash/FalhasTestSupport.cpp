/*
 * Test helpers for the crash tests. Rede is a TCP forwarder on a loopback port, driven by a
 * background thread, that pairs each accepted workstation socket with a new connection to the
 * server's port; desliga and liga cut and restore it under a shared mutex. Auxiliar starts the
 * helper program, reads its output line by line until a given prefix, collects the "CONFIRMADO n"
 * codes, and kills it and its children with SIGKILL. The free functions each open their own
 * connection to count, read, execute or validate, to run the program's start, and to back up and
 * then restore into a copy of the template.
 */
#include "FalhasTestSupport.h"

#include "AppTestSupport.h"
#include "TestSupport.h"
#include "app/untCopiaSeguranca.h"
#include "app/untMenu.h"
#include "platform/db/Validation.h"
#include "platform/ui/Windows.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

#include <arpa/inet.h>
#include <csignal>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/types.h>
#include <unistd.h>

#include <stdexcept>

namespace falhas {

namespace {
// In milliseconds: the limit for espera and for each wait in mata.
constexpr int kEspera = 120000; // a loaded machine: the helper's own start and work
}

// If m_porta is 0 the system chooses a free port. escuta writes the bound port back, so a later
// liga rebinds that same port and atraves keeps pointing at it.
Rede::Rede(int portaServidor) : m_portaServidor(portaServidor)
{
    escuta();
    m_thread = std::thread([this] { laco(); });
}

Rede::~Rede()
{
    // The loop notices m_fim within one 20 ms poll. fechaTudo runs only after the join, so no
    // other thread touches the descriptors it closes.
    m_fim = true;
    m_thread.join();
    fechaTudo();
}

QString Rede::atraves(const QString& conexaoServidor) const
{
    // "127.0.0.1/<port>:<path>": the same path through this port.
    const int doisPontos = conexaoServidor.indexOf(QLatin1Char(':'));
    return QStringLiteral("127.0.0.1/%1").arg(m_porta) + conexaoServidor.mid(doisPontos);
}

void Rede::escuta()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    const int sim = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &sim, sizeof sim);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(quint16(m_porta));
    if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(fd, 16) != 0) {
        ::close(fd);
        throw std::runtime_error("the forwarding port cannot listen");
    }
    socklen_t n = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &n);
    m_porta = ntohs(a.sin_port);
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    m_escuta = fd;
}

void Rede::fechaTudo()
{
    // New connects are refused from here on. shutdown on the workstation side ends its pending
    // reads at once. Callers hold m_mutex, or the thread has already ended.
    if (m_escuta >= 0)
        ::close(m_escuta);
    m_escuta = -1;
    for (const auto& [estacao, servidor] : m_pares) {
        ::shutdown(estacao, SHUT_RDWR);
        ::close(estacao);
        ::close(servidor);
    }
    m_pares.clear();
}

void Rede::desliga()
{
    std::lock_guard<std::mutex> trava(m_mutex);
    fechaTudo();
}

void Rede::liga()
{
    std::lock_guard<std::mutex> trava(m_mutex);
    // A liga while already listening does nothing.
    if (m_escuta < 0)
        escuta();
}

void Rede::laco()
{
    char buf[65536];
    while (!m_fim) {
        // The descriptors are copied under the lock, and poll runs without it, so desliga and liga
        // never wait on a poll.
        std::vector<pollfd> fds;
        {
            std::lock_guard<std::mutex> trava(m_mutex);
            if (m_escuta >= 0)
                fds.push_back({m_escuta, POLLIN, 0});
            for (const auto& [estacao, servidor] : m_pares) {
                fds.push_back({estacao, POLLIN, 0});
                fds.push_back({servidor, POLLIN, 0});
            }
        }
        // Short, so that a change of desliga()/liga() is seen at once.
        if (::poll(fds.data(), fds.size(), 20) <= 0)
            continue;
        // desliga may have closed descriptors from this copy in the meantime. That is why each one
        // is matched again against m_escuta and m_pares instead of being used directly.
        std::lock_guard<std::mutex> trava(m_mutex);
        for (const pollfd& p : fds) {
            if (!(p.revents & (POLLIN | POLLHUP | POLLERR)))
                continue;
            if (p.fd == m_escuta) {
                const int estacao = ::accept(m_escuta, nullptr, nullptr);
                if (estacao < 0)
                    continue;
                const int servidor = ::socket(AF_INET, SOCK_STREAM, 0);
                sockaddr_in a{};
                a.sin_family = AF_INET;
                a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
                a.sin_port = htons(quint16(m_portaServidor));
                // The server refused the connection: the workstation sees its own connection cut.
                if (::connect(servidor, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
                    ::close(estacao);
                    ::close(servidor);
                    continue;
                }
                m_pares.emplace_back(estacao, servidor);
                continue;
            }
            // The pair may have been cut by desliga() meanwhile.
            for (auto it = m_pares.begin(); it != m_pares.end(); ++it) {
                if (it->first != p.fd && it->second != p.fd)
                    continue;
                const int destino = it->first == p.fd ? it->second : it->first;
                // One read per ready descriptor in each round; bigger bursts are forwarded over
                // several rounds. A result of 0 (peer closed) or an error sets ok to false, and
                // both sides of the pair are closed.
                const ssize_t lidos = ::read(p.fd, buf, sizeof buf);
                bool ok = lidos > 0;
                for (ssize_t feito = 0; ok && feito < lidos;) {
                    // MSG_NOSIGNAL makes a send to a closed peer return an error instead of
                    // raising SIGPIPE in the test process. The loop keeps sending until every byte
                    // that was read has gone.
                    const ssize_t n = ::send(destino, buf + feito, size_t(lidos - feito), MSG_NOSIGNAL);
                    ok = n > 0;
                    feito += n;
                }
                if (!ok) {
                    ::close(it->first);
                    ::close(it->second);
                    // erase invalidates it; the break right after it leaves the loop before it is
                    // used again.
                    m_pares.erase(it);
                }
                break;
            }
        }
    }
}

Auxiliar::Auxiliar(const QStringList& argumentos)
{
    // The helper's errors go to the test's stderr; only stdout is read as lines.
    m_p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_p.start(QStringLiteral(AUXILIAR_FALHAS_BIN), argumentos);
}

Auxiliar::~Auxiliar()
{
    // The helper is killed if the test returns early, for example on a failed ASSERT.
    if (m_p.state() != QProcess::NotRunning)
        mata();
}

void Auxiliar::leLinha(const QString& linha)
{
    if (linha.startsWith(QLatin1String("CONFIRMADO ")))
        m_confirmados << linha.mid(11).toInt();
}

bool Auxiliar::espera(const QString& prefixo)
{
    QElapsedTimer t;
    t.start();
    for (;;) {
        // Every line read passes through leLinha, even lines before the one matched, so
        // m_confirmados gets every commit printed. Lines after the match stay buffered for the
        // next call.
        while (m_p.canReadLine()) {
            const QString linha = QString::fromUtf8(m_p.readLine()).trimmed();
            leLinha(linha);
            if (linha.startsWith(prefixo))
                return true;
        }
        // Gives false once the helper has exited or kEspera has passed.
        if (m_p.state() == QProcess::NotRunning || t.elapsed() > kEspera)
            return false;
        m_p.waitForReadyRead(1000);
    }
}

void Auxiliar::mata()
{
    // Its own children (the restore's checker) die with it, a moment after
    // it: they are waited for too, so that the test looks at the files only
    // once nothing of the killed program holds them.
    const QString pid = QString::number(m_p.processId());
    // The list of children is read before the kill, while the helper's /proc entry still exists.
    QFile lista("/proc/" + pid + "/task/" + pid + "/children");
    QStringList filhos;
    if (lista.open(QIODevice::ReadOnly))
        filhos = QString::fromLatin1(lista.readAll()).split(' ', Qt::SkipEmptyParts);
    ::kill(pid_t(m_p.processId()), SIGKILL);
    m_p.waitForFinished(kEspera);
    QElapsedTimer t;
    t.start();
    for (const QString& filho : filhos)
        while (QFileInfo::exists("/proc/" + filho + "/exe") && t.elapsed() < kEspera)
            QThread::msleep(10);
    // What it printed before it died.
    while (m_p.canReadLine())
        leLinha(QString::fromUtf8(m_p.readLine()).trimmed());
}

int conta(db::Database& banco, const QString& sql)
{
    // A read-only, read-committed transaction: rows of a killed, uncommitted transaction are never
    // counted.
    db::Transaction tr(banco, db::TransactionParams::readOnlyCommitted());
    const int n = db::Query::scalar(tr, sql).toInt();
    tr.commit();
    return n;
}

int conta(const QString& conexao, const QString& sql, const db::ConnectOptions& opcoes)
{
    db::Database banco;
    banco.open(conexao, opcoes);
    return conta(banco, sql);
}

QString texto(const QString& conexao, const QString& sql)
{
    db::Database banco;
    banco.open(conexao);
    db::Transaction tr(banco, db::TransactionParams::readOnlyCommitted());
    return db::Query::scalar(tr, sql).toString();
}

void executa(const QString& conexao, const QString& sql, const db::ConnectOptions& opcoes)
{
    db::Database banco;
    banco.open(conexao, opcoes);
    db::Transaction tr(banco);
    db::Query::execute(tr, sql);
    tr.commit();
}

void esperaValido(const QString& conexao, const db::ConnectOptions& opcoes)
{
    const db::ValidationResult r = db::validate(conexao, opcoes);
    EXPECT_TRUE(r.clean) << r.report.join('\n').toStdString();
}

void esperaSemDano(const QString& conexao, const db::ConnectOptions& opcoes)
{
    const db::ValidationResult r = db::validate(conexao, opcoes);
    // sound() also accepts a result with warnings only, such as the unused pages a killed
    // transaction leaves, where esperaValido would fail.
    EXPECT_TRUE(r.sound() && !r.damaged) << r.report.join('\n').toStdString();
}

QStringList temporarios(const QString& pasta)
{
    // The hidden temporary files that a write or a restore leaves behind when it is killed.
    return QDir(pasta).entryList({".*.gravando-*", ".*.restaurando-*"}, QDir::Files | QDir::Hidden | QDir::System);
}

void iniciaPrograma(const QString& conexao)
{
    apptest::configuraConexao(conexao);
    TfrmMenu::TempoSplash = 0;
    // Creating the panel connects it. Turning off WA_DeleteOnClose and clearing frmMenu make the
    // explicit delete the only one and keep the global from dangling. processDeferredDeletes then
    // drops what is left before the file is used again.
    TfrmMenu* menu = ui::createOnce(frmMenu);
    EXPECT_TRUE(menu->BancoDeDados.isConnected());
    menu->setAttribute(Qt::WA_DeleteOnClose, false);
    frmMenu = nullptr;
    delete menu;
    ui::processDeferredDeletes();
}

void backupERestauracaoFuncionam(const QString& banco, const QString& conexao, int pacientes)
{
    QTemporaryDir destino, outra;
    const QString arquivo = destino.filePath("SelkoBK_02022026_101010.ZIP");
    copiaseguranca::CriaBackup(banco, arquivo, conexao, copiaseguranca::EsperaPadraoMs);
    EXPECT_TRUE(temporarios(destino.path()).isEmpty());
    const QString copia = outra.filePath(QFileInfo(banco).fileName());
    // Restaura needs an existing target, named like the archived entry, so a copy of the template
    // is put there first.
    QFile::copy(testsupport::templateDatabase(), copia);
    copiaseguranca::Restaura(arquivo, copiaseguranca::EntradaRestauravel(arquivo, QFileInfo(banco).fileName()), copia,
                             copiaseguranca::EsperaPadraoMs);
    EXPECT_EQ(conta(copia, "SELECT COUNT(*) FROM PACIENTES"), pacientes);
    esperaSemDano(copia); // a copy of a file a killed process left
}

} // namespace falhas

#include "platform/os/Instance.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSocketNotifier>
#include <QThread>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <memory>

namespace os {

namespace {

// One socket per user: another user of the computer runs copies of his own.
// A Unix socket in the temporary folder, plain POSIX: Qt's local sockets
// would bring Qt Network and its libraries into every start of the program.
QByteArray socketPath(const QString& name)
{
    return QFile::encodeName(QDir::tempPath() + QStringLiteral("/") + name + QStringLiteral("-")
                             + QString::number(::getuid()));
}

const QByteArray kComeForward = "frente\n";

// A new socket (non-blocking) and the address of `path`; -1 when the path
// does not fit an address or no socket can be made.
int newSocket(const QByteArray& path, sockaddr_un& a)
{
    std::memset(&a, 0, sizeof a);
    a.sun_family = AF_UNIX;
    if (path.size() >= int(sizeof a.sun_path)) {
        errno = ENAMETOOLONG;
        return -1;
    }
    std::memcpy(a.sun_path, path.constData(), size_t(path.size()));
    return ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
}

// Closes `fd` and gives -1, keeping errno.
int closed(int fd)
{
    const int e = errno;
    ::close(fd);
    errno = e;
    return -1;
}

// A connection to the socket at `path`, or -1 (errno says why: ECONNREFUSED
// when nothing listens on it, ENOENT when there is none).
int connectTo(const QByteArray& path, int timeoutMs)
{
    sockaddr_un a;
    const int fd = newSocket(path, a);
    if (fd < 0)
        return -1;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0)
        return fd;
    if (errno == EAGAIN || errno == EINPROGRESS) {
        // The running copy's queue is full for a moment.
        pollfd p{fd, POLLOUT, 0};
        int erro = 0;
        socklen_t n = sizeof erro;
        if (::poll(&p, 1, timeoutMs) == 1 && ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &erro, &n) == 0 && erro == 0)
            return fd;
        errno = erro ? erro : ETIMEDOUT;
    }
    return closed(fd);
}

// The running copy's end of the channel: accepts later copies and reads
// what they ask; the socket file goes with it.
class Listener : public QObject {
public:
    Listener(int fd, QByteArray path, std::function<void()> comeForward, QObject* parent)
        : QObject(parent), m_fd(fd), m_path(std::move(path)), m_comeForward(std::move(comeForward))
    {
        auto* n = new QSocketNotifier(m_fd, QSocketNotifier::Read, this);
        connect(n, &QSocketNotifier::activated, this, [this] { accept(); });
    }

    ~Listener() override
    {
        ::close(m_fd);
        ::unlink(m_path.constData());
    }

private:
    void accept()
    {
        for (;;) {
            const int c = ::accept4(m_fd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
            if (c < 0)
                return;
            auto* n = new QSocketNotifier(c, QSocketNotifier::Read, this);
            auto recebido = std::make_shared<QByteArray>();
            connect(n, &QSocketNotifier::activated, this, [this, n, c, recebido] {
                char buffer[64];
                const ssize_t lido = ::read(c, buffer, sizeof buffer);
                if (lido > 0) {
                    recebido->append(buffer, int(lido));
                    if (recebido->contains(kComeForward.trimmed())) {
                        recebido->clear();
                        if (m_comeForward)
                            m_comeForward();
                    } else if (recebido->size() > 256) {
                        recebido->clear();
                    }
                    return;
                }
                if (lido < 0 && (errno == EAGAIN || errno == EINTR))
                    return;
                n->setEnabled(false);
                n->deleteLater();
                ::close(c);
            });
        }
    }

    const int m_fd;
    const QByteArray m_path;
    const std::function<void()> m_comeForward;
};

// A listening socket at `path`, or -1 (errno: EADDRINUSE when the file is there).
int listenAt(const QByteArray& path)
{
    sockaddr_un a;
    const int fd = newSocket(path, a);
    if (fd < 0)
        return -1;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 && ::listen(fd, 16) == 0)
        return fd;
    return closed(fd);
}

} // namespace

bool listenForLaterCopies(const QString& name, std::function<void()> comeForward)
{
    const QByteArray path = socketPath(name);
    int fd = listenAt(path);
    if (fd < 0 && errno == EADDRINUSE) {
        // A socket left by a copy that ended without closing it answers no
        // one: it is removed and taken over. One that answers is a running copy.
        // A copy started at the same moment may be between creating its
        // socket and listening on it: asked again for a moment.
        for (int tentativa = 0; tentativa < 10; ++tentativa) {
            const int probe = connectTo(path, 500);
            if (probe >= 0) {
                ::close(probe);
                return false;
            }
            if (errno == ENOENT)
                break; // gone meanwhile
            QThread::msleep(10);
        }
        ::unlink(path.constData());
        fd = listenAt(path);
    }
    if (fd < 0)
        return true; // no channel: the program still runs
    new Listener(fd, path, std::move(comeForward), QCoreApplication::instance());
    return true;
}

bool callRunningCopy(const QString& name, int timeoutMs)
{
    const int fd = connectTo(socketPath(name), timeoutMs);
    if (fd < 0)
        return false;
    bool sent = false;
    pollfd p{fd, POLLOUT, 0};
    if (::poll(&p, 1, timeoutMs) == 1)
        sent = ::send(fd, kComeForward.constData(), size_t(kComeForward.size()), MSG_NOSIGNAL) == kComeForward.size();
    ::close(fd);
    return sent;
}

} // namespace os

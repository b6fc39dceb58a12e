#include "platform/os/Instance.h"

#include <QCoreApplication>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>
#include <unistd.h>

namespace os {

namespace {

// One socket per user: another user of the computer runs copies of his own.
QString socketName(const QString& name)
{
    return name + QStringLiteral("-") + QString::number(::getuid());
}

const QByteArray kComeForward = "frente\n";

} // namespace

bool listenForLaterCopies(const QString& name, std::function<void()> comeForward)
{
    const QString socket = socketName(name);
    auto* server = new QLocalServer(QCoreApplication::instance());
    // No socket options: with them the socket is made elsewhere and renamed
    // into place, which would silently take the name of a running copy.
    if (!server->listen(socket)) {
        // A socket left by a copy that ended without closing it answers no
        // one: it is removed and taken over. One that answers is a running copy.
        // A copy started at the same moment may be between creating its
        // socket and listening on it: asked again for a moment.
        for (int tentativa = 0; tentativa < 10; ++tentativa) {
            QLocalSocket probe;
            probe.connectToServer(socket);
            if (probe.waitForConnected(500)) {
                probe.disconnectFromServer();
                delete server;
                return false;
            }
            QThread::msleep(50);
        }
        QLocalServer::removeServer(socket);
        if (!server->listen(socket)) {
            delete server;
            return true; // no channel: the program still runs
        }
    }
    QObject::connect(server, &QLocalServer::newConnection, server, [server, comeForward] {
        while (QLocalSocket* c = server->nextPendingConnection()) {
            QObject::connect(c, &QLocalSocket::disconnected, c, &QObject::deleteLater);
            QObject::connect(c, &QLocalSocket::readyRead, c, [c, comeForward] {
                if (c->readAll().contains(kComeForward.trimmed()) && comeForward)
                    comeForward();
            });
        }
    });
    return true;
}

bool callRunningCopy(const QString& name, int timeoutMs)
{
    QLocalSocket s;
    s.connectToServer(socketName(name));
    if (!s.waitForConnected(timeoutMs))
        return false;
    s.write(kComeForward);
    const bool sent = s.waitForBytesWritten(timeoutMs);
    s.disconnectFromServer();
    return sent;
}

} // namespace os

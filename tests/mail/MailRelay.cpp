/*
 * Gives tests access to the local SMTP relays through the working folder they share. Ports come
 * from ports.json, and each relay's received messages come from its messages folder as a .json
 * summary beside a .eml file. Its command log comes from events.jsonl, one JSON object per line.
 * settings() reads the port from that folder, so the relays must have written ports.json first; a
 * missing file or key gives port 0. parseMessage hands raw bytes to an external Python script
 * through a temporary file and returns its JSON output.
 */
#include "MailRelay.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryFile>
#include <QThread>

namespace mailrelay {

namespace {

QString relayName(Relay r)
{
    switch (r) {
    case Relay::Tls: return QStringLiteral("tls");
    case Relay::Plain: return QStringLiteral("plain");
    case Relay::NoAuthLogin: return QStringLiteral("noauthlogin");
    case Relay::TlsRefused: return QStringLiteral("tlsrefused");
    }
    // An enum value outside the four cases gives an empty name, which leads to paths no relay
    // writes to.
    return {};
}

QJsonObject readJson(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    // A file that is missing, is not valid JSON, or holds a non-object all give an empty object,
    // so callers see missing keys instead of an error.
    return QJsonDocument::fromJson(f.readAll()).object();
}

} // namespace

QString folder() { return QStringLiteral(SELKO_MAIL_RELAY_DIR); }
QString user() { return QStringLiteral(SELKO_MAIL_RELAY_USER); }
QString password() { return QStringLiteral(SELKO_MAIL_RELAY_PASSWORD); }
QString supportMailbox() { return QStringLiteral("suporte@selko.test"); }
QString certificateFile() { return folder() + "/cert.pem"; }

int port(Relay relay)
{
    // An absent key gives a QJsonValue that toInt() turns into 0.
    return readJson(folder() + "/ports.json").value(relayName(relay)).toInt();
}

mail::MailSettings settings(Relay relay)
{
    mail::MailSettings s;
    s.host = QStringLiteral("127.0.0.1");
    s.port = port(relay);
    s.account = user();
    s.password = password();
    s.supportMailbox = supportMailbox();
    s.caFile = certificateFile();
    s.connectTimeout = 10;
    return s;
}

QList<Received> received(Relay relay)
{
    QList<Received> out;
    const QDir dir(folder() + "/" + relayName(relay) + "/messages");
    // Sorting by name keeps the list in the order of the file names, so repeated calls see
    // messages in a stable order.
    for (const QString& name : dir.entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name)) {
        Received r;
        r.info = readJson(dir.filePath(name));
        // The raw message sits next to its summary with the same base name; if the .eml is absent,
        // raw stays empty.
        QFile eml(dir.filePath(QString(name).replace(QLatin1String(".json"), QLatin1String(".eml"))));
        if (eml.open(QIODevice::ReadOnly))
            r.raw = eml.readAll();
        out << r;
    }
    return out;
}

std::optional<Received> receivedById(Relay relay, const QByteArray& messageId, int waitMs)
{
    QElapsedTimer t;
    t.start();
    // The do-while scans at least once, so a waitMs of 0 still finds a message that is already
    // there. Each scan rereads the whole folder, about every 50 ms.
    do {
        for (const Received& r : received(relay))
            if (r.message().value("message_id").toString().toLatin1() == messageId)
                return r;
        QThread::msleep(50);
    } while (t.elapsed() < waitMs);
    return std::nullopt;
}

QList<Received> receivedBySubject(Relay relay, const QString& subject)
{
    QList<Received> out;
    for (const Received& r : received(relay))
        if (r.message().value("subject").toString() == subject)
            out << r;
    return out;
}

QList<QJsonObject> events(Relay relay)
{
    QList<QJsonObject> out;
    QFile f(folder() + "/" + relayName(relay) + "/events.jsonl");
    if (!f.open(QIODevice::ReadOnly))
        return out;
    // The trailing newline and any blank lines give empty lines; they are not JSON objects and are
    // skipped.
    for (const QByteArray& line : f.readAll().split('\n')) {
        const QJsonDocument d = QJsonDocument::fromJson(line);
        if (d.isObject())
            out << d.object();
    }
    return out;
}

QJsonObject parseMessage(const QByteArray& raw)
{
    QTemporaryFile f;
    if (!f.open())
        return {};
    f.write(raw);
    // Flushing puts every byte on disk before the child process opens the file by name.
    f.flush();
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral(SELKO_MAIL_PARSE_SCRIPT), f.fileName()});
    // A run that takes longer than 30 s or exits non-zero gives an empty object, which callers
    // treat as unreadable.
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return {};
    return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
}

int closedPort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    // The zeroed sin_port means bind asks the kernel for a free port on loopback. getsockname
    // reads back which port it picked, and close releases it with nothing listening.
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    ::close(fd);
    return ntohs(a.sin_port);
}

} // namespace mailrelay

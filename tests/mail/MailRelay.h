#pragma once
// The test relays started by the CTest fixture "smtp_relay" (relay.py):
// their ports, certificate and account, and what they received. A test
// using them links selko_mailrelay and is added with FIXTURES smtp_relay.

#include "platform/mail/MailSettings.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace mailrelay {

enum class Relay {
    Tls,          // STARTTLS required, AUTH LOGIN after TLS
    Plain,        // no STARTTLS; lists AUTH LOGIN in plain text
    NoAuthLogin,  // STARTTLS required, AUTH PLAIN only
    TlsRefused,   // lists STARTTLS, refuses it (454); lists AUTH LOGIN in plain text
};

QString folder();           // the relays' working folder
int port(Relay relay);
QString certificateFile();  // the relays' self-signed certificate (its own CA)
QString user();             // the test account the relays accept
QString password();
QString supportMailbox();   // a support mailbox for the settings

// Settings for 127.0.0.1 and the relay, trusting its certificate.
mail::MailSettings settings(Relay relay = Relay::Tls);

struct Received {
    QByteArray raw;     // the message as the relay received it
    QJsonObject info;   // mail_from, rcpt_tos, login, message (see mailparse.py)
    QJsonObject message() const { return info.value("message").toObject(); }
};

// Every message a relay received so far.
QList<Received> received(Relay relay);
// The message with this Message-ID ("<...>"), waiting up to waitMs for it.
std::optional<Received> receivedById(Relay relay, const QByteArray& messageId, int waitMs = 3000);
// The messages whose decoded subject is exactly `subject`.
QList<Received> receivedBySubject(Relay relay, const QString& subject);

// The commands a relay saw: objects {session, event, tls, arg}; event is
// EHLO, HELO, STARTTLS, AUTH (arg: the mechanism), AUTH-RESPONSE, MAIL,
// RCPT or DATA.
QList<QJsonObject> events(Relay relay);

// A message as Python's e-mail package reads it (mailparse.py).
QJsonObject parseMessage(const QByteArray& raw);

// A port on 127.0.0.1 where nothing listens (for an unreachable relay).
int closedPort();

} // namespace mailrelay

#pragma once
// SMTP submission through libcurl: smtp://host:port, STARTTLS required
// before anything else (a relay that does not offer it never receives the
// password), the relay's certificate and host name verified (optionally
// against a CA file of the settings, never switched off), AUTH LOGIN with
// the account, MAIL FROM, one RCPT TO per recipient, DATA. One connection per
// message, closed in every case. Blocking: the caller's thread waits.

#include "MailSettings.h"
#include "MimeMessage.h"

#include <QString>
#include <QStringList>

namespace mail {

enum class Failure {
    None,
    NotConfigured,     // relay, account or password missing in the settings, or a malformed host
    InvalidMessage,    // the message was refused before any connection (bad address, unreadable file)
    ConnectFailed,     // relay not reached (refused, unreachable, unknown host, time-out), or no greeting
    TlsNotOffered,     // the relay does not offer STARTTLS or refused it; nothing was sent
    Certificate,       // the relay's certificate or host name did not verify, or the CA file is unusable
    TlsFailed,         // the TLS handshake failed for another reason
    AuthNotOffered,    // the relay does not list AUTH LOGIN; no login was attempted
    AuthRefused,       // the relay refused the login (wrong user or password)
    SenderRefused,     // MAIL FROM refused
    RecipientRefused,  // a RCPT TO refused
    MessageRefused,    // DATA or the message itself refused
    Timeout,           // the relay stopped answering after the connection was made
    Other,
};

struct SendResult {
    bool ok = false;
    Failure failure = Failure::None;
    int curlCode = 0;      // CURLcode, 0 on success
    int replyCode = 0;     // the relay's reply code to the failing step, 0 when none
    QString serverText;    // the relay's own reply to the failing step (all its lines)
    QString detail;        // libcurl's text (English), or our Portuguese text for
                           // NotConfigured / InvalidMessage
    QStringList transcript;  // the session, credentials never included: client
                             // commands ("> ..."), the relay's replies ("< ...");
                             // the lines of an AUTH exchange show as "> [login]"

    // The text for the error box: the relay's reply when there is one, else
    // the detail.
    QString errorText() const { return serverText.isEmpty() ? detail : serverText; }
    // True when the relay was never reached or the secure connection could
    // not be made (ConnectFailed, TlsNotOffered, Certificate, TlsFailed):
    // nothing of the message or the account left the workstation.
    bool isConnectionFailure() const;
    // The Portuguese box text for the failure: the TLS message for
    // TlsNotOffered; where the cause is known (login, connection,
    // certificate, TLS, time-out) a Portuguese sentence naming it and the
    // [Email] keys of instalacao.ini, then errorText(); else errorText().
    QString errorBoxText() const;
};

// The message for a relay that does not offer the secure connection.
QString tlsRequiredMessage();  // "O servidor requer a conexão segura (TLS), não é possível continuar!"

// Composes and sends. MAIL FROM is the message's envelope sender; the
// recipients are every To and Cc address.
SendResult send(const MailSettings& settings, const Message& message);
SendResult sendComposed(const MailSettings& settings, const Composed& composed);

} // namespace mail

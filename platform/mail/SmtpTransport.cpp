/*
 * Sends a composed message over SMTP through libcurl, which is loaded at run time with dlopen. The
 * connection requires STARTTLS, verifies the certificate and logs in with AUTH LOGIN. send
 * composes the message and hands over to sendComposed. sendComposed checks the settings, sets up
 * one easy handle, streams the bytes through readCallback and records the dialogue in a Session
 * through debugCallback. After perform, classify combines the libcurl code with what the Session
 * saw into a Failure, and errorBoxText turns that into a Portuguese message.
 */
#include "SmtpTransport.h"

#include <QRegularExpression>
#include <QSysInfo>

#include <curl/curl.h>

#include <cstring>
#include <dlfcn.h>
#include <mutex>

namespace mail {

namespace {

// The limit for each server reply. It is also the low-speed window: less than 1 byte/s for this
// long aborts the transfer.
constexpr long kReplyTimeoutSeconds = 60;

// libcurl is loaded at the first sending, not with the program: it brings
// some thirty libraries of its own (TLS, Kerberos, LDAP, SSH...) that every
// start of the program would otherwise load and bind before its first window.
struct Libcurl {
    decltype(&curl_global_init) globalInit = nullptr;
    decltype(&curl_easy_init) init = nullptr;
    decltype(&curl_easy_setopt) setopt = nullptr;
    decltype(&curl_easy_perform) perform = nullptr;
    decltype(&curl_easy_cleanup) cleanup = nullptr;
    decltype(&curl_easy_strerror) strerror = nullptr;
    decltype(&curl_slist_append) slistAppend = nullptr;
    decltype(&curl_slist_free_all) slistFreeAll = nullptr;
};

// The library, initialised once; null when it cannot be loaded.
const Libcurl* libcurl()
{
    // This static local initialiser runs once, even with concurrent first callers. A failed load
    // is remembered as null too, so dlopen is not tried again.
    static const Libcurl* lib = [] () -> const Libcurl* {
        void* h = ::dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
        if (!h)
            return nullptr;
        static Libcurl l;
        auto get = [h](auto& f, const char* name) {
            // The auto& parameter takes each member's own function-pointer type, so one helper
            // fills every member.
            f = reinterpret_cast<std::remove_reference_t<decltype(f)>>(::dlsym(h, name));
            return f != nullptr;
        };
        // A single missing symbol makes the whole library count as absent, and curl_global_init is
        // then never called.
        if (!get(l.globalInit, "curl_global_init") || !get(l.init, "curl_easy_init")
            || !get(l.setopt, "curl_easy_setopt") || !get(l.perform, "curl_easy_perform")
            || !get(l.cleanup, "curl_easy_cleanup") || !get(l.strerror, "curl_easy_strerror")
            || !get(l.slistAppend, "curl_slist_append") || !get(l.slistFreeAll, "curl_slist_free_all"))
            return nullptr;
        // Global initialisation happens here, once, before the first easy handle is made.
        l.globalInit(CURL_GLOBAL_DEFAULT);
        return &l;
    }();
    return lib;
}

bool isValidHost(const QString& host)
{
    // Labels are 1 to 63 letters, digits or hyphens, never starting or ending with a hyphen,
    // joined by dots. For example "mail.local" matches, while "-a.local" and "a..b" do not.
    static const QRegularExpression name(QStringLiteral(
        "^[A-Za-z0-9]([A-Za-z0-9-]{0,61}[A-Za-z0-9])?(\\.[A-Za-z0-9]([A-Za-z0-9-]{0,61}[A-Za-z0-9])?)*$"));
    // A bracketed IPv6 literal, checked only for its allowed characters.
    static const QRegularExpression ipv6(QStringLiteral("^\\[[0-9A-Fa-f:.]+\\]$"));
    return host.size() <= 253 && (name.match(host).hasMatch() || ipv6.match(host).hasMatch());
}

// The name this workstation gives in EHLO: its host name when that is a
// plain DNS name, else "localhost".
QString ehloName()
{
    const QString h = QSysInfo::machineHostName();
    // Bracketed literals pass isValidHost but are not a plain name, so they fall back to
    // "localhost". The result becomes the URL path, which libcurl uses as the EHLO domain.
    return !h.isEmpty() && !h.startsWith('[') && isValidHost(h) ? h : QStringLiteral("localhost");
}

// What the debug callback learns of the session. Client lines are kept
// only as far as they carry no credentials: once AUTH is sent, every client
// line up to the relay's final reply to it is replaced by "[login]".
struct Session {
    QStringList transcript;
    // Server bytes after the last newline, held until their line is complete.
    QByteArray inPending;
    // Set at the first server line. classify uses it to tell a connection that never answered from
    // one that failed later.
    bool greeting = false;
    bool authSent = false;
    // True from AUTH until a final reply, while client lines carry credentials.
    bool inAuth = false;
    // The upper-cased first word of the last client line outside the AUTH exchange. classify uses
    // it to tell which step was refused.
    QByteArray lastVerb;
    // Lines of a multi-line reply collected so far.
    QList<QByteArray> replyLines;
    int lastReplyCode = 0;
    QString lastReplyText;

    void serverLine(const QByteArray& line)
    {
        greeting = true;
        transcript << QStringLiteral("< ") + QString::fromUtf8(line);
        replyLines << line;
        // A '-' as the fourth character marks a continuation, e.g. "250-SIZE"; a line like "250
        // OK" ends the reply.
        const bool more = line.size() > 3 && line.at(3) == '-';
        if (more)
            return;
        bool ok = false;
        const int code = line.left(3).toInt(&ok);
        // A line without a numeric code records 0.
        lastReplyCode = ok ? code : 0;
        QStringList texts;
        for (const QByteArray& l : replyLines)
            texts << QString::fromUtf8(l);
        lastReplyText = texts.join('\n');
        replyLines.clear();
        // A 334 asks for the next credential, so the exchange goes on. Any other final reply, such
        // as 235 or 535, ends it.
        if (inAuth && code != 334)
            inAuth = false;
    }

    void clientLine(const QByteArray& raw)
    {
        QByteArray line = raw;
        while (line.endsWith('\n') || line.endsWith('\r'))
            line.chop(1);
        // A client line starts a new command, so any partly collected reply is dropped.
        replyLines.clear();
        if (inAuth) {
            transcript << QStringLiteral("> [login]");
            return;
        }
        const QList<QByteArray> words = line.split(' ');
        const QByteArray verb = words.value(0).toUpper();
        lastVerb = verb;
        if (verb == "AUTH") {
            authSent = true;
            inAuth = true;
            // Only the mechanism is kept; a third word, the initial response, is left out.
            transcript << QStringLiteral("> AUTH ") + QString::fromLatin1(words.value(1));
            return;
        }
        transcript << QStringLiteral("> ") + QString::fromUtf8(line);
    }
};

// Server text can arrive in any chunking, so it is buffered and cut at LF. Client text is split on
// LF, and blank pieces are skipped. The callback always returns 0.
int debugCallback(CURL*, curl_infotype type, char* data, size_t size, void* user)
{
    auto* s = static_cast<Session*>(user);
    const QByteArray chunk(data, qsizetype(size));
    if (type == CURLINFO_HEADER_IN) {
        s->inPending += chunk;
        qsizetype nl;
        while ((nl = s->inPending.indexOf('\n')) >= 0) {
            QByteArray line = s->inPending.left(nl);
            s->inPending.remove(0, nl + 1);
            if (line.endsWith('\r'))
                line.chop(1);
            s->serverLine(line);
        }
    } else if (type == CURLINFO_HEADER_OUT) {
        for (const QByteArray& l : chunk.split('\n'))
            if (!l.trimmed().isEmpty())
                s->clientLine(l);
    }
    // Text, message data and TLS records are not kept.
    return 0;
}

// data points at the Composed's bytes, which outlive perform; pos is how many bytes have been
// handed over.
struct Upload {
    const QByteArray* data;
    qsizetype pos = 0;
};

size_t readCallback(char* buffer, size_t size, size_t count, void* user)
{
    auto* u = static_cast<Upload*>(user);
    const qsizetype room = qsizetype(size * count);
    const qsizetype left = u->data->size() - u->pos;
    const qsizetype n = left < room ? left : room;
    if (n > 0) {
        std::memcpy(buffer, u->data->constData() + u->pos, size_t(n));
        u->pos += n;
    }
    // A return of 0 once every byte has been handed over tells libcurl the upload is finished.
    return size_t(n);
}

// Known libcurl codes are mapped directly. For any other code, the last client verb names the
// refused step; e.g. a failure after RCPT gives RecipientRefused.
Failure classify(CURLcode code, const Session& s)
{
    switch (code) {
    case CURLE_OK:
        return Failure::None;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_CONNECT:
        return Failure::ConnectFailed;
    case CURLE_OPERATION_TIMEDOUT:
        // A timeout before any server line means the session never started.
        return s.greeting ? Failure::Timeout : Failure::ConnectFailed;
    case CURLE_USE_SSL_FAILED:
        return Failure::TlsNotOffered;
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_CRL_BADFILE:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
        return Failure::Certificate;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_ENGINE_NOTFOUND:
    case CURLE_SSL_ENGINE_SETFAILED:
    case CURLE_SSL_ENGINE_INITFAILED:
    case CURLE_SSL_CERTPROBLEM:
        return Failure::TlsFailed;
    case CURLE_LOGIN_DENIED:
        // LOGIN_DENIED without an AUTH sent means no login was attempted: the relay offered
        // nothing the library could use.
        return s.authSent ? Failure::AuthRefused : Failure::AuthNotOffered;
    default:
        break;
    }
    // Without a greeting, nothing below can say which command failed.
    if (!s.greeting)
        return Failure::ConnectFailed;
    if (s.lastVerb == "MAIL")
        return Failure::SenderRefused;
    if (s.lastVerb == "RCPT")
        return Failure::RecipientRefused;
    if (s.lastVerb == "DATA" || s.lastVerb == ".")
        return Failure::MessageRefused;
    return Failure::Other;
}

SendResult refused(Failure f, const QString& text)
{
    SendResult r;
    r.failure = f;
    r.detail = text;
    return r;
}

} // namespace

// True for failures before a working secure session: no connection, or no acceptable TLS.
bool SendResult::isConnectionFailure() const
{
    return failure == Failure::ConnectFailed || failure == Failure::TlsNotOffered
        || failure == Failure::Certificate || failure == Failure::TlsFailed;
}

QString tlsRequiredMessage()
{
    return QStringLiteral("O servidor requer a conexão segura (TLS), não é possível continuar!");
}

QString SendResult::errorBoxText() const
{
    // Where the program knows the cause, a Portuguese sentence that names it
    // and where it is set, then the relay's or the library's own text.
    QString causa;
    switch (failure) {
    case Failure::TlsNotOffered:
        return tlsRequiredMessage();
    case Failure::AuthRefused:
        causa = QStringLiteral("O servidor de e-mail recusou a conta ou a senha. Confira \"Usuario\" (ou \"Conta\") "
                               "e \"Senha\" em instalacao.ini, grupo [Email].");
        break;
    case Failure::AuthNotOffered:
        causa = QStringLiteral("O servidor de e-mail não aceita o login por AUTH LOGIN. Confira \"Servidor\" e "
                               "\"Porta\" em instalacao.ini, grupo [Email].");
        break;
    case Failure::ConnectFailed:
        causa = QStringLiteral("Não foi possível conectar ao servidor de e-mail. Confira \"Servidor\" e \"Porta\" "
                               "em instalacao.ini, grupo [Email], e a rede deste computador.");
        break;
    case Failure::Certificate:
        causa = QStringLiteral("O certificado do servidor de e-mail não é confiável neste computador. Confira "
                               "\"Servidor\" e o certificado da autoridade (\"ArquivoCA\") em instalacao.ini, "
                               "grupo [Email].");
        break;
    case Failure::TlsFailed:
        causa = QStringLiteral("Não foi possível estabelecer a conexão segura (TLS) com o servidor de e-mail. "
                               "Confira \"Servidor\" e \"Porta\" em instalacao.ini, grupo [Email].");
        break;
    case Failure::Timeout:
        causa = QStringLiteral("O servidor de e-mail deixou de responder. Tente novamente; se persistir, confira "
                               "\"Servidor\" em instalacao.ini, grupo [Email].");
        break;
    default:
        // Failures without a known cause show only errorText.
        return errorText();
    }
    const QString texto = errorText();
    // The cause comes first, then a blank line and the relay's or library's text when there is
    // any.
    return texto.isEmpty() ? causa : causa + QStringLiteral("\n\n") + texto;
}

SendResult send(const MailSettings& settings, const Message& message)
{
    // Settings first: without an account the sender address is empty, and
    // "the sender is not valid" would hide that mail was never set up.
    if (!settings.isComplete())
        return refused(Failure::NotConfigured, settings.notSetUpMessage());
    const Composed composed = compose(message);
    if (!composed.ok)
        return refused(Failure::InvalidMessage, composed.error);
    return sendComposed(settings, composed);
}

// Repeats send's checks so this can also be called directly with a Composed.
SendResult sendComposed(const MailSettings& settings, const Composed& composed)
{
    if (!composed.ok)
        return refused(Failure::InvalidMessage, composed.error);
    if (!settings.isComplete())
        return refused(Failure::NotConfigured, settings.notSetUpMessage());
    const QString host = settings.host.trimmed();
    if (!isValidHost(host) || settings.port <= 0 || settings.port > 65535)
        return refused(Failure::NotConfigured,
                       QStringLiteral("O servidor de email configurado não é válido."));
    if (!isValidAddress(settings.account.trimmed()))
        return refused(Failure::NotConfigured,
                       QStringLiteral("A conta de email configurada não é válida."));
    const QString login = settings.loginName();
    // Control characters in the login or password are refused before they reach the AUTH exchange.
    for (QChar c : login + settings.password)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return refused(Failure::NotConfigured,
                           QStringLiteral("O usuário ou a senha de email configurados não são válidos."));

    const Libcurl* lib = libcurl();
    // A library that fails to load and a handle that cannot be made both give the same refusal.
    CURL* curl = lib ? lib->init() : nullptr;
    if (!curl)
        return refused(Failure::Other, QStringLiteral("Não foi possível iniciar o envio de email."));

    Session session;
    Upload upload{&composed.data};
    char errorBuffer[CURL_ERROR_SIZE] = {0};
    curl_slist* rcpt = nullptr;
    // Each recipient is wrapped in angle brackets for RCPT TO.
    for (const QByteArray& r : composed.recipients)
        rcpt = lib->slistAppend(rcpt, ("<" + r + ">").constData());

    const QByteArray url = "smtp://" + host.toLatin1() + ":" + QByteArray::number(settings.port) + "/"
        + ehloName().toLatin1();
    const QByteArray user = login.toUtf8();
    // Kept non-const so it can be zeroed after perform.
    QByteArray password = settings.password.toUtf8();
    const QByteArray from = "<" + composed.envelopeFrom + ">";
    const QByteArray caFile = settings.caFile.trimmed().toLocal8Bit();

    lib->setopt(curl, CURLOPT_URL, url.constData());
    // Only the plain smtp scheme is allowed; TLS comes through STARTTLS, below.
    lib->setopt(curl, CURLOPT_PROTOCOLS_STR, "smtp");
    lib->setopt(curl, CURLOPT_PROXY, "");  // straight to the relay, whatever the environment says
    // No signals are used for timeouts, which keeps libcurl usable outside the main thread.
    lib->setopt(curl, CURLOPT_NOSIGNAL, 1L);
    lib->setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
    // Secure connection required: libcurl sends STARTTLS after the first
    // EHLO and ends the session ("STARTTLS not supported." / "STARTTLS
    // denied") when the relay does not offer it or refuses it, before any
    // AUTH.
    lib->setopt(curl, CURLOPT_USE_SSL, long(CURLUSESSL_ALL));
    lib->setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    // The value 2 requires the certificate name to match the host.
    lib->setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    // Without a CA file, the library's default trust store is used.
    if (!caFile.isEmpty())
        lib->setopt(curl, CURLOPT_CAINFO, caFile.constData());
    lib->setopt(curl, CURLOPT_USERNAME, user.constData());
    lib->setopt(curl, CURLOPT_PASSWORD, password.constData());
    // Restricts the login to the LOGIN mechanism, whatever else the relay offers.
    lib->setopt(curl, CURLOPT_LOGIN_OPTIONS, "AUTH=LOGIN");
    lib->setopt(curl, CURLOPT_MAIL_FROM, from.constData());
    lib->setopt(curl, CURLOPT_MAIL_RCPT, rcpt);
    lib->setopt(curl, CURLOPT_UPLOAD, 1L);
    lib->setopt(curl, CURLOPT_READFUNCTION, readCallback);
    lib->setopt(curl, CURLOPT_READDATA, &upload);
    lib->setopt(curl, CURLOPT_INFILESIZE_LARGE, curl_off_t(composed.data.size()));
    // Falls back to 20 seconds when the setting is zero or negative.
    lib->setopt(curl, CURLOPT_CONNECTTIMEOUT, long(settings.connectTimeout > 0 ? settings.connectTimeout : 20));
    lib->setopt(curl, CURLOPT_SERVER_RESPONSE_TIMEOUT, kReplyTimeoutSeconds);
    lib->setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    lib->setopt(curl, CURLOPT_LOW_SPEED_TIME, kReplyTimeoutSeconds);
    // The session is followed through the debug callback only, which keeps
    // no credentials; with VERBOSE and no callback libcurl would print the
    // AUTH lines to stderr, so both are always set together.
    lib->setopt(curl, CURLOPT_DEBUGFUNCTION, debugCallback);
    lib->setopt(curl, CURLOPT_DEBUGDATA, &session);
    lib->setopt(curl, CURLOPT_VERBOSE, 1L);

    const CURLcode code = lib->perform(curl);
    lib->cleanup(curl);  // closes the connection (QUIT) in every case
    // The recipient list is freed only after cleanup, since the handle refers to it until then.
    lib->slistFreeAll(rcpt);
    password.fill('\0');

    SendResult r;
    r.curlCode = int(code);
    r.transcript = session.transcript;
    r.ok = code == CURLE_OK;
    r.failure = classify(code, session);
    if (!r.ok) {
        // The error buffer is usually more specific than the generic text for the code.
        r.detail = QString::fromUtf8(errorBuffer).trimmed();
        if (r.detail.isEmpty())
            r.detail = QString::fromUtf8(lib->strerror(code));
        // Only a 4xx or 5xx reply counts as the relay's refusal. For example, a final "550 ..."
        // gives replyCode 550 and that text.
        if (session.lastReplyCode >= 400) {
            r.replyCode = session.lastReplyCode;
            r.serverText = session.lastReplyText;
        }
    }
    return r;
}

} // namespace mail

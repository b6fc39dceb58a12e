// Real SMTP sessions against the test relays on 127.0.0.1 (fixture
// "smtp_relay"): what arrives, what the relay saw, and how each failure is
// reported.

#include "MailRelay.h"
#include "platform/mail/SelkoMail.h"
#include "platform/mail/SmtpTransport.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>
#include <QUuid>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace mail;
using mailrelay::Relay;

namespace {

// Builds about 70 KB of PDF-like data. Because 31 is odd, i*31 takes every value from 0 to 255
// across each run of 256, so every byte value appears. The "\r\n.\r\n" at the start and end would
// end the SMTP DATA phase unless dot-stuffed, so arrival byte for byte proves the stuffing and its
// removal.
QByteArray pdfBytes()
{
    QByteArray b("%PDF-1.4\n%\xe2\xe3\xcf\xd3\r\n.\r\n");
    for (int i = 0; i < 70000; ++i)
        b += char((i * 31 + i / 256) & 0xff);
    return b + "\r\n.\r\n%%EOF\r\n";
}

// The transcript never holds the password, nor the Base64 lines of AUTH LOGIN.
void expectNoCredentials(const SendResult& r, const QString& password)
{
    // The transcript, detail and server text are searched as one string, so a secret leaking
    // through any of them is caught.
    const QString all = r.transcript.join('\n') + r.detail + r.serverText;
    for (const QString& secret : {password, mailrelay::password(), mailrelay::user()}) {
        if (secret.isEmpty())
            continue;
        // The relay user name is checked only in the Base64 form that AUTH LOGIN would carry. The
        // passwords are checked both in plain text and in Base64.
        if (secret != mailrelay::user()) {
            EXPECT_FALSE(all.contains(secret));
        }
        EXPECT_FALSE(all.contains(QString::fromLatin1(secret.toUtf8().toBase64())));
    }
}

// Eight characters of a fresh UUID make each subject distinct, so a lookup by subject cannot match
// a message sent by another test or run.
QString unique(const QString& prefix)
{
    return prefix + " " + QUuid::createUuid().toString(QUuid::WithoutBraces).left(8);
}

class SmtpTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_GT(mailrelay::port(Relay::Tls), 0) << "the relays are not running";
        pdfPath = dir.filePath("IMPRESSO.pdf");
        QFile f(pdfPath);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(pdfBytes());
    }

    // copy is passed through unchanged. The tests give it an address, blanks or nothing to cover
    // each copy case.
    ReportMail report(const QString& copy) const
    {
        ReportMail r;
        r.senderName = "DRA. ANA LÚCIA";
        r.replyTo = "ana@clinica.test";
        r.recipient = "maria@paciente.test";
        r.copy = copy;
        r.subject = unique("Plano Alimentar - JOSÉ DA CONCEIÇÃO");
        r.pdfPath = pdfPath;
        return r;
    }

    QTemporaryDir dir;
    QString pdfPath;
};

TEST_F(SmtpTest, ReportMailArrivesWithTheAttachmentByteForByte)
{
    const MailSettings settings = mailrelay::settings(Relay::Tls);
    const ReportMail r = report("copia@outro.test");
    // compose() produces the bytes and the Message-Id once. sendComposed then sends exactly those
    // bytes, which lets the test look the message up by id and compare got->raw with c.data.
    const Composed c = compose(reportMessage(settings, r));
    ASSERT_TRUE(c.ok) << c.error.toStdString();
    const SendResult res = sendComposed(settings, c);
    ASSERT_TRUE(res.ok) << res.errorText().toStdString();
    EXPECT_EQ(res.failure, Failure::None);
    expectNoCredentials(res, settings.password);

    const auto got = mailrelay::receivedById(Relay::Tls, c.messageId);
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(got->info.value("login").toString(), mailrelay::user());
    EXPECT_EQ(got->info.value("mail_from").toString(), "conta@clinica.test");
    // The copy makes two recipients, both To, and no Cc.
    QStringList rcpt;
    for (const QJsonValue& v : got->info.value("rcpt_tos").toArray())
        rcpt << v.toString();
    // rcpt_tos is the SMTP envelope. The copy must appear there after the recipient, otherwise it
    // would be listed in the headers but never delivered.
    EXPECT_EQ(rcpt, (QStringList{"maria@paciente.test", "copia@outro.test"}));
    const QJsonObject m = got->message();
    QStringList to;
    for (const QJsonValue& v : m.value("to").toArray())
        to << v.toObject().value("address").toString();
    EXPECT_EQ(to, (QStringList{"maria@paciente.test", "copia@outro.test"}));
    EXPECT_TRUE(m.value("cc").toArray().isEmpty());
    // Accented subject and name decode intact.
    EXPECT_EQ(m.value("subject").toString(), r.subject);
    EXPECT_EQ(m.value("from").toArray().at(0).toObject().value("name").toString(), "DRA. ANA LÚCIA");

    const QJsonArray parts = m.value("parts").toArray();
    ASSERT_EQ(parts.size(), 2);
    EXPECT_EQ(parts.at(0).toObject().value("text").toString(), reportBody());
    const QJsonObject pdf = parts.at(1).toObject();
    EXPECT_EQ(pdf.value("filename").toString(), "IMPRESSO.pdf");
    // Checking both size and SHA-256 shows the attachment survived Base64 encoding and the DATA
    // phase without a single byte changed.
    EXPECT_EQ(pdf.value("size").toInt(), pdfBytes().size());
    EXPECT_EQ(pdf.value("sha256").toString().toLatin1(),
              QCryptographicHash::hash(pdfBytes(), QCryptographicHash::Sha256).toHex());
    // What the relay received is what we composed (no dot left doubled).
    EXPECT_EQ(got->raw, c.data);
}

TEST_F(SmtpTest, ReportMailWithoutCopyGoesToOneRecipient)
{
    const MailSettings settings = mailrelay::settings(Relay::Tls);
    // A copy made only of blanks counts as no copy, so the envelope must hold a single recipient.
    const Composed c = compose(reportMessage(settings, report("  ")));
    const SendResult res = sendComposed(settings, c);
    ASSERT_TRUE(res.ok) << res.errorText().toStdString();
    const auto got = mailrelay::receivedById(Relay::Tls, c.messageId);
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(got->info.value("rcpt_tos").toArray().size(), 1);
}

TEST_F(SmtpTest, SupportMessageReachesTheSupportMailbox)
{
    const MailSettings settings = mailrelay::settings(Relay::Tls);
    SupportMail s;
    s.name = "JOÃO DA CONCEIÇÃO";
    s.email = "joao@cliente.test";
    s.subject = unique("NÃO CONSIGO IMPRIMIR");
    s.text = "Bom dia.\nO relatório não sai.\n.\nObrigado";
    // send() composes and sends in one step. The text contains a line holding a lone dot, which
    // has to come through the DATA phase unchanged for supportBody(s.text) to match.
    const SendResult res = send(settings, supportMessage(settings, s));
    ASSERT_TRUE(res.ok) << res.errorText().toStdString();
    const auto got = mailrelay::receivedBySubject(Relay::Tls, s.subject);
    ASSERT_EQ(got.size(), 1);
    const QJsonObject m = got.at(0).message();
    EXPECT_EQ(got.at(0).info.value("rcpt_tos").toArray().at(0).toString(), "suporte@selko.test");
    EXPECT_EQ(got.at(0).info.value("mail_from").toString(), "conta@clinica.test");
    EXPECT_EQ(m.value("from").toArray().at(0).toObject().value("name").toString(), s.name);
    EXPECT_EQ(m.value("reply_to").toArray().at(0).toObject().value("address").toString(), s.email);
    EXPECT_EQ(m.value("parts").toArray().at(0).toObject().value("text").toString(), supportBody(s.text));
}

// AUTH happens only inside TLS, after STARTTLS, on every session the
// secure relay saw.
TEST_F(SmtpTest, TheLoginTravelsOnlyInsideTls)
{
    const MailSettings settings = mailrelay::settings(Relay::Tls);
    ASSERT_TRUE(send(settings, reportMessage(settings, report(""))).ok);
    int auths = 0;
    // Every AUTH-prefixed event in the secure relay's log is counted, including events from
    // sessions of other tests. So the TLS check covers every login that relay ever saw.
    for (const QJsonObject& e : mailrelay::events(Relay::Tls)) {
        if (e.value("event").toString().startsWith("AUTH")) {
            ++auths;
            EXPECT_TRUE(e.value("tls").toBool()) << "AUTH in plain text, session " << e.value("session").toInt();
        }
        if (e.value("event").toString() == "AUTH") {
            EXPECT_EQ(e.value("arg").toString(), "LOGIN");
        }
    }
    EXPECT_GE(auths, 3);  // AUTH LOGIN, user name, password
}

// One row of the failure table. adjust breaks the working relay settings in one way; failure is
// the classification expected; connectionFailure is what isConnectionFailure() must report; inText
// may be empty, which any error text contains.
struct FailureCase {
    const char* name;
    void (*adjust)(MailSettings&);
    Failure failure;
    bool connectionFailure;
    const char* inText;  // expected within errorText()
};

// Lets gtest print a case by its name instead of dumping its raw bytes.
void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class SmtpFailureTest : public SmtpTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(SmtpFailureTest, IsReportedAndNothingIsDelivered)
{
    const FailureCase& k = GetParam();
    MailSettings settings = mailrelay::settings(Relay::Tls);
    k.adjust(settings);
    const Composed c = compose(reportMessage(settings, report("copia@outro.test")));
    ASSERT_TRUE(c.ok);
    QElapsedTimer t;
    t.start();
    const SendResult res = sendComposed(settings, c);
    // Each failure must be reported within five seconds, so an error that waits out a long timeout
    // before being reported fails here.
    EXPECT_LT(t.elapsed(), 5000) << "a failure must come quickly";
    EXPECT_FALSE(res.ok);
    EXPECT_EQ(res.failure, k.failure) << "curl " << res.curlCode << ": " << res.errorText().toStdString();
    EXPECT_EQ(res.isConnectionFailure(), k.connectionFailure);
    EXPECT_TRUE(res.errorText().contains(QString::fromUtf8(k.inText)))
        << res.errorText().toStdString();
    expectNoCredentials(res, settings.password);
    // The message id is looked for on all three relays, because some cases redirect the port to
    // another relay.
    for (Relay r : {Relay::Tls, Relay::Plain, Relay::NoAuthLogin})
        EXPECT_FALSE(mailrelay::receivedById(r, c.messageId, 0).has_value());
}

// Covers the certificate failures: no CA file, a CA file that does not exist, and a host name the
// relay's certificate does not match. All of them must end as Certificate and count as connection
// failures. The last argument names each test after FailureCase::name.
INSTANTIATE_TEST_SUITE_P(
    Cases, SmtpFailureTest,
    ::testing::Values(
        FailureCase{"WrongPassword", [](MailSettings& s) { s.password = "errada-123"; }, Failure::AuthRefused,
                    false, "535 5.7.8 Authentication credentials invalid"},
        FailureCase{"UnreachableRelay", [](MailSettings& s) { s.port = mailrelay::closedPort(); }, Failure::ConnectFailed,
                    true, ""},
        FailureCase{"UnknownCertificate", [](MailSettings& s) { s.caFile.clear(); }, Failure::Certificate, true,
                    "certificate"},
        FailureCase{"CertificateForAnotherName", [](MailSettings& s) { s.host = "localhost"; },
                    Failure::Certificate, true, ""},
        FailureCase{"MissingCaFile", [](MailSettings& s) { s.caFile = "/nao/existe/ca.pem"; },
                    Failure::Certificate, true, ""},
        FailureCase{"RelayWithoutLogin", [](MailSettings& s) { s.port = mailrelay::port(Relay::NoAuthLogin); },
                    Failure::AuthNotOffered, false, ""},
        FailureCase{"RelayWithoutTls", [](MailSettings& s) { s.port = mailrelay::port(Relay::Plain); },
                    Failure::TlsNotOffered, true, "STARTTLS"},
        FailureCase{"NoPassword", [](MailSettings& s) { s.password.clear(); }, Failure::NotConfigured, false,
                    "senha"},
        FailureCase{"MalformedHost", [](MailSettings& s) { s.host = "relay.test/x?y@z"; },
                    Failure::NotConfigured, false, ""}),
    [](const ::testing::TestParamInfo<FailureCase>& i) { return std::string(i.param.name); });

// A relay without STARTTLS, or one that lists it and then refuses it,
// lists AUTH LOGIN in plain text and would take the password: it must never
// see AUTH, nor any part of the message.
TEST_F(SmtpTest, RelayWithoutTlsNeverSeesTheLogin)
{
    // Plain offers no STARTTLS at all. TlsRefused lists it and then refuses the command. Both
    // sessions must stop before any AUTH or any part of the message is sent.
    for (Relay relay : {Relay::Plain, Relay::TlsRefused}) {
        const MailSettings settings = mailrelay::settings(relay);
        const SendResult res = send(settings, reportMessage(settings, report("")));
        EXPECT_FALSE(res.ok);
        EXPECT_EQ(res.failure, Failure::TlsNotOffered) << res.errorText().toStdString();
        EXPECT_TRUE(res.isConnectionFailure());
        EXPECT_EQ(res.errorBoxText(), "O servidor requer a conexão segura (TLS), não é possível continuar!");
        EXPECT_TRUE(res.detail.contains("STARTTLS")) << res.detail.toStdString();
        int ehlo = 0;
        for (const QJsonObject& e : mailrelay::events(relay)) {
            const QString ev = e.value("event").toString();
            // The comparison yields a bool, which adds as 0 or 1, so this counts the EHLO
            // greetings.
            ehlo += ev == "EHLO";
            EXPECT_FALSE(ev.startsWith("AUTH") || ev == "MAIL" || ev == "RCPT" || ev == "DATA")
                << ev.toStdString();
        }
        EXPECT_GE(ehlo, 1) << "the relay was not reached";
        EXPECT_TRUE(mailrelay::received(relay).isEmpty());
        // The relay listed AUTH LOGIN, and we still did not send it.
        EXPECT_TRUE(res.transcript.join('\n').contains("AUTH LOGIN"));
        // Lines the client sent begin with "> ". This check shows that the "AUTH LOGIN" found
        // above came only from the relay's replies.
        for (const QString& line : res.transcript)
            EXPECT_FALSE(line.startsWith("> AUTH")) << line.toStdString();
    }
    // A separate send to TlsRefused checks the reply code and text of the refusal itself.
    const SendResult refused = send(mailrelay::settings(Relay::TlsRefused),
                                    reportMessage(mailrelay::settings(Relay::TlsRefused), report("")));
    EXPECT_EQ(refused.replyCode, 454);
    EXPECT_TRUE(refused.serverText.startsWith("454 4.7.0")) << refused.serverText.toStdString();
}

TEST_F(SmtpTest, WrongPasswordGivesTheRelaysOwnText)
{
    MailSettings settings = mailrelay::settings(Relay::Tls);
    settings.password = "quase-certa";
    const SendResult res = send(settings, reportMessage(settings, report("")));
    EXPECT_EQ(res.failure, Failure::AuthRefused);
    // replyCode and serverText carry the relay's reply unchanged, which is why the error box can
    // end with serverText after the cause.
    EXPECT_EQ(res.replyCode, 535);
    EXPECT_EQ(res.serverText, "535 5.7.8 Authentication credentials invalid");
    // The cause in Portuguese and where it is set, then the relay's own text.
    EXPECT_TRUE(res.errorBoxText().startsWith(QString::fromUtf8("O servidor de e-mail recusou a conta ou a senha.")))
        << res.errorBoxText().toStdString();
    EXPECT_TRUE(res.errorBoxText().endsWith("\n\n" + res.serverText)) << res.errorBoxText().toStdString();
    // The AUTH exchange shows only as "[login]" lines.
    EXPECT_TRUE(res.transcript.contains("> AUTH LOGIN"));
    // The user name line and the password line are each masked as "> [login]", which is why
    // exactly two appear.
    EXPECT_EQ(res.transcript.count("> [login]"), 2);
}

TEST_F(SmtpTest, RefusedMessageIsNotSent)
{
    const MailSettings settings = mailrelay::settings(Relay::Tls);
    Message m = reportMessage(settings, report(""));
    // The address embeds a CRLF followed by a second RCPT command. The message must be refused
    // before any connection is made, which the empty transcript shows.
    m.to = {{"", "maria@paciente.test\r\nRCPT TO:<x@y.test>"}};
    const SendResult res = send(settings, m);
    EXPECT_EQ(res.failure, Failure::InvalidMessage);
    EXPECT_TRUE(res.transcript.isEmpty()) << "nothing may be sent";
    EXPECT_FALSE(res.errorText().isEmpty());
}

} // namespace

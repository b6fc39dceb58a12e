// Message composition on its own: what we write is read back by Python's
// e-mail package (an independent parser), and the wire format is checked
// line by line.

#include "MailRelay.h"
#include "platform/mail/MimeMessage.h"
#include "platform/mail/SelkoMail.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>
#include <QTimeZone>

using namespace mail;

namespace {

// Builds a binary attachment that must survive base64 and SMTP unchanged: a PDF-like prefix, 40
// rounds of 256 bytes, and a suffix with a lone-dot line.
QByteArray pdfLikeBytes()
{
    // Every byte value, CR/LF pairs and lines of a lone dot: nothing of it
    // may change on the way.
    QByteArray b("%PDF-1.4\r\n.\r\n..\n\r");
    // Since 7 is odd, i*7 covers all 256 byte values in each round; adding the round number shifts
    // where each value lands. The 40 rounds give 10240 bytes in all.
    for (int round = 0; round < 40; ++round)
        for (int i = 0; i < 256; ++i)
            b += char((i * 7 + round) & 0xff);
    b += "\r\n.\r\n%%EOF";
    return b;
}

// Settings with only the fields composition reads; no port or certificate is needed because
// nothing is sent.
MailSettings account()
{
    MailSettings s;
    s.host = "smtp.clinica.test";
    s.account = "conta@clinica.test";
    s.password = "x";
    s.supportMailbox = "suporte@selko.test";
    return s;
}

// Checks failures without aborting the test, then returns Python's reading of the message. Each
// strict problem becomes its own failure, with the first 3000 bytes of data shown. The check for
// the key catches a script output that skipped the strict pass, which an empty list would
// otherwise hide.
QJsonObject parsed(const Composed& c)
{
    EXPECT_TRUE(c.ok) << c.error.toStdString();
    const QJsonObject o = mailrelay::parseMessage(c.data);
    EXPECT_FALSE(o.isEmpty()) << "Python could not read the message";
    // A strict reader finds nothing wrong either (the lenient one above
    // forgives an encoded-word with a blank inside).
    for (const QJsonValue& p : o.value("strict_problems").toArray())
        ADD_FAILURE() << p.toString().toStdString() << "\n" << c.data.left(3000).constData();
    EXPECT_TRUE(o.contains("strict_problems"));
    return o;
}

// One header as it stands in the message, its folds included ("" when absent).
QByteArray rawHeader(const QByteArray& data, const QByteArray& name)
{
    // The leading CRLF lets the first header match the same "\r\n"+name search as the others. For
    // "A: 1\r\nB: 2\r\n\r\nbody" the blank line is found at 10, left(12) keeps both header lines,
    // and head becomes "\r\nA: 1\r\nB: 2\r\n".
    const QByteArray head = "\r\n" + data.left(data.indexOf("\r\n\r\n") + 2);
    const qsizetype at = head.indexOf("\r\n" + name + ":");
    if (at < 0)
        return {};
    // The search starts past the CRLF in front of the name. It moves line by line and stops when
    // the next line starts with neither a blank nor a tab, so folded lines stay in. The result
    // runs from the name through the final CRLF.
    qsizetype end = at + 2;
    do
        end = head.indexOf("\r\n", end) + 2;
    while (end < head.size() && (head.at(end) == ' ' || head.at(end) == '\t'));
    return head.mid(at + 2, end - at - 2);
}

// The text of an unstructured header or a display name read by the rules of
// RFC 2047 and nothing more lenient: an encoded-word is a whole
// white-space-free token "=?charset?Q?text?=" of at most 75 characters whose
// text holds only letters, digits, !*+-/, "_" for a blank and =XX; blanks
// between two adjacent encoded-words are dropped, every other run of
// blanks (a fold included) reads as one blank. Anything else fails the test.
QString strictDecode(const QByteArray& value)
{
    QByteArray unfolded = value;
    // Unfolding removes only a CRLF that comes before a blank or tab; any other CR or LF that
    // remains shows a malformed fold.
    unfolded.replace("\r\n ", " ").replace("\r\n\t", "\t");
    EXPECT_FALSE(unfolded.contains('\r') || unfolded.contains('\n')) << value.constData();
    QString out;
    bool lastEncoded = false;
    bool first = true;
    // simplified() turns every run of blanks and tabs into one blank, so splitting on ' ' yields
    // the tokens.
    for (const QByteArray& token : unfolded.simplified().split(' ')) {
        // A token that only contains "?=" also counts as encoded. An encoded-word glued to plain
        // text then fails the whole-word check instead of passing as plain text.
        const bool looksEncoded = token.startsWith("=?") || token.contains("?=");
        if (!looksEncoded) {
            if (!first)
                out += ' ';
            out += QString::fromLatin1(token);
            lastEncoded = false;
            first = false;
            continue;
        }
        // "=?UTF-8?Q?a_b?=" splits on '?' into "=", "UTF-8", "Q", "a_b", "=", five fields. A '?'
        // in the text, or text after the closing "?=", changes the count and is refused.
        const QList<QByteArray> f = token.split('?');
        if (!(f.size() == 5 && f[0] == "=" && f[4] == "=" && (f[2] == "Q" || f[2] == "q"))) {
            ADD_FAILURE() << "not a whole Q encoded-word: " << token.constData() << " in\n" << value.constData();
            return {};
        }
        EXPECT_LE(token.size(), 75) << token.constData();
        EXPECT_FALSE(f[3].contains("=20")) << "a blank written =20 instead of _: " << token.constData();
        QByteArray bytes;
        for (qsizetype i = 0; i < f[3].size(); ++i) {
            const char ch = f[3].at(i);
            if (ch == '_') {
                bytes += ' ';
            } else if (ch == '=') {
                bool ok = false;
                // The byte is appended before it is checked, but on any failure the function
                // returns at once. Failures are non-hex digits, fewer than two characters left, or
                // lowercase hex: "=C3" gives 0xC3, while "=c3" fails.
                bytes += char(f[3].mid(i + 1, 2).toInt(&ok, 16));
                if (!ok || i + 2 >= f[3].size() || f[3].mid(i + 1, 2) != f[3].mid(i + 1, 2).toUpper()) {
                    ADD_FAILURE() << "bad =XX in " << token.constData();
                    return {};
                }
                i += 2;
            } else if (QByteArray("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789!*+-/").contains(ch)) {
                bytes += ch;
            } else {
                ADD_FAILURE() << "character '" << ch << "' may not stand in a Q encoded-word: " << token.constData();
                return {};
            }
        }
        const QByteArray charset = f[1].toUpper();
        EXPECT_TRUE(charset == "ISO-8859-1" || charset == "UTF-8") << token.constData();
        // A blank is written only when the previous token was plain text; between two
        // encoded-words it is dropped, as the strict rules require.
        if (!first && !lastEncoded)
            out += ' ';
        out += charset == "UTF-8" ? QString::fromUtf8(bytes) : QString::fromLatin1(bytes);
        lastEncoded = true;
        first = false;
    }
    return out;
}

QStringList strings(const QJsonValue& v)
{
    QStringList out;
    for (const QJsonValue& x : v.toArray())
        out << x.toString();
    return out;
}

// Takes the bare address of each entry and drops the display names.
QStringList addresses(const QJsonObject& o, const char* field)
{
    QStringList out;
    for (const QJsonValue& x : o.value(field).toArray())
        out << x.toObject().value("address").toString();
    return out;
}

QString displayName(const QJsonObject& o, const char* field)
{
    // Reads only the first entry of the field, the one the From tests set.
    return o.value(field).toArray().first().toObject().value("name").toString();
}

// Lines end in CRLF, no bare CR or LF, 7-bit only, header lines within 78
// columns and body lines within 76 (998 is the hard limit).
void expectWireFormat(const QByteArray& data)
{
    // ASSERTs stop at the first bad byte, so one failure is reported instead of thousands.
    ASSERT_TRUE(data.endsWith("\r\n"));
    for (qsizetype i = 0; i < data.size(); ++i) {
        const char c = data.at(i);
        // Allows printable ASCII from 0x20 to 0x7e plus CR, LF and tab; DEL and every 8-bit byte
        // are refused.
        ASSERT_FALSE(uchar(c) > 0x7e || (uchar(c) < 0x20 && c != '\r' && c != '\n' && c != '\t'))
            << "byte " << int(uchar(c)) << " at " << i;
        if (c == '\n') {
            ASSERT_TRUE(i > 0 && data.at(i - 1) == '\r') << "bare LF at " << i;
        }
        if (c == '\r') {
            ASSERT_TRUE(i + 1 < data.size() && data.at(i + 1) == '\n') << "bare CR at " << i;
        }
    }
    // The headers end at the first blank line. Requiring a position above 0 means at least one
    // header comes before it.
    const qsizetype headerEnd = data.indexOf("\r\n\r\n");
    ASSERT_GT(headerEnd, 0);
    const QList<QByteArray> headerLines = data.left(headerEnd).split('\n');
    for (QByteArray l : headerLines) {
        l.replace("\r", "");
        EXPECT_LE(l.size(), 78) << l.constData();
        // A line of only blanks inside the headers would read as a fold that adds nothing, so it
        // is refused.
        EXPECT_FALSE(!l.isEmpty() && l.trimmed().isEmpty()) << "whitespace-only header line";
    }
    for (QByteArray l : data.mid(headerEnd + 4).split('\n')) {
        l.replace("\r", "");
        EXPECT_LE(l.size(), 78) << l.constData();
    }
}

// Each test gets a fresh temporary folder holding IMPRESSO.pdf with pdfLikeBytes(); the folder
// goes away with the fixture.
class ComposeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        pdfPath = dir.filePath("IMPRESSO.pdf");
        QFile f(pdfPath);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(pdfLikeBytes());
    }
    QTemporaryDir dir;
    QString pdfPath;
};

TEST_F(ComposeTest, ReportMailHasTheHeadersPartsAndAttachment)
{
    ReportMail r;
    r.senderName = "DRA. ANA LÚCIA";
    r.replyTo = "ana@clinica.test, recepcao@clinica.test";
    // The blanks around the recipient must be trimmed from the To header and from the envelope.
    r.recipient = "  maria@paciente.test ";
    r.copy = "copia@outro.test";
    r.subject = "Plano Alimentar - JOSÉ DA CONCEIÇÃO";
    r.pdfPath = pdfPath;
    const Composed c = compose(reportMessage(account(), r));
    const QJsonObject o = parsed(c);
    expectWireFormat(c.data);

    EXPECT_EQ(o.value("subject").toString(), r.subject);
    EXPECT_EQ(displayName(o, "from"), r.senderName);
    EXPECT_EQ(addresses(o, "from"), QStringList{"conta@clinica.test"});
    EXPECT_EQ(addresses(o, "reply_to"), (QStringList{"ana@clinica.test", "recepcao@clinica.test"}));
    // The copy is a second To; there is no Cc header.
    EXPECT_EQ(addresses(o, "to"), (QStringList{"maria@paciente.test", "copia@outro.test"}));
    EXPECT_FALSE(strings(o.value("header_names")).contains("Cc", Qt::CaseInsensitive));
    // The envelope recipients keep the header order: the recipient first, then the copy.
    EXPECT_EQ(c.recipients, (QList<QByteArray>{"maria@paciente.test", "copia@outro.test"}));
    EXPECT_EQ(c.envelopeFrom, "conta@clinica.test");
    EXPECT_EQ(o.value("priority").toString(), "1");
    EXPECT_EQ(o.value("receipt_to").toString(), "conta@clinica.test");
    EXPECT_TRUE(o.value("date_valid").toBool()) << o.value("date").toString().toStdString();
    EXPECT_EQ(o.value("message_id").toString().toLatin1(), c.messageId);
    EXPECT_EQ(o.value("mime_version").toString(), "1.0");
    EXPECT_EQ(o.value("content_type").toString(), "multipart/mixed");
    EXPECT_TRUE(o.value("defects").toArray().isEmpty());

    const QJsonArray parts = o.value("parts").toArray();
    ASSERT_EQ(parts.size(), 2);
    const QJsonObject text = parts.at(0).toObject();
    EXPECT_EQ(text.value("content_type").toString(), "text/plain");
    EXPECT_EQ(text.value("charset").toString(), "iso-8859-1");
    EXPECT_EQ(text.value("transfer_encoding").toString(), "quoted-printable");
    EXPECT_EQ(text.value("text").toString(), reportBody());
    EXPECT_EQ(reportBody().count('\n'), 9);

    const QJsonObject pdf = parts.at(1).toObject();
    EXPECT_EQ(pdf.value("content_type").toString(), "application/pdf");
    EXPECT_EQ(pdf.value("charset").toString(), "iso-8859-1");
    EXPECT_EQ(pdf.value("filename").toString(), "IMPRESSO.pdf");
    EXPECT_EQ(pdf.value("disposition").toString(), "attachment");
    EXPECT_EQ(pdf.value("description").toString(), "multipart-1");
    EXPECT_EQ(pdf.value("transfer_encoding").toString(), "base64");
    // Comparing hashes proves the base64 round trip gave back every byte of the file.
    EXPECT_EQ(pdf.value("sha256").toString().toLatin1(),
              QCryptographicHash::hash(pdfLikeBytes(), QCryptographicHash::Sha256).toHex());
    EXPECT_TRUE(pdf.value("defects").toArray().isEmpty());
}

TEST_F(ComposeTest, ReportMailWithoutCopyHasOneRecipient)
{
    ReportMail r;
    r.senderName = "Dr. Paulo";
    // An empty reply list must leave out the Reply-To header entirely, not write an empty one.
    r.replyTo = "";
    r.recipient = "maria@paciente.test";
    // A copy of blanks only counts as no copy.
    r.copy = "   ";
    r.subject = "Financeiro";
    r.pdfPath = pdfPath;
    const Composed c = compose(reportMessage(account(), r));
    const QJsonObject o = parsed(c);
    EXPECT_EQ(addresses(o, "to"), QStringList{"maria@paciente.test"});
    EXPECT_EQ(c.recipients, QList<QByteArray>{"maria@paciente.test"});
    EXPECT_FALSE(strings(o.value("header_names")).contains("Reply-To", Qt::CaseInsensitive));
}

TEST_F(ComposeTest, ReportMailIsRefusedWhenThePdfIsMissing)
{
    ReportMail r;
    r.recipient = "maria@paciente.test";
    r.pdfPath = dir.filePath("nao-existe.pdf");
    const Composed c = compose(reportMessage(account(), r));
    EXPECT_FALSE(c.ok);
    // The error names the missing file, and no data is produced.
    EXPECT_TRUE(c.error.contains("nao-existe.pdf")) << c.error.toStdString();
    EXPECT_TRUE(c.data.isEmpty());
}

// The From display name is the typed name, but the address and envelope sender stay the account's.
// The typed address gets answers and the read receipt, and the message goes to the support mailbox
// from the settings.
TEST(Compose, SupportMessageGoesFromTheAccountWithTheTypedAddressForAnswers)
{
    SupportMail s;
    s.name = "JOÃO DA SILVA";
    s.email = "joao@cliente.test";
    s.subject = "DÚVIDA SOBRE O CARDÁPIO";
    // Line breaks of every kind, a dot alone on a line, "=" signs, a tab,
    // trailing blanks and a line far longer than 76 columns.
    s.text = QString("Olá,\r\nlinha dois\nlinha três\r.\n..\nsoma = 3 =?x?= \tfim   \n")
        + QString("açúcar ").repeated(40) + "\nfim";
    const Composed c = compose(supportMessage(account(), s));
    const QJsonObject o = parsed(c);
    expectWireFormat(c.data);

    EXPECT_EQ(displayName(o, "from"), s.name);
    EXPECT_EQ(addresses(o, "from"), QStringList{"conta@clinica.test"});
    EXPECT_EQ(c.envelopeFrom, "conta@clinica.test");
    EXPECT_EQ(addresses(o, "reply_to"), QStringList{"joao@cliente.test"});
    EXPECT_EQ(o.value("receipt_to").toString(), "joao@cliente.test");
    EXPECT_EQ(addresses(o, "to"), QStringList{"suporte@selko.test"});
    EXPECT_EQ(o.value("subject").toString(), s.subject);
    EXPECT_EQ(o.value("priority").toString(), "1");
    EXPECT_EQ(o.value("content_type").toString(), "text/plain");
    const QJsonArray parts = o.value("parts").toArray();
    ASSERT_EQ(parts.size(), 1);
    EXPECT_EQ(parts.at(0).toObject().value("charset").toString(), "iso-8859-1");
    QString expected = s.text;
    // Python reads the body with every CRLF and lone CR turned into LF, so the expected text is
    // normalized the same way before the footer is added.
    expected.replace("\r\n", "\n").replace('\r', '\n');
    EXPECT_EQ(parts.at(0).toObject().value("text").toString(),
              expected + "\n- - - - - -\nEMAIL ENVIADO AUTOMATICAMENTE ATRAVÉS DO PROGRAMA SELKO 1.0.\n\n");
    // No line of the data may read as the end of the SMTP data.
    EXPECT_FALSE(c.data.contains("\r\n.\r\n"));
    // No line of the data may be a lone dot or start with two dots, so the message reads the same
    // whatever the SMTP sender does with leading dots.
    EXPECT_FALSE(c.data.contains("\r\n.."));
}

// Subjects and display names, read back exactly; the charset is
// ISO-8859-1 when the text fits in it, UTF-8 otherwise.
TEST(Compose, HeaderTextsDecodeIntact)
{
    struct Case {
        QString subject;
        QString name;
        const char* charset;  // expected in the raw headers, nullptr for none
    };
    // Five repetitions with the last blank trimmed give a subject long enough to need several
    // encoded-words.
    const QString longAccented = QString("Acompanhamento Gráfico - MARIA DA CONCEIÇÃO ÁVILA ").repeated(5).trimmed();
    // Every character is ASCII, yet an ISO-8859-1 encoded-word is expected: the 120-character run
    // is longer than a header line may be.
    const QString longAscii = "Historico " + QString(120, 'x') + " fim";
    const Case cases[] = {
        {"Plano Alimentar - JOSÉ DA CONCEIÇÃO", "DRA. ANA LÚCIA", "=?ISO-8859-1?Q?"},
        {longAccented, "Nutricionista Responsável Técnica Com Um Nome Muito Comprido Mesmo", "=?ISO-8859-1?Q?"},
        {"Receita", "Dr. Silva, \"Nutri\" (CRN 123)", nullptr},
        {"Cardápio – “semana” €", "Zoë – Ω", "=?UTF-8?Q?"},
        {"literal =?ISO-8859-1?Q?nada?= aqui", "Ana =?x?=", "=?ISO-8859-1?Q?"},
        {longAscii, "Paulo", "=?ISO-8859-1?Q?"},
        {"Hiostórico", "", "=?ISO-8859-1?Q?"},
        {"Gestante", "ÁÉÍ ÓÚÇ ÃÕÊ ÂÔÀ ÁÉÍ ÓÚÇ ÃÕÊ ÂÔÀ ÁÉÍ ÓÚÇ", "=?ISO-8859-1?Q?"},
    };
    for (const Case& k : cases) {
        Message m;
        m.from = {k.name, "conta@clinica.test"};
        m.to = {{"", "a@b.test"}};
        m.subject = k.subject;
        m.text = "x";
        const Composed c = compose(m);
        const QJsonObject o = parsed(c);
        expectWireFormat(c.data);
        EXPECT_EQ(o.value("subject").toString(), k.subject);
        EXPECT_EQ(displayName(o, "from"), k.name) << k.name.toStdString();
        EXPECT_EQ(addresses(o, "from"), QStringList{"conta@clinica.test"});
        if (k.charset) {
            // The charset is searched for only in the header block, before the first blank line.
            EXPECT_TRUE(c.data.left(c.data.indexOf("\r\n\r\n")).contains(k.charset)) << c.data.constData();
        }
    }
}

// The header bytes themselves, for accented subjects and display names with
// blanks, long enough to be folded: each encoded-word whole on one line, no
// white space inside it, blanks written "_", every line within 78 columns
// and every fold a CRLF before a blank; read by the strict rules the text
// comes back exactly.
TEST(Compose, EncodedHeadersAreWrittenAsTheStandardSays)
{
    struct Case {
        QString subject;
        QString name;
    };
    const Case cases[] = {
        {"Plano Alimentar - JOSÉ DA CONCEIÇÃO", "DRA. ANA LÚCIA"},
        {"Acompanhamento Gráfico - MARIA DA CONCEIÇÃO ÁVILA DOS SANTOS PEREIRA DE ARAÚJO",
         "Nutricionista Responsável Técnica Maria da Conceição"},
        {"Avaliação Antropométrica e Recomendações Nutricionais - JOÃO PAULO DE ASSUNÇÃO",
         "ÁÉÍ ÓÚÇ ÃÕÊ ÂÔÀ ÁÉÍ ÓÚÇ ÃÕÊ ÂÔÀ ÁÉÍ ÓÚÇ ÃÕÊ"},
        {"Cardápio da “semana” – José Antônio – 10 € por refeição, café e lanche da tarde",
         "Zoë Ω Ávila da Silva – Clínica de Nutrição"},
        {"São  dois   espaços e três   no meio", "Dra.  Lúcia   Antônia"},
    };
    for (const Case& k : cases) {
        Message m;
        m.from = {k.name, "conta@clinica.test"};
        m.to = {{"", "a@b.test"}};
        m.subject = k.subject;
        m.text = "x";
        const Composed c = compose(m);
        ASSERT_TRUE(c.ok) << c.error.toStdString();
        const QByteArray subject = rawHeader(c.data, "Subject");
        const QByteArray from = rawHeader(c.data, "From");
        ASSERT_TRUE(subject.startsWith("Subject: ")) << c.data.constData();
        ASSERT_TRUE(from.startsWith("From: ")) << c.data.constData();
        for (const QByteArray& h : {subject, from}) {
            // Dropping the final CRLF and splitting on LF leaves a CR at the end of every line but
            // the last, which is trimmed before measuring.
            const QList<QByteArray> lines = h.chopped(2).split('\n');
            for (int i = 0; i < lines.size(); ++i) {
                const QByteArray l = i + 1 < lines.size() ? lines[i].chopped(1) : lines[i];
                EXPECT_LE(l.size(), 78) << l.constData();
                if (i > 0) {
                    EXPECT_TRUE(l.startsWith(' ')) << "a fold without a blank: " << h.constData();
                }
            }
        }
        // Long enough to be folded: the rules at the fold are tested too.
        EXPECT_TRUE(subject.chopped(2).contains("\r\n ")) << subject.constData();
        // mid(9) skips "Subject: " and chopped(2) the ending CRLF, so only the encoded value is
        // decoded.
        EXPECT_EQ(strictDecode(subject.mid(9).chopped(2)), k.subject)
            << subject.constData();
        // The last '<' separates the display name from the address, even if the name itself holds
        // a '<'.
        const qsizetype angle = from.lastIndexOf('<');
        ASSERT_GT(angle, 0) << from.constData();
        // mid(6) skips "From: ". The name is compared after simplified() because strict decoding
        // collapses runs of plain blanks.
        EXPECT_EQ(strictDecode(from.mid(6, angle - 6)), QString(k.name).simplified()) << from.constData();
        EXPECT_EQ(from.mid(angle).trimmed(), "<conta@clinica.test>");
        // Also runs the Python and strict-parser checks on the same message.
        parsed(c);
    }
    // The report e-mail as the program sends it.
    ReportMail r;
    r.senderName = "Nutricionista Responsável Técnica Maria da Conceição";
    r.recipient = "maria@paciente.test";
    r.subject = "Acompanhamento Gráfico - MARIA DA CONCEIÇÃO ÁVILA DOS SANTOS";
    r.pdfPath = QString();
    Message m = reportMessage(account(), r);
    // Clearing the attachments leaves only headers and text to compose, with no PDF behind the
    // empty path.
    m.attachments.clear();
    const Composed c = compose(m);
    ASSERT_TRUE(c.ok) << c.error.toStdString();
    EXPECT_EQ(strictDecode(rawHeader(c.data, "Subject").mid(9).chopped(2)), r.subject);
    const QByteArray from = rawHeader(c.data, "From");
    EXPECT_EQ(strictDecode(from.mid(6, from.lastIndexOf('<') - 6)), r.senderName) << from.constData();
    parsed(c);
}

TEST(Compose, TextOutsideLatin1IsSentAsUtf8)
{
    Message m;
    m.from = {"", "conta@clinica.test"};
    m.to = {{"", "a@b.test"}};
    // The euro sign and the curly quotes are outside Latin-1, which forces UTF-8 for the text
    // part.
    m.text = "Preço: 10 € – “ok”\n";
    const Composed c = compose(m);
    const QJsonObject o = parsed(c);
    const QJsonObject part = o.value("parts").toArray().at(0).toObject();
    EXPECT_EQ(part.value("charset").toString(), "utf-8");
    EXPECT_EQ(part.value("text").toString(), m.text);
}

// Text typed or read from the database never brings a header of its own:
// names, subjects and file names lose their line breaks, addresses with one
// are refused.
TEST(Compose, LineBreaksInHeaderValues)
{
    Message m;
    // Each value tries to start a header of its own with a line break.
    m.from = {"ANA\r\nBcc: intruso@evil.test", "conta@clinica.test"};
    m.to = {{"", "a@b.test"}};
    m.subject = "Receita\r\nX-Injetado: 1\n\rfim";
    m.text = "x";
    Attachment a;
    a.fileName = "IMPRESSO\r\nX-Outro: 2.pdf";
    a.data = "abc";
    m.attachments << a;
    const Composed c = compose(m);
    const QJsonObject o = parsed(c);
    const QStringList names = strings(o.value("header_names"));
    EXPECT_FALSE(names.contains("Bcc", Qt::CaseInsensitive));
    EXPECT_FALSE(names.contains("X-Injetado", Qt::CaseInsensitive));
    EXPECT_FALSE(c.data.contains("\r\nX-Outro"));
    // In names and subjects each run of line breaks becomes one blank, so "\r\n" and "\n\r" both
    // read as a single blank.
    EXPECT_EQ(displayName(o, "from"), "ANA Bcc: intruso@evil.test");
    EXPECT_EQ(o.value("subject").toString(), "Receita X-Injetado: 1 fim");
    // Part 0 is the text, so the attachment is part 1; in file names the line breaks are dropped
    // with no blank in their place.
    EXPECT_EQ(o.value("parts").toArray().at(1).toObject().value("filename").toString(), "IMPRESSOX-Outro: 2.pdf");

    // Unlike names, every field holding an address must be refused outright. The error must stay
    // on one line and no data may be produced.
    struct Bad {
        const char* what;
        void (*apply)(Message&);
    };
    const Bad bad[] = {
        {"To", [](Message& x) { x.to = {{"", "a@b.test\r\nBcc: c@d.test"}}; }},
        {"Cc", [](Message& x) { x.cc = {{"", "c@d.test\nBcc: e@f.test"}}; }},
        {"Reply-To", [](Message& x) { x.replyTo = {{"", "r@d.test\rX: y"}}; }},
        {"From", [](Message& x) { x.from.email = "conta@clinica.test\r\nBcc: c@d.test"; }},
        {"receipt", [](Message& x) { x.readReceiptTo = "r@d.test\r\nX: y"; }},
        {"envelope", [](Message& x) { x.envelopeFrom = "conta@clinica.test>\r\nRCPT TO:<x@y.test"; }},
    };
    for (const Bad& b : bad) {
        Message x;
        x.from = {"", "conta@clinica.test"};
        x.to = {{"", "a@b.test"}};
        x.text = "x";
        b.apply(x);
        const Composed r = compose(x);
        EXPECT_FALSE(r.ok) << b.what;
        EXPECT_FALSE(r.error.isEmpty()) << b.what;
        EXPECT_FALSE(r.error.contains('\r') || r.error.contains('\n')) << b.what;
        EXPECT_TRUE(r.data.isEmpty()) << b.what;
    }
}

TEST(Compose, AddressesAreTrimmedAtTheEnds)
{
    Message m;
    // Blanks, tabs and a CRLF at the ends of an address are trimmed, not refused; only a break
    // inside the value is refused.
    m.from = {"", " conta@clinica.test\t"};
    m.to = {{"", "a@b.test\r\n"}};
    m.text = "x";
    const Composed c = compose(m);
    ASSERT_TRUE(c.ok) << c.error.toStdString();
    EXPECT_EQ(c.recipients, QList<QByteArray>{"a@b.test"});
    // With no display name, the bare address is written without angle brackets.
    EXPECT_TRUE(c.data.contains("\r\nTo: a@b.test\r\n"));
}

TEST(Compose, AttachmentNamesDecodeIntact)
{
    const QString names[] = {
        "IMPRESSO.pdf",
        "Plano Alimentar - JOSÉ DA CONCEIÇÃO.pdf",
        "Relatorio " + QString(90, 'x') + ".pdf",
        "Cardápio “semana”.pdf",
        "a \"b\" c.pdf",
    };
    for (const QString& name : names) {
        Message m;
        m.from = {"", "conta@clinica.test"};
        m.to = {{"", "a@b.test"}};
        Attachment a;
        a.fileName = name;
        a.data = "conteudo";
        a.contentType = "application/pdf";
        m.attachments << a;
        const Composed c = compose(m);
        const QJsonObject o = parsed(c);
        expectWireFormat(c.data);
        const QJsonObject part = o.value("parts").toArray().at(1).toObject();
        EXPECT_EQ(part.value("filename").toString(), name);
        EXPECT_TRUE(part.value("defects").toArray().isEmpty()) << name.toStdString();
    }
}

TEST(Compose, NoRecipientIsRefused)
{
    Message m;
    m.from = {"", "conta@clinica.test"};
    m.text = "x";
    // A message with no To at all is refused.
    EXPECT_FALSE(compose(m).ok);
    // A To of blanks only trims to empty and gets the missing-address error, not an
    // invalid-address one.
    m.to = {{"", "   "}};
    const Composed c = compose(m);
    EXPECT_FALSE(c.ok);
    EXPECT_EQ(c.error, "Um endereço de email não foi informado.");
}

// A refused address is named with the field it came from, so the user knows
// what to correct.
TEST(Compose, ARefusedAddressNamesItsField)
{
    struct Case {
        const char* name;
        Message message;
        const char* error;
    };
    // The bad value sits in the copy field. The error must use that field's label from the form,
    // not the header name.
    ReportMail copia{"DRA. ANA", "clinica@exemplo.com.br", "paciente@exemplo.com.br", "fulano@", "Plano", ""};
    // Only the bad entry of the comma-separated reply list is named, with the label of the program
    // settings where it is entered.
    ReportMail resposta{"DRA. ANA", "clinica@exemplo.com.br, recepcao(arroba)exemplo", "paciente@exemplo.com.br", "", "Plano", ""};
    ReportMail para{"DRA. ANA", "", "paciente@@exemplo.com.br", "", "Plano", ""};
    SupportMail suporte{"ANA", "ana@exemplo", "Dúvida", "Texto"};
    MailSettings semSuporte = account();
    // The support mailbox comes from the installation's e-mail settings, and its error says so.
    semSuporte.supportMailbox = "suporte.exemplo.com";
    const Case cases[] = {
        {"CC", reportMessage(account(), copia), "O endereço de email \"fulano@\" informado em \"CC:\" não é válido."},
        {"one entry of the reply list", reportMessage(account(), resposta),
         "O endereço de email \"recepcao(arroba)exemplo\" informado em \"E-mail:\" das configurações do programa não é válido."},
        {"Para", reportMessage(account(), para),
         "O endereço de email \"paciente@@exemplo.com.br\" informado em \"Para:\" não é válido."},
        {"typed reply address", supportMessage(account(), suporte),
         "O endereço de email \"ana@exemplo\" informado em \"Email para Resposta:\" não é válido."},
        {"support mailbox", supportMessage(semSuporte, SupportMail{"ANA", "ana@exemplo.com", "Dúvida", "Texto"}),
         "O endereço de email \"suporte.exemplo.com\" informado em \"Suporte\" das configurações de e-mail da "
         "instalação não é válido."},
    };
    for (const Case& c : cases) {
        const Composed r = compose(c.message);
        EXPECT_FALSE(r.ok) << c.name;
        EXPECT_EQ(r.error, QString::fromUtf8(c.error)) << c.name;
    }
}

TEST(Compose, AddressValidation)
{
    for (const char* good : {"a@b.co", "maria.silva+nutri@clinica.com.br", "x_y-z@sub-domain.example.org",
                             "O'Neil@mail.test"})
        EXPECT_TRUE(isValidAddress(good)) << good;
    // Refused forms include a domain without a dot, a bracketed IP literal, an empty label, a
    // leading or doubled dot, a non-ASCII letter, a quote, an underscore in the domain, and more
    // than one address.
    for (const char* bad : {"", "a", "a@", "@b.test", "a@b", "a@@b.test", "a b@c.test", "a@b .test",
                            "<a@b.test>", "a@b.test,c@d.test", "a@-b.test", "a@b..test", ".a@b.test",
                            "a..b@c.test", "a@b.test\r\n", "jo\u00e3o@b.test", "a\"b@c.test", "a@b_c.test",
                            "a@[127.0.0.1]"})
        EXPECT_FALSE(isValidAddress(QString::fromUtf8(bad))) << bad;
    // Commas and semicolons both separate entries, ends are trimmed, and empty entries are
    // dropped.
    EXPECT_EQ(splitAddressList(" a@b.test, ;c@d.test ;; "), (QStringList{"a@b.test", "c@d.test"}));
}

TEST(Compose, DateIsRfc5322WithTheZoneOffset)
{
    // An offset of -3*3600 = -10800 s is written "-0300".
    const QDateTime brt(QDate(2025, 12, 16), QTime(9, 5, 7), QTimeZone(-3 * 3600));
    EXPECT_EQ(mime::formatDate(brt), "Tue, 16 Dec 2025 09:05:07 -0300");
    // An offset of 5*3600+1800 = 19800 s, five and a half hours, is written "+0530".
    const QDateTime ist(QDate(2024, 2, 29), QTime(23, 59, 0), QTimeZone(5 * 3600 + 1800));
    EXPECT_EQ(mime::formatDate(ist), "Thu, 29 Feb 2024 23:59:00 +0530");
    const QDateTime utc(QDate(2026, 1, 4), QTime(0, 0, 0), QTimeZone::utc());
    // The day of the month is written without a leading zero ("4 Jan").
    EXPECT_EQ(mime::formatDate(utc), "Sun, 4 Jan 2026 00:00:00 +0000");

    Message m;
    m.from = {"", "conta@clinica.test"};
    m.to = {{"", "a@b.test"}};
    m.date = brt;
    // When a date is given, the composed data starts with the Date header.
    EXPECT_TRUE(compose(m).data.startsWith("Date: Tue, 16 Dec 2025 09:05:07 -0300\r\n"));
}

} // namespace

// Fuzz target: the MIME composer's header and address handling. The input
// is cut at NUL bytes into the fields a user or a settings file can fill
// (sender, recipients typed as a list, subject, attachment name, receipt
// address). Whatever they hold, a message the composer accepts has only
// CRLF line ends, a header block where every line is a header or its
// continuation, exactly one of each single header, lines within the
// limits, and only valid addresses in its envelope.

#include "platform/mail/MimeMessage.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void falha(const char* porque, const QByteArray& mensagem)
{
    std::fprintf(stderr, "fuzz_mime: %s\n%s\n", porque, mensagem.left(4000).constData());
    std::abort();
}

void confere(const mail::Composed& c)
{
    const QByteArray& d = c.data;
    // Every CR is followed by LF and every LF follows a CR.
    for (qsizetype i = 0; i < d.size(); ++i) {
        if (d[i] == '\r' && (i + 1 >= d.size() || d[i + 1] != '\n'))
            falha("a CR without LF", d);
        if (d[i] == '\n' && (i == 0 || d[i - 1] != '\r'))
            falha("a bare LF", d);
        if (d[i] == '\0')
            falha("a NUL byte", d);
    }
    const qsizetype fim = d.indexOf("\r\n\r\n");
    if (fim < 0)
        falha("no end of the header block", d);
    const QList<QByteArray> linhas = d.left(fim).split('\n');
    QList<QByteArray> nomes;
    for (QByteArray l : linhas) {
        l.chop(1); // the CR
        if (l.size() > 998)
            falha("a header line longer than 998", d);
        if (l.isEmpty())
            falha("an empty line inside the header block", d);
        if (l[0] == ' ' || l[0] == '\t') {
            if (nomes.isEmpty())
                falha("a continuation before any header", d);
            continue;
        }
        const qsizetype doisPontos = l.indexOf(':');
        if (doisPontos <= 0)
            falha("a header line without a name", d);
        for (char ch : l.left(doisPontos))
            if (ch <= 32 || ch >= 127)
                falha("a header name with a space or control", d);
        nomes << l.left(doisPontos).toLower();
        for (char ch : l)
            if (uchar(ch) >= 128)
                falha("8-bit bytes in a header", d);
    }
    for (const char* unico : {"from", "to", "subject", "date", "message-id", "mime-version", "cc", "reply-to",
                              "disposition-notification-to", "bcc"}) {
        const auto n = nomes.count(QByteArray(unico));
        if (n > 1 || (QByteArray(unico) == "bcc" && n > 0))
            falha("a header given twice, or a Bcc", d);
    }
    if (!mail::isValidAddress(QString::fromLatin1(c.envelopeFrom)))
        falha("an invalid envelope sender", d);
    if (c.recipients.isEmpty())
        falha("accepted without recipients", d);
    for (const QByteArray& r : c.recipients)
        if (!mail::isValidAddress(QString::fromLatin1(r)))
            falha("an invalid recipient", d);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QList<QByteArray> campos = QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)).split('\0');
    auto campo = [&](int i) { return i < campos.size() ? QString::fromUtf8(campos[i]) : QString(); };

    mail::Message m;
    m.from = {campo(0), campo(1)};
    for (const QString& a : mail::splitAddressList(campo(2)))
        m.to.append({campo(3), a});
    for (const QString& a : mail::splitAddressList(campo(4)))
        m.cc.append({QString(), a});
    m.subject = campo(5);
    m.readReceiptTo = campo(6);
    m.text = campo(7);
    if (campos.size() > 8) {
        mail::Attachment anexo;
        anexo.fileName = campo(8);
        anexo.data = campos.value(9);
        anexo.description = campo(10);
        m.attachments.append(anexo);
    }
    m.date = QDateTime(QDate(2025, 12, 16), QTime(9, 5));
    // The address check is the one the windows use before composing.
    for (const QString& a : mail::splitAddressList(campo(2)))
        (void)mail::isValidAddress(a);
    const mail::Composed c = mail::compose(m);
    if (c.ok)
        confere(c);
    else if (c.error.isEmpty())
        falha("refused without a reason", c.data);
    return 0;
}

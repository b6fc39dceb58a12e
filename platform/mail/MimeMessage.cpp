/*
 * Turns a Message into the bytes of an RFC 5322 / MIME message for SMTP: compose checks every
 * address, collects the envelope recipients without duplicates, reads the attachments, then writes
 * the headers and the body. Header text passes through mime::headerWords, which yields plain
 * words, a quoted string or RFC 2047 Q encoded-words in ISO-8859-1 or UTF-8 (whichever holds the
 * text), and mime::foldHeader, which breaks the line near 78 columns. The text is sent
 * quoted-printable; with attachments the message becomes multipart/mixed, each attachment base64
 * with RFC 2231 name parameters. A refusal returns a Composed with only its error set.
 */
#include "MimeMessage.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

namespace mail {

namespace {

constexpr int kMaxHeaderLine = 78;   // RFC 5322 recommendation
// Longest word put into a header (encoded-words, plain words, quoted
// strings): short enough that the longest header name used with one
// ("Content-Description: ") still fits the line. RFC 2047 allows 75.
constexpr int kMaxWord = 56;
// Used as col + token > 75, which keeps the last column free for the soft-break "=".
constexpr int kMaxQpLine = 76;       // RFC 2045 limit, soft-break "=" included

const QByteArray kCrlf = "\r\n";

// C0 controls, DEL, C1 controls and the Unicode line and paragraph separators: what singleLine and
// attachmentName strip, so no header text can start a new line.
bool isControl(QChar c)
{
    const ushort u = c.unicode();
    return u < 0x20 || u == 0x7f || (u >= 0x80 && u <= 0x9f) || u == 0x2028 || u == 0x2029;
}

// Tested per UTF-16 unit; a surrogate is above 0xff, so any character beyond the BMP sends the
// text to UTF-8.
bool fitsLatin1(const QString& text)
{
    for (QChar c : text)
        if (c.unicode() > 0xff)
            return false;
    return true;
}

QByteArray charsetFor(const QString& text)
{
    return fitsLatin1(text) ? QByteArray("ISO-8859-1") : QByteArray("UTF-8");
}

// Only the two charsets charsetFor returns are expected here; anything but "UTF-8" is encoded as
// Latin-1.
QByteArray encodeIn(const QString& text, const QByteArray& charset)
{
    return charset == "UTF-8" ? text.toUtf8() : text.toLatin1();
}

// Printable ASCII only (0x20 to 0x7e); tab counts as not plain.
bool isPlainAscii(const QString& text)
{
    for (QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() > 0x7e)
            return false;
    return true;
}

// atext of RFC 5322 (letters, digits and !#$%&'*+-/=?^_`{|}~)
bool isAtext(QChar c)
{
    const ushort u = c.unicode();
    if ((u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9'))
        return true;
    // The u < 0x80 test is needed because char(u) truncates: U+0121 would become 0x21, '!', and
    // pass.
    return u < 0x80 && QByteArray("!#$%&'*+-/=?^_`{|}~").contains(char(u));
}

QByteArray hexByte(uchar b)
{
    // Gives "=" and two uppercase hex digits, e.g. 0xE9 gives "=E9"; also serves quoted-printable,
    // and with the "=" dropped, percent encoding.
    static const char digits[] = "0123456789ABCDEF";
    QByteArray out("=");
    out += digits[b >> 4];
    out += digits[b & 0x0f];
    return out;
}

// The Q encoding of one character's bytes, with the strict set of RFC 2047
// section 5 (3), valid in every header context.
QByteArray qEncode(const QByteArray& bytes)
{
    QByteArray out;
    for (char ch : bytes) {
        const uchar b = uchar(ch);
        // Since '_' stands for a space, '_' itself is not in the set and becomes "=5F".
        if ((b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || (b >= '0' && b <= '9')
            || b == '!' || b == '*' || b == '+' || b == '-' || b == '/')
            out += char(b);
        else if (b == ' ')
            out += '_';
        else
            out += hexByte(b);
    }
    return out;
}

QList<QByteArray> encodedWords(const QString& text)
{
    const QByteArray charset = charsetFor(text);
    const QByteArray prefix = "=?" + charset + "?Q?";
    // Room for the payload once prefix and "?=" are counted: 56 - 10 - 2 = 44 bytes with UTF-8, 56
    // - 15 - 2 = 39 with ISO-8859-1.
    const int room = kMaxWord - prefix.size() - 2;
    QList<QByteArray> words;
    QByteArray payload;
    for (int i = 0; i < text.size(); ++i) {
        QString ch = text.mid(i, 1);
        // A surrogate pair is taken whole and encoded as one character, so no encoded-word ends
        // inside a character's bytes.
        if (text.at(i).isHighSurrogate() && i + 1 < text.size())
            ch = text.mid(i++, 2);
        const QByteArray piece = qEncode(encodeIn(ch, charset));
        // The non-empty test makes a first piece always go in, so no empty encoded-word is ever
        // emitted.
        if (!payload.isEmpty() && payload.size() + piece.size() > room) {
            words << prefix + payload + "?=";
            payload.clear();
        }
        payload += piece;
    }
    if (!payload.isEmpty())
        words << prefix + payload + "?=";
    return words;
}

// A display name that needs encoding: words of plain atoms stay as they
// are, each run of other words becomes encoded-words (with its inner
// blanks encoded), so that few encoded-words stand next to each other.
QList<QByteArray> phraseWords(const QStringList& parts)
{
    QList<QByteArray> out;
    QStringList run;
    auto flush = [&] {
        if (!run.isEmpty())
            out += encodedWords(run.join(' '));
        run.clear();
    };
    for (const QString& p : parts) {
        // A word with "=?" is encoded because a reader could take it for an encoded-word.
        bool plain = p.size() <= kMaxWord && !p.contains(QLatin1String("=?"));
        for (QChar c : p)
            plain = plain && isAtext(c);
        if (plain) {
            flush();
            out << p.toLatin1();
        } else {
            run << p;
        }
    }
    flush();
    return out;
}

// Escapes only quote and backslash; char(c.unicode()) truncates, so both callers pass it only text
// that isPlainAscii accepted.
QByteArray quotedString(const QString& text)
{
    QByteArray out("\"");
    for (QChar c : text) {
        if (c == '"' || c == '\\')
            out += '\\';
        out += char(c.unicode());
    }
    out += '"';
    return out;
}

QList<QByteArray> addressListWords(const QList<Address>& list)
{
    QList<QByteArray> words;
    for (int i = 0; i < list.size(); ++i) {
        const Address& a = list.at(i);
        // An empty name gives no words, and the bare address is written without angle brackets.
        QList<QByteArray> item = mime::headerWords(a.name, true);
        const QByteArray email = a.email.trimmed().toLatin1();
        item << (item.isEmpty() ? email : "<" + email + ">");
        // The comma rides on the last word of each address but the final one, so folding never
        // starts a line with a comma.
        if (i + 1 < list.size())
            item.last() += ',';
        words += item;
    }
    return words;
}

// A MIME parameter as header words: key="value" when the value is short
// plain ASCII, else the RFC 2231 form key*=charset''%XX..., split into
// numbered continuations (key*0*=..., key*1*=...) when long. The last word
// carries no ";".
QList<QByteArray> parameter(const QByteArray& key, const QString& value)
{
    // The + 1 counts the "="; for key "name" and value "a.pdf", 7 + 4 + 1 = 12 fits, giving
    // name="a.pdf".
    if (isPlainAscii(value) && quotedString(value).size() + key.size() + 1 <= kMaxWord)
        return {key + "=" + quotedString(value)};
    const QByteArray charset = charsetFor(value);
    QList<QByteArray> pieces{QByteArray()};
    // One character at a time, so that no continuation ends inside the
    // bytes of a character: readers that decode each continuation on its
    // own would show a broken name.
    for (int i = 0; i < value.size(); ++i) {
        QString ch = value.mid(i, 1);
        if (value.at(i).isHighSurrogate() && i + 1 < value.size())
            ch = value.mid(i++, 2);
        QByteArray enc;
        for (char c : encodeIn(ch, charset)) {
            const uchar b = uchar(c);
            // Bytes outside this attribute-character set are written as %XX.
            if ((b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || (b >= '0' && b <= '9')
                || QByteArray("!#$&+-.^_`|~").contains(char(b)))
                enc += char(b);
            else
                enc += '%' + hexByte(b).mid(1);
        }
        // The 8 covers "*NN*=", the "''" and the ";"; with key "filename" and UTF-8 each
        // continuation holds 56 - 8 - 5 - 8 = 35 bytes.
        if (!pieces.last().isEmpty() && pieces.last().size() + enc.size() > kMaxWord - key.size() - charset.size() - 8)
            pieces << QByteArray();
        pieces.last() += enc;
    }
    // A value that fits in one piece takes the unnumbered key*= form.
    if (pieces.size() == 1)
        return {key + "*=" + charset + "''" + pieces.first()};
    QList<QByteArray> words;
    for (int i = 0; i < pieces.size(); ++i)
        words << key + "*" + QByteArray::number(i) + "*=" + (i == 0 ? charset + "''" : QByteArray())
                + pieces.at(i) + (i + 1 < pieces.size() ? ";" : "");
    return words;
}

QString attachmentName(const Attachment& a)
{
    // An explicit fileName wins over the path's last component; slashes and backslashes become '_'
    // so the name carries no folders, and an empty result becomes "anexo".
    QString name = a.fileName.isEmpty() ? QFileInfo(a.filePath).fileName() : a.fileName;
    QString out;
    for (QChar c : name) {
        if (isControl(c))
            continue;
        out += (c == '/' || c == '\\') ? QChar('_') : c;
    }
    out = out.trimmed();
    return out.isEmpty() ? QStringLiteral("anexo") : out;
}

QByteArray randomHex(int bytes)
{
    QByteArray raw(bytes, Qt::Uninitialized);
    for (int i = 0; i < bytes; ++i)
        raw[i] = char(QRandomGenerator::system()->bounded(256));
    // toHex doubles the length: 12 random bytes give 24 hex digits.
    return raw.toHex();
}

QString printable(const QString& text)
{
    return mime::singleLine(text);
}

} // namespace

namespace mime {

QString singleLine(const QString& text)
{
    QString out;
    out.reserve(text.size());
    bool inControl = false;
    for (QChar c : text) {
        // Each run of control characters becomes one space, e.g. "a\r\nb" gives "a b"; the ends
        // are trimmed.
        if (isControl(c)) {
            if (!inControl)
                out += ' ';
            inControl = true;
        } else {
            out += c;
            inControl = false;
        }
    }
    return out.trimmed();
}

QByteArray formatDate(const QDateTime& when)
{
    // English names as RFC 5322 requires, whatever the locale; dayOfWeek counts Monday as 1.
    static const char* const days[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
    static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const QDate d = when.date();
    const QTime t = when.time();
    // Seconds to minutes: an offset of -10800 s gives -180, written "-0300".
    const int offset = when.offsetFromUtc() / 60;
    const int absOffset = offset < 0 ? -offset : offset;
    return QByteArray(days[d.dayOfWeek() - 1]) + ", " + QByteArray::number(d.day()) + " "
        + months[d.month() - 1] + " " + QByteArray::number(d.year()) + " "
        + t.toString(QStringLiteral("HH:mm:ss")).toLatin1() + " " + (offset < 0 ? "-" : "+")
        + QByteArray::number(absOffset / 60).rightJustified(2, '0')
        + QByteArray::number(absOffset % 60).rightJustified(2, '0');
}

QByteArray quotedPrintable(const QByteArray& bytes)
{
    // Lines are split on LF alone (compose turns CRLF and CR into LF first); they are joined with
    // CRLF, with none added after the last line.
    QList<QByteArray> lines = bytes.split('\n');
    QByteArray out;
    for (int n = 0; n < lines.size(); ++n) {
        const QByteArray& line = lines.at(n);
        int col = 0;
        for (int i = 0; i < line.size(); ++i) {
            const uchar b = uchar(line.at(i));
            const bool last = i + 1 == line.size();
            auto token = [&](int column) -> QByteArray {
                // A dot opening a line is encoded, so no line of the body
                // can ever read as the end of the SMTP data.
                if (b == '.' && column == 0)
                    return hexByte(b);
                // A space or tab is literal except at the end of a line, where it is encoded so
                // that trailing blanks cannot be lost on the way.
                if ((b >= 33 && b <= 126 && b != '=') || ((b == ' ' || b == '\t') && !last))
                    return QByteArray(1, char(b));
                return hexByte(b);
            };
            QByteArray tok = token(col);
            // When the token would reach column 76, a soft break is written first; the token is
            // recomputed for column 0 so a dot now opening the line is encoded.
            if (col + tok.size() > kMaxQpLine - 1) {
                out += "=\r\n";
                col = 0;
                tok = token(0);
            }
            out += tok;
            col += tok.size();
        }
        if (n + 1 < lines.size())
            out += kCrlf;
    }
    return out;
}

QByteArray base64Lines(const QByteArray& bytes)
{
    const QByteArray b64 = bytes.toBase64();
    QByteArray out;
    out.reserve(b64.size() + b64.size() / 76 * 2 + 2);
    // 76 characters per line, each line ending CRLF, the last one too; empty input gives empty
    // output.
    for (int i = 0; i < b64.size(); i += 76)
        out += b64.mid(i, 76) + kCrlf;
    return out;
}

QList<QByteArray> headerWords(const QString& raw, bool phrase)
{
    const QString text = singleLine(raw);
    if (text.isEmpty())
        return {};
    // Text holding "=?" is encoded so no reader takes a plain word for an encoded-word.
    bool encode = !isPlainAscii(text) || text.contains(QLatin1String("=?"));
    // Phrases drop empty parts, collapsing runs of blanks; unstructured text keeps them as empty
    // words, which foldHeader joins back into the same blanks.
    const QStringList parts = text.split(' ', phrase ? Qt::SkipEmptyParts : Qt::KeepEmptyParts);
    for (const QString& p : parts)
        if (p.size() > kMaxWord)
            encode = true;
    if (encode && phrase)
        return phraseWords(parts);
    if (encode)
        return encodedWords(text);
    if (phrase) {
        bool atoms = true;
        for (QChar c : text)
            if (c != ' ' && !isAtext(c))
                atoms = false;
        // A phrase with a character outside atext goes as one quoted string, or, when that is
        // longer than kMaxWord, through phraseWords.
        if (!atoms) {
            const QByteArray q = quotedString(parts.join(' '));
            if (q.size() > kMaxWord)
                return phraseWords(parts);
            return {q};
        }
    }
    QList<QByteArray> words;
    for (const QString& p : parts)
        words << p.toLatin1();
    return words;
}

QByteArray foldHeader(const QByteArray& name, const QList<QByteArray>& words)
{
    QByteArray out;
    QByteArray line = name + ":";
    bool wordOnLine = false;
    for (const QByteArray& w : words) {
        // No fold comes before the first word or before an empty word, so a long word stays beside
        // the name and runs of blanks stay on one line.
        if (wordOnLine && !w.isEmpty() && line.size() + 1 + w.size() > kMaxHeaderLine) {
            out += line + kCrlf;
            // A continuation line begins with a blank, which marks it as folded.
            line = " " + w;
        } else {
            line += " " + w;
        }
        wordOnLine = true;
    }
    out += line + kCrlf;
    return out;
}

} // namespace mime

bool isValidAddress(const QString& address)
{
    // Exactly one '@', at most 254 characters, and no blank, control, non-ASCII or special
    // character anywhere.
    if (address.size() < 3 || address.size() > 254 || address.count('@') != 1)
        return false;
    for (QChar c : address) {
        const ushort u = c.unicode();
        if (u <= 0x20 || u >= 0x7f || QStringLiteral("<>,;:\"()[]\\").contains(c))
            return false;
    }
    const qsizetype at = address.indexOf('@');
    const QString local = address.left(at);
    const QString domain = address.mid(at + 1);
    if (local.isEmpty() || local.size() > 64 || local.startsWith('.') || local.endsWith('.')
        || local.contains(QLatin1String("..")))
        return false;
    // Each label is 1 to 63 letters, digits or inner hyphens; at least two labels are needed, so
    // "user@localhost" and a trailing dot (an empty label) fail.
    static const QRegularExpression label(QStringLiteral("^[A-Za-z0-9]([A-Za-z0-9-]{0,61}[A-Za-z0-9])?$"));
    const QStringList labels = domain.split('.');
    if (labels.size() < 2)
        return false;
    for (const QString& l : labels)
        if (!label.match(l).hasMatch())
            return false;
    return true;
}

QStringList splitAddressList(const QString& text)
{
    static const QRegularExpression separators(QStringLiteral("[,;]"));
    QStringList out;
    for (const QString& item : text.split(separators))
        if (!item.trimmed().isEmpty())
            out << item.trimmed();
    return out;
}

Composed compose(const Message& m)
{
    Composed result;
    // The result is reset, so recipients or data gathered before a refusal never come back with an
    // error.
    auto refuse = [&](const QString& why) {
        result = Composed{};
        result.error = why;
        return result;
    };
    auto badAddress = [&](const QString& a, const QString& field) {
        if (a.trimmed().isEmpty())
            return refuse(field.isEmpty() ? QStringLiteral("Um endereço de email não foi informado.")
                                          : QStringLiteral("O endereço de email de %1 não foi informado.").arg(field));
        if (field.isEmpty())
            return refuse(QStringLiteral("O endereço de email \"%1\" não é válido.").arg(printable(a)));
        return refuse(QStringLiteral("O endereço de email \"%1\" informado em %2 não é válido.")
                          .arg(printable(a), field));
    };

    const QString fromEmail = m.from.email.trimmed();
    if (!isValidAddress(fromEmail))
        return refuse(QStringLiteral("O endereço do remetente \"%1\" não é válido.").arg(printable(fromEmail)));
    // The envelope sender defaults to the From address.
    const QString envelopeFrom = m.envelopeFrom.trimmed().isEmpty() ? fromEmail : m.envelopeFrom.trimmed();
    if (!isValidAddress(envelopeFrom))
        return refuse(QStringLiteral("O endereço do remetente \"%1\" não é válido.").arg(printable(envelopeFrom)));
    // Reply-To is validated as well, though only To and Cc become recipients; an address's field
    // names it in the refusal.
    for (const QList<Address>* list : {&m.replyTo, &m.to, &m.cc})
        for (const Address& a : *list)
            if (!isValidAddress(a.email.trimmed()))
                return badAddress(a.email, a.field);
    const QString receipt = m.readReceiptTo.trimmed();
    if (!receipt.isEmpty() && !isValidAddress(receipt))
        return badAddress(receipt, QString());
    if (m.to.isEmpty() && m.cc.isEmpty())
        return refuse(QStringLiteral("Nenhum destinatário foi informado."));

    // Duplicates are compared without regard to case over the whole address; the first spelling is
    // kept.
    for (const QList<Address>* list : {&m.to, &m.cc})
        for (const Address& a : *list) {
            const QByteArray e = a.email.trimmed().toLatin1();
            bool seen = false;
            for (const QByteArray& r : result.recipients)
                seen = seen || r.compare(e, Qt::CaseInsensitive) == 0;
            if (!seen)
                result.recipients << e;
        }
    result.envelopeFrom = envelopeFrom.toLatin1();

    // Attachments are read before anything is written, so a missing file
    // refuses the message instead of sending it without its attachment.
    QList<QByteArray> attachmentData;
    for (const Attachment& a : m.attachments) {
        // Data given inline wins over the path; an attachment with neither is sent empty.
        if (!a.data.isEmpty() || a.filePath.isEmpty()) {
            attachmentData << a.data;
            continue;
        }
        QFile f(a.filePath);
        if (!f.open(QIODevice::ReadOnly))
            return refuse(QStringLiteral("O arquivo \"%1\" não pôde ser lido.").arg(printable(a.filePath)));
        attachmentData << f.readAll();
        // Checked after readAll too, to catch a read that fails part way.
        if (f.error() != QFileDevice::NoError)
            return refuse(QStringLiteral("O arquivo \"%1\" não pôde ser lido.").arg(printable(a.filePath)));
    }

    // The domain comes from the envelope sender, already checked to hold exactly one '@'.
    const QByteArray domain = result.envelopeFrom.mid(result.envelopeFrom.indexOf('@') + 1);
    result.messageId = "<" + randomHex(12) + "." + QByteArray::number(QDateTime::currentMSecsSinceEpoch())
        + "@" + domain + ">";

    QByteArray& d = result.data;
    d += mime::foldHeader("Date", {mime::formatDate(m.date.isValid() ? m.date : QDateTime::currentDateTime())});
    d += mime::foldHeader("From", addressListWords({Address{m.from.name, fromEmail}}));
    if (!m.replyTo.isEmpty())
        d += mime::foldHeader("Reply-To", addressListWords(m.replyTo));
    if (!m.to.isEmpty())
        d += mime::foldHeader("To", addressListWords(m.to));
    if (!m.cc.isEmpty())
        d += mime::foldHeader("Cc", addressListWords(m.cc));
    d += mime::foldHeader("Subject", mime::headerWords(m.subject, false));
    d += mime::foldHeader("Message-ID", {result.messageId});
    if (m.highPriority)
        d += mime::foldHeader("X-Priority", {"1"});
    if (!receipt.isEmpty())
        d += mime::foldHeader("Disposition-Notification-To", {receipt.toLatin1()});
    d += "MIME-Version: 1.0\r\n";

    QString text = m.text;
    // CRLF is replaced before lone CR, so a CRLF pair becomes one LF and not two.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace('\r', '\n');
    const QByteArray textCharset = charsetFor(text);
    QByteArray textBody = mime::quotedPrintable(encodeIn(text, textCharset));
    // The body ends with CRLF so that the next boundary, or the end of the data, starts a line of
    // its own.
    if (!textBody.endsWith(kCrlf))
        textBody += kCrlf;
    const QByteArray textHeaders =
        mime::foldHeader("Content-Type", {"text/plain;", "charset=" + textCharset})
        + "Content-Transfer-Encoding: quoted-printable\r\n";

    if (m.attachments.isEmpty()) {
        d += textHeaders + kCrlf + textBody;
        result.ok = true;
        return result;
    }

    // quoted-printable always follows "=" with hex digits or a line break, and base64 has neither
    // "=_" nor "_", so this boundary cannot occur inside any part.
    const QByteArray boundary = "=_selko_" + randomHex(12);
    d += mime::foldHeader("Content-Type", {"multipart/mixed;", "boundary=\"" + boundary + "\""});
    d += kCrlf;
    d += "This is a multi-part message in MIME format.\r\n";
    d += "\r\n--" + boundary + kCrlf + textHeaders + kCrlf + textBody;
    for (int i = 0; i < m.attachments.size(); ++i) {
        const Attachment& a = m.attachments.at(i);
        const QString name = attachmentName(a);
        QByteArray type = a.contentType.trimmed().isEmpty() ? QByteArray("application/octet-stream")
                                                            : a.contentType.trimmed();
        // The semicolons ride on the words, so folding falls between parameters.
        QList<QByteArray> typeWords{type + ";"};
        if (!a.charset.trimmed().isEmpty())
            typeWords << "charset=" + a.charset.trimmed() + ";";
        typeWords << parameter("name", name);
        d += "\r\n--" + boundary + kCrlf;
        d += mime::foldHeader("Content-Type", typeWords);
        d += "Content-Transfer-Encoding: base64\r\n";
        // Written only when something is left after control characters are removed.
        if (!mime::singleLine(a.description).isEmpty())
            d += mime::foldHeader("Content-Description", mime::headerWords(a.description, false));
        d += mime::foldHeader("Content-Disposition", QList<QByteArray>{"attachment;"} + parameter("filename", name));
        d += kCrlf;
        // attachmentData has exactly one entry per attachment, in the same order, so the index
        // matches.
        d += mime::base64Lines(attachmentData.at(i));
    }
    // The closing delimiter, the boundary followed by "--", ends the multipart body.
    d += "\r\n--" + boundary + "--\r\n";
    result.ok = true;
    return result;
}

} // namespace mail

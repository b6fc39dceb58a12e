#pragma once
// Composition of Internet mail messages (RFC 5322 / MIME) in our own code:
// headers with RFC 2047 encoded-words for non-ASCII text, folded to 78
// columns, an RFC 5322 date, a quoted-printable text part in ISO-8859-1
// (UTF-8 only when the text holds characters ISO-8859-1 lacks), base64
// attachments, CRLF line ends throughout.
//
// Line breaks in header values: display names, the subject and attachment
// file names have CR, LF and other control characters replaced by a space
// (removed for file names); an address with any of them is not a valid
// address and the composition is refused.

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

namespace mail {

struct Address {
    QString name;   // display name, may be empty
    QString email;  // local@domain
    // Where the address came from, for the refusal of a bad one
    // ('"CC:"', '"E-mail:" das configurações do programa'); may be empty.
    QString field = QString();
};

struct Attachment {
    QString fileName;     // name the recipient sees; empty: the file name of filePath
    QString filePath;     // read at composition when data is empty
    QByteArray data;      // the bytes, when not read from filePath
    QByteArray contentType = "application/octet-stream";
    QByteArray charset;   // optional charset parameter of the content type
    QString description;  // optional Content-Description
};

struct Message {
    Address from;
    QList<Address> replyTo;
    QList<Address> to;
    QList<Address> cc;
    QString subject;
    QDateTime date;          // invalid: the clock at composition
    bool highPriority = false;  // "X-Priority: 1"
    QString readReceiptTo;   // "Disposition-Notification-To", empty for none
    QString text;            // plain-text body; any kind of line break
    QList<Attachment> attachments;
    QString envelopeFrom;    // MAIL FROM; empty: from.email
};

struct Composed {
    bool ok = false;
    QString error;                 // why the message was refused (Portuguese)
    QByteArray data;               // the whole message, CRLF line ends
    QByteArray envelopeFrom;       // address only, no angle brackets
    QList<QByteArray> recipients;  // To then Cc, duplicates removed
    QByteArray messageId;          // the Message-ID header's value, "<...>"
};

Composed compose(const Message& message);

// Minimal check of an address: printable ASCII, one "@", a non-empty local
// part and a domain of dot-separated labels, none of the characters that
// would break a header or the SMTP envelope (spaces, controls, <>,;:"()[]\).
bool isValidAddress(const QString& address);

// Splits a typed list of addresses at commas and semicolons; items are
// trimmed, blank items dropped. Nothing is validated here.
QStringList splitAddressList(const QString& text);

namespace mime {
// Building blocks, public for the tests.
QByteArray formatDate(const QDateTime& when);          // "Tue, 16 Dec 2025 09:05:00 -0300"
QByteArray quotedPrintable(const QByteArray& bytes);   // lines of CRLF-ended bytes
QByteArray base64Lines(const QByteArray& bytes);       // 76 columns, CRLF
// Header text: as is when plain ASCII, else encoded-words. `phrase` selects
// the stricter rules for display names (quoted-string for specials).
QList<QByteArray> headerWords(const QString& text, bool phrase);
// "Name: word word ..." folded before a word when a line would pass 78.
QByteArray foldHeader(const QByteArray& name, const QList<QByteArray>& words);
// Text as it may stand in a header: controls (CR, LF, tab...) become spaces.
QString singleLine(const QString& text);
}

} // namespace mail

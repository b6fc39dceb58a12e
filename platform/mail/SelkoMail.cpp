/*
 * Builds the two messages the program sends: the report e-mail and the support message. Each takes
 * the caller's fields and the installation's MailSettings and fills a Message, with its body from
 * reportBody or supportBody. Both use the installation's account as the From address and the
 * current clock as the date. Both also ask for high priority and a read receipt. Composition and
 * sending are left to the caller.
 */
#include "SelkoMail.h"

#include <QFileInfo>
#include <QStringList>

namespace mail {

QString reportBody()
{
    const QStringList lines{
        QString(),
        QStringLiteral("ARQUIVO EM ANEXO"),
        QString(),
        QStringLiteral("- - - - - -"),
        QString(),
        QStringLiteral("EMAIL ENVIADO AUTOMATICAMENTE ATRAVÉS DO PROGRAMA SELKO 1.0. FAVOR NÃO RESPONDER."),
        QStringLiteral("QUALQUER DÚVIDA ENTRAR EM CONTATO DIRETAMENTE COM O SEU MÉDICO."),
        QString(),
        QString(),
    };
    // The items are joined with bare LF, which compose accepts. The two trailing empty items plus
    // the final '\n' leave three line breaks after the last sentence.
    return lines.join('\n') + '\n';
}

QString supportBody(const QString& typedText)
{
    const QStringList lines{
        typedText,
        QStringLiteral("- - - - - -"),
        QStringLiteral("EMAIL ENVIADO AUTOMATICAMENTE ATRAVÉS DO PROGRAMA SELKO 1.0."),
        QString(),
    };
    return lines.join('\n') + '\n';
}

Message reportMessage(const MailSettings& settings, const ReportMail& r)
{
    Message m;
    m.from = Address{r.senderName, settings.account.trimmed()};
    for (const QString& a : splitAddressList(r.replyTo))
        m.replyTo << Address{QString(), a, QStringLiteral("\"E-mail:\" das configurações do programa")};
    m.to << Address{QString(), r.recipient.trimmed(), QStringLiteral("\"Para:\"")};
    // A non-blank copy is added as a second To entry rather than Cc. A blank or all-space copy
    // adds nothing.
    if (!r.copy.trimmed().isEmpty())
        m.to << Address{QString(), r.copy.trimmed(), QStringLiteral("\"CC:\"")};
    m.subject = r.subject;
    m.date = QDateTime::currentDateTime();
    m.highPriority = true;
    // The read receipt goes to the installation's account, not to the Reply-To addresses.
    m.readReceiptTo = settings.account.trimmed();
    m.text = reportBody();
    Attachment pdf;
    pdf.filePath = r.pdfPath;
    pdf.fileName = QFileInfo(r.pdfPath).fileName();
    pdf.contentType = "application/pdf";
    pdf.charset = "ISO-8859-1";
    pdf.description = QStringLiteral("multipart-1");
    m.attachments << pdf;
    return m;
}

Message supportMessage(const MailSettings& settings, const SupportMail& s)
{
    Message m;
    m.from = Address{s.name, settings.account.trimmed()};
    m.replyTo << Address{QString(), s.email.trimmed(), QStringLiteral("\"Email para Resposta:\"")};
    m.to << Address{QString(), settings.supportMailbox.trimmed(),
                    QStringLiteral("\"Suporte\" das configurações de e-mail da instalação")};
    m.subject = s.subject;
    m.date = QDateTime::currentDateTime();
    m.highPriority = true;
    m.readReceiptTo = s.email.trimmed();
    m.text = supportBody(s.text);
    return m;
}

} // namespace mail

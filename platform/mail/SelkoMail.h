#pragma once
// The two messages the program sends: the report e-mail (a report as a PDF
// attachment) and the support message. They fill a Message from the
// caller's fields and the installation's settings; mail::send composes and
// sends it.
//
// Both go out From the installation's account (the address the relay
// authenticates), with the caller's name as display name; the address that
// should receive the answer is the Reply-To.

#include "MailSettings.h"
#include "MimeMessage.h"

namespace mail {

struct ReportMail {
    QString senderName;  // display name of the sender (the clinician)
    QString replyTo;     // address(es) for answers, several separated by commas
    QString recipient;   // the "Para:" address
    QString copy;        // the "CC:" address, sent as a second To; may be blank
    QString subject;     // built by the caller (report name, patient)
    QString pdfPath;     // the exported report; attached under its own file name
};

struct SupportMail {
    QString name;     // sender's name as typed
    QString email;    // sender's address as typed: Reply-To and read receipt
    QString subject;
    QString text;     // the message as typed
};

// The fixed lines of the bodies.
QString reportBody();
QString supportBody(const QString& typedText);

Message reportMessage(const MailSettings& settings, const ReportMail& mail);
Message supportMessage(const MailSettings& settings, const SupportMail& mail);

} // namespace mail

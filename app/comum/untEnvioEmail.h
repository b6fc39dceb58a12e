#pragma once
// How the windows that send mail (the output dialog and the start-up
// window's support form) hand a message to the relay and report its
// failures: a refusal by the relay shows the relay's own text in an error
// box (for a relay without the secure connection, the TLS message) and
// gives false; when nothing could leave the workstation (relay not reached,
// certificate not verified, settings incomplete, an address refused before
// connecting) the error leaves as an exception, which ends the user's
// action in the error box without a result message.

#include "platform/mail/MimeMessage.h"

#include <stdexcept>

class QWidget;

namespace mail {
struct MailSettings;
struct SendResult;
}

// The error that ends a send that never reached the relay; what() is the
// text of the error box (UTF-8).
class ErroConexaoEmail : public std::runtime_error {
public:
    explicit ErroConexaoEmail(const QString& texto);
};

// Sends through the installation's mail settings; true when the relay
// accepted the message.
bool EnviaMensagem(const mail::Message& mensagem, const mail::MailSettings& configuracao, QWidget* janela);
// The same decision on a result already obtained (exposed for the tests).
bool TrataResultadoEnvio(const mail::SendResult& resultado, QWidget* janela);

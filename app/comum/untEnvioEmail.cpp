/*
 * Turns a mail send result into the user-facing outcome. Failures that never reached the relay
 * become an ErroConexaoEmail exception. Every other failure shows an error box and yields false.
 */
#include "app/comum/untEnvioEmail.h"

#include "platform/mail/MailSettings.h"
#include "platform/mail/SmtpTransport.h"
#include "platform/ui/Messages.h"

ErroConexaoEmail::ErroConexaoEmail(const QString& texto) : std::runtime_error(texto.toStdString()) {}

bool TrataResultadoEnvio(const mail::SendResult& r, QWidget* janela)
{
    if (r.ok)
        return true;
    // These cases are the ones the header calls "nothing could leave the workstation".
    switch (r.failure) {
    case mail::Failure::TlsNotOffered:
        // The relay was reached but offers no secure connection: the
        // password was never sent.
        ui::erro(mail::tlsRequiredMessage(), janela);
        return false;
    case mail::Failure::NotConfigured:
    case mail::Failure::InvalidMessage:
    case mail::Failure::ConnectFailed:
    case mail::Failure::Certificate:
    case mail::Failure::TlsFailed:
        throw ErroConexaoEmail(r.errorBoxText());
    // Any other failure, such as a refusal by the relay, shows the result's own text.
    default:
        ui::erro(r.errorBoxText(), janela);
        return false;
    }
}

bool EnviaMensagem(const mail::Message& mensagem, const mail::MailSettings& configuracao, QWidget* janela)
{
    return TrataResultadoEnvio(mail::send(configuracao, mensagem), janela);
}

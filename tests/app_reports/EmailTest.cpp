// Mail as the windows send it, against the test relays on 127.0.0.1
// (fixture "smtp_relay"): the output dialog's report e-mail and the
// start-up window's support message, what arrives, and what the user sees
// for each failure.

#include <gtest/gtest.h>

#include "MailRelay.h"
#include "ReportsTestSupport.h"
#include "app/comum/untImprimir.h"
#include "app/untInicial.h"
#include "app/untMenu.h"
#include "platform/mail/MailSettings.h"
#include "platform/report/Report.h"
#include "platform/ui/Fields.h"
#include "platform/ui/Messages.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QPushButton>
#include <QThread>
#include <QUuid>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using mailrelay::Relay;

namespace {

// The recorded box texts are compared whole against these strings; envia also uses kEnviado to
// know when to snapshot the attachment.
const QString kEnviado = QStringLiteral("Email Enviado com Sucesso.");
const QString kFalhou = QStringLiteral("Ocorreu um Erro Durante o Envio do Email.");
const QString kTls = QStringLiteral("O servidor requer a conexão segura (TLS), não é possível continuar!");

QString unico(const QString& prefixo)
{
    // Each call adds a space and eight upper-case characters from a fresh UUID, so messages left
    // in the relay by earlier runs never match the subject a test searches for.
    return prefixo + " " + QUuid::createUuid().toString(QUuid::WithoutBraces).left(8).toUpper();
}

// The messages with this subject, waiting a little for the relay to store them.
QList<mailrelay::Received> chegadas(Relay relay, const QString& assunto, int esperados = 1)
{
    QElapsedTimer t;
    t.start();
    QList<mailrelay::Received> r;
    // The search repeats every 50 ms for about 3 s and stops as soon as esperados messages are
    // found; at the deadline it returns whatever arrived. With esperados 0 the first search
    // already satisfies the test, so the call returns at once.
    do {
        r = mailrelay::receivedBySubject(relay, assunto);
        if (r.size() >= esperados)
            break;
        QThread::msleep(50);
    } while (t.elapsed() < 3000);
    return r;
}

// The number of relay events whose name starts with AUTH; comparing it before and after a sending
// shows whether a login was attempted.
int quantosAuth(Relay relay)
{
    int n = 0;
    for (const QJsonObject& e : mailrelay::events(relay))
        if (e.value("event").toString().startsWith("AUTH"))
            ++n;
    return n;
}

// Keeps only the "address" of each entry in a parsed address list and drops display names, so
// lists compare as plain addresses.
QStringList enderecos(const QJsonArray& lista)
{
    QStringList out;
    for (const QJsonValue& v : lista)
        out << v.toObject().value("address").toString();
    return out;
}

QString sha256(const QByteArray& b)
{
    // The hex SHA-256 of the bytes, in the same form as the digest the relay reports for an
    // attachment.
    return QString::fromLatin1(QCryptographicHash::hash(b, QCryptographicHash::Sha256).toHex());
}

// What a sending looked like from the user's seat.
struct Visto {
    // The box texts in the order they were shown; familias and legendas run parallel to it.
    QStringList textos;
    QList<ui::MessageFamily> familias;
    QStringList legendas;
    // Starts true, and any box shown without the wait cursor sets it to false for good.
    bool ampulheta = true;          // the hourglass showed at every box
    // It has to be read inside the callback, because the file is gone once the sending ends.
    QByteArray anexoNaHora;         // the attachment as it was while "Enviado" showed
};

// Each test starts with two patients who have e-mail addresses, a doctor name, two reply-to
// addresses and a header in the settings, the panel on patient 1, the TLS relay's settings saved,
// and no attachment file left over.
class EmailTest : public ::testing::Test {
protected:
    EmailTest()
        : painel({{1, "MARIA SILVA", "FEMININO", QDate(1980, 5, 10), ""},
                  {2, "JOSÉ ÁVILA", "MASCULINO", QDate(1975, 1, 2), ""}})
    {
        // The addresses and settings are written straight into the panel's database file;
        // relePainel(1) runs after these writes, with patient 1 as the chosen one.
        rtest::gravaPaciente(painel.banco().path(), 1, "PAC_EMA__", "maria@exemplo.com");
        rtest::gravaPaciente(painel.banco().path(), 2, "PAC_EMA__", "jose@exemplo.com");
        rtest::gravaConfiguracao(painel.banco().path(), {{"CON_MED__", "DRA. JOANA CONCEIÇÃO"},
                                                         {"CON_EMA_R", "clinica@exemplo.com, recepcao@exemplo.com"},
                                                         {"CON_CAB__", "CLÍNICA TESTE"}});
        rtest::relePainel(1);
        configura(mailrelay::settings(Relay::Tls));
        // Removing a leftover attachment means the later "file exists" checks reflect only this
        // test's sending.
        QFile::remove(rtest::arquivoImpresso());
    }
    // Deferred deletions run when each test ends, before the next one starts.
    ~EmailTest() override { ui::processDeferredDeletes(); }

    // ASSERT inside a void helper returns only from the helper, so a failed save is reported and
    // the test goes on.
    static void configura(const mail::MailSettings& s) { ASSERT_TRUE(s.save()); }

    // createOnce reuses the single frmImprimir, and each call points it at a new report, so the
    // report must outlive the sending.
    TfrmImprimir* dialogo(report::Report& r)
    {
        ui::createOnce(frmImprimir);
        frmImprimir->frxRelatorio = &r;
        return frmImprimir;
    }

    // Opens the mail fields, types the addresses and presses "Enviar o email".
    Visto envia(TfrmImprimir* d, const QString& para, const QString& copia = {})
    {
        Visto v;
        // The recorder exists before any click, so every box raised by the sending is captured.
        ui::MessageRecorder rec;
        rec.onMessage([&v](const ui::MessageRequest& m) {
            // The cursor is checked at the moment each box is shown, not afterwards.
            const QCursor* c = QApplication::overrideCursor();
            if (!c || c->shape() != Qt::WaitCursor)
                v.ampulheta = false;
            if (m.text == kEnviado) {
                QFile f(rtest::arquivoImpresso());
                if (f.open(QIODevice::ReadOnly))
                    v.anexoNaHora = f.readAll();
            }
        });
        d->btnEmail->click();
        // A null para keeps the address the dialog proposed (the patient's); an empty string that
        // is not null would overwrite it.
        if (!para.isNull())
            d->txtNome->setText(para);
        d->txtCopia->setText(copia);
        d->btnEnviar->click();
        v.textos = rec.texts();
        v.legendas = rec.captions();
        for (const auto& m : rec.messages())
            v.familias << m.family;
        return v;
    }

    // The panel's fixture database holds the two patients that the constructor then changes.
    apptest::PainelTeste painel;
};

} // namespace

// The report e-mail: the patient's address proposed, the PDF of this
// preparation attached byte for byte as IMPRESSO.pdf, the headers of the
// installation's account, and the attachment gone afterwards.
TEST_F(EmailTest, ReportMailArrives)
{
    ASSERT_GT(mailrelay::port(Relay::Tls), 0) << "the relays are not running";
    rtest::RelatorioTeste r(unico("Plano Alimentar"));
    // An old attachment of another report never leaves.
    QFile velho(rtest::arquivoImpresso());
    ASSERT_TRUE(velho.open(QIODevice::WriteOnly));
    velho.write("%PDF-1.4 relatorio antigo");
    velho.close();

    TfrmImprimir* d = dialogo(*r.relatorio);
    const Visto v = envia(d, QString());
    EXPECT_EQ(v.textos, QStringList{kEnviado});
    EXPECT_TRUE(v.ampulheta);
    // No override cursor is left once the sending is over.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // After a success the attachment file is deleted, and the dialog leaves mail mode and goes
    // back to its compact height.
    EXPECT_FALSE(QFile::exists(rtest::arquivoImpresso()));
    EXPECT_FALSE(d->emModoEmail());
    EXPECT_EQ(d->height(), TfrmImprimir::AlturaCompacta);
    ASSERT_TRUE(v.anexoNaHora.startsWith("%PDF"));
    EXPECT_FALSE(v.anexoNaHora.contains("relatorio antigo"));

    // The subject is the report name, " - ", and the current patient's name.
    const QString assunto = r.relatorio->name() + " - MARIA SILVA";
    const auto recebidas = chegadas(Relay::Tls, assunto);
    ASSERT_EQ(recebidas.size(), 1);
    const QJsonObject m = recebidas[0].message();
    EXPECT_EQ(enderecos(m.value("to").toArray()), QStringList{"maria@exemplo.com"});
    EXPECT_TRUE(m.value("cc").toArray().isEmpty());
    // The envelope holds only the patient: the two reply-to addresses are headers, not recipients.
    EXPECT_EQ(recebidas[0].info.value("rcpt_tos").toArray().size(), 1);
    const QJsonObject de = m.value("from").toArray().at(0).toObject();
    EXPECT_EQ(de.value("name").toString(), "DRA. JOANA CONCEIÇÃO");
    // The sender address is the relay's authenticated account; only the display name is the
    // doctor's.
    EXPECT_EQ(de.value("address").toString(), mailrelay::user());
    EXPECT_EQ(enderecos(m.value("reply_to").toArray()), QStringList({"clinica@exemplo.com", "recepcao@exemplo.com"}));
    EXPECT_EQ(m.value("priority").toString(), "1");
    const QJsonArray partes = m.value("parts").toArray();
    // Two parts: the text body first, then the PDF.
    ASSERT_EQ(partes.size(), 2);
    const QJsonObject anexo = partes.at(1).toObject();
    EXPECT_EQ(anexo.value("filename").toString(), "IMPRESSO.pdf");
    EXPECT_EQ(anexo.value("content_type").toString(), "application/pdf");
    // Digest and size must equal the snapshot taken while the success box showed, so the sent file
    // is exactly the one prepared for this sending.
    EXPECT_EQ(anexo.value("sha256").toString(), sha256(v.anexoNaHora));
    EXPECT_EQ(anexo.value("size").toInt(), v.anexoNaHora.size());
    EXPECT_TRUE(partes.at(0).toObject().value("text").toString().contains("ARQUIVO EM ANEXO"));
}

// A "CC:" address goes as a second To; no Cc header.
TEST_F(EmailTest, CopyIsASecondTo)
{
    rtest::RelatorioTeste r(unico("Histórico"));
    // The copy address has spaces around it, but it is expected trimmed as the second To.
    const Visto v = envia(dialogo(*r.relatorio), "outro@exemplo.com", "  copia@exemplo.com ");
    EXPECT_EQ(v.textos, QStringList{kEnviado});
    const auto recebidas = chegadas(Relay::Tls, r.relatorio->name() + " - MARIA SILVA");
    ASSERT_EQ(recebidas.size(), 1);
    const QJsonObject m = recebidas[0].message();
    EXPECT_EQ(enderecos(m.value("to").toArray()), QStringList({"outro@exemplo.com", "copia@exemplo.com"}));
    EXPECT_TRUE(m.value("cc").toArray().isEmpty());
    EXPECT_FALSE(m.value("header_names").toVariant().toStringList().contains("Cc"));
    // Two envelope recipients, matching the two To addresses.
    EXPECT_EQ(recebidas[0].info.value("rcpt_tos").toArray().size(), 2);
}

// Accented report and patient names, and the financial report (no patient).
TEST_F(EmailTest, SubjectsDecodeIntact)
{
    // Switching the panel to patient 2 makes both the proposed address and the subject use JOSÉ
    // ÁVILA.
    rtest::relePainel(2);
    rtest::RelatorioTeste r(unico("Cardápio Inquérito"));
    EXPECT_EQ(envia(dialogo(*r.relatorio), QString()).textos, QStringList{kEnviado});
    const auto recebidas = chegadas(Relay::Tls, r.relatorio->name() + " - JOSÉ ÁVILA");
    ASSERT_EQ(recebidas.size(), 1);
    EXPECT_EQ(enderecos(recebidas[0].message().value("to").toArray()), QStringList{"jose@exemplo.com"});
    // The first dialog's deferred deletions run before the second report is opened.
    ui::processDeferredDeletes();

    // The financial report is no patient's: no address proposed, no name in the subject.
    rtest::RelatorioTeste f("Financeiro");
    TfrmImprimir* d = dialogo(*f.relatorio);
    // The subject "Financeiro" is not unique, so messages are told apart by this random recipient,
    // and exactly one must match.
    const QString para = "contador-" + QUuid::createUuid().toString(QUuid::Id128).left(8) + "@exemplo.com";
    // The mail fields are opened once here only to see that no address is proposed.
    d->btnEmail->click();
    EXPECT_EQ(d->txtNome->text(), "");
    EXPECT_EQ(envia(d, para).textos, QStringList{kEnviado});
    int achadas = 0;
    for (const auto& m : chegadas(Relay::Tls, "Financeiro"))
        if (enderecos(m.message().value("to").toArray()) == QStringList{para})
            ++achadas;
    EXPECT_EQ(achadas, 1);
}

// Line breaks read from the database never make a header of their own.
TEST_F(EmailTest, LineBreaksNeverReachTheHeaders)
{
    // Both stored names carry CR LF followed by a Bcc line; the checks below expect the break to
    // become a space, for example "MARIA\r\nBcc: ..." becoming "MARIA Bcc: ...".
    rtest::gravaConfiguracao(painel.banco().path(), {{"CON_MED__", "DRA. X\r\nBcc: intruso@exemplo.com"}});
    rtest::gravaPaciente(painel.banco().path(), 1, "PAC_NOM__", "MARIA\r\nBcc: outro@exemplo.com");
    rtest::relePainel(1);
    rtest::RelatorioTeste r(unico("Receita"));
    EXPECT_EQ(envia(dialogo(*r.relatorio), "maria@exemplo.com").textos, QStringList{kEnviado});
    const auto recebidas = chegadas(Relay::Tls, r.relatorio->name() + " - MARIA Bcc: outro@exemplo.com");
    ASSERT_EQ(recebidas.size(), 1);
    const QJsonObject m = recebidas[0].message();
    EXPECT_FALSE(m.value("header_names").toVariant().toStringList().contains("Bcc"));
    EXPECT_EQ(recebidas[0].info.value("rcpt_tos").toArray().size(), 1);
    EXPECT_EQ(m.value("from").toArray().at(0).toObject().value("name").toString(), "DRA. X Bcc: intruso@exemplo.com");
    // The raw message must not contain a line that starts with "Bcc:", whatever the parser
    // reports.
    EXPECT_FALSE(recebidas[0].raw.contains("\nBcc:"));

    // A typed recipient with a line break is refused before any connection.
    ui::processDeferredDeletes();
    rtest::RelatorioTeste r2(unico("Receita"));
    TfrmImprimir* d = dialogo(*r2.relatorio);
    // A break in the typed address gives a single error box, and the mail fields stay open.
    const Visto v = envia(d, "maria@exemplo.com\r\nRCPT TO:<intruso@exemplo.com>");
    ASSERT_EQ(v.familias.size(), 1);
    EXPECT_EQ(v.familias[0], ui::MessageFamily::ErrorBox);
    EXPECT_TRUE(d->emModoEmail());
    EXPECT_TRUE(chegadas(Relay::Tls, r2.relatorio->name() + " - MARIA Bcc: outro@exemplo.com", 0).isEmpty());
}

// A relay reached but refusing: its own text (or the TLS message) in an
// error box, then the failure message, and the compact state.
TEST_F(EmailTest, RelayRefusals)
{
    // textoErro must appear in the first box, and an empty value always matches; inicio must be
    // the first box's opening text.
    struct Caso {
        const char* nome;
        mail::MailSettings configuracao;
        Relay relay;
        QString textoErro; // contained in the first box
        QString inicio;    // the Portuguese cause the box leads with, when the program knows it
    };
    // A copy of the TLS relay's settings with a wrong password, so the relay answers with 535.
    mail::MailSettings senhaErrada = mailrelay::settings(Relay::Tls);
    senhaErrada.password = "errada-123";
    const Caso casos[] = {
        {"no STARTTLS", mailrelay::settings(Relay::Plain), Relay::Plain, kTls, kTls},
        {"STARTTLS refused", mailrelay::settings(Relay::TlsRefused), Relay::TlsRefused, kTls, kTls},
        {"wrong password", senhaErrada, Relay::Tls, "535", "O servidor de e-mail recusou a conta ou a senha."},
        {"no AUTH LOGIN", mailrelay::settings(Relay::NoAuthLogin), Relay::NoAuthLogin, "",
         "O servidor de e-mail não aceita o login por AUTH LOGIN."},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        configura(c.configuracao);
        // The AUTH count is read per relay before sending, for the no-login check at the end.
        const int authAntes = quantosAuth(c.relay);
        rtest::RelatorioTeste r(unico("Plano Alimentar"));
        TfrmImprimir* d = dialogo(*r.relatorio);
        const Visto v = envia(d, QString());
        // Each refusal gives exactly two boxes: the error box, then kFalhou.
        ASSERT_EQ(v.textos.size(), 2);
        EXPECT_EQ(v.legendas[0], "Erro");
        EXPECT_TRUE(v.textos[0].contains(c.textoErro)) << v.textos[0].toStdString();
        EXPECT_TRUE(v.textos[0].startsWith(c.inicio)) << v.textos[0].toStdString();
        // The pointer to the settings file appears for every cause except the TLS one.
        if (c.inicio != kTls) {
            EXPECT_TRUE(v.textos[0].contains("instalacao.ini, grupo [Email]")) << v.textos[0].toStdString();
        }
        // The configured password never appears in what the user reads.
        EXPECT_FALSE(v.textos[0].contains(c.configuracao.password));
        EXPECT_EQ(v.textos[1], kFalhou);
        EXPECT_TRUE(v.ampulheta);
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        EXPECT_FALSE(d->emModoEmail());
        EXPECT_EQ(d->height(), TfrmImprimir::AlturaCompacta);
        EXPECT_FALSE(QFile::exists(rtest::arquivoImpresso()));
        EXPECT_TRUE(chegadas(c.relay, r.relatorio->name() + " - MARIA SILVA", 0).isEmpty());
        // Only relays other than Tls are checked, because the wrong-password case does log in on
        // the TLS relay.
        if (c.relay != Relay::Tls) {
            EXPECT_EQ(quantosAuth(c.relay), authAntes) << "the password never travels without TLS";
        }
        // Each case deletes its dialog before the next case opens one.
        delete d;
    }
}

// Nothing reached: the error box alone, no result message, the mail fields
// stay open, the cursor comes back.
TEST_F(EmailTest, RelayNotReached)
{
    // Three variants of the TLS settings: a closed port, no CA file so the certificate is unknown,
    // and no password.
    mail::MailSettings fechado = mailrelay::settings(Relay::Tls);
    fechado.port = mailrelay::closedPort();
    mail::MailSettings certificado = mailrelay::settings(Relay::Tls);
    certificado.caFile.clear();
    mail::MailSettings semSenha = mailrelay::settings(Relay::Tls);
    semSenha.password.clear();
    struct Caso {
        const char* nome;
        mail::MailSettings configuracao;
        bool naoConfigurado; // refused before any attempt, with one message
        const char* inicio;  // the Portuguese cause, before the library's own text
        const char* biblioteca;
    } casos[] = {{"closed port", fechado, false, "Não foi possível conectar ao servidor de e-mail.", "onnect"},
                 {"unknown certificate", certificado, false,
                  "O certificado do servidor de e-mail não é confiável neste computador.", "certificate"},
                 {"no password", semSenha, true, "", ""}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        configura(c.configuracao);
        rtest::RelatorioTeste r(unico("Plano Alimentar"));
        TfrmImprimir* d = dialogo(*r.relatorio);
        const Visto v = envia(d, QString());
        // A failure to reach the relay gives exactly one box: no kFalhou and no success message.
        ASSERT_EQ(v.familias.size(), 1) << v.textos.join(" | ").toStdString();
        if (c.naoConfigurado) {
            // Where mail is set up, and what is missing.
            EXPECT_EQ(v.familias[0], ui::MessageFamily::Dialog);
            // The message names what is missing and the path of the settings file.
            EXPECT_TRUE(v.textos[0].startsWith("O envio de e-mail não está configurado neste computador (falta: senha)"))
                << v.textos[0].toStdString();
            EXPECT_TRUE(v.textos[0].contains(mail::MailSettings::filePath())) << v.textos[0].toStdString();
            EXPECT_TRUE(v.textos[0].contains("[Email]"));
        } else {
            EXPECT_EQ(v.familias[0], ui::MessageFamily::ErrorBox);
            EXPECT_TRUE(v.textos[0].startsWith(QString::fromUtf8(c.inicio))) << v.textos[0].toStdString();
            EXPECT_TRUE(v.textos[0].contains("instalacao.ini, grupo [Email]")) << v.textos[0].toStdString();
            // the library's own text follows the sentence
            EXPECT_TRUE(v.textos[0].section("\n\n", 1).contains(QString::fromUtf8(c.biblioteca)))
                << v.textos[0].toStdString();
        }
        EXPECT_FALSE(v.textos.contains(kFalhou));
        EXPECT_FALSE(v.textos.contains(kEnviado));
        EXPECT_FALSE(v.ampulheta); // the hourglass is gone before the error box shows
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        // The fields stay open at the mail height, so the user can correct the settings and press
        // send again.
        EXPECT_TRUE(d->emModoEmail());
        EXPECT_EQ(d->height(), TfrmImprimir::AlturaEmail);
        EXPECT_FALSE(QFile::exists(rtest::arquivoImpresso()));
        delete d;
    }
}

// ---- The support message of the start-up window -------------------------------

namespace {

struct Inicial {
    Inicial()
    {
        w = new TfrmInicial;
        // With delete-on-close off, closing the window cannot delete it before the destructor's
        // own delete.
        w->setAttribute(Qt::WA_DeleteOnClose, false);
    }
    ~Inicial() { delete w; }
    void preenche(const QString& assunto)
    {
        // The name is typed in lower case and the address in mixed case; the test expects the name
        // upper-cased in From and the address lower-cased.
        w->txtNome->setText("joão da silva");
        w->txtEmail->setText("Joao@Exemplo.com");
        w->txtAssunto->setText(assunto);
        w->txtMensagem->setText("Não consigo imprimir.\nSegunda linha.");
    }
    TfrmInicial* w;
};

} // namespace

TEST_F(EmailTest, SupportMessageArrives)
{
    Inicial j;
    const QString assunto = unico("DÚVIDA SOBRE IMPRESSÃO");
    j.preenche(assunto);
    ui::MessageRecorder rec;
    bool ampulheta = true;
    // Unlike Visto, this flag is overwritten at each box, so it reflects the cursor at the last
    // box.
    rec.onMessage([&](const ui::MessageRequest&) {
        const QCursor* c = QApplication::overrideCursor();
        ampulheta = c && c->shape() == Qt::WaitCursor;
    });
    j.w->btnEmail->click();
    EXPECT_EQ(rec.texts(), QStringList{kEnviado});
    EXPECT_TRUE(ampulheta);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(j.w->txtAssunto->text(), assunto); // the fields keep their text

    const auto recebidas = chegadas(Relay::Tls, assunto);
    ASSERT_EQ(recebidas.size(), 1);
    const QJsonObject m = recebidas[0].message();
    const QJsonObject de = m.value("from").toArray().at(0).toObject();
    EXPECT_EQ(de.value("name").toString(), "JOÃO DA SILVA");
    EXPECT_EQ(de.value("address").toString(), mailrelay::user()); // the account the relay authenticates
    EXPECT_EQ(enderecos(m.value("reply_to").toArray()), QStringList{"joao@exemplo.com"});
    // A read receipt is asked for at the sender's address as typed, in lower case.
    EXPECT_EQ(m.value("receipt_to").toString(), "joao@exemplo.com");
    EXPECT_EQ(enderecos(m.value("to").toArray()), QStringList{mailrelay::supportMailbox()});
    EXPECT_EQ(m.value("priority").toString(), "1");
    const QJsonArray partes = m.value("parts").toArray();
    ASSERT_EQ(partes.size(), 1);
    // The body is sent as iso-8859-1 and ends with a separator line and a fixed signature.
    EXPECT_EQ(partes.at(0).toObject().value("charset").toString(), "iso-8859-1");
    EXPECT_EQ(partes.at(0).toObject().value("text").toString(),
              "Não consigo imprimir.\nSegunda linha.\n- - - - - -\n"
              "EMAIL ENVIADO AUTOMATICAMENTE ATRAVÉS DO PROGRAMA SELKO 1.0.\n\n");
}

TEST_F(EmailTest, SupportMessageFailures)
{
    mail::MailSettings fechado = mailrelay::settings(Relay::Tls);
    fechado.port = mailrelay::closedPort();
    struct Caso {
        const char* nome;
        mail::MailSettings configuracao;
        QStringList esperado; // texts after the first box, which is checked by family
        ui::MessageFamily familia;
        QString primeiro;
    } casos[] = {
        {"closed port", fechado, {}, ui::MessageFamily::ErrorBox, ""},
        {"no STARTTLS", mailrelay::settings(Relay::Plain), {kFalhou}, ui::MessageFamily::Dialog, kTls},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        configura(c.configuracao);
        Inicial j;
        const QString assunto = unico("ASSUNTO");
        j.preenche(assunto);
        ui::MessageRecorder rec;
        j.w->btnEmail->click();
        // The total count is one first box plus the texts expected after it.
        ASSERT_EQ(rec.count(), 1 + c.esperado.size()) << rec.texts().join(" | ").toStdString();
        EXPECT_EQ(rec.messages()[0].family, c.familia);
        if (!c.primeiro.isEmpty()) {
            EXPECT_EQ(rec.messages()[0].text, c.primeiro);
        }
        EXPECT_EQ(rec.texts().mid(1), c.esperado);
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        // A failed sending leaves the typed subject in its field.
        EXPECT_EQ(j.w->txtAssunto->text(), assunto);
        EXPECT_TRUE(chegadas(Relay::Tls, assunto, 0).isEmpty());
    }
}

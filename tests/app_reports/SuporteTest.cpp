// The support area of the start-up window without a relay: its controls,
// the refusals of the form, the remote-assistance program.

#include <gtest/gtest.h>

#include "app/untInicial.h"
#include "platform/mail/MailSettings.h"
#include "platform/os/System.h"
#include "platform/ui/Fields.h"
#include "platform/ui/Messages.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QPushButton>

namespace {

struct Janela {
    Janela()
    {
        mail::MailSettings s;
        s.supportMailbox = "suporte@selko.test";
        EXPECT_TRUE(s.save());
        w = new TfrmInicial;
        w->setAttribute(Qt::WA_DeleteOnClose, false);
    }
    ~Janela() { delete w; }
    TfrmInicial* w;
};

} // namespace

TEST(Suporte, ControlsInTheSupportFrame)
{
    Janela j;
    TfrmInicial* w = j.w;
    for (QWidget* c : std::initializer_list<QWidget*>{w->btnAssistencia, w->txtNome, w->txtEmail, w->txtAssunto, w->txtMensagem, w->btnEmail})
        EXPECT_TRUE(w->pnlSuporte->isAncestorOf(c)) << c->objectName().toStdString();
    EXPECT_FALSE(w->pnlSuporte->isAncestorOf(w->btnSelko));
    EXPECT_EQ(w->btnSelko->text(), "Iniciar o Selko");
    EXPECT_EQ(w->btnAssistencia->text(), "Iniciar Assistência Remota");
    EXPECT_EQ(w->btnEmail->text(), "Enviar e-mail para suporte@selko.test");
    EXPECT_EQ(w->lblNome->text(), "Nome:");
    EXPECT_EQ(w->lblEmail->text(), "Email para Resposta:");
    EXPECT_EQ(w->lblAssunto->text(), "Assunto");
    // Upper case, lower case, and a memo that keeps Enter for its lines.
    w->txtNome->setText("josé");
    w->txtEmail->setText("Jose@Exemplo.COM");
    w->txtAssunto->setText("dúvida");
    EXPECT_EQ(w->txtNome->text(), "JOSÉ");
    EXPECT_EQ(w->txtEmail->text(), "jose@exemplo.com");
    EXPECT_EQ(w->txtAssunto->text(), "DÚVIDA");
    EXPECT_NE(qobject_cast<ui::Memo*>(w->txtMensagem), nullptr);
}

// Without the installation's mail settings the support area says that mail
// is not set up instead of naming an empty address, and "sending" gives the
// one message of where it is set, before any attempt.
TEST(Suporte, MailNotSetUpIsSaidOnceAndNothingIsTried)
{
    ASSERT_TRUE(mail::MailSettings().save());
    auto* w = new TfrmInicial;
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    EXPECT_EQ(w->btnEmail->text(), QString::fromUtf8("Envio de e-mail não configurado neste computador"));
    EXPECT_FALSE(w->btnEmail->text().contains("Enviar e-mail para"));
    w->txtNome->setText("ANA");
    w->txtEmail->setText("ana@exemplo.com");
    w->txtAssunto->setText("X");
    w->txtMensagem->setText("Y");
    ui::MessageRecorder rec;
    w->btnEmail->click();
    ASSERT_EQ(rec.count(), 1) << rec.texts().join(" | ").toStdString();
    EXPECT_TRUE(rec.last().text.startsWith(QString::fromUtf8("O envio de e-mail não está configurado neste computador")))
        << rec.last().text.toStdString();
    EXPECT_TRUE(rec.last().text.contains(mail::MailSettings::filePath()));
    EXPECT_EQ(w->txtMensagem->text(), "Y"); // nothing of what was typed is lost
    delete w;
}

// Each field checked in order; the first blank one (blanks only count as
// blank) is named and gets the focus; nothing is sent.
TEST(Suporte, RefusalTable)
{
    struct Caso {
        QString nome, email, assunto, mensagem;
        const char* texto;
        int foco; // 0 nome, 1 email, 2 assunto, 3 mensagem
    };
    const Caso casos[] = {
        {"", "a@b.com", "X", "Y", "Impossível continuar. Nome inválido ou não informado.", 0},
        {"   ", "a@b.com", "X", "Y", "Impossível continuar. Nome inválido ou não informado.", 0},
        {"ANA", "", "", "", "Impossível continuar. Email inválido ou não informado.", 1},
        {"ANA", " ", "X", "Y", "Impossível continuar. Email inválido ou não informado.", 1},
        {"ANA", "a@b.com", "  ", "Y", "Impossível continuar. Assunto inválido ou não informado.", 2},
        {"ANA", "a@b.com", "X", "", "Impossível continuar. Mensagem inválida ou não informada.", 3},
        {"ANA", "a@b.com", "X", " \n \n", "Impossível continuar. Mensagem inválida ou não informada.", 3},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto);
        Janela j;
        TfrmInicial* w = j.w;
        w->txtNome->setText(c.nome);
        w->txtEmail->setText(c.email);
        w->txtAssunto->setText(c.assunto);
        w->txtMensagem->setText(c.mensagem);
        ui::MessageRecorder rec;
        w->btnEmail->click();
        ASSERT_EQ(rec.count(), 1);
        EXPECT_EQ(rec.last().text, QString::fromUtf8(c.texto));
        EXPECT_EQ(rec.last().caption, "Informação");
        QWidget* foco[] = {w->txtNome, w->txtEmail, w->txtAssunto, w->txtMensagem};
        EXPECT_EQ(w->focusWidget(), foco[c.foco]);
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(w->txtNome->text(), c.nome.toUpper());
    }
}

// "Iniciar Assistência Remota" starts "suporte" next to the program, with
// no arguments; a missing program shows nothing.
TEST(Suporte, RemoteAssistance)
{
    Janela j;
    QList<os::OpenRequest> pedidos;
    os::Launcher anterior = os::setLauncher([&](const os::OpenRequest& r) {
        pedidos << r;
        return false; // as when the file is missing
    });
    ui::MessageRecorder rec;
    j.w->btnAssistencia->click();
    os::setLauncher(anterior);
    ASSERT_EQ(pedidos.size(), 1);
    EXPECT_EQ(pedidos[0].kind, os::OpenRequest::Kind::Program);
    EXPECT_EQ(pedidos[0].target, os::programFolder() + "suporte");
    EXPECT_TRUE(pedidos[0].arguments.isEmpty());
    EXPECT_TRUE(rec.isEmpty());

    // With the real launcher and no such program next to the test binary.
    ASSERT_FALSE(QFile::exists(TfrmInicial::ProgramaAssistencia()));
    j.w->btnAssistencia->click();
    EXPECT_TRUE(rec.isEmpty());
}

// Seen as a user: the start-up window with its support area, drawn to
// SELKO_REPORTS_OUTPUT/frmInicial.png.
TEST(Suporte, DrawnToPng)
{
    Janela j;
    j.w->show();
    QDir().mkpath(SELKO_REPORTS_OUTPUT);
    const QString arquivo = QString(SELKO_REPORTS_OUTPUT) + "/frmInicial.png";
    EXPECT_TRUE(j.w->grab().save(arquivo));
    EXPECT_EQ(j.w->size(), QSize(682, 416));
}

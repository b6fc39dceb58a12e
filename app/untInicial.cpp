/*
 * Builds the first window of the program: a large button that opens the control panel, and a
 * support area below it with remote assistance and a support e-mail form. The e-mail path checks
 * each field, then the installation's mail settings, and only then builds and sends the message
 * through EnviaMensagem. Neither support action touches the database. The global frmInicial tracks
 * the live window; the destructor clears it only when it still names this window, and closing the
 * window quits the application.
 */
#include "app/untInicial.h"

#include "app/comum/untEnvioEmail.h"
#include "app/untMenu.h"
#include "app/SegundaCopia.h"
#include "app/Versao.h"
#include "platform/mail/MailSettings.h"
#include "platform/mail/SelkoMail.h"
#include "platform/os/System.h"
#include "platform/ui/Errors.h"
#include "platform/ui/Fields.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Windows.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

TfrmInicial* frmInicial = nullptr;

// A top-level window with a fixed-size hint, so it cannot be resized.
TfrmInicial::TfrmInicial(QWidget* parent) : QWidget(parent, Qt::Window | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("frmInicial"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Menu de Inicialização - v. " SELKO_VERSAO));
    setFixedSize(682, 416);
    auto* layout = new QVBoxLayout(this);
    btnSelko = new QPushButton(QStringLiteral("Iniciar o Selko"), this);
    btnSelko->setObjectName(QStringLiteral("btnSelko"));
    btnSelko->setMinimumHeight(110);
    QFont f = btnSelko->font();
    f.setPointSize(16);
    f.setBold(true);
    btnSelko->setFont(f);
    layout->addWidget(btnSelko);
    pnlSuporte = new QFrame(this);
    pnlSuporte->setObjectName(QStringLiteral("pnlSuporte"));
    pnlSuporte->setFrameShape(QFrame::StyledPanel);
    pnlSuporte->setFrameShadow(QFrame::Sunken);
    layout->addWidget(pnlSuporte, 1);
    MontaSuporte();
    // Connected after MontaSuporte, which wires the support buttons itself.
    ui::connectClick(btnSelko, this, &TfrmInicial::btnSelkoClick);
    // Enter moves focus between the support fields as Tab does.
    ui::installEnterAsTab(this);
    // The size is already fixed above, so rect() gives the final size and the window lands centred
    // on the primary screen's free area. Without a primary screen it stays where the system places
    // it.
    if (QScreen* s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
}

TfrmInicial::~TfrmInicial()
{
    if (frmInicial == this)
        frmInicial = nullptr;
}

void TfrmInicial::btnSelkoClick()
{
    // Creating the panel is what attempts the database connection, so the second-copy check can
    // only come after it. The panel is shown only when this copy goes on.
    TfrmMenu* menu = ui::createOnce(frmMenu);
    if (segundacopia::JaAberto())
        return; // another copy holds the database: this one ends
    menu->show();
    menu->raise();
    menu->activateWindow();
}

void TfrmInicial::MontaSuporte()
{
    auto* grade = new QGridLayout(pnlSuporte);
    btnAssistencia = new QPushButton(QStringLiteral("Iniciar Assistência Remota"), pnlSuporte);
    btnAssistencia->setObjectName(QStringLiteral("btnAssistencia"));
    btnAssistencia->setMinimumSize(190, 90);
    QFont f = btnAssistencia->font();
    f.setBold(true);
    btnAssistencia->setFont(f);
    // The assistance button spans all five rows of column 0, and the name, e-mail, subject,
    // message and send rows sit to its right.
    grade->addWidget(btnAssistencia, 0, 0, 5, 1, Qt::AlignTop);

    auto rotulo = [this](const QString& nome, const QString& texto) {
        auto* l = new QLabel(texto, pnlSuporte);
        l->setObjectName(nome);
        return l;
    };
    lblNome = rotulo(QStringLiteral("lblNome"), QStringLiteral("Nome:"));
    txtNome = new ui::UpperLineEdit(pnlSuporte);
    txtNome->setObjectName(QStringLiteral("txtNome"));
    lblEmail = rotulo(QStringLiteral("lblEmail"), QStringLiteral("Email para Resposta:"));
    txtEmail = new ui::LowerLineEdit(pnlSuporte);
    txtEmail->setObjectName(QStringLiteral("txtEmail"));
    lblAssunto = rotulo(QStringLiteral("lblAssunto"), QStringLiteral("Assunto"));
    txtAssunto = new ui::UpperLineEdit(pnlSuporte);
    txtAssunto->setObjectName(QStringLiteral("txtAssunto"));
    txtMensagem = new ui::Memo(pnlSuporte);
    txtMensagem->setObjectName(QStringLiteral("txtMensagem"));
    // The caption names the support mailbox of the installation, or says
    // that mail is not set up on this computer.
    const mail::MailSettings email = mail::MailSettings::load();
    // A mailbox made only of spaces counts as not set up and gets the warning caption instead of
    // an address.
    btnEmail = new QPushButton(email.supportMailbox.trimmed().isEmpty()
                                   ? QStringLiteral("Envio de e-mail não configurado neste computador")
                                   : QStringLiteral("Enviar e-mail para ") + email.supportMailbox.trimmed(),
                               pnlSuporte);
    // The tooltip carries the settings' own explanation of what is missing; when everything is set
    // up, that text is empty.
    btnEmail->setToolTip(email.notSetUpMessage(true));
    btnEmail->setObjectName(QStringLiteral("btnEmail"));

    grade->addWidget(lblNome, 0, 1);
    grade->addWidget(txtNome, 0, 2);
    grade->addWidget(lblEmail, 1, 1);
    grade->addWidget(txtEmail, 1, 2);
    grade->addWidget(lblAssunto, 2, 1);
    grade->addWidget(txtAssunto, 2, 2);
    grade->addWidget(txtMensagem, 3, 1, 1, 2);
    grade->addWidget(btnEmail, 4, 1, 1, 2);
    // The field column takes the extra width and the message row the extra height.
    grade->setColumnStretch(2, 1);
    grade->setRowStretch(3, 1);

    ui::connectClick(btnAssistencia, this, &TfrmInicial::btnAssistenciaClick);
    ui::connectClick(btnEmail, this, &TfrmInicial::btnEmailClick);
}

QString TfrmInicial::ProgramaAssistencia()
{
    return os::programFolder() + QStringLiteral("suporte");
}

void TfrmInicial::btnAssistenciaClick()
{
    // The result is not looked at: without the program nothing happens.
    os::startProgram(ProgramaAssistencia());
}

void TfrmInicial::btnEmailClick()
{
    struct Campo {
        QWidget* controle;
        QString texto;
        const char* mensagem;
    };
    // Checked in screen order. For example, with a name filled in and an e-mail of only spaces,
    // the e-mail message appears and the e-mail field gets focus; later fields are not checked.
    const Campo campos[] = {
        {txtNome, txtNome->text(), "Impossível continuar. Nome inválido ou não informado."},
        {txtEmail, txtEmail->text(), "Impossível continuar. Email inválido ou não informado."},
        {txtAssunto, txtAssunto->text(), "Impossível continuar. Assunto inválido ou não informado."},
        {txtMensagem, txtMensagem->text(), "Impossível continuar. Mensagem inválida ou não informada."},
    };
    for (const Campo& c : campos) {
        if (c.texto.trimmed().isEmpty()) {
            ui::informacao(QString::fromUtf8(c.mensagem), this);
            c.controle->setFocus();
            return;
        }
    }
    // No attempt without the installation's mail settings: one message that
    // says where they are set.
    const QString semEmail = mail::MailSettings::load().notSetUpMessage(true);
    // A non-empty text from notSetUpMessage means the settings are incomplete. The same text is
    // shown as in the button's tooltip, and nothing is sent.
    if (!semEmail.isEmpty()) {
        ui::informacao(semEmail, this);
        return;
    }
    // The wait cursor lasts until the method returns, including when an exception leaves it.
    ui::WaitCursor ampulheta;
    // A relay that cannot be reached ends the action in the error box.
    if (EnviaEmail())
        ui::informacao(QStringLiteral("Email Enviado com Sucesso."), this);
    else
        ui::informacao(QStringLiteral("Ocorreu um Erro Durante o Envio do Email."), this);
}

bool TfrmInicial::EnviaEmail()
{
    // The fields go into the message as typed. Trimming was used only for the blank check in
    // btnEmailClick.
    const mail::SupportMail s{txtNome->text(), txtEmail->text(), txtAssunto->text(), txtMensagem->text()};
    // The settings are loaded again here, so the message uses whatever is stored at the moment of
    // sending.
    const mail::MailSettings configuracao = mail::MailSettings::load();
    return EnviaMensagem(mail::supportMessage(configuracao, s), configuracao, this);
}

void TfrmInicial::closeEvent(QCloseEvent* event)
{
    // The main window: closing it ends the program at once, without a question.
    event->accept();
    // Quitting the event loop ends the program even if other top-level windows, such as the panel,
    // are still open.
    QCoreApplication::quit();
}

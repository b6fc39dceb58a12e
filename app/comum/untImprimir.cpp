/*
 * Implements the print options dialog, which works on the report set in frxRelatorio. It offers a
 * preview, a PDF export, and a mail send that writes a temporary PDF and attaches it. The dialog
 * has two fixed sizes: compact, with only the three large buttons and "Fechar", and mail, which
 * shows the address fields. The CC address is read from the window's placement store at the first
 * show and written back in done(). frmImprimir points to the live instance and is cleared in the
 * destructor.
 */
#include "app/comum/untImprimir.h"

#include "app/comum/untEnvioEmail.h"
#include "app/sessao/Sessao.h"
#include "calc/untFuncoes.h"
#include "platform/mail/MailSettings.h"
#include "platform/mail/SelkoMail.h"
#include "platform/report/PreviewWindow.h"
#include "platform/report/Report.h"
#include "platform/ui/Errors.h"
#include "platform/ui/Fields.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Placement.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QStyle>

#include <optional>

#include <stdexcept>

// Points to the open dialog, or null. Only the destructor shown here clears it, and only when it
// points to this instance.
TfrmImprimir* frmImprimir = nullptr;

namespace {

const QString kJanela = QStringLiteral("frmImprimir");
const QString kValorCopia = QStringLiteral("txtCopia_Text");
constexpr int kLargura = 520;

// A theme icon is used when the desktop has one; otherwise the style's standard pixmap is used.
QPushButton* botaoGrande(QWidget* parent, const QString& nome, const QString& texto, QStyle::StandardPixmap icone,
                         const QString& tema, const QRect& geometria)
{
    auto* b = new QPushButton(texto, parent);
    b->setObjectName(nome);
    QIcon i = QIcon::fromTheme(tema);
    if (i.isNull())
        i = parent->style()->standardIcon(icone);
    b->setIcon(i);
    b->setIconSize(QSize(48, 48));
    QFont f = b->font();
    f.setBold(true);
    b->setFont(f);
    b->setGeometry(geometria);
    return b;
}

// Removes the temporary attachment when the sending action ends, whatever
// happened.
struct RemoveAoSair {
    QString arquivo;
    ~RemoveAoSair()
    {
        if (!arquivo.isEmpty())
            QFile::remove(arquivo);
    }
};

// A file name without folder separators or control characters.
QString nomeSeguro(QString nome)
{
    // Separators become "-" and control characters become spaces, so "Receita 1/2" becomes
    // "Receita 1-2". A leading dot gets "_" in front so the file is not hidden.
    for (QChar& c : nome) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\'))
            c = QLatin1Char('-');
        else if (c.category() == QChar::Other_Control)
            c = QLatin1Char(' ');
    }
    if (nome.startsWith(QLatin1Char('.')))
        nome.prepend(QLatin1Char('_'));
    return nome;
}

QString campoConfig(const QString& campo)
{
    // With no session, or with a closed or empty configuration query, the field reads as empty
    // text.
    if (!sessao || !sessao->qryConfig.isOpen() || sessao->qryConfig.isEmpty())
        return {};
    return sessao->qryConfig[campo].asString();
}

} // namespace

TfrmImprimir::TfrmImprimir(QWidget* parent) : ui::Dialog(parent)
{
    setObjectName(kJanela);
    setWindowTitle(QStringLiteral("Opções de Impressão"));
    setAttribute(Qt::WA_DeleteOnClose);

    // Three buttons with four 10-pixel gaps: (520 - 40) / 3 = 160, giving x positions 10, 180 and
    // 350.
    const int w = (kLargura - 4 * 10) / 3;
    btnImprimir = botaoGrande(this, QStringLiteral("btnImprimir"), QStringLiteral("Imprimir"), QStyle::SP_FileDialogContentsView,
                              QStringLiteral("document-print"), QRect(10, 10, w, 120));
    btnImprimir->setToolTip(QStringLiteral("Visualizar e imprimir o relatório"));
    btnPDF = botaoGrande(this, QStringLiteral("btnPDF"), QStringLiteral("PDF"), QStyle::SP_DialogSaveButton,
                         QStringLiteral("document-save-as"), QRect(20 + w, 10, w, 120));
    btnPDF->setToolTip(QStringLiteral("Salvar o relatório em um arquivo PDF"));
    btnEmail = botaoGrande(this, QStringLiteral("btnEmail"), QStringLiteral("E-mail"), QStyle::SP_ArrowRight,
                           QStringLiteral("mail-send"), QRect(30 + 2 * w, 10, w, 120));
    btnEmail->setToolTip(QStringLiteral("Enviar o relatório por e-mail"));

    btnFechar = new QPushButton(QStringLiteral("   Fechar e Retornar para a Janela Anterior"), this);
    btnFechar->setObjectName(QStringLiteral("btnFechar"));
    btnFechar->setGeometry(10, 140, kLargura - 20, 34);

    btnDesenhar = new QPushButton(QStringLiteral("Desenhar"), this);
    btnDesenhar->setObjectName(QStringLiteral("btnDesenhar"));
    btnDesenhar->setGeometry(kLargura - 90, 182, 80, 24);
    btnDesenhar->hide(); // there is no designer; nothing shows this button

    lblInforma = new QLabel(QStringLiteral("Informe o email para onde enviar o Relatório e clique no botão abaixo"), this);
    lblInforma->setObjectName(QStringLiteral("lblInforma"));
    lblInforma->setGeometry(10, 184, kLargura - 20, 18);
    lblPara = new QLabel(QStringLiteral("Para:"), this);
    lblPara->setObjectName(QStringLiteral("lblPara"));
    lblPara->setGeometry(10, 210, 40, 22);
    txtNome = new ui::LowerLineEdit(this);
    txtNome->setObjectName(QStringLiteral("txtNome"));
    txtNome->setGeometry(55, 210, kLargura - 65, 22);
    lblCopia = new QLabel(QStringLiteral("CC:"), this);
    lblCopia->setObjectName(QStringLiteral("lblCopia"));
    lblCopia->setGeometry(10, 238, 40, 22);
    txtCopia = new ui::LowerLineEdit(this);
    txtCopia->setObjectName(QStringLiteral("txtCopia"));
    txtCopia->setGeometry(55, 238, kLargura - 65, 22);
    btnEnviar = new QPushButton(QStringLiteral("Enviar o email"), this);
    btnEnviar->setObjectName(QStringLiteral("btnEnviar"));
    btnEnviar->setGeometry(55, 268, kLargura - 65, 28);

    ui::connectClick(btnImprimir, this, &TfrmImprimir::btnImprimirClick);
    ui::connectClick(btnPDF, this, &TfrmImprimir::btnPDFClick);
    ui::connectClick(btnEmail, this, &TfrmImprimir::btnEmailClick);
    ui::connectClick(btnEnviar, this, &TfrmImprimir::btnEnviarClick);
    ui::connectClick(btnDesenhar, this, &TfrmImprimir::btnDesenharClick);
    ui::connectClick(btnFechar, this, &TfrmImprimir::btnFecharClick);
    // Without auto-default, pressing Enter in an address field does not fire one of the large
    // buttons.
    for (QPushButton* b : {btnImprimir, btnPDF, btnEmail, btnFechar, btnEnviar, btnDesenhar})
        b->setAutoDefault(false);

    // The dialog opens compact. Mail mode is entered only through btnEmailClick.
    modoCompacto();
}

TfrmImprimir::~TfrmImprimir()
{
    if (frmImprimir == this)
        frmImprimir = nullptr;
}

void TfrmImprimir::showEvent(QShowEvent* event)
{
    ui::Dialog::showEvent(event);
    // The CC address is restored once, at the first show. The same flag makes done() skip the save
    // for a dialog never shown, so the stored address is not replaced by empty text.
    if (!m_restaurado) {
        m_restaurado = true;
        ui::runGuarded([this] { txtCopia->setText(ui::placementValue(kJanela, kValorCopia)); });
    }
}

void TfrmImprimir::done(int result)
{
    // The second address is kept for the next time; a store that cannot be
    // written shows the error box and the dialog still closes.
    if (m_restaurado)
        ui::runGuarded([this] { ui::setPlacementValue(kJanela, kValorCopia, txtCopia->text()); });
    ui::Dialog::done(result);
}

void TfrmImprimir::modoCompacto()
{
    for (QWidget* c : std::initializer_list<QWidget*>{lblInforma, lblPara, txtNome, lblCopia, txtCopia, btnEnviar})
        c->hide();
    // Widgets are hidden before the size shrinks; modoEmail grows the size before showing them.
    setFixedSize(kLargura, AlturaCompacta);
}

void TfrmImprimir::modoEmail()
{
    setFixedSize(kLargura, AlturaEmail);
    for (QWidget* c : std::initializer_list<QWidget*>{lblInforma, lblPara, txtNome, lblCopia, txtCopia, btnEnviar})
        c->show();
}

bool TfrmImprimir::emModoEmail() const
{
    // The visibility of "Enviar o email" serves as the mode flag.
    return !btnEnviar->isHidden();
}

report::Report& TfrmImprimir::relatorio() const
{
    // Every action reaches the report through this accessor, so an action without a report stops
    // with a logic_error.
    if (!frxRelatorio)
        throw std::logic_error("Nenhum relatório foi entregue à janela de impressão.");
    return *frxRelatorio;
}

// Three conditions must all hold: the PacienteDoRelatorio flag, a report not named "Financeiro",
// and a current patient id above zero.
bool TfrmImprimir::RelatorioComPaciente() const
{
    if (!PacienteDoRelatorio)
        return false;
    if (frxRelatorio && frxRelatorio->name() == QLatin1String("Financeiro"))
        return false;
    return sessao && sessao->PacienteAtual() > 0;
}

QString TfrmImprimir::NomePaciente() const
{
    if (!RelatorioComPaciente())
        return {};
    return sessao->CampoPacienteAtual(QStringLiteral("PAC_NOM__")).toString();
}

QString TfrmImprimir::NomeArquivoPDF() const
{
    // For report "Receita" and patient text "J/K" the result is "Receita - J-K.pdf". With no
    // patient it is just "Receita.pdf".
    const QString nome = frxRelatorio ? frxRelatorio->name() : QString();
    const QString paciente = NomePaciente();
    return nomeSeguro(paciente.isEmpty() ? nome + QStringLiteral(".pdf")
                                         : nome + QStringLiteral(" - ") + paciente + QStringLiteral(".pdf"));
}

QString TfrmImprimir::AssuntoEmail() const
{
    const QString nome = frxRelatorio ? frxRelatorio->name() : QString();
    const QString paciente = NomePaciente();
    return paciente.isEmpty() ? nome : nome + QStringLiteral(" - ") + paciente;
}

QString TfrmImprimir::ArquivoTemporario()
{
    const QString pasta = PastaTemporaria();
    // The folder text is joined directly to the file name, with no separator added. An empty
    // folder gives an empty path, which btnEnviarClick treats as a failure to create the PDF.
    return pasta.isEmpty() ? QString() : pasta + QStringLiteral("IMPRESSO.pdf");
}

// ---- Actions ---------------------------------------------------------------------

void TfrmImprimir::btnImprimirClick()
{
    // A long report comes up at its first page and goes on being laid out.
    report::previewWhilePreparing(relatorio(), this, QDir::home().filePath(NomeArquivoPDF()));
}

void TfrmImprimir::btnDesenharClick()
{
    // No report designer on this platform: the prepared report is shown.
    btnImprimirClick();
}

void TfrmImprimir::btnPDFClick()
{
    // The report is prepared before the file dialog opens, so a cancelled save still pays for the
    // preparation.
    const report::Document& doc = relatorio().prepare();
    auto* dlgSalvar = new QFileDialog(this, QStringLiteral("Salvar Relatório em PDF"), QDir::homePath(),
                                      QStringLiteral("PDF (*.pdf)"));
    dlgSalvar->setObjectName(QStringLiteral("dlgSalvar"));
    dlgSalvar->setAcceptMode(QFileDialog::AcceptSave);
    dlgSalvar->setFileMode(QFileDialog::AnyFile);
    dlgSalvar->setDefaultSuffix(QStringLiteral("PDF"));
    dlgSalvar->setOption(QFileDialog::DontConfirmOverwrite); // the export overwrites an existing file
    dlgSalvar->selectFile(QDir::home().filePath(NomeArquivoPDF()));
    if (ui::showModal(dlgSalvar) != QDialog::Accepted)
        return;
    const QStringList escolhidos = dlgSalvar->selectedFiles();
    // A dialog accepted with no usable name ends silently.
    if (escolhidos.isEmpty() || escolhidos.first().isEmpty())
        return;
    QString erro;
    if (doc.writePdf(escolhidos.first(), &erro))
        ui::informacao(QStringLiteral("Relatório Exportado com Sucesso."), this);
    else
        ui::informacao(QStringLiteral("Ocorreu um Erro Durante a Exportação. O Relatório não foi Exportado."), this);
}

void TfrmImprimir::btnEmailClick()
{
    modoEmail();
    // The "Para" field is pre-filled with the current patient's email only when the report belongs
    // to a patient; otherwise it is cleared.
    txtNome->setText(RelatorioComPaciente() ? sessao->CampoPacienteAtual(QStringLiteral("PAC_EMA__")).toString()
                                            : QString());
    txtNome->setFocus();
    txtNome->selectAll();
}

void TfrmImprimir::btnEnviarClick()
{
    // The cursor is held in an optional so it can be dropped before the settings message appears.
    std::optional<ui::WaitCursor> ampulheta;
    ampulheta.emplace();
    const report::Document& doc = relatorio().prepare();

    // The attachment lives in the user's private temporary folder. An
    // earlier file is removed first, so that a report of another moment can
    // never leave; the new one is removed when this action ends.
    const QString arquivo = ArquivoTemporario();
    RemoveAoSair remove{arquivo};
    const QFileInfo info(arquivo);
    // Worked case: a dangling link makes exists() false but isSymLink() true, so it goes to
    // QFile::remove too. The result is true only when nothing was there or the removal succeeded.
    const bool antigoRemovido = !arquivo.isEmpty() && (!(info.exists() || info.isSymLink()) || QFile::remove(arquivo));
    if (!antigoRemovido || !doc.writePdf(arquivo)) {
        ui::informacao(QStringLiteral("Ocorreu um Erro Durante a Criação do Arquivo PDF. O Email não foi Enviado."), this);
        return;
    }
    // The address is checked only after the PDF is written. RemoveAoSair still deletes that file
    // on this early return.
    if (txtNome->text().trimmed().isEmpty()) {
        ui::informacao(QStringLiteral("O email para o envio não foi informado. Informe o email e tente novamente"), this);
        txtNome->setFocus();
        txtNome->selectAll();
        return;
    }
    // No attempt without the installation's mail account: one message that
    // says where it is set, the mail fields stay open.
    const QString semEmail = mail::MailSettings::load().notSetUpMessage();
    if (!semEmail.isEmpty()) {
        ampulheta.reset();
        ui::informacao(semEmail, this);
        return;
    }
    // A send that never reached the relay leaves here through the error box,
    // with the mail fields still open.
    if (EnviaEmail(arquivo))
        ui::informacao(QStringLiteral("Email Enviado com Sucesso."), this);
    else
        ui::informacao(QStringLiteral("Ocorreu um Erro Durante o Envio do Email."), this);
    // The dialog returns to compact only when EnviaEmail returns. An ErroConexaoEmail leaves
    // before this line, so the mail fields stay open.
    modoCompacto();
}

bool TfrmImprimir::EnviaEmail(const QString& arquivo)
{
    mail::ReportMail m;
    // Sender name and reply-to come from the configuration query and are empty without one.
    m.senderName = campoConfig(QStringLiteral("CON_MED__"));
    m.replyTo = campoConfig(QStringLiteral("CON_EMA_R"));
    m.recipient = txtNome->text().trimmed();
    m.copy = txtCopia->text().trimmed();
    m.subject = AssuntoEmail();
    m.pdfPath = arquivo;
    // The settings are loaded again here and used both to build the message and to send it.
    const mail::MailSettings configuracao = mail::MailSettings::load();
    return EnviaMensagem(mail::reportMessage(configuracao, m), configuracao, this);
}

void TfrmImprimir::btnFecharClick()
{
    // reject() goes through done(), which stores the CC address.
    reject();
}

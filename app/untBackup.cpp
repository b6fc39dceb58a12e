/*
 * Lets the user make a backup archive of the database file in a chosen folder, or restore a chosen
 * archive over that file. Each path first checks its inputs and the other connections, then drops
 * the session's connection and hands the work to Trabalha. Trabalha marks the dialog busy, runs
 * the work on the window's own thread, sorts refusals from errors, reconnects and reports the
 * outcome. The copy's callbacks drive a 1000-step progress bar, and the restore's check stage
 * turns it into a busy bar. m_trabalhando is set only during the work, and it blocks starting,
 * closing and Escape.
 */
#include "app/untBackup.h"

#include "app/EstadoBanco.h"
#include "app/untCopiaSeguranca.h"
#include "app/sessao/Sessao.h"
#include "calc/untFuncoes.h"
#include "platform/ui/Errors.h"
#include "platform/ui/Messages.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

// Pointer to the open instance. The destructor clears it only when it points to this dialog, so a
// second dialog never clears the first one's pointer.
TfrmBackup* frmBackup = nullptr;

// Both spellings of the extension are listed, though the archive is a container of our own and not
// a zip file.
const QString TfrmBackup::FiltroArquivos = QStringLiteral("Arquivos Compactados (*.zip *.ZIP)");

namespace msg = copiaseguranca::mensagem;

TfrmBackup::TfrmBackup(QWidget* parent)
    : ui::Dialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("frmBackup"));
    setWindowTitle(QStringLiteral("Controle de Cópias de Segurança"));
    // No system menu: it closes through "Fechar" only, never while working.
    setCloseBox(false);
    // The guard answers false while work runs, so the window refuses to close until
    // MudaEstado(false).
    setCloseGuard([this] { return !m_trabalhando; });
    setFixedSize(545, 183);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(6);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->setDocumentMode(true); // flat tabs
    layout->addWidget(PageControl1, 1);

    tabBackup = new QWidget(PageControl1);
    tabBackup->setObjectName(QStringLiteral("tabBackup"));
    {
        auto* v = new QVBoxLayout(tabBackup);
        lblDestino = new QLabel(QStringLiteral("Salvar arquivo de backup em:"), tabBackup);
        lblDestino->setObjectName(QStringLiteral("lblDestino"));
        v->addWidget(lblDestino);
        auto* h = new QHBoxLayout;
        txtDirDestino = new QLineEdit(tabBackup);
        txtDirDestino->setObjectName(QStringLiteral("txtDirDestino"));
        // Read-only, so the folder can be changed only through the "..." button. The restore's
        // file field below can also be typed in.
        txtDirDestino->setReadOnly(true);
        btnDirDestino = new QToolButton(tabBackup);
        btnDirDestino->setObjectName(QStringLiteral("btnDirDestino"));
        btnDirDestino->setText(QStringLiteral("..."));
        btnDirDestino->setToolTip(QStringLiteral("Escolher a pasta"));
        h->addWidget(txtDirDestino, 1);
        h->addWidget(btnDirDestino);
        v->addLayout(h);
        v->addStretch(1);
    }
    PageControl1->addTab(tabBackup, QStringLiteral("Criar Cópia de Segurança"));

    tabRestauracao = new QWidget(PageControl1);
    tabRestauracao->setObjectName(QStringLiteral("tabRestauracao"));
    {
        auto* v = new QVBoxLayout(tabRestauracao);
        lblOrigem = new QLabel(QStringLiteral("Selecione o arquivo a ser Restaurado:"), tabRestauracao);
        lblOrigem->setObjectName(QStringLiteral("lblOrigem"));
        v->addWidget(lblOrigem);
        auto* h = new QHBoxLayout;
        txtOrigem = new QLineEdit(tabRestauracao);
        txtOrigem->setObjectName(QStringLiteral("txtOrigem"));
        btnOrigem = new QToolButton(tabRestauracao);
        btnOrigem->setObjectName(QStringLiteral("btnOrigem"));
        btnOrigem->setText(QStringLiteral("..."));
        btnOrigem->setToolTip(QStringLiteral("Escolher o arquivo"));
        h->addWidget(txtOrigem, 1);
        h->addWidget(btnOrigem);
        v->addLayout(h);
        v->addStretch(1);
    }
    PageControl1->addTab(tabRestauracao, QStringLiteral("Restaurar Cópia de Segurança"));

    auto* baixo = new QHBoxLayout;
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setTextVisible(false);
    // The bar starts with 100 steps. The first Progresso call switches it to 1000.
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    btnIniciar = new QPushButton(QStringLiteral("Iniciar"), this);
    btnIniciar->setObjectName(QStringLiteral("btnIniciar"));
    btnFechar = new QPushButton(QStringLiteral("Fechar"), this);
    btnFechar->setObjectName(QStringLiteral("btnFechar"));
    baixo->addWidget(ProgressBar1, 1);
    baixo->addWidget(btnIniciar);
    baixo->addWidget(btnFechar);
    layout->addLayout(baixo);

    ui::connectClick(btnIniciar, this, &TfrmBackup::btnIniciarClick);
    ui::connectClick(btnFechar, this, &TfrmBackup::btnFecharClick);
    ui::connectClick(btnDirDestino, this, &TfrmBackup::btnDirDestinoClick);
    ui::connectClick(btnOrigem, this, &TfrmBackup::btnOrigemClick);
}

TfrmBackup::~TfrmBackup()
{
    if (frmBackup == this)
        frmBackup = nullptr;
}

void TfrmBackup::showEvent(QShowEvent* event)
{
    ui::Dialog::showEvent(event);
    // Centred only on the first show, so a dialog the user has moved keeps its place when shown
    // again.
    if (!m_centralizada) {
        m_centralizada = true;
        if (QScreen* s = screen())
            move(s->availableGeometry().center() - QPoint(width() / 2, height() / 2));
    }
}

void TfrmBackup::keyPressEvent(QKeyEvent* event)
{
    // A plain Escape is always accepted and never reaches the base dialog, which would otherwise
    // close it even during work. Fechar runs only when its button is enabled.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        if (btnFechar->isEnabled())
            ui::runGuarded([this] { btnFecharClick(); });
        return;
    }
    ui::Dialog::keyPressEvent(event);
}

void TfrmBackup::btnFecharClick()
{
    // Same rule as the close guard: nothing closes while work runs.
    if (!m_trabalhando)
        accept();
}

void TfrmBackup::btnDirDestinoClick()
{
    // The chooser opens at the folder already in the field, and only a confirmed choice with at
    // least one selection replaces it.
    auto* dlg = new QFileDialog(this, QStringLiteral("Salvar arquivo de backup em:"), txtDirDestino->text());
    dlg->setFileMode(QFileDialog::Directory);
    dlg->setOption(QFileDialog::ShowDirsOnly, true);
    if (ui::showModal(dlg) == QDialog::Accepted && !dlg->selectedFiles().isEmpty())
        txtDirDestino->setText(QDir::toNativeSeparators(dlg->selectedFiles().constFirst()));
}

void TfrmBackup::btnOrigemClick()
{
    // The chooser opens in the folder of the file already typed, if there is one.
    const QString atual = txtOrigem->text().trimmed();
    auto* dlg = new QFileDialog(this, QStringLiteral("Selecione o arquivo a ser Restaurado:"),
                                atual.isEmpty() ? QString() : QFileInfo(atual).absolutePath());
    dlg->setFileMode(QFileDialog::ExistingFile);
    dlg->setNameFilter(FiltroArquivos);
    if (ui::showModal(dlg) == QDialog::Accepted && !dlg->selectedFiles().isEmpty())
        txtOrigem->setText(QDir::toNativeSeparators(dlg->selectedFiles().constFirst()));
}

void TfrmBackup::btnIniciarClick()
{
    // A re-entry guard, even though events processed during the work exclude user input.
    if (m_trabalhando)
        return;
    // The visible tab chooses the operation. Any tab other than the backup tab restores.
    if (PageControl1->currentWidget() == tabBackup)
        FazBackup();
    else
        FazRestauracao();
}

QString TfrmBackup::ConexaoAtual() const
{
    // The live session's connection string wins. Without a session, or with an empty string, the
    // path saved under the program key is used.
    if (sessao && !sessao->BancoDeDados.connectionString().isEmpty())
        return sessao->BancoDeDados.connectionString();
    return LeValorChave(ChavePrograma, QStringLiteral("CaminhoBD"));
}

// The connections to the database other than the session's (another
// workstation, another program): background work on connections of the
// session's own (the panel's reading of its list's keys) is stopped first
// so that it is never counted among them.
int TfrmBackup::OutrasEstacoes()
{
    if (!sessao)
        return 0;
    // Releases the session's background connections first so they are not counted as other
    // stations.
    sessao->LiberaConexoes();
    return copiaseguranca::OutrasConexoes(sessao->BancoDeDados);
}

void TfrmBackup::Desconecta()
{
    if (sessao)
        sessao->Desconectar();
}

bool TfrmBackup::Reconecta(const QString& conexao)
{
    // With no session there is nothing to reconnect, and that counts as success. Otherwise the
    // result is what runGuarded returns for the call to Conectar.
    if (!sessao)
        return true;
    return ui::runGuarded([&] { sessao->Conectar(conexao); });
}

void TfrmBackup::FazBackup()
{
    const QString pasta = txtDirDestino->text().trimmed();
    if (pasta.isEmpty()) {
        ui::informacao(msg::DestinoNaoInformado, this);
        txtDirDestino->setFocus();
        return;
    }
    const QString conexao = ConexaoAtual();
    const std::optional<QString> banco = copiaseguranca::ArquivoLocal(conexao);
    // Refused both when the connection does not name a local file and when that file is missing.
    if (!banco || !QFileInfo(*banco).isFile()) {
        ui::informacao(msg::BancoNaoEncontrado, this);
        txtDirDestino->setFocus();
        return;
    }
    const QString nome = copiaseguranca::NomeArquivoBackup(QDateTime::currentDateTime());
    const QString pastaDestino = QDir::fromNativeSeparators(pasta);
    // Writing to the destination is tested before any connection is dropped, so a refusal leaves
    // the session untouched.
    if (!TestaGravacao(QDir(pastaDestino).path() + QLatin1Char('/'), nome)) {
        ui::informacao(msg::SemPermissaoDestino, this);
        txtDirDestino->setFocus();
        return;
    }
    const QString destino = QDir(pastaDestino).filePath(nome);
    // With others connected the copy goes through the engine at once;
    // otherwise our own engine gets a moment to let the file go.
    const int outras = OutrasEstacoes();
    const int espera = outras == 0 ? copiaseguranca::EsperaPadraoMs : 0;
    // Disconnects only after the count, because counting needs the session's own connection.
    Desconecta();
    const QString arquivoBanco = *banco;
    // The work lambda captures locals by reference. This holds only because Trabalha runs it at
    // once, before FazBackup returns.
    Trabalha(
        conexao,
        [&] {
            copiaseguranca::CriaBackup(arquivoBanco, destino, conexao, espera,
                                       [this](qint64 p, qint64 t) { Progresso(p, t); });
        },
        msg::BackupConcluido, txtDirDestino, false);
}

void TfrmBackup::FazRestauracao()
{
    // Confirmation is asked before any input is checked.
    if (!ui::pergunta(msg::Confirmacao, ui::caption::Confirmacao, this))
        return;
    const QString origem = txtOrigem->text().trimmed();
    if (origem.isEmpty()) {
        ui::informacao(msg::OrigemNaoInformada, this);
        txtOrigem->setFocus();
        return;
    }
    const QString arquivo = QDir::fromNativeSeparators(origem);
    if (!QFileInfo(arquivo).isFile()) {
        ui::informacao(msg::BackupNaoEncontrado, this);
        txtOrigem->setFocus();
        return;
    }
    const QString conexao = ConexaoAtual();
    const std::optional<QString> banco = copiaseguranca::ArquivoLocal(conexao);
    // Unlike the backup, the database file itself need not exist here, because it is about to be
    // replaced.
    if (!banco) {
        ui::informacao(msg::BancoNaoEncontrado, this);
        txtOrigem->setFocus();
        return;
    }
    const QFileInfo infoBanco(*banco);
    arquivobackup::Entrada entrada;
    try {
        // The archive must hold an entry that fits the database's file name. A Recusa carries a
        // message ready for the user.
        entrada = copiaseguranca::EntradaRestauravel(arquivo, infoBanco.fileName());
    } catch (const copiaseguranca::Recusa& r) {
        ui::informacao(r.mensagem(), this);
        txtOrigem->setFocus();
        return;
    }
    // Nobody else may be using the file: ask the engine before letting go
    // of our connection (the file's lock is checked again afterwards).
    if (OutrasEstacoes() > 0) {
        ui::informacao(msg::BancoEmUso, this);
        txtOrigem->setFocus();
        return;
    }
    // Disconnecting first means our own connection cannot be what holds the file when its
    // writability is tested.
    Desconecta();
    if (!TestaGravacao(infoBanco.absolutePath() + QLatin1Char('/'), infoBanco.fileName())) {
        ui::informacao(msg::SemPermissaoOuEmUso, this);
        // On refusal the session gets its connection back before returning.
        Reconecta(conexao);
        txtOrigem->setFocus();
        return;
    }
    const QString arquivoBanco = *banco;
    Trabalha(
        conexao,
        [&] {
            copiaseguranca::Restaura(arquivo, entrada, arquivoBanco, copiaseguranca::EsperaPadraoMs,
                                     [this](qint64 p, qint64 t) { Progresso(p, t); },
                                     [this](copiaseguranca::Etapa e) { MostraEtapa(e); });
        },
        msg::RestauracaoConcluida, txtOrigem, true);
}

void TfrmBackup::Trabalha(const QString& conexao, const std::function<void()>& trabalho, const QString& sucesso,
                          QWidget* foco, bool restauracao)
{
    // A Recusa is kept as a message for the user, and any other exception is kept whole for the
    // error box.
    QString recusa;
    std::exception_ptr erro;
    {
        // The wait cursor and the busy state end with this block, before reconnecting and showing
        // any message.
        ui::WaitCursor espera;
        MudaEstado(true);
        try {
            trabalho();
        } catch (const copiaseguranca::Recusa& r) {
            recusa = r.mensagem();
        } catch (...) {
            erro = std::current_exception();
        }
        MudaEstado(false);
    }
    // Reconnects whatever the outcome, so the session is never left disconnected after a failure.
    const bool conectado = Reconecta(conexao);
    if (!recusa.isEmpty()) {
        ui::informacao(recusa, this);
        foco->setFocus();
    } else if (erro) {
        QString texto = ui::errorText(erro);
        // A failed restore says the current database is unchanged, to reassure the user.
        if (restauracao)
            texto += QStringLiteral("\nO Banco de Dados atual não foi alterado.");
        ui::showErrorBox(texto);
    } else if (conectado) {
        // A sound file now: what was found damaged in the old one is forgotten.
        if (restauracao)
            ui::runGuarded([&] { estadobanco::Registra(conexao, {}); });
        // The success notice is shown only when reconnecting worked. A failed reconnect shows
        // neither a notice nor an error box here.
        ui::avisoSistema(sucesso, ui::MessageIcon::Information, this);
    }
    // Clears the bar after every outcome, so the next run starts empty.
    ProgressBar1->setValue(0);
}

void TfrmBackup::MudaEstado(bool trabalhando)
{
    m_trabalhando = trabalhando;
    btnIniciar->setEnabled(!trabalhando);
    btnFechar->setEnabled(!trabalhando);
    ProgressBar1->setTextVisible(false);
    ProgressBar1->setFormat(QString());
    // Turns a busy bar left from the restore check (maximum 0) back into a 1000-step bar.
    if (ProgressBar1->maximum() == 0)
        ProgressBar1->setRange(0, 1000); // the busy bar of a check that was refused
    if (trabalhando) {
        // -1 matches no step, so the first Progresso call repaints even at step 0.
        m_ultimoPasso = -1;
        m_repinturas = 0;
        ProgressBar1->setValue(0);
        ProgressBar1->repaint();
    }
}

void TfrmBackup::MostraEtapa(copiaseguranca::Etapa etapa)
{
    // The engine's check of the restored file gives no progress of its own;
    // it runs in a process of its own and is announced again and again
    // while it runs: the bar moves as a busy bar and says what is being done.
    const bool verificando = etapa == copiaseguranca::Etapa::Verificando;
    ProgressBar1->setFormat(verificando ? QStringLiteral("Verificando o Banco de Dados restaurado...") : QString());
    ProgressBar1->setTextVisible(verificando);
    if (verificando)
        ProgressBar1->setRange(0, 0);
    else if (ProgressBar1->maximum() == 0)
        ProgressBar1->setRange(0, 1000);
    ProgressBar1->repaint();
    // Processes only non-input events so the bar paints while the work holds this thread, and no
    // click can start or close anything.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TfrmBackup::Progresso(qint64 posicao, qint64 total)
{
    // The bar has a thousand steps: it moves smoothly however large the
    // file is, and is repainted only when it moves.
    if (total <= 0)
        return;
    // Example: posicao 5 MiB of 20 MiB gives 5×1000/20 = 250. The min keeps it at 1000 if posicao
    // passes total.
    const int passo = int(std::min<qint64>(1000, posicao * 1000 / total));
    if (passo == m_ultimoPasso)
        return;
    m_ultimoPasso = passo;
    // Restores the 1000-step range after the initial 0..100 or a busy bar.
    if (ProgressBar1->maximum() != 1000)
        ProgressBar1->setRange(0, 1000);
    ProgressBar1->setValue(passo);
    ProgressBar1->repaint();
    // Counts the repaints of this run. MudaEstado resets the counter to zero at the start.
    ++m_repinturas;
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

/*
 * TfrmNews is the viewer's single window: a web view showing the help address above a panel with
 * an exit button. The constructor builds the widgets in montaTela, then FormCreate starts loading
 * the page. On the first show, the placement saved in the INI file is restored, or the window is
 * centred. Closing saves the placement, and WA_DeleteOnClose then runs the destructor, which
 * clears the global frmNews. Downloads requested by the page go through m_escolheDestino, which
 * asks the user for a destination file.
 */
#include "untNews.h"

#include "Ambiente.h"
#include "PaginaAjuda.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>
#include <QWebEngineDownloadRequest>
#include <QWebEngineProfile>
#include <QWebEngineView>

// Set in main and cleared by FormDestroy when the window it points to is destroyed.
TfrmNews* frmNews = nullptr;

namespace {
constexpr int kLarguraCliente = 996;
constexpr int kAlturaCliente = 488;
constexpr int kAlturaPainel = 48;
const char* const kTitulo = "Ajuda On-Line";
} // namespace

TfrmNews::TfrmNews(QWidget* parent)
    : TfrmNews(supportview::arquivoIni(), parent)
{
}

// The same file supplies both the help address and the "TfrmNews" placement section.
TfrmNews::TfrmNews(const QString& arquivoIni, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , FormStorage1(arquivoIni, QStringLiteral("TfrmNews"))
    , m_endereco(supportview::enderecoAjuda(arquivoIni))
    , m_escolheDestino([this](const QString& sugerido) { return perguntaDestino(sugerido); })
{
    setObjectName(QStringLiteral("frmNews"));
    setAttribute(Qt::WA_DeleteOnClose);
    montaTela();
    FormCreate();
}

TfrmNews::~TfrmNews()
{
    FormDestroy();
    // The page must go before the profile it was made with, and the view
    // before the page it shows.
    delete WebBrowser1;
    WebBrowser1 = nullptr;
    delete m_pagina;
    m_pagina = nullptr;
}

void TfrmNews::montaTela()
{
    setWindowTitle(QString::fromUtf8(kTitulo));
    setFixedSize(kLarguraCliente, kAlturaCliente);
    QPalette branca = palette();
    branca.setColor(QPalette::Window, Qt::white);
    setPalette(branca);
    setAutoFillBackground(true);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // Downloads and cookies of the help page stay with this window and are
    // gone when it closes.
    m_perfil = new QWebEngineProfile(this);
    connect(m_perfil, &QWebEngineProfile::downloadRequested, this, &TfrmNews::downloadSolicitado);
    m_pagina = new PaginaAjuda(m_perfil, this);
    m_pagina->setSite(m_endereco);

    WebBrowser1 = new QWebEngineView(this);
    WebBrowser1->setObjectName(QStringLiteral("WebBrowser1"));
    WebBrowser1->setPage(m_pagina);
    layout->addWidget(WebBrowser1, 1);

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    // The panel keeps the desktop's button colour below the white window.
    QPalette cinza = Panel1->palette();
    cinza.setColor(QPalette::Window, QApplication::palette().color(QPalette::Button));
    Panel1->setPalette(cinza);
    Panel1->setAutoFillBackground(true);
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Panel1->setLineWidth(1);
    Panel1->setFixedHeight(kAlturaPainel);
    layout->addWidget(Panel1);

    auto* linha = new QHBoxLayout(Panel1);
    linha->setContentsMargins(8, 7, 8, 7);
    linha->addStretch(1);
    btnSair = new QPushButton(QStringLiteral("Encerrar Contato"), Panel1);
    btnSair->setObjectName(QStringLiteral("btnSair"));
    btnSair->setFixedSize(165, 33);
    QFont negrito = btnSair->font();
    negrito.setBold(true);
    btnSair->setFont(negrito);
    btnSair->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    linha->addWidget(btnSair);
    connect(btnSair, &QPushButton::clicked, this, &TfrmNews::btnSairClick);

    // Centred now using the unframed size; FormShow moves the window again once it is shown.
    centraliza();
}

void TfrmNews::setAbreNavegador(AbreNavegador abre)
{
    // The page exists from the constructor onward, so this can be called on any constructed
    // window.
    m_pagina->setAbreFora(std::move(abre));
}

void TfrmNews::FormCreate()
{
    // A plain GET of the address, with nothing added.
    WebBrowser1->load(m_endereco);
}

void TfrmNews::showEvent(QShowEvent* event)
{
    // m_mostrada confines the restore to the first show, so a later re-show keeps the window where
    // it was.
    if (!m_mostrada) {
        m_mostrada = true;
        FormShow();
    }
    QWidget::showEvent(event);
}

void TfrmNews::FormShow()
{
    if (!FormStorage1.restaura(this))
        centraliza();
    // The state it was closed in comes back with the first show; the
    // position above is the one it returns to.
    if (const Qt::WindowStates estado = FormStorage1.estadoSalvo(); estado != Qt::WindowNoState)
        setWindowState((windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized)) | estado);
}

void TfrmNews::closeEvent(QCloseEvent* event)
{
    FormClose(event);
}

void TfrmNews::FormClose(QCloseEvent* event)
{
    // Freed as it closes (WA_DeleteOnClose); being the last window, the
    // program ends with it.
    FormStorage1.salva(this, true);
    // The close is never refused, so the placement is always written first.
    event->accept();
}

void TfrmNews::FormDestroy()
{
    // The global is cleared only when it points to this window.
    if (frmNews == this)
        frmNews = nullptr;
}

void TfrmNews::btnSairClick()
{
    close();
}

void TfrmNews::centraliza()
{
    const QScreen* tela = QGuiApplication::primaryScreen();
    if (!tela)
        return;
    const QRect area = tela->availableGeometry();
    // For example, an available area of 1920x1040 at (0,0) and a 996x488 window give a top-left of
    // (462, 276).
    const QSize tamanho = frameGeometry().size();
    move(area.left() + (area.width() - tamanho.width()) / 2,
         area.top() + (area.height() - tamanho.height()) / 2);
}

QString TfrmNews::perguntaDestino(const QString& sugerido)
{
    return QFileDialog::getSaveFileName(this, QStringLiteral("Salvar arquivo"), sugerido);
}

void TfrmNews::downloadSolicitado(QWebEngineDownloadRequest* download)
{
    // Nothing is saved without the user choosing where.
    const QString sugerido = QDir(download->downloadDirectory()).filePath(download->downloadFileName());
    // A cancelled dialog returns an empty name, which cancels the download.
    const QString destino = m_escolheDestino ? m_escolheDestino(sugerido) : QString();
    if (destino.isEmpty()) {
        download->cancel();
        return;
    }
    const QFileInfo alvo(destino);
    // The chosen path is split into directory and file name because the request takes them
    // separately.
    download->setDownloadDirectory(alvo.absolutePath());
    download->setDownloadFileName(alvo.fileName());
    connect(download, &QWebEngineDownloadRequest::stateChanged, this,
            [this, download](QWebEngineDownloadRequest::DownloadState estado) {
                // Only an interrupted download is reported; completion passes silently.
                if (estado != QWebEngineDownloadRequest::DownloadInterrupted)
                    return;
                QMessageBox::warning(this, QString::fromUtf8(kTitulo),
                                     QStringLiteral("Não foi possível salvar o arquivo \"%1\".\n%2")
                                         .arg(download->downloadFileName(), download->interruptReasonString()));
            });
    // Accepted only after the destination is set and the warning is connected, so an interruption
    // from the start is still reported.
    download->accept();
}

/*
 * Builds the help window. One button is made per entry of Videos and placed in a four-column grid,
 * and each button opens its own file from Pasta. Below the grid come the manual button, the
 * secretary-path notice and the dietary-guide box, with Fechar ending the dialog. The window has a
 * fixed size and is centred on the primary screen. The destructor clears the global frmAjuda only
 * when it points at this window.
 */
#include "app/untAjuda.h"

#include "app/untGuia.h"
#include "app/sessao/Sessao.h"
#include "calc/untFuncoes.h"
#include "platform/db/Database.h"
#include "platform/os/System.h"
#include "platform/ui/Errors.h"
#include "platform/ui/Messages.h"

#include <QGridLayout>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

TfrmAjuda* frmAjuda = nullptr;

namespace {

// Every button of the window comes from here. Each gets the object name it is given, no keyboard
// focus and a minimum height of 48 pixels.
QPushButton* botao(const QString& nome, const QString& titulo, QWidget* parent)
{
    auto* b = new QPushButton(titulo, parent);
    b->setObjectName(nome);
    b->setFocusPolicy(Qt::NoFocus); // none of the help window's buttons is a tab stop
    b->setMinimumHeight(48);
    return b;
}

} // namespace

const QList<TfrmAjuda::Video>& TfrmAjuda::Videos()
{
    // Built once, on the first call. The list order sets both each button's grid cell and which
    // member pointer of membros receives it.
    static const QList<Video> videos = {
        {"btnConfiguracao", "Instalação do Programa", "01 - Instalacao.wmv"},
        {"JvXPButton3", "Configuraçõe", "04 - Configuracaoes.wmv"},
        {"JvXPButton4", "Incluir um Paciente", "05 - Incluir Paciente.wmv"},
        {"JvXPButton5", "Localizar um Paciente", "06 - Localizar Paciente.wmv"},
        {"JvXPButton6", "Alterar Dados do Paciente", "07 - Alterar Paciente.wmv"},
        {"JvXPButton7", "Excluir um paciente", "08 - Excluir Paciente.wmv"},
        {"JvXPButton8", "Consulta Padrão", "09 - Iniciar uma Consulta Parão.wmv"},
        {"JvXPButton9", "Consulta Personalizada", "10 - Iniciar uma Consulta Personalizada.wmv"},
        {"JvXPButton10", "Última Consulta", "11 - Iniciar uma Consultas com os Dados da Anterior.wmv"},
        {"JvXPButton11", "Alterar Consulta", "12 - Alterar um Consulta.wmv"},
        {"JvXPButton12", "Excluir Consulta", "13 - Excluir uma Consulta.wmv"},
        {"JvXPButton13", "Cálculo do GET", "14 - Calculo do GET.wmv"},
        {"JvXPButton14", "Listas Personalizadas", "15 - Listas Personalizadas.wmv"},
        {"JvXPButton15", "Consultas - Diversos", "16 - Diversos.wmv"},
        {"JvXPButton16", "Criar Backup", "17 - Criar Backup.wmv"},
        {"JvXPButton17", "Restaurar Backup", "18 - Restaurar Backup.wmv"},
        {"JvXPButton18", "Diversos", "19 - Diversos.wmv"},
        {"JvXPButton19", "Visão Geral", "20 - Geral.wmv"},
    };
    return videos;
}

TfrmAjuda::TfrmAjuda(QWidget* parent)
    : ui::Dialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint),
      Pasta(os::programFolder())
{
    setObjectName(QStringLiteral("frmAjuda"));
    setWindowTitle(QStringLiteral("Ajuda"));
    setCloseBox(false); // no border icons: only "Fechar" closes it
    setFixedSize(867, 448);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    // Without background filling, the white Window colour set in the palette would not be painted.
    setAutoFillBackground(true);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    auto* grade = new QGridLayout;
    grade->setSpacing(6);
    // The array holds the eighteen member pointers in the same order as Videos. Index i stores the
    // i-th video's button in its member, so the two lists must keep the same length and order.
    QPushButton** membros[] = {&btnConfiguracao, &JvXPButton3,  &JvXPButton4,  &JvXPButton5,  &JvXPButton6,
                               &JvXPButton7,     &JvXPButton8,  &JvXPButton9,  &JvXPButton10, &JvXPButton11,
                               &JvXPButton12,    &JvXPButton13, &JvXPButton14, &JvXPButton15, &JvXPButton16,
                               &JvXPButton17,    &JvXPButton18, &JvXPButton19};
    const QList<Video>& videos = Videos();
    for (int i = 0; i < videos.size(); ++i) {
        const Video& v = videos[i];
        QPushButton* b = botao(QString::fromLatin1(v.botao), QString::fromUtf8(v.titulo), this);
        *membros[i] = b;
        // Row i/4, column i%4. The thirteenth video (index 12) lands in row 3, column 0. Eighteen
        // videos fill four full rows and two cells of the fifth.
        grade->addWidget(b, i / 4, i % 4);
        // Each lambda captures its own copy of the file name, so a click opens that button's file
        // even after the loop has moved on.
        const QString arquivo = QString::fromUtf8(v.arquivo);
        connect(b, &QPushButton::clicked, this, ui::guarded([this, arquivo] { AbreArquivo(arquivo); }));
    }
    layout->addLayout(grade);
    layout->addStretch(1);

    btnAjuda = botao(QStringLiteral("btnAjuda"), QStringLiteral("Manual do Programa"), this);
    JvXPButton20 = botao(QStringLiteral("JvXPButton20"), QStringLiteral("Caminho para o Módulo Secretária"), this);
    btnGuia = botao(QStringLiteral("btnGuia"), QStringLiteral("Guia Alimentar para a população brasileira"), this);
    btnFechar = botao(QStringLiteral("btnFechar"), QStringLiteral("Fechar"), this);
    auto* largos = new QHBoxLayout;
    largos->addWidget(btnAjuda);
    largos->addWidget(JvXPButton20);
    layout->addLayout(largos);
    auto* fim = new QHBoxLayout;
    // The stretch factors 3 and 1 give the guide button three quarters of the row's width and
    // Fechar one quarter.
    fim->addWidget(btnGuia, 3);
    fim->addWidget(btnFechar, 1);
    layout->addLayout(fim);

    ui::connectClick(btnAjuda, this, &TfrmAjuda::btnAjudaClick);
    ui::connectClick(JvXPButton20, this, &TfrmAjuda::JvXPButton20Click);
    ui::connectClick(btnGuia, this, &TfrmAjuda::btnGuiaClick);
    ui::connectClick(btnFechar, this, &TfrmAjuda::btnFecharClick);

    // The screen's centre minus the window's own centre gives the top-left corner. On a 1920x1040
    // available area, (959,519) minus (433,223) moves the window to (526,296). With no primary
    // screen, the position is left as it is.
    if (QScreen* s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
}

TfrmAjuda::~TfrmAjuda()
{
    // A second help window being destroyed does not clear the pointer to another one.
    if (frmAjuda == this)
        frmAjuda = nullptr;
}

bool TfrmAjuda::AbreArquivo(const QString& nome)
{
    return os::openProgramFile(nome, Pasta);
}

void TfrmAjuda::btnAjudaClick()
{
    AbreArquivo(QStringLiteral("Manual.pdf"));
}

QString TfrmAjuda::CaminhoSecretaria(const QString& caminhoBD, const QString& computador)
{
    // A connection string is a plain path (this computer's file) or
    // host[/port]:path; the other workstation reaches the same file through
    // this computer.
    QString caminho = db::ConnectionString::parse(caminhoBD).path;
    // Only one leading colon is dropped. A path of ":/dados/X.FDB" on CONSULTORIO becomes
    // "/dados/X.FDB" and then "CONSULTORIO:/dados/X.FDB".
    if (caminho.startsWith(QLatin1Char(':')))
        caminho.remove(0, 1); // a colon with nothing before it names no server
    return computador + QLatin1Char(':') + caminho;
}

void TfrmAjuda::JvXPButton20Click()
{
    // The connection string is read from the program's registry key under "CaminhoBD", and this
    // computer's name is put in front of its path.
    const QString texto =
        CaminhoSecretaria(LeValorChave(ChavePrograma, QStringLiteral("CaminhoBD")), NomeComputador());
    // The notice has no parent window and shows the information icon.
    ui::notificacao(ui::caption::CaminhoBancoDeDados, texto, ui::MessageIcon::Information, nullptr);
}

void TfrmAjuda::btnGuiaClick()
{
    ui::showModalOnce(frmGuia, this);
}

void TfrmAjuda::btnFecharClick()
{
    // Ends the modal run with result 0.
    done(0);
}

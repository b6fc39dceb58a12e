#include "app/untMenu.h"
#include "app/SegundaCopia.h"

#include "app/EstadoBanco.h"
#include "app/InstalacaoAoIniciar.h"
#include "app/Versao.h"
#include "app/untAjuda.h"
#include "app/untBackup.h"
#include "app/untConfig.h"
#include "app/untCopiaSeguranca.h"
#include "app/paciente/untPaciente.h"
#include "app/untPesquisas.h"
#include "app/untReceitaEscolha.h"
#include "app/untReceitaLocalizacao.h"
#include "app/untReceitas.h"
#include "app/untSobre.h"
#include "app/untSplash.h"
#include "calc/untFuncoes.h"
#include "consultation/untConsultas.h"
#include "consultation/untEscolheModuloF.h"
#include "consultation/gestante/untGestante.h"
#include "inquiry/untInquerito.h"
#include "platform/db/Validation.h"
#include "platform/db/Reconnect.h"
#include "platform/os/System.h"
#include "platform/settings/Settings.h"
#include "platform/ui/Errors.h"
#include "platform/ui/Fields.h"
#include "platform/ui/Formats.h"
#include "platform/ui/Grid.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Placement.h"
#include "platform/ui/Windows.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGuiApplication>
#include <QScreen>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTableView>
#include <QThread>
#include <QUrl>
#include <QVBoxLayout>

#include <cstdio>

namespace {
// The patient grid's design widths ("Código", "Nome", "Idade", "Sexo",
// "Fone"), widened where this platform's font needs it.
constexpr int LargurasGrade[5] = {60, 500, 50, 90, 110};
} // namespace

TfrmMenu* frmMenu = nullptr;
int TfrmMenu::TempoSplash = 500;

namespace {

QPixmap bannerPixmap(int width, int height)
{
    QPixmap pm(width, height);
    QPainter p(&pm);
    QLinearGradient g(0, 0, width, 0);
    g.setColorAt(0, QColor(0, 92, 75));
    g.setColorAt(1, QColor(120, 190, 90));
    p.fillRect(pm.rect(), g);
    p.setPen(Qt::white);
    QFont f("Arial", 30, QFont::Bold);
    p.setFont(f);
    p.drawText(QRect(150, 0, width - 160, height), Qt::AlignVCenter | Qt::AlignLeft,
               QStringLiteral("Selko - Nutrição Clínica"));
    return pm;
}

QPixmap logoPixmap(int size)
{
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(255, 255, 255, 230));
    p.setPen(QPen(QColor(0, 92, 75), 3));
    p.drawEllipse(QRect(3, 3, size - 6, size - 6));
    p.setPen(QColor(0, 92, 75));
    p.setFont(QFont("Arial", size / 3, QFont::Bold));
    p.drawText(pm.rect(), Qt::AlignCenter, QStringLiteral("S"));
    return pm;
}

QPushButton* menuButton(const QString& name, const QString& caption, QWidget* parent)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setFocusPolicy(Qt::NoFocus); // none of the panel's buttons is a tab stop
    b->setMinimumHeight(38);
    return b;
}

} // namespace

TfrmMenu::TfrmMenu(QWidget* parent)
    : QMainWindow(parent),
      BancoDeDados(m_sessao.BancoDeDados),
      TraBanco(m_sessao.TraBanco),
      qryConfig(m_sessao.qryConfig),
      DataAtual(m_sessao.DataAtual),
      ModuloEscolhido(m_sessao.ModuloEscolhido),
      TabelasReferenciaPediatrica(m_sessao.TabelasReferenciaPediatrica),
      CorAtiva1(m_sessao.CorAtiva1),
      CorAtiva2(m_sessao.CorAtiva2),
      CorInaAtiva(m_sessao.CorInaAtiva),
      qryPacientes(TraBanco, QStringLiteral("SELECT * FROM PACIENTES ORDER BY PAC_NOM__, PAC_COD__")),
      dtsPacientes(qryPacientes),
      qryAuxiliar(TraBanco)
{
    // The field colours of every window.
    CorAtiva1 = ui::corAtiva1();
    CorAtiva2 = ui::corAtiva2();
    CorInaAtiva = ui::corInaAtiva();
    // The panel's part in every connect and disconnect of the session: its
    // patient list opens after the server's clock is read (the age column
    // reads it), and closes with its scratch query; the backup module adds
    // its own hooks (copiaseguranca::LigaSessao).
    m_sessao.AoConectar([this] { qryPacientes.open(); });
    m_sessao.AoDesconectar([this] {
        qryPacientes.close();
        qryAuxiliar.close();
    });
    m_sessao.AoLiberarConexoes([this] { qryPacientes.stopKeyPositions(); });
    m_sessao.DefinePacienteAtual([this](const QString& field) { return CampoPacienteAtual(field); });
    copiaseguranca::LigaSessao(m_sessao);
    setObjectName(QStringLiteral("frmMenu"));
    setAttribute(Qt::WA_DeleteOnClose);
    // The name search goes through the name index to its row, however long
    // the list: the rows before it are read only when shown.
    qryPacientes.setKeyOrder({QStringLiteral("PAC_NOM__"), QStringLiteral("PAC_COD__")}, QStringLiteral("GEN_PACIENTES_VERSAO"));
    MontaTela();
    // A server that stopped answering: the status bar says so; the data
    // layer connects again at the next statement of any window, and the
    // panel's lists open again as after a backup.
    connect(&BancoDeDados, &db::Database::disconnected, this, [this] {
        if (db::isLost(BancoDeDados))
            StatusBar1Painel2->setText(StatusConexao());
    });
    // (The session runs the after-connect steps again first.)
    connect(&BancoDeDados, &db::Database::connected, this, [this] {
        if (!db::isReconnecting(BancoDeDados))
            return;
        StatusBar1Painel2->setText(QStringLiteral("CONECTADO EM : ") + BancoDeDados.connectionString());
    });
    // Centred, unless a stored placement says otherwise (applied when shown).
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - QPoint(width() / 2, height() / 2));
    ui::keepPlacement(this, ui::KeepPosition | ui::KeepSize | ui::KeepState);
    // The start's installation step checks and updates the file first.
    instalacaoaoiniciar::Espera();
    ui::runGuarded([this] { FormCreate(); });
    ui::runGuarded([this] { AvisaBancoDanificado(); });
}

TfrmMenu::~TfrmMenu()
{
    // Freeing the panel closes its queries, rolls back TraBanco, disconnects
    // and ends the program.
    qryPacientes.close();
    qryConfig.close();
    qryAuxiliar.close();
    BancoDeDados.close();
    // A clean end: the next start owes the file no check.
    if (!m_conexaoAberta.isEmpty())
        estadobanco::SessaoEncerrada(m_conexaoAberta);
    if (frmMenu == this) {
        frmMenu = nullptr;
        QCoreApplication::quit();
    }
}

void TfrmMenu::MontaTela()
{
    setWindowTitle(QStringLiteral("Selko - Painel de Controle    -    v." SELKO_VERSAO));
    resize(972, 535);
    setMinimumSize(972, 535);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    setAutoFillBackground(true);

    auto* central = new QWidget(this);
    setCentralWidget(central);
    auto* outer = new QVBoxLayout(central);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(4);

    imgBanner = new QLabel(central);
    imgBanner->setObjectName(QStringLiteral("imgBanner"));
    imgBanner->setPixmap(bannerPixmap(1400, 98));
    imgBanner->setFixedHeight(98);
    imgBanner->setScaledContents(true);
    imgBanner->setMaximumHeight(186);
    outer->addWidget(imgBanner);

    JvThumbImage2 = new QLabel(imgBanner);
    JvThumbImage2->setObjectName(QStringLiteral("JvThumbImage2"));
    JvThumbImage2->setPixmap(logoPixmap(80));
    JvThumbImage2->setGeometry(20, 9, 80, 80);
    JvThumbImage2->setCursor(Qt::PointingHandCursor);
    JvThumbImage2->installEventFilter(this);

    lblClinica = new QLabel(QStringLiteral("NOME DA CLÍNICA"), central);
    lblClinica->setObjectName(QStringLiteral("lblClinica"));
    lblClinica->setAlignment(Qt::AlignCenter);
    lblClinica->setFont(QFont("Arial", 18, QFont::Bold));
    outer->addWidget(lblClinica);
    lblMedico = new QLabel(QStringLiteral("NOME DO MÉDICO"), central);
    lblMedico->setObjectName(QStringLiteral("lblMedico"));
    lblMedico->setAlignment(Qt::AlignCenter);
    lblMedico->setFont(QFont("Arial", 12));
    outer->addWidget(lblMedico);

    auto* body = new QHBoxLayout;
    body->setContentsMargins(8, 0, 8, 4);
    outer->addLayout(body, 1);

    auto* buttons = new QGridLayout;
    buttons->setSpacing(4);
    btnPaciente = menuButton(QStringLiteral("btnPaciente"), QStringLiteral("Cadastro de Pacientes"), central);
    btnConsultas = menuButton(QStringLiteral("btnConsultas"), QStringLiteral("Consultas"), central);
    btnInquerito = menuButton(QStringLiteral("btnInquerito"), QStringLiteral("Inquerito"), central);
    btnPesquisas = menuButton(QStringLiteral("btnPesquisas"), QStringLiteral("  Pesquisas Financeiras"), central);
    JvXPButton1 = menuButton(QStringLiteral("JvXPButton1"), QStringLiteral("Impressos Gerais"), central);
    btnBackup = menuButton(QStringLiteral("btnBackup"), QStringLiteral("Backup"), central);
    btnSobre = menuButton(QStringLiteral("btnSobre"), QStringLiteral("Sobre"), central);
    btnAjuda = menuButton(QStringLiteral("btnAjuda"), QStringLiteral("Ajuda"), central);
    btnConfiguracao = menuButton(QStringLiteral("btnConfiguracao"), QStringLiteral("Configurar  Programa "), central);
    btnFechar = menuButton(QStringLiteral("btnFechar"), QStringLiteral("Encerra o Programa"), central);
    buttons->addWidget(btnPaciente, 0, 0, 1, 2);
    buttons->addWidget(btnConsultas, 1, 0);
    buttons->addWidget(btnInquerito, 1, 1);
    buttons->addWidget(btnPesquisas, 2, 0, 1, 2);
    buttons->addWidget(JvXPButton1, 3, 0, 1, 2);
    buttons->addWidget(btnBackup, 4, 0, 1, 2);
    buttons->addWidget(btnSobre, 5, 0);
    buttons->addWidget(btnAjuda, 5, 1);
    buttons->addWidget(btnConfiguracao, 6, 0, 1, 2);
    buttons->addWidget(btnFechar, 7, 0, 1, 2);
    buttons->setRowStretch(8, 1);
    auto* buttonsBox = new QWidget(central);
    buttonsBox->setLayout(buttons);
    buttonsBox->setFixedWidth(230);
    body->addWidget(buttonsBox);

    auto* right = new QVBoxLayout;
    auto* search = new QHBoxLayout;
    txtCodigo = new ui::UpperLineEdit(central);
    txtCodigo->setObjectName(QStringLiteral("txtCodigo"));
    txtCodigo->setFixedWidth(61);
    txtBusca = new ui::UpperLineEdit(central);
    txtBusca->setObjectName(QStringLiteral("txtBusca"));
    QFont bold = txtBusca->font();
    bold.setBold(true);
    txtBusca->setFont(bold);
    QPalette navy = txtBusca->palette();
    navy.setColor(QPalette::Text, QColor(0, 0, 128));
    txtBusca->setPalette(navy);
    search->addWidget(txtCodigo);
    search->addWidget(txtBusca, 1);
    right->addLayout(search);
    lblDica = new QLabel(QStringLiteral("Digite o nome do paciente a ser localizado e pressione o <ENTER>"), central);
    lblDica->setObjectName(QStringLiteral("lblDica"));
    lblDica->setTextFormat(Qt::PlainText);
    right->addWidget(lblDica);

    grdResultado = new QTableView(central);
    grdResultado->setObjectName(QStringLiteral("grdResultado"));
    ui::bindGridToQuery(grdResultado, dtsPacientes);
    grdResultado->verticalHeader()->setDefaultSectionSize(20);
    grdResultado->installEventFilter(this);
    right->addWidget(grdResultado, 1);
    body->addLayout(right, 1);

    // Age is calculated for every row from the birth date and the server's "today".
    dtsPacientes.setColumns({
        {QStringLiteral("PAC_COD__"), QStringLiteral("Código"), {}, Qt::AlignRight | Qt::AlignVCenter},
        {QStringLiteral("PAC_NOM__"), QStringLiteral("Nome"), {}, Qt::AlignLeft | Qt::AlignVCenter},
        {QStringLiteral("PAC_NAS__"), QStringLiteral("Idade"),
         [this](const db::Field& f) {
             const QDate nascimento = f.asDate();
             if (!nascimento.isValid())
                 return QStringLiteral("0");
             return QString::number(CalculaIdade(nascimento, DataAtual.date()));
         },
         Qt::AlignRight | Qt::AlignVCenter},
        {QStringLiteral("PAC_SEX__"), QStringLiteral("Sexo"), {}, Qt::AlignLeft | Qt::AlignVCenter},
        {QStringLiteral("PAC_FON_1"), QStringLiteral("Fone"), {}, Qt::AlignLeft | Qt::AlignVCenter},
    });
    QHeaderView* h = grdResultado->horizontalHeader();
    // The design widths, widened where this platform's font needs it. The
    // name column alone may be resized by the user; until then it takes the
    // width the others leave, and the last column fills what is left after
    // the user's choice.
    for (int i = 0; i < 5; ++i) {
        h->setSectionResizeMode(i, i == 1 ? QHeaderView::Interactive : QHeaderView::Fixed);
        h->resizeSection(i, LargurasGrade[i]);
    }
    h->setStretchLastSection(true);
    connect(h, &QHeaderView::sectionResized, this, [this](int coluna) {
        if (coluna == 1 && !m_ajustandoNome)
            m_nomeRedimensionado = true;
    });
    grdResultado->viewport()->installEventFilter(this);

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    StatusBar1Painel1 = new QLabel(StatusBar1);
    StatusBar1Painel1->setAlignment(Qt::AlignCenter);
    StatusBar1Painel1->setFixedWidth(300);
    StatusBar1Painel2 = new QLabel(StatusBar1);
    StatusBar1Painel2->setAlignment(Qt::AlignCenter);
    StatusBar1Painel2->setMinimumWidth(190);
    StatusBar1->addWidget(StatusBar1Painel1);
    StatusBar1->addWidget(StatusBar1Painel2, 1);
    setStatusBar(StatusBar1);

    ui::connectClick(btnPaciente, this, &TfrmMenu::btnPacienteClick);
    ui::connectClick(btnConsultas, this, &TfrmMenu::btnConsultasClick);
    ui::connectClick(btnInquerito, this, &TfrmMenu::btnInqueritoClick);
    ui::connectClick(btnPesquisas, this, &TfrmMenu::btnPesquisasClick);
    ui::connectClick(JvXPButton1, this, &TfrmMenu::JvXPButton1Click);
    ui::connectClick(btnBackup, this, &TfrmMenu::btnBackupClick);
    ui::connectClick(btnSobre, this, &TfrmMenu::btnSobreClick);
    ui::connectClick(btnAjuda, this, &TfrmMenu::btnAjudaClick);
    ui::connectClick(btnConfiguracao, this, &TfrmMenu::btnConfiguracaoClick);
    ui::connectClick(btnFechar, this, &TfrmMenu::btnFecharClick);
    connect(txtBusca, &QLineEdit::textChanged, this, ui::guarded(this, &TfrmMenu::q));
    connect(txtCodigo, &QLineEdit::textChanged, this, ui::guarded(this, &TfrmMenu::txtCodigoChange));
    txtBusca->installEventFilter(this);
    txtCodigo->installEventFilter(this);

    // Here Enter does not move like Tab: in the search fields it goes to the
    // grid, in the grid it opens the consultation.
}

QString TfrmMenu::CaminhoLocalPadrao()
{
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return QDir(base).filePath(QStringLiteral("Selko/DADOS.FDB"));
}

namespace {

const QString ValorCaminho = QStringLiteral("CaminhoBD");
const QString ValorServidor = QStringLiteral("Servidor");
// The connection that failed when the fallback rewrote "CaminhoBD", kept
// until its warning has been seen (a start that ends before the warning
// is closed shows it again at the next start).
const QString ValorCaminhoAnterior = QStringLiteral("CaminhoBDAnterior");

QString TextoAviso(const QString& caminhoAtual, const QString& falhou, const QString& motivo, const QString& usada)
{
    QString texto = QStringLiteral("ATENÇÃO, o sistema foi configurado para acesar os dados em ") + caminhoAtual
                    + QStringLiteral(". Caso esse não seja o caminho correto para o banco de dados verifique sua "
                                     "conexão de rede, ou entre em contato com o seu administrador de rede.");
    texto += QStringLiteral("\n\nA conexão \"") + falhou + QStringLiteral("\" não funcionou");
    if (!motivo.isEmpty())
        texto += QStringLiteral(" (") + motivo + QLatin1Char(')');
    texto += QStringLiteral(". Os dados abertos agora são os de \"") + usada + QStringLiteral("\".");
    return texto;
}

// The error box of a start where neither connection works: which one
// failed, why, and where each is set.
QString SemConexao(const QString& caminho, const QString& motivo, const QString& servidor, const QString& motivoServidor)
{
    const QString nome = caminho.isEmpty() ? QStringLiteral("(vazia)") : caminho;
    QString texto = QStringLiteral("Não foi possível conectar ao banco de dados; o programa continua sem conexão.\n\n")
                    + QStringLiteral("A conexão \"") + nome + QStringLiteral("\" não funcionou: ") + motivo
                    + QStringLiteral("\nEla é a \"Localização do Banco de Dados\" de \"Configurar Programa\" "
                                     "(valor \"CaminhoBD\" da chave ")
                    + ChavePrograma + QStringLiteral(").\n\n");
    if (servidor.trimmed().isEmpty())
        texto += QStringLiteral("A conexão alternativa (valor \"Servidor\" da mesma chave) não está configurada.");
    else
        texto += QStringLiteral("A conexão alternativa \"") + servidor
                 + QStringLiteral("\" (valor \"Servidor\" da mesma chave) também não funcionou: ") + motivoServidor;
    texto += QStringLiteral("\n\nVerifique se o servidor está ligado e a rede funcionando, ou corrija a localização "
                            "do banco de dados, e abra o programa novamente.");
    return texto;
}

} // namespace

void TfrmMenu::FormCreate()
{
    // 1. The pediatric limit tables.
    TabelasReferenciaPediatrica.Preencher();
    // 2. Number and date formats are the application's (Brazilian Portuguese).
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    // 3. The connection string of the registry.
    const QString caminho = LeValorChave(ChavePrograma, ValorCaminho);
    QString motivo;
    bool conectado = false;
    try {
        Conectar(caminho);
        conectado = true;
    } catch (const db::Error& e) {
        // A file on this computer that another copy of the program holds
        // (the embedded engine opens a file for one process): that copy is
        // brought forward and this one ends, touching neither the file nor
        // the settings.
        if (segundacopia::ArquivoEmUsoNesteComputador(caminho, e)) {
            segundacopia::EncerraPorOutraCopia(this);
            return;
        }
        // 4. The fallback; the first error is named in its warning.
        motivo = estadobanco::MotivoFalhaConexao(caminho, QString::fromUtf8(e.what()));
    } catch (const std::exception& e) {
        motivo = QString::fromUtf8(e.what());
    }
    if (conectado) {
        // A fallback of an earlier start whose warning was never closed
        // (the program ended first): this start opened the file it wrote.
        const QString anterior = LeValorChave(ChavePrograma, ValorCaminhoAnterior);
        if (!anterior.isEmpty()) {
            if (caminho == CaminhoLocalPadrao() && anterior != caminho)
                ui::aviso(TextoAviso(caminho, anterior, QString(), caminho), this);
            GravaValorChave(ChavePrograma, true, ValorCaminhoAnterior, QString());
        }
    } else {
        // The rewrite is noted first: the warning is owed until it is seen.
        GravaValorChave(ChavePrograma, true, ValorCaminhoAnterior, caminho);
        GravaValorChave(ChavePrograma, true, ValorCaminho, CaminhoLocalPadrao());
        const QString servidor = LeValorChave(ChavePrograma, ValorServidor);
        try {
            Conectar(servidor);
        } catch (const std::exception& e) {
            // Neither works: "CaminhoBD" goes back to the connection of the
            // clinic, so that the next start tries it again instead of
            // opening another file without a word; the panel opens without
            // a connection and says which one failed and where it is set.
            Desconectar();
            GravaValorChave(ChavePrograma, true, ValorCaminho, caminho);
            GravaValorChave(ChavePrograma, true, ValorCaminhoAnterior, QString());
            ui::showErrorBox(SemConexao(caminho, motivo, servidor, QString::fromUtf8(e.what())));
            return;
        }
        ui::aviso(TextoAviso(LeValorChave(ChavePrograma, ValorCaminho), caminho, motivo, servidor), this);
        GravaValorChave(ChavePrograma, true, ValorCaminhoAnterior, QString());
    }
    // The start has its connection: the session's start hooks (the backup's
    // removal of what a backup or restore killed part-way left behind).
    m_sessao.Iniciada();
    // 5. Clinic and professional.
    lblClinica->setText(qryConfig["CON_CLI__"].asString());
    lblMedico->setText(qryConfig["CON_MED__"].asString());
    // 6. Status bar.
    StatusBar1Painel1->setText(StatusData());
    StatusBar1Painel2->setText(StatusConexao());
}

QString TfrmMenu::StatusData() const
{
    return ui::formatLongDate(QDate::currentDate());
}

QString TfrmMenu::StatusConexao() const
{
    if (db::isLost(BancoDeDados))
        return QStringLiteral("SEM CONEXÃO COM : ") + BancoDeDados.connectionString();
    if (!BancoDeDados.isConnected())
        return {};
    return QStringLiteral("CONECTADO EM : ") + BancoDeDados.connectionString();
}

void TfrmMenu::Conectar(const QString& connectionString)
{
    try {
        m_sessao.Conectar(connectionString);
        // Open until the panel ends cleanly (a check is owed otherwise).
        m_conexaoAberta = connectionString;
        estadobanco::SessaoIniciada(connectionString);
    } catch (const db::Error& e) {
        if (db::isDamage(e) && m_danoConexao.isEmpty()) {
            m_danoConexao = connectionString;
            m_relatoDano = e.message();
        }
        throw;
    }
}

void TfrmMenu::AvisaBancoDanificado()
{
    QString conexao = m_danoConexao;
    QString relato = m_relatoDano;
    if (conexao.isEmpty()) {
        // What the installation step found in the file of "CaminhoBD" or of
        // the connection now used.
        for (const QString& c : {LeValorChave(ChavePrograma, ValorCaminho),
                                 BancoDeDados.connectionString()}) {
            if (c.isEmpty())
                continue;
            relato = estadobanco::Registrado(c);
            if (!relato.isEmpty()) {
                conexao = c;
                break;
            }
        }
    }
    if (!conexao.isEmpty())
        ui::aviso(estadobanco::Mensagem(conexao, relato), this);
}

void TfrmMenu::Desconectar()
{
    m_sessao.Desconectar();
}

void TfrmMenu::BancoDeDadosAfterConnect()
{
    m_sessao.BancoDeDadosAfterConnect();
}

void TfrmMenu::ReabrePacientes()
{
    const int codigo = PacienteAtual();
    qryPacientes.close();
    qryPacientes.open();
    if (codigo > 0)
        qryPacientes.locate(QStringLiteral("PAC_COD__"), codigo);
}

int TfrmMenu::PacienteAtual() const
{
    if (!qryPacientes.isOpen() || qryPacientes.isEmpty())
        return 0;
    return qryPacientes["PAC_COD__"].asInteger();
}

QVariant TfrmMenu::CampoPacienteAtual(const QString& field) const
{
    if (!qryPacientes.isOpen() || qryPacientes.isEmpty())
        return {};
    return qryPacientes[field].value();
}

void TfrmMenu::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (!m_splashShown) {
        m_splashShown = true;
        ui::runGuarded([this] { FormShow(); });
    }
    // The clinician types a name first, as after every window the panel
    // opens.
    if (!event->spontaneous())
        txtBusca->setFocus();
}

void TfrmMenu::FormShow()
{
    TfrmSplash* splash = ui::showModelessOnce(frmSplash);
    splash->lblStatus->setText(QStringLiteral("Conectando ao Banco de Dados..."));
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    if (TempoSplash > 0)
        QThread::msleep(static_cast<unsigned long>(TempoSplash));
    splash->close();
}

void TfrmMenu::q()
{
    const QString texto = txtBusca->text();
    if (texto.trimmed().size() == 1) {
        qryPacientes.close();
        qryPacientes.open();
    }
    qryPacientes.locate(QStringLiteral("PAC_NOM__"), texto, db::LocatePartialKey);
}

void TfrmMenu::txtCodigoChange()
{
    qryPacientes.locate(QStringLiteral("PAC_COD__"), txtCodigo->text(), db::LocatePartialKey);
}

void TfrmMenu::LimpaBusca()
{
    txtCodigo->clear();
    txtBusca->clear();
    txtBusca->setFocus();
}

void TfrmMenu::btnPacienteClick()
{
    TfrmPaciente* paciente = ui::createOnce(frmPaciente, this);
    try {
        paciente->Selecionar(PacienteAtual());
    } catch (...) {
        delete paciente; // never shown
        throw;
    }
    ui::showModal(paciente);
    // Changes of the record appear in the list.
    ReabrePacientes();
    LimpaBusca();
}

void TfrmMenu::btnConsultasClick()
{
    if (PacienteAtual() <= 0) {
        ui::informacao(QStringLiteral("Impossível Carregar uma Consulta sem um Paciente Selecionado."), this);
        return;
    }
    const int paciente = PacienteAtual();
    if (CampoPacienteAtual(QStringLiteral("PAC_SEX__")).toString() == QLatin1String("FEMININO")) {
        // Only this answer counts: closing the dialog with its close box
        // cancels, it never repeats an earlier patient's choice.
        ModuloEscolhido.clear();
        ui::showModalOnce(frmEscolheModuloF, this);
        if (ModuloEscolhido.isEmpty())
            ModuloEscolhido = QStringLiteral("C");
        if (ModuloEscolhido == QLatin1String("G")) {
            AbreAcompanhamentoGestante(paciente);
            return; // the search fields keep their text
        }
        if (ModuloEscolhido == QLatin1String("C"))
            return;
    }
    TfrmConsultas* consulta = ui::createOnce(frmConsultas, this);
    consulta->CodigoPaciente = paciente;
    const QScreen* tela = screen() ? screen() : QGuiApplication::primaryScreen();
    if (tela && TelaCompacta(tela->geometry().height())) {
        consulta->AplicaLayoutCompacto();
        consulta->update();
    }
    qryAuxiliar.setSql(QStringLiteral("SELECT COUNT(EXA_COD__) EXAMES FROM EXAMES WHERE EXA_EXI__ = 'S'"));
    qryAuxiliar.open();
    consulta->QtdExames = qryAuxiliar[QStringLiteral("EXAMES")].asInteger();
    qryAuxiliar.setSql(QStringLiteral("SELECT COUNT(EXP_COD__) EXAMES FROM EXAMESP"));
    qryAuxiliar.open();
    consulta->QtdExamesP = qryAuxiliar[QStringLiteral("EXAMES")].asInteger();
    qryAuxiliar.close();
    ui::showModal(consulta);
    LimpaBusca();
}

void TfrmMenu::AbreAcompanhamentoGestante(int Paciente)
{
    TfrmGestante* gestante = ui::createOnce(frmGestante, this);
    if (!gestante->TabelasVerificadas()) {
        const bool encerra = gestante->BancoDesatualizado();
        delete gestante; // never shown
        // A database without the follow-up tables: after the warning the
        // program ends, the panel freed the normal way (queries closed,
        // TraBanco rolled back, disconnected), without its closing question.
        if (encerra)
            deleteLater();
        return;
    }
    gestante->CodigoPaciente = Paciente;
    gestante->lblPaciente->setText(CampoPacienteAtual(QStringLiteral("PAC_NOM__")).toString());
    ui::showModal(gestante);
}

void TfrmMenu::btnInqueritoClick()
{
    if (PacienteAtual() <= 0) {
        ui::informacao(QStringLiteral("Impossível Carregar um Inquérito sem um Paciente Selecionado."), this);
        return;
    }
    TfrmInquerito* inquerito = ui::createOnce(frmInquerito, this);
    inquerito->CodigoPaciente = PacienteAtual();
    const QScreen* tela = screen() ? screen() : QGuiApplication::primaryScreen();
    if (tela && TelaCompacta(tela->geometry().height()))
        inquerito->AplicaLayoutCompacto();
    ui::showModal(inquerito);
    LimpaBusca();
}

void TfrmMenu::btnPesquisasClick()
{
    ui::showModalOnce(frmPesquisas, this);
}

void TfrmMenu::JvXPButton1Click()
{
    // A document always belongs to a patient.
    if (PacienteAtual() <= 0) {
        ui::informacao(QStringLiteral("Impossível Carregar um Impresso sem um Paciente Selecionado."), this);
        return;
    }
    const int escolha = ui::showModalOnce(frmReceitaEscolha, this);
    if (escolha != TfrmReceitaEscolha::Novo && escolha != TfrmReceitaEscolha::Carregar)
        return;
    if (escolha == TfrmReceitaEscolha::Carregar) {
        ui::showModalOnce(frmReceitaLocalizacao, this, [this](TfrmReceitaLocalizacao& w) {
            w.qryReceitas.setParam(QStringLiteral("PACIENTE"), PacienteAtual());
            w.qryReceitas.open();
        });
    }
    TfrmReceitas* editor = ui::createOnce(frmReceitas, this);
    if (escolha == TfrmReceitaEscolha::Carregar && editor->CodigoReceita == -1) {
        delete editor; // nothing was loaded: the editor goes unseen
        return;
    }
    editor->Modo = escolha;
    ui::showModal(editor);
    LimpaBusca();
}

void TfrmMenu::btnBackupClick()
{
    grdResultado->setUpdatesEnabled(false);
    ui::showModalOnce(frmBackup, this);
    grdResultado->setUpdatesEnabled(true);
    txtBusca->setFocus();
    txtBusca->clear();
}

void TfrmMenu::btnSobreClick()
{
    ui::showModalOnce(frmSobre, this);
}

void TfrmMenu::btnAjudaClick()
{
    ui::showModalOnce(frmAjuda, this);
}

void TfrmMenu::btnConfiguracaoClick()
{
    ui::showModalOnce(frmConfig, this);
    // The settings as the window left them.
    qryConfig.close();
    qryConfig.open();
    lblClinica->setText(qryConfig.isEmpty() ? QString() : qryConfig["CON_CLI__"].asString());
    lblMedico->setText(qryConfig.isEmpty() ? QString() : qryConfig["CON_MED__"].asString());
    LimpaBusca();
}

void TfrmMenu::btnFecharClick()
{
    close();
}

void TfrmMenu::JvThumbImage2Click()
{
    // The professional association's page; its address is a setting.
    const QString endereco = settings::readString(ChavePrograma, QStringLiteral("EnderecoAssociacao"));
    const QUrl url(endereco.isEmpty() ? QStringLiteral("https://www.cfn.org.br/") : endereco);
    if (url.isValid() && (url.scheme() == QLatin1String("https") || url.scheme() == QLatin1String("http")))
        os::openUrl(url);
}

void TfrmMenu::closeEvent(QCloseEvent* event)
{
    if (ui::confirmacao(QStringLiteral("Tem certeza de que deseja encerrar o programa"), this))
        event->accept(); // WA_DeleteOnClose frees the panel, which ends the program
    else
        event->ignore();
}

void TfrmMenu::AjustaColunaNome()
{
    QHeaderView* h = grdResultado->horizontalHeader();
    int outras = 0;
    for (int i = 0; i < 5; ++i)
        if (i != 1)
            outras += LargurasGrade[i];
    m_ajustandoNome = true;
    h->resizeSection(1, qMax(h->minimumSectionSize(), grdResultado->viewport()->width() - outras));
    m_ajustandoNome = false;
}

bool TfrmMenu::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (enter && (watched == txtBusca || watched == txtCodigo)) {
            grdResultado->setFocus();
            return true;
        }
        if (enter && watched == grdResultado) {
            ui::runGuarded([this] { btnConsultasClick(); });
            return true;
        }
        // A code is digits: a letter typed in "Código" starts a name search
        // instead of vanishing into a code no patient has.
        if (watched == txtCodigo && !key->text().isEmpty() && key->text().at(0).isLetter()
            && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            txtCodigo->clear();
            txtBusca->setFocus();
            QKeyEvent copia(key->type(), key->key(), key->modifiers(), key->text(), key->isAutoRepeat(), ushort(key->count()));
            QCoreApplication::sendEvent(txtBusca, &copia);
            return true;
        }
    } else if (event->type() == QEvent::Resize && watched == grdResultado->viewport() && !m_nomeRedimensionado) {
        AjustaColunaNome();
    } else if (event->type() == QEvent::MouseButtonRelease && watched == JvThumbImage2) {
        ui::runGuarded([this] { JvThumbImage2Click(); });
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

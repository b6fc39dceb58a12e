// The help viewer against a small HTTP server on 127.0.0.1: the page it
// asks for, its window placement across starts, an unreachable server,
// links leaving the help site, downloads, and the program itself.

#include "Ambiente.h"
#include "ArmazenamentoJanela.h"
#include "PaginaAjuda.h"
#include "ServidorHttpTeste.h"
#include "untNews.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QGuiApplication>
#include <QMap>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEngineDownloadRequest>
#include <QWebEngineProfile>
#include <QWebEngineView>

#include <pwd.h>
#include <unistd.h>

namespace {

// The browser engine reads these when it starts, before the QApplication
// of the test's main() exists.
[[maybe_unused]] const bool g_ambiente = [] {
    // Runs during static initialisation, so the sandbox setup and the shared OpenGL context
    // attribute are in place before main() creates the QApplication.
    supportview::configuraSandbox();
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    return true;
}();

// The timeout, in milliseconds, for every wait on the browser engine: page loads, scripts and
// downloads.
constexpr int kEspera = 30000;

void escreveArquivo(const QString& caminho, const QByteArray& texto)
{
    QFile f(caminho);
    // A failed open ends only this helper. The calling test goes on, but gtest has already
    // recorded the failure.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(texto);
}

QVariant rodaJs(QWebEnginePage* pagina, const QString& script)
{
    QVariant resultado;
    bool pronto = false;
    // runJavaScript answers asynchronously, so the result is captured in the callback and the
    // event loop is spun until it arrives. If the wait times out, the returned QVariant is
    // invalid.
    pagina->runJavaScript(script, [&](const QVariant& v) {
        resultado = v;
        pronto = true;
    });
    (void)QTest::qWaitFor([&] { return pronto; }, kEspera);
    return resultado;
}

QString textoDaPagina(QWebEnginePage* pagina)
{
    QString texto;
    bool pronto = false;
    // Same wait pattern as rodaJs. On timeout, the text returned is empty.
    pagina->toPlainText([&](const QString& t) {
        texto = t;
        pronto = true;
    });
    (void)QTest::qWaitFor([&] { return pronto; }, kEspera);
    return texto;
}

// A real mouse click on an element of the page, as the user makes it.
void clica(TfrmNews* janela, const QString& id)
{
    // getBoundingClientRect gives coordinates relative to the viewport, and these match the view's
    // input widget because the view fills it. For example, a rect at left 40, width 100, top 200,
    // height 20 gives the point (90, 210).
    const QVariantList centro = rodaJs(janela->pagina(),
        QStringLiteral("(function(){var r=document.getElementById('%1').getBoundingClientRect();"
                       "return [r.left + r.width / 2, r.top + r.height / 2];})()").arg(id)).toList();
    ASSERT_EQ(centro.size(), 2) << id.toStdString();
    // The events go to the view's focus proxy, the widget that receives its mouse input. This
    // makes the engine see a user gesture, which matters for popups and downloads.
    QWidget* alvo = janela->WebBrowser1->focusProxy();
    ASSERT_NE(alvo, nullptr);
    const QPoint ponto(int(centro[0].toDouble()), int(centro[1].toDouble()));
    QTest::mouseMove(alvo, ponto);
    QTest::mouseClick(alvo, Qt::LeftButton, {}, ponto);
}

QPoint centroDaTela()
{
    // availableGeometry excludes panels and docks, so this is the centre the window is expected to
    // use when it centres itself.
    return QGuiApplication::primaryScreen()->availableGeometry().center();
}

class SupportView : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The program ends when its window closes; here the next test goes on.
        qApp->setQuitOnLastWindowClosed(false);
        // Each test gets its own folder, so the INI file and any downloads never touch the user's
        // files.
        ASSERT_TRUE(m_pasta.isValid());
        m_ini = m_pasta.filePath("supportview.INI");
        m_servidor.defineSiteAjuda();
        ASSERT_TRUE(m_servidor.inicia());
        // The INI points the viewer at this test's server, on the port inicia just bound.
        defineEndereco(m_servidor.url("/msn.php"));
    }

    void TearDown() override
    {
        // The window clears frmNews itself when it is closed by its button. Deleting a null
        // pointer is harmless, so a window still open at the end of a test is freed here.
        delete frmNews;
        frmNews = nullptr;
    }

    void defineEndereco(const QUrl& url)
    {
        QSettings ini(m_ini, QSettings::IniFormat);
        // Written under the Ajuda group, so the file gains an "[Ajuda]" section with "Endereco=".
        ini.setValue("Ajuda/Endereco", url.toString());
    }

    // Opens the window the way the program does.
    QPointer<TfrmNews> abre()
    {
        frmNews = new TfrmNews(m_ini);
        frmNews->show();
        return frmNews;
    }

    static bool esperaCarga(TfrmNews* janela, bool* resultado = nullptr)
    {
        // The spy only catches loads that finish after this point, so it must be created before
        // the load it is meant to see ends.
        QSignalSpy carga(janela->WebBrowser1, &QWebEngineView::loadFinished);
        if (!carga.wait(kEspera))
            return false;
        if (resultado)
            *resultado = carga.first().first().toBool();
        return true;
    }

    static bool fechaPeloBotao(QPointer<TfrmNews>& janela)
    {
        QTest::mouseClick(janela->btnSair, Qt::LeftButton);
        // The window destroys itself, and the QPointer turns null when it does. Waiting for that
        // confirms the window was really freed.
        return QTest::qWaitFor([&] { return janela.isNull(); }, 5000);
    }

    QTemporaryDir m_pasta;
    QString m_ini;
    ServidorHttpTeste m_servidor;
};

TEST_F(SupportView, MostraAPaginaDeAjudaPedidaComUmGetSimples)
{
    QPointer<TfrmNews> janela = abre();
    bool ok = false;
    ASSERT_TRUE(esperaCarga(janela, &ok));
    EXPECT_TRUE(ok);

    ASSERT_EQ(m_servidor.contaPedidos("/msn.php"), 1);
    const PedidoHttp& pedido = m_servidor.pedidos().first();
    EXPECT_EQ(pedido.metodo, "GET");
    EXPECT_EQ(pedido.alvo, "/msn.php");
    EXPECT_TRUE(pedido.corpo.isEmpty());
    EXPECT_EQ(janela->WebBrowser1->url(), m_servidor.url("/msn.php"));
    EXPECT_EQ(janela->WebBrowser1->title(), "Ajuda On-Line Selko");
    EXPECT_TRUE(textoDaPagina(janela->pagina()).contains("Atendimento aos usuários do Selko"));

    // The window as the user sees it: fixed, no close box, the browser above
    // the bottom panel with "Encerrar Contato" at its right end.
    EXPECT_EQ(janela->windowTitle(), "Ajuda On-Line");
    // 996 by 488 is the browser's 440 pixels plus the 48-pixel panel below it, matching the
    // geometries checked below.
    EXPECT_EQ(janela->size(), QSize(996, 488));
    // Equal minimum and maximum sizes make the window impossible to resize.
    EXPECT_EQ(janela->minimumSize(), janela->maximumSize());
    const Qt::WindowFlags flags = janela->windowFlags();
    EXPECT_FALSE(flags & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(flags & Qt::WindowSystemMenuHint);
    EXPECT_FALSE(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    EXPECT_EQ(janela->findChild<QWebEngineView*>("WebBrowser1"), janela->WebBrowser1);
    EXPECT_EQ(janela->WebBrowser1->geometry(), QRect(0, 0, 996, 440));
    EXPECT_EQ(janela->Panel1->geometry(), QRect(0, 440, 996, 48));
    EXPECT_EQ(janela->findChild<QPushButton*>("btnSair"), janela->btnSair);
    EXPECT_EQ(janela->btnSair->text(), "Encerrar Contato");
    EXPECT_EQ(janela->btnSair->size(), QSize(165, 33));
    EXPECT_TRUE(janela->btnSair->font().bold());
    EXPECT_FALSE(janela->btnSair->icon().isNull());
    // The button's left edge lies in the right half of the 996-pixel width.
    EXPECT_GT(janela->btnSair->geometry().left(), 996 / 2);
}

TEST_F(SupportView, EncerrarContatoGuardaAPosicaoQueVoltaNaProximaAbertura)
{
    QPointer<TfrmNews> janela = abre();
    ASSERT_TRUE(esperaCarga(janela));
    janela->move(123, 77);
    // The outer rectangle, frame included, as the platform reports it.
    const QRect moldura = janela->frameGeometry();
    ASSERT_EQ(moldura.topLeft(), QPoint(123, 77));
    // NormPos is saved as left,top,right,bottom in frame coordinates. For example, a 1000 by 520
    // frame at (123, 77) gives "123,77,1123,597".
    const QString normPos = QStringLiteral("123,77,%1,%2").arg(123 + moldura.width()).arg(77 + moldura.height());
    ASSERT_TRUE(fechaPeloBotao(janela));
    EXPECT_EQ(frmNews, nullptr);

    {
        QSettings ini(m_ini, QSettings::IniFormat);
        ini.beginGroup("TfrmNews");
        EXPECT_EQ(ini.value("NormPos").toString().toStdString(), normPos.toStdString());
        EXPECT_EQ(ini.value("FormVersion").toInt(), 0);
        EXPECT_EQ(ini.value("Flags").toInt(), 0);
        // ShowCmd 1 stands for the normal state, matching the mapping checked in
        // OEstadoGuardadoVoltaComAPrimeiraExibicao.
        EXPECT_EQ(ini.value("ShowCmd").toInt(), 1);
        EXPECT_GT(ini.value("PixelsPerInch").toInt(), 0);
        EXPECT_EQ(ini.value("MinMaxPos").toString(), "-1,-1,-1,-1");
        EXPECT_TRUE(ini.value("Visible").toBool());
        ini.endGroup();
        // Saving the placement keeps the address the file names.
        EXPECT_EQ(ini.value("Ajuda/Endereco").toString(), m_servidor.url("/msn.php").toString());
    }

    janela = abre();
    // Checked before and after the page loads, so the position comes from the constructor and the
    // load does not move it.
    EXPECT_EQ(janela->pos(), QPoint(123, 77));
    ASSERT_TRUE(esperaCarga(janela));
    EXPECT_EQ(janela->pos(), QPoint(123, 77));
    // The first opening made one request, and the second makes another.
    EXPECT_EQ(m_servidor.contaPedidos("/msn.php"), 2);
}

TEST_F(SupportView, SemPosicaoUtilizavelAbreCentralizada)
{
    // Every written file also names this test's server, so only the placement section differs
    // between cases.
    const QByteArray endereco = "[Ajuda]\nEndereco=" + m_servidor.url("/msn.php").toEncoded() + "\n";
    struct Caso {
        const char* nome;
        QByteArray secao; // the [TfrmNews] part of the file; empty: no file at all
        bool centralizada;
        QPoint posicao;
    };
    const Caso casos[] = {
        {"sem arquivo", "", true, {}},
        {"sem a seção", "[Outra]\nNormPos=10,10,1006,498\n", true, {}},
        {"NormPos ilegível", "[TfrmNews]\nNormPos=abc\n", true, {}},
        {"NormPos com três números", "[TfrmNews]\nNormPos=\"10,20,30\"\n", true, {}},
        {"retângulo vazio", "[TfrmNews]\nNormPos=\"40,40,40,40\"\n", true, {}},
        {"fora de todas as telas", "[TfrmNews]\nNormPos=\"5000,5000,5996,5488\"\n", true, {}},
        // A file written by another program has no quotes around the numbers.
        {"sem aspas", "[TfrmNews]\nFormVersion=0\nNormPos=30,40,1026,528\n", false, {30, 40}},
        {"com aspas", "[TfrmNews]\nNormPos=\"31,41,1027,529\"\n", false, {31, 41}},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        // Removing the file first keeps one case's settings from leaking into the next. For "sem
        // arquivo" nothing is written back.
        QFile::remove(m_ini);
        if (!caso.secao.isEmpty())
            escreveArquivo(m_ini, endereco + caso.secao);
        QPointer<TfrmNews> janela = abre();
        if (caso.centralizada) {
            const QPoint centro = janela->frameGeometry().center();
            // A 2-pixel Manhattan tolerance absorbs rounding when an odd difference between sizes
            // is halved.
            EXPECT_LE((centro - centroDaTela()).manhattanLength(), 2)
                << centro.x() << "," << centro.y();
        } else {
            EXPECT_EQ(janela->pos(), caso.posicao);
        }
        // The size never comes from NormPos. For example, "30,40,1026,528" would also be 996 by
        // 488, and the size stays the same even for the rejected rectangles.
        EXPECT_EQ(janela->size(), QSize(996, 488));
        // Deleting through the QPointer frees the window before the next case opens another one.
        delete janela;
    }
}

TEST_F(SupportView, OEstadoGuardadoVoltaComAPrimeiraExibicao)
{
    const QByteArray endereco = "[Ajuda]\nEndereco=" + m_servidor.url("/msn.php").toEncoded() + "\n";
    struct Caso {
        const char* nome;
        const char* showCmd;
        Qt::WindowStates estado;
    };
    const Caso casos[] = {
        {"normal", "1", Qt::WindowNoState},
        {"minimizada", "2", Qt::WindowMinimized},
        {"maximizada", "3", Qt::WindowMaximized},
        {"ilegível", "x", Qt::WindowNoState},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        // The same valid NormPos is used in every case, so only ShowCmd decides the state.
        escreveArquivo(m_ini, endereco + "[TfrmNews]\nFormVersion=0\nShowCmd=" + caso.showCmd
                                  + "\nNormPos=\"32,42,1028,530\"\n");
        QPointer<TfrmNews> janela = abre();
        // Only the minimised and maximised bits are compared, so other state bits such as active
        // do not affect the result.
        EXPECT_EQ(janela->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized), caso.estado);
        if (caso.estado == Qt::WindowNoState) {
            // The position is checked only in the normal state, where the saved top-left corner
            // should be applied as is.
            EXPECT_EQ(janela->pos(), QPoint(32, 42));
        }
        delete janela;
    }
}

TEST_F(SupportView, ServidorInacessivelMostraAPaginaDeErroEAJanelaContinuaUsavel)
{
    // portaLivre returns a port nobody listens on, so the connection is refused instead of timing
    // out.
    const QUrl inacessivel(QStringLiteral("http://127.0.0.1:%1/msn.php").arg(ServidorHttpTeste::portaLivre()));
    defineEndereco(inacessivel);
    QPointer<TfrmNews> janela = abre();
    bool ok = true;
    ASSERT_TRUE(esperaCarga(janela, &ok));
    EXPECT_FALSE(ok);

    // The browser's own error page takes the place of the help page.
    QString texto;
    (void)QTest::qWaitFor([&] {
        texto = textoDaPagina(janela->pagina());
        return texto.contains("ERR_CONNECTION_REFUSED");
    }, kEspera);
    EXPECT_TRUE(texto.contains("ERR_CONNECTION_REFUSED")) << texto.toStdString();
    EXPECT_TRUE(janela->isVisible());
    EXPECT_TRUE(janela->btnSair->isEnabled());
    // Even after a failed load, the button still closes and destroys the window.
    EXPECT_TRUE(fechaPeloBotao(janela));
    EXPECT_EQ(frmNews, nullptr);
}

TEST_F(SupportView, LinksQueSaemDoSiteAbremNoNavegadorDaAreaDeTrabalho)
{
    QPointer<TfrmNews> janela = abre();
    QList<QUrl> abertos;
    // Replaces opening the desktop browser with a recorder. Returning true reports that the URL
    // was opened.
    janela->setAbreNavegador([&](const QUrl& url) {
        abertos << url;
        return true;
    });
    ASSERT_TRUE(esperaCarga(janela));
    const QUrl ajuda = m_servidor.url("/msn.php");

    clica(janela, "fora");
    ASSERT_TRUE(QTest::qWaitFor([&] { return abertos.size() == 1; }, kEspera));
    EXPECT_EQ(abertos.last(), QUrl("http://www.exemplo.com.br/noticias"));

    clica(janela, "janela");
    ASSERT_TRUE(QTest::qWaitFor([&] { return abertos.size() == 2; }, kEspera));
    EXPECT_EQ(abertos.last(), QUrl("http://www.exemplo.com.br/janela"));

    // A window the page opens on its own, with no click, goes nowhere.
    rodaJs(janela->pagina(), "window.open('http://www.exemplo.com.br/sozinha'); 1");
    // Nothing is signalled when the popup is dropped, so the test just gives it half a second
    // before checking nothing was recorded.
    QTest::qWait(500);
    EXPECT_EQ(abertos.size(), 2);
    EXPECT_EQ(janela->WebBrowser1->url(), ajuda);

    // Pages of the help site open in the viewer, also when asked for in a
    // new window.
    clica(janela, "janeladentro");
    ASSERT_TRUE(esperaCarga(janela));
    EXPECT_EQ(janela->WebBrowser1->url(), m_servidor.url("/outra.php"));
    janela->WebBrowser1->back();
    ASSERT_TRUE(esperaCarga(janela));
    EXPECT_EQ(janela->WebBrowser1->url(), ajuda);
    clica(janela, "dentro");
    ASSERT_TRUE(esperaCarga(janela));
    EXPECT_EQ(janela->WebBrowser1->url(), m_servidor.url("/outra.php"));
    // One request comes from janeladentro and one from dentro. The count of 2 shows each
    // navigation really reached the server.
    EXPECT_EQ(m_servidor.contaPedidos("/outra.php"), 2);
    EXPECT_EQ(abertos.size(), 2);
}

TEST_F(SupportView, DownloadSoAcontecePeloDestinoQueOUsuarioEscolhe)
{
    QPointer<TfrmNews> janela = abre();
    ASSERT_TRUE(esperaCarga(janela));
    // Suggestions point into the test's own folder, never the user's.
    const QString pastaDownloads = m_pasta.filePath("downloads");
    // With the download path set, the suggested destination becomes this folder plus the name from
    // Content-Disposition, as checked below.
    janela->pagina()->profile()->setDownloadPath(pastaDownloads);
    QList<QWebEngineDownloadRequest*> downloads;
    // qApp is the context object, so the connection lasts as long as the application rather than
    // the window.
    QObject::connect(janela->pagina()->profile(), &QWebEngineProfile::downloadRequested, qApp,
            [&](QWebEngineDownloadRequest* d) { downloads << d; });

    // Refused: the user is asked, and nothing is written.
    QStringList sugestoes;
    janela->setEscolheDestino([&](const QString& sugerido) {
        sugestoes << sugerido;
        // An empty path is how the chooser signals that the user refused.
        return QString();
    });
    clica(janela, "baixar");
    ASSERT_TRUE(QTest::qWaitFor([&] { return downloads.size() == 1; }, kEspera));
    ASSERT_EQ(sugestoes.size(), 1);
    EXPECT_EQ(sugestoes.first(), pastaDownloads + "/manual.txt");
    EXPECT_EQ(downloads.first()->state(), QWebEngineDownloadRequest::DownloadCancelled);
    // The short wait gives any write that might wrongly happen time to appear before the folder is
    // checked.
    QTest::qWait(300);
    EXPECT_TRUE(QDir(pastaDownloads).entryList(QDir::Files).isEmpty());

    // Accepted: the file lands where the user chose.
    const QString destino = m_pasta.filePath("guia-salvo.txt");
    janela->setEscolheDestino([&](const QString& sugerido) {
        sugestoes << sugerido;
        return destino;
    });
    clica(janela, "baixar");
    ASSERT_TRUE(QTest::qWaitFor([&] { return downloads.size() == 2; }, kEspera));
    EXPECT_EQ(sugestoes.size(), 2);
    QWebEngineDownloadRequest* aceito = downloads.last();
    // downloadRequested only starts the download, so the test waits for it to finish before
    // reading the file.
    ASSERT_TRUE(QTest::qWaitFor([&] { return aceito->isFinished(); }, kEspera));
    EXPECT_EQ(aceito->state(), QWebEngineDownloadRequest::DownloadCompleted);
    QFile salvo(destino);
    ASSERT_TRUE(salvo.open(QIODevice::ReadOnly));
    EXPECT_EQ(salvo.readAll(), "Guia rapido do Selko\n");
    // The download leaves the page in the viewer where it was.
    EXPECT_EQ(janela->WebBrowser1->url(), m_servidor.url("/msn.php"));
}

TEST(SupportViewEndereco, SoEnderecosHttpOuHttpsDoArquivoSaoUsados)
{
    const QUrl padrao = supportview::enderecoPadrao();
    EXPECT_EQ(padrao.scheme(), "https");
    EXPECT_EQ(padrao.path(), "/msn.php");
    EXPECT_FALSE(padrao.hasQuery());

    QTemporaryDir pasta;
    const QString ini = pasta.filePath("supportview.INI");
    // The folder is new and the file is not yet written, so this is the case where no file exists.
    EXPECT_EQ(supportview::enderecoAjuda(ini), padrao); // no file
    struct Caso {
        QByteArray valor;
        QUrl esperado;
    };
    const Caso casos[] = {
        {"", padrao},
        {"https://ajuda.exemplo.com.br/msn.php", QUrl("https://ajuda.exemplo.com.br/msn.php")},
        {"http://192.168.0.10:8080/msn.php", QUrl("http://192.168.0.10:8080/msn.php")},
        {"  https://ajuda.exemplo.com.br/msn.php  ", QUrl("https://ajuda.exemplo.com.br/msn.php")},
        {"ftp://ajuda.exemplo.com.br/msn.php", padrao},
        {"file:///etc/passwd", padrao},
        {"javascript:alert(1)", padrao},
        {"msn.php", padrao},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.valor.toStdString());
        // The value is written in quotes, so the spaces around it in the fourth case reach
        // enderecoAjuda, and the result shows they are trimmed.
        escreveArquivo(ini, "[Ajuda]\nEndereco=\"" + caso.valor + "\"\n");
        EXPECT_EQ(supportview::enderecoAjuda(ini), caso.esperado);
    }
}

struct Processo {
    QString pid;
    QString comando; // its command line, arguments separated by spaces
};

// The processes below `pid` (children, theirs, and so on).
QList<Processo> descendentes(qint64 pid)
{
    // Maps each parent pid to the names of its children's /proc entries.
    QMap<qint64, QList<QString>> filhos;
    // /proc also holds entries that are not processes. Those whose stat cannot be opened are
    // skipped.
    const QStringList processos = QDir("/proc").entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& p : processos) {
        QFile stat("/proc/" + p + "/stat");
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray linha = stat.readAll();
        // "pid (name) state ppid ...": the name may hold spaces.
        const QList<QByteArray> campos = linha.mid(linha.lastIndexOf(')') + 2).split(' ');
        filhos[campos.value(1).toLongLong()] << p;
    }
    QList<Processo> todos;
    QList<qint64> falta{pid};
    while (!falta.isEmpty()) {
        // A breadth-first walk: each pid taken from the queue adds its children, which are then
        // queued in turn, so grandchildren and deeper are reached too.
        for (const QString& p : filhos.value(falta.takeFirst())) {
            QFile cmd("/proc/" + p + "/cmdline");
            if (cmd.open(QIODevice::ReadOnly))
                todos << Processo{p, QString::fromLocal8Bit(cmd.readAll().replace('\0', ' '))};
            // A child is queued even when its cmdline could not be read, so its own descendants
            // are still found.
            falta << p.toLongLong();
        }
    }
    return todos;
}

// The "Seccomp:" line of a process: 2 when its seccomp filter is on.
int seccomp(const QString& pid)
{
    QFile status("/proc/" + pid + "/status");
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    // The "Seccomp:" prefix is 8 characters long, so mid(8) is the mode number. If the file cannot
    // be read or has no such line, the result is -1.
    for (const QByteArray& linha : status.readAll().split('\n'))
        if (linha.startsWith("Seccomp:"))
            return linha.mid(8).trimmed().toInt();
    return -1;
}

// Every spelling of the switches that weaken the sandbox goes; other flags stay.
TEST(SupportViewSandbox, TheNoSandboxSwitchGoesInEverySpelling)
{
    struct Caso {
        const char* flags;
        const char* restam;
    };
    // Covers one or two dashes, a "=value" suffix and any letter case. Tabs and runs of spaces
    // collapse into single spaces. Names that only look alike, such as "--no-sandboxes" or
    // "no-sandbox" without a dash, stay.
    const Caso casos[] = {
        {"--no-sandbox", ""},
        {"-no-sandbox", ""},
        {"--no-sandbox=1", ""},
        {"-no-sandbox=true", ""},
        {"--NO-SANDBOX", ""},
        {"--disable-gpu   --no-sandbox\t--lang=pt-BR", "--disable-gpu --lang=pt-BR"},
        {"--disable-gpu", "--disable-gpu"},
        {"--no-sandboxes --sandbox no-sandbox", "--no-sandboxes --sandbox no-sandbox"},
        // Every other switch that weakens it goes too.
        {"--disable-seccomp-filter-sandbox", ""},
        {"--single-process --lang=pt-BR", "--lang=pt-BR"},
        {"-Single-Process=1", ""},
        {"--disable-namespace-sandbox --disable-setuid-sandbox --disable-gpu-sandbox", ""},
        {"--no-zygote --renderer-cmd-prefix=gdb --utility-cmd-prefix=x --gpu-launcher=y", ""},
        {"--disable-gpu --enable-logging", "--disable-gpu --enable-logging"},
        {"--remote-debugging-port=9222 --lang=pt-BR --remote-debugging-pipe", "--lang=pt-BR"},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(supportview::semEnfraquecerSandbox(c.flags), QByteArray(c.restam)) << c.flags;
}

// For a normal user the environment opens no DevTools port either
// (QTWEBENGINE_REMOTE_DEBUGGING), and the command line's port is dropped.
TEST(SupportViewAmbiente, NoDevToolsPortForANormalUser)
{
    // Both variables are saved so they can be restored after configuraSandbox runs, keeping the
    // tests that follow on the same environment.
    const QByteArray sandbox = qgetenv("QTWEBENGINE_DISABLE_SANDBOX");
    const QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    qputenv("QTWEBENGINE_REMOTE_DEBUGGING", "127.0.0.1:9333");
    QByteArray programa("supportview"), porta("--remote-debugging-port=9333"), lingua("--lang=pt-BR");
    // argv ends with nullptr like a real one, and the call removes entries from it in place.
    char* argv[] = {programa.data(), porta.data(), lingua.data(), nullptr};
    int argc = 3;
    supportview::configuraSandbox(false, argc, argv);
    EXPECT_FALSE(qEnvironmentVariableIsSet("QTWEBENGINE_REMOTE_DEBUGGING"));
    // Removing "--remote-debugging-port=9333" takes argc from 3 to 2 and moves "--lang=pt-BR" up
    // to argv[1].
    ASSERT_EQ(argc, 2);
    EXPECT_STREQ(argv[1], "--lang=pt-BR");
    qunsetenv("QTWEBENGINE_REMOTE_DEBUGGING");
    if (!sandbox.isNull())
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", sandbox);
    if (!flags.isNull())
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags);
}

// The program as installed: it reads supportview.INI from the user's
// configuration folder, asks the configured server for the page, and starts
// the browser engine with its sandbox unless it runs as root, whatever the
// environment and the command line ask for.
TEST(SupportViewPrograma, PedeAPaginaDoArquivoDoUsuarioComSandboxSalvoComoRoot)
{
    qApp->setQuitOnLastWindowClosed(false);
    // Root matters twice: a root engine is expected to run without the sandbox, and only root can
    // start the program as nobody.
    const bool souRoot = ::geteuid() == 0;
    const QString setpriv = QStandardPaths::findExecutable("setpriv");
    struct Caso {
        const char* nome;
        bool comoNobody;
        QByteArray flags;       // QTWEBENGINE_CHROMIUM_FLAGS
        QStringList argumentos; // the command line
    };
    const Caso casos[] = {
        {"este usuário", false, "--no-sandbox=1 -no-sandbox", {}},
        {"usuário comum (nobody)", true, "--no-sandbox=1 -no-sandbox", {}},
        {"nobody, sem o filtro seccomp", true, "--disable-seccomp-filter-sandbox", {}},
        {"nobody, num só processo", true, "--single-process", {}},
        {"nobody, sem sandbox na linha de comando", true, {}, {"--webEngineArgs", "--no-sandbox"}},
        {"nobody, num só processo na linha de comando", true, {}, {"--webEngineArgs", "--single-process"}},
        {"nobody, sem zygote nem namespaces", true, "--no-zygote",
         {"--webEngineArgs", "--disable-namespace-sandbox", "--renderer-cmd-prefix=/usr/bin/env"}},
    };
    int rodados = 0;
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        // Running as a normal user needs root to switch to one.
        if (caso.comoNobody && (!souRoot || setpriv.isEmpty() || !::getpwnam("nobody")))
            continue;
        ++rodados;
        ServidorHttpTeste servidor;
        servidor.defineSiteAjuda();
        ASSERT_TRUE(servidor.inicia());
        QTemporaryDir pasta;
        // The folder and the INI file get read and write access for others, so a program running
        // as nobody can read the address and save its window placement there.
        QFile::setPermissions(pasta.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                                | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther);
        const QString ini = pasta.filePath("supportview.INI");
        escreveArquivo(ini, "[Ajuda]\nEndereco=" + servidor.url("/msn.php").toEncoded() + "\n");
        QFile::setPermissions(ini, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther
                                       | QFileDevice::WriteOther);

        QProcess programa;
        QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
        ambiente.insert("QT_QPA_PLATFORM", "offscreen");
        // XDG_CONFIG_HOME and HOME both point at the folder, so the program's configuration lookup
        // finds the supportview.INI written above.
        ambiente.insert("XDG_CONFIG_HOME", pasta.path());
        ambiente.insert("HOME", pasta.path());
        // Whatever the caller's environment says, the program decides.
        ambiente.insert("QTWEBENGINE_DISABLE_SANDBOX", "1");
        if (caso.flags.isEmpty())
            ambiente.remove("QTWEBENGINE_CHROMIUM_FLAGS");
        else
            ambiente.insert("QTWEBENGINE_CHROMIUM_FLAGS", QString::fromLatin1(caso.flags));
        programa.setProcessEnvironment(ambiente);
        programa.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        if (caso.comoNobody)
            programa.start(setpriv, QStringList{"--reuid=nobody", "--regid=nogroup", "--clear-groups", SUPPORTVIEW_BIN}
                                        + caso.argumentos);
        else
            programa.start(QStringLiteral(SUPPORTVIEW_BIN), caso.argumentos);
        ASSERT_TRUE(programa.waitForStarted(10000));

        // A request for /msn.php shows the program read the INI and loaded the page.
        EXPECT_TRUE(QTest::qWaitFor([&] { return servidor.contaPedidos("/msn.php") > 0; }, kEspera));
        EXPECT_EQ(programa.state(), QProcess::Running);
        // The engine's processes. A renderer is forked from the engine's
        // zygote and keeps its command line; with the sandbox on, it runs
        // under its seccomp filter (wait for it to be there).
        const bool esperaSandbox = !(souRoot && !caso.comoNobody);
        QStringList comandos;
        bool comFiltro = false;
        auto olha = [&] {
            comandos.clear();
            comFiltro = false;
            for (const Processo& p : descendentes(programa.processId()))
                if (p.comando.contains("QtWebEngineProcess")) {
                    comandos << p.comando;
                    comFiltro = comFiltro || seccomp(p.pid) == 2;
                }
            return comFiltro;
        };
        if (esperaSandbox)
            (void)QTest::qWaitFor(olha, kEspera);
        else
            olha();
        programa.terminate();
        // A program that ignores terminate within ten seconds is killed.
        if (!programa.waitForFinished(10000)) {
            programa.kill();
            programa.waitForFinished(5000);
        }
        ASSERT_FALSE(servidor.pedidos().isEmpty());
        EXPECT_EQ(servidor.pedidos().first().metodo, "GET");
        EXPECT_EQ(servidor.pedidos().first().alvo, "/msn.php");

        // The engine runs in processes of its own ("--single-process" has none).
        if (comandos.isEmpty()) {
            ADD_FAILURE() << "no process of the engine";
            continue;
        }
        // A substring match, so any argument containing "no-sandbox" counts.
        const bool semSandbox = !comandos.filter("no-sandbox").isEmpty();
        EXPECT_EQ(semSandbox, !esperaSandbox) << comandos.join('\n').toStdString();
        EXPECT_EQ(comFiltro, esperaSandbox) << "a renderer under its seccomp filter\n" << comandos.join('\n').toStdString();
        if (esperaSandbox) {
            for (const QString& c : comandos)
                for (const QString& arg : c.split(' ', Qt::SkipEmptyParts))
                    EXPECT_FALSE(supportview::enfraqueceSandbox(arg.toLocal8Bit())) << c.toStdString();
        }
    }
    // Guards against every case being skipped.
    EXPECT_GT(rodados, 0);
}

} // namespace

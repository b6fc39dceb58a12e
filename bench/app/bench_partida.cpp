// "Iniciar o Selko" clicked as soon as the start window is drawn, to the
// panel drawn, with the start as shipped: the installation step that the
// program runs once its start window is shown (db/Instalacao.h: the file of
// "CaminhoBD" checked when a check is owed and brought up to the delivered
// file of this build), the splash and the panel. Each sample is a fresh
// process (the engine starts inside the time); the floor is the same click
// in a fresh process once everything has settled (the step ended, the
// event loop idle). Samples alternate: at once, settled, ...
//
// Rows: after a session that ended cleanly (every morning; target: <= 1.2x
// the settled click); and after a session that did not end cleanly, when
// the start owes the file the engine's full check (no target: it happens
// after a crash or a power cut only).
//
//   bench_partida --banco FILE [--vezes 5]   (FILE: a database filled before, e.g. by bench_backup --guarda)
//   bench_partida --filho logo|assentado|queda --banco FILE   (one sample, in a child)

#include "app/EstadoBanco.h"
#include "app/InstalacaoAoIniciar.h"
#include "app/untInicial.h"
#include "app/untMenu.h"
#include "calc/untFuncoes.h"
#include "platform/ui/Errors.h"
#include "platform/ui/Messages.h"

#include "bench/common/Tabela.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>

#include <cstdio>

namespace {

void deixaCorrer(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}

// One start in this process, as main() runs it; ms from the click to the panel drawn.
int filho(const QString& modo, const QString& banco, int argc, char** argv)
{
    ui::Application app(argc, argv);
    app.setApplicationName(QStringLiteral("Selko"));
    app.setQuitOnLastWindowClosed(false);
    GravaValorChave(ChavePrograma, true, QStringLiteral("CaminhoBD"), banco);
    if (modo == "queda")
        estadobanco::SessaoIniciada(banco); // the last session did not end cleanly
    ui::MessageRecorder rec; // a warning would wait for the user
    rec.setDefaultAnswer(ui::MessageButton::Ok);
    bool copia = true;
    const QString alvo = instalacaoaoiniciar::BancoDaPartida(LeValorChave(ChavePrograma, QStringLiteral("CaminhoBD")),
                                                             TfrmMenu::CaminhoLocalPadrao(), copia);
    instalacaoaoiniciar::IniciaAposJanela(QStringLiteral(SELKO_TEMPLATE_DB), alvo, copia);
    frmInicial = new TfrmInicial;
    frmInicial->show();
    QCoreApplication::processEvents(); // drawn; the event loop starts the step
    if (modo == "assentado") {
        instalacaoaoiniciar::Espera();
        deixaCorrer(300);
    }
    QElapsedTimer t;
    t.start();
    frmInicial->btnSelko->click();
    QCoreApplication::processEvents(); // painted
    const double ms = t.nsecsElapsed() / 1e6;
    if (!frmMenu || !frmMenu->isVisible() || !frmMenu->BancoDeDados.isConnected()) {
        std::fprintf(stderr, "the panel was not shown connected: %s\n", qPrintable(rec.texts().join(" | ")));
        return 1;
    }
    std::printf("%.3f\n", ms);
    std::fflush(stdout);
    // A clean end, as the user closes the program.
    instalacaoaoiniciar::Espera();
    frmMenu->setAttribute(Qt::WA_DeleteOnClose, false);
    TfrmMenu* m = frmMenu;
    frmMenu = nullptr;
    delete m;
    delete frmInicial;
    return 0;
}

double amostra(const QString& programa, const QString& modo, const QString& banco)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::SeparateChannels);
    p.start(programa, {"--filho", modo, "--banco", banco});
    p.waitForFinished(-1);
    bool ok = false;
    const double v = QString::fromLatin1(p.readAllStandardOutput()).trimmed().toDouble(&ok);
    if (!ok || p.exitCode() != 0) {
        std::fprintf(stderr, "child %s failed: %s\n", qPrintable(modo), p.readAllStandardError().constData());
        return 0;
    }
    return v;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    auto opcao = [&](const QString& nome, const QString& padrao) {
        const int i = args.indexOf(nome);
        return i >= 0 && i + 1 < args.size() ? args[i + 1] : padrao;
    };
    const QString banco = QFileInfo(opcao("--banco", {})).absoluteFilePath();
    if (args.contains("--filho"))
        return filho(opcao("--filho", {}), banco, argc, argv);
    if (!QFileInfo(banco).isFile()) {
        std::fprintf(stderr, "usage: bench_partida --banco FILE [--vezes 5]\n");
        return 2;
    }
    // The children share one private user: settings, data and the engine's locks.
    QTemporaryDir casa(QDir::tempPath() + "/selko-bench-partida-XXXXXX");
    qputenv("XDG_CONFIG_HOME", (casa.path() + "/config").toLocal8Bit());
    qputenv("XDG_DATA_HOME", (casa.path() + "/data").toLocal8Bit());
    if (qEnvironmentVariableIsEmpty("FIREBIRD_LOCK")) {
        QDir(casa.path()).mkpath("firebird-lock");
        qputenv("FIREBIRD_LOCK", (casa.path() + "/firebird-lock").toLocal8Bit());
    }
    const QString programa = QString::fromLocal8Bit(argv[0]);
    const int vezes = opcao("--vezes", "5").toInt();
    const QString plataforma = qEnvironmentVariable("QT_QPA_PLATFORM") == "xcb" ? "under X" : "offscreen";
    const QString dados = QStringLiteral("%1 MB database, \"CaminhoBD\" a file of its own").arg(QFileInfo(banco).size() >> 20);
    // The first start of this user checks the file (never seen to end a session) and settles it.
    amostra(programa, "assentado", banco);
    bench::Amostras logo, assentado, queda, assentado2;
    for (int i = 0; i < vezes; ++i) {
        logo.junta(amostra(programa, "logo", banco));
        assentado.junta(amostra(programa, "assentado", banco));
    }
    for (int i = 0; i < vezes; ++i) {
        queda.junta(amostra(programa, "queda", banco));
        assentado2.junta(amostra(programa, "assentado", banco));
    }
    bench::linha("'Iniciar o Selko' clicked at once -> panel drawn, the start as shipped (its installation step), "
                 "after a clean end, " + plataforma,
                 dados, logo, "ms", assentado.mediana(), "the same click once settled, alternated",
                 "<= 1.2x settled", logo.mediana() <= 1.2 * assentado.mediana());
    bench::linha("the same after a session that did not end cleanly (the full check owed), " + plataforma, dados, queda,
                 "ms", assentado2.mediana(), "the same click once settled, alternated", "- (after a crash only)", -1);
    return 0;
}

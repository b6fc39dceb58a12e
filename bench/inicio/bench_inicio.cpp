// Program start to the first window, under X (an Xvfb of its own): the real
// Selko process (bin/Selko), started by a user who has started it before
// (a temporary home whose database is installed and settled by an earlier
// start), from the process's start to its first window mapped by the X
// server ("Menu de Inicialização"), against a bare Qt Widgets program that
// shows one window (janela_qt_nua, built with the same Qt and flags), and
// against the same bare window holding a label and a line edit (its fonts
// loaded before it is shown, as in every window with text). They are
// started in turn, and the ratio is of the medians. The X server's own map notification is the clock's end: nothing
// in either program is told it is being timed.
//
// Sizes: the delivered database as a new user has it after his first start
// (0), and a clinic's database of realistic patients (bench/common/Pacientes.h).
// Prints rows of bench/run's table.
//
//   bench_inicio [--pacientes 0,200000] [--vezes 7] [--pasta DIR] [--programa FILE]
//   (--programa: another build of Selko, beside this one's, to compare)

#include "bench/common/Pacientes.h"
#include "bench/common/Tabela.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>

#include <xcb/xcb.h>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

using Relogio = std::chrono::steady_clock;

pid_t inicia(const QString& programa, const QStringList& args, const QStringList& ambiente,
             posix_spawn_file_actions_t* acoes = nullptr)
{
    std::vector<QByteArray> a{programa.toLocal8Bit()};
    for (const QString& s : args)
        a.push_back(s.toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& s : a)
        argv.push_back(s.data());
    argv.push_back(nullptr);
    std::vector<QByteArray> e;
    for (const QString& s : ambiente)
        e.push_back(s.toLocal8Bit());
    std::vector<char*> envp;
    for (QByteArray& s : e)
        envp.push_back(s.data());
    envp.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], acoes, nullptr, argv.data(), ambiente.isEmpty() ? environ : envp.data()) != 0)
        return -1;
    return pid;
}

void encerra(pid_t pid)
{
    if (pid <= 0)
        return;
    ::kill(pid, SIGTERM);
    int st = 0;
    // The program ends its start-up work before leaving (up to a minute).
    for (int i = 0; i < 600; ++i) {
        if (::waitpid(pid, &st, WNOHANG) == pid)
            return;
        ::usleep(100000);
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &st, 0);
}

// An X server of its own on a free display, and a connection that hears
// every top-level window mapped.
struct ServidorX {
    pid_t pid = -1;
    QString tela;
    xcb_connection_t* c = nullptr;
    xcb_atom_t atomPid = XCB_NONE;

    bool abre()
    {
        int p[2];
        if (::pipe(p) != 0)
            return false;
        posix_spawn_file_actions_t acoes;
        posix_spawn_file_actions_init(&acoes);
        posix_spawn_file_actions_addclose(&acoes, p[0]);
        if (p[1] != 3) {
            posix_spawn_file_actions_adddup2(&acoes, p[1], 3);
            posix_spawn_file_actions_addclose(&acoes, p[1]);
        }
        posix_spawn_file_actions_addopen(&acoes, 2, "/dev/null", O_WRONLY, 0);
        pid = inicia(QStringLiteral("/usr/bin/Xvfb"),
                     {"-displayfd", "3", "-screen", "0", "1280x800x24", "-nolisten", "tcp", "-noreset"}, {},
                     &acoes);
        posix_spawn_file_actions_destroy(&acoes);
        ::close(p[1]);
        if (pid <= 0) {
            ::close(p[0]);
            return false;
        }
        QByteArray numero;
        char ch = 0;
        pollfd f{p[0], POLLIN, 0};
        while (::poll(&f, 1, 20000) > 0 && ::read(p[0], &ch, 1) == 1 && ch != '\n')
            numero += ch;
        ::close(p[0]);
        if (numero.isEmpty())
            return false;
        tela = QStringLiteral(":") + QString::fromLatin1(numero.trimmed());
        c = xcb_connect(tela.toLatin1().constData(), nullptr);
        if (xcb_connection_has_error(c))
            return false;
        xcb_screen_t* s = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
        const uint32_t mascara = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(c, s->root, XCB_CW_EVENT_MASK, &mascara);
        const char* nome = "_NET_WM_PID";
        xcb_intern_atom_reply_t* r = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, std::strlen(nome), nome), nullptr);
        if (r)
            atomPid = r->atom;
        free(r);
        xcb_flush(c);
        return true;
    }

    ~ServidorX()
    {
        if (c)
            xcb_disconnect(c);
        encerra(pid);
    }

    // The process that owns `janela` (_NET_WM_PID), 0 when it does not say.
    pid_t dono(xcb_window_t janela)
    {
        xcb_get_property_reply_t* r = xcb_get_property_reply(
            c, xcb_get_property(c, 0, janela, atomPid, XCB_ATOM_CARDINAL, 0, 1), nullptr);
        pid_t p = 0;
        if (r && xcb_get_property_value_length(r) == 4)
            p = pid_t(*static_cast<uint32_t*>(xcb_get_property_value(r)));
        free(r);
        return p;
    }

    void descarta()
    {
        while (xcb_generic_event_t* e = xcb_poll_for_event(c))
            free(e);
    }

    // Waits until a window of `processo` is mapped: true, at `quando`.
    bool esperaJanela(pid_t processo, Relogio::time_point& quando, int limiteMs = 60000)
    {
        const auto fim = Relogio::now() + std::chrono::milliseconds(limiteMs);
        for (;;) {
            while (xcb_generic_event_t* e = xcb_poll_for_event(c)) {
                const auto agora = Relogio::now();
                const bool mapeada = (e->response_type & 0x7f) == XCB_MAP_NOTIFY;
                const xcb_window_t w = mapeada ? reinterpret_cast<xcb_map_notify_event_t*>(e)->window : 0;
                free(e);
                if (mapeada) {
                    const pid_t d = dono(w);
                    if (d == 0 || d == processo) {
                        quando = agora;
                        return true;
                    }
                }
            }
            if (xcb_connection_has_error(c))
                return false;
            int st = 0;
            if (::waitpid(processo, &st, WNOHANG) == processo)
                return false; // ended without a window
            const auto resta = std::chrono::duration_cast<std::chrono::milliseconds>(fim - Relogio::now()).count();
            if (resta <= 0)
                return false;
            pollfd f{xcb_get_file_descriptor(c), POLLIN, 0};
            ::poll(&f, 1, int(std::min<long long>(resta, 50)));
        }
    }
};

// One start: ms from the process's start to its first window mapped; the
// process is then ended (and waited for). Negative: no window.
double umaPartida(ServidorX& x, const QString& programa, const QStringList& ambiente, const QStringList& args = {})
{
    x.descarta();
    const auto t0 = Relogio::now();
    const pid_t pid = inicia(programa, args, ambiente);
    if (pid <= 0)
        return -1;
    Relogio::time_point t1;
    const bool viu = x.esperaJanela(pid, t1);
    encerra(pid);
    return viu ? std::chrono::duration<double, std::milli>(t1 - t0).count() : -1;
}

QList<int> lista(const QString& texto)
{
    QList<int> l;
    for (const QString& s : texto.split(',', Qt::SkipEmptyParts))
        l << s.toInt();
    return l;
}

QString numero(int n)
{
    return QLocale(QLocale::English).toString(n);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QList<int> tamanhos{0, 200000};
    int vezes = 7;
    QString pasta = QDir::tempPath();
    const QString bin = QCoreApplication::applicationDirPath();
    QString selko = bin + "/Selko";
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == "--pacientes")
            tamanhos = lista(args[i + 1]);
        else if (args[i] == "--vezes")
            vezes = qMax(5, args[i + 1].toInt());
        else if (args[i] == "--pasta")
            pasta = args[i + 1];
        else if (args[i] == "--programa")
            selko = args[i + 1];
    }
    const QString nua = bin + "/janela_qt_nua";
    for (const QString& p : {selko, nua}) {
        if (!QFileInfo(p).isExecutable()) {
            std::fprintf(stderr, "bench_inicio: %s is missing\n", qPrintable(p));
            return 1;
        }
    }
    ServidorX x;
    if (!QFileInfo::exists("/usr/bin/Xvfb") || !x.abre()) {
        std::fprintf(stderr, "bench_inicio: no X server (Xvfb) could be started\n");
        return 1;
    }
    for (int pacientes : tamanhos) {
        QTemporaryDir dir(pasta + "/selko-inicio-XXXXXX");
        const QString casa = dir.filePath("casa");
        const QString execucao = dir.filePath("execucao");
        QDir().mkpath(casa + "/.local/share/Selko");
        QDir().mkpath(execucao);
        ::chmod(execucao.toLocal8Bit().constData(), 0700);
        QString trava = qEnvironmentVariable("FIREBIRD_LOCK");
        if (trava.isEmpty()) {
            trava = dir.filePath("firebird-lock");
            QDir().mkpath(trava);
        }
        // The user's environment: his home (settings and database under it), the X display.
        const QStringList ambiente{"PATH=/usr/bin:/bin", "HOME=" + casa, "LANG=C.UTF-8", "DISPLAY=" + x.tela,
                                   "QT_QPA_PLATFORM=xcb", "XDG_RUNTIME_DIR=" + execucao, "FIREBIRD_LOCK=" + trava};
        QString dados = QStringLiteral("the delivered database");
        if (pacientes > 0) {
            // A clinic's file, brought up to this build by the first start below.
            const QString banco = casa + "/.local/share/Selko/DADOS.FDB";
            bench::bancoComPacientes(QStringLiteral(SELKO_TEMPLATE_DB), banco, pacientes);
            dados = QStringLiteral("%1 patients, %2 MB").arg(numero(pacientes)).arg(QFileInfo(banco).size() >> 20);
        }
        // The first start installs and settles the user's database; the
        // second is as every later one.
        for (int i = 0; i < 2; ++i) {
            if (umaPartida(x, selko, ambiente) < 0) {
                std::fprintf(stderr, "bench_inicio: Selko showed no window\n");
                return 1;
            }
        }
        umaPartida(x, nua, ambiente);
        umaPartida(x, nua, ambiente, {"texto"});
        bench::Amostras a, piso, pisoTexto;
        for (int i = 0; i < vezes; ++i) {
            const double s = umaPartida(x, selko, ambiente);
            const double n = umaPartida(x, nua, ambiente);
            const double t = umaPartida(x, nua, ambiente, {"texto"});
            if (s < 0 || n < 0 || t < 0) {
                std::fprintf(stderr, "bench_inicio: a start showed no window\n");
                return 1;
            }
            a.junta(s);
            piso.junta(n);
            pisoTexto.junta(t);
        }
        const QString caminho = QStringLiteral("program start to the first window (\"Menu de Inicialização\" mapped), under X (Xvfb)");
        const QString usuario = dados + QStringLiteral(", a user who started it before");
        bench::linha(caminho, usuario, a, "ms", piso.mediana(),
                     QStringLiteral("a bare Qt Widgets window, same Qt and flags, median of %1").arg(piso.v.size()),
                     QStringLiteral("≤ 1.3× the bare window"), a.mediana() / piso.mediana() <= 1.3 ? 1 : 0);
        // The same start against a bare window with text: the fonts, which
        // any window with text loads before it is shown, in the floor too.
        bench::linha(caminho, usuario, a, "ms", pisoTexto.mediana(),
                     QStringLiteral("the bare window with a label and a line edit, median of %1").arg(pisoTexto.v.size()),
                     QStringLiteral("≤ 1.3× that window"), a.mediana() / pisoTexto.mediana() <= 1.3 ? 1 : 0);
    }
    return 0;
}

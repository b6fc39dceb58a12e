// Fills a copy of the delivered database with realistic patients
// (bench/common/Pacientes.h) up to a given size (500 MB by default), then
// backs it up and restores it five times, each paired with its floor run
// just after it on the same file: "pigz -6" (the same deflate level on every
// core, as the backup compresses) for the backup, "gzip -d" of the same
// deflate data for the restore (its check included), each output synced;
// with the program's memory beyond what it used before; then five times
// through the backup window on a control panel, whose disconnect and
// reconnect come on top of the copy. Prints rows of bench/run's table.
// Needs pigz (bench only: apt-get install pigz).
//
//   bench_backup [--megabytes 500] [--pasta work-folder] [--guarda FILE]
//   (--guarda: keeps a copy of the filled database as FILE, for bench_partida)

#include "app/untBackup.h"
#include "app/untCopiaSeguranca.h"
#include "app/untMenu.h"
#include "calc/untFuncoes.h"
#include "platform/db/Database.h"
#include "platform/ui/Errors.h"
#include "platform/ui/Messages.h"

#include "bench/common/Pacientes.h"
#include "bench/common/Tabela.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <thread>

#include <sched.h>
#include <zlib.h>
#include <unistd.h>

namespace {

long rssKb()
{
    QFile f("/proc/self/status");
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    return 0;
}

// The largest resident size seen while it lives, beyond the size at its start.
class Memoria {
public:
    Memoria() : m_inicio(rssKb()), m_pico(m_inicio)
    {
        m_thread = std::thread([this] {
            while (!m_fim) {
                const long r = rssKb();
                if (r > m_pico)
                    m_pico = r;
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        });
    }
    ~Memoria() { para(); }
    long para()
    {
        if (m_thread.joinable()) {
            m_fim = true;
            m_thread.join();
        }
        return m_pico - m_inicio;
    }

private:
    long m_inicio;
    std::atomic<long> m_pico;
    std::atomic<bool> m_fim{false};
    std::thread m_thread;
};

void enche(const QString& arquivo, qint64 alvo)
{
    db::Database banco;
    banco.open(arquivo);
    const int proximo = bench::inserePacientes(banco, 1, [&](int) { return QFileInfo(arquivo).size() < alvo; });
    std::fprintf(stderr, "  %d patients\n", proximo - 1);
}

double roda(const QString& comando)
{
    QElapsedTimer t;
    t.start();
    QProcess p;
    p.start("/bin/sh", {"-c", comando});
    p.waitForFinished(-1);
    if (p.exitCode() != 0)
        std::fprintf(stderr, "failed: %s\n", qPrintable(comando));
    return t.nsecsElapsed() / 1e9;
}

// Seconds of `f`, started on a quiet disk (earlier writes flushed first).
template <class F>
double mede(F&& f)
{
    ::sync();
    QElapsedTimer t;
    t.start();
    f();
    return t.nsecsElapsed() / 1e9;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir config(QDir::tempPath() + "/selko-bench-config-XXXXXX");
    if (qEnvironmentVariableIsEmpty("XDG_CONFIG_HOME"))
        qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    // A lock folder of its own: the benchmark shares its file with nobody,
    // and another program's embedded engine cannot hold it up.
    if (qEnvironmentVariableIsEmpty("FIREBIRD_LOCK")) {
        QDir(config.path()).mkpath("firebird-lock");
        qputenv("FIREBIRD_LOCK", (config.path() + "/firebird-lock").toLocal8Bit());
    }
    ui::Application app(argc, argv);
    const QStringList args = app.arguments();
    auto opcao = [&](const QString& nome, const QString& padrao) {
        const int i = args.indexOf(nome);
        return i >= 0 && i + 1 < args.size() ? args[i + 1] : padrao;
    };
    const qint64 mb = opcao("--megabytes", "500").toLongLong();
    constexpr int kAmostras = 5;
    QTemporaryDir trabalho(opcao("--pasta", QDir::tempPath()) + "/selko-bench-backup-XXXXXX");
    trabalho.setAutoRemove(qEnvironmentVariableIsEmpty("SELKO_BENCH_KEEP"));
    const QString banco = trabalho.filePath("DADOS.FDB");
    const QString pastaBackup = trabalho.filePath("backup");
    const QString arquivo = trabalho.filePath("SelkoBK_01012026_000000.ZIP");
    const QString gz = trabalho.filePath("DADOS.FDB.gz"), saidaGz = trabalho.filePath("gunzip.out");
    const QString pgz = trabalho.filePath("DADOS.FDB.pigz.gz");
    QDir().mkpath(pastaBackup);
    QFile::copy(QStringLiteral(SELKO_TEMPLATE_DB), banco);
    QFile::setPermissions(banco, QFile::ReadOwner | QFile::WriteOwner);

    std::fprintf(stderr, "Filling a database of %lld MB in %s\n", mb, qPrintable(trabalho.path()));
    QElapsedTimer t;
    t.start();
    enche(banco, mb << 20);
    const qint64 tamanho = QFileInfo(banco).size();
    std::fprintf(stderr, "  %.1f MB in %.1f s\n", tamanho / 1048576.0, t.elapsed() / 1000.0);
    if (!opcao("--guarda", {}).isEmpty()) {
        QFile::remove(opcao("--guarda", {}));
        QFile::copy(banco, opcao("--guarda", {}));
    }
    roda("cat '" + banco + "' > /dev/null"); // everything reads from the page cache
    int pacientes = 0;
    {
        db::Database d;
        d.open(banco);
        db::Transaction tr(d);
        pacientes = db::Query::scalar(tr, "SELECT COUNT(*) FROM PACIENTES").toInt();
    }
    const QString dados = QStringLiteral("%1 MB database, %2 patients").arg(tamanho >> 20).arg(QLocale(QLocale::English).toString(pacientes));

    // 1. The backup and the restore themselves (what the window runs between
    //    its disconnect and reconnect), each followed by its floor.
    const bool temPigz = QProcess::execute("/bin/sh", {"-c", "command -v pigz > /dev/null"}) == 0;
    if (!temPigz)
        std::fprintf(stderr, "pigz is not installed (apt-get install pigz): no floor for the backup\n");
    bench::Amostras backup, pigz, restauracao, gunzip;
    std::vector<double> razoesBackup, razoesRestauracao;
    long kbBackup = 0, kbRestauracao = 0;
    // The floor's input: the archive's own deflate data as a gzip file.
    auto gzipDoArquivo = [&] {
        QFile a(arquivo), g(gz), f(banco);
        a.open(QIODevice::ReadOnly);
        g.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.open(QIODevice::ReadOnly);
        const qint64 inicio = 1 + 1 + 9 + 8 + 2; // no directory, "DADOS.FDB", both sizes, the zlib header
        const char cabecalho[10] = {char(0x1f), char(0x8b), 8, 0, 0, 0, 0, 0, 0, 3};
        g.write(cabecalho, 10);
        // The zlib stream less its header and its 4-byte Adler-32.
        a.seek(inicio);
        for (qint64 falta = a.size() - inicio - 4; falta > 0;) {
            const QByteArray bloco = a.read(std::min<qint64>(falta, 1 << 20));
            g.write(bloco);
            falta -= bloco.size();
        }
        // The gzip trailer: CRC-32 and length of the data.
        uLong crc = crc32(0, nullptr, 0);
        for (QByteArray bloco; !(bloco = f.read(1 << 20)).isEmpty();)
            crc = crc32(crc, reinterpret_cast<const Bytef*>(bloco.constData()), uInt(bloco.size()));
        const quint32 n = quint32(f.size());
        const char fim[8] = {char(crc), char(crc >> 8), char(crc >> 16), char(crc >> 24),
                             char(n), char(n >> 8), char(n >> 16), char(n >> 24)};
        g.write(fim, 8);
    };
    for (int i = 0; i < kAmostras; ++i) {
        double b = 0, r = 0;
        {
            Memoria m;
            b = 1000 * mede([&] { copiaseguranca::CriaBackup(banco, arquivo, banco, 0); });
            backup.junta(b);
            kbBackup = std::max(kbBackup, m.para());
        }
        if (temPigz) {
            const double f = 1000 * mede([&] { roda("pigz -6 -c '" + banco + "' > '" + pgz + "' && sync '" + pgz + "'"); });
            pigz.junta(f);
            razoesBackup.push_back(b / f);
        }
        if (i == 0)
            gzipDoArquivo();
        {
            Memoria m;
            r = 1000 * mede([&] {
                copiaseguranca::Restaura(arquivo, copiaseguranca::EntradaRestauravel(arquivo, "DADOS.FDB"), banco, 0);
            });
            restauracao.junta(r);
            kbRestauracao = std::max(kbRestauracao, m.para());
        }
        const double f = 1000 * mede([&] { roda("gzip -d -c '" + gz + "' > '" + saidaGz + "' && sync '" + saidaGz + "'"); });
        gunzip.junta(f);
        razoesRestauracao.push_back(r / f);
    }
    auto mediana = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v.empty() ? 0.0 : v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
    };
    const bool iguais = QProcess::execute("cmp", {"-s", banco, saidaGz}) == 0;
    const qint64 tamanhoArquivo = QFileInfo(arquivo).size(), tamanhoGz = QFileInfo(pgz).size();
    int cpus = QThread::idealThreadCount();
    {
        cpu_set_t set;
        if (sched_getaffinity(0, sizeof set, &set) == 0)
            cpus = CPU_COUNT(&set);
    }
    bench::linha(QStringLiteral("backup (archive written and synced) vs pigz -6, offscreen, %1 cores").arg(cpus),
                 dados + QStringLiteral(", archive %1 MB, pigz %2 MB; paired ratio %3x")
                             .arg(tamanhoArquivo >> 20).arg(tamanhoGz >> 20).arg(mediana(razoesBackup), 0, 'f', 2),
                 backup, "ms", pigz.mediana(), "pigz -6 + sync, run after each", "<= 1.1x pigz -6",
                 temPigz ? int(backup.mediana() <= 1.1 * pigz.mediana()) : -1);
    bench::linha("restore (inflated once, checked, written and synced) vs gzip -d, offscreen",
                 dados + QStringLiteral("; paired ratio %1x").arg(mediana(razoesRestauracao), 0, 'f', 2)
                     + (iguais ? QString() : QStringLiteral(", RESTORED FILE DIFFERS")),
                 restauracao, "ms", gunzip.mediana(), "gzip -d + sync of the same deflate data, run after each",
                 "<= 1.0x gzip -d", restauracao.mediana() <= gunzip.mediana() && iguais);
    bench::Amostras mBackup, mRestauracao;
    mBackup.junta(kbBackup / 1024.0);
    mRestauracao.junta(kbRestauracao / 1024.0);
    bench::linha("backup: memory beyond the program's", dados, mBackup, "MB", 0, {}, "+64 MB at most", kbBackup <= 64 * 1024);
    bench::linha("restore: memory beyond the program's", dados, mRestauracao, "MB", 0, {}, "+64 MB at most",
                 kbRestauracao <= 64 * 1024);

    // 2. Through the window on a control panel, which also disconnects and
    //    reconnects (reading the patient list and the settings row again):
    //    the time beyond the copy itself.
    GravaValorChave(ChavePrograma, true, "CaminhoBD", banco);
    TfrmMenu::TempoSplash = 0;
    TfrmMenu* menu = ui::createOnce(frmMenu);
    menu->setAttribute(Qt::WA_DeleteOnClose, false);
    TfrmBackup* janela = ui::createOnce(frmBackup, menu);
    janela->show();
    ui::MessageRecorder rec;
    rec.setDefaultAnswer(ui::MessageButton::Yes);
    bench::Amostras janelaBackup, janelaRestauracao, reconexao;
    QString fimBackup, fimRestauracao;
    for (int i = 0; i < kAmostras; ++i) {
        for (const QString& f : QDir(pastaBackup).entryList(QDir::Files))
            QFile::remove(QDir(pastaBackup).filePath(f));
        janela->PageControl1->setCurrentWidget(janela->tabBackup);
        janela->txtDirDestino->setText(pastaBackup);
        rec.clear();
        const double tJanelaBackup = mede([&] { janela->btnIniciar->click(); });
        fimBackup = rec.isEmpty() ? QString() : rec.last().text;
        const QStringList arquivos = QDir(pastaBackup).entryList(QDir::Files);
        janela->PageControl1->setCurrentWidget(janela->tabRestauracao);
        janela->txtOrigem->setText(arquivos.isEmpty() ? QString() : QDir(pastaBackup).filePath(arquivos.first()));
        rec.clear();
        const double tJanelaRestauracao = mede([&] { janela->btnIniciar->click(); });
        fimRestauracao = rec.isEmpty() ? QString() : rec.last().text;
        janelaBackup.junta(1000 * tJanelaBackup);
        janelaRestauracao.junta(1000 * tJanelaRestauracao);
        reconexao.junta(1000 * mede([&] {
            menu->Desconectar();
            menu->Conectar(banco);
        }));
    }
    // The window's whole time against the archive step alone (measured
    // above on the same file): a ratio of the medians, nothing subtracted.
    const QString d2 = dados + QStringLiteral(", the panel's disconnect and reconnect included");
    bench::linha("backup window end to end, offscreen", d2 + " [" + fimBackup + "]", janelaBackup, "ms", backup.mediana(),
                 QStringLiteral("the archive alone, above"), "< the archive + 2 s",
                 janelaBackup.mediana() < backup.mediana() + 2000);
    bench::linha("restore window end to end, offscreen", d2 + " [" + fimRestauracao + "]", janelaRestauracao, "ms",
                 restauracao.mediana(), QStringLiteral("the restore alone, above"), "< the restore + 2 s",
                 janelaRestauracao.mediana() < restauracao.mediana() + 2000);
    bench::linha("the panel's disconnect and reconnect alone", dados, reconexao, "ms", 0, {}, {}, -1);

    delete janela;
    frmMenu = nullptr;
    delete menu;
    return 0;
}

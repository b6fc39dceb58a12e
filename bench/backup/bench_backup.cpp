// Fills a copy of the delivered database with patients up to a given size
// (500 MB by default: names, addresses, notes and, for one patient in eight,
// a photograph of incompressible bytes as a JPEG is), then backs it up and
// restores it through the backup window on a control panel, and compresses
// and decompresses the same file with "gzip -6" (the same deflate level) as
// the floor. Prints the times, their ratios and the program's memory beyond
// what it used before each run.
//
//   bench_backup [megabytes] [work folder]

#include "app/untBackup.h"
#include "app/untCopiaSeguranca.h"
#include "app/untMenu.h"
#include "calc/untFuncoes.h"
#include "platform/db/Database.h"
#include "platform/ui/Errors.h"
#include "platform/ui/Messages.h"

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

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <thread>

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

QString texto(QRandomGenerator& r, int palavras)
{
    static const char* p[] = {"paciente", "relata", "melhora", "do", "quadro", "alimentar", "com", "redução",
                              "de", "consumo", "açúcar", "e", "gorduras", "orientado", "aumentar", "ingestão",
                              "água", "fibras", "frutas", "verduras", "retorno", "em", "30", "dias", "pressão",
                              "arterial", "controlada", "glicemia", "jejum", "normal", "atividade", "física"};
    QString s;
    for (int i = 0; i < palavras; ++i) {
        if (i)
            s += ' ';
        s += QString::fromUtf8(p[r.bounded(int(sizeof p / sizeof *p))]);
    }
    return s;
}

void enche(const QString& arquivo, qint64 alvo)
{
    static const char* nomes[] = {"MARIA", "JOSÉ", "ANA", "JOÃO", "FRANCISCA", "ANTÔNIO", "ADRIANA", "CARLOS",
                                  "JULIANA", "PAULO", "MÁRCIA", "LUCAS", "PATRÍCIA", "RAFAEL", "ALINE", "BRUNO"};
    static const char* sobrenomes[] = {"SILVA", "SANTOS", "OLIVEIRA", "SOUZA", "RODRIGUES", "FERREIRA", "ALVES",
                                       "PEREIRA", "LIMA", "GOMES", "COSTA", "RIBEIRO", "MARTINS", "CARVALHO"};
    QRandomGenerator r(42);
    db::Database banco;
    banco.open(arquivo);
    db::Transaction tr(banco);
    db::Query ins(tr, "INSERT INTO PACIENTES (PAC_COD__, PAC_NOM__, PAC_SEX__, PAC_NAS__, PAC_PES__, PAC_END__, "
                      "PAC_BAI__, PAC_CID__, PAC_UF__, PAC_CEP__, PAC_FON_1, PAC_CEL__, PAC_EMA__, PAC_VAL__, "
                      "PAC_OBS__, PAC_FOT__) VALUES (:COD, :NOM, :SEX, :NAS, :PES, :END, :BAI, :CID, 'SP', :CEP, "
                      ":FON, :CEL, :EMA, 150, :OBS, :FOT)");
    int codigo = 1;
    for (;;) {
        for (int i = 0; i < 2000; ++i, ++codigo) {
            const QString nome = QString::fromUtf8(nomes[r.bounded(16)]) + ' ' + sobrenomes[r.bounded(14)] + ' '
                                 + sobrenomes[r.bounded(14)];
            ins.setParam("COD", codigo);
            ins.setParam("NOM", nome);
            ins.setParam("SEX", r.bounded(2) ? "FEMININO" : "MASCULINO");
            ins.setParam("NAS", QDate(1940 + r.bounded(80), 1 + r.bounded(12), 1 + r.bounded(28)));
            ins.setParam("PES", 40.0 + r.bounded(800) / 10.0);
            ins.setParam("END", QString("RUA %1, %2").arg(sobrenomes[r.bounded(14)]).arg(r.bounded(3000)));
            ins.setParam("BAI", "CENTRO");
            ins.setParam("CID", QString::fromUtf8("SÃO PAULO"));
            ins.setParam("CEP", QString("%1.%2-%3").arg(r.bounded(10, 99)).arg(r.bounded(100, 999)).arg(r.bounded(100, 999)));
            ins.setParam("FON", QString("(11) %1-%2").arg(r.bounded(1000, 9999)).arg(r.bounded(1000, 9999)));
            ins.setParam("CEL", QString("(11) 9%1-%2").arg(r.bounded(100, 999)).arg(r.bounded(1000, 9999)));
            ins.setParam("EMA", QString("paciente%1@exemplo.com.br").arg(codigo));
            ins.setParam("OBS", texto(r, 50 + r.bounded(250)));
            if (codigo % 8 == 0) {
                QByteArray foto(16000 + r.bounded(16000), Qt::Uninitialized);
                r.fillRange(reinterpret_cast<quint32*>(foto.data()), foto.size() / 4);
                foto[0] = char(0xFF); foto[1] = char(0xD8);
                ins.setParam("FOT", foto);
            } else {
                ins.setParam("FOT", QVariant());
            }
            ins.exec();
        }
        tr.commit();
        if (QFileInfo(arquivo).size() >= alvo)
            break;
    }
    std::printf("  %d patients\n", codigo - 1);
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

struct Melhor {
    double s = 1e30;
    void junta(double v) { s = std::min(s, v); }
};

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir config(QDir::tempPath() + "/selko-bench-config-XXXXXX");
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    // A lock folder of its own: the benchmark shares its file with nobody,
    // and another program's embedded engine cannot hold it up.
    if (qEnvironmentVariableIsEmpty("FIREBIRD_LOCK")) {
        QDir(config.path()).mkpath("firebird-lock");
        qputenv("FIREBIRD_LOCK", (config.path() + "/firebird-lock").toLocal8Bit());
    }
    ui::Application app(argc, argv);
    const qint64 mb = argc > 1 ? QByteArray(argv[1]).toLongLong() : 500;
    QTemporaryDir trabalho((argc > 2 ? QString::fromLocal8Bit(argv[2]) : QDir::tempPath()) + "/selko-bench-backup-XXXXXX");
    trabalho.setAutoRemove(qEnvironmentVariableIsEmpty("SELKO_BENCH_KEEP"));
    const QString banco = trabalho.filePath("DADOS.FDB");
    const QString pastaBackup = trabalho.filePath("backup");
    const QString arquivo = trabalho.filePath("SelkoBK_01012026_000000.ZIP");
    const QString gz = trabalho.filePath("DADOS.FDB.gz"), saidaGz = trabalho.filePath("gunzip.out");
    QDir().mkpath(pastaBackup);
    QFile::copy(QStringLiteral(SELKO_TEMPLATE_DB), banco);
    QFile::setPermissions(banco, QFile::ReadOwner | QFile::WriteOwner);

    std::printf("Filling a database of %lld MB in %s\n", mb, qPrintable(trabalho.path()));
    QElapsedTimer t;
    t.start();
    enche(banco, mb << 20);
    const qint64 tamanho = QFileInfo(banco).size();
    std::printf("  %.1f MB in %.1f s\n", tamanho / 1048576.0, t.elapsed() / 1000.0);
    roda("cat '" + banco + "' > /dev/null"); // everything reads from the page cache

    // 1. The backup and the restore themselves (what the window runs between
    //    its disconnect and reconnect) against gzip, alternating, best of three.
    Melhor backup, gzip, restauracao, gunzip;
    long kbBackup = 0, kbRestauracao = 0;
    for (int i = 0; i < 3; ++i) {
        {
            Memoria m;
            backup.junta(mede([&] { copiaseguranca::CriaBackup(banco, arquivo, banco, 0); }));
            kbBackup = std::max(kbBackup, m.para());
        }
        gzip.junta(mede([&] { roda("gzip -6 -c '" + banco + "' > '" + gz + "' && sync '" + gz + "'"); }));
        {
            Memoria m;
            restauracao.junta(mede([&] {
                copiaseguranca::Restaura(arquivo, copiaseguranca::EntradaRestauravel(arquivo, "DADOS.FDB"), banco, 0);
            }));
            kbRestauracao = std::max(kbRestauracao, m.para());
        }
        gunzip.junta(mede([&] { roda("gzip -d -c '" + gz + "' > '" + saidaGz + "' && sync '" + saidaGz + "'"); }));
    }
    const bool iguais = QProcess::execute("cmp", {"-s", banco, saidaGz}) == 0;
    const qint64 tamanhoArquivo = QFileInfo(arquivo).size(), tamanhoGz = QFileInfo(gz).size();

    std::printf("\nDatabase file   %8.1f MB\n", tamanho / 1048576.0);
    std::printf("Archive         %8.1f MB (%.2f : 1)      gzip -6: %.1f MB\n", tamanhoArquivo / 1048576.0,
                double(tamanho) / double(std::max<qint64>(tamanhoArquivo, 1)), tamanhoGz / 1048576.0);
    std::printf("Backup          %8.2f s    gzip -6 (+ sync)  %8.2f s    ratio %.2f    memory +%ld KB\n", backup.s,
                gzip.s, backup.s / gzip.s, kbBackup);
    std::printf("Restore         %8.2f s    gzip -d (+ sync)  %8.2f s    ratio %.2f    memory +%ld KB\n",
                restauracao.s, gunzip.s, restauracao.s / gunzip.s, kbRestauracao);
    std::printf("Restored file equal to gzip's output: %s\n", iguais ? "yes" : "NO");

    // 2. Once through the window on a control panel, which also disconnects
    //    and reconnects (reading the patient list and the settings row again).
    GravaValorChave(ChavePrograma, true, "CaminhoBD", banco);
    TfrmMenu::TempoSplash = 0;
    Memoria mPainel;
    t.restart();
    TfrmMenu* menu = ui::createOnce(frmMenu);
    const double tPainel = t.nsecsElapsed() / 1e9;
    const long kbPainel = mPainel.para();
    menu->setAttribute(Qt::WA_DeleteOnClose, false);
    TfrmBackup* janela = ui::createOnce(frmBackup, menu);
    janela->show();
    ui::MessageRecorder rec;
    rec.setDefaultAnswer(ui::MessageButton::Yes);

    janela->txtDirDestino->setText(pastaBackup);
    Memoria mJanelaBackup;
    const double tJanelaBackup = mede([&] { janela->btnIniciar->click(); });
    const long kbJanelaBackup = mJanelaBackup.para();
    const QString fimBackup = rec.isEmpty() ? QString() : rec.last().text;
    const QStringList arquivos = QDir(pastaBackup).entryList(QDir::Files);

    janela->PageControl1->setCurrentWidget(janela->tabRestauracao);
    janela->txtOrigem->setText(arquivos.isEmpty() ? QString() : QDir(pastaBackup).filePath(arquivos.first()));
    rec.clear();
    Memoria mJanelaRestauracao;
    const double tJanelaRestauracao = mede([&] { janela->btnIniciar->click(); });
    const long kbJanelaRestauracao = mJanelaRestauracao.para();
    const QString fimRestauracao = rec.isEmpty() ? QString() : rec.last().text;

    std::printf("\nThrough the window (includes the panel's reconnect):\n");
    std::printf("  the panel's own start (connect, %d patients): %.2f s, memory +%ld KB\n",
                menu->qryPacientes.recordCount(), tPainel, kbPainel);
    std::printf("  backup  %8.2f s, memory +%ld KB beyond the panel's  [%s]\n", tJanelaBackup, kbJanelaBackup,
                qPrintable(fimBackup));
    std::printf("  restore %8.2f s, memory +%ld KB beyond the panel's  [%s]\n", tJanelaRestauracao,
                kbJanelaRestauracao, qPrintable(fimRestauracao));
    std::printf("  progress bar repaints in the restore: %d\n", janela->Repinturas());
    {
        // What the panel's disconnect and reconnect alone cost (its normal use).
        Memoria m;
        const double s = mede([&] {
            menu->Desconectar();
            menu->Conectar(banco);
        });
        std::printf("  the panel's disconnect and reconnect alone: %.2f s, memory +%ld KB\n", s, m.para());
    }

    delete janela;
    frmMenu = nullptr;
    delete menu;
    return 0;
}

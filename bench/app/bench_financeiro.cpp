// The financial search over five years of paid consultations (about 40,000
// a year) of 5,000 realistic patients (bench/common/Pacientes.h), each
// consultation with its measures, activity and payment: from "Imprimir
// Pesquisa" through the output dialog's preview button to the first page
// painted in the preview, and to the preview complete (every page laid out),
// for one month, one year and five years (the first page also as the user
// meets it, the first preview of a fresh process, five such processes), the
// PDF export from "Imprimir Pesquisa" through the output dialog's PDF
// button to the file written ("Relatório Exportado com Sucesso."), against
// the preview complete of the same report in the same run, with the
// process's peak memory after the year and after the five years; the floors are the search's
// statement fetched directly (its first 64 rows for the first page, every
// row for the whole), and for the memory the process's peak with the
// search run and its rows read before the report (the engine is embedded:
// its sort and cache are in this process). Prints
// rows of bench/run's table; offscreen unless QT_QPA_PLATFORM says otherwise.
//
//   bench_financeiro [consultations] [--guarda FILE]
//
// (--guarda: a copy of the filled database, kept, to look at the
// statement's plan in isql-fb or to run it under a profiler)

#include "app/comum/untImprimir.h"
#include "app/untMenu.h"
#include "app/untPesquisas.h"
#include "calc/untFuncoes.h"
#include "platform/db/Database.h"
#include "platform/report/Document.h"
#include "platform/report/PreviewWindow.h"
#include "platform/report/Report.h"
#include "platform/ui/Errors.h"
#include "platform/ui/Fields.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Windows.h"

#include "bench/common/FloorFetch.h"
#include "bench/common/Pacientes.h"
#include "bench/common/Tabela.h"

#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>

#include <cstdio>
#include <iterator>

namespace {

struct Medida {
    double primeira = 0; // the first page painted in the preview
    double completa = 0; // the preview complete
    int linhas = 0;
    int paginas = 0;
};

// The moment the preview's page is first painted (the paint itself included).
class PrimeiraPintura : public QObject {
public:
    explicit PrimeiraPintura(const QElapsedTimer& relogio) : m_relogio(relogio) {}
    bool pintou = false;
    double ms = 0;

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (pintou || e->type() != QEvent::Paint || o->objectName() != QLatin1String("pageView"))
            return false;
        pintou = true;
        o->event(e);
        ms = m_relogio.nsecsElapsed() / 1e6;
        return true;
    }

private:
    const QElapsedTimer& m_relogio;
};

Medida imprime(TfrmPesquisas* janela)
{
    Medida m;
    QElapsedTimer t;
    PrimeiraPintura olho(t);
    qApp->installEventFilter(&olho);
    ui::ScopedModalRunner runner([&](QDialog& d) {
        if (auto* imp = qobject_cast<TfrmImprimir*>(&d)) {
            imp->btnImprimir->click();
        } else if (auto* p = qobject_cast<report::PreviewWindow*>(&d)) {
            m.completa = t.nsecsElapsed() / 1e6;
            m.paginas = p->document().pageCount();
        }
    });
    t.start();
    janela->btnImprimirPesquisa->click();
    qApp->removeEventFilter(&olho);
    // a report of one page comes up whole: its preview is painted then
    m.primeira = olho.pintou ? olho.ms : m.completa;
    m.linhas = janela->qryFinanceiro.recordCount();
    return m;
}

// "Imprimir Pesquisa", the output dialog's PDF button, the file chosen: the
// ms to the export's message; the file's pages (0 when it failed).
double exportaPdf(TfrmPesquisas* janela, const QString& arquivo, int* paginas)
{
    QFile::remove(arquivo);
    ui::MessageRecorder mensagens;
    ui::ScopedModalRunner runner([&](QDialog& d) {
        if (auto* imp = qobject_cast<TfrmImprimir*>(&d)) {
            imp->btnPDF->click();
        } else if (auto* f = qobject_cast<QFileDialog*>(&d)) {
            f->selectFile(arquivo);
            static_cast<QDialog*>(f)->accept();
        }
    });
    QElapsedTimer t;
    t.start();
    janela->btnImprimirPesquisa->click();
    const double ms = t.nsecsElapsed() / 1e6;
    const bool ok = !mensagens.isEmpty() && mensagens.last().text == QStringLiteral("Relatório Exportado com Sucesso.")
                    && QFileInfo(arquivo).size() > 0;
    *paginas = ok ? janela->frxFinanceiroF.document().pageCount() : 0;
    return ok ? ms : -1;
}

// A fresh process: the control panel on `banco`, the search's window, one
// preview of the range; prints the ms to its first page shown.
int filhoPrimeira(const QString& banco, const QDate& inicial, const QDate& final, int argc, char** argv)
{
    ui::Application app(argc, argv);
    app.setQuitOnLastWindowClosed(false);
    GravaValorChave(ChavePrograma, true, "CaminhoBD", banco);
    TfrmMenu::TempoSplash = 0;
    ui::createOnce(frmMenu);
    TfrmPesquisas* janela = ui::createOnce(frmPesquisas, static_cast<QWidget*>(frmMenu));
    janela->txtFinanceiroI->setDate(inicial);
    janela->txtFinanceiroF->setDate(final);
    const Medida m = imprime(janela);
    delete janela;
    frmMenu->setAttribute(Qt::WA_DeleteOnClose, false);
    TfrmMenu* menu = frmMenu;
    frmMenu = nullptr;
    delete menu;
    std::printf("%.3f\n", m.primeira);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir dir;
    if (argc >= 5 && qstrcmp(argv[1], "--primeira") == 0) {
        qputenv("XDG_CONFIG_HOME", QByteArray(argv[2]) + ".config");
        return filhoPrimeira(QString::fromLocal8Bit(argv[2]), QDate::fromString(argv[3], Qt::ISODate),
                             QDate::fromString(argv[4], Qt::ISODate), argc, argv);
    }
    qputenv("XDG_CONFIG_HOME", dir.filePath("config").toLocal8Bit());
    ui::Application app(argc, argv);
    app.setQuitOnLastWindowClosed(false);
    const QStringList args = app.arguments();
    const int consultas = args.size() > 1 && args[1] != QLatin1String("--guarda") ? args[1].toInt() : 200000;
    const int pacientes = 5000;
    const QString path = dir.filePath("DADOS.FDB");
    QFile::copy(SELKO_TEMPLATE_DB, path);
    QFile(path).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    {
        db::Database database;
        database.open(path);
        bench::inserePacientes(database, 1, [&](int p) { return p <= pacientes; });
        db::Transaction tr(database);
        db::Query::execute(tr, "INSERT INTO FORMA_PAGTO (DESCRICAO) VALUES ('CHEQUE')");
        // Paid consultations spread over five years from 2010 on.
        db::Query con(tr, "INSERT INTO CONSULTAS (CON_COD__, CON_PAC__, CON_DAT__, CON_MOD__, CON_PES__, CON_EST__, "
                          "CON_IMC__, CON_FIS__, CON_GET__, CON_CAB__, CON_PBR__, CON_IDA__, CON_DAT_B, CON_VAL__, CON_FOR_P) "
                          "VALUES (:COD, :PAC, :DAT, 'A', :PES, 1.65, :IMC, 'ATIVO', 1800, 88, 29, 40, :DAT, :VAL, :FOR)");
        const QDate inicio(2010, 1, 1);
        for (int i = 1; i <= consultas; ++i) {
            const double peso = 55 + i % 41;
            con.setParam("COD", i);
            con.setParam("PAC", 1 + i % pacientes);
            con.setParam("DAT", inicio.addDays((i * 1826LL) / consultas));
            con.setParam("PES", peso);
            con.setParam("IMC", CalculaIMC(peso, 1.65));
            con.setParam("VAL", QVariant::fromValue(db::Money::fromDouble(100 + i % 90)));
            con.setParam("FOR", i % 3 ? "DINHEIRO" : "CHEQUE");
            con.exec();
        }
        tr.commit();
    }
    if (const int i = args.indexOf(QStringLiteral("--guarda")); i >= 0 && i + 1 < args.size()) {
        QFile::remove(args[i + 1]);
        QFile::copy(path, args[i + 1]);
        std::fprintf(stderr, "kept: %s\n", qPrintable(args[i + 1]));
    }
    GravaValorChave(ChavePrograma, true, "CaminhoBD", path);
    // The first preview as the user meets it: in a fresh process, five times
    // (before this process opens the file: the engine is embedded).
    struct Primeira {
        const char* nome;
        QDate inicial, final;
    };
    const Primeira primeiras[] = {{"one year", {2012, 1, 1}, {2012, 12, 31}}, {"five years", {2010, 1, 1}, {2014, 12, 31}}};
    QList<bench::Amostras> frias;
    for (const Primeira& p : primeiras) {
        bench::Amostras a;
        for (int i = 0; i < 5; ++i) {
            QProcess filho;
            filho.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            filho.start(QCoreApplication::applicationFilePath(),
                        {"--primeira", path, p.inicial.toString(Qt::ISODate), p.final.toString(Qt::ISODate)});
            filho.waitForFinished(-1);
            bool ok = false;
            const double ms = QString::fromLatin1(filho.readAllStandardOutput()).trimmed().toDouble(&ok);
            if (ok && filho.exitCode() == 0)
                a.junta(ms);
        }
        frias.append(a);
    }
    TfrmMenu::TempoSplash = 0;
    ui::createOnce(frmMenu);

    struct Periodo {
        const char* nome;
        QDate inicial, final;
        int vezes;
    };
    const Periodo periodos[] = {{"one month", {2012, 6, 1}, {2012, 6, 30}, 5},
                                {"one year", {2012, 1, 1}, {2012, 12, 31}, 5},
                                {"five years", {2010, 1, 1}, {2014, 12, 31}, 5}};
    const QString tela = QGuiApplication::platformName() == QLatin1String("offscreen") ? QStringLiteral("offscreen")
                                                                                      : QStringLiteral("under X");
    for (const Periodo& p : periodos) {
        TfrmPesquisas* janela = ui::createOnce(frmPesquisas, static_cast<QWidget*>(frmMenu));
        janela->txtFinanceiroI->setDate(p.inicial);
        janela->txtFinanceiroF->setDate(p.final);
        const QByteArray sql = QStringLiteral("SELECT * FROM CONSULTAS INNER JOIN PACIENTES ON (CON_PAC__ = PAC_COD__) "
                                              "WHERE CON_DAT_B BETWEEN '%1' AND '%2' ORDER BY CON_DAT_B, CON_FOR_P")
                                   .arg(p.inicial.toString(Qt::ISODate), p.final.toString(Qt::ISODate))
                                   .toLatin1();
        // What the window's query holds once every row is read, before
        // anything is laid out (it is read once: the rows behind its
        // reading are let go).
        const double antes = bench::memoriaKb() / 1024.0;
        janela->AbreFinanceiro(p.inicial, p.final);
        janela->qryFinanceiro.fetchAll();
        const double linhasMb = bench::memoriaKb() / 1024.0 - antes;
        // the floor of the peak: the process so far with the search run and
        // every row read (the embedded engine's sort and cache included)
        const double pisoMb = bench::memoriaKb("VmHWM:") / 1024.0;
        janela->qryFinanceiro.close();
        bench::Amostras primeira, completa, piso, pisoPrimeiras, pdf;
        Medida m;
        const QString arquivo = dir.filePath(QStringLiteral("Financeiro.pdf"));
        int paginasPdf = 0;
        for (int i = 0; i < p.vezes; ++i) {
            piso.junta(bench::floorFetch(frmMenu->BancoDeDados, sql.constData()));
            pisoPrimeiras.junta(bench::floorFetch(frmMenu->BancoDeDados, sql.constData(), nullptr, 64));
            m = imprime(janela);
            primeira.junta(m.primeira);
            completa.junta(m.completa);
            // The same report to a PDF, alternated with its previews.
            const double ms = exportaPdf(janela, arquivo, &paginasPdf);
            if (ms >= 0)
                pdf.junta(ms);
            else
                std::fprintf(stderr, "the PDF export of %s failed\n", p.nome);
        }
        delete janela;
        const QString dados = QStringLiteral("%1 of %2 paid consultations: %3 payments (%6 MB in the query), %4 pages, %5")
                                  .arg(p.nome).arg(consultas).arg(m.linhas).arg(m.paginas).arg(tela)
                                  .arg(linhasMb, 0, 'f', 0);
        const bool longo = m.paginas >= 1000;
        bench::linha("financial search: 'Imprimir Pesquisa' to the first page shown in the preview", dados, primeira, "ms",
                     pisoPrimeiras.mediana(), "the statement's first 64 rows fetched directly",
                     QStringLiteral("< 1 s whatever the length"), int(primeira.mediana() < 1000));
        bench::linha("financial search: 'Imprimir Pesquisa' to the preview complete (every page laid out)", dados,
                     completa, "ms", piso.mediana(), "the search's statement fetched directly", {}, -1);
        bench::linha("financial search: 'Imprimir Pesquisa' through the output dialog's PDF button to the file written",
                     dados + QStringLiteral(", PDF of %1 pages").arg(paginasPdf), pdf, "ms", completa.mediana(),
                     "the preview of the same report complete, same run",
                     QStringLiteral("linear in pages; no slower than the preview"),
                     int(!pdf.vazia() && pdf.mediana() <= completa.mediana()));
        for (int f = 0; f < int(std::size(primeiras)); ++f)
            if (QLatin1String(primeiras[f].nome) == QLatin1String(p.nome))
                bench::linha("financial search: 'Imprimir Pesquisa' to the first page shown, first preview of a fresh process",
                             dados, frias[f], "ms", pisoPrimeiras.mediana(), "the statement's first 64 rows fetched directly",
                             QStringLiteral("< 1 s whatever the length"), int(!frias[f].vazia() && frias[f].mediana() < 1000));
        bench::Amostras pico;
        pico.junta(bench::memoriaKb("VmHWM:") / 1024.0);
        bench::linha("financial search: peak memory of the process so far", dados, pico, "MB", pisoMb,
                     "the peak so far with the search run and its rows read, before the report",
                     longo ? QStringLiteral("< 150 MB at about 5,000 pages") : QString(),
                     m.paginas >= 4000 ? int(pico.mediana() < 150) : -1);
    }
    frmMenu->setAttribute(Qt::WA_DeleteOnClose, false);
    TfrmMenu* m = frmMenu;
    frmMenu = nullptr;
    delete m;
    return 0;
}

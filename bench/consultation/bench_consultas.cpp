// The consultation window of patients with 20, 200 and 2,000 consultations
// (each with its plan and exam rows), among realistic patients
// (bench/common/Pacientes.h): the time from Enter in the control panel's
// list to the window drawn with the latest consultation (the first opening
// of a process, at the first size asked for, each in a fresh process of its
// own, apart from the warm ones), the time of a move to the next
// consultation in the list (loading it, and painting), and both history
// printouts (the consultation window's own and the history window's general
// report) from their button to the report's preview shown: the output
// dialog's "Imprimir" prepares the report and opens the preview, timed once
// that has painted. Prints rows of bench/run's table, each with its size
// (consultations, pages) and its floor measured in the same run; a row says
// whether it ran under an X server (QT_QPA_PLATFORM=xcb) or offscreen.
//
//   bench_consultas [--consultas 2000,20,200] [--guarda FILE]
//
// (--guarda: a copy of the filled database, kept; `bench_consultas --filho
// FILE PATIENT CONSULTATION -` then times one first opening on it, and
// `... mover` also 100 moves from its first consultation on, for profilers:
// `valgrind --tool=callgrind --toggle-collect='*movimentos*'`.)

#include "app/comum/untImprimir.h"
#include "app/untMenu.h"
#include "calc/untFuncoes.h"
#include "consultation/untConsultas.h"
#include "consultation/historico/untHistorico.h"
#include "consultation/untEscolheModuloF.h"
#include "platform/report/Document.h"
#include "platform/report/PreviewWindow.h"
#include "platform/report/Report.h"
#include "platform/db/Database.h"
#include "platform/ui/Errors.h"
#include "platform/ui/Windows.h"

#include "bench/common/FloorFetch.h"
#include "bench/common/Pacientes.h"
#include "bench/common/Tabela.h"

#include <QElapsedTimer>
#include <QFile>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QProcess>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QWindow>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// A patient of code `paciente` with `consultas` consultations from code
// `primeira` on; the exams exist once (40 built-in, 10 custom).
void semeia(db::Database& database, int paciente, int consultas, int primeira, bool exames)
{
    db::Transaction tr(database);
    db::Query::execute(tr, "INSERT INTO PACIENTES (PAC_COD__, PAC_NOM__, PAC_SEX__, PAC_NAS__, PAC_PES__, PAC_ETN__, PAC_VAL__) "
                           "VALUES (:P, 'PACIENTE DE LONGA DATA', 'FEMININO', '1960-01-01', 65, 'BRANCO', 100)",
                       {{"P", paciente}});
    if (exames) {
        // 40 of the delivered built-in exams shown.
        db::Query::execute(tr, "UPDATE EXAMES SET EXA_EXI__ = CASE WHEN EXA_COD__ <= 40 THEN 'S' ELSE 'N' END");
        db::Query exp(tr, "INSERT INTO EXAMESP (EXP_COD__, EXP_NOM__, EXP_SEX__, EXP_IDA__) VALUES (:C, :D, 1, 1)");
        for (int e = 1; e <= 10; ++e) {
            exp.setParam("C", e);
            exp.setParam("D", QStringLiteral("PERSONALIZADO %1").arg(e));
            exp.exec();
        }
    }
    db::Query con(tr, "INSERT INTO CONSULTAS (CON_COD__, CON_PAC__, CON_DAT__, CON_MOD__, CON_PES_P, CON_IDA__, CON_PES__, "
                      "CON_EST__, CON_IMC__, CON_FIS__, CON_GET__, CON_TRI__, CON_ESC__, CON_CAB__, CON_PBR__) "
                      "VALUES (:COD, :PAC, :DAT, 'A', 65, :IDA, :PES, 1.62, :IMC, 'ATIVO', 1800, 20, 18, 90, 30)");
    db::Query pla(tr, "INSERT INTO CONSULTAS_PLANO (PLA_CON__, PLA_REF__, PLA_ITE__, PLA_QTD__) VALUES (:CON, :REF, :ITE, 1)");
    for (int i = 0; i < consultas; ++i) {
        const int codigo = primeira + i;
        // Two thousand consultations span decades: one a week.
        const QDate data = QDate(1985, 1, 10).addDays(i * (consultas > 500 ? 7 : 28));
        const double peso = 80 - (i % 37) * 0.4;
        con.setParam("COD", codigo);
        con.setParam("PAC", paciente);
        con.setParam("DAT", data);
        con.setParam("IDA", CalculaIdade(QDate(1960, 1, 1), data));
        con.setParam("PES", peso);
        con.setParam("IMC", CalculaIMC(peso, 1.62));
        con.exec();
        for (int r = 0; r < 18; ++r) {
            pla.setParam("CON", codigo);
            pla.setParam("REF", QStringLiteral("0%1 - REFEICAO").arg(r / 3 + 1));
            pla.setParam("ITE", r % 8 + 1);
            pla.exec();
        }
    }
    db::Query::execute(tr, "INSERT INTO CONSULTAS_EXAMES (CEX_CON__, CEX_EXA__, CEX_VAL__) "
                           "SELECT CON_COD__, EXA_COD__, 0 FROM CONSULTAS CROSS JOIN EXAMES WHERE CON_PAC__ = :P",
                       {{"P", paciente}});
    db::Query::execute(tr, "INSERT INTO CONSULTAS_EXAMESP (CEP_CON__, CEP_EXA__, CEP_VAL__) "
                           "SELECT CON_COD__, EXP_COD__, 0 FROM CONSULTAS CROSS JOIN EXAMESP WHERE CON_PAC__ = :P",
                       {{"P", paciente}});
    tr.commit();
}

// Waits until the window is drawn: under X, until the server has exposed
// it and its first paint is flushed; offscreen, the events of its showing.
void desenhada(QWidget& w)
{
    QCoreApplication::processEvents();
    if (QGuiApplication::platformName() == QLatin1String("xcb") && w.windowHandle()) {
        QElapsedTimer limite;
        limite.start();
        while (!w.windowHandle()->isExposed() && limite.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
        QCoreApplication::processEvents();
    }
}

QString ondeRodou()
{
    return QGuiApplication::platformName() == QLatin1String("xcb") ? QStringLiteral("under X")
                                                                    : QStringLiteral("offscreen");
}

// The control panel shown (without its splash), its list and kept keys read.
TfrmMenu* mostraPainel()
{
    TfrmMenu::TempoSplash = 0;
    TfrmMenu* menu = ui::createOnce(frmMenu);
    menu->show();
    desenhada(*menu);
    menu->qryPacientes.waitForKeyPositions(30000);
    QCoreApplication::processEvents();
    return menu;
}

// Enter in the control panel's list on patient `paciente`.
void enterNoPainel(TfrmMenu* menu, int paciente)
{
    menu->qryPacientes.locate("PAC_COD__", paciente);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(menu->grdResultado, &enter);
}

// Moves from the first consultation on, one row at a time; the median ms.
[[gnu::noinline]] double movimentos(TfrmConsultas* c, int quantos)
{
    c->grdConsultas->setCurrentIndex(c->dtsHistorico.index(0, 0));
    desenhada(*c);
    bench::Amostras a;
    for (int r = 1; r <= quantos && r < c->datHistorico.recordCount(); ++r) {
        QElapsedTimer m;
        m.start();
        c->grdConsultas->setCurrentIndex(c->dtsHistorico.index(r, 0));
        QCoreApplication::processEvents();
        a.junta(m.nsecsElapsed() / 1e6);
    }
    return a.mediana();
}

// A fresh process: the panel shown on `banco`, then Enter on `paciente`;
// prints the milliseconds from Enter to the window drawn (it must show
// consultation `ultima`).
int filho(const QString& banco, int paciente, int ultima, bool mover, int argc, char** argv)
{
    ui::Application app(argc, argv);
    app.setQuitOnLastWindowClosed(false);
    GravaValorChave(ChavePrograma, true, "CaminhoBD", banco);
    TfrmMenu* menu = mostraPainel();
    double ms = -1;
    QElapsedTimer t;
    ui::ScopedModalRunner runner([&](QDialog& d) {
        if (auto* f = qobject_cast<TfrmEscolheModuloF*>(&d)) {
            f->btnAdulto->click(); // "Utilizar Módulo Normal"
            return;
        }
        auto* c = qobject_cast<TfrmConsultas*>(&d);
        if (!c)
            return;
        desenhada(*c);
        ms = t.nsecsElapsed() / 1e6;
        if (c->CodigoConsulta != ultima)
            ms = -1;
        if (mover)
            std::fprintf(stderr, "moves: median %.2f ms\n", movimentos(c, 100));
        c->btnFecharClick();
    });
    t.start();
    enterNoPainel(menu, paciente);
    ui::processDeferredDeletes();
    menu->setAttribute(Qt::WA_DeleteOnClose, false);
    frmMenu = nullptr;
    delete menu;
    if (ms < 0) {
        std::fprintf(stderr, "the window did not show the latest consultation\n");
        return 1;
    }
    std::printf("%.3f\n", ms);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir dir;
    if (qEnvironmentVariableIsEmpty("XDG_CONFIG_HOME"))
        qputenv("XDG_CONFIG_HOME", dir.filePath("config").toLocal8Bit());
    for (int i = 1; i + 4 < argc; ++i)
        if (qstrcmp(argv[i], "--filho") == 0)
            return filho(QString::fromLocal8Bit(argv[i + 1]), atoi(argv[i + 2]), atoi(argv[i + 3]),
                         qstrcmp(argv[i + 4], "mover") == 0, argc, argv);
    ui::Application app(argc, argv);
    app.setQuitOnLastWindowClosed(false);
    QStringList tamanhos = QStringList{"2000", "20", "200"};
    const QStringList args = app.arguments();
    if (const int i = args.indexOf("--consultas"); i >= 0 && i + 1 < args.size())
        tamanhos = args[i + 1].split(',');
    constexpr int kAberturas = 5;
    const QString path = dir.filePath("DADOS.FDB");
    if (!QFile::copy(QStringLiteral(SELKO_TEMPLATE_DB), path)) {
        std::fprintf(stderr, "cannot copy %s\n", SELKO_TEMPLATE_DB);
        return 1;
    }
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    // Patients 1.. are the realistic ones; the three of the test come after.
    constexpr int kOutros = 10000;
    std::vector<int> pacientes;
    std::vector<int> ultimas;
    try {
        db::Database database;
        database.open(path);
        bench::inserePacientes(database, 1, [](int p) { return p <= kOutros; });
        int codigo = 1;
        for (const QString& t : tamanhos) {
            const int n = t.toInt();
            const int paciente = kOutros + 1000 + int(pacientes.size());
            semeia(database, paciente, n, codigo, pacientes.empty());
            pacientes.push_back(paciente);
            codigo += n;
            ultimas.push_back(codigo - 1);
        }
        database.executeImmediate(QStringLiteral("ALTER SEQUENCE GEN_CONSULTAS_ID RESTART WITH %1").arg(codigo));
        GravaValorChave(ChavePrograma, true, "CaminhoBD", path);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    if (const int i = args.indexOf("--guarda"); i >= 0 && i + 1 < args.size()) {
        QFile::remove(args[i + 1]);
        QFile::copy(path, args[i + 1]);
        std::fprintf(stderr, "kept: %s, patients %s\n", qPrintable(args[i + 1]),
                     qPrintable(QStringLiteral("%1 (last consultation %2)").arg(pacientes[0]).arg(ultimas[0])));
    }
    // The first opening of a process, at the first size: each in a fresh
    // process of its own, the panel shown and its list read before Enter.
    bench::Amostras primeira;
    for (int i = 0; i < kAberturas; ++i) {
        QProcess p;
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p.start(QCoreApplication::applicationFilePath(),
                {"--filho", path, QString::number(pacientes[0]), QString::number(ultimas[0]), "-"});
        p.waitForFinished(-1);
        bool ok = false;
        const double ms = QString::fromLatin1(p.readAllStandardOutput()).trimmed().toDouble(&ok);
        if (ok && p.exitCode() == 0)
            primeira.junta(ms);
    }
    TfrmMenu* menu = mostraPainel();

    for (size_t k = 0; k < pacientes.size(); ++k) {
        const int consultas = tamanhos[int(k)].toInt();
        bench::Amostras seguintes, mover, proprio, geral;
        QElapsedTimer t;
        QElapsedTimer r; // a printout's button pressed
        double visto = -1; // ms from the button to the preview painted
        int abertura = 0;
        bool erro = false;
        int paginasProprio = 0, paginasGeral = 0;
        int* paginas = &paginasGeral; // the printout being timed
        ui::ScopedModalRunner runner([&](QDialog& d) {
            if (auto* f = qobject_cast<TfrmEscolheModuloF*>(&d)) {
                f->btnAdulto->click(); // "Utilizar Módulo Normal"
                return;
            }
            if (auto* imp = qobject_cast<TfrmImprimir*>(&d)) {
                imp->btnImprimir->click(); // "Imprimir": prepared, then the preview
                return;
            }
            if (auto* v = qobject_cast<report::PreviewWindow*>(&d)) {
                QCoreApplication::processEvents(); // painted
                visto = r.nsecsElapsed() / 1e6;
                *paginas = v->document().pageCount();
                return;
            }
            auto* c = qobject_cast<TfrmConsultas*>(&d);
            if (!c)
                return;
            desenhada(*c);
            const double ms = t.nsecsElapsed() / 1e6;
            // The first opening of this process is timed in fresh processes
            // above; here only the warm ones.
            if (abertura++ > 0 || k > 0)
                seguintes.junta(ms);
            if (c->CodigoConsulta != ultimas[k])
                erro = true;
            if (mover.vazia()) {
                // From the first consultation on, one row at a time (all of
                // them up to 200, then the first 200).
                c->grdConsultas->setCurrentIndex(c->dtsHistorico.index(0, 0));
                QCoreApplication::processEvents();
                const int ate = std::min(c->datHistorico.recordCount(), 201);
                for (int r = 1; r < ate; ++r) {
                    QElapsedTimer m;
                    m.start();
                    c->grdConsultas->setCurrentIndex(c->dtsHistorico.index(r, 0));
                    QCoreApplication::processEvents();
                    mover.junta(m.nsecsElapsed() / 1e6);
                    if (c->datHistorico.recNo() != r)
                        erro = true;
                }
            }
            // Both history printouts, from their buttons to the preview, each
            // clicked once what the window before it left to paint is painted.
            paginas = &paginasProprio;
            visto = -1;
            QCoreApplication::processEvents();
            r.start();
            c->btnImprimeHistorico->click();
            if (visto < 0)
                erro = true;
            proprio.junta(visto);
            paginas = &paginasGeral;
            TfrmHistorico* h = ui::createOnce(frmHistorico, c);
            visto = -1;
            QCoreApplication::processEvents();
            r.restart();
            h->btnRelGeral->click();
            if (visto < 0)
                erro = true;
            geral.junta(visto);
            delete h;
            frmHistorico = nullptr;
            c->btnFecharClick();
        });
        for (int i = 0; i < kAberturas + (k == 0 ? 1 : 0); ++i) {
            t.start();
            enterNoPainel(menu, pacientes[k]);
            ui::processDeferredDeletes();
        }
        double piso = 0;
        {
            db::Database database;
            database.open(path);
            const QByteArray sql = QStringLiteral("SELECT * FROM CONSULTAS WHERE CON_PAC__ = %1 ORDER BY CON_DAT__, CON_COD__")
                                       .arg(pacientes[k]).toLatin1();
            bench::floorFetch(database, sql.constData());
            piso = bench::floorFetch(database, sql.constData());
        }
        const QString dados = QStringLiteral("%1 consultations, 18 plan rows and every exam each, %2")
                                  .arg(consultas).arg(ondeRodou());
        if (erro)
            std::fprintf(stderr, "the window did not show the latest consultation, did not move, or a printout's preview "
                                 "was not shown\n");
        const QString alvo = QStringLiteral("< 300 ms at 2,000");
        if (k == 0)
            bench::linha("consultation window, Enter in the panel to the window drawn, first in a fresh process", dados,
                         primeira, "ms", piso,
                         "its consultations fetched directly", alvo, consultas >= 2000 ? int(primeira.mediana() < 300) : -1);
        bench::linha("consultation window, Enter in the panel to the window drawn (warm)", dados, seguintes, "ms", piso,
                     "its consultations fetched directly", alvo, consultas >= 2000 ? int(seguintes.mediana() < 300) : -1);
        bench::linha("move to the next consultation", dados + QStringLiteral(", %1 moves").arg(mover.v.size()), mover,
                     "ms", 0, {}, "< 20 ms", mover.mediana() < 20);
        const QString onde = qgetenv("QT_QPA_PLATFORM") == "offscreen" ? QStringLiteral("offscreen")
                                                                       : QStringLiteral("under X (%1)").arg(qgetenv("DISPLAY"));
        bench::linha(QStringLiteral("consultation window's history printout ('Hiostórico', 31 measures), button to preview shown, ") + onde,
                     QStringLiteral("%1 consultations, %2 pages").arg(consultas).arg(paginasProprio), proprio, "ms", piso,
                     "its consultations fetched directly", "< 500 ms at 2,000",
                     consultas >= 2000 ? int(proprio.mediana() < 500) : -1);
        bench::linha(QStringLiteral("history window's general report ('Histórico'), button to preview shown, ") + onde,
                     QStringLiteral("%1 consultations, %2 pages").arg(consultas).arg(paginasGeral), geral, "ms", piso,
                     "its consultations fetched directly", "< 500 ms at 2,000, linear",
                     consultas >= 2000 ? int(geral.mediana() < 500) : -1);
    }
    menu->setAttribute(Qt::WA_DeleteOnClose, false);
    frmMenu = nullptr;
    delete menu;
    return 0;
}

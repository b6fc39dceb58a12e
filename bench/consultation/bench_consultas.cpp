// The consultation window of patients with 20, 200, 1,000 and 2,000
// consultations, each consultation as a clinic's are (every measure, the
// notes, the plan rows, every exam with a value), among 200,000 realistic
// patients (bench/common/Pacientes.h): the time from Enter in the control
// panel's list to the window drawn with the latest consultation (the first
// opening of a process, at the first size asked for, each in a fresh
// process of its own, apart from the warm ones), the Up key in the list to
// the window drawn with the consultation before, the BMI's evolution chart
// ("btnGraficoIMCr") from its button to its window drawn, and both history
// printouts (the consultation window's own and the history window's general
// report) from their button to the report's preview shown: the output
// dialog's "Imprimir" prepares the report and opens the preview, timed once
// that has painted. "Drawn": every paint the step caused is done and the X
// server has taken it (a round trip), offscreen the paints done. Floors,
// measured in the same run: the window's statements fetched directly plus a
// bare Qt window (a dialog with a table of the consultations and forty
// fields, shown and drawn the same way; the first in a fresh process of its
// own after a first window, as the panel is); the same Up key in that bare
// table; the chart's statement fetched directly. Prints rows of bench/run's
// table, each with its size (consultations, pages) and its floor; a row says
// whether it ran under an X server (QT_QPA_PLATFORM=xcb) or offscreen.
//
//   bench_consultas [--consultas 2000,20,200,1000] [--pacientes 200000] [--guarda FILE]
//
// (--guarda: a copy of the filled database, kept; `bench_consultas --filho
// FILE PATIENT CONSULTATION -` then times one first opening on it, and
// `... mover` also 100 moves from its first consultation on, for profilers:
// `valgrind --tool=callgrind --toggle-collect='*movimentos*'`.)

#include "app/comum/untImprimir.h"
#include "app/untMenu.h"
#include "calc/untFuncoes.h"
#include "consultation/untConsultas.h"
#include "consultation/historico/untAcompanhamentoGrafico.h"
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

#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QProcess>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QWindow>

#include <QRandomGenerator>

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
    // Every other measure, the notes and the payment, as a clinic fills them.
    QRandomGenerator r(7u + quint32(paciente));
    db::Query::execute(tr, "UPDATE CONSULTAS SET CON_PIM_I = 48.6, CON_PIX_I = 65.3, CON_GEB__ = 1350 + MOD(CON_COD__, 50), "
                           "CON_ILI__ = 22.5, CON_ABD__ = 24.2, CON_PUL__ = 16.1, CON_GOR_D = 28.4 + MOD(CON_COD__, 7) * 0.3, "
                           "CON_MMA_D = 47.2, CON_PID_D = 61.5, CON_RES__ = 520 + MOD(CON_COD__, 30), CON_GOR_B = 29.1, "
                           "CON_MMA_B = 46.3, CON_PID_B = 62.2, CON_AMB__ = 38.4, CON_CMB__ = 23.7, CON_MMU__ = 21.9, "
                           "CON_IMM__ = 8.4, CON_OSS__ = 10.2, CON_PRE_A = '12 X 8', CON_GLI_J = 88 + MOD(CON_COD__, 20), "
                           "CON_GLI_2 = 120.5, CON_INS__ = 9.5, CON_COL_T = 185 + MOD(CON_COD__, 40), CON_HDL__ = 52.3, "
                           "CON_LDL__ = 110.4, CON_TRI_C = 140.2, CON_TSH__ = 2.1, CON_T4L__ = 1.2, CON_ACI_U = 5.1, "
                           "CON_CAS_1 = 3.6, CON_CAS_2 = 2.1, CON_FER__ = 80.5, CON_HEM__ = 13.5, CON_HOM__ = 9.8, "
                           "CON_PCR__ = 0.4, CON_OBS__ = :OBS, CON_DAT_B = CON_DAT__, CON_VAL__ = 150, CON_FOR_P = 'DINHEIRO' "
                           "WHERE CON_PAC__ = :P",
                       {{"P", paciente}, {"OBS", bench::notas(r, 120)}});
    db::Query::execute(tr, "INSERT INTO CONSULTAS_EXAMES (CEX_CON__, CEX_EXA__, CEX_VAL__) "
                           "SELECT CON_COD__, EXA_COD__, 1 + MOD(CON_COD__ + EXA_COD__ * 7, 200) / 2.0 "
                           "FROM CONSULTAS CROSS JOIN EXAMES WHERE CON_PAC__ = :P",
                       {{"P", paciente}});
    db::Query::execute(tr, "INSERT INTO CONSULTAS_EXAMESP (CEP_CON__, CEP_EXA__, CEP_VAL__) "
                           "SELECT CON_COD__, EXP_COD__, 1 + MOD(CON_COD__ + EXP_COD__ * 3, 90) / 4.0 "
                           "FROM CONSULTAS CROSS JOIN EXAMESP WHERE CON_PAC__ = :P",
                       {{"P", paciente}});
    tr.commit();
}

// Paints delivered, counted while a step is timed.
class Pinturas : public QObject {
public:
    int n = 0;
    // Lives with the application (it watches its events).
    Pinturas() : QObject(qApp) { qApp->installEventFilter(this); }

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint)
            ++n;
        return false;
    }
};

// Lets every paint that a step caused be done (the events it posted, and
// the paints those ask for in turn), then, under X, waits for the server to
// have taken them (a round trip).
void pinturasFeitas()
{
    static Pinturas* pinturas = new Pinturas;
    for (int volta = 0; volta < 50; ++volta) {
        const int antes = pinturas->n;
        QCoreApplication::processEvents();
        if (pinturas->n == antes && volta > 0)
            break;
    }
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        QGuiApplication::sync();
}

// Waits until the window is drawn: under X, until the server has exposed
// it, then its paints done and taken by the server; offscreen, the events
// of its showing and its paints.
void desenhada(QWidget& w)
{
    QCoreApplication::processEvents();
    if (QGuiApplication::platformName() == QLatin1String("xcb") && w.windowHandle()) {
        QElapsedTimer limite;
        limite.start();
        while (!w.windowHandle()->isExposed() && limite.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
    }
    pinturasFeitas();
}

// The Up key in a table, as the user presses it.
void teclaAcima(QWidget* tabela)
{
    QKeyEvent aperta(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier);
    QKeyEvent solta(QEvent::KeyRelease, Qt::Key_Up, Qt::NoModifier);
    QCoreApplication::sendEvent(tabela, &aperta);
    QCoreApplication::sendEvent(tabela, &solta);
}

// The floor of the window: a bare Qt dialog of the consultation window's
// size with a table of `linhas` rows of ten columns and forty fields.
class JanelaNua : public QDialog {
public:
    explicit JanelaNua(int linhas)
    {
        resize(1000, 700);
        auto* grade = new QGridLayout(this);
        for (int i = 0; i < 40; ++i) {
            auto* campo = new QLineEdit(QString::number(60 + i * 0.5, 'f', 2), this);
            grade->addWidget(campo, i / 8, i % 8);
        }
        modelo.setRowCount(linhas);
        modelo.setColumnCount(10);
        for (int r = 0; r < linhas; ++r)
            for (int c = 0; c < 10; ++c)
                modelo.setItem(r, c, new QStandardItem(QStringLiteral("%1,%2").arg(r).arg(c)));
        tabela = new QTableView(this);
        tabela->setModel(&modelo);
        tabela->setSelectionBehavior(QAbstractItemView::SelectRows);
        grade->addWidget(tabela, 5, 0, 1, 8);
        tabela->setCurrentIndex(modelo.index(linhas - 1, 0));
    }
    QStandardItemModel modelo;
    QTableView* tabela = nullptr;
};

// Shows a bare window and returns the ms to it drawn.
double mostraNua(int linhas)
{
    QElapsedTimer t;
    t.start();
    JanelaNua nua(linhas);
    nua.show();
    desenhada(nua);
    const double ms = t.nsecsElapsed() / 1e6;
    nua.hide();
    return ms;
}

// The Up key in the bare window's table to it drawn, `quantos` times from
// its last row; the median ms.
double acimaNua(int linhas, int quantos)
{
    JanelaNua nua(linhas);
    nua.show();
    desenhada(nua);
    bench::Amostras a;
    for (int i = 0; i < quantos && i + 1 < linhas; ++i) {
        QElapsedTimer m;
        m.start();
        teclaAcima(nua.tabela);
        pinturasFeitas();
        a.junta(m.nsecsElapsed() / 1e6);
    }
    return a.mediana();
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

// The Up key in the list from the latest consultation on, each to the
// window drawn with the consultation before; the median ms.
[[gnu::noinline]] double movimentos(TfrmConsultas* c, int quantos)
{
    c->grdConsultas->setCurrentIndex(c->dtsHistorico.index(c->datHistorico.recordCount() - 1, 0));
    desenhada(*c);
    bench::Amostras a;
    for (int r = 1; r <= quantos && r < c->datHistorico.recordCount(); ++r) {
        QElapsedTimer m;
        m.start();
        teclaAcima(c->grdConsultas);
        pinturasFeitas();
        a.junta(m.nsecsElapsed() / 1e6);
    }
    return a.mediana();
}

// A fresh process: a first window shown (as the panel is before Enter),
// then the bare window of `linhas` rows; prints the ms to it drawn.
int filhoNua(int linhas, int argc, char** argv)
{
    ui::Application app(argc, argv);
    app.setQuitOnLastWindowClosed(false);
    {
        QDialog primeira;
        primeira.resize(900, 600);
        auto* grade = new QGridLayout(&primeira);
        grade->addWidget(new QLineEdit(QStringLiteral("MARIA"), &primeira), 0, 0);
        grade->addWidget(new QTableView(&primeira), 1, 0);
        primeira.show();
        desenhada(primeira);
    }
    std::printf("%.3f\n", mostraNua(linhas));
    std::fflush(stdout);
    return 0;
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
    for (int i = 1; i + 1 < argc; ++i)
        if (qstrcmp(argv[i], "--nua") == 0)
            return filhoNua(atoi(argv[i + 1]), argc, argv);
    for (int i = 1; i + 4 < argc; ++i)
        if (qstrcmp(argv[i], "--filho") == 0)
            return filho(QString::fromLocal8Bit(argv[i + 1]), atoi(argv[i + 2]), atoi(argv[i + 3]),
                         qstrcmp(argv[i + 4], "mover") == 0, argc, argv);
    ui::Application app(argc, argv);
    app.setQuitOnLastWindowClosed(false);
    QStringList tamanhos = QStringList{"2000", "20", "200", "1000"};
    const QStringList args = app.arguments();
    if (const int i = args.indexOf("--consultas"); i >= 0 && i + 1 < args.size())
        tamanhos = args[i + 1].split(',');
    int outros = 200000;
    if (const int i = args.indexOf("--pacientes"); i >= 0 && i + 1 < args.size())
        outros = args[i + 1].toInt();
    constexpr int kAberturas = 5;
    const QString path = dir.filePath("DADOS.FDB");
    if (!QFile::copy(QStringLiteral(SELKO_TEMPLATE_DB), path)) {
        std::fprintf(stderr, "cannot copy %s\n", SELKO_TEMPLATE_DB);
        return 1;
    }
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    // Patients 1.. are the realistic ones; those of the test come after.
    const int kOutros = outros;
    std::vector<int> pacientes;
    std::vector<int> ultimas;
    try {
        db::Database database;
        database.open(path);
        bench::inserePacientes(database, 1, [&](int p) { return p <= kOutros; });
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
    // The bare window, first in a fresh process (after a first window).
    bench::Amostras nuaPrimeira;
    for (int i = 0; i < kAberturas; ++i) {
        QProcess p;
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p.start(QCoreApplication::applicationFilePath(), {"--nua", tamanhos.value(0)});
        p.waitForFinished(-1);
        bool ok = false;
        const double ms = QString::fromLatin1(p.readAllStandardOutput()).trimmed().toDouble(&ok);
        if (ok && p.exitCode() == 0)
            nuaPrimeira.junta(ms);
    }
    TfrmMenu* menu = mostraPainel();

    for (size_t k = 0; k < pacientes.size(); ++k) {
        const int consultas = tamanhos[int(k)].toInt();
        bench::Amostras seguintes, mover, proprio, geral, grafico;
        double graficoPrimeiro = -1;
        int pontosGrafico = 0;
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
            if (auto* g = qobject_cast<TfrmAcompanhamentoGrafico*>(&d)) {
                desenhada(*g);
                visto = r.nsecsElapsed() / 1e6;
                pontosGrafico = g->datHistorico.recordCount();
                g->close();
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
                // The Up key from the latest consultation on, one row at a
                // time (all of them up to 200, then 200), each to the window
                // drawn with the consultation before.
                const int ultimaLinha = c->datHistorico.recordCount() - 1;
                const int ate = std::min(ultimaLinha, 200);
                for (int r = 1; r <= ate; ++r) {
                    QElapsedTimer m;
                    m.start();
                    teclaAcima(c->grdConsultas);
                    pinturasFeitas();
                    mover.junta(m.nsecsElapsed() / 1e6);
                    if (c->datHistorico.recNo() != ultimaLinha - r)
                        erro = true;
                }
                // The BMI's evolution chart, from its button to its window
                // drawn: the first of this process, then five more.
                if (auto* b = c->findChild<QPushButton*>(QStringLiteral("btnGraficoIMCr"))) {
                    for (int i = 0; i < 6; ++i) {
                        visto = -1;
                        QCoreApplication::processEvents();
                        r.start();
                        b->click();
                        ui::processDeferredDeletes();
                        if (visto < 0)
                            erro = true;
                        else if (i == 0 && k == 0)
                            graficoPrimeiro = visto;
                        else
                            grafico.junta(visto);
                    }
                } else {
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
        double piso = 0, pisoJanela = 0, pisoGrafico = 0;
        {
            db::Database database;
            database.open(path);
            const int pac = pacientes[k];
            const int ultima = ultimas[k];
            const auto sql = [](const QString& s) { return s.toLatin1(); };
            const QByteArray consultasSql =
                sql(QStringLiteral("SELECT * FROM CONSULTAS WHERE CON_PAC__ = %1 ORDER BY CON_DAT__, CON_COD__").arg(pac));
            // What the window reads to show the latest consultation: the
            // patient, the consultations, the plan rows and exam values of
            // the latest, the exams shown.
            const QList<QByteArray> janela = {
                sql(QStringLiteral("SELECT * FROM PACIENTES WHERE PAC_COD__ = %1").arg(pac)),
                consultasSql,
                sql(QStringLiteral("SELECT * FROM CONSULTAS_PLANO WHERE PLA_CON__ = %1 ORDER BY PLA_REF__, PLA_COD__").arg(ultima)),
                sql(QStringLiteral("SELECT * FROM CONSULTAS_EXAMES JOIN EXAMES ON CEX_EXA__ = EXA_COD__ WHERE CEX_CON__ = %1").arg(ultima)),
                sql(QStringLiteral("SELECT * FROM CONSULTAS_EXAMESP JOIN EXAMESP ON CEP_EXA__ = EXP_COD__ WHERE CEP_CON__ = %1").arg(ultima)),
                sql(QStringLiteral("SELECT * FROM EXAMES")),
                sql(QStringLiteral("SELECT * FROM EXAMESP")),
            };
            const QByteArray graficoSql = sql(QStringLiteral("SELECT CON_DAT__, CON_IMC__ AS INDICE FROM CONSULTAS WHERE "
                                                             "CON_PAC__ = %1 ORDER BY CON_DAT__, CON_COD__").arg(pac));
            bench::floorFetch(database, consultasSql.constData());
            bench::Amostras a, j, g;
            for (int i = 0; i < kAberturas; ++i) {
                a.junta(bench::floorFetch(database, consultasSql.constData()));
                double soma = 0;
                for (const QByteArray& q : janela)
                    soma += bench::floorFetch(database, q.constData());
                j.junta(soma);
                g.junta(bench::floorFetch(database, graficoSql.constData()));
            }
            piso = a.mediana();
            pisoJanela = j.mediana();
            pisoGrafico = g.mediana();
        }
        bench::Amostras nua, acima;
        for (int i = 0; i < kAberturas; ++i)
            nua.junta(mostraNua(consultas));
        acima.junta(acimaNua(consultas, std::min(consultas - 1, 200)));
        const QString dados = QStringLiteral("%1 consultations, 18 plan rows and every exam each, %2")
                                  .arg(consultas).arg(ondeRodou());
        if (erro)
            std::fprintf(stderr, "the window did not show the latest consultation, did not move, or a printout's preview "
                                 "was not shown\n");
        const double pisoQuente = pisoJanela + nua.mediana();
        const double pisoFrio = pisoJanela + nuaPrimeira.mediana();
        const QString descricaoPiso = QStringLiteral("its statements fetched directly (%1) + a bare window with a table "
                                                     "of its consultations drawn (%2)");
        if (k == 0)
            bench::linha("consultation window, Enter in the panel to the window drawn, first in a fresh process", dados,
                         primeira, "ms", pisoFrio,
                         descricaoPiso.arg(bench::ms(pisoJanela), bench::ms(nuaPrimeira.mediana()) + " first in a fresh process"),
                         QStringLiteral("<= 2x the floor"), int(primeira.mediana() <= 2 * pisoFrio));
        bench::linha("consultation window, Enter in the panel to the window drawn (warm)", dados, seguintes, "ms",
                     pisoQuente, descricaoPiso.arg(bench::ms(pisoJanela), bench::ms(nua.mediana())),
                     QStringLiteral("<= 2x the floor"), int(seguintes.mediana() <= 2 * pisoQuente));
        bench::linha("next consultation: the Up key in the list to the window drawn",
                     dados + QStringLiteral(", %1 keys").arg(mover.v.size()), mover, "ms", acima.mediana(),
                     "the Up key in a bare Qt table of as many rows to it drawn", QStringLiteral("<= 1.3x the floor"),
                     int(mover.mediana() <= 1.3 * acima.mediana()));
        if (graficoPrimeiro >= 0) {
            bench::Amostras uma;
            uma.junta(graficoPrimeiro);
            bench::linha("BMI evolution chart ('btnGraficoIMCr'), button to its window drawn, first in the process",
                         QStringLiteral("%1 consultations, %2 points, %3").arg(consultas).arg(pontosGrafico).arg(ondeRodou()),
                         uma, "ms", pisoGrafico, "its statement fetched directly", QStringLiteral("< 300 ms at 2,000"),
                         consultas >= 2000 ? int(graficoPrimeiro < 300) : -1);
        }
        bench::linha("BMI evolution chart ('btnGraficoIMCr'), button to its window drawn (warm)",
                     QStringLiteral("%1 consultations, %2 points, %3").arg(consultas).arg(pontosGrafico).arg(ondeRodou()),
                     grafico, "ms", pisoGrafico, "its statement fetched directly",
                     QStringLiteral("linear; < 300 ms at 2,000"), consultas >= 2000 ? int(grafico.mediana() < 300) : -1);
        const QString onde = qgetenv("QT_QPA_PLATFORM") == "offscreen" ? QStringLiteral("offscreen")
                                                                       : QStringLiteral("under X (%1)").arg(qgetenv("DISPLAY"));
        bench::linha(QStringLiteral("consultation window's history printout ('Hiostórico', 31 measures), button to preview shown, ") + onde,
                     QStringLiteral("%1 consultations, %2 pages").arg(consultas).arg(paginasProprio), proprio, "ms", piso,
                     "its statement: the consultations fetched directly", "<= 3x its statement",
                     int(proprio.mediana() <= 3 * piso));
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

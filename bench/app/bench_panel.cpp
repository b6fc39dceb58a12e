// The control panel on realistic patients (bench/common/Pacientes.h), at
// each size asked for:
// - "Iniciar o Selko" to the panel shown with its list, in a fresh process
//   each time (the database engine starts inside the time, as the user waits
//   for it), and again in the same process (warm);
// - the name search: the first keystroke (the list is read again) and the
//   later ones, typing the name of a patient in the middle of the list and
//   of the last one;
// - the panel's whole list through the data layer and its table model
//   against the same rows fetched directly.
// Each against its floor: the same statement fetched directly on Firebird's
// own interface. Prints rows of bench/run's table.
//
//   bench_panel [--pacientes 50000,200000] [--pasta DIR] [--banco FILE] [--guarda FILE]
//               [--so abrir,busca,codigo,lista]
//   (--banco: that database as filled by an earlier run, instead of filling;
//   --guarda: keeps a copy of the database filled at each size, FILE-SIZE.fdb;
//   --so: only those parts)

#include "app/untInicial.h"
#include "app/untMenu.h"
#include "calc/untFuncoes.h"
#include "platform/db/Database.h"
#include "platform/db/QueryModel.h"
#include "platform/ui/Errors.h"
#include "platform/ui/Fields.h"

#include "bench/common/FloorFetch.h"
#include "bench/common/Pacientes.h"
#include "bench/common/Tabela.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>

#include <cstdio>

namespace {

const char* kLista = "SELECT * FROM PACIENTES ORDER BY PAC_NOM__, PAC_COD__";
constexpr int kAmostras = 5;

// The rows the panel reads when it opens (what a grid shows at once).
int linhasIniciais()
{
    return 64;
}

QString numero(int n)
{
    return QLocale(QLocale::English).toString(n);
}

// "Iniciar o Selko" pressed on the start window: ms to the panel shown and painted.
double iniciar(TfrmInicial& inicial)
{
    inicial.show();
    QCoreApplication::processEvents();
    QElapsedTimer t;
    t.start();
    inicial.btnSelko->click();
    QCoreApplication::processEvents(); // painted
    return t.nsecsElapsed() / 1e6;
}

// `texto` typed into `campo`: ms to the keystroke handled and painted.
double digita(QLineEdit* campo, const QString& texto)
{
    QElapsedTimer t;
    t.start();
    campo->setText(texto);
    QCoreApplication::processEvents();
    return t.nsecsElapsed() / 1e6;
}

// The event loop left to run for `ms` milliseconds (timers, the
// background reading's results).
void deixaCorrer(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}

void fecha()
{
    frmMenu->setAttribute(Qt::WA_DeleteOnClose, false);
    TfrmMenu* m = frmMenu;
    frmMenu = nullptr;
    delete m;
}

// In a child process: one cold opening of the panel, or its floor.
int filho(const QString& modo, const QString& banco, int argc, char** argv)
{
    ui::Application app(argc, argv);
    app.setQuitOnLastWindowClosed(false);
    if (modo == "piso") {
        // Engine start, connection and the first rows of the same statement.
        QElapsedTimer t;
        t.start();
        db::Database database;
        database.open(banco);
        bench::floorFetch(database, kLista, nullptr, linhasIniciais());
        std::printf("%.3f\n", t.nsecsElapsed() / 1e6);
        return 0;
    }
    if (modo == "tecla") {
        // The splash as shipped, then the first name-search keystroke typed
        // as soon as the panel is shown (its kept keys still being read),
        // and the same keystroke once they are read.
        const QString letra = qEnvironmentVariable("SELKO_BENCH_LETRA", QStringLiteral("Z"));
        TfrmInicial inicial;
        const double painel = iniciar(inicial);
        if (!frmMenu || !frmMenu->isVisible()) {
            std::fprintf(stderr, "the panel was not shown\n");
            return 1;
        }
        const double logo = digita(frmMenu->txtBusca, letra);
        frmMenu->qryPacientes.waitForKeyPositions(30000);
        frmMenu->txtBusca->clear();
        QCoreApplication::processEvents();
        const double assentada = digita(frmMenu->txtBusca, letra);
        std::printf("%.3f %.3f %.3f\n", painel, logo, assentada);
        fecha();
        return 0;
    }
    if (modo == "tecla-depois") {
        // The user who types the same key a while after the panel appears:
        // the first keystroke of the process, the kept keys read by then.
        const QString letra = qEnvironmentVariable("SELKO_BENCH_LETRA", QStringLiteral("Z"));
        TfrmInicial inicial;
        iniciar(inicial);
        if (!frmMenu || !frmMenu->isVisible() || !frmMenu->qryPacientes.waitForKeyPositions(30000)) {
            std::fprintf(stderr, "the panel was not shown or its kept keys were not read\n");
            return 1;
        }
        deixaCorrer(500);
        std::printf("%.3f\n", digita(frmMenu->txtBusca, letra));
        fecha();
        return 0;
    }
    TfrmMenu::TempoSplash = 0; // the splash's fixed half second is not the panel's work
    TfrmInicial inicial;
    const double ms = iniciar(inicial);
    if (!frmMenu || !frmMenu->isVisible() || frmMenu->dtsPacientes.rowCount() == 0) {
        std::fprintf(stderr, "the panel did not show the list\n");
        return 1;
    }
    std::printf("%.3f\n", ms);
    fecha();
    return 0;
}

// The figures a child process prints (ms), none when it failed.
QList<double> amostrasFilho(const QString& programa, const QString& modo, const QString& banco)
{
    QProcess p;
    p.start(programa, {"--filho", modo, "--banco", banco});
    p.waitForFinished(-1);
    QList<double> v;
    for (const QString& x : QString::fromLatin1(p.readAllStandardOutput()).trimmed().split(' ')) {
        bool ok = false;
        v << x.toDouble(&ok);
        if (!ok)
            v.clear();
    }
    if (v.isEmpty() || p.exitCode() != 0) {
        std::fprintf(stderr, "child %s failed: %s\n", qPrintable(modo), p.readAllStandardError().constData());
        return {};
    }
    return v;
}

double amostraFilho(const QString& programa, const QString& modo, const QString& banco)
{
    const QList<double> v = amostrasFilho(programa, modo, banco);
    return v.isEmpty() ? 0 : v.first();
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
    if (args.contains("--filho"))
        return filho(opcao("--filho", {}), opcao("--banco", {}), argc, argv);

    QTemporaryDir trabalho(opcao("--pasta", QDir::tempPath()) + "/selko-bench-panel-XXXXXX");
    if (qEnvironmentVariableIsEmpty("XDG_CONFIG_HOME"))
        qputenv("XDG_CONFIG_HOME", trabalho.filePath("config").toLocal8Bit());
    ui::Application app(argc, argv);
    app.setQuitOnLastWindowClosed(false);
    const QString programa = QCoreApplication::applicationFilePath();
    const QString banco = trabalho.filePath("DADOS.FDB");
    QFile::copy(QStringLiteral(SELKO_TEMPLATE_DB), banco);
    QFile::setPermissions(banco, QFile::ReadOwner | QFile::WriteOwner);
    GravaValorChave(ChavePrograma, true, "CaminhoBD", banco);
    const int splash = TfrmMenu::TempoSplash; // as shipped
    TfrmMenu::TempoSplash = 0;

    // --banco FILE: a database already filled (by an earlier run), at its own size.
    const QString pronto = opcao("--banco", {});
    if (!pronto.isEmpty()) {
        QFile::remove(banco);
        QFile::copy(pronto, banco);
        QFile::setPermissions(banco, QFile::ReadOwner | QFile::WriteOwner);
    }
    const QStringList partes = opcao("--so", {}).split(',', Qt::SkipEmptyParts);
    auto parte = [&](const char* nome) { return partes.isEmpty() || partes.contains(QLatin1String(nome)); };
    const QString guarda = opcao("--guarda", {});
    int proximo = 1;
    for (const QString& tamanho : opcao("--pacientes", "50000,200000").split(',')) {
        const int pacientes = tamanho.toInt();
        if (!pronto.isEmpty()) {
            db::Database database;
            database.open(banco);
            db::Transaction tr(database);
            proximo = db::Query::scalar(tr, "SELECT MAX(PAC_COD__) FROM PACIENTES").toInt() + 1;
        } else {
            QElapsedTimer t;
            t.start();
            db::Database database;
            database.open(banco);
            proximo = bench::inserePacientes(database, proximo, [&](int p) { return p <= pacientes; });
            std::fprintf(stderr, "%d patients filled in %.0f s\n", proximo - 1, t.elapsed() / 1000.0);
        }
        if (!guarda.isEmpty())
            QFile::copy(banco, guarda + "-" + tamanho + ".fdb");
        const QString dados = numero(proximo - 1) + " patients"
                              + (proximo > 500000 ? QStringLiteral(", %1 GB").arg(QFileInfo(banco).size() / 1e9, 0, 'f', 1) : QString());

        // 1. From "Iniciar o Selko" to the panel shown.
        bench::Amostras frio, pisoFrio, quente, pisoQuente;
        for (int i = 0; i < kAmostras && parte("abrir"); ++i) {
            frio.junta(amostraFilho(programa, "abrir", banco));
            pisoFrio.junta(amostraFilho(programa, "piso", banco));
        }
        for (int i = 0; i < kAmostras && parte("abrir"); ++i) {
            TfrmInicial inicial;
            quente.junta(iniciar(inicial));
            fecha();
            db::Database database;
            QElapsedTimer t;
            t.start();
            database.open(banco);
            bench::floorFetch(database, kLista, nullptr, linhasIniciais());
            pisoQuente.junta(t.nsecsElapsed() / 1e6);
        }
        if (parte("abrir")) {
            bench::linha("panel shown from 'Iniciar o Selko', first in a process", dados, frio, "ms", pisoFrio.mediana(),
                         "engine start, connect, first rows fetched", "< 500 ms", frio.mediana() < 500);
            bench::linha("panel shown from 'Iniciar o Selko', warm", dados, quente, "ms", pisoQuente.mediana(),
                         "connect, first rows fetched", "< 500 ms", quente.mediana() < 500);
        }

        // As shipped: the splash, and the first keystroke typed at once
        // (the kept keys still being read) against the same key settled:
        // typed first, in a process of its own, once the keys are read (as
        // the user who types it a while after the panel appears), and typed
        // again in the process that typed it at once;
        // floor: the statements it runs, directly (below).
        if (parte("busca")) {
            // (The children open the database alone: this process has it closed.)
            QString letra;
            {
                db::Database database;
                database.open(banco);
                db::Transaction tr(database);
                letra = db::Query::scalar(tr, "SELECT FIRST 1 PAC_NOM__ FROM PACIENTES ORDER BY PAC_NOM__ DESC").toString().left(1);
            }
            qputenv("SELKO_BENCH_LETRA", letra.toLocal8Bit());
            // The statements that keystroke runs: the list opened again (its
            // first rows), the first row of the letter through the index,
            // the list's version, the rows from that row on and the rows
            // before it read backwards for the grid (a step of 256); the
            // first row of the letter is a kept key (its letter's rows were
            // counted), so nothing is counted.
            QByteArray primeira, tail, below;
            {
                db::Database database;
                database.open(banco);
                db::Transaction tr(database);
                primeira = QStringLiteral("SELECT * FROM PACIENTES WHERE PAC_NOM__ STARTING WITH '%1' "
                                          "ORDER BY PAC_NOM__, PAC_COD__ ROWS 1").arg(letra).toLatin1();
                db::Query q(tr, QString::fromLatin1(primeira));
                q.open();
                const QString nome = q["PAC_NOM__"].asString().replace('\'', QStringLiteral("''"));
                const int codigo = q["PAC_COD__"].asInteger();
                const QString lado = QStringLiteral("SELECT * FROM PACIENTES WHERE PAC_NOM__ %1= '%3' AND ((PAC_NOM__ || '') %1 '%3' "
                                                    "OR ((PAC_NOM__ || '') = '%3' AND (PAC_COD__ + 0) %2 %4)) ORDER BY %5");
                tail = lado.arg(">", ">=", nome).arg(codigo).arg("PAC_NOM__, PAC_COD__").toLatin1();
                below = lado.arg("<", "<", nome).arg(codigo).arg("PAC_NOM__ DESC, PAC_COD__ DESC").toLatin1();
            }
            bench::Amostras comSplash, logo, depois, assentada, piso;
            for (int i = 0; i < kAmostras; ++i) {
                const QList<double> v = amostrasFilho(programa, "tecla", banco);
                if (v.size() == 3) {
                    comSplash.junta(v[0]);
                    logo.junta(v[1]);
                    assentada.junta(v[2]);
                }
                if (const double ms = amostraFilho(programa, "tecla-depois", banco); ms > 0)
                    depois.junta(ms);
                db::Database database;
                database.open(banco);
                // Timed the second time: the engine's cache then holds their
                // pages, as the keystroke's does once the reading beside it
                // has gone through the table.
                double ms = 0;
                for (int vez = 0; vez < 2; ++vez)
                    ms = bench::floorFetch(database, kLista, nullptr, linhasIniciais()) + bench::floorFetch(database, primeira.constData())
                         + bench::floorFetch(database, "SELECT GEN_ID(GEN_PACIENTES_VERSAO, 0) FROM RDB$DATABASE")
                         + bench::floorFetch(database, tail.constData(), nullptr, linhasIniciais())
                         + bench::floorFetch(database, below.constData(), nullptr, 256);
                piso.junta(ms);
            }
            // (Its floor is the opening's, measured only with "abrir".)
            if (parte("abrir"))
                bench::linha("panel shown from 'Iniciar o Selko' with the splash as shipped, first in a process", dados, comSplash,
                             "ms", pisoFrio.mediana() + splash, "the floor above and the splash",
                             QStringLiteral("the %1 ms splash + < 500 ms").arg(splash), comSplash.mediana() < splash + 500);
            const QString d = dados + ", the letter of the last name ('" + letra + "'), "
                              + (QGuiApplication::platformName() == QLatin1String("xcb") ? "under X" : "offscreen");
            bench::linha("first search keystroke at once after the panel appears (kept keys still read)", d, logo, "ms",
                         piso.mediana(), "the statements it runs, directly",
                         QStringLiteral("<= 1.5x the same key typed first once settled (%1 ms; typed again, %2 ms); < 20 ms")
                             .arg(depois.mediana(), 0, 'f', 1)
                             .arg(assentada.mediana(), 0, 'f', 1),
                         !logo.vazia() && !depois.vazia() && logo.mediana() <= 1.5 * depois.mediana() && logo.mediana() < 20);
            bench::linha("the same keystroke typed first once the kept keys are read (a process of its own)", d, depois,
                         "ms", piso.mediana(), "the statements it runs, directly", "< 20 ms",
                         !depois.vazia() && depois.mediana() < 20);
            bench::linha("the same keystroke typed again once the kept keys are read (the process that typed it at once)",
                         d, assentada, "ms", piso.mediana(), "the statements it runs, directly", "< 20 ms",
                         assentada.mediana() < 20);
        }

        // 2. The name search, typing two names of the list.
        TfrmInicial inicial;
        inicial.show();
        inicial.btnSelko->click();
        QCoreApplication::processEvents();
        TfrmMenu* menu = frmMenu;
        struct Nome {
            const char* onde;
            int linha;
            QString texto;
        };
        const int total = menu->qryPacientes.recordCount();
        std::vector<Nome> nomes = {{"a name in the middle", total / 2, {}}, {"the last name", total - 1, {}}};
        for (Nome& n : nomes) {
            menu->qryPacientes.setRecNo(n.linha);
            // The first row with that name is where the search stops.
            n.texto = menu->qryPacientes["PAC_NOM__"].asString().left(12);
        }
        menu->ReabrePacientes();
        for (const Nome& n : nomes) {
            if (!parte("busca"))
                break;
            bench::Amostras primeira, seguintes, piso;
            int achada = 0;
            for (int i = 0; i < kAmostras; ++i) {
                menu->txtBusca->clear();
                QCoreApplication::processEvents();
                for (int k = 1; k <= n.texto.size(); ++k)
                    (k == 1 ? primeira : seguintes).junta(digita(menu->txtBusca, n.texto.left(k)));
                achada = menu->qryPacientes.recNo();
                db::Database database;
                database.open(banco);
                piso.junta(bench::floorFetch(database, kLista, nullptr, achada + 1));
            }
            const QString d = dados + ", " + n.onde + " (row " + numero(achada + 1) + ")";
            bench::linha("first search keystroke (list read again)", d, primeira, "ms", piso.mediana(),
                         "statement fetched to that row", "< 20 ms", primeira.mediana() < 20);
            bench::linha("later search keystrokes", d, seguintes, "ms", 0, {}, "< 5 ms", seguintes.mediana() < 5);
        }
        // Another workstation renames a patient: the open list sees its
        // version move within a second and reads the kept keys again
        // in the background. The first keystroke at once after the change
        // counts the rows before its match; one after a pause of 4 s does not.
        bench::Amostras logo, depois;
        // (The list's kept keys read first, as they are a few seconds after
        // the panel appears: the change is what makes them read again.)
        if (parte("busca"))
            menu->qryPacientes.waitForKeyPositions(30000);
        for (int i = 0; i < kAmostras && parte("busca"); ++i) {
            for (bench::Amostras* a : {&logo, &depois}) {
                {
                    db::Database outra;
                    outra.open(banco);
                    db::Transaction w(outra);
                    db::Query::execute(w, "UPDATE PACIENTES SET PAC_NOM__ = PAC_NOM__ || 'X' WHERE PAC_COD__ = :C",
                                       {{"C", 1 + i}});
                    w.commit();
                }
                menu->txtBusca->clear();
                QCoreApplication::processEvents();
                if (a == &depois)
                    deixaCorrer(4000);
                a->junta(digita(menu->txtBusca, nomes.back().texto.left(1)));
            }
        }
        const QString ultimo = dados + ", the last name";
        if (parte("busca")) {
            bench::linha("first search keystroke at once after another workstation changed the list", ultimo, logo, "ms", 0,
                         {}, "< 20 ms", logo.mediana() < 20);
            bench::linha("first search keystroke 4 s after another workstation changed the list", ultimo, depois, "ms", 0, {},
                         "< 20 ms", depois.mediana() < 20);
        }
        menu->txtBusca->clear();
        QCoreApplication::processEvents();

        // The code search ("Código"): the code of a patient late in name
        // order (the last row, and one at nine tenths of the list) typed a
        // digit at a time on the list as the panel has it, its kept keys
        // read. Floor: that patient's row fetched directly by its code.
        for (const int linha : {total - 1, total * 9 / 10}) {
            if (!parte("codigo"))
                break;
            menu->qryPacientes.setRecNo(linha);
            const int codigo = menu->qryPacientes["PAC_COD__"].asInteger();
            const QString texto = QString::number(codigo);
            bench::Amostras achou, teclas, piso;
            bool erro = false;
            for (int i = 0; i < kAmostras; ++i) {
                menu->ReabrePacientes();
                menu->qryPacientes.waitForKeyPositions(30000);
                menu->txtCodigo->clear();
                QCoreApplication::processEvents();
                for (int k = 1; k <= texto.size(); ++k) {
                    const double ms = digita(menu->txtCodigo, texto.left(k));
                    teclas.junta(ms);
                    if (k == texto.size())
                        achou.junta(ms);
                }
                if (menu->qryPacientes["PAC_COD__"].asInteger() != codigo || menu->qryPacientes.recNo() != linha)
                    erro = true;
                db::Database database;
                database.open(banco);
                const QByteArray sql = QStringLiteral("SELECT * FROM PACIENTES WHERE PAC_COD__ = %1").arg(codigo).toLatin1();
                piso.junta(bench::floorFetch(database, sql.constData()));
            }
            if (erro)
                std::fprintf(stderr, "the code search did not find patient %d at row %d\n", codigo, linha + 1);
            const QString d = dados + QStringLiteral(", code %1 at row %2 of the name order").arg(codigo).arg(numero(linha + 1));
            bench::linha("code search: the keystroke that completes the code", d, achou, "ms", piso.mediana(),
                         "that row fetched directly by its code", "< 20 ms", achou.mediana() < 20);
            bench::linha("code search: every keystroke of the code", d, teclas, "ms", piso.mediana(),
                         "that row fetched directly by its code", "< 20 ms", teclas.mediana() < 20);
        }
        menu->txtCodigo->clear();
        fecha();

        // 3. The whole list through the data layer against the direct fetch.
        bench::Amostras camada, direto;
        if (parte("lista")) {
            db::Database database;
            database.open(banco);
            bench::floorFetch(database, kLista); // the page cache holds the file
            for (int i = 0; i < kAmostras; ++i) {
                QElapsedTimer t;
                t.start();
                {
                    db::Transaction tr(database, db::TransactionParams::readOnlyCommitted());
                    db::Query q(tr, QString::fromLatin1(kLista));
                    db::QueryModel model(q);
                    model.addColumn("PAC_COD__", "Código");
                    model.addColumn("PAC_NOM__", "Nome");
                    q.open();
                    q.fetchAll();
                    if (model.rowCount() != total)
                        std::fprintf(stderr, "the model has %d rows of %d\n", model.rowCount(), total);
                }
                camada.junta(t.nsecsElapsed() / 1e6);
                direto.junta(bench::floorFetch(database, kLista));
            }
        }
        if (parte("lista"))
            bench::linha("whole list read through the data layer and its model", dados, camada, "ms", direto.mediana(),
                         "same rows fetched directly", "<= 1.2x the floor", camada.mediana() <= 1.2 * direto.mediana());
    }
    return 0;
}

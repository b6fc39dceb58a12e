// The control panel with 50,000 patients: time from "Iniciar o Selko" to the
// panel shown with its list, and one keystroke of the name search (the
// reload at the first character and the locate after it), each against the
// floor of the same query fetched directly on Firebird's own interface.
//
//   bench_panel [patients]

#include "app/untInicial.h"
#include "app/untMenu.h"
#include "calc/untFuncoes.h"
#include "platform/db/Database.h"
#include "platform/ui/Errors.h"
#include "platform/ui/Fields.h"

#include "bench/common/FloorFetch.h"

#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>

#include <cstdio>
#include <vector>

static double floorFetch(const QString& path)
{
    db::Database database;
    database.open(path);
    return bench::floorFetch(database, "SELECT * FROM PACIENTES ORDER BY PAC_NOM__, PAC_COD__");
}

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir dir;
    qputenv("XDG_CONFIG_HOME", dir.filePath("config").toLocal8Bit());
    ui::Application app(argc, argv);
    app.setQuitOnLastWindowClosed(false);
    const int patients = argc > 1 ? atoi(argv[1]) : 50000;
    const QString path = dir.filePath("DADOS.FDB");
    QFile::copy(SELKO_TEMPLATE_DB, path);
    {
        db::Database database;
        database.open(path);
        db::Transaction tr(database);
        db::Query ins(tr, "INSERT INTO PACIENTES (PAC_COD__, PAC_NOM__, PAC_SEX__, PAC_NAS__, PAC_FON_1, PAC_VAL__) "
                          "VALUES (:COD, :NOM, :SEX, :NAS, '(11) 5555-1234', 150)");
        for (int i = 1; i <= patients; ++i) {
            ins.setParam("COD", i);
            ins.setParam("NOM", QStringLiteral("%1 PACIENTE %2").arg(QChar('A' + (i * 7) % 26)).arg(i, 6, 10, QChar('0')));
            ins.setParam("SEX", i % 2 ? "FEMININO" : "MASCULINO");
            ins.setParam("NAS", QDate(1950, 1, 1).addDays(i % 25000));
            ins.exec();
        }
        tr.commit();
    }
    GravaValorChave(ChavePrograma, true, "CaminhoBD", path);
    TfrmMenu::TempoSplash = 0; // the splash's fixed half second is not the panel's work

    floorFetch(path); // warm the cache
    const double floor = floorFetch(path);

    TfrmInicial inicial;
    inicial.show();
    QElapsedTimer t;
    t.start();
    inicial.btnSelko->click();
    QCoreApplication::processEvents();
    const double open = t.nsecsElapsed() / 1e6;
    if (!frmMenu || frmMenu->dtsPacientes.rowCount() != patients) {
        std::fprintf(stderr, "the panel did not show the list\n");
        return 1;
    }

    t.restart();
    frmMenu->txtBusca->setText("Z"); // first character: reload and locate
    const double reload = t.nsecsElapsed() / 1e6;
    double locate = 0;
    const char* keys[] = {"Z P", "Z PA", "Z PAC", "Z PACI"};
    for (const char* k : keys) {
        t.restart();
        frmMenu->txtBusca->setText(QString::fromLatin1(k));
        locate = std::max(locate, t.nsecsElapsed() / 1e6);
    }
    std::printf("patients:                                 %d\n", patients);
    std::printf("floor: the list fetched directly:         %8.1f ms\n", floor);
    std::printf("\"Iniciar o Selko\" to the panel shown:     %8.1f ms  (target < 2000 ms)  ratio %.2f\n", open, open / floor);
    std::printf("first character (reload + locate):        %8.1f ms  ratio %.2f\n", reload, reload / floor);
    std::printf("next keystroke (locate), worst of four:   %8.1f ms  (target < 50 ms)\n", locate);
    frmMenu->setAttribute(Qt::WA_DeleteOnClose, false);
    TfrmMenu* m = frmMenu;
    frmMenu = nullptr;
    delete m;
    return 0;
}

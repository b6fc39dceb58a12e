// Fills a copy of the delivered database with 50,000 patients and times the
// control panel's patient list: through the data layer and its table model,
// and as a plain fetch loop on Firebird's own interface (the floor).
//
//   bench_patient_list [patients]

#include "platform/db/Database.h"
#include "platform/db/QueryModel.h"

#include "bench/common/FloorFetch.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <vector>

// Seeds patients in one transaction, then times this ordered query two ways and prints the best of
// three runs of each and their ratio. floorFetch defers to the shared bench helper. layerFetch
// opens its own read-only transaction, query and two-column model each time and reads cells of
// only the first 40 rows, so its time covers opening and rowCount rather than every cell.
static const char* kList = "SELECT * FROM PACIENTES ORDER BY PAC_NOM__, PAC_COD__";

static double floorFetch(db::Database& database, int& rows)
{
    return bench::floorFetch(database, kList, &rows);
}

static double layerFetch(db::Database& database, int& rows)
{
    QElapsedTimer t;
    t.start();
    db::Transaction tr(database, db::TransactionParams::readOnlyCommitted());
    db::Query q(tr, kList);
    db::QueryModel model(q);
    model.addColumn("PAC_COD__", "Código");
    model.addColumn("PAC_NOM__", "Nome");
    q.open();
    rows = model.rowCount();
    // What a grid shows at once: the first screenful of rows.
    for (int r = 0; r < std::min(rows, 40); ++r)
        for (int c = 0; c < model.columnCount(); ++c)
            (void)model.data(model.index(r, c));
    // Taken before returning, so destroying the model, query and transaction is not counted.
    const double ms = t.nsecsElapsed() / 1e6;
    return ms;
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int patients = argc > 1 ? atoi(argv[1]) : 50000;
    QTemporaryDir dir;
    const QString path = dir.filePath("DADOS.FDB");
    if (!QFile::copy(SELKO_TEMPLATE_DB, path)) {
        std::fprintf(stderr, "cannot copy %s\n", SELKO_TEMPLATE_DB);
        return 1;
    }
    try {
        db::Database database;
        database.open(path);
        {
            db::Transaction tr(database);
            db::Query ins(tr, "INSERT INTO PACIENTES (PAC_COD__, PAC_NOM__, PAC_SEX__, PAC_NAS__, PAC_CID__, PAC_UF__, "
                              "PAC_EMA__, PAC_FON_1, PAC_VAL__) VALUES (:COD, :NOM, :SEX, :NAS, :CID, 'SP', :EMA, "
                              "'(11) 5555-1234', 150)");
            for (int i = 1; i <= patients; ++i) {
                ins.setParam("COD", i);
                // Names follow a scrambled order rather than insertion order, so the sort has work
                // to do: with 50,000 patients, i = 1 gives 007919 and i = 2 gives 015838, being (i
                // × 7919) mod patients padded to six digits.
                ins.setParam("NOM", QStringLiteral("PACIENTE %1 DA SILVA CONCEIÇÃO").arg((i * 7919) % patients, 6, 10, QChar('0')));
                ins.setParam("SEX", i % 2 ? "FEMININO" : "MASCULINO");
                // Birth dates repeat every 25,000 days.
                ins.setParam("NAS", QDate(1950, 1, 1).addDays(i % 25000));
                ins.setParam("CID", "SAO PAULO");
                ins.setParam("EMA", QStringLiteral("paciente%1@exemplo.com.br").arg(i));
                ins.exec();
            }
            tr.commit();
        }
        int rowsFloor = 0, rowsLayer = 0;
        // Warm the page cache once, then take the best of three of each.
        floorFetch(database, rowsFloor);
        // Starting at 1e9 ms lets the first measurement win the min.
        double bestFloor = 1e9, bestLayer = 1e9;
        for (int i = 0; i < 3; ++i) {
            bestFloor = std::min(bestFloor, floorFetch(database, rowsFloor));
            bestLayer = std::min(bestLayer, layerFetch(database, rowsLayer));
        }
        std::printf("patients: %d (floor %d rows, layer %d rows)\n", patients, rowsFloor, rowsLayer);
        std::printf("floor (plain fetch loop):        %8.1f ms\n", bestFloor);
        std::printf("data layer + table model:        %8.1f ms\n", bestLayer);
        // Both values are bests of three taken after the same warm-up fetch.
        std::printf("ratio layer / floor:             %8.2f  (target <= 1.5, and under 1000 ms)\n", bestLayer / bestFloor);
    } catch (const db::Error& e) {
        std::fprintf(stderr, "database error: %s\n", e.what());
        return 1;
    }
    return 0;
}

// The exams tab of a patient with 200 consultations, all 64 built-in exams
// shown and 130 custom exams, every consultation with a value for each:
// time to create and show the consultation window (on its plan tab; the
// slots are made when the exams tab is first shown, after it), to move to another
// consultation (clearing, loading and evaluating 194 slots, and painting),
// and to prepare the printed table of the built-in values.
// Targets: under 1 s, under 150 ms and under 3 s.
//
//   bench_exames [consultations]

#include "app/untMenu.h"
#include "calc/untFuncoes.h"
#include "consultation/untConsultas.h"
#include "platform/db/Database.h"
#include "platform/report/Document.h"
#include "platform/ui/Errors.h"
#include "platform/ui/Windows.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

// Seeds a copied template database, then drives the real menu and consultation window five times
// and prints medians of what it timed. semeia writes every row in one transaction before the menu
// exists. main starts t just before each btnConsultasClick. The callback given to
// ui::ScopedModalRunner receives the dialog: it reads t once the window has painted and shows both
// exam sub-tabs. Only on the first opening does it also walk the history and prepare the report
// three times. It then closes the window so the loop can open it again.
static void semeia(const QString& path, int consultas)
{
    db::Database database;
    database.open(path);
    db::Transaction tr(database);
    db::Query::execute(tr, "INSERT INTO PACIENTES (PAC_COD__, PAC_NOM__, PAC_SEX__, PAC_NAS__, PAC_PES__, PAC_ETN__, PAC_VAL__) "
                           "VALUES (1, 'PACIENTE DE LONGA DATA', 'MASCULINO', '1960-01-01', 75, 'BRANCO', 100)");
    db::Query exp(tr, "INSERT INTO EXAMESP (EXP_COD__, EXP_NOM__, EXP_UNI__, EXP_SEX__, EXP_IDA__) VALUES (:C, :D, 'U/L', :S, :I)");
    db::Query ref(tr, "INSERT INTO EXAMESP_REF (EXR_EXA__, EXR_SEX__, EXR_IDA_1, EXR_IDA_2, EXR_REF__, EXR_VAL_1, EXR_VAL_2) "
                      "VALUES (:C, :S, :I1, :I2, 'ENTRE', '10', '40')");
    for (int e = 1; e <= 130; ++e) {
        // A quarter of them vary with sex and age: two chains of three bands.
        const bool varia = e % 4 == 0;
        exp.setParam("C", e);
        exp.setParam("D", QStringLiteral("PERSONALIZADO %1").arg(e));
        exp.setParam("S", varia ? 0 : 1);
        exp.setParam("I", varia ? 0 : 1);
        exp.exec();
        const QList<QStringList> linhas = varia ? QList<QStringList>{{"MASCULINO", "0", "17"}, {"MASCULINO", "18", "59"},
                                                                     {"MASCULINO", ">", "60"}, {"FEMININO", "0", "17"},
                                                                     {"FEMININO", "18", "59"}, {"FEMININO", ">", "60"}}
                                                : QList<QStringList>{{"TODOS", "0", "0"}};
        for (const QStringList& l : linhas) {
            ref.setParam("C", e);
            ref.setParam("S", l[0]);
            ref.setParam("I1", l[1]);
            ref.setParam("I2", l[2]);
            ref.exec();
        }
    }
    db::Query con(tr, "INSERT INTO CONSULTAS (CON_COD__, CON_PAC__, CON_DAT__, CON_MOD__, CON_PES_P, CON_IDA__, CON_PES__, "
                      "CON_EST__, CON_IMC__) VALUES (:COD, 1, :DAT, 'A', 75, :IDA, 80, 1.75, 26.1)");
    for (int i = 1; i <= consultas; ++i) {
        // Consultations are 28 days apart, the first 28 days after the base date, and each one
        // stores the age computed for its own date.
        const QDate data = QDate(2005, 1, 10).addDays(i * 28);
        con.setParam("COD", i);
        con.setParam("DAT", data);
        con.setParam("IDA", CalculaIdade(QDate(1960, 1, 1), data));
        con.exec();
    }
    // One value per consultation and built-in exam through the cross join: consultation 1 with
    // exam 2 gives (7 + 26) mod 150 + 0.5 = 33.5, so values stay within 0.5 to 149.5.
    db::Query::execute(tr, "INSERT INTO CONSULTAS_EXAMES (CEX_CON__, CEX_EXA__, CEX_VAL__) "
                           "SELECT CON_COD__, EXA_COD__, MOD(CON_COD__ * 7 + EXA_COD__ * 13, 150) + 0.5 FROM CONSULTAS CROSS JOIN EXAMES");
    // Same for custom exams: consultation 1 with exam 1 gives (3 + 1) mod 60 + 0.25 = 4.25.
    db::Query::execute(tr, "INSERT INTO CONSULTAS_EXAMESP (CEP_CON__, CEP_EXA__, CEP_VAL__) "
                           "SELECT CON_COD__, EXP_COD__, MOD(CON_COD__ * 3 + EXP_COD__, 60) + 0.25 FROM CONSULTAS CROSS JOIN EXAMESP");
    tr.commit();
    // The rows above carry explicit codes, so the generators are moved up to the highest codes
    // written by hand.
    database.executeImmediate(QStringLiteral("ALTER SEQUENCE GEN_CONSULTAS_ID RESTART WITH %1").arg(consultas));
    database.executeImmediate(QStringLiteral("ALTER SEQUENCE GEN_EXAMESP_ID RESTART WITH 130"));
}

// Takes the samples by value so sorting leaves the caller's vector untouched; with an even count
// it returns the upper middle value (4 samples give v[2]), and 0 when empty.
static double mediana(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir dir;
    // Settings written during the run land under the temporary directory.
    qputenv("XDG_CONFIG_HOME", dir.filePath("config").toLocal8Bit());
    ui::Application app(argc, argv);
    app.setQuitOnLastWindowClosed(false);
    const int consultas = argc > 1 ? atoi(argv[1]) : 200;
    const QString path = dir.filePath("DADOS.FDB");
    if (!QFile::copy(QStringLiteral(SELKO_TEMPLATE_DB), path)) {
        std::fprintf(stderr, "cannot copy %s\n", SELKO_TEMPLATE_DB);
        return 1;
    }
    // Makes the copy writable by its owner before semeia opens it.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    try {
        semeia(path, consultas);
        // The database path is recorded only after seeding succeeded.
        GravaValorChave(ChavePrograma, true, "CaminhoBD", path);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    TfrmMenu::TempoSplash = 0;
    TfrmMenu* menu = ui::createOnce(frmMenu);
    menu->show();
    QCoreApplication::processEvents();

    std::vector<double> abrir, mover, relatorio;
    int paginas = 0, vagas = 0;
    QElapsedTimer t;
    bool erro = false;
    ui::ScopedModalRunner runner([&](QDialog& d) {
        auto* c = qobject_cast<TfrmConsultas*>(&d);
        if (!c)
            return;
        QCoreApplication::processEvents(); // painted
        abrir.push_back(t.nsecsElapsed() / 1e6);
        // The slots are made when their sub-tab is first shown: both shown.
        c->PageControl1->setCurrentWidget(c->tabExames);
        c->PageControl2->setCurrentWidget(c->tabExamesPersonalizados);
        // Showing the custom sub-tab and then the built-in one makes each shown once, so vagas
        // counts the slots of both kinds.
        c->PageControl2->setCurrentWidget(c->tabExamesSelko);
        QCoreApplication::processEvents();
        vagas = c->ExamesVinculados + c->ExamesVinculadosP;
        // Later openings add only to the open time.
        if (abrir.size() == 1) {
            // Every seventh history row: with 200 consultations r = 0, 7, …, 196, which is 29
            // moves. Landing on any other record marks the run as failed.
            for (int r = 0; r < c->datHistorico.recordCount(); r += 7) {
                QElapsedTimer m;
                m.start();
                c->grdConsultas->setCurrentIndex(c->dtsHistorico.index(r, 0));
                QCoreApplication::processEvents();
                mover.push_back(m.nsecsElapsed() / 1e6);
                if (c->datHistorico.recNo() != r)
                    erro = true;
            }
            for (int i = 0; i < 3; ++i) {
                QElapsedTimer m;
                m.start();
                if (!c->AbreRelacaoExames(false))
                    erro = true;
                paginas = c->frxExames.prepare().pageCount();
                // Closed after each preparation so the next AbreRelacaoExames starts from a closed
                // query.
                c->qryRelExames.close();
                relatorio.push_back(m.nsecsElapsed() / 1e6);
            }
        }
        // Closing ends the modal run, which lets btnConsultasClick return to the loop.
        c->btnFecharClick();
    });
    for (int i = 0; i < 5; ++i) {
        // Reselects the seeded patient before every opening.
        menu->qryPacientes.locate("PAC_COD__", 1);
        t.start();
        ui::runGuarded([menu] { menu->btnConsultasClick(); });
        // The closed window's deferred deletion runs here, before the next opening.
        ui::processDeferredDeletes();
    }
    std::fflush(stderr);
    std::printf("patient with %d consultations, %d exam slots bound (64 built-in, 130 custom)\n", consultas, vagas);
    std::printf("open the consultation window: median %.1f ms, first %.1f ms (target < 1000 ms)\n", mediana(abrir),
                abrir.empty() ? 0.0 : abrir.front());
    std::printf("move to another consultation: median %.1f ms, slowest %.1f ms (%d moves; target < 150 ms)\n",
                mediana(mover), mover.empty() ? 0.0 : *std::max_element(mover.begin(), mover.end()), int(mover.size()));
    std::printf("prepare the printed table (%d pages): median %.0f ms (target < 3000 ms)\n", paginas, mediana(relatorio));
    // The menu is deleted directly, with delete-on-close cleared and frmMenu nulled first, so the
    // global does not keep a freed pointer.
    menu->setAttribute(Qt::WA_DeleteOnClose, false);
    frmMenu = nullptr;
    delete menu;
    // Exit code 1 if any move landed on the wrong row or the report data failed to open.
    return erro ? 1 : 0;
}

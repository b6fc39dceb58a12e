// The consultation window of a patient with 200 consultations (each with
// its plan, menu and exam rows): time from the control panel's "Consultas"
// to the window shown with the latest consultation, and the time of one
// move to the next consultation in the list (loading it, and painting).
// Targets: under 1 s to open, under 50 ms a move.
//
//   bench_consultas [consultations] [openings]

#include "app/untMenu.h"
#include "calc/untFuncoes.h"
#include "consultation/untConsultas.h"
#include "consultation/untEscolheModuloF.h"
#include "platform/db/Database.h"
#include "platform/ui/Errors.h"
#include "platform/ui/Windows.h"

#include <QElapsedTimer>
#include <QFile>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

static void semeia(const QString& path, int consultas)
{
    db::Database database;
    database.open(path);
    db::Transaction tr(database);
    db::Query::execute(tr, "INSERT INTO PACIENTES (PAC_COD__, PAC_NOM__, PAC_SEX__, PAC_NAS__, PAC_PES__, PAC_ETN__, PAC_VAL__) "
                           "VALUES (1, 'PACIENTE DE LONGA DATA', 'FEMININO', '1960-01-01', 65, 'BRANCO', 100)");
    // 40 of the delivered built-in exams shown.
    db::Query::execute(tr, "UPDATE EXAMES SET EXA_EXI__ = CASE WHEN EXA_COD__ <= 40 THEN 'S' ELSE 'N' END");
    db::Query exp(tr, "INSERT INTO EXAMESP (EXP_COD__, EXP_NOM__, EXP_SEX__, EXP_IDA__) VALUES (:C, :D, 1, 1)");
    for (int e = 1; e <= 10; ++e) {
        exp.setParam("C", e);
        exp.setParam("D", QStringLiteral("PERSONALIZADO %1").arg(e));
        exp.exec();
    }
    db::Query con(tr, "INSERT INTO CONSULTAS (CON_COD__, CON_PAC__, CON_DAT__, CON_MOD__, CON_PES_P, CON_IDA__, CON_PES__, "
                      "CON_EST__, CON_IMC__, CON_FIS__, CON_GET__, CON_TRI__, CON_ESC__, CON_CAB__, CON_PBR__) "
                      "VALUES (:COD, 1, :DAT, 'A', 65, :IDA, :PES, 1.62, :IMC, 'ATIVO', 1800, 20, 18, 90, 30)");
    db::Query pla(tr, "INSERT INTO CONSULTAS_PLANO (PLA_CON__, PLA_REF__, PLA_ITE__, PLA_QTD__) VALUES (:CON, :REF, :ITE, 1)");
    for (int i = 1; i <= consultas; ++i) {
        const QDate data = QDate(2005, 1, 10).addDays(i * 28);
        const double peso = 80 - (i % 37) * 0.4;
        con.setParam("COD", i);
        con.setParam("DAT", data);
        con.setParam("IDA", CalculaIdade(QDate(1960, 1, 1), data));
        con.setParam("PES", peso);
        con.setParam("IMC", CalculaIMC(peso, 1.62));
        con.exec();
        for (int r = 0; r < 18; ++r) {
            pla.setParam("CON", i);
            pla.setParam("REF", QStringLiteral("0%1 - REFEICAO").arg(r / 3 + 1));
            pla.setParam("ITE", r % 8 + 1);
            pla.exec();
        }
    }
    db::Query::execute(tr, "INSERT INTO CONSULTAS_EXAMES (CEX_CON__, CEX_EXA__, CEX_VAL__) "
                           "SELECT CON_COD__, EXA_COD__, 0 FROM CONSULTAS CROSS JOIN EXAMES");
    db::Query::execute(tr, "INSERT INTO CONSULTAS_EXAMESP (CEP_CON__, CEP_EXA__, CEP_VAL__) "
                           "SELECT CON_COD__, EXP_COD__, 0 FROM CONSULTAS CROSS JOIN EXAMESP");
    tr.commit();
    database.executeImmediate(QStringLiteral("ALTER SEQUENCE GEN_CONSULTAS_ID RESTART WITH %1").arg(consultas));
}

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
    qputenv("XDG_CONFIG_HOME", dir.filePath("config").toLocal8Bit());
    ui::Application app(argc, argv);
    app.setQuitOnLastWindowClosed(false);
    const int consultas = argc > 1 ? atoi(argv[1]) : 200;
    const int aberturas = argc > 2 ? atoi(argv[2]) : 5;
    const QString path = dir.filePath("DADOS.FDB");
    if (!QFile::copy(QStringLiteral(SELKO_TEMPLATE_DB), path)) {
        std::fprintf(stderr, "cannot copy %s\n", SELKO_TEMPLATE_DB);
        return 1;
    }
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    try {
        semeia(path, consultas);
        GravaValorChave(ChavePrograma, true, "CaminhoBD", path);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    TfrmMenu::TempoSplash = 0;
    TfrmMenu* menu = ui::createOnce(frmMenu);
    menu->show();
    QCoreApplication::processEvents();

    std::vector<double> abrir, mover;
    double maiorMovimento = 0;
    QElapsedTimer t;
    bool erro = false;
    ui::ScopedModalRunner runner([&](QDialog& d) {
        if (auto* f = qobject_cast<TfrmEscolheModuloF*>(&d)) {
            f->btnAdulto->click(); // "Utilizar Módulo Normal"
            return;
        }
        auto* c = qobject_cast<TfrmConsultas*>(&d);
        if (!c)
            return;
        QCoreApplication::processEvents(); // painted
        abrir.push_back(t.nsecsElapsed() / 1e6);
        if (c->CodigoConsulta != consultas)
            erro = true;
        if (abrir.size() == 1) {
            // From the first consultation to the last, one row at a time.
            c->grdConsultas->setCurrentIndex(c->dtsHistorico.index(0, 0));
            QCoreApplication::processEvents();
            for (int r = 1; r < c->datHistorico.recordCount(); ++r) {
                QElapsedTimer m;
                m.start();
                c->grdConsultas->setCurrentIndex(c->dtsHistorico.index(r, 0));
                QCoreApplication::processEvents();
                const double ms = m.nsecsElapsed() / 1e6;
                mover.push_back(ms);
                maiorMovimento = std::max(maiorMovimento, ms);
                if (c->datHistorico.recNo() != r)
                    erro = true;
            }
        }
        c->btnFecharClick();
    });
    for (int i = 0; i < aberturas; ++i) {
        menu->qryPacientes.locate("PAC_COD__", 1);
        t.start();
        ui::runGuarded([menu] { menu->btnConsultasClick(); });
        ui::processDeferredDeletes();
    }
    std::fflush(stderr);
    std::printf("patient with %d consultations (18 plan rows, 40 + 10 exam rows each)\n", consultas);
    std::printf("open the consultation window: median %.1f ms, first %.1f ms (%d openings; target < 1000 ms)\n",
                mediana(abrir), abrir.empty() ? 0.0 : abrir.front(), int(abrir.size()));
    std::printf("move to the next consultation: median %.2f ms, slowest %.2f ms (%d moves; target < 50 ms)\n",
                mediana(mover), maiorMovimento, int(mover.size()));
    menu->setAttribute(Qt::WA_DeleteOnClose, false);
    frmMenu = nullptr;
    delete menu;
    return erro ? 1 : 0;
}

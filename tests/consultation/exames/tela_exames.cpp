// Test tool: a patient with three consultations and fifteen exam values in
// the latest (two of them out of their reference), the consultation window
// opened on its exams tab as a user sees it (for the screenshot under Xvfb),
// and the printed table of the exams written as a PDF.
//   tela_exames <database file> <table.pdf>

#include "app/untMenu.h"
#include "calc/untFuncoes.h"
#include "consultation/untConsultas.h"
#include "platform/db/Database.h"
#include "TelaPainel.h"
#include "platform/report/Document.h"
#include "platform/ui/Errors.h"

#include <QTabWidget>
#include <QTimer>
#include <cstdio>

static void semeia(const QString& arquivo)
{
    db::Database database;
    database.open(arquivo);
    db::Transaction tr(database);
    db::Query::execute(tr, "UPDATE CONFIGURACOES SET CON_CAB__ = 'CLÍNICA BEM NUTRIR', CON_ROD__ = 'RUA DAS FLORES, 120 - CAMPINAS'");
    db::Query::execute(tr, "INSERT INTO PACIENTES (PAC_COD__, PAC_NOM__, PAC_SEX__, PAC_NAS__, PAC_PES__, PAC_ETN__, PAC_VAL__) "
                           "VALUES (1, 'JOSÉ ROBERTO FERREIRA', 'MASCULINO', '1979-09-21', 74, 'BRANCO', 150)");
    db::Query con(tr, "INSERT INTO CONSULTAS (CON_COD__, CON_PAC__, CON_DAT__, CON_MOD__, CON_PES_P, CON_IDA__, CON_PES__, "
                      "CON_EST__, CON_IMC__) VALUES (:COD, 1, :DAT, 'A', 74, :IDA, :PES, 1.76, :IMC)");
    const QDate datas[] = {QDate(2025, 9, 15), QDate(2025, 12, 10), QDate(2026, 3, 10)};
    const double pesos[] = {83.8, 80.5, 78.1};
    for (int i = 0; i < 3; ++i) {
        con.setParam("COD", i + 1);
        con.setParam("DAT", datas[i]);
        con.setParam("IDA", CalculaIdade(QDate(1979, 9, 21), datas[i]));
        con.setParam("PES", pesos[i]);
        con.setParam("IMC", CalculaIMC(pesos[i], 1.76));
        con.exec();
    }
    db::Query::execute(tr, "INSERT INTO CONSULTAS_EXAMES (CEX_CON__, CEX_EXA__, CEX_VAL__) "
                           "SELECT CON_COD__, EXA_COD__, 0 FROM CONSULTAS CROSS JOIN EXAMES");
    // Fifteen values of each consultation; in the latest, glucose and LDL are high.
    const struct {
        int exame;
        double valores[3];
    } exames[] = {{1, {118, 109, 112}}, {3, {9.1, 8.2, 7.9}},    {4, {5.9, 5.7, 5.5}},   {6, {226, 204, 188}},
                  {7, {44, 47, 52}},    {8, {142, 131, 128}},    {9, {160, 138, 121}},   {12, {13.9, 14.2, 14.6}},
                  {13, {86, 88, 89}},   {16, {42.5, 43.2, 44}}, {19, {38, 46, 58}},    {25, {0.8, 0.8, 0.9}},
                  {30, {2.8, 2.4, 2.1}}, {45, {4.9, 4.6, 4.4}},   {62, {19, 26, 34}}};
    db::Query val(tr, "UPDATE CONSULTAS_EXAMES SET CEX_VAL__ = :V WHERE CEX_CON__ = :C AND CEX_EXA__ = :E");
    for (const auto& e : exames) {
        for (int i = 0; i < 3; ++i) {
            val.setParam("V", e.valores[i]);
            val.setParam("C", i + 1);
            val.setParam("E", e.exame);
            val.exec();
        }
    }
    // The clinic shows the exams it asks for: these fifteen (13 on the first page).
    db::Query::execute(tr, "UPDATE EXAMES SET EXA_EXI__ = CASE WHEN EXA_COD__ IN (1, 3, 4, 6, 7, 8, 9, 12, 13, 16, 19, 25, 30, "
                           "45, 62) THEN 'S' ELSE 'N' END");
    tr.commit();
    database.executeImmediate("ALTER SEQUENCE GEN_CONSULTAS_ID RESTART WITH 3");
}

int main(int argc, char** argv)
{
    return tela::executa(argc, argv, 2, "tela_exames <database file> <table.pdf>", semeia, [](const QStringList& args) {
        const QString pdf = args[1];
        frmMenu->qryPacientes.locate("PAC_COD__", 1);
        QTimer::singleShot(200, [pdf] {
            if (!frmConsultas)
                return;
            frmConsultas->PageControl1->setCurrentWidget(frmConsultas->tabExames);
            ui::runGuarded([pdf] {
                if (frmConsultas->AbreRelacaoExames(false)) {
                    QString erro;
                    if (!frmConsultas->frxExames.prepare().writePdf(pdf, &erro))
                        std::fprintf(stderr, "%s\n", qPrintable(erro));
                }
                frmConsultas->qryRelExames.close();
            });
            frmConsultas->repaint();
            std::printf("pronto\n"); // the screenshot may be taken
            std::fflush(stdout);
            // The window stays for a while after the table was written, then
            // the tool ends by itself.
            QTimer::singleShot(6000, [] {
                if (frmConsultas)
                    frmConsultas->btnFecharClick();
            });
        });
        ui::runGuarded([] { frmMenu->btnConsultasClick(); });
    });
}

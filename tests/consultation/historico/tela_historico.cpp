// Test tool: a patient with twelve committed consultations; his consultation
// window opened from the control panel and, over it, the evolution chart of
// his weight as a user sees it (for the screenshot under Xvfb); the general
// results report ("Histórico") of the history grid written as a PDF.
//   tela_historico <database file> <historico.pdf>

#include "TelaPainel.h"

#include "app/untMenu.h"
#include "calc/untFuncoes.h"
#include "consultation/historico/untAcompanhamentoGrafico.h"
#include "consultation/untConsultas.h"
#include "consultation/historico/untHistorico.h"
#include "platform/db/Database.h"
#include "platform/report/Document.h"
#include "platform/ui/Errors.h"
#include "platform/ui/Windows.h"

#include <QTimer>
#include <cstdio>

static void semeia(const QString& arquivo)
{
    db::Database database;
    database.open(arquivo);
    db::Transaction tr(database);
    db::Query::execute(tr, "UPDATE CONFIGURACOES SET CON_CAB__ = 'CLÍNICA BEM NUTRIR', CON_ROD__ = 'RUA DAS FLORES, 120 - CAMPINAS'");
    db::Query::execute(tr, "INSERT INTO PACIENTES (PAC_COD__, PAC_NOM__, PAC_SEX__, PAC_NAS__, PAC_PES__, PAC_ETN__, PAC_VAL__) "
                           "VALUES (1, 'ROBERTO CASTRO NUNES', 'MASCULINO', '1981-04-02', 68, 'BRANCO', 150)");
    db::Query con(tr, "INSERT INTO CONSULTAS (CON_COD__, CON_PAC__, CON_DAT__, CON_MOD__, CON_PES_P, CON_IDA__, CON_PES__, "
                      "CON_EST__, CON_IMC__, CON_CAB__, CON_TRI__, CON_PBR__) "
                      "VALUES (:COD, 1, :DAT, 'A', 68, :IDA, :PES, 1.64, :IMC, :CAB, :TRI, :PBR)");
    // A year of monthly consultations, losing weight with one setback.
    const double pesos[] = {84.2, 83.1, 81.9, 81.0, 80.4, 81.2, 79.8, 78.5, 77.6, 76.9, 76.1, 75.4};
    for (int i = 0; i < 12; ++i) {
        const QDate data = QDate(2025, 1, 14).addMonths(i);
        con.setParam("COD", i + 1);
        con.setParam("DAT", data);
        con.setParam("IDA", CalculaIdade(QDate(1981, 4, 2), data));
        con.setParam("PES", pesos[i]);
        con.setParam("IMC", CalculaIMC(pesos[i], 1.64));
        con.setParam("CAB", 98.0 - i * 0.8);
        con.setParam("TRI", 28.0 - i * 0.5);
        con.setParam("PBR", 32.5 - i * 0.2);
        con.exec();
    }
    tr.commit();
    database.executeImmediate("ALTER SEQUENCE GEN_CONSULTAS_ID RESTART WITH 12");
}

int main(int argc, char** argv)
{
    return tela::executa(argc, argv, 2, "tela_historico <database file> <historico.pdf>", semeia, [](const QStringList& args) {
        const QString pdf = args[1];
        frmMenu->qryPacientes.locate("PAC_COD__", 1);
        QTimer::singleShot(200, [pdf] {
            if (!frmConsultas)
                return;
            ui::runGuarded([pdf] {
                // The general results report of the history grid.
                TfrmHistorico* h = ui::createOnce(frmHistorico, static_cast<QWidget*>(frmConsultas));
                h->MontaRelatorio();
                QString erro;
                if (!h->frxHistorico.prepare().writePdf(pdf, &erro))
                    std::fprintf(stderr, "%s\n", qPrintable(erro));
                delete h;
            });
            // The chart stays for a while, then the tool ends by itself.
            QTimer::singleShot(6000, [] {
                if (frmAcompanhamentoGrafico)
                    frmAcompanhamentoGrafico->done(0);
                QTimer::singleShot(0, [] {
                    if (frmConsultas)
                        frmConsultas->btnFecharClick();
                });
            });
            ui::runGuarded([] {
                TfrmAcompanhamentoGrafico* g =
                    ui::createOnce(frmAcompanhamentoGrafico, static_cast<QWidget*>(frmConsultas));
                g->Campo = QStringLiteral("CON_PES__");
                g->Titulo = QStringLiteral("Peso x Consulta");
                ui::showModal(g);
            });
        });
        ui::runGuarded([] { frmMenu->btnConsultasClick(); });
    });
}

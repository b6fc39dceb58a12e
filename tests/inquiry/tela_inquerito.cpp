// Test tool: a clinic's database with a patient's three-day food-intake
// inquiry, and the inquiry window opened on it from the control panel, as a
// user sees it (for the screenshots under Xvfb).
//   tela_inquerito <database file> inquerito [report png]
//   tela_inquerito <database file> nutrientes [report png]
// "inquerito" writes the first page of the inquiry report as a picture;
// "nutrientes" goes on to the nutrient window of day 1 with its reference
// panel in front, and writes the nutrients report's page as a picture.

#include "app/untMenu.h"
#include "calc/untFuncoes.h"
#include "inquiry/untEscolhaNutrientes.h"
#include "inquiry/untInquerito.h"
#include "inquiry/untNutrientes.h"
#include "platform/db/Database.h"
#include "TelaPainel.h"
#include "platform/report/Document.h"
#include "platform/report/QuerySource.h"
#include "platform/ui/Errors.h"

#include <QPushButton>
#include <QTimer>
#include <cstdio>

// This seeds the database: configuration texts, one patient 46 years old this year, one three-day
// inquiry dated ten days back, and its entries. It all runs in one transaction that is committed
// at the end.
static void semeia(const QString& arquivo)
{
    db::Database database;
    database.open(arquivo);
    db::Transaction tr(database);
    db::Query::execute(tr, "UPDATE CONFIGURACOES SET CON_CLI__ = 'CLÍNICA BEM NUTRIR', CON_MED__ = 'DRA. HELENA MONTEIRO', "
                           "CON_CAB__ = 'CLÍNICA BEM NUTRIR - NUTRIÇÃO CLÍNICA', CON_ROD__ = 'Rua das Flores, 120 - Campinas'");
    const QDate hoje = QDate::currentDate();
    db::Query::execute(tr,
                       "INSERT INTO PACIENTES (PAC_COD__, PAC_NOM__, PAC_SEX__, PAC_NAS__, PAC_PES__, PAC_ETN__, PAC_VAL__, PAC_OBS_C) "
                       "VALUES (1, 'ROBERTO CARLOS DA SILVA', 'MASCULINO', :NAS, 78, 'BRANCO', 150, "
                       "'HIPERTENSO, EM USO DE LOSARTANA. PREFERE CONSULTAS PELA MANHÃ.')",
                       {{"NAS", QDate(hoje.year() - 46, 4, 12)}});
    db::Query::execute(tr, "INSERT INTO INQUERITOS (INQ_COD__, INQ_PAC__, INQ_DAT__, INQ_IDA__, INQ_DIA__, INQ_PES__, INQ_OBS__) "
                           "VALUES (1, 1, :DAT, 46, 3, 82.5, 'RECORDATÓRIO DE TRÊS DIAS, FIM DE SEMANA INCLUÍDO.')",
                       {{"DAT", hoje.addDays(-10)}});
    // The meal labels are built like the application's own: the slot number, " - " and the meal
    // name read from the configuration, such as "01 - " plus CON_CAF__.
    db::Query rot(tr, "SELECT CON_CAF__, CON_COL__, CON_ALM__, CON_LAN__, CON_JAN__ FROM CONFIGURACOES");
    rot.open();
    const QString cafe = "01 - " + rot["CON_CAF__"].asString(), colacao = "02 - " + rot["CON_COL__"].asString(),
                  almoco = "03 - " + rot["CON_ALM__"].asString(), lanche = "04 - " + rot["CON_LAN__"].asString(),
                  jantar = "05 - " + rot["CON_JAN__"].asString();
    rot.close();
    // Foods of TACO: 3 rice, 561 beans, 182 banana, 157 tomato, 377 beef, 459 milk powder, 272 soy oil, 494 sugar.
    struct {
        int dia;
        QString refeicao;
        int alimento;
        const char* medida;
        double quantidade;
        double gramas;
    } entradas[] = {
        {1, cafe, 459, "COLHER DE SOPA", 2, 32},       {1, cafe, 494, "COLHER DE CHÁ", 2, 10},
        {1, colacao, 182, "UNIDADE", 1, 75},           {1, almoco, 3, "COLHER DE SOPA", 6, 150},
        {1, almoco, 561, "CONCHA", 1, 140},            {1, almoco, 377, "ENTRAR COM A QUANTIDADE EM GRAMAS", 1, 120},
        {1, almoco, 157, "ENTRAR COM A QUANTIDADE EM GRAMAS", 1, 60}, {1, almoco, 272, "COLHER DE SOPA", 1, 8},
        {1, lanche, 182, "UNIDADE", 1, 75},            {1, jantar, 3, "COLHER DE SOPA", 4, 100},
        {1, jantar, 561, "CONCHA", 1, 140},
        {2, cafe, 459, "COLHER DE SOPA", 2, 32},       {2, almoco, 3, "COLHER DE SOPA", 5, 125},
        {2, almoco, 377, "ENTRAR COM A QUANTIDADE EM GRAMAS", 1, 100},
        {3, cafe, 182, "UNIDADE", 2, 150},             {3, almoco, 3, "COLHER DE SOPA", 4, 100},
    };
    db::Query ins(tr, "INSERT INTO INQUERITOS_PLANOS (INP_INQ__, INP_DIA__, INP_REF__, INP_ALI__, INP_MED__, INP_QTD__, INP_QTD_G) "
                      "VALUES (1, :DIA, :REF, :ALI, :MED, :QTD, :GR)");
    for (const auto& e : entradas) {
        ins.setParam("DIA", e.dia);
        ins.setParam("REF", e.refeicao);
        ins.setParam("ALI", e.alimento);
        ins.setParam("MED", QString::fromUtf8(e.medida));
        ins.setParam("QTD", e.quantidade);
        ins.setParam("GR", e.gramas);
        ins.exec();
    }
    tr.commit();
    // This runs after the commit, outside the transaction, and restarts the inquiry sequence at 1.
    database.executeImmediate("ALTER SEQUENCE GEN_INQUERITOS_ID RESTART WITH 1");
}

int main(int argc, char** argv)
{
    return tela::executa(argc, argv, 2, "tela_inquerito <database file> inquerito|nutrientes [report png]", semeia,
                         [](const QStringList& args) {
        const QString modo = args[1];
        const QString relatorio = args.value(2);
        // The panel's patient query is put on patient 1, the one the inquiry window is opened for
        // below.
        frmMenu->qryPacientes.locate("PAC_COD__", 1);
        // The timers are only scheduled here and fire once the event loop runs. By then the call
        // to btnInqueritoClick at the end has opened the inquiry window. Each step checks its
        // window pointer and does nothing when that window is not open.
        if (modo == QLatin1String("nutrientes")) {
            // Day 1 from the choice, the reference panel in front, the report
            // written; then the window stays a while and everything closes.
            QTimer::singleShot(800, [relatorio] {
                if (frmInquerito)
                    frmInquerito->btnNutrientes->click();
            });
            QTimer::singleShot(1400, [] {
                if (frmEscolhaNutrientes)
                    frmEscolhaNutrientes->btnDia->click();
            });
            QTimer::singleShot(2000, [relatorio] {
                if (!frmNutrientes)
                    return;
                frmNutrientes->btnReferencias->click();
                // The comparisons are refreshed directly, so the reference panel shows results
                // before the picture is taken.
                frmNutrientes->AtualizaReferencias();
                if (!relatorio.isEmpty()) {
                    ui::runGuarded([relatorio] {
                        const report::Document& doc = frmNutrientes->frxNutrientes.prepare();
                        // The first page of the prepared report is written as a picture at 110.
                        doc.pageImage(0, 110).save(relatorio);
                    });
                }
            });
            // The nutrient window closes at 8000 ms, before the inquiry window closes at 8500 ms.
            QTimer::singleShot(8000, [] {
                if (frmNutrientes)
                    frmNutrientes->btnFecharClick();
            });
        }
        if (modo == QLatin1String("inquerito") && !relatorio.isEmpty()) {
            QTimer::singleShot(1000, [relatorio] {
                if (!frmInquerito)
                    return;
                ui::runGuarded([relatorio] {
                    // The report query is closed and given the code of the current inquiry before
                    // prepare. The report's own "qryConsulta" source gets the same parameter when
                    // it is a query source.
                    frmInquerito->datRelPlano.close();
                    frmInquerito->datRelPlano.setParam("INQ_COD__", frmInquerito->CodigoInquerito);
                    if (auto* q = dynamic_cast<report::QuerySource*>(frmInquerito->frxPlano.source("qryConsulta")))
                        q->setParam("INQ_COD__", frmInquerito->CodigoInquerito);
                    frmInquerito->frxPlano.prepare().pageImage(0, 110).save(relatorio);
                });
            });
        }
        // In nutrients mode, the inquiry window closes after the nutrient window. Otherwise it
        // closes at 6000 ms, after the report picture taken at 1000 ms.
        QTimer::singleShot(modo == QLatin1String("nutrientes") ? 8500 : 6000, [] {
            if (frmInquerito)
                frmInquerito->btnFecharClick();
        });
        ui::runGuarded([] { frmMenu->btnInqueritoClick(); });
    });
}

// Test tool: a clinic's database with a patient followed for a while, and
// the consultation window opened on it from the control panel, as a user
// sees it (for the screenshot under Xvfb).
//   tela_consultas <database file> [<report pdf>] [avaliacao|plano|cardapio|pediatria]
// With "avaliacao" the window shows the adult assessment tab of the latest
// consultation being changed, every measurement typed in and every result
// derived; with "plano" the latest consultation is being changed, with the
// portions window on top of the plan; with "cardapio" the menu window of the
// latest consultation stands on top, some foods highlighted and some left
// out, and its one-page report is written as the PDF (the other modes write
// none); with "pediatria" the pediatric tab of a 10-year-old boy's
// consultation with its references, two values outside them.

#include "app/untMenu.h"
#include "consultation/plano/GraficoPlano.h"
#include "consultation/plano/Porcoes.h"
#include "consultation/untConsultas.h"
#include "consultation/plano/untMontaCardapio.h"
#include "consultation/plano/untPorcionamento.h"
#include "calc/untFuncoes.h"
#include "platform/db/Database.h"
#include "TelaPainel.h"
#include "platform/ui/Errors.h"
#include "platform/ui/Fields.h"

#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <cstdio>

// The professional changes the latest consultation and types the
// measurements of the adult tab.
static void preencheAvaliacao()
{
    TfrmConsultas* c = frmConsultas;
    if (!c)
        return;
    c->PageControl1->setCurrentWidget(c->tabAvaliacao);
    c->btnAlterar->click();
    const std::pair<ui::NumberEdit*, double> medidas[] = {
        {c->txtDT, 15},   {c->txtDSE, 18}, {c->txtDSI, 20},         {c->txtDA, 25},
        {c->txtCA, 93.5}, {c->txtPB, 31},  {c->txtGorduraBIA, 22.5}, {c->txtCP, 17.5},
    };
    for (const auto& [campo, valor] : medidas)
        campo->setValue(valor);
    // Today's weighing, typed in the header: leaving the weight and the
    // stature derives what depends on them.
    c->txtPesoC->setValue(84.6);
    c->txtEstaturaExit();
    c->txtPesoCExit();
    c->txtIdadeAN->setFocus();
}

static void semeia(const QString& arquivo)
{
    db::Database database;
    database.open(arquivo);
    db::Transaction tr(database);
    db::Query::execute(tr, "UPDATE CONFIGURACOES SET CON_CLI__ = 'CLÍNICA BEM NUTRIR', CON_MED__ = 'DRA. HELENA MONTEIRO'");
    db::Query::execute(tr,
                       "INSERT INTO PACIENTES (PAC_COD__, PAC_NOM__, PAC_SEX__, PAC_NAS__, PAC_PES__, PAC_ETN__, PAC_VAL__, PAC_OBS_C) "
                       "VALUES (1, 'ROBERTO CARLOS DA SILVA', 'MASCULINO', '1978-04-12', 78, 'BRANCO', 150, "
                       "'HIPERTENSO, EM USO DE LOSARTANA. PREFERE CONSULTAS PELA MANHÃ.')");
    const double pesos[] = {94.2, 92.8, 91.5, 89.9, 88.6, 87.0, 86.4, 84.9};
    const char* niveis[] = {"SEDENTÁRIO", "SEDENTÁRIO", "POUCO ATIVO", "POUCO ATIVO", "ATIVO", "ATIVO", "ATIVO", "ATIVO"};
    db::Query ins(tr, "INSERT INTO CONSULTAS (CON_COD__, CON_PAC__, CON_DAT__, CON_MOD__, CON_PES_P, CON_IDA__, CON_PES__, "
                      "CON_EST__, CON_IMC__, CON_FIS__, CON_GET__, CON_TRI__, CON_CAB__) "
                      "VALUES (:COD, 1, :DAT, 'A', 78, :IDA, :PES, 1.78, :IMC, :FIS, :GET, :TRI, :CAB)");
    for (int i = 0; i < 8; ++i) {
        const QDate data = QDate(2023, 2, 6).addDays(i * 45);
        ins.setParam("COD", i + 1);
        ins.setParam("DAT", data);
        ins.setParam("IDA", CalculaIdade(QDate(1978, 4, 12), data));
        ins.setParam("PES", pesos[i]);
        ins.setParam("IMC", CalculaIMC(pesos[i], 1.78));
        ins.setParam("FIS", QString::fromUtf8(niveis[i]));
        ins.setParam("GET", 2400 - i * 50);
        ins.setParam("TRI", 22.0 - i);
        ins.setParam("CAB", 104.0 - i * 1.5);
        ins.exec();
    }
    // The latest consultation's plan: the default adult plan.
    struct {
        const char* refeicao;
        int grupo;
        double porcoes;
    } plano[] = {{"01 - CAFÉ DA MANHÃ", 1, 1}, {"01 - CAFÉ DA MANHÃ", 3, 1}, {"01 - CAFÉ DA MANHÃ", 5, 1},
                 {"01 - CAFÉ DA MANHÃ", 7, 1}, {"02 - COLAÇÃO", 1, 1},     {"02 - COLAÇÃO", 3, 1},
                 {"03 - ALMOÇO", 1, 1},       {"03 - ALMOÇO", 2, 1},       {"03 - ALMOÇO", 4, 2},
                 {"03 - ALMOÇO", 6, 1},       {"03 - ALMOÇO", 8, 1},       {"04 - LANCHE", 1, 1},
                 {"04 - LANCHE", 3, 1},       {"05 - JANTAR", 1, 1},       {"05 - JANTAR", 4, 1},
                 {"05 - JANTAR", 5, 1},       {"06 - CEIA", 1, 1},         {"06 - CEIA", 5, 1}};
    db::Query pla(tr, "INSERT INTO CONSULTAS_PLANO (PLA_CON__, PLA_REF__, PLA_ITE__, PLA_QTD__) VALUES (8, :REF, :ITE, :QTD)");
    for (const auto& p : plano) {
        pla.setParam("REF", QString::fromUtf8(p.refeicao));
        pla.setParam("ITE", p.grupo);
        pla.setParam("QTD", p.porcoes);
        pla.exec();
    }
    // Its menu: the standard adult foods, some highlighted, some left out.
    db::Query::execute(tr, "INSERT INTO CONSULTAS_CARDAPIO (CAR_CON__, CAR_ITE__, CAR_EXC__, CAR_DES__, CAR_MOD__) "
                           "SELECT 8, ITE_ITE__, ITE_EXC__, ITE_DES__, ITE_MOD__ FROM LISTAS_ITENS WHERE ITE_LIS__ = 0");
    db::Query::execute(tr, "UPDATE CONSULTAS_CARDAPIO SET CAR_DES__ = 1 WHERE CAR_CON__ = 8 AND CAR_ITE__ IN "
                           "(SELECT ITE_COD__ FROM REFERENCIAS_ITENS WHERE ITE_DES__ IN "
                           "('ARROZ, TIPO 1, COZIDO', 'FEIJÃO, CARIOCA, COZIDO', 'BANANA, PRATA, CRUA'))");
    db::Query::execute(tr, "UPDATE CONSULTAS_CARDAPIO SET CAR_EXC__ = 1 WHERE CAR_CON__ = 8 AND CAR_ITE__ IN "
                           "(SELECT ITE_COD__ FROM REFERENCIAS_ITENS WHERE ITE_DES__ IN "
                           "('MANDIOCA, COZIDA', 'MEL, DE ABELHA'))");

    // A boy of ten, followed in the pediatric module (his age in months,
    // CON_IDA_C, the database computes from the two dates: 126).
    db::Query::execute(tr,
                       "INSERT INTO PACIENTES (PAC_COD__, PAC_NOM__, PAC_SEX__, PAC_NAS__, PAC_PES__, PAC_ETN__, PAC_VAL__) "
                       "VALUES (2, 'LUCAS MENDES PEREIRA', 'MASCULINO', '2014-02-20', 36, 'BRANCO', 120)");
    const double peso = 38.4, estatura = 1.41;
    db::Query ped(tr, "INSERT INTO CONSULTAS (CON_COD__, CON_PAC__, CON_DAT__, CON_MOD__, CON_IDA__, CON_PES__, "
                      "CON_EST__, CON_IMC__, CON_TRI__, CON_ESC__, CON_RES__, CON_GOR_B, CON_PBR__, CON_CAB__, CON_GEB__, "
                      "CON_PRE_A, CON_GLI_J, CON_INS__, CON_COL_T, CON_HDL__, CON_LDL__, CON_TRI_C, CON_TSH__, CON_T4L__, "
                      "CON_FER__, CON_HEM__) "
                      "VALUES (9, 2, '2024-09-10', 'P', 10, :PES, :EST, :IMC, 19, 12, 560, :BIA, 22, 70, 1323, "
                      "'100X65', 88, 8, 185, 50, 113, 110, 2.1, 1.6, 40, 12.8)");
    ped.setParam("PES", peso);
    ped.setParam("EST", estatura);
    ped.setParam("IMC", CalculaIMC(peso, estatura));
    ped.setParam("BIA", CalculaGorduraBIA(10, 560, peso, estatura * 100));
    ped.exec();
    tr.commit();
    database.executeImmediate("ALTER SEQUENCE GEN_CONSULTAS_ID RESTART WITH 9");
}

int main(int argc, char** argv)
{
    return tela::executa(argc, argv, 1, "tela_consultas <database file> [<report> <mode>]", semeia,
                         [](const QStringList& args) {
        const QString pdf = args.value(1);
        const QString modo = args.value(2);
        const bool avaliacao = modo == QLatin1String("avaliacao");
        const bool plano = modo == QLatin1String("plano");
        const bool cardapio = modo == QLatin1String("cardapio");
        const int paciente = modo == QLatin1String("pediatria") ? 2 : 1;
        frmMenu->qryPacientes.locate("PAC_COD__", paciente);
        // Once the consultation window shows (however long the machine
        // takes), the mode's actions; then the window stays for a while and
        // the tool ends by itself.
        auto* espera = new QTimer(frmMenu);
        espera->setInterval(100);
        QObject::connect(espera, &QTimer::timeout, [espera, avaliacao, plano, cardapio, paciente, pdf] {
            if (!frmConsultas || !frmConsultas->isVisible())
                return;
            espera->stop();
            if (avaliacao)
                ui::runGuarded(preencheAvaliacao);
            if (paciente == 2)
                frmConsultas->PageControl1->setCurrentWidget(frmConsultas->tabAntropometria);
            if (plano)
                ui::runGuarded([] {
                    frmConsultas->btnAlterar->click();
                    frmConsultas->btnPorcoes->click();
                    // Two more portions of fruit at lunch.
                    frmPorcionamento->txtRefeicao->setCurrentIndex(4);
                    frmPorcionamento->Grupos->BotaoAdiciona(3)->click();
                    frmPorcionamento->Grupos->BotaoAdiciona(3)->click();
                    frmPorcionamento->move(frmConsultas->geometry().right() - frmPorcionamento->width() + 60,
                                           frmConsultas->geometry().top() + 20);
                    frmConsultas->GraficoPlano->MostraLinhasPorIdade(frmConsultas->txtIdadeC->value());
                });
            if (cardapio)
                // After this step: the menu window is modal and the timer
                // below must already run.
                QTimer::singleShot(0, [pdf] {
                    QTimer::singleShot(300, [pdf] {
                        ui::runGuarded([pdf] {
                            if (!frmMontaCardapio)
                                return;
                            frmMontaCardapio->move(frmConsultas->geometry().center() - frmMontaCardapio->rect().center());
                            QString erro;
                            if (!pdf.isEmpty() && !frmMontaCardapio->RelatorioCardapio(false).prepare().writePdf(pdf, &erro))
                                std::fprintf(stderr, "%s\n", qPrintable(erro));
                        });
                    });
                    ui::runGuarded([] { frmConsultas->btnMontaCardapio->click(); });
                });
            QTimer::singleShot(6000, [] {
                if (frmMontaCardapio)
                    frmMontaCardapio->btnFecharClick();
                if (frmConsultas) {
                    if (frmConsultas->EmEdicao())
                        ui::runGuarded([] { frmConsultas->btnCancelarClick(); });
                    frmConsultas->btnFecharClick();
                }
            });
        });
        espera->start();
        ui::runGuarded([] { frmMenu->btnConsultasClick(); });
    });
}

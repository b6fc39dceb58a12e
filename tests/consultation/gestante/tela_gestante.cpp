// Test tool: the pregnancy follow-up of a 1,65 m patient with the real gains
// typed for several weeks, opened from the control panel's way in as a user
// sees it (for the screenshot under Xvfb).
//   tela_gestante <database file>

#include "TelaPainel.h"

#include "app/untMenu.h"
#include "consultation/gestante/untEstatura.h"
#include "consultation/gestante/untGestante.h"
#include "platform/db/Database.h"
#include "platform/ui/Errors.h"
#include "platform/ui/Windows.h"

#include <QLabel>
#include <QTimer>
#include <cstdio>

static void semeia(const QString& arquivo)
{
    db::Database database;
    database.open(arquivo);
    db::Transaction tr(database);
    db::Query::execute(tr, "INSERT INTO PACIENTES (PAC_COD__, PAC_NOM__, PAC_SEX__, PAC_NAS__, PAC_VAL__) "
                           "VALUES (1, 'CAROLINA MENDES RIBEIRO', 'FEMININO', '1992-05-14', 150)");
    db::Query::execute(tr, "INSERT INTO GESTANTES (GES_COD__, GES_INC__, GES_PAC__, GES_EST__, GES_PPG__) "
                           "VALUES (1, '2024-02-05', 1, 1.65, 59.5)");
    const struct { int semana; double kg; } reais[] = {{8, 0.4}, {12, 1.1}, {16, 2.3}, {20, 4.0}, {24, 5.6}, {28, 7.5}};
    db::Query ins(tr, "INSERT INTO GESTANTES_PESOS (PES_GES__, PES_SEM__, PES_ESP_P, PES_ESP_K, PES_REA__) "
                      "VALUES (1, :S, :P, :K, :R)");
    for (int w = 0; w <= 40; ++w) {
        double real = 0;
        for (const auto& r : reais)
            if (r.semana == w)
                real = r.kg;
        ins.setParam("S", w);
        ins.setParam("P", TfrmEstatura::P[w]);
        ins.setParam("K", TfrmEstatura::GanhoEsperado(1.65, w));
        ins.setParam("R", real);
        ins.exec();
    }
    tr.commit();
    database.executeImmediate("ALTER SEQUENCE GEN_GESTANTES_ID RESTART WITH 1");
}

int main(int argc, char** argv)
{
    return tela::executa(argc, argv, 1, "tela_gestante <database file>", semeia, [](const QStringList&) {
        ui::runGuarded([] {
            TfrmGestante* g = ui::createOnce(frmGestante, static_cast<QWidget*>(frmMenu));
            g->CodigoPaciente = 1;
            g->lblPaciente->setText(QStringLiteral("CAROLINA MENDES RIBEIRO"));
            g->CodigoAcompanhamento = 1;
            g->CarregaRegistro(1);
            // The window stays for a while, then the tool ends by itself.
            QTimer::singleShot(6000, [] {
                if (frmGestante)
                    frmGestante->btnSairClick();
            });
            ui::showModal(g);
        });
    });
}

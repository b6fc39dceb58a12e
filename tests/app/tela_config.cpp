// Test tool: the settings window opened from the control panel and its
// general tab filled in by a new clinic (logo, header, footer, colour
// printing, names, e-mail, database location), as a user sees it before
// "Confirmar" (for the screenshot under Xvfb). With "plano" the window opens
// the plan-template editor instead, showing a template of the clinic with
// its grouped grid and chart.
//   tela_config <database file> [<report pdf, not written>] [plano]

#include "app/untConfig.h"
#include "app/untMenu.h"
#include "app/paciente/untPaciente.h"
#include "calc/untFuncoes.h"
#include "consultation/plano/Refeicoes.h"
#include "consultation/plano/untMontaPlano.h"
#include "platform/db/Database.h"
#include "TelaPainel.h"
#include "platform/ui/Errors.h"
#include "platform/ui/Fields.h"

#include <QAbstractButton>
#include <QBuffer>
#include <QButtonGroup>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <cstdio>

// The clinic's logo: a JPEG such as a user would load from a file.
static QByteArray logotipo()
{
    QImage img(300, 220, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(46, 139, 87));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QRect(40, 10, 220, 160));
    p.setBrush(QColor(255, 200, 40));
    p.drawEllipse(QRect(175, 30, 50, 50));
    p.setPen(Qt::white);
    p.setFont(QFont(QStringLiteral("Arial"), 44, QFont::Bold));
    p.drawText(QRect(40, 10, 220, 160), Qt::AlignCenter, QStringLiteral("BN"));
    p.setPen(QColor(46, 139, 87));
    p.setFont(QFont(QStringLiteral("Arial"), 18, QFont::Bold));
    p.drawText(QRect(0, 175, 300, 40), Qt::AlignCenter, QStringLiteral("BEM NUTRIR"));
    p.end();
    QByteArray b;
    QBuffer buf(&b);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "JPG", 90);
    return b;
}

// A weight-loss template of about 1700 kcal on the delivered adult menu list (0).
static void semeiaModelo(const QString& arquivo)
{
    db::Database banco;
    banco.open(arquivo);
    db::Transaction tr(banco);
    db::Query::execute(tr, "INSERT INTO PLANOS_GRUPO (DESCRICAO) VALUES ('EMAGRECIMENTO')");
    db::Query::execute(tr, "INSERT INTO PLANOS (PLA_COD__, PLA_GRU__, PLA_DES__, PLA_MOD__, PLA_CAR__, PLA_OBS__) "
                           "VALUES (1, 'EMAGRECIMENTO', 'REEDUCAÇÃO ALIMENTAR 1700 KCAL', 'A', 0, 'BEBER 2 LITROS DE ÁGUA POR DIA')");
    const struct {
        int refeicao, grupo;
        double porcoes;
    } porcoes[] = {{0, 1, 1}, {0, 3, 1}, {0, 5, 1}, {2, 3, 1},  {4, 1, 2}, {4, 2, 1}, {4, 4, 2}, {4, 6, 1},
                   {6, 1, 1}, {6, 5, 1}, {8, 1, 1}, {8, 4, 2}, {8, 6, 1}, {10, 5, 0.5}};
    db::Query config(tr, "SELECT * FROM CONFIGURACOES");
    config.open();
    db::Query ins(tr, "INSERT INTO PLANOS_ITENS (ITE_PLA__, ITE_REF__, ITE_ITE__, ITE_QTD__) VALUES (1, :REF, :ITE, :QTD)");
    for (const auto& p : porcoes) {
        ins.setParam("REF", plano::RotuloRefeicao(p.refeicao, config));
        ins.setParam("ITE", p.grupo);
        ins.setParam("QTD", p.porcoes);
        ins.exec();
    }
    tr.commit();
    banco.executeImmediate("ALTER SEQUENCE GEN_PLANOS_ID RESTART WITH 1");
}

int main(int argc, char** argv)
{
    // With "plano" (third argument) a template to edit is seeded.
    const bool plano = argc > 3 && QByteArray(argv[3]) == "plano";
    const auto semeia = [plano](const QString& arquivo) {
        if (plano)
            semeiaModelo(arquivo);
    };
    return tela::executa(argc, argv, 1, "tela_config <database file>", semeia, [plano](const QStringList&) {
        QTimer::singleShot(300, [plano] {
            if (!frmConfig)
                return;
            if (plano) {
                QTimer::singleShot(300, [] {
                    if (!frmMontaPlano)
                        return;
                    ui::runGuarded([] {
                        frmMontaPlano->AbreRegistro(1);
                        frmMontaPlano->Selecionar();
                    });
                    QTimer::singleShot(6000, [] {
                        if (frmMontaPlano)
                            frmMontaPlano->btnFecharClick();
                        if (frmConfig)
                            frmConfig->btnFecharClick();
                    });
                });
                ui::runGuarded([] { frmConfig->btnManutencaoPlanosClick(); });
                return;
            }
            ui::runGuarded([] {
                TfrmConfig* c = frmConfig;
                c->btnAlterarClick();
                c->txtFoto->setBytes(logotipo());
                c->txtCabecalho->setText(QStringLiteral("CLÍNICA BEM NUTRIR - NUTRIÇÃO CLÍNICA E ESPORTIVA\n"
                                                        "Dra. Helena Monteiro - CRN-3 12345"));
                c->txtRodape->setText(QStringLiteral("Rua das Flores, 120 - Centro - Campinas/SP - (19) 3232-4545"));
                c->radCor->button(1)->setChecked(true);
                c->txtClinica->setText(QStringLiteral("Clínica Bem Nutrir"));
                c->txtMedico->setText(QStringLiteral("Dra. Helena Monteiro"));
                c->txtEmail->setText(QStringLiteral("Contato@BemNutrir.com.br"));
                c->txtCaminhoBD->setText(QStringLiteral("consultorio:/var/lib/selko/DADOS.FDB"));
                c->txtClinica->setFocus();
            });
            // The window stays for a while, then the tool ends by itself.
            QTimer::singleShot(6000, [] {
                if (!frmConfig)
                    return;
                ui::runGuarded([] {
                    frmConfig->btnCancelarClick();
                    frmConfig->btnFecharClick();
                });
            });
        });
        ui::runGuarded([] { frmMenu->btnConfiguracaoClick(); });
    });
}

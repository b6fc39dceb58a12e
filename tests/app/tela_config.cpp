// Test tool: the settings window opened from the control panel and its
// general tab filled in by a new clinic (logo, header, footer, colour
// printing, names, e-mail, database location), as a user sees it before
// "Confirmar" (for the screenshot under Xvfb).
//   tela_config <database file>

#include "app/untConfig.h"
#include "app/untMenu.h"
#include "app/untPaciente.h"
#include "calc/untFuncoes.h"
#include "platform/os/Termination.h"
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

int main(int argc, char** argv)
{
    os::quitOnTerminationSignals();
    ui::Application app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: tela_config <database file>\n");
        return 2;
    }
    const QString arquivo = QString::fromLocal8Bit(argv[1]);
    GravaValorChave(ChavePrograma, true, "CaminhoBD", arquivo);
    TfrmMenu::TempoSplash = 0;
    frmMenu = new TfrmMenu;
    frmMenu->show();
    QTimer::singleShot(300, frmMenu, [] {
        QTimer::singleShot(300, [] {
            if (!frmConfig)
                return;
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
        QCoreApplication::exit(0); // without the panel's closing question
    });
    const int rc = app.exec();
    frmMenu->setAttribute(Qt::WA_DeleteOnClose, false);
    delete frmMenu;
    return rc;
}

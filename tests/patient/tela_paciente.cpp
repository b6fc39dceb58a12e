// Shows the patient record filled with a patient and a photograph, on a
// fresh copy of the delivered database, for a screenshot under Xvfb
// (screenshot.sh). Prints "pronto" once the window (and, below, the error
// box) is on the screen, and ends on SIGTERM the way the program does (the
// database engine must not see the signal: it would stop the engine under
// the open connections and leave the closing connection spinning), or after
// the given number of milliseconds (default 8000).
// With "em-uso" after the time, another connection (a second workstation)
// is editing the patient, and "Alterar" is pressed: the screen shows the
// "in use" error box over the record.

#include "AppTestSupport.h"

#include "app/untMenu.h"
#include "app/paciente/untPaciente.h"
#include "platform/db/Database.h"
#include "platform/db/RowLock.h"
#include "platform/os/Termination.h"
#include "platform/ui/Errors.h"
#include "platform/ui/Fields.h"

#include <QBuffer>
#include <QPainter>
#include <QPushButton>
#include <QRadialGradient>
#include <QTimer>
#include <cstdio>
#include <memory>

namespace {

// A portrait drawn here: a head and shoulders on a blue background.
QByteArray retrato()
{
    QImage img(300, 375, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient fundo(0, 0, 0, 375);
    fundo.setColorAt(0, QColor(120, 160, 210));
    fundo.setColorAt(1, QColor(60, 90, 150));
    p.fillRect(img.rect(), fundo);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(40, 60, 90));
    p.drawEllipse(QRectF(35, 250, 230, 220)); // shoulders
    p.setBrush(QColor(225, 185, 150));
    p.drawRect(QRectF(125, 200, 50, 70)); // neck
    QRadialGradient rosto(QPointF(140, 140), 110);
    rosto.setColorAt(0, QColor(240, 205, 170));
    rosto.setColorAt(1, QColor(205, 160, 125));
    p.setBrush(rosto);
    p.drawEllipse(QRectF(85, 70, 130, 160)); // face
    p.setBrush(QColor(70, 45, 30));
    p.drawChord(QRectF(80, 55, 140, 120), 0, 180 * 16); // hair
    p.setBrush(QColor(50, 40, 35));
    p.drawEllipse(QRectF(118, 135, 14, 9));
    p.drawEllipse(QRectF(168, 135, 14, 9));
    p.setPen(QPen(QColor(160, 80, 70), 3, Qt::SolidLine, Qt::RoundCap));
    p.drawArc(QRectF(128, 170, 44, 26), 200 * 16, 140 * 16);
    p.end();
    QByteArray bytes;
    QBuffer b(&bytes);
    b.open(QIODevice::WriteOnly);
    img.save(&b, "JPEG", 92);
    return bytes;
}

} // namespace

int main(int argc, char** argv)
{
    os::quitOnTerminationSignals(); // before any other thread starts
    ui::Application app(argc, argv);
    const int duracao = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 8000;
    const bool emUso = argc > 2 && QByteArray(argv[2]) == "em-uso";

    apptest::PainelTeste painel({{27, "ANA CAROLINA MENDES", "FEMININO", QDate(1986, 9, 14), "(11) 3456-7890"}});
    {
        db::Database database;
        database.open(painel.banco().path());
        db::Transaction tr(database);
        db::Query::execute(tr, "INSERT INTO FORMA_PAGTO (DESCRICAO) VALUES ('UNIMED')");
        db::Query::execute(tr,
            "UPDATE PACIENTES SET PAC_INC__ = '2024-02-05', PAC_ETN__ = 'BRANCO', PAC_PES__ = 62, "
            "PAC_END__ = 'RUA DAS PALMEIRAS, 245 - APTO 32', PAC_CID__ = 'CAMPINAS', PAC_UF__ = 'SP', "
            "PAC_BAI__ = 'CAMBUI', PAC_CEP__ = '13.025-320', PAC_FON_2 = '(  )     -    ', "
            "PAC_FON_3 = '(  )     -    ', PAC_CEL__ = '(19) 9812-3456', PAC_EMA__ = 'ana.mendes@exemplo.com.br', "
            "PAC_CON__ = 'UNIMED', PAC_VAL__ = 180, PAC_OBS_C = :OBSC, PAC_OBS__ = :OBS, PAC_FOT__ = :FOTO "
            "WHERE PAC_COD__ = 27",
            {{"OBSC", QString::fromUtf8("PREFERE CONSULTAS NO PERÍODO DA TARDE.\nINDICADA PELA DRA. LÚCIA.")},
             {"OBS", QString::fromUtf8("05/02/2024: OBJETIVO - REEDUCAÇÃO ALIMENTAR E PERDA DE 6 KG.\n"
                                       "04/03/2024: PERDEU 1,8 KG. MANTER PLANO.")},
             {"FOTO", retrato()}});
        tr.commit();
    }
    painel.menu()->ReabrePacientes();

    TfrmPaciente* w = ui::createOnce(frmPaciente, painel.menu());
    w->CarregarFormas();
    w->Selecionar(27);
    w->move(40, 30);
    w->show();
    w->raise();
    w->activateWindow();
    w->txtCodigo->setFocus();
    w->txtCodigo->selectAll();

    // The other workstation: its own connection, editing the same patient.
    db::Database outraEstacao;
    std::unique_ptr<db::Transaction> edicao;
    if (emUso) {
        outraEstacao.open(painel.banco().path());
        edicao = std::make_unique<db::Transaction>(outraEstacao);
        db::lockRow(*edicao, "PACIENTES", {{"PAC_COD__", 27}});
        // The error box runs its own loop until the program ends.
        QTimer::singleShot(300, w, [w] { w->btnAlterar->click(); });
    }
    // Ready when what is to be seen is shown, however long a busy machine
    // takes; the short wait after it lets the screen be painted.
    auto* espera = new QTimer(&app);
    QObject::connect(espera, &QTimer::timeout, &app, [espera, w, emUso] {
        QWidget* caixa = QApplication::activeModalWidget();
        if (!w->isVisible() || (emUso && (!caixa || caixa == w || !caixa->isVisible())))
            return;
        espera->stop();
        QTimer::singleShot(500, [] {
            std::printf("pronto\n");
            std::fflush(stdout);
        });
    });
    espera->start(100);
    QTimer::singleShot(duracao, &app, [w] {
        // An open error box is closed first; the window goes once its
        // handler has returned.
        if (QWidget* caixa = QApplication::activeModalWidget(); caixa && caixa != w)
            caixa->close();
        QTimer::singleShot(200, w, [w] {
            w->done(0);
            delete w;
            QCoreApplication::quit();
        });
    });
    const int r = app.exec();
    edicao.reset();
    return r;
}

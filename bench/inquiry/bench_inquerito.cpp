// The inquiry window of a patient whose latest inquiry has 7 days of 160
// foods each (every meal of the day), among 200,000 realistic patients
// (bench/common/Pacientes.h): from "Inquerito" in the control panel to the
// window drawn with day 1 of that inquiry, the first opening of a process
// (each in a fresh process of its own, the panel shown before) and warm
// (the same process again). Floors, in the same run: the statements the
// opening runs (the patient, the inquiries, the day's foods and the day's
// sums) fetched directly. Prints rows of bench/run's table; offscreen unless
// QT_QPA_PLATFORM says otherwise (bench/run runs it under its Xvfb when it
// has one).
//
//   bench_inquerito [--pacientes 200000] [--alimentos 160]

#include "app/untMenu.h"
#include "calc/untFuncoes.h"
#include "consultation/plano/Refeicoes.h"
#include "inquiry/untInquerito.h"
#include "platform/db/Database.h"
#include "platform/ui/Errors.h"
#include "platform/ui/Windows.h"

#include "bench/common/FloorFetch.h"
#include "bench/common/Pacientes.h"
#include "bench/common/Tabela.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QWindow>

#include <cstdio>

namespace {

constexpr int kDias = 7;

// Waits until the window is drawn: under X, until the server has exposed
// it; then its paints done (and, under X, taken by the server).
void desenhada(QWidget& w)
{
    QCoreApplication::processEvents();
    if (QGuiApplication::platformName() == QLatin1String("xcb") && w.windowHandle()) {
        QElapsedTimer limite;
        limite.start();
        while (!w.windowHandle()->isExposed() && limite.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
    }
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        QGuiApplication::sync();
}

QString ondeRodou()
{
    return QGuiApplication::platformName() == QLatin1String("xcb") ? QStringLiteral("under X")
                                                                    : QStringLiteral("offscreen");
}

// The patient of code `paciente`: an older inquiry of one day, and the
// latest of 7 days with `alimentos` foods each, spread over the 14 meals.
void semeia(db::Database& banco, int paciente, int alimentos)
{
    db::Transaction tr(banco);
    db::Query::execute(tr, "INSERT INTO PACIENTES (PAC_COD__, PAC_NOM__, PAC_SEX__, PAC_NAS__, PAC_PES__, PAC_ETN__, PAC_VAL__) "
                           "VALUES (:P, 'PACIENTE DO INQUÉRITO', 'FEMININO', '1975-05-01', 62, 'BRANCO', 100)",
                       {{"P", paciente}});
    db::Query inq(tr, "INSERT INTO INQUERITOS (INQ_COD__, INQ_PAC__, INQ_DAT__, INQ_IDA__, INQ_DIA__, INQ_PES__, INQ_OBS__) "
                      "VALUES (:COD, :PAC, :DAT, 45, :DIA, 62, 'OBSERVAÇÃO DO INQUÉRITO')");
    for (const auto& [codigo, dias, data] : {std::tuple{1, 1, QDate(2020, 3, 1)}, std::tuple{2, kDias, QDate(2021, 3, 1)}}) {
        inq.setParam("COD", codigo);
        inq.setParam("PAC", paciente);
        inq.setParam("DAT", data);
        inq.setParam("DIA", dias);
        inq.exec();
    }
    db::Query ent(tr, "INSERT INTO INQUERITOS_PLANOS (INP_INQ__, INP_DIA__, INP_REF__, INP_ALI__, INP_MED__, INP_QTD__, INP_QTD_G) "
                      "VALUES (2, :DIA, :REF, :ALI, 'ENTRAR COM A QUANTIDADE EM GRAMAS', 1, :GR)");
    for (int dia = 1; dia <= kDias; ++dia)
        for (int i = 0; i < alimentos; ++i) {
            ent.setParam("DIA", dia);
            ent.setParam("REF", plano::RotuloRefeicao(i * 14 / alimentos));
            ent.setParam("ALI", 1 + (i * 37 + dia) % 590);
            ent.setParam("GR", 20.0 + (i % 9) * 15);
            ent.exec();
        }
    db::Query::execute(tr, "ALTER SEQUENCE GEN_INQUERITOS_ID RESTART WITH 10");
    tr.commit();
}

TfrmMenu* mostraPainel()
{
    TfrmMenu::TempoSplash = 0;
    TfrmMenu* menu = ui::createOnce(frmMenu);
    menu->show();
    desenhada(*menu);
    menu->qryPacientes.waitForKeyPositions(30000);
    QCoreApplication::processEvents();
    return menu;
}

// "Inquerito" on patient `paciente` to the window drawn, `vezes` times;
// the ms of each; -1 when it did not show day 1 of the latest inquiry.
QList<double> abre(TfrmMenu* menu, int paciente, int vezes, int alimentos)
{
    QList<double> ms;
    QElapsedTimer t;
    ui::ScopedModalRunner runner([&](QDialog& d) {
        auto* w = qobject_cast<TfrmInquerito*>(&d);
        if (!w)
            return;
        desenhada(*w);
        const double v = t.nsecsElapsed() / 1e6;
        ms.append(w->CodigoInquerito == 2 && w->datPlano.recordCount() == alimentos ? v : -1);
        w->btnFecharClick();
    });
    for (int i = 0; i < vezes; ++i) {
        menu->qryPacientes.locate("PAC_COD__", paciente);
        QCoreApplication::processEvents();
        t.start();
        menu->btnInquerito->click();
        ui::processDeferredDeletes();
    }
    return ms;
}

int filho(const QString& banco, int paciente, int alimentos, int argc, char** argv)
{
    ui::Application app(argc, argv);
    app.setQuitOnLastWindowClosed(false);
    GravaValorChave(ChavePrograma, true, "CaminhoBD", banco);
    TfrmMenu* menu = mostraPainel();
    const QList<double> ms = abre(menu, paciente, 1, alimentos);
    menu->setAttribute(Qt::WA_DeleteOnClose, false);
    frmMenu = nullptr;
    delete menu;
    if (ms.isEmpty() || ms.first() < 0) {
        std::fprintf(stderr, "the window did not show day 1 of the latest inquiry\n");
        return 1;
    }
    std::printf("%.3f\n", ms.first());
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir dir;
    if (qEnvironmentVariableIsEmpty("XDG_CONFIG_HOME"))
        qputenv("XDG_CONFIG_HOME", dir.filePath("config").toLocal8Bit());
    if (argc >= 5 && qstrcmp(argv[1], "--filho") == 0)
        return filho(QString::fromLocal8Bit(argv[2]), atoi(argv[3]), atoi(argv[4]), argc, argv);
    ui::Application app(argc, argv);
    app.setQuitOnLastWindowClosed(false);
    const QStringList args = app.arguments();
    int outros = 200000, alimentos = 160;
    if (const int i = args.indexOf("--pacientes"); i >= 0 && i + 1 < args.size())
        outros = args[i + 1].toInt();
    if (const int i = args.indexOf("--alimentos"); i >= 0 && i + 1 < args.size())
        alimentos = args[i + 1].toInt();
    const QString path = dir.filePath("DADOS.FDB");
    if (!QFile::copy(QStringLiteral(SELKO_TEMPLATE_DB), path)) {
        std::fprintf(stderr, "cannot copy %s\n", SELKO_TEMPLATE_DB);
        return 1;
    }
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    const int paciente = outros + 1000;
    try {
        db::Database database;
        database.open(path);
        bench::inserePacientes(database, 1, [&](int p) { return p <= outros; });
        semeia(database, paciente, alimentos);
        GravaValorChave(ChavePrograma, true, "CaminhoBD", path);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    constexpr int kVezes = 5;
    bench::Amostras primeira, quente;
    for (int i = 0; i < kVezes; ++i) {
        QProcess p;
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p.start(QCoreApplication::applicationFilePath(),
                {"--filho", path, QString::number(paciente), QString::number(alimentos)});
        p.waitForFinished(-1);
        bool ok = false;
        const double ms = QString::fromLatin1(p.readAllStandardOutput()).trimmed().toDouble(&ok);
        if (ok && p.exitCode() == 0)
            primeira.junta(ms);
    }
    TfrmMenu* menu = mostraPainel();
    const QList<double> vezes = abre(menu, paciente, kVezes + 1, alimentos);
    bool erro = vezes.size() != kVezes + 1;
    for (int i = 1; i < vezes.size(); ++i) {
        if (vezes[i] < 0)
            erro = true;
        else
            quente.junta(vezes[i]);
    }
    menu->setAttribute(Qt::WA_DeleteOnClose, false);
    frmMenu = nullptr;
    delete menu;
    if (erro)
        std::fprintf(stderr, "the window did not show day 1 of the latest inquiry\n");

    // The floor: what the opening reads, fetched directly.
    bench::Amostras piso;
    {
        db::Database database;
        database.open(path);
        const QList<QByteArray> sqls = {
            QStringLiteral("SELECT * FROM PACIENTES WHERE PAC_COD__ = %1").arg(paciente).toLatin1(),
            QStringLiteral("SELECT * FROM INQUERITOS WHERE INQ_PAC__ = %1 ORDER BY INQ_DAT__").arg(paciente).toLatin1(),
            QByteArray("SELECT INP_COD__, INP_INQ__, INP_DIA__, INP_REF__, ALI_NOM__, INP_MED__, INP_QTD__, INP_QTD_G, "
                       "ALI_KCA__ / 100 * INP_QTD_G FROM INQUERITOS_PLANOS JOIN INQUERITO_ALIMENTOS ON INP_ALI__ = ALI_COD__ "
                       "WHERE INP_INQ__ = 2 AND INP_DIA__ = 1 ORDER BY 3, 4, 1"),
            QByteArray("SELECT SUM(ALI_KCA__ / 100 * INP_QTD_G), SUM(ALI_PRO__ / 100 * INP_QTD_G), SUM(ALI_LIP__ / 100 * INP_QTD_G), "
                       "SUM(ALI_GLI__ / 100 * INP_QTD_G) FROM INQUERITOS_PLANOS JOIN INQUERITO_ALIMENTOS ON INP_ALI__ = ALI_COD__ "
                       "WHERE INP_INQ__ = 2 AND INP_DIA__ = 1"),
        };
        for (const QByteArray& s : sqls)
            bench::floorFetch(database, s.constData());
        for (int i = 0; i < kVezes; ++i) {
            double soma = 0;
            for (const QByteArray& s : sqls)
                soma += bench::floorFetch(database, s.constData());
            piso.junta(soma);
        }
    }
    const QString dados = QStringLiteral("%1 days x %2 foods, among %3 patients, %4").arg(kDias).arg(alimentos).arg(outros).arg(ondeRodou());
    bench::linha("inquiry window, 'Inquerito' in the panel to the window drawn, first in a fresh process", dados, primeira,
                 "ms", piso.mediana(), "its statements fetched directly", QStringLiteral("< 300 ms"),
                 int(!primeira.vazia() && primeira.mediana() < 300));
    bench::linha("inquiry window, 'Inquerito' in the panel to the window drawn (warm)", dados, quente, "ms", piso.mediana(),
                 "its statements fetched directly", QStringLiteral("< 300 ms"), int(!quente.vazia() && quente.mediana() < 300));
    return 0;
}

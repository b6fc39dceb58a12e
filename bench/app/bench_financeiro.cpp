// The financial search over five years of paid consultations (about 40,000
// a year) of 5,000 realistic patients (bench/common/Pacientes.h), each
// consultation with its measures, activity and payment: from "Imprimir
// Pesquisa" to the prepared report, as the output dialog gets it, for one
// month, one year and five years, with the process's peak memory after the
// year and after the five years (each prepared twice); the floor is the
// search's statement run alone. Prints rows of bench/run's table.
//
//   bench_financeiro [consultations]

#include "app/untImprimir.h"
#include "app/untMenu.h"
#include "app/untPesquisas.h"
#include "calc/untFuncoes.h"
#include "platform/db/Database.h"
#include "platform/report/Document.h"
#include "platform/report/Report.h"
#include "platform/ui/Errors.h"
#include "platform/ui/Fields.h"
#include "platform/ui/Windows.h"

#include "bench/common/Pacientes.h"
#include "bench/common/Tabela.h"

#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>

#include <cstdio>

namespace {

struct Medida {
    double ms = 0;
    double consulta = 0; // the statement alone
    int linhas = 0;
    int paginas = 0;
};

Medida imprime(TfrmPesquisas* janela)
{
    Medida m;
    ui::ScopedModalRunner runner([&m](QDialog& d) {
        if (auto* imp = qobject_cast<TfrmImprimir*>(&d))
            m.paginas = imp->frxRelatorio->prepare().pageCount();
    });
    QElapsedTimer t;
    t.start();
    janela->btnImprimirPesquisa->click();
    m.ms = t.nsecsElapsed() / 1e6;
    m.linhas = janela->qryFinanceiro.recordCount();
    t.restart();
    janela->AbreFinanceiro(janela->txtFinanceiroI->date(), janela->txtFinanceiroF->date());
    m.consulta = t.nsecsElapsed() / 1e6;
    return m;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir dir;
    qputenv("XDG_CONFIG_HOME", dir.filePath("config").toLocal8Bit());
    ui::Application app(argc, argv);
    app.setQuitOnLastWindowClosed(false);
    const int consultas = argc > 1 ? atoi(argv[1]) : 200000;
    const int pacientes = 5000;
    const QString path = dir.filePath("DADOS.FDB");
    QFile::copy(SELKO_TEMPLATE_DB, path);
    QFile(path).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    {
        db::Database database;
        database.open(path);
        bench::inserePacientes(database, 1, [&](int p) { return p <= pacientes; });
        db::Transaction tr(database);
        db::Query::execute(tr, "INSERT INTO FORMA_PAGTO (DESCRICAO) VALUES ('CHEQUE')");
        // Paid consultations spread over five years from 2010 on.
        db::Query con(tr, "INSERT INTO CONSULTAS (CON_COD__, CON_PAC__, CON_DAT__, CON_MOD__, CON_PES__, CON_EST__, "
                          "CON_IMC__, CON_FIS__, CON_GET__, CON_CAB__, CON_PBR__, CON_IDA__, CON_DAT_B, CON_VAL__, CON_FOR_P) "
                          "VALUES (:COD, :PAC, :DAT, 'A', :PES, 1.65, :IMC, 'ATIVO', 1800, 88, 29, 40, :DAT, :VAL, :FOR)");
        const QDate inicio(2010, 1, 1);
        for (int i = 1; i <= consultas; ++i) {
            const double peso = 55 + i % 41;
            con.setParam("COD", i);
            con.setParam("PAC", 1 + i % pacientes);
            con.setParam("DAT", inicio.addDays((i * 1826LL) / consultas));
            con.setParam("PES", peso);
            con.setParam("IMC", CalculaIMC(peso, 1.65));
            con.setParam("VAL", QVariant::fromValue(db::Money::fromDouble(100 + i % 90)));
            con.setParam("FOR", i % 3 ? "DINHEIRO" : "CHEQUE");
            con.exec();
        }
        tr.commit();
    }
    GravaValorChave(ChavePrograma, true, "CaminhoBD", path);
    TfrmMenu::TempoSplash = 0;
    ui::createOnce(frmMenu);

    struct Periodo {
        const char* nome;
        QDate inicial, final;
        int vezes;
    };
    const Periodo periodos[] = {{"one month", {2012, 6, 1}, {2012, 6, 30}, 5},
                                {"one year", {2012, 1, 1}, {2012, 12, 31}, 5},
                                {"five years", {2010, 1, 1}, {2014, 12, 31}, 5}};
    for (const Periodo& p : periodos) {
        TfrmPesquisas* janela = ui::createOnce(frmPesquisas, static_cast<QWidget*>(frmMenu));
        janela->txtFinanceiroI->setDate(p.inicial);
        janela->txtFinanceiroF->setDate(p.final);
        bench::Amostras tempo, piso;
        Medida m;
        for (int i = 0; i < p.vezes; ++i) {
            m = imprime(janela);
            tempo.junta(m.ms);
            piso.junta(m.consulta);
        }
        delete janela;
        const QString dados = QStringLiteral("%1 of %2 paid consultations: %3 payments, %4 pages")
                                  .arg(p.nome).arg(consultas).arg(m.linhas).arg(m.paginas);
        const bool longo = m.paginas >= 1000;
        bench::linha("financial search: 'Imprimir Pesquisa' to the report prepared", dados, tempo, "ms", piso.mediana(),
                     "the search's statement alone", longo ? QStringLiteral("first page shown < 1 s") : QStringLiteral("< 1 s"),
                     int(tempo.mediana() < 1000));
        bench::Amostras pico;
        pico.junta(bench::memoriaKb("VmHWM:") / 1024.0);
        bench::linha("financial search: peak memory of the process so far", dados, pico, "MB", 0, {},
                     m.paginas >= 4000 ? QStringLiteral("< 150 MB at about 5,000 pages") : QString(),
                     m.paginas >= 4000 ? int(pico.mediana() < 150) : -1);
    }
    frmMenu->setAttribute(Qt::WA_DeleteOnClose, false);
    TfrmMenu* m = frmMenu;
    frmMenu = nullptr;
    delete m;
    return 0;
}

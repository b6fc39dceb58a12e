// The financial search over 200,000 paid consultations: time from "Imprimir
// Pesquisa" for one month (every payment form) to the prepared report, as
// the output dialog gets it, with the index on the payment date and without.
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
        db::Transaction tr(database);
        db::Query::execute(tr, "INSERT INTO FORMA_PAGTO (DESCRICAO) VALUES ('CHEQUE')");
        db::Query pac(tr, "INSERT INTO PACIENTES (PAC_COD__, PAC_NOM__, PAC_SEX__, PAC_VAL__) VALUES (:COD, :NOM, 'FEMININO', 150)");
        for (int i = 1; i <= pacientes; ++i) {
            pac.setParam("COD", i);
            pac.setParam("NOM", QStringLiteral("PACIENTE %1").arg(i, 6, 10, QChar('0')));
            pac.exec();
        }
        // Paid consultations spread over five years: about 3,300 a month.
        db::Query con(tr, "INSERT INTO CONSULTAS (CON_COD__, CON_PAC__, CON_DAT__, CON_MOD__, CON_PES__, CON_DAT_B, "
                          "CON_VAL__, CON_FOR_P) VALUES (:COD, :PAC, :DAT, 'A', 70, :DAT, :VAL, :FOR)");
        const QDate inicio(2010, 1, 1);
        for (int i = 1; i <= consultas; ++i) {
            con.setParam("COD", i);
            con.setParam("PAC", 1 + i % pacientes);
            con.setParam("DAT", inicio.addDays((i * 1826LL) / consultas));
            con.setParam("VAL", QVariant::fromValue(db::Money::fromDouble(100 + i % 90)));
            con.setParam("FOR", i % 3 ? "DINHEIRO" : "CHEQUE");
            con.exec();
        }
        tr.commit();
    }
    GravaValorChave(ChavePrograma, true, "CaminhoBD", path);
    TfrmMenu::TempoSplash = 0;
    ui::createOnce(frmMenu);

    auto mede = [] {
        TfrmPesquisas* janela = ui::createOnce(frmPesquisas, static_cast<QWidget*>(frmMenu));
        janela->txtFinanceiroI->setDate(QDate(2012, 6, 1));
        janela->txtFinanceiroF->setDate(QDate(2012, 6, 30));
        imprime(janela); // warm the cache
        const Medida m = imprime(janela);
        delete janela;
        return m;
    };
    const Medida comIndice = mede();
    frmMenu->BancoDeDados.executeImmediate("DROP INDEX IX_CONSULTAS_PAGAMENTO");
    const Medida semIndice = mede();

    std::printf("paid consultations:                       %d\n", consultas);
    std::printf("one month: payments / pages               %d / %d\n", comIndice.linhas, comIndice.paginas);
    std::printf("\"Imprimir Pesquisa\" to the prepared report: %8.1f ms  (target < 1000 ms)\n", comIndice.ms);
    std::printf("  of which the statement, run once:        %8.1f ms\n", comIndice.consulta);
    std::printf("the same without the payment-date index:  %8.1f ms  (statement %.1f ms)\n", semIndice.ms,
                semIndice.consulta);
    frmMenu->setAttribute(Qt::WA_DeleteOnClose, false);
    TfrmMenu* m = frmMenu;
    frmMenu = nullptr;
    delete m;
    return 0;
}

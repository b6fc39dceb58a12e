// The financial search on a real database: totals by date and payment form,
// the refusals of the date range, a form chosen, a payment committed by
// another workstation between two prints, the rows in date and form order
// and the statement walking the payment index in that order.

#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "app/comum/untImprimir.h"
#include "app/untMenu.h"
#include "app/untPesquisas.h"
#include "platform/db/Database.h"
#include "platform/report/Document.h"
#include "platform/ui/Fields.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Windows.h"

#include <firebird/Interface.h>

#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

namespace {

class PesquisasTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        painel = std::make_unique<apptest::PainelTeste>(QList<apptest::Paciente>{
            {1, "ANA", "FEMININO", QDate(1980, 1, 1), ""},
            {2, "BRUNO", "MASCULINO", QDate(1980, 1, 1), ""},
        });
        executa({"INSERT INTO FORMA_PAGTO (DESCRICAO) VALUES ('CHEQUE')"});
        struct { int codigo; int paciente; const char* data; QVariant valor; QVariant forma; } pagamentos[] = {
            {1, 1, "2014-03-01", 100.0, "DINHEIRO"},
            {2, 2, "2014-03-01", 50.0, "DINHEIRO"},
            {3, 1, "2014-03-01", 1234.56, "CHEQUE"},
            {4, 2, "2014-03-02", 120.5, "DINHEIRO"},
            {5, 1, "2014-03-02", 40.0, QVariant()},
            {6, 2, nullptr, QVariant(), QVariant()}, // unpaid
            {7, 2, "2014-03-03", 999.0, "DINHEIRO"}, // outside the range
        };
        for (const auto& p : pagamentos)
            executa({"INSERT INTO CONSULTAS (CON_COD__, CON_PAC__, CON_DAT__, CON_DAT_B, CON_VAL__, CON_FOR_P) "
                     "VALUES (:C, :P, '2014-03-01', :D, :V, :F)"},
                    {{"C", p.codigo}, {"P", p.paciente},
                     {"D", p.data ? QVariant(QDate::fromString(p.data, Qt::ISODate)) : QVariant()},
                     {"V", p.valor}, {"F", p.forma}});
        janela = ui::createOnce(frmPesquisas, frmMenu);
        janela->show();
    }
    void TearDown() override
    {
        delete frmPesquisas;
        painel.reset();
    }

    void executa(const QStringList& sqls, const QList<QPair<QString, QVariant>>& params = {})
    {
        db::Database d;
        d.open(painel->banco().path());
        db::Transaction tr(d);
        for (const QString& sql : sqls) {
            db::Query q(tr, sql);
            for (const auto& [n, v] : params)
                q.setParam(n, v);
            q.exec();
        }
        tr.commit();
    }

    // "Imprimir Pesquisa" with the range; the texts of the report handed to
    // the output dialog (empty when it was not shown).
    QStringList imprime(const QDate& inicial, const QDate& final, int forma = 0, QString* nomePdf = nullptr)
    {
        janela->txtFinanceiroI->setDate(inicial);
        janela->txtFinanceiroF->setDate(final);
        janela->txtForma->setCurrentIndex(forma);
        QStringList textos;
        ui::ScopedModalRunner runner([&](QDialog& d) {
            if (auto* imp = qobject_cast<TfrmImprimir*>(&d)) {
                if (nomePdf)
                    *nomePdf = imp->NomeArquivoPDF();
                for (const report::Page& p : imp->frxRelatorio->prepare().pages)
                    textos += p.textList();
            }
        });
        janela->btnImprimirPesquisa->click();
        return textos;
    }

    std::unique_ptr<apptest::PainelTeste> painel;
    TfrmPesquisas* janela = nullptr;
};

} // namespace

TEST_F(PesquisasTest, TotalsByPaymentFormDateAndAll)
{
    EXPECT_EQ(janela->txtForma->items().value(0), "TODOS");
    EXPECT_EQ(janela->txtForma->storedText(), "TODOS");
    QString pdf;
    const QStringList t = imprime(QDate(2014, 3, 1), QDate(2014, 3, 2), 0, &pdf);
    EXPECT_EQ(pdf, "Financeiro.pdf");
    for (const char* esperado : {"PESQUISA FINANCEIRA ", "DATA:  01/03/2014", "FORMA:  DINHEIRO", "FORMA:  CHEQUE",
                                 "TOTAL DE DINHEIRO   150,00", "TOTAL DE CHEQUE   1.234,56", "1.234,56",
                                 "TOTAL EM 01/03/2014  1.384,56", "TOTAL DE DINHEIRO   120,50",
                                 "TOTAL EM 02/03/2014  160,50", "TOTAL GERAL 1.545,06", "QUILBERY"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(esperado))) << esperado << "\n" << t.join("|").toStdString();
    EXPECT_TRUE(t.contains("TOTAL DE    40,00")) << "a payment without a form is under TODOS";
    EXPECT_FALSE(t.join("|").contains("999,00"));
}

TEST_F(PesquisasTest, OneFormAndOneDay)
{
    const int cheque = janela->txtForma->items().indexOf("CHEQUE");
    ASSERT_GT(cheque, 0);
    QStringList t = imprime(QDate(2014, 3, 1), QDate(2014, 3, 2), cheque);
    EXPECT_TRUE(t.contains("TOTAL GERAL 1.234,56")) << t.join("|").toStdString();
    t = imprime(QDate(2014, 3, 2), QDate(2014, 3, 2));
    EXPECT_TRUE(t.contains("TOTAL GERAL 160,50")) << t.join("|").toStdString();
}

TEST_F(PesquisasTest, RefusalsComeBeforeAnyQuery)
{
    struct Caso {
        const char* nome;
        QString inicial, final;
        const char* mensagem;
        bool focoInicial;
    };
    const Caso casos[] = {
        {"no initial date", "", "02/03/2014", "Data Inicial Inválida ou não Informada.", true},
        {"impossible initial date", "31/02/2014", "02/03/2014", "Data Inicial Inválida ou não Informada.", true},
        {"no final date", "01/03/2014", "", "Data Final Inválida ou não Informada.", false},
        {"inverted range", "02/03/2014", "01/03/2014", "Impossível Continuar. Data Final anterior à Data Inicial.", true},
        {"nothing found", "01/01/2015", "31/01/2015", "O Filtro informado não Retornou Nenhum Registro.", true},
    };
    for (const Caso& c : casos) {
        janela->txtFinanceiroI->setStoredText(c.inicial);
        janela->txtFinanceiroF->setStoredText(c.final);
        ui::MessageRecorder rec;
        QStringList vistas;
        ui::ScopedModalRunner runner([&](QDialog& d) { vistas << d.objectName(); });
        janela->qryFinanceiro.close();
        janela->btnImprimirPesquisa->click();
        EXPECT_EQ(rec.texts(), QStringList{QString::fromUtf8(c.mensagem)}) << c.nome;
        EXPECT_TRUE(vistas.isEmpty()) << c.nome;
        if (QString::fromUtf8(c.mensagem).startsWith("O Filtro"))
            continue;
        EXPECT_FALSE(janela->qryFinanceiro.isOpen()) << c.nome << ": no query ran";
    }
}

TEST_F(PesquisasTest, APaymentCommittedElsewhereIsInTheNextPrint)
{
    QStringList t = imprime(QDate(2014, 3, 1), QDate(2014, 3, 2));
    EXPECT_TRUE(t.contains("TOTAL GERAL 1.545,06"));
    executa({"UPDATE CONSULTAS SET CON_DAT_B = '2014-03-02', CON_VAL__ = 10, CON_FOR_P = 'DINHEIRO' WHERE CON_COD__ = 6"});
    t = imprime(QDate(2014, 3, 1), QDate(2014, 3, 2));
    EXPECT_TRUE(t.contains("TOTAL GERAL 1.555,06")) << t.join("|").toStdString();
}

TEST_F(PesquisasTest, KeyboardAndClosing)
{
    EXPECT_EQ(ui::tag(janela->btnImprimirPesquisa), ui::NoEnterAdvance);
    EXPECT_EQ(ui::tag(janela->btnVoltar), ui::NoEnterAdvance);
    QTest::keyClick(janela->txtFinanceiroI, Qt::Key_Escape);
    EXPECT_FALSE(janela->isVisible());
}

// Payments entered in no order (later days first, forms mixed, one without
// a form): the search's rows come by date, then form (no form first), each
// payment of the range once, and the report prints them in that order under
// their date's and form's headers.
TEST_F(PesquisasTest, RowsComeByDateThenFormAndTheReportPrintsThemSo)
{
    executa({"INSERT INTO FORMA_PAGTO (DESCRICAO) VALUES ('CARTAO')"});
    struct { int codigo; const char* data; const char* forma; } pagamentos[] = {
        {10, "2014-03-02", "CHEQUE"}, {11, "2014-03-01", "CARTAO"}, {12, "2014-03-02", "CARTAO"},
        {13, "2014-03-01", "DINHEIRO"}, {14, "2014-03-02", nullptr}, {15, "2014-03-01", "CARTAO"},
        {16, "2014-03-02", "DINHEIRO"}, {17, "2014-03-01", "CHEQUE"}, {18, "2014-03-01", nullptr},
    };
    for (const auto& p : pagamentos)
        executa({"INSERT INTO CONSULTAS (CON_COD__, CON_PAC__, CON_DAT__, CON_DAT_B, CON_VAL__, CON_FOR_P) "
                 "VALUES (:C, :P, '2014-03-01', :D, 10, :F)"},
                {{"C", p.codigo}, {"P", 1 + p.codigo % 2}, {"D", QDate::fromString(p.data, Qt::ISODate)},
                 {"F", p.forma ? QVariant(p.forma) : QVariant()}});

    janela->txtFinanceiroI->setDate(QDate(2014, 3, 1));
    janela->txtFinanceiroF->setDate(QDate(2014, 3, 2));
    janela->txtForma->setCurrentIndex(0);
    QStringList impressos; // the detail lines' codes and the group headers, page after page
    ui::ScopedModalRunner runner([&](QDialog& d) {
        if (auto* imp = qobject_cast<TfrmImprimir*>(&d))
            for (const report::Page& p : imp->frxRelatorio->prepare().pages)
                for (const report::Item& i : p.items)
                    if (i.name == "codigo" || i.name == "data" || i.name == "forma")
                        impressos << i.text.trimmed();
    });
    janela->btnImprimirPesquisa->click();

    db::Query& q = janela->qryFinanceiro;
    QStringList esperados;
    QList<QPair<QDate, QString>> chaves;
    QList<int> codigos;
    for (q.first(); !q.eof(); q.next()) {
        const QDate data = q["CON_DAT_B"].asDate();
        const QString forma = q["CON_FOR_P"].isNull() ? QString() : q["CON_FOR_P"].asString();
        if (chaves.isEmpty() || chaves.back().first != data)
            esperados << "DATA:  " + data.toString("dd/MM/yyyy");
        if (chaves.isEmpty() || chaves.back() != qMakePair(data, forma))
            esperados << ("FORMA:  " + forma).trimmed();
        chaves << qMakePair(data, forma);
        codigos << q["CON_COD__"].asInteger();
        esperados << QString::number(q["PAC_COD__"].asInteger());
    }
    // Every payment of the two days once; consultation 6 was never paid,
    // 7 lies outside the range.
    QList<int> ordenados = codigos;
    std::sort(ordenados.begin(), ordenados.end());
    EXPECT_EQ(ordenados, QList<int>({1, 2, 3, 4, 5, 10, 11, 12, 13, 14, 15, 16, 17, 18}));
    // By date, then form, a payment without a form before the others.
    for (int i = 1; i < chaves.size(); ++i)
        EXPECT_TRUE(chaves[i - 1].first < chaves[i].first
                    || (chaves[i - 1].first == chaves[i].first && chaves[i - 1].second <= chaves[i].second))
            << "row " << i << ": consultation " << codigos[i];
    const QStringList formasDoDia1 = {"", "CARTAO", "CHEQUE", "DINHEIRO"};
    QStringList vistas;
    for (const auto& c : chaves)
        if (c.first == QDate(2014, 3, 1) && !vistas.contains(c.second))
            vistas << c.second;
    EXPECT_EQ(vistas, formasDoDia1);
    EXPECT_EQ(impressos, esperados);
}

// The search's statement, as the window runs it, for every form and for
// one: the engine walks the payment index in date and form order, the
// consultations first and each one's patient by its key, so the first page
// needs no sort of every payment in the range.
TEST_F(PesquisasTest, TheStatementWalksThePaymentIndexInItsOrder)
{
    using namespace Firebird;
    const int cheque = janela->txtForma->items().indexOf("CHEQUE");
    ASSERT_GT(cheque, 0);
    for (int forma : {0, cheque}) {
        ASSERT_FALSE(imprime(QDate(2014, 3, 1), QDate(2014, 3, 2), forma).isEmpty());
        QString sql = janela->qryFinanceiro.sql();
        sql.replace(QRegularExpression(":[A-Z_]+"), "?");
        ThrowStatusWrapper st(db::Database::master()->getStatus());
        IStatement* stmt = frmMenu->BancoDeDados.attachment()->prepare(&st, janela->Transacao.handle(), 0,
                                                                     sql.toLatin1().constData(), 3, 0);
        const QString plano = QString::fromLatin1(stmt->getPlan(&st, false)).simplified();
        stmt->release();
        st.dispose();
        // (first the plan of the computed age column CON_IDA_C, a patient by its key)
        EXPECT_TRUE(plano.contains("PLAN JOIN (CONSULTAS ORDER IX_CONSULTAS_PAGAMENTO")) << forma << ": " << plano.toStdString();
        EXPECT_TRUE(plano.contains("PACIENTES INDEX (PK_PACIENTES)")) << plano.toStdString();
        EXPECT_FALSE(plano.contains("SORT")) << plano.toStdString();
    }
}

// A long report (3,000 payments, some 70 pages): the query lets go of the
// rows the report has passed, and its pages are the same, page for page, as
// those of the same report over the whole query; a second preparation (the
// output dialog's printing, PDF or mail) runs the search again and gives the
// same pages once more.
TEST_F(PesquisasTest, ALongReportIsTheSamePageForPageWhenItsRowsAreLetGo)
{
    executa({"INSERT INTO CONSULTAS (CON_COD__, CON_PAC__, CON_DAT__, CON_DAT_B, CON_VAL__, CON_FOR_P) "
             "WITH RECURSIVE N AS (SELECT 0 AS I FROM RDB$DATABASE UNION ALL SELECT I + 1 FROM N WHERE I < 59), "
             "K AS (SELECT A.I + 60 * B.I AS K FROM N A CROSS JOIN N B WHERE B.I < 50) "
             "SELECT 100 + K, 1 + MOD(K, 2), '2014-04-01', DATEADD(MOD(K * 7, 30) DAY TO DATE '2014-04-01'), "
             "10 + MOD(K, 90), IIF(MOD(K, 3) = 0, 'CHEQUE', 'DINHEIRO') FROM K"});
    janela->frxFinanceiroF.setPrintDateTime(QDateTime(QDate(2014, 5, 2), QTime(9, 30)));
    janela->txtFinanceiroI->setDate(QDate(2014, 4, 1));
    janela->txtFinanceiroF->setDate(QDate(2014, 4, 30));
    const auto paginas = [](const report::Document& doc) {
        std::vector<report::Page> out;
        for (const report::Page& p : doc.pages)
            out.push_back(p);
        return out;
    };
    std::vector<std::vector<report::Page>> impressoes;
    int primeiraGuardada = -1;
    for (const bool readOnce : {false, true}) {
        janela->qryFinanceiro.setReadOnce(readOnce);
        ui::ScopedModalRunner runner([&](QDialog& d) {
            if (auto* imp = qobject_cast<TfrmImprimir*>(&d)) {
                impressoes.push_back(paginas(imp->frxRelatorio->prepare()));
                if (readOnce) {
                    primeiraGuardada = janela->qryFinanceiro.firstHeldRow();
                    impressoes.push_back(paginas(imp->frxRelatorio->prepare()));
                }
            }
        });
        janela->btnImprimirPesquisa->click();
    }
    ASSERT_EQ(impressoes.size(), 3u);
    EXPECT_GT(impressoes[0].size(), 50u);
    EXPECT_GT(primeiraGuardada, 0) << "the rows behind the report were let go";
    for (size_t i = 1; i < impressoes.size(); ++i) {
        ASSERT_EQ(impressoes[i].size(), impressoes[0].size()) << i;
        for (size_t p = 0; p < impressoes[0].size(); ++p)
            EXPECT_TRUE(impressoes[i][p] == impressoes[0][p]) << "printing " << i << ", page " << p + 1;
    }
}

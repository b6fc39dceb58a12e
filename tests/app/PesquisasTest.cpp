// The financial search on a real database: totals by date and payment form,
// the refusals of the date range, a form chosen, and a payment committed by
// another workstation between two prints.

#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "app/untImprimir.h"
#include "app/untMenu.h"
#include "app/untPesquisas.h"
#include "platform/db/Database.h"
#include "platform/report/Document.h"
#include "platform/ui/Fields.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Windows.h"

#include <QPushButton>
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

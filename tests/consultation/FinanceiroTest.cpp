// The end of a consultation and its payment, on a real database: the
// defaults from the patient, a payment shown again, refusals, and a payment
// that cannot be written because another workstation holds the row.

#include <gtest/gtest.h>

#include "ConsultasTestSupport.h"
#include "app/untMenu.h"
#include "consultation/untConfirmaConsulta.h"
#include "consultation/untConsultas.h"
#include "consultation/untFinanceiro.h"
#include "platform/db/Database.h"
#include "platform/ui/Fields.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Windows.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <optional>

using apptest::Paciente;

namespace {

class FinanceiroTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The panel is held by pointer so that TearDown can release it at a chosen moment, after
        // the consultation window is closed.
        painel = std::make_unique<apptest::PainelTeste>(QList<Paciente>{
            {2, "BRUNO LIMA", "MASCULINO", QDate(1975, 1, 20), ""},
            {3, "PEDRO COSTA", "MASCULINO", QDate(1980, 6, 15), ""},
        });
        banco = painel->banco().path();
        // Two forms of payment are seeded so that a second choice, CARTÃO, exists for the test
        // that changes it. The UPDATE gives patient 2 the defaults that the payment form must
        // offer on a first payment, CHEQUE and 150; patient 3 gets none.
        consultatest::executa(banco, {
            "INSERT INTO FORMA_PAGTO (DESCRICAO) VALUES ('CHEQUE')",
            QString::fromUtf8("INSERT INTO FORMA_PAGTO (DESCRICAO) VALUES ('CARTÃO')"),
            "UPDATE PACIENTES SET PAC_CON__ = 'CHEQUE', PAC_VAL__ = 150 WHERE PAC_COD__ = 2",
        });
        // Consultation 10 belongs to patient 2 and 20 to patient 3, both in module "A" with no
        // payment yet, so every payment column starts NULL.
        consultatest::insereConsultas(banco, {{10, 2, QDate(2014, 3, 1), "A", 70, 1.75},
                                              {20, 3, QDate(2014, 3, 1), "A", 80, 1.80}});
    }
    void TearDown() override
    {
        // The consultation window is closed before the panel and its database are released, so no
        // window outlives them.
        consultatest::fechaConsultas();
        painel.reset();
    }

    // What the payment form showed when it opened: the date, the amount as its displayed text with
    // a decimal comma (for example "150,00"), and the form of payment as stored text.
    struct Visto {
        QDate data;
        QString valor;
        QString forma;
    };
    // "Alterar" and "Confirmar" on the consultation shown; "Finalizar
    // Consulta" opens the payment, which `noPagamento` answers.
    QStringList confirmaConsulta(int paciente, const std::function<void(TfrmFinanceiro&)>& noPagamento, Visto* visto = nullptr)
    {
        // Opens the patient's consultation. "Alterar" puts it in editing, so that "Confirmar"
        // below saves it and then asks how to finish it.
        TfrmConsultas* c = consultatest::abreConsultas(paciente);
        c->btnAlterar->click();
        QStringList vistas;
        // Each modal dialog opened while the runner lives is passed to this lambda in turn. Their
        // object names are collected so a test can check which dialogs appeared and in what order.
        ui::ScopedModalRunner runner([&](QDialog& d) {
            vistas << d.objectName();
            if (auto* f = qobject_cast<TfrmConfirmaConsulta*>(&d)) {
                f->btnIncluirFinanceiro->click();
                EXPECT_FALSE(f->isVisible()) << "Finalizar Consulta closes with the payment";
            } else if (auto* p = qobject_cast<TfrmFinanceiro*>(&d)) {
                // The values are captured before noPagamento acts, so they are those the form
                // opened with and not those the test types.
                if (visto)
                    *visto = {p->txtData->date(), p->txtValor->text(), p->txtForma->storedText()};
                noPagamento(*p);
            }
        });
        // Everything the dialogs do happens inside this click. It opens the confirmation dialog,
        // whose button opens the payment form, and the runner answers both.
        c->btnConfirmar->click();
        // The window is closed before returning, so each call starts from a freshly opened
        // consultation of the patient.
        consultatest::fechaConsultas();
        return vistas;
    }

    QVariant pagamento(const char* coluna, int consulta = 10)
    {
        // Reads one column of a consultation through the committed-read helper. The column name is
        // spliced into the SQL text, so only literal column names are passed; the key is bound as
        // :C. The default 10 is patient 2's consultation.
        return consultatest::comprometido(QStringLiteral("SELECT %1 FROM CONSULTAS WHERE CON_COD__ = :C").arg(coluna),
                                          {{"C", consulta}});
    }

    std::unique_ptr<apptest::PainelTeste> painel;
    QString banco;
};

} // namespace

TEST_F(FinanceiroTest, FirstPaymentTakesThePatientsDefaultsAndIsCommitted)
{
    Visto visto;
    // Confirming the payment untouched must write exactly the defaults it showed: the menu's
    // current date, 150 and CHEQUE.
    const QStringList vistas = confirmaConsulta(2, [](TfrmFinanceiro& p) { p.btnConfirmaConsulta->click(); }, &visto);
    // Exactly two dialogs, confirmation then payment: no message box or other dialog came between
    // them.
    EXPECT_EQ(vistas, QStringList({"frmConfirmaConsulta", "frmFinanceiro"}));
    EXPECT_EQ(visto.data, frmMenu->DataAtual.date());
    EXPECT_EQ(visto.valor, "150,00");
    EXPECT_EQ(visto.forma, "CHEQUE");
    EXPECT_EQ(pagamento("CON_DAT_B").toDate(), frmMenu->DataAtual.date());
    EXPECT_DOUBLE_EQ(pagamento("CON_VAL__").toDouble(), 150);
    EXPECT_EQ(pagamento("CON_FOR_P").toString(), "CHEQUE");
}

// "Valor Pago" as typed: stored, or refused naming it with the form left
// open and nothing written (a negative payment once became positive, an
// amount beyond NUMERIC(15,2) was stored).
TEST_F(FinanceiroTest, TypedAmountsAreStoredOrRefusedWithTheFieldsName)
{
    // The one refusal text expected for both out-of-range cases. Its upper bound
    // 9.999.999.999.999,99 is the largest NUMERIC(15,2): 13 integer digits and 2 decimals.
    const QString fora = QString::fromUtf8(
        "Impossível Continuar. O valor de \"Valor Pago\" deve estar entre 0 e 9.999.999.999.999,99.");
    struct Caso {
        const char* nome;
        QString digitado;
        std::optional<double> gravado; // nullopt: refused
    };
    // The refused cases come first. Their check that nothing was written expects CON_VAL__ still
    // NULL, which a stored case earlier in the list would break. The last two cases each overwrite
    // consultation 10's amount.
    const Caso casos[] = {
        {"a negative payment", "-50,00", std::nullopt},
        {"10.000.000.000.000.000,00", "10000000000000000", std::nullopt},
        {"the column's largest", "9999999999999,99", 9999999999999.99},
        {"as typed", "120,50", 120.5},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // A recorder per case, so only the messages of this round are compared.
        ui::MessageRecorder rec;
        bool aberta = false;
        QString mostrado;
        confirmaConsulta(2, [&](TfrmFinanceiro& p) {
            // The form is made active and the field focused and fully selected, so keyClicks
            // replaces the default "150,00" instead of adding to it.
            QApplication::setActiveWindow(&p);
            p.txtValor->setFocus();
            p.txtValor->selectAll();
            QTest::keyClicks(p.txtValor, c.digitado);
            p.btnConfirmaConsulta->click();
            // State read right after the click, before any cancel, to tell a refusal (form still
            // open) from an accepted payment (form closed).
            aberta = p.isVisible();
            mostrado = p.txtValor->text();
            // Cancelling a refused form lets the confirmation finish, so the next case starts from
            // a closed window.
            if (aberta)
                p.btnCancelaConsulta->click();
        });
        if (c.gravado) {
            EXPECT_TRUE(rec.isEmpty()) << rec.texts().join(" | ").toStdString();
            EXPECT_DOUBLE_EQ(pagamento("CON_VAL__").toDouble(), *c.gravado);
            continue;
        }
        EXPECT_EQ(rec.texts(), QStringList{fora});
        EXPECT_TRUE(aberta) << "the form stays for a correction";
        // "-50,00" and the long digit string must stay exactly as typed: no sign dropped, no
        // reformatting.
        EXPECT_EQ(mostrado, c.digitado) << "shown as typed";
        EXPECT_TRUE(pagamento("CON_VAL__").isNull()) << "nothing written";
    }
}

// A "Valor Pago" that is no number or left empty is no payment of 0,00:
// refused naming the field, the form open with what was typed, nothing
// written.
TEST_F(FinanceiroTest, AnAmountThatIsNoNumberOrEmptyIsRefusedNamingTheField)
{
    struct Caso {
        const char* nome;
        QString texto;
        QString recusa;
    };
    const Caso casos[] = {
        {"letters", "abc", QString::fromUtf8("Impossível Continuar. O valor de \"Valor Pago\" não é um número válido.")},
        {"empty", "", QString::fromUtf8("Impossível Continuar. O valor de \"Valor Pago\" não foi informado.")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        ui::MessageRecorder rec;
        bool aberta = false;
        QString mostrado;
        confirmaConsulta(2, [&](TfrmFinanceiro& p) {
            // setText instead of typed keys, to put into the field text it would not hold as a
            // number, including none at all.
            p.txtValor->setText(c.texto);
            p.btnConfirmaConsulta->click();
            aberta = p.isVisible();
            mostrado = p.txtValor->text();
            if (aberta)
                p.btnCancelaConsulta->click();
        });
        EXPECT_EQ(rec.texts(), QStringList{c.recusa});
        EXPECT_TRUE(aberta);
        EXPECT_EQ(mostrado, c.texto);
        EXPECT_TRUE(pagamento("CON_VAL__").isNull()) << "nothing written";
        // Neither the amount nor the payment date may be written by a refused payment.
        EXPECT_TRUE(pagamento("CON_DAT_B").isNull());
    }
}

TEST_F(FinanceiroTest, APaymentShowsAgainAndAZeroAmountBringsTheDefaultsBack)
{
    // Three confirmations of consultation 10. The first stores 10/03/2014, 120 and CARTÃO. The
    // second must show those values and then stores 0. The third, with 0 stored, must show the
    // patient's defaults again but keep the stored date.
    confirmaConsulta(2, [](TfrmFinanceiro& p) {
        p.txtData->setDate(QDate(2014, 3, 10));
        p.txtValor->setValue(120);
        p.txtForma->setStoredText(QString::fromUtf8("CARTÃO"));
        p.btnConfirmaConsulta->click();
    });
    Visto visto;
    confirmaConsulta(2, [](TfrmFinanceiro& p) {
        p.txtValor->setValue(0);
        p.btnConfirmaConsulta->click();
    }, &visto);
    EXPECT_EQ(visto.data, QDate(2014, 3, 10));
    EXPECT_EQ(visto.valor, "120,00");
    EXPECT_EQ(visto.forma, QString::fromUtf8("CARTÃO"));
    // A payment of 0 is stored as 0, not as NULL.
    EXPECT_DOUBLE_EQ(pagamento("CON_VAL__").toDouble(), 0);

    confirmaConsulta(2, [](TfrmFinanceiro& p) { p.btnCancelaConsulta->click(); }, &visto);
    EXPECT_EQ(visto.valor, "150,00") << "paid with 0: unpaid";
    EXPECT_EQ(visto.forma, "CHEQUE");
    EXPECT_EQ(visto.data, QDate(2014, 3, 10)) << "the date stays";
}

TEST_F(FinanceiroTest, AnImpossibleDateIsRefusedAndWritesNothing)
{
    ui::MessageRecorder rec;
    // Both 31/02/2014, a day that does not exist, and an empty date give the same message and
    // leave the form open. Cancelling then writes neither date nor amount.
    confirmaConsulta(2, [](TfrmFinanceiro& p) {
        p.txtData->setStoredText("31/02/2014");
        p.btnConfirmaConsulta->click();
        EXPECT_TRUE(p.isVisible()) << "the form stays open";
        p.txtData->clear();
        p.btnConfirmaConsulta->click();
        EXPECT_TRUE(p.isVisible());
        p.btnCancelaConsulta->click();
    });
    EXPECT_EQ(rec.texts(), QStringList({QString::fromUtf8("Data Inválida ou não Informada."),
                                        QString::fromUtf8("Data Inválida ou não Informada.")}));
    EXPECT_TRUE(pagamento("CON_DAT_B").isNull());
    EXPECT_TRUE(pagamento("CON_VAL__").isNull());
}

TEST_F(FinanceiroTest, ARowHeldByAnotherWorkstationIsToldAndNothingIsWritten)
{
    const testsupport::LimiteDeEspera espera; // a wait on the other workstation fails in seconds
    // A second connection to the same database plays the other workstation. Its transaction stays
    // open until the rollback below, so its uncommitted UPDATE holds consultation 10's row while
    // the payment is written.
    db::Database outra;
    outra.open(banco);
    db::Transaction tr(outra);
    QStringList vistas;
    ui::MessageRecorder rec;
    {
        TfrmConsultas* c = consultatest::abreConsultas(2);
        c->btnAlterar->click();
        ui::ScopedModalRunner runner([&](QDialog& d) {
            vistas << d.objectName();
            if (auto* f = qobject_cast<TfrmConfirmaConsulta*>(&d)) {
                // The other workstation changes the row after the consultation was saved.
                db::Query::execute(tr, "UPDATE CONSULTAS SET CON_OBS__ = 'OUTRA' WHERE CON_COD__ = 10");
                f->btnIncluirFinanceiro->click();
                EXPECT_FALSE(f->isVisible());
            } else if (auto* p = qobject_cast<TfrmFinanceiro*>(&d)) {
                p->btnConfirmaConsulta->click();
                // The payment form closes even though its write fails.
                EXPECT_FALSE(p->isVisible());
            }
        });
        c->btnConfirmar->click();
        consultatest::fechaConsultas();
    }
    EXPECT_EQ(vistas, QStringList({"frmConfirmaConsulta", "frmFinanceiro"}));
    // Exactly one message: ErroPagamento as a dialog, not a refusal naming a field.
    ASSERT_EQ(rec.count(), 1);
    EXPECT_EQ(rec.last().text, TfrmFinanceiro::ErroPagamento);
    EXPECT_EQ(rec.last().family, ui::MessageFamily::Dialog);
    // The other workstation's transaction is undone before reading, so the read shows only what
    // the payment committed: no amount.
    tr.rollback();
    EXPECT_TRUE(pagamento("CON_VAL__").isNull());
}

TEST_F(FinanceiroTest, FinalizarConsultaRefusesAKeyThatIsNoConsultation)
{
    // Keys that name no consultation: zero, letters, empty and negative.
    for (const char* texto : {"0", "abc", "", "-5"}) {
        ui::MessageRecorder rec;
        QStringList vistas;
        // Any dialog the button opened would be recorded here; none must open.
        ui::ScopedModalRunner runner([&](QDialog& d) { vistas << d.objectName(); });
        TfrmConfirmaConsulta* f = ui::createOnce(frmConfirmaConsulta, frmMenu);
        f->ConsultaAtual = QString::fromLatin1(texto);
        f->show();
        f->btnIncluirFinanceiro->click();
        EXPECT_EQ(rec.texts(), QStringList{QString::fromUtf8("Impossível Continuar. Não existe uma Consulta para esse Paciente.")})
            << texto;
        EXPECT_TRUE(vistas.isEmpty()) << texto;
        EXPECT_TRUE(f->isVisible()) << texto;
        // Esc is "Retornar".
        QTest::keyClick(f, Qt::Key_Escape);
        EXPECT_FALSE(f->isVisible()) << texto;
        // Each round deletes its form; the next round asks createOnce for it again.
        delete f;
    }
    // Every button presses itself on Enter.
    TfrmConfirmaConsulta* f = ui::createOnce(frmConfirmaConsulta, frmMenu);
    EXPECT_EQ(ui::tag(f->btnIncluirFinanceiro), ui::NoEnterAdvance);
    EXPECT_EQ(ui::tag(f->btnRetornar), ui::NoEnterAdvance);
    // Its caption and its two buttons are all the texts it shows.
    QStringList textos{f->windowTitle()};
    // Labels with empty text are left out. Every button is counted, so an extra button, even one
    // without text, would change the list.
    for (const QLabel* l : f->findChildren<QLabel*>())
        if (!l->text().isEmpty())
            textos << l->text();
    for (const QAbstractButton* b : f->findChildren<QAbstractButton*>())
        textos << b->text();
    // The order is the title, then label texts, then button texts, each in findChildren order.
    EXPECT_EQ(textos, (QStringList{"Finalizar Consulta", "Incluir Financeiro", "Retornar"}));
    delete f;
}

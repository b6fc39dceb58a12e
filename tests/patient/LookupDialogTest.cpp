// The lookup-table dialog on the real database: configuration of the four
// tables, additions (trailing commas, blanks, duplicates), removals refused
// by a reference, modal results, and the callers' protocol.

#include "PatientTestSupport.h"
#include "TextosCabem.h"

#include "app/comum/untManutencaoCadastros.h"
#include "app/untMenu.h"
#include "platform/ui/Fields.h"
#include "platform/ui/Messages.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <functional>

using pactest::Ambiente;

namespace {

// Fixture built on Ambiente. Each test first calls inicia() to prepare the database, then creates
// dialogs with dialogo() and drives them through their own buttons.
class LookupDialog : public Ambiente {
protected:
    // The test owns the dialog through unique_ptr, and the dialog is parented to the menu.
    // ConfiguraCadastro runs before any check, because the title, the header and the rows checked
    // below follow from it.
    std::unique_ptr<TfrmManutencaoCadastros> dialogo(const QString& tabela)
    {
        auto d = std::make_unique<TfrmManutencaoCadastros>(painel->menu());
        d->ConfiguraCadastro(tabela);
        return d;
    }
    // Reads column 0 of the dialog's model in model order. The tests expect this order to be
    // alphabetical, with CHEQUE before DINHEIRO.
    QStringList lista(TfrmManutencaoCadastros& d)
    {
        QStringList out;
        for (int r = 0; r < d.dtsCadastros.rowCount(); ++r)
            out << d.dtsCadastros.data(d.dtsCadastros.index(r, 0)).toString();
        return out;
    }
    // Clicks the real button rather than calling a method, so the cleaning and the checks behind a
    // user's click are exercised.
    void adiciona(TfrmManutencaoCadastros& d, const QString& texto)
    {
        d.txtDescricao->setText(texto);
        d.btnAdicionar->click();
    }
};

} // namespace

TEST_F(LookupDialog, ConfiguresEachOfTheFourTables)
{
    inicia();
    // PLANOS_GRUPO gets exactly two rows, so its expected count below is the literal 2. The other
    // tables' counts are read from whatever the database already holds.
    executa("INSERT INTO PLANOS_GRUPO (DESCRICAO) VALUES ('EMAGRECIMENTO')");
    executa("INSERT INTO PLANOS_GRUPO (DESCRICAO) VALUES ('HIPERTROFIA')");
    struct Caso {
        const char* tabela;
        const char* item;
    } casos[] = {
        {"FORMA_PAGTO", "Formas de Pagamento"},
        {"PLANOS_GRUPO", "Grupos de Planos"},
        {"PRATOPRONTO_GRUPO", "Grupo de Pratos"},
        {"RECEITAS_GRUPO", "Grupo de Receitas"},
    };
    // Kept in the same order as casos: index i pairs each table with its expected row count.
    const int linhasDelivered[] = {
        conta("SELECT COUNT(*) FROM FORMA_PAGTO"), 2, conta("SELECT COUNT(*) FROM PRATOPRONTO_GRUPO"),
        conta("SELECT COUNT(*) FROM RECEITAS_GRUPO")};
    int i = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.tabela);
        auto d = dialogo(c.tabela);
        EXPECT_EQ(d->windowTitle(), QString::fromUtf8("Manutenção de Cadastro [") + QString::fromUtf8(c.item) + "]");
        EXPECT_EQ(d->dtsCadastros.headerData(0, Qt::Horizontal).toString(), QString::fromUtf8(c.item));
        EXPECT_EQ(d->dtsCadastros.rowCount(), linhasDelivered[i]);
        EXPECT_EQ(d->btnRemover->isEnabled(), linhasDelivered[i] > 0);
        EXPECT_EQ(d->txtDescricao->maxLength(), 50);
        if (linhasDelivered[i] > 0) {
            // A list that is not empty opens with its last row current. For example, with 2 rows
            // the current row must be 1.
            EXPECT_EQ(d->grdCadastros->currentIndex().row(), linhasDelivered[i] - 1); // on the last row
        }
        ++i;
    }
    // The transaction is open from creation on.
    auto d = dialogo("FORMA_PAGTO");
    EXPECT_TRUE(d->traCadastros.inTransaction());
}

TEST_F(LookupDialog, TheDescriptionEditsAsAnOrdinaryLineOfFiftyCharacters)
{
    inicia();
    auto d = dialogo("FORMA_PAGTO");
    ui::UpperLineEdit* e = d->txtDescricao;
    struct Caso {
        const char* nome;
        const char* antes;
        std::function<void()> teclas;
        const char* depois;
    };
    // Sends one key press, with optional modifiers, straight to the field as a user would type it.
    const auto tecla = [e](Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) { QTest::keyClick(e, k, m); };
    // Each case sets the starting text, sends the keys and checks the result. The field
    // upper-cases what is typed, so "pix" ends as "PIX".
    const QList<Caso> casos = {
        {"Ctrl+A, then typing replaces the text", "CHEQUE",
         [&] {
             tecla(Qt::Key_A, Qt::ControlModifier);
             QTest::keyClicks(e, "pix");
         },
         "PIX"},
        {"Home, then Delete removes the first letter", "CHEQUE",
         [&] {
             // Home followed by two Deletes removes the first two letters, so "CHEQUE" becomes
             // "EQUE".
             tecla(Qt::Key_Home);
             tecla(Qt::Key_Delete);
             tecla(Qt::Key_Delete);
         },
         "EQUE"},
        {"typing in the middle inserts there", "CARTO",
         [&] {
             // Home and three Rights put the cursor after "CAR", so typing "t" there gives
             // "CARTTO".
             tecla(Qt::Key_Home);
             tecla(Qt::Key_Right);
             tecla(Qt::Key_Right);
             tecla(Qt::Key_Right);
             QTest::keyClicks(e, "t");
         },
         "CARTTO"},
        {"a removed text does not come back", "CHEQUE",
         [&] {
             tecla(Qt::Key_A, Qt::ControlModifier);
             tecla(Qt::Key_Backspace);
             QTest::keyClicks(e, "pix");
         },
         "PIX"},
        {"at most 50 characters", "",
         [&] { QTest::keyClicks(e, QString(60, QLatin1Char('a'))); },
         "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"},
    };
    for (const Caso& c : casos) {
        e->setText(QString::fromLatin1(c.antes));
        c.teclas();
        EXPECT_EQ(e->text(), QString::fromLatin1(c.depois)) << c.nome;
        EXPECT_EQ(e->maxLength(), 50) << c.nome;
    }
    // After a removal the removed description stands selected in the field:
    // typing replaces it.
    adiciona(*d, "VALE");
    ui::MessageRecorder rec;
    rec.answerNext(true);
    d->btnRemover->click();
    ASSERT_TRUE(e->hasSelectedText());
    QTest::keyClicks(e, "pix");
    EXPECT_EQ(e->text(), "PIX");
}

TEST_F(LookupDialog, EveryTextOfTheDialogFits)
{
    inicia();
    for (const char* tabela : {"FORMA_PAGTO", "PLANOS_GRUPO", "PRATOPRONTO_GRUPO", "RECEITAS_GRUPO"}) {
        auto d = dialogo(tabela);
        adiciona(*d, QString::fromUtf8("CARTÃO DE CRÉDITO PARCELADO")); // a long description
        d->show();
        // textosCortados lists the texts drawn cut off. The dialog is shown first so that its
        // layout has real sizes to measure.
        const QStringList cortes = testsupport::textosCortados(d.get());
        EXPECT_TRUE(cortes.isEmpty()) << tabela << "\n" << cortes.join('\n').toStdString();
    }
}

TEST_F(LookupDialog, AdditionsAreCleanedCheckedAndCommittedAtOnce)
{
    inicia();
    ui::MessageRecorder rec;
    auto d = dialogo("PLANOS_GRUPO");
    EXPECT_FALSE(d->btnRemover->isEnabled());

    // Trailing commas are stripped, so "DINHEIRO,," is stored as DINHEIRO without any warning.
    adiciona(*d, "DINHEIRO,,");
    EXPECT_EQ(rec.count(), 0);
    EXPECT_EQ(conta("SELECT COUNT(*) FROM PLANOS_GRUPO WHERE DESCRICAO = 'DINHEIRO'"), 1); // committed: seen elsewhere
    EXPECT_EQ(lista(*d), QStringList({"DINHEIRO"}));
    EXPECT_TRUE(d->btnRemover->isEnabled());
    // A successful addition clears the field, ready for the next entry.
    EXPECT_TRUE(d->txtDescricao->text().isEmpty());

    // Refusals: nothing typed, and a description already listed, also with
    // blanks around it. Nothing is written.
    struct Caso {
        const char* texto;
        const char* mensagem;
    } casos[] = {
        {"", "Nenhum(a) Grupos de Planos foi informado(a)!"},
        {"   ,,", "Nenhum(a) Grupos de Planos foi informado(a)!"},
        {"DINHEIRO", "Grupos De Planos informado(a) já foi cadastrado(a)!"},
        {" DINHEIRO", "Grupos De Planos informado(a) já foi cadastrado(a)!"},
        {"DINHEIRO ,", "Grupos De Planos informado(a) já foi cadastrado(a)!"},
        {"dinheiro", "Grupos De Planos informado(a) já foi cadastrado(a)!"}, // the field turns it to upper case
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto);
        rec.clear();
        adiciona(*d, QString::fromUtf8(c.texto));
        // Exactly one box per refusal. The row count checked next shows that nothing was written.
        ASSERT_EQ(rec.count(), 1);
        EXPECT_EQ(rec.last().caption, "Aviso");
        EXPECT_EQ(rec.last().icon, ui::MessageIcon::Warning);
        EXPECT_EQ(rec.last().family, ui::MessageFamily::System);
        EXPECT_EQ(rec.last().text, QString::fromUtf8(c.mensagem));
        EXPECT_EQ(conta("SELECT COUNT(*) FROM PLANOS_GRUPO"), 1);
    }
    // After a refusal the list still follows later additions.
    rec.clear();
    // Blanks around the text are trimmed before storing, so the row is "CHEQUE", as the STARTING
    // WITH query confirms, and the list stays alphabetical.
    adiciona(*d, "  CHEQUE  ");
    EXPECT_EQ(rec.count(), 0);
    EXPECT_EQ(lista(*d), QStringList({"CHEQUE", "DINHEIRO"}));
    EXPECT_EQ(valor("SELECT FIRST 1 DESCRICAO FROM PLANOS_GRUPO WHERE DESCRICAO STARTING WITH 'CH'").toString(), "CHEQUE");
}

TEST_F(LookupDialog, ARemovalThatTheDatabaseRefusesKeepsTheEntry)
{
    // Patient 5 is created and then made to refer to DINHEIRO. FORMA_PAGTO already holds DINHEIRO,
    // which is listed next to CHEQUE below.
    inicia({{5, "ANA", "FEMININO", QDate(1990, 1, 1), ""}});
    executa("INSERT INTO FORMA_PAGTO (DESCRICAO) VALUES ('CHEQUE')");
    executa("UPDATE PACIENTES SET PAC_CON__ = 'DINHEIRO' WHERE PAC_COD__ = 5");
    ui::MessageRecorder rec;
    auto d = dialogo("FORMA_PAGTO");
    ASSERT_EQ(lista(*d), QStringList({"CHEQUE", "DINHEIRO"}));

    // DINHEIRO is the patient's: refused, kept.
    d->grdCadastros->setCurrentIndex(d->dtsCadastros.index(1, 0));
    rec.answerNext(true);
    d->btnRemover->click();
    // Two boxes appear: the confirmation, whose default is No, and then the error for the delete
    // the database refused.
    ASSERT_EQ(rec.count(), 2);
    EXPECT_EQ(rec.messages()[0].text, QString::fromUtf8("Deseja remover a Formas de Pagamento selecionada?"));
    EXPECT_EQ(rec.messages()[0].defaultButton, ui::MessageButton::No);
    EXPECT_EQ(rec.last().caption, "Erro");
    EXPECT_EQ(rec.last().icon, ui::MessageIcon::Error);
    EXPECT_EQ(rec.last().text, QString::fromUtf8("Não foi possível remover o(a) Formas de Pagamento selecionado(a), "
                                                 "pois ainda existem referências a(o) mesmo(a)!"));
    EXPECT_EQ(lista(*d), QStringList({"CHEQUE", "DINHEIRO"}));
    // After the refusal, the description of the entry that could not be removed is left in the
    // field.
    EXPECT_EQ(d->txtDescricao->text(), "DINHEIRO");
    EXPECT_EQ(conta("SELECT COUNT(*) FROM FORMA_PAGTO WHERE DESCRICAO = 'DINHEIRO'"), 1);

    // Answering No removes nothing.
    rec.clear();
    d->grdCadastros->setCurrentIndex(d->dtsCadastros.index(0, 0));
    rec.answerNext(false);
    d->btnRemover->click();
    EXPECT_EQ(conta("SELECT COUNT(*) FROM FORMA_PAGTO WHERE DESCRICAO = 'CHEQUE'"), 1);

    // CHEQUE is nobody's: removed and committed.
    rec.clear();
    d->grdCadastros->setCurrentIndex(d->dtsCadastros.index(0, 0));
    rec.answerNext(true);
    d->btnRemover->click();
    // When the delete succeeds, only the confirmation box appears.
    EXPECT_EQ(rec.count(), 1);
    EXPECT_EQ(lista(*d), QStringList({"DINHEIRO"}));
    EXPECT_EQ(conta("SELECT COUNT(*) FROM FORMA_PAGTO WHERE DESCRICAO = 'CHEQUE'"), 0);
    EXPECT_TRUE(d->btnRemover->isEnabled());

    // With the patient's reference gone, the last entry goes and the button
    // is disabled.
    executa("UPDATE PACIENTES SET PAC_CON__ = NULL WHERE PAC_COD__ = 5");
    rec.answerNext(true);
    d->btnRemover->click();
    EXPECT_TRUE(lista(*d).isEmpty());
    EXPECT_FALSE(d->btnRemover->isEnabled());
}

TEST_F(LookupDialog, ModalResultsAndEsc)
{
    inicia();
    ui::MessageRecorder rec;
    // Each case ends the modal dialog in a different way. resultado is what showModal returns: 1
    // after Confirmar, 2 after Cancelar or after Esc answered Yes.
    struct Caso {
        const char* nome;
        std::function<void(TfrmManutencaoCadastros&)> acao;
        int resultado;
    } casos[] = {
        {"Confirmar", [](TfrmManutencaoCadastros& d) { d.btnConfirmar->click(); }, 1},
        {"Cancelar", [](TfrmManutencaoCadastros& d) { d.btnCancelar->click(); }, 2},
        {"Esc, Yes", [&rec](TfrmManutencaoCadastros& d) {
             rec.answerNext(true);
             QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
             QCoreApplication::sendEvent(&d, &esc);
         }, 2},
        {"Esc, No", [&rec](TfrmManutencaoCadastros& d) {
             // Esc answered No keeps the dialog open. Confirmar then closes it with 1.
             rec.answerNext(false);
             QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
             QCoreApplication::sendEvent(&d, &esc);
             EXPECT_TRUE(d.isVisible());
             d.btnConfirmar->click();
         }, 1},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        rec.clear();
        // The runner's callback acts on the dialog while showModal runs it, so the addition and
        // the ending action both happen inside the modal loop.
        ui::ScopedModalRunner runner([&](QDialog& dlg) {
            auto& d = static_cast<TfrmManutencaoCadastros&>(dlg);
            adiciona(d, QString("ITEM ") + c.nome);
            c.acao(d);
        });
        // Created with new and never deleted in this test. processDeferredDeletes below runs any
        // pending deferred deletion before the next case.
        auto* d = new TfrmManutencaoCadastros(painel->menu());
        d->ConfiguraCadastro("RECEITAS_GRUPO");
        EXPECT_EQ(ui::showModal(d), c.resultado);
        if (QString(c.nome).startsWith("Esc")) {
            ASSERT_GE(rec.count(), 1);
            EXPECT_EQ(rec.messages()[0].text, "Deseja fechar a janela?");
            EXPECT_EQ(rec.messages()[0].defaultButton, ui::MessageButton::No);
        }
        ui::processDeferredDeletes();
        // Every addition was committed at once, whatever the ending.
        EXPECT_EQ(conta("SELECT COUNT(*) FROM RECEITAS_GRUPO WHERE DESCRICAO = :D", {{"D", (QString("ITEM ") + c.nome).toUpper()}}), 1);
    }
}

TEST_F(LookupDialog, TheCallersProtocolRefillsTheListOnlyAfterConfirmar)
{
    inicia();
    executa("INSERT INTO FORMA_PAGTO (DESCRICAO) VALUES ('CHEQUE')");
    ui::MessageRecorder rec;
    ui::PickList lista;
    // The pick list is filled from the table's descriptions and CHEQUE is chosen, which is the
    // state a caller has before opening the dialog.
    lista.setItems(DescricoesCadastro(painel->menu()->TraBanco, "FORMA_PAGTO"));
    lista.setStoredText("CHEQUE");

    // roda runs ManutencaoCadastro with acao driving the dialog inside the modal loop. It then
    // runs the deferred deletions and returns the modal result.
    auto roda = [&](std::function<void(TfrmManutencaoCadastros&)> acao) {
        ui::ScopedModalRunner runner([&](QDialog& dlg) { acao(static_cast<TfrmManutencaoCadastros&>(dlg)); });
        const int r = ManutencaoCadastro(painel->menu(), "FORMA_PAGTO", &lista);
        ui::processDeferredDeletes();
        return r;
    };

    // A new dialog each time, configured for the table; added and confirmed:
    // the list is read again and CHEQUE chosen again.
    EXPECT_EQ(roda([&](TfrmManutencaoCadastros& d) {
                  EXPECT_EQ(d.Tabela(), "FORMA_PAGTO");
                  adiciona(d, "PIX");
                  d.btnConfirmar->click();
              }),
              1);
    // After Confirmar the list is read again in alphabetical order, and the stored choice CHEQUE
    // is selected again.
    EXPECT_EQ(lista.items(), QStringList({"CHEQUE", "DINHEIRO", "PIX"}));
    EXPECT_EQ(lista.storedText(), "CHEQUE");
    // After the call returns, the global dialog pointer is null.
    EXPECT_EQ(frmManutencaoCadastros, nullptr);

    // Cancelled: the addition is kept in the table, the list is not read.
    EXPECT_EQ(roda([&](TfrmManutencaoCadastros& d) {
                  adiciona(d, "BOLETO");
                  d.btnCancelar->click();
              }),
              2);
    // After Cancelar the list keeps its old items, although BOLETO was already committed to the
    // table.
    EXPECT_EQ(lista.items(), QStringList({"CHEQUE", "DINHEIRO", "PIX"}));
    EXPECT_EQ(conta("SELECT COUNT(*) FROM FORMA_PAGTO WHERE DESCRICAO = 'BOLETO'"), 1);

    // The chosen entry removed: no selection afterwards.
    roda([&](TfrmManutencaoCadastros& d) {
        for (int r = 0; r < d.dtsCadastros.rowCount(); ++r)
            if (d.dtsCadastros.data(d.dtsCadastros.index(r, 0)).toString() == "CHEQUE")
                d.grdCadastros->setCurrentIndex(d.dtsCadastros.index(r, 0));
        rec.answerNext(true);
        d.btnRemover->click();
        d.btnConfirmar->click();
    });
    // CHEQUE was removed and confirmed, so the list is refilled without it. The stored choice no
    // longer exists, so nothing is selected (index -1) and the stored text is empty.
    EXPECT_EQ(lista.items(), QStringList({"BOLETO", "DINHEIRO", "PIX"}));
    EXPECT_EQ(lista.currentIndex(), -1);
    EXPECT_TRUE(lista.storedText().isEmpty());

    // A stored text that was not in the list stays shown as it is.
    lista.setStoredText("CONVENIO ANTIGO");
    roda([&](TfrmManutencaoCadastros& d) { d.btnConfirmar->click(); });
    EXPECT_EQ(lista.storedText(), "CONVENIO ANTIGO");
    // The text is shown as stored, and the list reports that it is not one of its items.
    EXPECT_TRUE(lista.showsValueNotInList());
}

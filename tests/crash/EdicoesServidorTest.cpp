// The hold of an edit (db::RowHold) in the windows that write a stored row,
// on two workstations through the test server (the "fbserver" fixture).
// This workstation reaches the server through the tests' forwarding port
// (falhas::Rede), so that its connection can be cut in the middle of an edit
// while the other workstation (a second control panel, or a connection of
// its own straight to the server) goes on writing. Whatever the order, a
// saved value is never replaced without a word: the second editor is
// refused at once, and an edit whose hold died with its connection is saved
// once the server is back only when nobody changed the row meanwhile, and
// is otherwise refused with what was typed still on screen.

#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "ConsultasTestSupport.h"
#include "FalhasTestSupport.h"
#include "TestSupport.h"
#include "app/untConfig.h"
#include "app/untMenu.h"
#include "app/paciente/untPaciente.h"
#include "app/untReceitas.h"
#include "consultation/gestante/untGestante.h"
#include "consultation/plano/untMontaCardapio.h"
#include "consultation/untConfirmaConsulta.h"
#include "consultation/untConsultas.h"
#include "consultation/untFinanceiro.h"
#include "consultation/untOBS.h"
#include "platform/db/Database.h"
#include "platform/settings/Settings.h"
#include "platform/ui/Errors.h"
#include "platform/ui/Fields.h"
#include "platform/ui/GroupedGrid.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Windows.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QThread>

#include <memory>

using namespace falhas;

namespace {

// Fixture for every test below. Each test gets its own database file on the server. The panel
// under test reaches the server through the forwarding port, so `rede->desliga()` and
// `rede->liga()` cut and restore only its connection. `outraEstacao` is opened straight to the
// server and plays the second workstation's writer. When the fixture reports no server, the test
// is skipped.
class Edicoes : public ::testing::Test {
protected:
    // The order matters. Patient 7 is written straight to the server and committed before the
    // forwarding port and the panel exist, so the row is already stored when the panel connects.
    // The panel is pointed at `pelaRede`, not `direta`, so that cutting the port reaches it.
    void SetUp() override
    {
        server = testsupport::firebirdServer();
        if (!server.available)
            GTEST_SKIP() << "no Firebird server (needs root and firebird3.0-server)";
        // The file is named after the running test; for example, the first test below works on
        // TwoWorkstationsLoadingOneDocumentNeverLoseALineSilently.FDB. Tests therefore never see
        // each other's rows.
        const QString arquivo = QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name()) + ".FDB";
        testsupport::copyForServer(server, arquivo);
        direta = server.connectionString(arquivo);
        opcoes = testsupport::serverOptions(server);
        consultatest::usaSenha(server.password);
        consultatest::inserePacientes(direta, {{7, "HELENA PRADO", "FEMININO", QDate(1979, 4, 2), "(11) 1111-1111"}});
        // PAC_OBS__ = 'HIPERTENSA' is the starting notes text that the record-notes test extends
        // line by line.
        executa(direta, "UPDATE PACIENTES SET PAC_ETN__ = 'BRANCO', PAC_PES__ = 62, PAC_VAL__ = 100, "
                        "PAC_OBS__ = 'HIPERTENSA' WHERE PAC_COD__ = 7", opcoes);
        // Only `pelaRede`, the string derived from `direta` through the forwarding port, goes to
        // the panel. Every direct statement below keeps using `direta` with `opcoes`.
        rede = std::make_unique<Rede>(server.port);
        pelaRede = rede->atraves(direta);
        settings::setDatabasePassword(server.password);
        TfrmMenu::TempoSplash = 0;
        apptest::configuraConexao(pelaRede);
        menu = ui::createOnce(frmMenu);
        // An ASSERT here ends the test before its body runs. Every test assumes the panel is
        // connected through the port.
        ASSERT_TRUE(menu->BancoDeDados.isConnected());
        // The second workstation's own connection is opened last. It bypasses the forwarding port,
        // so it keeps working while this workstation is cut off.
        outraEstacao.open(direta, opcoes);
    }
    // Teardown runs in reverse order. The second panel goes first, then the consultation windows,
    // then the menu. The connection string and passwords are cleared last, so the next test's
    // setup starts from empty settings. After a skipped setup, `menu` is still null and only the
    // clearing steps have effect.
    void TearDown() override
    {
        outra.reset();
        consultatest::fechaConsultas();
        if (menu) {
            // The menu is deleted explicitly here. Delete-on-close is switched off first, and the
            // global `frmMenu` is cleared, so nothing reaches the deleted window through that
            // pointer.
            menu->setAttribute(Qt::WA_DeleteOnClose, false);
            frmMenu = nullptr;
            delete menu;
            menu = nullptr;
        }
        // Flushes objects whose deletion was deferred, so none of them outlives the menu that was
        // just deleted.
        ui::processDeferredDeletes();
        apptest::configuraConexao(QString());
        settings::setDatabasePassword(QString());
        consultatest::usaSenha(QString());
    }

    // The other workstation's panel (through the same port).
    apptest::OutraEstacao& segunda()
    {
        // The second panel is created lazily, on the first call within a test, and later calls
        // return the same one. Only tests that need a second control panel pay for one.
        if (!outra)
            outra = std::make_unique<apptest::OutraEstacao>();
        return *outra;
    }
    // Reads one committed value through the second workstation's direct connection, in a read-only
    // read-committed transaction that lives only for this scalar. It sees what either workstation
    // committed and does not wait on this workstation's port.
    QVariant salvo(const QString& sql)
    {
        db::Transaction tr(outraEstacao, db::TransactionParams::readOnlyCommitted());
        return db::Query::scalar(tr, sql);
    }
    // A statement of the other workstation, straight to the server and
    // committed. A row whose holder was cut off is free once the server has
    // seen its connection go (at once, as a rule; a moment at most).
    void escreveNaOutra(const QString& sql)
    {
        // Retries for up to 10 s, every 100 ms, while the server still reports the row in use by
        // the cut-off holder. Any other error, or InUse after 10 s, is rethrown and fails the
        // test. Example: if the server notices the lost connection after 250 ms, the first three
        // attempts fail with InUse and the fourth commits.
        QElapsedTimer t;
        t.start();
        for (;;) {
            try {
                // A fresh transaction is opened on each attempt; the one from a failed attempt
                // ends with its block before the pause.
                db::Transaction tr(outraEstacao);
                db::Query::execute(tr, sql);
                tr.commit();
                return;
            } catch (const db::Error& e) {
                if (e.kind() != db::ErrorKind::InUse || t.elapsed() > 10000)
                    throw;
            }
            QThread::msleep(100);
        }
    }
    // The server goes away for this workstation and `clique` meets it:
    // one box, that the server is unreachable.
    static void semServidor(QAbstractButton* clique)
    {
        // Exactly one message box is expected. Because ASSERT_EQ fails inside a helper, it returns
        // only from the helper; the calling test goes on, with the failure recorded.
        ui::MessageRecorder rec;
        clique->click();
        ASSERT_EQ(rec.count(), 1) << rec.texts().join('|').toStdString();
        EXPECT_TRUE(rec.last().text.startsWith(QString::fromUtf8("O servidor do banco de dados não está acessível")))
            << rec.last().text.toStdString();
    }
    // `clique` once the server is back: refused, the row changed elsewhere.
    static void recusadoAlteradoNaOutra(QAbstractButton* clique)
    {
        // The refusal must be a single error box whose text starts with the
        // changed-at-another-workstation message. Any extra question or box makes the count differ
        // from 1.
        ui::MessageRecorder rec;
        clique->click();
        ASSERT_EQ(rec.count(), 1) << rec.texts().join('|').toStdString();
        EXPECT_EQ(rec.last().family, ui::MessageFamily::ErrorBox);
        EXPECT_TRUE(rec.last().text.startsWith(ui::registroAlteradoEmOutraEstacao())) << rec.last().text.toStdString();
    }

    // Fixture state. Members are shared across one test's helpers and reset by SetUp for each
    // test.
    testsupport::FirebirdServer server;
    QString direta, pelaRede;
    db::ConnectOptions opcoes;
    std::unique_ptr<Rede> rede;
    // The panel created by SetUp. TearDown owns and deletes it.
    TfrmMenu* menu = nullptr;
    std::unique_ptr<apptest::OutraEstacao> outra;
    db::Database outraEstacao;
};

// ---- Saved documents --------------------------------------------------------

// A loaded document, as the list of the patient's documents loads it.
TfrmReceitas* carregaDocumento(QWidget* painel, int codigo, const QString& texto)
{
    // The editor is built as the document list builds it, with code, recipient, text and loaded
    // mode. Delete-on-close is turned off, so the caller's unique_ptr is its only owner even after
    // the window closes itself. The pending events are processed before returning, so whatever
    // showing triggers has already run, including a refusal.
    auto* e = new TfrmReceitas(painel);
    e->setAttribute(Qt::WA_DeleteOnClose, false);
    e->CodigoReceita = codigo;
    e->txtPara->setText("HELENA PRADO");
    e->txtReceita->setText(texto);
    e->Modo = TfrmReceitas::ModoCarregado;
    e->show();
    QCoreApplication::processEvents();
    return e;
}

} // namespace

// A's loaded editor holds row 50. B's load of the same row is refused at once and B's editor
// closes. Once A saves and its hold ends, B's second load shows the stored text, not the stale
// text it was given, so B's appended line follows A's.
TEST_F(Edicoes, TwoWorkstationsLoadingOneDocumentNeverLoseALineSilently)
{
    executa(direta, "INSERT INTO PACIENTES_RECEITAS (PRC_COD__, PRC_PAC__, PRC_PAC_N, PRC_REC__) "
                    "VALUES (50, 7, 'HELENA PRADO', 'LINHA 1')", opcoes);
    // A's hold on row 50 is taken when the editor loads and lasts while this window lives.
    std::unique_ptr<TfrmReceitas> a(carregaDocumento(menu, 50, "LINHA 1"));
    ASSERT_TRUE(a->isVisible());
    // The other workstation loads the same document: refused at once, in use.
    {
        ui::MessageRecorder rec;
        // The stale text "LINHA 1" is passed, as a list read earlier would pass it. The only box
        // recorded must be the in-use refusal.
        std::unique_ptr<TfrmReceitas> b(segunda().naOutra([&] { return carregaDocumento(segunda().painel(), 50, "LINHA 1"); }));
        QCoreApplication::processEvents();
        ASSERT_EQ(rec.count(), 1) << rec.texts().join('|').toStdString();
        EXPECT_TRUE(rec.last().text.startsWith(ui::registroEmUso())) << rec.last().text.toStdString();
        EXPECT_FALSE(b->isVisible()) << "the editor closes";
    }
    a->txtReceita->setText("LINHA 1\nLINHA DE A");
    {
        ui::MessageRecorder rec;
        // The save asks one question, answered yes. A count of 1 means no error followed it.
        rec.answerNext(true);
        a->btnGravar->click();
        EXPECT_EQ(rec.count(), 1) << rec.texts().join('|').toStdString();
    }
    EXPECT_EQ(salvo("SELECT PRC_REC__ FROM PACIENTES_RECEITAS WHERE PRC_COD__ = 50").toString(), "LINHA 1\nLINHA DE A");
    // Loaded again, from a list read before A saved: the editor shows what
    // is stored, and B's line goes after A's.
    std::unique_ptr<TfrmReceitas> b(segunda().naOutra([&] { return carregaDocumento(segunda().painel(), 50, "LINHA 1"); }));
    EXPECT_EQ(b->txtReceita->text(), "LINHA 1\nLINHA DE A");
    b->txtReceita->setText(b->txtReceita->text() + "\nLINHA DE B");
    {
        ui::MessageRecorder rec;
        rec.answerNext(true);
        b->btnGravar->click();
    }
    EXPECT_EQ(salvo("SELECT PRC_REC__ FROM PACIENTES_RECEITAS WHERE PRC_COD__ = 50").toString(),
              "LINHA 1\nLINHA DE A\nLINHA DE B");
}

// The save made while cut off records two boxes: the question, answered yes, and the
// server-unreachable box. The second save, after B committed, again records two boxes, ending with
// the refusal. The window stays with A's text, and the stored text is B's.
TEST_F(Edicoes, ADocumentChangedElsewhereWhileTheConnectionWasLostIsRefusedKeepingTheText)
{
    executa(direta, "INSERT INTO PACIENTES_RECEITAS (PRC_COD__, PRC_PAC__, PRC_PAC_N, PRC_REC__) "
                    "VALUES (50, 7, 'HELENA PRADO', 'LINHA 1')", opcoes);
    std::unique_ptr<TfrmReceitas> a(carregaDocumento(menu, 50, "LINHA 1"));
    a->txtReceita->setText("LINHA 1\nLINHA DE A");
    // The connection is cut after the load, so the hold taken at load dies with it. The later save
    // must compare with what is stored.
    rede->desliga();
    {
        ui::MessageRecorder rec;
        rec.answerNext(true);
        a->btnGravar->click();
        ASSERT_EQ(rec.count(), 2) << rec.texts().join('|').toStdString();
        EXPECT_TRUE(rec.last().text.startsWith(QString::fromUtf8("O servidor do banco de dados não está acessível")));
    }
    escreveNaOutra("UPDATE PACIENTES_RECEITAS SET PRC_REC__ = 'LINHA 1\nLINHA DE B' WHERE PRC_COD__ = 50");
    rede->liga();
    {
        ui::MessageRecorder rec;
        rec.answerNext(true);
        a->btnGravar->click();
        ASSERT_EQ(rec.count(), 2) << rec.texts().join('|').toStdString();
        EXPECT_TRUE(rec.last().text.startsWith(ui::registroAlteradoEmOutraEstacao())) << rec.last().text.toStdString();
    }
    EXPECT_TRUE(a->isVisible());
    EXPECT_EQ(a->txtReceita->text(), "LINHA 1\nLINHA DE A");
    EXPECT_EQ(salvo("SELECT PRC_REC__ FROM PACIENTES_RECEITAS WHERE PRC_COD__ = 50").toString(), "LINHA 1\nLINHA DE B");
}

// ---- The menu grid's flags -------------------------------------------------

namespace {

TfrmMontaCardapio* abreCardapio(QWidget* pai, int consulta)
{
    // Delete-on-close is off, so the test's unique_ptr owns the grid. Module "A" matches CAR_MOD__
    // of the rows the test inserts.
    auto* m = new TfrmMontaCardapio(pai);
    m->setAttribute(Qt::WA_DeleteOnClose, false);
    m->Consulta = consulta;
    m->Modulo = QStringLiteral("A");
    m->show();
    QCoreApplication::processEvents();
    return m;
}

int linhaDoItem(TfrmMontaCardapio& m, int item)
{
    // Linear search of the loaded grid by item code. It returns -1 when the item is not loaded.
    for (int r = 0; r < m.datCardapio.recordCount(); ++r)
        if (m.datCardapio.fieldAt(r, m.datCardapio.fieldIndex("CAR_ITE__")).asInteger() == item)
            return r;
    return -1;
}

void marca(TfrmMontaCardapio& m, int linha, int coluna, bool marcado)
{
    // Ticks or unticks a cell through the model's check-state role. In the menu test, column 1
    // turns out to be CAR_DES__ and column 2 CAR_EXC__, as the flag checks after each tick show.
    m.dtsCardapio.setData(m.dtsCardapio.indexOfQueryRow(linha, coluna), marcado ? Qt::Checked : Qt::Unchecked,
                          Qt::CheckStateRole);
}

} // namespace

// Uses two items of reference 1, the lowest and highest code, which must differ. In the first
// part, A's grid was read before B's tick, yet A's later tick must not write back B's CAR_EXC__ as
// 0. In the second part, the other row is held by an uncommitted update, so B's tick is refused.
TEST_F(Edicoes, TheMenuFlagsOfTwoWorkstationsAreBothKeptAndARefusedTickShowsWhatIsStored)
{
    consultatest::insereConsultas(direta, {{10, 7, QDate(2024, 3, 2), "A", 62, 1.65}});
    const int item = salvo("SELECT MIN(ITE_COD__) FROM REFERENCIAS_ITENS WHERE ITE_REF__ = 1").toInt();
    const int outroItem = salvo("SELECT MAX(ITE_COD__) FROM REFERENCIAS_ITENS WHERE ITE_REF__ = 1").toInt();
    ASSERT_NE(item, outroItem);
    executa(direta, QStringLiteral("INSERT INTO CONSULTAS_CARDAPIO (CAR_CON__, CAR_ITE__, CAR_EXC__, CAR_DES__, CAR_MOD__) "
                                   "VALUES (10, %1, 0, 0, 'A')").arg(item), opcoes);
    executa(direta, QStringLiteral("INSERT INTO CONSULTAS_CARDAPIO (CAR_CON__, CAR_ITE__, CAR_EXC__, CAR_DES__, CAR_MOD__) "
                                   "VALUES (10, %1, 0, 0, 'A')").arg(outroItem), opcoes);
    // Reads one flag column of one item of consultation 10, as committed, as 0 or 1.
    const auto flag = [&](int i, const char* coluna) {
        return salvo(QStringLiteral("SELECT %1 FROM CONSULTAS_CARDAPIO WHERE CAR_CON__ = 10 AND CAR_ITE__ = %2")
                         .arg(QString::fromLatin1(coluna))
                         .arg(i))
            .toInt();
    };

    // A's grid is read first; B ticks "Excluir" and closes; A ticks "Destacar".
    std::unique_ptr<TfrmMontaCardapio> a(abreCardapio(menu, 10));
    {
        std::unique_ptr<TfrmMontaCardapio> b(segunda().naOutra([&] { return abreCardapio(segunda().painel(), 10); }));
        ui::MessageRecorder rec;
        // B ticks column 2 (Excluir) on `item` and closes without any message; the value is
        // committed at that point.
        marca(*b, linhaDoItem(*b, item), 2, true);
        b->btnFechar->click();
        EXPECT_TRUE(rec.isEmpty()) << rec.texts().join('|').toStdString();
    }
    {
        ui::MessageRecorder rec;
        // A's grid still shows CAR_EXC__ = 0 for this row. Ticking column 1 must write only
        // CAR_DES__, which is why both flags read 1 afterwards.
        marca(*a, linhaDoItem(*a, item), 1, true);
        EXPECT_TRUE(rec.isEmpty()) << rec.texts().join('|').toStdString();
    }
    a->btnFechar->click();
    EXPECT_EQ(flag(item, "CAR_EXC__"), 1) << "B's Excluir is kept";
    EXPECT_EQ(flag(item, "CAR_DES__"), 1);

    // The row held elsewhere: B's tick is refused and B's grid shows what is stored.
    a.reset(abreCardapio(menu, 10));
    std::unique_ptr<TfrmMontaCardapio> b(segunda().naOutra([&] { return abreCardapio(segunda().painel(), 10); }));
    // This transaction holds the row of `outroItem` until the rollback below. Its CAR_DES__ = 1 is
    // never committed, so B's refreshed grid must show 0 for both flags.
    db::Transaction segura(outraEstacao);
    db::Query::execute(segura, QStringLiteral("UPDATE CONSULTAS_CARDAPIO SET CAR_DES__ = 1 WHERE CAR_CON__ = 10 AND CAR_ITE__ = %1")
                                   .arg(outroItem));
    {
        ui::MessageRecorder rec;
        const int r = linhaDoItem(*b, outroItem);
        marca(*b, r, 2, true);
        ASSERT_EQ(rec.count(), 1) << rec.texts().join('|').toStdString();
        EXPECT_TRUE(rec.last().text.startsWith(ui::registroEmUso())) << rec.last().text.toStdString();
        EXPECT_FALSE(b->dtsCardapio.checked(r, "CAR_EXC__")) << "the tick that was not stored is not shown";
        EXPECT_FALSE(b->dtsCardapio.checked(r, "CAR_DES__"));
    }
    // Rolling back releases the row without writing. CAR_EXC__ stays 0, proving B's refused tick
    // was never stored.
    segura.rollback();
    EXPECT_EQ(flag(outroItem, "CAR_EXC__"), 0);
}

// ---- The payment ------------------------------------------------------------

namespace {

// The payment form of consultation 10, as "Finalizar Consulta" opens it.
TfrmFinanceiro* abrePagamento(QWidget* pai)
{
    // The shared confirm window is created once, with the menu as parent. ConsultaAtual is set to
    // "10" before the payment form is built. The form is left without delete-on-close, so the
    // caller owns it.
    if (!frmConfirmaConsulta)
        ui::createOnce(frmConfirmaConsulta, static_cast<QWidget*>(frmMenu));
    frmConfirmaConsulta->ConsultaAtual = QStringLiteral("10");
    auto* f = new TfrmFinanceiro(pai);
    f->setAttribute(Qt::WA_DeleteOnClose, false);
    f->show();
    return f;
}

} // namespace

// A's open form holds consultation 10's payment. B's confirm is refused with the form's payment
// error and writes nothing: 100 on 2024-01-15 stays. A's own confirm of 120 then saves without any
// box.
TEST_F(Edicoes, APaymentFormHoldsThePaymentItShowsAndIsNeverSilentlyReplaced)
{
    consultatest::insereConsultas(direta, {{10, 7, QDate(2024, 3, 2), "A", 62, 1.65}});
    executa(direta, "UPDATE CONSULTAS SET CON_VAL__ = 100, CON_DAT_B = '2024-01-15', CON_FOR_P = 'DINHEIRO' "
                    "WHERE CON_COD__ = 10", opcoes);
    // Returns [value, payment date as ISO] of consultation 10, read as committed. For example, it
    // gives {"100", "2024-01-15"} after the setup update.
    const auto pagamento = [&] {
        return QStringList{salvo("SELECT CON_VAL__ FROM CONSULTAS WHERE CON_COD__ = 10").toString(),
                           salvo("SELECT CON_DAT_B FROM CONSULTAS WHERE CON_COD__ = 10").toDate().toString(Qt::ISODate)};
    };
    std::unique_ptr<TfrmFinanceiro> a(abrePagamento(menu));
    // The form shows the stored 100 formatted with a decimal comma, "100,00".
    EXPECT_EQ(a->txtValor->text(), "100,00");
    // B records 150 on 02/03/2024: refused, nothing written.
    {
        ui::MessageRecorder rec;
        std::unique_ptr<TfrmFinanceiro> b(segunda().naOutra([&] { return abrePagamento(segunda().painel()); }));
        b->txtValor->setValue(150);
        b->txtData->setDate(QDate(2024, 3, 2));
        b->btnConfirmaConsulta->click();
        ASSERT_EQ(rec.count(), 1) << rec.texts().join('|').toStdString();
        EXPECT_EQ(rec.last().text, TfrmFinanceiro::ErroPagamento);
    }
    EXPECT_EQ(pagamento(), (QStringList{"100", "2024-01-15"}));
    a->txtValor->setValue(120);
    {
        ui::MessageRecorder rec;
        a->btnConfirmaConsulta->click();
        EXPECT_TRUE(rec.isEmpty()) << rec.texts().join('|').toStdString();
    }
    EXPECT_EQ(pagamento()[0], "120");
}

// A types 120 while connected, and the confirm made while cut off fails. Meanwhile B commits 150
// on 2024-03-02. After reconnecting, A's confirm is refused, and the form stays with "120,00"
// while the stored payment stays B's.
TEST_F(Edicoes, APaymentRecordedElsewhereWhileTheConnectionWasLostIsRefusedKeepingTheForm)
{
    consultatest::insereConsultas(direta, {{10, 7, QDate(2024, 3, 2), "A", 62, 1.65}});
    executa(direta, "UPDATE CONSULTAS SET CON_VAL__ = 100, CON_DAT_B = '2024-01-15', CON_FOR_P = 'DINHEIRO' "
                    "WHERE CON_COD__ = 10", opcoes);
    std::unique_ptr<TfrmFinanceiro> a(abrePagamento(menu));
    a->txtValor->setValue(120);
    rede->desliga();
    semServidor(a->btnConfirmaConsulta);
    EXPECT_TRUE(a->isVisible()) << "the form stays with what was typed";
    escreveNaOutra("UPDATE CONSULTAS SET CON_VAL__ = 150, CON_DAT_B = '2024-03-02', CON_FOR_P = 'DINHEIRO' "
                   "WHERE CON_COD__ = 10");
    rede->liga();
    recusadoAlteradoNaOutra(a->btnConfirmaConsulta);
    EXPECT_TRUE(a->isVisible());
    EXPECT_EQ(a->txtValor->text(), "120,00");
    EXPECT_EQ(salvo("SELECT CON_VAL__ FROM CONSULTAS WHERE CON_COD__ = 10").toString(), "150");
    EXPECT_EQ(salvo("SELECT CON_DAT_B FROM CONSULTAS WHERE CON_COD__ = 10").toDate(), QDate(2024, 3, 2));
}

// The consultation is inserted without a payment, and nobody writes while A is cut off. The
// confirm after reconnecting therefore records no box and stores 120.
TEST_F(Edicoes, APaymentNobodyChangedWhileTheConnectionWasLostIsSavedOnceTheServerIsBack)
{
    consultatest::insereConsultas(direta, {{10, 7, QDate(2024, 3, 2), "A", 62, 1.65}});
    std::unique_ptr<TfrmFinanceiro> a(abrePagamento(menu));
    a->txtValor->setValue(120);
    rede->desliga();
    semServidor(a->btnConfirmaConsulta);
    rede->liga();
    {
        ui::MessageRecorder rec;
        a->btnConfirmaConsulta->click();
        EXPECT_TRUE(rec.isEmpty()) << rec.texts().join('|').toStdString();
    }
    EXPECT_EQ(salvo("SELECT CON_VAL__ FROM CONSULTAS WHERE CON_COD__ = 10").toString(), "120");
}

// ---- After a reconnection: "Prontuário", the patient record ------------------

TEST_F(Edicoes, RecordNotesChangedElsewhereWhileTheConnectionWasLostAreNeverOverwritten)
{
    consultatest::abreConsultas(7);
    std::unique_ptr<TfrmOBS> a(new TfrmOBS(frmConsultas));
    // The test requires Bloqueado() to be true on the freshly opened notes window before anything
    // is typed.
    ASSERT_TRUE(a->Bloqueado());
    a->txtObs->setText("HIPERTENSA\nALERGIA A PENICILINA");
    rede->desliga();
    semServidor(a->btnConfirmar);
    escreveNaOutra("UPDATE PACIENTES SET PAC_OBS__ = 'HIPERTENSA\nRETORNO EM 30 DIAS' WHERE PAC_COD__ = 7");
    rede->liga();
    recusadoAlteradoNaOutra(a->btnConfirmar);
    EXPECT_EQ(a->txtObs->text(), "HIPERTENSA\nALERGIA A PENICILINA") << "what was typed stays";
    EXPECT_EQ(salvo("SELECT PAC_OBS__ FROM PACIENTES WHERE PAC_COD__ = 7").toString(), "HIPERTENSA\nRETORNO EM 30 DIAS");
    // A change of another column of the row is no change of the notes.
    std::unique_ptr<TfrmOBS> c;
    // A's window is destroyed before C opens, so only one notes window exists for this workstation
    // at a time.
    a.reset();
    c.reset(new TfrmOBS(frmConsultas));
    c->txtObs->setText("HIPERTENSA\nRETORNO EM 30 DIAS\nALERGIA A PENICILINA");
    rede->desliga();
    semServidor(c->btnConfirmar);
    escreveNaOutra("UPDATE PACIENTES SET PAC_FON_1 = '(11) 2222-2222' WHERE PAC_COD__ = 7");
    rede->liga();
    {
        ui::MessageRecorder rec;
        c->btnConfirmar->click();
        EXPECT_TRUE(rec.isEmpty()) << rec.texts().join('|').toStdString();
    }
    EXPECT_EQ(salvo("SELECT PAC_OBS__ FROM PACIENTES WHERE PAC_COD__ = 7").toString(),
              "HIPERTENSA\nRETORNO EM 30 DIAS\nALERGIA A PENICILINA");
}

// Here a change of another column (the phone) does refuse the save, unlike in the notes test.
// Nothing typed reaches the server: the e-mail column stays empty. After cancelling and changing
// again, the edit starts from B's phone and the save keeps both values.
TEST_F(Edicoes, APatientChangedElsewhereWhileTheConnectionWasLostIsRefusedKeepingWhatWasTyped)
{
    std::unique_ptr<TfrmPaciente> a(new TfrmPaciente(menu));
    a->Selecionar(7);
    a->btnAlterar->click();
    ASSERT_TRUE(a->btnConfirmar->isEnabled());
    a->txtEmail->setText("helena@exemplo.com");
    rede->desliga();
    semServidor(a->btnConfirmar);
    escreveNaOutra("UPDATE PACIENTES SET PAC_FON_1 = '(11) 3333-3333' WHERE PAC_COD__ = 7");
    rede->liga();
    recusadoAlteradoNaOutra(a->btnConfirmar);
    EXPECT_TRUE(a->btnConfirmar->isEnabled()) << "still in the edit";
    EXPECT_EQ(a->txtEmail->text(), "helena@exemplo.com");
    EXPECT_EQ(salvo("SELECT PAC_FON_1 FROM PACIENTES WHERE PAC_COD__ = 7").toString(), "(11) 3333-3333");
    EXPECT_TRUE(salvo("SELECT PAC_EMA__ FROM PACIENTES WHERE PAC_COD__ = 7").toString().isEmpty());
    // Cancelled and started again: the edit starts from B's phone and saves.
    a->btnCancelar->click();
    a->btnAlterar->click();
    // The edit restarted after the cancel must start from the stored phone, B's "(11) 3333-3333".
    EXPECT_EQ(a->txtFone01->storedText(), "(11) 3333-3333");
    a->txtEmail->setText("helena@exemplo.com");
    {
        ui::MessageRecorder rec;
        a->btnConfirmar->click();
        EXPECT_TRUE(rec.isEmpty()) << rec.texts().join('|').toStdString();
    }
    EXPECT_EQ(salvo("SELECT PAC_EMA__ FROM PACIENTES WHERE PAC_COD__ = 7").toString(), "helena@exemplo.com");
    EXPECT_EQ(salvo("SELECT PAC_FON_1 FROM PACIENTES WHERE PAC_COD__ = 7").toString(), "(11) 3333-3333");
}

TEST_F(Edicoes, ANewPatientTypedWhileTheConnectionWasLostIsSavedOnceTheServerIsBack)
{
    std::unique_ptr<TfrmPaciente> a(new TfrmPaciente(menu));
    a->btnNovo->click();
    ASSERT_TRUE(a->btnConfirmar->isEnabled());
    // The new code is read before saving, so the inserted row can be looked up after the
    // reconnect.
    const int codigo = a->NovoCodigo;
    a->txtInclusao->setDate(QDate(2024, 1, 10));
    a->txtNome->setText("LUCIA MENDES");
    a->txtSexo->setStoredText("FEMININO");
    a->txtEtinia->setStoredText("BRANCO");
    a->txtNascimento->setDate(QDate(1990, 5, 6));
    a->txtPeso->setValue(60);
    // No stored row exists for this code, so nothing can have changed it. The confirm after
    // reconnecting saves without any box.
    rede->desliga();
    semServidor(a->btnConfirmar);
    rede->liga();
    {
        ui::MessageRecorder rec;
        a->btnConfirmar->click();
        EXPECT_TRUE(rec.isEmpty()) << rec.texts().join('|').toStdString();
    }
    EXPECT_EQ(salvo(QStringLiteral("SELECT PAC_NOM__ FROM PACIENTES WHERE PAC_COD__ = %1").arg(codigo)).toString(),
              "LUCIA MENDES");
}

// ---- After a reconnection: the pregnancy follow-up ----------------------------

namespace {

void insereAcompanhamento(const QString& conexao, const db::ConnectOptions& opcoes)
{
    // Follow-up 50 for patient 7, with 41 weekly weight rows for weeks 0 to 40, every value 0. A
    // saved 3.0 can therefore be told from the initial 0.
    executa(conexao, "INSERT INTO GESTANTES (GES_COD__, GES_INC__, GES_PAC__, GES_EST__, GES_PPG__) "
                     "VALUES (50, '2024-01-10', 7, 1.65, 58)", opcoes);
    for (int w = 0; w <= 40; ++w)
        executa(conexao, QStringLiteral("INSERT INTO GESTANTES_PESOS (PES_GES__, PES_SEM__, PES_ESP_P, PES_ESP_K, PES_REA__) "
                                        "VALUES (50, %1, 0, 0, 0)").arg(w), opcoes);
}

TfrmGestante* abreGestante()
{
    // createOnce sets the global frmGestante when it does not exist yet. The patient is set before
    // showing, and the follow-up code is set before CarregaRegistro(50) loads it.
    TfrmGestante* g = ui::createOnce(frmGestante, static_cast<QWidget*>(frmMenu));
    g->CodigoPaciente = 7;
    g->show();
    g->CodigoAcompanhamento = 50;
    g->CarregaRegistro(50);
    return g;
}

int linhaDaSemana(TfrmGestante* g, int semana)
{
    // Linear search of the loaded weights by week. It returns -1 when the week is not loaded.
    for (int r = 0; r < g->datPeso.recordCount(); ++r)
        if (g->datPeso.fieldAt(r, g->datPeso.fieldIndex("PES_SEM__")).asInteger() == semana)
            return r;
    return -1;
}

} // namespace

// A weight typed in week 5 before the cut survives the failed confirm, and the edit continues.
// After reconnecting, the same confirm ends the edit and stores 3.0, not the 0 that was there.
TEST_F(Edicoes, AWeightTypedInThePregnancyFollowUpBeforeTheConnectionWasLostIsSavedNotZero)
{
    insereAcompanhamento(direta, opcoes);
    TfrmGestante* g = abreGestante();
    g->btnAlterar->click();
    ASSERT_TRUE(g->EmEdicao());
    ASSERT_TRUE(g->dtsPeso.setValue(linhaDaSemana(g, 5), "PES_REA__", 3.0));
    rede->desliga();
    // btnIniciar is the button that confirms while the follow-up is being changed.
    semServidor(g->btnIniciar); // "Confirmar"
    EXPECT_TRUE(g->EmEdicao()) << "the edit goes on";
    rede->liga();
    {
        ui::MessageRecorder rec;
        g->btnIniciar->click();
        EXPECT_TRUE(rec.isEmpty()) << rec.texts().join('|').toStdString();
    }
    EXPECT_FALSE(g->EmEdicao());
    EXPECT_DOUBLE_EQ(salvo("SELECT PES_REA__ FROM GESTANTES_PESOS WHERE PES_GES__ = 50 AND PES_SEM__ = 5").toDouble(), 3.0);
    delete g;
}

// B changes week 8 while A, which edited only week 5, is cut off. A's confirm after reconnecting
// is still refused and leaves A in the edit. The stored values are B's 2.5 for week 8 and 0 for
// week 5.
TEST_F(Edicoes, AFollowUpChangedElsewhereWhileTheConnectionWasLostIsRefused)
{
    insereAcompanhamento(direta, opcoes);
    TfrmGestante* g = abreGestante();
    g->btnAlterar->click();
    ASSERT_TRUE(g->dtsPeso.setValue(linhaDaSemana(g, 5), "PES_REA__", 3.0));
    rede->desliga();
    semServidor(g->btnIniciar);
    escreveNaOutra("UPDATE GESTANTES_PESOS SET PES_REA__ = 2.5 WHERE PES_GES__ = 50 AND PES_SEM__ = 8");
    rede->liga();
    recusadoAlteradoNaOutra(g->btnIniciar);
    EXPECT_TRUE(g->EmEdicao());
    EXPECT_DOUBLE_EQ(salvo("SELECT PES_REA__ FROM GESTANTES_PESOS WHERE PES_GES__ = 50 AND PES_SEM__ = 8").toDouble(), 2.5);
    EXPECT_DOUBLE_EQ(salvo("SELECT PES_REA__ FROM GESTANTES_PESOS WHERE PES_GES__ = 50 AND PES_SEM__ = 5").toDouble(), 0);
    delete g;
}

// ---- After a reconnection: the settings ----------------------------------------

TEST_F(Edicoes, TheSettingsAfterALostConnectionSaveWhatWasTypedOrRefuseKeepingIt)
{
    // First part: no other writer, so the confirm after reconnecting saves. Its one box is the
    // close-and-reopen notice, compared with that exact text. Second part: B commits another
    // clinic name while A is cut off, and A's confirm is refused with A's text still typed.
    TfrmConfig* w = ui::createOnce(frmConfig, frmMenu);
    w->show();
    // The change is started by calling the handler directly; the later restart at the second part
    // does the same.
    w->btnAlterarClick();
    ASSERT_TRUE(w->EmEdicao());
    w->txtClinica->setText("CLINICA NOVA");
    rede->desliga();
    semServidor(w->btnConfirmar);
    rede->liga();
    {
        ui::MessageRecorder rec;
        w->btnConfirmar->click();
        ASSERT_EQ(rec.count(), 1) << rec.texts().join('|').toStdString();
        EXPECT_EQ(rec.last().text, QString::fromUtf8("Feche a abra o programa para que as alterções tenham efeito."));
    }
    EXPECT_EQ(salvo("SELECT CON_CLI__ FROM CONFIGURACOES").toString(), "CLINICA NOVA");

    // Changed elsewhere meanwhile: refused, the typed text stays.
    w->btnAlterarClick();
    w->txtClinica->setText("CLINICA DE A");
    rede->desliga();
    semServidor(w->btnConfirmar);
    escreveNaOutra("UPDATE CONFIGURACOES SET CON_CLI__ = 'CLINICA DE B'");
    rede->liga();
    recusadoAlteradoNaOutra(w->btnConfirmar);
    EXPECT_TRUE(w->EmEdicao());
    EXPECT_EQ(w->txtClinica->text(), "CLINICA DE A");
    EXPECT_EQ(salvo("SELECT CON_CLI__ FROM CONFIGURACOES").toString(), "CLINICA DE B");
    // Cancelling ends the refused edit before the window is deleted.
    w->btnCancelar->click();
    delete w;
}

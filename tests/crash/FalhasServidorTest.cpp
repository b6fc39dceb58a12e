// A crash during a backup while another workstation is connected through
// the test server on 127.0.0.1 (the "fbserver" fixture): the helper program
// is killed with SIGKILL while it copies the frozen database.

#include <gtest/gtest.h>

#include "FalhasTestSupport.h"
#include "TestSupport.h"
#include "AppTestSupport.h"
#include "app/untCopiaSeguranca.h"
#include "app/untMenu.h"
#include "app/paciente/untPaciente.h"
#include "calc/untFuncoes.h"
#include "platform/settings/Settings.h"
#include "platform/ui/Errors.h"
#include "platform/ui/Fields.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Windows.h"

#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTemporaryDir>

using namespace falhas;
TEST(Falhas, KilledDuringABackupWithASecondConnectionIsPutRightByTheNextStart)
{
    const testsupport::FirebirdServer server = testsupport::firebirdServer();
    if (!server.available)
        GTEST_SKIP() << "no Firebird server (needs root and firebird3.0-server)";
    const QString arquivoBanco = testsupport::copyForServer(server, "FalhaDuranteBackup.FDB");
    const QString conexao = server.connectionString("FalhaDuranteBackup.FDB");
    const db::ConnectOptions opcoes = testsupport::serverOptions(server);
    settings::setDatabasePassword(server.password);
    QTemporaryDir destino;
    const QString arquivo = destino.filePath("SelkoBK_01012026_101010.ZIP");

    db::Database outra; // the other workstation, connected all along
    outra.open(conexao, opcoes);
    {
        db::Transaction tr(outra);
        db::Query::execute(tr, "INSERT INTO PACIENTES (PAC_COD__, PAC_NOM__) VALUES (1, 'ANTES')");
        tr.commit();
    }
    {
        Auxiliar aux({"backup", arquivoBanco, arquivo, conexao});
        ASSERT_TRUE(aux.espera("PONTO copiando"));
        aux.mata();
    }
    // What the crash left: the database frozen in backup mode, a partial archive.
    EXPECT_EQ(conta(outra, "SELECT MON$BACKUP_STATE FROM MON$DATABASE"), 1);
    EXPECT_EQ(temporarios(destino.path()).size(), 1);
    EXPECT_FALSE(QFile::exists(arquivo));
    // The other workstation works on meanwhile: these commits go to the delta.
    {
        db::Transaction tr(outra);
        db::Query::execute(tr, "INSERT INTO PACIENTES (PAC_COD__, PAC_NOM__) VALUES (2, 'DURANTE')");
        tr.commit();
    }

    // The next start of the program brings the database back.
    iniciaPrograma(conexao);
    EXPECT_EQ(conta(outra, "SELECT MON$BACKUP_STATE FROM MON$DATABASE"), 0);
    EXPECT_EQ(conta(outra, "SELECT COUNT(*) FROM PACIENTES"), 2);
    EXPECT_FALSE(QFile::exists(arquivoBanco + ".delta"));

    // The next backup works, with the other still connected, and leaves no
    // partial file of the killed one.
    const copiaseguranca::ResultadoBackup r = copiaseguranca::CriaBackup(arquivoBanco, arquivo, conexao, 0);
    EXPECT_TRUE(r.bancoEmUso);
    EXPECT_TRUE(temporarios(destino.path()).isEmpty());
    EXPECT_EQ(conta(outra, "SELECT MON$BACKUP_STATE FROM MON$DATABASE"), 0);
    outra.close();
    // Once nobody is connected the server validates the file.
    esperaSemDano(conexao, opcoes);
    // The archive restores, with both commits.
    QTemporaryDir pasta;
    const QString copia = pasta.filePath("FalhaDuranteBackup.FDB");
    QFile::copy(testsupport::templateDatabase(), copia);
    copiaseguranca::Restaura(arquivo, copiaseguranca::EntradaRestauravel(arquivo, "FalhaDuranteBackup.FDB"), copia,
                             copiaseguranca::EsperaPadraoMs);
    EXPECT_EQ(conta(copia, "SELECT COUNT(*) FROM PACIENTES"), 2);
    esperaValido(copia);
    settings::setDatabasePassword(QString());
}


// The server as the workstations reach it goes away and comes back (see
// falhas::Rede): the server itself keeps running, so every wait is short.
namespace {

class ServidorFora : public ::testing::Test {
protected:
    void SetUp() override
    {
        server = testsupport::firebirdServer();
        if (!server.available)
            GTEST_SKIP() << "no Firebird server (needs root and firebird3.0-server)";
        const QString arquivo = QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name()) + ".FDB";
        testsupport::copyForServer(server, arquivo);
        direta = server.connectionString(arquivo);
        opcoes = testsupport::serverOptions(server);
        executa(direta,
                "INSERT INTO PACIENTES (PAC_COD__, PAC_NOM__, PAC_SEX__, PAC_ETN__, PAC_NAS__, PAC_PES__, PAC_FON_1, "
                "PAC_EMA__, PAC_VAL__) VALUES (7, 'HELENA PRADO', 'FEMININO', 'BRANCO', '1979-04-02', 62, "
                "'(11) 1111-1111', 'helena@exemplo.com', 120)",
                opcoes);
        rede = std::make_unique<Rede>(server.port);
        pelaRede = rede->atraves(direta);
        settings::setDatabasePassword(server.password);
        TfrmMenu::TempoSplash = 0;
    }
    void TearDown() override
    {
        settings::setDatabasePassword(QString());
    }
    // A start of the program: the control panel, created as the start-up
    // window creates it, with the messages it showed.
    std::unique_ptr<TfrmMenu> inicia(ui::MessageRecorder& rec)
    {
        rec.clear();
        auto painel = std::make_unique<TfrmMenu>();
        painel->setAttribute(Qt::WA_DeleteOnClose, false);
        return painel;
    }
    static QString nomeSalvo(const QString& conexao, const db::ConnectOptions& opcoes)
    {
        db::Database banco;
        banco.open(conexao, opcoes);
        db::Transaction tr(banco, db::TransactionParams::readOnlyCommitted());
        return db::Query::scalar(tr, "SELECT PAC_NOM__ FROM PACIENTES WHERE PAC_COD__ = 7").toString();
    }

    testsupport::FirebirdServer server;
    QString direta, pelaRede;
    db::ConnectOptions opcoes;
    std::unique_ptr<Rede> rede;
};

} // namespace

TEST_F(ServidorFora, AStartWithTheServerDownNeverSendsTheNextStartToAnotherFile)
{
    ui::MessageRecorder rec;
    QElapsedTimer t;
    // Down at this start, with no other connection set: the panel opens
    // without a connection and says which one failed and where it is set.
    apptest::configuraConexao(pelaRede, QString());
    rede->desliga();
    t.start();
    {
        const auto painel = inicia(rec);
        EXPECT_LT(t.elapsed(), 5000);
        EXPECT_FALSE(painel->BancoDeDados.isConnected());
        EXPECT_EQ(painel->StatusConexao(), QString());
        ASSERT_EQ(rec.count(), 1) << rec.texts().join('|').toStdString();
        EXPECT_EQ(rec.last().family, ui::MessageFamily::ErrorBox);
        for (const QString& parte : {pelaRede, QStringLiteral("\"CaminhoBD\""), QStringLiteral("\"Servidor\""),
                                     QStringLiteral("Localização do Banco de Dados"), ChavePrograma})
            EXPECT_TRUE(rec.last().text.contains(parte)) << parte.toStdString() << " in " << rec.last().text.toStdString();
    }
    EXPECT_EQ(LeValorChave(ChavePrograma, "CaminhoBD"), pelaRede);

    // Up at the next: that start opens the clinic's database, without a word.
    rede->liga();
    {
        const auto painel = inicia(rec);
        ASSERT_TRUE(painel->BancoDeDados.isConnected());
        EXPECT_EQ(painel->BancoDeDados.connectionString(), pelaRede);
        EXPECT_EQ(painel->CampoPacienteAtual("PAC_NOM__").toString(), "HELENA PRADO");
        EXPECT_TRUE(rec.isEmpty()) << rec.texts().join('|').toStdString();
    }

    // Down again, with the alternative connection working: the warning
    // names the new "CaminhoBD", the connection that failed and the one used.
    apptest::configuraConexao(pelaRede, direta);
    rede->desliga();
    {
        const auto painel = inicia(rec);
        ASSERT_TRUE(painel->BancoDeDados.isConnected());
        EXPECT_EQ(painel->BancoDeDados.connectionString(), direta);
        ASSERT_EQ(rec.count(), 1) << rec.texts().join('|').toStdString();
        const QString aviso = rec.last().text;
        EXPECT_TRUE(aviso.startsWith(QString::fromUtf8("ATENÇÃO, o sistema foi configurado para acesar os dados em ")
                                     + TfrmMenu::CaminhoLocalPadrao()))
            << aviso.toStdString();
        EXPECT_TRUE(aviso.contains("\"" + pelaRede + "\"")) << aviso.toStdString();
        EXPECT_TRUE(aviso.contains("\"" + direta + "\"")) << aviso.toStdString();
    }
    EXPECT_EQ(LeValorChave(ChavePrograma, "CaminhoBD"), TfrmMenu::CaminhoLocalPadrao());
    apptest::configuraConexao(QString());
}

TEST_F(ServidorFora, TheServerGoneInTheMiddleOfAnEditAndBackLetsTheNextConfirmarSave)
{
    apptest::configuraConexao(pelaRede);
    ui::MessageRecorder rec;
    TfrmMenu* menu = ui::createOnce(frmMenu);
    ASSERT_TRUE(menu->BancoDeDados.isConnected());
    auto* p = new TfrmPaciente(menu);
    p->Selecionar(7);
    p->btnAlterar->click();
    ASSERT_TRUE(p->btnConfirmar->isEnabled());
    p->txtNome->setText("HELENA PRADO SOUZA");

    rede->desliga();
    for (const char* vez : {"the first Confirmar after the server went away", "a second one while it is still away"}) {
        SCOPED_TRACE(vez);
        rec.clear();
        QElapsedTimer t;
        t.start();
        p->btnConfirmar->click();
        EXPECT_LT(t.elapsed(), 5000);
        ASSERT_EQ(rec.count(), 1) << rec.texts().join('|').toStdString();
        EXPECT_EQ(rec.last().family, ui::MessageFamily::ErrorBox);
        EXPECT_TRUE(rec.last().text.startsWith(QString::fromUtf8("O servidor do banco de dados não está acessível")))
            << rec.last().text.toStdString();
        // What was typed is there, still to be confirmed; the panel no
        // longer says it is connected.
        EXPECT_TRUE(p->btnConfirmar->isEnabled());
        EXPECT_EQ(p->txtNome->text(), "HELENA PRADO SOUZA");
        EXPECT_FALSE(menu->StatusConexao().startsWith("CONECTADO")) << menu->StatusConexao().toStdString();
        EXPECT_FALSE(menu->StatusBar1Painel2->text().startsWith("CONECTADO"));
    }
    EXPECT_EQ(nomeSalvo(direta, opcoes), "HELENA PRADO");

    // The server is back: the next "Confirmar" saves, and the panel works
    // on its list again, connected.
    rede->liga();
    rec.clear();
    p->btnConfirmar->click();
    EXPECT_TRUE(rec.isEmpty()) << rec.texts().join('|').toStdString();
    EXPECT_FALSE(p->btnConfirmar->isEnabled());
    EXPECT_EQ(nomeSalvo(direta, opcoes), "HELENA PRADO SOUZA");
    EXPECT_EQ(menu->StatusConexao(), "CONECTADO EM : " + pelaRede);
    EXPECT_EQ(menu->StatusBar1Painel2->text(), "CONECTADO EM : " + pelaRede);
    EXPECT_TRUE(menu->qryPacientes.isOpen());
    menu->ReabrePacientes();
    EXPECT_EQ(menu->CampoPacienteAtual("PAC_NOM__").toString(), "HELENA PRADO SOUZA");

    delete p;
    menu->setAttribute(Qt::WA_DeleteOnClose, false);
    frmMenu = nullptr;
    delete menu;
    ui::processDeferredDeletes();
    apptest::configuraConexao(QString());
}

/*
 * Helpers for the application's window tests: seeding patients, pointing the connection settings
 * at a test database, and creating and freeing control panels. Every window takes its connection
 * from the global frmMenu, so these helpers set, swap or clear frmMenu around each panel they
 * create or delete. A panel is always freed with WA_DeleteOnClose off and frmMenu cleared first,
 * followed by a flush of deferred deletes. OutraEstacao builds a second panel while frmMenu is
 * null and restores the first afterwards. DuasEstacoes combines both panels for tests against a
 * server.
 */
#include "AppTestSupport.h"

#include "Semeadura.h"
#include "app/untMenu.h"
#include "calc/untFuncoes.h"
#include "platform/db/Database.h"
#include "platform/settings/Settings.h"
#include "platform/ui/Errors.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Windows.h"

#include <QAbstractButton>
#include <QElapsedTimer>

namespace apptest {

void inserePacientes(const QString& connectionString, const QList<Paciente>& pacientes)
{
    // Each patient becomes one row of named parameters. An invalid (default) birth date binds as a
    // null QVariant, so PAC_NAS__ stays NULL; PAC_VAL__ is always 100.
    QList<QVariantMap> linhas;
    for (const Paciente& p : pacientes)
        linhas << QVariantMap{{"COD", p.codigo},
                              {"NOM", p.nome},
                              {"SEX", p.sexo},
                              {"NAS", p.nascimento.isValid() ? QVariant(p.nascimento) : QVariant()},
                              {"FON", p.fone}};
    testsupport::insereLinhas(connectionString,
                              "INSERT INTO PACIENTES (PAC_COD__, PAC_NOM__, PAC_SEX__, PAC_NAS__, PAC_FON_1, PAC_VAL__) "
                              "VALUES (:COD, :NOM, :SEX, :NAS, :FON, 100)",
                              linhas);
}

void configuraConexao(const QString& caminhoBD, const QString& servidor)
{
    GravaValorChave(ChavePrograma, true, "CaminhoBD", caminhoBD);
    // Written even when empty, so a server stored by an earlier call is cleared by the default
    // argument.
    GravaValorChave(ChavePrograma, true, "Servidor", servidor);
}

QStringList mensagensDoPainel(const QString& caminhoBD, const QString& servidor, const std::function<void()>& antes)
{
    configuraConexao(caminhoBD, servidor);
    TfrmMenu::TempoSplash = 0;
    // antes runs after the settings are written but before the recorder exists, so boxes shown
    // inside antes are not among the returned texts.
    if (antes)
        antes();
    ui::MessageRecorder rec;
    // Every box the panel shows while starting is answered OK, so startup never waits on a
    // question.
    rec.setDefaultAnswer(ui::MessageButton::Ok);
    TfrmMenu* menu = ui::createOnce(frmMenu);
    menu->setAttribute(Qt::WA_DeleteOnClose, false);
    frmMenu = nullptr;
    // Deleted directly with frmMenu already null, the same sequence the destructors below use. The
    // flush then removes anything queued for deferred deletion before the texts are returned.
    delete menu;
    ui::processDeferredDeletes();
    return rec.texts();
}

PainelTeste::PainelTeste(const QList<Paciente>& pacientes)
{
    // m_db is built before this body runs, so the patients are in the file before the panel opens
    // it.
    if (!pacientes.isEmpty())
        inserePacientes(m_db.path(), pacientes);
    configuraConexao(m_db.path());
    TfrmMenu::TempoSplash = 0;
    m_menu = ui::createOnce(frmMenu);
}

PainelTeste::~PainelTeste()
{
    // If frmMenu no longer names this panel, it is not deleted here; only the deferred deletes are
    // flushed.
    if (frmMenu == m_menu) {
        // Free it without the closing question and without ending the tests.
        m_menu->setAttribute(Qt::WA_DeleteOnClose, false);
        frmMenu = nullptr;
        delete m_menu;
    }
    ui::processDeferredDeletes();
}

void esperaRecusaEmUso(QAbstractButton* botao)
{
    ui::MessageRecorder rec;
    QElapsedTimer t;
    t.start();
    botao->click();
    EXPECT_LT(t.elapsed(), 2000);
    ASSERT_EQ(rec.count(), 1);
    EXPECT_EQ(rec.last().family, ui::MessageFamily::ErrorBox);
    EXPECT_TRUE(rec.last().text.startsWith(ui::registroEmUso())) << rec.last().text.toStdString();
}

OutraEstacao::OutraEstacao()
{
    TfrmMenu* esta = frmMenu;
    // frmMenu is nulled only around createOnce and restored right after, so this workstation's
    // panel stays the one frmMenu names.
    frmMenu = nullptr;
    m_menu = ui::createOnce(frmMenu);
    m_menu->setAttribute(Qt::WA_DeleteOnClose, false);
    frmMenu = esta;
}

OutraEstacao::~OutraEstacao()
{
    // If the other panel had become frmMenu, frmMenu ends up null rather than pointing at the
    // panel deleted below.
    TfrmMenu* esta = frmMenu == m_menu ? nullptr : frmMenu;
    // Freed as the other panel, so it does not end the tests.
    frmMenu = nullptr;
    delete m_menu;
    frmMenu = esta;
    ui::processDeferredDeletes();
}

TfrmMenu* OutraEstacao::troca(TfrmMenu* painel)
{
    TfrmMenu* esta = frmMenu;
    // troca swaps a panel in and returns the previous one for restaura; naOutra pairs them in a
    // scope guard.
    frmMenu = painel;
    return esta;
}

void OutraEstacao::restaura(TfrmMenu* painel)
{
    frmMenu = painel;
}

void DuasEstacoes::SetUp()
{
    server = testsupport::firebirdServer();
    if (!server.available)
        GTEST_SKIP() << "no Firebird server (needs root and firebird3.0-server)";
    cs = testsupport::copyForThisTest(server);
    banco.open(cs, testsupport::serverOptions(server));
    PreparaBanco();
    // If PreparaBanco failed fatally, no panel is created and TearDown finds menu still null.
    if (HasFatalFailure())
        return;

    // This workstation: the control panel on the server.
    settings::setDatabasePassword(server.password);
    configuraConexao(cs);
    TfrmMenu::TempoSplash = 0;
    menu = ui::createOnce(frmMenu);
    // Both panels are asserted connected, so a test body never runs against an unconnected
    // workstation.
    ASSERT_TRUE(menu->BancoDeDados.isConnected());
    outra = std::make_unique<OutraEstacao>();
    ASSERT_TRUE(outra->painel()->BancoDeDados.isConnected());
}

void DuasEstacoes::TearDown()
{
    // The other workstation is freed first, while frmMenu still names this one, so its destructor
    // restores frmMenu to menu. This panel is then freed the same way PainelTeste frees its own.
    outra.reset();
    if (menu) {
        menu->setAttribute(Qt::WA_DeleteOnClose, false);
        frmMenu = nullptr;
        delete menu;
        menu = nullptr;
    }
    // The password is cleared so later tests do not inherit it.
    settings::setDatabasePassword(QString());
}

} // namespace apptest

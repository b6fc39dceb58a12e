/*
 * Seeds a test database with patients, consultations, exam rows and custom exams through
 * short-lived connections that each commit, and reads committed values back through the control
 * panel's transaction. Every connection these helpers open uses the password last given to
 * usaSenha. The consultation window is opened either as the shared frmConsultas or as a separate
 * instance, with its exam counts set from committed data, and is driven with key clicks, focus-out
 * events and preset dialog answers. PainelConsultas starts the panel on a fresh database, and its
 * TearDown frees the consultation window before the panel.
 */
#include "ConsultasTestSupport.h"

#include "Semeadura.h"
#include "app/untMenu.h"
#include "consultation/untConfirmaConsulta.h"
#include "consultation/untConsultas.h"
#include "consultation/untEscolhaModulo.h"
#include "consultation/untEscolhaPlano.h"
#include "consultation/untEscolheModuloF.h"
#include "consultation/untTipoPlano.h"
#include "platform/db/Database.h"
#include "platform/ui/Windows.h"

#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

namespace consultatest {

namespace {
// Read by every helper that opens a connection; it keeps its value across tests until usaSenha is
// called again.
QString g_senha;

db::ConnectOptions opcoes()
{
    db::ConnectOptions o;
    o.password = g_senha;
    return o;
}

void abre(db::Database& database, const QString& connectionString)
{
    database.open(connectionString, opcoes());
}
} // namespace

void usaSenha(const QString& senha)
{
    g_senha = senha;
}

// An invalid birth date is written as NULL, and every patient gets PAC_VAL__ = 100.
void inserePacientes(const QString& connectionString, const QList<apptest::Paciente>& pacientes)
{
    QList<QVariantMap> linhas;
    for (const apptest::Paciente& p : pacientes)
        linhas << QVariantMap{{"COD", p.codigo},
                              {"NOM", p.nome},
                              {"SEX", p.sexo},
                              {"NAS", p.nascimento.isValid() ? QVariant(p.nascimento) : QVariant()}};
    testsupport::insereLinhas(connectionString,
                              "INSERT INTO PACIENTES (PAC_COD__, PAC_NOM__, PAC_SEX__, PAC_NAS__, PAC_VAL__) "
                              "VALUES (:COD, :NOM, :SEX, :NAS, 100)",
                              linhas, opcoes());
}

// All statements run in one transaction, which is committed only after the last one has executed.
// A parameter is bound only to the statements that declare it, so one list such as {{"C", c}} can
// serve statements with different placeholders.
void executa(const QString& connectionString, const QStringList& statements,
             const QList<QPair<QString, QVariant>>& params)
{
    db::Database database;
    abre(database, connectionString);
    db::Transaction tr(database);
    for (const QString& sql : statements) {
        db::Query q(tr, sql);
        for (const auto& [name, value] : params)
            if (q.hasParam(name))
                q.setParam(name, value);
        q.exec();
    }
    tr.commit();
}

// IMC is weight over height squared, so 80 kg and 1.75 m give about 26.12. A height of 0 stores 0
// instead of dividing by zero, and an empty fis stores NULL. The generator and key column are
// passed on to insereLinhas.
void insereConsultas(const QString& connectionString, const QList<Consulta>& consultas)
{
    QList<QVariantMap> linhas;
    for (const Consulta& c : consultas)
        linhas << QVariantMap{{"COD", c.codigo},
                              {"PAC", c.paciente},
                              {"DAT", c.data},
                              {"MODULO", c.modulo},
                              {"PES", c.peso},
                              {"EST", c.estatura},
                              {"IMC", c.estatura > 0 ? c.peso / (c.estatura * c.estatura) : 0.0},
                              {"FIS", c.fis.isEmpty() ? QVariant() : QVariant(c.fis)},
                              {"GET", c.get},
                              {"IDA", c.idade}};
    testsupport::insereLinhas(connectionString,
                              "INSERT INTO CONSULTAS (CON_COD__, CON_PAC__, CON_DAT__, CON_MOD__, CON_PES__, CON_EST__, "
                              "CON_IMC__, CON_FIS__, CON_GET__, CON_IDA__) "
                              "VALUES (:COD, :PAC, :DAT, :MODULO, :PES, :EST, :IMC, :FIS, :GET, :IDA)",
                              linhas, opcoes(), "GEN_CONSULTAS_ID", "COD");
}

// Each consultation gets its own committed transaction with one row per exam. The CAST gives the
// parameter in the select list a type.
void insereLinhasExames(const QString& connectionString, const QList<int>& consultas)
{
    for (int c : consultas)
        executa(connectionString,
                {"INSERT INTO CONSULTAS_EXAMES (CEX_CON__, CEX_EXA__, CEX_VAL__) SELECT CAST(:C AS INTEGER), EXA_COD__, 0 FROM EXAMES",
                 "INSERT INTO CONSULTAS_EXAMESP (CEP_CON__, CEP_EXA__, CEP_VAL__) SELECT CAST(:C AS INTEGER), EXP_COD__, 0 FROM EXAMESP"},
                {{"C", c}});
}

// personalizado picks the table and its columns; the update touches only the row of that
// consultation and exam.
void gravaValorExame(const QString& connectionString, int consulta, int exame, double valor, bool personalizado)
{
    executa(connectionString,
            {personalizado ? "UPDATE CONSULTAS_EXAMESP SET CEP_VAL__ = :V WHERE CEP_CON__ = :C AND CEP_EXA__ = :E"
                           : "UPDATE CONSULTAS_EXAMES SET CEX_VAL__ = :V WHERE CEX_CON__ = :C AND CEX_EXA__ = :E"},
            {{"V", valor}, {"C", consulta}, {"E", exame}});
}

void atualizaPaciente(const QString& connectionString, int codigo, const QVariant& pesoProgramado, const QString& etnia)
{
    executa(connectionString, {"UPDATE PACIENTES SET PAC_PES__ = :PESO, PAC_ETN__ = :ETNIA WHERE PAC_COD__ = :COD"},
            {{"PESO", pesoProgramado}, {"ETNIA", etnia}, {"COD", codigo}});
}

// Every built-in exam is rewritten: 'S' for keys 1 and 6, 'N' for all the others.
void insereExamesEAlimentos(const QString& connectionString)
{
    executa(connectionString,
            {"UPDATE EXAMES SET EXA_EXI__ = CASE WHEN EXA_COD__ IN (1, 6) THEN 'S' ELSE 'N' END",
             "INSERT INTO EXAMESP (EXP_COD__, EXP_NOM__, EXP_UNI__, EXP_SEX__, EXP_IDA__) VALUES (1, 'VITAMINA D', 'ng/mL', 1, 1)",
             "INSERT INTO EXAMESP (EXP_COD__, EXP_NOM__, EXP_UNI__, EXP_SEX__, EXP_IDA__) VALUES (2, 'ZINCO', 'ug/dL', 1, 1)"});
}

// Reads through frmMenu's TraBanco, so a control panel must already be open.
QVariant comprometido(const QString& sql, const QList<QPair<QString, QVariant>>& params)
{
    return db::Query::scalar(frmMenu->TraBanco, sql, params);
}

int contaComprometido(const QString& sql, const QList<QPair<QString, QVariant>>& params)
{
    return comprometido(sql, params).toInt();
}

int contaNaJanela(TfrmConsultas* janela, const QString& sql, const QList<QPair<QString, QVariant>>& params)
{
    return db::Query::scalar(janela->Transacao, sql, params).toInt();
}

// An increment of 0 reads the generator without advancing it.
qint64 geradorConsultas()
{
    return comprometido("SELECT GEN_ID(GEN_CONSULTAS_ID, 0) FROM RDB$DATABASE").toLongLong();
}

namespace {

// The exam counts are taken once, at opening; exams changed afterwards are not reflected in an
// already open window.
TfrmConsultas* mostra(TfrmConsultas* w, int paciente)
{
    w->CodigoPaciente = paciente;
    w->QtdExames = contaComprometido("SELECT COUNT(EXA_COD__) FROM EXAMES WHERE EXA_EXI__ = 'S'");
    w->QtdExamesP = contaComprometido("SELECT COUNT(EXP_COD__) FROM EXAMESP");
    w->show();
    return w;
}

} // namespace

// Works on the shared frmConsultas, which fechaConsultas deletes.
TfrmConsultas* abreConsultas(int paciente)
{
    return mostra(ui::createOnce(frmConsultas, frmMenu), paciente);
}

// aba is a member pointer to one of the window's tab widgets. Alterar then acts on the
// consultation the window loaded.
TfrmConsultas* alteraConsulta(int paciente, QWidget* TfrmConsultas::*aba)
{
    TfrmConsultas* c = abreConsultas(paciente);
    if (aba)
        c->PageControl1->setCurrentWidget(c->*aba);
    c->btnAlterar->click();
    return c;
}

// Each sub-tab becomes current once. subAba is restored before aba, so the tab that was current at
// the start is current again at the end.
void mostraExames(TfrmConsultas* janela)
{
    QWidget* aba = janela->PageControl1->currentWidget();
    QWidget* subAba = janela->PageControl2->currentWidget();
    janela->PageControl1->setCurrentWidget(janela->tabExames);
    janela->PageControl2->setCurrentWidget(janela->tabExamesPersonalizados);
    janela->PageControl2->setCurrentWidget(janela->tabExamesSelko);
    janela->PageControl2->setCurrentWidget(subAba);
    janela->PageControl1->setCurrentWidget(aba);
}

// A separate instance, so fechaConsultas never frees it.
TfrmConsultas* abreOutraConsultas(int paciente)
{
    return mostra(new TfrmConsultas(frmMenu), paciente);
}

// Deferred deletions are flushed so that nothing from this window outlives the test.
void fechaConsultas()
{
    delete frmConsultas;
    ui::processDeferredDeletes();
}

// For each dialog type, registers the address of the Respostas member the test may fill, together
// with the answer used when that member stays empty. A test can therefore set r after
// construction, before the click that shows the dialog.
Respondedor::Respondedor() : m_respondedor(r.vistas)
{
    m_respondedor.quando<TfrmEscolhaModulo>(&r.modulo, [](TfrmEscolhaModulo& m) { m.btnAdulto->click(); });
    m_respondedor.quando<TfrmTipoPlano>(&r.tipoPlano, [](TfrmTipoPlano& t) { t.btnPadrao->click(); });
    m_respondedor.quando<TfrmEscolhaPlano>(&r.escolhaPlano, [](TfrmEscolhaPlano& p) { p.btnBranco->click(); });
    m_respondedor.quando<TfrmEscolheModuloF>(&r.moduloF, {});
    m_respondedor.quando<TfrmConfirmaConsulta>(&r.confirmaConsulta,
                                               [](TfrmConfirmaConsulta& f) { f.btnRetornar->click(); });
    m_respondedor.quando<TfrmConsultas>(&r.consultas, {}, [](TfrmConsultas& c) { c.btnFechar->click(); });
    m_respondedor.outras(&r.outra);
}

Respondedor::~Respondedor() = default;

// Selecting all and pressing Delete clears the old text, so the typed text replaces it instead of
// being appended.
void digitaESai(QLineEdit* campo, const QString& texto)
{
    campo->setFocus();
    campo->selectAll();
    QTest::keyClick(campo, Qt::Key_Delete);
    QTest::keyClicks(campo, texto);
    QFocusEvent saida(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(campo, &saida);
    campo->clearFocus();
}

// resp is still alive while the click runs, so it answers the confirmation dialog that appears
// after the save; it is destroyed on return.
void confirma(TfrmConsultas* janela)
{
    Respondedor resp;
    janela->btnConfirmar->click();
}

QList<apptest::Paciente> AdultoECrianca()
{
    return {
        {1, "CARLOS ANDRADE", "MASCULINO", QDate(1980, 3, 10), ""},
        {2, "PEDRO COSTA", "MASCULINO", QDate(2016, 6, 15), ""},
    };
}

// banco keeps the database file's path so the helpers can open their own connections to the same
// file.
void PainelConsultas::AbrePainel(const QList<apptest::Paciente>& pacientes)
{
    TfrmMenu::TempoSplash = 0;
    painel = std::make_unique<apptest::PainelTeste>(pacientes);
    banco = painel->banco().path();
}

// The patients are updated after the panel has opened, with the same peso and etnia for each one.
void PainelConsultas::AbrePainel(const QList<apptest::Paciente>& pacientes, const QVariant& peso, const QString& etnia)
{
    AbrePainel(pacientes);
    for (const apptest::Paciente& p : pacientes)
        atualizaPaciente(banco, p.codigo, peso, etnia);
}

// The consultation window is freed while the panel it was opened on still exists.
void PainelConsultas::TearDown()
{
    fechaConsultas();
    painel.reset();
}

} // namespace consultatest

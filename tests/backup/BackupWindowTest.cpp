// The backup window on the control panel: backup and restore through its
// buttons, its refusals, damaged archives, another connection open on the
// file, the window's state while it works, the file dialog, and the panel's
// button.

#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "BackupTestSupport.h"
#include "QtPrinters.h"
#include "app/untBackup.h"
#include "app/untCopiaSeguranca.h"
#include "app/untMenu.h"
#include "calc/untFuncoes.h"
#include "platform/ui/Fields.h"
#include "platform/ui/Messages.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>

#include <csignal>
#include <sys/types.h>
#include <unistd.h>

using apptest::Paciente;
using backuptest::le;
namespace msg = copiaseguranca::mensagem;

namespace {

// Two patients with codes 1 and 2; the tests later check a count of 2 and look for code 3 or 7 to
// tell whether a restore replaced the database.
QList<Paciente> pacientes()
{
    return {{1, "SILVIA REGINA", "FEMININO", QDate(1980, 5, 10), ""},
            {2, "SAMUEL COSTA", "MASCULINO", QDate(2015, 1, 1), ""}};
}

// Scans every loaded row of the panel's patient list for the code in PAC_COD__, so the answer
// covers only what the list currently holds, not the file itself; callers reopen or restore the
// list first.
bool temPaciente(TfrmMenu* m, int codigo)
{
    for (int i = 0; i < m->qryPacientes.recordCount(); ++i)
        if (m->qryPacientes.fieldAt(i, m->qryPacientes.fieldIndex("PAC_COD__")).asInteger() == codigo)
            return true;
    return false;
}

// Each test gets a fresh panel on its own temporary database with the two patients, and the backup
// window shown over it; `destino` is an empty temporary folder that receives archives and is
// removed with the fixture.
class JanelaBackup : public ::testing::Test {
protected:
    void SetUp() override
    {
        painel = std::make_unique<apptest::PainelTeste>(pacientes());
        // Every restore and backup check below compares against a connected panel, so a panel that
        // failed to connect stops the test here.
        ASSERT_TRUE(menu()->BancoDeDados.isConnected());
        // `createOnce` fills the global `frmBackup`, which TearDown deletes; the window is deleted
        // before the panel it was created for.
        janela = ui::createOnce(frmBackup, menu());
        janela->show();
    }
    void TearDown() override
    {
        delete frmBackup;
        painel.reset();
    }
    TfrmMenu* menu() const { return painel->menu(); }
    QString banco() const { return painel->banco().path(); }

    // The selected tab decides which operation "Iniciar" runs, so it is set before the field and
    // the click.
    void backup(const QString& pasta)
    {
        janela->PageControl1->setCurrentWidget(janela->tabBackup);
        janela->txtDirDestino->setText(pasta);
        janela->btnIniciar->click();
    }
    // Same order as `backup`, but on the restore tab, where the origin field is editable, so any
    // text can be typed in, including blanks or a folder.
    void restaura(const QString& arquivo)
    {
        janela->PageControl1->setCurrentWidget(janela->tabRestauracao);
        janela->txtOrigem->setText(arquivo);
        janela->btnIniciar->click();
    }
    // The window is idle again and the panel connected with its lists.
    void esperaOcioso()
    {
        // It does not wait: each call follows a `backup` or `restaura` that has already returned,
        // so the work must be over and the panel reconnected by then.
        EXPECT_FALSE(janela->Trabalhando());
        EXPECT_TRUE(janela->btnIniciar->isEnabled());
        EXPECT_TRUE(janela->btnFechar->isEnabled());
        EXPECT_EQ(janela->ProgressBar1->value(), 0);
        EXPECT_TRUE(menu()->BancoDeDados.isConnected());
        EXPECT_TRUE(menu()->qryPacientes.isOpen());
        EXPECT_TRUE(menu()->qryConfig.isOpen());
    }

    std::unique_ptr<apptest::PainelTeste> painel;
    TfrmBackup* janela = nullptr;
    QTemporaryDir destino;
};

} // namespace

TEST_F(JanelaBackup, ShapeOfTheWindow)
{
    EXPECT_EQ(janela->objectName(), "frmBackup");
    EXPECT_EQ(janela->windowTitle(), QString::fromUtf8("Controle de Cópias de Segurança"));
    EXPECT_EQ(janela->size(), QSize(545, 183));
    EXPECT_EQ(janela->minimumSize(), janela->maximumSize());
    EXPECT_EQ(janela->PageControl1->tabText(0), QString::fromUtf8("Criar Cópia de Segurança"));
    EXPECT_EQ(janela->PageControl1->tabText(1), QString::fromUtf8("Restaurar Cópia de Segurança"));
    EXPECT_TRUE(janela->txtDirDestino->isReadOnly());
    EXPECT_FALSE(janela->txtOrigem->isReadOnly());
    EXPECT_EQ(janela->btnIniciar->text(), "Iniciar");
    EXPECT_EQ(janela->btnFechar->text(), "Fechar");
    // Without the close hint the title bar offers no close button; the next lines show that
    // closing is refused in code too.
    EXPECT_FALSE(janela->windowFlags() & Qt::WindowCloseButtonHint);
    // The window manager does not close it; "Fechar" does, and Esc as "Fechar".
    EXPECT_FALSE(janela->close());
    EXPECT_TRUE(janela->isVisible());
    janela->btnFechar->click();
    EXPECT_FALSE(janela->isVisible());
}

// Esc closes the window as "Fechar" does, from whichever control has the
// focus, and only while it is idle.
TEST_F(JanelaBackup, EscClosesTheIdleWindow)
{
    QApplication::setActiveWindow(janela);
    janela->PageControl1->setCurrentWidget(janela->tabRestauracao);
    janela->txtOrigem->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(janela->isVisible());
    // Esc ends the dialog with the same Accepted result that "Fechar" gives.
    EXPECT_EQ(janela->result(), QDialog::Accepted);
}

// Answered with Enter, the restore's success box is only closed: no second
// restore starts (its question would be the next box), and the window stays
// idle with the database restored once.
TEST_F(JanelaBackup, EnterOnTheRestoresSuccessBoxStartsNothing)
{
    // The key clicks below go through the application's focus handling, which needs the window to
    // be the active one.
    QApplication::setActiveWindow(janela);
    {
        // The recorder answers the backup's boxes in this scope only; afterwards real modal boxes
        // appear and `responde` handles them.
        ui::MessageRecorder rec;
        backup(destino.path());
    }
    const QStringList arquivos = backuptest::conteudo(destino.path());
    ASSERT_EQ(arquivos.size(), 1);
    janela->PageControl1->setCurrentWidget(janela->tabRestauracao);
    janela->txtOrigem->setText(destino.filePath(arquivos[0]));
    janela->btnIniciar->setFocus();
    // The boxes as the user meets them: the question answered "Sim" with
    // its key, the success box with Enter.
    QStringList vistas;
    ui::setMessageAnswerer({});
    int caixas = 0;
    QPointer<QMessageBox> anterior;
    // Polls every 20 ms for a new visible modal box; while none appears it retries up to 200
    // times, about 4 s. The first box seen gets the S key for "Sim", later ones Return. After
    // three boxes it stops polling, so a third box would still be recorded and make the size check
    // fail.
    std::function<void()> responde = [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // `anterior` keeps the same box from being counted twice while it is still closing.
        if (!box || box == anterior || !box->isVisible()) {
            if (++caixas < 200)
                QTimer::singleShot(20, responde);
            return;
        }
        vistas << box->text();
        anterior = box;
        caixas = 0;
        QTest::keyClick(box, vistas.size() == 1 ? Qt::Key_S : Qt::Key_Return);
        if (vistas.size() < 3)
            QTimer::singleShot(20, responde);
    };
    QTimer::singleShot(20, responde);
    // Space on the focused button starts the restore as a user would; the restore runs its boxes
    // inside this call, so `responde` must already be scheduled.
    QTest::keyClick(janela->btnIniciar, Qt::Key_Space);
    QElapsedTimer t;
    t.start();
    // Three seconds of events give a wrongly started second restore time to show its question.
    while (t.elapsed() < 3000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    ASSERT_GE(vistas.size(), 2) << vistas.join(" | ").toStdString();
    EXPECT_EQ(vistas.value(0), msg::Confirmacao);
    EXPECT_EQ(vistas.value(1), msg::RestauracaoConcluida);
    EXPECT_EQ(vistas.size(), 2) << "a second restore started: " << vistas.join(" | ").toStdString();
    // A box left open, such as a second restore's question, is dismissed so the idle checks below
    // run on the window itself.
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
        box->reject();
    esperaOcioso();
}

TEST_F(JanelaBackup, BackupAndRestoreThroughTheWindow)
{
    // With the panel's connection already closed, nothing changes the file
    // between this snapshot and the backup.
    menu()->Desconectar();
    const QByteArray original = le(banco());
    {
        ui::MessageRecorder rec;
        backup(destino.path());
        // Exactly one box: the success notice. Any error or question before it would raise the
        // count.
        ASSERT_EQ(rec.count(), 1) << rec.texts().join(" | ").toStdString();
        EXPECT_EQ(rec.last().family, ui::MessageFamily::System);
        EXPECT_EQ(rec.last().caption, "Aviso");
        EXPECT_EQ(rec.last().icon, ui::MessageIcon::Information);
        EXPECT_EQ(rec.last().text, msg::BackupConcluido);
    }
    esperaOcioso();
    EXPECT_EQ(menu()->qryPacientes.recordCount(), 2);
    // `Repinturas` must have moved during the backup and stay at most 1001.
    EXPECT_GT(janela->Repinturas(), 0);
    EXPECT_LE(janela->Repinturas(), 1001);

    const QStringList arquivos = backuptest::conteudo(destino.path());
    ASSERT_EQ(arquivos.size(), 1);
    // The name is SelkoBK_, eight digits, an underscore, six digits and .ZIP, as in
    // SelkoBK_01012026_000000.ZIP used by later tests.
    EXPECT_TRUE(QRegularExpression("^SelkoBK_\\d{8}_\\d{6}\\.ZIP$").match(arquivos[0]).hasMatch()) << arquivos[0].toStdString();
    const QString arquivo = destino.filePath(arquivos[0]);
    const QByteArray a = le(arquivo);
    ASSERT_GT(a.size(), 11);
    // The archive must begin with exactly these eleven bytes, the last nine being the entry name
    // DADOS.FDB.
    EXPECT_EQ(a.left(11), QByteArray("\x00\x09" "DADOS.FDB", 11));
    const backuptest::EntradaLida e = backuptest::primeiraEntrada(a);
    EXPECT_EQ(e.tamanho, original.size());
    // The compressed size equals the archive size minus 19, so the archive holds this one entry
    // and nothing after its data.
    EXPECT_EQ(e.tamanhoCompactado, a.size() - 19);
    EXPECT_EQ(e.dados, original);

    // A patient added after the backup is gone after the restore.
    apptest::inserePacientes(banco(), {{3, "DEPOIS DO BACKUP", "FEMININO", QDate(), ""}});
    // The list is reopened so that `temPaciente` sees the row inserted directly into the file.
    menu()->ReabrePacientes();
    ASSERT_TRUE(temPaciente(menu(), 3));
    {
        ui::MessageRecorder rec;
        // Answering "No" to the confirmation must end the restore with only that one box shown.
        rec.answerNext(false);
        restaura(arquivo);
        ASSERT_EQ(rec.count(), 1);
        EXPECT_TRUE(temPaciente(menu(), 3)) << "answering No restored anyway";
    }
    {
        ui::MessageRecorder rec;
        rec.answerNext(true);
        restaura(arquivo);
        ASSERT_EQ(rec.count(), 2) << rec.texts().join(" | ").toStdString();
        const ui::MessageRequest& q = rec.messages()[0];
        EXPECT_EQ(q.family, ui::MessageFamily::System);
        EXPECT_EQ(q.caption, QString::fromUtf8("Confirmação"));
        EXPECT_EQ(q.text, msg::Confirmacao);
        // "No" is the default button, so a careless Enter on the question restores nothing.
        EXPECT_EQ(q.defaultButton, ui::MessageButton::No);
        EXPECT_EQ(rec.last().caption, "Aviso");
        EXPECT_EQ(rec.last().text, msg::RestauracaoConcluida);
    }
    esperaOcioso();
    EXPECT_EQ(menu()->qryPacientes.recordCount(), 2);
    EXPECT_FALSE(temPaciente(menu(), 3));
    // Only the database file is left in its folder, so the restore leaves no working copies beside
    // it.
    EXPECT_EQ(backuptest::conteudo(painel->banco().dir()), QStringList{"DADOS.FDB"});
}

TEST_F(JanelaBackup, RefusalsLeaveEverythingAsItWas)
{
    const QString arquivo = destino.filePath("SelkoBK_01012026_000000.ZIP");
    // A valid archive is placed in the folder so each refusal can be shown to leave its contents
    // exactly as they were.
    backuptest::grava(arquivo, backuptest::entrada("", "DADOS.FDB", le(banco())));
    struct Caso {
        const char* nome;
        bool restauracao;
        QString campo;
        QString mensagem;
    };
    const Caso casos[] = {
        {"blank destination", false, "   ", msg::DestinoNaoInformado},
        // No permission makes /proc writable, not even root's.
        {"destination not writable", false, "/proc", msg::SemPermissaoDestino},
        {"blank origin", true, "  ", msg::OrigemNaoInformada},
        {"archive missing", true, destino.filePath("NAO_EXISTE.ZIP"), msg::BackupNaoEncontrado},
        {"archive is a folder", true, destino.path(), msg::BackupNaoEncontrado},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const QStringList antes = backuptest::conteudo(destino.path());
        ui::MessageRecorder rec;
        // Any question is answered "Yes", so only the refusal itself can stop the work; its box
        // must be the last one.
        rec.setDefaultAnswer(ui::MessageButton::Yes);
        if (c.restauracao)
            restaura(c.campo);
        else
            backup(c.campo);
        ASSERT_FALSE(rec.isEmpty());
        // Refusals come as an information dialog captioned "Informação", not as the system notice
        // used for success.
        EXPECT_EQ(rec.last().family, ui::MessageFamily::Dialog);
        EXPECT_EQ(rec.last().caption, QString::fromUtf8("Informação"));
        EXPECT_EQ(rec.last().text, c.mensagem);
        EXPECT_EQ(backuptest::conteudo(destino.path()), antes);
        esperaOcioso();
        EXPECT_EQ(menu()->qryPacientes.recordCount(), 2);
    }
}

TEST(JanelaBackupSemConexao, TheDatabaseMustBeOnThisComputer)
{
    // A panel that could not connect: the window takes the file from "CaminhoBD".
    testsupport::TempDatabase banco;
    const QByteArray antes = le(banco.path());
    QTemporaryDir destino;
    const QString arquivo = destino.filePath("SelkoBK_01012026_000000.ZIP");
    backuptest::grava(arquivo, backuptest::entrada("", "DADOS.FDB", antes));
    // A path in a missing folder, so the panel's connection fails and the window must take the
    // file from "CaminhoBD".
    const QString nenhum = banco.dir() + "/NAO_EXISTE/DADOS.FDB";
    apptest::configuraConexao(nenhum, nenhum);
    TfrmMenu::TempoSplash = 0;
    TfrmMenu* m = nullptr;
    {
        // The recorder swallows the connection error box that creating the panel shows.
        ui::MessageRecorder rec; // the error box of the failed connection
        m = ui::createOnce(frmMenu);
    }
    ASSERT_FALSE(m->BancoDeDados.isConnected());
    struct Caso {
        QString caminhoBD;
        bool restauracao;
    };
    // Each "CaminhoBD" below, a host prefix, an address with a port or a missing file, must be
    // refused with the same message, with no archive written or restored.
    const Caso casos[] = {
        {"servidor:" + banco.path(), false},
        {"servidor:" + banco.path(), true},
        {"192.168.0.10/3050:" + banco.path(), false},
        {nenhum, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.caminhoBD.toStdString());
        GravaValorChave(ChavePrograma, true, "CaminhoBD", c.caminhoBD);
        TfrmBackup* janela = ui::createOnce(frmBackup, m);
        ui::MessageRecorder rec;
        rec.setDefaultAnswer(ui::MessageButton::Yes);
        if (c.restauracao) {
            janela->PageControl1->setCurrentWidget(janela->tabRestauracao);
            janela->txtOrigem->setText(arquivo);
        } else {
            janela->txtDirDestino->setText(destino.path());
        }
        janela->btnIniciar->click();
        ASSERT_FALSE(rec.isEmpty());
        EXPECT_EQ(rec.last().text, msg::BancoNaoEncontrado);
        // Only the archive written before the loop remains, so no backup was made.
        EXPECT_EQ(backuptest::conteudo(destino.path()), QStringList{"SelkoBK_01012026_000000.ZIP"});
        delete janela;
    }
    // None of the refused restores changed the real database file.
    EXPECT_EQ(le(banco.path()), antes);
    // The panel is deleted here directly, so it must not also delete itself on close, and the
    // global that named it is cleared so it does not point at freed memory.
    m->setAttribute(Qt::WA_DeleteOnClose, false);
    frmMenu = nullptr;
    delete m;
}

TEST_F(JanelaBackup, DamagedOrForeignArchivesNeverTouchTheDatabase)
{
    const QString bom = destino.filePath("bom.ZIP");
    // A good archive made directly, without the window; the patient added after it shows whether a
    // restore replaced the database.
    copiaseguranca::CriaBackup(banco(), bom, banco(), 0);
    apptest::inserePacientes(banco(), {{3, "DEPOIS DO BACKUP", "FEMININO", QDate(), ""}});
    menu()->ReabrePacientes();
    const QByteArray a = le(bom);
    const QByteArray dados = backuptest::primeiraEntrada(a).dados;
    // Inverts the byte at `pos` and XORs the next one with 0x55, changing two adjacent bytes; for
    // an archive of 1019 bytes the middle of the data is at 19 + 1000 / 2 = 519.
    auto comByteTrocado = [&](int pos) {
        QByteArray b = a;
        b[pos] = char(~b[pos]);
        b[pos + 1] = char(b[pos + 1] ^ 0x55);
        return b;
    };
    // The parent of the database folder: the names with "../" or an absolute path would land a
    // file there if followed.
    const QString pai = QFileInfo(painel->banco().dir()).absolutePath();
    // Whether a DADOS.FDB was already in the parent, so the check below catches only a file
    // created by the restore.
    const bool haviaNoPai = QFile::exists(pai + "/DADOS.FDB");
    struct Caso {
        const char* nome;
        QByteArray arquivo;
        bool caixaDeErro; // inflated, then found damaged (after disconnecting)
    };
    const Caso casos[] = {
        {"empty file", {}, false},
        {"cut inside the data", a.left(a.size() / 2), false},
        {"flipped bytes in the zlib stream", comByteTrocado(19 + (a.size() - 19) / 2), true},
        // No zlib stream where the data begins: not taken for an archive at all.
        {"flipped zlib header", comByteTrocado(19), false},
        {"negative size", backuptest::entrada("", "DADOS.FDB", dados, -1), false},
        {"steps up in the name", backuptest::entrada("", "../DADOS.FDB", dados), false},
        {"absolute path in the name", backuptest::entrada("", (pai + "/DADOS.FDB").toLatin1(), dados), false},
        {"a second entry", a + backuptest::entrada("", "OUTRO.TXT", "x"), false},
        {"another name", backuptest::entrada("", "OUTRO.FDB", dados), false},
        {"not a database", backuptest::entrada("", "DADOS.FDB", QByteArray(50000, 'x')), true},
    };
    const QString arquivo = destino.filePath("SelkoBK_01012026_000000.ZIP");
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        backuptest::grava(arquivo, c.arquivo);
        ui::MessageRecorder rec;
        rec.setDefaultAnswer(ui::MessageButton::Yes);
        restaura(arquivo);
        // Two boxes each time: the confirmation, answered Yes, then the refusal.
        ASSERT_EQ(rec.count(), 2) << rec.texts().join(" | ").toStdString();
        if (c.caixaDeErro) {
            // Only the archives that inflate fully are found damaged later, after the panel
            // disconnected; the error box then says the database was not altered.
            EXPECT_EQ(rec.last().family, ui::MessageFamily::ErrorBox);
            EXPECT_TRUE(rec.last().text.contains(QString::fromUtf8("não foi alterado"))) << rec.last().text.toStdString();
        } else {
            EXPECT_EQ(rec.last().caption, QString::fromUtf8("Informação"));
            EXPECT_TRUE(rec.last().text.startsWith(QString::fromUtf8("Impossível Continuar. "))) << rec.last().text.toStdString();
        }
        esperaOcioso();
        // The patient added after the backup is still there, so the old database stayed in place.
        EXPECT_TRUE(temPaciente(menu(), 3)) << "the old database was replaced";
        EXPECT_EQ(backuptest::conteudo(painel->banco().dir()), QStringList{"DADOS.FDB"});
        EXPECT_EQ(QFile::exists(pai + "/DADOS.FDB"), haviaNoPai);
    }
}

TEST_F(JanelaBackup, AHeaderThatBlocksTheEnginesCheckIsRefusedAsDamagedAtOnce)
{
    // A header naming pages of 16384 bytes over pages of 8192: the engine's
    // check of it never ends, so it is refused before the engine opens it.
    QByteArray dados = backuptest::primeiraEntrada([&] {
        const QString bom = destino.filePath("bom.ZIP");
        copiaseguranca::CriaBackup(banco(), bom, banco(), 0);
        return le(bom);
    }()).dados;
    // Bytes 16 and 17, low byte first, must read 8192; writing 0 and 0x40 makes them read 0x4000,
    // that is 16384.
    ASSERT_EQ(uint8_t(dados[16]) | (uint8_t(dados[17]) << 8), 8192);
    dados[16] = 0;
    dados[17] = 0x40;
    const QString arquivo = destino.filePath("SelkoBK_01012026_000000.ZIP");
    backuptest::grava(arquivo, backuptest::entrada("", "DADOS.FDB", dados));
    apptest::inserePacientes(banco(), {{3, "DEPOIS DO BACKUP", "FEMININO", QDate(), ""}});
    menu()->ReabrePacientes();
    {
        ui::MessageRecorder rec;
        rec.setDefaultAnswer(ui::MessageButton::Yes);
        restaura(arquivo);
        ASSERT_EQ(rec.count(), 2) << rec.texts().join(" | ").toStdString();
        EXPECT_EQ(rec.last().caption, QString::fromUtf8("Informação"));
        // `section("%1", 0, 0)` keeps the message text before its first placeholder, so only the
        // fixed start is compared.
        EXPECT_TRUE(rec.last().text.startsWith(msg::BancoRestauradoDanificado.section("%1", 0, 0)))
            << rec.last().text.toStdString();
        EXPECT_TRUE(rec.last().text.contains(QString::fromUtf8("páginas de 16384 bytes"))) << rec.last().text.toStdString();
    }
    esperaOcioso();
    EXPECT_TRUE(temPaciente(menu(), 3)) << "the old database was replaced";
    EXPECT_EQ(backuptest::conteudo(painel->banco().dir()), QStringList{"DADOS.FDB"});
}

namespace {

// The selko-validar processes that this test process started.
QList<pid_t> validadores()
{
    QList<pid_t> r;
    // Each numeric folder in /proc is a process; its stat line holds the name in parentheses and
    // then the fields.
    for (const QString& d : QDir("/proc").entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool ok = false;
        const int pid = d.toInt(&ok);
        QFile f("/proc/" + d + "/stat");
        if (!ok || !f.open(QIODevice::ReadOnly))
            continue;
        const QByteArray st = f.readAll();
        // The name is taken up to the last ')', so a name that itself contains ')' is still cut
        // correctly.
        const int a = st.indexOf('('), b = st.lastIndexOf(')');
        // After ") " the first field is the state and the second the parent's pid, so only direct
        // children of this test are kept.
        const QList<QByteArray> resto = st.mid(b + 2).split(' ');
        if (a >= 0 && b > a && st.mid(a + 1, b - a - 1) == "selko-validar" && resto.size() > 1
            && resto[1].toInt() == ::getpid())
            r << pid_t(pid);
    }
    return r;
}

} // namespace

TEST_F(JanelaBackup, ACheckThatDoesNotEndIsStoppedAndTheRestoreSaysItCouldNotBeCompleted)
{
    // A sound archive whose check does not end (its process stopped, as on
    // a computer too busy to run it): stopped at its limit and refused as
    // not concluded, never as damaged; the user may try again.
    const QString arquivo = destino.filePath("SelkoBK_01012026_000000.ZIP");
    copiaseguranca::CriaBackup(banco(), arquivo, banco(), 0);
    apptest::inserePacientes(banco(), {{3, "DEPOIS DO BACKUP", "FEMININO", QDate(), ""}});
    menu()->ReabrePacientes();

    const int limiteAntes = copiaseguranca::TempoMaximoVerificacaoMs;
    // Lowered to 3 s so the check reaches its limit quickly; the old value is put back after the
    // restore.
    copiaseguranca::TempoMaximoVerificacaoMs = 3000;
    // Meanwhile the window goes on handling its events: a busy bar that says
    // what is being done, both buttons disabled.
    int vistas = 0;
    bool ocupada = false, botoesAtivos = false;
    QList<pid_t> parados;
    QTimer relogio;
    relogio.setInterval(100);
    // Acts only while the bar shows the check's text: it stops each new check process with SIGSTOP
    // so it cannot end, and samples the bar and buttons; `botoesAtivos` stays true once either
    // button was ever enabled.
    QObject::connect(&relogio, &QTimer::timeout, janela, [&] {
        if (janela->ProgressBar1->format() != QString::fromUtf8("Verificando o Banco de Dados restaurado..."))
            return;
        for (const pid_t v : validadores()) {
            if (!parados.contains(v)) {
                ::kill(v, SIGSTOP);
                parados << v;
            }
        }
        ++vistas;
        // A maximum of 0 makes the bar a busy indicator; the text must still be shown with it.
        ocupada = janela->ProgressBar1->maximum() == 0 && janela->ProgressBar1->isTextVisible();
        botoesAtivos = botoesAtivos || janela->btnIniciar->isEnabled() || janela->btnFechar->isEnabled();
    });
    // The test's own bound: a check that is never stopped ends here, by its
    // assertion, well before the test's time limit.
    bool naoParou = false;
    QTimer limite;
    limite.setSingleShot(true);
    // If the window never stopped the check by itself, the processes are killed so the restore
    // returns and `naoParou` fails the test.
    QObject::connect(&limite, &QTimer::timeout, janela, [&] {
        naoParou = true;
        for (const pid_t v : validadores())
            ::kill(v, SIGKILL);
    });
    relogio.start();
    limite.start(60000);
    {
        ui::MessageRecorder rec;
        rec.setDefaultAnswer(ui::MessageButton::Yes);
        restaura(arquivo);
        relogio.stop();
        limite.stop();
        EXPECT_FALSE(naoParou) << "the check was not stopped at its limit";
        ASSERT_EQ(rec.count(), 2) << rec.texts().join(" | ").toStdString();
        EXPECT_EQ(rec.last().caption, QString::fromUtf8("Informação"));
        EXPECT_TRUE(rec.last().text.startsWith(msg::VerificacaoNaoConcluida.section("%1", 0, 0)))
            << rec.last().text.toStdString();
        // A check cut short at its limit must not be reported as damage.
        EXPECT_FALSE(rec.last().text.contains("danificad")) << rec.last().text.toStdString();
    }
    copiaseguranca::TempoMaximoVerificacaoMs = limiteAntes;
    EXPECT_FALSE(parados.isEmpty());
    // More than five samples at 100 ms each means the timer kept firing during the restore, so
    // events were handled while the check ran.
    EXPECT_GT(vistas, 5) << "the window did not handle its events while the check ran";
    EXPECT_TRUE(ocupada);
    EXPECT_FALSE(botoesAtivos);
    esperaOcioso();
    // The bar's text is cleared once the work ends.
    EXPECT_EQ(janela->ProgressBar1->format(), QString());
    EXPECT_TRUE(temPaciente(menu(), 3)) << "the old database was replaced";
    EXPECT_EQ(backuptest::conteudo(painel->banco().dir()), QStringList{"DADOS.FDB"});

    // Tried again, the same archive is restored.
    {
        ui::MessageRecorder rec;
        rec.setDefaultAnswer(ui::MessageButton::Yes);
        // The timer is stopped now, so the new check runs freely and the same archive restores.
        restaura(arquivo);
        ASSERT_FALSE(rec.isEmpty());
        EXPECT_EQ(rec.last().text, msg::RestauracaoConcluida) << rec.texts().join(" | ").toStdString();
    }
    esperaOcioso();
    EXPECT_FALSE(temPaciente(menu(), 3));
}

TEST_F(JanelaBackup, AnotherConnectionOpenOnTheFile)
{
    // A second connection (as another window or workstation would hold it).
    db::Database outra;
    // Held open across the restore; the restore must refuse with the "in use" message while it is.
    outra.open(banco());
    const QString arquivo = destino.filePath("SelkoBK_01012026_000000.ZIP");
    copiaseguranca::CriaBackup(banco(), arquivo, banco(), 0);
    {
        ui::MessageRecorder rec;
        rec.setDefaultAnswer(ui::MessageButton::Yes);
        restaura(arquivo);
        ASSERT_EQ(rec.count(), 2);
        EXPECT_EQ(rec.last().text, msg::BancoEmUso);
    }
    esperaOcioso();
    // Removed so the backup below leaves exactly one archive in the folder.
    QFile::remove(arquivo);
    {
        db::Transaction tr(outra);
        // Committed on the other connection just before the backup, which must still include it.
        db::Query::execute(tr, "INSERT INTO PACIENTES (PAC_COD__, PAC_NOM__) VALUES (7, 'CONFIRMADO')");
        tr.commit();
        ui::MessageRecorder rec;
        backup(destino.path());
        ASSERT_EQ(rec.count(), 1);
        EXPECT_EQ(rec.last().text, msg::BackupConcluido);
    }
    esperaOcioso();
    const QStringList arquivos = backuptest::conteudo(destino.path());
    ASSERT_EQ(arquivos.size(), 1);
    QTemporaryDir copia;
    // The archive's data is written out as a database file and opened, to count what the backup
    // captured.
    backuptest::grava(copia.filePath("DADOS.FDB"), backuptest::primeiraEntrada(le(destino.filePath(arquivos[0]))).dados);
    db::Database restaurado;
    restaurado.open(copia.filePath("DADOS.FDB"));
    db::Transaction tr(restaurado);
    // Three rows: patients 1 and 2 and the one committed on the other connection.
    EXPECT_EQ(db::Query::scalar(tr, "SELECT COUNT(*) FROM PACIENTES").toInt(), 3);
}

TEST_F(JanelaBackup, ThePanelsOwnReadingOfItsKeysIsNoOtherWorkstation)
{
    // A list long enough for its keys to take a moment to read, on the
    // reader's connections of its own.
    menu()->BancoDeDados.executeImmediate(
        "EXECUTE BLOCK AS DECLARE I INTEGER = 100; BEGIN WHILE (I < 60100) DO BEGIN "
        "INSERT INTO PACIENTES (PAC_COD__, PAC_NOM__) VALUES (:I, 'PACIENTE ' || :I); I = I + 1; END END");
    // Rows 100 to 60099 make 60,000 patients, enough for reading the list's keys to take a while.
    ASSERT_TRUE(menu()->qryPacientes.waitForKeyPositions(60000));
    const QString arquivo = destino.filePath("SelkoBK_01012026_000000.ZIP");
    copiaseguranca::CriaBackup(banco(), arquivo, banco(), 0);
    // A change to the list (here or at another workstation) has the keys
    // read again; the restore is asked for while they are.
    menu()->BancoDeDados.executeImmediate("INSERT INTO PACIENTES (PAC_COD__, PAC_NOM__) VALUES (7, 'DEPOIS DO BACKUP')");
    menu()->qryPacientes.waitForKeyPositions(0);
    QElapsedTimer espera;
    espera.start();
    // Spins until the panel's key reader shows up as another connection, at most 10 s.
    while (copiaseguranca::OutrasConexoes(menu()->BancoDeDados) == 0 && espera.elapsed() < 10000) {
    }
    ASSERT_GT(copiaseguranca::OutrasConexoes(menu()->BancoDeDados), 0) << "the keys were not being read";
    {
        ui::MessageRecorder rec;
        rec.setDefaultAnswer(ui::MessageButton::Yes);
        // The reader's own connections must not block the restore as another workstation would.
        restaura(arquivo);
        ASSERT_EQ(rec.count(), 2) << rec.texts().join(" | ").toStdString();
        EXPECT_EQ(rec.last().text, msg::RestauracaoConcluida);
    }
    esperaOcioso();
    EXPECT_FALSE(temPaciente(menu(), 7)) << "the database was not restored";
    // After the restore the list's keys are read again within 60 s.
    EXPECT_TRUE(menu()->qryPacientes.waitForKeyPositions(60000)) << "the keys were not read again";
}

TEST_F(JanelaBackup, WhileWorkingTheWindowCannotBeClosedAndItsButtonsAreDisabled)
{
    // Enough data for several progress steps.
    {
        db::Database d;
        d.open(banco());
        db::Transaction tr(d);
        db::Query ins(tr, "INSERT INTO PACIENTES (PAC_COD__, PAC_NOM__, PAC_OBS__) VALUES (:C, :N, :O)");
        // Each of the 300 rows carries the base64 of 20000 bytes, 26668 characters, so the backup
        // takes several progress steps.
        const QString obs = QString::fromLatin1(backuptest::dadosRealistas(20000).toBase64());
        for (int i = 100; i < 400; ++i) {
            ins.setParam("C", i);
            ins.setParam("N", QString("PACIENTE %1").arg(i));
            ins.setParam("O", obs);
            ins.exec();
        }
        tr.commit();
    }
    bool viuTrabalhando = false, fechou = true, botoesAtivos = true;
    int maximo = 0;
    // A zero timer fires only once the event loop runs, which happens inside the backup below, so
    // it sees the window mid-work.
    QTimer::singleShot(0, janela, [&] {
        viuTrabalhando = janela->Trabalhando();
        botoesAtivos = janela->btnIniciar->isEnabled() || janela->btnFechar->isEnabled();
        // A refused close returns false, and clicking the disabled "Fechar" must not hide the
        // window either.
        fechou = janela->close();
        janela->btnFechar->click();
        // A maximum above 0 means the bar counts steps, unlike the busy bar of the restore's
        // check.
        maximo = janela->ProgressBar1->maximum();
    });
    ui::MessageRecorder rec;
    backup(destino.path());
    EXPECT_TRUE(viuTrabalhando) << "the window did not repaint while working";
    EXPECT_FALSE(botoesAtivos);
    EXPECT_FALSE(fechou);
    EXPECT_GT(maximo, 0);
    EXPECT_TRUE(janela->isVisible());
    EXPECT_EQ(rec.last().text, msg::BackupConcluido);
    esperaOcioso();
}

TEST_F(JanelaBackup, TheFileDialogFindsArchivesOfBothSpellings)
{
    for (const char* n : {"A.ZIP", "b.zip", "c.txt", "d.FDB"})
        backuptest::grava(destino.filePath(n), "x");
    janela->txtOrigem->setText(destino.filePath("nenhum"));
    QStringList habilitados;
    ui::ScopedModalRunner runner([&](QDialog& d) {
        auto* fd = qobject_cast<QFileDialog*>(&d);
        ASSERT_NE(fd, nullptr);
        EXPECT_EQ(fd->nameFilters(), QStringList{TfrmBackup::FiltroArquivos});
        auto* modelo = fd->findChild<QFileSystemModel*>();
        ASSERT_NE(modelo, nullptr);
        const QModelIndex raiz = modelo->index(destino.path());
        QSignalSpy carregado(modelo, &QFileSystemModel::directoryLoaded);
        // The model loads the folder in the background; if fewer than the four files are listed
        // yet, it waits up to 5 s for the load.
        if (modelo->rowCount(raiz) < 4)
            carregado.wait(5000);
        // Files outside the filter are hidden or shown disabled.
        for (int i = 0; i < modelo->rowCount(raiz); ++i) {
            const QModelIndex ix = modelo->index(i, 0, raiz);
            if (modelo->flags(ix) & Qt::ItemIsEnabled)
                habilitados << modelo->fileName(ix);
        }
        // Type the name as the user would, and confirm.
        auto* nome = fd->findChild<QLineEdit*>("fileNameEdit");
        ASSERT_NE(nome, nullptr);
        // The name is typed and accepted, and the window must show its full path in the origin
        // field.
        nome->setText("b.zip");
        static_cast<QDialog*>(fd)->accept();
    });
    janela->btnOrigemClick();
    habilitados.sort();
    // Both A.ZIP and b.zip are enabled, so the filter matches either case; the .txt and .FDB files
    // are not.
    EXPECT_EQ(habilitados, (QStringList{"A.ZIP", "b.zip"}));
    EXPECT_EQ(janela->txtOrigem->text(), destino.filePath("b.zip"));
}

TEST(PainelBackup, TheBackupButtonOpensTheWindowModally)
{
    apptest::PainelTeste painel(pacientes());
    TfrmMenu* m = painel.menu();
    m->txtBusca->setText("SIL");
    bool viuJanela = false, gradeParada = false;
    {
        ui::ScopedModalRunner runner([&](QDialog& d) {
            viuJanela = qobject_cast<TfrmBackup*>(&d) != nullptr && frmBackup == &d;
            // While the window is shown modally, the panel's results grid must have its updates
            // turned off.
            gradeParada = !m->grdResultado->updatesEnabled();
            static_cast<TfrmBackup&>(d).btnFechar->click();
        });
        m->btnBackup->click();
    }
    EXPECT_TRUE(viuJanela);
    EXPECT_TRUE(gradeParada);
    EXPECT_TRUE(m->grdResultado->updatesEnabled());
    // After the window closes the grid updates again and the search text typed before is cleared.
    EXPECT_TRUE(m->txtBusca->text().isEmpty());
    ui::processDeferredDeletes();
    // The window is deleted through the deferred deletes, and the global that named it is cleared.
    EXPECT_EQ(frmBackup, nullptr);
}

// The help, dietary-guide and about windows: files beside the program open
// through the desktop seam (a missing one does nothing), the path for the
// secretary's workstation, the guide's page, the shipped manual.

#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "app/untAjuda.h"
#include "app/untGuia.h"
#include "app/untMenu.h"
#include "app/untSobre.h"
#include "calc/untFuncoes.h"
#include "platform/os/System.h"
#include "platform/settings/Settings.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Windows.h"

#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

// Everything the windows hand to the desktop while it lives.
class Desktop {
public:
    // The constructor installs a launcher that records each request and reports success, and keeps
    // the launcher it replaced. The destructor puts that one back, so nothing under test reaches
    // the real desktop.
    Desktop()
    {
        m_previous = os::setLauncher([this](const os::OpenRequest& r) {
            requests.append(r);
            return true;
        });
    }
    ~Desktop() { os::setLauncher(m_previous); }
    QList<os::OpenRequest> requests;

private:
    os::Launcher m_previous;
};

// An ASSERT here returns only from this helper, not from the calling test, which then goes on
// without the file.
void touch(const QString& path)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
}

// Every file button of the help window with the file it opens.
QList<QPair<QString, QString>> fileButtons()
{
    // The manual's button is appended after the video buttons, so the list ends with "Manual.pdf".
    QList<QPair<QString, QString>> list;
    for (const TfrmAjuda::Video& v : TfrmAjuda::Videos())
        list.append(qMakePair(QString::fromLatin1(v.botao), QString::fromUtf8(v.arquivo)));
    list.append(qMakePair(QStringLiteral("btnAjuda"), QStringLiteral("Manual.pdf")));
    return list;
}

} // namespace

TEST(Ajuda, EachButtonOpensItsFileBesideTheProgram)
{
    QTemporaryDir dir;
    // Every file exists before the window is built, so each click finds its target.
    for (const auto& [button, file] : fileButtons())
        touch(dir.filePath(file));
    ui::MessageRecorder rec;
    Desktop desktop;
    TfrmAjuda w;
    // Pasta is set with its trailing slash; the expected target is the folder joined with the bare
    // file name.
    w.Pasta = dir.path() + "/";
    // That is 19 buttons: the videos from Videos() plus the manual.
    ASSERT_EQ(fileButtons().size(), 19);
    for (const auto& [button, file] : fileButtons()) {
        SCOPED_TRACE(button.toStdString());
        auto* b = w.findChild<QPushButton*>(button);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->focusPolicy(), Qt::NoFocus);
        // The list is cleared for each button, so each click has to produce exactly one request: a
        // Document, with no arguments.
        desktop.requests.clear();
        b->click();
        ASSERT_EQ(desktop.requests.size(), 1);
        EXPECT_EQ(desktop.requests[0].kind, os::OpenRequest::Kind::Document);
        EXPECT_EQ(desktop.requests[0].target, dir.filePath(file));
        EXPECT_TRUE(desktop.requests[0].arguments.isEmpty());
    }
    // No message box comes up for any file that exists.
    EXPECT_TRUE(rec.isEmpty());
}

TEST(Ajuda, AMissingFileDoesNothingVisible)
{
    QTemporaryDir dir;
    touch(dir.filePath("Manual.PDF"));              // names are exact: another case is another file
    // A folder carries a video's name, so a path that exists but is not a file must still count as
    // missing.
    QDir(dir.path()).mkdir("01 - Instalacao.wmv");  // a folder is not a video
    ui::MessageRecorder rec;
    Desktop desktop;
    TfrmAjuda w;
    w.Pasta = dir.path() + "/";
    for (const auto& [button, file] : fileButtons())
        w.findChild<QPushButton*>(button)->click();
    // Neither a request nor a message: a missing file is passed over silently.
    EXPECT_TRUE(desktop.requests.isEmpty());
    EXPECT_TRUE(rec.isEmpty());
}

TEST(Ajuda, TheManualShipsBesideTheProgramAndDescribesTheWindows)
{
    TfrmAjuda w;
    // Without an override, the window looks in the program folder, and the manual is expected
    // there.
    EXPECT_EQ(w.Pasta, os::programFolder());
    const QString manual = os::programFolder() + "Manual.pdf";
    ASSERT_TRUE(QFile::exists(manual)) << manual.toStdString();
    Desktop desktop;
    w.btnAjuda->click();
    ASSERT_EQ(desktop.requests.size(), 1);
    EXPECT_EQ(desktop.requests[0].target, manual);

    // Only the text check needs the external pdftotext. Without it the test is skipped, after the
    // launch has already been checked.
    if (QStandardPaths::findExecutable("pdftotext").isEmpty())
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    QProcess p;
    p.start("pdftotext", {manual, "-"});
    ASSERT_TRUE(p.waitForFinished(20000));
    ASSERT_EQ(p.exitCode(), 0);
    // NFKC turns compatibility characters that text extraction can emit, such as ligatures, into
    // plain letters before the phrases are searched.
    const QString text = QString::fromUtf8(p.readAllStandardOutput()).normalized(QString::NormalizationForm_KC);
    for (const char* s : {"Painel de Controle", "Cadastro de Pacientes", "Impressos Gerais", "Gravar e Fechar",
                          "Opções de Impressão", "Caminho para o Módulo Secretária", "TACO"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(s))) << s;
}

TEST(Ajuda, PathForTheSecretaryWorkstation)
{
    struct Case {
        QString caminhoBD, esperado;
    };
    const Case cases[] = {
        {"127.0.0.1:D:\\DADOS\\DADOS.FDB", "CONSULTORIO:D:\\DADOS\\DADOS.FDB"},
        {"", "CONSULTORIO:"},
        {"/home/ana/.local/share/Selko/DADOS.FDB", "CONSULTORIO:/home/ana/.local/share/Selko/DADOS.FDB"},
        {"127.0.0.1:/srv/selko/DADOS.FDB", "CONSULTORIO:/srv/selko/DADOS.FDB"},
        {"localhost/3050:/srv/selko/DADOS.FDB", "CONSULTORIO:/srv/selko/DADOS.FDB"},
        {":DADOS.FDB", "CONSULTORIO:DADOS.FDB"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TfrmAjuda::CaminhoSecretaria(c.caminhoBD, "CONSULTORIO"), c.esperado) << c.caminhoBD.toStdString();

    // The button reads "CaminhoBD" and names this computer.
    apptest::configuraConexao("127.0.0.1:/srv/selko/DADOS.FDB");
    ui::MessageRecorder rec;
    TfrmAjuda w;
    // The expected text is built from NomeComputador() and the host-less path, since the host in
    // CaminhoBD is replaced by this computer's name.
    w.JvXPButton20->click();
    ASSERT_EQ(rec.count(), 1);
    EXPECT_EQ(rec.last().caption, QString::fromUtf8("Caminho do Banco de Dados a Informar"));
    EXPECT_EQ(rec.last().icon, ui::MessageIcon::Information);
    EXPECT_EQ(rec.last().buttons, QList<ui::MessageButton>{ui::MessageButton::Ok});
    EXPECT_EQ(rec.last().text, NomeComputador() + ":/srv/selko/DADOS.FDB");
}

TEST(Ajuda, GuideBoxOpensTheGuidePageInTheBrowser)
{
    Desktop desktop;
    TfrmAjuda w;
    int shown = 0;
    {
        // The runner answers the modal guide while it is shown: it checks the title and the
        // link-styled button, presses the link, then closes the window.
        ui::ScopedModalRunner runner([&](QDialog& d) {
            ASSERT_EQ(d.objectName(), "frmGuia");
            ++shown;
            auto* g = static_cast<TfrmGuia*>(&d);
            EXPECT_EQ(g->windowTitle(), QString::fromUtf8("Guia Alimentar para a população brasileira"));
            EXPECT_TRUE(g->btnGuia->font().bold() && g->btnGuia->font().underline());
            g->btnGuia->click();
            g->btnFechar->click();
        });
        w.btnGuia->click();
    }
    // Deferred deletes have to run before the global frmGuia pointer is checked for being reset.
    ui::processDeferredDeletes();
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(frmGuia, nullptr);
    ASSERT_EQ(desktop.requests.size(), 1);
    EXPECT_EQ(desktop.requests[0].kind, os::OpenRequest::Kind::Url);
    EXPECT_EQ(desktop.requests[0].target, TfrmGuia::EnderecoGuia().toString());
    // The built-in address is a secure web address.
    EXPECT_TRUE(desktop.requests[0].target.startsWith("https://"));

    // The address is a setting; only a web address reaches the browser.
    settings::writeString(ChavePrograma, true, "EnderecoGuiaAlimentar", "https://exemplo.org/guia");
    TfrmGuia g;
    desktop.requests.clear();
    // The same window gives a different target after the setting changes, so the address is read
    // again on each click.
    g.btnGuia->click();
    ASSERT_EQ(desktop.requests.size(), 1);
    EXPECT_EQ(desktop.requests[0].target, "https://exemplo.org/guia");
    // A file: address is not a web address, so no request reaches the launcher.
    settings::writeString(ChavePrograma, true, "EnderecoGuiaAlimentar", "file:///etc/passwd");
    desktop.requests.clear();
    g.btnGuia->click();
    EXPECT_TRUE(desktop.requests.isEmpty());
    // The setting is written back empty so that later tests do not see this address.
    settings::writeString(ChavePrograma, true, "EnderecoGuiaAlimentar", "");
}

TEST(Ajuda, ThePanelOpensHelpAndAboutModally)
{
    apptest::PainelTeste painel;
    QStringList seen;
    {
        // Each modal is recorded by name and closed by its own button. The visibility check after
        // the answer confirms that the button, not the runner, closed it.
        ui::ScopedModalRunner runner([&](QDialog& d) {
            seen << d.objectName();
            if (auto* s = qobject_cast<TfrmSobre*>(&d)) {
                EXPECT_EQ(s->size(), QSize(508, 253));
                EXPECT_TRUE(s->windowFlags() & Qt::FramelessWindowHint);
                EXPECT_EQ(s->lblBuild->text(), "Build v.1.7.5");
                EXPECT_TRUE(s->lblFontes->text().contains("TACO"));
                s->JvXPButton7->click();
            } else if (auto* a = qobject_cast<TfrmAjuda*>(&d)) {
                EXPECT_EQ(a->windowTitle(), "Ajuda");
                EXPECT_FALSE(a->hasCloseBox());
                a->btnFechar->click();
            }
            EXPECT_FALSE(d.isVisible()); // closed by its own button
        });
        painel.menu()->btnSobre->click();
        painel.menu()->btnAjuda->click();
    }
    ui::processDeferredDeletes();
    // The order follows the clicks: about first, help second.
    EXPECT_EQ(seen, (QStringList{"frmSobre", "frmAjuda"}));
    EXPECT_EQ(frmSobre, nullptr);
    EXPECT_EQ(frmAjuda, nullptr);
}

// The output dialog without a mail relay: default names, preview, PDF
// export through the save dialog, the mail fields and their refusals, the
// copy address kept between runs, the temporary attachment.

#include <gtest/gtest.h>

#include <unistd.h>

#include "ReportTestUtil.h"
#include "ReportsTestSupport.h"
#include "app/comum/untImprimir.h"
#include "app/untMenu.h"
#include "calc/untFuncoes.h"
#include "platform/report/PreviewWindow.h"
#include "platform/report/Report.h"
#include "platform/settings/Settings.h"
#include "platform/ui/Fields.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Placement.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>

using apptest::Paciente;

namespace {

const QString kSucessoPdf = QStringLiteral("Relatório Exportado com Sucesso.");
const QString kFalhaPdf = QStringLiteral("Ocorreu um Erro Durante a Exportação. O Relatório não foi Exportado.");
const QString kSemDestinatario = QStringLiteral("O email para o envio não foi informado. Informe o email e tente novamente");
const QString kFalhaArquivo = QStringLiteral("Ocorreu um Erro Durante a Criação do Arquivo PDF. O Email não foi Enviado.");

class ImprimirTest : public ::testing::Test {
protected:
    ImprimirTest()
        : painel({{1, "MARIA SILVA", "FEMININO", QDate(1980, 5, 10), ""},
                  {2, "JOSÉ/PEDRO", "MASCULINO", QDate(1975, 1, 2), ""}})
    {
        rtest::gravaPaciente(painel.banco().path(), 1, "PAC_EMA__", "maria@exemplo.com");
        rtest::gravaPaciente(painel.banco().path(), 2, "PAC_EMA__", "jose@exemplo.com");
        rtest::relePainel(1);
        QFile::remove(rtest::arquivoImpresso());
    }
    ~ImprimirTest() override { ui::processDeferredDeletes(); }

    // A dialog on the report, as the callers make it.
    TfrmImprimir* dialogo(report::Report& r, bool doPaciente = true)
    {
        ui::createOnce(frmImprimir);
        frmImprimir->frxRelatorio = &r;
        frmImprimir->PacienteDoRelatorio = doPaciente;
        return frmImprimir;
    }

    apptest::PainelTeste painel;
};

QStringList textosDoPreview(const QDialog& d)
{
    const auto* p = qobject_cast<const report::PreviewWindow*>(&d);
    return p ? p->document().pages[0].textList() : QStringList();
}

} // namespace

TEST_F(ImprimirTest, DefaultFileNameAndSubject)
{
    struct Caso {
        const char* relatorio;
        int paciente;
        bool doPaciente;
        QString arquivo, assunto, destinatario;
    };
    const Caso casos[] = {
        {"Plano Alimentar", 1, true, "Plano Alimentar - MARIA SILVA.pdf", "Plano Alimentar - MARIA SILVA", "maria@exemplo.com"},
        {"Financeiro", 1, true, "Financeiro.pdf", "Financeiro", ""},
        {"Financeiro", 1, false, "Financeiro.pdf", "Financeiro", ""},
        {"Histórico", 1, false, "Histórico.pdf", "Histórico", ""},
        // A "/" in the name never leads the file into another folder.
        {"Receita", 2, true, "Receita - JOSÉ-PEDRO.pdf", "Receita - JOSÉ/PEDRO", "jose@exemplo.com"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.relatorio);
        frmMenu->qryPacientes.locate("PAC_COD__", c.paciente);
        rtest::RelatorioTeste r(c.relatorio);
        TfrmImprimir* d = dialogo(*r.relatorio, c.doPaciente);
        EXPECT_EQ(d->NomeArquivoPDF(), c.arquivo);
        EXPECT_EQ(d->AssuntoEmail(), c.assunto);
        d->btnEmail->click();
        EXPECT_EQ(d->txtNome->text(), c.destinatario);
        delete d;
    }
}

TEST(ImprimirSemPaciente, NamesWithoutAPatientRow)
{
    apptest::PainelTeste painel; // no patients
    ASSERT_EQ(frmMenu->PacienteAtual(), 0);
    rtest::RelatorioTeste r("Receita");
    ui::createOnce(frmImprimir);
    frmImprimir->frxRelatorio = r.relatorio.get();
    EXPECT_EQ(frmImprimir->NomeArquivoPDF(), "Receita.pdf");
    EXPECT_EQ(frmImprimir->AssuntoEmail(), "Receita");
    frmImprimir->btnEmail->click();
    EXPECT_EQ(frmImprimir->txtNome->text(), "");
    delete frmImprimir;
}

// Print: the report prepared anew and shown in the preview; pressing twice
// prepares twice. The hidden "Desenhar" also shows the preview.
TEST_F(ImprimirTest, PrintShowsThePreviewPreparedAnew)
{
    rtest::RelatorioTeste r("Plano Alimentar");
    TfrmImprimir* d = dialogo(*r.relatorio);
    QStringList vistos;
    QString titulo;
    ui::ScopedModalRunner runner([&](QDialog& w) {
        titulo = w.windowTitle();
        vistos << textosDoPreview(w).filter("PREPARO");
    });
    d->btnImprimir->click();
    d->btnImprimir->click();
    EXPECT_EQ(vistos, QStringList({"PREPARO 1", "PREPARO 2"}));
    EXPECT_EQ(titulo, "Visualização - Plano Alimentar");
    EXPECT_TRUE(d->btnDesenhar->isHidden());
    d->btnDesenhar->click();
    EXPECT_EQ(vistos.last(), "PREPARO 3");
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    delete d;
}

// PDF: the save dialog starts in the home folder with the default name;
// the export writes the report prepared at that moment.
TEST_F(ImprimirTest, PdfThroughTheSaveDialog)
{
    QTemporaryDir pasta;
    rtest::RelatorioTeste r("Plano Alimentar", 3);
    TfrmImprimir* d = dialogo(*r.relatorio);
    ui::MessageRecorder rec;
    QString escolha;
    QString inicio, proposto;
    ui::ScopedModalRunner runner([&](QDialog& w) {
        auto* f = qobject_cast<QFileDialog*>(&w);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->acceptMode(), QFileDialog::AcceptSave);
        inicio = f->directory().absolutePath();
        proposto = f->selectedFiles().value(0);
        if (escolha.isEmpty())
            return; // cancelled
        f->selectFile(escolha);
        w.accept();
    });

    d->btnPDF->click(); // cancel: nothing written, nothing said
    EXPECT_TRUE(rec.isEmpty());
    EXPECT_EQ(inicio, QDir::homePath());
    EXPECT_EQ(proposto, QDir::home().filePath("Plano Alimentar - MARIA SILVA.pdf"));

    escolha = pasta.filePath("saida.pdf");
    d->btnPDF->click();
    EXPECT_EQ(rec.texts(), QStringList{kSucessoPdf});
    EXPECT_EQ(rec.last().caption, "Informação");
    EXPECT_EQ(rt::pdfPageCount(escolha), 1);
    EXPECT_EQ(rt::pdfText(escolha).count("PREPARO 2"), 3);

    // An existing file is written again without a question of ours.
    rec.clear();
    d->btnPDF->click();
    EXPECT_EQ(rec.texts(), QStringList{kSucessoPdf});
    EXPECT_EQ(rt::pdfText(escolha).count("PREPARO 3"), 3);

    rec.clear();
    escolha = pasta.filePath("nao-existe/saida.pdf");
    d->btnPDF->click();
    EXPECT_EQ(rec.texts(), QStringList{kFalhaPdf});
    EXPECT_EQ(*r.preparos, 4);
    delete d;
}

// The mail fields: hidden and 220 high at first; "E-mail" shows them at 305
// with the patient's address selected in "Para:".
TEST_F(ImprimirTest, MailFieldsState)
{
    rtest::RelatorioTeste r("Plano Alimentar");
    TfrmImprimir* d = dialogo(*r.relatorio);
    ui::ScopedModalRunner runner([&](QDialog& w) {
        EXPECT_EQ(&w, d);
        EXPECT_EQ(w.windowTitle(), "Opções de Impressão");
        EXPECT_EQ(w.height(), TfrmImprimir::AlturaCompacta);
        EXPECT_FALSE(d->emModoEmail());
        for (QWidget* c : std::initializer_list<QWidget*>{d->txtNome, d->txtCopia, d->btnEnviar, d->lblInforma})
            EXPECT_FALSE(c->isVisible());
        d->btnEmail->click();
        EXPECT_EQ(w.height(), TfrmImprimir::AlturaEmail);
        EXPECT_TRUE(d->emModoEmail());
        for (QWidget* c : std::initializer_list<QWidget*>{d->txtNome, d->txtCopia, d->btnEnviar, d->lblInforma})
            EXPECT_TRUE(c->isVisible());
        EXPECT_EQ(d->lblInforma->text(), "Informe o email para onde enviar o Relatório e clique no botão abaixo");
        EXPECT_EQ(d->txtNome->text(), "maria@exemplo.com");
        EXPECT_EQ(d->txtNome->selectedText(), "maria@exemplo.com");
        EXPECT_EQ(w.focusWidget(), d->txtNome);
        d->btnFechar->click();
    });
    EXPECT_EQ(ui::showModal(d), QDialog::Rejected);
    ui::processDeferredDeletes();
    EXPECT_EQ(frmImprimir, nullptr);
}

// "CC:" typed once shows again the next time, also from the stored file
// (a restart reads the same file).
TEST_F(ImprimirTest, CopyAddressKept)
{
    rtest::RelatorioTeste r("Plano Alimentar");
    {
        ui::ScopedModalRunner runner([](QDialog&) {
            frmImprimir->btnEmail->click();
            frmImprimir->txtCopia->setText("Secretaria@Clinica.com");
            frmImprimir->btnFechar->click();
        });
        ui::showModal(dialogo(*r.relatorio));
        ui::processDeferredDeletes();
    }
    QSettings arquivo(settings::registryFile(), QSettings::IniFormat);
    EXPECT_EQ(arquivo.value("frmImprimir/txtCopia_Text").toString(), "secretaria@clinica.com");
    QString visto;
    {
        ui::ScopedModalRunner runner([&](QDialog&) {
            visto = frmImprimir->txtCopia->text();
            frmImprimir->txtCopia->clear();
            frmImprimir->reject(); // Esc or the close box
        });
        ui::showModal(dialogo(*r.relatorio));
        ui::processDeferredDeletes();
    }
    EXPECT_EQ(visto, "secretaria@clinica.com");
    EXPECT_EQ(ui::placementValue("frmImprimir", "txtCopia_Text", "x"), "");
}

// A blank recipient is refused after the export, the fields stay open, the
// attachment does not stay behind; an old attachment that cannot be
// removed stops the sending before anything is written.
TEST_F(ImprimirTest, RefusalsBeforeSending)
{
    rtest::RelatorioTeste r("Financeiro");
    TfrmImprimir* d = dialogo(*r.relatorio);
    ui::MessageRecorder rec;
    d->btnEmail->click();
    d->txtNome->setText("   ");
    d->btnEnviar->click();
    EXPECT_EQ(rec.texts(), QStringList{kSemDestinatario});
    EXPECT_TRUE(d->emModoEmail());
    EXPECT_EQ(d->height(), TfrmImprimir::AlturaEmail);
    EXPECT_EQ(d->focusWidget(), d->txtNome);
    EXPECT_EQ(d->txtNome->selectedText(), "   ");
    EXPECT_FALSE(QFile::exists(rtest::arquivoImpresso()));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(*r.preparos, 1);

    rec.clear();
    const QString antigo = rtest::arquivoImpresso();
    ASSERT_TRUE(QDir().mkpath(antigo + "/preso"));
    d->txtNome->setText("alguem@exemplo.com");
    d->btnEnviar->click();
    EXPECT_EQ(rec.texts(), QStringList{kFalhaArquivo});
    EXPECT_TRUE(d->emModoEmail());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    QDir(antigo).removeRecursively();
    delete d;
}

// The attachment goes into the user's private temporary folder.
TEST_F(ImprimirTest, AttachmentInThePrivateFolder)
{
    const QString arquivo = TfrmImprimir::ArquivoTemporario();
    EXPECT_TRUE(arquivo.endsWith("/IMPRESSO.pdf"));
    EXPECT_EQ(arquivo, PastaTemporaria() + "IMPRESSO.pdf");
    const QFileInfo pasta(QFileInfo(arquivo).path());
    EXPECT_EQ(pasta.permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther), 0);
    // Not the shared temporary folder itself, where every user may write.
    EXPECT_NE(QDir(pasta.absoluteFilePath()).canonicalPath(), QDir(QDir::tempPath()).canonicalPath());
    EXPECT_EQ(pasta.ownerId(), ::getuid());
}

// Errors of preparation, and a dialog without a report, end in the error box.
TEST_F(ImprimirTest, PreparationErrorsInTheErrorBox)
{
    report::Report r("Quebrado");
    r.page().body().addData("naoExiste", 5);
    TfrmImprimir* d = dialogo(r);
    ui::MessageRecorder rec;
    for (QPushButton* b : {d->btnImprimir, d->btnPDF, d->btnEnviar}) {
        rec.clear();
        d->txtNome->setText("alguem@exemplo.com");
        b->click();
        ASSERT_EQ(rec.count(), 1) << b->objectName().toStdString();
        EXPECT_EQ(rec.last().family, ui::MessageFamily::ErrorBox);
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }
    d->frxRelatorio = nullptr;
    rec.clear();
    d->btnImprimir->click();
    EXPECT_EQ(rec.count(), 1);
    delete d;
}

// Seen as a user: both states of the dialog, drawn to
// SELKO_REPORTS_OUTPUT/frmImprimir-*.png.
TEST_F(ImprimirTest, DrawnToPng)
{
    rtest::RelatorioTeste r("Plano Alimentar");
    TfrmImprimir* d = dialogo(*r.relatorio);
    d->show();
    QDir().mkpath(SELKO_REPORTS_OUTPUT);
    EXPECT_TRUE(d->grab().save(QString(SELKO_REPORTS_OUTPUT) + "/frmImprimir-compacto.png"));
    d->btnEmail->click();
    d->txtCopia->setText("secretaria@clinica.com");
    EXPECT_TRUE(d->grab().save(QString(SELKO_REPORTS_OUTPUT) + "/frmImprimir-email.png"));
    delete d;
}

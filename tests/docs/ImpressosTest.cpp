// Printed documents: the panel's opening protocol, the editor's placeholder
// row (printing stores nothing, closing without saving leaves no row), saving
// one document, the text-item bank and the document's page.

#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "app/comum/untImprimir.h"
#include "app/comum/untManutencaoCadastros.h"
#include "app/untMenu.h"
#include "app/untReceitaEscolha.h"
#include "app/untReceitaLocalizacao.h"
#include "app/untReceitas.h"
#include "app/untReceitasCadastro.h"
#include "platform/db/Database.h"
#include "platform/report/DataSource.h"
#include "platform/ui/Fields.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Formats.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Windows.h"

#include <QAbstractButton>
#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QFile>
#include <QLabel>
#include <QMap>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

using apptest::Paciente;

namespace {

// Two patients: tests select code 1, and code 2 serves as the other patient whose documents must
// stay out of the lists.
const QList<Paciente> kPacientes = {
    {1, "MARIA SILVA", "FEMININO", QDate(1980, 5, 10), ""},
    {2, "JOAO SOUZA", "MASCULINO", QDate(1975, 1, 1), ""},
};

// One PACIENTES_RECEITAS row: its key, the patient's code, the addressee and the text.
struct Documento {
    int codigo;
    int paciente;
    QString para;
    QString texto;
};

// What is committed in the database file, read through a connection of its own.
class Banco {
public:
    // Banco has its own connection, so its reads show only committed rows, and its writes act as
    // another workstation's.
    explicit Banco(const testsupport::TempDatabase& db) : m_db(db.connect()) {}

    // Rows come in key order, so index 0 is the document with the lowest PRC_COD__.
    QList<Documento> documentos()
    {
        db::Transaction tr(*m_db);
        db::Query q(tr, "SELECT * FROM PACIENTES_RECEITAS ORDER BY PRC_COD__");
        q.open();
        QList<Documento> list;
        for (q.first(); !q.eof(); q.next())
            list.append({q["PRC_COD__"].asInteger(), q["PRC_PAC__"].asInteger(), q["PRC_PAC_N"].asString(),
                         q["PRC_REC__"].asString()});
        return list;
    }
    // The row is committed at once, so the editor's lists and locks see it.
    void insereDocumento(const Documento& d)
    {
        db::Transaction tr(*m_db);
        db::Query::execute(tr, "INSERT INTO PACIENTES_RECEITAS (PRC_COD__, PRC_PAC__, PRC_PAC_N, PRC_REC__) "
                               "VALUES (:C, :P, :N, :R)",
                           {{"C", d.codigo}, {"P", d.paciente}, {"N", d.para}, {"R", d.texto}});
        tr.commit();
    }
    // This plays another workstation's delete. The db::Error thrown by the statement reaches the
    // caller, which expects InUse while an editor holds the row.
    void removeDocumento(int codigo)
    {
        db::Transaction tr(*m_db);
        db::Query::execute(tr, "DELETE FROM PACIENTES_RECEITAS WHERE PRC_COD__ = :C", {{"C", codigo}});
        tr.commit();
    }
    // Pairs of group and text, in REC_COD__ order, so a test can read the newest item last.
    QList<QPair<QString, QString>> itens()
    {
        db::Transaction tr(*m_db);
        db::Query q(tr, "SELECT * FROM RECEITAS ORDER BY REC_COD__");
        q.open();
        QList<QPair<QString, QString>> list;
        for (q.first(); !q.eof(); q.next())
            list.append({q["REC_GRU__"].asString(), q["REC_REC__"].asString()});
        return list;
    }
    void insereItem(const QString& grupo, const QString& texto)
    {
        db::Transaction tr(*m_db);
        db::Query::execute(tr, "INSERT INTO RECEITAS (REC_GRU__, REC_REC__) VALUES (:G, :T)", {{"G", grupo}, {"T", texto}});
        tr.commit();
    }
    // Rows of RECEITAS_GRUPO feed the bank's group list.
    void insereGrupo(const QString& grupo)
    {
        db::Transaction tr(*m_db);
        db::Query::execute(tr, "INSERT INTO RECEITAS_GRUPO (DESCRICAO) VALUES (:G)", {{"G", grupo}});
        tr.commit();
    }

private:
    std::unique_ptr<db::Database> m_db;
};

// Answers each modal window by its component name; windows without an
// answer are left open (and so rejected). Records the order they came in.
class Janelas {
public:
    using Resposta = std::function<void(QDialog&)>;
    // The runner records each dialog's objectName before running its answer, so vistas also lists
    // the windows that were left unanswered.
    Janelas()
        : m_runner([this](QDialog& d) {
              vistas << d.objectName();
              if (auto it = respostas.find(d.objectName()); it != respostas.end())
                  it.value()(d);
          })
    {
    }
    QMap<QString, Resposta> respostas;
    QStringList vistas;

private:
    ui::ScopedModalRunner m_runner;
};

// Any other window type throws instead of yielding a null reference, so a window arriving out of
// order fails the test at that point.
template <class T>
T& como(QDialog& d)
{
    T* w = qobject_cast<T*>(&d);
    if (!w)
        throw std::runtime_error("unexpected window " + d.objectName().toStdString());
    return *w;
}

// The panel's patient query is moved to the code; as the expected names show, the document windows
// take the selected patient from it.
void selecionaPaciente(TfrmMenu* m, int codigo)
{
    ASSERT_TRUE(m->qryPacientes.locate("PAC_COD__", codigo));
}

// The count runs inside the editor's own transaction, so it includes the uncommitted placeholder
// row that Banco cannot see.
int documentosNaTransacao(TfrmReceitas& e)
{
    return db::Query::scalar(e.Transacao, "SELECT COUNT(*) FROM PACIENTES_RECEITAS").toInt();
}

} // namespace

TEST(Impressos, NewDocumentPrintedThenClosedLeavesNoRowAndOnePlaceholderOnly)
{
    // The test runs twice, closing and then saving. Each round builds a fresh panel and database,
    // so documentos() starts empty.
    for (const bool grava : {false, true}) {
        SCOPED_TRACE(grava ? "Gravar e Fechar" : "Fechar");
        apptest::PainelTeste painel(kPacientes);
        Banco banco(painel.banco());
        banco.insereItem("GERAL", "BEBER 2 LITROS DE ÁGUA POR DIA.");
        selecionaPaciente(painel.menu(), 1);
        ui::MessageRecorder rec;
        Janelas janelas;
        int impressoes = 0, codigo = -1;
        // The choice window answers with "Novo", which starts a new document.
        janelas.respostas["frmReceitaEscolha"] = [](QDialog& d) { como<TfrmReceitaEscolha>(d).btnNovo->click(); };
        // The output dialog is only inspected and left open, so it is rejected and control returns
        // to the editor.
        janelas.respostas["frmImprimir"] = [&](QDialog& d) {
            // The output dialog gets the document's report, ready to prepare.
            auto& imp = como<TfrmImprimir>(d);
            ASSERT_NE(imp.frxRelatorio, nullptr);
            EXPECT_EQ(imp.frxRelatorio->name(), "Receita");
            // The suggested PDF name is "Receita - " followed by the patient's name.
            EXPECT_EQ(imp.NomeArquivoPDF(), "Receita - MARIA SILVA.pdf");
            ++impressoes;
        };
        // The bank's confirmation is answered "Sim" before Inserir, which appends the one stored
        // item to the editor's text.
        janelas.respostas["frmReceiasCadastro"] = [&](QDialog& d) {
            rec.answerNext(true);
            como<TfrmReceiasCadastro>(d).btnInserir->click();
        };
        janelas.respostas["frmReceitas"] = [&](QDialog& d) {
            auto& e = como<TfrmReceitas>(d);
            // Modo is 1 for a new document; a loaded one gets 2, as the next test shows.
            EXPECT_EQ(e.Modo, 1);
            EXPECT_EQ(e.txtPara->text(), "MARIA SILVA");
            EXPECT_EQ(e.txtPara->selectedText(), "MARIA SILVA");
            codigo = e.CodigoReceita;
            EXPECT_GT(codigo, 0);
            e.txtPara->setText("MARIA SILVA E FAMÍLIA");
            // The spaces stay in the field; only saving trims them.
            e.txtReceita->setText("  Dieta leve.  ");
            // Print, bank, print: this is why vistas lists frmImprimir twice, with the bank
            // between.
            e.btnImprimir->click();
            e.btnBanco->click();
            e.btnImprimir->click();
            // Returning from the output dialog and the bank changed nothing
            // but the appended item; the document has one placeholder row.
            EXPECT_EQ(e.CodigoReceita, codigo);
            EXPECT_EQ(e.txtPara->text(), QString::fromUtf8("MARIA SILVA E FAMÍLIA"));
            EXPECT_EQ(e.txtReceita->text(), QString::fromUtf8("  Dieta leve.  \nBEBER 2 LITROS DE ÁGUA POR DIA."));
            // The placeholder row counts 1 inside the editor's transaction, while Banco still sees
            // none.
            EXPECT_EQ(documentosNaTransacao(e), 1);
            EXPECT_TRUE(banco.documentos().isEmpty()); // nothing committed by printing
            if (grava) {
                rec.answerNext(true);
                e.btnGravar->click();
            } else {
                e.btnFechar->click();
            }
            // Either button closes the editor.
            EXPECT_FALSE(e.isVisible());
        };
        painel.menu()->JvXPButton1->click();
        ui::processDeferredDeletes();
        // One output dialog for each print press.
        EXPECT_EQ(impressoes, 2);
        EXPECT_EQ(janelas.vistas, (QStringList{"frmReceitaEscolha", "frmReceitas", "frmImprimir",
                                              "frmReceiasCadastro", "frmImprimir"}));
        // Once deferred deletes have run, the global window pointers are reset.
        EXPECT_EQ(frmReceitas, nullptr);
        EXPECT_EQ(frmReceiasCadastro, nullptr);
        const QList<Documento> docs = banco.documentos();
        if (grava) {
            ASSERT_EQ(docs.size(), 1);
            EXPECT_EQ(docs[0].codigo, codigo);
            EXPECT_EQ(docs[0].paciente, 1);
            EXPECT_EQ(docs[0].para, QString::fromUtf8("MARIA SILVA E FAMÍLIA"));
            // Trimming acts on the ends of the whole text, not on each line. "  Dieta leve.
            // \nBEBER…" is stored as "Dieta leve.  \nBEBER…", with the inner trailing spaces kept.
            EXPECT_EQ(docs[0].texto, QString::fromUtf8("Dieta leve.  \nBEBER 2 LITROS DE ÁGUA POR DIA."));
        } else {
            // Closing without saving leaves no row; the placeholder did not survive the editor.
            EXPECT_TRUE(docs.isEmpty());
        }
        // After the document the panel's searches are cleared.
        EXPECT_TRUE(painel.menu()->txtBusca->text().isEmpty());
    }
}

TEST(Impressos, LoadingAndSavingTrimsAndUpdatesOnlyItsOwnRow)
{
    apptest::PainelTeste painel(kPacientes);
    Banco banco(painel.banco());
    // Two documents belong to patient 1 and one to patient 2, so the list's patient filter and the
    // save's row choice can both be checked.
    banco.insereDocumento({1, 1, "MARIA SILVA", "Texto antigo 1"});
    banco.insereDocumento({2, 1, "MARIA SILVA", "Texto antigo 2"});
    banco.insereDocumento({3, 2, "JOAO SOUZA", "Texto do Joao"});
    selecionaPaciente(painel.menu(), 1);
    ui::MessageRecorder rec;
    Janelas janelas;
    janelas.respostas["frmReceitaEscolha"] = [](QDialog& d) { como<TfrmReceitaEscolha>(d).btnCarregar->click(); };
    janelas.respostas["frmReceitaLocalizacao"] = [](QDialog& d) {
        auto& l = como<TfrmReceitaLocalizacao>(d);
        // The patient's documents only, the newest first.
        ASSERT_EQ(l.dtsReceitas.rowCount(), 2);
        EXPECT_EQ(l.dtsReceitas.headerData(0, Qt::Horizontal).toString(), "Nome");
        EXPECT_EQ(l.dtsReceitas.headerData(1, Qt::Horizontal).toString(), "Item");
        // Row 0 is code 2, the newer of patient 1's documents.
        EXPECT_EQ(l.dtsReceitas.data(l.dtsReceitas.index(0, 1)).toString(), "Texto antigo 2");
        // Selecting row 1 loads code 1, the older document.
        l.grdReceitas->setCurrentIndex(l.dtsReceitas.index(1, 0));
        l.btnCarregar->click();
    };
    janelas.respostas["frmReceitas"] = [&](QDialog& d) {
        auto& e = como<TfrmReceitas>(d);
        EXPECT_EQ(e.Modo, 2);
        EXPECT_EQ(e.CodigoReceita, 1);
        EXPECT_EQ(e.txtPara->text(), "MARIA SILVA");
        EXPECT_EQ(e.txtReceita->text(), "Texto antigo 1");
        e.txtPara->setText("   ANA SILVA   ");
        // Both fields are trimmed at their ends only. "   ANA SILVA   " becomes "ANA SILVA", and
        // "\n\n  Texto novo\ncom duas linhas  \n\n" becomes "Texto novo\ncom duas linhas", with
        // the inner newline kept.
        e.txtReceita->setText("\n\n  Texto novo\ncom duas linhas  \n\n");
        rec.answerNext(false); // "Não" keeps the window and writes nothing
        e.btnGravar->click();
        EXPECT_TRUE(e.isVisible());
        // Banco still reads the old text: the refused save committed nothing.
        EXPECT_EQ(banco.documentos()[0].texto, "Texto antigo 1");
        rec.answerNext(true);
        e.btnGravar->click();
        EXPECT_FALSE(e.isVisible());
    };
    painel.menu()->JvXPButton1->click();
    ui::processDeferredDeletes();
    // One confirmation for each Gravar press.
    ASSERT_EQ(rec.count(), 2);
    EXPECT_EQ(rec.last().caption, QString::fromUtf8("Confirme a Gravação"));
    EXPECT_EQ(rec.last().text, "Tem certeza que deseja Gravar essa Receita?");
    // The confirmation defaults to "Não", so a plain Enter does not save.
    EXPECT_EQ(rec.last().defaultButton, ui::MessageButton::No);
    const QList<Documento> docs = banco.documentos();
    // All three rows remain; only code 1 changed, and it stays with patient 1.
    ASSERT_EQ(docs.size(), 3);
    EXPECT_EQ(docs[0].para, "ANA SILVA");
    EXPECT_EQ(docs[0].texto, "Texto novo\ncom duas linhas");
    EXPECT_EQ(docs[1].texto, "Texto antigo 2");
    EXPECT_EQ(docs[2].texto, "Texto do Joao");
    EXPECT_EQ(docs[0].paciente, 1);
}

// A loaded document is held by its editor from the moment it is shown: one
// removed at another workstation after the list was read is told at once
// and the editor closes (nothing is written, no row comes back); while the
// editor holds it, another workstation cannot remove it.
TEST(Impressos, ADocumentRemovedElsewhereIsToldAndAHeldOneCannotBeRemoved)
{
    apptest::PainelTeste painel(kPacientes);
    Banco banco(painel.banco());
    banco.insereDocumento({7, 1, "MARIA SILVA", "Texto"});
    banco.insereDocumento({8, 1, "MARIA SILVA", "Outro"});
    selecionaPaciente(painel.menu(), 1);
    {
        ui::MessageRecorder rec;
        Janelas janelas;
        janelas.respostas["frmReceitaEscolha"] = [](QDialog& d) { como<TfrmReceitaEscolha>(d).btnCarregar->click(); };
        janelas.respostas["frmReceitaLocalizacao"] = [&](QDialog& d) {
            auto& l = como<TfrmReceitaLocalizacao>(d);
            // The list's cursor sits on code 7 before the row is removed under it.
            ASSERT_TRUE(l.qryReceitas.locate("PRC_COD__", 7));
            banco.removeDocumento(7); // removed meanwhile (another workstation)
            // The load runs after the removal, so the editor finds no row to take.
            l.btnCarregar->click();
        };
        // The editor is expected never to be shown; an empty answer keeps the recorded order
        // honest if it is.
        janelas.respostas["frmReceitas"] = [](QDialog&) {};
        painel.menu()->JvXPButton1->click();
        ui::processDeferredDeletes();
        // Exactly one message box tells of the missing document, and no second message follows.
        ASSERT_EQ(rec.count(), 1) << rec.texts().join('|').toStdString();
        EXPECT_EQ(rec.last().family, ui::MessageFamily::Dialog);
        EXPECT_TRUE(rec.last().text.startsWith(QString::fromUtf8("Impossível Continuar. O Impresso não foi encontrado")))
            << rec.last().text.toStdString();
        // Only code 8 remains; the editor wrote nothing back for code 7.
        EXPECT_EQ(banco.documentos().size(), 1);
    }
    {
        ui::MessageRecorder rec;
        Janelas janelas;
        janelas.respostas["frmReceitaEscolha"] = [](QDialog& d) { como<TfrmReceitaEscolha>(d).btnCarregar->click(); };
        // With code 7 gone, the list holds only code 8, which is the one that loads.
        janelas.respostas["frmReceitaLocalizacao"] = [](QDialog& d) { como<TfrmReceitaLocalizacao>(d).btnCarregar->click(); };
        janelas.respostas["frmReceitas"] = [&](QDialog& d) {
            auto& e = como<TfrmReceitas>(d);
            ASSERT_EQ(e.CodigoReceita, 8);
            // The delete goes through Banco's own connection while the editor holds code 8, so the
            // statement must fail as in use.
            try {
                banco.removeDocumento(8);
                ADD_FAILURE() << "a document being edited was removed elsewhere";
            } catch (const db::Error& erro) {
                EXPECT_EQ(erro.kind(), db::ErrorKind::InUse) << erro.message().toStdString();
            }
            e.txtReceita->setText("Outro corrigido");
            rec.answerNext(true);
            e.btnGravar->click();
        };
        painel.menu()->JvXPButton1->click();
        ui::processDeferredDeletes();
        // Only the save confirmation appears; the refused delete showed nothing in the editor.
        EXPECT_EQ(rec.count(), 1) << rec.texts().join('|').toStdString();
    }
    // A single row remains, carrying the corrected text.
    ASSERT_EQ(banco.documentos().size(), 1);
    EXPECT_EQ(banco.documentos()[0].texto, "Outro corrigido");
}

TEST(Impressos, OpeningProtocolStopsWithoutADocument)
{
    struct Case {
        const char* name;
        QList<Paciente> pacientes;
        std::function<void(QDialog&)> escolha;
        bool comDocumentoDeOutro;
        QStringList vistas;
        QString mensagem;
    };
    // Three ways out of the choice window: its cancel button, its close box, and loading.
    const auto cancela = [](QDialog& d) { como<TfrmReceitaEscolha>(d).btnCancelar->click(); };
    const auto fechaJanela = [](QDialog& d) { d.close(); }; // the close box
    const auto carrega = [](QDialog& d) { como<TfrmReceitaEscolha>(d).btnCarregar->click(); };
    // Without a patient, only a message comes and no window opens. When only another patient has a
    // document, the list opens empty and loading stays in it.
    const Case cases[] = {
        {"no patient", {}, cancela, false, {}, QString::fromUtf8("Impossível Carregar um Impresso sem um Paciente Selecionado.")},
        {"cancel", kPacientes, cancela, false, {"frmReceitaEscolha"}, {}},
        {"close box of the choice", kPacientes, fechaJanela, false, {"frmReceitaEscolha"}, {}},
        {"load, patient without documents", kPacientes, carrega, true, {"frmReceitaEscolha", "frmReceitaLocalizacao"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        apptest::PainelTeste painel(c.pacientes);
        Banco banco(painel.banco());
        // The other patient's document makes sure the list is filtered by the selected patient.
        if (c.comDocumentoDeOutro)
            banco.insereDocumento({5, 2, "JOAO SOUZA", "de outro paciente"});
        if (!c.pacientes.isEmpty())
            selecionaPaciente(painel.menu(), 1);
        ui::MessageRecorder rec;
        Janelas janelas;
        janelas.respostas["frmReceitaEscolha"] = c.escolha;
        janelas.respostas["frmReceitaLocalizacao"] = [](QDialog& d) {
            auto& l = como<TfrmReceitaLocalizacao>(d);
            EXPECT_EQ(l.dtsReceitas.rowCount(), 0);
            l.btnCarregar->click(); // nothing selected: nothing happens
            EXPECT_TRUE(l.isVisible());
            EXPECT_EQ(frmReceitas, nullptr);
        };
        painel.menu()->JvXPButton1->click();
        ui::processDeferredDeletes();
        EXPECT_EQ(janelas.vistas, c.vistas);
        EXPECT_EQ(frmReceitas, nullptr);
        // Every path ends with all three global window pointers reset.
        EXPECT_EQ(frmReceitaEscolha, nullptr);
        EXPECT_EQ(frmReceitaLocalizacao, nullptr);
        if (c.mensagem.isEmpty()) {
            EXPECT_TRUE(rec.isEmpty());
        } else {
            ASSERT_EQ(rec.count(), 1);
            EXPECT_EQ(rec.last().caption, QString::fromUtf8("Informação"));
            EXPECT_EQ(rec.last().text, c.mensagem);
        }
        // The other patient's row survives, and nothing is added.
        EXPECT_EQ(banco.documentos().size(), c.comDocumentoDeOutro ? 1 : 0);
    }
}

TEST(ImpressosBanco, AddingRefusesABlankGroupOrTextAndStoresWhatWasTyped)
{
    apptest::PainelTeste painel(kPacientes);
    Banco banco(painel.banco());
    banco.insereGrupo("ORIENTAÇÕES");
    ui::MessageRecorder rec;
    TfrmReceiasCadastro bank;
    // The group field starts on GERAL.
    EXPECT_EQ(bank.txtLinha->storedText(), "GERAL");
    EXPECT_EQ(bank.txtLinha->items(), (QStringList{"GERAL", QString::fromUtf8("ORIENTAÇÕES")}));
    EXPECT_EQ(ui::tag(bank.btnAdicionar), ui::NoEnterAdvance);

    struct Case {
        QString grupo, texto, mensagem;
        QWidget* foco;
    };
    // The group is checked before the text, so an empty group with an empty text reports the
    // group. Text made only of whitespace counts as blank.
    const Case recusas[] = {
        {"", "TEXTO", QString::fromUtf8("Grupo Inválido ou não Informado."), bank.txtLinha},
        {"", "", QString::fromUtf8("Grupo Inválido ou não Informado."), bank.txtLinha},
        {"GERAL", "", QString::fromUtf8("Receita Inválida ou não Informada."), bank.txtReceita},
        {"GERAL", "  \n\t \n", QString::fromUtf8("Receita Inválida ou não Informada."), bank.txtReceita},
    };
    bank.show();
    for (const Case& c : recusas) {
        SCOPED_TRACE(c.texto.toStdString());
        rec.clear();
        bank.txtLinha->setStoredText(c.grupo);
        bank.txtReceita->setText(c.texto);
        bank.btnAdicionar->click();
        ASSERT_EQ(rec.count(), 1);
        EXPECT_EQ(rec.last().caption, QString::fromUtf8("Informação"));
        EXPECT_EQ(rec.last().text, c.mensagem);
        // Focus moves to the field that was refused.
        EXPECT_EQ(bank.focusWidget(), c.foco);
        EXPECT_EQ(bank.txtReceita->text(), c.texto); // nothing cleared
    }
    // None of the refusals stored an item.
    EXPECT_TRUE(banco.itens().isEmpty());

    rec.clear();
    bank.txtLinha->setStoredText(QString::fromUtf8("ORIENTAÇÕES"));
    bank.txtReceita->setText("  Evitar frituras.\n");
    bank.btnAdicionar->click();
    EXPECT_TRUE(rec.isEmpty());
    const auto itens = banco.itens(); // committed at once
    ASSERT_EQ(itens.size(), 1);
    EXPECT_EQ(itens[0].first, QString::fromUtf8("ORIENTAÇÕES"));
    // The item is stored as typed, unlike the editor's save, which trims.
    EXPECT_EQ(itens[0].second, "  Evitar frituras.\n");
    EXPECT_TRUE(bank.txtReceita->text().isEmpty());
    EXPECT_EQ(bank.dtsReceitas.rowCount(), 1);
    // After a successful add, the text is cleared, the grid is reread and focus goes back to the
    // group.
    EXPECT_EQ(bank.focusWidget(), bank.txtLinha);
    bank.close();
}

// Every button of the text bank that carries Tag 65536 is pressed by Enter:
// "Adicionar Item" adds what was typed.
TEST(ImpressosBanco, EnterPressesEachButtonWithTag65536)
{
    apptest::PainelTeste painel(kPacientes);
    Banco banco(painel.banco());
    ui::MessageRecorder rec;
    TfrmReceiasCadastro bank;
    QStringList comTag;
    // The buttons tagged NoEnterAdvance are collected; only btnAdicionar is expected.
    for (QAbstractButton* b : bank.findChildren<QAbstractButton*>())
        if (ui::tag(b) == ui::NoEnterAdvance)
            comTag << b->objectName();
    EXPECT_EQ(comTag, QStringList{"btnAdicionar"});
    bank.show();
    // The window is made active so that the focused button receives the key event.
    QApplication::setActiveWindow(&bank);
    bank.txtLinha->setStoredText("GERAL");
    bank.txtReceita->setText("Beber água.");
    bank.btnAdicionar->setFocus();
    ASSERT_EQ(bank.focusWidget(), bank.btnAdicionar);
    // Return on the focused button adds the item without any message.
    QTest::keyClick(bank.btnAdicionar, Qt::Key_Return);
    EXPECT_TRUE(rec.isEmpty()) << rec.texts().join(" | ").toStdString();
    ASSERT_EQ(banco.itens().size(), 1);
    EXPECT_EQ(banco.itens()[0].second, QString::fromUtf8("Beber água."));
    bank.close();
}

TEST(ImpressosBanco, F2OpensTheGroupListAndKeepsTheChosenGroup)
{
    apptest::PainelTeste painel(kPacientes);
    Banco banco(painel.banco());
    banco.insereGrupo("DIETA");
    ui::MessageRecorder rec;
    TfrmReceiasCadastro bank;
    bank.show();
    bank.txtLinha->setStoredText("DIETA");
    // The first round adds ALERGIAS and cancels; the second adds ESPORTE and confirms. The final
    // list holds both, because the refill after "Confirmar" reads every committed group, including
    // the one added in the cancelled round.
    for (const bool confirma : {false, true}) {
        SCOPED_TRACE(confirma ? "Confirmar" : "Cancelar");
        int vezes = 0;
        ui::ScopedModalRunner runner([&](QDialog& d) {
            auto& dlg = como<TfrmManutencaoCadastros>(d);
            ++vezes;
            EXPECT_EQ(dlg.Tabela(), "RECEITAS_GRUPO");
            dlg.txtDescricao->setText(confirma ? "ESPORTE" : "ALERGIAS");
            dlg.btnAdicionar->click();
            (confirma ? dlg.btnConfirmar : dlg.btnCancelar)->click();
        });
        // F2 on the group field opens the maintenance dialog for RECEITAS_GRUPO.
        QTest::keyClick(bank.txtLinha, Qt::Key_F2);
        ui::processDeferredDeletes();
        EXPECT_EQ(vezes, 1);
    }
    // Only "Confirmar" fills the list again; the chosen group stays.
    EXPECT_EQ(bank.txtLinha->items(), (QStringList{"ALERGIAS", "DIETA", "ESPORTE", "GERAL"}));
    // The refill keeps the chosen group, DIETA.
    EXPECT_EQ(bank.txtLinha->storedText(), "DIETA");
    EXPECT_TRUE(rec.isEmpty());
    bank.close();
}

TEST(ImpressosBanco, DoubleClickRemovesTheItemAndKeepsItInTheFields)
{
    apptest::PainelTeste painel(kPacientes);
    Banco banco(painel.banco());
    banco.insereGrupo("DIETA");
    banco.insereItem("GERAL", "PRIMEIRO");
    banco.insereItem("DIETA", "SEGUNDO");
    ui::MessageRecorder rec;
    TfrmReceiasCadastro bank;
    // Ordered by group, then key.
    ASSERT_EQ(bank.dtsReceitas.rowCount(), 2);
    // Rows are ordered by group, so DIETA's "SEGUNDO" comes before GERAL's "PRIMEIRO", and row 1
    // is "PRIMEIRO".
    EXPECT_EQ(bank.dtsReceitas.data(bank.dtsReceitas.index(0, 1)).toString(), "SEGUNDO");
    bank.grdReceitas->setCurrentIndex(bank.dtsReceitas.index(1, 0));

    // Answered "Não": nothing is removed and the fields stay empty.
    rec.answerNext(false);
    bank.grdReceitasDblClick();
    EXPECT_EQ(banco.itens().size(), 2);
    EXPECT_TRUE(bank.txtReceita->text().isEmpty());

    rec.answerNext(true);
    bank.grdReceitasDblClick();
    EXPECT_EQ(rec.last().caption, QString::fromUtf8("Confirme a Exclusão"));
    EXPECT_EQ(rec.last().text, "Tem certeza que deseja remover a Receita selecionada?");
    // Answered "Sim": the removed item's text and group are put back into the fields.
    EXPECT_EQ(bank.txtReceita->text(), "PRIMEIRO");
    EXPECT_EQ(bank.txtLinha->storedText(), "GERAL");
    const auto itens = banco.itens();
    ASSERT_EQ(itens.size(), 1);
    EXPECT_EQ(itens[0].second, "SEGUNDO");
    EXPECT_EQ(bank.dtsReceitas.rowCount(), 1);
    // Added again as it stands.
    bank.btnAdicionar->click();
    // Pressing Adicionar stores the item again, giving two rows.
    EXPECT_EQ(banco.itens().size(), 2);
}

TEST(ImpressosBanco, AnItemIsAppendedAfterTheTextNeverReplacingIt)
{
    apptest::PainelTeste painel(kPacientes);
    Banco banco(painel.banco());
    banco.insereItem("GERAL", "CAMINHAR 30 MINUTOS.\nDORMIR BEM.");
    struct Case {
        QString antes, depois;
    };
    // With empty text, the item stands alone. Text without a final newline gets one before the
    // item; text already ending in a newline gets none added; "Linha 1\n\n" keeps its blank line.
    const Case cases[] = {
        {"", "CAMINHAR 30 MINUTOS.\nDORMIR BEM."},
        {"Tomar água.", "Tomar água.\nCAMINHAR 30 MINUTOS.\nDORMIR BEM."},
        {"Tomar água.\n", "Tomar água.\nCAMINHAR 30 MINUTOS.\nDORMIR BEM."},
        {"Linha 1\n\n", "Linha 1\n\nCAMINHAR 30 MINUTOS.\nDORMIR BEM."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.antes.toStdString());
        // Each round deletes the editor at its end, so the rounds do not share text.
        TfrmReceitas* editor = ui::createOnce(frmReceitas, painel.menu());
        editor->txtReceita->setText(c.antes);
        ui::MessageRecorder rec;
        // Two answers are queued: "Não" for the first Inserir, "Sim" for the second.
        rec.answerNext(false);
        rec.answerNext(true);
        int vezes = 0;
        ui::ScopedModalRunner runner([&](QDialog& d) {
            auto& bank = como<TfrmReceiasCadastro>(d);
            ++vezes;
            bank.btnInserir->click(); // "Não": nothing changes, the bank stays
            EXPECT_TRUE(bank.isVisible());
            EXPECT_EQ(editor->txtReceita->text(), c.antes);
            bank.btnInserir->click();
            EXPECT_FALSE(bank.isVisible());
        });
        // The bank opens modally from the editor, and the runner answers it.
        editor->btnBanco->click();
        EXPECT_EQ(vezes, 1);
        EXPECT_EQ(rec.last().caption, QString::fromUtf8("Confirme a Inclusão"));
        EXPECT_EQ(rec.last().text, QString::fromUtf8("Tem certeza que deseja inserir essa Receita no Receituário?"));
        EXPECT_EQ(editor->txtReceita->text(), c.depois);
        delete editor;
        ui::processDeferredDeletes();
    }
}

TEST(ImpressosRelatorio, TheTextIsCutAtItsBoxOnOnePage)
{
    apptest::PainelTeste painel(kPacientes);
    {
        // The page frame of the settings: header, footer, professional, logo.
        QImage logo(120, 100, QImage::Format_RGB32);
        // A plain filled image is enough, since only the logo's presence is checked.
        logo.fill(QColor(0, 92, 75));
        QByteArray bmp;
        QBuffer buffer(&bmp);
        buffer.open(QIODevice::WriteOnly);
        // Saved as BMP bytes, the image is stored in CON_LOG__.
        ASSERT_TRUE(logo.save(&buffer, "BMP"));
        auto conexao = painel.banco().connect();
        db::Transaction tr(*conexao);
        // The settings row supplies the header, footer, professional, clinic and logo that the
        // page frame and the editor's labels show.
        db::Query::execute(tr, "UPDATE CONFIGURACOES SET CON_CAB__ = :CAB, CON_ROD__ = :ROD, CON_MED__ = :MED, "
                               "CON_CLI__ = :CLI, CON_LOG__ = :LOG",
                           {{"CAB", QString::fromUtf8("CLÍNICA VIDA SAUDÁVEL\nNutrição Clínica")},
                            {"ROD", QString::fromUtf8("Rua das Flores, 100 - Centro - Campinas/SP - (19) 3333-4444")},
                            {"MED", QString::fromUtf8("Dra. Ana Paula Ribeiro - CRN-3 12345")},
                            {"CLI", QString::fromUtf8("CLÍNICA VIDA SAUDÁVEL")},
                            {"LOG", bmp}});
        tr.commit();
    }
    selecionaPaciente(painel.menu(), 1);
    // The editor is built after the settings are committed; its labels are checked right away.
    TfrmReceitas editor;
    const QString medico = QString::fromUtf8("Dra. Ana Paula Ribeiro - CRN-3 12345");
    EXPECT_EQ(editor.lblMedico->text(), medico);
    EXPECT_EQ(editor.lblClinica->text(), QString::fromUtf8("CLÍNICA VIDA SAUDÁVEL"));
    EXPECT_EQ(editor.lblData->text(), ui::formatLongDate(painel.menu()->DataAtual.date()));
    EXPECT_FALSE(editor.imgLogo->pixmap().isNull());

    const char* orientacoes[] = {
        "Fazer 6 refeições ao dia, em horários regulares, sem pular o café da manhã.",
        "Beber de 2 a 2,5 litros de água por dia, fora das refeições.",
        "Preferir alimentos in natura ou minimamente processados; evitar ultraprocessados.",
        "Incluir verduras e legumes no almoço e no jantar, metade do prato.",
        "Trocar o açúcar por frutas; evitar refrigerantes e sucos industrializados.",
        "Usar pouco óleo, sal e açúcar no preparo dos alimentos.",
    };
    QStringList linhas;
    for (int i = 1; i <= 150; ++i)
        linhas << QString("Linha %1 - ").arg(i) + QString::fromUtf8(orientacoes[(i - 1) % 6]);
    struct Case {
        QString texto;
        bool cortado;
    };
    // The short text fits whole; the long one has to be cut.
    const Case cases[] = {{"Uma orientação curta.\nDuas linhas.", false}, {linhas.join('\n'), true}};
    // One of the longest dates there are: "segunda-feira, 28 de fevereiro de 2028".
    painel.menu()->DataAtual = QDateTime(QDate(2028, 2, 28), QTime(10, 0));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cortado ? "long" : "short");
        editor.txtPara->setText("MARIA SILVA");
        editor.txtReceita->setText(c.texto);
        // PreparaImpressao copies the fields into the report before prepare() lays out the page.
        editor.PreparaImpressao();
        const report::Document& doc = editor.frxReceita.prepare();
        EXPECT_EQ(editor.frxReceita.name(), "Receita");
        // However long the text, the document is one page.
        ASSERT_EQ(doc.pages.size(), 1u);
        const report::Page& page = doc.pages[0];
        // The report measures in millimetres; 210 is the A4 width.
        EXPECT_NEAR(page.size.width(), 210, 0.5);
        auto item = [&](const QString& name) -> const report::Item* {
            for (const report::Item& it : page.items)
                if (it.name == name)
                    return &it;
            return nullptr;
        };
        const report::Item* receita = item("memReceita");
        ASSERT_NE(receita, nullptr);
        EXPECT_NEAR(receita->rect.width(), 179, 0.01);
        EXPECT_NEAR(receita->rect.height(), 172, 0.01);
        EXPECT_EQ(receita->cut, c.cortado);
        EXPECT_TRUE(receita->style.frame.has(report::Frame::Left));
        EXPECT_TRUE(receita->style.frame.has(report::Frame::Bottom));
        EXPECT_FALSE(receita->style.frame.has(report::Frame::Top));
        // A 2-point frame in millimetres is 2 × 25.4 / 72 ≈ 0.706.
        EXPECT_NEAR(receita->style.frame.width, 2 * 25.4 / 72, 0.01);
        ASSERT_FALSE(receita->lines.empty());
        if (c.cortado) {
            // Whole lines from the start of the text, every one inside the box.
            EXPECT_TRUE(c.texto.startsWith(receita->text.section('\n', 0, -2)));
            // The cut keeps more than 30 of the 150 lines, but not all of them.
            EXPECT_LT(receita->text.count('\n') + 1, 150);
            EXPECT_GT(receita->text.count(QChar(10)) + 1, 30);
        } else {
            EXPECT_EQ(receita->text, c.texto);
        }
        ASSERT_NE(item("memPara"), nullptr);
        EXPECT_EQ(item("memPara")->text, "MARIA SILVA");
        ASSERT_NE(item("memMedico"), nullptr);
        EXPECT_EQ(item("memMedico")->text, medico);
        EXPECT_EQ(item("memData")->text, ui::formatLongDate(painel.menu()->DataAtual.date()));
        // Even with the long date set above, the date stays on one line.
        EXPECT_EQ(item("memData")->lines.size(), 1u) << "the date on one line";
        ASSERT_NE(item("cabecalho"), nullptr);
        EXPECT_EQ(item("cabecalho")->text, QString::fromUtf8("CLÍNICA VIDA SAUDÁVEL\nNutrição Clínica"));
        ASSERT_NE(item("logo"), nullptr);
        EXPECT_FALSE(item("logo")->image.isNull());
        ASSERT_NE(item("etiqueta"), nullptr);
        EXPECT_EQ(item("etiqueta")->text, "SELKO");
        // The box ends above the footer.
        EXPECT_LT(receita->rect.bottom(), item("rodape")->rect.top());
    }

    // The page as it prints (SELKO_IMPRESSO_PDF keeps the file).
    QTemporaryDir dir;
    // The PDF is kept only when the variable names a path; otherwise it goes with the temporary
    // folder.
    const QString pdf = qEnvironmentVariableIsEmpty("SELKO_IMPRESSO_PDF") ? dir.filePath("Receita.pdf")
                                                                          : qEnvironmentVariable("SELKO_IMPRESSO_PDF");
    QString erro;
    // This writes the document last prepared, which is the long, cut case.
    ASSERT_TRUE(editor.frxReceita.document().writePdf(pdf, &erro)) << erro.toStdString();
    if (QStandardPaths::findExecutable("pdftotext").isEmpty())
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    QProcess p;
    p.start("pdftotext", {pdf, "-"});
    ASSERT_TRUE(p.waitForFinished(20000));
    const QString text = QString::fromUtf8(p.readAllStandardOutput()).normalized(QString::NormalizationForm_KC);
    EXPECT_TRUE(text.contains("PARA:"));
    EXPECT_TRUE(text.contains("Linha 1 - Fazer 6"));
    EXPECT_FALSE(text.contains("Linha 150 - "));
    EXPECT_TRUE(text.contains(QString::fromUtf8("Dra. Ana Paula Ribeiro")));
    EXPECT_TRUE(text.contains("SELKO"));
}

// The control panel: connection and its fallback, the patient list and its
// searches, the refusals without a patient, the closing question.

#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "app/SegundaCopia.h"
#include "app/untMenu.h"
#include "calc/untFuncoes.h"
#include "platform/ui/Fields.h"
#include "platform/ui/Messages.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDeadlineTimer>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTest>

using apptest::Paciente;

namespace {

QList<Paciente> algunsPacientes()
{
    return {
        {1, "SILVIA REGINA", "FEMININO", QDate(1980, 5, 10), "(11) 1234-5678"},
        {2, "SAMUEL COSTA", "MASCULINO", QDate(2015, 1, 1), ""},
        {3, "ANA PAULA", "FEMININO", QDate(), ""},
        {12, "BRUNO 12", "MASCULINO", QDate(1990, 12, 31), ""},
        {112, "CARLOS", "MASCULINO", QDate(1970, 1, 1), ""},
    };
}

QString nomeAtual(TfrmMenu* m) { return m->CampoPacienteAtual("PAC_NOM__").toString(); }

} // namespace

TEST(MenuConnection, ScenariosOfTheFallback)
{
    testsupport::TempDatabase good;
    const QString bad = good.dir() + "/nao-existe/DADOS.FDB";
    struct Case {
        const char* name;
        QString caminho, servidor;
        bool connected;
        QString usado;       // the connection string in the status bar
        bool warning;        // the "ATENÇÃO" box naming the new CaminhoBD
        bool errorBox;       // the second attempt's error in the error box
        bool caminhoReescrito; // left rewritten to the local default
    };
    const Case cases[] = {
        {"good CaminhoBD", good.path(), "", true, good.path(), false, false, false},
        {"bad CaminhoBD, good Servidor", bad, good.path(), true, good.path(), true, false, true},
        // Neither works: "CaminhoBD" is put back, so the next start tries
        // the clinic's connection again instead of another file.
        {"both bad", bad, bad, false, "", false, true, false},
        {"both empty", "", "", false, "", false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        apptest::configuraConexao(c.caminho, c.servidor);
        TfrmMenu::TempoSplash = 0;
        ui::MessageRecorder rec;
        auto* m = new TfrmMenu;
        EXPECT_EQ(m->BancoDeDados.isConnected(), c.connected);
        EXPECT_EQ(m->StatusConexao(), c.connected ? "CONECTADO EM : " + c.usado : QString());
        const QString caminhoAgora = LeValorChave(ChavePrograma, "CaminhoBD");
        EXPECT_EQ(caminhoAgora, c.caminhoReescrito ? TfrmMenu::CaminhoLocalPadrao() : c.caminho);
        bool sawWarning = false, sawError = false;
        for (const auto& r : rec.messages()) {
            if (r.caption == "Aviso" && r.text.startsWith(QString::fromUtf8("ATENÇÃO, o sistema foi configurado para acesar os dados em "))) {
                sawWarning = true;
                EXPECT_TRUE(r.text.contains(TfrmMenu::CaminhoLocalPadrao()));
            }
            if (r.family == ui::MessageFamily::ErrorBox)
                sawError = true;
        }
        EXPECT_EQ(sawWarning, c.warning);
        EXPECT_EQ(sawError, c.errorBox);
        if (c.connected) {
            EXPECT_TRUE(m->qryPacientes.isOpen());
            EXPECT_TRUE(m->qryConfig.isOpen());
            EXPECT_TRUE(m->DataAtual.isValid());
        } else {
            // Without a connection nothing crashes: the buttons refuse or end in the error box.
            EXPECT_EQ(m->lblClinica->text(), QString::fromUtf8("NOME DA CLÍNICA"));
            rec.clear();
            m->btnConsultas->click();
            m->btnInquerito->click();
            EXPECT_EQ(rec.count(), 2);
        }
        delete m;
    }
}

TEST(Menu, ListShowsPatientsWithTheirAges)
{
    apptest::PainelTeste p(algunsPacientes());
    TfrmMenu* m = p.menu();
    ASSERT_EQ(m->dtsPacientes.rowCount(), 5);
    // Ordered by name, then code.
    EXPECT_EQ(m->dtsPacientes.data(m->dtsPacientes.index(0, 1)).toString(), "ANA PAULA");
    EXPECT_EQ(m->dtsPacientes.data(m->dtsPacientes.index(0, 2)).toString(), "0"); // no birth date
    const QDate hoje = m->DataAtual.date();
    for (int r = 0; r < 5; ++r) {
        m->qryPacientes.setRecNo(r);
        const QDate nasc = m->qryPacientes["PAC_NAS__"].asDate();
        if (nasc.isValid()) {
            EXPECT_EQ(m->dtsPacientes.data(m->dtsPacientes.index(r, 2)).toString(),
                      QString::number(CalculaIdade(nasc, hoje)));
        }
    }
    EXPECT_EQ(m->dtsPacientes.headerData(2, Qt::Horizontal).toString(), "Idade");
    EXPECT_EQ(m->lblClinica->text(), m->qryConfig["CON_CLI__"].asString());
    EXPECT_TRUE(m->StatusBar1Painel2->text().startsWith("CONECTADO EM : "));
}

TEST(Menu, OnlyTheNameColumnIsResizedByTheUserAndTheColumnsFillTheGrid)
{
    apptest::PainelTeste p(algunsPacientes());
    TfrmMenu* m = p.menu();
    QHeaderView* h = m->grdResultado->horizontalHeader();
    for (int i = 0; i < h->count(); ++i)
        EXPECT_EQ(h->sectionResizeMode(i), i == 1 ? QHeaderView::Interactive : QHeaderView::Fixed) << i;
    auto soma = [&] {
        int total = 0;
        for (int i = 0; i < h->count(); ++i)
            total += h->sectionSize(i);
        return total;
    };
    m->show();
    m->resize(1000, 700);
    QCoreApplication::processEvents();
    EXPECT_EQ(soma(), m->grdResultado->viewport()->width());
    EXPECT_EQ(h->sectionSize(4), 110); // the name column takes what the others leave
    // The user's width stays; the last column fills the rest.
    h->resizeSection(1, 300);
    m->resize(1100, 700);
    QCoreApplication::processEvents();
    EXPECT_EQ(h->sectionSize(1), 300);
    EXPECT_EQ(soma(), m->grdResultado->viewport()->width());
    m->hide();
}

TEST(Menu, NameSearchReloadsAtTheFirstCharacterAndOnlyMovesAfter)
{
    apptest::PainelTeste p(algunsPacientes());
    TfrmMenu* m = p.menu();
    int reopened = 0;
    QObject::connect(&m->qryPacientes, &db::Query::opened, [&] { ++reopened; });

    m->txtBusca->setText("S");
    EXPECT_EQ(reopened, 1);
    EXPECT_EQ(nomeAtual(m), "SAMUEL COSTA");
    m->txtBusca->setText("SI");
    EXPECT_EQ(reopened, 1);
    EXPECT_EQ(nomeAtual(m), "SILVIA REGINA");
    m->txtBusca->setText("SIZ"); // no match: the row stays
    EXPECT_EQ(nomeAtual(m), "SILVIA REGINA");
    m->txtBusca->setText("S"); // back to one character: reload again
    EXPECT_EQ(reopened, 2);
    // The grid follows the list.
    EXPECT_EQ(m->grdResultado->currentIndex().row(), m->qryPacientes.recNo());
}

TEST(Menu, NameSearchInALongListStopsWhereReadingEveryRowWould)
{
    // Long enough that the search goes through the name index to rows far
    // past those read; names with accents, lower case and spaces.
    const char* nomes[] = {"ANA", "ANA ", "ÂNGELA", "BRUNO", "JOÃO", "JOANA", "joana", "MARIA", "MARIA CLARA",
                           "MARIANA", "PAULO", "ZÉLIA", "ZULEICA"};
    QList<Paciente> pacientes;
    for (int c = 1; c <= 4000; ++c)
        pacientes.append({c, QString::fromUtf8(nomes[(c * 7) % 13]) + QString::number((c * 31) % 500), "FEMININO", QDate(), ""});
    apptest::PainelTeste p(pacientes);
    TfrmMenu* m = p.menu();
    m->show();
    // The same list read one row after another.
    db::Transaction tr(m->BancoDeDados, db::TransactionParams::readOnlyCommitted());
    db::Query lista(tr, m->qryPacientes.sql());
    struct Caso {
        const char* onde;
        const char* texto;
    };
    const Caso casos[] = {
        {"the start", "ANA1"},
        {"the middle", "MARIA CLARA2"},
        {"the last name", "ZULEICA499"},
        {"no match past a match", "MARIANAX"},
        {"no match at all", "X"},
        {"an accent", "ÂNGELA3"},
        {"typed in lower case", "joana4"},
        {"a space", "ANA 2"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.onde);
        const QString texto = QString::fromUtf8(c.texto);
        m->txtBusca->clear();
        lista.open();
        for (int k = 1; k <= texto.size(); ++k) {
            m->txtBusca->setText(texto.left(k));
            lista.locate("PAC_NOM__", m->txtBusca->text(), db::LocatePartialKey); // as the field holds it
            ASSERT_EQ(m->qryPacientes.recNo(), lista.recNo()) << texto.left(k).toStdString();
            ASSERT_EQ(m->PacienteAtual(), lista["PAC_COD__"].asInteger());
        }
        QCoreApplication::processEvents();
        // The grid shows that row, and the rows before it, read when shown.
        const QModelIndex atual = m->grdResultado->currentIndex();
        EXPECT_EQ(atual.row(), m->qryPacientes.recNo());
        const int nome = 1; // the name column
        EXPECT_EQ(m->dtsPacientes.data(atual.sibling(atual.row(), nome)).toString(), lista["PAC_NOM__"].asString());
        if (atual.row() > 0) {
            lista.setRecNo(atual.row() - 1);
            EXPECT_EQ(m->dtsPacientes.data(atual.sibling(atual.row() - 1, nome)).toString(), lista["PAC_NOM__"].asString());
        }
    }
}

TEST(Menu, CodeSearchMovesByPartialCode)
{
    apptest::PainelTeste p(algunsPacientes());
    TfrmMenu* m = p.menu();
    m->txtCodigo->setText("11");
    EXPECT_EQ(m->PacienteAtual(), 112);
    m->txtCodigo->setText("3");
    EXPECT_EQ(m->PacienteAtual(), 3);
    m->txtCodigo->setText("9"); // no match
    EXPECT_EQ(m->PacienteAtual(), 3);
}

TEST(Menu, GridCurrentRowMovesTheList)
{
    apptest::PainelTeste p(algunsPacientes());
    TfrmMenu* m = p.menu();
    m->grdResultado->setCurrentIndex(m->dtsPacientes.index(3, 0));
    EXPECT_EQ(m->qryPacientes.recNo(), 3);
}

TEST(Menu, ModulesRefuseWithoutAPatient)
{
    apptest::PainelTeste p; // no patients
    TfrmMenu* m = p.menu();
    ui::MessageRecorder rec;
    m->btnConsultas->click();
    m->btnInquerito->click();
    // Enter in the grid does what "Consultas" does.
    m->grdResultado->setFocus();
    QTest::keyClick(m->grdResultado, Qt::Key_Return);
    ASSERT_EQ(rec.count(), 3);
    EXPECT_EQ(rec.messages()[0].caption, QString::fromUtf8("Informação"));
    EXPECT_EQ(rec.messages()[0].text, QString::fromUtf8("Impossível Carregar uma Consulta sem um Paciente Selecionado."));
    EXPECT_EQ(rec.messages()[1].text, QString::fromUtf8("Impossível Carregar um Inquérito sem um Paciente Selecionado."));
    EXPECT_EQ(rec.messages()[2].text, rec.messages()[0].text);
}

TEST(Menu, EnterInTheSearchFieldsMovesToTheGrid)
{
    apptest::PainelTeste p(algunsPacientes());
    TfrmMenu* m = p.menu();
    m->show();
    QApplication::setActiveWindow(m);
    ASSERT_TRUE(QTest::qWaitForWindowActive(m));
    for (QWidget* w : {static_cast<QWidget*>(m->txtBusca), static_cast<QWidget*>(m->txtCodigo)}) {
        w->setFocus();
        QTest::keyClick(w, Qt::Key_Return);
        EXPECT_TRUE(m->grdResultado->hasFocus());
    }
}

// The name search has the focus when the panel is shown, and a name typed
// into "Código" goes to it instead of vanishing.
TEST(Menu, TheNameSearchHasTheFocusAndALetterTypedInTheCodeGoesThere)
{
    apptest::PainelTeste p(algunsPacientes());
    TfrmMenu* m = p.menu();
    m->hide();
    m->show();
    QApplication::setActiveWindow(m);
    ASSERT_TRUE(QTest::qWaitForWindowActive(m));
    EXPECT_TRUE(m->txtBusca->hasFocus());
    m->txtCodigo->setFocus();
    QTest::keyClicks(m->txtCodigo, "sam");
    EXPECT_EQ(m->txtCodigo->text(), "");
    EXPECT_EQ(m->txtBusca->text(), "SAM");
    EXPECT_TRUE(m->txtBusca->hasFocus());
    EXPECT_EQ(nomeAtual(m), "SAMUEL COSTA");
    // A code is still typed where it belongs.
    m->txtCodigo->setFocus();
    QTest::keyClicks(m->txtCodigo, "11");
    EXPECT_EQ(m->txtCodigo->text(), "11");
    EXPECT_EQ(m->PacienteAtual(), 112);
}

TEST(Menu, ClosingAsksAndNoKeepsThePanel)
{
    apptest::PainelTeste p(algunsPacientes());
    TfrmMenu* m = p.menu();
    ui::MessageRecorder rec;
    rec.answerNext(false);
    QCloseEvent no;
    QCoreApplication::sendEvent(m, &no);
    EXPECT_FALSE(no.isAccepted());
    ASSERT_EQ(rec.count(), 1);
    EXPECT_EQ(rec.last().caption, QString::fromUtf8("Confirmação"));
    EXPECT_EQ(rec.last().text, "Tem certeza de que deseja encerrar o programa");
    EXPECT_EQ(frmMenu, m);
    rec.answerNext(true);
    QCloseEvent yes;
    QCoreApplication::sendEvent(m, &yes);
    EXPECT_TRUE(yes.isAccepted());
}

TEST(Menu, CompactLayoutBelow768Pixels)
{
    EXPECT_TRUE(TfrmMenu::TelaCompacta(767));
    EXPECT_FALSE(TfrmMenu::TelaCompacta(768));
    EXPECT_FALSE(TfrmMenu::TelaCompacta(1080));
}

// A copy started while another runs for the same user says so before it
// shows a window of its own, and calls the running one forward.
TEST(SegundaCopia, ALaterCopySaysSoAtOnceAndCallsTheRunningOneForward)
{
    auto chamadas = std::make_shared<int>(0);
    ASSERT_TRUE(segundacopia::PrimeiraCopia([chamadas] { ++*chamadas; })) << "the first copy of this user";
    ui::MessageRecorder rec;
    EXPECT_FALSE(segundacopia::PrimeiraCopia([] {}));
    ASSERT_EQ(rec.count(), 1);
    EXPECT_EQ(rec.last().caption, "Aviso");
    EXPECT_EQ(rec.last().text, QString::fromUtf8("O Selko já está aberto neste computador. Use a janela do Selko que já "
                                                 "está aberta."));
    for (QDeadlineTimer prazo(5000); *chamadas == 0 && !prazo.hasExpired();)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(*chamadas, 1);
    EXPECT_FALSE(segundacopia::JaAberto()) << "the running copy is not told to end";
}

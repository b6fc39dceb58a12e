// The food-entry dialog on a real database: the food search in both search
// modes, the measure lines, the keys, the refusals, and the walk through the
// chosen meals and days.

#include <gtest/gtest.h>

#include "InqueritoTestSupport.h"
#include "app/untMenu.h"
#include "inquiry/untInclusaoInquerito.h"
#include "inquiry/untInquerito.h"
#include "platform/ui/Fields.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Windows.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

using apptest::Paciente;

namespace {

class InclusaoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // TempoSplash is zeroed before the test panel is built, as in the other inquiry fixture.
        TfrmMenu::TempoSplash = 0;
        painel = std::make_unique<apptest::PainelTeste>(QList<Paciente>{{1, "ANA MARIA", "FEMININO", QDate(1990, 2, 2), ""}});
        banco = painel->banco().path();
        // The one stored inquiry has code 50 and belongs to patient 1. That code is the one
        // entradas counts and the one the dialog's stored rows are checked against.
        inqtest::insereInqueritos(banco, {{50, 1, QDate(2024, 1, 10), 2, 60, 33}});
        // A food whose name has an apostrophe and accents.
        consultatest::executa(banco, {"INSERT INTO INQUERITO_ALIMENTOS (ALI_COD__, ALI_NOM__, ALI_KCA__, ALI_PRO__, ALI_LIP__, ALI_GLI__) "
                                      "VALUES (9001, :NOME, 280, 8, 3, 55)"},
                              {{"NOME", QString::fromUtf8("PÃO D'ÁGUA")}});
        // Clicking Alterar right after opening puts the window in edit mode. The dialog is then
        // created over a window that is already editing, and its stored rows go into the window's
        // Transacao, where entradas reads them.
        inquerito = inqtest::abreInquerito(1);
        inquerito->btnAlterar->click();
    }

    void TearDown() override
    {
        // The dialog goes first, then the inquiry window, then the panel. Tests that delete the
        // dialog themselves set dialogo back to nullptr, and deleting a null pointer does nothing.
        delete dialogo;
        inqtest::fechaInquerito();
        painel.reset();
    }

    // The dialog for the inquiry shown, days primeiro..ultimo, chosen slots.
    TfrmInclusaoInquerito* abre(std::initializer_list<int> refeicoes, int primeiro = 1, int ultimo = 1)
    {
        // RefeicoesMarcadas has to be filled before Proxima_Refeicao(-1) runs, because that call
        // picks the first marked slot. For example, abre({3, 5}, 1, 2) starts on day 1 at slot 3,
        // and abre({0, 4, 13}, 1, 2) starts at slot 0.
        dialogo = ui::createOnce(frmInclusaoInquerito, inquerito);
        for (int s : refeicoes)
            dialogo->RefeicoesMarcadas[s] = true;
        dialogo->DiaEntrada = primeiro;
        dialogo->UltimoDia = ultimo;
        dialogo->RefeicaoAtual = dialogo->Proxima_Refeicao(-1);
        dialogo->show();
        return dialogo;
    }

    void modoDeBusca(const char* modo)
    {
        // The search mode lives in the settings row's CON_CON_I column. The panel's qryConfig is
        // closed and opened again so its current row holds the mode just written, and the next
        // dialog reads that mode.
        consultatest::executa(banco, {"UPDATE CONFIGURACOES SET CON_CON_I = :M"}, {{"M", QString::fromLatin1(modo)}});
        frmMenu->qryConfig.close();
        frmMenu->qryConfig.open();
    }

    int entradas()
    {
        // The count goes through the inquiry window's own transaction, so rows the dialog wrote in
        // that transaction are counted.
        return db::Query::scalar(inquerito->Transacao, "SELECT COUNT(*) FROM INQUERITOS_PLANOS WHERE INP_INQ__ = 50").toInt();
    }

    std::unique_ptr<apptest::PainelTeste> painel;
    QString banco;
    TfrmInquerito* inquerito = nullptr;
    TfrmInclusaoInquerito* dialogo = nullptr;
};

// Returns the item texts in list order, so whole lists can be compared or searched with
// QStringList calls.
QStringList textos(const QListWidget* l)
{
    QStringList t;
    for (int i = 0; i < l->count(); ++i)
        t.append(l->item(i)->text());
    return t;
}

} // namespace

// The same word is searched once per mode. CONTENDO must list 11 foods whose names contain ARROZ,
// and COMECANDO COM must list 7 whose names start with it. Every listed name is checked against
// its own mode's rule.
TEST_F(InclusaoTest, SearchModesFindContainingOrStartingNames)
{
    const struct {
        const char* modo;
        int achados;
    } casos[] = {{"CONTENDO", 11}, {"COMECANDO COM", 7}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.modo);
        modoDeBusca(c.modo);
        TfrmInclusaoInquerito* d = abre({0});
        d->txtAlimento->setFocus();
        d->txtAlimento->setText("arroz");
        // The text was set in lower case and is read back in upper case, so the field converts
        // what it is given.
        EXPECT_EQ(d->txtAlimento->text(), "ARROZ"); // upper case as typed
        inqtest::tecla(d->txtAlimento, Qt::Key_Return);
        EXPECT_EQ(d->lstAlimentos->count(), c.achados);
        EXPECT_EQ(d->lstAlimentos->currentRow(), 0);
        EXPECT_EQ(d->focusWidget(), d->lstAlimentos);
        // The Enter that searched only loads the first food's measures.
        EXPECT_GT(d->lstPorcoes->count(), 0);
        // After Enter in the food field, FocoAnterior is left empty.
        EXPECT_TRUE(d->FocoAnterior.isEmpty());
        for (const QString& nome : textos(d->lstAlimentos))
            EXPECT_TRUE(std::string(c.modo) == "CONTENDO" ? nome.contains("ARROZ") : nome.startsWith("ARROZ")) << nome.toStdString();
        // Each case deletes its dialog, clears dialogo so TearDown does not delete it again, and
        // runs the deferred deletes before the next case opens a new dialog.
        delete dialogo;
        dialogo = nullptr;
        ui::processDeferredDeletes();
    }
}

// Each measure line is its name padded with dots to 28 characters, followed by a six-character
// amount. For example, COLHER DE SOPA is 14 letters plus 14 dots, COLHER DE SOBREMESA is 19 plus
// 9, and COLHER DE ARROZ (DE SERVIR) is 27 plus 1. The amount is right-aligned in four places
// before " g", as in "  25 g" and "12,5 g".
TEST_F(InclusaoTest, MeasureLinesOfRiceLineUpInTheirColumns)
{
    TfrmInclusaoInquerito* d = abre({0});
    d->txtAlimento->setText("ARROZ, TIPO 1, COZIDO");
    inqtest::tecla(d->txtAlimento, Qt::Key_Return);
    ASSERT_EQ(d->lstAlimentos->currentItem()->text(), "ARROZ, TIPO 1, COZIDO");
    const QStringList linhas = textos(d->lstPorcoes);
    ASSERT_FALSE(linhas.isEmpty());
    EXPECT_EQ(linhas.first(), "ENTRAR COM A QUANTIDADE EM GRAMAS.");
    EXPECT_TRUE(linhas.contains("COLHER DE SOPA" + QString(14, '.') + "  25 g"));
    EXPECT_TRUE(linhas.contains("COLHER DE SOBREMESA" + QString(9, '.') + "12,5 g"));
    EXPECT_TRUE(linhas.contains("COLHER DE ARROZ (DE SERVIR)" + QString(1, '.') + "  45 g"));
    EXPECT_EQ(linhas.size(), 11); // the grams line and the ten measures of the food
    // The columns only line up on screen because the list uses a fixed-pitch font.
    EXPECT_TRUE(d->lstPorcoes->font().fixedPitch());
}

// Return moves forward: food field, food list, measure list, quantity. Esc moves back one step at
// a time. Esc from the quantity resets it to 0, and Esc from the food list empties both lists. The
// dialog stays open throughout and stores nothing.
TEST_F(InclusaoTest, KeysMoveBetweenTheFieldsAsTheHintSays)
{
    TfrmInclusaoInquerito* d = abre({0});
    d->txtAlimento->setFocus();
    d->txtAlimento->setText("FEIJAO, CARIOCA, COZIDO");
    inqtest::tecla(d->txtAlimento, Qt::Key_Return);
    ASSERT_EQ(d->focusWidget(), d->lstAlimentos);
    inqtest::tecla(d->lstAlimentos, Qt::Key_Return);
    EXPECT_EQ(d->focusWidget(), d->lstPorcoes);
    EXPECT_EQ(d->lstPorcoes->currentRow(), 0);
    inqtest::tecla(d->lstPorcoes, Qt::Key_Return);
    EXPECT_EQ(d->focusWidget(), d->txtQuantidade);
    d->txtQuantidade->setValue(3);
    inqtest::tecla(d->txtQuantidade, Qt::Key_Escape);
    EXPECT_EQ(d->txtQuantidade->value(), 0);
    EXPECT_EQ(d->focusWidget(), d->lstPorcoes);
    inqtest::tecla(d->lstPorcoes, Qt::Key_Escape);
    EXPECT_EQ(d->focusWidget(), d->lstAlimentos);
    inqtest::tecla(d->lstAlimentos, Qt::Key_Escape);
    EXPECT_EQ(d->focusWidget(), d->txtAlimento);
    EXPECT_EQ(d->lstAlimentos->count(), 0);
    EXPECT_EQ(d->lstPorcoes->count(), 0);
    // Esc never closes the dialog by itself: only the walk's end does.
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(entradas(), 0);
}

TEST_F(InclusaoTest, ApostropheNamesAreFoundAndStored)
{
    // The entry goes into slot 2 and uses the "" measure, the grams line, with 80 as the quantity.
    // The apostrophe in the name reaches the database as a bound parameter.
    TfrmInclusaoInquerito* d = abre({2});
    // Typed without accents: the name column's collation finds it.
    inqtest::digita(*d, {"PAO D'AGUA", QString::fromUtf8("PÃO D'ÁGUA"), "", 80});
    ASSERT_EQ(entradas(), 1);
    db::Query q(inquerito->Transacao, "SELECT INP_ALI__, INP_REF__, INP_QTD_G, INP_DIA__ FROM INQUERITOS_PLANOS WHERE INP_INQ__ = 50");
    q.open();
    EXPECT_EQ(q["INP_ALI__"].asInteger(), 9001);
    EXPECT_EQ(q["INP_REF__"].asString(), inqtest::rotulo(2));
    EXPECT_DOUBLE_EQ(q["INP_QTD_G"].asDouble(), 80);
    EXPECT_EQ(q["INP_DIA__"].asInteger(), 1);
    // After storing: the same meal, the field cleared for the next food.
    EXPECT_TRUE(d->txtAlimento->text().isEmpty());
    EXPECT_EQ(d->lstAlimentos->count(), 0);
    // The dialog stays on slot 2 after storing, so several foods can be entered into one meal in a
    // row.
    EXPECT_EQ(d->RefeicaoAtual, 2);
    EXPECT_EQ(d->focusWidget(), d->txtAlimento);
    // The inquiry window's day grid shows it.
    EXPECT_EQ(inquerito->datPlano.recordCount(), 1);
}

TEST_F(InclusaoTest, RefusalsStoreNothing)
{
    TfrmInclusaoInquerito* d = abre({0});
    // The recorder catches each message box, so every refusal can be read back by its text.
    ui::MessageRecorder rec;
    // Nothing typed.
    d->txtAlimento->setFocus();
    d->txtAlimento->setText("   ");
    inqtest::tecla(d->txtAlimento, Qt::Key_Return);
    EXPECT_EQ(rec.last().text, QString::fromUtf8("Impossível Continuar. Não foi Informado nenhum Alimento."));
    EXPECT_TRUE(d->txtAlimento->text().isEmpty());
    // No such food.
    d->txtAlimento->setText("XYZW");
    inqtest::tecla(d->txtAlimento, Qt::Key_Return);
    EXPECT_EQ(rec.last().text, QString::fromUtf8("Impossível Continuar. Não foi Encontrado nenhum Alimento com esse nome"));
    EXPECT_TRUE(d->txtAlimento->text().isEmpty());
    // Digits cannot be typed into the food field.
    QTest::keyClicks(d->txtAlimento, "OVO2");
    // The field was emptied by the previous refusal, so only the digit is dropped from "OVO2".
    EXPECT_EQ(d->txtAlimento->text(), "OVO");
    // The quantity without a food and a measure.
    d->txtQuantidade->setFocus();
    d->txtQuantidade->setValue(100);
    inqtest::tecla(d->txtQuantidade, Qt::Key_Return);
    EXPECT_EQ(rec.last().text, QString::fromUtf8("Impossível Continuar. Selecione o Alimento e a Medida."));
    // Quantity 0.
    const int antes = rec.count();
    inqtest::digita(*d, {"ARROZ, TIPO 1", "ARROZ, TIPO 1, COZIDO", "COLHER DE SOPA", 0});
    ASSERT_EQ(rec.count(), antes + 1);
    EXPECT_EQ(rec.last().text, QString::fromUtf8("Impossível Continuar. Quantidade Inválida ou não Informada."));
    EXPECT_EQ(d->focusWidget(), d->txtQuantidade);
    // A quantity beyond what a measurement can be.
    inqtest::digita(*d, {"ARROZ, TIPO 1", "ARROZ, TIPO 1, COZIDO", "COLHER DE SOPA", 1e19});
    ASSERT_EQ(rec.count(), antes + 2);
    EXPECT_EQ(rec.last().text,
              QString::fromUtf8("Impossível Continuar. O valor de \"Quantidade\" deve estar entre 0 e 999.999,99."));
    EXPECT_EQ(d->focusWidget(), d->txtQuantidade);
    EXPECT_EQ(entradas(), 0);
}

TEST_F(InclusaoTest, EscWalksTheChosenMealsOfEachDayToTheEnd)
{
    // Slots 0, 4 and 13 over days 1 and 2 give six positions. Five presses of Esc reach the last
    // one, day 2 slot 13, without any message.
    TfrmInclusaoInquerito* d = abre({0, 4, 13}, 1, 2);
    ui::MessageRecorder rec;
    QList<QPair<int, int>> passos{{d->DiaEntrada, d->RefeicaoAtual}};
    for (int i = 0; i < 5; ++i) {
        d->txtAlimento->setFocus();
        inqtest::tecla(d->txtAlimento, Qt::Key_Escape);
        passos.append({d->DiaEntrada, d->RefeicaoAtual});
    }
    EXPECT_EQ(passos, (QList<QPair<int, int>>{{1, 0}, {1, 4}, {1, 13}, {2, 0}, {2, 4}, {2, 13}}));
    EXPECT_EQ(d->lblDia->text(), "DIA: 2");
    EXPECT_EQ(d->lblRefeicao->text(), QString::fromUtf8("REFEIÇÃO: ") + inqtest::rotulo(13));
    EXPECT_EQ(rec.count(), 0);
    EXPECT_TRUE(d->isVisible());
    // The sixth Esc comes after the last slot of the last day. It shows the end message once and
    // hides the dialog.
    inqtest::tecla(d->txtAlimento, Qt::Key_Escape);
    ASSERT_EQ(rec.count(), 1);
    EXPECT_EQ(rec.last().text, QString::fromUtf8("Inquérito Finalizado. Pressione [OK] para voltar a janela principal."));
    EXPECT_FALSE(d->isVisible());
}

TEST_F(InclusaoTest, NextDayButtonJumpsToTheFirstMealOfTheNextDay)
{
    // With slots 3 and 5 over two days, the next-meal button goes from 3 to 5. The next-day button
    // then goes to day 2 at slot 3, the first marked slot. Pressed again on the last day, it ends
    // the entry with one message and hides the dialog.
    TfrmInclusaoInquerito* d = abre({3, 5}, 1, 2);
    EXPECT_EQ(d->RefeicaoAtual, 3);
    d->btnProximaRefeicao->click();
    EXPECT_EQ(d->RefeicaoAtual, 5);
    d->btnProximoDia->click();
    EXPECT_EQ(d->DiaEntrada, 2);
    EXPECT_EQ(d->RefeicaoAtual, 3);
    EXPECT_EQ(d->focusWidget(), d->txtAlimento);
    ui::MessageRecorder rec;
    d->btnProximoDia->click();
    EXPECT_EQ(rec.count(), 1);
    EXPECT_FALSE(d->isVisible());
}

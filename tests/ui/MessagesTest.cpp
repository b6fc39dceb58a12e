/*
 * Tests the message-box helpers without showing boxes. While a MessageRecorder is alive, each
 * helper records a MessageRequest holding its family, caption, icon, buttons, default and Esc
 * answer. Questions take their reply from the recorder's queue, or from a default once the queue
 * is empty. createMessageBox builds the real QMessageBox from a recorded request. answerOf maps
 * the button that closed that box back to a MessageButton. Recorders nest, and the inner one hands
 * back to the outer when it goes.
 */
#include "QtPrinters.h"
#include "platform/ui/Messages.h"

#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace ui;

namespace {

// Holds one helper call with the request it is expected to produce.
struct BoxCase {
    const char* name;
    std::function<void()> show;
    MessageFamily family;
    QString caption;
    MessageIcon icon;
    QList<MessageButton> buttons;
    MessageButton defaultButton;
    MessageButton escapeButton;
};

// The texts are sorted and joined with '|' so the result does not depend on button order; a Yes/No
// box gives "&Não|&Sim".
QString buttonTexts(const QMessageBox& box)
{
    QStringList out;
    for (QAbstractButton* b : box.buttons())
        out << b->text();
    out.sort();
    return out.join('|');
}

} // namespace

// Every kind of box: its caption, icon, buttons, default and Esc answer.
TEST(Messages, EveryKindOfBoxAsTheUsersKnowThem)
{
    using B = MessageButton;
    const QList<BoxCase> cases = {
        {"informacao", [] { informacao("Texto"); }, MessageFamily::Dialog, "Informação", MessageIcon::Information, {B::Ok}, B::Ok, B::Ok},
        {"confirmacao", [] { confirmacao("Texto"); }, MessageFamily::Dialog, "Confirmação", MessageIcon::Question, {B::Yes, B::No}, B::Yes, B::No},
        {"aviso", [] { aviso("Texto"); }, MessageFamily::Dialog, "Aviso", MessageIcon::Warning, {B::Ok}, B::Ok, B::Ok},
        {"erro", [] { erro("Texto"); }, MessageFamily::Dialog, "Erro", MessageIcon::Error, {B::Ok}, B::Ok, B::Ok},
        {"pergunta", [] { pergunta("Texto"); }, MessageFamily::System, "Confirmação", MessageIcon::Question, {B::Yes, B::No}, B::No, B::No},
        {"exclusao", [] { pergunta("Texto", caption::ConfirmeExclusao); }, MessageFamily::System, "Confirme a Exclusão", MessageIcon::Question, {B::Yes, B::No}, B::No, B::No},
        {"paraExclusao", [] { pergunta("Texto", caption::ConfirmacaoParaExclusao); }, MessageFamily::System, "Confirmação para Exclusão", MessageIcon::Question, {B::Yes, B::No}, B::No, B::No},
        {"inclusao", [] { pergunta("Texto", caption::ConfirmeInclusao); }, MessageFamily::System, "Confirme a Inclusão", MessageIcon::Question, {B::Yes, B::No}, B::No, B::No},
        {"gravacao", [] { pergunta("Texto", caption::ConfirmeGravacao); }, MessageFamily::System, "Confirme a Gravação", MessageIcon::Question, {B::Yes, B::No}, B::No, B::No},
        {"avisoInfo", [] { avisoSistema("Texto"); }, MessageFamily::System, "Aviso", MessageIcon::Information, {B::Ok}, B::Ok, B::Ok},
        {"avisoWarn", [] { avisoSistema("Texto", MessageIcon::Warning); }, MessageFamily::System, "Aviso", MessageIcon::Warning, {B::Ok}, B::Ok, B::Ok},
        {"erroSistema", [] { erroSistema("Texto"); }, MessageFamily::System, "Erro", MessageIcon::Error, {B::Ok}, B::Ok, B::Ok},
        {"caminho", [] { notificacao(caption::CaminhoBancoDeDados, "Texto", MessageIcon::Information); }, MessageFamily::System, "Caminho do Banco de Dados a Informar", MessageIcon::Information, {B::Ok}, B::Ok, B::Ok},
    };
    for (const auto& c : cases) {
        // A fresh recorder for each case makes count() see only this call.
        MessageRecorder recorder;
        c.show();
        ASSERT_EQ(recorder.count(), 1) << c.name;
        const MessageRequest& r = recorder.last();
        EXPECT_EQ(r.family, c.family) << c.name;
        EXPECT_EQ(r.caption, c.caption) << c.name;
        EXPECT_EQ(r.text, "Texto") << c.name;
        EXPECT_EQ(r.icon, c.icon) << c.name;
        EXPECT_EQ(r.buttons, c.buttons) << c.name;
        EXPECT_EQ(r.defaultButton, c.defaultButton) << c.name;
        EXPECT_EQ(r.escapeButton, c.escapeButton) << c.name;

        // The real box built from the same request.
        auto box = createMessageBox(r);
        EXPECT_EQ(box->windowTitle(), c.caption) << c.name;
        EXPECT_EQ(box->textFormat(), Qt::PlainText) << c.name;
        // A one-button box shows "OK"; a two-button box shows Sim and Não.
        EXPECT_EQ(buttonTexts(*box), c.buttons.size() == 1 ? QString("OK") : QString("&Não|&Sim")) << c.name;
    }
}

TEST(Messages, QuestionsTakeQueuedAnswersNoticesAreAnsweredOk)
{
    MessageRecorder recorder;
    // Queued answers are used in order: the first question gets true and the next gets false.
    recorder.answerNext(true);
    recorder.answerNext(false);
    informacao("antes"); // does not use up an answer
    EXPECT_TRUE(pergunta("primeira?"));
    EXPECT_FALSE(confirmacao("segunda?"));
    // Queue empty: each box answers with its own default.
    EXPECT_TRUE(confirmacao("Sim por padrão"));
    EXPECT_FALSE(pergunta("Não por padrão"));
    // Once set, the default answer replaces each box's own default while the queue is empty.
    recorder.setDefaultAnswer(MessageButton::Yes);
    EXPECT_TRUE(pergunta("agora sim"));
    EXPECT_EQ(recorder.texts(),
              QStringList({"antes", "primeira?", "segunda?", "Sim por padrão", "Não por padrão", "agora sim"}));
}

TEST(Messages, RecorderRestoresThePreviousAnswerer)
{
    MessageRecorder outer;
    {
        // While inner lives it takes every message; when it is destroyed the outer recorder
        // receives them again, so outer sees only "fora".
        MessageRecorder inner;
        informacao("dentro");
        EXPECT_EQ(inner.count(), 1);
    }
    informacao("fora");
    EXPECT_EQ(outer.texts(), QStringList({"fora"}));
}

// The real box: Esc answers Não in a "Confirmação", Enter answers the
// default, and texts are never read as markup.
TEST(Messages, RealBoxKeys)
{
    MessageRequest r;
    {
        MessageRecorder rec;
        confirmacao("Digite o nome <ENTER>");
        // The request is copied out before the recorder that holds it is destroyed.
        r = rec.last();
    }
    {
        auto box = createMessageBox(r);
        box->show();
        // Esc ends a Confirmação with its escape button, which is Não.
        QTest::keyClick(box.get(), Qt::Key_Escape);
        EXPECT_EQ(answerOf(*box, r), MessageButton::No);
    }
    {
        auto box = createMessageBox(r);
        box->show();
        box->defaultButton()->click();
        EXPECT_EQ(answerOf(*box, r), MessageButton::Yes);
        // The text keeps "<ENTER>" as written because the box uses plain text.
        EXPECT_EQ(box->text(), "Digite o nome <ENTER>");
    }
    {
        MessageRecorder rec;
        pergunta("Excluir?", caption::ConfirmeExclusao);
        auto box = createMessageBox(rec.last());
        box->show();
        box->defaultButton()->click();
        // A pergunta defaults to Não, so even pressing the default button answers No.
        EXPECT_EQ(answerOf(*box, rec.last()), MessageButton::No);
    }
}

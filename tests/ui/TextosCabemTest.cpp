// The text-fit check the window tests use, on small windows whose texts
// fit or are cut, and the wrapping button that keeps a long caption whole.

#include <gtest/gtest.h>

#include "TextosCabem.h"
#include "platform/ui/WholeText.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QWidget>

#include <functional>

// Each case builds one child widget in a fresh 400 x 200 window. It expects the check to report a
// cut text exactly when `cortado` is true.
TEST(TextFit, CutTextsAreFoundWhereverTheyStand)
{
    const QString longo = QStringLiteral("Média Diária de Consumos dos Nutrientes");
    struct Caso {
        const char* nome;
        std::function<void(QWidget*)> monta;
        bool cortado;
    };
    // The two wrapping-button cases differ only in room: 170 x 48 is expected to hold the caption
    // on two lines, while 90 x 22 is expected to cut it.
    const QList<Caso> casos = {
        {"label that fits", [&](QWidget* w) { (new QLabel(QStringLiteral("IMC:"), w))->setGeometry(0, 0, 200, 20); }, false},
        {"label cut", [&](QWidget* w) { (new QLabel(longo, w))->setGeometry(0, 0, 60, 20); }, true},
        {"button cut", [&](QWidget* w) { (new QPushButton(longo, w))->setGeometry(0, 0, 120, 48); }, true},
        {"wrapping button, two lines", [&](QWidget* w) { (new ui::WrapButton(longo, w))->setGeometry(0, 0, 170, 48); }, false},
        {"wrapping button too low", [&](QWidget* w) { (new ui::WrapButton(longo, w))->setGeometry(0, 0, 90, 22); }, true},
        {"list entry cut",
         [&](QWidget* w) {
             auto* c = new QComboBox(w);
             c->addItems({QStringLiteral("BRANCO"), QStringLiteral("AFRO-DESCENDENTE")});
             c->setGeometry(0, 0, 80, 22);
         },
         true},
        {"field cut",
         [&](QWidget* w) {
             auto* e = new QLineEdit(QStringLiteral("MARIA EDUARDA DOS SANTOS OLIVEIRA LIMA"), w);
             e->setGeometry(0, 0, 100, 22);
         },
         true},
    };
    for (const Caso& c : casos) {
        // Each case gets a new window, so widgets from one case never reach the next case's check.
        QWidget janela;
        janela.resize(400, 200);
        c.monta(&janela);
        janela.show();
        // The short wait processes events, so the window is shown and laid out before text widths
        // are measured.
        QTest::qWait(20);
        const QStringList cortes = testsupport::textosCortados(&janela);
        // The cut texts are joined into the failure message, so a wrong result names what was cut.
        EXPECT_EQ(!cortes.isEmpty(), c.cortado) << c.nome << ": " << cortes.join('\n').toStdString();
    }
}

TEST(TextFit, AWrappingButtonKeepsItsCaptionAndAsksForTheRoomOfItsLongestWord)
{
    ui::WrapButton b(QStringLiteral("Cancelar e voltar ao Inquérito"));
    EXPECT_EQ(b.text(), QStringLiteral("Cancelar e voltar ao Inquérito"));
    // The minimum width is narrower than the preferred width, and at that narrower width the
    // button needs more height. The caption wraps onto more lines while the text itself stays
    // whole.
    EXPECT_LT(b.minimumSizeHint().width(), b.sizeHint().width());
    EXPECT_GT(b.heightForWidth(b.minimumSizeHint().width()), b.heightForWidth(b.sizeHint().width()));
}

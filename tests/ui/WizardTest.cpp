// The wizard shell: pages and their header, the button bar a page chooses
// (and changes while it runs), the hooks on entering, leaving and
// finishing, and how the window closes.

#include <gtest/gtest.h>

#include "platform/ui/Wizard.h"
#include "platform/ui/Windows.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using ui::Wizard;
using ui::WizardButton;
using ui::WizardButtons;
using ui::WizardMove;
using ui::WizardPage;

namespace {

// A window of three pages; the hooks write what happened into `log`.
class Janela : public ui::Dialog {
public:
    // The close box is off, so only the wizard's own buttons and Esc end the window. Page c drops
    // Next from its bar and shows Back, Finish and Cancel.
    Janela()
    {
        setCloseBox(false);
        wizard = new Wizard(this);
        a = wizard->addPage("pagA", "Título", "Primeira");
        b = wizard->addPage("pagB", "Título", "Segunda");
        c = wizard->addPage("pagC", "Título", "Terceira");
        c->setVisibleButtons(WizardButton::Back | WizardButton::Finish | WizardButton::Cancel);
        campo = new QLineEdit(b);
        for (WizardPage* p : {a, b, c}) {
            p->onEnter = [this, p](WizardMove m) { log << "entra " + p->objectName() + " " + nome(m); };
            p->onLeave = [this, p](WizardMove m) {
                log << "sai " + p->objectName() + " " + nome(m);
                // Refuses only when leaving page b forward with the field empty. Every other leave
                // is allowed, including Back from b.
                return !(p == b && m == WizardMove::Next && campo->text().isEmpty());
            };
        }
        resize(500, 300);
    }

    static QString nome(WizardMove m)
    {
        switch (m) {
        case WizardMove::Next: return "Next";
        case WizardMove::Back: return "Back";
        case WizardMove::Start: return "Start";
        case WizardMove::Jump: return "Jump";
        }
        // Reached only for a value outside the four named moves.
        return {};
    }

    // isHidden reflects whether the wizard hid the button, whether or not the window itself is
    // shown.
    bool visivel(WizardButton w) const { return !wizard->button(w)->isHidden(); }
    bool ativo(WizardButton w) const { return wizard->button(w)->isEnabled(); }

    Wizard* wizard;
    WizardPage *a, *b, *c;
    QLineEdit* campo;
    QStringList log;
};

} // namespace

TEST(Wizard, FirstPageHeaderAndStandardButtons)
{
    Janela j;
    j.show();
    EXPECT_EQ(j.wizard->currentPage(), j.a);
    EXPECT_EQ(j.wizard->titleLabel()->text(), "Título");
    EXPECT_EQ(j.wizard->subtitleLabel()->text(), "Primeira");
    EXPECT_TRUE(j.visivel(WizardButton::Back));
    EXPECT_TRUE(j.visivel(WizardButton::Next));
    EXPECT_TRUE(j.visivel(WizardButton::Cancel));
    EXPECT_FALSE(j.visivel(WizardButton::Start));
    EXPECT_FALSE(j.visivel(WizardButton::Finish));
    // Back is shown on the first page but disabled, since there is no page before it.
    EXPECT_FALSE(j.ativo(WizardButton::Back)) << "nothing before the first page";
    EXPECT_TRUE(j.ativo(WizardButton::Next));
    EXPECT_EQ(j.wizard->button(WizardButton::Back)->text(), "< &Voltar");
    EXPECT_EQ(j.wizard->button(WizardButton::Next)->text(), QString::fromUtf8("&Avançar >"));
}

TEST(Wizard, MovesRunLeaveThenEnterWithTheirDirection)
{
    Janela j;
    j.show();
    j.wizard->button(WizardButton::Next)->click();
    EXPECT_EQ(j.wizard->currentPage(), j.b);
    EXPECT_EQ(j.wizard->subtitleLabel()->text(), "Segunda");
    j.wizard->button(WizardButton::Back)->click();
    // Each move runs the old page's leave hook before the new page's enter hook, and both receive
    // the same direction.
    EXPECT_EQ(j.log, QStringList({"sai pagA Next", "entra pagB Next", "sai pagB Back", "entra pagA Back"}));
}

TEST(Wizard, RefusingLeaveHookKeepsThePage)
{
    Janela j;
    j.show();
    // Page a's hook allows the move. The log is then cleared, so it records only the refused
    // attempt that follows.
    j.wizard->next();
    j.log.clear();
    j.wizard->button(WizardButton::Next)->click();
    EXPECT_EQ(j.wizard->currentPage(), j.b) << "the check of page B refused";
    // A refused leave is still logged, but no enter hook runs and the page stays.
    EXPECT_EQ(j.log, QStringList({"sai pagB Next"}));
    j.campo->setText("x");
    j.wizard->button(WizardButton::Next)->click();
    EXPECT_EQ(j.wizard->currentPage(), j.c);
    // The last page's own bar.
    EXPECT_TRUE(j.visivel(WizardButton::Finish));
    EXPECT_FALSE(j.visivel(WizardButton::Next));
    // Going back is not checked.
    j.campo->clear();
    // Back from b succeeds with the field empty, because the hook refuses only Next.
    j.wizard->back();
    EXPECT_EQ(j.wizard->currentPage(), j.b);
}

TEST(Wizard, JumpAndStartRunTheHooks)
{
    Janela j;
    j.show();
    // setCurrentPage returns true and reports Jump to both the leave hook and the enter hook.
    EXPECT_TRUE(j.wizard->setCurrentPage(j.c));
    EXPECT_EQ(j.log, QStringList({"sai pagA Jump", "entra pagC Jump"}));
    j.log.clear();
    int pedidos = 0;
    bool permite = false;
    // onStart is asked on each Start click. A refusal keeps the page and runs no hooks, since the
    // log later holds only the allowed move.
    j.wizard->onStart = [&] {
        ++pedidos;
        return permite;
    };
    // Start is added to page c's current button set while c is showing.
    j.c->setVisibleButtons(j.c->visibleButtons() | WizardButton::Start);
    j.wizard->button(WizardButton::Start)->click();
    EXPECT_EQ(j.wizard->currentPage(), j.c) << "the start hook refused";
    permite = true;
    j.wizard->button(WizardButton::Start)->click();
    EXPECT_EQ(pedidos, 2);
    EXPECT_EQ(j.wizard->currentPage(), j.a);
    EXPECT_EQ(j.log, QStringList({"sai pagC Start", "entra pagA Start"}));
}

TEST(Wizard, ButtonsChangeWhileRunning)
{
    Janela j;
    j.show();
    j.wizard->setCurrentPage(j.c);
    // Changing the current page's visible buttons updates the bar at once, without re-entering the
    // page.
    j.c->setVisibleButtons(WizardButton::Finish);
    EXPECT_TRUE(j.visivel(WizardButton::Finish));
    EXPECT_FALSE(j.visivel(WizardButton::Back));
    EXPECT_FALSE(j.visivel(WizardButton::Cancel));
    j.c->setVisibleButtons(WizardButton::Back | WizardButton::Finish);
    // A button can be shown yet disabled per page.
    j.c->setButtonEnabled(WizardButton::Back, false);
    EXPECT_TRUE(j.visivel(WizardButton::Back));
    EXPECT_FALSE(j.ativo(WizardButton::Back));
    // A caption set on the wizard replaces the button's standard text.
    j.wizard->setButtonCaption(WizardButton::Finish, "&OK");
    EXPECT_EQ(j.wizard->button(WizardButton::Finish)->text(), "&OK");
}

TEST(Wizard, FinishClosesWithOneUnlessThePageStopsIt)
{
    bool para = true;
    int chamadas = 0;
    int terminou = 0;
    int resultado = -1;
    {
        // The first Finish click is refused by onFinish and the window stays open. The second is
        // allowed, so onFinish is asked twice, finished fires once and the modal call returns
        // ResultadoFinalizar.
        ui::ScopedModalRunner runner([&](QDialog& d) {
            auto& j = static_cast<Janela&>(d);
            j.wizard->setCurrentPage(j.c);
            j.c->onFinish = [&] {
                ++chamadas;
                return !para;
            };
            QObject::connect(j.wizard, &Wizard::finished, [&] { ++terminou; });
            j.wizard->button(WizardButton::Finish)->click();
            EXPECT_TRUE(j.isVisible()) << "the page stopped the finishing";
            para = false;
            j.wizard->button(WizardButton::Finish)->click();
        });
        auto* j = new Janela;
        resultado = ui::showModal(j);
    }
    // Runs after the runner's scope has ended, so the window created with new is freed before the
    // counts are checked.
    ui::processDeferredDeletes();
    EXPECT_EQ(chamadas, 2);
    EXPECT_EQ(terminou, 1);
    EXPECT_EQ(resultado, Wizard::ResultadoFinalizar);
}

TEST(Wizard, CancelAndEscapeCloseWithTwo)
{
    struct Caso {
        const char* nome;
        bool porEsc;
    };
    for (const Caso& caso : {Caso{"button", false}, Caso{"Esc", true}}) {
        int resultado = -1;
        int cancelados = 0;
        {
            ui::ScopedModalRunner runner([&](QDialog& d) {
                auto& j = static_cast<Janela&>(d);
                QObject::connect(j.wizard, &Wizard::cancelled, [&] { ++cancelados; });
                if (caso.porEsc) {
                    // Focus sits in the line edit, but the key event is sent to the window itself.
                    j.campo->setFocus();
                    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                    QApplication::sendEvent(&j, &esc);
                } else {
                    j.wizard->button(WizardButton::Cancel)->click();
                }
            });
            resultado = ui::showModal(new Janela);
        }
        ui::processDeferredDeletes();
        // Both the button and Esc must give ResultadoCancelar and exactly one cancelled signal.
        EXPECT_EQ(resultado, Wizard::ResultadoCancelar) << caso.nome;
        EXPECT_EQ(cancelados, 1) << caso.nome;
    }
}

TEST(Wizard, EscapeDoesNothingWhereCancelIsNotShown)
{
    Janela j;
    j.show();
    j.wizard->setCurrentPage(j.c);
    // Page c's bar now lacks Cancel, so Esc leaves the window open.
    j.c->setVisibleButtons(WizardButton::Finish);
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&j, &esc);
    EXPECT_TRUE(j.isVisible());
}

TEST(Wizard, StepsRouteMapNamesTheNeighbours)
{
    Janela j;
    j.b->setCaption("Dados");
    j.wizard->setStepsRouteMap("Voltar para", "Passo %1 de %2", QString::fromUtf8("Avançar para"));
    j.show();
    j.wizard->next();
    QStringList textos;
    // The labels read in order: the back prefix with the previous page's title, the step counter
    // with %1 as the current page and %2 as the page count (2 of 3 on page b), page b's caption
    // "Dados", then the forward prefix with the next page's title.
    for (QLabel* l : j.wizard->findChild<QWidget*>("wizRouteMap")->findChildren<QLabel*>())
        textos << l->text();
    EXPECT_EQ(textos, QStringList({"Voltar para", QString::fromUtf8("Título"), "Passo 2 de 3", "Dados",
                                   QString::fromUtf8("Avançar para"), QString::fromUtf8("Título")}));
}

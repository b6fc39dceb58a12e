/*
 * Builds the wizard widget: a white header showing the current page's title and subtitle, an
 * optional route map at the left, a stacked widget holding the pages, and a bar of five buttons.
 * Pages keep their own title, caption and button flags, and they call Wizard::refresh whenever one
 * of these changes, so the header, the buttons and the route map follow the current page. Every
 * page change goes through moveTo: it runs the old page's onLeave, switches the stack, refreshes,
 * then runs the new page's onEnter and emits currentPageChanged. The m_moving flag blocks a second
 * move while one is running. Finish and cancel run their hooks and then, when the window is a
 * dialog, close it with a result code.
 */
#include "platform/ui/Wizard.h"

#include "platform/ui/Errors.h"

#include <QDialog>
#include <QEvent>
#include <QFont>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace ui {

namespace {

// Slot order of the buttons: m_buttons[i] is the button for kOrdem[i]. The names and texts in the
// constructor must follow this same order.
constexpr WizardButton kOrdem[5] = {WizardButton::Start, WizardButton::Back, WizardButton::Next,
                                    WizardButton::Finish, WizardButton::Cancel};

// Linear search of kOrdem, so Finish gives 3. A value that is not exactly one of the five flags
// matches nothing.
int posicao(WizardButton b)
{
    for (int i = 0; i < 5; ++i)
        if (kOrdem[i] == b)
            return i;
    // A combination of flags, or any value outside kOrdem, falls back to slot 0, the start button.
    return 0;
}

// Labels made here show page text literally, so a title containing markup is not rendered as rich
// text.
QLabel* rotulo(QWidget* parent)
{
    auto* l = new QLabel(parent);
    l->setTextFormat(Qt::PlainText);
    return l;
}

} // namespace

// ---- WizardPage ----------------------------------------------------------------

WizardPage::WizardPage(Wizard* wizard, QWidget* parent)
    : QWidget(parent), m_wizard(wizard)
{
}

// Each setter stores its value and refreshes the whole wizard, even when this page is not the
// current one. Refresh reads the current page and, through the route map, its neighbours'
// captions. So a change on another page shows once that page becomes current or adjacent.
void WizardPage::setTitle(const QString& title)
{
    m_title = title;
    // m_wizard is always the wizard whose addPage created the page, because the constructor is
    // private to Wizard.
    m_wizard->refresh();
}

void WizardPage::setSubtitle(const QString& subtitle)
{
    m_subtitle = subtitle;
    m_wizard->refresh();
}

void WizardPage::setCaption(const QString& caption)
{
    m_caption = caption;
    m_wizard->refresh();
}

void WizardPage::setVisibleButtons(WizardButtons buttons)
{
    m_visible = buttons;
    m_wizard->refresh();
}

void WizardPage::setEnabledButtons(WizardButtons buttons)
{
    m_enabled = buttons;
    m_wizard->refresh();
}

void WizardPage::setButtonEnabled(WizardButton button, bool enabled)
{
    // Changes one flag and keeps the others. Refresh may still force Back off on the first page
    // and Next off on the last.
    m_enabled.setFlag(button, enabled);
    m_wizard->refresh();
}

// ---- Wizard --------------------------------------------------------------------

Wizard::Wizard(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("Wizard"));
    // The wizard puts itself in a new margin-free layout on parent so it fills the parent's area.
    // parent must be non-null, and it is dereferenced again when the event filter is installed.
    auto* fora = new QVBoxLayout(parent);
    fora->setContentsMargins(0, 0, 0, 0);
    fora->addWidget(this);

    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->setSpacing(0);

    m_header = new QFrame(this);
    m_header->setObjectName(QStringLiteral("wizHeader"));
    m_header->setAutoFillBackground(true);
    // A fixed palette keeps the header white with black text whatever the style's colours are.
    // setAutoFillBackground makes that Window colour actually painted.
    QPalette pal = m_header->palette();
    pal.setColor(QPalette::Window, Qt::white);
    pal.setColor(QPalette::WindowText, Qt::black);
    m_header->setPalette(pal);
    m_header->setFixedHeight(58);
    auto* cab = new QVBoxLayout(m_header);
    cab->setContentsMargins(12, 8, 12, 6);
    cab->setSpacing(2);
    m_titleLabel = rotulo(m_header);
    m_titleLabel->setObjectName(QStringLiteral("wizTitle"));
    QFont ft = m_titleLabel->font();
    ft.setBold(true);
    // The title is bold and two points larger than the default label font.
    ft.setPointSize(ft.pointSize() + 2);
    m_titleLabel->setFont(ft);
    m_subtitleLabel = rotulo(m_header);
    m_subtitleLabel->setObjectName(QStringLiteral("wizSubtitle"));
    // Indents the subtitle a little under the title.
    m_subtitleLabel->setContentsMargins(14, 0, 0, 0);
    cab->addWidget(m_titleLabel);
    cab->addWidget(m_subtitleLabel);
    cab->addStretch(1);
    raiz->addWidget(m_header);
    auto* linhaCima = new QFrame(this);
    linhaCima->setFrameShape(QFrame::HLine);
    linhaCima->setFrameShadow(QFrame::Sunken);
    raiz->addWidget(linhaCima);

    auto* meio = new QHBoxLayout;
    meio->setContentsMargins(0, 0, 0, 0);
    meio->setSpacing(0);
    m_routeMap = new QFrame(this);
    m_routeMap->setObjectName(QStringLiteral("wizRouteMap"));
    m_routeMap->setFixedWidth(150);
    m_routeMap->setAutoFillBackground(true);
    QPalette pm = m_routeMap->palette();
    pm.setColor(QPalette::Window, QColor(0, 0, 128));
    pm.setColor(QPalette::WindowText, Qt::white);
    m_routeMap->setPalette(pm);
    auto* mapa = new QVBoxLayout(m_routeMap);
    mapa->setContentsMargins(8, 10, 8, 10);
    // Six labels in three pairs: each even index holds a heading (back, step or next text) and the
    // odd index after it holds the bold caption below. Stretches go after i = 1 and i = 3 but not
    // after the last pair, so the three pairs spread from top to bottom.
    for (int i = 0; i < 6; ++i) {
        m_routeLabels[i] = rotulo(m_routeMap);
        m_routeLabels[i]->setWordWrap(true);
        if (i % 2 == 1) {
            QFont f = m_routeLabels[i]->font();
            f.setBold(true);
            m_routeLabels[i]->setFont(f);
        }
        mapa->addWidget(m_routeLabels[i]);
        if (i % 2 == 1 && i < 5)
            mapa->addStretch(1);
    }
    // Stays hidden until setStepsRouteMap is called; refreshRouteMap checks isHidden and does
    // nothing before then.
    m_routeMap->hide();
    meio->addWidget(m_routeMap);
    m_stack = new QStackedWidget(this);
    m_stack->setObjectName(QStringLiteral("wizPages"));
    // Stretch factor 1 gives the page stack all the width left by the route map's fixed 150
    // pixels.
    meio->addWidget(m_stack, 1);
    raiz->addLayout(meio, 1);

    auto* linhaBaixo = new QFrame(this);
    linhaBaixo->setFrameShape(QFrame::HLine);
    linhaBaixo->setFrameShadow(QFrame::Sunken);
    raiz->addWidget(linhaBaixo);
    m_bar = new QFrame(this);
    m_bar->setObjectName(QStringLiteral("wizButtonBar"));
    m_bar->setFixedHeight(42);
    auto* barra = new QHBoxLayout(m_bar);
    barra->setContentsMargins(8, 6, 8, 6);
    barra->setSpacing(6);
    // Indexed like kOrdem: 0 start, 1 back, 2 next, 3 finish, 4 cancel. Cancel is the only text
    // without an & mnemonic.
    const char* nomes[5] = {"wizStart", "wizBack", "wizNext", "wizFinish", "wizCancel"};
    const QString textos[5] = {QStringLiteral("&Reiniciar"), QStringLiteral("< &Voltar"), QStringLiteral("&Avançar >"),
                               QStringLiteral("&Finalizar"), QStringLiteral("Cancelar")};
    for (int i = 0; i < 5; ++i) {
        auto* b = new QPushButton(textos[i], m_bar);
        b->setObjectName(QString::fromLatin1(nomes[i]));
        // With autoDefault off, a button that takes focus inside a dialog does not become the
        // default button that Enter would press.
        b->setAutoDefault(false);
        b->setMinimumWidth(80);
        m_buttons[i] = b;
    }
    // Start sits alone at the left. Back, next and finish are grouped at the right, and cancel is
    // set 10 pixels beyond them.
    barra->addWidget(m_buttons[0]);
    barra->addStretch(1);
    barra->addWidget(m_buttons[1]);
    barra->addWidget(m_buttons[2]);
    barra->addWidget(m_buttons[3]);
    barra->addSpacing(10);
    barra->addWidget(m_buttons[4]);
    raiz->addWidget(m_bar);

    // An error in a page's hook ends that press in the error box; the
    // wizard stays where it was.
    connect(m_buttons[0], &QPushButton::clicked, this, guarded([this] { start(); }));
    connect(m_buttons[1], &QPushButton::clicked, this, guarded([this] { back(); }));
    connect(m_buttons[2], &QPushButton::clicked, this, guarded([this] { next(); }));
    connect(m_buttons[3], &QPushButton::clicked, this, guarded([this] { finish(); }));
    connect(m_buttons[4], &QPushButton::clicked, this, guarded([this] { cancel(); }));

    // The filter is installed on the top-level window, so key presses reaching the window are seen
    // by eventFilter.
    parent->window()->installEventFilter(this);
    // There are no pages yet, so refresh hides and disables all five buttons.
    refresh();
}

WizardPage* Wizard::addPage(const QString& objectName, const QString& title, const QString& subtitle)
{
    // The page's parent is the stack. m_pages and the stack only ever append, so an index in
    // m_pages is the same page's index in the stack.
    auto* p = new WizardPage(this, m_stack);
    p->setObjectName(objectName);
    // Assigns the members directly instead of calling the setters, which avoids a refresh per
    // field; one refresh follows at the end.
    p->m_title = title;
    p->m_subtitle = subtitle;
    m_pages.append(p);
    m_stack->addWidget(p);
    // The first page becomes current without going through moveTo, so no onEnter runs and
    // currentPageChanged is not emitted for it.
    if (m_current < 0) {
        m_current = 0;
        m_stack->setCurrentWidget(p);
    }
    refresh();
    return p;
}

QPushButton* Wizard::button(WizardButton which) const
{
    return m_buttons[posicao(which)];
}

void Wizard::setButtonCaption(WizardButton which, const QString& caption)
{
    button(which)->setText(caption);
}

void Wizard::setButtonBarHeight(int pixels)
{
    m_bar->setFixedHeight(pixels);
}

void Wizard::setHeaderHeight(int pixels)
{
    m_header->setFixedHeight(pixels);
}

// stepFormat receives two arguments in refreshRouteMap: the one-based current step and then the
// page count.
void Wizard::setStepsRouteMap(const QString& backText, const QString& stepFormat, const QString& nextText)
{
    m_routeBack = backText;
    m_routeStep = stepFormat;
    m_routeNext = nextText;
    m_routeMap->show();
    refresh();
}

void Wizard::refresh()
{
    // With no pages, m_current is -1 and p is null, so both flag sets are empty and every button
    // is hidden and disabled.
    WizardPage* p = currentPage();
    m_titleLabel->setText(p ? p->title() : QString());
    m_subtitleLabel->setText(p ? p->subtitle() : QString());
    const WizardButtons visiveis = p ? p->visibleButtons() : WizardButtons();
    WizardButtons ativos = p ? p->enabledButtons() : WizardButtons();
    // Back and Next are cleared after the page's flags are read. With three pages and m_current 2,
    // Next is disabled even though the page enables it; with a single page, both are.
    if (m_current <= 0)
        ativos.setFlag(WizardButton::Back, false);
    if (m_current >= m_pages.size() - 1)
        ativos.setFlag(WizardButton::Next, false);
    for (int i = 0; i < 5; ++i) {
        // Visibility and enablement are set independently, so a button may show disabled, and an
        // enabled flag has no effect on a hidden button.
        m_buttons[i]->setVisible(visiveis.testFlag(kOrdem[i]));
        m_buttons[i]->setEnabled(ativos.testFlag(kOrdem[i]));
    }
    refreshRouteMap();
}

void Wizard::refreshRouteMap()
{
    if (m_routeMap->isHidden())
        return;
    const bool temAnterior = m_current > 0;
    // m_current >= 0 matters only with no pages: then -1 < size - 1 would be -1 < -1, which is
    // false anyway, but the check keeps at() from being reached.
    const bool temProxima = m_current >= 0 && m_current < m_pages.size() - 1;
    m_routeLabels[0]->setText(temAnterior ? m_routeBack : QString());
    m_routeLabels[1]->setText(temAnterior ? m_pages.at(m_current - 1)->caption() : QString());
    // With "Passo %1 de %2" on the second of four pages, this gives "Passo 2 de 4".
    m_routeLabels[2]->setText(m_current >= 0 ? m_routeStep.arg(m_current + 1).arg(m_pages.size()) : QString());
    m_routeLabels[3]->setText(currentPage() ? currentPage()->caption() : QString());
    m_routeLabels[4]->setText(temProxima ? m_routeNext : QString());
    m_routeLabels[5]->setText(temProxima ? m_pages.at(m_current + 1)->caption() : QString());
}

bool Wizard::moveTo(int index, WizardMove move)
{
    // Rejects out-of-range indices, including the -1 that indexOf returns for a page not in this
    // wizard. Also rejects any move asked for while another is running.
    if (index < 0 || index >= m_pages.size() || m_moving)
        return false;
    WizardPage* de = currentPage();
    // Moving to the page already current is refused, except with Start, which runs the leave and
    // enter hooks again even on the first page.
    if (de && index == m_current && move != WizardMove::Start)
        return false;
    // A hook that opens a box lets events through; a second press meanwhile
    // does not start a second move.
    m_moving = true;
    // Scope guard: m_moving is cleared on every return below, including a refusing onLeave and an
    // exception thrown by a hook.
    struct Fim {
        bool& f;
        ~Fim() { f = false; }
    } fim{m_moving};
    // A false answer leaves m_current and the stack untouched, so the wizard stays where it was.
    if (de && de->onLeave && !de->onLeave(move))
        return false;
    // m_current, the stack and the header change before onEnter runs, so the entering hook already
    // sees its own title and buttons and may focus its fields.
    m_current = index;
    WizardPage* para = m_pages.at(index);
    m_stack->setCurrentWidget(para);
    refresh();
    if (para->onEnter)
        para->onEnter(move);
    // Emitted while m_moving is still true, so a slot that tries to move again gets false.
    emit currentPageChanged(para);
    return true;
}

bool Wizard::setCurrentPage(WizardPage* page)
{
    return moveTo(m_pages.indexOf(page), WizardMove::Jump);
}

bool Wizard::next()
{
    if (!currentPage() || m_current >= m_pages.size() - 1)
        return false;
    return moveTo(m_current + 1, WizardMove::Next);
}

bool Wizard::back()
{
    if (m_current <= 0)
        return false;
    return moveTo(m_current - 1, WizardMove::Back);
}

bool Wizard::start()
{
    // onStart is consulted before moveTo, so it can veto before the current page's onLeave(Start)
    // is asked.
    if (m_pages.isEmpty() || m_moving)
        return false;
    if (onStart && !onStart())
        return false;
    return moveTo(0, WizardMove::Start);
}

void Wizard::finish()
{
    WizardPage* p = currentPage();
    if (!p || m_moving)
        return;
    // Only the current page's onFinish is consulted. Finish does not change pages, so no onLeave
    // runs.
    if (p->onFinish && !p->onFinish())
        return;
    // finished is emitted even when the window is not a dialog; in that case nothing closes.
    emit finished();
    closeWindow(ResultadoFinalizar);
}

void Wizard::cancel()
{
    if (m_moving)
        return;
    // No page hook runs on cancel; only the wizard's onCancel can keep the window open.
    if (onCancel && !onCancel())
        return;
    emit cancelled();
    closeWindow(ResultadoCancelar);
}

void Wizard::closeWindow(int result)
{
    // Only a visible QDialog is closed; for any other window the signals alone report the outcome.
    if (auto* d = qobject_cast<QDialog*>(window()); d && d->isVisible())
        d->done(result);
}

bool Wizard::eventFilter(QObject* watched, QEvent* event)
{
    // Only key presses delivered to the top-level window are examined, and only while Esc
    // cancelling is on.
    if (watched == window() && event->type() == QEvent::KeyPress && m_escapeCancels) {
        auto* k = static_cast<QKeyEvent*>(event);
        QPushButton* c = button(WizardButton::Cancel);
        if (k->key() == Qt::Key_Escape && k->modifiers() == Qt::NoModifier && c->isVisible() && c->isEnabled()) {
            // Esc with no modifier clicks the button rather than calling cancel, so it takes the
            // same guarded path as a mouse press, and only while the current page shows and
            // enables Cancel.
            c->click();
            // Consuming the event stops the dialog's own Esc handling from also closing the
            // window.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace ui

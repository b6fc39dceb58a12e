#pragma once
// A wizard: pages shown one at a time, each under a white header with its
// title and subtitle, and a bar of buttons at the bottom (start, back, next,
// finish, cancel). Stands for the wizard control of the Windows component
// pack the windows were designed with: a window places one Wizard over its
// client area, adds its pages and puts its controls on them.
//
//     auto* w = new ui::Wizard(this);                   // fills the window
//     ui::WizardPage* p = w->addPage("pagPeso", "Título", "Subtítulo");
//     p->setVisibleButtons(ui::WizardButton::Back | ui::WizardButton::Finish);
//     p->onLeave = [this](ui::WizardMove m) { return m != ui::WizardMove::Next || confere(); };
//     p->onFinish = [this] { grava(); return true; };   // the window closes with done(1)
//
// Each page says which buttons it shows and which of them are enabled (both
// may change while the wizard runs); back is disabled on the first page and
// next on the last whatever the page says. The hooks of a page:
//   onEnter(move)  after the page became the current one (focus may go to a
//                  field of it);
//   onLeave(move)  before another page takes its place; false stays on it
//                  (a refused check);
//   onFinish()     the finish button pressed on it; false stops the
//                  wizard's own finishing (the page refused, or closed the
//                  window itself).
// The wizard's own hooks: onStart (the start button; false stops it) and
// onCancel (false keeps the window open).
//
// Finishing emits finished() and, when the wizard's window is a QDialog,
// closes it with done(ResultadoFinalizar) = 1. Cancel emits cancelled() and
// closes it with done(ResultadoCancelar) = 2. Esc presses cancel while it
// shows and is enabled (setEscapeCancels(false) turns that off). Enter as
// Tab is the window's own (ui::installEnterAsTab).

#include <QFlags>
#include <QList>
#include <QString>
#include <QWidget>
#include <functional>

class QFrame;
class QLabel;
class QPushButton;
class QStackedWidget;

namespace ui {

enum class WizardButton { Start = 0x1, Back = 0x2, Next = 0x4, Finish = 0x8, Cancel = 0x10 };
Q_DECLARE_FLAGS(WizardButtons, WizardButton)
Q_DECLARE_OPERATORS_FOR_FLAGS(WizardButtons)

// How the current page is being changed.
enum class WizardMove {
    Next,   // "&Avançar >"
    Back,   // "< &Voltar"
    Start,  // the start button: back to the first page
    Jump,   // setCurrentPage() from the program
};

class Wizard;

class WizardPage : public QWidget {
    Q_OBJECT
public:
    // Back, next and cancel: the standard bar of a page.
    static constexpr WizardButtons BotoesPadrao = WizardButton::Back | WizardButton::Next | WizardButton::Cancel;

    QString title() const { return m_title; }
    void setTitle(const QString& title);
    QString subtitle() const { return m_subtitle; }
    void setSubtitle(const QString& subtitle);
    // The page's short name in the route map (its title when not set).
    QString caption() const { return m_caption.isEmpty() ? m_title : m_caption; }
    void setCaption(const QString& caption);

    WizardButtons visibleButtons() const { return m_visible; }
    void setVisibleButtons(WizardButtons buttons);
    WizardButtons enabledButtons() const { return m_enabled; }
    void setEnabledButtons(WizardButtons buttons);
    void setButtonEnabled(WizardButton button, bool enabled);

    std::function<void(WizardMove)> onEnter;
    std::function<bool(WizardMove)> onLeave;
    std::function<bool()> onFinish;

    Wizard* wizard() const { return m_wizard; }

private:
    friend class Wizard;
    WizardPage(Wizard* wizard, QWidget* parent);

    Wizard* m_wizard;
    QString m_title;
    QString m_subtitle;
    QString m_caption;
    WizardButtons m_visible = BotoesPadrao;
    WizardButtons m_enabled = WizardButton::Start | WizardButton::Back | WizardButton::Next | WizardButton::Finish |
                              WizardButton::Cancel;
};

class Wizard : public QWidget {
    Q_OBJECT
public:
    static constexpr int ResultadoFinalizar = 1;
    static constexpr int ResultadoCancelar = 2;

    // Placed in `parent` and filling it (a layout of its own in the parent).
    explicit Wizard(QWidget* parent);

    // A new page at the end, with its objectName; the first page added is
    // the current one.
    WizardPage* addPage(const QString& objectName, const QString& title, const QString& subtitle = {});
    int count() const { return m_pages.size(); }
    WizardPage* page(int index) const { return m_pages.value(index); }
    int indexOf(const WizardPage* page) const { return m_pages.indexOf(const_cast<WizardPage*>(page)); }
    WizardPage* currentPage() const { return m_pages.value(m_current); }
    int currentIndex() const { return m_current; }

    // Makes `page` the current one (leave and enter hooks with Jump; a
    // refusing leave hook keeps the current page). True when it moved.
    bool setCurrentPage(WizardPage* page);

    // What the buttons do; the program may call them too.
    bool next();
    bool back();
    bool start();
    void finish();
    void cancel();

    QPushButton* button(WizardButton which) const;
    void setButtonCaption(WizardButton which, const QString& caption);
    void setButtonBarHeight(int pixels);
    void setHeaderHeight(int pixels);
    void setEscapeCancels(bool on) { m_escapeCancels = on; }

    // A route map of steps at the left: `backText` over the previous page's
    // caption, `stepFormat` ("Passo %1 de %2") over the current page's,
    // `nextText` over the next page's. Not shown unless set.
    void setStepsRouteMap(const QString& backText, const QString& stepFormat, const QString& nextText);

    std::function<bool()> onStart;
    std::function<bool()> onCancel;

    // The header's labels (tests, screenshots).
    QLabel* titleLabel() const { return m_titleLabel; }
    QLabel* subtitleLabel() const { return m_subtitleLabel; }

    // Shows the current page's header and buttons again (after a page
    // changed its title or buttons; done by the pages themselves).
    void refresh();

signals:
    void currentPageChanged(ui::WizardPage* page);
    void finished();
    void cancelled();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool moveTo(int index, WizardMove move);
    void closeWindow(int result);
    void refreshRouteMap();

    QList<WizardPage*> m_pages;
    int m_current = -1;
    bool m_moving = false;
    bool m_escapeCancels = true;

    QFrame* m_header = nullptr;
    QLabel* m_titleLabel = nullptr;
    QLabel* m_subtitleLabel = nullptr;
    QStackedWidget* m_stack = nullptr;
    QFrame* m_bar = nullptr;
    QPushButton* m_buttons[5] = {};
    QFrame* m_routeMap = nullptr;
    QLabel* m_routeLabels[6] = {};
    QString m_routeBack, m_routeStep, m_routeNext;
};

} // namespace ui

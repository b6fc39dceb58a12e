#pragma once
// How windows live:
// - created on first use into their global variable (only when it is empty),
// - shown modally,
// - freed when they close, after the caller's handler has read their modal
//   result and public fields (the window is deleted once control returns to
//   the event loop),
// - clearing their global variable when destroyed.
//
//     TfrmSobre* frmSobre = nullptr;                    // the global variable
//     ...
//     ui::showModalOnce(frmSobre, this);                // create if empty, show, free
//
//     ui::createOnce(frmPaciente, this);                // create if empty
//     frmPaciente->Selecionar(codigo);
//     int r = ui::showModal(frmPaciente);               // show; freed afterwards
//
// Modal windows derive from QDialog (ui::Dialog adds the close guard); the
// modal result is QDialog's result: done(1), done(2), ... or accept()/reject().
//
// Tests answer modal windows without timers: a ModalRunner installed with
// ScopedModalRunner receives every window instead of its event loop.

#include <QDialog>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <type_traits>
#include <utility>

namespace ui {

// Creates T(parent) into `global` when it is empty; wires the clearing of
// `global` when the window is destroyed. Returns the window.
// A window whose modal run has ended is on its way out: the next use makes a
// new one.
inline bool isBeingFreed(const QObject* window)
{
    return window && window->property("selkoFreedAfterModal").toBool();
}

template <class T, class... Args>
T* createOnce(T*& global, Args&&... args)
{
    if (!global || isBeingFreed(global)) {
        T* w = new T(std::forward<Args>(args)...);
        global = w;
        T** slot = &global;
        QObject::connect(w, &QObject::destroyed, [slot, w] {
            if (*slot == w)
                *slot = nullptr;
        });
    }
    return global;
}

// Runs a modal window (its own event loop, or the installed runner) and
// frees it afterwards; returns its modal result.
int execModal(QDialog* dialog);

template <class T>
int showModal(T* window)
{
    static_assert(std::is_base_of_v<QDialog, T>, "a modal window is a QDialog");
    return execModal(window);
}

// A modal window that lives on after it closes, only hidden (a window
// created once and kept while the program runs, which opens again as it was
// left): runs it like showModal and never frees it.
int execModalKept(QDialog* dialog);

template <class T>
int showModalKept(T* window)
{
    static_assert(std::is_base_of_v<QDialog, T>, "a modal window is a QDialog");
    return execModalKept(window);
}

// createOnce + showModal; init (optional) runs between them, with the window.
template <class T, class Init>
    requires std::is_invocable_v<Init, T&>
int showModalOnce(T*& global, QWidget* parent, Init&& init)
{
    T* w = createOnce(global, parent);
    std::forward<Init>(init)(*w);
    return showModal(w);
}

template <class T>
int showModalOnce(T*& global, QWidget* parent = nullptr)
{
    return showModal(createOnce(global, parent));
}

// A window shown without modality (the splash, a tool window): created into
// its global variable when empty, shown (or brought forward), freed when it
// closes.
template <class T>
T* showModelessOnce(T*& global, QWidget* parent = nullptr)
{
    T* w = createOnce(global, parent);
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->show();
    w->raise();
    w->activateWindow();
    return w;
}

// ---- The seam for tests -------------------------------------------------------
// A runner gets each modal window, already shown, in place of its event loop:
// it fills fields, presses buttons (which call done()), and returns. The
// window's result is the modal result; a window the runner leaves open is
// rejected. Returns the previous runner; an empty function restores the real
// event loop.
using ModalRunner = std::function<void(QDialog&)>;
ModalRunner setModalRunner(ModalRunner runner);

class ScopedModalRunner {
public:
    explicit ScopedModalRunner(ModalRunner runner) : m_previous(setModalRunner(std::move(runner))) {}
    ~ScopedModalRunner() { setModalRunner(std::move(m_previous)); }
    ScopedModalRunner(const ScopedModalRunner&) = delete;
    ScopedModalRunner& operator=(const ScopedModalRunner&) = delete;

private:
    ModalRunner m_previous;
};

// Deletes the windows freed so far (tests: what the event loop would do).
void processDeferredDeletes();

// ---- Dialog -------------------------------------------------------------------
// A modal window that refuses to be closed by Esc or by the window manager's
// close box while its close guard says no (an edit is open), or always when
// it has no close box. done(), accept() and reject() called by the program
// itself (its own buttons) always close it; Esc and the close box go through
// tryReject().
class Dialog : public QDialog {
    Q_OBJECT
public:
    explicit Dialog(QWidget* parent = nullptr, Qt::WindowFlags flags = {});

    // May the user close the window now (Esc, close box)?
    void setCloseGuard(std::function<bool()> canClose) { m_canClose = std::move(canClose); }
    // No close box: the window closes only through its own buttons. Call it
    // before the window is shown (changing window flags hides a shown window).
    void setCloseBox(bool on);
    bool hasCloseBox() const { return m_closeBox; }
    // What Esc and the close box do when allowed: reject() unless changed.
    void setUserCloseAction(std::function<void()> action) { m_userClose = std::move(action); }
    bool userMayClose() const;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    std::function<bool()> m_canClose;
    std::function<void()> m_userClose;
    bool m_closeBox = true;
    bool m_closingByUser = false;
};

// ---- Hourglass ------------------------------------------------------------------
// Shows the hourglass while it lives, restored on every way out (also when
// an error leaves the block). Nests.
class WaitCursor {
public:
    WaitCursor();
    ~WaitCursor();
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

} // namespace ui

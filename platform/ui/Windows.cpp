/*
 * Runs modal dialogs, either through their own exec() or through an installed runner (tests), and
 * optionally frees them afterwards. A freed dialog is marked by a property that isBeingFreed
 * reads, so createOnce builds a new window before the deferred delete has run. Dialog sends Esc
 * and the close box through userMayClose and an optional user close action. WaitCursor pushes and
 * pops the application's override cursor.
 */
#include "platform/ui/Windows.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>

namespace ui {

namespace {
// Empty means the real exec() loop.
ModalRunner g_runner;
}

ModalRunner setModalRunner(ModalRunner runner)
{
    ModalRunner previous = std::move(g_runner);
    g_runner = std::move(runner);
    return previous;
}

namespace {

int runModal(QDialog* dialog, bool freeAfterwards)
{
    QPointer<QDialog> guard(dialog);
    // Freed after the caller has read what it needs, not inside exec().
    dialog->setAttribute(Qt::WA_DeleteOnClose, false);
    int result = QDialog::Rejected;
    if (g_runner) {
        // A runner that never calls done() leaves result 0, which is Rejected.
        dialog->setResult(0);
        dialog->setWindowModality(Qt::ApplicationModal);
        dialog->show();
        g_runner(*dialog);
        // The runner may have deleted the dialog; a dialog still shown is rejected.
        if (guard && dialog->isVisible())
            dialog->done(QDialog::Rejected);
        result = guard ? dialog->result() : int(QDialog::Rejected);
    } else {
        result = dialog->exec();
    }
    if (guard && freeAfterwards) {
        // Marked before deleteLater, so a createOnce call made before the deletion makes a fresh
        // window.
        dialog->setProperty("selkoFreedAfterModal", true);
        dialog->deleteLater();
    }
    return result;
}

} // namespace

int execModal(QDialog* dialog)
{
    return runModal(dialog, true);
}

int execModalKept(QDialog* dialog)
{
    return runModal(dialog, false);
}

void processDeferredDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

Dialog::Dialog(QWidget* parent, Qt::WindowFlags flags)
    : QDialog(parent, flags)
{
}

void Dialog::setCloseBox(bool on)
{
    m_closeBox = on;
    setWindowFlag(Qt::WindowCloseButtonHint, on);
    // Qt removes the close button only when CustomizeWindowHint is set as well.
    if (!on)
        setWindowFlag(Qt::CustomizeWindowHint, true);
}

bool Dialog::userMayClose() const
{
    return m_closeBox && (!m_canClose || m_canClose());
}

void Dialog::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        if (userMayClose()) {
            if (m_userClose)
                m_userClose();
            else
                reject();
        }
        // Accepted even when refused, so QDialog's own Esc handling does not reject the dialog.
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

void Dialog::closeEvent(QCloseEvent* e)
{
    if (!userMayClose()) {
        e->ignore();
        return;
    }
    if (m_userClose) {
        m_userClose();
        // The user close action may keep the window open, for example after a refusal. The event
        // is then ignored.
        if (isVisible())
            e->ignore();
        return;
    }
    QDialog::closeEvent(e);
}

WaitCursor::WaitCursor()
{
    // Qt stacks override cursors, so nested WaitCursors each push one and pop one.
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

WaitCursor::~WaitCursor()
{
    QApplication::restoreOverrideCursor();
}

} // namespace ui

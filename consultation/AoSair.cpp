/*
 * Implements the focus and key hooks of AoSair.h as small event filters parented to the control.
 * Each filter watches only that control, runs its handler through ui::runGuarded and returns
 * false, so the event still reaches the control. As children, the filters go when the control is
 * deleted. The focus filters carry an object name so that desligaAoSairEntrar can find and delete
 * them; the key filters have none and stay.
 */
#include "consultation/AoSair.h"

#include "platform/ui/Errors.h"

#include <QEvent>
#include <QKeyEvent>
#include <QObject>
#include <QWidget>

namespace consulta {

namespace {

class FiltroFoco : public QObject {
public:
    // The QObject parent makes the control own the filter, and eventFilter compares watched with
    // this parent.
    FiltroFoco(QWidget* controle, QEvent::Type tipo, std::function<void()> handler)
        : QObject(controle), m_tipo(tipo), m_handler(std::move(handler))
    {
        setObjectName(QStringLiteral("consulta::FiltroFoco"));
        controle->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == m_tipo && watched == parent())
            ui::runGuarded(m_handler);
        return false;
    }

private:
    QEvent::Type m_tipo;
    std::function<void()> m_handler;
};

class FiltroTecla : public QObject {
public:
    FiltroTecla(QWidget* controle, std::function<void()> handler)
        : QObject(controle), m_handler(std::move(handler))
    {
        controle->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress && watched == parent()) {
            const QString t = static_cast<QKeyEvent*>(event)->text();
            // A key counts when its text starts with Backspace or with a printable character other
            // than Tab. Enter, Esc, the arrows and the modifiers give no printable first character
            // and are ignored.
            const QChar c = t.isEmpty() ? QChar() : t.at(0);
            if (!t.isEmpty() && (c == QLatin1Char('\b') || (c.isPrint() && c != QLatin1Char('\t'))))
                ui::runGuarded(m_handler);
        }
        return false;
    }

private:
    std::function<void()> m_handler;
};

} // namespace

void aoDigitar(QWidget* controle, std::function<void()> handler)
{
    new FiltroTecla(controle, std::move(handler));
}

void aoSair(QWidget* controle, std::function<void()> handler)
{
    new FiltroFoco(controle, QEvent::FocusOut, std::move(handler));
}

void aoEntrar(QWidget* controle, std::function<void()> handler)
{
    new FiltroFoco(controle, QEvent::FocusIn, std::move(handler));
}

// findChildren searches the whole tree, so it also finds the filters of controls nested in group
// boxes or tabs.
void desligaAoSairEntrar(QWidget* janela)
{
    // A deleted filter is taken off its control.
    qDeleteAll(janela->findChildren<QObject*>(QStringLiteral("consulta::FiltroFoco")));
}

} // namespace consulta

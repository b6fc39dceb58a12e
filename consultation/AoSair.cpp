#include "consultation/AoSair.h"

#include "platform/ui/Errors.h"

#include <QEvent>
#include <QObject>
#include <QWidget>

namespace consulta {

namespace {

class FiltroFoco : public QObject {
public:
    FiltroFoco(QWidget* controle, QEvent::Type tipo, std::function<void()> handler)
        : QObject(controle), m_tipo(tipo), m_handler(std::move(handler))
    {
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

} // namespace

void aoSair(QWidget* controle, std::function<void()> handler)
{
    new FiltroFoco(controle, QEvent::FocusOut, std::move(handler));
}

void aoEntrar(QWidget* controle, std::function<void()> handler)
{
    new FiltroFoco(controle, QEvent::FocusIn, std::move(handler));
}

} // namespace consulta

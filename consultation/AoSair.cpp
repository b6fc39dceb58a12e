#include "consultation/AoSair.h"

#include "platform/ui/Errors.h"

#include <QEvent>
#include <QObject>
#include <QWidget>

namespace consulta {

namespace {

class FiltroSaida : public QObject {
public:
    FiltroSaida(QWidget* controle, std::function<void()> handler)
        : QObject(controle), m_handler(std::move(handler))
    {
        controle->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::FocusOut && watched == parent())
            ui::runGuarded(m_handler);
        return false;
    }

private:
    std::function<void()> m_handler;
};

} // namespace

void aoSair(QWidget* controle, std::function<void()> handler)
{
    new FiltroSaida(controle, std::move(handler));
}

} // namespace consulta

#include "consultation/AoSair.h"

#include "platform/ui/Errors.h"

#include <QEvent>
#include <QKeyEvent>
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
    new FiltroSaida(controle, std::move(handler));
}

} // namespace consulta

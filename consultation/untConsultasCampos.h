#pragma once
// Small builders for the consultation window's tabs: labelled rows of
// numeric fields, read-only fields, warning lights.

#include "platform/ui/Fields.h"
#include "platform/ui/Formats.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QIcon>
#include <QPixmap>
#include <QPolygonF>
#include <QPushButton>

#include <cmath>

namespace consulta {

// A numeric field with its objectName; read-only with the read-only colour
// until the window's state makes it editable.
inline ui::NumberEdit* campoNumerico(const QString& nome, QWidget* parent, int decimais = 2,
                                     const QString& formato = QStringLiteral(",0.00"))
{
    auto* e = new ui::NumberEdit(parent);
    e->setObjectName(nome);
    e->setDecimals(decimais);
    e->setDisplayFormat(decimais == 0 ? QStringLiteral("0") : formato);
    e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    ui::setEditable(e, false);
    return e;
}

// The value a number field shows: its value rounded to the field's decimals
// ("94,004" is shown, classified and stored as 94,00); a whole-number field
// holding a typed fraction shows it as typed; no number is 0. What the
// window classifies and what it stores of a typed field.
inline double valorMostrado(const ui::NumberEdit* e)
{
    if (e->decimals() == 0 && e->text().contains(QLatin1Char(',')))
        return ui::numberOrZero(e->text());
    const double v = e->value();
    return std::isfinite(v) ? ui::roundHalfAwayFromZero(v, e->decimals()) : 0.0;
}

// A field that only shows (computed or copied values, references); it is
// never a tab stop.
inline void somenteExibe(QWidget* e)
{
    e->setFocusPolicy(Qt::ClickFocus);
}

inline QLineEdit* campoReferencia(const QString& nome, QWidget* parent)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(nome);
    ui::setEditable(e, false);
    somenteExibe(e);
    return e;
}

inline QLabel* rotuloPlano(const QString& texto, QWidget* parent)
{
    auto* l = new QLabel(texto, parent);
    l->setTextFormat(Qt::PlainText);
    return l;
}

// The small round blue light beside a classified value; hidden until the
// value lies outside its reference.
inline QLabel* luzAviso(const QString& nome, QWidget* parent)
{
    QPixmap pm(12, 12);
    pm.fill(Qt::transparent);
    {
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(QColor(0, 90, 255));
        p.setPen(QColor(0, 40, 140));
        p.drawEllipse(QRectF(1, 1, 10, 10));
    }
    auto* l = new QLabel(parent);
    l->setObjectName(nome);
    l->setPixmap(pm);
    l->setFixedSize(12, 12);
    l->hide();
    return l;
}

// The glyphs of the tabs' small buttons, drawn by the program.
enum class Glifo { Grafico, Referencia, Assistente, Historico };
inline QIcon glifo(Glifo g)
{
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    switch (g) {
    case Glifo::Grafico: // three bars and a rising line
        p.fillRect(QRect(2, 9, 3, 6), QColor(0, 90, 200));
        p.fillRect(QRect(7, 6, 3, 9), QColor(0, 90, 200));
        p.fillRect(QRect(12, 3, 3, 12), QColor(0, 90, 200));
        p.setPen(QPen(QColor(200, 0, 0), 1.5));
        p.drawLine(QPointF(1, 8), QPointF(15, 1));
        break;
    case Glifo::Referencia: // a small table with a navy head
        p.setPen(QColor(60, 60, 60));
        p.setBrush(QColor(240, 251, 255));
        p.drawRect(QRectF(1.5, 1.5, 13, 13));
        p.fillRect(QRectF(2, 2, 12, 3.5), QColor(0, 0, 128));
        p.drawLine(QPointF(1.5, 8.5), QPointF(14.5, 8.5));
        p.drawLine(QPointF(1.5, 11.5), QPointF(14.5, 11.5));
        p.drawLine(QPointF(7.5, 5.5), QPointF(7.5, 14.5));
        break;
    case Glifo::Assistente: // a wand with a star
        p.setPen(QPen(QColor(90, 60, 20), 2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(2, 14), QPointF(10, 6));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(240, 180, 0));
        p.drawPolygon(QPolygonF({QPointF(12, 0.5), QPointF(13.2, 3.3), QPointF(15.8, 4), QPointF(13.6, 5.6),
                                 QPointF(14.2, 8.5), QPointF(12, 6.9), QPointF(9.8, 8.5), QPointF(10.4, 5.6),
                                 QPointF(8.2, 4), QPointF(10.8, 3.3)}));
        break;
    case Glifo::Historico: // a sheet with lines
        p.setPen(QColor(60, 60, 60));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(2.5, 0.5, 11, 15));
        for (int y = 4; y <= 12; y += 3)
            p.drawLine(QPointF(4.5, y + 0.5), QPointF(11.5, y + 0.5));
        break;
    }
    p.end();
    return QIcon(pm);
}

// A small square button with a glyph, never the default button. The chart
// and reference buttons stand beside the fields of a row and are reached by
// the mouse: Enter and Tab go from input to input past them.
inline QPushButton* botaoGlifo(const QString& nome, Glifo g, QWidget* parent)
{
    auto* b = new QPushButton(parent);
    b->setObjectName(nome);
    b->setIcon(glifo(g));
    b->setFixedSize(22, 22);
    b->setAutoDefault(false);
    if (g == Glifo::Grafico || g == Glifo::Referencia)
        somenteExibe(b);
    return b;
}

} // namespace consulta

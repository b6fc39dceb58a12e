#pragma once
// Small builders for the consultation window's tabs: labelled rows of
// numeric fields, read-only fields, warning lights.

#include "platform/ui/Fields.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>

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

} // namespace consulta

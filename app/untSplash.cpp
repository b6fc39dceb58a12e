/*
 * Builds the borderless, always-on-top splash with a wait cursor. White labels are stacked over a
 * vertical green gradient: the title and base text at the top, then the version, an initially
 * empty status line and the running system's description at the bottom. A stretch pushes the
 * bottom group down. The window centres itself on the primary screen.
 */
#include "app/untSplash.h"

#include "app/untSistemaOperacional.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>

TfrmSplash* frmSplash = nullptr;

TfrmSplash::TfrmSplash(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("frmSplash"));
    setFixedSize(455, 256);
    setCursor(Qt::WaitCursor);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(18, 18, 18, 10);
    // Each label is plain text in Arial and white, with a transparent background so the gradient
    // shows through. Labels are added to the layout in call order, so the order of calls is their
    // top-to-bottom order.
    auto label = [this, layout](const char* name, const QString& text, int size, bool bold) {
        auto* l = new QLabel(text, this);
        l->setObjectName(QString::fromLatin1(name));
        l->setTextFormat(Qt::PlainText);
        QFont f(QStringLiteral("Arial"), size);
        f.setBold(bold);
        l->setFont(f);
        l->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
        layout->addWidget(l);
        return l;
    };
    lblTitulo = label("lblTitulo", QStringLiteral("Sistema para Elaboração de Plano Alimentar"), 14, true);
    lblBase = label("lblBase",
                    QStringLiteral("Base para o Desenvolvimento do Programa\nGUIA ALIMENTAR PARA A POPULAÇÃO BRASILEIRA"),
                    9, false);
    layout->addStretch(1);
    lblVersao = label("lblVersao", QStringLiteral("v 1.7.3"), 9, false);
    lblStatus = label("lblStatus", QString(), 9, true);
    // The description is read once here and stays fixed for the life of the splash.
    lblWindowsVersao = label("lblWindowsVersao", DescricaoSistemaOperacional(), 8, false);
    lblWindowsVersao->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    if (QScreen* s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
}

void TfrmSplash::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // The whole rectangle is refilled on every paint, so no base painting is needed.
    QLinearGradient g(0, 0, 0, height());
    g.setColorAt(0, QColor(0, 92, 75));
    g.setColorAt(1, QColor(90, 160, 70));
    p.fillRect(rect(), g);
}

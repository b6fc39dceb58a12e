/*
 * Builds the frameless about dialog: a picture drawn in code, the build label, the credits, the
 * data sources and a close button centred below them. The dialog centres itself on the primary
 * screen, paints a green border over its white background, and closes with result 0. The
 * destructor resets the global frmSobre only when it points at the dialog being destroyed, so it
 * is not left pointing at a deleted window.
 */
#include "app/untSobre.h"

#include "app/Versao.h"

#include "platform/ui/Errors.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

TfrmSobre* frmSobre = nullptr;

namespace {

// Draws a left-to-right green gradient, a white circle holding an "S", and the title to its right.
// For 496 x 86: d = 70, so the circle spans x 14 to 84, the "S" is 23 points, and the title box
// starts at x 100 and is 386 wide.
QPixmap figuraPrograma(int largura, int altura)
{
    // The gradient fill covers the whole pixmap, so its uninitialised contents never show.
    QPixmap pm(largura, altura);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, largura, 0);
    g.setColorAt(0, QColor(0, 92, 75));
    g.setColorAt(1, QColor(120, 190, 90));
    p.fillRect(pm.rect(), g);
    const int d = altura - 16;
    p.setBrush(QColor(255, 255, 255, 230));
    p.setPen(QPen(QColor(0, 92, 75), 3));
    p.drawEllipse(QRect(14, 8, d, d));
    p.setPen(QColor(0, 92, 75));
    p.setFont(QFont(QStringLiteral("Arial"), d / 3, QFont::Bold));
    p.drawText(QRect(14, 8, d, d), Qt::AlignCenter, QStringLiteral("S"));
    p.setPen(Qt::white);
    p.setFont(QFont(QStringLiteral("Arial"), 24, QFont::Bold));
    p.drawText(QRect(d + 30, 0, largura - d - 40, altura), Qt::AlignVCenter | Qt::AlignLeft,
               QStringLiteral("Selko - Nutrição Clínica"));
    return pm;
}

} // namespace

TfrmSobre::TfrmSobre(QWidget* parent) : ui::Dialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("frmSobre"));
    // 508 minus the 6-pixel side margins leaves 496, the width the picture is drawn at.
    setFixedSize(508, 253);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    setAutoFillBackground(true);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 8);
    layout->setSpacing(2);
    imgPrograma = new QLabel(this);
    imgPrograma->setObjectName(QStringLiteral("imgPrograma"));
    imgPrograma->setPixmap(figuraPrograma(496, 86));
    layout->addWidget(imgPrograma);
    // SELKO_VERSAO must expand to a string literal, since it is joined to "Build v." at compile
    // time.
    lblBuild = new QLabel(QStringLiteral("Build v." SELKO_VERSAO), this);
    lblBuild->setObjectName(QStringLiteral("lblBuild"));
    lblBuild->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont negrito = lblBuild->font();
    negrito.setBold(true);
    lblBuild->setFont(negrito);
    layout->addWidget(lblBuild);

    lblCreditos = new QLabel(this);
    lblCreditos->setObjectName(QStringLiteral("lblCreditos"));
    lblCreditos->setTextFormat(Qt::PlainText);
    lblCreditos->setAlignment(Qt::AlignCenter);
    lblCreditos->setWordWrap(true);
    lblCreditos->setText(QStringLiteral(
        "Selko - Sistema para Elaboração de Plano Alimentar para a nutrição clínica.\n"
        "Base: Guia Alimentar para a População Brasileira, Ministério da Saúde."));
    layout->addWidget(lblCreditos);

    // The food composition table asks to be cited wherever its data is shown.
    lblFontes = new QLabel(this);
    lblFontes->setObjectName(QStringLiteral("lblFontes"));
    lblFontes->setTextFormat(Qt::PlainText);
    lblFontes->setAlignment(Qt::AlignCenter);
    lblFontes->setWordWrap(true);
    QFont pequena = lblFontes->font();
    pequena.setPointSizeF(pequena.pointSizeF() * 0.85);
    lblFontes->setFont(pequena);
    lblFontes->setText(QStringLiteral(
        "Composição dos alimentos: NEPA - UNICAMP. Tabela Brasileira de Composição de Alimentos - TACO, "
        "4ª edição revisada e ampliada. Campinas: NEPA - UNICAMP, 2011. "
        "Curvas de IMC por idade: Organização Mundial da Saúde (OMS)."));
    layout->addWidget(lblFontes);
    // The stretch pushes the close button to the bottom of the fixed-size dialog.
    layout->addStretch(1);

    JvXPButton7 = new QPushButton(QStringLiteral("Fechar"), this);
    JvXPButton7->setObjectName(QStringLiteral("JvXPButton7"));
    // Stretches on both sides centre the button horizontally.
    auto* fim = new QHBoxLayout;
    fim->addStretch(1);
    fim->addWidget(JvXPButton7);
    fim->addStretch(1);
    layout->addLayout(fim);

    ui::connectClick(JvXPButton7, this, &TfrmSobre::JvXPButton7Click);
    // Without a primary screen the dialog keeps its default position.
    if (QScreen* s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
}

TfrmSobre::~TfrmSobre()
{
    if (frmSobre == this)
        frmSobre = nullptr;
}

// The frame is drawn after the base paint so it sits on top. The 3-pixel pen is centred on a
// rectangle inset by 1.5, so the stroke runs from the widget's edge inward without being clipped.
void TfrmSobre::paintEvent(QPaintEvent* event)
{
    ui::Dialog::paintEvent(event);
    QPainter p(this);
    p.setPen(QPen(QColor(0, 92, 75), 3));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(1.5, 1.5, width() - 3, height() - 3));
}

void TfrmSobre::JvXPButton7Click()
{
    // Result 0 closes the dialog.
    done(0);
}

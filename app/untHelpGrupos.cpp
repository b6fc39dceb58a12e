/*
 * Shows a food group in a small dialog: a bold title with the group's name above a drawn pyramid
 * of the eight exchange groups, with the chosen group outlined. MostraGrupo is the only way in. It
 * clamps the number, then refreshes both the label and the picture, and ilustracao redraws the
 * picture on every call from Titulos and the reports' group colours. The global frmHelpGrupos
 * points at the live box, and the destructor clears it only while it still points at this one.
 */
#include "app/untHelpGrupos.h"

#include "app/comum/untRelatorioBase.h"
#include "platform/ui/Errors.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

// Cleared by the destructor only when it still names the box being destroyed.
TfrmHelpGrupos* frmHelpGrupos = nullptr;

// Entry g-1 is group g, and ilustracao drops the first six characters of each entry, so every
// title must start with "GRUPO ".
const QStringList TfrmHelpGrupos::Titulos = {
    QStringLiteral("GRUPO 01 - ARROZ, PÃES, MASSAS, BATATA E MANDIOCA"),
    QStringLiteral("GRUPO 02 - FEIJÕES"),
    QStringLiteral("GRUPO 03 - FRUTAS E SUCOS DE FRUTAS NATURAIS"),
    QStringLiteral("GRUPO 04 - LEGUMES E VERDURAS"),
    QStringLiteral("GRUPO 05 - LEITE E DERIVADOS"),
    QStringLiteral("GRUPO 06 - CARNES E OVOS"),
    QStringLiteral("GRUPO 07 - ÓLEOS, GORDURAS E SEMENTES OLEAGINOSAS"),
    QStringLiteral("GRUPO 08 - AÇÚCARES E DOCES"),
};

namespace {

// The picture's size in pixels, and the fixed size of the label that shows it.
constexpr int Largura = 520;
constexpr int Altura = 330;

// The eight groups as the floors of a pyramid, from the base (group 1, to be
// eaten most) to the top, each in the colour the reports give it; the chosen
// group is outlined.
QPixmap ilustracao(int escolhido)
{
    QPixmap pm(Largura, Altura);
    pm.fill(Qt::white);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const int andares = 8, margem = 8;
    // Each floor gets the same height, for example (330 - 16) / 8 = 39.25 pixels.
    const double alturaAndar = (Altura - 2.0 * margem) / andares;
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(12);
    f.setBold(true);
    p.setFont(f);
    for (int g = 1; g <= andares; ++g) {
        const int nivel = andares - g; // group 1 at the bottom
        const double y = margem + nivel * alturaAndar;
        // Narrower towards the top.
        const double recuo = (andares - 1 - nivel) * 22.0;
        // The inset grows by 22 pixels per floor. Group 1 (nivel 7) has inset 0 and width 504,
        // while group 8 (nivel 0) has inset 154 and width 520 - 2 * 162 = 196.
        const QRectF r(margem + recuo, y + 1, Largura - 2 * (margem + recuo), alturaAndar - 2);
        // Only the chosen floor gets a thick black border; the others get a thin white edge that
        // blends into the background.
        p.setPen(g == escolhido ? QPen(Qt::black, 3) : QPen(Qt::white, 1));
        p.setBrush(relatorio::CorDoGrupo(g));
        p.drawRoundedRect(r, 4, 4);
        p.setPen(Qt::white);
        QString nome = TfrmHelpGrupos::Titulos[g - 1];
        nome.remove(0, 6); // "GRUPO "
        // The text keeps a 6-pixel inset on each side, so it is cut with an ellipsis at the
        // floor's width minus 12.
        p.drawText(r.adjusted(6, 0, -6, 0), Qt::AlignCenter, QFontMetrics(f).elidedText(nome, Qt::ElideRight, int(r.width()) - 12));
    }
    return pm;
}

} // namespace

TfrmHelpGrupos::TfrmHelpGrupos(QWidget* parent) : ui::Dialog(parent)
{
    setObjectName(QStringLiteral("frmHelpGrupos"));
    setWindowTitle(QStringLiteral("Grupo Selecionado"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(8, 8, 8, 8);
    lblTitulo = new QLabel(this);
    lblTitulo->setObjectName(QStringLiteral("lblTitulo"));
    lblTitulo->setTextFormat(Qt::PlainText);
    lblTitulo->setAlignment(Qt::AlignCenter);
    QFont f = lblTitulo->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 2);
    lblTitulo->setFont(f);
    v->addWidget(lblTitulo);
    imgGrupos = new QLabel(this);
    imgGrupos->setObjectName(QStringLiteral("imgGrupos"));
    imgGrupos->setFixedSize(Largura, Altura);
    v->addWidget(imgGrupos, 0, Qt::AlignHCenter);
    btnFechar = new QPushButton(QStringLiteral("Fechar"), this);
    btnFechar->setObjectName(QStringLiteral("btnFechar"));
    v->addWidget(btnFechar, 0, Qt::AlignRight);
    connect(btnFechar, &QPushButton::clicked, this, [this] { done(QDialog::Accepted); });
    // The size is fixed from the layout's hint, which includes the fixed-size picture label, so
    // the box cannot be resized.
    setFixedSize(sizeHint());
    // Fills the title and picture so the box is complete even if it is shown before any
    // MostraGrupo call.
    MostraGrupo(1);
}

TfrmHelpGrupos::~TfrmHelpGrupos()
{
    if (frmHelpGrupos == this)
        frmHelpGrupos = nullptr;
}

void TfrmHelpGrupos::MostraGrupo(int Grupo)
{
    // Out-of-range numbers snap to the nearest group, so 0 shows group 1 and 12 shows group 8, and
    // Titulos is always indexed from 0 to 7.
    const int g = std::clamp(Grupo, 1, 8);
    lblTitulo->setText(Titulos[g - 1]);
    imgGrupos->setPixmap(ilustracao(g));
}

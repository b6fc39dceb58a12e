// The pictures of the assessment wizard's measurement pages, drawn by the
// program. Each shows the body part, the measuring site in red and the
// instrument: the skinfold caliper, the tape or the electrodes. The sites
// follow the usual anthropometric protocols: triceps on the back of the
// arm midway between acromion and olecranon, vertical fold; subscapular
// just below the lower angle of the shoulder blade, oblique fold; suprailiac
// just above the iliac crest on the mid-axillary line, oblique fold;
// abdominal beside the navel, vertical fold; waist midway between the lowest
// rib and the iliac crest; arm circumference at the triceps' midpoint;
// bioimpedance electrodes on the right hand and foot, lying down; wrist just
// beyond the styloid processes.

#include "consultation/avaliacao/untWizardAN.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace consulta {

namespace {

const QColor kPele(250, 218, 190);
const QColor kContorno(150, 100, 70);
const QColor kLocal(220, 0, 0);
const QColor kMetal(120, 125, 135);
const QColor kFita(245, 200, 40);
const QColor kTexto(40, 40, 40);

QPen contorno() { return QPen(kContorno, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin); }

void legenda(QPainter& p, const QString& texto)
{
    QFont f = p.font();
    f.setPointSize(9);
    f.setBold(true);
    p.setFont(f);
    p.setPen(kTexto);
    p.drawText(QRect(6, 204, 308, 22), Qt::AlignCenter, texto);
}

// The skinfold caliper: two jaws closing on the fold at `ponta`, the arms
// going off at `angulo` degrees, and the dial.
void adipometro(QPainter& p, QPointF ponta, double angulo)
{
    p.save();
    p.translate(ponta);
    p.rotate(angulo);
    p.setPen(QPen(kMetal.darker(130), 1.5));
    p.setBrush(kMetal);
    // Jaws (pointing at the origin) and arms.
    QPainterPath garra;
    garra.moveTo(0, -9);
    garra.lineTo(70, -13);
    garra.lineTo(70, -7);
    garra.lineTo(6, -4);
    garra.closeSubpath();
    garra.moveTo(0, 9);
    garra.lineTo(70, 13);
    garra.lineTo(70, 7);
    garra.lineTo(6, 4);
    garra.closeSubpath();
    p.drawPath(garra);
    p.drawRoundedRect(QRectF(68, -16, 22, 32), 4, 4);
    // Handles.
    p.drawRoundedRect(QRectF(88, -12, 56, 8), 3, 3);
    p.drawRoundedRect(QRectF(88, 6, 50, 8), 3, 3);
    // Dial.
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(79, -26), 13, 13);
    p.setPen(QPen(kLocal, 1.5));
    p.drawLine(QPointF(79, -26), QPointF(86, -32));
    p.restore();
}

// The fold pinched between thumb and finger: a small red ridge along `angulo`.
void prega(QPainter& p, QPointF centro, double angulo)
{
    p.save();
    p.translate(centro);
    p.rotate(angulo);
    p.setPen(QPen(kLocal, 2));
    p.setBrush(QColor(255, 120, 120));
    p.drawEllipse(QRectF(-5, -14, 10, 28));
    p.restore();
}

// A tape around a limb or the trunk: a band across with tick marks.
void fita(QPainter& p, QRectF faixa)
{
    p.setPen(QPen(kFita.darker(140), 1));
    p.setBrush(kFita);
    p.drawRect(faixa);
    p.setPen(QPen(kTexto, 1));
    for (double x = faixa.left() + 4; x < faixa.right(); x += 6)
        p.drawLine(QPointF(x, faixa.top()), QPointF(x, faixa.top() + (int(x) % 3 == 0 ? 5 : 3)));
    p.setPen(QPen(kLocal, 2));
    p.drawLine(QPointF(faixa.left() - 6, faixa.center().y()), QPointF(faixa.left(), faixa.center().y()));
    p.drawLine(QPointF(faixa.right(), faixa.center().y()), QPointF(faixa.right() + 6, faixa.center().y()));
}

// The trunk seen from behind or from the front: shoulders, waist, hips.
QPainterPath tronco(double cx)
{
    QPainterPath t;
    t.moveTo(cx - 30, 18);
    t.cubicTo(cx - 70, 22, cx - 85, 30, cx - 88, 50);
    t.lineTo(cx - 80, 110);
    t.cubicTo(cx - 70, 130, cx - 66, 140, cx - 70, 160);
    t.cubicTo(cx - 76, 180, cx - 74, 195, cx - 70, 200);
    t.lineTo(cx + 70, 200);
    t.cubicTo(cx + 74, 195, cx + 76, 180, cx + 70, 160);
    t.cubicTo(cx + 66, 140, cx + 70, 130, cx + 80, 110);
    t.lineTo(cx + 88, 50);
    t.cubicTo(cx + 85, 30, cx + 70, 22, cx + 30, 18);
    t.closeSubpath();
    return t;
}

void desenhaTronco(QPainter& p, double cx)
{
    p.setPen(contorno());
    p.setBrush(kPele);
    p.drawEllipse(QPointF(cx, 4), 22, 20); // neck and the back of the head, cut by the top
    p.drawPath(tronco(cx));
}

void tricipital(QPainter& p)
{
    // The right arm seen from behind, hanging loose.
    p.setPen(contorno());
    p.setBrush(kPele);
    QPainterPath braco;
    braco.moveTo(120, 10);
    braco.cubicTo(95, 14, 92, 40, 96, 70);
    braco.lineTo(102, 180);
    braco.cubicTo(104, 196, 134, 196, 138, 180);
    braco.lineTo(150, 70);
    braco.cubicTo(154, 40, 150, 14, 120, 10);
    p.drawPath(braco);
    p.setPen(QPen(kContorno, 1, Qt::DashLine));
    p.drawLine(QPointF(121, 22), QPointF(120, 176)); // posterior midline
    // Acromion and olecranon, and the midpoint between them.
    p.setPen(QPen(kTexto, 1));
    p.setBrush(kTexto);
    p.drawEllipse(QPointF(121, 22), 3, 3);
    p.drawEllipse(QPointF(120, 176), 3, 3);
    p.setBrush(Qt::NoBrush);
    p.drawText(QPointF(156, 26), QStringLiteral("acrômio"));
    p.drawText(QPointF(144, 182), QStringLiteral("olécrano"));
    prega(p, QPointF(121, 99), 0);
    adipometro(p, QPointF(124, 99), -10);
    legenda(p, QStringLiteral("Dobra vertical, ponto médio posterior do braço"));
}

void subEscapular(QPainter& p)
{
    desenhaTronco(p, 160);
    // Shoulder blades.
    p.setPen(QPen(kContorno, 1.5));
    p.setBrush(Qt::NoBrush);
    QPainterPath esc;
    esc.moveTo(110, 44);
    esc.lineTo(146, 48);
    esc.lineTo(126, 104);
    esc.closeSubpath();
    esc.moveTo(210, 44);
    esc.lineTo(174, 48);
    esc.lineTo(194, 104);
    esc.closeSubpath();
    p.drawPath(esc);
    p.drawLine(QPointF(160, 24), QPointF(160, 196)); // spine
    prega(p, QPointF(122, 118), 45);
    adipometro(p, QPointF(125, 120), 225);
    legenda(p, QStringLiteral("Dobra oblíqua, logo abaixo do ângulo inferior da escápula"));
}

void supraIliaca(QPainter& p)
{
    // The right side of the trunk, arm raised out of the way.
    p.setPen(contorno());
    p.setBrush(kPele);
    QPainterPath lado;
    lado.moveTo(120, 0);
    lado.cubicTo(100, 40, 98, 90, 112, 120);
    lado.cubicTo(120, 138, 108, 170, 104, 200);
    lado.lineTo(216, 200);
    lado.cubicTo(212, 170, 200, 138, 208, 120);
    lado.cubicTo(222, 90, 220, 40, 200, 0);
    lado.closeSubpath();
    p.drawPath(lado);
    p.setPen(QPen(kContorno, 1, Qt::DashLine));
    p.drawLine(QPointF(160, 6), QPointF(160, 196)); // mid-axillary line
    // The iliac crest.
    p.setPen(QPen(kContorno, 2));
    p.drawArc(QRectF(112, 146, 96, 60), 30 * 16, 120 * 16);
    p.setPen(QPen(kTexto, 1));
    p.drawText(QPointF(216, 156), QStringLiteral("crista ilíaca"));
    prega(p, QPointF(160, 132), 45);
    adipometro(p, QPointF(163, 129), -45);
    legenda(p, QStringLiteral("Dobra oblíqua, acima da crista ilíaca, linha axilar média"));
}

void abdominal(QPainter& p)
{
    desenhaTronco(p, 160);
    p.setPen(QPen(kContorno, 2));
    p.setBrush(kContorno);
    p.drawEllipse(QPointF(160, 140), 3, 4); // navel
    p.setPen(QPen(kTexto, 1));
    p.drawText(QPointF(118, 160), QStringLiteral("umbigo"));
    prega(p, QPointF(182, 140), 0);
    adipometro(p, QPointF(186, 140), -20);
    legenda(p, QStringLiteral("Dobra vertical, ao lado do umbigo"));
}

void circAbdominal(QPainter& p)
{
    desenhaTronco(p, 160);
    // Lowest rib and iliac crest, and the tape midway between them.
    p.setPen(QPen(kContorno, 1.5));
    p.setBrush(Qt::NoBrush);
    p.drawArc(QRectF(92, 40, 136, 84), 200 * 16, 140 * 16);
    p.drawArc(QRectF(98, 160, 124, 60), 20 * 16, 140 * 16);
    p.setPen(QPen(kTexto, 1));
    p.drawText(QPointF(230, 112), QStringLiteral("última costela"));
    p.drawText(QPointF(230, 172), QStringLiteral("crista ilíaca"));
    fita(p, QRectF(84, 136, 152, 10));
    legenda(p, QStringLiteral("Fita no ponto médio entre a última costela e a crista ilíaca"));
}

void perBraquial(QPainter& p)
{
    p.setPen(contorno());
    p.setBrush(kPele);
    QPainterPath braco;
    braco.moveTo(160, 10);
    braco.cubicTo(135, 14, 132, 40, 136, 70);
    braco.lineTo(142, 180);
    braco.cubicTo(144, 196, 174, 196, 178, 180);
    braco.lineTo(190, 70);
    braco.cubicTo(194, 40, 190, 14, 160, 10);
    p.drawPath(braco);
    p.setPen(QPen(kTexto, 1));
    p.setBrush(kTexto);
    p.drawEllipse(QPointF(161, 22), 3, 3);
    p.drawEllipse(QPointF(160, 176), 3, 3);
    p.setBrush(Qt::NoBrush);
    p.drawText(QPointF(196, 26), QStringLiteral("acrômio"));
    p.drawText(QPointF(184, 182), QStringLiteral("olécrano"));
    fita(p, QRectF(133, 95, 60, 9));
    legenda(p, QStringLiteral("Fita no ponto médio do braço, sem apertar"));
}

void bia(QPainter& p)
{
    // Lying on the back, arms apart from the body.
    p.setPen(contorno());
    p.setBrush(kPele);
    p.drawEllipse(QPointF(32, 110), 20, 18);                  // head
    p.drawRoundedRect(QRectF(52, 94, 130, 34), 14, 14);       // trunk
    p.drawRoundedRect(QRectF(176, 96, 110, 13), 6, 6);        // legs
    p.drawRoundedRect(QRectF(176, 113, 110, 13), 6, 6);
    p.drawRoundedRect(QRectF(70, 132, 100, 10), 5, 5);        // right arm
    p.drawEllipse(QPointF(176, 137), 7, 6);                   // right hand
    p.drawRoundedRect(QRectF(286, 114, 10, 22), 4, 4);        // right foot
    // The four electrodes: two on the hand, two on the foot.
    p.setPen(QPen(kLocal.darker(120), 1));
    p.setBrush(kLocal);
    const QPointF eletrodos[] = {{170, 138}, {181, 137}, {290, 118}, {291, 130}};
    for (const QPointF& e : eletrodos)
        p.drawRect(QRectF(e - QPointF(3, 3), QSizeF(6, 6)));
    // The analyser and its cables.
    p.setPen(QPen(kMetal.darker(140), 1.5));
    p.setBrush(kMetal);
    p.drawRoundedRect(QRectF(208, 154, 60, 36), 4, 4);
    p.setBrush(QColor(180, 230, 180));
    p.drawRect(QRectF(216, 160, 44, 14));
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(kTexto, 1));
    for (const QPointF& e : eletrodos)
        p.drawLine(e, QPointF(238, 154));
    legenda(p, QStringLiteral("Eletrodos na mão e no pé direitos, paciente deitado"));
}

void pulso(QPainter& p)
{
    // Forearm and hand, palm down.
    p.setPen(contorno());
    p.setBrush(kPele);
    QPainterPath b;
    b.moveTo(10, 80);
    b.lineTo(170, 88);
    b.cubicTo(200, 80, 250, 72, 292, 86);
    b.cubicTo(306, 92, 306, 132, 292, 138);
    b.cubicTo(250, 150, 200, 146, 170, 136);
    b.lineTo(10, 146);
    p.drawPath(b);
    // Fingers.
    for (int i = 0; i < 4; ++i)
        p.drawRoundedRect(QRectF(290, 88 + i * 12, 26, 10), 5, 5);
    // The styloid processes, and the tape just beyond them.
    p.setPen(QPen(kTexto, 1));
    p.setBrush(kTexto);
    p.drawEllipse(QPointF(166, 89), 3, 3);
    p.drawEllipse(QPointF(166, 135), 3, 3);
    p.setBrush(Qt::NoBrush);
    p.drawText(QPointF(120, 72), QStringLiteral("processos estiloides"));
    fita(p, QRectF(176, 84, 10, 56));
    legenda(p, QStringLiteral("Fita logo além dos processos estiloides"));
}

} // namespace

QPixmap DesenhaFiguraAN(FiguraAN figura)
{
    QPixmap pm(320, 230);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient fundo(0, 0, 0, 230);
    fundo.setColorAt(0, QColor(235, 244, 252));
    fundo.setColorAt(1, Qt::white);
    p.fillRect(pm.rect(), fundo);
    switch (figura) {
    case FiguraAN::Tricipital: tricipital(p); break;
    case FiguraAN::SubEscapular: subEscapular(p); break;
    case FiguraAN::SupraIliaca: supraIliaca(p); break;
    case FiguraAN::Abdominal: abdominal(p); break;
    case FiguraAN::CircAbdominal: circAbdominal(p); break;
    case FiguraAN::PerBraquial: perBraquial(p); break;
    case FiguraAN::BIA: bia(p); break;
    case FiguraAN::Pulso: pulso(p); break;
    }
    return pm;
}

} // namespace consulta

#pragma once
// The reference picture of a built-in exam (EXA_REF__ of the delivered
// EXAMES rows): the exam's name and unit, then one line per age band and sex
// with its reference text and result words, drawn from the same table that
// evaluates the values (ReferenciasExames.h). The build draws the 64
// pictures with selko-figurasexames; the reference window shows them.

#include "consultation/exames/ReferenciasExames.h"

#include <QImage>

namespace exames {

// The picture, 1100 pixels wide, as tall as its lines. `insulina` gives the
// children's fasting-insulin limits (code 3). Needs a QGuiApplication.
QImage DesenhaReferenciaExame(const ExameEmbutido& exame, const LimiteInsulina& insulina);

// The texts of the picture's lines, for checking what it says: age band,
// sex, reference and one text per result word ("75 A 99: NORMAL").
struct LinhaFigura {
    QString idade;
    QString sexo;
    QString referencia;
    QStringList resultados;
};
QList<LinhaFigura> LinhasDaFigura(const ExameEmbutido& exame, const LimiteInsulina& insulina);

} // namespace exames

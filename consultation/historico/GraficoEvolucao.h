#pragma once
// The chart of one value per consultation that the evolution window shows
// and that the evolution and weight printouts draw: a line through the
// values in consultation order, maroon points, the consultation dates
// ("MM/yyyy") under them on the horizontal axis from 1 to N + 0,1, and the
// vertical axis from 0 to the highest value + 5.

#include <QDate>
#include <QList>
#include <QString>

class QChart;
class QLineSeries;

namespace evolucao {

struct Ponto {
    QDate data;
    double valor = 0;
};

struct Aparencia {
    QString titulo{};
    QString eixoHorizontal{};       // "Consultas"
    QString eixoVertical{};         // "Valores", "Pesos"
    bool linhaVermelha = false;   // the printouts: red line, maroon squares with their values
    double passoVertical = 0;     // grid step of the vertical axis (5 in the printouts); 0: automatic
};

// Empties the chart and draws the points. With no point the chart keeps
// only its title. Returns the line series.
QLineSeries* Monta(QChart& chart, const QList<Ponto>& pontos, const Aparencia& aparencia);

// The axis ranges the chart gets for a list of values.
struct Faixas {
    double xMin = 0, xMax = 0, yMin = 0, yMax = 0;
};
Faixas FaixasPara(const QList<Ponto>& pontos);

} // namespace evolucao

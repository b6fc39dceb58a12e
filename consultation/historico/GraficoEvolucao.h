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
class QColor;
class QImage;
class QLineSeries;
class QValueAxis;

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

// Keeps a value axis's grid lines on round numbers (1, 2 or 5 times a power
// of ten, four to eight steps over its range) and its labels written with
// as many decimals as the step has, so every label names its line (no "26"
// on a line at 25,8, no "0, 0, 1, 1, 1" over an empty range of 0 to 1).
// Follows every later change of the range.
void EscalaLegivel(QValueAxis* eixo);
// The step EscalaLegivel takes for a range, and the decimals of its labels.
double PassoLegivel(double minimo, double maximo, int* casas = nullptr);

// A small filled diamond for the points of a line series (setLightMarker).
QImage MarcaLosango(int tamanho, const QColor& cor);

// The axis ranges the chart gets for a list of values.
struct Faixas {
    double xMin = 0, xMax = 0, yMin = 0, yMax = 0;
};
Faixas FaixasPara(const QList<Ponto>& pontos);

} // namespace evolucao

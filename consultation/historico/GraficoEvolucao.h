#pragma once
// The chart of one value per consultation that the evolution window shows
// and that the evolution and weight printouts draw: a line through the
// values in consultation order, maroon points, consultation dates
// ("MM/yyyy") under their points on the horizontal axis from 1 to N + 0,1
// (as many as fit side by side, evenly chosen, the first and the last
// always), and the vertical axis from 0 to the highest value + 5.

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

// The points (0-based) whose dates label a horizontal axis of `pontos`
// points from 1 to pontos + 0,1 that is `largura` pixels wide, each label
// taking `rotulo` pixels along it: as many as fit without touching, evenly
// chosen, the first and the last always (two points: both, however narrow).
QList<int> PontosRotulados(int pontos, double largura, double rotulo);

// A value axis's grid step no finer than `passo` (a printout's steps of 5)
// with at most `linhas` grid lines over the range: the step itself, or the
// smallest multiple of it by 2, 5 or 10 times a power of ten that keeps the
// lines within that number, whatever the values (an absurd weight included).
double PassoLimitado(double minimo, double maximo, double passo, int linhas = 20);

// Sets a value axis's range together with its grid step: the step that
// EscalaLegivel or a printout's steps (Monta) give the new range. Qt lays a
// shown axis out as soon as its range changes, with the step it has then:
// the old range's step over an absurd new range (a weight of 999.999 kg
// with the 1-kg step of 60 to 80 kg) would build a million labels. The
// coarser of the two steps is always the one set first.
void DefineFaixa(QValueAxis* eixo, double minimo, double maximo);

// A small filled diamond for the points of a line series (setLightMarker).
QImage MarcaLosango(int tamanho, const QColor& cor);

// The axis ranges the chart gets for a list of values.
struct Faixas {
    double xMin = 0, xMax = 0, yMin = 0, yMax = 0;
};
Faixas FaixasPara(const QList<Ponto>& pontos);

} // namespace evolucao

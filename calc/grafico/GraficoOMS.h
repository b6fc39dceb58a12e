#pragma once
// The BMI-for-age chart of the consultation window, drawn with Qt Charts from
// the WHO curves of calc/CurvasOMS.h: a library of its own (selko_calc_grafico),
// so that the calculations link no widgets.

#include "calc/untFuncoes.h"

#include <QList>
#include <QPointF>
#include <QString>
#include <QtGlobal>

QT_FORWARD_DECLARE_CLASS(QChart)
QT_FORWARD_DECLARE_CLASS(QChartView)
QT_FORWARD_DECLARE_CLASS(QScatterSeries)
QT_FORWARD_DECLARE_CLASS(QWidget)

// ---------------------------------------------------------------------------
// WHO BMI-for-age curves
// ---------------------------------------------------------------------------
//
// The BMI-for-age chart (`graficoP` of the consultation window) holds nine
// line series, the percentile curves P0.1, P3, P5, P10, P15, P50, P85, P97 and
// P99.9 (series 0 to 8), and a tenth, point series for the patient's BMI by
// age in months (series 9). Horizontal axis "Idade (meses)" fixed 0 to 228,
// vertical axis "IMC(kg/m2)" fixed 10 to 38, no legend, no zoom.

// A new chart with the nine empty curves, the empty patient series, the fixed
// axes and the title "OMS - IMC x IDADE". The caller owns it.
QChart* CriaGraficoOMS();
// A chart view named "graficoP" showing a new CriaGraficoOMS() chart, without
// zoom or any other mouse interaction.
QChartView* CriaGraficoP(QWidget* parent = nullptr);

// Appends the nine curves of one sex to series 0 to 8 of the chart: 230
// points each, in the order of the months, each point in the colour of its
// curve. "MASCULINO" gives the male curves, every other text the female ones.
// It neither clears the series nor touches the patient series, the axes or
// the titles. A chart without those nine line series is left as it is.
void CarregaCurvasOMS(const QString& Sexo, QChart* chart);

// The patient's point series (series 9, or kept out of the chart), or
// nullptr for another chart.
QScatterSeries* SeriePacienteOMS(QChart* chart);
// A chart that is not shown may keep its patient series out of the chart
// (mostra false), its points and colours kept and changed as ever: in the
// chart, a scatter series builds a marker item per point at every change and
// layout, hidden or not. Back in (mostra true) as the last series.
void MostraPontosPacienteOMS(QChart* chart, bool mostra);
// Removes the patient's points.
void LimpaPontosPacienteOMS(QChart* chart);
// Adds the patient's BMI at an age in months, as a black point without label.
void AdicionaPontoPacienteOMS(QChart* chart, double IdadeMeses, double IMC);
// The same for many points (age in months, BMI) in one change of the series.
void AdicionaPontosPacienteOMS(QChart* chart, const QList<QPointF>& pontos);

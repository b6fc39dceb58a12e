#pragma once
// Shared calculation routines and helpers.
//
// The formulas keep no state, read no database or setting and show nothing.
// When an input is outside what a formula accepts they return 0, and the
// caller shows that 0. A value that is not a number fails every check.
//
// Units: weight in kg, height in m (CalculaGorduraBIA: cm), skinfolds in mm,
// circumferences in cm, shares in percent, resistance in ohm, age in years.
// Sex and ethnicity texts are the exact stored codes: "MASCULINO" /
// "FEMININO", "BRANCO" / "ASIÁTICO" / "AFRO-DESCENDENTE".

#include <QString>
#include <QtGlobal>

QT_FORWARD_DECLARE_CLASS(QChart)
QT_FORWARD_DECLARE_CLASS(QChartView)
QT_FORWARD_DECLARE_CLASS(QScatterSeries)
QT_FORWARD_DECLARE_CLASS(QWidget)

// ---------------------------------------------------------------------------
// Anthropometry and body composition
// ---------------------------------------------------------------------------

// Body-mass index, kg/m².
double CalculaIMC(double Peso, double Estatura);
// Weights at the lower (18.5) and upper (24.99) limit of the adult normal BMI.
double PesoMinimoIMC(double Estatura);
double PesoMaximoIMC(double Estatura);
// Fat percentage from the triceps, subscapular, suprailiac and abdominal
// skinfolds (four-skinfold equation); every skinfold must be above 0.
double CalculaGorduraDobras(double DT, double DSE, double DSI, double DA);
// Lean percentage = 100 − fat percentage.
double CalculaPercentualMagro(double Gordura);
// Weight whose fat share would be 15 % ("MASCULINO") or 25 % ("FEMININO").
double CalculaPesoDesejavel(const QString& Sexo, double MassaMagra);
// Arm muscle area in mm² from the arm circumference (cm) and triceps skinfold (mm).
double CalculaAMB(double PB, double DT);
// Skeletal muscle mass in kg.
double CalculaMassaMuscular(const QString& Sexo, const QString& Etnia, double Peso, double Estatura,
                            double Idade);
// Skeletal muscle mass index, kg/m².
double CalculaIMM(double MassaMuscular, double Estatura);
// Valor as a percentage of Base.
double CalculaPercentual(double Valor, double Base);
// Fat percentage from bioimpedance; height in cm.
double CalculaGorduraBIA(double Idade, double Resistencia, double Peso, double Estatura);
// Fat percentage of children and adolescents (0 to 18 years) from the triceps
// and subscapular skinfolds; SexoInicial is the first letter of the sex text.
double CalculaGorduraInfantil(const QString& SexoInicial, const QString& Etnia, double PCT, double PSE,
                              double Idade);

// ---------------------------------------------------------------------------
// WHO BMI-for-age curves
// ---------------------------------------------------------------------------
//
// The BMI-for-age chart (`graficoP` of the consultation window) holds nine
// line series, the percentile curves P0.1, P3, P5, P10, P15, P50, P85, P97 and
// P99.9 (series 0 to 8), and a tenth, point series for the patient's BMI by
// age in months (series 9). Horizontal axis "Idade (meses)" fixed 0 to 228,
// vertical axis "IMC(kg/m2)" fixed 10 to 38, no legend, no zoom.

// Number of points of each curve: months 0 to 228 with month 24 twice.
constexpr int PontosCurvaOMS = 230;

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

// The patient's point series (series 9), or nullptr for another chart.
QScatterSeries* SeriePacienteOMS(QChart* chart);
// Removes the patient's points.
void LimpaPontosPacienteOMS(QChart* chart);
// Adds the patient's BMI at an age in months, as a black point without label.
void AdicionaPontoPacienteOMS(QChart* chart, double IdadeMeses, double IMC);

// ---------------------------------------------------------------------------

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
// The curves' values are in calc/CurvasOMS.h; the chart that draws them, in
// calc/grafico/GraficoOMS.h.

// Number of points of each curve: months 0 to 228 with month 24 twice.
constexpr int PontosCurvaOMS = 230;

// ---------------------------------------------------------------------------

// ===========================================================================
// Idade, registro, arquivos e textos
// (age in whole years, the settings store that stands for the registry, the
// private temporary folder, the computer's name, the write test of a folder,
// text in a grid cell, title case). Code in untFuncoesAuxiliares.cpp.
// ===========================================================================

#include <QDate>
#include <QRect>
#include <QString>

class QPainter;

// Whole years from Nascimento to DataReferencia; the birthday itself counts
// as completed (29/02 births turn a year older on 01/03 of a common year).
// 0 when Nascimento is empty (a null date, or the zero date 30/12/1899). A
// reference before the birth gives a negative age.
int CalculaIdade(const QDate& Nascimento, const QDate& DataReferencia);

// The string value Nome under the key Chave of the settings store (the
// registry stand-in, "SOFTWARE\Selko\Selko10"); the empty text when the key
// or the value is missing. Reading never creates the key.
QString LeValorChave(const QString& Chave, const QString& Nome);
// Writes Valor as the value Nome under Chave, creating the key when Criar is
// true. Throws settings::Error (to the caller, and uncaught to the error
// box) when the key is missing and Criar is false, or the store cannot be
// written.
void GravaValorChave(const QString& Chave, bool Criar, const QString& Nome, const QString& Valor);

// The user's private temporary folder (mode 0700), ending with "/"; the
// empty text when it cannot be made.
QString PastaTemporaria();

// The computer's host name (the empty text when the system cannot tell).
QString NomeComputador();

// Whether the program may write the file Pasta + Arquivo (joined as they
// are). A missing file is created and removed again; an existing file is
// opened for writing and closed, never truncated or changed. Never throws.
bool TestaGravacao(const QString& Pasta, const QString& Arquivo);

// Draws Texto in a grid cell with the painter's font: Alinhamento 0 left,
// 1 right (each with a margin of half the width of "X"), 2 centred,
// vertically centred, clipped to the cell. When the painter has a brush the
// cell is filled with it first. Any other alignment draws nothing.
void EscreveTextoCelula(QPainter& Canvas, const QRect& Rect, int Alinhamento, const QString& Texto);

// First letter of every word (after a blank) in upper case, "a" to "z"
// only; nothing is lowered: "maria da silva" -> "Maria Da Silva".
QString PrimeirasMaiusculas(const QString& Texto);

#pragma once
// The chart buttons of the two assessment tabs: each carries, in its hint, a
// CONSULTAS column and a chart title ("CON_IMC__;IMC x Consulta"). Hints are
// never displayed (a property of the button, not a tooltip); they only carry
// these two values to the evolution chart.
//
// The one list of the columns those buttons offer lives here: the evolution
// chart composes its statement with a column name only when ColunaGrafico()
// knows it.

#include <QString>
#include <QStringList>

class QWidget;

namespace consulta {

struct DicaGrafico {
    QString Campo;   // the column: the text before the first ";", cut to nine characters, trimmed
    QString Titulo;  // the title: the text after the first ";" (at most 100 characters), trimmed
};

// Reads a hint. Without ";" the whole hint gives Campo (nine characters)
// and the title is empty; "CON_COL_T__;Colesterol Total x Consulta" gives
// CON_COL_T and "Colesterol Total x Consulta".
DicaGrafico LeDicaGrafico(const QString& dica);

// The hint of a control (the dynamic property "Hint").
void setDica(QWidget* controle, const QString& dica);
QString dica(const QWidget* controle);

// The hints of the chart buttons, in screen order: the adult tab's 14 (one
// beside each result that has a chart) and the pediatric tab's 29 (every
// row but age; blood pressure's button is hidden and not among them).
const QStringList& DicasGraficoAvaliacao();
const QStringList& DicasGraficoPediatria();
// The hidden blood-pressure button of the pediatric tab.
QString DicaGraficoPressao();

// The CONSULTAS columns the chart buttons of both tabs offer, in upper case,
// each once.
const QStringList& ColunasGrafico();
// `campo` as the table names it when it is one of ColunasGrafico()
// (compared without regard to case, "CON_PID_d" is CON_PID_D); empty
// otherwise.
QString ColunaGrafico(const QString& campo);

} // namespace consulta

#pragma once
// The adult assessment tab's rules as plain functions: what a change of one
// of the tab's values sets among its results, each result computed once
// from the tab's values with the formulas of calc/untFuncoes.h. No window
// and no database: the window hands in the tab's values by their CONSULTAS
// columns, as its fields hold them, and writes the results into the fields
// of their columns (consulta::MedidasConsulta()). Also the consultation's
// BMI, which the header, the adult and the pediatric tabs show.

#include "consultation/regras/ValoresConsulta.h"

#include <QList>
#include <QString>

namespace consulta {

// The consultation's BMI of the weight (kg) and the stature (m), unrounded
// as CON_IMC__ holds it (the fields show two decimals); 0 unless both are
// above 0.
double IMC(double peso, double estatura);

} // namespace consulta

namespace avaliacao {

// The tab's values: its inputs and its results by their CONSULTAS columns
// (an input and its copy among the results share the column: CON_TRI__,
// CON_CAB__, CON_PBR__, CON_GOR_B), the patient's sex and ethnicity texts as
// they stand in the tab's lists, and the header's stature, from which the
// BMI's limit weights are taken. A column not held is 0.
struct ValoresAvaliacao {
    consulta::ValoresConsulta medidas;
    QString sexo;
    QString etnia;
    double estaturaCabecalho = 0;
};

// A result set by a change: its column and its value. A result whose column
// is the input that changed is that input's copy.
struct Resultado {
    QString coluna;
    double valor = 0;
};

// The change of the value of `coluna` (an input of the tab, or CON_IMC__
// for the BMI the header writes): the results it sets, each once, in the
// order they are set, those that follow from a result set included (the
// skinfold fat sets the lean share, which sets the desirable weight). Every
// result is computed from `v` as it stands, the results set before it
// included, and `v` takes it. A column that sets nothing gives none.
QList<Resultado> AoMudar(const QString& coluna, ValoresAvaliacao& v);

} // namespace avaliacao

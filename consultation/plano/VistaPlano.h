#pragma once
// The plan rows as the consultation's plan tab and the template editor show
// them: one statement over a table of portions (CONSULTAS_PLANO or
// PLANOS_ITENS) under the names of the plan view (PLA_COD__, PLA_CON__,
// PLA_REF__, PLA_ITE__, PLA_QTD__ and the derived PLA_ITE_D, PLA_UNI__,
// PLA_CAL__, PLA_CAR__, PLA_GOR__, PLA_PRO__), the grouped grid over them,
// and the totals the macronutrient chart is drawn from.

#include "consultation/plano/GruposAlimentares.h"
#include "consultation/plano/Porcoes.h"

#include <QString>

#include <array>
#include <optional>

namespace db {
class Query;
class QueryModel;
}
namespace ui {
class GroupedGrid;
class GroupedModel;
}

namespace plano {

// The rows of one plan of `t`, bound to :`parametro`, ordered by meal label
// then key: the group's name from the settings row ("NAO ATRIBUIDO" for a
// code of no group), the unit text, the energy and macronutrients of the
// portions. `comPorcoes` keeps only rows with portions above 0 (the report).
QString SqlLinhasPlano(const TabelaPorcoes& t, const QString& parametro, bool comPorcoes = false);

// PLA_CAL_T, PLA_CAR_T, PLA_GOR_T, PLA_PRO_T of one plan of `t`, bound to
// :`parametro`.
QString SqlTotaisPlano(const TabelaPorcoes& t, const QString& parametro);

// The plan grid: grouped by meal with "-> TOTAL DE CALORIAS: ,0.00;-,0.00",
// the columns "Item", "Nº de Porções", "Cal." (the others hidden), the
// calorie footer. Sets the model on the grid.
void ConfiguraGradePlano(ui::GroupedModel& modelo, ui::GroupedGrid* grade);

// Opens `totais` (a SqlTotaisPlano statement) for plan `dono` and returns
// the shares of the bars (nothing without portions).
std::optional<std::array<double, 3>> PartesDoPlano(db::Query& totais, const QString& parametro, int dono,
                                                   BaseDivisao base);

} // namespace plano

class QTableView;

// The plan-template list of the settings window and the plan wizard: its
// statement and its grid's columns ("Código", "Tipo", "Grupo", "Descrição",
// "Cardápio", "KCal").
QString ListaPlanosSql();
void ConfiguraListaPlanos(QTableView* grade, db::QueryModel& modelo);

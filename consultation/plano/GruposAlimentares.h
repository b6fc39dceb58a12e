#pragma once
// The eight food-exchange groups as every plan, template and menu window
// shows them: codes 1 to 8 (adult) and 11 to 18 (pediatric), the energy of
// one portion as the captions print it, the settings columns of the long and
// short names, the window colours of the group captions, and the
// macronutrient shares of the plan charts.

#include <QColor>
#include <QString>

#include <array>
#include <optional>

namespace db {
class Query;
}

namespace plano {

constexpr int QtdGrupos = 8;

// The code of group `numero` (1..8) in a module: pediatric codes are 10 higher.
int CodigoGrupo(int numero, bool pediatrico);
// The group number (1..8) of a code 1..8 or 11..18; 0 for any other code.
int NumeroGrupo(int codigo);
// kcal of one portion of group `numero` in a module (150, 55, ... / 75, 20, ...);
// 0 for a number outside 1..8. The plan's own sums read REFERENCIAS.
int CaloriasPorcao(int numero, bool pediatrico);

// The group's long name (CON_G01_A..CON_G08_A for codes 1..8, CON_G01_P..
// CON_G08_P for 11..18) from an open settings query; "NAO ATRIBUIDO" for any
// other code.
QString NomeGrupo(int codigo, const db::Query& config);
QString NomeGrupo(int codigo); // from the control panel's settings row
// The same name inside a statement: an SQL expression over the group-code
// column `codigo` ("P.PLA_ITE__") that reads the settings row, with the SQL
// expression `prefixo` (may be empty) before the name, or 'NAO ATRIBUIDO'.
QString SqlNomeGrupo(const QString& codigo, const QString& prefixo = {});
// The short name of the portion buttons (CON_GA1_A.. / CON_GA1_P..).
QString NomeCurtoGrupo(int numero, bool pediatrico, const db::Query& config);
// The caption of a group panel: "GRUPO 01 - " + short name, CR, "1 PORÇÃO = 150 CALORIAS".
QString LegendaGrupo(int numero, bool pediatrico, const db::Query& config);
// The caption colour of group `numero` in the portion windows: 01 black,
// 02 maroon, 03 RGB 244, 162, 36, 04 green, 05 RGB 206, 206, 0, 06 red,
// 07 RGB 103, 103, 103, 08 blue.
QColor CorGrupoJanela(int numero);

// Carbohydrate, fat and protein shares (percent, in this order) of totals in
// grams: `Gramas` shares the grams themselves (adult plan), `Energia` the
// energy at 4, 9 and 4 kcal per gram (pediatric plan, inquiry). Nothing when
// the total is not above 0.
enum class BaseDivisao { Gramas, Energia };
std::optional<std::array<double, 3>> PartesMacronutrientes(double carboidratos, double gorduras, double proteinas,
                                                           BaseDivisao base);

} // namespace plano

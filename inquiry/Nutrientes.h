#pragma once
// The 67 nutrients of the food composition table (INQUERITO_ALIMENTOS, per
// 100 g) in the order the nutrient window and its report show them. This one
// table drives the sums of both statements, the four grids, the report's
// lines and its legend.

#include <QString>
#include <QStringList>

#include <array>

namespace nutrientes {

constexpr int QtdNutrientes = 67;

struct Nutriente {
    const char* codigo;        // the three letters: ALI_<codigo>__ and its sum INP_<codigo>__
    const char* legenda;       // the nutrient's code in the legend ("" for a nutrient without a legend line)
    const char* titulo;        // caption in the window's grids
    const char* tituloRelatorio; // caption in the report
    const char* nome;          // legend name
    const char* unidade;       // legend unit
    bool unidadeSemParenteses; // "VAU    Vit A UI UI": the unit follows the name, without parentheses
    QString colunaAlimento() const;   // "ALI_KCA__"
    QString colunaSoma() const;       // "INP_KCA__"
};

// In table order (1 = calories ... 67 = serine).
const std::array<Nutriente, QtdNutrientes>& Tabela();
// The entry of a sum column ("INP_PRO__"), or nullptr.
const Nutriente* PorSoma(const QString& colunaSoma);
// Position 0..66 of a sum column, -1 when it is none.
int IndiceDaSoma(const QString& colunaSoma);

// The statement of one day's sums: one row, for :INQ_COD__ and :INP_DIA__,
// entries with grams above 0.
QString SqlDoDia();
// The statement of the daily mean: the totals of :INQ_COD__ divided by the
// inquiry's number of days (one row, or none when no entry has grams above 0).
QString SqlDaMedia();
// "SELECT COUNT(ALI_KCA__) AS INP_KCA__, ...": how many foods carry each nutrient.
QString SqlDeColunasComDados();

// The grids: columns 1-17, 18-34, 35-51 and 52-67 of the table (0-based
// first index and count of each).
struct Faixa {
    int inicio;
    int quantidade;
};
constexpr std::array<Faixa, 4> Grades{{{0, 17}, {17, 17}, {34, 17}, {51, 16}}};

// The legend: one line per nutrient that has one, the code left-aligned in
// 7 characters, the name in 15 and the unit in parentheses ("Kcal   Calorias
// (kc)" with the blanks), in table order.
QStringList LinhasLegenda();
// The legend's five columns: 14, 14, 14, 14 and 10 lines.
constexpr std::array<int, 5> ColunasLegenda{14, 14, 14, 14, 10};

} // namespace nutrientes

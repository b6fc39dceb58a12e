#pragma once
// The Estimated Average Requirements (EAR) the nutrient window compares 21
// nutrients with: one value per reference, life-stage band and sex (Food and
// Nutrition Board, Institute of Medicine, Dietary Reference Intakes, the
// 2011 summary table with the calcium and vitamin D values of that year).
// The values are compiled in from inquiry/data/ear_iom_2011.csv.

#include <QColor>
#include <QString>

#include <array>

namespace dri {

constexpr int QtdReferencias = 21;
constexpr int QtdFaixas = 8;

// The life-stage bands: 1-3, 4-8, 9-13, 14-18, 19-30, 31-50, 51-70 and 71
// years or older.
struct Valor {
    double masculino;
    double feminino;
};
using Tabela = std::array<std::array<Valor, QtdFaixas>, QtdReferencias>;
// TabelasDRI[indice - 1][faixa]; indice 1 (protein) is in g per kg of body weight.
extern const Tabela TabelasDRI;

// The band of an age in whole years (every age above 70 is 71); -1 below 1
// year, where the tables hold nothing.
int FaixaDaIdade(int idade);

// The reference R of index 1..21 for the sex text (exactly "MASCULINO" is the
// male row, any other text the female one), the age and, for protein, the
// weight in kg; 0 outside the tables.
double Referencia(int indice, const QString& sexo, int idade, double peso);

// What a result edit shows for intake x against R: p + "% DRI" (p = x x 100 / R
// to 15 significant digits, then truncated) white on red below 100 and white
// on green from 100 on; "ERRO" white on black when R is not above 0.
struct Resultado {
    QString texto;
    QColor fundo;
    QColor letra;
    double referencia = 0;
};
Resultado Compara(int indice, const QString& sexo, int idade, double peso, double x);

} // namespace dri

#pragma once
// The foods of the exchange lists delivered with DADOS.FDB
// (REFERENCIAS_ITENS, and the standard menu lists LISTAS / LISTAS_ITENS):
// eight TACO foods per exchange group, the same eight for an adult group and
// its pediatric twin (code + 10), each with the grams that give the group's
// energy of one portion and the IBGE household measure of those grams.
//
// The rule, for a food of k kcal per 100 g in a group of E kcal per portion:
//   grams   = E / (k / 100), to 0.1 g;
//   measure = the IBGE measure (never "porção (Guia Alimentar)") whose count
//             for those grams, rounded to a half, lies between 1 and 4 with
//             the smallest rounding error (then the smaller relative error,
//             the smaller count, the measure's name); when no count lies in 1..4, the
//             measure whose count comes nearest to the range (at least 0,5).
//   text    = count and measure in upper case, "2,5 COLHERES DE ARROZ (DE SERVIR)".

#include <QHash>
#include <QList>
#include <QString>

namespace itens {

// A chosen food: its exchange group (1..8) and its TACO number.
struct Escolha {
    int grupo;
    int taco;
};
// The 64 foods, group by group in the order they are numbered.
const QList<Escolha>& Escolhidos();

struct Medida {
    QString nome;   // as IBGE names it ("colher de arroz (de servir)")
    double gramas;
};

struct AlimentoTaco {
    int numero = 0;
    QString nome;      // "Arroz, tipo 1, cozido"
    QString grupo;     // TACO's own group ("Cereais e derivados")
    double kcal = 0;   // per 100 g
    QList<Medida> medidas;
};

// TACO (taco.csv) with the household measures (household_measures.csv) of
// db/data; throws std::runtime_error when a file cannot be read.
QHash<int, AlimentoTaco> CarregaTaco(const QString& tacoCsv, const QString& medidasCsv);

struct Item {
    int codigo;        // ITE_COD__, 1..128 in group order
    int grupo;         // ITE_REF__: 1..8 adult, 11..18 pediatric
    int taco;
    QString descricao; // ITE_DES__: the TACO name in upper case
    double gramas;     // ITE_PES__
    QString porcao;    // ITE_POR__
    double kcal100;    // the food's kcal per 100 g
};

// kcal of one portion of an exchange group code (1..8, 11..18).
int EnergiaDoGrupo(int codigo);
// The measure text of a count: "1 COLHER DE SOPA", "2,5 COLHERES DE SOPA".
QString TextoMedida(double quantidade, const QString& medida);
// The grams of one portion and the measure text, by the rule above.
struct Porcao {
    double gramas;
    QString texto;
    bool noIntervalo; // a count between 1 and 4 was found
};
Porcao PorcaoDe(const AlimentoTaco& alimento, int energia);

// The 128 rows: adult groups 1..8, then pediatric 11..18; throws
// std::runtime_error when a chosen food is missing or has no energy.
QList<Item> DerivaItens(const QHash<int, AlimentoTaco>& taco);

// Writes REFERENCIAS_ITENS.csv, LISTAS.csv and LISTAS_ITENS.csv into a folder.
void EscreveCsv(const QList<Item>& itens, const QString& pasta);
// Writes "taco_versao2.pdf": the citations and the table of the foods by group.
void EscrevePdf(const QList<Item>& itens, const QString& arquivo);

} // namespace itens

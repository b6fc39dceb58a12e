// The reference tables the 25 windows show, one constant table per window,
// typed from the published tables with their texts exactly as the
// professionals know them (spelling, decimal commas, leading blanks that
// indent a class).

#include "consultation/avaliacao/untTabelasReferencia.h"

#include <array>

namespace consulta {

namespace {

// Builds, on first request, the read-only reference tables the consultation windows display. The
// five private builders (percentis, classes, cinturaInfantil, pressao and the heading helper
// cabecalhos) turn typed constants into a TabelaReferencia: name, window caption, title, column
// count, heading cells, rows of text and close-button text. Each public accessor holds its table
// in a function-local static, so it is built once on the first call and the same reference is
// returned for the rest of the program's run. Numeric tables are stored as ints and turned into
// text here, while class tables are written directly as the strings to show.
const QString kFecharMaiusculas = QStringLiteral("Fechar e Voltar para a Janela de Consulta");
// The two close-button captions differ only in capitalization. Each table passes the one its
// window shows, and the two abdominal-circumference adult tables pass a text of their own instead.
const QString kFecharMinusculas = QStringLiteral("Fechar e voltar para a janela de consulta");

// Two-column tables: a heading over each column.
QList<CelulaCabecalho> cabecalhos(std::initializer_list<QString> textos)
{
    // Single-row headings: every cell gets 0 as its first value, its position as the second, and 1
    // and 1 after that. pressao writes its heading cells by hand in this same five-value form.
    QList<CelulaCabecalho> c;
    // Counts up from 0 in the order of the initializer list. For example, {"IDADE", "5", "10"}
    // gives positions 0, 1 and 2. An empty list returns an empty QList.
    int coluna = 0;
    // The initializer list is iterated in declaration order, so the order of the heading texts is
    // the order of the columns.
    for (const QString& t : textos)
        c.append({0, coluna++, 1, 1, t});
    return c;
}

// ---- Percentile tables by age band ------------------------------------------

using Percentis = std::array<int, 7>; // 5, 10, 25, 50, 75, 90, 95

// One row per age band, in the order faixas(1) produces them: 18 yearly bands, 1,0 - 1,9 through
// 18,0 - 18,9, then six adult bands, 24 rows in all. Each row's seven values line up with the
// headings 5, 10, 25, 50, 75, 90 and 95, so adding or removing a row here must match faixas or the
// size assertion in percentis fires.
constexpr Percentis TricepsMasculino[] = {
    {6, 7, 8, 10, 12, 14, 16},
    {6, 7, 8, 10, 12, 14, 15},
    {6, 7, 8, 10, 11, 14, 15},
    {6, 6, 8, 9, 11, 12, 14},
    {6, 6, 8, 9, 11, 14, 15},
    {5, 6, 7, 8, 10, 13, 16},
    {5, 6, 7, 9, 12, 15, 17},
    {5, 6, 7, 8, 10, 13, 16},
    {6, 6, 7, 10, 13, 17, 18},
    {6, 6, 8, 10, 14, 18, 21},
    {6, 6, 8, 11, 16, 20, 24},
    {6, 6, 8, 11, 14, 22, 28},
    {5, 5, 7, 10, 14, 22, 26},
    {4, 5, 7, 9, 14, 21, 24},
    {4, 5, 6, 8, 11, 18, 24},
    {4, 5, 6, 8, 12, 16, 22},
    {5, 5, 6, 8, 12, 16, 19},
    {4, 5, 6, 9, 13, 20, 24},
    {4, 5, 7, 10, 15, 20, 22},
    {5, 6, 8, 12, 16, 20, 24},
    {5, 6, 8, 12, 16, 20, 23},
    {6, 6, 8, 12, 15, 20, 25},
    {5, 6, 8, 11, 14, 19, 22},
    {4, 6, 8, 11, 15, 19, 22},
};
// Same layout as the male triceps table: 24 rows matching faixas(1), seven percentile values per
// row, all whole millimetres shown without decimals.
constexpr Percentis TricepsFeminino[] = {
    {6, 7, 8, 10, 12, 14, 16},
    {6, 8, 9, 10, 12, 15, 16},
    {7, 8, 9, 11, 12, 14, 15},
    {7, 8, 8, 10, 12, 14, 16},
    {6, 7, 8, 10, 12, 15, 18},
    {6, 6, 8, 10, 12, 14, 16},
    {6, 7, 9, 11, 13, 16, 18},
    {6, 8, 9, 12, 15, 18, 24},
    {8, 8, 10, 13, 16, 20, 22},
    {7, 8, 10, 12, 17, 23, 27},
    {7, 8, 10, 13, 18, 24, 28},
    {8, 9, 11, 14, 18, 23, 27},
    {8, 8, 12, 15, 21, 26, 30},
    {9, 10, 13, 16, 21, 26, 28},
    {8, 10, 12, 17, 21, 25, 32},
    {10, 12, 15, 18, 22, 26, 31},
    {10, 12, 13, 19, 24, 30, 37},
    {10, 12, 15, 18, 22, 26, 30},
    {10, 11, 14, 18, 24, 30, 34},
    {10, 12, 16, 21, 27, 34, 37},
    {12, 14, 18, 23, 29, 35, 38},
    {12, 16, 20, 25, 30, 36, 40},
    {12, 16, 20, 25, 31, 36, 38},
    {12, 14, 18, 24, 29, 34, 36},
};
// Only 9 rows because these windows start at age 16. faixas(16) yields 16,0 - 16,9, 17,0 - 17,9
// and 18,0 - 18,9 plus the six adult bands, 3 + 6 = 9, which matches this array.
constexpr Percentis PerimetroBraquialMasculino[] = {
    {244, 248, 262, 278, 303, 324, 343},
    {246, 253, 267, 285, 308, 336, 347},
    {245, 260, 276, 297, 321, 353, 379},
    {262, 272, 288, 308, 331, 355, 372},
    {271, 282, 300, 319, 342, 362, 375},
    {278, 287, 305, 326, 345, 363, 374},
    {267, 281, 301, 322, 342, 362, 376},
    {258, 273, 296, 317, 336, 355, 369},
    {248, 263, 285, 307, 325, 344, 355},
};
// Nine rows matching faixas(16), as in the male arm-perimeter table. The values are whole
// millimetres printed unchanged by QString::number.
constexpr Percentis PerimetroBraquialFeminino[] = {
    {218, 224, 241, 258, 283, 318, 334},
    {220, 227, 241, 264, 295, 324, 350},
    {222, 227, 241, 258, 281, 312, 325},
    {221, 230, 247, 265, 290, 319, 345},
    {233, 240, 256, 277, 304, 342, 368},
    {241, 251, 267, 290, 317, 356, 378},
    {242, 256, 274, 299, 328, 362, 384},
    {243, 257, 280, 303, 335, 367, 385},
    {240, 252, 274, 299, 326, 356, 373},
};
// 24 rows matching faixas(1). Each row rises from the 5th to the 95th percentile, and the window
// shows the numbers exactly as stored.
constexpr Percentis CircunferenciaMuscularMasculino[] = {
    {110, 113, 119, 127, 135, 144, 147},
    {111, 114, 122, 130, 140, 146, 150},
    {117, 123, 131, 137, 143, 148, 153},
    {123, 126, 133, 141, 148, 156, 159},
    {128, 133, 140, 147, 154, 162, 169},
    {131, 135, 142, 151, 161, 170, 177},
    {137, 139, 151, 160, 168, 177, 190},
    {140, 145, 154, 162, 170, 182, 187},
    {151, 154, 161, 170, 183, 196, 202},
    {156, 160, 166, 180, 191, 209, 221},
    {159, 165, 173, 183, 195, 205, 230},
    {167, 171, 182, 195, 210, 223, 241},
    {172, 179, 196, 211, 226, 238, 245},
    {189, 199, 212, 223, 240, 260, 264},
    {199, 204, 218, 237, 254, 266, 272},
    {213, 225, 234, 249, 269, 287, 296},
    {224, 231, 245, 258, 273, 294, 312},
    {226, 237, 252, 264, 283, 298, 324},
    {238, 245, 257, 273, 289, 309, 321},
    {243, 250, 264, 279, 298, 314, 326},
    {247, 255, 269, 286, 302, 318, 327},
    {239, 249, 265, 281, 300, 315, 326},
    {236, 245, 260, 278, 295, 310, 320},
    {223, 235, 251, 268, 284, 298, 306},
};
// 24 rows matching faixas(1), seven whole-millimetre percentiles per row.
constexpr Percentis CircunferenciaMuscularFeminino[] = {
    {105, 111, 117, 124, 132, 139, 143},
    {111, 114, 119, 126, 133, 142, 147},
    {113, 119, 124, 132, 140, 146, 152},
    {115, 121, 128, 136, 144, 152, 157},
    {125, 128, 134, 142, 151, 159, 165},
    {130, 133, 138, 145, 154, 166, 171},
    {129, 135, 142, 151, 160, 171, 176},
    {138, 140, 151, 160, 171, 183, 194},
    {147, 150, 158, 167, 180, 194, 198},
    {148, 150, 159, 170, 180, 190, 197},
    {150, 158, 171, 181, 196, 217, 223},
    {162, 166, 180, 191, 201, 214, 220},
    {169, 175, 183, 198, 211, 226, 240},
    {174, 179, 190, 201, 216, 232, 247},
    {175, 178, 189, 202, 215, 228, 244},
    {170, 180, 190, 202, 216, 234, 249},
    {175, 183, 194, 205, 221, 239, 257},
    {174, 179, 191, 202, 215, 237, 245},
    {179, 185, 195, 207, 221, 236, 249},
    {183, 188, 199, 212, 228, 246, 264},
    {186, 192, 205, 218, 236, 257, 272},
    {187, 193, 206, 220, 238, 260, 274},
    {187, 196, 209, 225, 244, 266, 280},
    {185, 195, 208, 225, 244, 264, 279},
};
// Areas in square millimetres, 24 rows matching faixas(1). The values are stored as int and
// printed without thousands separators, so 1278 is shown as "1278".
constexpr Percentis AreaMuscularMasculino[] = {
    {956, 1014, 1133, 1278, 1447, 1644, 1720},
    {973, 1040, 1190, 1345, 1557, 1690, 1787},
    {1095, 1201, 1357, 1484, 1618, 1750, 1853},
    {1207, 1264, 1408, 1579, 1747, 1926, 2008},
    {1298, 1411, 1550, 1720, 1884, 2089, 2285},
    {1360, 1447, 1605, 1815, 2056, 2297, 2493},
    {1497, 1548, 1808, 2027, 2246, 2494, 2886},
    {1550, 1664, 1895, 2089, 2296, 2628, 2788},
    {1811, 1884, 2067, 2288, 2657, 3053, 3257},
    {1930, 2027, 2182, 2575, 2903, 3486, 3882},
    {2016, 2156, 2382, 2670, 3022, 3359, 4226},
    {2216, 2339, 2649, 3022, 3496, 3968, 4640},
    {2363, 2546, 3044, 3553, 4081, 4502, 4794},
    {2830, 3147, 3586, 3963, 4575, 5368, 5530},
    {3138, 3317, 3788, 4481, 5134, 5631, 5900},
    {3625, 4044, 4352, 4951, 5753, 6576, 6980},
    {3998, 4252, 4777, 5286, 5950, 6886, 7726},
    {4070, 4481, 5066, 5552, 6374, 7067, 8355},
    {4508, 4777, 5274, 5913, 6660, 7606, 8200},
    {4694, 4963, 5541, 6214, 7067, 7847, 8436},
    {4844, 5181, 5740, 6490, 7265, 8034, 8488},
    {4546, 4946, 5589, 6297, 7142, 7918, 8458},
    {4422, 4783, 5381, 6144, 6919, 7670, 8149},
    {3973, 4411, 5031, 5716, 6432, 7074, 7453},
};
// 24 rows matching faixas(1). One row carries an adjusted value, explained just above that row.
constexpr Percentis AreaMuscularFeminino[] = {
    {885, 973, 1084, 1221, 1378, 1535, 1621},
    {973, 1029, 1119, 1269, 1405, 1595, 1727},
    {1014, 1133, 1227, 1396, 1563, 1690, 1846},
    {1058, 1171, 1313, 1475, 1644, 1832, 1958},
    {1238, 1301, 1423, 1598, 1825, 2012, 2159},
    {1354, 1414, 1513, 1683, 1877, 2182, 2323},
    {1330, 1441, 1602, 1815, 2045, 2332, 2469},
    {1513, 1566, 1808, 2034, 2327, 2657, 2996},
    {1723, 1788, 1976, 2227, 2571, 2987, 3112},
    {1740, 1784, 2019, 2296, 2583, 2873, 3093},
    {1784, 1987, 2316, 2612, 3071, 3739, 3953},
    {2092, 2182, 2579, 2904, 3225, 3655, 3847},
    {2269, 2426, 2657, 3130, 3529, 4081, 4568},
    {2418, 2562, 2874, 3220, 3704, 4294, 4850},
    {2426, 2518, 2847, 3248, 3689, 4123, 4756},
    {2308, 2567, 2865, 3248, 3718, 4353, 4946},
    {2442, 2674, 2996, 3336, 3883, 4552, 5251},
    // 18,0 - 18,9: the published 10th percentile is below the row's 5th (2398);
    // shown is 2701, the mean of the neighbouring bands' 10th percentiles
    // (2674 and 2728), which lies between the row's 5th and 25th.
    {2398, 2701, 2917, 3243, 3694, 4461, 4767},
    {2538, 2728, 3026, 3406, 3877, 4439, 4940},
    {2661, 2826, 3148, 3573, 4138, 4806, 5541},
    {2750, 2948, 3359, 3783, 4428, 5240, 5877},
    {2784, 2956, 3378, 3858, 4520, 5375, 5964},
    {2784, 3063, 3477, 4045, 4750, 5632, 6247},
    {2737, 3018, 3444, 4019, 4739, 5566, 6214},
};

// The age bands of the percentile tables: one per year from the first
// given, then the adult bands.
QStringList faixas(int primeiraIdade)
{
    // Builds the first-column labels of a percentile table, one label per row of the matching
    // value array.
    QStringList f;
    // Yearly bands run from primeiraIdade up to and including 18. If primeiraIdade is above 18,
    // this loop adds nothing and only the six adult bands remain.
    for (int idade = primeiraIdade; idade <= 18; ++idade)
        f.append(QStringLiteral("%1,0  -  %1,9").arg(idade));
    // The five fixed adult bands use the same decimal-comma, double-blank spacing as the yearly
    // bands, so all first-column labels look alike.
    for (const char* faixa : {"19,0  -  24,9", "25,0  -  34,9", "35,0  -  44,9", "45,0  -  54,9", "55,0  -  64,9"})
        f.append(QString::fromLatin1(faixa));
    // The last band keeps a trailing blank as it is shown in the window. It makes the list 24
    // labels long for primeiraIdade 1 and 9 for primeiraIdade 16.
    f.append(QStringLiteral("ACIMA DE 65,0 "));
    return f;
}

// N is taken from the array's declared size, so each percentile table gets exactly as many rows as
// its constant array has. The age bands must be produced in the same count, which the assertion
// below checks.
template <std::size_t N>
TabelaReferencia percentis(const char* nome, const QString& caption, const char* titulo, const Percentis (&valores)[N],
                           int primeiraIdade, const QString& botao)
{
    TabelaReferencia t;
    t.nome = QString::fromLatin1(nome);
    t.caption = caption;
    // The titles contain accented capitals, so they are read as UTF-8. The window name is plain
    // ASCII and goes through fromLatin1.
    t.titulo = QString::fromUtf8(titulo);
    // Eight columns: the age band plus the seven percentiles of a Percentis row.
    t.colunas = 8;
    // The percentile headings are the bare numbers, in the same order as the values in each
    // Percentis row.
    t.cabecalhos = cabecalhos({QStringLiteral("IDADE"), QStringLiteral("5"), QStringLiteral("10"), QStringLiteral("25"),
                               QStringLiteral("50"), QStringLiteral("75"), QStringLiteral("90"), QStringLiteral("95")});
    // Computed once here and indexed per row, so row i of the values is paired with band i.
    const QStringList f = faixas(primeiraIdade);
    // Catches a mismatch between an array's row count and primeiraIdade. Q_ASSERT only runs in
    // builds without QT_NO_DEBUG.
    Q_ASSERT(f.size() == int(N));
    for (std::size_t i = 0; i < N; ++i) {
        // Each row starts with its band label, then gets the seven values appended. For example,
        // the first male triceps row becomes "1,0  -  1,9", "6", "7", "8", "10", "12", "14", "16".
        QStringList linha{f.at(int(i))};
        // Iterates the std::array directly, so each row always adds exactly seven cells.
        for (int v : valores[i])
            linha.append(QString::number(v));
        t.linhas.append(linha);
    }
    // The button text is passed in because percentile windows differ in the capitalization of
    // their close caption: arm-perimeter windows use the capitalized one, and the others use the
    // lower-case one.
    t.botao = botao;
    return t;
}

// Titles shared by the male and female windows of each measure. They are kept as raw UTF-8 char
// strings and converted in percentis.
const char* const kTituloPCT = "PERCENTIL PARA PREGA CUTÂNEA DO TRÍCEPS (MM)";
const char* const kTituloPB = "PERCENTIL PARA PERÍMETRO BRAQUIAL (MM)";
const char* const kTituloCMB = "PERCENTIL PARA CIRCUN. MUSCULAR DO BRAÇO (MM)";
const char* const kTituloAMB = "PERCENTIL PARA ÁREA MUSCULAR DO BRAÇO (MM2)";

// ---- Tables of classes -------------------------------------------------------

TabelaReferencia classes(const char* nome, const QString& caption, const QString& titulo,
                         std::initializer_list<QString> titulosColunas, const QList<QStringList>& linhas,
                         const QString& botao)
{
    TabelaReferencia t;
    t.nome = QString::fromLatin1(nome);
    t.caption = caption;
    t.titulo = titulo;
    // The column count comes from the number of heading texts given, so every row passed in should
    // have that many cells. Each table here passes two.
    t.colunas = int(titulosColunas.size());
    t.cabecalhos = cabecalhos(titulosColunas);
    // Rows are stored exactly as written, including leading blanks and decimal commas. Nothing is
    // parsed or formatted.
    t.linhas = linhas;
    // Set for every table built here, including the two muscle-mass tables whose first column
    // holds age bands instead of classes.
    t.primeiraColunaClasses = true;
    t.botao = botao;
    return t;
}

// ---- Child waist circumference -------------------------------------------------

struct CinturaInfantil {
    // n, 50th and 90th percentile for one age, in that order, matching the table's last three
    // headings.
    int n, p50, p90;
};
// Thirteen entries, ages 5 to 17 in order. The count is fixed by the parameter type of
// cinturaInfantil, so a wrong count does not compile.
constexpr CinturaInfantil CinturaMasculino[] = {{28, 52, 59},  {44, 54, 61},  {54, 55, 61}, {95, 59, 75}, {53, 62, 77},
                                                {72, 64, 88},  {97, 68, 90},  {102, 70, 89}, {82, 77, 95}, {88, 73, 99},
                                                {58, 73, 99},  {41, 77, 97},  {22, 79, 90}};
// Thirteen entries for ages 5 to 17, in the same n, 50th, 90th order as the male array.
constexpr CinturaInfantil CinturaFeminino[] = {{34, 51, 57}, {60, 53, 60}, {55, 54, 64}, {75, 58, 73}, {84, 60, 73},
                                               {67, 63, 75}, {95, 66, 83}, {89, 67, 83}, {78, 69, 94}, {54, 69, 96},
                                               {58, 69, 88}, {58, 68, 93}, {42, 66, 86}};

// Takes a reference to an array of exactly 13 entries, so the loop below cannot read past the end.
TabelaReferencia cinturaInfantil(const char* nome, const QString& caption, const CinturaInfantil (&valores)[13])
{
    TabelaReferencia t;
    t.nome = QString::fromLatin1(nome);
    t.caption = caption;
    // Both child waist windows share this title, so the caption is the only text that tells them
    // apart.
    t.titulo = QStringLiteral("PERCENTIL PARA CIRCUNFERÊNCIA ABDOMINAL (CM)");
    t.colunas = 4;
    t.cabecalhos = cabecalhos({QStringLiteral("IDADE"), QStringLiteral("n"), QStringLiteral("50"), QStringLiteral("90")});
    // Row i is age 5 + i: i = 0 gives "5" and i = 12 gives "17". The age is shown as a bare
    // integer instead of a band.
    for (int i = 0; i < 13; ++i)
        t.linhas.append({QString::number(5 + i), QString::number(valores[i].n), QString::number(valores[i].p50),
                         QString::number(valores[i].p90)});
    // Unlike the adult abdominal tables, the child ones close with the shared lower-case caption.
    t.botao = kFecharMinusculas;
    return t;
}

// ---- Child blood pressure ------------------------------------------------------

TabelaReferencia pressao(const char* nome, const QString& caption, const QList<QStringList>& linhas)
{
    // Builds the two-level-heading blood-pressure table, where each age occupies two consecutive
    // rows.
    TabelaReferencia t;
    t.nome = QString::fromLatin1(nome);
    t.caption = caption;
    // Four columns: age, height, then the 90th and 95th percentile pressures.
    t.colunas = 4;
    // Same five-value cell form as cabecalhos, written by hand for two heading rows. Age and
    // height have 2 in the third place, and "PRESSÃO ARTERIAL" has 2 in the fourth, over the two
    // percentile headings, which sit with first value 1 at positions 2 and 3.
    t.cabecalhos = {
        {0, 0, 2, 1, QStringLiteral("IDADE (ANOS)")},
        {0, 1, 2, 1, QStringLiteral("ESTATURA (CM)")},
        {0, 2, 1, 2, QStringLiteral("PRESSÃO ARTERIAL (mmHg)")},
        {1, 2, 1, 1, QStringLiteral("PERCENTIL 90")},
        {1, 3, 1, 1, QStringLiteral("PERCENTIL 95")},
    };
    // Rows come in pairs for one age: the first carries the age and the 50th-height row, and the
    // second has an empty age cell and the 75th-height row.
    t.linhas = linhas;
    // Matches the row pairs above: 14 rows give 7 groups, one per age from 1 to 17.
    t.linhasPorGrupo = 2;
    t.botao = kFecharMinusculas;
    // Only the blood-pressure tables set these two flags. Every other builder leaves them at the
    // struct's defaults.
    t.sempreVisivel = true;
    t.fundoCinza = true;
    return t;
}

} // namespace

// ---- The windows' tables -------------------------------------------------------

const TabelaReferencia& TabelaCorteIMC()
{
    // Leading blanks show the class level: one blank for a main class, five for a subclass and ten
    // for a sub-subclass. For example, "          Obeso Classe I" sits under "     OBESO", which
    // sits under " SOBREPESO".
    static const TabelaReferencia t = classes(
        "frmCorteIMC", QStringLiteral("Pontos de Corte para o IMC"), QStringLiteral("PONTOS DE CORTE PARA O IMC (Kg/m2)"),
        {QStringLiteral("CLASSIFICAÇÃO"), QStringLiteral("IMC (Kg/m2)")},
        {
            {QStringLiteral(" BAIXO PESO"), QStringLiteral("< 18,50")},
            {QStringLiteral("     Severamente magro"), QStringLiteral("< 16,00")},
            {QStringLiteral("     Moderadamente magro"), QStringLiteral("16,00 - 16,99")},
            {QStringLiteral("     Levemente magro"), QStringLiteral("17,00 - 18,49")},
            {QStringLiteral(" NORMAL"), QStringLiteral("18,50 - 24,99")},
            {QStringLiteral(" SOBREPESO"), QStringLiteral(">= 25,00")},
            {QStringLiteral("     PRÉ-OBESO"), QStringLiteral("25,00 - 29,99")},
            {QStringLiteral("     OBESO"), QStringLiteral(">= 30,00")},
            {QStringLiteral("          Obeso Classe I"), QStringLiteral("30,00 - 34,99")},
            {QStringLiteral("          Obeso Classe II"), QStringLiteral("35,00 - 39,99")},
            {QStringLiteral("          Obeso Classe III"), QStringLiteral(">= 40,00")},
        },
        kFecharMaiusculas);
    return t;
}

// Each accessor builds its table on the first call only, and static local initialization is
// thread-safe in C++11. The returned reference stays valid until the program ends.
const TabelaReferencia& TabelaPCTMasculino()
{
    static const TabelaReferencia t =
        percentis("frmPCTMasculino", QStringLiteral("Percentil para Pregas Cutâneas do Tríceps  Masculino"), kTituloPCT,
                  TricepsMasculino, 1, kFecharMinusculas);
    return t;
}

const TabelaReferencia& TabelaPCTFeminino()
{
    static const TabelaReferencia t =
        percentis("frmPCTFeminino", QStringLiteral("Percentil para Pregas Cutâneas do Tríceps  Feminino"), kTituloPCT,
                  TricepsFeminino, 1, kFecharMinusculas);
    return t;
}

// Rows are shown in the order written here, not sorted by value.
const TabelaReferencia& TabelaNivelObsidadeMasculina()
{
    static const TabelaReferencia t = classes(
        "frmNivelObsidadeMasculina", QStringLiteral("Classificação do Nível de Obsidade Masculina"),
        QStringLiteral("NÍVEL DE OBESIDADE"), {QStringLiteral("CLASSIFICAÇÃO"), QStringLiteral("VALORES")},
        {
            {QStringLiteral(" LIMITE NORMAL"), QStringLiteral("15% - 20%")},
            {QStringLiteral(" MODERADAMENTE OBESO"), QStringLiteral("20% - 25%")},
            {QStringLiteral(" EXCESSIVAMENTE OBESO"), QStringLiteral("25% - 30%")},
            {QStringLiteral(" GORDURA IDEAL"), QStringLiteral("10% - 14%")},
            {QStringLiteral(" GORDURA ESSENCIAL"), QStringLiteral("3%")},
        },
        kFecharMaiusculas);
    return t;
}

const TabelaReferencia& TabelaNivelObsidadeFeminina()
{
    static const TabelaReferencia t = classes(
        "frmNivelObsidadeFeminina", QStringLiteral("Classificação do Nível de Obesidade Feminina"),
        QStringLiteral("NÍVEL DE OBESIDADE"), {QStringLiteral("CLASSIFICAÇÃO"), QStringLiteral("VALORES")},
        {
            {QStringLiteral(" LIMITE NORMAL"), QStringLiteral("25% - 30%")},
            {QStringLiteral(" MODERADAMENTE OBESO"), QStringLiteral("30% - 35%")},
            {QStringLiteral(" EXCESSIVAMENTE OBESO"), QStringLiteral("35% - 40%")},
            {QStringLiteral(" GORDURA IDEAL"), QStringLiteral("14% - 18%")},
            {QStringLiteral(" GORDURA ESSENCIAL"), QStringLiteral("12%")},
        },
        kFecharMaiusculas);
    return t;
}

// The rows are kept in the order given; the window does not reorder them by their percentage
// ranges.
const TabelaReferencia& TabelaMassaMagraMasculino()
{
    static const TabelaReferencia t = classes(
        "frmMassaMagraMasculino", QStringLiteral("Parâmetros de Percentual de Massa Magra Masculino"),
        QStringLiteral("PERCENTUAL DE MASSA MAGRA"), {QStringLiteral("CLASSIFICAÇÃO"), QStringLiteral("VALORES")},
        {
            {QStringLiteral(" BAIXO"), QStringLiteral("< 81%")},
            {QStringLiteral(" IDEAL"), QStringLiteral("87% - 92%")},
            {QStringLiteral(" SAUDÁVEL"), QStringLiteral("81% - 86%")},
        },
        kFecharMaiusculas);
    return t;
}

const TabelaReferencia& TabelaMassaMagraFeminino()
{
    static const TabelaReferencia t = classes(
        "frmMassaMagraFeminino", QStringLiteral("Parâmetros de Percentual de Massa Magra Feminino"),
        QStringLiteral("PERCENTUAL DE MASSA MAGRA"), {QStringLiteral("CLASSIFICAÇÃO"), QStringLiteral("VALORES")},
        {
            {QStringLiteral(" BAIXO"), QStringLiteral("< 77%")},
            {QStringLiteral(" IDEAL"), QStringLiteral("83% - 88%")},
            {QStringLiteral(" SAUDÁVEL"), QStringLiteral("77% - 82%")},
        },
        kFecharMaiusculas);
    return t;
}

// Passes 16 as the first age, so only three yearly bands precede the adult ones, matching the
// nine-row arrays.
const TabelaReferencia& TabelaPBMasculino()
{
    static const TabelaReferencia t =
        percentis("frmPBMasculino", QStringLiteral("Percentil para Perímetro Braquial Masculino"), kTituloPB,
                  PerimetroBraquialMasculino, 16, kFecharMaiusculas);
    return t;
}

const TabelaReferencia& TabelaPBFeminino()
{
    static const TabelaReferencia t =
        percentis("frmPBFeminino", QStringLiteral("Percentil para Perímetro Braquial Feminino"), kTituloPB,
                  PerimetroBraquialFeminino, 16, kFecharMaiusculas);
    return t;
}

// Starts at age 1, the same as the triceps and muscle-circumference tables, so 24 bands are
// produced.
const TabelaReferencia& TabelaAMBMasculino()
{
    static const TabelaReferencia t =
        percentis("frmAMBMasculino", QStringLiteral("Percentil para Área Muscular do Braço Masculino"), kTituloAMB,
                  AreaMuscularMasculino, 1, kFecharMinusculas);
    return t;
}

const TabelaReferencia& TabelaAMBFeminino()
{
    static const TabelaReferencia t =
        percentis("frmAMBFeminino", QStringLiteral("Percentil para Área Muscular do Braço Feminino"), kTituloAMB,
                  AreaMuscularFeminino, 1, kFecharMinusculas);
    return t;
}

// The first column holds age bands, as in faixas, and the values are written as text with "±". The
// last row is a total instead of a band.
const TabelaReferencia& TabelaMassaMuscularMasculino()
{
    static const TabelaReferencia t = classes(
        "frmMassaMuscularMasculino", QStringLiteral("Avaliação da Massa Muscular Masculina"),
        QStringLiteral("MASSA MUSCULAR (Kg)"), {QStringLiteral("IDADE"), QStringLiteral("VALORES")},
        {
            {QStringLiteral("18,0  -  29,9"), QStringLiteral("33,7 ± 5,8")},
            {QStringLiteral("30,0  -  39,9"), QStringLiteral("34,0 ± 4,7")},
            {QStringLiteral("40,0  -  49,9"), QStringLiteral("33,5 ± 5,5")},
            {QStringLiteral("50,0  -  59,9"), QStringLiteral("31,4 ± 4,8")},
            {QStringLiteral("60,0  -  69,9"), QStringLiteral("30,2 ± 3,1")},
            {QStringLiteral("ACIMA DE 70,0 "), QStringLiteral("27,8 ± 3,4")},
            {QStringLiteral("TOTAL"), QStringLiteral("33,0 ± 5,3")},
        },
        kFecharMaiusculas);
    return t;
}

const TabelaReferencia& TabelaMassaMuscularFeminino()
{
    static const TabelaReferencia t = classes(
        "frmMassaMuscularFeminino", QStringLiteral("Avaliação da Massa Muscular Feminina"),
        QStringLiteral("MASSA MUSCULAR (Kg)"), {QStringLiteral("IDADE"), QStringLiteral("VALORES")},
        {
            {QStringLiteral("18,0  -  29,9"), QStringLiteral("21,8 ± 4,6")},
            {QStringLiteral("30,0  -  39,9"), QStringLiteral("21,6 ± 3,7")},
            {QStringLiteral("40,0  -  49,9"), QStringLiteral("21,4 ± 3,4")},
            {QStringLiteral("50,0  -  59,9"), QStringLiteral("20,9 ± 3,4")},
            {QStringLiteral("60,0  -  69,9"), QStringLiteral("18,4 ± 2,2")},
            {QStringLiteral("ACIMA DE 70,0 "), QStringLiteral("18,0 ± 2,5")},
            {QStringLiteral("TOTAL"), QStringLiteral("21,0 ± 3,8")},
        },
        kFecharMaiusculas);
    return t;
}

// Each bound is written to the hundredth, so adjacent classes such as 10,75 and 10,76 do not share
// a value.
const TabelaReferencia& TabelaIMMMasculino()
{
    static const TabelaReferencia t = classes(
        "frmIMMMasculino", QStringLiteral("Sarcopenia pelo Índice de Massa Muscular Masculino"),
        QStringLiteral("ÍNDICE DE MASSA MUSCULAR (Kg/m2)"), {QStringLiteral("CLASSIFICAÇÃO"), QStringLiteral("VALORES")},
        {
            {QStringLiteral(" NORMAL"), QStringLiteral(">= 10,76")},
            {QStringLiteral(" SARCOPENIA MODERADA"), QStringLiteral("8,51 - 10,75")},
            {QStringLiteral(" SARCOPENIA SEVERA"), QStringLiteral("<= 8,50")},
        },
        kFecharMaiusculas);
    return t;
}

const TabelaReferencia& TabelaIMMFeminino()
{
    static const TabelaReferencia t = classes(
        "frmIMMFeminino", QStringLiteral("Sarcopenia pelo Índice de Massa Muscular Feminino"),
        QStringLiteral("ÍNDICE DE MASSA MUSCULAR (Kg/m2)"), {QStringLiteral("CLASSIFICAÇÃO"), QStringLiteral("VALORES")},
        {
            {QStringLiteral(" NORMAL"), QStringLiteral(">= 6,76")},
            {QStringLiteral(" SARCOPENIA MODERADA"), QStringLiteral("5,76 - 6,75")},
            {QStringLiteral(" SARCOPENIA SEVERA"), QStringLiteral("<= 5,75")},
        },
        kFecharMaiusculas);
    return t;
}

// Three bone-size classes, each with a single leading blank to show it as a main class.
const TabelaReferencia& TabelaCompleicaoOsseaMasculina()
{
    static const TabelaReferencia t = classes(
        "frmCompleicaoOsseaMasculina", QStringLiteral("Compleição Óssea Masculina"), QStringLiteral("COMPLEIÇÃO ÓSSEA"),
        {QStringLiteral("OSSATURA"), QStringLiteral("VALORES")},
        {
            {QStringLiteral(" PEQUENA"), QStringLiteral("> 10,40")},
            {QStringLiteral(" MÉDIA"), QStringLiteral("9,60 - 10,40")},
            {QStringLiteral(" GRANDE"), QStringLiteral("<= 9,60")},
        },
        kFecharMaiusculas);
    return t;
}

const TabelaReferencia& TabelaCompleicaoOsseaFeminina()
{
    static const TabelaReferencia t = classes(
        "frmCompleicaoOsseaFeminina", QStringLiteral("Compleição Óssea Feminina"), QStringLiteral("COMPLEIÇÃO ÓSSEA"),
        {QStringLiteral("OSSATURA"), QStringLiteral("VALORES")},
        {
            {QStringLiteral(" PEQUENA"), QStringLiteral("> 11,00")},
            {QStringLiteral(" MÉDIA"), QStringLiteral("10,10 - 11,00")},
            {QStringLiteral(" GRANDE"), QStringLiteral("< 10,10")},
        },
        kFecharMaiusculas);
    return t;
}

// The circumference ranges and situations are written directly as sentence-like text, and the
// window closes with its own caption instead of one of the two shared ones.
const TabelaReferencia& TabelaCAMasculinoA()
{
    static const TabelaReferencia t = classes(
        "frmCAMasculinoA", QStringLiteral("Percentil para Circunferência Abdominal Masculino"),
        QStringLiteral("PERCENTIL PARA CIRCUNFERÊNCIA ABDOMINAL (CM)"),
        {QStringLiteral("CIRCUNFERÊNCIA"), QStringLiteral("SITUAÇÃO")},
        {
            {QStringLiteral("MENOR QUE 94"), QStringLiteral("NORMAL")},
            {QStringLiteral("DE 94,1 A 103"), QStringLiteral("RISCO")},
            {QStringLiteral("MAIOR QUE 103,1"), QStringLiteral("ALTO RISCO")},
        },
        QStringLiteral("Voltar ao Peril do Dia"));
    return t;
}

// Same layout as the male adult version, with its own bounds and the same distinct close caption.
const TabelaReferencia& TabelaCAFemininoA()
{
    static const TabelaReferencia t = classes(
        "frmCAFemininoA", QStringLiteral("Percentil para Circunferência Abdominal Feminino"),
        QStringLiteral("PERCENTIL PARA CIRCUNFERÊNCIA ABDOMINAL (CM)"),
        {QStringLiteral("CIRCUNFERÊNCIA"), QStringLiteral("SITUAÇÃO")},
        {
            {QStringLiteral("MENOR QUE 80"), QStringLiteral("NORMAL")},
            {QStringLiteral("DE 80,1 A 88"), QStringLiteral("RISCO")},
            {QStringLiteral("MAIOR QUE 88,1"), QStringLiteral("ALTO RISCO")},
        },
        QStringLiteral("Voltar ao Peril do Dia"));
    return t;
}

// Built with primeiraIdade 1 and the lower-case close caption, like the triceps and muscle-area
// tables.
const TabelaReferencia& TabelaCMBMasculino()
{
    static const TabelaReferencia t =
        percentis("frmCMBMasculino", QStringLiteral("Percentil para Circunferência Muscular do Braço Masculino"),
                  kTituloCMB, CircunferenciaMuscularMasculino, 1, kFecharMinusculas);
    return t;
}

const TabelaReferencia& TabelaCMBFeminino()
{
    static const TabelaReferencia t =
        percentis("frmCMBFeminino", QStringLiteral("Percentil para Circunferência Muscular do Braço Feminino"),
                  kTituloCMB, CircunferenciaMuscularFeminino, 1, kFecharMinusculas);
    return t;
}

// Shares the child waist builder with the female version; only the name, caption and data differ.
const TabelaReferencia& TabelaCAMasculino()
{
    static const TabelaReferencia t = cinturaInfantil(
        "frmCAMasculino", QStringLiteral("Percentil para Circunferência Abdominal Masculino"), CinturaMasculino);
    return t;
}

const TabelaReferencia& TabelaCAFeminino()
{
    static const TabelaReferencia t = cinturaInfantil(
        "frmCAFeminino", QStringLiteral("Percentil para Circunferência Abdominal Feminino"), CinturaFeminino);
    return t;
}

// The leading blank in " 98 / 53" lines up its two-digit first number with the three-digit ones
// below it. Each pair of rows is one age: 50th then 75th height percentile, with the height in
// centimetres in parentheses.
const TabelaReferencia& TabelaPressaoMasculino()
{
    static const TabelaReferencia t = pressao(
        "frmPressaoMasculino",
        QStringLiteral("Selko - Pressão Arterial em Crianças e Adolecentes do Sexo Masculino"),
        {
            {QStringLiteral("1"), QStringLiteral("50 th  (76)"), QStringLiteral(" 98 / 53"), QStringLiteral("102 / 57")},
            {QString(), QStringLiteral("75 th  (78)"), QStringLiteral("100 / 54"), QStringLiteral("104 / 58")},
            {QStringLiteral("3"), QStringLiteral("50 th  (97)"), QStringLiteral("105 / 61"), QStringLiteral("109 / 65")},
            {QString(), QStringLiteral("75 th  (99)"), QStringLiteral("107 / 62"), QStringLiteral("111 / 66")},
            {QStringLiteral("6"), QStringLiteral("50 th (116)"), QStringLiteral("110 / 70"), QStringLiteral("114 / 74")},
            {QString(), QStringLiteral("75 th (119)"), QStringLiteral("111 / 70"), QStringLiteral("115 / 75")},
            {QStringLiteral("9"), QStringLiteral("50 th (132)"), QStringLiteral("113 / 74"), QStringLiteral("117 / 79")},
            {QString(), QStringLiteral("75 th (136)"), QStringLiteral("115 / 75"), QStringLiteral("119 / 80")},
            {QStringLiteral("12"), QStringLiteral("50 th (150)"), QStringLiteral("119 / 77"), QStringLiteral("123 / 81")},
            {QString(), QStringLiteral("75 th (155)"), QStringLiteral("121 / 78"), QStringLiteral("125 / 82")},
            {QStringLiteral("15"), QStringLiteral("50 th (168)"), QStringLiteral("127 / 79"), QStringLiteral("131 / 83")},
            {QString(), QStringLiteral("75 th (174)"), QStringLiteral("129 / 80"), QStringLiteral("133 / 84")},
            {QStringLiteral("17"), QStringLiteral("50 th (176)"), QStringLiteral("133 / 83"), QStringLiteral("136 / 87")},
            {QString(), QStringLiteral("75 th (180)"), QStringLiteral("134 / 84"), QStringLiteral("138 / 88")},
        });
    return t;
}

// Fourteen rows in seven age pairs, in the same layout as the male table, so linhasPorGrupo 2
// applies unchanged.
const TabelaReferencia& TabelaPressaoFeminino()
{
    static const TabelaReferencia t = pressao(
        "frmPressaoFeminino",
        QStringLiteral("Selko - Pressão Arterial em Crianças e Adolecentes do Sexo Feminino"),
        {
            {QStringLiteral("1"), QStringLiteral("50 th  (74)"), QStringLiteral("100 / 54"), QStringLiteral("104 / 58")},
            {QString(), QStringLiteral("75 th  (77)"), QStringLiteral("102 / 55"), QStringLiteral("105 / 59")},
            {QStringLiteral("3"), QStringLiteral("50 th  (96)"), QStringLiteral("103 / 62"), QStringLiteral("107 / 66")},
            {QString(), QStringLiteral("75 th  (98)"), QStringLiteral("104 / 63"), QStringLiteral("108 / 67")},
            {QStringLiteral("6"), QStringLiteral("50 th (115)"), QStringLiteral("107 / 69"), QStringLiteral("111 / 73")},
            {QString(), QStringLiteral("75 th (118)"), QStringLiteral("109 / 69"), QStringLiteral("112 / 73")},
            {QStringLiteral("9"), QStringLiteral("50 th (132)"), QStringLiteral("113 / 73"), QStringLiteral("117 / 77")},
            {QString(), QStringLiteral("75 th (137)"), QStringLiteral("114 / 74"), QStringLiteral("118 / 78")},
            {QStringLiteral("12"), QStringLiteral("50 th (152)"), QStringLiteral("119 / 76"), QStringLiteral("123 / 80")},
            {QString(), QStringLiteral("75 th (155)"), QStringLiteral("120 / 77"), QStringLiteral("124 / 81")},
            {QStringLiteral("15"), QStringLiteral("50 th (161)"), QStringLiteral("124 / 79"), QStringLiteral("128 / 83")},
            {QString(), QStringLiteral("75 th (166)"), QStringLiteral("125 / 80"), QStringLiteral("129 / 84")},
            {QStringLiteral("17"), QStringLiteral("50 th (163)"), QStringLiteral("125 / 80"), QStringLiteral("129 / 84")},
            {QString(), QStringLiteral("75 th (167)"), QStringLiteral("126 / 81"), QStringLiteral("130 / 85")},
        });
    return t;
}

} // namespace consulta

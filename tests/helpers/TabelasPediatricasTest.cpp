/*
 * Checks TTabelasReferenciaPediatrica, which gives a reference limit for a table, a row (1 or 2,
 * chosen from the sex text by LinhaSexo) and an age. The arm circumference, arm area and triceps
 * tables cover ages 1 to 74: one column per year up to 18, then the band 19–24, then ten-year
 * bands up to 65–74. Abdominal circumference covers ages 5 to 17 and fasting insulin 7 to 18. Each
 * lookup is empty outside its ages or rows, and TextoLimite turns a limit into a "< value" text.
 * Fresh objects answer whether or not Preencher is called.
 */
#include "QtPrinters.h"
#include "app/sessao/untTabelasPediatricas.h"

#include <climits>
#include <gtest/gtest.h>

using T = TTabelaPediatrica;

TEST(TabelasReferenciaPediatrica, ValuesOfTheTables)
{
    TTabelasReferenciaPediatrica t;
    t.Preencher();
    // Age 1.
    EXPECT_EQ(t.CircunferenciaMuscularBraco(1, 1), 147);
    EXPECT_EQ(t.AreaMuscularBraco(1, 1), 1720);
    EXPECT_EQ(t.PregaCutaneaTriceps(1, 1), 14);
    EXPECT_EQ(t.CircunferenciaMuscularBraco(2, 1), 143);
    EXPECT_EQ(t.AreaMuscularBraco(2, 1), 1621);
    EXPECT_EQ(t.PregaCutaneaTriceps(2, 1), 14);
    // Values that fall from one age to the next stay as they are.
    EXPECT_EQ(t.CircunferenciaMuscularBraco(1, 7), 190);
    EXPECT_EQ(t.CircunferenciaMuscularBraco(1, 8), 187);
    EXPECT_EQ(t.CircunferenciaMuscularBraco(1, 18), 324);
    EXPECT_EQ(t.AreaMuscularBraco(2, 18), 4767);
    EXPECT_EQ(t.PregaCutaneaTriceps(2, 17), 30);
    // Adult bands: 19 and 24 alike, 25 the next band, 74 the last.
    EXPECT_EQ(t.CircunferenciaMuscularBraco(1, 19), 321);
    EXPECT_EQ(t.CircunferenciaMuscularBraco(1, 24), 321);
    EXPECT_EQ(t.CircunferenciaMuscularBraco(1, 25), 326);
    EXPECT_EQ(t.AreaMuscularBraco(1, 34), 8436);
    EXPECT_EQ(t.AreaMuscularBraco(1, 35), 8488);
    EXPECT_EQ(t.PregaCutaneaTriceps(2, 54), 36);
    EXPECT_EQ(t.PregaCutaneaTriceps(2, 55), 36);
    EXPECT_EQ(t.AreaMuscularBraco(2, 64), 6247);
    EXPECT_EQ(t.AreaMuscularBraco(2, 65), 6214);
    EXPECT_EQ(t.CircunferenciaMuscularBraco(2, 74), 279);
    // Abdominal circumference and fasting insulin.
    EXPECT_EQ(t.CircunferenciaAbdominal(1, 5), 59);
    EXPECT_EQ(t.CircunferenciaAbdominal(2, 17), 86);
    EXPECT_EQ(t.CircunferenciaAbdominal(1, 8), 75);
    // Insulin limits are fractional, so the dereferenced result is compared as a double.
    EXPECT_DOUBLE_EQ(*t.InsulinaJejum(1, 18), 8.0);
    EXPECT_DOUBLE_EQ(*t.InsulinaJejum(1, 7), 7.5);
    EXPECT_DOUBLE_EQ(*t.InsulinaJejum(2, 7), 4.1);
    EXPECT_DOUBLE_EQ(*t.InsulinaJejum(2, 14), 14.9);
}

// Every cell of the five tables, as the reference tables print them: the
// long tables one column per year from 1 to 18, then one per adult band.
TEST(TabelasReferenciaPediatrica, EveryCellOfEveryTable)
{
    // Ages 1..18, 19-24, 25-34, 35-44, 45-54, 55-64, 65-74.
    const int circunferencia[2][24] = {
        {147, 150, 153, 159, 169, 177, 190, 187, 202, 221, 230, 241, 245, 264, 272, 296, 312, 324, 321, 326, 327, 326, 320, 306},
        {143, 147, 152, 157, 165, 171, 176, 194, 198, 197, 223, 220, 240, 247, 244, 249, 257, 245, 249, 264, 272, 274, 280, 279},
    };
    const int area[2][24] = {
        {1720, 1787, 1853, 2008, 2285, 2493, 2886, 2788, 3257, 3882, 4226, 4640, 4794, 5530, 5900, 6980, 7726, 8355, 8200, 8436, 8488, 8458, 8149, 7453},
        {1621, 1727, 1846, 1958, 2159, 2323, 2469, 2996, 3112, 3093, 3953, 3847, 4568, 4850, 4756, 4946, 5251, 4767, 4940, 5541, 5877, 5964, 6247, 6214},
    };
    const int triceps[2][24] = {
        {14, 14, 14, 12, 14, 13, 15, 13, 17, 18, 20, 22, 22, 21, 18, 16, 16, 20, 20, 20, 20, 20, 19, 19},
        {14, 15, 14, 14, 15, 14, 16, 18, 20, 23, 24, 23, 26, 26, 25, 26, 30, 26, 30, 34, 35, 36, 36, 34},
    };
    // Ages 5..17.
    const int abdominal[2][13] = {
        {59, 61, 61, 75, 77, 88, 90, 89, 95, 99, 99, 97, 90},
        {57, 60, 64, 73, 73, 75, 83, 83, 94, 96, 88, 93, 86},
    };
    // Ages 7..18.
    const double insulina[2][12] = {
        {7.5, 7.9, 8.3, 8.7, 10.4, 12.2, 13.0, 13.7, 12.6, 11.4, 9.1, 8.0},
        {4.1, 6.7, 9.3, 12.0, 12.6, 13.3, 14.1, 14.9, 14.3, 13.7, 12.6, 12.0},
    };
    // Maps an age to its array column: ages 1–18 go to 0–17 and 19–24 to 18, then one column per
    // ten years. For example, 40 gives 19 + 15 / 10 = 20 (35–44) and 74 gives 19 + 49 / 10 = 23,
    // the last column.
    const auto coluna = [](int idade) {
        if (idade <= 18)
            return idade - 1;
        if (idade <= 24)
            return 18;
        return 19 + (idade - 25) / 10; // 25-34, 35-44, ..., 65-74
    };
    TTabelasReferenciaPediatrica t;
    t.Preencher();
    // Row 1 reads index 0 of each array and row 2 reads index 1.
    for (int linha : {1, 2}) {
        const int s = linha - 1;
        for (int idade = 1; idade <= 74; ++idade) {
            const int c = coluna(idade);
            EXPECT_EQ(t.CircunferenciaMuscularBraco(linha, idade), circunferencia[s][c]) << linha << " " << idade;
            EXPECT_EQ(t.AreaMuscularBraco(linha, idade), area[s][c]) << linha << " " << idade;
            EXPECT_EQ(t.PregaCutaneaTriceps(linha, idade), triceps[s][c]) << linha << " " << idade;
        }
        for (int idade = 5; idade <= 17; ++idade)
            EXPECT_EQ(t.CircunferenciaAbdominal(linha, idade), abdominal[s][idade - 5]) << linha << " " << idade;
        for (int idade = 7; idade <= 18; ++idade) {
            // This is checked before the dereference below, so a missing value stops the test
            // instead of reading an empty result.
            ASSERT_TRUE(t.InsulinaJejum(linha, idade)) << linha << " " << idade;
            EXPECT_DOUBLE_EQ(*t.InsulinaJejum(linha, idade), insulina[s][idade - 7]) << linha << " " << idade;
        }
    }
}

TEST(TabelasReferenciaPediatrica, SexRowByTheFirstLetter)
{
    // Only an uppercase M as the first letter gives row 1; lowercase, empty and any other text all
    // fall to row 2.
    EXPECT_EQ(TTabelasReferenciaPediatrica::LinhaSexo("MASCULINO"), 1);
    EXPECT_EQ(TTabelasReferenciaPediatrica::LinhaSexo("M"), 1);
    EXPECT_EQ(TTabelasReferenciaPediatrica::LinhaSexo("FEMININO"), 2);
    EXPECT_EQ(TTabelasReferenciaPediatrica::LinhaSexo(""), 2);
    EXPECT_EQ(TTabelasReferenciaPediatrica::LinhaSexo("masculino"), 2);
    EXPECT_EQ(TTabelasReferenciaPediatrica::LinhaSexo("XYZ"), 2);
    TTabelasReferenciaPediatrica t;
    // Limite also takes the sex text: OUTRO falls to row 2 and reads 143 at age 1, while MASCULINO
    // reads row 1's 147.
    EXPECT_EQ(t.Limite(T::CircunferenciaMuscularBraco, "OUTRO", 1), 143.0);
    EXPECT_EQ(t.Limite(T::CircunferenciaMuscularBraco, "MASCULINO", 1), 147.0);
}

TEST(TabelasReferenciaPediatrica, NothingOutsideTheTables)
{
    TTabelasReferenciaPediatrica t;
    // Ages just outside 1–74 and the int extremes all give an empty result for both rows.
    const int outsideLong[] = {0, -1, 75, 120, INT_MIN, INT_MAX};
    for (T table : {T::CircunferenciaMuscularBraco, T::AreaMuscularBraco, T::PregaCutaneaTriceps})
        for (int age : outsideLong)
            for (int row : {1, 2})
                EXPECT_FALSE(t.Limite(table, row, age)) << int(table) << " " << age;
    // Ages 4 and 18 lie one year outside the abdominal range of 5–17, and 6 and 19 lie outside the
    // insulin range of 7–18.
    for (int age : {4, 18, 0, -5, INT_MAX})
        EXPECT_FALSE(t.CircunferenciaAbdominal(1, age)) << age;
    for (int age : {6, 19, 0, INT_MIN})
        EXPECT_FALSE(t.InsulinaJejum(2, age)) << age;
    // Rows other than 1 and 2 give no value, even at an age inside the table.
    for (int row : {0, 3, -1})
        EXPECT_FALSE(t.CircunferenciaMuscularBraco(row, 10));
    // Every age inside answers.
    for (int age = 1; age <= 74; ++age)
        for (int row : {1, 2})
            EXPECT_TRUE(t.PregaCutaneaTriceps(row, age) && t.AreaMuscularBraco(row, age)) << age;
    for (int age = 5; age <= 17; ++age)
        EXPECT_TRUE(t.CircunferenciaAbdominal(2, age));
    for (int age = 7; age <= 18; ++age)
        EXPECT_TRUE(t.InsulinaJejum(1, age));
    // The static bounds report the same ranges that the loops above walk.
    EXPECT_EQ(TTabelasReferenciaPediatrica::IdadeMinima(T::InsulinaJejum), 7);
    EXPECT_EQ(TTabelasReferenciaPediatrica::IdadeMaxima(T::CircunferenciaAbdominal), 17);
}

TEST(TabelasReferenciaPediatrica, ReferenceTexts)
{
    TTabelasReferenciaPediatrica t;
    // Whole limits print without decimals (8.0 gives "< 8") and fractional ones with a decimal
    // comma (12.6 gives "< 12,6").
    EXPECT_EQ(t.TextoLimite(T::CircunferenciaMuscularBraco, 1, 1), "< 147");
    EXPECT_EQ(t.TextoLimite(T::InsulinaJejum, 1, 18), "< 8");
    EXPECT_EQ(t.TextoLimite(T::InsulinaJejum, 2, 11), "< 12,6");
    EXPECT_EQ(t.TextoLimite(T::CircunferenciaAbdominal, 2, 17), "< 86");
    // Age 75 is past the last band, so the text is empty.
    EXPECT_EQ(t.TextoLimite(T::CircunferenciaMuscularBraco, 1, 75), "");
}

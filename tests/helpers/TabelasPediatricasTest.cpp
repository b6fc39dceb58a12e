#include "QtPrinters.h"
#include "app/untTabelasPediatricas.h"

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
    EXPECT_DOUBLE_EQ(*t.InsulinaJejum(1, 18), 8.0);
    EXPECT_DOUBLE_EQ(*t.InsulinaJejum(1, 7), 7.5);
    EXPECT_DOUBLE_EQ(*t.InsulinaJejum(2, 7), 4.1);
    EXPECT_DOUBLE_EQ(*t.InsulinaJejum(2, 14), 14.9);
}

TEST(TabelasReferenciaPediatrica, SexRowByTheFirstLetter)
{
    EXPECT_EQ(TTabelasReferenciaPediatrica::LinhaSexo("MASCULINO"), 1);
    EXPECT_EQ(TTabelasReferenciaPediatrica::LinhaSexo("M"), 1);
    EXPECT_EQ(TTabelasReferenciaPediatrica::LinhaSexo("FEMININO"), 2);
    EXPECT_EQ(TTabelasReferenciaPediatrica::LinhaSexo(""), 2);
    EXPECT_EQ(TTabelasReferenciaPediatrica::LinhaSexo("masculino"), 2);
    EXPECT_EQ(TTabelasReferenciaPediatrica::LinhaSexo("XYZ"), 2);
    TTabelasReferenciaPediatrica t;
    EXPECT_EQ(t.Limite(T::CircunferenciaMuscularBraco, "OUTRO", 1), 143.0);
    EXPECT_EQ(t.Limite(T::CircunferenciaMuscularBraco, "MASCULINO", 1), 147.0);
}

TEST(TabelasReferenciaPediatrica, NothingOutsideTheTables)
{
    TTabelasReferenciaPediatrica t;
    const int outsideLong[] = {0, -1, 75, 120, INT_MIN, INT_MAX};
    for (T table : {T::CircunferenciaMuscularBraco, T::AreaMuscularBraco, T::PregaCutaneaTriceps})
        for (int age : outsideLong)
            for (int row : {1, 2})
                EXPECT_FALSE(t.Limite(table, row, age)) << int(table) << " " << age;
    for (int age : {4, 18, 0, -5, INT_MAX})
        EXPECT_FALSE(t.CircunferenciaAbdominal(1, age)) << age;
    for (int age : {6, 19, 0, INT_MIN})
        EXPECT_FALSE(t.InsulinaJejum(2, age)) << age;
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
    EXPECT_EQ(TTabelasReferenciaPediatrica::IdadeMinima(T::InsulinaJejum), 7);
    EXPECT_EQ(TTabelasReferenciaPediatrica::IdadeMaxima(T::CircunferenciaAbdominal), 17);
}

TEST(TabelasReferenciaPediatrica, ReferenceTexts)
{
    TTabelasReferenciaPediatrica t;
    EXPECT_EQ(t.TextoLimite(T::CircunferenciaMuscularBraco, 1, 1), "< 147");
    EXPECT_EQ(t.TextoLimite(T::InsulinaJejum, 1, 18), "< 8");
    EXPECT_EQ(t.TextoLimite(T::InsulinaJejum, 2, 11), "< 12,6");
    EXPECT_EQ(t.TextoLimite(T::CircunferenciaAbdominal, 2, 17), "< 86");
    EXPECT_EQ(t.TextoLimite(T::CircunferenciaMuscularBraco, 1, 75), "");
}

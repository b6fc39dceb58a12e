// A consultation's values without a database: every column once, a value as
// it was set (a computed negative too), 0 for a column not held or NULL.

#include <gtest/gtest.h>

#include "consultation/regras/ValoresConsulta.h"

using consulta::ValoresConsulta;

TEST(ValoresConsulta, AColumnIsHeldOnceInTheOrderItWasFirstSet)
{
    ValoresConsulta v;
    v.define(QStringLiteral("CON_PES__"), 40.0);
    v.define(QStringLiteral("CON_PRE_A"), QStringLiteral("12/8"));
    v.define(QStringLiteral("CON_GOR_B"), -3.76);
    v.define(QStringLiteral("CON_PES__"), 41.5);
    ASSERT_EQ(v.colunas.size(), 3);
    EXPECT_EQ(v.colunas.at(0).first, "CON_PES__");
    EXPECT_DOUBLE_EQ(v.numero(QStringLiteral("CON_PES__")), 41.5);
    EXPECT_DOUBLE_EQ(v.numero(QStringLiteral("CON_GOR_B")), -3.76) << "a computed value as computed";
    EXPECT_EQ(v.texto(QStringLiteral("CON_PRE_A")), "12/8");
    EXPECT_TRUE(v.tem(QStringLiteral("CON_GOR_B")));
    EXPECT_FALSE(v.tem(QStringLiteral("CON_RES__")));
    EXPECT_EQ(v.numero(QStringLiteral("CON_RES__")), 0) << "a column not held is 0";
    v.define(QStringLiteral("CON_RES__"), QVariant());
    EXPECT_EQ(v.numero(QStringLiteral("CON_RES__")), 0) << "NULL is 0";
    EXPECT_EQ(v.texto(QStringLiteral("CON_RES__")), QString());
}

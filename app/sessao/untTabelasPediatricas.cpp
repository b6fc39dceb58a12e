/*
 * Builds the five limit tables from compact constants and answers lookups on them. The three long
 * tables are stored once per age band and spread by Faixa and Expande to one entry per year, ages
 * 1 to 74. The abdominal and insulin tables are already one entry per year and are copied whole.
 * Limite checks the row and the table's age range first, then indexes from the table's first age.
 * The typed getters and TextoLimite all go through Limite.
 */
#include "app/sessao/untTabelasPediatricas.h"

#include "platform/ui/Formats.h"

namespace {

// One value per age 1..18, then one per adult band: 19-24, 25-34, 35-44,
// 45-54, 55-64, 65-74.
using Faixas = std::array<int, 24>;

// Each of these six arrays has 24 entries. Indexes 0..17 hold ages 1..18 and indexes 18..23 hold
// the six adult bands. Expande turns them into 74 per-year entries.
constexpr Faixas CmbMasculino{147, 150, 153, 159, 169, 177, 190, 187, 202, 221, 230, 241,
                              245, 264, 272, 296, 312, 324, 321, 326, 327, 326, 320, 306};
constexpr Faixas CmbFeminino{143, 147, 152, 157, 165, 171, 176, 194, 198, 197, 223, 220,
                             240, 247, 244, 249, 257, 245, 249, 264, 272, 274, 280, 279};
constexpr Faixas AmbMasculino{1720, 1787, 1853, 2008, 2285, 2493, 2886, 2788, 3257, 3882, 4226, 4640,
                              4794, 5530, 5900, 6980, 7726, 8355, 8200, 8436, 8488, 8458, 8149, 7453};
constexpr Faixas AmbFeminino{1621, 1727, 1846, 1958, 2159, 2323, 2469, 2996, 3112, 3093, 3953, 3847,
                             4568, 4850, 4756, 4946, 5251, 4767, 4940, 5541, 5877, 5964, 6247, 6214};
constexpr Faixas PctMasculino{14, 14, 14, 12, 14, 13, 15, 13, 17, 18, 20, 22,
                              22, 21, 18, 16, 16, 20, 20, 20, 20, 20, 19, 19};
constexpr Faixas PctFeminino{14, 15, 14, 14, 15, 14, 16, 18, 20, 23, 24, 23,
                             26, 26, 25, 26, 30, 26, 30, 34, 35, 36, 36, 34};

// Already one entry per year for ages 5..17, read at index age minus 5, so they need no expansion.
constexpr std::array<int, 13> AbdMasculino{59, 61, 61, 75, 77, 88, 90, 89, 95, 99, 99, 97, 90};
constexpr std::array<int, 13> AbdFeminino{57, 60, 64, 73, 73, 75, 83, 83, 94, 96, 88, 93, 86};

// Twelve entries for ages 7..18, kept as doubles because the limits have fractions.
constexpr std::array<double, 12> InsMasculino{7.5, 7.9, 8.3, 8.7, 10.4, 12.2, 13.0, 13.7, 12.6, 11.4, 9.1, 8.0};
constexpr std::array<double, 12> InsFeminino{4.1, 6.7, 9.3, 12.0, 12.6, 13.3, 14.1, 14.9, 14.3, 13.7, 12.6, 12.0};

// The band index (0..23) of an age 1..74.
int Faixa(int idade)
{
    // Ages 1..18 map straight to indexes 0..17, so Faixa(10) is 9. An age of 0 or less would give
    // a negative index, which is why Expande only passes ages from 1.
    if (idade <= 18)
        return idade - 1;
    if (idade <= 24)
        return 18;
    if (idade <= 34)
        return 19;
    if (idade <= 44)
        return 20;
    if (idade <= 54)
        return 21;
    if (idade <= 64)
        return 22;
    // Any age above 64 falls here. Expande stops at 74, so ages 65..74 all share band 23.
    return 23;
}

// Age a is written to destino[a-1] from band Faixa(a). For example, age 30 writes destino[29] from
// faixas[19].
template <std::size_t N>
void Expande(const Faixas& faixas, std::array<int, N>& destino)
{
    for (int idade = 1; idade <= int(N); ++idade)
        destino[std::size_t(idade - 1)] = faixas[std::size_t(Faixa(idade))];
}

// Any row other than 1 or 2, such as 0, makes every lookup answer nothing before any index is
// computed.
bool LinhaValida(int linha) { return linha == 1 || linha == 2; }

} // namespace

TTabelasReferenciaPediatrica::TTabelasReferenciaPediatrica()
{
    Preencher();
}

// Every entry is overwritten, so calling it again after the constructor leaves the same values.
void TTabelasReferenciaPediatrica::Preencher()
{
    Expande(CmbMasculino, m_cmb[0]);
    Expande(CmbFeminino, m_cmb[1]);
    Expande(AmbMasculino, m_amb[0]);
    Expande(AmbFeminino, m_amb[1]);
    Expande(PctMasculino, m_pct[0]);
    Expande(PctFeminino, m_pct[1]);
    m_abd = {AbdMasculino, AbdFeminino};
    m_ins = {InsMasculino, InsFeminino};
}

int TTabelasReferenciaPediatrica::LinhaSexo(const QString& Sexo)
{
    // The test is case-sensitive. "Masculino" gives row 1, while "masculino", "F" or "" give row
    // 2.
    return Sexo.startsWith(QLatin1Char('M')) ? 1 : 2;
}

int TTabelasReferenciaPediatrica::IdadeMinima(TTabelaPediatrica t)
{
    switch (t) {
    case TTabelaPediatrica::CircunferenciaAbdominal: return 5;
    case TTabelaPediatrica::InsulinaJejum: return 7;
    default: return 1;
    }
}

int TTabelasReferenciaPediatrica::IdadeMaxima(TTabelaPediatrica t)
{
    switch (t) {
    case TTabelaPediatrica::CircunferenciaAbdominal: return 17;
    case TTabelaPediatrica::InsulinaJejum: return 18;
    // The default covers the three banded tables, which reach the full 74 years.
    default: return IdadesLongas;
    }
}

bool TTabelasReferenciaPediatrica::Contem(TTabelaPediatrica t, int idade)
{
    return idade >= IdadeMinima(t) && idade <= IdadeMaxima(t);
}

std::optional<double> TTabelasReferenciaPediatrica::Limite(TTabelaPediatrica t, int linha, int idade) const
{
    if (!LinhaValida(linha) || !Contem(t, idade))
        return std::nullopt;
    const std::size_t l = std::size_t(linha - 1);
    // The index counts from the table's first age. CircunferenciaAbdominal at age 5 reads index 0,
    // and InsulinaJejum at 18 reads index 11, the last of its 12 entries. Contem has already
    // bounded the age, so at() stays within its array.
    const std::size_t i = std::size_t(idade - IdadeMinima(t));
    switch (t) {
    case TTabelaPediatrica::CircunferenciaMuscularBraco: return m_cmb[l].at(i);
    case TTabelaPediatrica::AreaMuscularBraco: return m_amb[l].at(i);
    case TTabelaPediatrica::PregaCutaneaTriceps: return m_pct[l].at(i);
    case TTabelaPediatrica::CircunferenciaAbdominal: return m_abd[l].at(i);
    case TTabelaPediatrica::InsulinaJejum: return m_ins[l].at(i);
    }
    // Reached only for a table value outside the five cases above.
    return std::nullopt;
}

namespace {
std::optional<int> Inteiro(const std::optional<double>& v)
{
    if (!v)
        return std::nullopt;
    // The conversion truncates toward zero. It loses nothing for the four integer tables, whose
    // stored values are whole numbers.
    return int(*v);
}
} // namespace

std::optional<int> TTabelasReferenciaPediatrica::CircunferenciaMuscularBraco(int linha, int idade) const
{
    return Inteiro(Limite(TTabelaPediatrica::CircunferenciaMuscularBraco, linha, idade));
}

std::optional<int> TTabelasReferenciaPediatrica::AreaMuscularBraco(int linha, int idade) const
{
    return Inteiro(Limite(TTabelaPediatrica::AreaMuscularBraco, linha, idade));
}

std::optional<int> TTabelasReferenciaPediatrica::PregaCutaneaTriceps(int linha, int idade) const
{
    return Inteiro(Limite(TTabelaPediatrica::PregaCutaneaTriceps, linha, idade));
}

std::optional<int> TTabelasReferenciaPediatrica::CircunferenciaAbdominal(int linha, int idade) const
{
    return Inteiro(Limite(TTabelaPediatrica::CircunferenciaAbdominal, linha, idade));
}

std::optional<double> TTabelasReferenciaPediatrica::InsulinaJejum(int linha, int idade) const
{
    // The insulin limit is passed on as a double, keeping its fraction, unlike the other getters.
    return Limite(TTabelaPediatrica::InsulinaJejum, linha, idade);
}

QString TTabelasReferenciaPediatrica::TextoLimite(TTabelaPediatrica t, int linha, int idade) const
{
    // An age or row outside the table gives the empty text rather than a "< " with no number.
    const auto v = Limite(t, linha, idade);
    if (!v)
        return QString();
    return QStringLiteral("< ") + ui::floatToStr(*v);
}

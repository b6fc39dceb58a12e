#pragma once
// The pediatric limit tables the consultation compares a child's measures
// with: one upper limit per sex and whole year of age. Row 1 is male, row 2
// female. The control panel owns one TTabelasReferenciaPediatrica
// (TabelasReferenciaPediatrica) and fills it when it is created.
//
// Every lookup answers nothing (std::nullopt) for an age or row outside its
// table; no lookup ever reads past a table.

#include <QString>
#include <array>
#include <optional>

enum class TTabelaPediatrica {
    CircunferenciaMuscularBraco, // mm, ages 1 to 74 (95th percentile)
    AreaMuscularBraco,           // mm2, ages 1 to 74 (95th percentile)
    PregaCutaneaTriceps,         // mm, ages 1 to 74 (90th percentile)
    CircunferenciaAbdominal,     // cm, ages 5 to 17 (90th percentile)
    InsulinaJejum,               // ages 7 to 18 (upper limit)
};

class TTabelasReferenciaPediatrica {
public:
    TTabelasReferenciaPediatrica();

    // Fills the tables with their constants (done by the constructor too;
    // the control panel calls it first thing when it is created).
    void Preencher();

    // Row of a sex text: 1 when it begins with "M", 2 for anything else
    // (an empty text included).
    static int LinhaSexo(const QString& Sexo);

    static int IdadeMinima(TTabelaPediatrica Tabela);
    static int IdadeMaxima(TTabelaPediatrica Tabela);
    static bool Contem(TTabelaPediatrica Tabela, int Idade);

    // The limit for a row (1, 2) and an age; nothing outside the table.
    std::optional<double> Limite(TTabelaPediatrica Tabela, int Linha, int Idade) const;
    std::optional<double> Limite(TTabelaPediatrica Tabela, const QString& Sexo, int Idade) const
    {
        return Limite(Tabela, LinhaSexo(Sexo), Idade);
    }

    std::optional<int> CircunferenciaMuscularBraco(int Linha, int Idade) const;
    std::optional<int> AreaMuscularBraco(int Linha, int Idade) const;
    std::optional<int> PregaCutaneaTriceps(int Linha, int Idade) const;
    std::optional<int> CircunferenciaAbdominal(int Linha, int Idade) const;
    std::optional<double> InsulinaJejum(int Linha, int Idade) const;

    // The reference text a reader shows: "< " + the limit (whole numbers as
    // such, the insulin in its shortest decimal form with a comma: "< 12,6",
    // "< 8"); the empty text outside the table.
    QString TextoLimite(TTabelaPediatrica Tabela, int Linha, int Idade) const;

private:
    static constexpr int IdadesLongas = 74; // ages 1..74
    std::array<std::array<int, IdadesLongas>, 2> m_cmb{};
    std::array<std::array<int, IdadesLongas>, 2> m_amb{};
    std::array<std::array<int, IdadesLongas>, 2> m_pct{};
    std::array<std::array<int, 13>, 2> m_abd{};    // ages 5..17
    std::array<std::array<double, 12>, 2> m_ins{}; // ages 7..18
};

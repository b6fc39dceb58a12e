/*
 * Classifies the pediatric tab's rows and derives its values from the measurements. Classifica
 * walks one table of age and sex bands in order and takes the first band that fits. A band either
 * carries its own reference text and light test, or asks the caller's LimitePorIdade for an
 * age-indexed text and limit. The derived values are guarded formulas that give 0 or none when an
 * input is missing, which leaves the choice of whether to write to the window.
 */
#include "consultation/regras/RegrasPediatria.h"

#include "calc/untFuncoes.h"
#include "consultation/regras/RegrasAvaliacao.h"

namespace pediatria {

namespace {

// How a band decides the light; a and b are the band's bounds, and the unused ones are left at 0.
enum class Luz {
    Nunca,       // never
    Acima,       // value > a
    Abaixo,      // 0 < value < a
    Fora,        // value > 0 and (value < a or value > b)
    AcimaLimite, // value > the limit of the age-indexed table
};

// One band of one row: Classifica matches classe, the age within de..ate inclusive and, when sexo
// is not 0, the sex letter.
struct Regra {
    Classe classe;
    int de, ate;       // age band in whole years
    char sexo;         // 0 any, 'M', 'F' (the first letter)
    const char* texto; // nullptr: the limit of the age-indexed table
    Luz luz;
    double a, b;
};

// Upper age of the open-ended bands, set high enough that every real age falls below it.
constexpr int kSempre = 100000;

// The first rule that matches the age and sex applies. The order follows
// the rows of the tab; "INDEF" of HDL has no period.
constexpr Regra kRegras[] = {
    {Classe::IMC, 1, 18, 0, "", Luz::Nunca, 0, 0},
    {Classe::IMC, 19, kSempre, 'M', "19,1 a 25", Luz::Fora, 19.1, 25},
    {Classe::IMC, 19, kSempre, 'F', "18,1 a 24", Luz::Fora, 18.1, 24},
    {Classe::PT, 1, kSempre, 0, nullptr, Luz::AcimaLimite, 0, 0},
    {Classe::CMB, 1, kSempre, 0, nullptr, Luz::AcimaLimite, 0, 0},
    {Classe::AMB, 1, kSempre, 0, nullptr, Luz::AcimaLimite, 0, 0},
    {Classe::CA, 1, 4, 0, "", Luz::Nunca, 0, 0},
    {Classe::CA, 5, 17, 0, nullptr, Luz::AcimaLimite, 0, 0},
    {Classe::CA, 18, kSempre, 'M', "< 94", Luz::Acima, 94, 0},
    {Classe::CA, 18, kSempre, 'F', "< 80 ", Luz::Acima, 80, 0},
    {Classe::Insulina, 1, 6, 0, "INDEF.", Luz::Nunca, 0, 0},
    {Classe::Insulina, 7, 18, 0, nullptr, Luz::AcimaLimite, 0, 0},
    {Classe::Insulina, 19, kSempre, 0, "< 12", Luz::Acima, 12, 0},
    {Classe::Glicemia, 1, 1, 0, "INDEF.", Luz::Nunca, 0, 0},
    {Classe::Glicemia, 2, kSempre, 0, "< 100", Luz::Acima, 100, 0},
    {Classe::Glicemia120, 1, 1, 0, "INDEF.", Luz::Nunca, 0, 0},
    {Classe::Glicemia120, 2, 20, 0, "< 120", Luz::Acima, 120, 0},
    {Classe::Glicemia120, 21, kSempre, 0, "< 200", Luz::Acima, 200, 0},
    {Classe::Colesterol, 1, 1, 0, "INDEF.", Luz::Nunca, 0, 0},
    {Classe::Colesterol, 2, 20, 0, "< 170", Luz::Acima, 170, 0},
    {Classe::Colesterol, 21, kSempre, 0, "< 200", Luz::Acima, 200, 0},
    {Classe::HDL, 1, 1, 0, "INDEF", Luz::Nunca, 0, 0},
    {Classe::HDL, 2, kSempre, 0, "> 45", Luz::Abaixo, 45, 0},
    {Classe::LDL, 1, 1, 0, "INDEF.", Luz::Nunca, 0, 0},
    {Classe::LDL, 2, kSempre, 0, "< 130", Luz::Acima, 130, 0},
    {Classe::Trigli, 1, 1, 0, "INDEF.", Luz::Nunca, 0, 0},
    {Classe::Trigli, 2, 20, 0, "< 130", Luz::Acima, 130, 0},
    {Classe::Trigli, 21, kSempre, 0, "< 150", Luz::Acima, 150, 0},
    {Classe::TSH, 1, 1, 0, "INDEF.", Luz::Nunca, 0, 0},
    {Classe::TSH, 2, 20, 0, "0,25 a 6,50", Luz::Fora, 0.25, 6.5},
    {Classe::TSH, 21, kSempre, 0, "0,40 a 5,00", Luz::Fora, 0.4, 5},
    {Classe::T4L, 1, 1, 0, "INDEF.", Luz::Nunca, 0, 0},
    {Classe::T4L, 2, kSempre, 0, "1,40 a 3,80", Luz::Fora, 1.4, 3.8},
    {Classe::Acido, 1, 19, 0, "INDEF.", Luz::Nunca, 0, 0},
    {Classe::Acido, 20, kSempre, 'M', "3,40 a 7,20", Luz::Fora, 3.4, 7.2},
    {Classe::Acido, 20, kSempre, 'F', "2,40 a 6,00", Luz::Fora, 2.4, 6},
    {Classe::Casteli1, 1, 19, 0, "INDEF.", Luz::Nunca, 0, 0},
    {Classe::Casteli1, 20, kSempre, 'M', "< 4,9", Luz::Acima, 4.9, 0},
    {Classe::Casteli1, 20, kSempre, 'F', "< 4,3", Luz::Acima, 4.3, 0},
    {Classe::Casteli2, 1, 19, 0, "INDEF.", Luz::Nunca, 0, 0},
    {Classe::Casteli2, 20, kSempre, 'M', "< 3,3", Luz::Acima, 3.3, 0},
    {Classe::Casteli2, 20, kSempre, 'F', "< 2,9", Luz::Acima, 2.9, 0},
    {Classe::Ferritina, 1, 1, 0, "INDEF.", Luz::Nunca, 0, 0},
    {Classe::Ferritina, 2, kSempre, 0, "> 12", Luz::Abaixo, 12, 0},
    {Classe::Hemoglobina, 1, 1, 0, "INDEF.", Luz::Nunca, 0, 0},
    {Classe::Hemoglobina, 2, 10, 0, "> 11,5", Luz::Abaixo, 11.5, 0},
    {Classe::Hemoglobina, 11, kSempre, 'M', "13,50 a 18,00", Luz::Fora, 13.5, 18},
    {Classe::Hemoglobina, 11, kSempre, 'F', "11,50 a 15,40", Luz::Fora, 11.5, 15.4},
    {Classe::Homocisteina, 1, 20, 0, "INDEF.", Luz::Nunca, 0, 0},
    {Classe::Homocisteina, 21, kSempre, 0, "< 31", Luz::Acima, 31, 0},
    {Classe::PCR, 1, 20, 0, "INDEF.", Luz::Nunca, 0, 0},
    {Classe::PCR, 21, kSempre, 0, "< 3", Luz::Acima, 3, 0},
};

} // namespace

Classificacao Classifica(Classe classe, int idade, QChar sexo, double v, const LimitePorIdade& limite)
{
    Classificacao r;
    // Without an age no band is looked up; BMI's row is written with an empty reference and no
    // light, and every other row is left alone.
    if (idade <= 0) {
        // No age: the references stay as they are, BMI's excepted.
        r.escreve = classe == Classe::IMC;
        return r;
    }
    for (const Regra& regra : kRegras) {
        if (regra.classe != classe || idade < regra.de || idade > regra.ate)
            continue;
        // A sex-dependent band skips any other letter, so for a sex other than M or F no band
        // matches and the default, escreve false, comes back.
        if (regra.sexo != 0 && sexo != QLatin1Char(regra.sexo))
            continue;
        r.escreve = true;
        if (regra.texto) {
            r.referencia = QString::fromUtf8(regra.texto);
        } else {
            // No limit past the table's ages: no reference and no light.
            const Limite l = limite ? limite(classe, idade) : Limite{};
            r.referencia = l.texto;
            // The light shows only when the table has a limit for this age and the value exceeds
            // it: a limit of 18 and a value of 20 light up, and no limit never does.
            r.luz = l.valor && v > *l.valor;
        }
        // The band's own test overwrites the light; only AcimaLimite keeps the one taken from the
        // table. Example: HDL 40 at age 30 matches "> 45" with Abaixo, and since 0 < 40 < 45 it
        // lights up.
        switch (regra.luz) {
        case Luz::Nunca: r.luz = false; break;
        case Luz::Acima: r.luz = v > regra.a; break;
        case Luz::Abaixo: r.luz = v > 0 && v < regra.a; break;
        case Luz::Fora: r.luz = v > 0 && (v < regra.a || v > regra.b); break;
        case Luz::AcimaLimite: break;
        }
        return r;
    }
    // No band for this row and age, so nothing is written.
    return r;
}

std::optional<double> GastoEnergeticoBasal(int idade, QChar sexo, double peso)
{
    // The negated test also turns away NaN.
    if (!(peso > 0))
        return std::nullopt;
    struct Equacao {
        int de, ate;
        double m, cm, f, cf;
    };
    // Each band holds the slope and intercept for M, then for F; for age 5, M, 20 kg: 22.7 × 20 +
    // 495 = 949.
    constexpr Equacao equacoes[] = {
        {3, 9, 22.7, 495, 22.5, 499},
        {10, 17, 17.5, 651, 12.2, 746},
        {18, kSempre, 15.3, 679, 14.7, 496},
    };
    for (const Equacao& e : equacoes) {
        if (idade < e.de || idade > e.ate)
            continue;
        // The bands don't overlap, so for a sex letter other than M or F the loop ends and gives
        // none.
        if (sexo == QLatin1Char('M'))
            return e.m * peso + e.cm;
        if (sexo == QLatin1Char('F'))
            return e.f * peso + e.cf;
    }
    return std::nullopt;
}

std::optional<double> IMC(double peso, double estatura)
{
    if (!(peso > 0 && estatura > 0))
        return std::nullopt;
    return consulta::IMC(peso, estatura);
}

double GorduraBIA(int idade, double resistencia, double peso, double estatura)
{
    if (!(resistencia > 0 && peso > 0 && estatura > 0))
        return 0.0;
    // The stature comes in metres and goes to CalculaGorduraBIA in centimetres: 1.2 m becomes 120.
    return CalculaGorduraBIA(idade, resistencia, peso, estatura * 100);
}

double GorduraDobras(const QString& sexo, const QString& etnia, double triceps, double subescapular, int idade)
{
    if (!(triceps > 0 && subescapular > 0 && !sexo.isEmpty() && idade > 0 && !etnia.isEmpty()))
        return 0.0;
    return CalculaGorduraInfantil(sexo.left(1), etnia, triceps, subescapular, idade);
}

double CircunferenciaMuscularBraco(double triceps, double perimetro)
{
    // 0.314 × the triceps in mm is π times the fold in cm, and the difference in cm times 10 gives
    // mm: perimeter 20 cm and triceps 10 mm give (20 − 3.14) × 10 = 168.6.
    return triceps > 0 && perimetro > 0 ? (perimetro - 0.314 * triceps) * 10 : 0.0;
}

double AreaMuscularBraco(double circunferencia)
{
    // 12.56 stands for 4π, which turns a circumference into the area of its circle: 168.6 mm gives
    // about 2263 mm².
    return circunferencia > 0 ? circunferencia * circunferencia / 12.56 : 0.0;
}

double LDL(double total, double hdl, double triglicerideos)
{
    // Total 200, HDL 50 and triglycerides 150 give 200 − (50 + 30) = 120.
    return total > 0 && hdl > 0 && triglicerideos > 0 ? total - (hdl + triglicerideos / 5) : 0.0;
}

double Casteli1(double total, double hdl)
{
    // Total 200 over HDL 50 gives 4.
    return total > 0 && hdl > 0 ? total / hdl : 0.0;
}

double Casteli2(double ldl, double hdl)
{
    return ldl > 0 && hdl > 0 ? ldl / hdl : 0.0;
}

} // namespace pediatria

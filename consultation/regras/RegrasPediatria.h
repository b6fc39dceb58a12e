#pragma once
// The pediatric tab's rules as plain functions: the classification of a row
// (its reference text and whether its light shows) by age and the first
// letter of the sex, and the values the tab derives from the measurements.
// No window and no database: the window hands in the values as its fields
// show them and writes back what comes out; the rules are one table.

#include <QChar>
#include <QString>

#include <functional>
#include <optional>

namespace pediatria {

// The classified rows, in the tab's order.
enum class Classe {
    IMC, PT, CMB, AMB, CA, Glicemia, Glicemia120, Insulina, Colesterol, HDL, LDL, Trigli, TSH, T4L, Acido,
    Casteli1, Casteli2, Ferritina, Hemoglobina, Homocisteina, PCR,
};

// The limit of an age-indexed row (triceps, arm-muscle circumference and
// area, abdominal circumference, fasting insulin) for the patient's sex and
// an age: the text beside the value ("< 18", "< 7,5") and the limit, none
// past the table's ages. The window reads them from the pediatric tables.
struct Limite {
    QString texto;
    std::optional<double> valor;
};
using LimitePorIdade = std::function<Limite(Classe classe, int idade)>;

struct Classificacao {
    bool escreve = false; // false: the row keeps its reference text and light
    QString referencia;
    bool luz = false;
};

// The classification of a row: `idade` in whole years, `sexo` the first
// letter of the patient's sex ("M", "F", any other, or none), `valor` the
// number the field shows. Age 0 or less leaves every row as it is but BMI's,
// which is cleared; a sex-dependent band for a sex that is neither "M" nor
// "F" leaves the row as it is.
Classificacao Classifica(Classe classe, int idade, QChar sexo, double valor, const LimitePorIdade& limite);

// The basal energy expenditure in kcal/day, unrounded, by age and sex
// letter; none below 3 years, without weight or for another sex (the field
// keeps its value).
std::optional<double> GastoEnergeticoBasal(int idade, QChar sexo, double peso);

// The tab's BMI: the consultation's (consulta::IMC, unrounded as the header
// holds and CON_IMC__ stores it) of the weight and stature (m) the tab
// shows; none unless both are above 0 (the field keeps its value).
std::optional<double> IMC(double peso, double estatura);

// The bioimpedance fat in % (CalculaGorduraBIA of the age, the resistance,
// the weight and the stature in cm) when resistance, weight and stature (m)
// are all above 0; 0 otherwise.
double GorduraBIA(int idade, double resistencia, double peso, double estatura);

// The skinfold fat in % (CalculaGorduraInfantil of the first character of
// the sex text as it stands, the ethnicity text, triceps, subscapular and
// age) when triceps and subscapular are above 0, the sex and ethnicity
// texts are not empty and the age is above 0; 0 otherwise.
double GorduraDobras(const QString& sexo, const QString& etnia, double triceps, double subescapular, int idade);

// The arm-muscle circumference in mm from the arm perimeter in cm and the
// triceps skinfold in mm; 0 unless both are above 0.
double CircunferenciaMuscularBraco(double triceps, double perimetro);
// The arm-muscle area in mm² from the circumference in mm; 0 unless it is
// above 0.
double AreaMuscularBraco(double circunferencia);

// LDL = total − (HDL + triglycerides / 5) when all three are above 0;
// Castelli 1 = total / HDL and Castelli 2 = LDL / HDL when both are above 0;
// 0 otherwise.
double LDL(double total, double hdl, double triglicerideos);
double Casteli1(double total, double hdl);
double Casteli2(double ldl, double hdl);

} // namespace pediatria

#pragma once
// The WHO BMI-for-age percentile tables built into the program: Child Growth
// Standards 2006 (birth to 2 years by length, 2 to 5 years by height) and
// Growth Reference 2007 (5 to 19 years), one decimal. The values are
// generated at build time from db/data/who_bmi_for_age.csv, the same file
// that fills the OMS table of the delivered database.

#include "calc/untFuncoes.h"

namespace oms {

// Percentiles of each row, in the order of the nine curves.
constexpr int NumeroPercentis = 9;

struct PontoCurva {
    int Mes;                         // age in whole months
    double Imc[NumeroPercentis];     // P0.1, P3, P5, P10, P15, P50, P85, P97, P99.9
};

// 230 rows each: months 0 to 24 (by length), 24 to 60 (by height), 61 to 228.
extern const PontoCurva CurvaMasculina[PontosCurvaOMS];
extern const PontoCurva CurvaFeminina[PontosCurvaOMS];

} // namespace oms

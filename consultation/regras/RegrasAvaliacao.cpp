#include "consultation/regras/RegrasAvaliacao.h"

#include "calc/untFuncoes.h"

#include <QByteArray>


namespace consulta {

double IMC(double peso, double estatura)
{
    return CalculaIMC(peso, estatura);
}

} // namespace consulta

namespace avaliacao {

namespace {

double n(const ValoresAvaliacao& v, const char* coluna)
{
    return v.medidas.numero(QString::fromLatin1(coluna));
}

// The results of the tab and how each is computed from the tab's values.
struct Formula {
    const char* coluna;
    double (*calcula)(const ValoresAvaliacao& v);
};
// clang-format off
constexpr Formula kFormulas[] = {
    {"CON_PIM_I", [](const ValoresAvaliacao& v) { return PesoMinimoIMC(v.estaturaCabecalho); }},
    {"CON_PIX_I", [](const ValoresAvaliacao& v) { return PesoMaximoIMC(v.estaturaCabecalho); }},
    {"CON_GOR_D", [](const ValoresAvaliacao& v) {
         return CalculaGorduraDobras(n(v, "CON_TRI__"), n(v, "CON_ESC__"), n(v, "CON_ILI__"), n(v, "CON_ABD__"));
     }},
    {"CON_MMA_D", [](const ValoresAvaliacao& v) { return CalculaPercentualMagro(n(v, "CON_GOR_D")); }},
    // The lean mass in kg: lean share × weight / 100.
    {"CON_PID_D", [](const ValoresAvaliacao& v) {
         return CalculaPesoDesejavel(v.sexo, n(v, "CON_MMA_D") * n(v, "CON_PES__") / 100);
     }},
    {"CON_MMA_B", [](const ValoresAvaliacao& v) { return CalculaPercentualMagro(n(v, "CON_GOR_B")); }},
    {"CON_PID_B", [](const ValoresAvaliacao& v) {
         return CalculaPesoDesejavel(v.sexo, n(v, "CON_MMA_B") * n(v, "CON_PES__") / 100);
     }},
    {"CON_AMB__", [](const ValoresAvaliacao& v) { return CalculaAMB(n(v, "CON_PBR__"), n(v, "CON_TRI__")); }},
    {"CON_MMU__", [](const ValoresAvaliacao& v) {
         return CalculaMassaMuscular(v.sexo, v.etnia, n(v, "CON_PES__"), n(v, "CON_EST__"), n(v, "CON_IDA__"));
     }},
    {"CON_IMM__", [](const ValoresAvaliacao& v) { return CalculaIMM(n(v, "CON_MMU__"), n(v, "CON_EST__")); }},
    // The bone frame: the stature in m as a percentage of the wrist in cm.
    {"CON_OSS__", [](const ValoresAvaliacao& v) { return CalculaPercentual(n(v, "CON_EST__"), n(v, "CON_PUL__")); }},
};
// clang-format on

// The change rules: the value that changed and the results it sets, in
// order; the column that changed among them is its copy. A result that
// has a rule of its own sets off that rule.
struct Regra {
    const char* mudou;
    const char* define[5]; // the unused end is empty
};
// clang-format off
constexpr Regra kRegras[] = {
    {"CON_TRI__", {"CON_TRI__", "CON_GOR_D", "CON_AMB__"}},
    {"CON_ESC__", {"CON_GOR_D"}},
    {"CON_ILI__", {"CON_GOR_D"}},
    {"CON_ABD__", {"CON_GOR_D"}},
    {"CON_CAB__", {"CON_CAB__"}},
    {"CON_PBR__", {"CON_PBR__", "CON_AMB__"}},
    {"CON_GOR_B", {"CON_GOR_B", "CON_MMA_B"}},
    {"CON_PUL__", {"CON_OSS__"}},
    {"CON_IDA__", {"CON_MMU__"}},
    {"CON_EST__", {"CON_MMU__", "CON_OSS__"}},
    {"CON_PES__", {"CON_MMA_D", "CON_PID_D", "CON_MMA_B", "CON_PID_B", "CON_MMU__"}},
    {"CON_IMC__", {"CON_PIM_I", "CON_PIX_I"}},
    {"CON_GOR_D", {"CON_MMA_D"}},
    {"CON_MMA_D", {"CON_PID_D"}},
    {"CON_MMA_B", {"CON_PID_B"}},
    {"CON_MMU__", {"CON_IMM__"}},
};
// clang-format on

const Regra* RegraDe(const QString& coluna)
{
    for (const Regra& r : kRegras)
        if (coluna == QLatin1String(r.mudou))
            return &r;
    return nullptr;
}

const Formula* FormulaDe(const char* coluna)
{
    for (const Formula& f : kFormulas)
        if (qstrcmp(f.coluna, coluna) == 0)
            return &f;
    return nullptr;
}

void Anota(QList<Resultado>& r, const QString& coluna, double valor)
{
    for (Resultado& x : r)
        if (x.coluna == coluna) {
            x.valor = valor;
            return;
        }
    r.append({coluna, valor});
}

void Aplica(const QString& coluna, ValoresAvaliacao& v, QList<Resultado>& r)
{
    const Regra* regra = RegraDe(coluna);
    if (!regra)
        return;
    for (const char* resultado : regra->define) {
        if (!resultado)
            break;
        const QString c = QString::fromLatin1(resultado);
        if (c == coluna) { // the input's copy
            Anota(r, c, v.medidas.numero(c));
            continue;
        }
        const double valor = FormulaDe(resultado)->calcula(v);
        v.medidas.define(c, valor);
        Anota(r, c, valor);
        Aplica(c, v, r);
    }
}

} // namespace

QList<Resultado> AoMudar(const QString& coluna, ValoresAvaliacao& v)
{
    QList<Resultado> r;
    Aplica(coluna, v, r);
    return r;
}

} // namespace avaliacao

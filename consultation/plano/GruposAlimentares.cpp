/*
 * Maps the eight exchange groups between numbers and adult or pediatric codes. From a group number
 * it reads the compiled-in portion energy, picks the settings column that holds the group's name
 * (read from a settings query or inside an SQL CASE), picks a caption colour, and turns
 * macronutrient totals into percentage shares. The name lookups read whatever row the settings
 * query is on.
 */
#include "consultation/plano/GruposAlimentares.h"

#include "app/sessao/Sessao.h"
#include "platform/db/Database.h"

namespace plano {

// The energy of one portion by group number, adult and pediatric: REF_CAL__
// of the delivered exchange groups (db/data/REFERENCIAS.csv), compiled in at
// build time (GeraCaloriasPorcao.cmake).
extern const int CaloriasPorcaoAdulto[QtdGrupos];
extern const int CaloriasPorcaoPediatrico[QtdGrupos];

namespace {

// Blank when the query is closed or has no row.
QString valorConfiguracao(const db::Query& config, const QString& coluna)
{
    if (!config.isOpen() || config.isEmpty())
        return {};
    return config[coluna].asString();
}

} // namespace

int CodigoGrupo(int numero, bool pediatrico)
{
    return pediatrico ? numero + 10 : numero;
}

int NumeroGrupo(int codigo)
{
    if (codigo >= 1 && codigo <= 8)
        return codigo;
    if (codigo >= 11 && codigo <= 18)
        return codigo - 10;
    return 0;
}

int CaloriasPorcao(int numero, bool pediatrico)
{
    if (numero < 1 || numero > QtdGrupos)
        return 0;
    return pediatrico ? CaloriasPorcaoPediatrico[numero - 1] : CaloriasPorcaoAdulto[numero - 1];
}

QString NomeGrupo(int codigo, const db::Query& config)
{
    const int numero = NumeroGrupo(codigo);
    if (numero == 0)
        return QStringLiteral("NAO ATRIBUIDO");
    // The suffix follows the code: 13 reads CON_G03_P, 3 reads CON_G03_A.
    return valorConfiguracao(config, QStringLiteral("CON_G0%1_%2").arg(numero).arg(codigo > 10 ? 'P' : 'A'));
}

QString NomeGrupo(int codigo)
{
    // With no session, group codes get an empty name, while other codes still get "NAO ATRIBUIDO".
    if (!sessao)
        return NumeroGrupo(codigo) == 0 ? QStringLiteral("NAO ATRIBUIDO") : QString();
    return NomeGrupo(codigo, sessao->qryConfig);
}

QString SqlNomeGrupo(const QString& codigo, const QString& prefixo)
{
    QString nomes;
    // For n = 2 this adds "WHEN 2 THEN C.CON_G02_A WHEN 12 THEN C.CON_G02_P ".
    for (int n = 1; n <= QtdGrupos; ++n)
        nomes += QStringLiteral("WHEN %1 THEN C.CON_G0%2_A WHEN %3 THEN C.CON_G0%2_P ").arg(n).arg(n).arg(n + 10);
    // One multi-argument arg call fills %1 to %3 in a single pass, so a percent sign in the column
    // or prefix text is not read as a further placeholder.
    return QStringLiteral("CASE WHEN %1 BETWEEN 1 AND 8 OR %1 BETWEEN 11 AND 18 "
                          "THEN %2(SELECT FIRST 1 CASE %1 %3END FROM CONFIGURACOES C) "
                          "ELSE 'NAO ATRIBUIDO' END")
        .arg(codigo, prefixo, nomes);
}

QString NomeCurtoGrupo(int numero, bool pediatrico, const db::Query& config)
{
    if (numero < 1 || numero > QtdGrupos)
        return {};
    return valorConfiguracao(config, QStringLiteral("CON_GA%1_%2").arg(numero).arg(pediatrico ? 'P' : 'A'));
}

QString LegendaGrupo(int numero, bool pediatrico, const db::Query& config)
{
    return QStringLiteral("GRUPO %1 - ").arg(numero, 2, 10, QLatin1Char('0')) + NomeCurtoGrupo(numero, pediatrico, config)
           + QLatin1Char('\r') + QStringLiteral("1 PORÇÃO = %1 CALORIAS").arg(CaloriasPorcao(numero, pediatrico));
}

QColor CorGrupoJanela(int numero)
{
    switch (numero) {
    case 1: return Qt::black;
    case 2: return QColor(128, 0, 0);
    case 3: return QColor(244, 162, 36);
    case 4: return QColor(0, 128, 0);
    case 5: return QColor(206, 206, 0);
    case 6: return Qt::red;
    case 7: return QColor(103, 103, 103);
    case 8: return Qt::blue;
    default: return {};
    }
}

std::optional<std::array<double, 3>> PartesMacronutrientes(double carboidratos, double gorduras, double proteinas,
                                                           BaseDivisao base)
{
    const bool energia = base == BaseDivisao::Energia;
    const double c = energia ? 4 * carboidratos : carboidratos;
    const double g = energia ? 9 * gorduras : gorduras;
    const double p = energia ? 4 * proteinas : proteinas;
    const double total = c + g + p;
    // The negated comparison also turns a NaN total into no shares.
    if (!(total > 0))
        return std::nullopt;
    // Example with 50, 10 and 20 g: Energia weighs them to 200, 90 and 80 kcal and divides by 370,
    // giving about 54.05, 24.32 and 21.62 %.
    return std::array<double, 3>{c / total * 100.0, g / total * 100.0, p / total * 100.0};
}

} // namespace plano

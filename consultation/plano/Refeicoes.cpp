/*
 * Builds each meal label by joining the slot's fixed prefix to the meal name read from the
 * matching settings column, taken either from a given settings query or from the session's. It
 * also lists all slots in table order.
 */
#include "consultation/plano/Refeicoes.h"

#include "app/sessao/Sessao.h"
#include "platform/db/Database.h"

namespace plano {

namespace {

// The fixed prefixes and the CONFIGURACOES columns of the meal names, in
// slot order (each main meal followed by its extra one; "03.1 " has no dash).
struct Refeicao {
    const char* prefixo;
    const char* coluna;
};
// Slot 4 is "03 - " plus the CON_ALM__ value, and each odd slot is the extra meal that follows the
// main one before it.
const Refeicao kRefeicoes[QtdRefeicoes] = {
    {"01 - ", "CON_CAF__"},   {"01.1 - ", "CON_EXT_1"}, {"02 - ", "CON_COL__"},   {"02.1 - ", "CON_EXT_2"},
    {"03 - ", "CON_ALM__"},   {"03.1 ", "CON_EXT_3"},   {"04 - ", "CON_LAN__"},   {"04.1 - ", "CON_EXT_4"},
    {"05 - ", "CON_JAN__"},   {"05.1 - ", "CON_EXT_5"}, {"06 - ", "CON_CEI__"},   {"06.1 - ", "CON_EXT_6"},
    {"07 - ", "CON_EXT__"},   {"07.1 - ", "CON_EXT_7"},
};

const db::Query* configuracaoDoPainel()
{
    return sessao ? &sessao->qryConfig : nullptr;
}

} // namespace

QString RotuloRefeicao(int i, const db::Query& config)
{
    if (i < 0 || i >= QtdRefeicoes)
        return {};
    QString nome;
    // A closed or empty query leaves the name blank.
    if (config.isOpen() && !config.isEmpty())
        nome = config[QString::fromLatin1(kRefeicoes[i].coluna)].asString();
    return QString::fromLatin1(kRefeicoes[i].prefixo) + nome;
}

QString RotuloRefeicao(int i)
{
    if (const db::Query* config = configuracaoDoPainel())
        return RotuloRefeicao(i, *config);
    // Without a session only the prefix is returned, the same result as a settings query with no
    // row.
    return i >= 0 && i < QtdRefeicoes ? QString::fromLatin1(kRefeicoes[i].prefixo) : QString();
}

QStringList RotulosRefeicao(const db::Query& config)
{
    QStringList rotulos;
    for (int i = 0; i < QtdRefeicoes; ++i)
        rotulos << RotuloRefeicao(i, config);
    return rotulos;
}

QStringList RotulosRefeicao()
{
    QStringList rotulos;
    for (int i = 0; i < QtdRefeicoes; ++i)
        rotulos << RotuloRefeicao(i);
    return rotulos;
}

} // namespace plano

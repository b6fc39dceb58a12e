#pragma once
// The 14 meal labels of plans, templates and inquiries: a fixed prefix and
// the meal's name as the settings row (CONFIGURACOES) names it. The whole
// label is the meal key the plan, template and inquiry rows store, and its
// prefix orders them.

#include <QString>
#include <QStringList>

namespace db {
class Query;
}

namespace plano {

constexpr int QtdRefeicoes = 14;

// The label of meal i (0..13) from an open settings query ("" for another
// i; the prefix alone while the query has no row).
QString RotuloRefeicao(int i, const db::Query& config);
// The same from the session's settings row (sessao->qryConfig).
QString RotuloRefeicao(int i);
// All 14, in slot order.
QStringList RotulosRefeicao(const db::Query& config);
QStringList RotulosRefeicao();

} // namespace plano

/*
 * Builds the plan statements by filling a portion table's names into fixed SQL and aliasing every
 * column to the consultation plan's PLA_* names, so both tables feed the same grouped grid, chart
 * and report. PartesDoPlano runs the totals statement and hands its sums to PartesMacronutrientes.
 * The template-list statement and its grid set-up stand apart from the portion tables.
 */
#include "consultation/plano/VistaPlano.h"

#include "consultation/plano/GruposAlimentares.h"

#include "platform/db/Database.h"
#include "platform/db/QueryModel.h"
#include "platform/ui/Formats.h"
#include "platform/ui/Grid.h"
#include "platform/ui/GroupedGrid.h"

#include <QHeaderView>
#include <QTableView>

namespace plano {

namespace {

const QString kFormatoMedida = QStringLiteral(",0.00;-,0.00");

QString formataMedida(const db::Field& f)
{
    // Null values show blank instead of a formatted zero.
    return f.isNull() ? QString() : ui::formatFloat(kFormatoMedida, f.asDouble());
}

QString coluna(const char* nome)
{
    return QString::fromLatin1(nome);
}

} // namespace

QString SqlLinhasPlano(const TabelaPorcoes& t, const QString& parametro, bool comPorcoes)
{
    // The table and column names are the program's own constants, never
    // user text.
    const QString item = QStringLiteral("P.") + coluna(t.item);
    const QString qtd = QStringLiteral("P.") + coluna(t.quantidade);
    // %6 is the portions column, used in every product and as PLA_QTD__ itself. The LEFT JOIN
    // keeps rows whose code has no REFERENCIAS row, with null energy and macronutrients. With
    // PorcoesModelo the filter reads "WHERE P.ITE_PLA__ = :" followed by the parameter name.
    return QStringLiteral(
               "SELECT P.%1 AS PLA_COD__, P.%2 AS PLA_CON__, P.%3 AS PLA_REF__, %4 AS PLA_ITE__, "
               "%5 AS PLA_ITE_D, "
               "CAST('PORÇÃO(ÕES)' AS VARCHAR(20)) AS PLA_UNI__, "
               "R.REF_CAL__ * %6 AS PLA_CAL__, R.REF_CAR__ * %6 AS PLA_CAR__, "
               "R.REF_GOR__ * %6 AS PLA_GOR__, R.REF_PRO__ * %6 AS PLA_PRO__, %6 AS PLA_QTD__ "
               "FROM %7 P LEFT JOIN REFERENCIAS R ON R.REF_COD__ = %4 "
               "WHERE P.%2 = :%8%9 ORDER BY P.%3, P.%1")
        .arg(coluna(t.chave), coluna(t.dono), coluna(t.refeicao), item, SqlNomeGrupo(item), qtd, coluna(t.tabela), parametro,
             comPorcoes ? QStringLiteral(" AND ") + qtd + QStringLiteral(" > 0") : QString());
}

QString SqlTotaisPlano(const TabelaPorcoes& t, const QString& parametro)
{
    const QString qtd = coluna(t.quantidade);
    // The inner join leaves out portions whose code has no REFERENCIAS row.
    return QStringLiteral("SELECT SUM(%1*REF_CAL__) AS PLA_CAL_T, SUM(%1*REF_CAR__) AS PLA_CAR_T, "
                          "SUM(%1*REF_GOR__) AS PLA_GOR_T, SUM(%1*REF_PRO__) AS PLA_PRO_T "
                          "FROM %2 INNER JOIN REFERENCIAS ON (%3 = REF_COD__) WHERE %4 = :%5")
        .arg(qtd, coluna(t.tabela), coluna(t.item), coluna(t.dono), parametro);
}

void ConfiguraGradePlano(ui::GroupedModel& modelo, ui::GroupedGrid* grade)
{
    const Qt::Alignment direita = Qt::AlignRight | Qt::AlignVCenter;
    // Group captions "03 - ALMOÇO -> TOTAL DE CALORIAS: 535,00"; the meal
    // column makes the groups and is not shown itself.
    modelo.setGroupField(QStringLiteral("PLA_REF__"));
    modelo.setGroupSummary(QStringLiteral("PLA_CAL__"), QStringLiteral("-> TOTAL DE CALORIAS: "), kFormatoMedida);
    modelo.addFooterSum(QStringLiteral("PLA_CAL__"), kFormatoMedida);
    modelo.setColumns({
        {QStringLiteral("PLA_ITE_D"), QStringLiteral("Item"), {}, Qt::AlignLeft | Qt::AlignVCenter},
        {QStringLiteral("PLA_QTD__"), QStringLiteral("Nº de Porções"), formataMedida, direita, Qt::red, true},
        {QStringLiteral("PLA_CAL__"), QStringLiteral("Cal."), formataMedida, direita, QColor(0, 0, 128)},
        {QStringLiteral("PLA_UNI__"), QStringLiteral("Unidade")},
        {QStringLiteral("PLA_CAR__"), QStringLiteral("Carb."), formataMedida, direita},
        {QStringLiteral("PLA_GOR__"), QStringLiteral("Gord."), formataMedida, direita},
        {QStringLiteral("PLA_PRO__"), QStringLiteral("Prot."), formataMedida, direita},
    });
    // The model is set before the hiding and sizing below, since the header's sections come from
    // its columns.
    grade->setGroupedModel(&modelo);
    // Indices 3 to 6 are Unidade, Carb., Gord. and Prot. in the setColumns order above, so
    // reordering that list changes which columns are hidden.
    for (int c = 3; c <= 6; ++c)
        grade->setColumnHidden(c, true);
    grade->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    grade->header()->resizeSection(1, 100);
    grade->header()->resizeSection(2, 80);
}

std::optional<std::array<double, 3>> PartesDoPlano(db::Query& totais, const QString& parametro, int dono,
                                                   BaseDivisao base)
{
    // The query is closed, rebound and reopened so a new owner gets fresh sums, and it is left
    // closed again afterwards.
    totais.close();
    totais.setParam(parametro, dono);
    totais.open();
    const double c = totais[QStringLiteral("PLA_CAR_T")].asDouble();
    const double g = totais[QStringLiteral("PLA_GOR_T")].asDouble();
    const double p = totais[QStringLiteral("PLA_PRO_T")].asDouble();
    totais.close();
    return PartesMacronutrientes(c, g, p, base);
}

} // namespace plano

// The plan templates of the settings window and of the plan wizard: type
// and list as texts, the energy of the portions; templates without rows or
// whose list is gone are listed too.
QString ListaPlanosSql()
{
    // ORDER BY positions: 2 is the type text, 3 the group, 7 the portion energy and 4 the
    // description. The energy subselect is null for a template without rows, and the LEFT JOIN
    // leaves PLA_CAR__ null when its list is gone. An unknown type code passes through unchanged.
    return QStringLiteral(
        "SELECT P.PLA_COD__, CASE P.PLA_MOD__ WHEN 'A' THEN 'ADULTO' WHEN 'P' THEN 'PEDIATRICO' ELSE P.PLA_MOD__ END AS PLA_MOD__, "
        "P.PLA_GRU__, P.PLA_DES__, L.LIS_DES__ AS PLA_CAR__, P.PLA_OBS__, "
        "(SELECT SUM(I.ITE_QTD__ * R.REF_CAL__) FROM PLANOS_ITENS I INNER JOIN REFERENCIAS R ON (R.REF_COD__ = I.ITE_ITE__) "
        "WHERE I.ITE_PLA__ = P.PLA_COD__) AS PLA_CAL__ "
        "FROM PLANOS P LEFT JOIN LISTAS L ON (L.LIS_COD__ = P.PLA_CAR__) ORDER BY 2, 3, 7, 4");
}

void ConfiguraListaPlanos(QTableView* grade, db::QueryModel& modelo)
{
    const auto kcal = [](const db::Field& f) {
        return f.isNull() ? QString() : ui::formatFloat(QStringLiteral(" ,0.00;- ,0.00"), f.asDouble());
    };
    modelo.setColumns({{QStringLiteral("PLA_COD__"), QStringLiteral("Código")},
                       {QStringLiteral("PLA_MOD__"), QStringLiteral("Tipo")},
                       {QStringLiteral("PLA_GRU__"), QStringLiteral("Grupo")},
                       {QStringLiteral("PLA_DES__"), QStringLiteral("Descrição")},
                       {QStringLiteral("PLA_CAR__"), QStringLiteral("Cardápio")},
                       {QStringLiteral("PLA_CAL__"), QStringLiteral("KCal"), kcal, Qt::AlignRight | Qt::AlignVCenter}});
    ui::bindGridToQuery(grade, modelo);
    // Column 3 is Descrição, which takes the spare width.
    grade->horizontalHeader()->setSectionResizeMode(3, QHeaderView::Stretch);
}

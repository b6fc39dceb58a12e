/*
 * Holds a consultation's column values as an ordered list of name and value pairs, and moves them
 * to and from the CONSULTAS table. Le fills one from the current row of a query for the column
 * names it is given. Atualiza writes one back with an UPDATE whose SET list SqlAtualiza builds
 * from the same pairs, and UltimaEstatura reads a patient's newest stature.
 */
#include "consultation/regras/ValoresConsulta.h"

#include "platform/db/Database.h"

namespace consulta {

void ValoresConsulta::define(const QString& coluna, const QVariant& valor)
{
    // A column already held takes the new value in place; otherwise it is appended, so the order
    // of first definition is the order of the SET list in SqlAtualiza.
    for (auto& c : colunas)
        if (c.first == coluna) {
            c.second = valor;
            return;
        }
    colunas.append({coluna, valor});
}

bool ValoresConsulta::tem(const QString& coluna) const
{
    for (const auto& c : colunas)
        if (c.first == coluna)
            return true;
    return false;
}

double ValoresConsulta::numero(const QString& coluna) const
{
    // A null value and an absent column both read as 0, so a caller can't tell them apart here;
    // tem does.
    for (const auto& c : colunas)
        if (c.first == coluna)
            return c.second.isNull() ? 0.0 : c.second.toDouble();
    return 0.0;
}

QString ValoresConsulta::texto(const QString& coluna) const
{
    // A null value and an absent column both give a null QString.
    for (const auto& c : colunas)
        if (c.first == coluna)
            return c.second.isNull() ? QString() : c.second.toString();
    return QString();
}

namespace RepositorioConsultas {

const QString SqlHistorico = QStringLiteral("SELECT * FROM CONSULTAS WHERE CON_PAC__ = :PAC_COD__ "
                                            "ORDER BY CON_DAT__, CON_COD__;");
const QString SqlGrafico = QStringLiteral("SELECT CON_COD__, CON_PES__, CON_DAT__, CON_IDA_C, CON_IMC__ "
                                          "FROM CONSULTAS WHERE CON_PAC__ = :PAC_COD__ "
                                          "ORDER BY CON_DAT__, CON_COD__;");
// The latest consultation: by date, and by key among those of one date.
const QString SqlUltimaEstatura = QStringLiteral("SELECT FIRST 1 CON_EST__ FROM CONSULTAS WHERE CON_PAC__ = :PACIENTE "
                                                 "ORDER BY CON_DAT__ DESC, CON_COD__ DESC");

ValoresConsulta Le(const db::Query& linha, const QStringList& numeros, const QStringList& textos)
{
    ValoresConsulta v;
    v.codigo = linha[QStringLiteral("CON_COD__")].asInteger();
    v.data = linha[QStringLiteral("CON_DAT__")].asDate();
    const db::Field fis = linha[QStringLiteral("CON_FIS__")];
    // A null activity stays a null QVariant rather than becoming an empty text, so the value keeps
    // the two apart.
    v.atividade = fis.isNull() ? QVariant() : QVariant(fis.asString());
    v.get = linha[QStringLiteral("CON_GET__")].asInteger();
    v.observacao = linha[QStringLiteral("CON_OBS__")].asString();
    // Numeric columns come first, then text columns; a name in both lists ends up with its text
    // value, since define replaces.
    for (const QString& c : numeros)
        v.define(c, linha[c].asDouble());
    for (const QString& c : textos)
        v.define(c, linha[c].asString());
    return v;
}

QString SqlAtualiza(const ValoresConsulta& v)
{
    QString sql = QStringLiteral("UPDATE CONSULTAS SET CON_DAT__ = :CON_DAT__, CON_FIS__ = :CON_FIS__, "
                                 "CON_GET__ = :CON_GET__, CON_OBS__ = :CON_OBS__");
    // Each held column is set from a parameter of its own name, which Atualiza then binds.
    for (const auto& c : v.colunas)
        sql += QStringLiteral(", %1 = :%1").arg(c.first);
    return sql + QStringLiteral(" WHERE CON_COD__ = :CON_COD__");
}

int Atualiza(db::Transaction& tr, const ValoresConsulta& v)
{
    db::Query q(tr, SqlAtualiza(v));
    q.setParam(QStringLiteral("CON_DAT__"), v.data);
    q.setParam(QStringLiteral("CON_FIS__"), v.atividade);
    q.setParam(QStringLiteral("CON_GET__"), v.get);
    for (const auto& c : v.colunas)
        q.setParam(c.first, c.second);
    q.setParam(QStringLiteral("CON_OBS__"), v.observacao);
    q.setParam(QStringLiteral("CON_COD__"), v.codigo);
    q.exec();
    // 0 when no consultation has this key.
    return q.rowsAffected();
}

double UltimaEstatura(db::Transaction& tr, int paciente)
{
    db::Query q(tr, SqlUltimaEstatura);
    q.setParam(QStringLiteral("PACIENTE"), paciente);
    q.open();
    // 0 when the patient has no consultation.
    return q.isEmpty() ? 0.0 : q[QStringLiteral("CON_EST__")].asDouble();
}

} // namespace RepositorioConsultas

} // namespace consulta

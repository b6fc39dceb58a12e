/*
 * Seeds a test database by running one named-parameter INSERT per row inside a single transaction,
 * then, when asked, restarts a generator at the highest seeded key.
 */
#include "Semeadura.h"

#include <algorithm>

namespace testsupport {

void insereLinhas(const QString& connectionString, const QString& sql, const QList<QVariantMap>& linhas,
                  const db::ConnectOptions& opcoes, const QString& gerador, const QString& chave)
{
    db::Database database;
    database.open(connectionString, opcoes);
    db::Transaction tr(database);
    db::Query ins(tr, sql);
    int maior = 0;
    for (const QVariantMap& linha : linhas) {
        for (auto it = linha.begin(); it != linha.end(); ++it)
            ins.setParam(it.key(), it.value());
        ins.exec();
        if (!chave.isEmpty())
            maior = std::max(maior, linha.value(chave).toInt());
    }
    tr.commit();
    if (!gerador.isEmpty())
        database.executeImmediate(QStringLiteral("ALTER SEQUENCE %1 RESTART WITH %2").arg(gerador).arg(maior));
}

} // namespace testsupport

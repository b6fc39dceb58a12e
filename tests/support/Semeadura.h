#pragma once
// Rows written straight into a test's database file, before the window that
// shows them opens: the one way the areas' helpers seed patients,
// consultations, inquiries and their entries.

#include "platform/db/Database.h"

#include <QList>
#include <QString>
#include <QVariantMap>

namespace testsupport {

// Writes `linhas` with `sql` (an INSERT with named parameters; each row gives
// its parameters' values by name) in one transaction of a connection of its
// own to `connectionString` (`opcoes`: the server's password, when any), and
// commits. With `gerador`, the generator then restarts at the highest value
// of the parameter `chave` written (0 with no row), so that the program's
// next key comes after the seeded ones.
void insereLinhas(const QString& connectionString, const QString& sql, const QList<QVariantMap>& linhas,
                  const db::ConnectOptions& opcoes = {}, const QString& gerador = {}, const QString& chave = {});

} // namespace testsupport

#pragma once
// Brings a DADOS.FDB made by an earlier build up to the delivered file of
// this build, at installation (db/Instalacao.h: Selko's start and
// selko-instalar):
//
// - text columns that the delivered structure makes longer are widened
//   (VARCHAR only; Firebird keeps the stored values as they are);
// - indexes that the delivered structure has and the file lacks are
//   created (those of keys and references come with their constraints);
//   one that the file holds under the same name with other columns is
//   made again as delivered (the earlier one stays if that fails);
// - generators and triggers that the delivered structure has and the file
//   lacks are created (the version of the patients' list and its triggers);
// - every delivered reference row whose key the file lacks is added, with
//   its child rows. The delivered tables are those the builder fills
//   (db/data/load-order.txt): every table that holds rows in the delivered
//   file, except the settings row CONFIGURACOES, which is the user's own;
// - a unique constraint of the delivered structure that the file lacks is
//   added after the rows, when no two rows of the file repeat its values
//   (otherwise a line says so and the rows stay as they are).
//
// Nothing else is changed or removed: a row whose key the file already has
// stays as the user left it. A child row whose key a row of the user took is
// added under a new key of its table's generator (GEN_<TABLE>_ID), or left
// out when the table has none. Generators move past the highest key added.
// Rows are added in one transaction: a failure leaves the rows as they were.
//
// What a table delivered when the file was last brought up to date is kept
// as a digest per table (see UpgradeRecord): a table whose delivered rows
// did not change since is not looked at again, so a delivered row the user
// deleted (a payment form, say) stays deleted until a build delivers that
// table anew.

#include <QMap>
#include <QString>
#include <QStringList>

namespace db {
class Database;
}

namespace dbbuild {

// What the last upgrade of one file found delivered: table -> digest.
using UpgradeRecord = QMap<QString, QString>;

struct UpgradeResult {
    QStringList lines;       // one line per change, for the installation's output
    int columnsWidened = 0;
    int indexesCreated = 0;
    int objectsCreated = 0;  // generators and triggers
    int constraintsAdded = 0;
    int rowsAdded = 0;
    int rowsLeftOut = 0;     // delivered rows whose key a user's row holds
    UpgradeRecord record;    // what to keep for the next upgrade of this file
};

// The digest of every delivered table (the tables the builder fills).
UpgradeRecord deliveredDigests(db::Database& delivered);

// Upgrades `existing` from `delivered`. Tables whose digest equals the one
// in `previous` are skipped. Throws db::Error when the file cannot be read
// or written; the rows are then as they were.
UpgradeResult upgradeDatabase(db::Database& delivered, db::Database& existing, const UpgradeRecord& previous = {});

} // namespace dbbuild

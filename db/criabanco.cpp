// selko-criabanco: creates the delivered database file DADOS.FDB from the
// structure script and the delivered rows. Run by the build, never by
// Selko itself:
//
//   selko-criabanco --schema db/schema.sql --data db/data --generated build/db --output build/db/DADOS.FDB
//
// --generated is the folder of the files the build drew ("build:" cells of
// the CSV files: the exams' reference pictures).
//
// The file is built under a temporary name next to the output and renamed
// only when everything succeeded, so a failed build never leaves a
// half-made DADOS.FDB behind.

#include "DeliveredData.h"
#include "SqlScript.h"

#include "platform/db/Database.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include <cstdio>
#include <filesystem>
#include <stdexcept>

namespace {

void build(const QString& schemaPath, const QString& dataDir, const QString& generatedDir, const QString& output)
{
    QFile schemaFile(schemaPath);
    if (!schemaFile.open(QIODevice::ReadOnly))
        throw std::runtime_error(("cannot read " + schemaPath).toStdString());
    const QStringList statements = dbbuild::splitSqlScript(QString::fromUtf8(schemaFile.readAll()));

    const QFileInfo out(output);
    QDir().mkpath(out.absolutePath());
    const QString temporary = out.absoluteFilePath() + QStringLiteral(".tmp");
    QFile::remove(temporary);

    QTextStream log(stdout);
    try {
        db::Database database;
        database.create(temporary);
        for (const QString& statement : statements) {
            try {
                database.executeImmediate(statement);
            } catch (const db::Error& e) {
                throw std::runtime_error(QStringLiteral("%1\nin the statement:\n%2")
                                             .arg(e.message(), statement.left(400)).toStdString());
            }
        }
        log << "selko-criabanco: " << statements.size() << " statements of " << QFileInfo(schemaPath).fileName()
            << Qt::endl;
        for (const QString& line : dbbuild::loadDeliveredData(database, dataDir, generatedDir))
            log << "selko-criabanco: " << line << Qt::endl;
        database.close();
    } catch (...) {
        QFile::remove(temporary);
        throw;
    }
    std::error_code ec;
    std::filesystem::rename(temporary.toStdString(), out.absoluteFilePath().toStdString(), ec);
    if (ec) {
        QFile::remove(temporary);
        throw std::runtime_error("cannot rename the new database to " + out.absoluteFilePath().toStdString()
                                 + ": " + ec.message());
    }
    log << "selko-criabanco: " << out.absoluteFilePath() << Qt::endl;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QString schema, data, generated, output;
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        const QString& a = args[i];
        if (i + 1 < args.size() && a == QLatin1String("--schema"))
            schema = args[++i];
        else if (i + 1 < args.size() && a == QLatin1String("--data"))
            data = args[++i];
        else if (i + 1 < args.size() && a == QLatin1String("--generated"))
            generated = args[++i];
        else if (i + 1 < args.size() && a == QLatin1String("--output"))
            output = args[++i];
        else {
            schema.clear();
            break;
        }
    }
    if (schema.isEmpty() || data.isEmpty() || output.isEmpty()) {
        std::fprintf(stderr, "usage: selko-criabanco --schema <schema.sql> --data <folder> [--generated <folder>] --output <DADOS.FDB>\n");
        return 2;
    }
    try {
        build(schema, data, generated, output);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "selko-criabanco: %s\n", e.what());
        return 1;
    }
    return 0;
}

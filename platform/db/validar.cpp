// selko-validar <database file> [TABLE ...]: the engine's full check of a
// database file, in a process of its own (db::validateApart runs it and
// reads its output).

#include "platform/db/Validation.h"

#include <QCoreApplication>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    return db::validateApartMain(app.arguments().mid(1));
}

#pragma once
// Splits a DDL script written for isql into the statements it holds, so
// that each can be run on its own.

#include <QString>
#include <QStringList>

namespace dbbuild {

// The statements of the script, without their terminators and comments.
// "SET TERM <t>" changes the terminator (for trigger and procedure bodies);
// isql's own commands (SET SQL DIALECT, SET NAMES, SET AUTODDL, COMMIT) are
// left out. Terminators inside quoted text, quoted names and comments do
// not end a statement. Throws std::runtime_error for an unterminated
// string or comment.
QStringList splitSqlScript(const QString& script);

} // namespace dbbuild

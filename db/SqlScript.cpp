/*
 * Walks an isql-style DDL script one character at a time and gathers text into the current
 * statement until the active terminator appears outside quotes and comments. Each finished piece
 * is then a new terminator (SET TERM), a client command that is dropped, or a statement that is
 * kept. Each comment becomes a single space, so the words on either side stay apart. An open
 * comment, an open quote or text with no terminator after the last statement throws
 * std::runtime_error instead of returning a partial list.
 */
#include "SqlScript.h"

#include <QRegularExpression>
#include <stdexcept>

namespace dbbuild {

namespace {

bool isClientCommand(const QString& statement)
{
    // Matches the whole trimmed statement, and DotMatchesEverything lets a SET NAMES clause that
    // spans lines still match. Plain COMMIT and COMMIT WORK are dropped, but any other COMMIT form
    // does not match and is kept.
    static const QRegularExpression re(
        QStringLiteral("^(SET\\s+(SQL\\s+DIALECT|NAMES|AUTODDL)\\b.*|COMMIT(\\s+WORK)?)$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    return re.match(statement).hasMatch();
}

} // namespace

QStringList splitSqlScript(const QString& script)
{
    static const QRegularExpression setTerm(QStringLiteral("^SET\\s+TERM\\s+(\\S+)$"),
                                            QRegularExpression::CaseInsensitiveOption);
    QStringList statements;
    QString terminator = QStringLiteral(";");
    QString current;
    const qsizetype n = script.size();
    qsizetype i = 0;

    // Closes the text gathered so far. A blank piece, such as two terminators in a row, yields
    // nothing, and SET TERM changes the terminator for everything after it without being returned
    // itself.
    auto finish = [&]() {
        const QString statement = current.trimmed();
        current.clear();
        if (statement.isEmpty())
            return;
        const QRegularExpressionMatch m = setTerm.match(statement);
        if (m.hasMatch()) {
            // With 'SET TERM ^;' the '^' ends the next statements, so the semicolons inside a
            // trigger body stay in it until 'SET TERM ;^' brings ';' back.
            terminator = m.captured(1);
            return;
        }
        if (!isClientCommand(statement))
            statements << statement;
    };

    while (i < n) {
        const QChar c = script[i];
        const QChar next = i + 1 < n ? script[i + 1] : QChar();
        if (c == u'-' && next == u'-') {
            // Line comment: dropped up to the end of the line.
            while (i < n && script[i] != u'\n')
                ++i;
            // The newline is left for the next pass to add as plain text, and the space keeps the
            // words before and after the comment from joining.
            current += u' ';
            continue;
        }
        if (c == u'/' && next == u'*') {
            const qsizetype end = script.indexOf(QStringLiteral("*/"), i + 2);
            if (end < 0)
                throw std::runtime_error("unterminated comment in the SQL script");
            i = end + 2;
            current += u' ';
            continue;
        }
        if (c == u'\'' || c == u'"') {
            // Quoted text or name; a doubled quote stands for itself.
            qsizetype j = i + 1;
            for (;;) {
                if (j >= n)
                    throw std::runtime_error("unterminated quoted text in the SQL script");
                if (script[j] == c) {
                    // Two quotes of the same kind in a row, as in 'it''s', stay in the text and do
                    // not close it; a quote of the other kind inside is plain text.
                    if (j + 1 < n && script[j + 1] == c) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            current += script.mid(i, j - i + 1);
            i = j + 1;
            continue;
        }
        // Checked only after quotes and comments, so a terminator inside them never gets here. The
        // terminator may be longer than one character.
        if (script.mid(i, terminator.size()) == terminator) {
            i += terminator.size();
            finish();
            continue;
        }
        current += c;
        ++i;
    }
    // Whitespace and comments may follow the last terminator, but any other trailing text is an
    // error.
    if (!current.trimmed().isEmpty())
        throw std::runtime_error(("SQL script ends without a terminator after: "
                                  + current.trimmed().left(60)).toStdString());
    return statements;
}

} // namespace dbbuild

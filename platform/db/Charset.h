#pragma once
// The character set of the database file's text columns (Windows-1252).

#include <QString>

namespace db {

// Where the first character of `text` stands that the file's character set
// cannot hold (the server's "Cannot transliterate character between
// character sets"), or -1 when every character fits.
qsizetype firstUnstorableCharacter(const QString& text);

} // namespace db

#pragma once
// What the two history printouts and the history grid share: the text of a
// consultation's column as they show it, the report table of measures
// (DATA, EXAME, VALOR) filled from a list of consultations, and the cross
// table that prints it (one row per measure in the order written, one column
// per date, ascending; two consultations on one date share a column and the
// later one's value shows, as every list orders by CON_DAT__, CON_COD__).

#include <QList>
#include <QString>

namespace db {
class Field;
class Query;
}
namespace report {
class Body;
class CrossTab;
class MemoryTable;
}

namespace historico {

// One measure of a history table: the label shown and the CONSULTAS column.
struct Medida {
    QString rotulo;
    QString coluna;
};

// The columns of the report table: DATA (date), EXAME (text 50), VALOR (text 50).
inline const QString CampoData = QStringLiteral("DATA");
inline const QString CampoExame = QStringLiteral("EXAME");
inline const QString CampoValor = QStringLiteral("VALOR");
// A report table with those three columns.
void PreparaTabela(report::MemoryTable& tabela);

// The patient of the consultation window's patient row (its CodigoPaciente
// while that row is not open); 0 without the window. The history grid and
// the evolution chart read this patient's committed consultations.
int PacienteDaConsulta();

// A column's value as the histories show it: numbers as the shortest text
// with the decimal comma ("70,5", "35"), dates "dd/MM/yyyy", texts as
// stored; empty for NULL.
QString TextoColuna(const db::Field& campo);

// Empties the table and appends, for every consultation of `consultas` in
// its order, one record per measure (DATA = CON_DAT__, EXAME = the label,
// VALOR = the column's text). The query's current row is kept.
void PreencheTabela(report::MemoryTable& tabela, db::Query& consultas, const QList<Medida>& medidas);

// The cross table of the printouts over the source `fonte` (a table filled
// by PreencheTabela): Arial 9, measure labels bold and right-aligned, dates
// bold and centred, values right-aligned, no totals, corner or title.
report::CrossTab& AdicionaTabelaCruzada(report::Body& corpo, const QString& fonte);

} // namespace historico

#pragma once
// A consultation's values as plain data, and the one repository that reads
// them from a CONSULTAS row and writes them back.
//
// The values: the measures by their CONSULTAS columns (the window lists
// them through consulta::MedidasConsulta()), the text columns, and the
// columns the window keeps apart (date, activity level, energy, plan
// observation). The repository holds the consultation's statements and
// runs them in the transaction the window passes in; it shows nothing.

#include <QDate>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace db {
class Query;
class Transaction;
} // namespace db

namespace consulta {

struct ValoresConsulta {
    int codigo = 0;      // CON_COD__
    QDate data;          // CON_DAT__
    QVariant atividade;  // CON_FIS__: the activity level's text, or NULL
    int get = 0;         // CON_GET__
    QString observacao;  // CON_OBS__
    // The measures (numbers) and the text columns, each once, in the order
    // they are written.
    QList<QPair<QString, QVariant>> colunas;

    // Sets a column (added at the end the first time).
    void define(const QString& coluna, const QVariant& valor);
    bool tem(const QString& coluna) const;
    // A number column: 0 for a column not held or NULL.
    double numero(const QString& coluna) const;
    // A text column: empty for a column not held or NULL.
    QString texto(const QString& coluna) const;
};

namespace RepositorioConsultas {

// The patient's consultations by date; consultations on the same date keep
// the order in which they were made (parameter PAC_COD__).
extern const QString SqlHistorico;
// The patient's weights and BMI points for the charts (parameter PAC_COD__).
extern const QString SqlGrafico;
// The stature of the patient's latest consultation (parameter PACIENTE).
extern const QString SqlUltimaEstatura;

// The values of the current row of a CONSULTAS query: the columns kept
// apart and the measures named (`numeros` as numbers, `textos` as texts).
ValoresConsulta Le(const db::Query& linha, const QStringList& numeros, const QStringList& textos);

// "Confirmar"'s one update of the consultation `v.codigo`: the columns kept
// apart and every column of `v.colunas`, each bound as a parameter named
// like its column.
QString SqlAtualiza(const ValoresConsulta& v);
// Runs it in `tr` and returns the rows written (0: the row is gone).
int Atualiza(db::Transaction& tr, const ValoresConsulta& v);

// The stature of the patient's latest consultation (0 without one), in `tr`.
double UltimaEstatura(db::Transaction& tr, int paciente);

} // namespace RepositorioConsultas

} // namespace consulta

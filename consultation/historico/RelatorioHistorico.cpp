/*
 * Builds the pieces the history printouts and grid share: a three-column memory table, the patient
 * code taken from the consultation window, a field's display text, the filling of that table from
 * a consultation query, and the cross table that prints it. PreparaTabela sets the columns that
 * PreencheTabela's three-value records and AdicionaTabelaCruzada's fields rely on, so the same
 * three names must hold throughout. Values are turned into text while filling, so the cross table
 * prints them unchanged.
 */
#include "consultation/historico/RelatorioHistorico.h"

#include "consultation/untConsultas.h"

#include "platform/db/Database.h"
#include "platform/report/DataSource.h"
#include "platform/report/Report.h"
#include "platform/ui/Formats.h"

#include <QHash>

#include <bit>

namespace historico {

void PreparaTabela(report::MemoryTable& tabela)
{
    tabela.setColumns({CampoData, CampoExame, CampoValor});
}

int PacienteDaConsulta()
{
    // Without the consultation window there is no patient, and 0 is returned.
    if (!frmConsultas)
        return 0;
    // An open, non-empty patient row takes priority; otherwise the window's CodigoPaciente is
    // used.
    if (frmConsultas->datPaciente.isOpen() && !frmConsultas->datPaciente.isEmpty())
        return frmConsultas->datPaciente[QStringLiteral("PAC_COD__")].asInteger();
    return frmConsultas->CodigoPaciente;
}

namespace {

bool Numerica(db::FieldType tipo)
{
    switch (tipo) {
    case db::FieldType::Integer:
    case db::FieldType::BigInt:
    case db::FieldType::Double:
    case db::FieldType::Numeric:
        return true;
    default:
        return false;
    }
}

} // namespace

QString TextoColuna(const db::Field& campo)
{
    if (campo.isNull())
        return QString();
    // Numbers are checked before the date and timestamp cases, so any of the four numeric types
    // goes through floatToStr.
    if (Numerica(campo.info().type))
        return ui::floatToStr(campo.asDouble());
    switch (campo.info().type) {
    case db::FieldType::Date:
        return ui::formatDate(campo.asDate());
    case db::FieldType::Timestamp:
        return ui::formatDateTime(campo.asDateTime());
    default:
        return campo.asString();
    }
}

void PreencheTabela(report::MemoryTable& tabela, db::Query& consultas, const QList<Medida>& medidas)
{
    // Clearing first means a second fill replaces the records instead of appending a duplicate
    // set.
    tabela.clear();
    if (!consultas.isOpen())
        return;
    // A negative index is treated below as an absent column: the date becomes a null variant and
    // the measure's value becomes empty.
    const int data = consultas.fieldIndex(QStringLiteral("CON_DAT__"));
    QList<int> colunas;
    for (const Medida& m : medidas)
        colunas.append(consultas.fieldIndex(m.coluna));
    // The measures repeat from one consultation to the next: the text of
    // each number is written once (found by its bits, as it was written).
    QHash<quint64, QString> numeros;
    auto texto = [&](const db::Field& campo) {
        if (campo.isNull() || !Numerica(campo.info().type))
            return TextoColuna(campo);
        // The exact bit pattern is the key, so 70.5 read twice hits the cache, while 0.0 and -0.0
        // are distinct keys.
        const quint64 bits = std::bit_cast<quint64>(campo.asDouble());
        auto it = numeros.constFind(bits);
        if (it == numeros.cend())
            it = numeros.insert(bits, TextoColuna(campo));
        return it.value();
    };
    // Records are consultation-major: 3 consultations and 19 measures give 57 records, each
    // consultation's date repeated on its 19.
    for (int linha = 0; linha < consultas.recordCount(); ++linha) {
        const QVariant dia = data >= 0 ? QVariant(consultas.fieldAt(linha, data).asDate()) : QVariant();
        for (int i = 0; i < medidas.size(); ++i) {
            // A missing column still appends a record with an empty value, so every measure keeps
            // its row in the cross table.
            const QString valor = colunas[i] >= 0 ? texto(consultas.fieldAt(linha, colunas[i])) : QString();
            tabela.append({dia, medidas[i].rotulo, valor});
        }
    }
}

report::CrossTab& AdicionaTabelaCruzada(report::Body& corpo, const QString& fonte)
{
    using namespace report;
    CrossTab& t = corpo.addCrossTab(fonte);
    t.setFields(CampoExame, CampoData, CampoValor);
    t.setFont(Font(QStringLiteral("Arial"), 9));
    t.rowHeaderStyle.font.bold = true;
    t.rowHeaderStyle.hAlign = HAlign::Right;
    t.columnHeaderStyle.font.bold = true;
    t.columnHeaderStyle.hAlign = HAlign::Center;
    t.cellStyle.font.bold = false;
    t.cellStyle.hAlign = HAlign::Right;
    // The values are texts already: print them as written.
    t.cellFormat = Format::custom([](const QVariant& v) { return v.toString(); });
    t.columnFormat = Format::date(QStringLiteral("dd/MM/yyyy"));
    return t;
}

} // namespace historico

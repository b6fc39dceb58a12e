/*
 * Adapts a db::Query to the report's DataSource interface, either over a query the caller keeps
 * alive or over one built and owned from SQL and parameters. m_query points at whichever is used,
 * so every method reads through it alike. refresh opens the query again before a preparation, and
 * the readers report no rows, no fields and field index -1 while it is closed.
 */
#include "platform/report/QuerySource.h"

namespace report {

QuerySource::QuerySource(db::Query& query, bool reopenOnRefresh)
    : m_query(&query), m_reopen(reopenOnRefresh)
{
}

QuerySource::QuerySource(db::Transaction& transaction, const QString& sql,
                         const QList<QPair<QString, QVariant>>& params)
    : m_owned(std::make_unique<db::Query>(transaction, sql)), m_query(m_owned.get()), m_reopen(true)
{
    for (const auto& p : params)
        m_query->setParam(p.first, p.second);
}

QuerySource::~QuerySource() = default;

void QuerySource::setParam(const QString& name, const QVariant& value)
{
    m_query->setParam(name, value);
}

void QuerySource::refresh()
{
    // a query read once that let its first rows go is run again
    if (!m_reopen && m_query->isOpen() && m_query->firstHeldRow() == 0)
        return;
    if (m_query->isOpen())
        m_query->close();
    m_query->open();
}

int QuerySource::rowCount() const
{
    return m_query->isOpen() ? m_query->recordCount() : 0;
}

bool QuerySource::hasRow(int row) const
{
    return row >= 0 && m_query->isOpen() && m_query->hasRow(row);
}

QStringList QuerySource::fieldNames() const
{
    QStringList names;
    if (!m_query->isOpen())
        return names;
    for (int i = 0; i < m_query->fieldCount(); ++i)
        names << m_query->fieldInfo(i).name;
    return names;
}

int QuerySource::fieldIndex(const QString& name) const
{
    if (!m_query->isOpen())
        return -1;
    const int exact = m_query->fieldIndex(name);
    if (exact >= 0)
        return exact;
    // When the name has no exact match, the base class's lookup is used.
    return DataSource::fieldIndex(name);
}

QVariant QuerySource::value(int row, int column) const
{
    if (!hasRow(row) || column < 0 || column >= m_query->fieldCount())
        return {};
    const db::Field f = m_query->fieldAt(row, column);
    if (f.isNull())
        return {};
    switch (f.info().type) {
    case db::FieldType::Numeric:
    case db::FieldType::Double:
        return f.asDouble();
    case db::FieldType::BinaryBlob:
        return f.asBytes();
    case db::FieldType::TextBlob:
    case db::FieldType::Text:
    case db::FieldType::FixedText:
        return f.asString();
    case db::FieldType::Date:
        return f.asDate();
    case db::FieldType::Timestamp:
        return f.asDateTime();
    default: {
        QVariant v = f.value();
        // Money values, recognised only through the variant's type, become double like the numeric
        // fields.
        if (v.metaType() == QMetaType::fromType<db::Money>())
            return v.value<db::Money>().toDouble();
        return v;
    }
    }
}

} // namespace report

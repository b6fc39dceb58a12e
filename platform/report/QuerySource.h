#pragma once
// A report data source over a query of the data layer (platform/db). Built
// into selko_report only when selko_db is part of the build.

#include "platform/db/Database.h"
#include "platform/report/DataSource.h"

#include <QList>
#include <QPair>
#include <memory>

namespace report {

class QuerySource : public DataSource {
public:
    // Over a query that its window owns and keeps alive (for example the
    // window's plan rows); refresh() runs it again with its parameters
    // unless reopening was turned off; even then a query read once
    // (db::Query::setReadOnce) that let its first rows go is run again, so
    // that each preparation reads its rows from the first. The query's
    // current row is never moved.
    explicit QuerySource(db::Query& query, bool reopenOnRefresh = true);
    // A query of the report's own, run in `transaction` at every refresh()
    // (the templates' settings query "SELECT * FROM CONFIGURACOES").
    QuerySource(db::Transaction& transaction, const QString& sql,
                const QList<QPair<QString, QVariant>>& params = {});
    ~QuerySource() override;

    void setParam(const QString& name, const QVariant& value);
    db::Query& query() const { return *m_query; }

    void refresh() override;
    int rowCount() const override;
    bool hasRow(int row) const override;
    QStringList fieldNames() const override;
    int fieldIndex(const QString& name) const override;
    // Money and fixed-point values come as double, blobs as bytes (text blobs
    // as text), dates as QDate, timestamps as QDateTime; null as QVariant().
    QVariant value(int row, int column) const override;
    using DataSource::value;

private:
    std::unique_ptr<db::Query> m_owned;
    db::Query* m_query;
    bool m_reopen;
};

} // namespace report

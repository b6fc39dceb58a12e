#pragma once
// Rows that a report prints: an abstract row source read by row number and
// field name, and an in-memory table. A query of the data layer is adapted by
// QuerySource.h.

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <functional>
#include <vector>

namespace report {

class DataSource {
public:
    virtual ~DataSource();

    // Fetches the rows again: a query runs its statement again, a table
    // with a loader is emptied and filled by it. Report::prepare() calls it
    // once for every source of the report before laying anything out.
    // Errors are thrown to the caller of prepare().
    virtual void refresh() {}

    virtual int rowCount() const = 0;
    // Whether row `row` exists; a source that reads its rows as they are
    // used (a query) reads only as far as that row, where rowCount() reads
    // them all. The engine walks a plain data band's rows so.
    virtual bool hasRow(int row) const { return row >= 0 && row < rowCount(); }
    virtual QStringList fieldNames() const = 0;
    // The column of a field name, compared without regard to case; -1 when
    // the source has no such field.
    virtual int fieldIndex(const QString& name) const;
    // QVariant() for a null value or a row or column out of range.
    virtual QVariant value(int row, int column) const = 0;

    QVariant value(int row, const QString& field) const;
    int fieldCount() const { return int(fieldNames().size()); }
};

// A table held in memory: the report tables that windows fill before a print
// (cross-tab records, a one-row notes table) and the sources of tests.
class MemoryTable : public DataSource {
public:
    MemoryTable() = default;
    explicit MemoryTable(QStringList columns);

    void setColumns(const QStringList& columns); // empties the table
    void clear();                                // removes the rows, keeps the columns
    // A row by column order; missing values are null, extra ones an error
    // (std::invalid_argument). Returns the row number.
    int append(const QVariantList& values);
    // A row by column name; unknown names are an error (std::invalid_argument).
    int appendNamed(const QVariantMap& values);
    void setValue(int row, const QString& field, const QVariant& value);

    // A loader that fills the table: refresh() empties the table and runs it.
    void setLoader(std::function<void(MemoryTable&)> loader) { m_loader = std::move(loader); }

    void refresh() override;
    int rowCount() const override { return int(m_rows.size()); }
    QStringList fieldNames() const override { return m_columns; }
    int fieldIndex(const QString& name) const override;
    QVariant value(int row, int column) const override;
    using DataSource::value;

private:
    QStringList m_columns;
    std::vector<QVariantList> m_rows;
    std::function<void(MemoryTable&)> m_loader;
};

} // namespace report

#pragma once

// Rows the renderer reads. A form hands its grid model through
// ItemModelDataSource; tests and tools use TableDataSource.

#include <QHash>
#include <QPointer>
#include <QStringList>
#include <QVariant>
#include <QVector>

class QAbstractItemModel;
class QIODevice;

namespace modista::report {

class ReportDataSource {
public:
    virtual ~ReportDataSource();
    virtual int rowCount() const = 0;
    virtual QStringList fieldNames() const = 0;
    virtual QVariant value(int row, int field) const = 0;

    int fieldIndex(const QString &name) const;  // case-insensitive, -1 when absent
    QVariant value(int row, const QString &field) const;
};

class TableDataSource : public ReportDataSource {
public:
    TableDataSource() = default;
    explicit TableDataSource(QStringList fields) : m_fields(std::move(fields)) {}
    void addRow(const QVariantList &row) { m_rows.append(row); }
    int rowCount() const override { return int(m_rows.size()); }
    QStringList fieldNames() const override { return m_fields; }
    QVariant value(int row, int field) const override;
    using ReportDataSource::value;

private:
    QStringList m_fields;
    QVector<QVariantList> m_rows;
};

// Field names come from the horizontal header: the text under
// kFieldNameRole when the model provides one (grids whose header shows a
// Chinese title put the column name there), else the DisplayRole text.
// Values are read with Qt::EditRole so numbers and dates stay typed.
// A model that fetches lazily is fetched completely on first use.
class ItemModelDataSource : public ReportDataSource {
public:
    // The role the grid layout keeps a column's field name under once it
    // has put a Chinese title in the header.
    static constexpr int kFieldNameRole = Qt::UserRole + 77;

    explicit ItemModelDataSource(QAbstractItemModel *model);
    int rowCount() const override;
    QStringList fieldNames() const override;
    QVariant value(int row, int field) const override;
    using ReportDataSource::value;

private:
    void fetchAll() const;
    QPointer<QAbstractItemModel> m_model;
    mutable bool m_fetched = false;
};

// The named sources a template is rendered against; not owning.
using DataSources = QHash<QString, const ReportDataSource *>;

// Comma-separated, UTF-8 with a byte-order mark so spreadsheet programs
// read Chinese text; quotes doubled as usual.
bool writeCsv(const ReportDataSource &source, QIODevice *out);

}  // namespace modista::report

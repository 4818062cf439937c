#pragma once
#include <QAbstractTableModel>
#include <QHash>
#include <QList>
#include <QMetaType>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

namespace modista {

class Database;

// A read-only list over one statement, fetched in pages (LIMIT/OFFSET with
// growing page sizes) as the view scrolls, so a list of a million rows shows
// its first rows at once. The statement must not carry its own LIMIT. For
// pages to join up without gaps or repeats the statement's order must be
// total; TBaseQryForm adds tie-breakers to its order part for that.
class LazyQueryModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit LazyQueryModel(QObject *parent = nullptr);

    // Runs the statement and loads its first page. Throws DbError; the model
    // is then empty (its columns stay).
    void setQuery(Database &db, const QString &sql, const QVariantList &params = {});
    // No rows, no statement; columns and titles stay.
    void clearRows();
    // At most this many rows are ever read (the totals dataset: 100).
    void setRowLimit(int rows) { m_rowLimit = rows; }
    void setPageSizes(int first, int largest);

    QString statement() const { return m_sql; }
    QVariantList parameters() const { return m_params; }
    bool isActive() const { return m_db != nullptr; }
    bool isComplete() const { return m_complete; }
    // Rows read elsewhere (on another connection): shown as a complete list
    // without a statement behind it.
    struct Rows {
        QStringList fields;
        QList<QMetaType> types;
        QList<QList<QVariant>> rows;
    };
    void setRows(Rows rows);
    // At most `limit` rows of a statement, read through at once. Throws DbError.
    static Rows read(Database &db, const QString &sql, const QVariantList &params, int limit);
    // Reads the remaining pages. False when a page failed (fetchFailed was sent).
    bool fetchAll();

    QStringList fieldNames() const { return m_fields; }
    QString fieldName(int column) const { return m_fields.value(column); }
    int fieldIndex(const QString &name) const; // case-insensitive; -1 when absent
    QMetaType fieldType(int column) const { return m_types.value(column); }
    QVariant value(int row, int column) const;
    QVariant value(int row, const QString &field) const { return value(row, fieldIndex(field)); }
    QVariantMap rowValues(int row) const;
    // A change kept in the loaded row only (the pick flag of a list row).
    void setLocalValue(int row, int column, const QVariant &value);
    // Number of statements run so far (first pages and later pages).
    int statementsRun() const { return m_statements; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant &value, int role = Qt::EditRole) override;
    bool canFetchMore(const QModelIndex &parent = {}) const override;
    void fetchMore(const QModelIndex &parent = {}) override;

    // How the list shows a value: numbers without trailing zeros, dates as
    // YYYY-MM-DD.
    static QString displayText(const QVariant &value);
    // The short look some lists show: prices and amounts (fields named
    // Price or fMoney) with two places, yes/no flags (a boolean, or a field
    // named ...YN) as "√" or nothing, dates as month-day ("12-05"). Only the
    // shown text changes: values, printouts and exports keep the data.
    void setShortFormats(bool on);
    bool shortFormats() const { return m_shortFormats; }
    // The text a cell shows without the short look.
    QString plainText(int row, int column) const;

signals:
    // A later page failed; the rows read so far stay.
    void fetchFailed(const QString &statement, const QString &error);

private:
    using Row = QList<QVariant>;
    QList<Row> readPage(int offset, int limit, QStringList *fields, QList<QMetaType> *types);
    Database *m_db = nullptr;
    QString m_sql;
    QVariantList m_params;
    QStringList m_fields;
    QList<QMetaType> m_types;
    QList<Row> m_rows;
    QHash<int, QHash<int, QVariant>> m_header; // section -> role -> value
    bool m_complete = true;
    int m_nextPage = 256;
    int m_firstPage = 256;
    int m_largestPage = 16384;
    int m_rowLimit = -1;
    int m_statements = 0;
    bool m_shortFormats = false;
    bool shortText(int column, const QVariant &v, QString *text) const;
};

} // namespace modista

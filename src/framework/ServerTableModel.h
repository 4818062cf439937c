#pragma once
#include "MessageCatalogue.h"

#include <QAbstractTableModel>
#include <optional>
#include <QHash>
#include <QMap>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <functional>

namespace modista {

class Database;

// One server table edited in place: rows are read a page at a time, edits,
// additions and deletions wait in memory until submitAll writes them all in
// one transaction. Nothing reaches the server before that, and a refused
// save leaves both the server and the pending edits as they were.
class ServerTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum class Kind { Text, Integer, Decimal, Date, DateTime, Blob, Bool };
    struct Column {
        QString name; // as the server spells it
        Kind kind = Kind::Text;
        int maxLength = 0; // 0: unlimited
        bool key = false;
        bool autoValue = false; // numbered by the server
    };

    struct SaveResult {
        bool ok = true;
        std::optional<Msg> message; // catalogue message to show
        QString text;    // a message outside the catalogue, or the server's words
        int row = -1;    // the row at fault, when there is one
        int column = -1;
    };

    explicit ServerTableModel(Database &db, QObject *parent = nullptr);

    // The table must exist; throws DbError for a name that is not a plain
    // identifier or not a table of the database.
    void setTable(const QString &table);
    QString table() const { return m_table; }
    const QVector<Column> &columnsInfo() const { return m_columns; }
    QStringList fieldNames() const;
    QStringList keyFields() const;
    // The code a user types, refused when empty or taken (case ignored): the
    // primary key unless the server numbers it; a module form may name
    // another unique column (a table keyed by a running number).
    void setCodeFields(const QStringList &fields);
    QStringList codeFields() const;
    // Case-insensitive; -1 when the table has no such column.
    int fieldIndex(const QString &name) const;

    // A where clause written by the program with '?' for every value, e.g.
    // "lower(ID)=lower(?)"; empty shows every row.
    void setFilter(const QString &where, const QVariantList &params = {});
    bool isFiltered() const { return !m_where.isEmpty(); }
    // " Order by A, B desc": each column is checked against the table.
    void setOrder(const QString &orderText);
    // Rows read per page; the view asks for more as it scrolls.
    void setPageSize(int rows) { m_pageSize = rows > 0 ? rows : 200; }
    // Decimals shown for decimal columns.
    void setDecimals(int decimals) { m_decimals = decimals; }
    // Titles used in messages about a column.
    void setFieldTitle(const QString &field, const QString &title);
    QString fieldTitle(int column) const;

    // Reads the first page again; pending changes are dropped.
    void select();
    void fetchAll();

    QVariant value(int row, const QString &field) const;
    QVariant value(int row, int column) const;
    bool setValue(int row, const QString &field, const QVariant &v);
    // Appends an empty row at the end (after reading the remaining rows).
    int appendEmptyRow();
    // Marks a row for deletion: it leaves the list and is deleted on save.
    bool removePending(int row);
    // Takes back the pending change of one row (an added row disappears).
    void revertRow(int row);
    bool isInserted(int row) const;
    bool isChanged(int row) const;
    bool hasPendingChanges() const;
    QVariantList keyOf(int row) const;
    // Keys of the rows marked for deletion.
    QList<QVariantList> deletedKeys() const;
    // The loaded row whose key equals `key` (text compared ignoring case), or -1.
    int findKey(const QVariantList &key) const;

    // Checks and writes every pending change in one transaction; then
    // `alongside`, when given, in the same transaction (the record's line
    // lists, say): its refusal rolls everything back and leaves the pending
    // changes as they were.
    SaveResult submitAll(const std::function<SaveResult()> &alongside = {});
    // Inside the caller's transaction: the server's rows matching `where`
    // become the loaded rows, in their order, deleted and inserted anew with
    // the `fixed` columns set on each (an owner's key) and `numberColumn`,
    // when named, numbered 1..n. Nothing is read back.
    SaveResult replaceOnServer(const QString &where, const QVariantList &params, const QVariantMap &fixed = {},
                               const QString &numberColumn = {});
    QString lastQueryText() const { return m_lastSql; }

    // QAbstractItemModel
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant &value, int role = Qt::EditRole) override;
    bool canFetchMore(const QModelIndex &parent = {}) const override;
    void fetchMore(const QModelIndex &parent = {}) override;

private:
    struct Row {
        QVector<QVariant> values;
        QVector<QVariant> original;
        bool inserted = false;
    };
    void readColumns();
    QString selectSql(int limit, QVariantList &params) const;
    void readPage(int limit);
    QString normalized(int column, const QVariant &v, bool *ok, QString *why) const;
    QVariant toServer(int column, const QVariant &v) const;
    SaveResult checkRows() const;
    // a value the column cannot hold, named with its row
    SaveResult checkCell(int row, int column, const QVariant &v) const;
    void writeAll();
    // one row's statement; a refusal the user can act on rolls the save back
    int execRow(const QString &sql, const QVariantList &params, int row);
    void insertRow(const QVector<QVariant> &values, int row);
    QString keyCondition(const QVector<QVariant> &values, QVariantList &params) const;

    Database &m_db;
    QString m_table;
    QVector<Column> m_columns;
    QList<int> m_keyColumns;
    QList<int> m_codeColumns;
    QHash<QString, QString> m_titles;
    QString m_where, m_order;
    QVariantList m_whereParams;
    QVariantList m_lastKey; // of the last row read, where the next page starts
    QString m_lastSql;
    int m_pageSize = 200;
    int m_decimals = 2;
    int m_fetched = 0;
    bool m_atEnd = true;
    QVector<Row> m_rows;
    QVector<QVector<QVariant>> m_deleted;
    QMap<int, QMap<int, QVariant>> m_header;
};

} // namespace modista

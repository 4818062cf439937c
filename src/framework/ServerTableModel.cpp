/*
 * Implements a table model that reads one server table in pages and holds edits, additions and
 * deletions locally until they are saved. setTable checks the name and reads each column's kind,
 * text length, key membership and whether the server generates it. setFilter and setOrder shape
 * the query that select and fetchMore page through: by key after the last row read, or by offset
 * under another order. Each row keeps its edited values beside the values as read, and tinting,
 * change checks and the update's where clause all compare the two. submitAll drops blank new rows,
 * checks every changed row, then deletes, updates and inserts inside one transaction. Server
 * refusals become a SaveResult naming the row and column, and a successful save rereads the table.
 */
#include "ServerTableModel.h"
#include "ColumnFacts.h"
#include "NumberFormat.h"
#include "Database.h"
#include "Money.h"

#include <algorithm>
#include <QBrush>
#include <QColor>
#include <QDate>
#include <QDateTime>
#include <QRegularExpression>
#include <QSet>
#include <QSqlIndex>

namespace modista {

namespace {

// Thrown inside the save transaction to roll it back with a message.
struct Refusal {
    // Carries a SaveResult out of writeAll and execRow. submitAll and replaceOnServer catch it and
    // return it; thrown inside the transaction, it also rolls the transaction back.
    ServerTableModel::SaveResult result;
};

// Classifies a declared type by substring, and the first match wins. Bool is tested before int,
// int before the decimal words, and timestamp or datetime before date. Example: bigint and
// smallint are Integer, decimal(12,2) is Decimal, and an empty or unknown type is Text.
ServerTableModel::Kind kindOf(const QString &declared)
{
    using K = ServerTableModel::Kind;
    const QString t = declared.toLower();
    if (t.contains(QLatin1String("bool")))
        return K::Bool;
    if (t.contains(QLatin1String("int")))
        return K::Integer;
    if (t.contains(QLatin1String("numeric")) || t.contains(QLatin1String("dec")) || t.contains(QLatin1String("real"))
        || t.contains(QLatin1String("doub")) || t.contains(QLatin1String("float")) || t.contains(QLatin1String("money")))
        return K::Decimal;
    if (t.contains(QLatin1String("timestamp")) || t.contains(QLatin1String("datetime")))
        return K::DateTime;
    if (t.contains(QLatin1String("date")))
        return K::Date;
    if (t.contains(QLatin1String("blob")) || t.contains(QLatin1String("bytea")))
        return K::Blob;
    return K::Text;
}

} // namespace

ServerTableModel::ServerTableModel(Database &db, QObject *parent) : QAbstractTableModel(parent), m_db(db) {}

// checkedIdentifier vets the name before it is put into SQL text. Everything from the previous
// table is dropped under a model reset, including the filter, order, rows, deletions and header
// overrides. Titles set by setFieldTitle are kept. m_atEnd is true, so no rows are read until
// select.
void ServerTableModel::setTable(const QString &table)
{
    const QString t = checkedIdentifier(table);
    if (!m_db.tableExists(t))
        throw DbError(QStringLiteral("数据表 %1 不存在。").arg(t));
    beginResetModel();
    m_table = t;
    m_where.clear();
    m_whereParams.clear();
    m_order.clear();
    m_rows.clear();
    m_deleted.clear();
    m_header.clear();
    m_fetched = 0;
    m_atEnd = true;
    readColumns();
    endResetModel();
}

// Columns come in the record's order, with type and length taken from the column facts matched by
// lower-cased name. A length is kept only for text kinds. The primary-key lookup is retried with
// the lower-cased name on PostgreSQL, which folds unquoted names to lower case.
void ServerTableModel::readColumns()
{
    m_columns.clear();
    m_keyColumns.clear();
    m_codeColumns.clear();
    // the declared types and widths, read as the document engine reads them
    const QHash<QString, ColumnFact> facts = columnFacts(m_db, m_table);
    QHash<QString, QPair<QString, int>> declared; // lower name -> type, length
    QSet<QString> generated;
    for (auto it = facts.cbegin(); it != facts.cend(); ++it) {
        declared.insert(it.key(), {it->declared, kindOf(it->declared) == Kind::Text ? it->maxLength : 0});
        if (it->generated)
            generated.insert(it.key());
    }
    const QSqlRecord rec = m_db.record(m_table);
    for (int i = 0; i < rec.count(); ++i) {
        Column c;
        c.name = rec.fieldName(i);
        const auto d = declared.value(c.name.toLower());
        c.kind = kindOf(d.first);
        c.maxLength = d.second;
        m_columns << c;
    }
    QSqlIndex pk = m_db.handle().primaryIndex(m_table);
    if (pk.isEmpty() && m_db.isPostgres())
        pk = m_db.handle().primaryIndex(m_table.toLower());
    for (int i = 0; i < pk.count(); ++i) {
        const int c = fieldIndex(pk.fieldName(i));
        if (c >= 0) {
            m_columns[c].key = true;
            m_keyColumns << c;
        }
    }
    // SQLite numbers a lone INTEGER PRIMARY KEY itself
    if (m_db.isSqlite() && m_keyColumns.size() == 1
        && declared.value(m_columns.at(m_keyColumns.first()).name.toLower()).first.compare(QLatin1String("integer"),
                                                                                          Qt::CaseInsensitive)
               == 0)
        generated.insert(m_columns.at(m_keyColumns.first()).name.toLower());
    // Code columns default to the key columns the server does not fill in itself, and
    // setCodeFields can replace them. Example: an SQLite table keyed by an INTEGER ID has no code
    // columns, so no duplicate check runs on save.
    for (int c = 0; c < m_columns.size(); ++c)
        m_columns[c].autoValue = generated.contains(m_columns.at(c).name.toLower());
    for (int c : m_keyColumns)
        if (!m_columns.at(c).autoValue)
            m_codeColumns << c;
}

// Every name is checked before any is kept, so a bad name throws and leaves the previous code
// columns in place.
void ServerTableModel::setCodeFields(const QStringList &fields)
{
    QList<int> cols;
    for (const QString &f : fields) {
        const int c = fieldIndex(f);
        if (c < 0)
            throw DbError(QStringLiteral("表 %1 没有字段 %2。").arg(m_table, f));
        cols << c;
    }
    m_codeColumns = cols;
}

QStringList ServerTableModel::codeFields() const
{
    QStringList out;
    for (int c : m_codeColumns)
        out << m_columns.at(c).name;
    return out;
}

QStringList ServerTableModel::fieldNames() const
{
    QStringList out;
    for (const Column &c : m_columns)
        out << c.name;
    return out;
}

QStringList ServerTableModel::keyFields() const
{
    QStringList out;
    for (int c : m_keyColumns)
        out << m_columns.at(c).name;
    return out;
}

// A linear, case-insensitive search with the asked name trimmed. Returns -1 when the name is
// absent.
int ServerTableModel::fieldIndex(const QString &name) const
{
    for (int i = 0; i < m_columns.size(); ++i)
        if (m_columns.at(i).name.compare(name.trimmed(), Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// Strips a leading where keyword. The text is ANDed with the paging condition in selectSql, and it
// takes effect at the next select.
void ServerTableModel::setFilter(const QString &where, const QVariantList &params)
{
    m_where = where.trimmed();
    if (m_where.startsWith(QLatin1String("where "), Qt::CaseInsensitive))
        m_where = m_where.mid(6).trimmed();
    m_whereParams = params;
}

// Each comma-separated piece must start with a known column, or the call throws. Of the words
// after it, only desc is kept, so asc or anything else means ascending. Names are rewritten in the
// table's spelling, so no user text reaches the SQL. Example: with columns Name and ID, 'order by
// name DESC, id' becomes Name desc, ID. Empty text leaves the order empty, which selectSql treats
// as key order.
void ServerTableModel::setOrder(const QString &orderText)
{
    QString t = orderText.trimmed();
    static const QRegularExpression head(QStringLiteral("^order\\s+by\\s+"), QRegularExpression::CaseInsensitiveOption);
    t.remove(head);
    QStringList parts;
    for (const QString &piece : t.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QStringList words = piece.simplified().split(QLatin1Char(' '));
        const int c = fieldIndex(words.value(0));
        if (c < 0)
            throw DbError(QStringLiteral("排序字段 %1 不在表 %2 中。").arg(words.value(0), m_table));
        QString p = m_columns.at(c).name;
        if (words.size() > 1 && words.at(1).compare(QLatin1String("desc"), Qt::CaseInsensitive) == 0)
            p += QLatin1String(" desc");
        parts << p;
    }
    m_order = parts.join(QLatin1String(", "));
}

// Titles are keyed by lower-cased field and survive setTable. fieldTitle falls back to the column
// name when no title is set.
void ServerTableModel::setFieldTitle(const QString &field, const QString &title)
{
    m_titles.insert(field.toLower(), title);
}

QString ServerTableModel::fieldTitle(int column) const
{
    if (column < 0 || column >= m_columns.size())
        return {};
    const QString t = m_titles.value(m_columns.at(column).name.toLower());
    return t.isEmpty() ? m_columns.at(column).name : t;
}

// The rows after those read so far, `limit` of them (0: all the rest). A
// list in key order goes on from its last key, so reading deep into a long
// table costs no more than its first page; another order skips by offset.
QString ServerTableModel::selectSql(int limit, QVariantList &params) const
{
    params = m_whereParams;
    QStringList conds;
    if (!m_where.isEmpty())
        conds << QLatin1Char('(') + m_where + QLatin1Char(')');
    // Keyset paging applies only when no explicit order is set and the table has a key. Example:
    // with key A, B after 50 rows are read, the next page adds (A, B) > (?, ?) with the last row's
    // key values bound.
    const bool keyset = m_order.isEmpty() && !m_keyColumns.isEmpty();
    QStringList keys;
    for (int c : m_keyColumns)
        keys << m_columns.at(c).name;
    if (keyset && m_fetched > 0) {
        QStringList marks;
        for (int i = 0; i < keys.size(); ++i)
            marks << QStringLiteral("?");
        conds << (keys.size() == 1 ? keys.first() + QStringLiteral(" > ?")
                                   : QStringLiteral("(%1) > (%2)").arg(keys.join(QLatin1String(", ")), marks.join(QLatin1String(", "))));
        params += m_lastKey;
    }
    QString sql = QStringLiteral("select * from %1").arg(m_table);
    if (!conds.isEmpty())
        sql += QStringLiteral(" where ") + conds.join(QLatin1String(" and "));
    // pages must come in a stable order: the key breaks ties
    QStringList order;
    if (!m_order.isEmpty())
        order << m_order;
    // Key columns not already named in the order are appended, so rows that tie on the chosen
    // order still come in one fixed sequence across pages.
    for (const QString &k : keys)
        if (!m_order.contains(k, Qt::CaseInsensitive))
            order << k;
    // With neither key nor order, the first column orders the rows.
    if (order.isEmpty() && !m_columns.isEmpty())
        order << m_columns.first().name;
    sql += QStringLiteral(" order by ") + order.join(QLatin1String(", "));
    if (limit > 0) {
        sql += QStringLiteral(" limit ?");
        params << limit;
    }
    // SQLite accepts OFFSET only after a LIMIT, so limit -1 stands for no limit when everything is
    // asked for. Example: a keyless table, 100 rows read, page size 50 gives limit ? offset ?
    // bound to 50 and 100.
    if (!keyset && m_fetched > 0) {
        if (limit <= 0 && m_db.isSqlite())
            sql += QStringLiteral(" limit -1");
        sql += QStringLiteral(" offset ?");
        params << m_fetched;
    }
    return sql;
}

// Discards unsaved edits, deletions and added rows, then reads the first page.
void ServerTableModel::select()
{
    // rows go and come without a reset, so the view keeps its column layout
    if (!m_rows.isEmpty()) {
        beginRemoveRows({}, 0, int(m_rows.size()) - 1);
        m_rows.clear();
        endRemoveRows();
    }
    m_deleted.clear();
    m_fetched = 0;
    m_atEnd = m_table.isEmpty();
    if (!m_atEnd)
        fetchMore();
}

// m_atEnd is set when a page comes back short or when all rows were asked for. The page's last row
// supplies the key for the next keyset page. New rows go in before any rows the user added.
void ServerTableModel::readPage(int limit)
{
    QVariantList params;
    const QString sql = selectSql(limit, params);
    m_lastSql = sql;
    QSqlQuery q = m_db.exec(sql, params);
    QVector<Row> page;
    while (q.next()) {
        Row r;
        r.values.resize(m_columns.size());
        for (int c = 0; c < m_columns.size(); ++c)
            r.values[c] = q.value(c);
        r.original = r.values;
        page << r;
    }
    m_fetched += page.size();
    m_atEnd = limit <= 0 || page.size() < limit;
    if (page.isEmpty())
        return;
    m_lastKey.clear();
    for (int c : m_keyColumns)
        m_lastKey << page.last().original.at(c);
    // rows added by the user stay at the end
    int at = m_rows.size();
    while (at > 0 && m_rows.at(at - 1).inserted)
        --at;
    beginInsertRows({}, at, at + page.size() - 1);
    for (int i = 0; i < page.size(); ++i)
        m_rows.insert(at + i, page.at(i));
    endInsertRows();
}

bool ServerTableModel::canFetchMore(const QModelIndex &parent) const
{
    return !parent.isValid() && !m_atEnd;
}

// The view calls this hook while scrolling; each call reads one page of m_pageSize rows.
void ServerTableModel::fetchMore(const QModelIndex &parent)
{
    if (parent.isValid() || m_atEnd)
        return;
    readPage(m_pageSize);
}

// Reads the whole rest of the table in one query with no limit.
void ServerTableModel::fetchAll()
{
    if (!m_atEnd)
        readPage(0);
}

int ServerTableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int ServerTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant ServerTableModel::value(int row, int column) const
{
    if (row < 0 || row >= m_rows.size() || column < 0 || column >= m_columns.size())
        return {};
    return m_rows.at(row).values.at(column);
}

QVariant ServerTableModel::value(int row, const QString &field) const
{
    return value(row, fieldIndex(field));
}

// A null value shows nothing and edits as an empty string. Decimals display through Money with
// m_decimals places and edit as plain text; a value Money cannot parse falls through to toString.
// Blobs show only their byte count and have no edit value.
QVariant ServerTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    const QVariant v = value(index.row(), index.column());
    const Column &col = m_columns.at(index.column());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole: {
        if (v.isNull())
            return role == Qt::EditRole ? QVariant(QString()) : QVariant();
        if (col.kind == Kind::Decimal) {
            bool ok = false;
            const Money m = Money::fromVariant(v, &ok);
            if (ok)
                return role == Qt::DisplayRole ? m.toString(m_decimals) : plainDecimal(m);
        }
        if (col.kind == Kind::Blob)
            return role == Qt::DisplayRole ? QVariant(QStringLiteral("<%1 字节>").arg(v.toByteArray().size())) : QVariant();
        return v.toString();
    }
    case Qt::TextAlignmentRole:
        if (col.kind == Kind::Decimal || col.kind == Kind::Integer)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    case Qt::BackgroundRole: {
        // what waits for Save is tinted
        const Row &r = m_rows.at(index.row());
        if (r.inserted || r.values.at(index.column()) != r.original.at(index.column()))
            return QBrush(QColor(255, 250, 215));
        return {};
    }
    default:
        return {};
    }
}

// Compares with the edit text first. Setting the same text, or a null on an empty cell, reports
// false and emits nothing. Values are stored as strings, and kinds are applied only when saving.
bool ServerTableModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || role != Qt::EditRole)
        return false;
    if (data(index, Qt::EditRole).toString() == value.toString())
        return false;
    Row &r = m_rows[index.row()];
    r.values[index.column()] = value.toString();
    // only this cell: widgets mapped to the row's other cells keep what is typed in them
    emit dataChanged(index, index);
    return true;
}

// A null value becomes an empty string. Returns true for any valid cell, even when setData found
// nothing changed.
bool ServerTableModel::setValue(int row, const QString &field, const QVariant &v)
{
    const int c = fieldIndex(field);
    if (c < 0 || row < 0 || row >= m_rows.size())
        return false;
    setData(index(row, c), v.isNull() ? QString() : v.toString());
    return true;
}

// Blob columns and server-generated columns are read-only.
Qt::ItemFlags ServerTableModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemNeverHasChildren;
    if (m_columns.at(index.column()).kind != Kind::Blob && !m_columns.at(index.column()).autoValue)
        f |= Qt::ItemIsEditable;
    return f;
}

// Vertical headers number rows from 1. Horizontal roles set through setHeaderData take precedence;
// otherwise the display role falls back to the column name, not its title.
QVariant ServerTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Vertical) {
        if (role == Qt::DisplayRole)
            return section + 1;
        return {};
    }
    if (section < 0 || section >= m_columns.size())
        return {};
    const auto it = m_header.constFind(section);
    if (it != m_header.constEnd() && it->contains(role))
        return it->value(role);
    if (role == Qt::DisplayRole)
        return m_columns.at(section).name;
    return {};
}

// EditRole is stored as DisplayRole, so either role sets the shown text. The overrides last until
// setTable.
bool ServerTableModel::setHeaderData(int section, Qt::Orientation orientation, const QVariant &value, int role)
{
    if (orientation != Qt::Horizontal || section < 0 || section >= m_columns.size())
        return false;
    m_header[section][role == Qt::EditRole ? int(Qt::DisplayRole) : role] = value;
    emit headerDataChanged(orientation, section, section);
    return true;
}

// Reads every remaining page first, so no later page is read while the new row waits. The row
// starts all null with an identical original, and it counts as changed because it is marked
// inserted.
int ServerTableModel::appendEmptyRow()
{
    fetchAll();
    Row r;
    r.values.resize(m_columns.size());
    r.original = r.values;
    r.inserted = true;
    const int at = int(m_rows.size());
    beginInsertRows({}, at, at);
    m_rows << r;
    endInsertRows();
    return at;
}

// A row read from the server is remembered by its original values, for the delete at save time. An
// added row simply goes away.
bool ServerTableModel::removePending(int row)
{
    if (row < 0 || row >= m_rows.size())
        return false;
    beginRemoveRows({}, row, row);
    const Row r = m_rows.takeAt(row);
    if (!r.inserted)
        m_deleted << r.original;
    endRemoveRows();
    return true;
}

// An added row is removed outright. A read row gets its original values back, with one change
// signal spanning the whole row.
void ServerTableModel::revertRow(int row)
{
    if (row < 0 || row >= m_rows.size())
        return;
    if (m_rows.at(row).inserted) {
        beginRemoveRows({}, row, row);
        m_rows.removeAt(row);
        endRemoveRows();
        return;
    }
    m_rows[row].values = m_rows.at(row).original;
    emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

bool ServerTableModel::isInserted(int row) const
{
    return row >= 0 && row < m_rows.size() && m_rows.at(row).inserted;
}

bool ServerTableModel::isChanged(int row) const
{
    return row >= 0 && row < m_rows.size() && (m_rows.at(row).inserted || m_rows.at(row).values != m_rows.at(row).original);
}

bool ServerTableModel::hasPendingChanges() const
{
    if (!m_deleted.isEmpty())
        return true;
    for (int r = 0; r < m_rows.size(); ++r)
        if (isChanged(r))
            return true;
    return false;
}

// Current values of the key columns, or of the first column when the table has no key. Returns an
// empty list for a row out of range.
QVariantList ServerTableModel::keyOf(int row) const
{
    QVariantList out;
    if (row < 0 || row >= m_rows.size())
        return out;
    const QList<int> cols = m_keyColumns.isEmpty() ? QList<int>{0} : m_keyColumns;
    for (int c : cols)
        out << m_rows.at(row).values.at(c);
    return out;
}

// Built from the originals kept by removePending, using the same column choice as keyOf.
QList<QVariantList> ServerTableModel::deletedKeys() const
{
    QList<QVariantList> out;
    const QList<int> cols = m_keyColumns.isEmpty() ? QList<int>{0} : m_keyColumns;
    for (const QVector<QVariant> &orig : m_deleted) {
        QVariantList k;
        for (int c : cols)
            k << orig.at(c);
        out << k;
    }
    return out;
}

// Compares as trimmed text with case ignored, so 'a01 ' finds A01. Returns the first matching row
// or -1.
int ServerTableModel::findKey(const QVariantList &key) const
{
    for (int r = 0; r < m_rows.size(); ++r) {
        const QVariantList k = keyOf(r);
        if (k.size() != key.size())
            continue;
        bool same = true;
        for (int i = 0; i < k.size() && same; ++i)
            same = k.at(i).toString().trimmed().compare(key.at(i).toString().trimmed(), Qt::CaseInsensitive) == 0;
        if (same)
            return r;
    }
    return -1;
}

// The value as it goes to the server; ok=false with the reason in Chinese.
QVariant ServerTableModel::toServer(int column, const QVariant &v) const
{
    bool ok = true;
    QString why;
    // Uses only the normalized text; checkRows and checkCell judge validity before anything is
    // written. The result is null for a null or blank value (except a blank text key), a long long
    // for integers, a bool for Bool, and text otherwise.
    const QString s = normalized(column, v, &ok, &why);
    Q_UNUSED(why)
    if (s.isNull())
        return QVariant();
    const Kind k = m_columns.at(column).kind;
    if (k == Kind::Integer)
        return s.toLongLong();
    if (k == Kind::Bool)
        return s == QLatin1String("1");
    return s;
}

// A QDate goes straight to ISO form. Blank text is null, except for a text key, which gets an
// empty but non-null string so the key is sent as '' rather than null. Decimal text is rewritten
// by Money with 4 places, and a Date keeps only the part before the first space. A DateTime tries
// ISO, then two fixed formats, then a bare ISO date at midnight. For Bool, the yes-words give 1
// and anything else gives 0.
QString ServerTableModel::normalized(int column, const QVariant &v, bool *ok, QString *why) const
{
    *ok = true;
    const Column &col = m_columns.at(column);
    const QString title = fieldTitle(column);
    if (v.isNull())
        return QString();
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().toString(Qt::ISODate);
    const QString text = v.toString().trimmed();
    if (text.isEmpty())
        return col.kind == Kind::Text && col.key ? QStringLiteral("") : QString();
    switch (col.kind) {
    case Kind::Text:
        if (col.maxLength > 0 && text.size() > col.maxLength) {
            *ok = false;
            *why = tooLongPhrase(title, col.maxLength, text.size());
        }
        return text;
    case Kind::Integer: {
        bool good = false;
        text.toLongLong(&good);
        if (!good) {
            *ok = false;
            *why = QStringLiteral("“%1”必须是整数：%2").arg(title, text);
        }
        return text;
    }
    case Kind::Decimal: {
        bool good = false;
        const Money m = Money::parse(text, &good);
        if (!good) {
            *ok = false;
            *why = QStringLiteral("“%1”必须是数字：%2").arg(title, text);
            return text;
        }
        return m.toString(4);
    }
    case Kind::Date: {
        const std::optional<QDate> d = typedDate(text.section(QLatin1Char(' '), 0, 0)); // a time part is dropped
        if (!d) {
            *ok = false;
            *why = QStringLiteral("%1不是有效的日期（年-月-日）：%2").arg(fieldPhrase(title), shortValue(text));
            return text;
        }
        return d->toString(Qt::ISODate);
    }
    case Kind::DateTime: {
        QDateTime t = QDateTime::fromString(text, Qt::ISODate);
        if (!t.isValid())
            t = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        if (!t.isValid())
            t = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm"));
        if (!t.isValid())
            t = QDateTime(QDate::fromString(text, Qt::ISODate), QTime(0, 0));
        if (!t.isValid()) {
            *ok = false;
            *why = QStringLiteral("“%1”不是有效的时间（YYYY-MM-DD HH:MM）：%2").arg(title, text);
        }
        return t.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }
    case Kind::Bool: {
        static const QStringList yes{QStringLiteral("1"), QStringLiteral("true"), QStringLiteral("√"), QStringLiteral("是")};
        return yes.contains(text, Qt::CaseInsensitive) ? QStringLiteral("1") : QStringLiteral("0");
    }
    case Kind::Blob:
        return text;
    }
    return text;
}

// On failure, the text is the row number counted from 1 followed by the reason, and the row and
// column point at the cell.
ServerTableModel::SaveResult ServerTableModel::checkCell(int row, int column, const QVariant &v) const
{
    SaveResult res;
    QString why;
    normalized(column, v, &res.ok, &why);
    if (!res.ok) {
        res.text = QStringLiteral("第 %1 行：%2").arg(row + 1).arg(why);
        res.row = row;
        res.column = column;
    }
    return res;
}

// Skips untouched rows, and the first problem found ends the check. Code columns and non-generated
// key columns must be non-blank; a blank key whose name ends in name reports NameEmpty. A non-key
// Name column must be non-blank when it changed or the row is new. Then each changed cell, or
// every cell of a new row, is normalized.
ServerTableModel::SaveResult ServerTableModel::checkRows() const
{
    const int nameCol = fieldIndex(QStringLiteral("Name"));
    for (int r = 0; r < m_rows.size(); ++r) {
        const Row &row = m_rows.at(r);
        if (!row.inserted && row.values == row.original)
            continue;
        QList<int> required = m_codeColumns;
        for (int c : m_keyColumns)
            if (!m_columns.at(c).autoValue && !required.contains(c))
                required << c;
        for (int c : required) {
            if (row.values.at(c).toString().trimmed().isEmpty()) {
                SaveResult res;
                res.ok = false;
                // a key that is itself a name asks for the name
                res.message = m_columns.at(c).name.endsWith(QLatin1String("name"), Qt::CaseInsensitive) ? Msg::NameEmpty : Msg::CodeEmpty;
                res.row = r;
                res.column = c;
                return res;
            }
        }
        if (nameCol >= 0 && !m_columns.at(nameCol).key && (row.inserted || row.values.at(nameCol) != row.original.at(nameCol))
            && row.values.at(nameCol).toString().trimmed().isEmpty()) {
            SaveResult res;
            res.ok = false;
            res.message = Msg::NameEmpty;
            res.row = r;
            res.column = nameCol;
            return res;
        }
        for (int c = 0; c < m_columns.size(); ++c) {
            if (!row.inserted && row.values.at(c) == row.original.at(c))
                continue;
            if (SaveResult res = checkCell(r, c, row.values.at(c)); !res.ok)
                return res;
        }
    }
    return {};
}

// Without a key, every non-blob column identifies the row. A null value is matched with is null,
// because =? never matches null. Parameters are appended in the same order as the placeholders,
// after any the caller already holds.
QString ServerTableModel::keyCondition(const QVector<QVariant> &values, QVariantList &params) const
{
    QStringList parts;
    QList<int> cols = m_keyColumns;
    if (cols.isEmpty()) {
        for (int c = 0; c < m_columns.size(); ++c)
            if (m_columns.at(c).kind != Kind::Blob)
                cols << c;
    }
    for (int c : cols) {
        const QVariant v = values.at(c);
        if (v.isNull()) {
            parts << m_columns.at(c).name + QStringLiteral(" is null");
        } else {
            parts << m_columns.at(c).name + QStringLiteral("=?");
            params << v;
        }
    }
    return parts.join(QLatin1String(" and "));
}

// Runs inside submitAll's transaction: deletions first, then updates of changed read rows, then
// inserts of added rows. Any refusal throws, which rolls back everything, and retryable errors
// pass through unchanged.
void ServerTableModel::writeAll()
{
    auto refuse = [](std::optional<Msg> message, int row, int column, const QString &text = {}) {
        SaveResult r;
        r.ok = false;
        r.message = message;
        r.row = row;
        r.column = column;
        r.text = text;
        throw Refusal{r};
    };
    // Another row of the table already carries this code (case ignored).
    auto duplicate = [this](const Row &row, bool excludeOriginal) {
        QStringList parts;
        QVariantList params;
        for (int c : m_codeColumns) {
            const QVariant v = toServer(c, row.values.at(c));
            if (m_columns.at(c).kind == Kind::Text) {
                parts << QStringLiteral("lower(%1)=lower(?)").arg(m_columns.at(c).name);
            } else {
                parts << m_columns.at(c).name + QStringLiteral("=?");
            }
            params << v;
        }
        QString sql = QStringLiteral("select count(*) from %1 where %2").arg(m_table, parts.join(QLatin1String(" and ")));
        if (excludeOriginal) {
            QVariantList p;
            sql += QStringLiteral(" and not (%1)").arg(keyCondition(row.original, p));
            params += p;
        }
        return m_db.scalar(sql, params).toInt() > 0;
    };
    auto codeChanged = [this](const Row &row) {
        for (int c : m_codeColumns)
            if (row.values.at(c) != row.original.at(c))
                return true;
        return false;
    };

    // A delete the server refuses becomes the in-use message carrying the server's text, with no
    // row or column.
    for (const QVector<QVariant> &orig : m_deleted) {
        QVariantList params;
        const QString sql = QStringLiteral("delete from %1 where %2").arg(m_table, keyCondition(orig, params));
        try {
            m_db.exec(sql, params);
        } catch (const DbError &e) {
            if (e.retryable())
                throw;
            refuse(Msg::DeleteFailedInUse, -1, -1, e.message());
        }
    }
    for (int r = 0; r < m_rows.size(); ++r) {
        const Row &row = m_rows.at(r);
        if (row.inserted || row.values == row.original)
            continue;
        // The duplicate query runs only when a code column actually changed.
        if (!m_codeColumns.isEmpty() && codeChanged(row) && duplicate(row, true))
            refuse(Msg::AlreadyExists, r, m_codeColumns.first());
        QStringList sets;
        QVariantList params;
        for (int c = 0; c < m_columns.size(); ++c) {
            if (row.values.at(c) == row.original.at(c))
                continue;
            sets << m_columns.at(c).name + QStringLiteral("=?");
            params << toServer(c, row.values.at(c));
        }
        const QString where = keyCondition(row.original, params);
        // The update matches on the original values, so zero affected rows means another user
        // changed or deleted the row since it was read.
        if (execRow(QStringLiteral("update %1 set %2 where %3").arg(m_table, sets.join(QLatin1Char(',')), where),
                    params, r)
            == 0)
            refuse(std::nullopt, r, -1, QStringLiteral("第 %1 行已被其他用户修改或删除，请放弃后刷新再改。").arg(r + 1));
    }
    for (int r = 0; r < m_rows.size(); ++r) {
        const Row &row = m_rows.at(r);
        if (!row.inserted)
            continue;
        if (!m_codeColumns.isEmpty() && duplicate(row, false))
            refuse(Msg::AlreadyExists, r, m_codeColumns.first());
        insertRow(row.values, r);
    }
}

// the server's refusal of one row, in words the user can act on
int ServerTableModel::execRow(const QString &sql, const QVariantList &params, int r)
{
    try {
        return m_db.execCount(sql, params);
    } catch (const DbError &e) {
        if (e.retryable())
            throw;
        // A unique violation points at the first code column, or at -1 when there are no code
        // columns.
        SaveResult res;
        res.ok = false;
        res.row = r;
        if (e.kind() == DbError::Kind::UniqueViolation) {
            res.message = Msg::AlreadyExists;
            res.column = m_codeColumns.value(0, -1);
            throw Refusal{res};
        }
        // For other refusals, the column is one whose name appears in the server message, and the
        // longest name wins. Example: with columns Name and ShortName, a message naming shortname
        // points at ShortName.
        const QString msg = e.message().toLower();
        int col = -1;
        for (int c = 0; c < m_columns.size(); ++c)
            if (msg.contains(m_columns.at(c).name.toLower())
                && (col < 0 || m_columns.at(c).name.size() > m_columns.at(col).name.size()))
                col = c;
        QString why;
        if (msg.contains(QLatin1String("check constraint")))
            why = col >= 0 ? QStringLiteral("“%1”的内容不符合规定。").arg(fieldTitle(col))
                           : QStringLiteral("内容不符合规定。");
        else if (msg.contains(QLatin1String("not null")) || msg.contains(QLatin1String("null value")))
            why = col >= 0 ? QStringLiteral("“%1”不能为空。").arg(fieldTitle(col)) : QStringLiteral("有必填内容为空。");
        else
            why = QStringLiteral("服务器拒绝保存：") + e.message();
        res.column = col;
        res.text = QStringLiteral("第 %1 行：%2").arg(r + 1).arg(why);
        throw Refusal{res};
    }
}

// Null and generated columns are left out, so the server supplies their defaults and numbers. A
// row with nothing to send is skipped without any statement.
void ServerTableModel::insertRow(const QVector<QVariant> &values, int r)
{
    QStringList cols, marks;
    QVariantList params;
    for (int c = 0; c < m_columns.size(); ++c) {
        const QVariant v = toServer(c, values.at(c));
        if (v.isNull() || m_columns.at(c).autoValue)
            continue;
        cols << m_columns.at(c).name;
        marks << QStringLiteral("?");
        params << v;
    }
    if (cols.isEmpty())
        return;
    execRow(QStringLiteral("insert into %1 (%2) values (%3)").arg(m_table, cols.join(QLatin1Char(',')),
                                                                marks.join(QLatin1Char(','))),
            params, r);
}

// Deletes the rows matching where and inserts the model's rows in their place, after every row has
// been checked. Fixed values override their columns on every row, and numberColumn is renumbered
// 1, 2 and so on in written order. A row is blank, and skipped, when all its cells other than the
// number and fixed ones are empty. Example: rows 0 and 2 with row 1 blank get numbers 1 and 2. A
// Refusal from an insert is returned.
ServerTableModel::SaveResult ServerTableModel::replaceOnServer(const QString &where, const QVariantList &params,
                                                               const QVariantMap &fixed, const QString &numberColumn)
{
    const int numberCol = numberColumn.isEmpty() ? -1 : fieldIndex(numberColumn);
    QMap<int, QVariant> set; // column -> value put on every row
    for (auto it = fixed.begin(); it != fixed.end(); ++it)
        if (const int c = fieldIndex(it.key()); c >= 0)
            set.insert(c, it.value());
    // the rows as they will be written, each checked before anything is
    QVector<QVector<QVariant>> rows;
    QList<int> shownAt;
    for (int r = 0; r < m_rows.size(); ++r) {
        QVector<QVariant> values = m_rows.at(r).values;
        // a line left blank (Enter past the last column) is no line
        bool blank = true;
        for (int c = 0; c < m_columns.size() && blank; ++c)
            blank = c == numberCol || set.contains(c) || values.at(c).toString().trimmed().isEmpty();
        if (blank)
            continue;
        for (auto it = set.begin(); it != set.end(); ++it)
            values[it.key()] = it.value();
        if (numberCol >= 0)
            values[numberCol] = int(rows.size()) + 1;
        for (int c = 0; c < m_columns.size(); ++c)
            if (SaveResult res = checkCell(r, c, values.at(c)); !res.ok)
                return res;
        rows << values;
        shownAt << r;
    }
    try {
        m_db.exec(QStringLiteral("delete from %1 where %2").arg(m_table, where), params);
        for (int i = 0; i < rows.size(); ++i)
            insertRow(rows.at(i), shownAt.at(i));
    } catch (const Refusal &refusal) {
        return refusal.result;
    }
    return {};
}

// Walks backward so that a removal does not shift rows still to be visited. Returns ok without
// touching the server when nothing is pending and no alongside step is given. The alongside step
// runs in the same transaction after the writes, and its refusal rolls them back too. Other
// database errors map to AlreadyExists or Failed with the server text. On failure the local edits
// stay in place; on success select rereads them from the server.
ServerTableModel::SaveResult ServerTableModel::submitAll(const std::function<SaveResult()> &alongside)
{
    // a row added and left blank (Enter past the last column) is no data
    for (int r = int(m_rows.size()) - 1; r >= 0; --r) {
        const Row &row = m_rows.at(r);
        if (row.inserted
            && std::all_of(row.values.begin(), row.values.end(),
                           [](const QVariant &v) { return v.toString().trimmed().isEmpty(); })) {
            beginRemoveRows({}, r, r);
            m_rows.removeAt(r);
            endRemoveRows();
        }
    }
    if (!hasPendingChanges() && !alongside)
        return {};
    SaveResult res = checkRows();
    if (!res.ok)
        return res;
    try {
        runTransaction(m_db, [&] {
            writeAll();
            if (alongside)
                if (SaveResult more = alongside(); !more.ok)
                    throw Refusal{more};
        });
    } catch (const Refusal &r) {
        return r.result;
    } catch (const DbError &e) {
        res.ok = false;
        res.message = e.kind() == DbError::Kind::UniqueViolation ? Msg::AlreadyExists : Msg::Failed;
        res.text = e.message();
        return res;
    }
    // what the server holds now, read again from the start
    select();
    return res;
}

} // namespace modista

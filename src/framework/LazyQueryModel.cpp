/*
 * A read-only table model that pages a SQL statement with LIMIT/OFFSET instead of loading it
 * whole. setQuery reads the first page and keeps the database, statement and parameters. Views
 * then call canFetchMore and fetchMore as they scroll, and each page is twice the previous one up
 * to m_largestPage. Fetching stops at a short page, at m_rowLimit, or after a failure. Field names
 * and types come from the first page's record and drive display text and alignment. When a new
 * statement keeps the same fields, its rows are inserted rather than reset, so header overrides in
 * m_header survive. The static read() runs a one-page read with a temporary model, and setRows can
 * install the result later.
 */
#include "LazyQueryModel.h"
#include "Database.h"
#include "GridLayout.h"
#include "NumberFormat.h"
#include "PublicUnit.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QSqlField>
#include <QSqlRecord>

namespace modista {

namespace {

// Only integer and floating-point types count as numbers; text and every other type do not.
bool isNumberType(QMetaType t)
{
    switch (t.id()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Short: case QMetaType::UShort: case QMetaType::Double: case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

// Trailing zeros are cut only when the text has a decimal point and no exponent. For example,
// "12.5000" becomes "12.5", "3.000" becomes "3", and "-0.0000" becomes "-0" and then "0". "100" is
// left as it is.
QString trimDecimal(QString s)
{
    if (s.contains(QLatin1Char('.')) && !s.contains(QLatin1Char('e'), Qt::CaseInsensitive)) {
        while (s.endsWith(QLatin1Char('0')))
            s.chop(1);
        if (s.endsWith(QLatin1Char('.')))
            s.chop(1);
    }
    return s == QLatin1String("-0") ? QStringLiteral("0") : s;
}

// "YYYY-MM-DD", alone or followed by a time, naming a real day: how SQLite
// hands over a date column.
QDate dateOfText(const QString &s)
{
    // The dashes must be at positions 4 and 7, and the rest is checked below.
    if (s.size() < 10 || s.at(4) != QLatin1Char('-') || s.at(7) != QLatin1Char('-'))
        return {};
    if (s.size() > 10) {
        // After the day, the only thing allowed is a space or "T", then hh:mm, with optional
        // seconds and up to six fraction digits.
        static const QRegularExpression time(QStringLiteral("^[ T]\\d{2}:\\d{2}(:\\d{2}(\\.\\d{1,6})?)?$"));
        if (!time.match(QStringView(s).mid(10)).hasMatch())
            return {};
    }
    // Other scripts' digits pass isDigit, so the check also requires ASCII. fromString then
    // refuses a day that does not exist.
    for (int i : {0, 1, 2, 3, 5, 6, 8, 9})
        if (!s.at(i).isDigit() || s.at(i).unicode() > 127)
            return {};
    return QDate::fromString(s.left(10), Qt::ISODate);
}

} // namespace

LazyQueryModel::LazyQueryModel(QObject *parent) : QAbstractTableModel(parent) {}

// The first page is at least 1 row and the largest is at least the first, so (0, 0) becomes (1,
// 1).
void LazyQueryModel::setPageSizes(int first, int largest)
{
    m_firstPage = std::max(1, first);
    m_largestPage = std::max(m_firstPage, largest);
}

// The page is read by appending " LIMIT ? OFFSET ?" and binding limit and offset after the
// caller's parameters, so the statement must accept a trailing LIMIT clause. The field names and
// types are filled only when `fields` is given, and then `types` must be given too. Errors from
// exec propagate to the caller.
QList<LazyQueryModel::Row> LazyQueryModel::readPage(int offset, int limit, QStringList *fields,
                                                    QList<QMetaType> *types)
{
    QVariantList params = m_params;
    params << limit << offset;
    ++m_statements;
    QSqlQuery q = m_db->exec(m_sql + QStringLiteral(" LIMIT ? OFFSET ?"), params);
    const QSqlRecord rec = q.record();
    const int n = rec.count();
    if (fields) {
        fields->clear();
        types->clear();
        for (int i = 0; i < n; ++i) {
            *fields << rec.fieldName(i);
            *types << rec.field(i).metaType();
        }
    }
    QList<Row> rows;
    rows.reserve(limit);
    while (q.next()) {
        Row r(n);
        for (int i = 0; i < n; ++i)
            r[i] = q.value(i);
        rows << std::move(r);
    }
    return rows;
}

// A reader model that no view sees runs a single page. The rows and columns come back by value.
LazyQueryModel::Rows LazyQueryModel::read(Database &db, const QString &sql, const QVariantList &params, int limit)
{
    LazyQueryModel reader;
    reader.m_db = &db;
    reader.m_sql = sql;
    reader.m_params = params;
    Rows out;
    out.rows = reader.readPage(0, limit, &out.fields, &out.types);
    return out;
}

// clearRows runs first and drops the statement, so installed rows are complete and never fetch
// more. Columns that match the current ones are inserted rather than reset, which keeps header
// overrides.
void LazyQueryModel::setRows(Rows rows)
{
    clearRows();
    if (rows.fields != m_fields) {
        beginResetModel();
        m_fields = std::move(rows.fields);
        m_types = std::move(rows.types);
        m_header.clear();
        m_rows = std::move(rows.rows);
        endResetModel();
        return;
    }
    m_types = std::move(rows.types);
    if (rows.rows.isEmpty())
        return;
    beginInsertRows({}, 0, int(rows.rows.size()) - 1);
    m_rows = std::move(rows.rows);
    endInsertRows();
}

// m_nextPage starts at double the first page. With a first page of 100 and a largest of 1000,
// pages are 100, 200, 400, 800 and then 1000 each time. If the first read throws, the statement is
// forgotten before rethrowing, so nothing tries to fetch from it.
void LazyQueryModel::setQuery(Database &db, const QString &sql, const QVariantList &params)
{
    clearRows();
    m_db = &db;
    m_sql = sql;
    m_params = params;
    m_nextPage = std::min(m_firstPage * 2, m_largestPage);
    int limit = m_firstPage;
    if (m_rowLimit >= 0)
        limit = std::min(limit, m_rowLimit);
    QStringList fields;
    QList<QMetaType> types;
    QList<Row> rows;
    try {
        rows = readPage(0, limit, &fields, &types);
    } catch (...) {
        m_db = nullptr;
        m_sql.clear();
        m_params.clear();
        throw;
    }
    // For example, with a row limit of 50 and a first page of 100, the limit becomes 50. Then 50
    // rows mean complete by the limit, and 30 mean complete by a short page.
    m_complete = rows.size() < limit || (m_rowLimit >= 0 && rows.size() >= m_rowLimit);
    if (fields != m_fields) {
        // new columns: the header (titles, hidden and moved sections) starts afresh
        beginResetModel();
        m_fields = fields;
        m_types = types;
        m_header.clear();
        m_rows = std::move(rows);
        endResetModel();
        return;
    }
    m_types = types;
    if (rows.isEmpty())
        return;
    beginInsertRows({}, 0, int(rows.size()) - 1);
    m_rows = std::move(rows);
    endInsertRows();
}

// Setting m_db to null and m_complete to true makes canFetchMore false until a new query.
void LazyQueryModel::clearRows()
{
    m_db = nullptr;
    m_sql.clear();
    m_params.clear();
    m_complete = true;
    if (m_rows.isEmpty())
        return;
    beginRemoveRows({}, 0, int(m_rows.size()) - 1);
    m_rows.clear();
    endRemoveRows();
}

bool LazyQueryModel::canFetchMore(const QModelIndex &parent) const
{
    return !parent.isValid() && m_db && !m_complete;
}

// The page is capped by the rows left under m_rowLimit. For example, a limit of 250 with 100 rows
// loaded and a next page of 200 reads 150.
void LazyQueryModel::fetchMore(const QModelIndex &parent)
{
    if (!canFetchMore(parent))
        return;
    int limit = m_nextPage;
    if (m_rowLimit >= 0)
        limit = std::min(limit, m_rowLimit - int(m_rows.size()));
    QList<Row> rows;
    try {
        rows = readPage(int(m_rows.size()), limit, nullptr, nullptr);
    } catch (const DbError &e) {
        m_complete = true;
        emit fetchFailed(m_sql, e.message());
        return;
    }
    m_nextPage = std::min(m_nextPage * 2, m_largestPage);
    m_complete = rows.size() < limit || (m_rowLimit >= 0 && m_rows.size() + rows.size() >= m_rowLimit);
    if (rows.isEmpty())
        return;
    const int first = int(m_rows.size());
    beginInsertRows({}, first, first + int(rows.size()) - 1);
    m_rows.append(std::move(rows));
    endInsertRows();
}

// A temporary connection to fetchFailed detects a failed page. The loop also stops if a fetch adds
// no rows while more is still claimed, which prevents spinning. It returns false only on a
// failure.
bool LazyQueryModel::fetchAll()
{
    while (canFetchMore()) {
        const int before = int(m_rows.size());
        bool failed = false;
        auto c = connect(this, &LazyQueryModel::fetchFailed, this, [&failed] { failed = true; });
        fetchMore();
        disconnect(c);
        if (failed)
            return false;
        if (int(m_rows.size()) == before && canFetchMore())
            break;
    }
    return true;
}

// Names are compared case-insensitively, and the first match wins.
int LazyQueryModel::fieldIndex(const QString &name) const
{
    for (int i = 0; i < m_fields.size(); ++i)
        if (m_fields.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QVariant LazyQueryModel::value(int row, int column) const
{
    if (row < 0 || row >= m_rows.size() || column < 0 || column >= m_fields.size())
        return {};
    return m_rows.at(row).at(column);
}

QVariantMap LazyQueryModel::rowValues(int row) const
{
    QVariantMap m;
    if (row < 0 || row >= m_rows.size())
        return m;
    for (int c = 0; c < m_fields.size(); ++c)
        m.insert(m_fields.at(c), m_rows.at(row).at(c));
    return m;
}

// Only the cached row changes; nothing is written to the database.
void LazyQueryModel::setLocalValue(int row, int column, const QVariant &v)
{
    if (row < 0 || row >= m_rows.size() || column < 0 || column >= m_fields.size())
        return;
    m_rows[row][column] = v;
    emit dataChanged(index(row, column), index(row, column));
}

int LazyQueryModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int LazyQueryModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_fields.size());
}

// Doubles are printed with four decimals and then trimmed. For example, 2.5 gives "2.5000" and
// then "2.5", and 0.00001 gives "0.0000" and then "0".
QString LazyQueryModel::displayText(const QVariant &v)
{
    if (v.isNull() || !v.isValid())
        return {};
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return trimDecimal(QString::number(v.toDouble(), 'f', 4));
    case QMetaType::QDate:
        return DateToText(v.toDate());
    case QMetaType::QDateTime:
        return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    default:
        return v.toString();
    }
}

// Turning short formats on or off re-announces every cell's display text.
void LazyQueryModel::setShortFormats(bool on)
{
    if (on == m_shortFormats)
        return;
    m_shortFormats = on;
    if (!m_rows.isEmpty())
        emit dataChanged(index(0, 0), index(int(m_rows.size()) - 1, int(m_fields.size()) - 1), {Qt::DisplayRole});
}

// Flags are tried first, then PRICE and FMONEY, then dates. A false return makes data() fall back
// to plainText. In a flag column, null gives empty text and true gives the check mark. Numeric
// text goes through flagMark, and other text returns false so it shows as it is. Price text uses
// formatNumber with two decimals. Any date or date-time, including SQLite date text, shows as
// "MM-dd".
bool LazyQueryModel::shortText(int column, const QVariant &v, QString *text) const
{
    const QString field = m_fields.at(column).toUpper();
    const QMetaType type = m_types.at(column);
    // flags: yes/no columns, named ...YN, and the approved mark
    if (type.id() == QMetaType::Bool || field.endsWith(QLatin1String("YN")) || field == QLatin1String("SHENHE")) {
        if (v.isNull() || v.typeId() == QMetaType::Bool) {
            *text = v.toBool() ? QStringLiteral("√") : QString();
            return true;
        }
        // a flag kept as 0/1; other text in a ...YN column shows as it is
        bool number = false;
        v.toString().toDouble(&number);
        if (number)
            *text = flagMark(v);
        return number;
    }
    if ((field == QLatin1String("PRICE") || field == QLatin1String("FMONEY"))
        && (isNumberType(type) || isNumberType(v.metaType()))) {
        bool ok = false;
        *text = formatNumber(NumberKind::Price, v, 2, &ok);
        return ok;
    }
    QDate day;
    if (v.typeId() == QMetaType::QDate)
        day = v.toDate();
    else if (v.typeId() == QMetaType::QDateTime)
        day = v.toDateTime().date();
    else if (v.typeId() == QMetaType::QString)
        day = dateOfText(v.toString());
    if (!day.isValid())
        return false;
    *text = day.toString(QStringLiteral("MM-dd"));
    return true;
}

// Text in a numeric column is trimmed like a decimal, so "12.3400" shows as "12.34".
QString LazyQueryModel::plainText(int row, int column) const
{
    if (row < 0 || row >= m_rows.size() || column < 0 || column >= m_fields.size())
        return {};
    const QVariant &v = m_rows.at(row).at(column);
    // exact decimals arrive as text; show them as the other engine would
    if (v.typeId() == QMetaType::QString && isNumberType(m_types.at(column)))
        return trimDecimal(v.toString());
    return displayText(v);
}

// EditRole returns the raw value. Alignment is right-aligned when either the column type or the
// value itself is numeric.
QVariant LazyQueryModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size() || index.column() >= m_fields.size())
        return {};
    const QVariant &v = m_rows.at(index.row()).at(index.column());
    switch (role) {
    case Qt::DisplayRole: {
        QString text;
        if (m_shortFormats && shortText(index.column(), v, &text))
            return text;
        return plainText(index.row(), index.column());
    }
    case Qt::EditRole:
        return v;
    case Qt::TextAlignmentRole:
        if (isNumberType(m_types.at(index.column())) || isNumberType(v.metaType()))
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    default:
        return {};
    }
}

// kFieldNameRole always returns the real field name. EditRole reads the DisplayRole override, and
// without an override the title is the field name.
QVariant LazyQueryModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (section < 0 || section >= m_fields.size())
        return {};
    if (role == kFieldNameRole)
        return m_fields.at(section);
    const auto it = m_header.constFind(section);
    if (it != m_header.constEnd()) {
        const auto r = it->constFind(role == Qt::EditRole ? int(Qt::DisplayRole) : role);
        if (r != it->constEnd())
            return *r;
    }
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return m_fields.at(section);
    return {};
}

// Overrides live in m_header until the set of columns changes. EditRole is stored as DisplayRole,
// and an invalid value removes the override so the field name shows again.
bool LazyQueryModel::setHeaderData(int section, Qt::Orientation orientation, const QVariant &value, int role)
{
    if (orientation != Qt::Horizontal || section < 0 || section >= m_fields.size())
        return false;
    // Returning true without storing keeps the field name fixed while callers still see success.
    if (role == kFieldNameRole)
        return true; // the field name is the column's own
    if (role == Qt::EditRole)
        role = Qt::DisplayRole;
    if (value.isValid())
        m_header[section][role] = value;
    else
        m_header[section].remove(role);
    emit headerDataChanged(orientation, section, section);
    return true;
}

} // namespace modista

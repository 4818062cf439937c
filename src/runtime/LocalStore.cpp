/*
 * Copies rows between a server Database and a local SQLite file, and provides the bulk insert used
 * in both directions. Local table shapes come from the server: createWorkTables mirrors the
 * server's columns with SQLite types and rebuilds a local table only when its column names differ.
 * pull and push build a SELECT on one side and pass it to copyRows, which reads every row into
 * memory and inserts them on the other side through upsertRows. upsertRows sends the rows as JSON
 * on PostgreSQL and as power-of-two multi-row VALUES batches otherwise. It opens a transaction of
 * its own unless the caller already has one open.
 */
#include "LocalStore.h"
#include "RowStatements.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlField>
#include <QSqlRecord>
#include <optional>

namespace modista {

LocalStore::LocalStore(const QString &file) : m_file(file), m_db(ConnectionParams::sqlite(file)) {}

bool LocalStore::open(QString *error)
{
    return m_db.open(error);
}

static QString localType(QMetaType t)
{
    // Integer and boolean types map to INTEGER, double to NUMERIC and byte arrays to BLOB;
    // everything else, dates included, is stored as TEXT.
    switch (t.id()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::Bool:
        return QStringLiteral("INTEGER");
    case QMetaType::Double:
        return QStringLiteral("NUMERIC");
    case QMetaType::QByteArray:
        return QStringLiteral("BLOB");
    default:
        return QStringLiteral("TEXT");
    }
}

void LocalStore::createLocalTables(const QList<WorkTableDef> &tables)
{
    // The table name is checked, while the column definition text goes into the statement as
    // given.
    for (const WorkTableDef &t : tables)
        m_db.exec(m_db.sql(QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (%2)").arg(checkedIdentifier(t.name), t.columns)));
}

ScratchWorkStore::ScratchWorkStore(Database &server, const QStringList &tables)
{
    // Any failure to set up the folder, open the file or build the tables throws DbError from the
    // constructor.
    if (!m_dir.isValid())
        throw DbError(QStringLiteral("无法建立临时文件夹"));
    m_local = std::make_unique<LocalStore>(m_dir.filePath(QStringLiteral("work.db")));
    QString error;
    if (!m_local->open(&error))
        throw DbError(error);
    m_local->createWorkTables(server, tables);
}

void LocalStore::createWorkTables(Database &server, const QStringList &tables)
{
    // The commit runs only after every listed table has been made.
    Transaction t(m_db);
    for (const QString &name : tables) {
        const QString table = checkedIdentifier(name);
        const QSqlRecord rec = server.record(table);
        // An empty record is taken to mean the server has no such table.
        if (rec.isEmpty())
            throw DbError(QStringLiteral("服务器上没有表 %1").arg(table));
        QStringList defs, names;
        for (int i = 0; i < rec.count(); ++i) {
            names << rec.fieldName(i);
            defs << rec.fieldName(i) + QLatin1Char(' ') + localType(rec.field(i).metaType());
        }
        // Column names are compared in order, but types are not. A local table with the same names
        // keeps its rows.
        if (m_db.tableExists(table) && m_db.columns(table) == names)
            continue;
        // A table that differs is dropped and recreated, and its local rows are lost.
        m_db.exec(QStringLiteral("DROP TABLE IF EXISTS %1").arg(table));
        m_db.exec(QStringLiteral("CREATE TABLE %1 (%2)").arg(table, defs.join(QStringLiteral(", "))));
    }
    t.commit();
}

namespace {

// tupleOf(3) gives "(?,?,?)".
QString tupleOf(int columns)
{
    QString t(QLatin1Char('('));
    for (int i = 0; i < columns; ++i)
        t += i ? QStringLiteral(",?") : QStringLiteral("?");
    return t + QLatin1Char(')');
}

// SQLite: a handful of statement texts whatever the row count (batches of
// 2^k rows), each prepared once per connection; a new text per row count
// would be prepared afresh every time, at a cost that grows faster than its
// length. Small batches keep that first preparation cheap; a statement
// costs no round trip here.
void insertBatches(Database &to, const QString &head, int columns, const QList<QVariantList> &rows,
                   const QString &tail = {})
{
    int largest = 1;
    // The largest batch is a power of two with at most 64 rows and at most 30000 parameters. With
    // 10 columns it is 64 rows; with 600 columns it is 32 (19200 parameters); beyond 15000 columns
    // it stays at one row.
    while (largest * 2 <= 64 && largest * 2 * columns <= 30000)
        largest *= 2;
    const QString tuple = tupleOf(columns);
    int start = 0;
    // Batch sizes are tried in descending order, so 100 rows with a largest batch of 64 go as 64,
    // 32 and 4.
    for (int size = largest; size >= 1; size /= 2) {
        while (rows.size() - start >= size) {
            QStringList tuples;
            for (int i = 0; i < size; ++i)
                tuples << tuple;
            QSqlQuery &ins = to.prepared(head + tuples.join(QLatin1Char(',')) + tail);
            QVariantList values;
            values.reserve(size * columns);
            for (int i = 0; i < size; ++i)
                values += rows.at(start + i);
            to.run(ins, values);
            start += size;
        }
    }
}

QJsonValue jsonValue(const QVariant &v)
{
    if (v.isNull())
        return QJsonValue();
    switch (v.typeId()) {
    case QMetaType::Bool:
        // Booleans travel as 1 and 0.
        return v.toBool() ? 1 : 0;
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UInt:
        return v.toLongLong();
    case QMetaType::Double:
        return v.toDouble();
    case QMetaType::QDate:
        return v.toDate().toString(Qt::ISODate);
    case QMetaType::QDateTime:
        // Date-times carry milliseconds and no zone.
        return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    case QMetaType::QTime:
        return v.toTime().toString(QStringLiteral("HH:mm:ss.zzz"));
    case QMetaType::QByteArray:
        // Bytes become "\x" followed by hex, PostgreSQL's bytea hex text form.
        return QString(QStringLiteral("\\x") + QString::fromLatin1(v.toByteArray().toHex()));
    default:
        return v.toString();
    }
}

// PostgreSQL: the rows travel as one JSON parameter of one fixed statement,
// one round trip and one plan whatever the row count. Keys are the column
// names as the server folds them.
QString jsonOf(const QStringList &columns, const QList<QVariantList> &rows, int start, int end)
{
    QJsonArray array;
    for (int r = start; r < end; ++r) {
        const QVariantList &row = rows.at(r);
        refuseNul(QString(), row);
        QJsonObject o;
        // Keys are lower-case. Values beyond the column list are dropped, and a key left out
        // becomes NULL in json_populate_recordset.
        for (int i = 0; i < columns.size() && i < row.size(); ++i)
            o.insert(columns.at(i).toLower(), jsonValue(row.at(i)));
        array.append(o);
    }
    return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact));
}

constexpr int kJsonRowsPerStatement = 5000; // bounds the text held at once

void insertJson(Database &to, const QString &table, const QStringList &columns, const QList<QVariantList> &rows,
                const QString &tail = {})
{
    QSqlQuery &ins = to.prepared(QStringLiteral("INSERT INTO %1 (%2) %3%4")
                                     .arg(table, columns.join(QLatin1Char(',')).toLower(), jsonRowSource(to, table, columns), tail));
    // The single prepared statement runs once per chunk. For example, 12000 rows go as 5000, 5000
    // and 2000.
    for (int start = 0; start < rows.size(); start += kJsonRowsPerStatement)
        to.run(ins, {jsonOf(columns, rows, start, std::min<int>(rows.size(), start + kJsonRowsPerStatement))});
}

} // namespace

QString jsonRowSource(Database &db, const QString &table, const QStringList &columns)
{
    // The row type of the target table gives each JSON key its column type; the whole row set is
    // the one parameter.
    return QStringLiteral("SELECT %1 FROM json_populate_recordset(NULL::%2, ?::json)")
        .arg(columns.join(QLatin1Char(',')).toLower(), db.rowTypeOf(table));
}

QString jsonRows(const QStringList &columns, const QList<QVariantList> &rows)
{
    return jsonOf(columns, rows, 0, int(rows.size()));
}

int upsertRows(Database &to, const QString &table, const QStringList &columns, const QList<QVariantList> &rows,
               const QString &onConflict)
{
    // With no rows nothing runs, and no transaction is opened.
    if (rows.isEmpty())
        return 0;
    const QString head = QStringLiteral("INSERT INTO %1 (%2) VALUES ").arg(table, columns.join(QLatin1Char(',')));
    // The conflict clause goes after the VALUES tuples, or after the JSON SELECT on PostgreSQL.
    const QString tail = onConflict.isEmpty() ? QString() : QLatin1Char(' ') + onConflict;
    // inside the caller's transaction a failure undoes the whole of it: no savepoint
    std::optional<Transaction> t;
    // A transaction of its own is opened only when none is open.
    if (to.transactionDepth() == 0)
        t.emplace(to);
    if (to.isPostgres())
        insertJson(to, table, columns, rows, tail);
    else
        insertBatches(to, head, int(columns.size()), rows, tail);
    if (t)
        t->commit();
    // The count is the number of rows sent, whatever the conflict clause did with them.
    return rows.size();
}

int insertRows(Database &to, const QString &table, const QStringList &columns, const QList<QVariantList> &rows)
{
    return upsertRows(to, table, columns, rows, {});
}

int copyRows(Database &from, const QString &select, const QVariantList &params, Database &to, const QString &table,
             const QStringList &columns)
{
    QSqlQuery src = from.exec(select, params);
    QList<QVariantList> rows;
    while (src.next()) {
        QVariantList values;
        values.reserve(columns.size());
        // Result columns are read by position, so the select's column order must match `columns`.
        for (int i = 0; i < columns.size(); ++i)
            values << src.value(i);
        rows << values;
    }
    return insertRows(to, table, columns, rows);
}

static QString columnList(const QStringList &columns)
{
    QStringList out;
    for (const QString &c : columns)
        out << checkedIdentifier(c);
    return out.join(QLatin1Char(','));
}

int LocalStore::pull(Database &server, const QString &table, const QStringList &columns, const QString &where,
                     const QVariantList &params, const QString &orderBy)
{
    const QString t = checkedIdentifier(table);
    QString select = QStringLiteral("SELECT %1 FROM %2").arg(columnList(columns), t);
    // The where text goes into the statement as given, with its values passed through params.
    if (!where.isEmpty())
        select += QStringLiteral(" WHERE ") + where;
    if (!orderBy.isEmpty())
        select += QStringLiteral(" ORDER BY ") + columnList(orderBy.split(QLatin1Char(',')));
    // Pulled rows are added to whatever the local table already holds; clear empties it first.
    return copyRows(server, select, params, m_db, t, columns);
}

int LocalStore::push(Database &server, const QString &table, const QStringList &columns, const QString &where,
                     const QVariantList &params)
{
    const QString t = checkedIdentifier(table);
    QString select = QStringLiteral("SELECT %1 FROM %2").arg(columnList(columns), t);
    if (!where.isEmpty())
        select += QStringLiteral(" WHERE ") + where;
    // The server rows are inserted within upsertRows' own transaction, or within the caller's if
    // one is open on the server.
    return copyRows(m_db, select, params, server, t, columns);
}

void LocalStore::clear(const QString &table)
{
    // Every row is deleted, and the table itself stays.
    m_db.exec(QStringLiteral("DELETE FROM %1").arg(checkedIdentifier(table)));
}

} // namespace modista

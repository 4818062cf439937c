#include "LocalStore.h"

#include <QSqlField>
#include <QSqlRecord>

namespace modista {

LocalStore::LocalStore(const QString &file) : m_file(file), m_db(ConnectionParams::sqlite(file)) {}

bool LocalStore::open(QString *error)
{
    return m_db.open(error);
}

static QString localType(QMetaType t)
{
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
    for (const WorkTableDef &t : tables)
        m_db.exec(m_db.sql(QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (%2)").arg(checkedIdentifier(t.name), t.columns)));
}

void LocalStore::createWorkTables(Database &server, const QStringList &tables)
{
    Transaction t(m_db);
    for (const QString &name : tables) {
        const QString table = checkedIdentifier(name);
        const QSqlRecord rec = server.record(table);
        if (rec.isEmpty())
            throw DbError(QStringLiteral("服务器上没有表 %1").arg(table));
        QStringList defs, names;
        for (int i = 0; i < rec.count(); ++i) {
            names << rec.fieldName(i);
            defs << rec.fieldName(i) + QLatin1Char(' ') + localType(rec.field(i).metaType());
        }
        if (m_db.tableExists(table) && m_db.columns(table) == names)
            continue;
        m_db.exec(QStringLiteral("DROP TABLE IF EXISTS %1").arg(table));
        m_db.exec(QStringLiteral("CREATE TABLE %1 (%2)").arg(table, defs.join(QStringLiteral(", "))));
    }
    t.commit();
}

int insertRows(Database &to, const QString &table, const QStringList &columns, const QList<QVariantList> &rows)
{
    if (rows.isEmpty())
        return 0;
    // many rows per statement: one round trip per batch instead of per row
    // (both engines take well over 30,000 parameters per statement)
    const int perBatch = std::max(1, std::min(500, 30000 / std::max(1, int(columns.size()))));
    QStringList marks;
    for (int i = 0; i < columns.size(); ++i)
        marks << QStringLiteral("?");
    const QString tuple = QLatin1Char('(') + marks.join(QLatin1Char(',')) + QLatin1Char(')');
    const QString head = QStringLiteral("INSERT INTO %1 (%2) VALUES ").arg(table, columns.join(QLatin1Char(',')));
    Transaction t(to);
    for (int start = 0; start < rows.size(); start += perBatch) {
        const int n = std::min(perBatch, int(rows.size()) - start);
        QStringList tuples;
        for (int i = 0; i < n; ++i)
            tuples << tuple;
        QSqlQuery &ins = to.prepared(head + tuples.join(QLatin1Char(',')));
        QVariantList values;
        values.reserve(n * columns.size());
        for (int i = 0; i < n; ++i)
            values += rows.at(start + i);
        to.run(ins, values);
    }
    t.commit();
    return rows.size();
}

int copyRows(Database &from, const QString &select, const QVariantList &params, Database &to, const QString &table,
             const QStringList &columns)
{
    QSqlQuery src = from.exec(select, params);
    QList<QVariantList> rows;
    while (src.next()) {
        QVariantList values;
        values.reserve(columns.size());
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
    if (!where.isEmpty())
        select += QStringLiteral(" WHERE ") + where;
    if (!orderBy.isEmpty())
        select += QStringLiteral(" ORDER BY ") + columnList(orderBy.split(QLatin1Char(',')));
    return copyRows(server, select, params, m_db, t, columns);
}

int LocalStore::push(Database &server, const QString &table, const QStringList &columns, const QString &where,
                     const QVariantList &params)
{
    const QString t = checkedIdentifier(table);
    QString select = QStringLiteral("SELECT %1 FROM %2").arg(columnList(columns), t);
    if (!where.isEmpty())
        select += QStringLiteral(" WHERE ") + where;
    return copyRows(m_db, select, params, server, t, columns);
}

void LocalStore::clear(const QString &table)
{
    m_db.exec(QStringLiteral("DELETE FROM %1").arg(checkedIdentifier(table)));
}

} // namespace modista

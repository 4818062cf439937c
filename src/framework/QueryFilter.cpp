#include "QueryFilter.h"
#include "Database.h"
#include "PublicUnit.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSqlField>
#include <QSqlRecord>

namespace modista {

QList<FilterBox> collectFilterBoxes(const QWidget *panel)
{
    QList<FilterBox> out;
    if (!panel)
        return out;
    for (QObject *o : panel->children()) {
        FilterBox b;
        b.name = o->objectName();
        if (auto *e = qobject_cast<QLineEdit *>(o)) {
            b.text = e->text();
        } else if (auto *c = qobject_cast<QComboBox *>(o)) {
            b.text = c->currentText();
        } else if (auto *d = qobject_cast<QDateTimeEdit *>(o)) {
            b.kind = b.name.contains(QLatin1Char('1')) ? FilterBox::Kind::DateStart : FilterBox::Kind::DateEnd;
            b.date = d->date();
        } else {
            continue;
        }
        out << b;
    }
    return out;
}

bool QueryColumns::Column::isText() const
{
    return type.id() == QMetaType::QString || type.id() == QMetaType::QChar || !type.isValid();
}

bool QueryColumns::Column::isNumber() const
{
    switch (type.id()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Short: case QMetaType::UShort: case QMetaType::Double: case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

bool QueryColumns::Column::isDate() const
{
    return type.id() == QMetaType::QDate || type.id() == QMetaType::QDateTime;
}

void QueryColumns::add(const QString &name, QMetaType type)
{
    const QString key = name.toLower();
    if (!m_columns.contains(key))
        m_columns.insert(key, Column{name, type});
}

const QueryColumns::Column *QueryColumns::find(const QString &name) const
{
    auto it = m_columns.constFind(name.toLower());
    return it == m_columns.constEnd() ? nullptr : &*it;
}

QueryColumns QueryColumns::probe(Database &db, const QString &select, const QString &group)
{
    QueryColumns out;
    try {
        QSqlQuery q = db.exec(select + QStringLiteral(" where 1=0") + group);
        const QSqlRecord rec = q.record();
        for (int i = 0; i < rec.count(); ++i) {
            out.m_output << Column{rec.fieldName(i), rec.field(i).metaType()};
            out.add(rec.fieldName(i), rec.field(i).metaType());
        }
    } catch (const DbError &) {
        // a statement that cannot take a where part; its sources still count
    }
    static const QRegularExpression source(QStringLiteral("\\b(?:from|join)\\s+([A-Za-z_][A-Za-z0-9_]*)"),
                                           QRegularExpression::CaseInsensitiveOption);
    for (auto it = source.globalMatch(select); it.hasNext();) {
        const QString name = it.next().captured(1);
        try {
            if (!db.tableExists(name))
                continue;
            const QSqlRecord rec = db.record(name);
            for (int i = 0; i < rec.count(); ++i)
                out.add(rec.fieldName(i), rec.field(i).metaType());
        } catch (const DbError &) {
        }
    }
    return out;
}

QString escapeLike(const QString &text)
{
    QString s;
    s.reserve(text.size() + 4);
    for (QChar c : text) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_'))
            s += QLatin1Char('\\');
        s += c;
    }
    return s;
}

namespace {

bool endsWithLikeMark(const QString &name)
{
    return name.contains(QLatin1Char('_')) && name.right(2).toUpper() == QLatin1String("_L");
}

} // namespace

WherePart buildWherePart(const QList<FilterBox> &boxes, const QueryColumns &columns)
{
    WherePart w;
    QStringList conds;
    QDate start, end;
    bool haveStart = false, haveEnd = false;
    static const QRegularExpression number(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)$"));
    for (const FilterBox &b : boxes) {
        if (b.kind != FilterBox::Kind::Text) {
            if (b.kind == FilterBox::Kind::DateStart) {
                start = b.date;
                haveStart = true;
            } else {
                end = b.date;
                haveEnd = true;
            }
            continue;
        }
        const QString text = b.text.trimmed();
        if (text.isEmpty())
            continue;
        const bool like = endsWithLikeMark(b.name);
        const QString field = like ? b.name.chopped(2) : b.name;
        const QueryColumns::Column *col = isSafeIdentifier(field) ? columns.find(field) : nullptr;
        if (!col) {
            w.problems << QStringLiteral("查询框“%1”对应的栏位“%2”在列表中不存在。").arg(b.name, field);
            continue;
        }
        if (like) {
            const QString target = col->isText() ? QStringLiteral("lower(%1)").arg(col->name)
                                                 : QStringLiteral("CAST(%1 AS VARCHAR(255))").arg(col->name);
            conds << QStringLiteral("(%1 like lower(?) escape '\\')").arg(target);
            w.params << QStringLiteral("%") + escapeLike(text) + QStringLiteral("%");
        } else if (col->isNumber()) {
            if (!number.match(text).hasMatch()) {
                w.problems << QStringLiteral("“%1”不是数字，不能用来查找“%2”。").arg(text, field);
                continue;
            }
            conds << QStringLiteral("(%1 = ?)").arg(col->name);
            w.params << text;
        } else if (col->isDate()) {
            const QDate d = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
            if (!d.isValid()) {
                w.problems << QStringLiteral("“%1”不是日期（年-月-日），不能用来查找“%2”。").arg(text, field);
                continue;
            }
            conds << QStringLiteral("(%1 = ?)").arg(col->name);
            w.params << DateToText(d);
        } else {
            conds << QStringLiteral("(lower(%1) = lower(?))").arg(col->name);
            w.params << text;
        }
    }
    int wide = -1; // the date range's condition when it spans more than a day
    if (haveStart) {
        const QueryColumns::Column *sdate = columns.find(QStringLiteral("SDate"));
        if (!sdate) {
            w.problems << QStringLiteral("列表中没有日期栏位“SDate”，不能按日期查找。");
        } else if (haveEnd) {
            if (start.daysTo(end) > 1)
                wide = int(conds.size());
            conds << QStringLiteral("(%1 between ? and ?)").arg(sdate->name);
            w.params << DateToText(start) << DateToText(end);
        } else {
            wide = int(conds.size());
            conds << QStringLiteral("(%1 >= ?)").arg(sdate->name);
            w.params << DateToText(start);
        }
    }
    if (!w.problems.isEmpty()) {
        w.params.clear();
        return w;
    }
    if (!conds.isEmpty())
        w.sql = QStringLiteral(" where ") + conds.join(QStringLiteral(" and "));
    if (wide >= 0) {
        // SQLite otherwise takes the date index for any range and sorts a
        // year of lines to show the first 256
        QStringList steered = conds;
        steered[wide] = QStringLiteral("likelihood(%1, 0.9)").arg(steered.at(wide));
        w.sqliteListSql = QStringLiteral(" where ") + steered.join(QStringLiteral(" and "));
    }
    return w;
}

} // namespace modista

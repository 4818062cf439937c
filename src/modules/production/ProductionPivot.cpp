/*
 * Turns gathered customer-order lines into the production order's cross table without a database.
 * SizeOrder ranks sizes by their place in the size list, and crossTable groups the lines into rows
 * and sums their quantities into size or colour columns. Small helpers name the print template,
 * test whether a style is already chosen and split a size list.
 */
#include "production/ProductionPivot.h"

#include <QHash>
#include <algorithm>

namespace modista::production {

SizeOrder::SizeOrder(const QList<QPair<QString, QString>> &idAndName)
{
    // the caller reads them ordered by ID; a duplicate name keeps its first place
    int r = 0;
    for (const auto &[id, name] : idAndName) {
        Q_UNUSED(id)
        const QString n = name.trimmed();
        if (!n.isEmpty() && !m_rank.contains(n))
            m_rank.insert(n, r++);
    }
}

int SizeOrder::rank(const QString &size) const
{
    return m_rank.value(size.trimmed(), -1);
}

QStringList SizeOrder::sorted(const QStringList &sizes) const
{
    QStringList out = sizes;
    std::stable_sort(out.begin(), out.end(), [this](const QString &a, const QString &b) {
        const int ra = rank(a), rb = rank(b);
        // When either size is unknown, a known one sorts first, and two unknown ones compare
        // equal, so stable_sort keeps their input order.
        if (ra < 0 || rb < 0)
            return ra >= 0 && rb < 0; // known before unknown, unknown keep their order
        return ra < rb;
    });
    return out;
}

int CrossTable::total() const
{
    int t = 0;
    for (const DetailRow &r : rows)
        t += r.sum;
    return t;
}

QString CrossTable::fieldList() const
{
    QStringList f;
    for (int i = 1; i <= titles.size(); ++i)
        f << QStringLiteral("C%1").arg(i);
    return f.join(QLatin1Char(','));
}

CrossTable crossTable(const QList<GatheredLine> &lines, const PivotSettings &s, const SizeOrder &sizes)
{
    // A clx of 0 puts sizes in the columns and colours in LX; any other value swaps them.
    const bool bySize = s.clx == 0;
    auto columnOf = [bySize](const GatheredLine &l) { return (bySize ? l.size : l.colour).trimmed(); };
    auto lxOf = [bySize](const GatheredLine &l) { return (bySize ? l.colour : l.size).trimmed(); };

    QStringList columns;
    for (const GatheredLine &l : lines)
        if (!columns.contains(columnOf(l)))
            columns << columnOf(l);
    // Only sizes are put into size order; colour columns keep the order of their first line.
    if (bySize)
        columns = sizes.sorted(columns);

    CrossTable t;
    t.titles = columns;
    QHash<QString, int> col;
    for (int i = 0; i < columns.size(); ++i)
        col.insert(columns.at(i), i);

    QHash<QString, int> rowOf;
    for (const GatheredLine &l : lines) {
        // With lxSum the LX part is empty, so every line of one customer and style lands in a
        // single row.
        const QString lx = s.lxSum ? QString() : lxOf(l);
        // The 0x1f separator keeps the parts apart, so customer AB with style C gives a different
        // key from customer A with style BC.
        const QString key = l.kno + QChar(0x1f) + l.style + QChar(0x1f) + lx;
        auto it = rowOf.find(key);
        if (it == rowOf.end()) {
            DetailRow r;
            r.kno = l.kno;
            r.forshort = l.forshort;
            r.style = l.style;
            r.lx = lx;
            r.qty = QVector<int>(int(columns.size()), 0);
            it = rowOf.insert(key, int(t.rows.size()));
            t.rows << r;
        }
        DetailRow &r = t.rows[*it];
        r.qty[col.value(columnOf(l))] += l.qty;
        r.sum += l.qty;
        // A row takes its marks from its first line with a non-empty shipping mark, and later
        // lines do not overwrite them.
        if (r.mai.isEmpty() && !l.mai.trimmed().isEmpty()) {
            r.mai = l.mai.trimmed();
            r.logo = l.logo;
            r.pai = l.pai;
        }
    }
    // rows of the same customer code and style share the marks
    QHash<QString, int> marked;
    // For each customer and style key, the first row in gathering order that carries a mark is the
    // one the others borrow from.
    for (int i = 0; i < t.rows.size(); ++i)
        if (!t.rows[i].mai.isEmpty() && !marked.contains(t.rows[i].kno + QChar(0x1f) + t.rows[i].style))
            marked.insert(t.rows[i].kno + QChar(0x1f) + t.rows[i].style, i);
    for (DetailRow &r : t.rows) {
        const auto m = marked.constFind(r.kno + QChar(0x1f) + r.style);
        if (r.mai.isEmpty() && m != marked.constEnd()) {
            r.mai = t.rows[*m].mai;
            r.logo = t.rows[*m].logo;
            r.pai = t.rows[*m].pai;
        }
    }
    QList<DetailRow> ordered = t.rows;
    std::stable_sort(ordered.begin(), ordered.end(), [&](const DetailRow &a, const DetailRow &b) {
        if (a.forshort != b.forshort)
            return a.forshort < b.forshort;
        if (a.kno != b.kno)
            return a.kno < b.kno;
        if (a.style != b.style)
            return a.style < b.style;
        if (!bySize && !s.lxSum) {
            const int ra = sizes.rank(a.lx), rb = sizes.rank(b.lx);
            // Sizes in LX sort known before unknown and then by rank; two unknown sizes compare
            // equal and keep their place.
            if (ra != rb)
                return (ra >= 0 && rb < 0) || (ra >= 0 && rb >= 0 && ra < rb);
        }
        return false; // colours keep the order the lines came in
    });
    t.rows = ordered;
    return t;
}

QString templateName(int columns, bool lxSum)
{
    const QString base = lxSum ? QStringLiteral("MO_Sum") : QStringLiteral("MO_One");
    // Up to ten columns share the ten-column layout, so 7 columns with lxSum give MO_Sum10 and 14
    // columns without it give MO_One14.
    return columns <= 10 ? base + QStringLiteral("10") : base + QString::number(columns);
}

bool styleChosen(const QString &idText, const QString &style)
{
    const QString s = style.trimmed();
    for (const QString &code : idText.split(QLatin1Char(',')))
        if (code.trimmed().compare(s, Qt::CaseInsensitive) == 0 && !s.isEmpty())
            return true;
    return false;
}

QStringList splitSizes(const QString &list)
{
    QStringList out;
    for (const QString &p : list.split(QLatin1Char('/')))
        if (!p.trimmed().isEmpty())
            out << p.trimmed();
    return out;
}

} // namespace modista::production

/*
 * Turns one style's order lines into a colour-by-size table of quantities and back into line
 * changes. The constructor sets up the columns first: the given sizes, trimmed and without
 * duplicates, then any size a matching line uses. Rows are the colours of those lines in line
 * order, then the earlier colours. Quantities are summed per trimmed (colour, size) pair. After
 * setQty edits, the totals read only the current rows and columns. changes() walks every cell
 * against the same lines again and yields adds, updates and removals. Only style matching ignores
 * case; colours and sizes must match exactly after trimming.
 */
#include "orders/ColourSizeSheet.h"

namespace modista::orders {

namespace {

// Styles are compared trimmed and case-insensitively, so " ab1" matches "AB1"; colour and size
// keys elsewhere are compared case-sensitively.
bool same(const QString &a, const QString &b)
{
    return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0;
}

} // namespace

ColourSizeSheet::ColourSizeSheet(const QString &style, const QList<SheetLine> &lines, const QStringList &earlierColours,
                                 const QStringList &sizes)
    : m_style(style.trimmed())
{
    for (const QString &s : sizes)
        if (!s.trimmed().isEmpty() && !m_sizes.contains(s.trimmed()))
            m_sizes << s.trimmed();
    // Lines of other styles are skipped here and again in changes(), so they never reach the
    // table.
    for (const SheetLine &l : lines) {
        if (!same(l.style, m_style))
            continue;
        addColour(l.colour);
        if (!m_sizes.contains(l.size.trimmed()))
            m_sizes << l.size.trimmed();
        // Two lines of one cell add up: red/M lines of 3 and 2 show as 5 in that cell.
        m_qty[{l.colour.trimmed(), l.size.trimmed()}] += l.qty;
    }
    // Earlier colours only add rows; one already taken from a line is dropped by addColour.
    for (const QString &c : earlierColours)
        addColour(c);
}

bool ColourSizeSheet::addColour(const QString &colour)
{
    const QString c = colour.trimmed();
    // "Red" and "red" count as two rows, since the check is exact after trimming.
    if (c.isEmpty() || m_colours.contains(c))
        return false;
    m_colours << c;
    return true;
}

qint64 ColourSizeSheet::qty(const QString &colour, const QString &size) const
{
    // A cell never set or loaded reads as 0.
    return m_qty.value({colour.trimmed(), size.trimmed()});
}

void ColourSizeSheet::setQty(const QString &colour, const QString &size, qint64 qty)
{
    m_qty[{colour.trimmed(), size.trimmed()}] = qty;
}

// Only sizes that are columns are summed, so a quantity stored under a size outside m_sizes is
// left out of every total.
qint64 ColourSizeSheet::colourTotal(const QString &colour) const
{
    qint64 sum = 0;
    for (const QString &s : m_sizes)
        sum += qty(colour, s);
    return sum;
}

qint64 ColourSizeSheet::sizeTotal(const QString &size) const
{
    qint64 sum = 0;
    for (const QString &c : m_colours)
        sum += qty(c, size);
    return sum;
}

// The grand total is the sum of the row totals, so it agrees with colourTotal over every colour.
qint64 ColourSizeSheet::total() const
{
    qint64 sum = 0;
    for (const QString &c : m_colours)
        sum += colourTotal(c);
    return sum;
}

// Example: red/M holds lines at rows 4 (qty 3) and 7 (qty 2), and the cell reads 6; this yields
// Update row 4 to 6 and Remove row 7. With the cell at 0, both rows are removed. For a cell with
// no lines and 4 typed, it yields Add with row -1 at `price`. An unchanged cell yields nothing.
QList<ColourSizeSheet::Change> ColourSizeSheet::changes(const QList<SheetLine> &lines, const Money &price) const
{
    QList<Change> out;
    for (const QString &c : m_colours)
        for (const QString &s : m_sizes) {
            QList<const SheetLine *> cell;
            qint64 had = 0;
            for (const SheetLine &l : lines)
                if (same(l.style, m_style) && l.colour.trimmed() == c && l.size.trimmed() == s) {
                    cell << &l;
                    had += l.qty;
                }
            const qint64 want = qty(c, s);
            if (want == had)
                continue;
            if (cell.isEmpty()) {
                if (want != 0)
                    out << Change{Change::Add, -1, c, s, want, price};
                continue;
            }
            if (want == 0) {
                for (const SheetLine *l : cell)
                    out << Change{Change::Remove, l->row, c, s, 0, {}};
                continue;
            }
            out << Change{Change::Update, cell.first()->row, c, s, want, {}};
            for (int i = 1; i < cell.size(); ++i)
                out << Change{Change::Remove, cell[i]->row, c, s, 0, {}};
        }
    return out;
}

// Lines are searched in list order, and a zero price counts as unpriced; with no priced line of
// the style, `lastPrice` is used.
Money sheetPrice(const QString &style, const QList<SheetLine> &lines, const Money &lastPrice)
{
    for (const SheetLine &l : lines)
        if (same(l.style, style) && !l.price.isZero())
            return l.price;
    return lastPrice;
}

} // namespace modista::orders

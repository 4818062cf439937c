#pragma once
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVector>

// The production order's cross table, without a window or a database: the
// gathered order lines in, one row per customer and style (and colour or
// size), one quantity column per size or colour out.
namespace modista::production {

inline constexpr int kMaxQtyColumns = 18;
inline constexpr int kMaxSpecSizes = 12;

// A customer-order line gathered for the order being prepared.
struct GatheredLine {
    QString orderNo;  // NeedDan2.SNO
    int rowKey = 0;   // NeedDan2.RowKey: the line for good
    QString kno, forshort, style, colour, size;
    int qty = 0;
    QString mai, logo;
    int pai = 0;
    qint64 row = 0;   // NeedDan2.SYSNO: the row as it was gathered
};

// What the company settings say about the layout.
struct PivotSettings {
    int clx = 0;         // 0: columns are sizes, rows colours; else the reverse
    bool lxSum = false;  // rows summed over the other dimension (no LX)
    bool mlx = false;    // several styles on one order
    int rCount = 10;     // printed detail rows, at least RCount - 1
};

// The size list of SizeS in display order (by ID). A name listed twice
// keeps its first place; an unknown name ranks after every known one.
class SizeOrder {
public:
    SizeOrder() = default;
    explicit SizeOrder(const QList<QPair<QString, QString>> &idAndName);
    // rank of a known size; -1 for an unknown one
    int rank(const QString &size) const;
    // The sizes in display order: known ones by rank, unknown ones after in
    // the order they come.
    QStringList sorted(const QStringList &sizes) const;

private:
    QHash<QString, int> m_rank;
};

struct DetailRow {
    QString kno, forshort, style, lx;
    QVector<int> qty;  // one per quantity column; 0 shows and stores empty
    int sum = 0;
    QString mai, logo;
    int pai = 0;
    QString tranForShort, tranType;
};

struct CrossTable {
    QStringList titles;  // size or colour names of the quantity columns
    QList<DetailRow> rows;
    int total() const;
    // "C1,C2,…" for the columns used
    QString fieldList() const;
};

// Rows by customer (short name, then code), style, then colour in the order
// the lines came (sizes by columns) or size in size order (colours by
// columns). Marks (shipping mark, label, hang tag) come from the first line of
// the same customer code and style that carries a shipping mark.
CrossTable crossTable(const QList<GatheredLine> &lines, const PivotSettings &s, const SizeOrder &sizes);

// The printout for n quantity columns: "MO_One10"/"MO_Sum10" up to ten,
// "MO_One"/"MO_Sum" followed by n above.
QString templateName(int columns, bool lxSum);

// Whether `style` is already one of the comma-joined codes of `idText`,
// compared as whole codes.
bool styleChosen(const QString &idText, const QString &style);

// A size list "S/M/L" split at "/", empty pieces dropped, trimmed.
QStringList splitSizes(const QString &list);

} // namespace modista::production

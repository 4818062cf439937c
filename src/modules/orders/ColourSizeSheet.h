#pragma once
#include "Money.h"

#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>

// Entering one style of an order as a table of colours by sizes, without a
// window: the lines of the style become the table, the typed table becomes
// added, changed and removed lines.
namespace modista::orders {

// An order line as the sheet sees it; `row` is its place in the work copy.
struct SheetLine {
    int row = -1;
    QString style, colour, size;
    qint64 qty = 0;
    Money price;
};

class ColourSizeSheet {
public:
    // The style's lines on this order fill the table. Rows: the colours of
    // those lines in line order, then `earlierColours`; columns: `sizes`,
    // then sizes those lines use that the list lacks.
    ColourSizeSheet(const QString &style, const QList<SheetLine> &lines, const QStringList &earlierColours,
                    const QStringList &sizes);

    QString style() const { return m_style; }
    const QStringList &colours() const { return m_colours; }
    const QStringList &sizes() const { return m_sizes; }
    // A row of the user's; false when the colour is empty or already there.
    bool addColour(const QString &colour);

    qint64 qty(const QString &colour, const QString &size) const;
    void setQty(const QString &colour, const QString &size, qint64 qty);
    qint64 colourTotal(const QString &colour) const;
    qint64 sizeTotal(const QString &size) const;
    qint64 total() const;

    struct Change {
        enum Kind { Add, Update, Remove } kind;
        int row = -1; // the line changed or removed; -1 for a new one
        QString colour, size;
        qint64 qty = 0;
        Money price; // of a new line
    };
    // What the table asks of `lines` (the same lines it was made from): a
    // cell that differs from its lines' total changes its first line (the
    // others of that cell go), 0 removes its lines, a new cell adds a line
    // at `price`. Lines of other styles are never touched.
    QList<Change> changes(const QList<SheetLine> &lines, const Money &price) const;

private:
    QString m_style;
    QStringList m_colours, m_sizes;
    QMap<QPair<QString, QString>, qint64> m_qty;
};

// The price new lines of `style` take: that of its first priced line on
// this order, else `lastPrice`.
Money sheetPrice(const QString &style, const QList<SheetLine> &lines, const Money &lastPrice);

} // namespace modista::orders

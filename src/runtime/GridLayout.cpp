#include "GridLayout.h"
#include "Database.h"
#include "PublicUnit.h"

#include <QHeaderView>
#include <QStyledItemDelegate>
#include <QTableView>

namespace modista {

namespace {

Qt::Alignment alignmentFor(const QString &word, bool *known)
{
    *known = true;
    if (word == QStringLiteral("左"))
        return Qt::AlignLeft | Qt::AlignVCenter;
    if (word == QStringLiteral("中"))
        return Qt::AlignCenter;
    if (word == QStringLiteral("右"))
        return Qt::AlignRight | Qt::AlignVCenter;
    *known = false;
    return {};
}

class ColumnDelegate : public QStyledItemDelegate {
public:
    ColumnDelegate(const GridColumn &col, int decimals, QObject *parent)
        : QStyledItemDelegate(parent), m_col(col), m_decimals(decimals)
    {
        m_alignment = alignmentFor(col.cellAlign, &m_hasAlignment);
        m_money = col.fieldName.compare(QLatin1String("FRMMONEY"), Qt::CaseInsensitive) == 0;
    }

    QString displayText(const QVariant &value, const QLocale &locale) const override
    {
        if (m_money && !value.isNull()) {
            bool ok = false;
            const double d = value.toDouble(&ok);
            if (ok)
                return QString::number(RoundDecimals(m_decimals, d), 'f', m_decimals);
        }
        return QStyledItemDelegate::displayText(value, locale);
    }

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override
    {
        if (m_col.readOnly)
            return nullptr;
        return QStyledItemDelegate::createEditor(parent, option, index);
    }

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        if (m_hasAlignment)
            option->displayAlignment = m_alignment;
        if (m_col.fontColor != QLatin1String("clWindowText"))
            option->palette.setColor(QPalette::Text, QColor(0, 0, 255));
    }

private:
    GridColumn m_col;
    int m_decimals;
    Qt::Alignment m_alignment;
    bool m_hasAlignment = false;
    bool m_money = false;
};

} // namespace

QList<GridColumn> loadGridLayout(Database &db, const QString &formNo, const QString &gridName)
{
    QList<GridColumn> out;
    QSqlQuery q = db.exec(QStringLiteral("select FieldName,MyTitle,MyWidth,TitleAlign,CAlign,VisibleYN,FontColor,ReadOnly "
                                         "from SysGrid where FormNO=? and GridName=? and VisibleYN=1 order by MyLineID"),
                          {formNo, gridName});
    while (q.next()) {
        GridColumn c;
        c.fieldName = q.value(0).toString().trimmed();
        c.title = q.value(1).toString();
        c.width = q.value(2).toInt();
        c.titleAlign = q.value(3).toString().trimmed();
        c.cellAlign = q.value(4).toString().trimmed();
        c.visible = q.value(5).toInt() != 0;
        c.fontColor = q.value(6).toString().trimmed();
        c.readOnly = q.value(7).toInt() != 0;
        out << c;
    }
    return out;
}

QString modelFieldName(QTableView *grid, int modelColumn)
{
    QAbstractItemModel *m = grid->model();
    const QVariant stored = m->headerData(modelColumn, Qt::Horizontal, kFieldNameRole);
    if (stored.isValid() && !stored.toString().isEmpty())
        return stored.toString();
    return m->headerData(modelColumn, Qt::Horizontal, Qt::DisplayRole).toString();
}

void applyGridColumns(const QList<GridColumn> &columns, bool showPrices, int decimals, QTableView *grid)
{
    QAbstractItemModel *m = grid->model();
    if (!m)
        return;
    QHeaderView *h = grid->horizontalHeader();
    const int count = m->columnCount();
    QStringList fields;
    for (int c = 0; c < count; ++c) {
        fields << modelFieldName(grid, c);
        m->setHeaderData(c, Qt::Horizontal, fields.last(), kFieldNameRole);
        h->setSectionHidden(c, true);
        if (auto *d = dynamic_cast<ColumnDelegate *>(grid->itemDelegateForColumn(c))) {
            grid->setItemDelegateForColumn(c, nullptr);
            d->deleteLater();
        }
    }
    int visual = 0;
    for (const GridColumn &col : columns) {
        const int c = fields.indexOf(QRegularExpression(QRegularExpression::anchoredPattern(QRegularExpression::escape(col.fieldName)),
                                                        QRegularExpression::CaseInsensitiveOption));
        if (c < 0)
            continue;
        h->moveSection(h->visualIndex(c), visual++);
        const QString upper = col.fieldName.toUpper();
        const bool price = upper == QLatin1String("FRMMONEY") || upper == QLatin1String("PRICE");
        h->setSectionHidden(c, !col.visible || (price && !showPrices));
        m->setHeaderData(c, Qt::Horizontal, col.title, Qt::DisplayRole);
        bool known = false;
        const Qt::Alignment a = alignmentFor(col.titleAlign, &known);
        if (known)
            m->setHeaderData(c, Qt::Horizontal, int(a), Qt::TextAlignmentRole);
        if (col.width > 0)
            grid->setColumnWidth(c, col.width);
        grid->setItemDelegateForColumn(c, new ColumnDelegate(col, decimals, grid));
    }
}

QList<GridColumn> ApplyGridLayout(Database &db, const QString &formNo, const QString &gridName, bool showPrices,
                                  int decimals, QTableView *grid)
{
    const QList<GridColumn> cols = loadGridLayout(db, formNo, gridName);
    applyGridColumns(cols, showPrices, decimals, grid);
    return cols;
}

} // namespace modista

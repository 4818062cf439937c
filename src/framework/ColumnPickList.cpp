/*
 * Puts a combo-box delegate on the grid column whose model field matches a given name, so editing
 * that cell offers a fixed list while still accepting typed text. The column is found by asking
 * modelFieldName for each model column in turn.
 */
#include "ColumnPickList.h"
#include "GridLayout.h"

#include <QComboBox>
#include <QStyledItemDelegate>
#include <QTableView>

namespace modista {

namespace {

class PickListDelegate : public QStyledItemDelegate {
public:
    PickListDelegate(const QStringList &items, QObject *parent) : QStyledItemDelegate(parent), m_items(items) {}
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        auto *box = new QComboBox(parent);
        // Editable so that any text may be typed. NoInsert keeps typed text out of the drop-down
        // list.
        box->setEditable(true);
        box->setInsertPolicy(QComboBox::NoInsert);
        // A blank first entry lets the clerk clear the cell by picking it.
        box->addItem(QString());
        box->addItems(m_items);
        return box;
    }
    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        static_cast<QComboBox *>(editor)->setCurrentText(index.data(Qt::EditRole).toString().trimmed());
    }
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        model->setData(index, static_cast<QComboBox *>(editor)->currentText().trimmed());
    }

private:
    QStringList m_items;
};

} // namespace

bool setColumnPickList(QTableView *grid, const QString &field, const QStringList &items)
{
    if (!grid || !grid->model())
        return false;
    for (int c = 0; c < grid->model()->columnCount(); ++c)
        if (modelFieldName(grid, c).compare(field, Qt::CaseInsensitive) == 0) {
            // The grid parents the delegate, so it is deleted with the grid. Only the first
            // matching column gets it.
            grid->setItemDelegateForColumn(c, new PickListDelegate(items, grid));
            return true;
        }
    return false;
}

} // namespace modista

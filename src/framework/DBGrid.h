#pragma once
#include <QTableView>

namespace modista {

// The data grid of the basic-data forms and pickers: a table view that can
// post or drop the cell being edited on the program's request.
class TDBGrid : public QTableView {
    Q_OBJECT
public:
    explicit TDBGrid(QWidget *parent = nullptr);
    bool isEditing() const { return state() == QAbstractItemView::EditingState; }
    // Writes the open cell editor into the model and closes it.
    void postEdit();
    // Closes the open cell editor without writing it.
    void cancelEdit();
    // Visible columns in screen order (model column numbers).
    QList<int> visibleColumns() const;
    void setReadOnly(bool readOnly);
    bool isReadOnly() const { return m_readOnly; }

private:
    QList<QWidget *> openEditors() const;
    bool m_readOnly = true;
};

} // namespace modista

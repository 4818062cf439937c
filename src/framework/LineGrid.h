#pragma once
#include <QTableView>
#include <functional>

namespace modista {

// Enter in a line grid: the next visible column, or past the last one a new
// line (made by `append`, which returns its row) at its first column. The
// line being left is posted first, so the form's line checks see it.
void walkLineGrid(QTableView *grid, const std::function<int()> &append);

// A grid over one line list of a form (a document's line set, a record's
// detail set). Enter walks it as the lines grid; Delete and the menu item
// "删除" remove the current line; typing, adding and removing only while
// the form is editing.
class LineGrid : public QTableView {
    Q_OBJECT
public:
    LineGrid(QAbstractItemModel *model, std::function<int()> append, std::function<void(int)> remove,
             QWidget *parent = nullptr);
    void setEditable(bool on);
    bool isEditable() const { return m_editable; }
    void enterKey();
    void removeCurrentLine();
    // The line grid `w` is, or whose cell editor it is.
    static LineGrid *holding(QWidget *w);

protected:
    void keyPressEvent(QKeyEvent *e) override;

private:
    std::function<int()> m_append;
    std::function<void(int)> m_remove;
    bool m_editable = false;
};

} // namespace modista

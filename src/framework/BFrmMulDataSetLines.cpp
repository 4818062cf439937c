// The document form's line-filling toolkit: typed codes and pick lists.
#include "BFrmMulDataSet.h"
#include "BFrmQry.h"
#include "LineFill.h"
#include "PickList.h"
#include "PubClass.h"

#include <QSqlTableModel>

namespace modista {

// pickInto asks the host for a module form with one of these FormIDs. The stock list is then also
// searched by warehouse through its Stor field.
const QString TBFrmMulDataSetForm::kMaterialListId = QStringLiteral("Stor050");
const QString TBFrmMulDataSetForm::kStockListId = QStringLiteral("Stor056");

namespace {

// Picked rows land in the line the pick started on while it has no name
// yet (a typed code the list did not know, say), then each in a new line.
class LinePickTarget : public PickTarget {
public:
    // m_row starts at the line the pick began on and moves to each line appendLine creates, so
    // only the first picked row can reuse an existing line.
    LinePickTarget(TBFrmMulDataSetForm &form, int row) : m_form(form), m_row(row) {}
    void appendRow(const QVariantMap &values) override
    {
        // An empty picked row, or a form with no line model, writes nothing and leaves m_row where
        // it was.
        if (values.isEmpty() || !m_form.DetailQuery)
            return;
        if (!unnamed(m_row))
            m_row = m_form.appendLine();
        m_form.writeLine(m_row, values);
    }

private:
    bool unnamed(int row) const
    {
        // An out-of-range row (including -1 when there is no current line) or a stored line marked
        // removed counts as named, so the pick goes to a new line.
        return row >= 0 && row < m_form.DetailQuery->rowCount() && !m_form.isRemoved(row)
               && m_form.lineValue(row, QStringLiteral("MateName")).toString().trimmed().isEmpty();
    }
    TBFrmMulDataSetForm &m_form;
    int m_row;
};

} // namespace

void TBFrmMulDataSetForm::writeLine(int row, const QVariantMap &values)
{
    // A row outside the line model is ignored without a message.
    if (!DetailQuery || row < 0 || row >= DetailQuery->rowCount())
        return;
    // The flag is raised around the writes so modules reading fillingLine() skip their reactions
    // to typed values. The sums are recomputed once, after every field is written.
    m_fillingLine = true;
    for (auto it = values.constBegin(); it != values.constEnd(); ++it)
        setLineValue(row, it.key(), it.value());
    m_fillingLine = false;
    refreshSums();
}

bool TBFrmMulDataSetForm::FillProductLine(const QString &code, int row)
{
    if (row < 0)
        row = currentLine();
    QVariantMap line;
    // An empty code, a database failure (guarded reports LoadFailed and yields false) or no single
    // matching style all return false, and the line is left untouched.
    if (code.trimmed().isEmpty() || !guarded([&] { line = lines::productLine(db(), code); }, Msg::LoadFailed)
        || line.isEmpty())
        return false;
    writeLine(row, line);
    return true;
}

void TBFrmMulDataSetForm::FillMaterialLine(const QString &code, int row)
{
    if (row < 0)
        row = currentLine();
    QVariantMap line;
    // A database failure stops here. An empty result means the code is unknown, and the flow falls
    // through to the pick list.
    if (code.trimmed().isEmpty() || !guarded([&] { line = lines::materialLine(db(), code); }, Msg::LoadFailed))
        return;
    if (!line.isEmpty()) {
        writeLine(row, line);
        return;
    }
    // the list opens once the typed code has reached the line
    QMetaObject::invokeMethod(this, [this, row] { SelectMaterial(row); }, Qt::QueuedConnection);
}

void TBFrmMulDataSetForm::FillStockLine(const QString &code, const QString &stor, int row, int mode)
{
    if (row < 0)
        row = currentLine();
    QVariantMap line;
    // This follows FillMaterialLine's flow, passing the warehouse and mode to stockLine. An
    // unknown code queues SelectStock for the same row and mode.
    if (code.trimmed().isEmpty() || !guarded([&] { line = lines::stockLine(db(), code, stor, mode); }, Msg::LoadFailed))
        return;
    if (!line.isEmpty()) {
        writeLine(row, line);
        return;
    }
    QMetaObject::invokeMethod(this, [this, stor, row, mode] { SelectStock(stor, row, mode); }, Qt::QueuedConnection);
}

void TBFrmMulDataSetForm::SelectMaterial(int row)
{
    // Mode 4, the same default FillStockLine uses. No warehouse search is applied.
    pickInto(kMaterialListId, row, 4, {});
}

void TBFrmMulDataSetForm::SelectStock(const QString &stor, int row, int mode)
{
    // A blank warehouse shows ChooseWarehouse instead of opening an unsearched stock list.
    if (stor.trimmed().isEmpty()) {
        ShowMsg(Msg::ChooseWarehouse);
        return;
    }
    pickInto(kStockListId, row, mode, stor.trimmed());
}

void TBFrmMulDataSetForm::pickInto(const QString &listId, int row, int mode, const QString &stor)
{
    // In browse mode, or without a line model, no list opens.
    if (m_browse || !DetailQuery)
        return;
    // The list is owned here and destroyed when pickInto returns. A form that is not a
    // TBaseQryForm is dropped without a message.
    std::unique_ptr<QWidget> made(host().makeModuleForm(listId));
    auto *list = qobject_cast<TBaseQryForm *>(made.get());
    if (!list)
        return;
    // The target lives in this stack frame, and rows picked in runPickList arrive through its
    // appendRow.
    LinePickTarget target(*this, row);
    list->SetQueryMode(mode);
    list->SetTargetDataSet(&target);
    if (!stor.isEmpty())
        list->searchFor(QStringLiteral("Stor"), stor);
    runPickList(*list);
}

} // namespace modista

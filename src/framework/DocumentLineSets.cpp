// The document form's further line tables (line sets): each a model over its
// work table, flushed with the header and lines before the engine saves.
#include "BFrmMulDataSet.h"
#include "LineGrid.h"
#include "PubClass.h"

#include <QGroupBox>
#include <QLabel>
#include <QSqlError>
#include <QSqlRecord>
#include <QSqlTableModel>
#include <QVBoxLayout>

namespace modista {

namespace {

bool removedRow(const QSqlTableModel *m, int row)
{
    // a stored row deleted on screen stays in the model, marked, until submitted
    return m->headerData(row, Qt::Vertical).toString() == QLatin1String("!");
}

// Nothing typed but what the form fills itself.
bool blankRow(const QSqlTableModel *m, int row)
{
    // the record knows a null from a zero
    const QSqlRecord rec = m->record(row);
    for (int c = 0; c < rec.count(); ++c) {
        const QString name = rec.fieldName(c).toUpper();
        if (name == QLatin1String("SNO") || name == QLatin1String("LINEID"))
            continue;
        if (!rec.isNull(c) && !rec.value(c).toString().trimmed().isEmpty())
            return false;
    }
    return true;
}

} // namespace

QSqlTableModel *TBFrmMulDataSetForm::addLineSet(const QString &table)
{
    // without a work store the form has already said why; the set stays empty
    if (m_engine) {
        m_engine->addLineSet(table);
        // a document left in the work table by an earlier run is not this one
        pub().BaseAccDB().clear(table);
    }
    auto *model = new QSqlTableModel(this, pub().BaseAccDB().db().handle());
    model->setTable(checkedIdentifier(table));
    model->setEditStrategy(QSqlTableModel::OnManualSubmit);
    const int lineCol = model->fieldIndex(QStringLiteral("LineID"));
    if (lineCol >= 0)
        model->setSort(lineCol, Qt::AscendingOrder);
    model->select();
    m_lineSets.append({model, nullptr, {}});
    return model;
}

QSqlTableModel *TBFrmMulDataSetForm::lineSet(const QString &table) const
{
    for (const LineSetView &v : m_lineSets)
        if (v.model->tableName().compare(table, Qt::CaseInsensitive) == 0)
            return v.model;
    return nullptr;
}

LineGrid *TBFrmMulDataSetForm::addLineSetGrid(const QString &table, const QString &title, const QString &gridName)
{
    QSqlTableModel *model = lineSet(table);
    if (!model)
        return nullptr;
    auto *box = new QGroupBox(title, this);
    box->setObjectName(table + QStringLiteral("Box"));
    auto *grid = new LineGrid(
        model, [this, table] { return appendLineSetRow(table); },
        [model](int row) { model->removeRow(row); }, box);
    grid->setObjectName(table + QStringLiteral("Grid"));
    grid->setAccessibleName(title);
    (new QVBoxLayout(box))->addWidget(grid);
    // under the lines, above their totals
    body()->insertWidget(body()->indexOf(SumLabel), box, 1);
    for (LineSetView &v : m_lineSets)
        if (v.model == model) {
            v.grid = grid;
            v.gridName = gridName;
        }
    if (!gridName.isEmpty())
        LoadGridLayout(gridName, grid);
    grid->setEditable(!m_browse);
    return grid;
}

int TBFrmMulDataSetForm::appendLineSetRow(const QString &table)
{
    QSqlTableModel *model = lineSet(table);
    if (!model)
        return -1;
    const int row = model->rowCount();
    model->insertRow(row);
    const int lineCol = model->fieldIndex(QStringLiteral("LineID"));
    if (lineCol >= 0) {
        int last = 0;
        for (int r = 0; r < row; ++r)
            last = std::max(last, model->data(model->index(r, lineCol)).toInt());
        model->setData(model->index(row, lineCol), last + 1);
    }
    if (!SNO.isEmpty())
        model->setData(model->index(row, model->fieldIndex(QStringLiteral("SNO"))), SNO);
    return row;
}

void TBFrmMulDataSetForm::selectLineSets()
{
    for (const LineSetView &v : std::as_const(m_lineSets))
        v.model->select();
}

bool TBFrmMulDataSetForm::submitLineSets()
{
    for (const LineSetView &v : std::as_const(m_lineSets)) {
        for (int row = v.model->rowCount() - 1; row >= 0; --row)
            if (!removedRow(v.model, row) && blankRow(v.model, row))
                v.model->removeRow(row);
        // numbered 1..n in the order shown, as the lines are
        const int lineCol = v.model->fieldIndex(QStringLiteral("LineID"));
        int line = 0;
        for (int row = 0; lineCol >= 0 && row < v.model->rowCount(); ++row)
            if (!removedRow(v.model, row))
                v.model->setData(v.model->index(row, lineCol), ++line);
        if (!v.model->submitAll())
            return false;
    }
    return true;
}

QString TBFrmMulDataSetForm::lineSetErrors() const
{
    QString out;
    for (const LineSetView &v : m_lineSets)
        out += v.model->lastError().text();
    return out;
}

} // namespace modista

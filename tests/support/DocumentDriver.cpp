/*
 * Drives a header-and-lines form the way a person would: New, then header values and line cells
 * typed in, then Save, reading the form's SNO afterwards.
 */
#include "DocumentDriver.h"
#include "BFrmMulDataSet.h"

#include <QAction>
#include <QSqlTableModel>

namespace modista::test {

QString DocumentDriver::saveNew(const DocumentDraft &draft)
{
    m_form.act.FileNew->trigger();
    fill(draft);
    m_form.act.FileSave->trigger();
    return m_form.SNO;
}

void DocumentDriver::fill(const DocumentDraft &draft, int firstLine)
{
    for (const auto &[field, value] : draft.header)
        m_form.setMasterValue(field, value);
    int row = firstLine;
    for (const QVariantList &line : draft.lines) {
        // appendLine is called only for a target row at or past the detail query's row count, so
        // rows already there are overwritten from firstLine on.
        if (row >= m_form.DetailQuery->rowCount())
            m_form.appendLine();
        // Values past the named columns are dropped, and null values leave the form's cell
        // untouched.
        for (int c = 0; c < line.size() && c < draft.columns.size(); ++c)
            if (!line[c].isNull())
                m_form.setLineValue(row, draft.columns[c], line[c]);
        ++row;
    }
}

} // namespace modista::test

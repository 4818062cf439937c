/*
 * Builds an area's FormInfo rows, grid layout rows and list printouts from Column values. Column's
 * helpers return modified copies, so one column list can be declared once and reused. Forms
 * appends to the ModuleDef it holds: form and document layer their settings on top of dialog,
 * while list and dictionary combine a form with its grid rows.
 */
#include "ModuleKit.h"
#include "PrintingModule.h"

namespace modista {

QString noCaseUniqueIndex(const QString &table, const QString &column)
{
    // For table Color and column ID this gives "CREATE UNIQUE INDEX Color_ID_NoCase ON Color
    // (lower(ID))".
    return QStringLiteral("CREATE UNIQUE INDEX %1_%2_NoCase ON %1 (lower(%2))").arg(table, column);
}

} // namespace modista

namespace modista::kit {

Column Column::ro() const
{
    Column c = *this;
    c.readOnly = true;
    return c;
}

Column Column::sum() const
{
    Column c = *this;
    c.total = true;
    return c;
}

bool Column::numeric() const
{
    return kind == Kind::Quantity || kind == Kind::Price || kind == Kind::Money;
}

QString Column::cellAlign() const
{
    return numeric() ? QStringLiteral("右") : QString();
}

report::PlainListColumn Column::printed() const
{
    report::PlainListColumn p;
    p.field = field;
    p.title = title;
    // A grid width of 100 prints as 25.
    p.width = width / 4.0;
    p.total = total;
    // Quantity, text and date columns get no format and print as the query returns them.
    p.format = kind == Kind::Price ? QStringLiteral("0.00") : kind == Kind::Money ? QStringLiteral("#,##0.00") : QString();
    p.rightAlign = numeric();
    return p;
}

Column text(const QString &field, const QString &title, int width)
{
    return {field, title, width, Kind::Text};
}

Column date(const QString &field, const QString &title, int width)
{
    return {field, title, width, Kind::Date};
}

Column qty(const QString &field, const QString &title, int width)
{
    return {field, title, width, Kind::Quantity};
}

Column price(const QString &field, const QString &title, int width)
{
    return {field, title, width, Kind::Price};
}

Column money(const QString &field, const QString &title, int width)
{
    return {field, title, width, Kind::Money};
}

FormInfoRow &Forms::dialog(const QString &formId, const QString &caption)
{
    FormInfoRow f;
    f.FormID = formId;
    f.FormName = f.Caption = caption;
    f.EName = formId;
    f.LeiXing = m_category;
    m_module.forms << f;
    // The reference points into the list, so appending another form may move it.
    return m_module.forms.last();
}

FormInfoRow &Forms::form(const QString &formId, const QString &caption, const QString &table, const QString &lines)
{
    FormInfoRow &f = dialog(formId, caption);
    f.TBName1 = table;
    f.TBName2 = lines;
    f.Grid1 = QStringLiteral("DataGrid");
    return f;
}

FormInfoRow &Forms::document(const QString &formId, const QString &caption, const QString &head,
                             const QString &lines, const QString &prefix, Numbering numbering)
{
    FormInfoRow &f = form(formId, caption, head, lines);
    // The enum values 1 to 4 are the XNOStyle cases that nextDocumentNumber handles.
    f.XNOStyle = int(numbering);
    f.XNO = prefix;
    f.XNOBegin = QStringLiteral("1");
    // With start "1" and length 3, the first number of a period ends in "001".
    f.XNOLength = 3;
    f.LoadStyle = QStringLiteral("1,1");
    return f;
}

void Forms::grid(const QString &formId, const Columns &columns, const QString &gridName)
{
    // One SysGrid row is added per column, in the order given.
    for (const Column &c : columns) {
        SysGridRow g;
        g.formNo = formId;
        g.gridName = gridName;
        g.fieldName = c.field;
        g.title = c.title;
        g.width = c.width;
        g.readOnly = c.readOnly;
        g.cellAlign = c.cellAlign();
        m_module.grids << g;
    }
}

void Forms::list(const QString &formId, const QString &caption, const QString &view, const Columns &columns)
{
    form(formId, caption, view);
    Columns shown;
    QVector<report::PlainListColumn> printed;
    for (const Column &c : columns) {
        // Every list column is made read-only in the grid, whatever its own flag; the printout
        // takes the columns as given.
        shown << c.ro();
        printed << c.printed();
    }
    grid(formId, shown);
    m_module.templates << listTemplateRow(formId, caption, printed);
}

void Forms::dictionary(const QString &formId, const QString &caption, const QString &table,
                       const Columns &columns)
{
    form(formId, caption, table);
    // Unlike list, a dictionary grid keeps each column's own readOnly flag and gets no printout.
    grid(formId, columns);
}

} // namespace modista::kit

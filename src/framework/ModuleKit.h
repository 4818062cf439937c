#pragma once
#include "ModuleCatalog.h"
#include "PlainListTemplate.h"

namespace modista {

// A case-blind unique index on a text column, so that the server itself
// refuses a code that differs from another only in case.
QString noCaseUniqueIndex(const QString &table, const QString &column);

} // namespace modista

// Declaring an area's forms: their FormInfo rows, grid layouts and default
// list printouts, from columns that say what they hold.
namespace modista::kit {

// Numbers (quantity, price, money) stand right in the grid and on paper;
// price and money print with two decimals, money grouped in thousands.
enum class Kind { Text, Date, Quantity, Price, Money };

struct Column {
    QString field, title;
    int width = 100; // grid pixels; a printed list gives the column width / 4 mm
    Kind kind = Kind::Text;
    bool readOnly = false;
    bool total = false; // summed at the foot of a printed list

    Column ro() const;
    Column sum() const;

    bool numeric() const;
    QString cellAlign() const; // SysGrid.CAlign: empty keeps the grid's default
    report::PlainListColumn printed() const;
};
using Columns = QList<Column>;

Column text(const QString &field, const QString &title, int width);
// printed as the query returns it
Column date(const QString &field, const QString &title, int width);
Column qty(const QString &field, const QString &title, int width);
Column price(const QString &field, const QString &title, int width);
Column money(const QString &field, const QString &title, int width);

// How a document's next number is made (see nextDocumentNumber).
enum class Numbering { Running = 1, Daily, Monthly, Yearly };

// An area's declarations into its ModuleDef, all under one rights category
// (FormInfo.LeiXing). The FormInfoRow references stay valid only until the
// next declaration; they are for the odd setting (YN, Style, Caption).
class Forms {
public:
    Forms(ModuleDef &module, const QString &category) : m_module(module), m_category(category) {}

    // A form whose data grid ("DataGrid") shows `table`, and `lines` below it.
    FormInfoRow &form(const QString &formId, const QString &caption, const QString &table = {},
                      const QString &lines = {});
    // A form without a data grid of its own.
    FormInfoRow &dialog(const QString &formId, const QString &caption);
    // A numbered header-and-lines document: prefix, then the date as
    // `numbering` says, then a running number of three digits from 1.
    FormInfoRow &document(const QString &formId, const QString &caption, const QString &head, const QString &lines,
                          const QString &prefix, Numbering numbering = Numbering::Daily);
    void grid(const QString &formId, const Columns &columns, const QString &gridName = QStringLiteral("DataGrid"));
    // A read-only list over `view`: its form, grid and default printout, a
    // ruled table of the same columns titled `caption`.
    void list(const QString &formId, const QString &caption, const QString &view, const Columns &columns);
    // A name list the main window edits in place: the form over `table`
    // (FormName and Caption the menu caption) and its grid.
    void dictionary(const QString &formId, const QString &caption, const QString &table,
                    const Columns &columns);

private:
    ModuleDef &m_module;
    QString m_category;
};

} // namespace modista::kit

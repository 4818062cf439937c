/*
 * Gives the report renderer row-and-field access to tabular data behind one abstract interface.
 * There are two concrete sources: an in-memory table, and an adapter over a Qt item model. Lookups
 * by name go through a case-insensitive search of the field list and then the index-based virtual.
 * writeCsv walks any source the same way to export it.
 */
#include "ReportDataSource.h"

#include "ReportExpression.h"

#include <QAbstractItemModel>
#include <QIODevice>

namespace modista::report {

ReportDataSource::~ReportDataSource() = default;

// fieldNames() is rebuilt on each call, so a name lookup costs a full header scan. If two fields
// differ only in case, the first one wins.
int ReportDataSource::fieldIndex(const QString &name) const {
    const QStringList names = fieldNames();
    for (int i = 0; i < names.size(); ++i)
        if (names[i].compare(name, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

// An unknown field name gives an invalid QVariant rather than an error.
QVariant ReportDataSource::value(int row, const QString &field) const {
    const int f = fieldIndex(field);
    return f < 0 ? QVariant() : value(row, f);
}

QVariant TableDataSource::value(int row, int field) const {
    // A row out of range, or a row shorter than the field list, yields an invalid QVariant, so
    // ragged rows are allowed.
    if (row < 0 || row >= m_rows.size()) return {};
    const QVariantList &r = m_rows[row];
    return field >= 0 && field < r.size() ? r[field] : QVariant();
}

ItemModelDataSource::ItemModelDataSource(QAbstractItemModel *model) : m_model(model) {}

void ItemModelDataSource::fetchAll() const {
    // The flag is set before the loop, so each data source fetches only once, even if the model
    // gains more rows later. fieldNames() does not trigger fetching.
    if (m_fetched || !m_model) return;
    m_fetched = true;
    while (m_model->canFetchMore(QModelIndex())) m_model->fetchMore(QModelIndex());
}

int ItemModelDataSource::rowCount() const {
    fetchAll();
    return m_model ? m_model->rowCount() : 0;
}

QStringList ItemModelDataSource::fieldNames() const {
    QStringList names;
    if (!m_model) return names;
    for (int c = 0; c < m_model->columnCount(); ++c) {
        QString n = m_model->headerData(c, Qt::Horizontal, kFieldNameRole).toString();
        if (n.isEmpty()) n = m_model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        names.append(n);
    }
    return names;
}

QVariant ItemModelDataSource::value(int row, int field) const {
    if (!m_model) return {};
    fetchAll();
    // EditRole keeps the raw typed value rather than the grid's display text.
    return m_model->data(m_model->index(row, field), Qt::EditRole);
}

bool writeCsv(const ReportDataSource &source, QIODevice *out) {
    // A cell is quoted only when it holds a comma, a quote or a line break, and inner quotes are
    // doubled: a"b becomes "a""b".
    auto cell = [](QString s) {
        if (s.contains(',') || s.contains('"') || s.contains('\n') || s.contains('\r')) {
            s.replace('"', QStringLiteral("\"\""));
            s = '"' + s + '"';
        }
        return s;
    };
    // The whole file is built in memory and written at once, header first, with CRLF line ends.
    // Values pass through formatValue with no format.
    QByteArray data("\xEF\xBB\xBF");
    const QStringList fields = source.fieldNames();
    QStringList line;
    for (const auto &f : fields) line << cell(f);
    data += line.join(',').toUtf8() + "\r\n";
    for (int r = 0; r < source.rowCount(); ++r) {
        line.clear();
        for (int f = 0; f < fields.size(); ++f) line << cell(formatValue(source.value(r, f), {}));
        data += line.join(',').toUtf8() + "\r\n";
    }
    // Succeeds only if every byte was written.
    return out->write(data) == data.size();
}

}  // namespace modista::report

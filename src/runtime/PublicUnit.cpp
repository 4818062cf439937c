/*
 * Collects shared helpers: decimal rounding done on the text of a double, small formatters, the
 * next running number of a prefixed code, and filling combo and list boxes from a query.
 * DBComboLink keeps a combo box and one model cell in step in both directions. It uses a flag so
 * that its own display changes are not written back. FillDBComboBox refills a box and replaces its
 * link. ActionWords reads the log's action words from the language file.
 */
#include "PublicUnit.h"
#include "Database.h"
#include "IniFile.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <cmath>

namespace modista {

double RoundDecimals(int decimals, double value)
{
    const bool negative = value < 0;
    const double v = std::fabs(value);
    // Fifteen significant digits drop the binary noise, so 1.005 prints as "1.005". A value that
    // would print in exponent form is written out in fixed notation with trailing zeros removed.
    QString text = QString::number(v, 'g', 15);
    if (text.contains(QLatin1Char('e'), Qt::CaseInsensitive)) {
        text = QString::number(v, 'f', 15);
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    const int dot = text.indexOf(QLatin1Char('.'));
    if (dot < 0)
        return value;
    const QString intDigits = text.left(dot);
    // Only one digit past the wanted places is kept; if the fraction is no longer than decimals,
    // the value already fits and is returned unchanged.
    const QString frac = text.mid(dot + 1).left(std::max(decimals, 0) + 1);
    if (frac.size() <= decimals)
        return value;
    const int decider = frac.at(std::max(decimals, 0)).digitValue();
    double result;
    // With no places, negative counts included, the first fraction digit decides between the whole
    // part and one more.
    if (decimals <= 0) {
        const double i = intDigits.toDouble();
        result = decider >= 5 ? i + 1 : i;
    } else {
        // Work on the digits as one integer so the increment adds no binary error.
        const QString digits = intDigits + frac.left(decimals);
        qulonglong n = digits.toULongLong();
        if (decider >= 5)
            ++n;
        // Example: 1.005 to two places gives digits "100", the decider 5 makes 101, and the dot
        // goes back in two from the end: 1.01. Padding to decimals+1 keeps a leading zero, so 0.05
        // to one place gives "01" and then 0.1.
        QString s = QString::number(n).rightJustified(decimals + 1, QLatin1Char('0'));
        s.insert(s.size() - decimals, QLatin1Char('.'));
        result = s.toDouble();
    }
    return negative ? -result : result;
}

QString MakeDecimalFormat(int decimals)
{
    if (decimals <= 0)
        return QStringLiteral("0");
    return QStringLiteral("0.") + QString(decimals, QLatin1Char('0'));
}

QString DateToText(const QDate &date)
{
    return date.toString(QStringLiteral("yyyy-MM-dd"));
}

QString ZeroPad(long long number, int width)
{
    QString s = QString::number(number);
    // A number already as wide as width comes back unchanged.
    while (s.size() < width)
        s.prepend(QLatin1Char('0'));
    return s;
}

QStringList SplitText(const QString &text, QChar separator)
{
    return text.split(separator, Qt::SkipEmptyParts);
}

int NextSerial(Database &db, const QString &table, const QString &column, const QString &prefix)
{
    const QString t = checkedIdentifier(table);
    const QString c = checkedIdentifier(column);
    // substr instead of LIKE: a prefix holding % or _ must not act as a pattern
    const QVariant max = db.scalar(QStringLiteral("select max(%1) from %2 where substr(%1, 1, %3) = ?")
                                       .arg(c, t)
                                       .arg(prefix.size()),
                                   {prefix});
    const QString m = max.toString();
    if (max.isNull() || m.isEmpty())
        return 1;
    bool ok = false;
    // Example: with prefix "AB" and maximum "AB000041", the six characters "000041" give 41 and
    // the result is 42.
    const int n = m.mid(prefix.size(), 6).trimmed().toInt(&ok);
    if (!ok)
        throw DbError(QStringLiteral("流水号“%1”不是数字").arg(m));
    return n + 1;
}

void FillComboBox(Database &db, const QString &sql, QComboBox *combo, const QVariantList &params)
{
    QSqlQuery q = db.exec(sql, params);
    // The box is cleared only after the query has run, so if exec throws, the old items stay.
    combo->clear();
    while (q.next())
        combo->addItem(q.value(0).toString());
}

void FillComboBox(QComboBox *combo, const QStringList &items)
{
    combo->clear();
    combo->addItems(items);
}

void FillListBox(Database &db, const QString &sql, QListWidget *list, const QVariantList &params)
{
    QSqlQuery q = db.exec(sql, params);
    list->clear();
    while (q.next())
        list->addItem(q.value(0).toString());
}

static int columnOf(const QAbstractItemModel *model, const QString &field)
{
    // A query model is searched by the field names of its record, any other model by header title
    // ignoring case; -1 when nothing matches.
    if (const auto *sql = qobject_cast<const QSqlQueryModel *>(model))
        return sql->record().indexOf(field);
    for (int c = 0; c < model->columnCount(); ++c)
        if (model->headerData(c, Qt::Horizontal).toString().compare(field, Qt::CaseInsensitive) == 0)
            return c;
    return -1;
}

// The link is a child of the combo and is destroyed with it; every connection uses the link as
// context, so none outlives it.
DBComboLink::DBComboLink(QComboBox *combo, QAbstractItemModel *model, const QString &field, int row)
    : QObject(combo), m_combo(combo), m_model(model), m_column(model ? columnOf(model, field) : -1), m_row(row)
{
    if (model) {
        connect(model, &QAbstractItemModel::dataChanged, this,
                [this](const QModelIndex &from, const QModelIndex &to) {
                    // Only a change whose range covers this row and this column refreshes the box.
                    if (from.row() <= m_row && m_row <= to.row() && from.column() <= m_column && m_column <= to.column())
                        showValue();
                });
        // rows read again, added or taken away may move another value under the row
        const auto show = [this] { showValue(); };
        connect(model, &QAbstractItemModel::modelReset, this, show);
        connect(model, &QAbstractItemModel::layoutChanged, this, show);
        connect(model, &QAbstractItemModel::rowsInserted, this, show);
        connect(model, &QAbstractItemModel::rowsRemoved, this, show);
    }
    connect(combo, &QComboBox::activated, this, [this](int index) { writeBack(m_combo->itemText(index)); });
    if (QLineEdit *edit = combo->lineEdit())
        connect(edit, &QLineEdit::editingFinished, this, [this] { writeBack(m_combo->currentText()); });
    showValue();
}

QModelIndex DBComboLink::cell() const
{
    // There is no cell when the model has been destroyed, the field was not found, or the row lies
    // outside the model.
    if (!m_model || m_column < 0 || m_row < 0 || m_row >= m_model->rowCount())
        return {};
    return m_model->index(m_row, m_column);
}

void DBComboLink::setRow(int row)
{
    m_row = row;
    showValue();
}

void DBComboLink::showValue()
{
    const QModelIndex i = cell();
    const QString value = i.isValid() ? i.data(Qt::EditRole).toString().trimmed() : QString();
    // m_showing marks the display as programmatic, so signals the box emits meanwhile write
    // nothing back.
    m_showing = true;
    // findText gives -1 for a value not in the list, which leaves the box with no selection; an
    // editable box still shows the text.
    m_combo->setCurrentIndex(value.isEmpty() ? -1 : m_combo->findText(value));
    if (m_combo->isEditable())
        m_combo->setEditText(value);
    m_showing = false;
}

void DBComboLink::writeBack(const QString &text)
{
    const QModelIndex i = cell();
    // Nothing is written while showing, without a cell, or when the trimmed stored value already
    // equals the text.
    if (m_showing || !i.isValid() || i.data(Qt::EditRole).toString().trimmed() == text)
        return;
    // a row that refuses the value shows what it holds
    if (!m_model->setData(i, text))
        showValue();
}

DBComboLink *FillDBComboBox(Database &db, const QString &sql, QComboBox *combo, QAbstractItemModel *model,
                            const QString &field, int row, const QVariantList &params)
{
    // Any earlier link on the box is deleted first, so two links never write from one box.
    delete combo->findChild<DBComboLink *>(QString(), Qt::FindDirectChildrenOnly);
    FillComboBox(db, sql, combo, params);
    return new DBComboLink(combo, model, field, row);
}

ActionWords ActionWords::fromLanguageFile(const QString &path)
{
    ActionWords w;
    const IniFile ini = IniFile::load(path);
    const QString sec = QStringLiteral("UserAction");
    // Each field's default text is passed both as the key and as the fallback, so a missing file
    // or key keeps the default.
    auto read = [&](QString &field) { field = ini.value(sec, field, field); };
    read(w.add);
    read(w.modify);
    read(w.print);
    read(w.shenHe);
    read(w.reShenHe);
    read(w.designPrint);
    read(w.admGrid);
    read(w.exportGrid);
    read(w.remove);
    read(w.closing);
    read(w.reClosing);
    read(w.clear);
    return w;
}

} // namespace modista

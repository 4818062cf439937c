#include "PublicUnit.h"
#include "Database.h"
#include "IniFile.h"

#include <QComboBox>
#include <QListWidget>
#include <cmath>

namespace modista {

double RoundDecimals(int decimals, double value)
{
    const bool negative = value < 0;
    const double v = std::fabs(value);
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
    const QString frac = text.mid(dot + 1).left(std::max(decimals, 0) + 1);
    if (frac.size() <= decimals)
        return value;
    const int decider = frac.at(std::max(decimals, 0)).digitValue();
    double result;
    if (decimals <= 0) {
        const double i = intDigits.toDouble();
        result = decider >= 5 ? i + 1 : i;
    } else {
        // Work on the digits as one integer so the increment adds no binary error.
        const QString digits = intDigits + frac.left(decimals);
        qulonglong n = digits.toULongLong();
        if (decider >= 5)
            ++n;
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
    const int n = m.mid(prefix.size(), 6).trimmed().toInt(&ok);
    if (!ok)
        throw DbError(QStringLiteral("流水号“%1”不是数字").arg(m));
    return n + 1;
}

void FillComboBox(Database &db, const QString &sql, QComboBox *combo, const QVariantList &params)
{
    QSqlQuery q = db.exec(sql, params);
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

ActionWords ActionWords::fromLanguageFile(const QString &path)
{
    ActionWords w;
    const IniFile ini = IniFile::load(path);
    const QString sec = QStringLiteral("UserAction");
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

#pragma once
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariantList>

class QComboBox;
class QListWidget;

namespace modista {

class Database;
class IniFile;

// Rounds half away from zero on the 15-digit decimal text of the value, so
// 1.005 to two places is 1.01 although its binary double is below 1.005.
double RoundDecimals(int decimals, double value);
QString MakeDecimalFormat(int decimals);
QString DateToText(const QDate &date);
QString ZeroPad(long long number, int width);
// Pieces as they are, empty ones dropped.
QStringList SplitText(const QString &text, QChar separator);
// Next running number after the largest value of `column` starting with
// `prefix`: the six characters after the prefix plus one; 1 when none.
// Throws DbError when those characters are not a number.
int NextSerial(Database &db, const QString &table, const QString &column, const QString &prefix);

// Fills a list from the first column of a query; the statement is the
// caller's constant text, values are bound.
void FillComboBox(Database &db, const QString &sql, QComboBox *combo, const QVariantList &params = {});
void FillComboBox(QComboBox *combo, const QStringList &items);
void FillListBox(Database &db, const QString &sql, QListWidget *list, const QVariantList &params = {});

struct StatusWords {
    QString notAudited = QStringLiteral("未审核");
    QString audited = QStringLiteral("已审核");
    QString posted = QStringLiteral("已过帐");
    QString normal = QStringLiteral("正常");
    QString urgent = QStringLiteral("加急");
    QString frozen = QStringLiteral("冻结");
    QString cancelled = QStringLiteral("取消");
    QString closed = QStringLiteral("结单");
    QString unaudited = QStringLiteral("反审核");
};

// Operation-log action words: section UserAction of Language.ini, each key
// being its own default.
struct ActionWords {
    QString add = QStringLiteral("Add");
    QString modify = QStringLiteral("Modify");
    QString print = QStringLiteral("Print");
    QString shenHe = QStringLiteral("ShenHe");
    QString reShenHe = QStringLiteral("ReShenHe");
    QString designPrint = QStringLiteral("DesignPrint");
    QString admGrid = QStringLiteral("AdmGrid");
    QString exportGrid = QStringLiteral("Export");
    QString remove = QStringLiteral("Delete");
    // the operation windows': a period closed, its closing reversed, balances cleared
    QString closing = QStringLiteral("Closing");
    QString reClosing = QStringLiteral("ReClosing");
    QString clear = QStringLiteral("Clear");

    static ActionWords fromLanguageFile(const QString &path);
};

} // namespace modista

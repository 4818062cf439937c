#pragma once
#include <QDate>
#include <QModelIndex>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantList>

class QAbstractItemModel;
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

// A combo box kept in step with one field of one model row: it shows the
// row's value whenever the model changes it, and what the user chooses (or
// types, in an editable box) is written back to the row.
class DBComboLink : public QObject {
    Q_OBJECT
public:
    // `field` is a column of a QSqlQueryModel's record, else a header title
    // of the model. Owned by the combo.
    DBComboLink(QComboBox *combo, QAbstractItemModel *model, const QString &field, int row = 0);
    int column() const { return m_column; }
    int row() const { return m_row; }
    // Follows another row, showing its value.
    void setRow(int row);
    // Shows the row's value; blank when the row or the field is missing.
    void showValue();

private:
    void writeBack(const QString &text);
    QModelIndex cell() const;
    QComboBox *m_combo;
    QPointer<QAbstractItemModel> m_model;
    int m_column = -1;
    int m_row = 0;
    bool m_showing = false;
};

// FillComboBox, then the box tied to `field` of row `row` of `model` (a link
// made before on the box is replaced). Throws DbError.
DBComboLink *FillDBComboBox(Database &db, const QString &sql, QComboBox *combo, QAbstractItemModel *model,
                            const QString &field, int row = 0, const QVariantList &params = {});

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

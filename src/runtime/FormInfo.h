#pragma once
#include <QString>

namespace modista {

class Database;

// Snapshot of one FormInfo row, read when a module form is created.
class TFormInfo {
public:
    virtual ~TFormInfo() = default;
    QString FormID, TBName1, TBName2, Grid1, Grid2, Caption, XNO, XNOBegin, LoadStyle;
    int XNOStyle = 0, XNOLength = 0, fPro = 0, DengJi = 0, Style = 0, PointLength = 2;
    QString ProName;
    QString MasterFields, DetailFields;
};

class TFrmInfo : public TFormInfo {
public:
    TFrmInfo() = default;
    // No row: empty texts, zero numbers, two decimals.
    TFrmInfo(Database &db, const QString &formId);
};

// The user's six action flags on one module; all false without a QX row.
class TFormPower {
public:
    virtual ~TFormPower() = default;
    bool NewYN = false, EditYN = false, PrintYN = false, ExportYN = false, ControlYN = false, ShenHeYN = false;
};

class TFPower : public TFormPower {
public:
    TFPower() = default;
    TFPower(Database &db, const QString &userId, const QString &formId);
};

// The user's right as the server holds it now, whatever the window showed;
// the work a right guards asks here before it starts. requireRight throws
// a RuleError with message 0 without it (and without a user).
bool hasRight(Database &db, const QString &userId, const QString &formId, bool TFormPower::*flag);
void requireRight(Database &db, const QString &userId, const QString &formId, bool TFormPower::*flag);
// The QX column that holds a flag, for statements that read a right beside
// their own work.
QString rightName(bool TFormPower::*flag);

} // namespace modista

/*
 * Loads a form's settings from the FormInfo table and a user's rights on a form from the QX table,
 * and answers rights checks built on them. TFrmInfo reads one row by form id with a one-shot exec.
 * TFPower reads its flags through the connection's cached prepared statement, read through and
 * finished at once because the same statement text is shared by every caller. hasRight and
 * requireRight build a fresh TFPower for each check, and rightName maps a right's member pointer
 * back to its column name.
 */
#include "FormInfo.h"
#include "Database.h"
#include "MessageCatalogue.h"

#include <QSqlRecord>

namespace modista {

namespace {
// Values are trimmed, so padded text comes back without its spaces; a NULL column yields an empty
// string.
QString text(const QSqlQuery &q, const char *name)
{
    return q.value(QString::fromLatin1(name)).toString().trimmed();
}
int number(const QSqlQuery &q, const char *name)
{
    return q.value(QString::fromLatin1(name)).toInt();
}
bool flag(const QSqlQuery &q, const char *name)
{
    // Any nonzero number counts as granted; NULL reads as 0, so it counts as not granted.
    return q.value(QString::fromLatin1(name)).toInt() != 0;
}
} // namespace

TFrmInfo::TFrmInfo(Database &db, const QString &formId)
{
    QSqlQuery q = db.exec(QStringLiteral("select * from FormInfo where FormID=?"), {formId});
    if (q.next()) {
        FormID = text(q, "FormID");
        TBName1 = text(q, "TBName1");
        TBName2 = text(q, "TBName2");
        Grid1 = text(q, "Grid1");
        Grid2 = text(q, "Grid2");
        Caption = text(q, "Caption");
        XNO = text(q, "XNO");
        XNOBegin = text(q, "XNOBegin");
        LoadStyle = text(q, "LoadStyle");
        ProName = text(q, "ProName");
        XNOStyle = number(q, "XNOStyle");
        XNOLength = number(q, "XNOLength");
        fPro = number(q, "fPro");
        DengJi = number(q, "DengJi");
        Style = number(q, "Style");
        PointLength = number(q, "PointLength");
    }
    // A stored 0 becomes 2, and so does the case where no FormInfo row matched.
    if (PointLength == 0)
        PointLength = 2;
}

TFPower::TFPower(Database &db, const QString &userId, const QString &formId)
{
    // asked on every save: a statement kept prepared, read through at once
    QSqlQuery &q = db.prepared(QStringLiteral("select NewYN, EditYN, PrintYN, ExportYN, ControlYN, ShenHeYN from QX "
                                              "where UserID=? and FormID=?"));
    db.run(q, {userId, formId});
    // With no matching QX row the flags keep whatever values the object was initialized with.
    if (q.next()) {
        NewYN = flag(q, "NewYN");
        EditYN = flag(q, "EditYN");
        PrintYN = flag(q, "PrintYN");
        ExportYN = flag(q, "ExportYN");
        ControlYN = flag(q, "ControlYN");
        ShenHeYN = flag(q, "ShenHeYN");
    }
    // Releases the result at once rather than leaving the shared cached statement active until its
    // next use.
    q.finish();
}

bool hasRight(Database &db, const QString &userId, const QString &formId, bool TFormPower::*flag)
{
    // An empty user id is refused without a query; otherwise every call runs the QX lookup again.
    return !userId.isEmpty() && TFPower(db, userId, formId).*flag;
}

void requireRight(Database &db, const QString &userId, const QString &formId, bool TFormPower::*flag)
{
    if (!hasRight(db, userId, formId, flag))
        throw RuleError(Msg::NoRight);
}

QString rightName(bool TFormPower::*flag)
{
    static const QList<QPair<bool TFormPower::*, QString>> names{
        {&TFormPower::NewYN, QStringLiteral("NewYN")},         {&TFormPower::EditYN, QStringLiteral("EditYN")},
        {&TFormPower::PrintYN, QStringLiteral("PrintYN")},     {&TFormPower::ExportYN, QStringLiteral("ExportYN")},
        {&TFormPower::ControlYN, QStringLiteral("ControlYN")}, {&TFormPower::ShenHeYN, QStringLiteral("ShenHeYN")}};
    for (const auto &[f, name] : names)
        if (f == flag)
            return name;
    // A member pointer outside these six throws instead of yielding an empty name.
    throw DbError(QStringLiteral("未知的权限"));
}

} // namespace modista

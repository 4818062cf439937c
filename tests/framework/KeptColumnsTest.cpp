/*
 * Tests DocumentEngine::keepServerColumns, which lets the server keep columns it owns (here Owner)
 * when a work copy in LocalStore is saved over it. Lines are matched by a lasting key column (here
 * RowKey) rather than by line number. keptModule defines a one-document module over KeepMst and
 * KeepDtl. server() prints the stored lines so each save can be compared in one assertion.
 */
#include "DocumentEngine.h"
#include "FormInfo.h"
#include "LocalStore.h"
#include "Workstation.h"

#include <gtest/gtest.h>

using namespace modista;
using namespace modista::test;

namespace {

// A document whose lines carry a column a later step owns (Owner) and the
// key that names a line for good (RowKey).
ModuleDef keptModule()
{
    // Migration 1 creates a head table and a line table with LineID for order, RowKey for identity
    // and Owner as the owned column.
    ModuleDef m;
    m.name = "kept";
    m.migrations << Migration::statements(1, {
        "CREATE TABLE KeepMst (SNO VARCHAR(30) NOT NULL PRIMARY KEY, SDate {DATE}, Writer VARCHAR(50), "
        "State VARCHAR(10), ShenHe SMALLINT NOT NULL DEFAULT 0)",
        "CREATE TABLE KeepDtl (SYSNO {ID}, SNO VARCHAR(30) NOT NULL, LineID INTEGER, RowKey INTEGER, Code VARCHAR(20), "
        "Owner VARCHAR(20))",
    });
    // Numbering style 1 with prefix KD and length 4 gives document numbers to new saves.
    FormInfoRow doc;
    doc.FormID = "KeepDoc";
    doc.FormName = doc.Caption = "保留列单据";
    doc.TBName1 = "KeepMst";
    doc.TBName2 = "KeepDtl";
    doc.XNOStyle = 1;
    doc.XNO = "KD";
    doc.XNOBegin = "1";
    doc.XNOLength = 4;
    doc.LoadStyle = "1,1";
    m.forms << doc;
    m.workTables << "KeepMst" << "KeepDtl";
    return m;
}

class KeptColumnsTest : public WorkstationTest {
protected:
    void SetUp() override { startWorkstation(coreWith({keptModule()})); }
    QStringList server(const QString &sno)
    {
        QStringList out;
        QSqlQuery q = db().exec("select LineID, RowKey, Code, Owner from KeepDtl where SNO=? order by LineID", {sno});
        while (q.next())
            out << QStringLiteral("%1 %2 %3 %4").arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                                                    q.value(3).isNull() ? QStringLiteral("-") : q.value(3).toString());
        return out;
    }
};

} // namespace

TEST_P(KeptColumnsTest, AReSaveCarriesTheOwnedColumnsToTheLinesThatStillExist)
{
    LocalStore &local = pub->BaseAccDB();
    TFrmInfo info(db(), "KeepDoc");
    DocumentEngine engine(db(), local, pub->procedures(), info);
    engine.setSession(pub->UserID, pub->UserName);
    // Owner is kept from the server, and RowKey decides which server line a work-copy line is.
    engine.keepServerColumns({"Owner"}, "RowKey");
    // The head and lines carry an empty SNO; the first save (new = true) gives the number and
    // returns it in first.sno.
    insertRows(local.db(), "KeepMst", {"SNO", "SDate", "State", "ShenHe"}, {{QString(), "2026-03-10", "未审核", 0}});
    // the work copy's word on an owned column counts for nothing, even on a new document
    insertRows(local.db(), "KeepDtl", {"SNO", "LineID", "Code", "Owner"},
               {{QString(), 1, "a", "forged"}, {QString(), 2, "b", QVariant()}, {QString(), 3, "c", QVariant()}});
    const auto first = engine.save(true, {}, QDate(2026, 3, 10), pub->UserName, {});
    ASSERT_TRUE(first.ok) << first.error.toStdString();
    EXPECT_EQ(server(first.sno), QStringList({"1 1 a -", "2 2 b -", "3 3 c -"})) << "new lines are keyed 1..n";
    EXPECT_EQ(local.db().scalar("select RowKey from KeepDtl where Code='c'").toInt(), 3) << "the work copy gets the keys";

    // The owned value is set on the server only, for line b (RowKey 2).
    db().exec("update KeepDtl set Owner='MO-1' where SNO=? and Code='b'", {first.sno});
    // a copy read before that: line a goes, b moves up, d is new
    local.db().exec("delete from KeepDtl where Code='a'");
    // The copy now lacks a, renumbers b and c to 1 and 2, and has no Owner anywhere. The new line
    // d has no RowKey, so the save gives it the next key, 4.
    local.db().exec("update KeepDtl set LineID = LineID - 1, Owner = NULL");
    insertRows(local.db(), "KeepDtl", {"SNO", "LineID", "Code"}, {{first.sno, 3, "d"}});
    const auto again = engine.save(false, first.sno, QDate(2026, 3, 10), pub->UserName, {});
    ASSERT_TRUE(again.ok) << again.error.toStdString();
    // b keeps RowKey 2 and gets MO-1 back from the server although the copy had NULL; line a,
    // absent from the copy, is gone.
    EXPECT_EQ(server(first.sno), QStringList({"1 2 b MO-1", "2 3 c -", "3 4 d -"}));

    // a check before the rows are replaced refuses inside the transaction
    engine.beforeReplace = [](Database &, LocalStore &, const QString &, bool) { throw RuleError(Msg::LineTaken, "Code", "b"); };
    local.db().exec("delete from KeepDtl where Code='b'");
    const auto refused = engine.save(false, first.sno, QDate(2026, 3, 10), pub->UserName, {});
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.message, Msg::LineTaken);
    EXPECT_EQ(server(first.sno), QStringList({"1 2 b MO-1", "2 3 c -", "3 4 d -"})) << "the server as it was";
}

MODISTA_ON_EACH_BACKEND(KeptColumnsTest);

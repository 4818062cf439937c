/*
 * Exercises the administration rules directly on the server, without windows. It covers the QXTP
 * work list and how it is saved into a user's QX rows, as well as adding, updating and deleting
 * users. It also covers password change and reset, the login lock, the log and data clearing. A
 * rights edit follows a fixed order: fillWorkList, loadUserRights, rightsStamp, the column or cell
 * edits, then saveRights with that stamp; saveAs bundles these steps. addUser seeds users with
 * hashed passwords and QX rows copied from FormInfo, and rights, workList and log read the state
 * back as short strings.
 */
#include "LoginGuard.h"
#include "MessageCatalogue.h"
#include "Password.h"
#include "Workstation.h"
#include "admin/AdminModule.h"
#include "admin/AdminRules.h"
#include "admin/DataClearing.h"
#include "warehouse/WarehouseModule.h"

#include <gtest/gtest.h>

using namespace modista;
using namespace modista::test;
using admin::Actor;
using admin::UserRecord;

namespace {

// The flags of a QX row as the log writes them: "SNEPXQCH", one letter per right held.
QString letters(const QList<bool> &flags)
{
    // Letter i of "SNEPXQCH" is appended when flag i is true, so {true,false,true} gives "SE". The
    // flags must come in the order ShowYN, NewYN, EditYN, PrintYN, ExportYN, SQYN, ControlYN,
    // ShenHeYN, which is how the queries below read them.
    QString out;
    for (int i = 0; i < flags.size(); ++i)
        if (flags[i])
            out += QLatin1Char("SNEPXQCH"[i]);
    return out;
}

// Runs work and returns the Msg of any RuleError it throws, or Msg::Done when it returns. Other
// exceptions, such as DbError, pass through to the caller.
Msg refusal(const std::function<void()> &work)
{
    try {
        work();
    } catch (const RuleError &e) {
        return e.msg();
    }
    return Msg::Done;
}

} // namespace

// Users, rights, passwords, the login lock and the clearing, on the server
// as the windows use them.
class AdminTest : public WorkstationTest {
protected:
    void SetUp() override
    {
        // Warehouse and admin modules are installed together before the admin forms are
        // registered.
        QList<ModuleDef> modules = warehouse::modules();
        modules << admin::modules();
        startWorkstation(coreWith(modules), {}, admin::registerForms);
        // admin_ is the actor the workstation is logged in as at start, used wherever full rights
        // are needed.
        admin_ = admin::actorOf(*pub);
    }

    // A user with a password "pw-<id>-123" and rights given as "FormID:letters".
    void addUser(const QString &id, const QString &name, bool grant, const QStringList &rights = {})
    {
        // grant sets ShouQuanYN to 1 or 0. LB and DengJi are always 1 and PriceYN is always 0.
        db().exec("insert into Users (UserID, UserName, PassW, LB, DengJi, PriceYN, ShouQuanYN) "
                  "values (?, ?, ?, 1, 1, 0, ?)",
                  {id, name, hashPassword("pw-" + id + "-123"), grant ? 1 : 0});
        for (const QString &r : rights) {
            // "Stor005:SN" splits into form Stor005 and flags SN. Each of the eight letters then
            // becomes 1 or 0 in column order, so SN gives 1,1,0,0,0,0,0,0.
            const QString form = r.section(':', 0, 0), flags = r.section(':', 1);
            QVariantList values{id, form};
            for (QChar c : QStringLiteral("SNEPXQCH"))
                values << (flags.contains(c) ? 1 : 0);
            // LeiXing, FormName and EName are copied from FormInfo, so an id without a FormInfo
            // row inserts nothing. The parameters are rebuilt in placeholder order: the user id,
            // the eight flags, then the form id.
            db().exec("insert into QX (UserID, FormID, LeiXing, FormName, EName, ShowYN, NewYN, EditYN, PrintYN, "
                      "ExportYN, SQYN, ControlYN, ShenHeYN) select ?, FormID, LeiXing, FormName, EName, "
                      "?, ?, ?, ?, ?, ?, ?, ? from FormInfo where FormID=?",
                      QVariantList{id} + values.mid(2) + QVariantList{form});
        }
    }
    // The user's rights as "FormID:letters", modules without any left out.
    QStringList rights(const QString &userId)
    {
        QStringList out;
        // Columns 1 to 8 are read in letter order. Rows with no flag set are dropped, and ids are
        // trimmed.
        QSqlQuery q = db().exec("select FormID, ShowYN, NewYN, EditYN, PrintYN, ExportYN, SQYN, ControlYN, ShenHeYN "
                                "from QX where UserID=? order by FormID",
                                {userId});
        while (q.next()) {
            QList<bool> f;
            for (int i = 1; i <= 8; ++i)
                f << (q.value(i).toInt() != 0);
            if (!letters(f).isEmpty())
                out << q.value(0).toString().trimmed() + ":" + letters(f);
        }
        return out;
    }
    // The work list's rights the same way.
    QStringList workList()
    {
        QStringList out;
        // Same format as rights, read from QXTP, which has no user column.
        QSqlQuery q = db().exec("select FormID, ShowYN, NewYN, EditYN, PrintYN, ExportYN, SQYN, ControlYN, ShenHeYN "
                                "from QXTP order by FormID");
        while (q.next()) {
            QList<bool> f;
            for (int i = 1; i <= 8; ++i)
                f << (q.value(i).toInt() != 0);
            if (!letters(f).isEmpty())
                out << q.value(0).toString().trimmed() + ":" + letters(f);
        }
        return out;
    }
    QStringList log()
    {
        QStringList out;
        // Each entry reads "LX DanJu SNO Users", ordered by ID.
        QSqlQuery q = db().exec("select LX, DanJu, SNO, Users from UseLog order by ID");
        while (q.next())
            out << QStringList{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                               q.value(3).toString()}
                       .join(' ');
        return out;
    }
    // The work list loaded with `user`'s rights, `edit` applied, saved by `by`.
    Msg saveAs(const Actor &by, const QString &user, const std::function<void()> &edit)
    {
        // The stamp is taken right after loading; saveRights refuses with UserChangedElsewhere
        // when the user's rights differ from it.
        admin::fillWorkList(db());
        admin::loadUserRights(db(), user);
        const QString stamp = admin::rightsStamp(db(), user);
        edit();
        return refusal([&] { admin::saveRights(db(), by, user, stamp); });
    }
    Actor admin_;
};

TEST_P(AdminTest, GrantAndClearButtonsActOnTheColumnTheyNameForTheRowsShown)
{
    // tag is the button number given to setColumn, and expected is the work list afterwards.
    struct Case {
        int tag;
        QStringList expected;
    };
    // each button on Stor005 and Stor006 of a list where Stor005 holds "S" and Stor006 everything
    const Case cases[] = {
        {1, {"Stor005:S", "Stor006:SNEPXQCH"}},      {2, {"Stor005:SN", "Stor006:SNEPXQCH"}},
        {3, {"Stor005:SE", "Stor006:SNEPXQCH"}},     {4, {"Stor005:SP", "Stor006:SNEPXQCH"}},
        {5, {"Stor005:SX", "Stor006:SNEPXQCH"}},     {6, {"Stor005:SQ", "Stor006:SNEPXQCH"}},
        {7, {"Stor005:SC", "Stor006:SNEPXQCH"}},     {8, {"Stor005:SH", "Stor006:SNEPXQCH"}},
        {11, {"Stor006:NEPXQCH"}},                   {12, {"Stor005:S", "Stor006:SEPXQCH"}},
        {13, {"Stor005:S", "Stor006:SNPXQCH"}},      {14, {"Stor005:S", "Stor006:SNEXQCH"}},
        {15, {"Stor005:S", "Stor006:SNEPQCH"}},      {16, {"Stor005:S", "Stor006:SNEPXCH"}},
        {17, {"Stor005:S", "Stor006:SNEPXQH"}},      {18, {"Stor005:S", "Stor006:SNEPXQC"}},
        {0, {"Stor005:S", "Stor006:SNEPXQCH"}},      {9, {"Stor005:S", "Stor006:SNEPXQCH"}},
    };
    // Tags 1 to 8 set the column of the letter at that position for the rows given, 11 to 18 clear
    // those columns, and 0 and 9 change nothing. Tag 2 turns Stor005 from S into SN; tag 11 clears
    // S, which drops Stor005 from the list because it held only S.
    addUser("u1", "小王", false, {"Stor005:S", "Stor006:SNEPXQCH"});
    for (const Case &c : cases) {
        // The list is refilled and reloaded for each case, so every tag starts from the same
        // rights.
        admin::fillWorkList(db());
        admin::loadUserRights(db(), "u1");
        admin::setColumn(db(), c.tag, {"Stor005", "Stor006"});
        EXPECT_EQ(workList(), c.expected) << "tag " << c.tag;
    }
    // only the rows shown: a category's
    admin::fillWorkList(db());
    QStringList warehouse;
    QSqlQuery q = db().exec("select FormID from QXTP where LeiXing=? order by FormID", {QStringLiteral("仓库进销存")});
    while (q.next())
        warehouse << q.value(0).toString();
    ASSERT_GT(warehouse.size(), 5);
    admin::setColumn(db(), 1, warehouse);
    EXPECT_EQ(count("select count(*) from QXTP where ShowYN=1"), warehouse.size());
    EXPECT_EQ(count("select count(*) from QXTP where ShowYN=1 and LeiXing<>?", {QStringLiteral("仓库进销存")}), 0);
    // a cell toggles only a right column
    EXPECT_TRUE(admin::toggleRight(db(), "Stor005", "NewYN"));
    // Only right columns toggle: a plain column and a name carrying SQL both return false. NewYN
    // on Stor005 goes from 0 to 1 once.
    EXPECT_FALSE(admin::toggleRight(db(), "Stor005", "FormName"));
    EXPECT_FALSE(admin::toggleRight(db(), "Stor005", "ShowYN; delete from QX"));
    EXPECT_EQ(count("select NewYN from QXTP where FormID='Stor005'"), 1);
}

TEST_P(AdminTest, NobodyGrantsWhatTheyDoNotHold)
{
    // a warehouse head who may grant, holding goods-in fully and goods-out to see only
    addUser("boss", "仓库主管", true, {"Stor005:SNEPXQCH", "Stor006:S"});
    addUser("clerk", "仓管员", false, {"Stor006:SN"});
    addUser("other", "无授权", false, {"Stor005:SNEPXQCH"});
    const Actor boss{"boss", "仓库主管"}, other{"other", "无授权"};
    struct Case {
        const char *what;
        Actor by;
        std::function<void()> edit;
        Msg expected;
        QStringList clerkAfter;
    };
    // Cases share clerk's stored rights, so each clerkAfter builds on the previous save. Only
    // flags that change are checked against boss: clerk's N on Stor006, which boss lacks, is kept
    // without complaint. Adding show on Stor007 or edit on Stor006 is refused, while clearing show
    // on Stor005 is allowed.
    const Case cases[] = {
        {"what he holds", boss, [&] { admin::setColumn(db(), 2, {"Stor005"}); admin::setColumn(db(), 1, {"Stor005"}); },
         Msg::Done, {"Stor005:SN", "Stor006:SN"}},
        {"a right of a module he cannot use", boss, [&] { admin::setColumn(db(), 1, {"Stor007"}); },
         Msg::GrantBeyondOwn, {"Stor005:SN", "Stor006:SN"}},
        {"a right he lacks on a module he sees", boss, [&] { admin::setColumn(db(), 3, {"Stor006"}); },
         Msg::GrantBeyondOwn, {"Stor005:SN", "Stor006:SN"}},
        {"keeping one the user had that he lacks, and taking one away", boss,
         [&] { admin::setColumn(db(), 11, {"Stor005"}); }, Msg::Done, {"Stor005:N", "Stor006:SN"}},
        {"without the grant right", other, [&] { admin::setColumn(db(), 1, {"Stor005"}); }, Msg::NoRight,
         {"Stor005:N", "Stor006:SN"}},
        {"the administrator: everything", admin_, [&] { admin::setColumn(db(), 8, {"Stor007"}); }, Msg::Done,
         {"Stor005:N", "Stor006:SN", "Stor007:H"}},
    };
    // saveAs reloads clerk's stored rights each time, so a refused save leaves clerkAfter as the
    // previous case left it.
    for (const Case &c : cases) {
        EXPECT_EQ(saveAs(c.by, "clerk", c.edit), c.expected) << c.what;
        EXPECT_EQ(rights("clerk"), c.clerkAfter) << c.what;
    }
    // the administrator's rights are not edited here, not even by himself
    EXPECT_EQ(saveAs(admin_, "admin", [] {}), Msg::AdminHasAllRights);
    // rights changed elsewhere since they were loaded
    admin::fillWorkList(db());
    // The stamp is taken before a direct update of QX. The save sees a different stamp and
    // refuses, leaving the outside change, E on Stor006, in place.
    admin::loadUserRights(db(), "clerk");
    const QString stamp = admin::rightsStamp(db(), "clerk");
    db().exec("update QX set EditYN=1 where UserID='clerk' and FormID='Stor006'");
    EXPECT_EQ(refusal([&] { admin::saveRights(db(), admin_, "clerk", stamp); }), Msg::UserChangedElsewhere);
    EXPECT_EQ(rights("clerk"), QStringList({"Stor005:N", "Stor006:SNE", "Stor007:H"}));
    // the grant and price flags of a user are rights too
    UserRecord u{"new1", "新人", 1, 1, false, true};
    // other holds nothing on Ctrl07 and is refused adding a user with NoRight.
    EXPECT_EQ(refusal([&] { admin::addUser(db(), other, u, "long-enough"); }), Msg::NoRight);
    addUser("hr", "人事", false, {"Ctrl07:SNE"});
    const Actor hr{"hr", "人事"};
    // hr holds Ctrl07 but not the grant flag, so a new user with mayGrant set is refused with
    // GrantBeyondOwn. With mayGrant cleared, the same record is accepted.
    EXPECT_EQ(refusal([&] { admin::addUser(db(), hr, u, "long-enough"); }), Msg::GrantBeyondOwn);
    u.mayGrant = false;
    EXPECT_EQ(refusal([&] { admin::addUser(db(), hr, u, "long-enough"); }), Msg::Done);
    // a new user may change his own password, whatever else he is given
    EXPECT_EQ(rights("new1"), QStringList({"Ctrl09:S"}));
    // Raising mayGrant through updateUser is checked the same way, and the stored flag stays
    // false.
    UserRecord seen = admin::findUser(db(), "new1"), raised = seen;
    raised.mayGrant = true;
    EXPECT_EQ(refusal([&] { admin::updateUser(db(), hr, seen, raised); }), Msg::GrantBeyondOwn);
    EXPECT_FALSE(admin::findUser(db(), "new1").mayGrant);
}

TEST_P(AdminTest, TheLastGrantHolderKeepsTheGrantRight)
{
    const UserRecord admin = admin::findUser(db(), "admin");
    UserRecord without = admin;
    without.mayGrant = false;
    // admin is the only user holding ShouQuanYN here, so taking his grant flag away is refused
    // with LastGrantHolder.
    EXPECT_EQ(refusal([&] { admin::updateUser(db(), admin_, admin, without); }), Msg::LastGrantHolder);
    addUser("second", "副管理员", true, {"Ctrl07:SNE"});
    const Actor second{"second", "副管理员"};
    EXPECT_EQ(refusal([&] { admin::deleteUser(db(), admin_, admin); }), Msg::CannotDeleteSelf);
    // with another holder, either may lose it, but not both
    EXPECT_EQ(refusal([&] { admin::updateUser(db(), second, admin, without); }), Msg::Done);
    const UserRecord secondSeen = admin::findUser(db(), "second");
    // After second removes admin's flag, second is the only holder. Deleting second is refused for
    // admin, for second himself and for third.
    EXPECT_EQ(refusal([&] { admin::deleteUser(db(), admin_, secondSeen); }), Msg::NoRight); // no longer a holder
    EXPECT_EQ(refusal([&] { admin::deleteUser(db(), second, secondSeen); }), Msg::CannotDeleteSelf);
    addUser("third", "主管", false, {"Ctrl07:SNE"});
    EXPECT_EQ(refusal([&] { admin::deleteUser(db(), Actor{"third", "主管"}, secondSeen); }), Msg::NoRight);
    // The refusals leave exactly one grant holder.
    EXPECT_EQ(count("select count(*) from Users where ShouQuanYN=1"), 1);
    // a row changed since the list showed it
    UserRecord stale = admin::findUser(db(), "third");
    db().exec("update Users set UserName='主管甲' where UserID='third'");
    UserRecord renamed = stale;
    renamed.kind = 3;
    EXPECT_EQ(refusal([&] { admin::updateUser(db(), second, stale, renamed); }), Msg::UserChangedElsewhere);
    EXPECT_EQ(admin::findUser(db(), "third").kind, 1);
}

TEST_P(AdminTest, ARightsSaveIsAllOrNothing)
{
    addUser("clerk", "仓管员", false, {"Stor005:S"});
    // the server refuses one row of the insert
    if (db().isSqlite()) {
        db().exec("create trigger qx_refuse before insert on QX when new.FormID='Stor009' "
                  "begin select raise(abort, 'refused'); end");
    } else {
        db().exec("create function qx_refuse() returns trigger as $$ begin "
                  "if new.FormID = 'Stor009' then raise exception 'refused'; end if; return new; end $$ "
                  "language plpgsql");
        db().exec("create trigger qx_refuse before insert on QX for each row execute function qx_refuse()");
    }
    // UseLog is counted first, to show that the failed save also writes no log rows.
    const int logged = count("select count(*) from UseLog");
    admin::fillWorkList(db());
    admin::loadUserRights(db(), "clerk");
    const QString stamp = admin::rightsStamp(db(), "clerk");
    admin::setColumn(db(), 1, {"Stor005", "Stor006", "Stor009"});
    // The DbError reaches the test, yet clerk still holds only Stor005:S and the log is unchanged:
    // the QX writes and the log entries are dropped together.
    EXPECT_THROW(admin::saveRights(db(), admin_, "clerk", stamp), DbError);
    EXPECT_EQ(rights("clerk"), QStringList{"Stor005:S"});
    EXPECT_EQ(count("select count(*) from UseLog"), logged);
    // once the server takes it, the same work list saves whole
    db().exec("drop trigger qx_refuse" + QString(db().isSqlite() ? "" : " on QX"));
    // The same stamp still matches because nothing was stored. The 2 counts the modules that
    // change, Stor006 and Stor009; Stor005 already held S.
    EXPECT_EQ(admin::saveRights(db(), admin_, "clerk", stamp), 2);
    EXPECT_EQ(rights("clerk"), QStringList({"Stor005:S", "Stor006:S", "Stor009:S"}));
}

TEST_P(AdminTest, CopyingRightsGivesTheSameRightsOncePerModule)
{
    addUser("a", "甲", false, {"Stor005:SNE", "Stor006:SP", "Acc025:SH"});
    addUser("b", "乙", false, {"Stor007:S", "Stor005:X"});
    // copy: the list keeps a's rights, b is chosen without loading his
    admin::fillWorkList(db());
    admin::loadUserRights(db(), "a");
    // The stamp is taken for b while the work list holds a's rights, so the save writes a's rights
    // over b's.
    const QString stamp = admin::rightsStamp(db(), "b");
    // Four modules change: Stor005 goes from X to SNE, Stor006 and Acc025 are added, and Stor007
    // is removed.
    EXPECT_EQ(admin::saveRights(db(), admin_, "b", stamp), 4);
    EXPECT_EQ(rights("b"), rights("a"));
    // b has one QX row per FormID, with no duplicates.
    EXPECT_EQ(count("select count(*) from QX where UserID='b'"),
              count("select count(distinct FormID) from QX where UserID='b'"));
    // again: nothing changes, nothing doubles
    EXPECT_EQ(admin::saveRights(db(), admin_, "b", admin::rightsStamp(db(), "b")), 0);
    // b now holds one QX row for each QXTP row, whether or not it has flags.
    EXPECT_EQ(count("select count(*) from QX where UserID='b'"), count("select count(*) from QXTP"));
}

TEST_P(AdminTest, PasswordChangeAndResetRules)
{
    addUser("clerk", "仓管员", false);
    const Actor clerk{"clerk", "仓管员"};
    const QString old = "pw-clerk-123";
    struct Case {
        const char *what;
        QString oldPw, newPw, repeat;
        Msg expected;
    };
    // Cases run in order for the same user and only the last succeeds, so old stays valid until
    // then. Eight characters pass and seven are refused, and a trailing blank makes the repeat
    // differ.
    const Case cases[] = {
        {"wrong old password", "nope", "brand-new-1", "brand-new-1", Msg::OldPasswordWrong},
        {"old password left empty", "", "brand-new-1", "brand-new-1", Msg::OldPasswordWrong},
        {"repeat differs", old, "brand-new-1", "brand-new-2", Msg::NewPasswordsDiffer},
        {"repeat differs by a blank", old, "brand-new-1", "brand-new-1 ", Msg::NewPasswordsDiffer},
        {"seven characters", old, "1234567", "1234567", Msg::PasswordTooShort},
        {"eight characters", old, "12345678", "12345678", Msg::Done},
    };
    for (const Case &c : cases)
        EXPECT_EQ(refusal([&] { admin::changeOwnPassword(db(), clerk, c.oldPw, c.newPw, c.repeat); }), c.expected)
            << c.what;
    // A second workstation on the same scratch database accepts only the new password.
    TMyPubClass other(scratch.connect(), scratch.home());
    EXPECT_FALSE(other.login("clerk", old));
    EXPECT_TRUE(other.login("clerk", "12345678"));
    // The stored value does not contain the plain password.
    EXPECT_FALSE(db().scalar("select PassW from Users where UserID='clerk'").toString().contains("12345678"));

    addUser("hr", "人事", false, {"Ctrl07:SNE"});
    struct Reset {
        const char *what;
        Actor by;
        QString user, password;
        Msg expected;
    };
    // A reset needs the grant right and refuses one's own id. It applies the same length rule, and
    // an unknown id is reported as UserChangedElsewhere.
    const Reset resets[] = {
        {"without the grant right", Actor{"hr", "人事"}, "clerk", "reset-pass-1", Msg::NoRight},
        {"one's own", admin_, "admin", "reset-pass-1", Msg::ResetOwnPassword},
        {"too short", admin_, "clerk", "short", Msg::PasswordTooShort},
        {"nobody by that number", admin_, "ghost", "reset-pass-1", Msg::UserChangedElsewhere},
        {"by a holder", admin_, "clerk", "reset-pass-1", Msg::Done},
    };
    for (const Reset &r : resets)
        EXPECT_EQ(refusal([&] { admin::resetPassword(db(), r.by, r.user, r.password); }), r.expected) << r.what;
    EXPECT_TRUE(other.login("clerk", "reset-pass-1"));
    // Only the successful reset writes a ResetPW log entry.
    EXPECT_EQ(log().filter("ResetPW").size(), 1);
}

TEST_P(AdminTest, WrongPasswordsLockTheNumberForAGrowingDelay)
{
    // No delay for up to two failures, then 30 seconds doubling with each failure up to a cap of
    // 900. 5 failures give 120, and 8 would give 960 before the cap, so 900.
    const std::pair<int, int> delays[] = {{0, 0}, {1, 0}, {2, 0}, {3, 30}, {4, 60}, {5, 120}, {8, 900}, {40, 900}};
    for (auto [fails, seconds] : delays)
        EXPECT_EQ(lockoutDelay(fails), seconds) << fails;

    addUser("clerk", "仓管员", false);
    TMyPubClass ws(scratch.connect(), scratch.home());
    // locked receives the seconds still locked.
    int locked = -1;
    EXPECT_FALSE(ws.login("clerk", "wrong", &locked));
    EXPECT_EQ(locked, 0);
    EXPECT_FALSE(ws.login("clerk", "wrong", &locked));
    EXPECT_FALSE(ws.login("clerk", "wrong", &locked));
    EXPECT_EQ(locked, 30);
    // the right password waits too, on every workstation; other numbers do not
    EXPECT_FALSE(ws.login("clerk", "pw-clerk-123", &locked));
    // The right password is refused while locked, and the time left is still above 25 seconds.
    EXPECT_GT(locked, 25);
    TMyPubClass second(scratch.connect(), scratch.home());
    EXPECT_FALSE(second.login("clerk", "pw-clerk-123"));
    // The lock is per user id and held in the database's LoginFail table, so it reaches other
    // workstations while admin stays free.
    EXPECT_TRUE(second.login("admin", kAdminPassword));
    // the lock over, one more wrong password locks for longer
    db().exec("update LoginFail set LockedUntil=0 where UserID='clerk'");
    EXPECT_FALSE(ws.login("clerk", "wrong", &locked));
    EXPECT_EQ(locked, 60);
    db().exec("update LoginFail set LockedUntil=0 where UserID='clerk'");
    EXPECT_TRUE(ws.login("clerk", "pw-clerk-123"));
    // A successful login removes the user's LoginFail row.
    EXPECT_EQ(count("select count(*) from LoginFail where UserID='clerk'"), 0);
    // unknown numbers count the same, so a lock says nothing of who exists
    for (int i = 0; i < 3; ++i)
        ws.login("nobody", "x", &locked);
    EXPECT_EQ(locked, 30);
}

TEST_P(AdminTest, AdministrationWritesTheLog)
{
    UserRecord u{"clerk", "仓管员", 2, 1, true, false};
    admin::addUser(db(), admin_, u, "first-pass-1");
    // Each step adds log lines in the order expected below. A rights save writes one line per
    // changed module, with + or - and the letters; the own change is logged under clerk.
    EXPECT_EQ(saveAs(admin_, "clerk", [&] {
                  admin::setColumn(db(), 1, {"Stor005", "Stor006"});
                  admin::setColumn(db(), 2, {"Stor005"});
              }),
              Msg::Done);
    EXPECT_EQ(saveAs(admin_, "clerk", [&] { admin::setColumn(db(), 12, {"Stor005"}); }), Msg::Done);
    admin::resetPassword(db(), admin_, "clerk", "second-pass-2");
    admin::changeOwnPassword(db(), Actor{"clerk", "仓管员"}, "second-pass-2", "third-pass-3", "third-pass-3");
    UserRecord renamed = admin::findUser(db(), "clerk");
    renamed.userName = "仓管员甲";
    admin::updateUser(db(), admin_, admin::findUser(db(), "clerk"), renamed);
    // A clearing takes a date and an all flag; with false, it clears up to the date.
    admin::clearData(db(), admin_, {QDate(2026, 1, 1), false});
    admin::deleteUser(db(), admin_, admin::findUser(db(), "clerk"));
    EXPECT_EQ(log(), QStringList({
                         "AddUser Ctrl16 clerk Administrator",
                         "QX+SN Stor005 clerk Administrator",
                         "QX+S Stor006 clerk Administrator",
                         "QX-N Stor005 clerk Administrator",
                         "ResetPW Ctrl07 clerk Administrator",
                         "Password Ctrl09 clerk 仓管员",
                         "EditUser Ctrl07 clerk Administrator",
                         "Clear Ctrl05 2026-01-01 Administrator",
                         "DelUser Ctrl07 clerk Administrator",
                     }));
    // Deleting the user also removes his QX rows.
    EXPECT_EQ(count("select count(*) from QX where UserID='clerk'"), 0);
}

TEST_P(AdminTest, ClearingKeepsTheDayTheOpenBooksAndTheLinesOfKeptNotes)
{
    // A closing for January 2026 is recorded, so RK3 on 2026-02-05 falls after the closing.
    db().exec("insert into StockMateJZSNO (SNO, Dt1, Dt2) values ('2026-01', '2026-01-01', '2026-01-31')");
    // notes: closed before the date, closed on the date, after the closing
    const std::pair<const char *, const char *> notes[] = {
        {"RK1", "2026-01-10"}, {"RK2", "2026-01-20"}, {"RK3", "2026-02-05"}};
    // Each note gets two lines and one stock movement.
    for (auto [sno, date] : notes) {
        db().exec("insert into StockMateIn (SNO, SDate, Stor) values (?, ?, 'A仓')", {sno, date});
        for (int line = 1; line <= 2; ++line)
            db().exec("insert into StockMateInDtl (SNO, LineID, MateID, Qty, Price) values (?, ?, 'M1', 1, 2)",
                      {sno, line});
        db().exec("insert into StockNumMove (DocKind, SNO, Stor, MateID, Qty, fMoney) values ('In', ?, 'A仓', 'M1', 2, 4)",
                  {sno});
    }
    db().exec("insert into StockNumMate (Stor, MateID, Qty) values ('A仓', 'M1', 6)");
    // Users and QX are counted before clerk is added; each should end up exactly one row larger.
    const int users = count("select count(*) from Users"), qx = count("select count(*) from QX");

    // without the right nothing happens
    addUser("clerk", "仓管员", false, {"Ctrl05:S"});
    EXPECT_EQ(refusal([&] { admin::clearData(db(), Actor{"clerk", "仓管员"}, {QDate(2026, 3, 1), false}); }),
              Msg::NoRight);
    EXPECT_EQ(count("select count(*) from StockMateIn"), 3);

    // Clearing up to 2026-01-20 removes only RK1 with its lines and movement. RK2, dated that day,
    // stays.
    admin::ClearResult r = admin::clearData(db(), admin_, {QDate(2026, 1, 20), false});
    EXPECT_EQ(r.headers, 1);
    auto left = [&](const char *table) {
        QStringList out;
        QSqlQuery q = db().exec(QString("select distinct SNO from %1 order by SNO").arg(table));
        while (q.next())
            out << q.value(0).toString();
        return out;
    };
    EXPECT_EQ(left("StockMateIn"), QStringList({"RK2", "RK3"}));
    EXPECT_EQ(left("StockMateInDtl"), QStringList({"RK2", "RK3"}));
    // Two notes with two lines each remain.
    EXPECT_EQ(count("select count(*) from StockMateInDtl"), 4);
    EXPECT_EQ(left("StockNumMove"), QStringList({"RK2", "RK3"}));

    // a later date still keeps the note after the closing, and says so
    r = admin::clearData(db(), admin_, {QDate(2026, 3, 1), false});
    EXPECT_EQ(left("StockMateIn"), QStringList({"RK3"}));
    EXPECT_EQ(left("StockMateInDtl"), QStringList({"RK3"}));
    // kept names the table and the number of its notes kept.
    EXPECT_EQ(r.kept, QStringList({"StockMateIn：1"}));
    EXPECT_EQ(count("select count(*) from StockMateJZSNO"), 1);
    // A clearing by date leaves the closings and the stock balances untouched.
    EXPECT_EQ(db().scalar("select Qty from StockNumMate").toDouble(), 6.0);

    // everything: documents, balances, closings and basic data; users and rights stay
    r = admin::clearData(db(), admin_, {QDate(), true});
    for (const char *t : {"StockMateIn", "StockMateInDtl", "StockNumMove", "StockNumMate", "StockMateJZSNO", "Materials"})
        EXPECT_EQ(count(QString("select count(*) from %1").arg(t)), 0) << t;
    EXPECT_EQ(count("select count(*) from Users"), users + 1);
    EXPECT_EQ(count("select count(*) from QX"), qx + 1);
    EXPECT_GT(count("select count(*) from FormInfo"), 50);
    // For 2026-03-01 the default clearing date is 2025-12-31.
    EXPECT_EQ(admin::defaultClearDate(QDate(2026, 3, 1)), QDate(2025, 12, 31));
}

// Instantiates the parameterised AdminTest cases through MODISTA_ON_EACH_BACKEND.
MODISTA_ON_EACH_BACKEND(AdminTest);

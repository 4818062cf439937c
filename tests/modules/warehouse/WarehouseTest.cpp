/*
 * Drives the warehouse module end to end against a real database on each backend. Goods-in,
 * goods-out and stock-take notes are saved through their forms or posted directly, and the
 * resulting quantity, stock value and moving average are read back from vStockNum and
 * StockNumMate. Other tests cover the migration-4 upgrade of older data, the save checks and their
 * order, the monthly closing with its refusals, reversal and clearing, and two workstations racing
 * on their own threads and connections. The last test counts the statements one save sends. Each
 * test starts from the seeded catalog with work date 2026-03-10.
 */
#include "WarehouseFixture.h"
#include "ModuleKit.h"
#include "Money.h"
#include "Workstation.h"
#include "warehouse/FrmStockJZ.h"
#include "warehouse/FrmStockQry.h"
#include "PickList.h"
#include "warehouse/StockDocForm.h"
#include "warehouse/StockPosting.h"
#include "warehouse/WarehouseSchema.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QLineEdit>
#include <QSqlRecord>
#include <QSqlTableModel>
#include <QThread>
#include <atomic>
#include <barrier>
#include <optional>
#include <gtest/gtest.h>

using namespace modista;
using namespace modista::test;

// Shared fixture; the macro at the end instantiates it once per database backend.
class WarehouseTest : public WorkstationTest {
protected:
    void SetUp() override
    {
        // Each test gets a workstation with the warehouse catalog, its seed data and the module's
        // forms. New note numbers follow the work date set here, so a note dated 2026-03-02 is
        // still numbered RK-260310001.
        startWorkstation(warehouseCatalog(), seedWarehouse, warehouse::registerForms);
        pub->WorkDate = QDate(2026, 3, 10);
    }
    // Reads one balance as (quantity, average price). A missing row reads as (0, 0), so a material
    // never posted compares equal to one brought back to zero.
    QPair<double, double> stock(const QString &stor, const QString &mate)
    {
        QSqlQuery q = db().exec("select Qty, Price_Avg from vStockNum where Stor=? and MateID=?", {stor, mate});
        if (!q.next())
            return {0, 0};
        return {q.value(0).toDouble(), q.value(1).toDouble()};
    }
};

TEST_P(WarehouseTest, BalanceAndAveragePriceFollowEveryDocument)
{
    auto in = open<TStockInForm>();
    // M1 arrives twice, 10 at 5 and 10 at 7: 20 pieces worth 120, an average of 6. M2's third line
    // is worth 4 × 1.25 = 5.
    const QString rk = saveStockNote(*in, "A仓", "2026-03-02", "S1", {{"M1", 10, 5}, {"M1", 10, 7}, {"M2", 4, 1.25}});
    ASSERT_EQ(rk, "RK-260310001");
    EXPECT_EQ(stock("A仓", "M1"), qMakePair(20.0, 6.0));
    EXPECT_EQ(db().scalar("select MateName from StockMateInDtl where SNO=? and LineID=1", {rk}).toString(), "全棉布");
    EXPECT_EQ(db().scalar("select fMoney from StockMateInDtl where SNO=? and LineID=3", {rk}).toDouble(), 5.0);
    EXPECT_EQ(count("select count(*) from UseLog where DanJu='Stor005' and SNO=? and LX=?", {rk, pub->Actions.add}), 1)
        << "a new stock note is logged like any document";

    // 10 changed to 8 nets -2
    in->act.FileEdit->trigger();
    // Changing M1's first line from 10 to 8 leaves 18 pieces worth 8 × 5 + 10 × 7 = 110, an
    // average of about 6.1111.
    in->setLineValue(0, "Qty", 8);
    in->act.FileSave->trigger();
    EXPECT_EQ(stock("A仓", "M1").first, 18.0);
    EXPECT_NEAR(stock("A仓", "M1").second, (8 * 5 + 10 * 7) / 18.0, 0.0001);

    auto out = open<TStockOutForm>();
    // The price is given as 0. The form fills in the current average, which is checked below as
    // 6.1111.
    const QString ck = saveStockNote(*out, "A仓", "2026-03-05", "S1", {{"M1", 5, 0}});
    EXPECT_FALSE(ck.isEmpty());
    EXPECT_EQ(stock("A仓", "M1").first, 13.0);
    EXPECT_NEAR(stock("A仓", "M1").second, (8 * 5 + 10 * 7) / 18.0, 0.0001) << "goods out leave the average alone";
    EXPECT_NEAR(db().scalar("select Price from StockMateOutDtl where SNO=?", {ck}).toDouble(), 6.1111, 0.0001)
        << "goods out at the average price";
    // re-saving goods-out adds the old quantity back first
    out->act.FileEdit->trigger();
    // Raising the goods-out from 5 to 6 puts the old 5 back before 6 leave: 13 + 5 − 6 = 12, not
    // 13 − 6 = 7.
    out->setLineValue(0, "Qty", 6);
    out->act.FileSave->trigger();
    EXPECT_EQ(stock("A仓", "M1").first, 12.0);

    // deleting the goods-in note takes its movement back
    prompts.answers = {Prompter::Ok};
    // Deleting the goods-in takes back all 18 of M1 and 4 of M2, while the 6 gone out stay out. M1
    // falls to 12 − 18 = −6 and M2 to 0.
    in->act.FileDelete->trigger();
    EXPECT_EQ(db().scalar("select count(*) from StockMateInDtl").toInt(), 0);
    EXPECT_EQ(stock("A仓", "M1").first, -6.0);
    EXPECT_EQ(stock("A仓", "M2").first, 0.0);

    // a stock-take sets the counted quantity, saved twice it still counts once
    auto take = open<TStockCheckForm>();
    // A stock-take counting 3 sets M1 to 3 regardless of the −6 before. Re-saving it unchanged
    // must not apply it a second time.
    saveStockNote(*take, "A仓", "2026-03-08", "S1", {{"M1", 3, 0}});
    EXPECT_EQ(stock("A仓", "M1").first, 3.0);
    take->act.FileEdit->trigger();
    take->act.FileSave->trigger();
    EXPECT_EQ(stock("A仓", "M1").first, 3.0);
}

// Postings that net to nothing leave exactly nothing, however many and
// whatever their cents: the balance is compared in SQL, not rounded on show.
TEST_P(WarehouseTest, BalancesAfterManyPostingsReachExactlyZero)
{
    // The amounts mix cents, four decimal places and a negative value. One pass sums to 7086.0079,
    // so 150 passes give the 1062901.1850 checked below.
    const QStringList amounts{"5851.43", "0.01", "1234.5678", "0.1", "0.2", "-0.3", "0.0001"};
    // Reads the balance as Money, so the zero checks below are exact rather than tolerances on a
    // double.
    const auto balance = [&](const char *stor) {
        return Money::fromVariant(db().scalar("select Qty from StockNumMate where Stor=? and MateID='M1'", {stor}));
    };
    // line by line, as the per-line procedures post
    const auto post = [&](const char *proc, const QString &qty) {
        pub->procedures().call(db(), proc, {{"@Stor", "A仓"}, {"@MateID", "M1"}, {"@Qty", qty}, {"@Price", "1.5"}});
    };
    // Each amount is added 150 times and then reduced 150 times in reverse order, so A仓 must net
    // to exactly zero.
    for (int i = 0; i < 150; ++i)
        for (const QString &a : amounts)
            post("pStorMate_Add", a);
    EXPECT_EQ(balance("A仓").toString(4), "1062901.1850");
    for (int i = 0; i < 150; ++i)
        for (auto a = amounts.crbegin(); a != amounts.crend(); ++a)
            post("pStorMate_Reduce", *a);
    // a document of many lines, posted and taken back twice
    db().exec("insert into StockMateIn (SNO, Stor) values ('T1', 'B仓')");
    // Note T1 repeats the seven amounts over 300 lines. Posting it in, back, in and back must
    // leave B仓 at zero as well.
    for (int i = 0; i < 300; ++i)
        db().exec("insert into StockMateInDtl (SNO, LineID, MateID, Qty, Price) values ('T1', ?, 'M1', ?, '2.5')",
                  {i + 1, amounts[i % amounts.size()]});
    for (int sign : {1, -1, 1, -1})
        postGoodsIn(db(), "T1", "B仓", sign);
    // Both balances remain as rows holding exactly 0, rather than being deleted or left with a
    // tiny remainder.
    EXPECT_EQ(count("select count(*) from StockNumMate where MateID='M1' and Qty = 0"), 2);
    EXPECT_TRUE(balance("A仓").isZero());
    EXPECT_TRUE(balance("B仓").isZero());
}

// Moving average through zero, below zero and back above, posted note by
// note: after each step the quantity, the stock value and the average.
// 'I' and 'O' post a new goods-in or goods-out note (goods out at the
// average, as the form fills it), 'B' takes a note back as a re-save or a
// deletion does, 'P' posts it again unchanged.
TEST_P(WarehouseTest, StockValueAndAverageThroughZeroAndBelow)
{
    // One step holds the operation, the note suffix, its quantity and price as text, and the
    // expected quantity, stock value and average afterwards. Steps that take no quantity or price
    // leave them empty.
    struct Step {
        char op;
        const char *sno, *qty, *price;
        const char *wantQty, *wantValue, *wantAvg;
    };
    // First sequence: taking B back (10 at 7, worth 70) from 10 pieces worth 60 leaves 0 pieces
    // worth −10, and the average stays 6 instead of dividing by zero. Second sequence: goods in
    // onto −100 worth −500 value the balance at the note's price, 0.01 × 6 = 0.06. Taking C back
    // later removes the 500.06 it moved: −1799.94 − 500.06 = −2300 over −400 pieces, an average of
    // 5.75.
    const std::vector<std::vector<Step>> sequences{
        // re-saving the second goods-in after a goods-out to zero
        {{'I', "A", "10", "5", "10", "50", "5"},
         {'I', "B", "10", "7", "20", "120", "6"},
         {'O', "C", "10", "", "10", "60", "6"},
         {'B', "B", "", "", "0", "-10", "6"},
         {'P', "B", "", "", "10", "60", "6"}},
        // goods in onto a shortage take their own price
        {{'I', "A", "100", "5", "100", "500", "5"},
         {'O', "B", "200", "", "-100", "-500", "5"},
         {'I', "C", "100.01", "6", "0.01", "0.06", "6"},
         {'O', "D", "200", "", "-199.99", "-1199.94", "6"},
         {'I', "E", "200", "6", "0.01", "0.06", "6"},
         {'O', "F", "300", "", "-299.99", "-1799.94", "6"},
         {'I', "G", "300", "6", "0.01", "0.06", "6"},
         {'B', "G", "", "", "-299.99", "-1799.94", "6"},
         {'B', "C", "", "", "-400", "-2300", "5.75"},
         {'P', "C", "", "", "-299.99", "-1799.94", "6"}},
        // taken back and posted again in other orders
        {{'I', "A", "10", "5", "10", "50", "5"},
         {'O', "X", "10", "", "0", "0", "5"},
         {'O', "Y", "4", "", "-4", "-20", "5"},
         {'I', "B", "10", "8", "6", "48", "8"},
         {'B', "B", "", "", "-4", "-20", "5"},
         {'P', "B", "", "", "6", "48", "8"},
         {'B', "Y", "", "", "10", "68", "6.8"},
         {'P', "Y", "", "", "6", "40.8", "6.8"},
         {'B', "A", "", "", "-4", "-9.2", "2.3"},
         {'P', "A", "", "", "6", "30", "5"}},
        // thirds: the value goes to zero with the quantity
        {{'I', "A", "1", "1", "1", "1", "1"},
         {'I', "B", "2", "2", "3", "5", "1.6667"},
         {'O', "C", "3", "", "0", "0", "1.6667"},
         {'B', "C", "", "", "3", "5", "1.6667"},
         {'P', "C", "", "", "0", "0", "1.6667"},
         {'I', "D", "0.03", "2", "0.03", "0.06", "2"}},
    };
    // Each sequence uses its own material (V0, V1 and so on), so no balance carries over. In the
    // thirds sequence, 3 pieces worth 5 go out at 1.6667 and the value must be 0, not 5 − 3 ×
    // 1.6667 = −0.0001.
    for (size_t s = 0; s < sequences.size(); ++s) {
        const QString mate = QString("V%1").arg(s);
        // Remembers each note's kind, so 'B' and 'P' steps, which name none, post the note the way
        // it was created.
        QHash<QString, bool> isIn;
        for (const Step &st : sequences[s]) {
            const QString sno = mate + st.sno;
            if (st.op == 'I' || st.op == 'O') {
                isIn[sno] = st.op == 'I';
                // Goods out are priced at the current average from StockNumMate. With no row yet,
                // the empty text is written as 0.
                const QString price = isIn[sno] ? QString(st.price)
                                                : db().scalar("select Price_Avg from StockNumMate where Stor='A仓' and MateID=?",
                                                              {mate}).toString();
                db().exec(QString("insert into %1 (SNO, Stor) values (?, 'A仓')").arg(isIn[sno] ? "StockMateIn" : "StockMateOut"),
                          {sno});
                db().exec(QString("insert into %1 (SNO, LineID, MateID, Qty, Price) values (?, 1, ?, ?, ?)")
                              .arg(isIn[sno] ? "StockMateInDtl" : "StockMateOutDtl"),
                          {sno, mate, st.qty, price.isEmpty() ? "0" : price});
            }
            // 'B' posts with sign −1 to take the note back; 'I', 'O' and 'P' post with +1.
            const int sign = st.op == 'B' ? -1 : 1;
            // Each posting runs in its own transaction, as a save's posting would.
            runTransaction(db(), [&] {
                if (isIn[sno])
                    postGoodsIn(db(), sno, "A仓", sign);
                else
                    postGoodsOut(db(), sno, "A仓", sign);
            });
            QSqlQuery q = db().exec("select Qty, fMoney, Price_Avg from vStockNum where Stor='A仓' and MateID=?", {mate});
            ASSERT_TRUE(q.next());
            // Both sides go through Money at four places, so the expected '1.6667' compares as
            // text with the stored average.
            const auto text = [&](int i) { return Money::fromVariant(q.value(i)).toString(4); };
            const auto want = [](const char *v) { return Money::parse(v).toString(4); };
            EXPECT_EQ(QStringList({text(0), text(1), text(2)}), QStringList({want(st.wantQty), want(st.wantValue), want(st.wantAvg)}))
                << "sequence " << s << " step " << st.op << " " << st.sno;
        }
    }
    // the per-line procedures follow the same rules
    const auto call = [&](const char *proc, const char *qty, const char *price) {
        pub->procedures().call(db(), proc, {{"@Stor", "B仓"}, {"@MateID", "M1"}, {"@Qty", qty}, {"@Price", price}});
    };
    // These are the second sequence's opening numbers on B仓: 100 at 5, 200 out, then 100.01 at 6
    // lands on −100. That leaves 0.01 worth 0.06 at an average of 6.
    call("pStorMate_Add", "100", "5");
    call("pStorMate_Reduce", "200", "5");
    call("pStorMate_Add", "100.01", "6");
    EXPECT_EQ(stock("B仓", "M1"), qMakePair(0.01, 6.0));
    EXPECT_EQ(db().scalar("select fMoney from StockNumMate where Stor='B仓' and MateID='M1'").toDouble(), 0.06);
}

// Balances and notes saved before the value was kept: the upgrade values the
// balances at their average (one no moving average reaches taken from the
// latest goods-in) and records what each saved note moved, so taking it back
// afterwards restores the balance.
TEST_P(WarehouseTest, UpgradeValuesExistingBalancesAndNotes)
{
    // Drops the view, the move table and the value column, then recreates the view without fMoney.
    // This returns the schema to its state before migration 4.
    for (const char *sql : {"DROP VIEW vStockNum", "DROP TABLE StockNumMove", "ALTER TABLE StockNumMate DROP COLUMN fMoney",
                            "CREATE VIEW vStockNum AS SELECT Stor, MateID, Qty, Price_Avg FROM StockNumMate"})
        db().exec(sql);
    // The trailing spaces in 'A仓 ' and 'M1 ' still count toward A仓 and M1: R1's move is expected
    // as 20 pieces worth 120.
    db().exec("insert into StockMateIn (SNO, SDate, Stor) values ('R1', '2026-03-01', 'A仓 '), ('R2', '2026-03-02', 'B仓')");
    db().exec("insert into StockMateInDtl (SNO, LineID, MateID, Qty, Price) values "
              "('R1', 1, 'M1', 10, 5), ('R1', 2, 'M1 ', 10, 7), ('R2', 1, 'M2', 3, 4)");
    db().exec("insert into StockMateOut (SNO, SDate, Stor) values ('C1', '2026-03-03', 'A仓')");
    db().exec("insert into StockMateOutDtl (SNO, LineID, MateID, Qty, Price) values ('C1', 1, 'M1', 5, 6)");
    // A仓 M1 holds an average of 6, valued at 15 × 6 = 90. B仓 M2's stored average is replaced by
    // R2's goods-in price, giving 3 × 4 = 12 at an average of 4.
    db().exec("insert into StockNumMate (Stor, MateID, Qty, Price_Avg) values ('A仓', 'M1', 15, 6), "
              "('B仓', 'M2', 3, -199989994)");
    const ModuleDef m = warehouse::schema();
    // Finds migration 4 by its version and applies only that one, inside a transaction.
    const auto v4 = std::find_if(m.migrations.begin(), m.migrations.end(), [](const Migration &x) { return x.version == 4; });
    ASSERT_NE(v4, m.migrations.end());
    runTransaction(db(), [&] { v4->apply(db()); });

    // Flattens every column of every returned row into four-place text through Money.
    const auto row = [&](const char *sql, const QVariantList &args) {
        QSqlQuery q = db().exec(sql, args);
        QStringList out;
        while (q.next())
            for (int i = 0; i < q.record().count(); ++i)
                out << Money::fromVariant(q.value(i)).toString(4);
        return out;
    };
    const char *balance = "select Qty, fMoney, Price_Avg from vStockNum where Stor = ? and MateID = ?";
    EXPECT_EQ(row(balance, {"A仓", "M1"}), QStringList({"15.0000", "90.0000", "6.0000"}));
    EXPECT_EQ(row(balance, {"B仓", "M2"}), QStringList({"3.0000", "12.0000", "4.0000"}));
    const char *moved = "select Qty, fMoney from StockNumMove where DocKind = ? and SNO = ? and Stor = ? and MateID = ?";
    EXPECT_EQ(row(moved, {"In", "R1", "A仓", "M1"}), QStringList({"20.0000", "120.0000"}));
    // C1's move is recorded as negative: 5 pieces at its line price of 6, worth −30.
    EXPECT_EQ(row(moved, {"Out", "C1", "A仓", "M1"}), QStringList({"-5.0000", "-30.0000"}));
    // Taking C1 back adds 5 pieces worth 30 to 15 worth 90, giving 20 worth 120 at 6. This relies
    // on the move the upgrade recorded for C1.
    runTransaction(db(), [&] { postGoodsOut(db(), "C1", "A仓", -1); });
    EXPECT_EQ(row(balance, {"A仓", "M1"}), QStringList({"20.0000", "120.0000", "6.0000"}));
}

TEST_P(WarehouseTest, SaveChecksSupplierAndWarehouse)
{
    auto in = open<TStockInForm>();
    in->act.FileNew->trigger();
    // A new note with no lines saves nothing and shows no prompt.
    in->act.FileSave->trigger();
    EXPECT_TRUE(prompts.shown.empty()) << "no lines: nothing saved, nothing said";
    in->setLineValue(0, "MateID", "M1");
    in->setLineValue(0, "Qty", 1);
    // Once a line exists, an empty SupID stops the save with the supplier message.
    in->setMasterValue("SupID", "");
    in->act.FileSave->trigger();
    EXPECT_EQ(prompts.lastText(), "客户不能为空。");
    // an unknown code opens the material list; leaving it picks nothing
    int lists = 0;
    // The driver only counts the list being opened and returns without choosing, so the typed code
    // stays as entered.
    setPickListDriver([&](TBaseQryForm &) { ++lists; });
    in->setLineValue(0, "MateID", "NOPE");
    QCoreApplication::processEvents();
    setPickListDriver({});
    EXPECT_EQ(lists, 1);
    EXPECT_EQ(in->lineValue(0, "MateID").toString(), "NOPE");
    // Both refused saves and the unknown code left StockMateIn empty.
    EXPECT_EQ(db().scalar("select count(*) from StockMateIn").toInt(), 0);
}

// A new goods-in or goods-out note starts in the supplier box; saving says
// the closed month first, then stops silently without lines, then asks for
// the supplier.
TEST_P(WarehouseTest, NewNoteStartsAtTheSupplierAndSaveChecksInOrder)
{
    // Records February as closed, so a note dated 2026-02-20 falls inside it.
    db().exec("insert into StockMateJZSNO (SNO, Dt1, Dt2) values ('2026-02', '2026-02-01', '2026-02-28')");
    db().exec("insert into StockNumMate (Stor, MateID, Qty, Price_Avg) values ('A仓', 'M1', 10, 1)");
    // Both forms run the same steps, and the scoped trace names the form in any failure.
    std::unique_ptr<TStockDocForm> forms[] = {open<TStockInForm>(), open<TStockOutForm>()};
    for (auto &f : forms) {
        SCOPED_TRACE(f->FormID.toStdString());
        f->act.FileNew->trigger();
        EXPECT_EQ(f->focusWidget(), f->findChild<QLineEdit *>("SupID"));
        // The closed date is refused even without lines, so the closed-month check comes first. An
        // open date without lines stops silently, shown by the empty expected text. Only with a
        // line does the supplier message appear.
        const struct {
            const char *date;
            bool line;
            const char *said;
        } steps[] = {{"2026-02-20", false, "单据已经结转，不能再修改。"}, {"2026-03-02", false, ""},
                     {"2026-03-02", true, "客户不能为空。"}};
        for (const auto &st : steps) {
            // Cleared for each step, so each expectation sees only that save's prompts joined by
            // '|'.
            prompts.shown.clear();
            f->setMasterValue("SDate", st.date);
            f->setMasterValue("SupID", "");
            if (st.line) {
                f->setLineValue(0, "MateID", "M1");
                f->setLineValue(0, "Qty", 1);
            }
            f->act.FileSave->trigger();
            EXPECT_EQ(prompts.texts().join('|'), st.said) << st.date;
        }
    }
    // No step saved a note on either form.
    EXPECT_EQ(count("select count(*) from StockMateIn"), 0);
    EXPECT_EQ(count("select count(*) from StockMateOut"), 0);
}

TEST_P(WarehouseTest, ClosingWritesEveryWarehouseAndRefusesInOrder)
{
    auto in = open<TStockInForm>();
    auto out = open<TStockOutForm>();
    auto take = open<TStockCheckForm>();
    // A仓 receives 10 of M1 and 3 of M2 and sends out 4 of M1; B仓 receives 7 of M1.
    saveStockNote(*in, "A仓", "2026-03-02", "S1", {{"M1", 10, 5}, {"M2", 3, 2}});
    saveStockNote(*in, "B仓", "2026-03-03", "S1", {{"M1", 7, 5}});
    saveStockNote(*out, "A仓", "2026-03-04", "S1", {{"M1", 4, 0}});
    // a stock-take whose book quantity is typed over
    ASSERT_FALSE(DocumentDriver(*take)
                     .saveNew({.header = {{"Stor", "C仓"}, {"SDate", "2026-03-06"}},
                               .columns = {"MateID", "Qty_KC", "Qty_Check"},
                               .lines = {{"M2", 5, 2}}})
                     .isEmpty());

    QList<int> sequence;
    // A copy of the registry whose pStock008 records each @Seq and then forwards to the real
    // procedure. The closing runs as usual while its call order is captured.
    ProcedureRegistry spy = pub->procedures();
    spy.replace("pStock008", [&](Database &d, const ProcArgs &a) {
        sequence << a.value("@Seq").toInt();
        pub->procedures().call(d, "pStock008", a);
    });
    StockClosing c;
    c.period = "2026-03";
    c.start = QDate(2026, 3, 1);
    c.cutoff = QDate(2026, 3, 31);
    c.warehouses = {"A仓", "B仓", "C仓"};
    // check must pass for a fresh period before run is given the spy registry.
    ASSERT_TRUE(c.check(db()));
    c.run(db(), spy);
    // The @Seq values that the pStock008 calls received, in call order.
    EXPECT_EQ(sequence, QList<int>({0, 1, 99}));
    // Only in, out, less and carried-forward are compared. C仓's stock-take typed a book quantity
    // of 5 over a real 0 and counted 2, so 5 − 2 = 3 less is recorded and 0 − 3 = −3 is carried
    // forward.
    struct Row { const char *stor, *mate; double bf, qin, qout, more, less, cf; };
    for (const Row &r : {Row{"A仓", "M1", 0, 10, 4, 0, 0, 6}, Row{"A仓", "M2", 0, 3, 0, 0, 0, 3},
                         Row{"B仓", "M1", 0, 7, 0, 0, 0, 7}, Row{"C仓", "M2", 0, 0, 0, 0, 3, -3}}) {
        QSqlQuery q = db().exec("select QtyBF, QtyIn, QtyOut, QtyMore, QtyLess, QtyCF from vStor008 "
                                "where SNO='2026-03' and Stor=? and MateID=?", {r.stor, r.mate});
        ASSERT_TRUE(q.next()) << r.stor << r.mate;
        EXPECT_EQ(q.value(1).toDouble(), r.qin) << r.stor << r.mate;
        EXPECT_EQ(q.value(2).toDouble(), r.qout) << r.stor << r.mate;
        EXPECT_EQ(q.value(4).toDouble(), r.less) << r.stor << r.mate;
        EXPECT_EQ(q.value(5).toDouble(), r.cf) << r.stor << r.mate;
    }
    // totals equal the documents
    EXPECT_EQ(db().scalar("select sum(QtyIn) from StockMateJZS where SNO='2026-03'").toDouble(),
              db().scalar("select sum(Qty) from StockMateInDtl").toDouble());
    // Running the closing moves the closed-to date to its cut-off.
    EXPECT_EQ(pub->StockClosedTo(), QDate(2026, 3, 31));

    // the refusals, in their order
    auto refusal = [&](const StockClosing &s) {
        try {
            return s.check(db()) ? 0 : -1;
        } catch (const RuleError &e) {
            return static_cast<int>(e.msg());
        }
    };
    // A copy of the closed period, altered step by step. Each step removes the cause of the
    // previous refusal, so the expected results show the order in which check applies its rules.
    StockClosing again = c;
    EXPECT_EQ(refusal(again), 56) << "the period exists";
    again.period = "2026-04";
    again.start = QDate(2026, 4, 1);
    again.cutoff = QDate(2026, 3, 20);
    // A goods-in dated 3-25, after the 3-20 cut-off. It is deleted again so the next rule can be
    // reached.
    db().exec("insert into StockMateIn (SNO, SDate, Stor) values ('LATE-IN', '2026-03-25', 'A仓')");
    EXPECT_EQ(refusal(again), 56) << "goods-in after the cut-off";
    db().exec("delete from StockMateIn where SNO='LATE-IN'");
    db().exec("insert into StockMateOut (SNO, SDate, Stor) values ('LATE-OUT', '2026-03-25', 'A仓')");
    EXPECT_EQ(refusal(again), 36) << "goods-out after the cut-off";
    db().exec("delete from StockMateOut where SNO='LATE-OUT'");
    // The 3-20 cut-off lies on or before the closed 3-31.
    EXPECT_EQ(refusal(again), 55) << "a cut-off on or before a closing";
    again.cutoff = QDate(2026, 4, 1);
    // A cut-off equal to the start day, 4-01, returns false without a message.
    EXPECT_EQ(refusal(again), -1) << "a cut-off on the start day stops silently";
    again.cutoff = QDate(2026, 4, 30);
    EXPECT_EQ(refusal(again), 0);

    // a closed period refuses new, changed and deleted documents
    prompts.shown.clear();
    // A new note dated 3-15, inside the closed March, is refused.
    saveStockNote(*in, "A仓", "2026-03-15", "S1", {{"M1", 1, 1}});
    EXPECT_EQ(prompts.lastText(), "单据已经结转，不能再修改。");
    EXPECT_EQ(pub->StockClosedTo(), QDate(2026, 3, 31)) << "the date follows the table";
    // Cancel, then load the first saved note. Editing it and then deleting it each raise the
    // closed message, and no note is removed.
    in->act.FileCancle->trigger();
    in->act.LoadFirst->trigger();
    prompts.shown.clear();
    in->act.FileEdit->trigger();
    prompts.answers = {Prompter::Ok};
    in->act.FileDelete->trigger();
    EXPECT_EQ(prompts.texts(), QStringList({"单据已经结转，不能再修改。", "单据已经结转，不能再修改。"}));
    // Still only the two goods-in notes saved before the closing.
    EXPECT_EQ(db().scalar("select count(*) from StockMateIn").toInt(), 2);
}

TEST_P(WarehouseTest, ReversalAndOpeningAndClearing)
{
    auto in = open<TStockInForm>();
    saveStockNote(*in, "A仓", "2026-01-05", "S1", {{"M1", 10, 5}});
    // An opening closing at 2026-01-31 is renamed to period '00-bs'. The February closing names
    // that as its previous period, which carries the 10 pieces forward as QtyBF.
    openingClosing(db(), QDate(2026, 1, 31), QDate(2026, 1, 31));
    db().exec("update StockMateJZSNO set SNO='00-bs'");
    db().exec("update StockMateJZS set SNO='00-bs'");
    EXPECT_EQ(db().scalar("select QtyCF from StockMateJZS where SNO='00-bs' and MateID='M1'").toDouble(), 10.0);
    StockClosing c;
    c.period = "2026-02";
    c.previous = "00-bs";
    c.start = QDate(2026, 2, 1);
    c.cutoff = QDate(2026, 2, 28);
    c.warehouses = {"A仓", "B仓", "C仓"};
    // Runs the closing directly with the plain registry, without calling check.
    c.run(db(), pub->procedures());
    EXPECT_EQ(db().scalar("select QtyBF from StockMateJZS where SNO='2026-02' and MateID='M1'").toDouble(), 10.0);

    auto re = open<TStockJZReForm>();
    // Two confirmations are queued, one for each reversal below.
    prompts.answers = {Prompter::Ok, Prompter::Ok};
    // The first reversal removes February and returns the closed-to date to January 31. The second
    // leaves the opening period and its single row in place.
    EXPECT_TRUE(re->reverse());
    EXPECT_EQ(pub->StockClosedTo(), QDate(2026, 1, 31));
    EXPECT_TRUE(re->reverse());
    EXPECT_EQ(db().scalar("select count(*) from StockMateJZSNO").toInt(), 1) << "the opening stays";
    EXPECT_EQ(db().scalar("select count(*) from StockMateJZS").toInt(), 1);

    auto clear = open<TStockClearForm>();
    // Adds an empty balance row for B仓 M2. Clearing empty balances removes only that row, leaving
    // A仓 M1's 10.
    db().exec("insert into StockNumMate (Stor, MateID, Qty, Price_Avg) values ('B仓', 'M2', 0, 0)");
    prompts.answers = {Prompter::Ok};
    EXPECT_TRUE(clear->clearEmpty());
    EXPECT_EQ(db().scalar("select count(*) from StockNumMate").toInt(), 1);
    // Clearing the chosen warehouse, A仓, removes its remaining row, leaving no balances at all.
    clear->Stor->setCurrentText("A仓");
    prompts.answers = {Prompter::Ok};
    EXPECT_TRUE(clear->clearWarehouse());
    EXPECT_EQ(db().scalar("select count(*) from StockNumMate").toInt(), 0);
}

// Two workstations open the same goods-in note and save it again at the
// same moment, round after round: one save of each round goes through, the
// other is refused as out of date, and the stock always equals the lines.
TEST_P(WarehouseTest, TwoWorkstationsResavingOneNoteKeepTheStockEqualToItsLines)
{
    auto in = open<TStockInForm>();
    const QString sno = saveStockNote(*in, "A仓", "2026-03-02", "S1", {{"M1", 10, 5}, {"M2", 3, 2}});
    ASSERT_FALSE(sno.isEmpty());
    TFrmInfo info(db(), "Stor005");
    const ConnectionParams params = scratch.params();
    const QString home = scratch.home();
    // In each round, both stations load the same saved note, meet at the loaded barrier and then
    // save. The saved barrier stops a station loading the next round before the other has saved.
    constexpr int rounds = 8;
    std::barrier loaded(2), saved(2);
    std::atomic<int> went{0}, stale{0};
    auto station = [&](int id) {
        Database server(params);
        LocalStore local(QString("%1resave%2.db").arg(home).arg(id));
        // A station whose connections fail still reaches both barriers every round, so the other
        // thread does not wait forever. The counts checked below then fail instead.
        const bool up = server.open() && local.open();
        if (up)
            local.createWorkTables(server, {"StockMateIn", "StockMateInDtl"});
        ProcedureRegistry procs;
        StockWriter writer(StockDocKind::In, 2);
        std::optional<DocumentEngine> engine;
        if (up) {
            engine.emplace(server, local, procs, info);
            engine->setWriter(&writer);
            engine->setSession("admin", QString("站%1").arg(id));
        }
        for (int i = 0; i < rounds; ++i) {
            if (up) {
                engine->load(sno);
                // Every line of the local copy is set to id × 100 + i, which is at least 100.
                // Their sum therefore tells the stations' saves apart from the original 10 and 3.
                local.db().exec("update StockMateInDtl set Qty = ?", {id * 100 + i});
            }
            loaded.arrive_and_wait();
            if (up) {
                const auto r = engine->save(false, sno, QDate(2026, 3, 10), QString("站%1").arg(id), QString());
                ++(r.ok ? went : stale);
                // A refused save is expected only as Msg::StaleCopy; any other failure is
                // reported.
                if (!r.ok && r.message != Msg::StaleCopy)
                    ADD_FAILURE() << r.error.toStdString();
            }
            saved.arrive_and_wait();
        }
    };
    QThread *a = QThread::create([&] { station(1); });
    QThread *b = QThread::create([&] { station(2); });
    a->start();
    b->start();
    a->wait();
    b->wait();
    delete a;
    delete b;
    // Exactly one save per round went through and one was refused as stale.
    EXPECT_EQ(went.load(), rounds);
    EXPECT_EQ(stale.load(), rounds);
    for (const char *mate : {"M1", "M2"}) {
        const double lines = db().scalar("select sum(Qty) from StockMateInDtl where SNO = ? and MateID = ?", {sno, mate}).toDouble();
        EXPECT_GT(lines, 100);
        // The balance must equal the note's lines, whichever station won the last round.
        EXPECT_EQ(stock("A仓", mate).first, lines) << mate;
    }
}

TEST_P(WarehouseTest, TwoWorkstationsPostingGoodsOutLoseNothing)
{
    // A仓 starts with 100 of M1 at 2.
    db().exec("insert into StockNumMate (Stor, MateID, Qty, Price_Avg) values ('A仓', 'M1', 100, 2)");
    TFrmInfo info(db(), "Stor006");
    const ConnectionParams params = scratch.params();
    const QString home = scratch.home();
    auto station = [&](int id) {
        Database server(params);
        ASSERT_TRUE(server.open());
        // Each station uses its own server connection and local store and saves ten new one-piece
        // notes.
        LocalStore local(QString("%1ws%2.db").arg(home).arg(id));
        ASSERT_TRUE(local.open());
        local.createWorkTables(server, {"StockMateOut", "StockMateOutDtl"});
        ProcedureRegistry procs;
        StockWriter writer(StockDocKind::Out, 2);
        DocumentEngine engine(server, local, procs, info);
        engine.setWriter(&writer);
        engine.setSession("admin", "u");
        for (int i = 0; i < 10; ++i) {
            // The local copy is emptied before each note, which is entered with an empty SNO and
            // saved as new.
            engine.clearLocal();
            local.db().exec("insert into StockMateOut (SNO, SDate, Stor, State, ShenHe) values ('', '2026-03-10', 'A仓', '未审核', 0)");
            local.db().exec("insert into StockMateOutDtl (SNO, LineID, MateID, Qty, Price) values ('', 1, 'M1', 1, 2)");
            const auto r = engine.save(true, QString(), QDate(2026, 3, 10), "u", QString());
            ASSERT_TRUE(r.ok) << r.error.toStdString();
        }
    };
    QThread *a = QThread::create([&] { station(1); });
    QThread *b = QThread::create([&] { station(2); });
    a->start();
    b->start();
    a->wait();
    b->wait();
    delete a;
    delete b;
    // 100 − 2 × 10 = 80 leaves no piece lost, and each of the 20 notes got its own number.
    EXPECT_EQ(stock("A仓", "M1").first, 80.0);
    EXPECT_EQ(db().scalar("select count(distinct SNO) from StockMateOut").toInt(), 20);
}


// The statements a warm save of a new 200-line goods-in note sends, counted
// on the connection. PostgreSQL: BEGIN, the right with the form's lock, the
// number, header with lines, the balances locked and read, balances with
// the moves, the log entry with the version, COMMIT. SQLite, where a
// statement is no round trip, sends the header, the lines (in batches of
// 64, 32, …), balances, moves and the log entry apart. The log entry and the
// version still land, and a re-save still posts right.
TEST_P(WarehouseTest, AWarmSaveSendsAFixedFewStatements)
{
    TFrmInfo info(db(), "Stor005");
    LocalStore local(scratch.home() + "roundtrips.db");
    ASSERT_TRUE(local.open());
    local.createWorkTables(db(), {"StockMateIn", "StockMateInDtl"});
    ProcedureRegistry procs;
    StockWriter writer(StockDocKind::In, 2);
    DocumentEngine engine(db(), local, procs, info);
    engine.setWriter(&writer);
    engine.setSession("admin", "管理员");
    // Fills the local copy with a new 200-line note, odd lines M1 and even lines M2, one piece
    // each at a price of 2. The line inserts share one local transaction.
    auto fill = [&] {
        engine.clearLocal();
        local.db().exec("insert into StockMateIn (SNO, SDate, Stor, State, ShenHe, SupID) "
                        "values ('', '2026-03-10', 'A仓', '未审核', 0, 'S1')");
        Transaction t(local.db());
        for (int line = 1; line <= 200; ++line)
            local.db().exec("insert into StockMateInDtl (SNO, LineID, MateID, Qty, Price) values ('', ?, ?, 1, 2)",
                            {line, line % 2 ? "M1" : "M2"});
        t.commit();
    };
    const double stockBefore = stock("A仓", "M1").first;
    fill();
    ASSERT_TRUE(engine.save(true, {}, QDate(2026, 3, 10), "管理员", "新增").ok); // warms the statement cache
    fill();
    // Only the statements sent on the server connection during this second save are counted.
    const quint64 before = db().statementCount();
    const auto saved = engine.save(true, {}, QDate(2026, 3, 10), "管理员", "新增");
    const int fresh = int(db().statementCount() - before);
    ASSERT_TRUE(saved.ok) << saved.error.toStdString();
    const QString sno = saved.sno;
    // 8 statements on PostgreSQL and 14 on the other backends, in the breakdown given above the
    // test.
    EXPECT_EQ(fresh, db().isPostgres() ? 8 : 14);
    EXPECT_EQ(count("select count(*) from UseLog where DanJu='Stor005' and SNO=? and LX='新增'", {sno}), 1);
    // The first save of the note records version 1.
    EXPECT_EQ(db().scalar("select Ver from DocVersion where FormID='Stor005' and SNO=?", {sno}).toInt(), 1);
    // Every line is set to 2 and the note is re-saved, which must raise its version to 2.
    local.db().exec("update StockMateInDtl set Qty = 2");
    const auto r = engine.save(false, sno, QDate(2026, 3, 10), "管理员", "修改");
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(db().scalar("select Ver from DocVersion where FormID='Stor005' and SNO=?", {sno}).toInt(), 2);
    // The first note adds its 100 odd M1 lines at 1, and the second adds its 100 M1 lines at 2
    // after the re-save: 100 + 200.
    EXPECT_EQ(stock("A仓", "M1").first - stockBefore, 100.0 + 200.0) << "the first note, the second re-saved at 2";
}

// Instantiates every test above once per database backend.
MODISTA_ON_EACH_BACKEND(WarehouseTest);

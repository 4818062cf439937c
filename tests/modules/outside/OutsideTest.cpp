/*
 * Tests outside processing: orders sent to factories, returns, and receipts against sent lines.
 * Documents are saved through the forms, or straight through a DocumentEngine with a WFWriter and
 * the kind's checks after rows are written into the local work tables. The tests check per-user
 * line numbering, saves from two workstations at once, re-save merging, and receipt credits read
 * through vWFRate. They also cover the receipt, progress, list and owed forms and the printed
 * documents.
 */
#include "Database.h"
#include "FormReports.h"
#include "FramePIC.h"
#include "PdfText.h"
#include "DocumentDriver.h"
#include "DocumentEngine.h"
#include "FormInfo.h"
#include "LazyQueryModel.h"
#include "LocalStore.h"
#include "MessageCatalogue.h"
#include "ModuleHost.h"
#include "ProcedureRegistry.h"
#include "TestSupport.h"
#include "Workstation.h"
#include "catalogue/CatalogueModule.h"
#include "orders/OrdersModule.h"
#include "outside/FrmWF.h"
#include "outside/OutsideData.h"
#include "outside/OutsideModule.h"
#include "outside/OutsidePosting.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QSqlQuery>
#include <QSqlTableModel>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QThread>

namespace modista::test {

using outside::WFKind;

namespace {

// Factories W1 and W2, plus a customer who also has code W2, so that code exists both as factory
// and as customer.
void seedOutside(Database &db)
{
    db.exec("insert into GongYingShang (ID, ForShort, Name) values ('W1', '华艺', '华艺绣花厂'), ('W2', '美印', '美印印花厂')");
    db.exec("insert into KeHu (ID, ForShort, Name) values ('W2', '客户同号', '与厂家同号的客户')");
    db.exec("insert into GX (ID, Name) values ('01', '绣花'), ('02', '印花')");
}

// The two-digit year and month of today's date, which line numbers carry after any letter and
// before the user's ID.
QString month()
{
    return QDate::currentDate().toString("yyMM");
}

} // namespace

class OutsideTest : public WorkstationTest {
protected:
    void SetUp() override
    {
        startWorkstation(coreWith(catalogue::modules() + orders::modules() + outside::modules()), seedOutside,
                         outside::registerForms);
    }

    // A document saved through the engine and writer the forms use, with
    // the line numbers of user `userId`; lines: ID, Qty, Price, autoNOWF.
    DocumentEngine::SaveOutcome saveAs(WFKind kind, const QString &userId, const QList<QVariantList> &lines,
                                       const QString &factory = "W1", const QString &sno = {})
    {
        const TFrmInfo info(db(), outside::formIdOf(kind));
        DocumentEngine engine(db(), pub->BaseAccDB(), pub->procedures(), info);
        outside::WFWriter writer(pub->procedures(), kind);
        engine.setWriter(&writer);
        outside::declareWFChecks(engine, kind, userId);
        engine.setSession(kAdminUserId, "管理员");
        if (sno.isEmpty()) {
            engine.clearLocal();
            insertRows(pub->BaseAccDB().db(), info.TBName1, {"SNO", "SDate", "KNO", "Writer", "State", "ShenHe"},
                       {{QString(), QDate::currentDate().toString(Qt::ISODate), factory, "管理员", "未审核", 0}});
        } else {
            engine.load(sno);
            pub->BaseAccDB().db().exec(QStringLiteral("delete from %1").arg(info.TBName2));
        }
        QList<QVariantList> rows;
        int line = 0;
        for (const QVariantList &l : lines)
            rows << QVariantList{sno, ++line, line, l.value(0), l.value(1), l.value(2), l.value(3)};
        insertRows(pub->BaseAccDB().db(), info.TBName2, {"SNO", "LineID", "RowKey", "ID", "Qty", "Price", "autoNOWF"}, rows);
        return engine.save(sno.isEmpty(), sno, QDate::currentDate(), "管理员", "新增");
    }
    // Saves a new document and expects success, printing the error and message text if it fails.
    QString saved(WFKind kind, const QString &userId, const QList<QVariantList> &lines, const QString &factory = "W1")
    {
        const auto r = saveAs(kind, userId, lines, factory);
        EXPECT_TRUE(r.ok) << r.error.toStdString() << " " << messageText(r.message).toStdString();
        return r.sno;
    }
    // The autoNOWF of each line of one document, in line order.
    QStringList numbers(const char *table, const QString &sno)
    {
        QStringList out;
        QSqlQuery q = db().exec(QStringLiteral("select autoNOWF from %1 where SNO = ? order by LineID").arg(table), {sno});
        while (q.next())
            out << q.value(0).toString();
        return out;
    }
    // Two workstations, each with its own connection and work store, saving
    // eight documents of `kind` at the same time.
    void atOnce(WFKind kind, const std::function<QList<QVariantList>(int)> &lines, QStringList *a, QStringList *b)
    {
        const TFrmInfo info(db(), outside::formIdOf(kind));
        const ConnectionParams params = scratch.params();
        const QString home = scratch.home();
        auto station = [&](int id, QStringList *numbersOut) {
            Database server(params);
            ASSERT_TRUE(server.open());
            LocalStore local(QString("%1wf%2.db").arg(home).arg(id));
            ASSERT_TRUE(local.open());
            local.createWorkTables(server, {info.TBName1, info.TBName2});
            ProcedureRegistry procs;
            outside::registerOutsideProcedures(procs);
            DocumentEngine engine(server, local, procs, info);
            outside::WFWriter writer(procs, kind);
            engine.setWriter(&writer);
            outside::declareWFChecks(engine, kind, kAdminUserId);
            engine.setSession(kAdminUserId, "管理员");
            for (int i = 0; i < 8; ++i) {
                engine.clearLocal();
                insertRows(local.db(), info.TBName1, {"SNO", "SDate", "KNO", "State", "ShenHe"},
                           {{QString(), QDate::currentDate().toString(Qt::ISODate), "W1", "未审核", 0}});
                QList<QVariantList> rows;
                int line = 0;
                for (const QVariantList &l : lines(i)) {
                    ++line;
                    rows << QVariantList{QString(), line, line, l.value(0), l.value(1), l.value(2), l.value(3)};
                }
                insertRows(local.db(), info.TBName2, {"SNO", "LineID", "RowKey", "ID", "Qty", "Price", "autoNOWF"}, rows);
                const auto r = engine.save(true, QString(), QDate::currentDate(), "管理员", "新增");
                ASSERT_TRUE(r.ok) << r.error.toStdString();
                numbersOut->append(r.sno);
            }
        };
        // The threads capture locals by reference; this is sound only because both are waited for
        // before the function returns.
        QThread *t1 = QThread::create([&] { station(1, a); });
        QThread *t2 = QThread::create([&] { station(2, b); });
        t1->start();
        t2->start();
        t1->wait();
        t2->wait();
        delete t1;
        delete t2;
    }
    // Sums InQty in vWFRate for one line number, 0 when nothing was received.
    int received(const QString &number)
    {
        return db().scalar("select coalesce(sum(InQty), 0) from vWFRate where autoNOWF = ?", {number}).toInt();
    }
};

// The series of a prefix: its own length only, going on past 9999.
TEST_P(OutsideTest, LineNumbersFollowTheirOwnSeries)
{
    // Each number is the month, the user's ID and that user's series. The existing number of a
    // case is written straight to WFDtl before two lines are saved.
    const QString m = month();
    struct Case {
        const char *what, *user, *existing, *first, *second;
    } cases[] = {
        {"first of the month", "3", nullptr, "0001", "0002"},
        {"after 0041", "7", "0041", "0042", "0043"},
        {"user 1 beside user 12", "1", "2:0041", "0001", "0002"},
        {"past 9999", "9", "9999", "10000", "10001"},
    };
    int doc = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        if (c.existing) {
            QString n = QString::fromLatin1(c.existing);
            // "2:0041" is a number of user 1 + "2", i.e. user 12
            const QString user = n.contains(':') ? QString::fromLatin1(c.user) + n.section(':', 0, 0) : QString::fromLatin1(c.user);
            n = n.section(':', -1);
            db().exec("insert into WFMst (SNO, KNO) values (?, 'W1')", {QStringLiteral("X%1").arg(++doc)});
            db().exec("insert into WFDtl (SNO, LineID, RowKey, ID, Qty, autoNOWF) values (?, 1, 1, 'S1', 5, ?)",
                      {QStringLiteral("X%1").arg(doc), m + user + n});
        }
        // After 9999 the series grows to five digits rather than wrapping.
        const QString sno = saved(WFKind::Order, c.user, {{"S1", 10, "1.5"}, {"S2", 20, "2"}});
        const QString prefix = m + QString::fromLatin1(c.user);
        EXPECT_EQ(numbers("WFDtl", sno), QStringList({prefix + c.first, prefix + c.second}));
    }
    // a return's series begins with B, a receipt's own numbers with S
    const QString back = saved(WFKind::Return, "1", {{"S1", 3, "0"}});
    EXPECT_EQ(numbers("WFBackDtl", back), QStringList({"B" + m + "10001"}));
    const QString in = saved(WFKind::Receipt, "1", {{"S1", 3, "0"}});
    EXPECT_EQ(numbers("WFInDtl", in), QStringList({"S" + m + "10001"}));
}

// Numbers are given inside the save: two workstations saving orders at
// the same time never give one twice.
TEST_P(OutsideTest, TwoWorkstationsNumberingAtOnceNeverCollide)
{
    QStringList a, b;
    // Eight saves per station of two lines each give 16 documents and 32 lines, all with distinct
    // numbers under the admin user's prefix.
    atOnce(WFKind::Order, [](int i) { return QList<QVariantList>{{"S1", 10 + i, "1"}, {"S2", 5, "1"}}; }, &a, &b);
    EXPECT_EQ(a.size() + b.size(), 16);
    EXPECT_EQ(count("select count(*) from WFDtl"), 32);
    EXPECT_EQ(count("select count(distinct autoNOWF) from WFDtl where autoNOWF like ?", {month() + "admin%"}), 32);
}

// Re-saving an order or a return keeps each line's closed mark and what was
// received of it; a line that has receipts cannot be removed.
TEST_P(OutsideTest, ResaveKeepsClosedMarkAndReceived)
{
    for (WFKind kind : {WFKind::Order, WFKind::Return}) {
        const char *table = kind == WFKind::Order ? "WFDtl" : "WFBackDtl";
        SCOPED_TRACE(table);
        // The receipt credits 12 on the first line and the second line is closed before the
        // re-save.
        const QString sno = saved(kind, kAdminUserId, {{"S1", 30, "1"}, {"S2", 40, "1"}});
        const QStringList nos = numbers(table, sno);
        saved(WFKind::Receipt, kAdminUserId, {{"S1", 12, "1", nos[0]}});
        outside::closeLine(db(), kAdminUserId, nos[1], kind == WFKind::Return);
        // The re-save changes the first line's quantity, keeps the second and adds S3 without a
        // number.
        const auto r = saveAs(kind, kAdminUserId, {{"S1", 35, "1", nos[0]}, {"S2", 40, "1", nos[1]}, {"S3", 5, "1"}}, "W1", sno);
        ASSERT_TRUE(r.ok) << r.error.toStdString();
        EXPECT_EQ(received(nos[0]), 12);
        EXPECT_EQ(db().scalar(QStringLiteral("select FinishYN from %1 where autoNOWF = ?").arg(table), {nos[1]}).toInt(), 1);
        EXPECT_EQ(numbers(table, sno).mid(0, 2), nos);
        // dropping the received line is refused and changes nothing
        const auto refused = saveAs(kind, kAdminUserId, {{"S2", 40, "1", nos[1]}}, "W1", sno);
        EXPECT_FALSE(refused.ok);
        EXPECT_EQ(refused.message, Msg::LineReceived);
        EXPECT_EQ(numbers(table, sno).size(), 3);
    }
}

// A receipt changed from 30 to 25 moves the line by -5; deleting it takes
// all back; a line typed by hand never credits a sent line.
TEST_P(OutsideTest, ReceiptsMoveOnlyTheLinesTheyName)
{
    const QString order = saved(WFKind::Order, kAdminUserId, {{"S1", 50, "2"}, {"S2", 40, "2"}});
    const QStringList nos = numbers("WFDtl", order);
    auto in = open<TWFInForm>();
    in->act.FileNew->trigger();
    // The S2 line names no sent line, so it gets its own S number and credits nothing.
    DocumentDriver(*in).fill({{{"KNO", "W1"}}, {"ID", "Qty", "Price", "autoNOWF"}, {{"S1", 30, "2", nos[0]}, {"S2", 7, "2"}}});
    in->act.FileSave->trigger();
    ASSERT_FALSE(in->SNO.isEmpty());
    EXPECT_EQ(received(nos[0]), 30);
    EXPECT_EQ(received(nos[1]), 0) << "a line typed by hand names no sent line";
    const QStringList mine = numbers("WFInDtl", in->SNO);
    EXPECT_TRUE(mine[1].startsWith("S" + month())) << mine[1].toStdString();

    in->act.FileEdit->trigger();
    in->setLineValue(0, "Qty", 25);
    in->act.FileSave->trigger();
    EXPECT_EQ(received(nos[0]), 25);
    // An edit keeps the receipt's own numbers and moves the credit from 30 to 25.
    EXPECT_EQ(numbers("WFInDtl", in->SNO), mine);

    // The Ok answer confirms the delete, which takes the whole credit back.
    prompts.answers.push_back(Prompter::Ok);
    in->act.FileDelete->trigger();
    EXPECT_EQ(received(nos[0]), 0);
    EXPECT_EQ(count("select count(*) from WFInDtl"), 0);
}

// A goods-received note without lines: deleting does nothing, not even the
// rights check; with lines and no edit right, message 0 and nothing deleted.
TEST_P(OutsideTest, ReceiptWithoutLinesDeletesNothing)
{
    const QString order = saved(WFKind::Order, kAdminUserId, {{"S1", 50, "2"}});
    const QString no = numbers("WFDtl", order).value(0);
    // a note whose lines were removed on the server by another way
    const QString bare = "SH-BARE";
    // A header written on the server with no lines.
    db().exec("insert into WFInMst (SNO, SDate, KNO, State, ShenHe) values (?, ?, 'W1', '未审核', 0)",
              {bare, QDate::currentDate().toString(Qt::ISODate)});
    auto in = open<TWFInForm>();
    // The edit right is taken away before loading, so the bare delete must return before any
    // rights check prompts.
    in->Power->EditYN = false;
    in->SetSNO(bare);
    in->LoadDocument();
    ASSERT_EQ(in->DetailQuery->rowCount(), 0);
    const size_t before = prompts.shown.size();
    in->act.FileDelete->trigger();
    EXPECT_EQ(prompts.shown.size(), before) << "no message, no question";
    EXPECT_EQ(count("select count(*) from WFInMst"), 1);

    const QString full = saved(WFKind::Receipt, kAdminUserId, {{"S1", 20, "2", no}});
    in->SetSNO(full);
    in->LoadDocument();
    in->act.FileDelete->trigger();
    // With lines, the missing right gives the NoRight message and the credit of 20 stays.
    EXPECT_EQ(prompts.lastText(), messageText(Msg::NoRight));
    EXPECT_EQ(received(no), 20);
    in->Power->EditYN = true;
    prompts.answers.push_back(Prompter::Ok);
    in->act.FileDelete->trigger();
    EXPECT_EQ(received(no), 0);
    EXPECT_EQ(count("select count(*) from WFInMst"), 1) << "the bare note is left";
}

// Two workstations receiving against one line at once: every piece counts.
TEST_P(OutsideTest, TwoReceiptsOnOneLineAddUp)
{
    const QString order = saved(WFKind::Order, kAdminUserId, {{"S1", 100, "1"}});
    const QString no = numbers("WFDtl", order).value(0);
    QStringList a, b;
    atOnce(WFKind::Receipt, [no](int i) { return QList<QVariantList>{{"S1", 1 + i, "1", no}}; }, &a, &b);
    // Each station receives 1 to 8 pieces, 36 in all, so two stations give 72.
    EXPECT_EQ(received(no), 2 * 36) << "1..8 pieces from each station";
}

// The receipt's list: a factory's sent lines with what is owed, double-click
// takes all that is owed, a received line leaves the owed-only list.
TEST_P(OutsideTest, ReceiptTakesOwedLinesFromTheList)
{
    // W1 gets an order of two lines and a return of S2. W2's order must not appear in W1's list.
    const QString order = saved(WFKind::Order, kAdminUserId, {{"S1", 30, "1.5"}, {"S2", 20, "1"}});
    saved(WFKind::Order, kAdminUserId, {{"S9", 8, "1"}}, "W2");
    const QString back = saved(WFKind::Return, kAdminUserId, {{"S2", 4, "0"}});
    auto in = open<TWFInForm>();
    in->act.FileNew->trigger();
    EXPECT_EQ(in->Awaiting->rowCount(), 0);
    // The factory code is accepted in lower case. The list then holds W1's two sent lines and the
    // return line.
    ASSERT_TRUE(in->takeFactory("w1"));
    ASSERT_EQ(in->Awaiting->rowCount(), 3);
    int rework = -1, first = -1;
    for (int r = 0; r < 3; ++r) {
        // Column 2 marks the return line with 退 and column 3 holds the style.
        if (in->Awaiting->item(r, 2)->text() == "退")
            rework = r;
        if (in->Awaiting->item(r, 3)->text() == "S1")
            first = r;
    }
    ASSERT_GE(rework, 0);
    EXPECT_EQ(in->Awaiting->item(rework, 0)->foreground().color(), QColor(Qt::red));
    // A double-click takes the whole owed quantity of S1 together with its line number.
    in->DBGrid1DblClick(first);
    EXPECT_EQ(in->lineValue(0, "Qty").toInt(), 30);
    EXPECT_EQ(in->lineValue(0, "autoNOWF").toString(), numbers("WFDtl", order).value(0));
    in->act.FileSave->trigger();
    ASSERT_FALSE(in->SNO.isEmpty());
    in->act.FileNew->trigger();
    // After S1 was received in full, the owed-only box hides it; unchecking the box shows all
    // three rows.
    ASSERT_TRUE(in->takeFactory("W1"));
    int shown = 0;
    for (int r = 0; r < in->Awaiting->rowCount(); ++r)
        shown += in->DBGrid1->isRowHidden(r) ? 0 : 1;
    EXPECT_EQ(shown, 2);
    in->cbQian->setChecked(false);
    shown = 0;
    for (int r = 0; r < in->Awaiting->rowCount(); ++r)
        shown += in->DBGrid1->isRowHidden(r) ? 0 : 1;
    EXPECT_EQ(shown, 3);
    // sorting by a title twice: ascending, then descending
    in->DBGrid1TitleClick(3);
    EXPECT_TRUE(in->Awaiting->headerData(3, Qt::Horizontal).toString().startsWith("▲"));
    in->DBGrid1TitleClick(3);
    EXPECT_TRUE(in->Awaiting->headerData(3, Qt::Horizontal).toString().startsWith("▼"));
    EXPECT_EQ(in->Awaiting->item(0, 3)->text(), "S2");
    Q_UNUSED(back)
}

// The progress list: owed and received per sent line, its share, closing
// with the audit right, totals over the orders only.
TEST_P(OutsideTest, ProgressShowsFiguresAndClosesLines)
{
    // S1: 40 sent, 30 received, so 10 is owed and the share is 30/40 = 75. S2's due date is three
    // days past, and a return line of S1 adds a third row.
    const QString order = saved(WFKind::Order, kAdminUserId, {{"S1", 40, "2"}, {"S2", 10, "1"}});
    const QStringList nos = numbers("WFDtl", order);
    db().exec("update WFDtl set LimitDate = ? where autoNOWF = ?", {QDate::currentDate().addDays(-3).toString(Qt::ISODate), nos[1]});
    const QString back = saved(WFKind::Return, kAdminUserId, {{"S1", 5, "0"}});
    saved(WFKind::Receipt, kAdminUserId, {{"S1", 30, "2", nos[0]}});
    auto rate = open<TWFRateForm>();
    rate->act.FileFind->trigger();
    ASSERT_EQ(rate->MDataSet->rowCount(), 3);
    // The totals are waited on before any figure is read.
    rate->waitForTotals();
    const auto at = [&](const QString &no) {
        for (int r = 0; r < rate->MDataSet->rowCount(); ++r)
            if (rate->MDataSet->value(r, "autoNOWF").toString() == no)
                return r;
        return -1;
    };
    const int r0 = at(nos[0]);
    EXPECT_EQ(rate->MDataSet->value(r0, "InQty").toInt(), 30);
    EXPECT_EQ(rate->MDataSet->value(r0, "QianQty").toInt(), 10);
    EXPECT_EQ(rate->MDataSet->value(r0, "InRate").toInt(), 75);
    // These totals are later compared with the open-only and full lists.
    const QString totals = rate->findChild<QLineEdit *>("QtyS") ? rate->findChild<QLineEdit *>("QtyS")->text() : QString();
    const int over = rate->MDataSet->fieldIndex("QianQty");
    EXPECT_EQ(cellLook(rate->DataGrid, rate->MDataSet->index(at(nos[1]), over)).palette.color(QPalette::Text),
              QColor(0xc0, 0x60, 0x00)) << "past its due date";
    EXPECT_EQ(cellLook(rate->DataGrid, rate->MDataSet->index(at(numbers("WFBackDtl", back)[0]), over)).palette.color(QPalette::Text),
              QColor(Qt::blue));

    // closing needs the audit right
    db().exec("update QX set ShenHeYN = 0 where UserID = ? and FormID = 'WW52'", {kAdminUserId});
    rate->Power->ShenHeYN = false;
    const int back0 = at(numbers("WFBackDtl", back)[0]);
    rate->DataGrid->setCurrentIndex(rate->MDataSet->index(back0, 0));
    EXPECT_FALSE(rate->closeCurrentLine());
    EXPECT_THROW(outside::closeLine(db(), kAdminUserId, numbers("WFBackDtl", back)[0], true), RuleError);
    EXPECT_EQ(count("select count(*) from WFBackDtl where FinishYN = 1"), 0);
    db().exec("update QX set ShenHeYN = 1 where UserID = ? and FormID = 'WW52'", {kAdminUserId});
    rate->Power->ShenHeYN = true;
    prompts.answers.push_back(Prompter::Ok);
    EXPECT_TRUE(rate->closeCurrentLine());
    // The current line is the return line, so FinishYN is set in WFBackDtl and no order line
    // closes.
    EXPECT_EQ(count("select count(*) from WFBackDtl where FinishYN = 1"), 1) << "a return line closes in the return table";
    EXPECT_EQ(count("select count(*) from WFDtl where FinishYN = 1"), 0);

    rate->act.FileFind->trigger();
    rate->waitForTotals();
    // The closed return line leaves the open-only list. Totals stay the same with or without it,
    // because they cover the order lines only.
    EXPECT_EQ(rate->MDataSet->rowCount(), 2);
    const QString openTotals = rate->findChild<QLineEdit *>("QtyS") ? rate->findChild<QLineEdit *>("QtyS")->text() : QString();
    rate->cbOpenOnly->setChecked(false);
    rate->act.FileFind->trigger();
    rate->waitForTotals();
    EXPECT_EQ(rate->MDataSet->rowCount(), 3);
    const QString all = rate->findChild<QLineEdit *>("QtyS") ? rate->findChild<QLineEdit *>("QtyS")->text() : QString();
    EXPECT_EQ(openTotals, all);
    EXPECT_EQ(all, totals);
    EXPECT_EQ(cellLook(rate->DataGrid, rate->MDataSet->index(at(numbers("WFBackDtl", back)[0]), over)).palette.color(QPalette::Text),
              QColor(Qt::red));

    // the receipts of the line under the cursor
    rate->DataGrid->setCurrentIndex(rate->MDataSet->index(at(nos[0]), 0));
    // The receipt list of the line under the cursor holds the one receipt of S1.
    rate->showReceipts();
    EXPECT_EQ(rate->MulDtSet->rowCount(), 1);

    // the picture beside the list, the receipts between the list and the totals
    rate->resize(1100, 700);
    rate->show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(rate->PICFrame->isVisible());
    EXPECT_GE(rate->PICFrame->x(), rate->DataGrid->geometry().right());
    EXPECT_GT(rate->MXGrid->y(), rate->DataGrid->geometry().bottom());
    EXPECT_LT(rate->MXGrid->geometry().bottom(), rate->SumPL->y());

    // the received share is a bar in its cell, under the column's layout
    const int share = rate->MDataSet->fieldIndex("InRate");
    ASSERT_GE(share, 0);
    rate->DataGrid->scrollTo(rate->MDataSet->index(at(nos[0]), share));
    // The selection is cleared so its highlight does not tint the sampled pixels.
    rate->DataGrid->selectionModel()->clear();
    const QImage shot = rate->DataGrid->viewport()->grab().toImage();
    // Samples a pixel 4 pixels inside the share cell and returns its blue minus its red, which is
    // near zero with no bar drawn.
    auto tint = [&](int row) {
        const QRect cell = rate->DataGrid->visualRect(rate->MDataSet->index(row, share));
        const QColor c = shot.pixelColor(cell.left() + 4, cell.top() + 4);
        return c.blue() - c.red();
    };
    EXPECT_GT(tint(at(nos[0])), 20) << "three quarters received";
    EXPECT_LT(std::abs(tint(at(nos[1]))), 10) << "nothing received, no bar";
    rate->hide();
}

// The line lists open their document through the rights check; the owed
// sheet lists one factory's open lines when filtered by it.
TEST_P(OutsideTest, ListsOpenDocumentsAndOweByFactory)
{
    // W1's line stays open; W2's line is received in full.
    saved(WFKind::Order, kAdminUserId, {{"S1", 30, "1"}}, "W1");
    const QString second = saved(WFKind::Order, kAdminUserId, {{"S2", 20, "1"}}, "W2");
    const QString in = saved(WFKind::Receipt, kAdminUserId, {{"S2", 20, "1", numbers("WFDtl", second).value(0)}}, "W2");
    auto list = open<TWFInQryForm>();
    list->act.FileFind->trigger();
    ASSERT_EQ(list->MDataSet->rowCount(), 1);
    // With the host refusing, OpenRecord opens no WW03 form; with it allowing, the receipt opens
    // loaded with its SNO and lines.
    host->allow = false;
    list->OpenRecord(list->MDataSet->rowValues(0));
    EXPECT_EQ(host->moduleForm("WW03"), nullptr) << "no right, nothing opened";
    host->allow = true;
    list->OpenRecord(list->MDataSet->rowValues(0));
    auto *doc = qobject_cast<TWFInForm *>(host->moduleForm("WW03"));
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->SNO, in);
    EXPECT_EQ(doc->lineValue(0, "Qty").toInt(), 20);

    auto owed = open<TWFOwedForm>();
    owed->act.FileFind->trigger();
    // Only W1's line is owed, and filtering by W2 leaves nothing.
    EXPECT_EQ(owed->MDataSet->rowCount(), 1) << "W2's line came back in full";
    owed->KNO->setText("W2");
    owed->act.FileFind->trigger();
    EXPECT_EQ(owed->MDataSet->rowCount(), 0);
}

// Each document prints its header, its numbered lines and their totals, and
// the PDF reads back as drawn.
TEST_P(OutsideTest, DocumentsPrintHeaderLinesAndTotals)
{
    const QString order = saved(WFKind::Order, kAdminUserId, {{"S1", 40, "2.5"}, {"S2", 10, "1"}});
    const QString sent = numbers("WFDtl", order).value(0);
    const struct { WFKind kind; const char *form, *title, *head, *qty, *money; QString sno; } cases[] = {
        {WFKind::Order, "WW01", "加工单", "WFMst", "50", "110.00", order},
        {WFKind::Return, "WW02", "退厂单", "WFBackMst", "5", "0.00", saved(WFKind::Return, kAdminUserId, {{"S1", 5, "0"}})},
        {WFKind::Receipt, "WW03", "收货单", "WFInMst", "30", "75.00",
         saved(WFKind::Receipt, kAdminUserId, {{"S1", 30, "2.5", sent}})},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.form);
        // The header fields shown on the print are written straight to the server, and the default
        // factory W1 is used for all three documents.
        db().exec(QStringLiteral("update %1 set ForShort = '华艺', GX = '绣花', OldSNO = 'HY-7', BeiZhu = '加急' where SNO = ?")
                      .arg(c.head), {c.sno});
        const char *lines = c.kind == WFKind::Order ? "WFDtl" : c.kind == WFKind::Return ? "WFBackDtl" : "WFInDtl";
        db().exec(QStringLiteral("update %1 set fMoney = Qty * Price, BeiZhu = '首行' where SNO = ? and LineID = 1").arg(lines), {c.sno});
        db().exec(QStringLiteral("update %1 set fMoney = Qty * Price where SNO = ?").arg(lines), {c.sno});
        std::unique_ptr<TWFDocForm> form;
        if (c.kind == WFKind::Order)
            form = open<TWFForm>();
        else if (c.kind == WFKind::Return)
            form = open<TWFBackForm>();
        else
            form = open<TWFInForm>();
        form->SetSNO(c.sno);
        form->LoadDocument();
        form->act.FilePrint->trigger();
        // The form must have asked the host to preview its own form ID.
        EXPECT_EQ(host->previewed.value(host->previewed.size() - 1), c.form);
        const report::ReportDocument doc =
            renderFormReport(db(), c.form, form->DetailQuery, host->lastNames, host->lastValues, true);
        ASSERT_EQ(doc.pageCount(), 1);
        EXPECT_EQ(doc.texts(0, "Title"), QStringList{c.title});
        EXPECT_EQ(doc.texts(0, "No"), QStringList{"单号：" + c.sno});
        EXPECT_EQ(doc.texts(0, "Date"), QStringList{"日期：" + QDate::currentDate().toString(Qt::ISODate)});
        EXPECT_EQ(doc.texts(0, "Factory"), QStringList{"加工厂：W1  华艺"});
        EXPECT_EQ(doc.texts(0, "GX"), QStringList{"工序：绣花"});
        EXPECT_EQ(doc.texts(0, "OldSNO"), QStringList{"原单号：HY-7"});
        EXPECT_EQ(doc.texts(0, "Remark"), QStringList{"备注：加急"});
        const QStringList lineNumbers = numbers(lines, c.sno);
        EXPECT_EQ(doc.texts(0, "D_autoNOWF"), lineNumbers);
        EXPECT_EQ(doc.texts(0, "D_BeiZhu").value(0), "首行") << "the line's note, not the header's";
        EXPECT_EQ(doc.texts(0, "S_Qty"), QStringList{c.qty});
        EXPECT_EQ(doc.texts(0, "S_fMoney"), QStringList{c.money});
        QTemporaryDir dir;
        QString error;
        // The PDF must read back exactly as drawn, with the title and first line number on page 1.
        ASSERT_TRUE(report::writePdf(doc, dir.filePath("doc.pdf"), &error)) << error.toStdString();
        const QStringList read = pdfPageTexts(dir.filePath("doc.pdf"));
        EXPECT_EQ(read, drawnPageTexts(doc));
        EXPECT_TRUE(read.value(0).contains(c.title) && read.value(0).contains(lineNumbers.value(0)))
            << read.value(0).toStdString();
    }
}

// The owed sheet: a page per factory with its open lines and their totals.
TEST_P(OutsideTest, OwedSheetPrintsAFactoryAPage)
{
    // W1 owes 40 − 15 = 25 of S1 plus 10 of S2, 35 of 50 sent. W2 owes 20 − 5 = 15 of S3.
    const QString first = saved(WFKind::Order, kAdminUserId, {{"S1", 40, "1"}, {"S2", 10, "1"}}, "W1");
    const QString second = saved(WFKind::Order, kAdminUserId, {{"S3", 20, "1"}}, "W2");
    db().exec("update WFMst set ForShort = '华艺' where KNO = 'W1'");
    db().exec("update WFMst set ForShort = '美印' where KNO = 'W2'");
    saved(WFKind::Receipt, kAdminUserId, {{"S1", 15, "1", numbers("WFDtl", first).value(0)}});
    saved(WFKind::Receipt, kAdminUserId, {{"S3", 5, "1", numbers("WFDtl", second).value(0)}}, "W2");
    auto owed = open<TWFOwedForm>();
    owed->act.FileFind->trigger();
    ASSERT_EQ(owed->MDataSet->rowCount(), 3);
    owed->act.FilePrint->trigger();
    const report::ReportDocument doc = renderFormReport(db(), "WW54", owed->MDataSet, host->lastNames, host->lastValues, true);
    EXPECT_EQ(doc.reportTemplate().title, "加工欠数表");
    // One page per factory, and W2's page must not carry W1's short name.
    ASSERT_EQ(doc.pageCount(), 2);
    EXPECT_EQ(doc.texts(0, "Factory"), QStringList{"加工厂：W1  华艺"});
    EXPECT_EQ(doc.texts(0, "D_ID"), (QStringList{"S1", "S2"}));
    EXPECT_EQ(doc.texts(0, "S_QianQty"), QStringList{"35"});
    EXPECT_EQ(doc.texts(0, "S_Qty"), QStringList{"50"});
    EXPECT_EQ(doc.texts(1, "Factory"), QStringList{"加工厂：W2  美印"});
    EXPECT_EQ(doc.texts(1, "D_ID"), QStringList{"S3"});
    EXPECT_EQ(doc.texts(1, "S_QianQty"), QStringList{"15"});
    QTemporaryDir dir;
    QString error;
    ASSERT_TRUE(report::writePdf(doc, dir.filePath("owed.pdf"), &error)) << error.toStdString();
    const QStringList read = pdfPageTexts(dir.filePath("owed.pdf"));
    EXPECT_EQ(read, drawnPageTexts(doc));
    EXPECT_TRUE(read.value(1).contains("美印") && !read.value(1).contains("华艺")) << read.value(1).toStdString();
}

TEST(OutsideFigures, ReceivedShareAndOverdue)
{
    const QDate today(2026, 5, 10);
    // The share is capped at 100 when more was received than sent, and a zero quantity sent gives
    // 0.
    EXPECT_EQ(outside::receivedShare(40, 30), 75);
    EXPECT_EQ(outside::receivedShare(40, 50), 100);
    EXPECT_EQ(outside::receivedShare(0, 5), 0);
    // A past due date is overdue here. Passing 0 as the second argument, true as the third, a due
    // date of today or no date each give not overdue.
    EXPECT_TRUE(outside::isOverdue("2026-05-09", 3, false, today));
    EXPECT_FALSE(outside::isOverdue("2026-05-09", 0, false, today));
    EXPECT_FALSE(outside::isOverdue("2026-05-09", 3, true, today));
    EXPECT_FALSE(outside::isOverdue("2026-05-10", 3, false, today));
    EXPECT_FALSE(outside::isOverdue(QVariant(), 3, false, today));
}

MODISTA_ON_EACH_BACKEND(OutsideTest);

} // namespace modista::test

/*
 * Seeds the piece-rate payroll with demo data. It fills the lists (departments, places of origin,
 * wage items, ten workers, six processes), then takes up to three styles from ChanPin and saves
 * documents for them through DocumentEngine on a scratch local store. Per style it saves and
 * audits a price list and saves a cutting order, then saves piece-work records per sewing worker
 * and order. loadWageDemo then adds salaries, fixed items, rewards and deductions, and generates
 * and carries last month's wages. Piece work comes after the price lists and cutting orders
 * because bundleWork reads them from the server, and wages come last because they are built from
 * that piece work.
 */
#include "payroll/PayrollDemo.h"
#include "payroll/FrmJJ_CC.h"
#include "payroll/FrmJJ_JFQty.h"
#include "payroll/FrmJJ_ProdGXPrice.h"
#include "payroll/PayrollData.h"
#include "payroll/Wages.h"
#include "Database.h"
#include "DocumentEngine.h"
#include "FormInfo.h"
#include "LocalStore.h"
#include "MessageCatalogue.h"
#include "Numbering.h"
#include "ProcedureRegistry.h"
#include "PublicUnit.h"

#include <QSqlQuery>

namespace modista::payroll {

namespace {

// The demo tables hold UTF-8 literals, and every such literal passes through here before it
// reaches SQL or a form.
QString u(const char *s) { return QString::fromUtf8(s); }

// The first six rows are the sewing workers of the piece-work loop, and worker w books process
// kProcesses[w]. The last two rows of the 裁床 department get monthly salaries in loadWageDemo.
const char *const kWorkers[][4] = {
    // number, name, sex, department
    {"E001", "王秀英", "女", "车缝一组"}, {"E002", "李桂兰", "女", "车缝一组"}, {"E003", "张玉梅", "女", "车缝一组"},
    {"E004", "刘海燕", "女", "车缝二组"}, {"E005", "陈丽娟", "女", "车缝二组"}, {"E006", "杨春花", "女", "车缝二组"},
    {"E007", "赵建国", "男", "裁床"},     {"E008", "黄志强", "男", "裁床"},     {"E009", "周小红", "女", "后道"},
    {"E010", "吴美玲", "女", "后道"},
};

// Row order matters. Row w is the single process worker w books, so no bundle and process pair is
// booked by two workers. Names, not codes, go into the price lists and the piece work.
const char *const kProcesses[][3] = {
    // code, name, price per piece
    {"G01", "合肩缝", "0.30"}, {"G02", "上领", "0.55"}, {"G03", "上袖", "0.45"},
    {"G04", "合侧缝", "0.40"}, {"G05", "卷下摆", "0.25"}, {"G06", "钉扣", "0.20"},
};

void save(DocumentEngine &engine, const QString &what)
{
    // A failed save throws DbError that names `what`. The engine's own error text is used when
    // present, otherwise the catalogue text of its message code.
    const DocumentEngine::SaveOutcome r = engine.save(true, QString(), QDate::currentDate(), u("管理员"), QString());
    if (!r.ok)
        throw DbError(QStringLiteral("示范%1保存失败：%2 %3")
                          .arg(what, r.error.isEmpty() ? messageText(r.message) : r.error, r.detail));
}

// A reward or deduction as its form saves it: its checks, the next number.
void award(Database &db, bool reward, const QDate &date, const char *worker, const char *item, const char *money)
{
    QVariantMap v{{QStringLiteral("SDate"), DateToText(date)}, {QStringLiteral("EMID"), u(worker)},
                  {QStringLiteral("ItemName"), u(item)}, {QStringLiteral("fMoney"), QString::fromLatin1(money)}};
    // checkAward runs before the insert, so a value it refuses throws and nothing is written. The
    // number comes from nextDocumentNumber for the record's own date, in the table of form JJ021
    // (reward) or JJ022 (deduction).
    checkAward(db, v);
    const TFrmInfo info(db, reward ? QStringLiteral("JJ021") : QStringLiteral("JJ022"));
    db.exec(QStringLiteral("insert into %1 (SNO, SDate, EMID, ItemName, fMoney, JingShou, Writer) values (?, ?, ?, ?, ?, ?, ?)")
                .arg(info.TBName1),
            {nextDocumentNumber(db, info, date).number, v.value(QStringLiteral("SDate")), v.value(QStringLiteral("EMID")),
             v.value(QStringLiteral("ItemName")), v.value(QStringLiteral("fMoney")), u("李主管"), u("管理员")});
}

// Salaries, fixed items, the slip's order, rewards and deductions; last
// month's wages generated and carried, this month's left open.
void loadWageDemo(Database &db, const QDate &lastMonth, const QDate &today)
{
    db.exec(QStringLiteral("update JJ_Employeer set Salary = 3500, LeiXing = ? where ID = 'E007'"), {u("月薪")});
    db.exec(QStringLiteral("update JJ_Employeer set Salary = 3200, LeiXing = ? where ID = 'E008'"), {u("月薪")});
    // Each account is a fixed prefix followed by the worker's ID, so every account differs.
    db.exec(QStringLiteral("update JJ_Employeer set Acc = '6222 0200 0000 ' || ID"));
    // Insurance of 17 is given to every worker. The attendance bonus goes only to E001–E006,
    // selected by string comparison of IDs. E007's insurance is then raised to 21.
    db.exec(QStringLiteral("insert into JJ_EmGZItemGD (EMID, ItemCap, fMoney) select ID, ?, 17 from JJ_Employeer"), {u("保险")});
    db.exec(QStringLiteral("insert into JJ_EmGZItemGD (EMID, ItemCap, fMoney) select ID, ?, 100 from JJ_Employeer "
                           "where ID <= 'E006'"),
            {u("全勤奖")});
    db.exec(QStringLiteral("update JJ_EmGZItemGD set fMoney = 21 where EMID = 'E007'")); // the foreman's insurance
    const QString admin = QString::fromLatin1(kAdminUserId);
    saveItemOrder(db,
                  {{1, u("全勤奖"), u("加")}, {2, u("质量奖"), u("加")}, {3, u("保险"), u("减")}, {4, u("返工扣款"), u("减")}},
                  admin);
    // Three of these records fall on days 10, 16 and 13 of last month and so enter its wage run.
    // The fourth, dated today, stays in the open month.
    award(db, true, lastMonth.addDays(9), "E001", "质量奖", "50");
    award(db, true, lastMonth.addDays(15), "E003", "质量奖", "30");
    award(db, false, lastMonth.addDays(12), "E002", "返工扣款", "12.5");
    award(db, true, today, "E005", "质量奖", "20");

    WageRun run;
    run.period = lastMonth.toString(QStringLiteral("yyyy-MM"));
    run.from = lastMonth;
    // The run spans the whole previous month, from its first day to the day before the next month
    // starts (day 30 for a 30-day month), and it is dated on that last day.
    run.to = lastMonth.addMonths(1).addDays(-1);
    run.userId = admin;
    run.today = run.to;
    generateWages(db, run);
    // Wages are generated before they are carried, and the carry is given the list returned by
    // wageRuns.
    carryWages(db, run.period, wageRuns(db), admin);
}

} // namespace

void loadPayrollDemo(Database &db)
{
    // These lists are filled before the workers because each worker names a department and a place
    // of origin from them.
    for (const char *d : {"裁床", "车缝一组", "车缝二组", "后道"})
        db.exec(QStringLiteral("insert into JJ_Dept (Name) values (?)"), {u(d)});
    for (const char *p : {"广东", "湖南", "四川", "江西"})
        db.exec(QStringLiteral("insert into JJ_JiGuan (Name) values (?)"), {u(p)});
    db.exec(QStringLiteral("insert into JJ_GZItemGD (Name, AddOrRed, fMoney) values (?, '加', 100), (?, '减', 17)"),
            {u("全勤奖"), u("保险")});
    db.exec(QStringLiteral("insert into JJ_GZItem (Name, AddOrRed) values (?, '加'), (?, '减')"), {u("质量奖"), u("返工扣款")});
    int n = 0;
    // `n` alternates the place of origin: even positions (E001, E003…) get 四川 and odd ones get 湖南.
    // Each worker is dated as joining a year ago.
    for (const auto &w : kWorkers)
        db.exec(QStringLiteral("insert into JJ_Employeer (ID, Name, Sex, JiGuan, Dept, LeiXing, InDate) "
                               "values (?, ?, ?, ?, ?, ?, ?)"),
                {u(w[0]), u(w[1]), u(w[2]), u((n++ % 2) ? "湖南" : "四川"), u(w[3]), u("计件"),
                 DateToText(QDate::currentDate().addYears(-1))});
    for (const auto &p : kProcesses)
        db.exec(QStringLiteral("insert into JJ_GX (ID, Name) values (?, ?)"), {u(p[0]), u(p[1])});

    QStringList styles;
    QSqlQuery q = db.exec(QStringLiteral("select ID, WeiList from ChanPin where ID <> '00' order by ID"));
    QList<QStringList> sizes;
    // At most three styles are taken, excluding '00', with up to four sizes each. A style with an
    // empty size list gets S/M/L/XL. `styles` and `sizes` stay index-aligned.
    while (q.next() && styles.size() < 3) {
        styles << q.value(0).toString().trimmed();
        QStringList s = splitSizeList(q.value(1).toString());
        sizes << (s.isEmpty() ? QStringList{u("S"), u("M"), u("L"), u("XL")} : s.mid(0, 4));
    }
    // Without styles only the lists are loaded: no documents and no wages.
    if (styles.isEmpty())
        return;

    const QStringList tables{QStringLiteral("JJ_ProdGXMst"), QStringLiteral("JJ_ProdGXDtl"), QStringLiteral("JJ_CCMst"),
                             QStringLiteral("JJ_CCDtl"), QStringLiteral("JJ_EMQtyMst"), QStringLiteral("JJ_EMQtyDtl")};
    // All three engines share this scratch store and one procedure registry. Each document is
    // built in the local copy of the six tables and then saved.
    ScratchWorkStore scratch(db, tables);
    LocalStore &local = scratch.local();
    ProcedureRegistry procs;
    const QString admin = u("管理员");
    const QDate today = QDate::currentDate();
    // `lastMonth` is the first day of the previous month, and every price list and cutting order
    // is dated on it.
    const QDate monthStart(today.year(), today.month(), 1);
    const QDate lastMonth = monthStart.addMonths(-1);
    const QDate cutDay = lastMonth;

    // an audited price list per style
    TFrmInfo priceInfo(db, QStringLiteral("JJ002"));
    DocumentEngine prices(db, local, procs, priceInfo);
    declarePriceList(prices);
    prices.setSession(QString::fromLatin1(kAdminUserId), admin);
    for (const QString &style : std::as_const(styles)) {
        // Each style gets a fresh local copy. Its six lines are numbered 1–6 with the process name
        // and price, and the list is audited under the number its save returned.
        prices.clearLocal();
        insertRows(local.db(), priceInfo.TBName1, {"SNO", "SDate", "ProdID", "Writer", "State", "ShenHe"},
                   {{QString(), DateToText(cutDay), style, admin, u("未审核"), 0}});
        QList<QVariantList> lines;
        int line = 0;
        for (const auto &p : kProcesses)
            lines << QVariantList{QString(), ++line, u(p[1]), u(p[2])};
        insertRows(local.db(), priceInfo.TBName2, {"SNO", "LineID", "GXName", "Price"}, lines);
        const DocumentEngine::SaveOutcome r = prices.save(true, QString(), cutDay, admin, QString());
        if (!r.ok)
            throw DbError(QStringLiteral("示范工价保存失败：%1").arg(r.error.isEmpty() ? messageText(r.message) : r.error));
        prices.audit(r.sno, false, admin, QString());
    }

    // a cutting order per style: four colours, a bundle per colour and size
    TFrmInfo cutInfo(db, QStringLiteral("JJ015"));
    DocumentEngine cutting(db, local, procs, cutInfo);
    declareCuttingOrder(cutting);
    cutting.setSession(QString::fromLatin1(kAdminUserId), admin);
    const char *const colours[] = {"黑色", "白色", "藏青", "卡其"};
    QList<QString> orders;
    for (int s = 0; s < styles.size(); ++s) {
        cutting.clearLocal();
        insertRows(local.db(), cutInfo.TBName1,
                   {"SNO", "SDate", "ProdID", "CCNO", "SizeList", "Writer", "State", "ShenHe"},
                   {{QString(), DateToText(cutDay), styles[s], QStringLiteral("%1").arg(101 + s), sizes[s].join('/'),
                     admin, u("未审核"), 0}});
        QList<QVariantList> lines;
        QStringList cols{"SNO", "LineID", "Color"};
        for (int c = 1; c <= sizes[s].size(); ++c)
            cols << QStringLiteral("Z%1").arg(c) << QStringLiteral("Qty%1").arg(c);
        for (int line = 0; line < 4; ++line) {
            QVariantList row{QString(), line + 1, u(colours[line])};
            const int layers = 20 + 2 * line;
            for (int c = 0; c < sizes[s].size(); ++c)
                row << c * 4 + line + 1 << layers;
            lines << row;
        }
        insertRows(local.db(), cutInfo.TBName2, cols, lines);
        const DocumentEngine::SaveOutcome r = cutting.save(true, QString(), cutDay, admin, QString());
        if (!r.ok)
            throw DbError(QStringLiteral("示范裁床单保存失败：%1").arg(r.error.isEmpty() ? messageText(r.message) : r.error));
        // `orders` stays index-aligned with `styles` and `sizes`, and the piece-work loop relies
        // on that.
        orders << r.sno;
    }

    // this month's piece work: each sewing worker a record a day for some bundles
    TFrmInfo workInfo(db, QStringLiteral("JJ020"));
    DocumentEngine work(db, local, procs, workInfo);
    declarePieceWork(work);
    work.setSession(QString::fromLatin1(kAdminUserId), admin);
    // One day counter runs across all workers and orders, cycling through 20 days. Workers 0–3 get
    // dates in last month. Workers 4–5 get dates in this month, capped at today so that none falls
    // in the future.
    int day = 0;
    for (int w = 0; w < 6; ++w) {
        const QString worker = u(kWorkers[w][0]);
        const auto &process = kProcesses[w];
        for (int o = 0; o < orders.size(); ++o) {
            // the first four worked last month, whose wages the demo carries
            const QDate date = w < 4 ? lastMonth.addDays(day++ % 20) : qMin(today, monthStart.addDays(day++ % 20));
            work.clearLocal();
            insertRows(local.db(), workInfo.TBName1, {"SNO", "SDate", "EMID", "Writer", "State", "ShenHe"},
                       {{QString(), DateToText(date), worker, admin, u("未审核"), 0}});
            QList<QVariantList> lines;
            // This matches the cutting order's numbering, bundles 1 to 4×sizes. Worker w books the
            // first bundles−2w of them, so with four sizes worker 0 books 16 and worker 5 books 6.
            const int bundles = int(sizes[o].size()) * 4;
            // the later processes have reached fewer bundles
            for (int z = 1; z <= bundles - 2 * w; ++z) {
                // No record is open while this runs and each record is saved before the next, so
                // an empty ownSno and no pending lines are enough.
                const BundleWork b = bundleWork(db, orders[o], z, u(process[1]), true, QString(), {});
                // Every 7th bundle has one spoiled piece and every 5th is three short. A bundle
                // cut at 22 that is bundle 10 books 19. Booked plus spoiled never exceeds the cut,
                // which keeps the saves within what checkBookings accepts.
                const int spoiled = z % 7 == 0 ? 1 : 0;
                const int done = b.cut - spoiled - (z % 5 == 0 ? 3 : 0);
                // The values follow the column list passed to insertRows below. The money is
                // quantity × price, rounded to the form's PointLength.
                lines << QVariantList{QString(), int(lines.size()) + 1, DateToText(date), b.style, b.process, done,
                                      b.price.toSql(), lineMoney(done, b.price.toSql(), workInfo.PointLength).toSql(),
                                      b.cutting, b.ccno, z, spoiled};
            }
            // A style with one size has only 4 bundles, so from worker 2 on (4−4=0) there is
            // nothing to book and no record is saved.
            if (lines.isEmpty())
                continue;
            insertRows(local.db(), workInfo.TBName2,
                       {"SNO", "LineID", "MODate", "ProdID", "GXName", "Qty", "Price", "fMoney", "CCSNO", "CCNO", "ZNO",
                        "QtyFei"},
                       lines);
            save(work, u("计件单"));
        }
    }

    // Wages are loaded last because the wage run is built from the piece work saved above.
    loadWageDemo(db, lastMonth, today);
}

} // namespace modista::payroll

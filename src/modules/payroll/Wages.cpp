/*
 * Runs the wage calculation in three operations. A generation fills the work table JJ_GZMonthTP
 * with kind-GZ rows for all workers. A carry copies those rows into JJ_GZMonth and closes the
 * period. A leaver's settlement computes one worker's kind-LZ row, carries it and deletes the
 * records it paid for. Each operation runs in one transaction that takes the lock row first,
 * checks the user's right on its form, then checks dates against the last carried period. The slip
 * layout decides which items exist, how each is valued and whether it adds or subtracts, and the
 * captions used are stored per period.
 */
#include "payroll/Wages.h"
#include "Database.h"
#include "FormInfo.h"
#include "MessageCatalogue.h"

#include <QSqlQuery>
#include <QStringList>

namespace modista::payroll {

namespace {

// The kinds of work-table rows: a generated period and a leaver's settlement live side by side,
// and each is cleared only by its own operations.
const QString kGenerated = QStringLiteral("GZ");
const QString kSettlement = QStringLiteral("LZ");

QString iso(const QDate &d)
{
    return d.toString(Qt::ISODate);
}

// A bound date in a select list: PostgreSQL would take it for text.
QString dateParam(Database &db)
{
    return db.isPostgres() ? QStringLiteral("CAST(? AS DATE)") : QStringLiteral("?");
}

// Whole units of a positive amount; the server's own rounding is not
// relied on (SQLite has none to tens).
QString floorOf(Database &db, const QString &expr)
{
    // Truncation toward zero. Callers apply it only where fm_Total > 0, where it equals the floor.
    return db.isPostgres() ? QStringLiteral("TRUNC(%1)").arg(expr) : QStringLiteral("CAST(%1 AS INTEGER)").arg(expr);
}

// Takes the wage lock: generations, carries and settlements of every
// workstation run one after the other. Returns the run counter.
int takeWageLock(Database &db)
{
    // A write to the single lock row that changes nothing. A second transaction doing the same
    // must wait until this one commits or rolls back, so the checks that follow see a settled
    // state.
    db.exec(QStringLiteral("UPDATE JJ_GZLock SET Runs = Runs WHERE ID = 1"));
    return db.scalar(QStringLiteral("SELECT Runs FROM JJ_GZLock WHERE ID = 1")).toInt();
}

// A worker settled as a leaver and not taken on again since.
QString notSettled(const QString &id, const QString &inDate)
{
    // Both arguments are SQL expressions spliced into the text. A settlement excludes the worker
    // unless the worker's InDate is later than its Dt2. A worker settled up to the end of a month
    // and taken on again the next day is included; one with no InDate stays excluded.
    return QStringLiteral("NOT EXISTS (SELECT 1 FROM JJ_GZLiZhi s WHERE s.EMID = %1 AND (%2 IS NULL OR %2 <= s.Dt2))")
        .arg(id, inDate);
}

QStringList wageCols()
{
    // Every column the two wage tables share, in one order used both to insert and to select, so
    // the copy lines up column by column.
    QStringList c{QStringLiteral("SNO"), QStringLiteral("Dept"), QStringLiteral("EMID"), QStringLiteral("EMName"),
                  QStringLiteral("fm_Prior"), QStringLiteral("fm_Base"), QStringLiteral("fm_Total"), QStringLiteral("fm_Fa"),
                  QStringLiteral("fm_Cun")};
    for (int n = 1; n <= kMaxWageItems; ++n)
        c << QStringLiteral("Item%1").arg(n);
    return c;
}

// The work table's rows of `kind` (for `worker` only when given) computed
// over from..to in one insert: base, every item as a join over all workers,
// and the total (carried over as the total until the rounding says more).
void computeWages(Database &db, const QString &kind, const QString &period, const QDate &from, const QDate &to,
                  const QString &worker, const QList<WageItem> &items)
{
    // The rows of the last carried period supply each worker's prior balance through the join
    // aliased p.
    const QString previous = lastCarried(db).value_or(CarriedPeriod{}).sno;
    // A positive monthly salary wins. Otherwise the base is the worker's piece-work amount over
    // the range.
    const QString base = QStringLiteral("CASE WHEN A.Salary > 0 THEN A.Salary ELSE w.Money END");
    QString cols = QStringLiteral("Kind, SNO, Dept, EMID, EMName, fm_Prior, fm_Base, Dt1, Dt2");
    QString select = QStringLiteral("?, ?, A.Dept, A.ID, A.Name, p.fm_Cun, %1, %2, %2").arg(base, dateParam(db));
    QString joins = QStringLiteral("FROM JJ_Employeer A LEFT JOIN JJ_GZMonth p ON p.SNO = ? AND p.EMID = A.ID "
                                   "LEFT JOIN (SELECT EMID, SUM(fMoney) AS Money FROM JJ020MxView WHERE SDate BETWEEN ? AND ? "
                                   "GROUP BY EMID) w ON w.EMID = A.ID");
    // The binds follow the order of the '?' in the text. First come kind, period and the two dates
    // of the select list, then the previous period and the range of the piece-work join. Each
    // item's join then appends its own values, and the worker goes last, with the WHERE.
    QVariantList params{kind, period, iso(from), iso(to), previous, iso(from), iso(to)};
    QString total = QStringLiteral("COALESCE(p.fm_Cun, 0) + COALESCE(%1, 0)").arg(base);
    for (const WageItem &it : items) {
        const QString alias = QStringLiteral("i%1").arg(it.n);
        QString value;
        // Style 1 sums the rewards and deductions in the range whose ItemName is the caption, and
        // style 0 reads the worker's fixed amount. A position with any other style gets no column,
        // so its Item value stays NULL.
        if (it.style == 1) {
            joins += QStringLiteral(" LEFT JOIN (SELECT EMID, SUM(fMoney) AS M FROM vJJ_ALLJF WHERE SDate BETWEEN ? AND ? "
                                    "AND ItemName = ? GROUP BY EMID) %1 ON %1.EMID = A.ID")
                         .arg(alias);
            params << iso(from) << iso(to) << it.caption;
            value = alias + QStringLiteral(".M");
        } else if (it.style == 0) {
            // one row at most: a fixed item is unique per worker
            joins += QStringLiteral(" LEFT JOIN JJ_EmGZItemGD %1 ON %1.EMID = A.ID AND %1.ItemCap = ?").arg(alias);
            params << it.caption;
            value = alias + QStringLiteral(".fMoney");
        } else {
            continue;
        }
        cols += QStringLiteral(", Item%1").arg(it.n);
        select += QStringLiteral(", ") + value;
        // Only 加 adds and only 减 subtracts; any other mark shows the item on the slip without
        // touching the total. Example: a prior balance of 50, a base of 3000, an added 200 and a
        // subtracted 80 give 3170.
        if (it.addOrRed == QStringLiteral("加"))
            total += QStringLiteral(" + COALESCE(%1, 0)").arg(value);
        else if (it.addOrRed == QStringLiteral("减"))
            total += QStringLiteral(" - COALESCE(%1, 0)").arg(value);
    }
    cols += QStringLiteral(", fm_Total, fm_Cun");
    // fm_Cun starts equal to the total, so a row the pay rounding later skips still carries its
    // whole amount.
    select += QStringLiteral(", ROUND(%1, 4), ROUND(%1, 4)").arg(total);
    QString sql = QStringLiteral("INSERT INTO JJ_GZMonthTP (%1) SELECT %2 %3 WHERE ").arg(cols, select, joins)
                  + notSettled(QStringLiteral("A.ID"), QStringLiteral("A.InDate"));
    // With a worker given, only that worker's row is written.
    if (!worker.isEmpty()) {
        sql += QStringLiteral(" AND A.ID = ?");
        params << worker;
    }
    db.exec(sql, params);
}

// Replaces the captions recorded for a period with the given items, numbered as their Item
// columns.
void storeItems(Database &db, const QString &period, const QList<WageItem> &items)
{
    db.exec(QStringLiteral("DELETE FROM JJ_GZSNOItem WHERE SNO = ?"), {period});
    for (const WageItem &it : items)
        db.exec(QStringLiteral("INSERT INTO JJ_GZSNOItem (SNO, ItemNo, Caption, AddOrRed) VALUES (?, ?, ?, ?)"),
                {period, it.n, it.caption, it.addOrRed});
}

// Rows of the work table as the carried wages keep them; a row already
// carried stays as it is (the unique key skips it, no scan of the history).
void copyToCarried(Database &db, const QString &kind, const QString &period, const QString &worker = {})
{
    const QString cols = wageCols().join(QStringLiteral(", "));
    QString sql = QStringLiteral("INSERT INTO JJ_GZMonth (%1) SELECT %1 FROM JJ_GZMonthTP t WHERE t.Kind = ? AND t.SNO = ?")
                      .arg(cols);
    QVariantList params{kind, period};
    // Without a worker, the copy leaves out settled leavers by the same InDate rule as
    // notSettled(). A single worker's copy during settlement skips that test.
    if (worker.isEmpty()) {
        // settled leavers not taken on again since, as one anti-join
        sql += QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM JJ_GZLiZhi s JOIN JJ_Employeer e ON e.ID = s.EMID "
                              "WHERE s.EMID = t.EMID AND (e.InDate IS NULL OR e.InDate <= s.Dt2))");
    } else {
        sql += QStringLiteral(" AND t.EMID = ?");
        params << worker;
    }
    // Relies on the unique index on (SNO, EMID) for the conflict target.
    sql += QStringLiteral(" ON CONFLICT (SNO, EMID) DO NOTHING");
    db.exec(sql, params);
}

} // namespace

// Rounds a positive total half up to whole units or to tens, in Money's raw integer form; a total
// of zero or less pays nothing. With tens, 1234.99 becomes 1230 and 1235.00 becomes 1240.
std::optional<Money> wagePaid(Money total, WageRounding rounding)
{
    if (total.raw() <= 0)
        return std::nullopt;
    const int64_t unit = (rounding == WageRounding::Tens ? 10 : 1) * Money::kScale;
    return Money::fromRaw((total.raw() + unit / 2) / unit * unit);
}

// Returns the captioned positions in slip order, numbered 1, 2, ... by rank among the captioned
// ones, not by LineID. A caption on position 4 after captions on 1 and 2 becomes Item3. Style -1
// marks a caption found in neither item table. No captions at all, or more than kMaxWageItems,
// refuse the run.
QList<WageItem> slipItems(Database &db)
{
    QList<WageItem> items;
    QSqlQuery q = db.exec(QStringLiteral("SELECT Caption, AddOrRed, Style FROM vJJ_GZItemOrd WHERE Caption <> '' "
                                         "ORDER BY LineID"));
    while (q.next()) {
        WageItem it;
        it.n = int(items.size()) + 1;
        it.caption = q.value(0).toString().trimmed();
        it.addOrRed = q.value(1).toString().trimmed();
        it.style = q.value(2).isNull() ? -1 : q.value(2).toInt();
        items << it;
    }
    if (items.isEmpty())
        throw RuleError(Msg::NoWageItems);
    if (items.size() > kMaxWageItems)
        throw RuleError(Msg::TooManyWageItems);
    return items;
}

// The captions a period was generated or settled with, by ItemNo; empty when none were stored.
// Style is not stored, so these items serve only as labels.
QList<WageItem> periodItems(Database &db, const QString &period)
{
    QList<WageItem> items;
    QSqlQuery q = db.exec(QStringLiteral("SELECT ItemNo, Caption, AddOrRed FROM JJ_GZSNOItem WHERE SNO = ? ORDER BY ItemNo"),
                          {period});
    while (q.next()) {
        WageItem it;
        it.n = q.value(0).toInt();
        it.caption = q.value(1).toString().trimmed();
        it.addOrRed = q.value(2).toString().trimmed();
        items << it;
    }
    return items;
}

std::optional<CarriedPeriod> lastCarried(Database &db)
{
    // The latest period by end date, with the highest number breaking ties. The date is read from
    // its first ten characters as ISO, so a value with a time part still parses.
    QSqlQuery q = db.exec(QStringLiteral("SELECT SNO, Dt2 FROM JJ_GZJZSNO ORDER BY Dt2 DESC, SNO DESC"));
    if (!q.next())
        return std::nullopt;
    return CarriedPeriod{q.value(0).toString().trimmed(),
                         QDate::fromString(q.value(1).toString().left(10), Qt::ISODate)};
}

void checkNotCarried(Database &db, const QVariant &date)
{
    // A missing or unreadable date passes. A date on or before the last carried period's end is
    // refused, on SDate.
    const QDate d = QDate::fromString(date.toString().left(10), Qt::ISODate);
    const auto carried = lastCarried(db);
    if (d.isValid() && carried && d <= carried->end)
        throw RuleError(Msg::PeriodClosed, QStringLiteral("SDate"));
}

void checkAward(Database &db, const QVariantMap &values)
{
    const auto blank = [&](const char *f) { return values.value(QString::fromLatin1(f)).toString().trimmed().isEmpty(); };
    // The closed-period test runs before the blank tests, so a closed date is reported even when
    // other fields are empty.
    checkNotCarried(db, values.value(QStringLiteral("SDate")));
    if (blank("SDate"))
        throw RuleError(Msg::CodeEmpty, QStringLiteral("SDate"));
    if (blank("EMID"))
        throw RuleError(Msg::CustomerEmpty, QStringLiteral("EMID"));
    if (blank("ItemName"))
        throw RuleError(Msg::AccountEmpty, QStringLiteral("ItemName"));
    if (blank("fMoney"))
        throw RuleError(Msg::EnterAmount, QStringLiteral("fMoney"));
    const QString id = values.value(QStringLiteral("EMID")).toString().trimmed();
    // The worker must exist under exactly this ID; the lookup does not ignore case.
    if (db.scalar(QStringLiteral("SELECT COUNT(*) FROM JJ_Employeer WHERE ID = ?"), {id}).toInt() == 0)
        throw RuleError(Msg::WorkerUnknown, QStringLiteral("EMID"), id);
}

void generateWages(Database &db, const WageRun &run)
{
    runTransaction(db, [&] {
        // The lock comes before every check, so two workstations cannot both pass the checks
        // against the same state.
        takeWageLock(db);
        requireRight(db, run.userId, QStringLiteral("JJ023"), &TFormPower::NewYN);
        if (db.scalar(QStringLiteral("SELECT COUNT(*) FROM JJ_GZJZSNO WHERE SNO = ?"), {run.period}).toInt() > 0)
            throw RuleError(Msg::PeriodAlreadyClosed);
        // A range must start after the last carried period's end; a start on that same day is
        // refused too.
        if (const auto carried = lastCarried(db); carried && carried->end >= run.from)
            throw RuleError(Msg::CutoffTooEarly);
        const QList<WageItem> items = slipItems(db);
        // Every generated row is replaced: a new generation discards the previous uncarried one,
        // whatever its period.
        db.exec(QStringLiteral("DELETE FROM JJ_GZMonthTP WHERE Kind = ?"), {kGenerated});
        computeWages(db, kGenerated, run.period, run.from, run.to, {}, items);
        // Computes the paid amount in SQL with the same rounding as wagePaid(). With tens, a total
        // of 1234.56 gives floor(123.956) × 10 = 1230 paid and 4.56 carried. With units, it gives
        // 1235 paid and -0.44 carried. Rows with a total of 0 or less keep fm_Fa NULL and carry
        // the total.
        const QString paid = run.rounding == WageRounding::Tens
                                 ? floorOf(db, QStringLiteral("(fm_Total + 5) / 10")) + QStringLiteral(" * 10")
                                 : floorOf(db, QStringLiteral("fm_Total + 0.5"));
        db.exec(QStringLiteral("UPDATE JJ_GZMonthTP SET fm_Fa = %1, fm_Cun = ROUND(fm_Total - %1, 4) "
                               "WHERE Kind = ? AND fm_Total > 0")
                    .arg(paid),
                {kGenerated});
        // pJJ_023: the period generated, once, with its range
        db.exec(QStringLiteral("DELETE FROM JJ_GZCreateSNO WHERE SNO = ?"), {run.period});
        db.exec(QStringLiteral("INSERT INTO JJ_GZCreateSNO (SNO, SDate, Dt1, Dt2) VALUES (?, ?, ?, ?)"),
                {run.period, iso(run.today), iso(run.from), iso(run.to)});
        storeItems(db, run.period, items);
        // The counter is bumped last, inside the transaction, so a carry started from a screen
        // that saw an earlier count can tell that a regeneration ran.
        db.exec(QStringLiteral("UPDATE JJ_GZLock SET Runs = Runs + 1 WHERE ID = 1"));
    });
}

QString generatedPeriod(Database &db)
{
    // All generated rows share one period, so the first by worker is enough; the result is empty
    // when none are generated.
    QSqlQuery q = db.exec(QStringLiteral("SELECT SNO FROM JJ_GZMonthTP WHERE Kind = ? ORDER BY EMID LIMIT 1"), {kGenerated});
    return q.next() ? q.value(0).toString().trimmed() : QString();
}

int wageRuns(Database &db)
{
    return db.scalar(QStringLiteral("SELECT Runs FROM JJ_GZLock WHERE ID = 1")).toInt();
}

// seenRun is the run count the caller saw; a negative value skips that comparison.
void carryWages(Database &db, const QString &period, int seenRun, const QString &userId)
{
    runTransaction(db, [&] {
        const int runs = takeWageLock(db);
        requireRight(db, userId, QStringLiteral("JJ033"), &TFormPower::ShenHeYN);
        if (period.isEmpty())
            throw RuleError(Msg::NoWagesGenerated);
        if (db.scalar(QStringLiteral("SELECT COUNT(*) FROM JJ_GZJZSNO WHERE SNO = ?"), {period}).toInt() > 0)
            throw RuleError(Msg::PeriodAlreadyClosed);
        const QString now = generatedPeriod(db);
        if (now.isEmpty())
            throw RuleError(Msg::NoWagesGenerated);
        // Refuses when the generated period differs from the one the caller meant, or when a
        // generation ran after the caller read the counter. The error names the period now
        // generated.
        if (now != period || (seenRun >= 0 && runs != seenRun))
            throw RuleError(Msg::WagesGeneratedMeanwhile, {}, now);
        // The period's date and range come from its generation record. The generated rows stay in
        // the work table after the copy.
        db.exec(QStringLiteral("INSERT INTO JJ_GZJZSNO (SNO, SDate, Dt1, Dt2) SELECT SNO, SDate, Dt1, Dt2 FROM JJ_GZCreateSNO "
                               "WHERE SNO = ?"),
                {period});
        copyToCarried(db, kGenerated, period);
    });
}

bool calculateSettlement(Database &db, const QString &worker, const QDate &from, const QDate &to, const QString &period,
                         const QString &userId)
{
    // Returned after commit: true when the settlement range starts on or before the last carried
    // end, which the computation itself does not refuse.
    bool early = false;
    runTransaction(db, [&] {
        takeWageLock(db);
        requireRight(db, userId, QStringLiteral("JJ025"), &TFormPower::NewYN);
        if (db.scalar(QStringLiteral("SELECT COUNT(*) FROM JJ_Employeer WHERE ID = ?"), {worker}).toInt() == 0)
            throw RuleError(Msg::WorkerUnknown, QStringLiteral("EMID"), worker);
        // Refuses a worker already settled and not taken on again since.
        if (db.scalar(QStringLiteral("SELECT COUNT(*) FROM JJ_Employeer A WHERE A.ID = ? AND NOT ")
                          + notSettled(QStringLiteral("A.ID"), QStringLiteral("A.InDate")),
                      {worker})
                .toInt()
            > 0)
            throw RuleError(Msg::WorkerSettled, QStringLiteral("EMID"), worker);
        const auto carried = lastCarried(db);
        early = carried && carried->end >= from;
        const QList<WageItem> items = slipItems(db);
        // Only one settlement is held at a time: any earlier unsaved settlement, of any worker, is
        // discarded.
        db.exec(QStringLiteral("DELETE FROM JJ_GZMonthTP WHERE Kind = ?"), {kSettlement});
        computeWages(db, kSettlement, period, from, to, worker, items);
        // paid in full, nothing carried
        db.exec(QStringLiteral("UPDATE JJ_GZMonthTP SET fm_Fa = fm_Total, fm_Cun = 0 WHERE Kind = ?"), {kSettlement});
    });
    return early;
}

void settleLeaver(Database &db, const QString &worker, const QString &period, const QString &userId, const QDate &today)
{
    runTransaction(db, [&] {
        takeWageLock(db);
        requireRight(db, userId, QStringLiteral("JJ025"), &TFormPower::NewYN);
        if (period.isEmpty())
            throw RuleError(Msg::NumberEmpty, QStringLiteral("SNO"));
        QSqlQuery row = db.exec(QStringLiteral("SELECT SNO, Dt1, Dt2 FROM JJ_GZMonthTP WHERE Kind = ? AND EMID = ?"),
                                {kSettlement, worker});
        if (!row.next())
            throw RuleError(Msg::NoWagesGenerated);
        // The range is read as ISO days before the query is finished. It bounds the records
        // deleted below and is stored with the leaver.
        const QString from = row.value(1).toString().left(10), to = row.value(2).toString().left(10);
        row.finish();
        if (db.scalar(QStringLiteral("SELECT COUNT(*) FROM JJ_GZMonth WHERE SNO = ? AND EMID = ?"), {period, worker}).toInt() > 0)
            throw RuleError(Msg::PeriodAlreadyClosed);
        // the period typed last is the one the settlement belongs to
        db.exec(QStringLiteral("UPDATE JJ_GZMonthTP SET SNO = ? WHERE Kind = ? AND EMID = ?"), {period, kSettlement, worker});
        copyToCarried(db, kSettlement, period, worker);
        // A period with no captions yet gets the current slip layout, so its columns can be
        // labelled.
        if (periodItems(db, period).isEmpty())
            storeItems(db, period, slipItems(db));
        db.exec(QStringLiteral("INSERT INTO JJ_GZLiZhi (EMID, SNO, SDate, Dt1, Dt2) VALUES (?, ?, ?, ?, ?)"),
                {worker, period, iso(today), from, to});
        // Rewards, deductions and piece work dated up to the settlement's end are deleted.
        db.exec(QStringLiteral("DELETE FROM JJ_Jiang WHERE EMID = ? AND SDate <= ?"), {worker, to});
        db.exec(QStringLiteral("DELETE FROM JJ_Fa WHERE EMID = ? AND SDate <= ?"), {worker, to});
        // Piece-work lines go before their headers, because the lines are found through the
        // headers' numbers.
        db.exec(QStringLiteral("DELETE FROM JJ_EMQtyDtl WHERE SNO IN (SELECT SNO FROM JJ_EMQtyMst WHERE EMID = ? AND SDate <= ?)"),
                {worker, to});
        db.exec(QStringLiteral("DELETE FROM JJ_EMQtyMst WHERE EMID = ? AND SDate <= ?"), {worker, to});
        // The settlement row leaves the work table once it has been carried.
        db.exec(QStringLiteral("DELETE FROM JJ_GZMonthTP WHERE Kind = ? AND EMID = ?"), {kSettlement, worker});
    });
}

void saveItemOrder(Database &db, const QList<SlipPosition> &positions, const QString &userId)
{
    // Counted before the transaction, so too many captions are refused before any row changes.
    int captioned = 0;
    for (const SlipPosition &p : positions)
        captioned += p.caption.trimmed().isEmpty() ? 0 : 1;
    if (captioned > kMaxWageItems)
        throw RuleError(Msg::TooManyWageItems);
    runTransaction(db, [&] {
        takeWageLock(db);
        requireRight(db, userId, QStringLiteral("JJ008"), &TFormPower::EditYN);
        for (const SlipPosition &p : positions) {
            const QString caption = p.caption.trimmed();
            // A blank caption also clears its add-or-subtract mark.
            db.exec(QStringLiteral("UPDATE JJ_GZItemOrd SET Caption = ?, AddOrRed = ? WHERE LineID = ?"),
                    {caption, caption.isEmpty() ? QString() : p.addOrRed.trimmed(), p.line});
        }
    });
}

} // namespace modista::payroll

/*
 * Seeds sample outside-processing data: two factories, four processes, and orders, receipts and a
 * return built on existing style codes where there are any. Each document is saved through the
 * same DocumentEngine, WFWriter and checks the forms use, in a scratch local store, so InQty on
 * sent lines is moved by the real posting path rather than written directly. Receipts point at
 * sent lines through the autoNOWF numbers the engine assigned, which are read back from the server
 * after each save. Orders and the return must therefore be saved before the receipts that name
 * their lines.
 */
#include "outside/OutsideDemo.h"
#include "outside/OutsidePosting.h"
#include "Database.h"
#include "DocumentEngine.h"
#include "FormInfo.h"
#include "LocalStore.h"
#include "MessageCatalogue.h"
#include "ProcedureRegistry.h"
#include "PublicUnit.h"

#include <QSqlQuery>

namespace modista::outside {

namespace {

QString u(const char *s)
{
    return QString::fromUtf8(s);
}

// A document saved as its form saves it: the same engine, writer and checks.
QString save(Database &db, LocalStore &local, const ProcedureRegistry &procs, WFKind kind, const QDate &date,
             const QString &factory, const QString &paper, const QString &process, const QStringList &lineCols,
             const QList<QVariantList> &lines)
{
    // The form info of the kind's FormID supplies the local head and line table names that the
    // inserts below fill.
    const TFrmInfo info(db, formIdOf(kind));
    DocumentEngine engine(db, local, procs, info);
    WFWriter writer(procs, kind);
    engine.setWriter(&writer);
    // The admin ID both feeds the line-number prefix and is the session user, so demo lines are
    // numbered as that user's.
    declareWFChecks(engine, kind, QString::fromLatin1(kAdminUserId));
    engine.setSession(QString::fromLatin1(kAdminUserId), u("管理员"));
    // The scratch store is reused for every save, so without clearing it the rows of the previous
    // document would be posted again.
    engine.clearLocal();
    // SNO is left empty for the engine to assign at save; ForShort is empty because storeHeader
    // takes it from GongYingShang.
    insertRows(local.db(), info.TBName1, {"SNO", "SDate", "KNO", "ForShort", "OldSNO", "GX", "Writer", "State", "ShenHe"},
               {{QString(), DateToText(date), factory, QString(), paper, process, u("管理员"), u("未审核"), 0}});
    insertRows(local.db(), info.TBName2, lineCols, lines);
    const DocumentEngine::SaveOutcome r = engine.save(true, QString(), date, u("管理员"), QString());
    // A failed save aborts the whole load, reporting the engine's error text or, when that is
    // empty, the catalogue text of its message.
    if (!r.ok)
        throw DbError(QStringLiteral("示范加工单据保存失败：%1").arg(r.error.isEmpty() ? messageText(r.message) : r.error));
    return r.sno;
}

} // namespace

void loadOutsideDemo(Database &db)
{
    const QDate today = QDate::currentDate();
    db.exec(QStringLiteral("INSERT INTO GongYingShang (ID, ForShort, Name, LinkMan, Tel, Address) VALUES "
                           "('W01', ?, ?, ?, '0757-2661 3308', ?), ('W02', ?, ?, ?, '0760-8852 1170', ?)"),
            {u("顺德绣花"), u("顺德市华艺绣花厂"), u("梁志强"), u("顺德区大良新桂路 18 号"), u("沙溪印花"),
             u("中山市沙溪美印印花厂"), u("何少芬"), u("中山市沙溪镇隆兴路 6 号")});
    // Process codes 01 to 04, each with its name.
    for (auto [id, name] : {std::pair{"01", "绣花"}, {"02", "印花"}, {"03", "车缝"}, {"04", "洗水"}})
        db.exec(QStringLiteral("INSERT INTO GX (ID, Name) VALUES (?, ?)"), {QString::fromLatin1(id), u(name)});
    QStringList styles;
    QSqlQuery q = db.exec(QStringLiteral("SELECT ID FROM ChanPin WHERE ID LIKE ? ORDER BY ID"), {QStringLiteral("D%")});
    // Takes at most four existing style codes starting with D, in ID order.
    while (q.next() && styles.size() < 4)
        styles << q.value(0).toString().trimmed();
    // Pads the list to four; with one style found it becomes that style, DEMO2, DEMO3 and DEMO4.
    while (styles.size() < 4)
        styles << QStringLiteral("DEMO%1").arg(styles.size() + 1);

    ProcedureRegistry procs;
    registerOutsideProcedures(procs);
    // Names the head and line tables of all three document kinds, which the saves below fill.
    ScratchWorkStore scratch(db, {QStringLiteral("WFMst"), QStringLiteral("WFDtl"), QStringLiteral("WFBackMst"),
                                  QStringLiteral("WFBackDtl"), QStringLiteral("WFInMst"), QStringLiteral("WFInDtl")});
    LocalStore &local = scratch.local();
    const QStringList sentCols{"SNO", "LineID", "ID", "Color", "GuiGe", "Qty", "Price", "fMoney", "LimitDate", "BeiZhu"};
    // The second line here is due two days ago and only 120 of its 200 are received below, so it
    // stays owed past its date.
    const QString a = save(db, local, procs, WFKind::Order, today.addDays(-12), QStringLiteral("W01"), QStringLiteral("HY-3108"),
                           u("绣花"), sentCols,
                           {{QString(), 1, styles[0], u("黑色"), QStringLiteral("M"), 300, QStringLiteral("1.20"),
                             QStringLiteral("360.00"), DateToText(today.addDays(5)), u("胸前绣标")},
                            {QString(), 2, styles[0], u("白色"), QStringLiteral("L"), 200, QStringLiteral("1.20"),
                             QStringLiteral("240.00"), DateToText(today.addDays(-2)), QString()},
                            {QString(), 3, styles[1], u("藏青"), QStringLiteral("M"), 150, QStringLiteral("2.50"),
                             QStringLiteral("375.00"), DateToText(today.addDays(8)), QString()}});
    const QString b = save(db, local, procs, WFKind::Order, today.addDays(-6), QStringLiteral("W02"), QStringLiteral("MY-0716"),
                           u("印花"), sentCols,
                           {{QString(), 1, styles[2], u("红色"), QStringLiteral("S"), 400, QStringLiteral("0.80"),
                             QStringLiteral("320.00"), DateToText(today.addDays(3)), QString()},
                            {QString(), 2, styles[3], u("灰色"), QStringLiteral("XL"), 250, QStringLiteral("0.95"),
                             QStringLiteral("237.50"), DateToText(today.addDays(10)), QString()}});
    // Reads back the autoNOWF the engine gave a saved order line, found by its document number and
    // LineID.
    auto number = [&](const QString &sno, int line) {
        return db.scalar(QStringLiteral("SELECT autoNOWF FROM WFDtl WHERE SNO = ? AND LineID = ?"), {sno, line}).toString();
    };
    const QStringList inCols{"SNO", "LineID", "ID", "Color", "GuiGe", "Qty", "Price", "fMoney", "autoNOWF"};
    // the first factory delivers the black ones in full and part of the white ones
    save(db, local, procs, WFKind::Receipt, today.addDays(-4), QStringLiteral("W01"), QStringLiteral("HY-3122"), u("绣花"), inCols,
         {{QString(), 1, styles[0], u("黑色"), QStringLiteral("M"), 300, QStringLiteral("1.20"), QStringLiteral("360.00"),
           number(a, 1)},
          {QString(), 2, styles[0], u("白色"), QStringLiteral("L"), 120, QStringLiteral("1.20"), QStringLiteral("144.00"),
           number(a, 2)}});
    // twenty of the black ones go back for rework, ten of them are back
    const QString back = save(db, local, procs, WFKind::Return, today.addDays(-3), QStringLiteral("W01"), QStringLiteral("HY-3125"),
                              u("绣花"), {"SNO", "LineID", "ID", "Color", "GuiGe", "Qty", "Price", "fMoney", "BeiZhu"},
                              {{QString(), 1, styles[0], u("黑色"), QStringLiteral("M"), 20, QStringLiteral("0"),
                                QStringLiteral("0"), u("绣线脱落返工")}});
    // The return has a single line, so its SNO alone finds that line's number.
    const QString backNo = db.scalar(QStringLiteral("SELECT autoNOWF FROM WFBackDtl WHERE SNO = ?"), {back}).toString();
    // This receipt names the return line's number, so the 10 are added to that WFBackDtl line's
    // InQty, not to the order line's.
    save(db, local, procs, WFKind::Receipt, today.addDays(-1), QStringLiteral("W01"), QStringLiteral("HY-3131"), u("绣花"), inCols,
         {{QString(), 1, styles[0], u("黑色"), QStringLiteral("M"), 10, QStringLiteral("0"), QStringLiteral("0"), backNo}});
    // the second factory has sent back part of the red ones
    save(db, local, procs, WFKind::Receipt, today.addDays(-2), QStringLiteral("W02"), QStringLiteral("MY-0721"), u("印花"), inCols,
         {{QString(), 1, styles[2], u("红色"), QStringLiteral("S"), 250, QStringLiteral("0.80"), QStringLiteral("200.00"),
           number(b, 1)}});
}

} // namespace modista::outside

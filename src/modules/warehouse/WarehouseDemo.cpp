/*
 * Fills an empty warehouse with demonstration data: choice lists, ten suppliers, forty materials,
 * and last month's goods-in, goods-out and stock-take notes ending in a month-end closing,
 * followed by three unaudited notes in the current month. Notes are not inserted into the stock
 * tables directly; each Poster writes a header and detail rows into a scratch work store and saves
 * them through the same DocumentEngine, StockWriter and note checks the forms use, so balances and
 * averages come from the posting code itself. The calls run in order: opening closing, every
 * goods-in note, every goods-out note, the count, the closing, then this month's notes.
 */
#include "warehouse/WarehouseDemo.h"
#include "Database.h"
#include "DocumentEngine.h"
#include "warehouse/WarehouseRules.h"
#include "FormInfo.h"
#include "LocalStore.h"
#include "ModuleCatalog.h"
#include "Money.h"
#include "ProcedureRegistry.h"
#include "PublicUnit.h"
#include "warehouse/StockPosting.h"
#include "warehouse/WarehouseData.h"

#include <QTemporaryDir>

namespace modista {

namespace {

// One row of the demo material list; stor and sup become the material's Stor and SupID columns,
// sup being a code from kSuppliers, and price, kept as text, is what purchasePrice returns for
// goods in.
struct DemoMaterial {
    const char *id, *name, *spec, *unit, *cls, *stor, *sup;
    const char *price;
};

const DemoMaterial kMaterials[] = {
    {"ML001", "全棉斜纹布 藏青", "幅宽150cm 21x21", "米", "面料", "面料仓", "S001", "23.50"},
    {"ML002", "全棉斜纹布 卡其", "幅宽150cm 21x21", "米", "面料", "面料仓", "S001", "23.50"},
    {"ML003", "涤棉府绸 白色", "幅宽145cm 45x45", "米", "面料", "面料仓", "S001", "12.80"},
    {"ML004", "牛仔布 深蓝", "幅宽150cm 12oz", "米", "面料", "面料仓", "S002", "31.00"},
    {"ML005", "牛仔布 浅蓝", "幅宽150cm 10oz", "米", "面料", "面料仓", "S002", "28.00"},
    {"ML006", "雪纺 米白", "幅宽150cm 75D", "米", "面料", "面料仓", "S003", "9.60"},
    {"ML007", "针织汗布 黑色", "幅宽180cm 180g", "公斤", "面料", "面料仓", "S003", "42.00"},
    {"ML008", "灯芯绒 酒红", "幅宽145cm 14坑", "米", "面料", "面料仓", "S002", "26.50"},
    {"ML009", "亚麻布 本白", "幅宽140cm", "米", "面料", "面料仓", "S001", "38.00"},
    {"ML010", "羊毛呢 灰色", "幅宽150cm 450g", "米", "面料", "面料仓", "S004", "86.00"},
    {"ML011", "摇粒绒 军绿", "幅宽160cm 260g", "公斤", "面料", "面料仓", "S003", "35.00"},
    {"ML012", "弹力牛津布 黑色", "幅宽148cm", "米", "面料", "面料仓", "S004", "17.20"},
    {"LB001", "涤纶里布 黑色", "幅宽150cm 190T", "米", "里布", "面料仓", "S005", "4.20"},
    {"LB002", "涤纶里布 藏青", "幅宽150cm 190T", "米", "里布", "面料仓", "S005", "4.20"},
    {"LB003", "醋酸里布 香槟", "幅宽140cm", "米", "里布", "面料仓", "S005", "11.50"},
    {"LB004", "网眼里布 白色", "幅宽160cm", "米", "里布", "面料仓", "S005", "3.80"},
    {"FL001", "有纺衬", "幅宽112cm 30g", "米", "辅料", "辅料仓", "S006", "2.60"},
    {"FL002", "无纺衬", "幅宽100cm 25g", "米", "辅料", "辅料仓", "S006", "0.95"},
    {"FL003", "肩垫", "中号 海绵", "对", "辅料", "辅料仓", "S006", "1.20"},
    {"FL004", "松紧带", "3cm 白色", "米", "辅料", "辅料仓", "S006", "0.65"},
    {"FL005", "织带", "2.5cm 黑色", "米", "辅料", "辅料仓", "S006", "0.48"},
    {"LL001", "尼龙拉链 黑色", "3号 18cm 闭尾", "条", "拉链", "辅料仓", "S007", "0.42"},
    {"LL002", "金属拉链 古铜", "5号 60cm 开尾", "条", "拉链", "辅料仓", "S007", "3.60"},
    {"LL003", "隐形拉链 白色", "3号 22cm", "条", "拉链", "辅料仓", "S007", "0.38"},
    {"LL004", "树脂拉链 藏青", "5号 65cm 开尾", "条", "拉链", "辅料仓", "S007", "1.85"},
    {"NK001", "四眼树脂扣 黑色", "15mm", "粒", "纽扣", "辅料仓", "S008", "0.06"},
    {"NK002", "四眼树脂扣 白色", "11.5mm", "粒", "纽扣", "辅料仓", "S008", "0.05"},
    {"NK003", "工字扣 古铜", "17mm", "套", "纽扣", "辅料仓", "S008", "0.22"},
    {"NK004", "四合扣 银色", "15mm", "套", "纽扣", "辅料仓", "S008", "0.18"},
    {"NK005", "牛角扣 棕色", "25mm", "粒", "纽扣", "辅料仓", "S008", "0.85"},
    {"XL001", "涤纶缝纫线 黑色", "402 5000码", "个", "缝纫线", "辅料仓", "S009", "6.50"},
    {"XL002", "涤纶缝纫线 白色", "402 5000码", "个", "缝纫线", "辅料仓", "S009", "6.50"},
    {"XL003", "锁边线 藏青", "603 3000码", "个", "缝纫线", "辅料仓", "S009", "4.80"},
    {"XL004", "牛仔明线 金黄", "20S/3 3000码", "个", "缝纫线", "辅料仓", "S009", "9.20"},
    {"BZ001", "胶袋", "35x45cm 自封", "个", "包装材料", "成品仓", "S010", "0.12"},
    {"BZ002", "纸箱", "60x40x40cm 五层", "个", "包装材料", "成品仓", "S010", "5.40"},
    {"BZ003", "衣架", "42cm 黑色", "个", "包装材料", "成品仓", "S010", "0.75"},
    {"BZ004", "吊牌", "铜版纸 带绳", "个", "包装材料", "成品仓", "S010", "0.09"},
    {"BZ005", "主唛", "织唛 4x2cm", "个", "包装材料", "成品仓", "S010", "0.07"},
    {"BZ006", "洗水唛", "缎带 印唛", "个", "包装材料", "成品仓", "S010", "0.04"},
};

// Each row follows the column order of the Supplyer insert in loadWarehouseDemo, SupID first and
// SupForshort second; Poster::post reads the short name back by code.
const char *const kSuppliers[][7] = {
    {"S001", "华丰纺织", "绍兴华丰纺织有限公司", "陈建国", "0575-84123456", "浙江省绍兴市柯桥区中国轻纺城", "13805751234"},
    {"S002", "永盛牛仔", "佛山永盛牛仔布厂", "李伟强", "0757-86234567", "广东省佛山市南海区西樵镇", "13902861234"},
    {"S003", "恒达针织", "东莞恒达针织有限公司", "王芳", "0769-85345678", "广东省东莞市大朗镇", "13712691234"},
    {"S004", "美华呢绒", "苏州美华呢绒有限公司", "张敏", "0512-52456789", "江苏省苏州市吴江区盛泽镇", "13962511234"},
    {"S005", "锦纶里布", "杭州锦纶里布有限公司", "刘洋", "0571-82567890", "浙江省杭州市萧山区", "13858011234"},
    {"S006", "鑫源辅料", "广州鑫源服装辅料行", "黄静", "020-86678901", "广州市海珠区中大布匹市场", "13600011234"},
    {"S007", "宏泰拉链", "中山宏泰拉链有限公司", "林磊", "0760-87789012", "广东省中山市小榄镇", "13531211234"},
    {"S008", "金利纽扣", "汕头金利纽扣厂", "吴勇", "0754-88890123", "广东省汕头市潮南区", "13502761234"},
    {"S009", "新科线业", "宁波新科线业有限公司", "陈静", "0574-87901234", "浙江省宁波市鄞州区", "13777011234"},
    {"S010", "大成包装", "东莞大成包装材料有限公司", "李强", "0769-83012345", "广东省东莞市长安镇", "13826911234"},
};

// Every literal in this file is UTF-8 source text, so each string bound into a query or compared
// as a QString goes through this conversion first.
QString u(const char *s) { return QString::fromUtf8(s); }

// One document through the same engine and writer the forms use.
class Poster {
public:
    // Members initialise in declaration order, so m_info is built from the form id before m_writer
    // reads its PointLength and before the engine is given it. The writer, the stock-note checks
    // and the admin session are all set up once here, before the first save.
    Poster(Database &db, LocalStore &local, const ProcedureRegistry &procs, const char *formId, StockDocKind kind)
        : m_db(db), m_local(local), m_info(db, u(formId)), m_writer(kind, m_info.PointLength),
          m_engine(db, local, procs, m_info), m_kind(kind)
    {
        m_engine.setWriter(&m_writer);
        warehouse::declareStockNoteChecks(m_engine);
        m_engine.setSession(QString::fromLatin1(kAdminUserId), u("管理员"));
    }
    // qty is read by goods in and out; a stock-take ignores it and uses the book balance plus
    // diff, so count lines pass 0.
    struct Line {
        const char *mate;
        int qty;
        int diff = 0; // stock-take: counted minus book
    };
    // Builds one note in the work store and saves it with an empty SNO, returning the number the
    // engine gives it. audited sets both the State text and the ShenHe flag; oldSno fills OldSNO
    // and is empty by default.
    QString post(const QDate &date, const char *stor, const char *sup, const char *type, const char *dept,
                 std::initializer_list<Line> lines, bool audited, const char *oldSno = "")
    {
        // Clears the previous note from the work store so this save sees only this note's header
        // and lines.
        m_engine.clearLocal();
        const QString header = m_info.TBName1, detail = m_info.TBName2;
        const bool take = m_kind == StockDocKind::Check;
        QStringList cols{"SNO", "SDate", "Writer", "JingShou", "State", "ShenHe", "Stor", "OldSNO"};
        QVariantList vals{QString(), DateToText(date), u("管理员"), u(take ? "王芳" : "陈建华"),
                          u(audited ? "已审核" : "未审核"), audited ? 1 : 0, u(stor), u(oldSno)};
        // A stock-take header leaves out the supplier, department and type columns, so the sup,
        // type and dept arguments are not read for it.
        if (!take) {
            // The short name is read from Supplyer so the note's SupForShort matches the stored
            // supplier when only the code is passed.
            const QString supShort = m_db.scalar(QStringLiteral("select SupForshort from Supplyer where SupID = ?"), {u(sup)}).toString();
            cols << "SupID" << "SupForShort" << "Dept" << (m_kind == StockDocKind::In ? "StockInType" : "StockOutType");
            vals << u(sup) << supShort << u(dept) << u(type);
        }
        insertRows(m_local.db(), header, cols, {vals});
        QList<QVariantList> rows;
        int lineId = 0;
        for (const Line &l : lines) {
            QSqlQuery m = m_db.exec(QStringLiteral("select MateName, GuiGe, Unit from vMaterials where MateID = ?"), {u(l.mate)});
            m.next();
            // Each detail row starts with an empty SNO, a LineID counting from 1 and the MateName,
            // GuiGe and Unit read from vMaterials.
            QVariantList r{QString(), ++lineId, u(l.mate), m.value(0), m.value(1), m.value(2)};
            if (m_kind == StockDocKind::In) {
                r << l.qty << purchasePrice(l.mate);
            } else {
                // goods out and counts go at the warehouse's average, counts from the book
                QSqlQuery s = m_db.exec(QStringLiteral("select Qty, Price_Avg from vStockNum where Stor = ? and MateID = ?"),
                                        {u(stor), u(l.mate)});
                // A material with no balance row in this warehouse yet counts as book 0 and takes
                // its purchase price as the average.
                const bool found = s.next();
                const Money book = found ? Money::fromVariant(s.value(0)) : Money();
                const QVariant avg = found ? s.value(1) : purchasePrice(l.mate);
                // Example: ML001 has book 1150 (1200 and 600 in, 650 out), so diff -3 gives Qty_KC
                // 1150 and Qty_Check 1147; diff 0 repeats the book.
                if (take)
                    r << book.toSql() << avg << (book + Money::fromInt(l.diff)).toSql();
                else
                    r << l.qty << avg;
            }
            rows << r;
        }
        insertRows(m_local.db(), detail,
                   take ? QStringList{"SNO", "LineID", "MateID", "MateName", "GuiGe", "Unit", "Qty_KC", "Price", "Qty_Check"}
                        : QStringList{"SNO", "LineID", "MateID", "MateName", "GuiGe", "Unit", "Qty", "Price"},
                   rows);
        const DocumentEngine::SaveOutcome r = m_engine.save(true, QString(), date, u("管理员"), QString());
        // A refusal becomes a DbError carrying the engine's error text, or the message text when
        // that is empty, so loading stops at the first note that fails.
        if (!r.ok)
            throw DbError(QStringLiteral("示范单据保存失败：%1").arg(r.error.isEmpty() ? messageText(r.message) : r.error));
        return r.sno;
    }

private:
    // Linear search of kMaterials by id; an id not in the table gives 0.
    QVariant purchasePrice(const char *mate)
    {
        for (const DemoMaterial &m : kMaterials)
            if (qstrcmp(m.id, mate) == 0)
                return u(m.price);
        return 0;
    }
    Database &m_db;
    LocalStore &m_local;
    TFrmInfo m_info;
    StockWriter m_writer;
    DocumentEngine m_engine;
    StockDocKind m_kind;
};

} // namespace

void loadWarehouseDemo(Database &db)
{
    // Fills a one-column DataName list; the table name is spliced into the statement text, so only
    // the literal table names below reach it.
    auto names = [&](const char *table, std::initializer_list<const char *> values) {
        for (const char *v : values)
            db.exec(QStringLiteral("insert into %1 (DataName) values (?)").arg(QString::fromLatin1(table)), {u(v)});
    };
    names("StockList", {"面料仓", "辅料仓", "成品仓"});
    names("MaterialsClass", {"面料", "里布", "辅料", "拉链", "纽扣", "缝纫线", "包装材料"});
    names("StockDept", {"裁床", "车缝一组", "车缝二组", "后整", "外发部"});
    names("Stock_InType", {"采购入仓", "退料入仓", "外发回仓"});
    names("Stock_OutType", {"生产领料", "外发领料", "退货出仓"});
    for (const auto &s : kSuppliers)
        db.exec(QStringLiteral("insert into Supplyer (SupID, SupForshort, SupName, LinkMan, Tel, Address, Mobile) "
                               "values (?, ?, ?, ?, ?, ?, ?)"),
                {u(s[0]), u(s[1]), u(s[2]), u(s[3]), u(s[4]), u(s[5]), u(s[6])});
    // Every material gets the same QtyH of 20000 and QtyL of 50.
    for (const DemoMaterial &m : kMaterials)
        db.exec(QStringLiteral("insert into Materials (MateID, MateName, GuiGe, Unit, ClassName, Stor, SupID, QtyH, QtyL) "
                               "values (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                {u(m.id), u(m.name), u(m.spec), u(m.unit), u(m.cls), u(m.stor), u(m.sup), 20000, 50});

    // the documents go through a private work store, as a workstation's would
    ScratchWorkStore scratch(db, {"StockMateIn", "StockMateInDtl", "StockMateOut", "StockMateOutDtl", "StockMateCheck",
                                  "StockMateCheckDtl"});
    // The scratch store covers only the six stock note tables, header and detail for each kind; it
    // is declared before the three Posters, which keep references to its local store, so it
    // outlives them.
    LocalStore &local = scratch.local();
    ProcedureRegistry procs;
    // The one registry is given to every Poster's engine and later to closing.run.
    registerWarehouseProcedures(procs);
    Poster in(db, local, procs, "Stor005", StockDocKind::In);
    Poster out(db, local, procs, "Stor006", StockDocKind::Out);
    Poster take(db, local, procs, "Stor007", StockDocKind::Check);

    // last month, from an empty warehouse to a closed month
    const QDate today = QDate::currentDate();
    const QDate first(today.year(), today.month(), 1);
    // m is the first day of last month and the opening closing takes the day before it as both
    // start and cut-off, so last month's notes fall after it; e.g. a today in month 5 gives first
    // on day 1 of month 5, m on day 1 of month 4, and the opening on the last day of month 3.
    const QDate m = first.addMonths(-1);
    openingClosing(db, m.addDays(-1), m.addDays(-1));
    // day(1) is m itself, so day(d) is the d-th of last month; the highest day used, 25, exists in
    // every month.
    auto day = [&](int d) { return m.addDays(d - 1); };
    const char *buy = "采购入仓";
    // Every goods-in note posts before any goods-out note, and each issue asks no more than its
    // material's total received into that warehouse; e.g. ML001 takes 1200 and 600 in, then 650
    // out.
    in.post(day(2), "面料仓", "S001", buy, "裁床", {{"ML001", 1200}, {"ML002", 800}, {"ML003", 1500}, {"ML009", 300}}, true, "HF0312");
    in.post(day(2), "面料仓", "S002", buy, "裁床", {{"ML004", 2000}, {"ML005", 1200}, {"ML008", 600}}, true, "YS-8841");
    in.post(day(3), "面料仓", "S005", buy, "裁床", {{"LB001", 2500}, {"LB002", 1800}, {"LB003", 400}, {"LB004", 900}}, true);
    in.post(day(4), "辅料仓", "S007", buy, "车缝一组", {{"LL001", 5000}, {"LL002", 1200}, {"LL003", 3000}, {"LL004", 1500}}, true);
    in.post(day(4), "辅料仓", "S008", buy, "车缝一组", {{"NK001", 20000}, {"NK002", 30000}, {"NK003", 8000}, {"NK004", 6000}, {"NK005", 2000}}, true);
    in.post(day(5), "辅料仓", "S009", buy, "车缝二组", {{"XL001", 300}, {"XL002", 300}, {"XL003", 200}, {"XL004", 120}}, true);
    in.post(day(6), "辅料仓", "S006", buy, "裁床", {{"FL001", 1500}, {"FL002", 2000}, {"FL003", 800}, {"FL004", 1200}, {"FL005", 1500}}, true);
    in.post(day(8), "面料仓", "S003", buy, "裁床", {{"ML006", 900}, {"ML007", 450}, {"ML011", 300}}, true, "HD-2207");
    in.post(day(9), "成品仓", "S010", buy, "后整", {{"BZ001", 10000}, {"BZ002", 600}, {"BZ003", 5000}, {"BZ004", 12000}, {"BZ005", 12000}, {"BZ006", 12000}}, true);
    in.post(day(12), "面料仓", "S004", buy, "裁床", {{"ML010", 350}, {"ML012", 800}}, true);
    in.post(day(16), "面料仓", "S001", buy, "裁床", {{"ML001", 600}, {"ML003", 500}}, true, "HF0347");
    in.post(day(18), "辅料仓", "S007", buy, "车缝一组", {{"LL001", 2000}, {"LL003", 1500}}, true);
    // A return is posted as goods in under the second goods-in type, with the same supplier and
    // department fields as the purchase notes.
    in.post(day(20), "面料仓", "S002", "退料入仓", "裁床", {{"ML004", 85}, {"ML005", 40}}, true);

    // The goods-out notes take their price from the warehouse average in Poster::post, so the
    // supplier passed here only fills the header.
    const char *use = "生产领料";
    out.post(day(5), "面料仓", "S001", use, "裁床", {{"ML001", 650}, {"ML002", 400}, {"LB001", 900}}, true);
    out.post(day(7), "面料仓", "S002", use, "裁床", {{"ML004", 1100}, {"ML005", 600}, {"LB002", 700}}, true);
    out.post(day(8), "辅料仓", "S007", use, "车缝一组", {{"LL001", 2400}, {"LL002", 500}, {"NK001", 9000}, {"XL001", 120}}, true);
    out.post(day(10), "辅料仓", "S008", use, "车缝二组", {{"NK002", 12000}, {"NK003", 3500}, {"XL002", 100}, {"FL001", 600}}, true);
    out.post(day(11), "面料仓", "S003", "外发领料", "外发部", {{"ML006", 500}, {"ML007", 200}}, true);
    out.post(day(14), "面料仓", "S001", use, "裁床", {{"ML003", 1300}, {"ML009", 180}, {"LB004", 400}}, true);
    out.post(day(15), "辅料仓", "S006", use, "车缝一组", {{"FL002", 1200}, {"FL004", 700}, {"FL005", 650}, {"FL003", 400}}, true);
    out.post(day(17), "成品仓", "S010", use, "后整", {{"BZ001", 4200}, {"BZ002", 260}, {"BZ004", 4200}, {"BZ005", 4200}, {"BZ006", 4200}}, true);
    out.post(day(21), "面料仓", "S004", use, "裁床", {{"ML010", 220}, {"ML012", 500}, {"ML008", 350}}, true);
    out.post(day(23), "辅料仓", "S009", use, "车缝二组", {{"XL003", 90}, {"XL004", 60}, {"LL003", 2600}, {"LL004", 700}}, true);
    out.post(day(25), "面料仓", "S005", "外发领料", "外发部", {{"LB003", 150}, {"ML011", 120}}, true);

    // month-end count of the fabric warehouse finds a few differences
    const QDate last = first.addDays(-1);
    // The count covers ten fabric-warehouse materials; e.g. LB001 has 2500 in and 900 out, so book
    // 1600 and diff -12 give a count of 1588. Supplier, type and department are passed empty
    // because a stock-take note has none of those columns.
    take.post(last, "面料仓", "", "", "", {{"ML001", 0, -3}, {"ML002", 0}, {"ML003", 0, 2}, {"ML004", 0, -5}, {"ML005", 0},
                                            {"ML006", 0}, {"ML007", 0, -1}, {"ML008", 0}, {"LB001", 0, -12}, {"LB002", 0}},
              true);

    // Closes last month from m to its last day; previous is the same text as kOpeningPeriod, under
    // which openingClosing recorded the opening.
    StockClosing closing;
    closing.period = m.toString(QStringLiteral("yyyy-MM"));
    closing.previous = QStringLiteral("00-BS");
    closing.start = m;
    closing.cutoff = last;
    // Every warehouse in StockList takes part, read back from the list inserted above.
    closing.warehouses = warehouse::names(db, warehouse::NameList::Warehouses);
    // check throws when a rule refuses the closing; a plain false, where it stops without a word,
    // is turned into a DbError so loading does not go on without the closing.
    if (!closing.check(db))
        throw DbError(QStringLiteral("示范月结被拒绝"));
    closing.run(db, procs);

    // this month's first notes, still open for editing
    in.post(first, "面料仓", "S001", buy, "裁床", {{"ML001", 500}, {"ML002", 500}, {"ML009", 200}}, false, "HF0391");
    // std::min keeps the goods-out date from passing today when today is the 1st of the month.
    out.post(std::min(today, first.addDays(1)), "面料仓", "S001", use, "裁床", {{"ML001", 300}, {"LB001", 300}}, false);
    in.post(today, "辅料仓", "S008", buy, "车缝一组", {{"NK001", 10000}, {"NK004", 3000}}, false);
}

} // namespace modista

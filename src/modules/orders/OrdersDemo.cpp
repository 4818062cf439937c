/*
 * Fills a database with demo data for the orders area: transport companies and modes, shipping
 * marks, twelve customers, styles if the catalogue has none, then orders spread over the last
 * three months. Each order is written to a private work store and saved through a DocumentEngine
 * that has the order checks and order-number default of OrdersRules, so the server rows come out
 * as a save writes them. A fixed-seed Dice picks every varying figure, so each run gives the same
 * orders, counted back from today's date.
 */
#include "orders/OrdersDemo.h"
#include "orders/OrdersRules.h"
#include "Database.h"
#include "DocumentEngine.h"
#include "FormInfo.h"
#include "LocalStore.h"
#include "MessageCatalogue.h"
#include "ModuleCatalog.h"
#include "ProcedureRegistry.h"
#include "PublicUnit.h"

#include <QSqlQuery>
#include <QTemporaryDir>

namespace modista::orders {

namespace {

QString u(const char *s) { return QString::fromUtf8(s); }

// The transport company and mode of each row are among those inserted into Trans and TransType, so
// each customer's values exist in those lists.
const char *const kCustomers[][8] = {
    // ID, short, full, transport company, mode, contact, phone, address
    {"K001", "华联商厦", "北京华联商厦股份有限公司", "德邦物流", "汽运", "赵丽", "010-65123456", "北京市朝阳区建国路"},
    {"K002", "百盛服饰", "上海百盛服饰贸易有限公司", "顺丰速运", "快递", "孙强", "021-62345678", "上海市静安区南京西路"},
    {"K003", "太平鸟", "宁波太平鸟时尚服饰有限公司", "德邦物流", "汽运", "周敏", "0574-87654321", "浙江省宁波市海曙区"},
    {"K004", "森马服饰", "浙江森马服饰股份有限公司", "佳吉快运", "汽运", "吴磊", "0577-86123456", "浙江省温州市瓯海区"},
    {"K005", "美特斯", "美特斯邦威服饰股份有限公司", "顺丰速运", "快递", "郑洁", "021-38123456", "上海市浦东新区康桥"},
    {"K006", "海澜之家", "海澜之家集团股份有限公司", "佳吉快运", "汽运", "王涛", "0510-86123456", "江苏省江阴市新桥镇"},
    {"K007", "江南布衣", "杭州江南布衣服饰有限公司", "德邦物流", "汽运", "冯雪", "0571-88123456", "浙江省杭州市西湖区"},
    {"K008", "东方外贸", "广州东方外贸进出口有限公司", "中远海运", "海运", "陈晨", "020-83123456", "广州市天河区体育西路"},
    {"K009", "鸿运服装", "深圳鸿运服装批发有限公司", "顺丰速运", "快递", "林峰", "0755-82123456", "深圳市罗湖区东门"},
    {"K010", "佳美童装", "湖州佳美童装有限公司", "佳吉快运", "汽运", "何芳", "0572-3123456", "浙江省湖州市织里镇"},
    {"K011", "盛世贸易", "青岛盛世国际贸易有限公司", "中远海运", "海运", "高远", "0532-85123456", "山东省青岛市市南区"},
    {"K012", "锦绣坊", "成都锦绣坊服饰有限公司", "德邦物流", "汽运", "罗兰", "028-86123456", "四川省成都市锦江区"},
};

// Indexed modulo 8 in loadOrdersDemo, which matches the eight entries.
const char *const kColours[] = {"黑色", "白色", "藏青", "卡其", "灰色", "酒红", "浅蓝", "军绿"};

// The same figures on every run, so the demo factory is always the same.
class Dice {
public:
    int next(int n)
    {
        // Unsigned arithmetic wraps, so the seed never overflows into undefined behaviour.
        m_seed = m_seed * 1103515245u + 12345u;
        // Uses the bits above the low 16 and maps them to 0..n-1; n must be positive, or the
        // modulo divides by zero.
        return int((m_seed >> 16) % unsigned(n));
    }

private:
    unsigned m_seed = 20260;
};

QStringList demoStyles(Database &db)
{
    QStringList styles;
    // Style '00' is kept out of the demo's choices.
    QSqlQuery q = db.exec(QStringLiteral("select ID from ChanPin where ID <> '00' order by ID"));
    while (q.next())
        styles << q.value(0).toString().trimmed();
    if (!styles.isEmpty())
        return styles;
    // a catalogue without styles gets a few plain ones
    for (const char *id : {"A1001", "A1002", "B2001", "B2002", "C3001"}) {
        db.exec(QStringLiteral("insert into ChanPin (ID, WeiList) values (?, ?)"), {u(id), QStringLiteral("S/M/L/XL")});
        styles << u(id);
    }
    return styles;
}

// Splits WeiList as styleSizes does, with S/M/L/XL in place of the company's sizes.
QStringList sizesOf(Database &db, const QString &style)
{
    QStringList sizes;
    for (const QString &s : db.scalar(QStringLiteral("select WeiList from ChanPin where ID = ?"), {style}).toString().split(QLatin1Char('/')))
        if (!s.trimmed().isEmpty())
            sizes << s.trimmed();
    return sizes.isEmpty() ? QStringList{u("S"), u("M"), u("L"), u("XL")} : sizes;
}

} // namespace

void loadOrdersDemo(Database &db)
{
    for (const char *t : {"德邦物流", "顺丰速运", "佳吉快运", "中远海运"})
        db.exec(QStringLiteral("insert into Trans (Name) values (?)"), {u(t)});
    for (const char *t : {"汽运", "快递", "海运"})
        db.exec(QStringLiteral("insert into TransType (Name) values (?)"), {u(t)});
    for (const char *t : {"中性麦头", "客供麦头", "英文麦头"})
        db.exec(QStringLiteral("insert into DB_Mai (Name) values (?)"), {u(t)});
    for (const auto &c : kCustomers)
        db.exec(QStringLiteral("insert into KeHu (ID, ForShort, Name, Trans, TransType, LinkMan, Tel, Address) "
                               "values (?, ?, ?, ?, ?, ?, ?, ?)"),
                {u(c[0]), u(c[1]), u(c[2]), u(c[3]), u(c[4]), u(c[5]), u(c[6]), u(c[7])});
    const QStringList styles = demoStyles(db);

    // the orders go through a private work store, as a workstation's would
    ScratchWorkStore scratch(db, {QStringLiteral("NeedDan1"), QStringLiteral("NeedDan2")});
    LocalStore &local = scratch.local();
    ProcedureRegistry procs;
    TFrmInfo info(db, QStringLiteral("Sale004"));
    DocumentEngine engine(db, local, procs, info);
    declareOrderChecks(engine);
    // The header below leaves CONO blank on every third order, so this hook fills it from SNO
    // after the write.
    engine.afterWrite = defaultOrderNumber;
    const QString admin = u("管理员");
    engine.setSession(QString::fromLatin1(kAdminUserId), admin);

    Dice dice;
    const QDate today = QDate::currentDate();
    const QDate start = today.addMonths(-3);
    const char *const invoices[] = {"不开票", "普通发票", "增值税专用发票"};
    const char *const marks[] = {"", "中性麦头", "客供麦头", "英文麦头"};
    int n = 0;
    // Orders fall every 3 to 5 days from the day after three months back up to today; n counts
    // them and drives the blank order numbers, the 13 or 0 tax rate and the colour rotation.
    for (QDate day = start.addDays(1); day <= today; day = day.addDays(3 + dice.next(3)), ++n) {
        const auto &customer = kCustomers[dice.next(12)];
        // Delivery is 30 to 55 days after the order date, in steps of 5.
        const QDate delivery = day.addDays(30 + 5 * dice.next(6));
        engine.clearLocal();
        // every third order leaves its order number to the save
        const QVariantList header{QString(), DateToText(day), admin, u("未审核"), 0, u(customer[0]), u(customer[1]),
                                  n % 3 == 0 ? QString()
                                             : QStringLiteral("PO-%1-%2").arg(day.toString(QStringLiteral("yyMM"))).arg(101 + n),
                                  u(invoices[dice.next(3)]), n % 2 ? u("13") : u("0"), DateToText(delivery)};
        // The eleven header values follow this column list; SNO is left empty and the save's
        // outcome carries the number the audit uses. For n=4 the CONO is PO-yyMM-105.
        insertRows(local.db(), info.TBName1,
                   {"SNO", "SDate", "Writer", "State", "ShenHe", "KNO", "ForShort", "CONO", "FaPiao", "ShuiLv", "SPDate"},
                   {header});
        QList<QVariantList> rows;
        int line = 0;
        // One to three styles per order, drawn with repetition, so an order can hold the same
        // style twice.
        for (int s = 0, styleCount = 1 + dice.next(3); s < styleCount; ++s) {
            const QString style = styles.at(dice.next(int(styles.size())));
            const QStringList sizes = sizesOf(db, style);
            // Prices run from 45.50 to 140.50 in steps of 5, one price for all colours and sizes
            // of the style; marks[0] gives no mark.
            const QString price = QString::number(45 + 5 * dice.next(20)) + u(".50");
            const char *mark = marks[dice.next(4)];
            for (int c = 0, colourCount = 1 + dice.next(3); c < colourCount; ++c) {
                // Colours rotate with style slot, colour slot and order count: s=1, c=2, n=5 takes
                // entry (3+2+5)%8 = 2.
                const QString colour = u(kColours[(s * 3 + c + n) % 8]);
                // With sizes S/M/L/XL, sizes.size()/2 = 2 picks L, whose quantity is 50..340 plus
                // 200; the others get 50..340.
                for (const QString &size : sizes) {
                    // the middle sizes sell best
                    const int qty = 10 * (5 + dice.next(30)) + (size == sizes.value(sizes.size() / 2) ? 200 : 0);
                    QVariantMap l{{QStringLiteral("ID"), style}, {QStringLiteral("LineID"), 0},
                                  {QStringLiteral("Qty"), qty}, {QStringLiteral("Price"), price}};
                    // Called only for fMoney: the LineID it proposes, line+1, equals ++line below,
                    // and the empty delivery date leaves LimitDate unset.
                    const LinePost post = postLine(l, line, QString(), info.PointLength);
                    // The thirteen values follow the insert's column list; Pai is 0 or 1 and Logo
                    // a tick or empty, at random.
                    rows << QVariantList{QString(), ++line, style, colour, size, u("件"), qty, price,
                                         post.values.value(QStringLiteral("fMoney")), DateToText(delivery), u(mark),
                                         dice.next(2), dice.next(2) ? u("√") : QString()};
                }
            }
        }
        insertRows(local.db(), info.TBName2,
                   {"SNO", "LineID", "ID", "Color", "GuiGe", "Unit", "Qty", "Price", "fMoney", "LimitDate", "Mai", "Pai", "Logo"},
                   rows);
        // A failed save stops the whole demo load with the engine's error text, or its catalogued
        // message when there is none.
        const DocumentEngine::SaveOutcome r = engine.save(true, QString(), day, admin, QString());
        if (!r.ok)
            throw DbError(QStringLiteral("示范订单保存失败：%1").arg(r.error.isEmpty() ? messageText(r.message) : r.error));
        // the orders of the first two months are approved
        if (day < today.addMonths(-1))
            engine.audit(r.sno, false, admin, QString());
    }
}

} // namespace modista::orders

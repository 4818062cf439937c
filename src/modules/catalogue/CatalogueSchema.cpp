#include "catalogue/CatalogueSchema.h"
#include "catalogue/CatalogueDemo.h"
#include "ModuleKit.h"

namespace modista::catalogue {

// The style catalogue's name lists: categories and fabrics offered by the
// style record, the size list, the size-position names copied into every
// new style, and the common colours.
ModuleDef dictionaries()
{
    ModuleDef m;
    m.name = QStringLiteral("catalogue-dictionaries");
    m.migrations << Migration::statements(1, {
        QStringLiteral("CREATE TABLE ProductStyle (Name VARCHAR(30) NOT NULL PRIMARY KEY, BeiZhu VARCHAR(100))"),
        noCaseUniqueIndex(QStringLiteral("ProductStyle"), QStringLiteral("Name")),
        QStringLiteral("CREATE TABLE ClothStyle (Name VARCHAR(30) NOT NULL PRIMARY KEY, BeiZhu VARCHAR(100))"),
        noCaseUniqueIndex(QStringLiteral("ClothStyle"), QStringLiteral("Name")),
        // ID gives the sizes their order
        QStringLiteral("CREATE TABLE SizeS (ID VARCHAR(10) NOT NULL PRIMARY KEY, Name VARCHAR(10) NOT NULL)"),
        noCaseUniqueIndex(QStringLiteral("SizeS"), QStringLiteral("ID")),
        noCaseUniqueIndex(QStringLiteral("SizeS"), QStringLiteral("Name")),
        QStringLiteral("CREATE TABLE POSList (ID VARCHAR(10) NOT NULL PRIMARY KEY, Name VARCHAR(30) NOT NULL)"),
        noCaseUniqueIndex(QStringLiteral("POSList"), QStringLiteral("ID")),
        QStringLiteral("CREATE TABLE Color (Name VARCHAR(20) NOT NULL PRIMARY KEY, BeiZhu VARCHAR(100))"),
        noCaseUniqueIndex(QStringLiteral("Color"), QStringLiteral("Name")),
    });
    using namespace kit;
    Forms forms(m, QStringLiteral("基本资料"));
    forms.dictionary("Base011", "款式分类", "ProductStyle",
                     {text("Name", "款式类别", 160), text("BeiZhu", "备注", 260)});
    forms.dictionary("Base012", "布料分类", "ClothStyle", {text("Name", "布料名称", 160), text("BeiZhu", "备注", 260)});
    forms.dictionary("Base013", "尺码清单", "SizeS", {text("ID", "顺序号", 90), text("Name", "尺码", 120)});
    forms.dictionary("Base014", "常用开位名称", "POSList", {text("ID", "编码", 90), text("Name", "开位名称", 200)});
    forms.dictionary("Base015", "颜色定义", "Color", {text("Name", "颜色", 160), text("BeiZhu", "备注", 260)});
    return m;
}

// The style record and its four line lists. Orders, production, purchasing
// and cutting read these, so their columns are fixed here once.
ModuleDef styles()
{
    ModuleDef m;
    m.name = QStringLiteral("catalogue");
    m.migrations << Migration::statements(1, {
        QStringLiteral("CREATE TABLE ChanPin (ID VARCHAR(30) NOT NULL PRIMARY KEY, LeiBie VARCHAR(30), "
                       "MianLiao VARCHAR(30), MianQty NUMERIC(19,4) DEFAULT 0, LiLiao VARCHAR(30), "
                       "LiQty NUMERIC(19,4) DEFAULT 0, SupForshort1 VARCHAR(50), SupForshort2 VARCHAR(50), "
                       "DemoDate {DATE}, WeiList VARCHAR(200), BeiZhu TEXT, ZhuangQty NUMERIC(19,4) DEFAULT 0, "
                       "Qtytp INTEGER DEFAULT 0, Selected SMALLINT NOT NULL DEFAULT 0)"),
        noCaseUniqueIndex(QStringLiteral("ChanPin"), QStringLiteral("ID")),
        QStringLiteral("CREATE INDEX ChanPin_LeiBie ON ChanPin (LeiBie)"),
        QStringLiteral("CREATE INDEX ChanPin_DemoDate ON ChanPin (DemoDate)"),
        // accessories that do not depend on the colour
        QStringLiteral("CREATE TABLE ChanPinBOM (SYSNO {ID}, ID VARCHAR(30) NOT NULL, Name VARCHAR(50), "
                       "Unit VARCHAR(10), Qty NUMERIC(19,4) DEFAULT 0, Price NUMERIC(19,5) DEFAULT 0)"),
        QStringLiteral("CREATE INDEX ChanPinBOM_ID ON ChanPinBOM (ID)"),
        // size positions: what one marker row yields per size (S1..S12 follow WeiList)
        QStringLiteral("CREATE TABLE ChanPinBOM2 (SYSNO {ID}, ID VARCHAR(30) NOT NULL, LineID INTEGER, "
                       "Name VARCHAR(30), S1 NUMERIC(19,4), S2 NUMERIC(19,4), S3 NUMERIC(19,4), S4 NUMERIC(19,4), "
                       "S5 NUMERIC(19,4), S6 NUMERIC(19,4), S7 NUMERIC(19,4), S8 NUMERIC(19,4), S9 NUMERIC(19,4), "
                       "S10 NUMERIC(19,4), S11 NUMERIC(19,4), S12 NUMERIC(19,4))"),
        QStringLiteral("CREATE INDEX ChanPinBOM2_ID ON ChanPinBOM2 (ID, LineID)"),
        // accessories by colour
        QStringLiteral("CREATE TABLE ChanPinBOM4 (SYSNO {ID}, ID VARCHAR(30) NOT NULL, Name VARCHAR(50), "
                       "Unit VARCHAR(10), Qty NUMERIC(19,4) DEFAULT 0)"),
        QStringLiteral("CREATE INDEX ChanPinBOM4_ID ON ChanPinBOM4 (ID)"),
        // contrast colours
        QStringLiteral("CREATE TABLE ChanPinBOM5 (SYSNO {ID}, ID VARCHAR(30) NOT NULL, Name VARCHAR(50), "
                       "Qty NUMERIC(19,4) DEFAULT 0)"),
        QStringLiteral("CREATE INDEX ChanPinBOM5_ID ON ChanPinBOM5 (ID)"),
        // the system's default style
        QStringLiteral("INSERT INTO ChanPin (ID, WeiList) VALUES ('00', 'S/M/L/XL/XXL/XXXL')"),
    });
    using namespace kit;
    Forms base(m, QStringLiteral("基本资料"));
    base.form("Base001", "款式档案", "ChanPin");
    Forms control(m, QStringLiteral("系统维护"));
    control.dialog("Ctrl01", "信息设定");
    // opened from the main window's "图片目录" without a rights check
    Forms sale(m, QStringLiteral("排单送货"));
    sale.dialog("Sale060", "图片查询");
    m.templates << ReportTemplateRow{QStringLiteral("Base001"), QStringLiteral("款式档案"),
                                     report::templateToJson(styleCardTemplate())};
    m.demo = loadCatalogueDemo;
    m.demoFiles = writeCatalogueDemoPictures;
    return m;
}

} // namespace modista::catalogue

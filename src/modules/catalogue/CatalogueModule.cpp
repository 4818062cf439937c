#include "catalogue/CatalogueModule.h"
#include "ModuleKit.h"

namespace modista::catalogue {

namespace {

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

} // namespace

QList<ModuleDef> modules()
{
    return {dictionaries()};
}

void registerForms(FormRegistry &registry)
{
    Q_UNUSED(registry) // no forms of its own yet
}

} // namespace modista::catalogue

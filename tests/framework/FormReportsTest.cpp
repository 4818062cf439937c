/*
 * Tests report output built from form data: plain lists derived from a grid or model, stored
 * templates filled with the form's variables, and the default template for the operation log. A
 * document is rendered through renderFormReport, and its rendered items are read back by object
 * name, usually through rowTexts. The last test drives the PrintDesk preview, designer, report
 * manager and help window. whenModal answers each modal dialog, and it has to be scheduled before
 * the call that opens the dialog.
 */
#include "CustomReport.h"
#include "FormReports.h"
#include "GridLayout.h"
#include "HelpFrm.h"
#include "PrintingModule.h"
#include "ReportDesigner.h"
#include "ReportPreview.h"
#include "Workstation.h"

#include <QAction>
#include <QApplication>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QStandardItemModel>
#include <QTableView>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

using namespace modista;
using namespace modista::test;
using namespace modista::report;

namespace {

// Runs fn on the next modal dialog of type W once it is up.
template <class W>
void whenModal(std::function<void(W *)> fn, int attempts = 500)
{
    // Checks every 10 ms, up to 500 times, for a modal widget of type W. When none appears it
    // gives up without calling fn.
    QTimer::singleShot(10, [fn, attempts] {
        if (auto *w = qobject_cast<W *>(QApplication::activeModalWidget()))
            return fn(w);
        if (attempts > 0)
            whenModal<W>(fn, attempts - 1);
    });
}

// The texts of the objects whose names start with prefix, left to right.
QStringList rowTexts(const ReportDocument &doc, int page, const QString &prefix)
{
    QVector<QPair<double, QString>> items;
    for (const RenderedItem &it : doc.page(page).items)
        if (doc.object(it).name.startsWith(prefix))
            items.append({it.rect.left() + it.rect.top() * 1000, it.text});
    std::sort(items.begin(), items.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    QStringList out;
    for (const auto &i : items)
        out << i.second;
    return out;
}

QStringList slots37(std::initializer_list<std::pair<int, QString>> set)
{
    QStringList l;
    // Variable names and values are passed as 37 slots; unset slots stay empty strings.
    for (int i = 0; i < 37; ++i)
        l << QString();
    for (const auto &[i, v] : set)
        l[i] = v;
    return l;
}

// Lines of a goods-in list as a grid shows them: field names in the header.
std::unique_ptr<QStandardItemModel> stockLines()
{
    // Header labels are field names, and the values are stored under EditRole, as a grid model
    // holds them.
    auto m = std::make_unique<QStandardItemModel>(0, 5);
    m->setHorizontalHeaderLabels({"SNO", "MName", "Qty", "Price", "BeiZhu"});
    const QList<QVariantList> rows = {{"RK001", "纽扣", 5, 1.25, "a"}, {"RK001", "拉链", 7, 2.5, "b"},
                                      {"RK002", "里布", 9, 12.0, "c"}};
    for (const QVariantList &r : rows) {
        QList<QStandardItem *> items;
        for (const QVariant &v : r) {
            auto *it = new QStandardItem;
            it->setData(v, Qt::EditRole);
            items << it;
        }
        m->appendRow(items);
    }
    return m;
}

} // namespace

class FormReportsTest : public WorkstationTest {
protected:
    // The printing module supplies the report tables and templates these tests read.
    void SetUp() override { startWorkstation(coreWith({printingModule()})); }
};

TEST_P(FormReportsTest, WithoutTemplateThePlainListShowsTheGridsVisibleColumns)
{
    // the form's stored layout: price and remark hidden, quantity before the name
    struct Col { const char *field, *title; int visible; };
    int line = 0;
    // Stored layout for Stor005's DataGrid: quantity placed before name, remark hidden, and the
    // price column hidden later through showPrices.
    for (const Col &c : {Col{"SNO", "单号", 1}, Col{"Qty", "数量", 1}, Col{"MName", "物料", 1}, Col{"Price", "单价", 1},
                         Col{"BeiZhu", "备注", 0}}) {
        ++line;
        db().exec("insert into SysGrid (FormNO, GridName, DefLineID, FieldName, DefTitle, DefWidth, MyTitle, MyLineID, "
                  "VisibleYN, MyWidth) values (?,?,?,?,?,?,?,?,?,?)",
                  {"Stor005", "DataGrid", line, c.field, c.title, 80, c.title, line, c.visible, 80});
    }
    auto shown = stockLines();
    QTableView grid;
    grid.setModel(shown.get());
    // Applies the stored layout to the view, so the shown model's view has layout titles and
    // order.
    ApplyGridLayout(db(), "Stor005", "DataGrid", false, 2, &grid);
    auto unshown = stockLines();

    struct Case {
        QAbstractItemModel *model;
        bool showPrices;
        QStringList headers;
    };
    // The model with a view follows the layout: its titles, its order, no hidden remark and no
    // price without showPrices. The model without a view lists its own header names in model
    // order, with Price only when prices are shown.
    const Case cases[] = {
        {shown.get(), false, {"单号", "数量", "物料"}},
        {unshown.get(), false, {"SNO", "MName", "Qty", "BeiZhu"}},
        {unshown.get(), true, {"SNO", "MName", "Qty", "Price", "BeiZhu"}},
    };
    for (const Case &c : cases) {
        const ReportDocument doc = renderFormReport(db(), "Stor005", c.model, slots37({{0, "PrintTitle"}, {1, "Writer"}}),
                                                    slots37({{0, "入仓单列表"}, {1, "张三"}}), c.showPrices);
        ASSERT_EQ(doc.pageCount(), 1);
        EXPECT_EQ(rowTexts(doc, 0, "H_"), c.headers);
        EXPECT_EQ(doc.texts(0, "Title"), QStringList{"入仓单列表"});
        // The Writer variable is printed with a label in front of its value.
        EXPECT_EQ(doc.texts(0, "Writer"), QStringList{"制表：张三"});
        EXPECT_EQ(doc.texts(0, "D_SNO"), QStringList({"RK001", "RK001", "RK002"}));
        EXPECT_EQ(doc.texts(0, "D_Qty"), QStringList({"5", "7", "9"}));
    }
    // numbers sit right in their cells, exact decimals that arrive as text too; codes stay left
    struct Align {
        QVariant value;
        HAlign align;
    };
    // Right alignment comes from the value: numbers, and numeric text such as 12.5000 and -3. 0012
    // stays left because of its leading zero.
    for (const Align &a : {Align{7, HAlign::Right}, Align{"12.5000", HAlign::Right}, Align{"-3", HAlign::Right},
                           Align{"0012", HAlign::Left}, Align{"RK001", HAlign::Left}}) {
        QStandardItemModel one(1, 1);
        one.setHorizontalHeaderLabels({"V"});
        one.setData(one.index(0, 0), a.value, Qt::EditRole);
        const ReportDocument doc = renderFormReport(db(), "Stor005", &one, {}, {}, false);
        for (const RenderedItem &it : doc.page(0).items) {
            if (doc.object(it).name == "D_V") {
                EXPECT_EQ(doc.object(it).hAlign, a.align) << a.value.toString().toStdString();
            }
        }
        // With no variables passed, the title falls back to the form's caption.
        EXPECT_EQ(doc.texts(0, "Title"), QStringList{"入仓单"}) << "the form's caption when the form sets no title";
    }
}

TEST_P(FormReportsTest, StoredTemplateGetsTheFormsVariablesByName)
{
    ReportTemplate tpl;
    tpl.variables = {{"PrintTitle", ""}, {"Customer", "旧客户"}, {"Note", "模板备注"}};
    ReportBand title;
    title.type = BandType::ReportTitle;
    for (const char *name : {"PrintTitle", "Customer", "Note"}) {
        ReportObject o;
        o.name = name;
        o.rect = QRectF(0, 0, 50, 6);
        o.text = QStringLiteral("[%1]").arg(name);
        title.objects << o;
    }
    tpl.bands << title;
    ReportStore(db()).insert("Sale007", "送货单", templateToJson(tpl), ReportStore::DefaultRule::WhenNone);

    struct Case {
        QStringList names, values;
        QString customer, note, printTitle;
    };
    // The cases expect names to be trimmed and matched regardless of case, and unknown or empty
    // names to be ignored. An unset variable keeps the template's own default.
    const Case cases[] = {
        {slots37({{0, "PrintTitle"}, {5, " Customer "}, {6, "Unknown"}}), slots37({{0, "送货单"}, {5, "新客户"}, {6, "x"}}),
         "新客户", "模板备注", "送货单"},
        // a value is text, never an expression
        {slots37({{5, "customer"}}), slots37({{5, "[Note]"}}), "[Note]", "模板备注", ""},
        {slots37({{7, ""}}), slots37({{7, "无名"}}), "旧客户", "模板备注", ""},
    };
    QStandardItemModel empty;
    for (const Case &c : cases) {
        const ReportDocument doc = renderFormReport(db(), "Sale007", &empty, c.names, c.values, true);
        EXPECT_EQ(doc.texts(0, "Customer"), QStringList{c.customer});
        EXPECT_EQ(doc.texts(0, "Note"), QStringList{c.note});
        EXPECT_EQ(doc.texts(0, "PrintTitle"), QStringList{c.printTitle});
    }

    // a template the engine cannot read gives way to the plain list, with the reason
    db().exec("update FR set Report=? where FormID=?", {QByteArray("\x00\x01old engine", 12), "Sale007"});
    const FormReport r = loadFormReport(db(), "Sale007", &empty, true);
    EXPECT_TRUE(r.stored);
    // loadFormReport still reports a stored template, names it in the problem text, and falls back
    // to a template that has the PrintTitle variable.
    EXPECT_TRUE(r.problem.startsWith("打印格式“送货单”无法读取")) << r.problem.toStdString();
    EXPECT_TRUE(r.tpl.hasVariable("PrintTitle"));
}

TEST_P(FormReportsTest, InstalledDefaultTemplatePrintsTheOperationLog)
{
    for (const char *sno : {"RK001", "RK002"})
        pub->WriteUseLog("保存", "Stor005", sno);
    QSqlQueryModel log;
    QSqlQuery q(db().handle());
    // The log view's rows become the report's data through a query model.
    ASSERT_TRUE(q.exec("select UseTime, Users, LX, FormName, SNO from vUseLog order by ID"));
    log.setQuery(std::move(q));
    const ReportDocument doc = renderFormReport(db(), "Ctrl14", &log, {}, {}, true);
    ASSERT_EQ(doc.pageCount(), 1);
    // The template installed with the module for Ctrl14 is expected to supply these column titles.
    EXPECT_EQ(rowTexts(doc, 0, "H_"), QStringList({"操作时间", "操作员", "操作", "界面名称", "单据编号"}));
    EXPECT_EQ(doc.texts(0, "D_SNO"), QStringList({"RK001", "RK002"}));
    EXPECT_EQ(doc.texts(0, "D_FormName"), QStringList({"入仓单", "入仓单"}));
}

TEST_P(FormReportsTest, PrintDeskRunsPreviewDesignerManagerAndHelp)
{
    QWidget window;
    PrintDesk desk(*pub, &window);
    pub->ShowPrices = false;
    auto lines = stockLines();

    int pages = 0;
    QStringList headers;
    // Scheduled before preview, which blocks until the dialog is rejected here.
    whenModal<ReportPreviewDialog>([&](ReportPreviewDialog *d) {
        pages = d->preview()->document().pageCount();
        headers = rowTexts(d->preview()->document(), 0, "H_");
        d->reject();
    });
    desk.preview("Stor005", lines.get(), slots37({{0, "PrintTitle"}}), slots37({{0, "入仓单"}}));
    EXPECT_EQ(pages, 1);
    // With ShowPrices off, the preview drops the Price column.
    EXPECT_EQ(headers, QStringList({"SNO", "MName", "Qty", "BeiZhu"})) << "no prices without the right to see them";

    // adding a print format for a form without one: it becomes the form's default
    bool savedClean = false;
    whenModal<ReportDesignerDialog>([&](ReportDesignerDialog *d) {
        // The queued input answers the designer's prompt for a format name.
        prompts.inputs = {"入仓单格式"};
        d->designer()->editor()->setModified(true);
        d->designer()->action("save")->trigger();
        // A successful save clears the designer's modified flag.
        savedClean = !d->designer()->isModified();
        d->designer()->action("close")->trigger();
    });
    desk.design("Stor005", lines.get(), 1);
    EXPECT_TRUE(savedClean);
    // The first format saved for a form without one becomes its default.
    const std::optional<StoredTemplate> made = ReportStore(db()).OpenFormTemplate("Stor005");
    ASSERT_TRUE(made);
    EXPECT_EQ(made->printName, "入仓单格式");

    // the manager refuses to delete that default
    int listed = 0;
    whenModal<TCustomReportForm>([&](TCustomReportForm *f) {
        listed = f->model()->rowCount();
        // Tries to delete the only format, which is the default.
        f->action("BtnCut")->trigger();
        f->action("BtnClose")->trigger();
    });
    prompts.shown.clear();
    desk.manage("Stor005");
    EXPECT_EQ(listed, 1);
    EXPECT_EQ(prompts.texts(), QStringList{"不能删除默认的打印格式。"});
    // Both calls return the same manager object.
    EXPECT_EQ(desk.reportManager(), desk.reportManager()) << "one manager for the whole run";

    desk.showHelp("Stor005");
    ASSERT_TRUE(desk.helpWindow()->isVisible());
    EXPECT_EQ(desk.helpWindow()->currentKey(), "Stor005");
    // The help note lives under the scratch home, at Help/<form ID>.ini.
    EXPECT_EQ(desk.helpWindow()->notePath(), scratch.home() + "Help/Stor005.ini");
}

// Instantiates these parameterised tests as well.
MODISTA_ON_EACH_BACKEND(FormReportsTest);

// The lists found by the naming rules: each form's statement runs on both
// engines with its filters, and the grouped lists add up to the lines.
#include "DeliveriesFixture.h"
#include "BFrmMulDataSet.h"
#include "LazyQueryModel.h"
#include "deliveries/DeliveriesData.h"
#include "deliveries/DeliveriesDemo.h"
#include "deliveries/FrmOrderLists.h"
#include "deliveries/FrmSP.h"
#include "deliveries/OrderVolumeChart.h"

#include <QAction>
#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QFileInfo>
#include <QHeaderView>
#include <QTableView>
#include <QTest>
#include "FramePIC.h"
#include <QImage>
#include <QLineSeries>
#include <QPushButton>
#include <QStackedBarSeries>
#include <QTemporaryDir>
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace modista::test {

// The note saved first delivers 8 of D1's A1 S line and 2 of D2's C3 F line; the fixture's orders
// are dated 10, 5 and 100 days back, so the start date decides whether D3 is counted.
TEST_P(DeliveriesTest, ListsFilterByTheirBoxes)
{
    deliveries::DeliveryDraft note{"K1", {}, {}, QDate::currentDate(), {{"D1", "A1", "红", "S", 8, "10"}, {"D2", "C3", "黑", "F", 2, "20"}}};
    const QString sno = deliveries::saveDeliveryNote(db(), "admin", "管理员", note);
    struct Case {
        const char *form;
        QString kno, id;
        int fromDays;
        int rows;
        QString field; // summed over the rows
        int sum;
    };
    // Starting 15 days back leaves out D3, so Sale058 sums K1's A1 (30+20), B2 (10) and C3 (5) to
    // 65; starting 120 days back adds D3's 8, giving 73. Sale059 gives three rows that sum to the
    // same 73. Sale061 counts the note's 8 + 2 = 10. Sale056 and Sale057 find nothing, because no
    // MOMst or POMst rows are seeded here.
    const QList<Case> cases{
        {"Sale058", "", "", -15, 3, "Qty", 65},   // K1: A1 50, B2 10, C3 5
        {"Sale058", "K1", "A1", -15, 1, "Qty", 50},
        {"Sale058", "", "", -120, 4, "Qty", 73},  // and K2's A1 8
        {"Sale059", "", "", -120, 3, "Qty", 73},
        {"Sale059", "", "C3", -120, 1, "Qty", 5},
        {"Sale061", "", "", 0, 2, "Qty", 10},
        {"Sale061", "K1", "C3", 0, 1, "Qty", 2},
        {"Sale061", "K2", "", 0, 0, "Qty", 0},
        {"Sale056", "", "", -15, 0, "SumQty", 0},
        {"Sale057", "", "A1", -15, 0, "SumQty", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.form) + " " + c.kno.toStdString() + "/" + c.id.toStdString());
        std::unique_ptr<QWidget> made(host->makeModuleForm(c.form));
        auto *list = qobject_cast<TBaseQryForm *>(made.get());
        ASSERT_TRUE(list);
        // Not every list has a KNO box, so the customer is typed only where one is found; ID and
        // DTP1 are looked up without that check, so every form listed must have them.
        if (auto *kno = list->findChild<QLineEdit *>("KNO"))
            kno->setText(c.kno);
        list->findChild<QLineEdit *>("ID")->setText(c.id);
        list->findChild<QDateEdit *>("DTP1")->setDate(QDate::currentDate().addDays(c.fromDays));
        list->act.FileFind->trigger();
        // The find is expected to leave Memo1 hidden; if it is shown, its text is printed with the
        // failure.
        EXPECT_TRUE(list->Memo1->isHidden()) << list->Memo1->toPlainText().toStdString();
        // Rows are fetched in full before counting and summing, so rowCount covers every row the
        // statement returns.
        list->MDataSet->fetchAll();
        EXPECT_EQ(list->MDataSet->rowCount(), c.rows);
        int sum = 0;
        for (int r = 0; r < list->MDataSet->rowCount(); ++r)
            sum += list->MDataSet->value(r, c.field).toInt();
        EXPECT_EQ(sum, c.sum);
        // Only lists other than Sale056 and Sale057 are checked against their Sum_QtyS box, which
        // is read after waitForTotals returns.
        if (c.form != QLatin1String("Sale056") && c.form != QLatin1String("Sale057")) {
            list->waitForTotals();
            EXPECT_EQ(list->findChild<QLineEdit *>("Sum_QtyS")->text().toInt(), c.sum) << "the totals agree with the list";
        }
    }
}

// The purchase query: below the list the lines of the sheet under the
// cursor, read again as the cursor moves and as the list opens again.
TEST_P(DeliveriesTest, PurchaseListShowsTheLinesOfTheSheetUnderTheCursor)
{
    // These are three purchase sheets dated today. CG3 gets no lines, so moving onto it must empty
    // the lower grid.
    const QString today = QDate::currentDate().toString(Qt::ISODate);
    db().exec("insert into POMst (SNO, SDate, ID, SumQty) values ('CG1', ?, 'A1', 50), ('CG2', ?, 'B2', 10), "
              "('CG3', ?, 'C3', 5)",
              {today, today, today});
    db().exec("insert into PODtl (SNO, LineID, Color, Unit, Qty, QtyMian, QtyLi, Name, UnitFu, QtyFu, NameZhuang, "
              "ColorZhuang, UnitZhuang, QtyZhuang) values "
              "('CG1', 2, '白', '米', 20, 1.5, 0.8, '纽扣', '粒', 100, '罗纹', '白', '米', 2), "
              "('CG1', 1, '红', '米', 30, 2.25, 1, '拉链', '条', 30, null, null, null, null), "
              "('CG2', 1, '蓝', '米', 10, 0.5, 0.5, null, null, null, '撞色布', '黑', '米', 1.5)");
    std::unique_ptr<QWidget> made(host->makeModuleForm("Sale057"));
    auto *list = qobject_cast<deliveries::TPOQryForm *>(made.get());
    ASSERT_TRUE(list && list->DtlGrid);
    auto shown = [&](const char *field) {
        QStringList out;
        for (int r = 0; r < list->DtlSet->rowCount(); ++r)
            out << list->DtlSet->value(r, field).toString();
        return out;
    };
    list->resize(1200, 700);
    list->show();
    list->act.FileFind->trigger();
    ASSERT_EQ(list->MDataSet->rowCount(), 3);
    // In the list's own coordinates, the detail grid's top must be more than 100 pixels below the
    // main grid's top.
    EXPECT_GT(list->DtlGrid->mapTo(list, QPoint()).y(), list->DataGrid->mapTo(list, QPoint()).y() + 100)
        << "the lines under the list";
    EXPECT_EQ(list->currentRowIndex(), 0);
    // No row has been chosen yet, but the first sheet's lines are already there once the find
    // completes.
    EXPECT_EQ(shown("Color"), QStringList({"红", "白"})) << "the first sheet's lines as the list opens, in line order";

    QStringList titles;
    QHeaderView *h = list->DtlGrid->horizontalHeader();
    // Headers are walked in visual order with hidden sections skipped, so the expected titles are
    // what is seen left to right, including the two blank ones.
    for (int v = 0; v < h->count(); ++v)
        if (!h->isSectionHidden(h->logicalIndex(v)))
            titles << list->DtlSet->headerData(h->logicalIndex(v), Qt::Horizontal).toString();
    EXPECT_EQ(titles, QStringList({"布颜色", "单位", "总件数", "面布", "里布", "", "副料", "单位", "数量", "",
                                   "撞色/罗纹/拉链", "颜色", "单位", "数量"}));

    struct Step {
        const char *how;
        QStringList colors;
        QString zhuang;
    };
    const QList<Step> steps{{"LoadNext", {"蓝"}, "撞色布"}, {"LoadNext", {}, ""}, {"LoadFirst", {"红", "白"}, "罗纹"}};
    for (const Step &s : steps) {
        SCOPED_TRACE(s.how);
        list->findChild<QAction *>(s.how)->trigger();
        EXPECT_EQ(shown("Color"), s.colors);
        EXPECT_EQ(shown("NameZhuang").join(""), s.zhuang);
    }
    // a click on a row
    list->DataGrid->setCurrentIndex(list->MDataSet->index(1, 2));
    // Row 1 is CG2, so setting the current index alone, with no action triggered, brings up its
    // single 蓝 line.
    EXPECT_EQ(shown("Color"), QStringList({"蓝"}));

    // a new find: the lines of its first sheet; nothing found, no lines
    list->searchFor("ID", "A1");
    // A search for A1 finds only CG1, and its lines come with the new first row.
    EXPECT_EQ(shown("Color"), QStringList({"红", "白"}));
    list->searchFor("ID", "ZZ");
    // ZZ matches no sheet: the list and the lines below are both empty, and Memo1 stays hidden.
    EXPECT_EQ(list->MDataSet->rowCount(), 0);
    EXPECT_EQ(list->DtlSet->rowCount(), 0);
    EXPECT_TRUE(list->Memo1->isHidden()) << list->Memo1->toPlainText().toStdString();
}

// Every list shows beside it the picture of the style on the row clicked or
// reached with the keys; a style without a picture file shows none.
TEST_P(DeliveriesTest, EveryListShowsThePictureOfTheRowsStyle)
{
    // Pictures are looked up in PicturesFolder by style code, so the path ends with a slash and
    // A1.jpg is the only file; C3 has none.
    QTemporaryDir share;
    pub->PicturesFolder = share.path() + "/";
    QImage picture(24, 16, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    ASSERT_TRUE(picture.save(pub->PicturesFolder + "A1.jpg", "JPG"));
    const QString today = QDate::currentDate().toString(Qt::ISODate);
    // MOMst and POMst each get an A1 sheet and a C3 sheet, so the production and purchase lists
    // also have one row with a picture and one without.
    for (const char *table : {"MOMst", "POMst"})
        db().exec(QString("insert into %1 (SNO, SDate, ID, SumQty) values ('N1', ?, 'A1', 10), ('N2', ?, 'C3', 5)").arg(table),
                  {today, today});
    deliveries::DeliveryDraft note{"K1", {}, {}, QDate::currentDate(), {{"D1", "A1", "红", "S", 8, "10"}, {"D2", "C3", "黑", "F", 2, "20"}}};
    const QString sno = deliveries::saveDeliveryNote(db(), "admin", "管理员", note);

    for (const char *form : {"Sale053", "Sale054", "Sale056", "Sale057", "Sale058", "Sale059", "Sale061"}) {
        SCOPED_TRACE(form);
        std::unique_ptr<QWidget> made(host->makeModuleForm(form));
        auto *list = qobject_cast<TBaseQryForm *>(made.get());
        ASSERT_TRUE(list);
        auto *frame = list->findChild<TPICFrame *>("PICFrame");
        ASSERT_TRUE(frame);
        list->resize(1300, 700);
        list->show();
        list->findChild<QDateEdit *>("DTP1")->setDate(QDate::currentDate().addDays(-120));
        list->act.FileFind->trigger();
        // After the loop, with and without hold the last row whose style is A1 and the last row
        // whose style is not; every list must have both.
        int with = -1, without = -1;
        for (int r = 0; r < list->MDataSet->rowCount(); ++r)
            (list->MDataSet->value(r, "ID").toString() == "A1" ? with : without) = r;
        ASSERT_GE(with, 0);
        ASSERT_GE(without, 0);
        // logicalIndex(0) is the column shown first, so the click lands on a visible cell whatever
        // the column order.
        const int column = list->DataGrid->horizontalHeader()->logicalIndex(0);
        auto click = [&](int row) {
            const QModelIndex i = list->MDataSet->index(row, column);
            // Scrolling first keeps visualRect inside the viewport, so the simulated click hits
            // the row.
            list->DataGrid->scrollTo(i);
            QTest::mouseClick(list->DataGrid->viewport(), Qt::LeftButton, {}, list->DataGrid->visualRect(i).center());
        };
        click(with);
        EXPECT_EQ(frame->ShownCode, "A1");
        EXPECT_EQ(frame->picture().size(), QSize(24, 16));
        click(without);
        EXPECT_TRUE(frame->ShownCode.isEmpty());
        EXPECT_TRUE(frame->picture().isNull());
        // with the keys, towards the row with the picture
        list->DataGrid->setFocus();
        // One key press moves from the row without a picture one row toward the A1 row. The row
        // reached need not be A1, so the expected code is taken from that row's ID.
        QTest::keyClick(list->DataGrid, with < without ? Qt::Key_Up : Qt::Key_Down);
        EXPECT_EQ(list->currentRowIndex(), with < without ? without - 1 : without + 1);
        const bool a1 = list->MDataSet->value(list->currentRowIndex(), "ID").toString() == "A1";
        EXPECT_EQ(frame->ShownCode, QString(a1 ? "A1" : ""));
    }

    // the delivery note: its first line's style as it opens, a clicked line's after
    auto doc = open<deliveries::TSPForm>();
    auto *frame = doc->findChild<TPICFrame *>("PICFrame");
    ASSERT_TRUE(frame);
    doc->resize(1300, 700);
    doc->show();
    // Loading the saved note puts its first line, D1's A1, under the cursor, so A1's picture shows
    // without a click.
    doc->SetSNO(sno);
    doc->LoadDocument();
    EXPECT_EQ(frame->ShownCode, "A1");
    EXPECT_EQ(frame->picture().size(), QSize(24, 16));
    // Row 1 is the C3 line; logicalIndex(1) picks the second column shown.
    const QModelIndex second = doc->DataGrid->model()->index(1, doc->DataGrid->horizontalHeader()->logicalIndex(1));
    QTest::mouseClick(doc->DataGrid->viewport(), Qt::LeftButton, {}, doc->DataGrid->visualRect(second).center());
    EXPECT_TRUE(frame->ShownCode.isEmpty()) << "C3 has no picture";
    // The frame's left edge must be at or past the grid's right edge, so it sits beside the lines
    // and not over them.
    EXPECT_GT(frame->x(), doc->DataGrid->geometry().right() - 1) << "beside the lines";
}

// After a list opens: prices and amounts with two places, flags as "√" or
// nothing, dates as month-day; the values themselves stay, and the
// production and purchase lists keep their full dates.
TEST_P(DeliveriesTest, ListsShowShortFormatsOnceOpen)
{
    const QDate day(2026, 12, 5);
    // the fixture's orders are dated from today: out of the way
    db().exec("delete from NeedDan2");
    db().exec("delete from NeedDan1");
    // F1 takes the place of the deleted orders, and its three lines are the only ones inside the
    // one-day window around the fixed day.
    db().exec("insert into NeedDan1 (SNO, SDate, KNO, ForShort) values ('F1', '2026-12-05', 'K2', '百货')");
    // BeiZhu holds a full date-time, an impossible date and an unpadded date. Only the first is
    // shortened, to 12-06; the other two are shown as stored. FinishYn values 1, 0 and null show
    // as √, nothing and nothing.
    db().exec("insert into NeedDan2 (SNO, LineID, RowKey, ID, Color, GuiGe, Unit, Qty, Price, fMoney, LimitDate, FinishYn, "
              "BeiZhu) values ('F1', 1, 1, 'A1', '红', 'S', '件', 3, 12.5, 37.5, '2026-12-07', 1, '2026-12-06 08:30:00'), "
              "('F1', 2, 2, 'B2', '蓝', 'L', '件', 100, 12.345, 1234.5, '2026-12-05', 0, '2026-02-30'), "
              "('F1', 3, 3, 'C3', '黑', 'F', '件', 2, 20, 40, null, null, '2026-12-5')");
    db().exec("insert into POMst (SNO, SDate, ID, SumQty) values ('CG1', '2026-12-05', 'A1', 3)");
    // This note delivers 3 of F1's S line at 12.5, which gives Sale061 its row with an fMoney of
    // 37.50.
    deliveries::saveDeliveryNote(db(), "admin", "管理员", {"K2", {}, {}, day, {{"F1", "A1", "红", "S", 3, "12.5"}}});

    struct Case {
        const char *form;
        int row;
        const char *field;
        QString shown;
    };
    // Sale057's SDate keeps its full form. Sale056 is only opened (row -1), so that its
    // shortFormats flag can be read at the end.
    const QList<Case> cases{
        {"Sale053", 0, "Price", "12.50"},     {"Sale053", 1, "Price", "12.35"},  {"Sale053", 0, "fMoney", "37.50"},
        {"Sale053", 1, "fMoney", "1234.50"},  {"Sale053", 0, "Qty", "3"},        {"Sale053", 0, "SDate", "12-05"},
        {"Sale053", 0, "LimitDate", "12-07"}, {"Sale053", 2, "LimitDate", ""},   {"Sale053", 0, "SNO", "F1"},
        {"Sale053", 0, "BeiZhu", "12-06"},    {"Sale053", 1, "BeiZhu", "2026-02-30"}, {"Sale053", 2, "BeiZhu", "2026-12-5"},
        {"Sale054", 0, "FinishYn", "√"},      {"Sale054", 1, "FinishYn", ""},    {"Sale054", 2, "FinishYn", ""},
        {"Sale054", 0, "SDate", "12-05"},     {"Sale058", 0, "FMoney", "37.50"}, {"Sale059", 1, "FMoney", "1234.50"},
        {"Sale061", 0, "Price", "12.50"},     {"Sale061", 0, "fMoney", "37.50"}, {"Sale061", 0, "SDate", "12-05"},
        {"Sale057", 0, "SDate", "2026-12-05"}, // not this list
        {"Sale056", -1, "", ""},
    };
    // Each list is made and searched once, on its first case, and then reused for its later cases;
    // made is a reference into the map, so reset stores the new form there.
    std::map<QString, std::unique_ptr<QWidget>> forms;
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.form) + " " + c.field + " " + std::to_string(c.row));
        std::unique_ptr<QWidget> &made = forms[c.form];
        auto *list = qobject_cast<TBaseQryForm *>(made.get());
        if (!made) {
            made.reset(host->makeModuleForm(c.form));
            list = qobject_cast<TBaseQryForm *>(made.get());
            ASSERT_TRUE(list);
            if (auto *kno = list->findChild<QLineEdit *>("KNO"))
                kno->setText("K2");
            // DTP1 and DTP2 bracket the fixed day by one day on each side.
            list->findChild<QDateEdit *>("DTP1")->setDate(day.addDays(-1));
            list->findChild<QDateEdit *>("DTP2")->setDate(day.addDays(1));
            list->act.FileFind->trigger();
            ASSERT_TRUE(list->Memo1->isHidden()) << list->Memo1->toPlainText().toStdString();
        }
        if (c.row < 0)
            continue;
        const int column = list->MDataSet->fieldIndex(c.field);
        ASSERT_GE(column, 0);
        ASSERT_LT(c.row, list->MDataSet->rowCount());
        const QModelIndex i = list->MDataSet->index(c.row, column);
        EXPECT_EQ(i.data().toString(), c.shown);
        // what the grid paints, the layout's look on top; amounts keep its thousands
        const QString painted = cellLook(list->DataGrid, i).text;
        // The grid's painted text matches the model's display text, except for 1234.50, which the
        // grid's look paints with a thousands separator.
        EXPECT_EQ(painted, c.shown == "1234.50" ? QString("1,234.50") : c.shown);
    }
    // the values underneath are the data's
    auto *history = qobject_cast<TBaseQryForm *>(forms["Sale053"].get());
    // The display formats leave the data alone: Price stays 12.5, SDate stays a date, and
    // plainText gives the stored ISO text.
    EXPECT_EQ(history->MDataSet->value(0, "Price").toDouble(), 12.5);
    EXPECT_EQ(history->MDataSet->value(0, "SDate").toDate(), day);
    EXPECT_EQ(history->MDataSet->plainText(0, history->MDataSet->fieldIndex("SDate")), "2026-12-05");
    auto *production = qobject_cast<TBaseQryForm *>(forms["Sale056"].get());
    EXPECT_FALSE(production->MDataSet->shortFormats());
}

// The chart's numbers: each key's months add up to the list, the small keys
// gathered under "其他", the filters the list's own.
TEST_P(DeliveriesTest, OrderVolumeByMonth)
{
    const QDate today = QDate::currentDate(), from = today.addDays(-120);
    // monthOf counts months from from's month and carries across years. For example, from in month
    // 11 of one year and a day in month 2 of the next give 12 + 2 - 11 = 3.
    auto monthOf = [&](int daysAgo) {
        const QDate d = today.addDays(-daysAgo);
        return (d.year() - from.year()) * 12 + d.month() - from.month();
    };
    const deliveries::Where all = deliveries::boxesWhere({}, from, today);

    deliveries::OrderVolume byCustomer = deliveries::orderVolume(db(), "KNO", "Forshort", all, from, today);
    EXPECT_EQ(byCustomer.months.size(), monthOf(0) + 1);
    EXPECT_EQ(byCustomer.months.first(), from.toString("yyyy-MM"));
    EXPECT_EQ(byCustomer.keys, QStringList({"华联", "百货"}));
    QList<double> k1(byCustomer.months.size(), 0.0), k2 = k1, k1Money = k1;
    // D1 adds 30+20+10 = 60 pieces and 300+200+50 = 550 in money; D2 adds 5 pieces and 100. The +=
    // is there because both may fall in the same month. K2's D3 adds 8, for totals of 73 pieces
    // and 730 in money.
    k1[monthOf(10)] += 60;
    k1[monthOf(5)] += 5;
    k1Money[monthOf(10)] += 550;
    k1Money[monthOf(5)] += 100;
    k2[monthOf(100)] += 8;
    EXPECT_EQ(byCustomer.qty, QList<QList<double>>({k1, k2}));
    EXPECT_EQ(byCustomer.amount[0], k1Money);
    EXPECT_EQ(byCustomer.totalQty, 73);
    EXPECT_EQ(byCustomer.totalAmount, 730);

    // names hidden: the codes
    EXPECT_EQ(deliveries::orderVolume(db(), "KNO", {}, all, from, today).keys, QStringList({"K1", "K2"}));

    // With 1 as the last argument, only A1 keeps its own key. B2 and C3 fall under 其他, and the
    // total stays 73.
    deliveries::OrderVolume byStyle = deliveries::orderVolume(db(), "ID", {}, all, from, today, 1);
    EXPECT_EQ(byStyle.keys, QStringList({"A1", "其他"}));
    double others = 0;
    for (double q : byStyle.qty[1])
        others += q;
    EXPECT_EQ(others, 15) << "B2 10 and C3 5";
    EXPECT_EQ(byStyle.totalQty, 73);

    // The KNO value comes padded with spaces and still matches K1, giving K1's 65 pieces over its
    // three styles.
    const deliveries::OrderVolume k1Only =
        deliveries::orderVolume(db(), "ID", {}, deliveries::boxesWhere({{"KNO", " K1 "}}, from, today), from, today);
    EXPECT_EQ(k1Only.totalQty, 65);
    EXPECT_EQ(k1Only.keys, QStringList({"A1", "B2", "C3"}));
}

TEST_P(DeliveriesTest, CustomerVolumeFormDrawsAndExportsItsChart)
{
    std::unique_ptr<QWidget> made(host->makeModuleForm("Sale058"));
    auto *list = qobject_cast<TBaseQryForm *>(made.get());
    ASSERT_TRUE(list);
    auto *chart = list->findChild<deliveries::OrderVolumeChart *>("Chart");
    ASSERT_TRUE(chart);
    list->findChild<QDateEdit *>("DTP1")->setDate(QDate::currentDate().addDays(-120));
    list->act.FileFind->trigger();
    list->waitForTotals();

    // The chart has two series: the stacked quantity bars with one set per customer, then the
    // amount series named 金额.
    const QList<QAbstractSeries *> series = chart->chart()->series();
    ASSERT_EQ(series.size(), 2);
    auto *bars = qobject_cast<QStackedBarSeries *>(series[0]);
    ASSERT_TRUE(bars);
    QStringList names;
    // The values of every bar set, added together, must equal the Sum_QtyS total.
    double drawn = 0;
    for (QBarSet *set : bars->barSets()) {
        names << set->label();
        for (int i = 0; i < set->count(); ++i)
            drawn += set->at(i);
    }
    EXPECT_EQ(names, QStringList({"华联", "百货"}));
    EXPECT_EQ(drawn, list->findChild<QLineEdit *>("Sum_QtyS")->text().toDouble()) << "the chart adds up to the totals";
    EXPECT_EQ(series[1]->name(), "金额");
    auto *months = qobject_cast<QBarCategoryAxis *>(chart->chart()->axes(Qt::Horizontal).value(0));
    ASSERT_TRUE(months);
    EXPECT_EQ(months->categories().last(), QDate::currentDate().toString("yyyy-MM"));

    // "导出图片": the file the user names, ".png" added
    list->resize(1200, 700);
    list->show();
    QTemporaryDir dir;
    // prompts.fileNames answers the save dialog. The name given has no extension, so the file is
    // expected at chart.png.
    prompts.fileNames.push_back(dir.filePath("chart"));
    chart->PngBtn->click();
    const QImage png(dir.filePath("chart.png"));
    EXPECT_FALSE(png.isNull());
    EXPECT_GT(png.width(), 100);
    // a folder that is not there: said so
    prompts.fileNames.push_back(dir.filePath("missing/chart.png"));
    // A path in a folder that does not exist must end in a message starting 图片没有保存.
    chart->PngBtn->click();
    EXPECT_TRUE(prompts.lastText().startsWith("图片没有保存")) << prompts.lastText().toStdString();
}

// "单选" opens the order or the note behind a row; one being edited keeps
// its unsaved work, and the next choice after it is given up opens.
TEST_P(DeliveriesTest, ChoosingARowOpensItsDocumentButNotOverUnsavedWork)
{
    // The two notes, one per order, give both Sale061 and Sale053 two rows to choose between.
    const QDate today = QDate::currentDate();
    const QString n1 = deliveries::saveDeliveryNote(db(), "admin", "管理员", {"K1", {}, {}, today, {{"D1", "A1", "红", "S", 3, "10"}}});
    const QString n2 = deliveries::saveDeliveryNote(db(), "admin", "管理员", {"K1", {}, {}, today, {{"D2", "C3", "黑", "F", 1, "20"}}});
    struct Case {
        const char *list, *doc;
        QString first, second;
    };
    // Sale061's rows open the note form Sale007 by note number; Sale053's rows open the order form
    // Sale004 by order number.
    for (const Case &c : {Case{"Sale061", "Sale007", n1, n2}, Case{"Sale053", "Sale004", "D1", "D2"}}) {
        SCOPED_TRACE(c.list);
        std::unique_ptr<QWidget> made(host->makeModuleForm(c.list));
        auto *list = qobject_cast<TBaseQryForm *>(made.get());
        ASSERT_TRUE(list);
        list->act.FileFind->trigger();
        list->MDataSet->fetchAll();
        // choose selects the row whose SNO matches and triggers DataSel; it returns false when no
        // row has that SNO.
        auto choose = [&](const QString &sno) {
            for (int r = 0; r < list->MDataSet->rowCount(); ++r)
                if (list->MDataSet->value(r, "SNO").toString() == sno) {
                    list->DataGrid->setCurrentIndex(list->MDataSet->index(r, 0));
                    list->DataSel->trigger();
                    return true;
                }
            return false;
        };
        ASSERT_TRUE(choose(c.first));
        auto *doc = qobject_cast<TBFrmMulDataSetForm *>(host->moduleForm(c.doc));
        ASSERT_TRUE(doc);
        EXPECT_EQ(doc->SNO, c.first);
        doc->act.FileEdit->trigger();
        // A disabled FileNew is what marks the form as being edited.
        ASSERT_FALSE(doc->act.FileNew->isEnabled()) << "being edited";
        ASSERT_TRUE(choose(c.second));
        EXPECT_EQ(doc->SNO, c.first) << "the edit is not thrown away";
        doc->act.FileCancle->trigger();
        ASSERT_TRUE(choose(c.second));
        // Once the edit is cancelled, the same choice opens the second document.
        EXPECT_EQ(doc->SNO, c.second);
    }
}

} // namespace modista::test

/*
 * A chart panel with print and PNG buttons that draws monthly order volume. Each showVolume call
 * builds a new QChart: one stacked bar set per key for quantity on the left axis, and a line of
 * each month's total amount on the right axis. The new chart replaces the view's old one, which is
 * then deleted. The constructor draws an empty volume, so the view always has a chart to grab or
 * print.
 */
#include "deliveries/OrderVolumeChart.h"
#include "SaveFile.h"
#include "FormReports.h"
#include "Prompter.h"

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QHBoxLayout>
#include <QLineSeries>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QStackedBarSeries>
#include <QValueAxis>
#include <QVBoxLayout>

#include <algorithm>

namespace modista::deliveries {

OrderVolumeChart::OrderVolumeChart(const QString &title, QWidget *parent) : QWidget(parent), m_title(title)
{
    setObjectName(QStringLiteral("Chart"));
    auto *box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    View = new QChartView(this);
    View->setObjectName(QStringLiteral("ChartView"));
    View->setAccessibleName(title);
    View->setRenderHint(QPainter::Antialiasing);
    View->setMinimumWidth(360);
    box->addWidget(View, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    PrintBtn = new QPushButton(QStringLiteral("打印图表"), this);
    PrintBtn->setObjectName(QStringLiteral("PrintChart"));
    PngBtn = new QPushButton(QStringLiteral("导出图片"), this);
    PngBtn->setObjectName(QStringLiteral("ExportChart"));
    buttons->addWidget(PrintBtn);
    buttons->addWidget(PngBtn);
    box->addLayout(buttons);
    connect(PrintBtn, &QPushButton::clicked, this, [this] { printChart(); });
    connect(PngBtn, &QPushButton::clicked, this, [this] { savePng(); });
    // An empty volume gives a chart with no months and hidden value axes.
    showVolume({});
}

QChart *OrderVolumeChart::chart() const
{
    return View->chart();
}

void OrderVolumeChart::showVolume(const OrderVolume &volume)
{
    auto *chart = new QChart;
    chart->setTitle(m_title);
    auto *x = new QBarCategoryAxis;
    // Bars and the amount line share these month categories; the line's point m sits on category
    // m.
    x->append(volume.months);
    chart->addAxis(x, Qt::AlignBottom);
    auto *qtyAxis = new QValueAxis;
    qtyAxis->setTitleText(QStringLiteral("数量"));
    qtyAxis->setLabelFormat(QStringLiteral("%.0f"));
    chart->addAxis(qtyAxis, Qt::AlignLeft);
    auto *amountAxis = new QValueAxis;
    amountAxis->setTitleText(QStringLiteral("金额"));
    amountAxis->setLabelFormat(QStringLiteral("%.0f"));
    chart->addAxis(amountAxis, Qt::AlignRight);

    auto *bars = new QStackedBarSeries;
    // Each key's qty list gives one value per month, stacked with the other keys' values.
    for (int k = 0; k < volume.keys.size(); ++k) {
        auto *set = new QBarSet(volume.keys[k]);
        for (double q : volume.qty[k])
            *set << q; // drawn only, never summed
        bars->append(set);
    }
    chart->addSeries(bars);
    bars->attachAxis(x);
    bars->attachAxis(qtyAxis);

    auto *amount = new QLineSeries;
    amount->setName(QStringLiteral("金额"));
    double top = 0;
    for (int m = 0; m < volume.months.size(); ++m) {
        double sum = 0;
        for (const QList<double> &a : volume.amount)
            sum += a[m];
        amount->append(m, sum);
        top = std::max(top, sum);
    }
    chart->addSeries(amount);
    amount->attachAxis(x);
    amount->attachAxis(amountAxis);
    // 10% headroom above the highest total, e.g. 150 gives 165; with no amount the range is 0 to
    // 1.
    amountAxis->setRange(0, top > 0 ? top * 1.1 : 1);
    // round steps on both scales; nothing to scale before a find
    const bool empty = volume.months.isEmpty();
    for (QValueAxis *axis : {qtyAxis, amountAxis}) {
        // applyNiceNumbers may widen each range to reach round tick values.
        axis->applyNiceNumbers();
        axis->setVisible(!empty);
    }
    // one name a line beside the bars: below them the names of nine
    // customers do not fit and lose their text
    chart->legend()->setAlignment(Qt::AlignRight);

    QChart *old = View->chart();
    // The view owns the new chart but releases the old one, so the old one is deleted here.
    View->setChart(chart);
    delete old;
}

bool OrderVolumeChart::exportPng(const QString &path, QString *error) const
{
    // The grab is the view as drawn on screen, without the buttons; error must point to a string.
    const QPixmap picture = View->grab();
    if (picture.isNull() || !picture.save(path, "PNG")) {
        *error = QStringLiteral("图片没有保存：%1").arg(path);
        return false;
    }
    return true;
}

void OrderVolumeChart::savePng()
{
    const QString path = askSaveFile(QStringLiteral("导出图片"), QStringLiteral("PNG 图片 (*.png)"), QStringLiteral("png"));
    // An empty path means the user cancelled.
    if (path.isEmpty())
        return;
    QString error;
    if (!exportPng(path, &error))
        prompter().message(QStringLiteral("提示"), error, Prompter::Icon::Warning, Prompter::Buttons::Ok);
}

void OrderVolumeChart::printChart()
{
    QPrinter &printer = sharedPrinter();
    if (!formReportUi().printDialog(this, &printer))
        return;
    QPainter painter;
    if (!painter.begin(&printer)) {
        prompter().message(QStringLiteral("提示"), QStringLiteral("打印机不能使用。"), Prompter::Icon::Warning,
                           Prompter::Buttons::Ok);
        return;
    }
    // the chart kept in proportion on the page
    const QRect page = painter.viewport();
    QSize size = View->size();
    // E.g. an 800×400 view on a 4000×6000 page prints at 4000×2000.
    size.scale(page.size(), Qt::KeepAspectRatio);
    View->render(&painter, QRectF(QPointF(0, 0), size), View->viewport()->rect());
    painter.end();
}

} // namespace modista::deliveries

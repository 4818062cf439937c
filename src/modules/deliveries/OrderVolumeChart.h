#pragma once
#include "deliveries/DeliveriesData.h"

#include <QWidget>

class QChart;
class QChartView;
class QPushButton;

namespace modista::deliveries {

// Beside an order-volume list: the quantity of each customer or style by
// month as stacked bars, the amount of each month as a line, with buttons
// to print the chart and to save it as a PNG picture.
class OrderVolumeChart : public QWidget {
    Q_OBJECT
public:
    explicit OrderVolumeChart(const QString &title, QWidget *parent = nullptr);
    void showVolume(const OrderVolume &volume);
    QChart *chart() const;
    // false, with the reason in `error`, when the file cannot be written
    bool exportPng(const QString &path, QString *error) const;

    QChartView *View = nullptr;
    QPushButton *PrintBtn = nullptr, *PngBtn = nullptr;

private:
    void printChart();
    void savePng();
    QString m_title;
};

} // namespace modista::deliveries

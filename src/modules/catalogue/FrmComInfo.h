#pragma once
#include "BaseFrm.h"
#include "catalogue/CatalogueRules.h"

class QComboBox;
class QLineEdit;
class QRadioButton;
class QStackedWidget;
class QTabWidget;

namespace modista {

// One production-sheet layout drawn small: several styles on a sheet or one
// (mlx), a column per size or per colour (clx), the other dimension merged
// or a column of its own (merged). Double-clicking it picks it.
class TLayoutSample : public QWidget {
    Q_OBJECT
public:
    TLayoutSample(bool mlx, int clx, bool merged, QWidget *parent = nullptr);
    const bool mlx;
    const int clx;
    const bool merged;
    QSize sizeHint() const override { return {480, 200}; }
    // The layout the three choices name: drawn with a blue frame.
    void setChosen(bool on);
    bool chosen() const { return m_chosen; }
signals:
    void picked(const TLayoutSample *sample);

protected:
    void paintEvent(QPaintEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;

private:
    bool m_chosen = false;
};

// The company settings: names and contact data, the common size list, the
// production sheet's layout, its minimum rows and the picture search's
// thumbnail size. Saving rebuilds the window's size list and title.
class TComInfoForm : public TBaseCtrlForm {
    Q_OBJECT
public:
    explicit TComInfoForm(ModuleHost &host, QWidget *parent = nullptr);
    void InitForm() override;
    // Shows the row as the server holds it.
    void LoadSettings();
    bool SaveSettings();
    // The three choices as a sample sets them.
    void pickSample(const TLayoutSample *sample);
    catalogue::CompanySettings edited() const;

    QLineEdit *DBEdit1 = nullptr, *DBEdit2 = nullptr, *DBEdit3 = nullptr, *DBEdit4 = nullptr, *DBEdit5 = nullptr,
              *DBEdit6 = nullptr, *edRCount = nullptr, *edPicWidth = nullptr, *edPicHeight = nullptr;
    QComboBox *cbWeiList = nullptr, *cbCLX = nullptr, *cbLXSum = nullptr, *cbMLX = nullptr;
    QTabWidget *PageControl1 = nullptr;
    QList<TLayoutSample *> samples;

private:
    void showSample(bool mlx, int clx, bool merged);
    void markChosen();
    catalogue::CompanySettings m_seen;
    QString m_en; // not on the form, kept as it is
    struct Page {
        QRadioButton *without = nullptr, *with = nullptr;
        QStackedWidget *stack = nullptr;
    };
    QList<Page> m_pages;
};

} // namespace modista

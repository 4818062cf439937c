/*
 * Company settings dialog: names and contacts, the usual size list, the production sheet's minimum
 * row count, thumbnail size and layout, the layout chosen through three combos or by
 * double-clicking one of eight miniature samples. TLayoutSample paints one layout and signals
 * picked; TComInfoForm builds the editors and four tabs of two samples, keeping combos, highlight
 * and tab in step. InitForm loads through LoadSettings, which keeps the row read in m_seen;
 * SaveSettings writes edited() against m_seen, then reloads the host's company info and the form.
 */
#include "catalogue/FrmComInfo.h"
#include "catalogue/CatalogueData.h"
#include "MessageCatalogue.h"
#include "PubClass.h"

#include <QAction>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QVBoxLayout>

namespace modista {

using namespace catalogue;

namespace {

// Each array's index is the stored value: CLX 0 by size, 1 by colour; LXSum and MLX likewise, so
// combo index and field value are the same number.
const char *const kColumnChoices[] = {"按尺码列", "按颜色列"};
const char *const kMergeChoices[] = {"区分每个", "合并"}; // index = LXSum
const char *const kModeChoices[] = {"每款排一份单", "多款合排"}; // index = MLX

} // namespace

// clx must be 0 or 1 here, since it indexes the two-entry kColumnChoices for the accessible name.
TLayoutSample::TLayoutSample(bool m, int c, bool mergedIn, QWidget *parent)
    : QWidget(parent), mlx(m), clx(c), merged(mergedIn)
{
    setMinimumSize(300, 160);
    setMaximumSize(640, 240);
    setCursor(Qt::PointingHandCursor);
    setToolTip(QStringLiteral("双击选用此格式"));
    setAccessibleName(QStringLiteral("%1 %2 %3")
                          .arg(QString::fromUtf8(kModeChoices[mlx]), QString::fromUtf8(kColumnChoices[clx]),
                               QString::fromUtf8(kMergeChoices[merged])));
}

void TLayoutSample::setChosen(bool on)
{
    // Repaints only when the state really changes.
    if (on == m_chosen)
        return;
    m_chosen = on;
    update();
}

// The signal reaches pickSample, which sets the three combos; their index changes then rehighlight
// via markChosen.
void TLayoutSample::mouseDoubleClickEvent(QMouseEvent *e)
{
    e->accept();
    emit picked(this);
}

// A production sheet in miniature: heading, a picture box for a single
// style, a title row and a few rows per style.
void TLayoutSample::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    // The chosen sample gets a thick blue border, every other one a thin grey one.
    if (m_chosen)
        p.setPen(QPen(QColor(0x1f, 0x5f, 0xb0), 3));
    else
        p.setPen(QColor(0x99, 0x99, 0x99));
    p.drawRect(rect().adjusted(1, 1, -2, -2));
    QFont f = font();
    f.setPixelSize(11);
    p.setFont(f);
    p.setPen(Qt::black);
    p.drawText(QRect(0, 4, width(), 16), Qt::AlignCenter, QStringLiteral("生 产 单"));
    int left = 8;
    const int top = 24;
    if (!mlx) {
        // one style a sheet: its picture and number above the table
        p.setBrush(QColor(0xe8, 0xee, 0xf6));
        p.drawRect(left, top, 40, 34);
        p.setBrush(Qt::NoBrush);
        p.drawText(QRect(left + 46, top, 120, 16), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("款号：K2601"));
    }
    // A single-style sheet drops the table 40 pixels to clear the 34-high picture box.
    const int tableTop = mlx ? top : top + 40;
    QStringList cols;
    if (mlx)
        cols << QStringLiteral("款号");
    // The rows are split by the other dimension: colours when the columns are sizes, sizes when
    // they are colours.
    const QStringList other = clx == 0 ? QStringList{QStringLiteral("黑"), QStringLiteral("白")}
                                       : QStringList{QStringLiteral("S"), QStringLiteral("M")};
    // The extra column naming that split appears only when rows are kept apart.
    if (!merged)
        cols << (clx == 0 ? QStringLiteral("颜色") : QStringLiteral("尺码"));
    const QStringList dims = clx == 0 ? QStringList{"S", "M", "L", "XL"} : QStringList{"黑", "白", "蓝", "红"};
    cols << dims << QStringLiteral("合计");
    // Example: several styles by size kept apart gives 款号, 颜色, S, M, L, XL, 合计 = 7 columns; at 300
    // wide each is (300-16)/7 = 40.
    const int w = (width() - 2 * left) / int(cols.size());
    const int rowH = 15;
    const int styles = mlx ? 2 : 1;
    const int perStyle = merged ? 1 : 2;
    // One title row plus styles × rows per style: several styles kept apart is 1 + 2×2 = 5 rows,
    // one merged style is 1 + 1×1 = 2.
    const int rows = 1 + styles * perStyle;
    p.setPen(QColor(0x44, 0x44, 0x44));
    // rows + 1 horizontal lines close the bottom of the last row.
    for (int r = 0; r <= rows; ++r)
        p.drawLine(left, tableTop + r * rowH, left + w * int(cols.size()), tableTop + r * rowH);
    for (int c = 0; c <= cols.size(); ++c)
        p.drawLine(left + c * w, tableTop, left + c * w, tableTop + rows * rowH);
    p.fillRect(QRect(left + 1, tableTop + 1, w * int(cols.size()) - 1, rowH - 1), QColor(0xf0, 0xf0, 0xf0));
    for (int c = 0; c < cols.size(); ++c)
        p.drawText(QRect(left + c * w, tableTop, w, rowH), Qt::AlignCenter, cols.at(c));
    int r = 1;
    for (int s = 0; s < styles; ++s) {
        for (int k = 0; k < perStyle; ++k, ++r) {
            int c = 0;
            const QRect row(left, tableTop + r * rowH, w, rowH);
            // The style number stands only in a style's first row; c++ moves later cells one
            // column right.
            if (mlx)
                p.drawText(row.translated(w * c++, 0), Qt::AlignCenter, k == 0 ? QStringLiteral("K260%1").arg(s + 1) : QString());
            if (!merged)
                p.drawText(row.translated(w * c++, 0), Qt::AlignCenter, other.at(k));
            int sum = 0;
            for (int d = 0; d < dims.size(); ++d, ++c) {
                // Made-up figures: style 0's first row reads 10, 20, 30, 40 (sum 100); style 1's
                // second row reads 16, 26, 36, 46 (sum 124).
                const int q = 10 * (d + 1) + 5 * k + s;
                sum += q;
                p.drawText(row.translated(w * c, 0), Qt::AlignCenter, QString::number(q));
            }
            p.drawText(row.translated(w * c, 0), Qt::AlignCenter, QString::number(sum));
        }
    }
}

TComInfoForm::TComInfoForm(ModuleHost &host, QWidget *parent) : TBaseCtrlForm(host, parent)
{
    SetFormID(QStringLiteral("Ctrl01"));
    auto *top = new QWidget(this);
    auto *grid = new QGridLayout(top);
    int row = 0;
    // Labels go in grid columns 0 and 2, editors in 1 and 3; the "field" property names the
    // company column the editor shows.
    auto addBox = [&](const QString &label, const QString &field, QWidget *editor, int col) {
        auto *l = new QLabel(label, top);
        l->setBuddy(editor);
        // A name set by line() is kept; otherwise the editor is named after its field.
        editor->setObjectName(editor->objectName().isEmpty() ? field : editor->objectName());
        editor->setProperty("field", field);
        grid->addWidget(l, row, col * 2, Qt::AlignRight);
        grid->addWidget(editor, row, col * 2 + 1);
    };
    auto line = [&](const char *name) {
        auto *e = new QLineEdit(top);
        e->setObjectName(QString::fromLatin1(name));
        return e;
    };
    DBEdit1 = line("DBEdit1");
    DBEdit2 = line("DBEdit2");
    addBox(QStringLiteral("公司名称："), QStringLiteral("CNName"), DBEdit1, 0);
    addBox(QStringLiteral("软件标题："), QStringLiteral("CN"), DBEdit2, 1);
    ++row;
    DBEdit3 = line("DBEdit3");
    DBEdit4 = line("DBEdit4");
    addBox(QStringLiteral("网站："), QStringLiteral("HomPage"), DBEdit3, 0);
    addBox(QStringLiteral("电话："), QStringLiteral("Tel"), DBEdit4, 1);
    ++row;
    DBEdit5 = line("DBEdit5");
    DBEdit6 = line("DBEdit6");
    addBox(QStringLiteral("传真："), QStringLiteral("Fax"), DBEdit5, 0);
    addBox(QStringLiteral("地址："), QStringLiteral("Adress"), DBEdit6, 1);
    ++row;
    cbWeiList = new QComboBox(top);
    cbWeiList->setObjectName(QStringLiteral("cbWeiList"));
    cbWeiList->setEditable(true);
    // Typed lists are not added as items; the text is read back through currentText.
    cbWeiList->setInsertPolicy(QComboBox::NoInsert);
    cbWeiList->addItems({QStringLiteral("S/M/L/XL/XXL/XXXL"), QStringLiteral("26/27/28/29/30/31/32/33"),
                         QStringLiteral("37/38/39/40/41/42/43")});
    addBox(QStringLiteral("最常用尺码："), QStringLiteral("WeiList"), cbWeiList, 0);
    auto *hint = new QLabel(QStringLiteral("(输入一组连贯的尺码，２个尺码用 / 号间隔，如：26/27。常用尺码不要超12个)"), top);
    hint->setWordWrap(true);
    // The hint fills the right half of the size list's row.
    grid->addWidget(hint, row, 2, 1, 2);
    ++row;
    edRCount = line("edRCount");
    addBox(QStringLiteral("生产单最小行数："), QStringLiteral("RCount"), edRCount, 0);
    ++row;
    edPicWidth = line("edPicWidth");
    edPicHeight = line("edPicHeight");
    addBox(QStringLiteral("图片宽度："), QStringLiteral("PicWidth"), edPicWidth, 0);
    addBox(QStringLiteral("图片高度："), QStringLiteral("PicHeight"), edPicHeight, 1);
    ++row;
    auto combo = [&](const char *name, const char *const *items) {
        auto *c = new QComboBox(top);
        c->setObjectName(QString::fromLatin1(name));
        c->addItems({QString::fromUtf8(items[0]), QString::fromUtf8(items[1])});
        return c;
    };
    // Item order follows the arrays above, so index 0/1 equals the stored CLX, LXSum and MLX.
    cbCLX = combo("cbCLX", kColumnChoices);
    cbLXSum = combo("cbLXSum", kMergeChoices);
    cbMLX = combo("cbMLX", kModeChoices);
    addBox(QStringLiteral("生产单 列内容："), QStringLiteral("CLX"), cbCLX, 0);
    addBox(QStringLiteral("是否区分："), QStringLiteral("LXSum"), cbLXSum, 1);
    ++row;
    addBox(QStringLiteral("排单模式："), QStringLiteral("MLX"), cbMLX, 0);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    body()->addWidget(top);

    auto *note = new QLabel(QStringLiteral("注意 选择生产单的模式: (在合适的样式上双击)"), this);
    note->setStyleSheet(QStringLiteral("color: #b00000;"));
    body()->addWidget(note);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    struct P { const char *caption; bool mlx; int clx; const char *without, *with; };
    // Tab order gives the page index (MLX ? 0 : 2) + CLX that showSample relies on.
    const P pages[] = {{"多款合排(按尺码)", true, 0, "颜色不显示", "颜色作为独立一列"},
                       {"多款合排(按颜色)", true, 1, "尺码不显示", "尺码作为独立一列"},
                       {"每款排一份单(按尺码)", false, 0, "颜色不显示", "颜色作为独立一列"},
                       {"每款排一份单(按颜色)", false, 1, "尺码不显示", "尺码作为独立一列"}};
    for (const P &pg : pages) {
        auto *w = new QWidget(PageControl1);
        auto *v = new QVBoxLayout(w);
        auto *radios = new QHBoxLayout;
        Page page;
        page.without = new QRadioButton(QString::fromUtf8(pg.without), w);
        page.with = new QRadioButton(QString::fromUtf8(pg.with), w);
        radios->addWidget(page.without);
        radios->addWidget(page.with);
        radios->addStretch(1);
        v->addLayout(radios);
        page.stack = new QStackedWidget(w);
        // Merged comes first, so stack page 0 is the merged sample, matching the "without" radio,
        // and page 1 the one with a separate column.
        for (bool merged : {true, false}) {
            auto *s = new TLayoutSample(pg.mlx, pg.clx, merged, page.stack);
            connect(s, &TLayoutSample::picked, this, &TComInfoForm::pickSample);
            page.stack->addWidget(s);
            // samples ends up holding all eight combinations of MLX, CLX and merging, one sample
            // each.
            samples << s;
        }
        v->addWidget(page.stack, 1, Qt::AlignLeft | Qt::AlignTop);
        // The lambdas capture the stack pointer, as page is a local copied into m_pages.
        QStackedWidget *stack = page.stack;
        connect(page.without, &QRadioButton::toggled, stack, [stack](bool on) {
            if (on)
                stack->setCurrentIndex(0);
        });
        connect(page.with, &QRadioButton::toggled, stack, [stack](bool on) {
            if (on)
                stack->setCurrentIndex(1);
        });
        // Starts each tab on the merged sample; LoadSettings later turns the stored layout's tab
        // and radio.
        page.without->setChecked(true);
        m_pages << page;
        PageControl1->addTab(w, QString::fromUtf8(pg.caption));
    }
    body()->addWidget(PageControl1, 1);
    // Any combo change moves the highlight but does not switch the tab.
    for (QComboBox *c : {cbCLX, cbLXSum, cbMLX})
        connect(c, &QComboBox::currentIndexChanged, this, [this] { markChosen(); });
    bind(act.FileSave, [this] { SaveSettings(); });
}

void TComInfoForm::InitForm()
{
    TBaseCtrlForm::InitForm();
    LoadSettings();
}

void TComInfoForm::LoadSettings()
{
    // On a failed read the editors and m_seen keep their previous contents.
    if (!guarded([this] { m_seen = readCompany(db()); }, Msg::LoadFailed))
        return;
    // m_seen is what writeCompany later gets as the row before editing.
    const CompanySettings &c = m_seen;
    DBEdit1->setText(c.CNName.trimmed());
    DBEdit2->setText(c.CN.trimmed());
    DBEdit3->setText(c.HomPage.trimmed());
    DBEdit4->setText(c.Tel.trimmed());
    DBEdit5->setText(c.Fax.trimmed());
    DBEdit6->setText(c.Adress.trimmed());
    cbWeiList->setCurrentText(c.WeiList.trimmed());
    edRCount->setText(QString::number(c.RCount));
    edPicWidth->setText(QString::number(c.PicWidth));
    edPicHeight->setText(QString::number(c.PicHeight));
    // A not-chosen CLX (-1) shows as by size, and any nonzero LXSum, -1 too, as merged, so the
    // combos always hold 0 or 1 and a save stores a full choice.
    cbCLX->setCurrentIndex(c.CLX == 1 ? 1 : 0);
    cbLXSum->setCurrentIndex(c.LXSum ? 1 : 0);
    cbMLX->setCurrentIndex(c.MLX ? 1 : 0);
    // EN has no editor; it is carried over so edited() writes it back unchanged.
    m_en = c.EN;
    showSample(c.MLX, c.CLX == 1 ? 1 : 0, c.LXSum != 0);
    // Needed even when the combos already held these indexes, as then no change signal
    // rehighlights.
    markChosen();
}

void TComInfoForm::showSample(bool mlx, int clx, bool merged)
{
    // Example: one style a sheet by colour gives page 2 + 1 = 3.
    const int page = (mlx ? 0 : 2) + clx;
    PageControl1->setCurrentIndex(page);
    (merged ? m_pages[page].without : m_pages[page].with)->setChecked(true);
}

void TComInfoForm::markChosen()
{
    // As the combos hold 0 or 1 each and the eight samples cover every combination, exactly one
    // sample is highlighted.
    for (TLayoutSample *s : std::as_const(samples))
        s->setChosen(s->mlx == (cbMLX->currentIndex() == 1) && s->clx == cbCLX->currentIndex()
                     && s->merged == (cbLXSum->currentIndex() == 1));
}

// Each set may fire currentIndexChanged and rehighlight; the end state matches the picked sample.
void TComInfoForm::pickSample(const TLayoutSample *s)
{
    cbMLX->setCurrentIndex(s->mlx ? 1 : 0);
    cbCLX->setCurrentIndex(s->clx);
    cbLXSum->setCurrentIndex(s->merged ? 1 : 0);
}

CompanySettings TComInfoForm::edited() const
{
    CompanySettings c;
    c.CNName = DBEdit1->text();
    c.CN = DBEdit2->text();
    c.EN = m_en;
    c.HomPage = DBEdit3->text();
    c.Tel = DBEdit4->text();
    c.Fax = DBEdit5->text();
    c.Adress = DBEdit6->text();
    // The typed text, not a list item, so any list the user enters is saved.
    c.WeiList = cbWeiList->currentText();
    c.CLX = cbCLX->currentIndex();
    c.LXSum = cbLXSum->currentIndex();
    c.MLX = cbMLX->currentIndex() == 1;
    // what is no whole number is refused by the range check
    auto number = [](const QLineEdit *e) {
        // Blanks around the number are allowed: " 12 " gives 12, "abc" gives -1.
        bool ok = false;
        const int v = e->text().trimmed().toInt(&ok);
        return ok ? v : -1;
    };
    c.RCount = number(edRCount);
    c.PicWidth = number(edPicWidth);
    c.PicHeight = number(edPicHeight);
    return c;
}

bool TComInfoForm::SaveSettings()
{
    const CompanySettings c = edited();
    if (!guarded([&] {
            // Inside guarded, so a missing run right makes the save return false like a failed
            // write.
            requireRunRight();
            writeCompany(db(), m_seen, c);
        }))
        return false;
    // Logged only after the write succeeded.
    WriteUseLog(pub().Actions.modify);
    // the window's title and size list follow the saved row
    host().loadCompanyInfo();
    // Reloading puts the saved row into m_seen, so the next save compares against it.
    LoadSettings();
    return true;
}

} // namespace modista

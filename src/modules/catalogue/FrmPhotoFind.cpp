/*
 * Builds and runs the picture search window: a filter bar on top, a white picture area in the
 * middle and page controls at the bottom. InitForm reads the company's thumbnail size and the
 * category list. Search turns the bar into a StyleFilter, keeps the codes it finds, fixes the
 * paging for the area's current size and shows page 1. ShowPage rebuilds the thumbnail labels each
 * time, and the form filters their mouse events: a click selects a code, and a double click also
 * opens it in the style form. Database reads go through readGuarded, so a failure is shown and the
 * slot returns instead of throwing.
 */
#include "catalogue/FrmPhotoFind.h"
#include "catalogue/CatalogueData.h"
#include "catalogue/FrmProduct.h"
#include "Database.h"
#include "MessageCatalogue.h"
#include "ModuleHost.h"
#include "Prompter.h"
#include "PubClass.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>

namespace modista {

using namespace catalogue;

namespace {

// Runs a read from a slot: a database error is shown, never thrown on.
bool readGuarded(const std::function<void()> &work)
{
    try {
        work();
        return true;
    } catch (const DbError &e) {
        // Only DbError is caught here; any other exception still reaches the caller.
        ShowDbError(e, Msg::LoadFailed);
        return false;
    }
}

} // namespace

TPhotoFindForm::TPhotoFindForm(ModuleHost &host, QWidget *parent) : QWidget(parent), m_host(host)
{
    setObjectName(QStringLiteral("PhotoFindForm"));
    setWindowTitle(QStringLiteral("图片查询"));
    resize(1000, 720);
    auto *v = new QVBoxLayout(this);

    auto *topBar = new QHBoxLayout;
    // Each label is added right before its widget, and its buddy is set so the label's shortcut
    // moves focus to that field.
    auto labelled = [&](QHBoxLayout *bar, const QString &text, QWidget *w) {
        auto *l = new QLabel(text, this);
        l->setBuddy(w);
        bar->addWidget(l);
        bar->addWidget(w);
    };
    cbLeiBie = new QComboBox(this);
    cbLeiBie->setObjectName(QStringLiteral("cbLeiBie"));
    cbLeiBie->setMinimumWidth(110);
    labelled(topBar, QStringLiteral("类别"), cbLeiBie);
    edFrom = new QLineEdit(this);
    edFrom->setObjectName(QStringLiteral("edFrom"));
    edFrom->setMaximumWidth(110);
    labelled(topBar, QStringLiteral("款号范围："), edFrom);
    edTo = new QLineEdit(this);
    edTo->setObjectName(QStringLiteral("edTo"));
    edTo->setMaximumWidth(110);
    labelled(topBar, QStringLiteral("至"), edTo);
    chkDate = new QCheckBox(QStringLiteral("出版日期："), this);
    chkDate->setObjectName(QStringLiteral("chkDate"));
    topBar->addWidget(chkDate);
    // The date range defaults to the past year up to today. It is passed in the filter together
    // with chkDate's state.
    dtFirst = new QDateEdit(QDate::currentDate().addYears(-1), this);
    dtFirst->setObjectName(QStringLiteral("dtFirst"));
    dtFirst->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    dtFirst->setCalendarPopup(true);
    dtFirst->setAccessibleName(QStringLiteral("出版日期从"));
    dtSecond = new QDateEdit(QDate::currentDate(), this);
    dtSecond->setObjectName(QStringLiteral("dtSecond"));
    dtSecond->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    dtSecond->setCalendarPopup(true);
    dtSecond->setAccessibleName(QStringLiteral("出版日期至"));
    topBar->addWidget(dtFirst);
    topBar->addWidget(dtSecond);
    btnFind = new QPushButton(QStringLiteral("查找"), this);
    btnFind->setObjectName(QStringLiteral("btnFind"));
    topBar->addWidget(btnFind);
    lbSelected = new QLabel(QStringLiteral("（当前选中）"), this);
    lbSelected->setObjectName(QStringLiteral("lbSelected"));
    topBar->addWidget(lbSelected);
    topBar->addStretch(1);
    v->addLayout(topBar);

    plPictures = new QWidget(this);
    plPictures->setObjectName(QStringLiteral("plPictures"));
    // Without autoFillBackground the palette's white Window colour would not be painted behind the
    // thumbnails.
    plPictures->setAutoFillBackground(true);
    QPalette pal = plPictures->palette();
    pal.setColor(QPalette::Window, Qt::white);
    plPictures->setPalette(pal);
    v->addWidget(plPictures, 1);

    auto *bottom = new QHBoxLayout;
    auto button = [&](const char *name, const QString &text) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        bottom->addWidget(b);
        return b;
    };
    btnFirst = button("btnFirst", QStringLiteral("第一"));
    btnPrior = button("btnPrior", QStringLiteral("上一"));
    btnNext = button("btnNext", QStringLiteral("下一"));
    btnLast = button("btnLast", QStringLiteral("最后"));
    edPage = new QLineEdit(this);
    edPage->setObjectName(QStringLiteral("edPage"));
    edPage->setMaximumWidth(60);
    labelled(bottom, QStringLiteral("指定页"), edPage);
    bottom->addStretch(1);
    // The counters are read-only and right-aligned. An empty `after` adds no trailing label, as
    // with edCurrent.
    auto shown = [&](const char *name, const QString &before, const QString &after) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->setReadOnly(true);
        e->setMaximumWidth(60);
        e->setAlignment(Qt::AlignRight);
        labelled(bottom, before, e);
        if (!after.isEmpty())
            bottom->addWidget(new QLabel(after, this));
        return e;
    };
    edPages = shown("edPages", QStringLiteral("共："), QStringLiteral("页"));
    edCount = shown("edCount", QStringLiteral("条目："), QStringLiteral("条"));
    edPerPage = shown("edPerPage", QStringLiteral("每页"), QStringLiteral("幅"));
    edCurrent = shown("edCurrent", QStringLiteral("当前页"), {});
    v->addLayout(bottom);

    connect(btnFind, &QPushButton::clicked, this, [this] { Search(); });
    connect(btnFirst, &QPushButton::clicked, this, [this] { FirstPage(); });
    connect(btnPrior, &QPushButton::clicked, this, [this] { PriorPage(); });
    connect(btnNext, &QPushButton::clicked, this, [this] { NextPage(); });
    connect(btnLast, &QPushButton::clicked, this, [this] { LastPage(); });
    connect(edPage, &QLineEdit::returnPressed, this, [this] { GoToTypedPage(); });
    // a window of its own: Esc closes it as it closes a dialog
    auto *esc = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(esc, &QShortcut::activated, this, &QWidget::close);
}

void TPhotoFindForm::InitForm()
{
    Database &db = m_host.pub().BaseDB();
    // If the read fails, m_thumb keeps its 120x150 default and the category list may stay empty or
    // hold only the blank item.
    readGuarded([&] {
        const CompanySettings c = readCompany(db);
        // a row saved before the sizes were checked still gets a sensible thumbnail
        m_thumb = QSize(std::clamp(c.PicWidth, kMinPicture, kMaxPicture), std::clamp(c.PicHeight, kMinPicture, kMaxPicture));
        // The blank first item means "any category". Search switches back to it whenever a style
        // range is typed.
        cbLeiBie->addItem(QString());
        cbLeiBie->addItems(names(db, NameList::Categories));
    });
}

bool TPhotoFindForm::Search()
{
    StyleFilter f;
    f.from = edFrom->text().trimmed();
    f.to = edTo->text().trimmed();
    // a style range is the whole search
    if (!f.from.isEmpty())
        cbLeiBie->setCurrentIndex(0);
    f.category = cbLeiBie->currentText();
    f.byDate = chkDate->isChecked();
    f.first = dtFirst->date();
    f.second = dtSecond->date();
    QStringList found;
    // On a failed read or an empty result the old m_codes, paging and thumbnails stay as they
    // were.
    if (!readGuarded([&] { found = findStyles(m_host.pub().BaseDB(), f); }))
        return false;
    if (found.isEmpty()) {
        prompter().message(QStringLiteral("温馨提示"), QStringLiteral("没有符合条件的数据"), Prompter::Icon::Information,
                           Prompter::Buttons::Ok);
        return false;
    }
    m_codes = found;
    // the area as it is now; a later resize counts from the next search
    m_paging = photoPaging(plPictures->width(), plPictures->height(), m_thumb.width(), m_thumb.height());
    edCount->setText(QString::number(m_codes.size()));
    edPerPage->setText(QString::number(m_paging.perPage()));
    edPages->setText(QString::number(pageCount()));
    ShowPage(1);
    return true;
}

QStringList TPhotoFindForm::pageCodes(int page) const
{
    // A page outside 1..pageCount gives an empty list.
    if (page < 1 || page > pageCount())
        return {};
    // Pages are 1-based. With 12 per page, page 3 is mid(24, 12): the 25th to 36th codes. The last
    // page may hold fewer.
    return m_codes.mid((page - 1) * m_paging.perPage(), m_paging.perPage());
}

void TPhotoFindForm::ShowPage(int page)
{
    // Before any search, or for a page out of range, nothing changes, including m_page and the
    // labels on screen.
    if (m_codes.isEmpty() || page < 1 || page > pageCount())
        return;
    m_page = page;
    edCurrent->setText(QString::number(page));
    // The old labels must also leave m_thumbs, because eventFilter only handles labels in that
    // list.
    qDeleteAll(m_thumbs);
    m_thumbs.clear();
    const QString folder = m_host.pub().PicturesFolder;
    const QStringList codes = pageCodes(page);
    for (int n = 0; n < codes.size(); ++n) {
        auto *l = new QLabel(plPictures);
        l->setObjectName(QStringLiteral("thumb_") + codes.at(n));
        // eventFilter reads this property back to know which style was clicked.
        l->setProperty("code", codes.at(n));
        l->setGeometry(m_paging.x(n, m_thumb.width()), m_paging.y(n, m_thumb.height()), m_thumb.width(), m_thumb.height());
        l->setAlignment(Qt::AlignCenter);
        l->setFrameShape(QFrame::Box);
        l->setCursor(Qt::PointingHandCursor);
        l->setToolTip(codes.at(n));
        l->setAccessibleName(codes.at(n));
        // The image is asked for 2 px smaller each way, so it fits inside the label's one-pixel
        // box frame. A missing image leaves an empty framed box with the code as its tooltip.
        const QImage img = readThumbnail(folder, codes.at(n), m_thumb - QSize(2, 2));
        if (!img.isNull())
            l->setPixmap(QPixmap::fromImage(img));
        l->installEventFilter(this);
        // Children created after plPictures is already visible stay hidden until shown.
        l->show();
        m_thumbs << l;
    }
}

void TPhotoFindForm::PriorPage()
{
    if (m_page > 1)
        ShowPage(m_page - 1);
}

void TPhotoFindForm::NextPage()
{
    if (m_page < pageCount())
        ShowPage(m_page + 1);
}

void TPhotoFindForm::GoToTypedPage()
{
    bool ok = false;
    // Text that is not a number, or a number out of range, is ignored. edPage keeps what was
    // typed.
    const int p = edPage->text().trimmed().toInt(&ok);
    if (ok && p >= 1 && p <= pageCount())
        ShowPage(p);
}

void TPhotoFindForm::OpenStyle(const QString &code)
{
    if (code.isEmpty())
        return;
    // The code is captured by value. If the opened widget is a TProductForm, the code is typed
    // into its edtID and FindRecord runs, so the window opens on that style.
    m_host.OpenModal(QStringLiteral("Base001"), [code](QWidget &w) {
        w.resize(1100, 740);
        if (auto *f = qobject_cast<TProductForm *>(&w)) {
            f->edtID->setText(code);
            f->FindRecord();
        }
    });
}

bool TPhotoFindForm::eventFilter(QObject *watched, QEvent *e)
{
    auto *l = qobject_cast<QLabel *>(watched);
    // Only labels of the current page are handled; every other event goes to the base filter.
    if (l && m_thumbs.contains(l)) {
        const QString code = l->property("code").toString();
        // A single press only records the selection and is not consumed. A double click is
        // consumed after opening the style.
        if (e->type() == QEvent::MouseButtonPress) {
            m_selected = code;
            lbSelected->setText(code);
        } else if (e->type() == QEvent::MouseButtonDblClick) {
            m_selected = code;
            lbSelected->setText(code);
            OpenStyle(code);
            return true;
        }
    }
    return QWidget::eventFilter(watched, e);
}

} // namespace modista

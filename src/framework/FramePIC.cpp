/*
 * Finds and shows style pictures. stylePictureFile maps a style code to an image file in the
 * pictures folder. TPICFrame loads that file into a label and keeps the unscaled pixmap.
 * TShowPICForm shows the same pixmap large, in one window shared by every frame. Both widgets
 * rescale a copy of the kept original whenever their label changes size, so repeated resizing
 * never works from an already shrunken image. placePictureBeside fits a frame into a window's
 * layout next to a grid, and callers then feed it codes through ShowStylePicture.
 */
#include "FramePIC.h"
#include "BFrmMulFieldBD.h"
#include "ModuleHost.h"
#include "PubClass.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QDirIterator>
#include <QHBoxLayout>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QVBoxLayout>

namespace modista {

bool isPlainFileName(const QString &code)
{
    // "A01" passes. "", " A01", ".x", "../A01", "a/b", "C:x" and names with control characters or
    // DEL fail; the leading-dot test also rules out "." and "..".
    if (code.isEmpty() || code != code.trimmed() || code.startsWith(QLatin1Char('.')) || code.size() > 200)
        return false;
    for (QChar c : code) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':') || c.unicode() < 0x20
            || c.unicode() == 0x7f)
            return false;
    }
    return true;
}

QString stylePictureFile(const QString &folder, const QString &code)
{
    if (!isPlainFileName(code) || folder.isEmpty())
        return {};
    const QDir dir(folder);
    static const char *exts[] = {"jpg", "jpeg", "png", "bmp"};
    for (const char *e : exts) {
        const QString ext = QString::fromLatin1(e);
        // Three spellings are probed per extension, the first existing file winning. For code
        // "A01" that is "A01.jpg", "A01.JPG" and "A01.Jpg", then the same for jpeg, png and bmp.
        for (const QString &variant : {ext, ext.toUpper(), ext.left(1).toUpper() + ext.mid(1)}) {
            const QString path = dir.filePath(code + QLatin1Char('.') + variant);
            if (QFileInfo(path).isFile())
                return path;
        }
    }
    // any other spelling of the extension, e.g. ".jPG"
    const QString lower = code + QLatin1Char('.');
    QDirIterator it(folder, QDir::Files);
    while (it.hasNext()) {
        it.next();
        const QString name = it.fileName();
        // Only the part after the dot is lowercased, and the code part must match exactly in case.
        // For code "A01", "A01.jPG" matches, while "a01.jpg" and "A01.x.jpg" (suffix "x.jpg") do
        // not. When several files fit, the first one the directory listing yields is returned.
        if (!name.startsWith(lower))
            continue;
        const QString suffix = name.mid(lower.size()).toLower();
        for (const char *e : exts)
            if (suffix == QLatin1String(e))
                return it.filePath();
    }
    return {};
}

QString stylePictureTarget(const QString &folder, const QString &code)
{
    if (!isPlainFileName(code) || folder.isEmpty())
        return {};
    // New pictures always get a lowercase ".jpg", which the first direct probe in stylePictureFile
    // finds.
    return QDir(folder).filePath(code + QStringLiteral(".jpg"));
}

namespace {

QPixmap fitted(const QPixmap &p, const QSize &box)
{
    // A missing picture or a zero-sized label gives a null pixmap, which leaves the label blank.
    if (p.isNull() || box.isEmpty())
        return {};
    return p.scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

} // namespace

TShowPICForm::TShowPICForm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ShowPICForm"));
    setWindowTitle(QStringLiteral("ShowPICForm"));
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    resize(800, 600);
    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setAlignment(Qt::AlignCenter);
    Image1->setCursor(Qt::PointingHandCursor);
    Image1->setToolTip(QStringLiteral("DBLClick To Close"));
    // Without a 1×1 minimum the label would ask for at least the shown pixmap's size, and the
    // dialog could not be made smaller than the picture.
    Image1->setMinimumSize(1, 1);
    Image1->installEventFilter(this);
    lay->addWidget(Image1);
}

void TShowPICForm::setPicture(const QPixmap &pixmap)
{
    m_pixmap = pixmap;
    rescale();
}

void TShowPICForm::rescale()
{
    Image1->setPixmap(fitted(m_pixmap, Image1->size()));
}

void TShowPICForm::resizeEvent(QResizeEvent *e)
{
    QDialog::resizeEvent(e);
    rescale();
}

bool TShowPICForm::eventFilter(QObject *watched, QEvent *e)
{
    if (watched == Image1 && e->type() == QEvent::MouseButtonDblClick) {
        // accept() ends the exec() that ProdImageDblClick waits in, and returning true keeps the
        // double click from reaching the label.
        accept();
        return true;
    }
    return QDialog::eventFilter(watched, e);
}

TPICFrame::TPICFrame(ModuleHost &host, QWidget *parent) : QFrame(parent), m_host(host)
{
    setObjectName(QStringLiteral("PICFrame"));
    setFrameShape(QFrame::Box);
    setFrameShadow(QFrame::Sunken);
    resize(254, 278);
    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(2, 2, 2, 2);
    ProdImage = new QLabel(this);
    ProdImage->setObjectName(QStringLiteral("ProdImage"));
    ProdImage->setAlignment(Qt::AlignCenter);
    ProdImage->setCursor(Qt::PointingHandCursor);
    ProdImage->setToolTip(QStringLiteral("DBLClick TO Max Size"));
    ProdImage->setMinimumSize(1, 1);
    ProdImage->setContextMenuPolicy(Qt::CustomContextMenu);
    ProdImage->installEventFilter(this);
    lay->addWidget(ProdImage);
    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    N11 = PopupMenu2->addAction(QStringLiteral("调阅档案"));
    N11->setObjectName(QStringLiteral("N11"));
    connect(N11, &QAction::triggered, this, &TPICFrame::N11Click);
    connect(ProdImage, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { PopupMenu2->popup(ProdImage->mapToGlobal(p)); });
}

void TPICFrame::ShowStylePicture(const QString &code)
{
    // Returns early only while that code's picture is shown. After a failed load ShownCode is
    // empty, so the same code is looked up again on the next call, and the frame blanks instead of
    // keeping the previous style's picture.
    if (code == ShownCode)
        return;
    const QString file = stylePictureFile(m_host.pub().PicturesFolder, code);
    QPixmap p;
    if (!file.isEmpty())
        p.load(file);
    if (p.isNull()) {
        ShownCode.clear();
        m_pixmap = QPixmap();
    } else {
        ShownCode = code;
        m_pixmap = p;
    }
    rescale();
}

void TPICFrame::rescale()
{
    ProdImage->setPixmap(fitted(m_pixmap, ProdImage->size()));
}

void TPICFrame::resizeEvent(QResizeEvent *e)
{
    QFrame::resizeEvent(e);
    rescale();
}

TShowPICForm *TPICFrame::showPICForm()
{
    // A function-local static gives one parentless window for all frames. The QPointer goes null
    // if the window is deleted, so the next call builds a new one.
    static QPointer<TShowPICForm> form;
    if (!form)
        form = new TShowPICForm;
    return form.data();
}

void TPICFrame::ProdImageDblClick()
{
    TShowPICForm *f = showPICForm();
    // The window gets the frame's current pixmap, which is null when nothing is shown, and exec()
    // blocks until a double click or a close ends it.
    f->setPicture(m_pixmap);
    f->exec();
}

void TPICFrame::N11Click()
{
    if (ShownCode.isEmpty())
        return;
    const QString code = ShownCode;
    if (!m_host.CheckRightByID(QStringLiteral("Base001")))
        return;
    // the style catalogue is open now: show that style in it
    for (QWidget *w : QApplication::allWidgets()) {
        auto *f = qobject_cast<TBFrmMulFieldBDForm *>(w);
        if (f && f->FormID == QLatin1String("Base001")) {
            f->edtID->setText(code);
            f->FindRecord();
            return;
        }
    }
}

bool TPICFrame::eventFilter(QObject *watched, QEvent *e)
{
    if (watched == ProdImage && e->type() == QEvent::MouseButtonDblClick) {
        ProdImageDblClick();
        return true;
    }
    return QFrame::eventFilter(watched, e);
}

TPICFrame *placePictureBeside(ModuleHost &host, QWidget *grid, int width)
{
    QWidget *window = grid->parentWidget();
    auto *frame = new TPICFrame(host, window);
    frame->setObjectName(QStringLiteral("PICFrame"));
    frame->setFixedWidth(width);
    // the grid and its picture share the grid's place, whatever later stands
    // beside the grid (a chart) or under it (lines)
    auto *row = new QWidget(window);
    row->setObjectName(grid->objectName() + QStringLiteral("Row"));
    auto *lay = new QHBoxLayout(row);
    lay->setContentsMargins(0, 0, 0, 0);
    // The grid's old layout item is swapped for the row and deleted. This must come before the
    // grid is added to the row's layout, because that reparents the grid and the window's layout
    // would then already have dropped it. If the window has no layout, the row is not placed in
    // any.
    if (QLayout *outer = window ? window->layout() : nullptr)
        delete outer->replaceWidget(grid, row);
    lay->addWidget(grid, 1);
    lay->addWidget(frame);
    return frame;
}

} // namespace modista

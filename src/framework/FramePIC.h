#pragma once
#include <QDialog>
#include <QFrame>
#include <QPixmap>

class QLabel;
class QMenu;
class QAction;

namespace modista {

class ModuleHost;

// A code may name a file only when it is a plain name: not empty, no path
// separator, no drive colon, not "." or "..", no leading dot, no control
// characters.
bool isPlainFileName(const QString &code);
// The picture of style `code` in `folder`: code + ".jpg", the extension's
// case ignored (".JPG", ".Jpg"), then .jpeg, .png and .bmp. Empty when the
// code is not a plain name or there is no such file.
QString stylePictureFile(const QString &folder, const QString &code);
// Where a new picture of `code` is stored; empty when the code is not a plain name.
QString stylePictureTarget(const QString &folder, const QString &code);

// The full-size picture window; a double click closes it.
class TShowPICForm : public QDialog {
    Q_OBJECT
public:
    explicit TShowPICForm(QWidget *parent = nullptr);
    QLabel *Image1 = nullptr;
    void setPicture(const QPixmap &pixmap);
    QPixmap picture() const { return m_pixmap; }

protected:
    bool eventFilter(QObject *watched, QEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;

private:
    void rescale();
    QPixmap m_pixmap;
};

// The style picture beside a grid: shows the picture of the style on the
// current line, enlarges it on double click, opens the style's record from
// its menu.
class TPICFrame : public QFrame {
    Q_OBJECT
public:
    TPICFrame(ModuleHost &host, QWidget *parent = nullptr);

    QLabel *ProdImage = nullptr;
    QMenu *PopupMenu2 = nullptr;
    QAction *N11 = nullptr; // "调阅档案"
    QString ShownCode;

    // Loads the picture of `code`; the same code again does not reload.
    void ShowStylePicture(const QString &code);
    QPixmap picture() const { return m_pixmap; }
    void ProdImageDblClick();
    void N11Click();
    // The shared full-size window, made on first use.
    static TShowPICForm *showPICForm();

protected:
    bool eventFilter(QObject *watched, QEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;

private:
    void rescale();
    ModuleHost &m_host;
    QPixmap m_pixmap;
};

// A picture frame `width` wide to the right of `grid`, the two taking the
// grid's place in its window's layout; what it shows is the caller's.
TPICFrame *placePictureBeside(ModuleHost &host, QWidget *grid, int width);

using TFramePIC = TPICFrame;
using TFrmShowPIC = TShowPICForm;

} // namespace modista

#pragma once
#include <QLabel>
#include <QList>
#include <QPixmap>
#include <QString>

namespace modista {

// A caption that turns red under the mouse; Hint "1" marks a coded module,
// empty a dictionary item.
class TMyLabel : public QLabel {
    Q_OBJECT
public:
    explicit TMyLabel(const QString &text, const QString &hint, QWidget *parent = nullptr);
    QString hintText() const { return m_hint; }
    void setHot(bool hot);

signals:
    void clicked();

protected:
    void enterEvent(QEnterEvent *e) override;
    void leaveEvent(QEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;

private:
    QString m_hint;
};

// A picture tied to its caption: hovering it lights the caption, clicking
// it acts as clicking the caption.
class TMyImage : public QLabel {
    Q_OBJECT
public:
    explicit TMyImage(const QPixmap &pixmap, QWidget *parent = nullptr);
    void setColorLabel(TMyLabel *label) { m_label = label; }
    TMyLabel *colorLabel() const { return m_label; }

signals:
    void clicked();

protected:
    void enterEvent(QEnterEvent *e) override;
    void leaveEvent(QEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;

private:
    TMyLabel *m_label = nullptr;
};

struct NavItem {
    QString caption;
    bool module; // false: dictionary item
};

struct NavGroup {
    QString caption;
    QList<NavItem> items;
};

// The five group pages, in button order.
QList<NavGroup> navigationGroups();

// Menu entries by caption, their kind in the second member.
struct MenuEntry {
    QString caption;
    // 'M' module, 'W' module in a modal window of its own, 'D' dictionary,
    // 'H' hidden module, 'S' separator, '>' submenu, '<' its end
    char kind;
};
struct MenuDef {
    QString title;
    QList<MenuEntry> entries;
};
QList<MenuDef> mainMenus();

// Our own navigation pictures: a tinted tile with the item's first characters.
QPixmap navigationIcon(const QString &caption, int group, int size = 64);

} // namespace modista

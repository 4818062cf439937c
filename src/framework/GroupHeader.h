#pragma once
#include <QHeaderView>

class QTableView;

namespace modista {

// Column titles in two rows: a group's caption spans the titles of its
// columns (one caption per size over its bundle and piece columns), an
// ungrouped title spans both rows. Groups name their columns by field, so
// they follow a layout that retitles, hides, reorders or resizes them; the
// titles themselves stay the model's header data. Without groups it is a
// plain header.
class TGroupHeader : public QHeaderView {
    Q_OBJECT
public:
    explicit TGroupHeader(QWidget *parent = nullptr);

    // A group over the columns showing `fields`, replacing one of that key.
    void setGroup(const QString &key, const QString &caption, const QStringList &fields);
    void setGroupCaption(const QString &key, const QString &caption);
    QString groupCaption(const QString &key) const;
    void removeGroup(const QString &key);
    void clearGroups();

    // One caption drawn: the group's adjacent shown columns (logical
    // numbers, screen order) and where, in the header's viewport. A group
    // whose columns a layout parted has one span per run.
    struct Span {
        QString key, caption;
        QList<int> columns;
        QRect rect;
    };
    QList<Span> spans() const;
    // The height of the caption row; 0 without groups.
    int captionHeight() const;

    QSize sizeHint() const override;
    void setModel(QAbstractItemModel *model) override;

protected:
    void paintEvent(QPaintEvent *e) override;
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;

private:
    struct Group {
        QString key, caption;
        QStringList fields;
    };
    int groupOf(int logical) const;
    int indexOf(const QString &key) const;
    void regroup();
    void repaintCaptions();
    QList<Group> m_groups;
    QList<QMetaObject::Connection> m_modelLinks;
};

// The grid's group header. Framework grids have one from the start; a plain
// header is replaced, keeping its sections' order, sizes and hiding (make
// connections to the header after this).
TGroupHeader *groupHeader(QTableView *grid);

} // namespace modista

#include "PickList.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>

namespace modista {

namespace {

std::function<void(TBaseQryForm &)> &pickDriver()
{
    static std::function<void(TBaseQryForm &)> d;
    return d;
}

} // namespace

QAction *addPickButton(QLineEdit *edit, const QString &name, const QString &tip)
{
    // an action in a line edit shows only its icon
    QPixmap dots(16, 16);
    dots.fill(Qt::transparent);
    {
        QPainter p(&dots);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x1f, 0x5f, 0xa8));
        for (int i = 0; i < 3; ++i)
            p.drawEllipse(QPointF(3.5 + i * 4.5, 11), 1.6, 1.6);
    }
    QAction *a = edit->addAction(QIcon(dots), QLineEdit::TrailingPosition);
    a->setObjectName(name);
    a->setText(QStringLiteral("…"));
    a->setToolTip(tip);
    return a;
}

bool runPickList(TBaseQryForm &list)
{
    if (pickDriver()) {
        list.Picked = false;
        pickDriver()(list);
        return list.Picked;
    }
    // a dialog of its own, over the window that asked for it
    list.resize(980, 560);
    if (QWidget *owner = QApplication::activeWindow())
        list.move(owner->geometry().center() - QPoint(list.width() / 2, list.height() / 2));
    return list.execPick();
}

void setPickListDriver(std::function<void(TBaseQryForm &)> driver)
{
    pickDriver() = std::move(driver);
}

QVariant rowField(const QVariantMap &row, const QString &field)
{
    for (auto it = row.constBegin(); it != row.constEnd(); ++it)
        if (it.key().compare(field, Qt::CaseInsensitive) == 0)
            return it.value();
    return {};
}

} // namespace modista

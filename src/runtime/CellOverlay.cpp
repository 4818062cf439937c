/*
 * Paints a share as a translucent bar (alpha 90) inset 1 px sideways and 3 px vertically; share is
 * clamped to 0–1, and a zero-width bar draws nothing.
 */
#include "CellOverlay.h"

#include <QColor>
#include <QPainter>
#include <QRect>

#include <algorithm>

namespace modista {

void paintShareBar(QPainter *painter, const QRect &cell, double share, const QColor &fill)
{
    share = std::clamp(share, 0.0, 1.0);
    QRect bar = cell.adjusted(1, 3, -1, -3);
    bar.setWidth(int(bar.width() * share));
    if (bar.width() <= 0)
        return;
    QColor seeThrough = fill;
    seeThrough.setAlpha(90);
    painter->fillRect(bar, seeThrough);
}

} // namespace modista

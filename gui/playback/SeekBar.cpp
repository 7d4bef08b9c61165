/*
 * Turns a left click, or a drag with the left button held, into a seekRequested signal carrying
 * the second under the pointer. secondAt maps a point to the bar's range, and seekTo emits only
 * while the bar is enabled and its range is not empty.
 */
#include "gui/playback/SeekBar.h"

#include <QMouseEvent>

#include <algorithm>

namespace vireo::gui {

SeekBar::SeekBar(QWidget *parent) : QProgressBar(parent)
{
    setCursor(Qt::PointingHandCursor);
    setToolTip(QStringLiteral("クリックした位置から再生します"));
}

int SeekBar::secondAt(int x) const
{
    const int span = maximum() - minimum();
    // With an empty or inverted range, or a zero-width bar, there is nothing to pick and the
    // division would fail, so the minimum comes back.
    if (span <= 0 || width() <= 0)
        return minimum();
    // The fraction is clamped so a drag past either end gives the first or last second, and it is
    // rounded to the nearest second: with range 0..200 and width 400, x=101 gives
    // 0.2525*200+0.5=51.0, so 51.
    const double at = std::clamp(double(x) / width(), 0.0, 1.0);
    return minimum() + int(at * span + 0.5);
}

void SeekBar::seekTo(int x)
{
    if (isEnabled() && maximum() > minimum())
        emit seekRequested(secondAt(x));
}

void SeekBar::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        seekTo(int(event->position().x()));
        event->accept();
        return;
    }
    QProgressBar::mousePressEvent(event);
}

void SeekBar::mouseMoveEvent(QMouseEvent *event)
{
    // A move event reports no single button(), so the held buttons() decide whether this is a
    // drag.
    if (event->buttons() & Qt::LeftButton) {
        seekTo(int(event->position().x()));
        event->accept();
        return;
    }
    QProgressBar::mouseMoveEvent(event);
}

} // namespace vireo::gui

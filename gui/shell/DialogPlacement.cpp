/*
 * Centres a dialog over a window, then clamps it onto that window's screen.
 */
#include "gui/shell/DialogPlacement.h"

#include <QLayout>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace vireo::gui {

void placeOverWindow(QWidget *dialog, const QWidget *window)
{
    if (!dialog)
        return;
    dialog->ensurePolished();
    if (QLayout *lay = dialog->layout())
        lay->activate();
    if (!dialog->testAttribute(Qt::WA_Resized))
        dialog->adjustSize();
    const QRect over = window ? window->frameGeometry() : QRect();
    const QScreen *screen = window ? window->screen() : dialog->screen();
    const QRect avail = screen ? screen->availableGeometry() : QRect();
    // Before the first show the frame may be unknown, so the larger of the frame size and the
    // widget size is used.
    const QSize size = dialog->frameGeometry().size().expandedTo(dialog->size());
    QPoint at = over.isValid() ? over.center() - QPoint(size.width() / 2, size.height() / 2) : dialog->pos();
    if (avail.isValid()) {
        // Example: on a screen 1920 px wide, a 600 px dialog that would start at x = -200 moves to
        // 0, and the largest x is 1320. A dialog wider than the screen stays at the left edge.
        at.setX(std::clamp(at.x(), avail.left(), std::max(avail.left(), avail.right() + 1 - size.width())));
        at.setY(std::clamp(at.y(), avail.top(), std::max(avail.top(), avail.bottom() + 1 - size.height())));
    }
    dialog->move(at);
}

} // namespace vireo::gui

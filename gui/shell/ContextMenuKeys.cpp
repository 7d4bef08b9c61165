/*
 * Gives an item view keyboard access to its context menu. The constructor names the menu and the
 * view for assistive technology and filters the view's events. The Menu key alone, Shift+F10, or
 * the window system's keyboard context-menu event each lead to openAtCurrent. openAtCurrent
 * scrolls the current row into view and opens the menu at anchorIn's point, through the caller's
 * open function or directly. popupFromKeyboard then makes the first usable entry active.
 */
#include "gui/shell/ContextMenuKeys.h"

#include <QAbstractItemView>
#include <QAction>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>

namespace vireo::gui {

// The view is the parent, so this filter is deleted with the view.
ContextMenuKeys::ContextMenuKeys(QAbstractItemView *view, QMenu *menu, const QString &menuName,
                                 std::function<void(QPoint)> open)
    : QObject(view), m_view(view), m_menu(menu), m_open(std::move(open))
{
    menu->setAccessibleName(menuName);
    if (menu->title().isEmpty())
        menu->setTitle(menuName);
    // Said by a screen reader with the view's name: there is a menu, and how to reach it.
    if (view->accessibleDescription().isEmpty())
        view->setAccessibleDescription(QStringLiteral("%1（Shift+F10 またはメニューキー）").arg(menuName));
    view->installEventFilter(this);
}

QPoint ContextMenuKeys::anchorIn(const QAbstractItemView *view)
{
    const QModelIndex current = view->currentIndex();
    QRect row = current.isValid() ? view->visualRect(current) : QRect();
    // With no current row, or a row scrolled out of sight, the point falls back to (4, 4), near
    // the viewport's top-left corner.
    if (!row.isValid() || !view->viewport()->rect().intersects(row))
        return QPoint(4, 4);
    // Example: a row whose rect starts at x = -10 with centre y 30 gives (4, 32); clamping the
    // left edge to 0 keeps the point inside the viewport.
    return QPoint(std::max(row.left(), 0) + 4, row.center().y() + 2);
}

void ContextMenuKeys::openAtCurrent()
{
    // Scrolling first puts the current row inside the viewport, so anchorIn finds it instead of
    // falling back to the corner.
    if (const QModelIndex current = m_view->currentIndex(); current.isValid())
        m_view->scrollTo(current);
    const QPoint at = anchorIn(m_view);
    if (m_open)
        m_open(at);
    else
        m_menu->popup(m_view->viewport()->mapToGlobal(at));
    // Runs after either branch: it pops the menu only if open did not, then activates the first
    // usable entry.
    popupFromKeyboard(m_menu, m_view, at);
}

bool ContextMenuKeys::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_view)
        return QObject::eventFilter(watched, event);
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // The keypad bit is dropped so that it alone does not stop a match.
        const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
        if ((key->key() == Qt::Key_Menu && mods == Qt::NoModifier)
            || (key->key() == Qt::Key_F10 && mods == Qt::ShiftModifier)) {
            openAtCurrent();
            return true;
        }
    } else if (event->type() == QEvent::ContextMenu
               && static_cast<QContextMenuEvent *>(event)->reason() == QContextMenuEvent::Keyboard) {
        // The window system's own menu-key event (X11 sends one after the key).
        if (!m_menu->isVisible())
            openAtCurrent();
        // The event is consumed even when the menu is already open, so a key press that opened it
        // is not followed by a second opening.
        return true;
    }
    return QObject::eventFilter(watched, event);
}

void popupFromKeyboard(QMenu *menu, QAbstractItemView *view, QPoint pos)
{
    if (!menu->isVisible())
        menu->popup(view->viewport()->mapToGlobal(pos));
    // Disabled, hidden and separator entries are skipped; if none is left, no entry is made
    // active.
    for (QAction *a : menu->actions())
        if (a->isEnabled() && a->isVisible() && !a->isSeparator()) {
            menu->setActiveAction(a);
            break;
        }
}

} // namespace vireo::gui

#pragma once
// A list's or tree's context menu from the keyboard: the Menu key and
// Shift+F10 open it at the current row (the top of the list when none is
// current), with its first enabled entry active, so the arrow keys and a
// screen reader start there. The menu is named for assistive technology.
#include <QObject>
#include <QPoint>

#include <functional>

class QAbstractItemView;
class QMenu;

namespace vireo::gui {

class ContextMenuKeys : public QObject {
    Q_OBJECT
public:
    // open is called with the point (in the view's viewport) where the menu
    // belongs; it pops the menu there (after choosing what it acts on).
    // Without open, the menu pops up itself.
    ContextMenuKeys(QAbstractItemView *view, QMenu *menu, const QString &menuName,
                    std::function<void(QPoint)> open = {});

    // Where the menu opens for the keyboard: the current row's left edge,
    // just below its middle, in viewport coordinates.
    static QPoint anchorIn(const QAbstractItemView *view);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void openAtCurrent();

    QAbstractItemView *m_view;
    QMenu *m_menu;
    std::function<void(QPoint)> m_open;
};

// Pops `menu` at `pos` of `view`'s viewport and makes its first enabled
// entry active (as a keyboard user expects the menu to start).
void popupFromKeyboard(QMenu *menu, QAbstractItemView *view, QPoint pos);

} // namespace vireo::gui

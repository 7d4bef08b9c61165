#pragma once
// What a user's mouse does to menus, toolbars and windows, through the real
// widgets: a click on a menu title opens its QMenu, a click on an entry runs
// it (or opens its submenu), a right click opens a context menu, a click on
// a toolbar button presses it. Commands that open a modal window block until
// it closes, as they do for the user: whenModal() looks at such a window
// while it is up and closes it.
#include <QPoint>
#include <QString>

#include <functional>

class QAction;
class QMainWindow;
class QMenu;
class QToolBar;
class QWidget;

namespace vireo::gui::test {

// The menu of the menu bar's title (clicked open), or null.
QMenu *openMenuBarMenu(QMainWindow *window, const QString &title);
// The popup menu on top, once one shows (waits up to a second), or null.
QMenu *shownPopup();
// Clicks an entry of an open menu. An entry with a submenu opens it and
// returns the submenu; any other entry runs (the menus close) and returns null.
QMenu *clickEntry(QMenu *menu, QAction *entry);
// Closes every open popup menu, as Escape does.
void closePopups();
// A right click at pos (widget coordinates): the press, the release and the
// context-menu event a window system sends.
void rightClick(QWidget *widget, QPoint pos);
// Clicks the toolbar's button for the action.
void clickToolbarButton(QToolBar *bar, QAction *action);
// Types text into a widget a character at a time, as an input method
// delivers it (QTest::keyClicks takes Latin-1 only).
void typeText(QWidget *widget, const QString &text);

// Runs `act`; the first modal window that opens while it runs (or, with
// popup set, the first popup menu that was not open before) is handed to
// `look`, then closed as Escape closes it unless `look` closed it. Returns
// whether one opened.
bool whenModal(const std::function<void()> &act, const std::function<void(QWidget *)> &look, bool popup = false);
// A window that opens beside the main window (not modal, not a popup) when
// `act` runs: waits up to a second for it and returns it, or null.
QWidget *newWindowAfter(const std::function<void()> &act);

// Runs the test object on an offscreen screen of that size (the offscreen
// platform's own is 800 × 600), for windows and dialogs placed on a desktop
// of a real size. Call before the QApplication exists.
void useOffscreenScreen(int width, int height);

} // namespace vireo::gui::test

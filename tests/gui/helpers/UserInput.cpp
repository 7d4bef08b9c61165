/*
 * Drives menus, toolbars and windows with synthesized mouse and key events, then runs the event
 * loop in short QTest::qWait steps until the expected widget shows or a time limit passes. On a
 * timeout the helpers return null or false instead of failing the test. whenModal depends on its
 * QTimer firing inside the nested event loop a modal dialog's exec runs, so it sees the dialog
 * while act is still blocked. useOffscreenScreen only changes the environment and works only
 * before the QApplication is created.
 */
#include "tests/gui/helpers/UserInput.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QSet>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

namespace vireo::gui::test {

QMenu *shownPopup()
{
    QElapsedTimer clock;
    clock.start();
    // Checks every 5 ms, for up to one second, for an active popup that is a visible QMenu.
    while (clock.elapsed() < 1000) {
        if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget()); menu && menu->isVisible())
            return menu;
        QTest::qWait(5);
    }
    return nullptr;
}

QMenu *openMenuBarMenu(QMainWindow *window, const QString &title)
{
    QMenuBar *bar = window->menuBar();
    for (QAction *a : bar->actions()) {
        // Only the first action whose text matches and that has a menu is clicked.
        if (a->text() != title || !a->menu())
            continue;
        const QRect r = bar->actionGeometry(a);
        if (!r.isValid())
            return nullptr;
        QTest::mouseClick(bar, Qt::LeftButton, {}, r.center());
        QMenu *menu = shownPopup();
        // Null when the popup that showed belongs to another menu.
        return menu == a->menu() ? menu : nullptr;
    }
    return nullptr;
}

QMenu *clickEntry(QMenu *menu, QAction *entry)
{
    const QRect r = menu->actionGeometry(entry);
    if (!r.isValid())
        return nullptr;
    // The mouse is moved onto the entry before the click, then the function waits up to a second
    // for the submenu to become visible.
    if (QMenu *sub = entry->menu()) {
        QTest::mouseMove(menu, r.center());
        QTest::mouseClick(menu, Qt::LeftButton, {}, r.center());
        QElapsedTimer clock;
        clock.start();
        while (!sub->isVisible() && clock.elapsed() < 1000)
            QTest::qWait(5);
        return sub->isVisible() ? sub : nullptr;
    }
    QTest::mouseMove(menu, r.center());
    QTest::mouseClick(menu, Qt::LeftButton, {}, r.center());
    return nullptr;
}

void closePopups()
{
    // Closing the top popup exposes the one beneath it, so the loop runs until none is active.
    while (QWidget *popup = QApplication::activePopupWidget())
        popup->close();
}

void rightClick(QWidget *widget, QPoint pos)
{
    QTest::mousePress(widget, Qt::RightButton, {}, pos);
    QTest::mouseRelease(widget, Qt::RightButton, {}, pos);
    if (QApplication::activePopupWidget())
        return; // the press opened a menu already (a tree's own handler)
    // Otherwise the context-menu event is sent directly, with the global position mapped from pos.
    QContextMenuEvent event(QContextMenuEvent::Mouse, pos, widget->mapToGlobal(pos));
    QApplication::sendEvent(widget, &event);
}

void clickToolbarButton(QToolBar *bar, QAction *action)
{
    QWidget *button = bar->widgetForAction(action);
    // An action with no button on this toolbar clicks nothing.
    if (!button)
        return;
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
}

bool whenModal(const std::function<void()> &act, const std::function<void(QWidget *)> &look, bool popup)
{
    bool seen = false;
    QTimer poll;
    QPointer<QWidget> handled;
    // A window that was already active before act is never taken, and handled keeps the same
    // window from being handled twice.
    const QPointer<QWidget> before = popup ? QApplication::activePopupWidget() : QApplication::activeModalWidget();
    // Runs on every poll tick, including ticks inside a modal dialog's nested event loop while act
    // is blocked.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget *w = popup ? QApplication::activePopupWidget() : QApplication::activeModalWidget();
        if (!w || !w->isVisible() || w == handled || w == before)
            return;
        handled = w;
        seen = true;
        poll.stop();
        look(w);
        // handled is a QPointer, so it is null when look deleted the window, and then nothing is
        // closed.
        if (handled && handled->isVisible()) {
            if (auto *dialog = qobject_cast<QDialog *>(handled.data()))
                dialog->reject();
            else
                handled->close();
        }
    });
    poll.start(10);
    act();
    // A window that opens without blocking (a popup from a press) is looked
    // at here, after act returned.
    QElapsedTimer clock;
    clock.start();
    // Polling continues for up to 300 ms after act returns; the timer is stopped before the locals
    // it captures go out of scope.
    while (!seen && clock.elapsed() < 300)
        QTest::qWait(10);
    poll.stop();
    return seen;
}

void useOffscreenScreen(int width, int height)
{
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    // Does nothing on any platform other than offscreen.
    if (platform != "offscreen")
        return;
    // The file name carries the size, e.g. 1920 by 1080 gives "vireo-offscreen-1920x1080.json" in
    // the temp folder.
    const QString config = QDir::temp().filePath(QStringLiteral("vireo-offscreen-%1x%2.json").arg(width).arg(height));
    QFile f(config);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    f.write(QStringLiteral("{\"screens\": [{\"name\": \"desk\", \"x\": 0, \"y\": 0, \"width\": %1, "
                           "\"height\": %2, \"logicalDpi\": 96, \"logicalBaseDpi\": 96, \"dpr\": 1}]}")
                .arg(width)
                .arg(height)
                .toUtf8());
    f.close();
    // The platform string now points at the config file; this only takes effect when the
    // QApplication is created afterward.
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(config));
}

QWidget *newWindowAfter(const std::function<void()> &act)
{
    // Snapshot of the top-level windows already visible, so that only a new one is returned.
    QSet<QWidget *> before;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible())
            before.insert(w);
    act();
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 1000) {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible() && !before.contains(w) && !qobject_cast<QMenu *>(w) && !w->inherits("QTipLabel"))
                return w;
        QTest::qWait(10);
    }
    return nullptr;
}

void typeText(QWidget *widget, const QString &text)
{
    for (const QChar c : text) {
        // Each character is sent with Key_unknown and the character as the event text, so the
        // widget takes it from the event's text rather than from a key code.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &release);
    }
}

} // namespace vireo::gui::test

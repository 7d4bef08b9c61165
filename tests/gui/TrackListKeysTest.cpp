// The track list's keys and its play commands over the desktop's opener:
// the context menu's shortcuts answer while the list has the focus (Ctrl+C
// puts the files, not a cell, on the clipboard), and a play command whose
// opener is missing or fails says what to install and offers the built-in
// player for the same tracks.
#include "core/playback/PlayListPlayer.h"
#include "gui/app/AppServices.h"
#include "gui/app/VireoMainForm.h"
#include "gui/fileops/CopyTab.h"
#include "gui/fileops/FileOpsCommands.h"
#include "gui/playback/PlaybackServices.h"
#include "gui/shell/TrackAreaWidgets.h"
#include "gui/shell/TreePanelWidgets.h"
#include "tests/gui/helpers/GuiFixture.h"
#include "tests/gui/helpers/UserInput.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTreeView>
#include <QtTest>

using namespace vireo;
using namespace vireo::gui;
using namespace vireo::gui::test;

namespace {

// An xdg-open of the test's own on PATH: it keeps the playlist it was given
// and ends with `status` (3 is xdg-open's "no method available").
void fakeOpener(const QString &folder, const QString &record, int status)
{
    const QString script = folder + "/xdg-open";
    vireo::test::writeFile(script, QStringLiteral("#!/bin/sh\n/bin/cat \"$1\" > '%1'\n%2exit %3\n")
                                       .arg(record, status ? QStringLiteral("echo \"xdg-open: no method available for opening '$1'\" >&2\n") : QString())
                                       .arg(status)
                                       .toUtf8());
    QFile::setPermissions(script, QFile::permissions(script) | QFileDevice::ExeOwner);
}

void focusList(TVireoMainForm &form)
{
    QApplication::setActiveWindow(&form);
    QTableView *list = form.trackArea().ListView_MAIN;
    list->setFocus();
    QTRY_VERIFY(list->hasFocus());
}

} // namespace

class TrackListKeysTest : public QObject {
    Q_OBJECT

    QByteArray m_path;

private slots:
    void initTestCase()
    {
        m_path = qgetenv("PATH");
        qputenv("VIREO_AUDIO_SINK", "fakesink sync=true");
    }
    void cleanup() { qputenv("PATH", m_path); }

    void shortcutsAnswerWhileTheListHasTheFocus()
    {
        QTemporaryDir bin;
        GuiFixture fx;
        const QString played = fx.programFolder() + "played.m3u";
        fakeOpener(bin.path(), played, 0);
        qputenv("PATH", QFile::encodeName(bin.path()) + ':' + m_path);
        TVireoMainForm &form = fx.start();
        WindowParts w = parts(form);
        w.menus.showAll->trigger();
        QTableView *list = w.area.ListView_MAIN;
        list->selectRow(2);
        focusList(form);
        const QString third = form.services().store() ? list->model()->index(2, 5).data().toString() : QString();

        // Ctrl+P: the selected track to the player (the desktop's opener here).
        QTest::keyClick(list, Qt::Key_P, Qt::ControlModifier);
        QTRY_VERIFY(QFileInfo(played).size() > 0);
        QCOMPARE(vireo::test::readFile(played).count(".mp3"), 1);
        QFile::remove(played);
        // Ctrl+Alt+A: every row.
        QTest::keyClick(list, Qt::Key_A, Qt::ControlModifier | Qt::AltModifier);
        QTRY_VERIFY(QFileInfo(played).size() > 0);
        QCOMPARE(vireo::test::readFile(played).count(".mp3"), list->model()->rowCount());
        // Ctrl+L: handed to a running player; none answers here, which is said
        // (with the built-in player offered; "No" leaves it).
        QSignalSpy added(w.area.ctxAddToPlayList, &QAction::triggered);
        QString told;
        QVERIFY(whenModal([&] { QTest::keyClick(list, Qt::Key_L, Qt::ControlModifier); },
                          [&](QWidget *box) {
                              auto *m = qobject_cast<QMessageBox *>(box);
                              QVERIFY(m);
                              told = m->text();
                              QTest::mouseClick(m->button(QMessageBox::No), Qt::LeftButton);
                          }));
        QCOMPARE(added.size(), 1);
        QVERIFY2(told.contains(QStringLiteral("追加できませんでした")), qPrintable(told));
        focusList(form);
        // Ctrl+Alt+C: the selection to the copy list.
        QTest::keyClick(list, Qt::Key_C, Qt::ControlModifier | Qt::AltModifier);
        QCOMPARE(form.fileOps().tab().findChild<QTreeView *>("ListView_Select")->model()->rowCount(), 1);
        // Ctrl+C: the selected file, not the text of a cell.
        QApplication::clipboard()->clear();
        QTest::keyClick(list, Qt::Key_C, Qt::ControlModifier);
        const QMimeData *copied = QApplication::clipboard()->mimeData();
        QVERIFY(copied && copied->hasUrls());
        QCOMPARE(copied->urls().size(), 1);
        QVERIFY(copied->urls().first().toLocalFile().endsWith(".mp3"));
        QVERIFY(copied->text() != third);
    }

    // The context menus of the track list and the trees open from the
    // keyboard at the current row, named for assistive technology, with
    // their first entry active so the arrow keys and Enter work at once.
    void contextMenusOpenFromTheKeyboard_data()
    {
        QTest::addColumn<int>("view"); // 0 track list, 1 artist tree, 2 album tree
        QTest::addColumn<int>("how");  // 0 Menu key, 1 Shift+F10, 2 the window system's menu event
        const char *views[] = {"track list", "artist tree", "album tree"};
        const char *hows[] = {"Menu key", "Shift+F10", "keyboard menu event"};
        for (int v = 0; v < 3; ++v)
            for (int h = 0; h < 3; ++h)
                QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(views[v], hows[h]))) << v << h;
    }
    void contextMenusOpenFromTheKeyboard()
    {
        QFETCH(int, view);
        QFETCH(int, how);
        GuiFixture fx;
        TVireoMainForm &form = fx.start();
        WindowParts w = parts(form);
        QAbstractItemView *target = nullptr;
        QMenu *expected = nullptr;
        if (view == 0) {
            w.menus.showAll->trigger();
            target = w.area.ListView_MAIN;
            expected = w.area.trackMenu;
        } else {
            if (view == 2)
                w.tree.PageControl1->setCurrentIndex(TreePanelWidgets::AlbumPage);
            target = view == 1 ? w.tree.TreeView_Artist : w.tree.TreeView_Album;
            expected = w.tree.treeMenu;
        }
        QVERIFY(target->model()->rowCount() > 2);
        target->setCurrentIndex(target->model()->index(2, view == 0 ? 5 : 0));
        QApplication::setActiveWindow(&form);
        target->setFocus();
        QTRY_VERIFY(target->hasFocus());
        if (how == 0) {
            QTest::keyClick(target, Qt::Key_Menu);
        } else if (how == 1) {
            QTest::keyClick(target, Qt::Key_F10, Qt::ShiftModifier);
        } else {
            QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(1, 1), target->mapToGlobal(QPoint(1, 1)));
            QApplication::sendEvent(target, &event);
        }
        QMenu *menu = shownPopup();
        QCOMPARE(menu, expected);
        // At the current row, not where the pointer happens to be.
        const QRect row = target->visualRect(target->currentIndex());
        const QPoint rowOnScreen = target->viewport()->mapToGlobal(row.topLeft());
        QVERIFY2(qAbs(menu->pos().y() - rowOnScreen.y()) <= row.height() + 2,
                 qPrintable(QStringLiteral("menu at %1, row at %2").arg(menu->pos().y()).arg(rowOnScreen.y())));
        QAction *firstEnabled = nullptr;
        for (QAction *a : menu->actions())
            if (!firstEnabled && a->isEnabled() && !a->isSeparator())
                firstEnabled = a;
        QVERIFY(firstEnabled);
        QCOMPARE(menu->activeAction(), firstEnabled);
        // Assistive technology finds a named popup menu with its entries.
        QAccessibleInterface *acc = QAccessible::queryAccessibleInterface(menu);
        QVERIFY(acc);
        QCOMPARE(acc->role(), QAccessible::PopupMenu);
        QVERIFY(!acc->text(QAccessible::Name).isEmpty());
        QVERIFY(acc->childCount() >= 4);
        QCOMPARE(acc->child(0)->text(QAccessible::Name), menu->actions().first()->text().remove(u'&'));
        QVERIFY(target->accessibleDescription().contains(QStringLiteral("Shift+F10")));
        // One menu: the key opened it once, and Escape closes it.
        QTest::keyClick(menu, Qt::Key_Escape);
        QTRY_VERIFY(!menu->isVisible());
        QVERIFY(!QApplication::activePopupWidget());
    }

    void missingOrFailingOpenerIsToldAndTheBuiltInPlayerOffered()
    {
        QTemporaryDir bin;
        GuiFixture fx;
        const QString played = fx.programFolder() + "played.m3u";
        TVireoMainForm &form = fx.start();
        WindowParts w = parts(form);
        w.menus.showAll->trigger();
        PlayListPlayer &builtIn = form.services().playback()->playList();

        // No opener at all: the package to install is named; "No" leaves it.
        qputenv("PATH", QFile::encodeName(bin.path()));
        QString told;
        QVERIFY(whenModal([&] { form.playerBar().allPlay->trigger(); },
                          [&](QWidget *box) {
                              auto *m = qobject_cast<QMessageBox *>(box);
                              QVERIFY(m);
                              told = m->text();
                              QTest::mouseClick(m->button(QMessageBox::No), Qt::LeftButton);
                          }));
        QVERIFY2(told.contains("xdg-utils") && told.contains("xdg-open"), qPrintable(told));
        QVERIFY2(told.contains(QStringLiteral("内蔵プレイヤー")), qPrintable(told));
        QVERIFY(builtIn.rows().isEmpty());

        // An opener that finds no program for playlists: what is wrong and
        // what to do are said in Japanese (the opener's own words go to the
        // log only), and "Yes" plays the same tracks in the built-in player.
        fakeOpener(bin.path(), played, 3);
        QVERIFY(whenModal([&] { form.playerBar().allPlay->trigger(); },
                          [&](QWidget *box) {
                              auto *m = qobject_cast<QMessageBox *>(box);
                              QVERIFY(m);
                              told = m->text();
                              QTest::mouseClick(m->button(QMessageBox::Yes), Qt::LeftButton);
                          }));
        QVERIFY2(told.contains(QStringLiteral("開くアプリケーションが設定されていません")), qPrintable(told));
        QVERIFY2(!told.contains("no method available"), qPrintable(told));
        QCOMPARE(int(builtIn.rows().size()), w.area.ListView_MAIN->model()->rowCount());
        QCOMPARE(builtIn.playingMark(), 0);
        QVERIFY(w.layout.lowerPanelOpen());
        builtIn.stop();

        // An opener that works says nothing.
        fakeOpener(bin.path(), played, 0);
        QVERIFY(!whenModal([&] { form.playerBar().allPlay->trigger(); }, [](QWidget *) {}));
        QTRY_VERIFY(QFileInfo(played).size() > 0);
    }
};

int main(int argc, char **argv)
{
    useOffscreenScreen(1280, 900);
    QApplication app(argc, argv);
    QTEST_SET_MAIN_SOURCE_PATH
    TrackListKeysTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "TrackListKeysTest.moc"

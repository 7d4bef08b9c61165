// The file commands in the main window over real MP3 files: the ordered copy
// from the track list into the copy tab and on to a folder, the clipboard
// after "ファイルコピー ", "ファイル削除" into a Trash in a test data home,
// a drag out of the track list and a drop of files onto the artist tree.
#include "core/fileops/ShellHelpers.h"
#include "core/library/LibraryStore.h"
#include "core/library/TrackRecord.h"
#include "core/playback/PlayListPlayer.h"
#include "core/views/LibraryViews.h"
#include "gui/app/AppServices.h"
#include "gui/app/VireoMainForm.h"
#include "gui/fileops/CopyTab.h"
#include "gui/fileops/CopyTabController.h"
#include "gui/fileops/FileOpsCommands.h"
#include "gui/playback/PlaybackServices.h"
#include "gui/shell/DragAndDrop.h"
#include "gui/shell/LowerPanelWidgets.h"
#include "tests/gui/helpers/FakePrompts.h"
#include "tests/gui/helpers/GuiFixture.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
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

// Selects the given rows of the track list (display positions).
void selectRows(QTableView *list, const QList<int> &rows)
{
    // Clears first so earlier selections do not carry over; rows are added in the order given,
    // which lets callers pass a click order that differs from display order.
    list->clearSelection();
    for (int r : rows)
        list->selectionModel()->select(list->model()->index(r, 0),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

// Looks the path up through the browse table by display row, and returns an empty string when no
// track sits at that row.
QString pathOfRow(TVireoMainForm &form, int row)
{
    const TID3ListItem *t = form.services().browse().table().track(row);
    return t ? t->FileName : QString();
}

// Distinct file names, so a copy of any rows into one folder never collides.
QList<Song> songs()
{
    // Five tracks under three artists. Gamma has only g1, so moving that track away leaves Gamma
    // with nothing.
    return {
        {QStringLiteral("Alpha/First/a1.mp3"), QStringLiteral("Alpha"), QStringLiteral("First"),
         QStringLiteral("Morning"), 1, 20},
        {QStringLiteral("Alpha/First/a2.mp3"), QStringLiteral("Alpha"), QStringLiteral("First"),
         QStringLiteral("Noon"), 2, 30},
        {QStringLiteral("Beta/Only/b1.mp3"), QStringLiteral("Beta"), QStringLiteral("Only"),
         QStringLiteral("Zebra"), 1, 40},
        {QStringLiteral("Beta/Only/b2.mp3"), QStringLiteral("Beta"), QStringLiteral("Only"),
         QStringLiteral("Apple"), 2, 20},
        {QStringLiteral("Gamma/Live/g1.mp3"), QStringLiteral("Gamma"), QStringLiteral("Live"),
         QStringLiteral("Encore"), 1, 20},
    };
}

// Finds a top-level node by the first space-separated word of its text, so text after a space does
// not stop a match. It returns an invalid index when no node matches.
QModelIndex topLevelNamed(QAbstractItemModel *model, const QString &text)
{
    for (int r = 0; r < model->rowCount(); ++r)
        if (model->index(r, 0).data().toString().section(u' ', 0, 0) == text)
            return model->index(r, 0);
    return {};
}

} // namespace

class FileOpsWindowTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // XDG_DATA_HOME must be set before any window starts, since the freedesktop Trash lives
        // under it in Trash/files.
        QVERIFY(m_dataHome.isValid());
        // The Trash of these tests lives here, never in the real home.
        qputenv("XDG_DATA_HOME", m_dataHome.path().toUtf8());
    }

    void orderedCopyFillsTheCopyTabAndCopiesInOrder()
    {
        FakePrompts prompts;
        GuiFixture fx(songs());
        TVireoMainForm &form = fx.start(&prompts);
        WindowParts w = parts(form);
        // The copy tab must be enabled, or the ordered copy has nowhere to go.
        QVERIFY(form.lowerPanel().PageControl_AD->isTabEnabled(LowerPanelWidgets::FileCopyPage));

        // showAll fills the track list with every song, so rows 0 to 4 all exist.
        w.menus.showAll->trigger();
        QTableView *list = w.area.ListView_MAIN;
        QVERIFY(list->model()->rowCount() >= 4);
        // The rows are picked as 3, 0, 2, so the check below can show that the copy list follows
        // display order instead.
        selectRows(list, {3, 0, 2});
        QVERIFY(w.area.ctxOrderedCopy->isEnabled());
        w.area.ctxOrderedCopy->trigger();

        CopyTabController &copy = form.fileOps().copyTab();
        QCOMPARE(copy.list().count(), 3);
        // Display order, not the order of the clicks.
        QCOMPARE(copy.list().paths(), (QStringList{pathOfRow(form, 0), pathOfRow(form, 2), pathOfRow(form, 3)}));
        // Captions number the entries from 1, so the third one reads 3.
        QCOMPARE(copy.list().at(2).caption, QStringLiteral("3"));

        QTemporaryDir target;
        CopyTab &tab = form.fileOps().tab();
        // Typing the target into the combo box updates the free-space label; a label ending in " /
        // 0MB" would mean no disk was found for that folder.
        tab.ComboBox2->setEditText(target.path());
        QVERIFY(!tab.LB_DiskFreeList->text().endsWith(QStringLiteral(" / 0MB")));
        QSignalSpy finished(&copy, &CopyTabController::copyFinished);
        tab.btnSelCopy->click();
        // waitForCopy blocks until the copy work is done, and QTRY then lets the queued finished
        // signal arrive through the event loop.
        copy.waitForCopy();
        QTRY_COMPARE(finished.size(), 1);
        for (int i = 0; i < 3; ++i) {
            // Each copy keeps its source file name, which songs() keeps distinct.
            const QString copied = target.filePath(QFileInfo(copy.list().at(i).path()).fileName());
            QVERIFY2(QFileInfo::exists(copied), qPrintable(copied));
            QVERIFY(copy.list().at(i).copied);
        }
        QVERIFY(prompts.warned.isEmpty());
        QCOMPARE(prompts.informed.size(), 1); // "ファイルコピー終了"
        // Only the complete files are there: no temporary names left.
        QCOMPARE(QDir(target.path()).entryList(QDir::Files | QDir::Hidden).size(), 3);
    }

    void fileCopyPutsTheFormsFileManagersPaste()
    {
        GuiFixture fx(songs());
        TVireoMainForm &form = fx.start();
        WindowParts w = parts(form);
        w.menus.showAll->trigger();
        QTableView *list = w.area.ListView_MAIN;
        // Rows 1 and 4 are not adjacent, so only the selected tracks should reach the clipboard.
        selectRows(list, {1, 4});
        w.area.ctxFileCopy->trigger();
        // The clipboard is checked in three forms: local URLs, the GNOME copied-files list that
        // starts with "copy" and a plain-text list of paths.
        const QMimeData *data = QGuiApplication::clipboard()->mimeData();
        QVERIFY(data);
        const QStringList expected{pathOfRow(form, 1), pathOfRow(form, 4)};
        QCOMPARE(localPathsOf(data), expected);
        const QByteArray gnome = data->data(QStringLiteral("x-special/gnome-copied-files"));
        QVERIFY(gnome.startsWith("copy\n"));
        QVERIFY(gnome.contains(QUrl::fromLocalFile(expected[1]).toEncoded()));
        QCOMPARE(data->text(), plainTextPaths(expected));
    }

    void deleteMovesToTheTrashAndTheTrackLeaves()
    {
        FakePrompts prompts;
        GuiFixture fx(songs());
        TVireoMainForm &form = fx.start(&prompts);
        WindowParts w = parts(form);
        w.menus.showAll->trigger();
        QTableView *list = w.area.ListView_MAIN;
        const int rows = list->model()->rowCount();
        // Both paths are read before deleting, because row numbers shift once a track leaves the
        // list.
        const QString doomed = pathOfRow(form, 1);
        const QString kept = pathOfRow(form, 2);

        // The track is in the copy list too: it leaves it with the library.
        selectRows(list, {1});
        // Putting the track into the copy list first lets the test show that a deletion removes it
        // from there as well.
        w.area.ctxOrderedCopy->trigger();
        QCOMPARE(form.fileOps().copyTab().list().count(), 1);

        // No: nothing happens.
        prompts.answer = false;
        w.area.ctxDeleteFile->trigger();
        QCOMPARE(prompts.asked.size(), 1);
        QVERIFY(prompts.asked[0].contains(QFileInfo(doomed).fileName()));
        QVERIFY(QFileInfo::exists(doomed));
        QCOMPARE(list->model()->rowCount(), rows);

        prompts.answer = true;
        // The row is selected again before the second try, so the command acts on the same track.
        selectRows(list, {1});
        w.area.ctxDeleteFile->trigger();
        QVERIFY(!QFileInfo::exists(doomed));
        const QString trashed = m_dataHome.filePath(QStringLiteral("Trash/files/") + QFileInfo(doomed).fileName());
        // The Trash may rename a file on a name clash, so as a fallback the folder only has to
        // hold more than its . and .. entries.
        QVERIFY2(QFileInfo::exists(trashed) || QDir(m_dataHome.filePath(QStringLiteral("Trash/files"))).count() > 2,
                 qPrintable(trashed));
        QCOMPARE(list->model()->rowCount(), rows - 1);
        // The store forgets the track, and the copy list loses it together with the library.
        QVERIFY(!form.services().store()->findTrack(doomed));
        QCOMPARE(form.fileOps().copyTab().list().count(), 0);

        // A file the Trash refuses stays, in the list and on disk, and the user is told.
        form.fileOps().setTrash([](const QString &path) {
            return Result::failure(ErrorCode::Failed, path + QStringLiteral(": no trash on this file system"));
        });
        // The kept track's row is looked up again, because the deletion shifted the rows.
        const int keptRow = form.services().browse().table().rowOfTrack(form.services().store()->findTrack(kept));
        selectRows(list, {keptRow});
        w.area.ctxDeleteFile->trigger();
        QVERIFY(QFileInfo::exists(kept));
        QCOMPARE(list->model()->rowCount(), rows - 1);
        QVERIFY(form.services().store()->findTrack(kept));
        // The failure produces exactly one warning, and the row count stays at rows - 1 from the
        // earlier deletion.
        QCOMPARE(prompts.warned.size(), 1);
    }

    void dragFromTheTrackListOffersTheFilesAsACopy()
    {
        GuiFixture fx(songs());
        TVireoMainForm &form = fx.start();
        WindowParts w = parts(form);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        w.menus.showAll->trigger();
        QTableView *list = w.area.ListView_MAIN;
        QStringList dragged;
        // The drag runner stands in for a real drag loop, which would block the test. It records
        // the paths, deletes the mime data it receives and reports a copy.
        form.trackList().dragSource().setDragRunner([&](QMimeData *data) {
            dragged = localPathsOf(data);
            delete data;
            return Qt::CopyAction;
        });
        selectRows(list, {0});
        QWidget *vp = list->viewport();
        // The centre of column 2 in row 0, in viewport coordinates, as mouse events sent to the
        // viewport need.
        const QPoint p = list->visualRect(list->model()->index(0, 2)).center();
        // Sends synthetic mouse events straight to the viewport. A move names no button as the one
        // that changed, but still reports the held buttons.
        const auto send = [&](QEvent::Type type, QPoint at, Qt::MouseButtons held) {
            QMouseEvent e(type, QPointF(at), QPointF(vp->mapToGlobal(at)),
                          type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held, Qt::NoModifier);
            QApplication::sendEvent(vp, &e);
        };
        send(QEvent::MouseButtonPress, p, Qt::LeftButton);
        // The press records the point a drag would start from.
        QCOMPARE(form.trackList().dragSource().state().start, p);
        send(QEvent::MouseMove, p + QPoint(0, 9), Qt::LeftButton);
        // A move of 9 pixels starts no drag, while the next move of 10 does, so the threshold lies
        // between them.
        QVERIFY(dragged.isEmpty());
        send(QEvent::MouseMove, p + QPoint(0, 10), Qt::LeftButton);
        send(QEvent::MouseButtonRelease, p + QPoint(0, 10), Qt::NoButton);
        QCOMPARE(dragged, QStringList{pathOfRow(form, 0)});
        // The status bar reports the copy action that the runner returned.
        QCOMPARE(w.status.SpTBXLabelItem4->text(), QStringLiteral("Copied successfully"));
    }

    void dropOnAnArtistGivesTheFilesThatArtist()
    {
        FakePrompts prompts; // answers Yes; outlives the window
        GuiFixture fx(songs());
        TVireoMainForm &form = fx.start(&prompts);
        WindowParts w = parts(form);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QTreeView *tree = w.tree.TreeView_Artist;
        const QModelIndex beta = topLevelNamed(tree->model(), QStringLiteral("Beta"));
        QVERIFY(beta.isValid());
        // g1 is Gamma's only track, dropped from inside the music folder.
        const QString dropped = QDir(fx.musicFolder()).filePath(QStringLiteral("Gamma/Live/g1.mp3"));
        QVERIFY(QFileInfo::exists(dropped));

        // The unique_ptr keeps the mime data alive across the three events, which are only given
        // its raw pointer.
        std::unique_ptr<QMimeData> data(makeFileMimeData({dropped}));
        QWidget *vp = tree->viewport();
        const QPoint at = tree->visualRect(beta).center();
        // Enter, move and drop go to the viewport in the order a real drag delivers them. The move
        // is what makes the hovered artist current before the drop.
        QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(vp, &enter);
        QVERIFY(enter.isAccepted());
        QDragMoveEvent move(at, Qt::CopyAction | Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(vp, &move);
        QCOMPARE(tree->currentIndex().data().toString(), QStringLiteral("Beta"));
        QDropEvent drop(QPointF(at), Qt::CopyAction | Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(vp, &drop);

        // The fake prompt is asked whether to change the artist name, and it answers Yes.
        QCOMPARE(prompts.asked.value(0), QStringLiteral("アーティスト名を変更しますか？"));
        const TID3ListItem *t = form.services().store()->findTrack(dropped);
        QVERIFY(t);
        QCOMPARE(t->V2.Artist, QStringLiteral("Beta"));
        QCOMPARE(t->V2.Album, QStringLiteral("Live")); // an artist node leaves the album
        // The views follow: Beta is selected and lists the dropped track.
        QCOMPARE(tree->currentIndex().data().toString().section(u' ', 0, 0), QStringLiteral("Beta"));
        // Encore, the dropped track's entry in songs(), must now appear in column 5 of Beta's
        // track list.
        QVERIFY(columnTexts(w.area.ListView_MAIN->model(), 5).contains(QStringLiteral("Encore")));
        QVERIFY(w.status.SpTBXLabelItem4->text().startsWith(QStringLiteral("file(s) were copied.")));
        // Gamma has lost its only track, so its node is gone from the tree.
        QVERIFY(!topLevelNamed(tree->model(), QStringLiteral("Gamma")).isValid());
    }

    // The tree menu's "ALL PLAY" plays the tracks under the node the right
    // click chose; "ALL ADD" adds them; a double click in the copy list plays
    // the track list's selection (not the copy list's row).
    void treeAllPlayAndCopyListDoubleClick()
    {
        // Set in the environment before the fixture starts the form, so the playback it creates
        // sees this sink.
        qputenv("VIREO_AUDIO_SINK", "fakesink sync=true");
        GuiFixture fx(songs());
        // The ini value is written before start(), so the form has it from the moment it starts.
        fx.setIni(QStringLiteral("MP3Param"), QStringLiteral("Playdef"), QStringLiteral("2"));
        TVireoMainForm &form = fx.start();
        WindowParts w = parts(form);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QTreeView *tree = w.tree.TreeView_Artist;
        const QModelIndex beta = topLevelNamed(tree->model(), QStringLiteral("Beta"));
        QVERIFY(beta.isValid());
        const QPoint at = tree->visualRect(beta).center();
        // A right press on Beta chooses the node the tree menu acts on, and both actions must then
        // be enabled.
        QMouseEvent right(QEvent::MouseButtonPress, QPointF(at), QPointF(tree->viewport()->mapToGlobal(at)),
                          Qt::RightButton, Qt::RightButton, Qt::NoModifier);
        QApplication::sendEvent(tree->viewport(), &right);
        auto *allPlay = form.findChild<QAction *>(QStringLiteral("treeAllPlay"));
        auto *allAdd = form.findChild<QAction *>(QStringLiteral("treeAllAdd"));
        QVERIFY(allPlay && allPlay->isEnabled() && allAdd && allAdd->isEnabled());
        allPlay->trigger();
        PlayListPlayer &player = form.services().playback()->playList();
        QStringList played;
        // Only file names are compared, and they are sorted so the play order does not matter.
        for (const PlayListEntry &e : player.rows())
            played << QFileInfo(e.path).fileName();
        played.sort();
        QCOMPARE(played, (QStringList{QStringLiteral("b1.mp3"), QStringLiteral("b2.mp3")}));
        // "ALL ADD" with the built-in player chosen fills its play list as
        // "Add" does, without starting it anew.
        allAdd->trigger();
        // ALL ADD appends Beta's two tracks again after the two already playing, giving 4 rows.
        QCOMPARE(player.rows().size(), 4);
        // Stopped here so playback does not run on into the double-click steps.
        player.stop();

        QTableView *list = w.area.ListView_MAIN;
        // Rows 0 and 1 go into the copy list, and then the track list's selection narrows to row 1
        // alone.
        selectRows(list, {0, 1});
        w.area.ctxOrderedCopy->trigger();
        selectRows(list, {1});
        QTreeView *copyList = form.fileOps().tab().ListView_Select;
        // Emitting doubleClicked directly skips mouse handling. The player must then hold only
        // track-list row 1, not the copy list's first row, which is row 0.
        emit copyList->doubleClicked(copyList->model()->index(0, 0));
        QCOMPARE(player.rows().size(), 1);
        QCOMPARE(player.rows()[0].path, pathOfRow(form, 1));
        player.stop();
    }

private:
    // The data home for the Trash lives as long as the test object, so every test here shares one
    // Trash folder.
    QTemporaryDir m_dataHome;
};

QTEST_MAIN(FileOpsWindowTest)
#include "FileOpsWindowTest.moc"

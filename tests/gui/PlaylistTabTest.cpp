// The playlist tab and the playlist editor in the running main window: the
// tab lists the playlist folder, a playlist's tracks fill the track list,
// and the editor makes, saves and changes playlists beside the main window.
#include "core/library/LibraryStore.h"
#include "core/playlists/M3UFile.h"
#include "core/playlists/PlaylistTexts.h"
#include "core/views/LibraryViews.h"
#include "gui/app/AppServices.h"
#include "gui/app/VireoMainForm.h"
#include "gui/library/ScanController.h"
#include "gui/playlists/FavMakeForm.h"
#include "gui/playlists/PlaylistCommands.h"
#include "gui/playlists/PlaylistTabController.h"
#include "tests/gui/helpers/FakePrompts.h"
#include "tests/gui/helpers/GuiFixture.h"

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTreeView>
#include <QtTest>

using namespace vireo;
using namespace vireo::gui;
using namespace vireo::gui::test;

namespace {

// Holds one started main window whose playlist folder holds three files: mix.m3u with four lines,
// a near-empty x.M3U in the subfolder sub, and z.m3u8. The folder is set as FavDir before start()
// so that the tab and the editor read it.
struct PlaylistWindow {
    FakePrompts prompts; // outlives the window
    GuiFixture fx;
    // The playlist folder, with its trailing slash, so file names can be appended straight to it.
    QString lists;
    // Full path of mix.m3u; the editor's caption must show exactly this path once mix is loaded.
    QString mix;

    PlaylistWindow()
    {
        lists = fx.programFolder() + QStringLiteral("lists/");
        // The music folder relative to the playlist folder, so that two lines of mix.m3u are
        // relative paths resolved from the playlist's own folder, while the Alpha line is
        // absolute.
        const QString rel = QDir(lists).relativeFilePath(fx.musicFolder());
        mix = lists + QStringLiteral("mix.m3u");
        // The four lines, in order: Beta relative, a file that does not exist, Alpha absolute, and
        // Beta relative again. The tests expect these as rows with titles Zebra, empty, Morning,
        // Zebra, so order, the missing row and the duplicate all survive loading.
        vireo::test::writeFile(mix, (rel + QStringLiteral("/Beta/Only/01.mp3\r\nnot-here.mp3\r\n") +
                                     fx.musicFolder() + QStringLiteral("Alpha/First/01.mp3\r\n") + rel +
                                     QStringLiteral("/Beta/Only/01.mp3\r\n"))
                                        .toUtf8());
        // Upper-case extension in a subfolder: x.M3U is still expected as a tab caption. z.m3u8 is
        // not among the captions the tests expect.
        vireo::test::writeFile(lists + QStringLiteral("sub/x.M3U"), "#EXTM3U\r\n");
        vireo::test::writeFile(lists + QStringLiteral("z.m3u8"), "a.mp3\r\n");
        fx.setIni(QStringLiteral("MP3Param"), QStringLiteral("FavDir"), lists);
    }
    TVireoMainForm &start()
    {
        // Any yes/no prompt that start() raises is answered No.
        prompts.answer = false;
        return fx.start(&prompts);
    }
    // Linear search of the top-level rows in column 0. The -1 for an absent caption gives an
    // invalid index to whoever uses it.
    int rowOf(QTreeView *tree, const QString &caption)
    {
        for (int r = 0; r < tree->model()->rowCount(); ++r)
            if (tree->model()->index(r, 0).data().toString() == caption)
                return r;
        return -1;
    }

};

// Text of one column for every row of the editor's track list. Column 5 holds the title, the same
// column read from the main list.
QStringList editorColumn(TFavMakeForm &editor, int column)
{
    QStringList out;
    QAbstractItemModel *m = editor.ListView_Fav->model();
    for (int r = 0; r < m->rowCount(); ++r)
        out << m->index(r, column).data().toString();
    return out;
}

} // namespace

class PlaylistTabTest : public QObject {
    Q_OBJECT
private slots:
    void tabListsThePlaylistFolderAndShowsAPlaylist()
    {
        PlaylistWindow pw;
        TVireoMainForm &form = pw.start();
        WindowParts w = parts(form);
        QTreeView *tree = w.tree.TreeView_Fav;
        QVERIFY(tree);
        QCOMPARE(tree->objectName(), QStringLiteral("TreeView_Fav"));
        // Sorted because only which captions appear is checked, not their order. Exactly two: the
        // folder name sub is not a caption, and z.m3u8 is not listed.
        QStringList captions = topLevelTexts(tree->model());
        captions.sort();
        QCOMPARE(captions, QStringList({"mix.m3u", "x.M3U"}));

        // Showing a playlist must not add its tracks, not even the missing one, to the library
        // store.
        const qsizetype tracksBefore = form.services().store()->TrackCount();
        w.tree.PageControl1->setCurrentIndex(TreePanelWidgets::PlaylistPage);
        tree->setCurrentIndex(tree->model()->index(pw.rowOf(tree, "mix.m3u"), 0));
        QCOMPARE(form.services().browse().viewMode(), views::ViewMode::Playlists);
        QAbstractItemModel *list = w.area.ListView_MAIN->model();
        QCOMPARE(list->rowCount(), 4);
        // The playlist's order (the default sort keeps it), a missing row, a duplicate.
        QCOMPARE(columnTexts(list, 5), QStringList({"Zebra", "", "Morning", "Zebra"}));
        // Row 1 is not-here.mp3, so it is marked with the missing-row image.
        QCOMPARE(form.services().browse().table().imageIndex(1), views::kRowImageMissing);
        QCOMPARE(form.services().store()->TrackCount(), tracksBefore);
        QCOMPARE(w.area.TabControl1->count(), 0);

        // Another view, then a click on the same playlist shows it again.
        w.menus.showAll->trigger();
        QVERIFY(form.services().browse().viewMode() != views::ViewMode::Playlists);
        w.tree.PageControl1->setCurrentIndex(TreePanelWidgets::PlaylistPage);
        // The current index is unchanged after the other view, so setting it again would signal no
        // change. A real mouse click on the item is what must bring the playlist back.
        const QModelIndex at = tree->currentIndex();
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualRect(at).center());
        QCOMPARE(form.services().browse().viewMode(), views::ViewMode::Playlists);
        QCOMPARE(list->rowCount(), 4);
    }

    void aFolderNamedLikeAPlaylistIsNoPlaylist()
    {
        PlaylistWindow pw;
        TVireoMainForm &form = pw.start();
        PlaylistTabController &tab = form.playlists().tab();
        pw.prompts.warned.clear();
        // A directory whose name ends in .m3u.
        QDir().mkpath(pw.lists + QStringLiteral("folder.m3u"));
        tab.reload();
        // Still two, the same count as before the directory was made, and no warning is shown for
        // it.
        QCOMPARE(tab.files().Count(), 2);
        QVERIFY(pw.prompts.warned.isEmpty());
    }

    void editorMakesAndChangesPlaylists()
    {
        PlaylistWindow pw;
        TVireoMainForm &form = pw.start();
        WindowParts w = parts(form);
        TFavMakeForm &editor = form.playlists().editor();
        QVERIFY(!editor.isVisible());

        // "お気に入りに追加" with two rows of the whole library selected.
        w.menus.showAll->trigger();
        QTableView *main = w.area.ListView_MAIN;
        QVERIFY(main->model()->rowCount() >= 2);
        // Row 1 is selected before row 0, yet the editor receives them in table order (0 then 1).
        // The order of selection does not set the playlist's order.
        main->selectionModel()->select(main->model()->index(1, 0),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
        main->selectionModel()->select(main->model()->index(0, 0),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
        QVERIFY(w.area.ctxAddFavourite->isEnabled());
        w.area.ctxAddFavourite->trigger();
        QVERIFY(editor.isVisible());
        QVERIFY(form.isVisible());
        QCOMPARE(editor.windowTitle(), QStringLiteral("m3u作成～お気に入りの作成～"));
        // The file list shows the two playlists already in the folder.
        QCOMPARE(editor.ListBox_FavFile->count(), 2);
        const QStringList firstTwo = {columnTexts(main->model(), 5)[0], columnTexts(main->model(), 5)[1]};
        QCOMPARE(editorColumn(editor, 5), firstTwo);
        QVERIFY(editor.editor().modified());

        // Save as: the plain form; then 上書き保存: the Unicode form.
        pw.prompts.saveFile = pw.lists + QStringLiteral("新規.m3u");
        editor.saveAsAct->trigger();
        QVERIFY(pw.prompts.errors.isEmpty());
        const QByteArray plain = vireo::test::readFile(pw.prompts.saveFile);
        // "\xFF\xFE" is the UTF-16 little-endian byte-order mark. Save As writes without it,
        // ending each of the two rows with CRLF.
        QVERIFY(!plain.startsWith("\xFF\xFE"));
        QCOMPARE(plain.count("\r\n"), 2);
        QCOMPARE(editor.Label2->text(), QStringLiteral(" 編集中:") + pw.prompts.saveFile);
        // The saved file joins the file list and becomes its current item.
        QCOMPARE(editor.ListBox_FavFile->count(), 3);
        QCOMPARE(editor.ListBox_FavFile->currentItem()->text(), QStringLiteral("新規.m3u"));
        editor.ListView_Fav->selectRow(1);
        // Moves the selected second row up, so the two titles swap.
        editor.toolUp->trigger();
        QCOMPARE(editorColumn(editor, 5), QStringList({firstTwo[1], firstTwo[0]}));
        // btnSave rewrites the same file in the marked UTF-16 form and clears the modified flag.
        QTest::mouseClick(editor.btnSave, Qt::LeftButton);
        const QByteArray unicode = vireo::test::readFile(pw.prompts.saveFile);
        QVERIFY(unicode.startsWith("\xFF\xFE"));
        QVERIFY(!editor.editor().modified());

        // A click on a playlist of the list loads it; with changes it asks first.
        editor.ListView_Fav->selectRow(0);
        // Deleting a row leaves the playlist changed but unsaved, so opening another one must
        // first ask about saving.
        editor.ctxDelete->trigger();
        QCOMPARE(editor.ListView_Fav->model()->rowCount(), 1);
        // One scripted answer: No to the save question.
        pw.prompts.answers = {false};
        QListWidgetItem *mixItem = editor.ListBox_FavFile->findItems("mix.m3u", Qt::MatchExactly).value(0);
        QVERIFY(mixItem);
        QTest::mouseClick(editor.ListBox_FavFile->viewport(), Qt::LeftButton, {},
                          editor.ListBox_FavFile->visualItemRect(mixItem).center());
        // Exactly one question was asked, the save question.
        QCOMPARE(pw.prompts.asked, QStringList{playlists::kAskSave});
        QCOMPARE(editorColumn(editor, 5), QStringList({"Zebra", "", "Morning", "Zebra"}));
        QCOMPARE(editor.Label2->text(), QStringLiteral(" 編集中:") + pw.mix);
        QCOMPARE(vireo::test::readFile(pw.prompts.saveFile), unicode); // the answer was No

        // Cancel drops a change; close keeps the rows for the next opening.
        editor.ListView_Fav->selectRow(0);
        editor.ctxDelete->trigger();
        // Cancel reloads the current playlist, mix, so the deleted row comes back: four rows.
        QTest::mouseClick(editor.btnCancel, Qt::LeftButton);
        QCOMPARE(editor.ListView_Fav->model()->rowCount(), 4);
        editor.ListView_Fav->selectRow(0);
        // Moving a row marks the editor modified. The reopened editor below still has four rows
        // but reports no change.
        editor.toolDown->trigger();
        QVERIFY(editor.editor().modified());
        QTest::mouseClick(editor.btnClose, Qt::LeftButton);
        QVERIFY(!editor.isVisible());
        w.area.makePlaylist->trigger();
        QVERIFY(editor.isVisible());
        QCOMPARE(editor.ListView_Fav->model()->rowCount(), 4);
        QVERIFY(!editor.editor().modified());

        // The editor keeps its playlist across a library refresh.
        w.menus.openDefault->trigger();
        form.scans().waitUntilIdle(); // the scan runs on its worker thread
        // A third file now: the one saved above.
        QCOMPARE(form.playlists().tab().files().Count(), 3);
        // A new playlist empties the rows and leaves the caption with no path after the prefix.
        editor.toolNew->trigger();
        QCOMPARE(editor.ListView_Fav->model()->rowCount(), 0);
        QCOMPARE(editor.Label2->text(), QStringLiteral(" 編集中:"));
    }

    void columnMenuHidesAndShowsColumns()
    {
        PlaylistWindow pw;
        TVireoMainForm &form = pw.start();
        TFavMakeForm &editor = form.playlists().editor();
        // Seven column items. The item index is not the column index: item 1 drives column 5 and
        // item 0 drives column 3.
        const QList<QAction *> items = editor.columnsMenu->actions();
        QCOMPARE(items.size(), 7);
        QCOMPARE(items[1]->text(), QStringLiteral("ﾀｲﾄﾙ"));
        QVERIFY(items[1]->isChecked());
        QCOMPARE(editor.ListView_Fav->columnWidth(5), 200);
        // Hiding and showing again must bring the column back at its earlier width of 200.
        items[1]->trigger();
        QVERIFY(editor.ListView_Fav->isColumnHidden(5));
        items[1]->trigger();
        QVERIFY(!editor.ListView_Fav->isColumnHidden(5));
        QCOMPARE(editor.ListView_Fav->columnWidth(5), 200);
        // The file-name column starts hidden; its item shows it.
        QVERIFY(!items[0]->isChecked());
        items[0]->trigger();
        QVERIFY(!editor.ListView_Fav->isColumnHidden(3));
        // Once shown, the starting-hidden column must also get a nonzero width.
        QVERIFY(editor.ListView_Fav->columnWidth(3) > 0);
    }
};

QTEST_MAIN(PlaylistTabTest)
#include "PlaylistTabTest.moc"

// The main window over a real folder of MP3 files: start-up scan, browsing
// through the trees, tabs, columns, search, folder view and filter, and a
// clean close and restart.
#include "core/library/ExistenceCheck.h"
#include "core/library/LibraryStore.h"
#include "core/platform/FileAccess.h"
#include "core/settings/ProfileFile.h"
#include "core/views/ColumnTags.h"
#include "core/views/TrackTable.h"
#include "gui/app/AppServices.h"
#include "gui/app/SingleInstance.h"
#include "gui/app/VireoMainForm.h"
#include "gui/fileops/CsvExportCommand.h"
#include "gui/library/FindFileForm.h"
#include "gui/library/ScanController.h"
#include "gui/options/OptionsTexts.h"
#include "gui/shell/MenuWidgets.h"
#include "gui/shell/TrackAreaWidgets.h"
#include "gui/views/TrackListController.h"
#include "gui/views/TreesController.h"
#include "tests/gui/helpers/FakePrompts.h"
#include "tests/gui/helpers/GuiFixture.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTreeView>
#include <QtTest>

#include <unistd.h>

using namespace vireo::gui;
using namespace vireo::gui::test;

namespace {

// Model column positions in the track list. They are not the column tags of columnByTag: the
// artist's tag is 4 but its position is 6.
constexpr int kTitleColumn = 5;
constexpr int kTrackColumn = 4;
constexpr int kArtistColumn = 6;

// Returns the first top-level row whose column-0 text starts with the prefix, because a node's
// label may carry more after the name. Returns an invalid index when no row matches; clickNode
// rejects that.
QModelIndex topLevel(QTreeView *tree, const QString &startsWith)
{
    QAbstractItemModel *m = tree->model();
    for (int r = 0; r < m->rowCount(); ++r)
        if (m->index(r, 0).data().toString().startsWith(startsWith))
            return m->index(r, 0);
    return {};
}

// Clicks the node's centre through the viewport after scrolling it into view. The selection
// therefore goes through the view's own mouse handling, as a user's click would.
void clickNode(QTreeView *tree, const QModelIndex &index)
{
    QVERIFY(index.isValid());
    tree->scrollTo(index);
    const QRect r = tree->visualRect(index);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, r.center());
}

// The title column in display order, so it reflects the current sort.
QStringList titles(const WindowParts &w) { return columnTexts(w.area.ListView_MAIN->model(), kTitleColumn); }
// The titles as a sorted list, where the order is the file system's.
QStringList titleSet(const WindowParts &w)
{
    QStringList t = titles(w);
    t.sort();
    return t;
}

// Exact-match search from index from; returns -1 if the line is absent. Tests chain the calls,
// starting each search after the previous hit, to check the order of log lines.
int indexOfLine(const QStringList &lines, const QString &line, int from = 0)
{
    for (int i = from; i < lines.size(); ++i)
        if (lines[i] == line)
            return i;
    return -1;
}

// Bytes no settings file or list holds: a PNG header, then every byte value.
QByteArray binaryBytes()
{
    // The explicit length of 16 keeps the embedded zero bytes. The loop then appends 0..255 twice,
    // giving 528 bytes in all.
    QByteArray b("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
    for (int i = 0; i < 512; ++i)
        b += char(i % 256);
    return b;
}

} // namespace

class MainWindowTest : public QObject {
    Q_OBJECT
private slots:
    // The fixture has six files: Alpha with Morning, Noon and Evening, Beta with Apple and Zebra,
    // and Gamma with Encore. The compilation node sorts ahead of the artists in alphabetical
    // order.
    void startupScanBuildsTheTrees()
    {
        GuiFixture fx;
        TVireoMainForm &form = fx.start();
        WindowParts w = parts(form);
        QCOMPARE(topLevelTexts(w.tree.TreeView_Artist->model()),
                 QStringList({"コンピレーション", "Alpha", "Beta", "Gamma"}));
        QCOMPARE(topLevelTexts(w.tree.TreeView_Album->model()),
                 QStringList({"First", "Live", "Only", "Second"}));
        QCOMPARE(w.status.SpTBXLabelItem2->text(), QStringLiteral("MP3ファイル数：6"));
        QVERIFY(w.status.SpTBXLabelItem4->text().isEmpty());
        // The list stays empty until the user picks something.
        QCOMPARE(w.area.ListView_MAIN->model()->rowCount(), 0);
        const QStringList log = fx.logLines();
        // The log opens with a compilation line; load > 0 below checks that this line comes before
        // the parameter load.
        QVERIFY(log.value(0).startsWith("コンピレーション"));
        const int load = indexOfLine(log, "パラメタの読み込み開始");
        const int scan = indexOfLine(log, "MP3データ読み込み開始");
        const int done = indexOfLine(log, "初期化処理終了");
        // Requiring load > 0 also rules out -1, so all three lines must exist and appear in this
        // order.
        QVERIFY(load > 0 && scan > load && done > scan);
        QVERIFY(indexOfLine(log, "検出したMP3ファイル数：6ファイル") > scan);
    }

    // Alpha has the albums First and Second. The tabs are "全曲" and then one tab per album, and the
    // all-tracks tab is selected first.
    void artistSelectionFillsTabsAndAlbumTabNarrows()
    {
        GuiFixture fx;
        WindowParts w = parts(fx.start());
        clickNode(w.tree.TreeView_Artist, topLevel(w.tree.TreeView_Artist, "Alpha"));
        QCOMPARE(tabCaptions(w.area.TabControl1), QStringList({"全曲", "First", "Second"}));
        QCOMPARE(w.area.TabControl1->currentIndex(), 0);
        QCOMPARE(titleSet(w), QStringList({"Evening", "Morning", "Noon"}));
        // Tab 2 is "Second", which holds only Evening.
        w.area.TabControl1->setCurrentIndex(2);
        QCOMPARE(titles(w), QStringList({"Evening"}));
        // An album node activates its tab.
        const QModelIndex alpha = topLevel(w.tree.TreeView_Artist, "Alpha");
        w.tree.TreeView_Artist->expand(alpha);
        // Row 0 under Alpha is the album First, so its tab, index 1, becomes current, with Morning
        // and Noon.
        clickNode(w.tree.TreeView_Artist, w.tree.TreeView_Artist->model()->index(0, 0, alpha));
        QCOMPARE(w.area.TabControl1->currentIndex(), 1);
        QCOMPARE(titleSet(w), QStringList({"Morning", "Noon"}));
    }

    // A header click sorts by that column ascending, and a second click on it reverses the order.
    void columnClickSortsAndToggles()
    {
        GuiFixture fx;
        TVireoMainForm &form = fx.start();
        WindowParts w = parts(form);
        w.menus.showAll->trigger();
        QCOMPARE(w.area.ListView_MAIN->model()->rowCount(), 6);
        QHeaderView *header = w.area.ListView_MAIN->horizontalHeader();
        // The point is 5 pixels into the title section, so the click always lands on that column.
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(kTitleColumn) + 5, 5));
        QCOMPARE(titles(w), QStringList({"Apple", "Encore", "Evening", "Morning", "Noon", "Zebra"}));
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(kTitleColumn) + 5, 5));
        QCOMPARE(titles(w), QStringList({"Zebra", "Noon", "Morning", "Evening", "Encore", "Apple"}));
        // Tracks without a number come first ascending.
        form.trackList().columnClick(kTrackColumn);
        QCOMPARE(columnTexts(w.area.ListView_MAIN->model(), kTrackColumn).first(), QString());
        form.trackList().columnClick(kTrackColumn);
        QCOMPARE(columnTexts(w.area.ListView_MAIN->model(), kTrackColumn).last(), QString());
        // Alternating colours: the first row has the second colour.
        const QVariant first = w.area.ListView_MAIN->model()->index(0, 3).data(Qt::BackgroundRole);
        const QVariant second = w.area.ListView_MAIN->model()->index(1, 3).data(Qt::BackgroundRole);
        // Only checks that neighbouring rows differ, so the alternation is visible whatever the
        // palette.
        QVERIFY(first != second);
    }

    void hiddenColumnStaysHiddenAfterRestart()
    {
        GuiFixture fx;
        {
            TVireoMainForm &form = fx.start();
            WindowParts w = parts(form);
            // Tag 4 is the artist column, found at position 6.
            QAction *artist = w.area.columnByTag.value(4);
            form.trackList().setColumnWidth(kArtistColumn, 120);
            artist->trigger();
            QVERIFY(!artist->isChecked());
            QCOMPARE(form.trackList().columnWidth(kArtistColumn), 0);
            // Showing the column again restores the width it had before hiding, here 120. The
            // third trigger hides it once more, so 0 is what gets saved.
            artist->trigger();
            QCOMPARE(form.trackList().columnWidth(kArtistColumn), 120);
            artist->trigger();
            // The file-name column starts hidden; showing it gives the restore width.
            QAction *fileName = w.area.columnByTag.value(1);
            QVERIFY(!fileName->isChecked());
            fileName->trigger();
            // The file-name column, tag 1, is hidden at first and gets a width of 200 when shown.
            QCOMPARE(form.trackList().widthOfTag(1), 200);
            fx.close();
        }
        // The default "x" makes a missing key fail the comparison instead of reading as empty.
        QCOMPARE(vireo::readProfileString(fx.iniPath(), u"MusicList", u"LVM_ArtistWidth", "x"),
                 QStringLiteral("0"));
        TVireoMainForm &again = fx.start();
        QCOMPARE(again.trackList().columnWidth(kArtistColumn), 0);
        QVERIFY(!again.trackArea().columnByTag.value(4)->isChecked());
        QCOMPARE(again.trackList().widthOfTag(1), 200);
    }

    void lastSortColumnIsSortedAgainAtTheNextStart()
    {
        GuiFixture fx;
        {
            TVireoMainForm &form = fx.start();
            form.trackList().columnClick(kTitleColumn);
            // The column is saved without its direction, so after a restart a plain ascending
            // title order is expected.
            form.trackList().columnClick(kTitleColumn); // descending now; the next start sorts ascending
            fx.close();
        }
        QCOMPARE(vireo::readProfileString(fx.iniPath(), u"MusicList", u"LVM_SortColumn", "x"),
                 QString::number(kTitleColumn));
        WindowParts w = parts(fx.start());
        w.menus.showAll->trigger();
        QCOMPARE(titles(w), QStringList({"Apple", "Encore", "Evening", "Morning", "Noon", "Zebra"}));
    }

    void csvExportWritesEveryTrack()
    {
        GuiFixture fx;
        TVireoMainForm &form = fx.start();
        const QString out = fx.programFolder() + "library.csv";
        QVERIFY(form.findChild<CsvExportCommand *>()->exportTo(out));
        const QList<QByteArray> lines = vireo::test::readFile(out).split('\n');
        // Splitting on '\n' leaves a '\r' at the end of each line and an empty piece after the
        // final CR LF: 1 header + 6 tracks + 1 = 8.
        QCOMPARE(lines.size(), 8); // header, six tracks, and the empty rest after the last CR LF
        QVERIFY(lines[0].startsWith("\"" + QStringLiteral("ファイル名").toUtf8() + "\""));
        QVERIFY(lines[0].endsWith('\r'));
    }

    void csvExportAsksForTheFileAndTellsAFailure()
    {
        GuiFixture fx;
        TVireoMainForm &form = fx.start();
        FakePrompts prompts;
        CsvExportCommand csv(form.services(), &form, prompts);
        // FakePrompts with no saveFile stands for the cancelled dialog.
        csv.run(); // the file dialog cancelled: nothing written, nothing said
        QVERIFY(prompts.errors.isEmpty());
        QVERIFY(!QFile::exists(fx.programFolder() + "chosen.csv"));

        prompts.saveFile = fx.programFolder() + "chosen.csv";
        csv.run();
        QVERIFY(prompts.errors.isEmpty());
        QVERIFY(vireo::test::readFile(prompts.saveFile).startsWith("\"" + QStringLiteral("ファイル名").toUtf8()));

        // The parent folders do not exist, so the write fails. Exactly one error is shown and no
        // file is left behind.
        prompts.saveFile = fx.programFolder() + "missing/folder/out.csv";
        csv.run();
        QCOMPARE(prompts.errors.size(), 1);
        QVERIFY(!QFile::exists(prompts.saveFile));
    }

    void searchListsMatchesUnderOneTab()
    {
        GuiFixture fx;
        WindowParts w = parts(fx.start());
        // Page 3 is the finder page.
        w.tree.PageControl1->setCurrentIndex(3);
        w.search.SearchEdit->setText("e");
        w.search.v1_cbx->setChecked(true);
        w.search.v2_cbx->setChecked(true);
        w.search.searchFields[2]->setChecked(true); // タイトル
        QTest::mouseClick(w.search.Btn_Search, Qt::LeftButton);
        QCOMPARE(tabCaptions(w.area.TabControl1), QStringList({"検索結果"}));
        // The match ignores case and looks inside the title. "e" finds Apple, Encore, Evening and
        // Zebra, but not Morning or Noon.
        QCOMPARE(titleSet(w), QStringList({"Apple", "Encore", "Evening", "Zebra"}));
        w.search.SearchEdit->setText("NOON");
        // "NOON" finds "Noon", so capitals in the query do not matter.
        QTest::mouseClick(w.search.Btn_Search, Qt::LeftButton);
        QCOMPARE(titles(w), QStringList({"Noon"}));
        w.search.SearchEdit->clear();
        // An empty query lists nothing rather than everything.
        QTest::mouseClick(w.search.Btn_Search, Qt::LeftButton);
        QCOMPARE(w.area.ListView_MAIN->model()->rowCount(), 0);
    }

    void folderViewAddsOneNodePerOpenedFolder()
    {
        GuiFixture fx;
        TVireoMainForm &form = fx.start();
        WindowParts w = parts(form);
        const QString beta = fx.musicFolder() + "Beta";
        // Opening the same folder twice adds a second node instead of reusing the first.
        form.scans().openFolder(beta);
        form.scans().openFolder(beta);
        QAbstractItemModel *m = w.tree.TreeView_SelectFolder->model();
        QCOMPARE(m->rowCount(), 2);
        // The node is named by the folder's path with a trailing slash, and the folder's artists
        // hang under it.
        QCOMPARE(m->index(0, 0).data().toString(), beta + "/");
        const QModelIndex artist = m->index(0, 0, m->index(0, 0));
        QCOMPARE(artist.data().toString(), QStringLiteral("Beta"));
        // The file count follows the last opened folder's scan, which found two files in Beta.
        QCOMPARE(w.status.SpTBXLabelItem2->text(), QStringLiteral("MP3ファイル数：2"));
        clickNode(w.tree.TreeView_SelectFolder, artist);
        QCOMPARE(titleSet(w), QStringList({"Apple", "Zebra"}));
    }

    void deleteFromCacheAndSelectionSize()
    {
        GuiFixture fx;
        TVireoMainForm &form = fx.start();
        WindowParts w = parts(form);
        w.menus.showAll->trigger();
        form.trackList().columnClick(kTitleColumn); // Apple, Encore, ...
        QTableView *list = w.area.ListView_MAIN;
        // The expected sizes match bytes divided by 1,048,576 and rounded to one decimal:
        // 1,251,000 gives 1.19, shown as 1.2.
        list->selectRow(0); // Apple, 1,251,000 bytes
        QCOMPARE(w.status.selectionSize->text(), QStringLiteral("1.2"));
        // 2,502,000 / 1,048,576 ≈ 2.39, shown as 2.4.
        list->selectRow(5); // Zebra alone, 2,502,000 bytes
        QCOMPARE(w.status.selectionSize->text(), QStringLiteral("2.4"));
        // Select without Clear adds Apple to Zebra: 3,753,000 bytes ≈ 3.58, shown as 3.6.
        list->selectionModel()->select(list->model()->index(0, 0),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
        QCOMPARE(w.status.selectionSize->text(), QStringLiteral("3.6"));
        w.menus.selectAll->trigger();
        QCOMPARE(w.status.selectionSize->text(), QStringLiteral("3.6"));
        list->selectRow(0);
        // Removes Apple from both the list and the store, but not from the files on disk.
        w.area.ctxDeleteFromCache->trigger();
        QCOMPARE(list->model()->rowCount(), 5);
        QVERIFY(!titles(w).contains("Apple"));
        QCOMPARE(form.services().store()->TrackCount(), 5);
        // The tree keeps the node until the next build.
        QCOMPARE(w.tree.TreeView_Artist->model()->rowCount(), 4);
    }

    void cleanCloseWritesSettingsThenCachesAndRestartReadsNoFile()
    {
        GuiFixture fx;
        fx.start();
        // A file placed at this name in the program folder must be removed by the close.
        QFile::copy(fx.musicFolder() + "Beta/Only/01.mp3", fx.programFolder() + "$$vire$$.m3u");
        fx.close();
        const QStringList log = fx.logLines();
        const int closing = indexOfLine(log, "終了処理開始");
        // Each search starts at the previous hit, so the checks below prove the order and not just
        // presence.
        const int saveStart = indexOfLine(log, "パラメタ保存開始", closing);
        const int saveEnd = indexOfLine(log, "パラメタ保存終了", saveStart);
        const int release = indexOfLine(log, "MP3リスト開放", saveEnd);
        // Searching from release + 1 finds the second "MP3リスト開放" line, not the first again.
        const int released = indexOfLine(log, "MP3リスト開放", release + 1);
        QVERIFY(closing >= 0 && saveStart > closing && saveEnd > saveStart);
        QVERIFY(release > saveEnd && released > release);
        QCOMPARE(log.last(), QStringLiteral("Vireo終了"));
        QVERIFY(!QFile::exists(fx.programFolder() + "$$vire$$.m3u"));
        const QFileInfo ini(fx.iniPath()), v1(fx.programFolder() + "vireo.3dt"),
            v2(fx.programFolder() + "vireo.2dt");
        QVERIFY(v1.exists() && v2.exists());
        // The modification times show the settings file written before the first cache, and that
        // cache before the second.
        QVERIFY(ini.lastModified() <= v1.lastModified());
        QVERIFY(v1.lastModified() <= v2.lastModified());

        // FirstCacheFlg = 1 makes the start trust the caches.
        fx.setIni("MP3Param", "FirstCacheFlg", "1");
        const uint64_t opened = vireo::FileReader::openCount();
        TVireoMainForm &again = fx.start();
        // FileReader::openCount counts opened files. A difference of zero means the restart built
        // its trees from the caches without reading any MP3 file.
        QCOMPARE(vireo::FileReader::openCount() - opened, uint64_t(0));
        QCOMPARE(again.treePanel().TreeView_Artist->model()->rowCount(), 4);
        QVERIFY(QFile::exists(fx.programFolder() + "vireo_uni.bak"));
        QVERIFY(indexOfLine(fx.logLines(), "キャッシュのみ読み込み設定ＯＦＦ") < 0);
    }

    void trustedCachesStartShowsTheWindowBeforeCheckingFiles()
    {
        GuiFixture fx;
        fx.start();
        fx.close();
        // Trusting the caches while a file is gone: the store still lists the removed track at
        // start.
        fx.setIni("MP3Param", "FirstCacheFlg", "1");
        const QString gone = fx.musicFolder() + "Beta/Only/01.mp3";
        QVERIFY(QFile::remove(gone));
        TVireoMainForm &form = fx.start();
        vireo::TID3ListItem *track = form.services().store()->findTrack(gone);
        QVERIFY(track);
        // The existence check is created but left to run after the window shows. QTRY then waits
        // until it has marked the removed file as missing.
        QVERIFY(form.scans().existenceCheck()); // left for after the window
        QTRY_VERIFY(!track->Exists);
        QVERIFY(!form.scans().existenceCheck()->isRunning());
        const QString kept = fx.musicFolder() + "Alpha/First/01.mp3";
        vireo::TID3ListItem *other = form.services().store()->findTrack(kept);
        QVERIFY(other && other->Exists);
    }

    // Without any settings file the start shows the window, then asks for
    // the music folder (instead of the empty-folder message) and reads it.
    void firstStartAsksForTheMusicFolder()
    {
        FakePrompts prompts; // outlives the window; presses the first button
        GuiFixture fx;
        // With no settings file, the start counts as a first start.
        QVERIFY(QFile::remove(fx.iniPath()));
        prompts.folder = fx.musicFolder();
        TVireoMainForm &form = fx.start(&prompts);
        QCOMPARE(form.services().store()->TrackCount(), 0);
        // QTRY because the question is asked only after the window is shown.
        QTRY_COMPARE(prompts.asked.size(), 1);
        // It names the way there as the window shows it: the menu, its
        // entry and the field of the options dialog.
        const QString welcome = prompts.asked.first();
        // options[0] is the default-folder action. The menu that contains it gives the menu title,
        // cut before its "(" mnemonic.
        QAction *defaultFolder = form.menus().options[0];
        QString optionsMenu;
        for (QAction *m : form.menuBar()->actions())
            if (m->menu() && m->menu()->actions().contains(defaultFolder))
                optionsMenu = m->text().section(u'(', 0, 0);
        QVERIFY(welcome.contains(QStringLiteral("「%1」").arg(optionsMenu)));
        QVERIFY(welcome.contains(QStringLiteral("「%1」").arg(defaultFolder->text())));
        // The field's label is the option text before the full-width colon, trimmed.
        const QString field = vireo::gui::optiontext::kMusicFolder.section(u'：', 0, 0).trimmed();
        QVERIFY(welcome.contains(QStringLiteral("「%1」").arg(field)));
        QVERIFY(!welcome.contains(QStringLiteral("MP3フォルダ")));
        QTRY_COMPARE(form.services().store()->TrackCount(), 6);
        // The trees follow the scan's last batch on a later pass of the event loop.
        QTRY_VERIFY(topLevelTexts(form.treePanel().TreeView_Artist->model()).contains("Alpha"));
        fx.close();
        // The folder was kept: the next start reads it and asks nothing.
        TVireoMainForm &again = fx.start(&prompts);
        QCOMPARE(again.services().store()->TrackCount(), 6);
        // Gives a queued question time to appear before checking that none was asked.
        QTest::qWait(50);
        QCOMPARE(prompts.asked.size(), 1);
    }

    // One window per program folder: a second start is told and stops; a
    // folder where no lock file can be made does not stop the start.
    void secondWindowOverTheSameFolderStops()
    {
        vireo::test::TempProgramFolder home;
        const QString folder = home.path();
        vireo::InstanceLock first, second;
        QStringList told;
        auto tell = [&](const QString &m) { told.append(m); };
        // takeProgramFolder returns true and holds the lock, or returns false after passing
        // alreadyRunningMessage to tell.
        QVERIFY(takeProgramFolder(folder, first, tell));
        QVERIFY(first.held());
        QVERIFY(!takeProgramFolder(folder, second, tell));
        QCOMPARE(told, QStringList{vireo::alreadyRunningMessage(folder)});
        QVERIFY(!second.held());
        // Assigning an empty InstanceLock releases the first lock, so the second attempt then
        // succeeds.
        first = vireo::InstanceLock();
        QVERIFY(takeProgramFolder(folder, second, tell));
        QVERIFY(second.held());
        // A program folder that does not exist yet is made.
        vireo::InstanceLock fresh;
        QVERIFY(takeProgramFolder(folder + "new/", fresh, tell));
        QVERIFY(fresh.held());
        // Skipped for root, whose access ignores the permission bits that make the folder
        // read-only.
        if (::geteuid() != 0) {
            const QString locked = folder + "ro/";
            QDir().mkpath(locked);
            QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
            vireo::InstanceLock none;
            // Without a lock file the start still goes on: it returns true without a lock and
            // tells nothing, so told keeps one message.
            QVERIFY(takeProgramFolder(locked, none, tell));
            QVERIFY(!none.held());
            QCOMPARE(told.size(), 1);
        }
    }

    // The stream's length and bit rate: hidden at first like the optional
    // columns, shown by "ListSetting" with the values of each file's
    // frames, and kept shown for the next start.
    void lengthAndBitRateColumnsShowFromListSetting()
    {
        GuiFixture fx;
        TVireoMainForm &form = fx.start();
        WindowParts w = parts(form);
        w.menus.showAll->trigger();
        QTableView *list = w.area.ListView_MAIN;
        QHeaderView *header = list->horizontalHeader();
        // Column tags come from trackcolumn, and header positions from views.
        QAction *length = w.area.columnByTag.value(vireo::trackcolumn::Length);
        QAction *rate = w.area.columnByTag.value(vireo::trackcolumn::BitRate);
        QVERIFY(length && rate);
        QCOMPARE(length->text(), QStringLiteral("長さ"));
        QCOMPARE(rate->text(), QStringLiteral("ﾋﾞｯﾄﾚｰﾄ"));
        QVERIFY(!length->isChecked() && !rate->isChecked());
        QVERIFY(header->isSectionHidden(vireo::views::kLengthPosition));
        QVERIFY(header->isSectionHidden(vireo::views::kBitRatePosition));
        length->trigger();
        rate->trigger();
        QVERIFY(!header->isSectionHidden(vireo::views::kLengthPosition));
        QVERIFY(!header->isSectionHidden(vireo::views::kBitRatePosition));
        QCOMPARE(list->model()->headerData(vireo::views::kLengthPosition, Qt::Horizontal).toString(),
                 QStringLiteral("長さ"));
        // The fixture's files: 20 frames of 128 kbit/s at 44.1 kHz, half a second.
        QCOMPARE(list->model()->index(0, vireo::views::kLengthPosition).data().toString(), QStringLiteral("0:01"));
        QCOMPARE(list->model()->index(0, vireo::views::kBitRatePosition).data().toString(), QStringLiteral("128 kbps"));
        list->scrollTo(list->model()->index(0, vireo::views::kBitRatePosition));
        QVERIFY(form.grab().save(QStringLiteral(VIREO_BINARY_DIR "/length-bitrate-columns.png")));
        fx.close();
        TVireoMainForm &again = fx.start();
        WindowParts w2 = parts(again);
        // The shown columns were saved at close, so the new window starts with them shown.
        QVERIFY(w2.area.columnByTag.value(vireo::trackcolumn::Length)->isChecked());
        QVERIFY(!w2.area.ListView_MAIN->horizontalHeader()->isSectionHidden(vireo::views::kBitRatePosition));
    }

    void dropOnTheTrackListAddsFiles()
    {
        FakePrompts prompts; // outlives the window; answers Yes
        GuiFixture fx;
        TVireoMainForm &form = fx.start(&prompts);
        const QString extra = fx.programFolder() + "extra/new.mp3";
        QVERIFY(writeSong(extra, {"", "Delta", "Fresh", "New", 1, 20}));
        auto *mime = new QMimeData;
        mime->setUrls({QUrl::fromLocalFile(extra)});
        QWidget *target = form.trackArea().ListView_MAIN->viewport();
        // The drag and drop events are sent straight to the viewport, with no real drag.
        QDragEnterEvent enter(QPoint(10, 30), Qt::CopyAction, mime, Qt::LeftButton, {});
        QApplication::sendEvent(target, &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(QPointF(10, 30), Qt::CopyAction, mime, Qt::LeftButton, {});
        QApplication::sendEvent(target, &drop);
        // The events only borrow the mime data, so it is deleted after the drop has been handled.
        delete mime;
        QCOMPARE(prompts.asked, QStringList{QStringLiteral("ファイルを追加しますか？")});
        QCOMPARE(form.services().store()->TrackCount(), 7);
        QVERIFY(topLevelTexts(form.treePanel().TreeView_Artist->model()).contains("Delta"));
        QCOMPARE(form.statusWidgets().SpTBXLabelItem2->text(), QStringLiteral("MP3ファイル数：7"));
    }

    // A settings file or compilation list that is there but is binary is
    // told once, after the window is shown, and neither file is written over.
    void damagedProgramFilesAreToldOnceAtStart_data()
    {
        QTest::addColumn<bool>("ini");
        QTest::addColumn<bool>("cpi");
        QTest::newRow("settings file") << true << false;
        QTest::newRow("compilation list") << false << true;
        QTest::newRow("both") << true << true;
    }
    void damagedProgramFilesAreToldOnceAtStart()
    {
        QFETCH(bool, ini);
        QFETCH(bool, cpi);
        FakePrompts prompts; // outlives the window
        GuiFixture fx;
        const QString cpiPath = fx.programFolder() + "vireo.cpi";
        const QByteArray bad = binaryBytes();
        // Only the files the row names are overwritten; an empty path is skipped.
        for (const QString &path : {ini ? fx.iniPath() : QString(), cpi ? cpiPath : QString()})
            if (!path.isEmpty())
                vireo::test::writeFile(path, bad);
        fx.start(&prompts);
        // Not before the window is up, and not in the start-up's own boxes.
        const qsizetype atStart = prompts.shown.size();
        for (const QString &text : prompts.shown)
            QVERIFY2(!text.contains(QStringLiteral("読めません")), qPrintable(text));
        // The notice must come later, on the event loop, as exactly one more box, also recorded as
        // a warning.
        QTRY_COMPARE(prompts.shown.size(), atStart + 1);
        const QString message = prompts.shown.last();
        QVERIFY(prompts.warned.contains(message));
        // Each file is named as "path: " exactly when it was damaged, so "both" lists the two in
        // one box.
        QCOMPARE(message.contains(fx.iniPath() + ": "), ini);
        QCOMPARE(message.contains(cpiPath + ": "), cpi);
        QVERIFY2(message.contains(QStringLiteral("読めません")), qPrintable(message));
        // A short wait confirms the notice is not repeated.
        QTest::qWait(50);
        QCOMPARE(prompts.shown.size(), atStart + 1);
        fx.close();
        for (const QString &path : {ini ? fx.iniPath() : QString(), cpi ? cpiPath : QString()})
            if (!path.isEmpty())
                QCOMPARE(vireo::test::readFile(path), bad);
        // The close's boxes did not carry the notice again; over a good
        // settings file the notice was the only box.
        for (const QString &text : prompts.shown.mid(atStart + 1))
            QVERIFY2(!text.contains(QStringLiteral("読めません")), qPrintable(text));
        // With a good settings file, no other box is shown from start to close.
        if (!ini)
            QCOMPARE(prompts.shown, QStringList{message});
    }
};

QTEST_MAIN(MainWindowTest)
#include "MainWindowTest.moc"

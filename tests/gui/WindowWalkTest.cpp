// The main window walked as a user walks it, in one start: every entry of the
// menu bar, the toolbars, the lower panel's toolbars and every context menu
// is reached through the real QMenu, QToolBar and context menus (a click on
// a title, a right click, a click on an entry or a button), checked to be
// enabled exactly when its command should be, pressed, and its visible
// effect checked: a window opens, a view changes, a file is written.
//
// The table kCommands drives the walk, in its order. Every entry the window
// offers must have a row, and every row must be reached: a command added to
// a menu or toolbar without a row here fails the walk, naming the entry.
#include "core/library/LibraryStore.h"
#include "core/playback/PlayCommands.h"
#include "core/playback/PlayListPlayer.h"
#include "core/views/TrackTable.h"
#include "gui/app/AppServices.h"
#include "gui/app/VireoMainForm.h"
#include "gui/covers/CoverStrip.h"
#include "gui/covers/CoverStripController.h"
#include "gui/fileinfo/FileInfoController.h"
#include "gui/fileinfo/FileInfoPanel.h"
#include "gui/fileops/CopyTab.h"
#include "gui/fileops/CopyTabController.h"
#include "gui/fileops/FileOpsCommands.h"
#include "gui/playback/PlayListPage.h"
#include "gui/playback/PlaybackServices.h"
#include "gui/playback/VolumeBar.h"
#include "gui/shell/CoverStripWidgets.h"
#include "gui/shell/LowerPanelWidgets.h"
#include "gui/views/TreesController.h"
#include "tests/gui/helpers/GuiFixture.h"
#include "tests/gui/helpers/SavedFiles.h"
#include "tests/gui/helpers/UserInput.h"

#include <QAbstractButton>
#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDockWidget>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QTreeWidget>
#include <QtTest>

#include <functional>

using namespace vireo;
using namespace vireo::gui;
using namespace vireo::gui::test;

namespace {

// Clicks on list rows land on this column's cell, the popup for the track list opens over it, and
// titles() reads it.
constexpr int kTitleColumn = 5;

// Declared ahead because the three callable types below take a Walk before its members are
// defined.
struct Walk;
// The entry pressed is given to the check: for a row with "*", the concrete one.
using Check = std::function<void(Walk &, QWidget *opened, const QString &entry)>;
using Step = std::function<void(Walk &)>;
using Expect = std::function<bool(Walk &)>;

// Chooses how pressPlace wraps the press: Nothing runs it directly, Modal runs it under whenModal
// and hands the window to the row's answer, Window catches the new top-level window and closes it
// once the check has run.
enum class Opens {
    Nothing, // the effect is in the main window
    Modal,   // a modal window (dialog, question, file chooser) the check answers or leaves
    Window,  // a window beside the main window; the walk closes it after the check
};

// One command as the user finds it. place: "menu:Title/Entry", a toolbar
// "toolbar:ObjectName/Button[/Entry of its menu]", a context menu
// "popup:Host/Entry[/Entry of a submenu]" or a row of buttons
// "buttons:Host/Button". A final "*" stands for entries made from data
// (themes, tools) or that carry a value in their text ("プリアンプ... (0.0 dB)").
struct Command {
    // The place arrives as UTF-8 because the table's literals hold Japanese menu texts; answer
    // defaults to empty, so rows that open no modal window give five arguments.
    Command(const char *place, Step before, Expect enabled, Opens opens, Check check, Check answer = {})
        : place(QString::fromUtf8(place)), before(std::move(before)), enabled(std::move(enabled)), opens(opens),
          check(std::move(check)), answer(std::move(answer))
    {
    }
    // Compared with the places the window offers through matches, so a row ending in "*" stands
    // for several entries.
    QString place;
    Step before;      // puts the window in the state the command is pressed in
    Expect enabled;   // null: always enabled
    // Defaults to Nothing, which also covers rows whose expected state is disabled, where nothing
    // is pressed.
    Opens opens = Opens::Nothing;
    Check check;      // the visible effect, once the command has returned
    Check answer;     // Opens::Modal: what the user does in the window while it is up
};

// ---- the walk's state and small readers ----

struct Walk {
    // Points at the GuiFixture on the test's stack; the walk does not own it and it must outlive
    // every row.
    GuiFixture *fx = nullptr;
    // Set from fx.start(); every reader below goes through it, so it must be set before any of
    // them is called.
    TVireoMainForm *form = nullptr;
    // The file the record-args tool writes its arguments into; the send-to row reads it after the
    // press.
    QString toolOut;
    QString openedOut; // what the help commands handed to the desktop
    // The XDG data folder set in initTestCase; the file-delete row counts files under its
    // Trash/files.
    QString trash;
    QMap<QString, QString> digests; // of the music folder, before a command that must write nothing
    QString reading;                // mutagen's reading of the same files

    // Fetched anew on each call, so a reader sees the widgets as they are at that moment.
    WindowParts parts() { return vireo::gui::test::parts(*form); }
    QTreeView *artistTree() { return form->treePanel().TreeView_Artist; }
    QTableView *list() { return form->trackArea().ListView_MAIN; }
    // The play list's player behind the built-in player; the playing rows read its rows, mark and
    // mode.
    PlayListPlayer &playList() { return form->services().playback()->playList(); }
    PlayListPage *playListPage() { return form->findChild<PlayListPage *>(); }
    covers::CoverStrip &strip() { return form->covers().strip(); }
    TID3TagUseful &store() { return *form->services().store(); }

    QStringList titles() { return columnTexts(list()->model(), kTitleColumn); }
    int rows() { return list()->model()->rowCount(); }
    int selectedRows() { return int(list()->selectionModel()->selectedRows().size()); }
    // Top-level texts as shown, so while song counts are on a name reads like "Alpha (3)" and
    // contains("Alpha") fails on it.
    QStringList artistNodes() { return topLevelTexts(artistTree()->model()); }

    // Clicks the tab's centre on the tab bar rather than setting the index, so the same signal
    // path as a user's click runs.
    void showPage(int page)
    {
        QTabBar *tabs = form->treePanel().PageControl1->tabBar();
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(page).center());
    }
    // Matches the node's whole text, so while counts are shown the caller must give "Alpha (3)"; a
    // name not found gives an invalid index, which clickNode then fails on.
    QModelIndex artist(const QString &name)
    {
        QAbstractItemModel *m = artistTree()->model();
        for (int r = 0; r < m->rowCount(); ++r)
            if (m->index(r, 0).data().toString() == name)
                return m->index(r, 0);
        return {};
    }
    // scrollTo comes first because a node outside the viewport has a visual rect the click would
    // miss.
    void clickNode(QTreeView *tree, const QModelIndex &at)
    {
        // A failed QVERIFY here returns from this helper only; the walk catches it through
        // QTest::currentTestFailed after each step.
        QVERIFY(at.isValid());
        tree->scrollTo(at);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualRect(at).center());
    }
    void chooseArtist(const QString &name)
    {
        showPage(TreePanelWidgets::ArtistPage);
        clickNode(artistTree(), artist(name));
    }
    // The artist is expanded first so its album rows exist in the view and have a visual rect;
    // album is the child's row under that artist.
    void chooseAlbumNode(const QString &artistName, int album)
    {
        showPage(TreePanelWidgets::ArtistPage);
        const QModelIndex a = artist(artistName);
        artistTree()->expand(a);
        clickNode(artistTree(), artistTree()->model()->index(album, 0, a));
    }
    void clickRow(int row)
    {
        // Scrolls the row into view before clicking the centre of its title cell.
        list()->scrollTo(list()->model()->index(row, 1));
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, {},
                          list()->visualRect(list()->model()->index(row, kTitleColumn)).center());
    }
    // The selected node of the artist tree is an artist (0) or album (1) node.
    int selectedKind()
    {
        // -1 when the tree has no current node; a node with a valid parent counts as an album node
        // (1), a top-level node as an artist node (0).
        const QModelIndex at = artistTree()->currentIndex();
        if (!at.isValid())
            return -1;
        return at.parent().isValid() ? 1 : 0;
    }
    bool onPage(int page) { return form->treePanel().PageControl1->currentIndex() == page; }
    // The copy tab's list is found by its object name, ListView_Select; copyRows and clickCopyRow
    // go through it.
    QTreeView *copies() { return form->fileOps().tab().findChild<QTreeView *>("ListView_Select"); }
    int copyRows() { return copies()->model()->rowCount(); }
    void clickCopyRow(int row) { clickNode(copies(), copies()->model()->index(row, 0)); }
};

// Mnemonic markers are stripped before comparing, so "OK" finds "&OK"; hidden buttons are skipped
// and the first match in findChildren order wins.
QAbstractButton *buttonOf(QWidget *window, const QString &text)
{
    for (QAbstractButton *b : window->findChildren<QAbstractButton *>())
        if (b->text().remove(u'&') == text && b->isVisible())
            return b;
    return nullptr;
}

void press(QWidget *window, const QString &text)
{
    // A missing button fails the test with the text sought rather than crashing on a null pointer.
    QAbstractButton *b = buttonOf(window, text);
    QVERIFY2(b, qPrintable(text));
    QTest::mouseClick(b, Qt::LeftButton);
}

// A question answered with the button a user presses.
void answer(QWidget *box, QMessageBox::StandardButton button)
{
    // When the window up is not a message box, the failure names its class, so a wrong dialog is
    // told apart from none.
    auto *m = qobject_cast<QMessageBox *>(box);
    QVERIFY2(m, box ? box->metaObject()->className() : "nothing");
    QTest::mouseClick(m->button(button), Qt::LeftButton);
}

// The file chooser: the name typed into its name field, then Enter.
void chooseFile(QWidget *window, const QString &path)
{
    // Works only with the widget-based file dialog, whose name field is a child named
    // fileNameEdit; Enter accepts the typed path, and the wait lasts until the dialog has hidden.
    auto *dialog = qobject_cast<QFileDialog *>(window);
    QVERIFY2(dialog, window ? window->metaObject()->className() : "nothing");
    auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    QVERIFY(name);
    name->setText(path);
    QTest::keyClick(name, Qt::Key_Return);
    QTRY_VERIFY(!dialog->isVisible());
}

// A dialog's text field by object name, typed into and confirmed with OK.
void typeAndConfirm(QWidget *dialog, const char *field, const QString &text, const QString &ok)
{
    // selectAll makes the typed keys replace the field's text, not add to it.
    auto *edit = dialog->findChild<QLineEdit *>(QLatin1String(field));
    QVERIFY2(edit, field);
    edit->selectAll();
    QTest::keyClicks(edit, text);
    press(dialog, ok);
}

// Compares with the fully qualified class name that inherits expects; a null widget gives false.
bool isA(QWidget *w, const char *className) { return w && w->inherits(className); }

// A tag tool's dialog: its preview lists the rows it was opened over, and
// "キャンセル" closes it without a change.
// The help commands hand the manual to this xdg-open, which records it.
void useRecordingOpener(Walk &w)
{
    // A shell script named xdg-open in the program folder's bin writes its first argument into
    // opened.out.
    const QString bin = w.fx->programFolder() + "bin/";
    w.openedOut = w.fx->programFolder() + "opened.out";
    // The old record is removed so the size check after the press waits for the new one instead of
    // passing on the last.
    QFile::remove(w.openedOut);
    vireo::test::writeFile(bin + "xdg-open", ("#!/bin/sh\necho \"$1\" > '" + w.openedOut + "'\n").toUtf8());
    QFile::setPermissions(bin + "xdg-open", QFile::permissions(bin + "xdg-open") | QFileDevice::ExeOwner);
    // Two rows call this, and the check keeps bin from being prepended to PATH a second time.
    if (!qgetenv("PATH").startsWith(QFile::encodeName(bin)))
        qputenv("PATH", QFile::encodeName(bin) + ':' + qgetenv("PATH"));
}

// Used by both tag-tool "*" rows: each tool's dialog must carry a preview table and be left with
// キャンセル, so no file changes.
void closeTagTool(Walk &, QWidget *dialog, const QString &)
{
    QVERIFY(isA(dialog, "vireo::gui::TagToolDialog"));
    QVERIFY(dialog->objectName().startsWith("TagToolDialog_"));
    QVERIFY(dialog->findChild<QTableView *>("PreviewTable"));
    press(dialog, QStringLiteral("キャンセル"));
}

// The toolbar's player commands are enabled: quick play is on, or the play
// list's player has a track.
bool toolbarPlayerOn(Walk &w)
{
    // Null-free in both cases: the play list's slot is asked whether it has a player, not for the
    // player itself.
    return w.form->playerBar().quickPlay->isChecked() || w.playList().slot().hasPlayer();
}

// ---- the table ----

const QList<Command> &commands()
{
    // Built once; its order is the walk's order, and rows lean on the state earlier rows leave:
    // 曲数表示 turns counts on, so the next row must choose "Alpha (3)" and its press turns them off
    // again, and the Alpha rename later makes "Alphaville" the name rows after it use.
    static const QList<Command> table = {
        // -- the lists and their views --
        {"toolbar:TBXToolbar2/全曲表示", {}, {}, Opens::Nothing,
         [](Walk &w, QWidget *, const QString &) {
             // The fixture's library holds six songs, all listed, with a single tab since no album
             // is chosen.
             QCOMPARE(w.rows(), 6);
             QCOMPARE(w.parts().area.TabControl1->count(), 1);
         }},
        {"popup:track list/全選択", [](Walk &w) { w.clickRow(0); }, {}, Opens::Nothing,
         [](Walk &w, QWidget *, const QString &) { QCOMPARE(w.selectedRows(), w.rows()); }},
        {"menu:表示(&V)/全選択(&A)", [](Walk &w) { w.clickRow(1); }, {}, Opens::Nothing,
         [](Walk &w, QWidget *, const QString &) { QCOMPARE(w.selectedRows(), w.rows()); }},
        {"menu:表示(&V)/曲数表示", {}, {}, Opens::Nothing,
         [](Walk &w, QWidget *, const QString &) { QVERIFY(w.artistNodes().contains("Alpha (3)")); }},
        {"popup:tree/曲数表示", [](Walk &w) { w.chooseArtist("Alpha (3)"); },
         [](Walk &w) { return !w.onPage(TreePanelWidgets::AlbumPage); }, Opens::Nothing,
         [](Walk &w, QWidget *, const QString &) { QVERIFY(w.artistNodes().contains("Alpha")); }},
        {"menu:表示(&V)/一覧ツリービュー", {}, {}, Opens::Nothing,
         [](Walk &w, QWidget *, const QString &) { QVERIFY(!w.parts().tree.Panel_ArticetList->isVisible()); }},
        {"toolbar:TBXToolbar2/ツリー表示", {}, {}, Opens::Nothing,
         [](Walk &w, QWidget *, const QString &) {
             // The row before hid the tree panel; this button shows it again and the menu's check
             // mark must follow.
             QVERIFY(w.parts().tree.Panel_ArticetList->isVisible());
             QVERIFY(w.parts().menus.treePanel->isChecked());
         }},
        {"menu:表示(&V)/ファイル情報ウィンドウ", {}, {}, Opens::Nothing,
         [](Walk &w, QWidget *, const QString &) {
             // After this press the lower panel and the file-information panel are hidden; アドバンスド
             // in the next row opens both again.
             QVERIFY(!w.parts().layout.lowerPanelOpen());
             QVERIFY(!w.form->fileInfoPanel().isVisible());
         }},
        {"toolbar:TBXToolbar2/アドバンスド", {}, {}, Opens::Nothing,
         [](Walk &w, QWidget *, const QString &) {
             QVERIFY(w.parts().layout.lowerPanelOpen());
             QVERIFY(w.form->fileInfoPanel().isVisible());
         }},
        {"toolbar:TBXToolbar2/レイアウトA", {}, {}, Opens::Nothing,
         [](Walk &w, QWidget *, const QString &) {
             // Layout A stacks the splitter vertically; the size check proves the switch left the
             // window at the 1280 × 900 set before the walk.
             QCOMPARE(w.parts().layout.mainSplitter()->orientation(), Qt::Vertical);
             QCOMPARE(w.form->size(), QSize(1280, 900)); // nothing pushed the window larger
         }},
        {"toolbar:TBXToolbar2/レイアウトB", {}, {}, Opens::Nothing,
         [](Walk &w, QWidget *, const QString &) {
             // Layout B turns the splitter back to horizontal, and the tree panel must keep more
             // than 100 pixels of width.
             QCOMPARE(w.parts().layout.mainSplitter()->orientation(), Qt::Horizontal);
             QVERIFY(w.parts().tree.Panel_ArticetList->width() > 100);
         }},
        {"menu:表示(&V)/ツールバー/ボタン名を表示", {}, {}, Opens::Nothing,
         [](Walk &w, QWidget *, const QString &) {
             // ボタン名を表示 puts text beside the icons; the three テキスト表示 rows then set under, none and
             // beside in turn.
             QCOMPARE(w.parts().menus.TBXToolbar2->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
         }},
        {"popup:toolbar/テキスト表示/下に表示", {}, {}, Opens::Nothing,
         [](Walk &w, QWidget *, const QString &) {
             QCOMPARE(w.parts().menus.TBXToolbar2->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
         }},
        {"popup:toolbar/テキスト表示/表示しない", {}, {}, Opens::Nothing,
         [](Walk &w, QWidget *, const QString &) {
             QCOMPARE(w.parts().menus.TBXToolbar2->toolButtonStyle(), Qt::ToolButtonIconOnly);
             // Choosing icons only through the popup also clears the menu's ボタン名を表示 mark.
             QVERIFY(!w.parts().menus.showButtonNames->isChecked());
         }},
        {"popup:toolbar/テキスト表示/右に表示", {}, {}, Opens::Nothing,
         [](Walk &w, QWidget *, const QString &) {
             QCOMPARE(w.parts().menus.TBXToolbar2->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
             // Back to text beside icons, the mark is set again.
             QVERIFY(w.parts().menus.showButtonNames->isChecked());
         }},
        {"popup:toolbar/名前を表示する。", {}, {}, Opens::Nothing,
         [](Walk &w, QWidget *, const QString &) {
             // Pressed while names are beside the icons, this entry turns them off, leaving icons
             // only.
             QCOMPARE(w.parts().menus.TBXToolbar2->toolButtonStyle(), Qt::ToolButtonIconOnly);
         }},
        {"toolbar:TBXToolbar2/画面デザインの変更/*", {}, {}, Opens::Nothing,
         [](Walk &w, QWidget *, const QString &theme) {
             // Each theme entry is pressed in turn; both the theme label and the layout's skin
             // must name the entry just pressed.
             QCOMPARE(w.parts().menus.themeLabel->text(), theme);
             QCOMPARE(w.parts().layout.skin(), theme);
         }},
        {"menu:表示(&V)/アートワーク表示", [](Walk &w) { w.chooseArtist("Alpha"); w.clickRow(0); }, {},
         Opens::Nothing,
         [](Walk &w, QWidget *, const QString &) {
             // A row is selected first so the file-information panel shows a track; the menu entry
             // and the panel's own artwork action stay in step and ArtWorkWindow's visibility
             // follows them.
             QCOMPARE(w.form->fileInfoPanel().artworkAction()->isChecked(), w.parts().menus.artworkShow->isChecked());
             QCOMPARE(w.form->fileInfoPanel().findChild<QWidget *>("ArtWorkWindow")->isVisible(),
                      w.parts().menus.artworkShow->isChecked());
         }},
        {"toolbar:FileInfoToolBar/アートワーク表示", {}, {}, Opens::Nothing,
         [](Walk &w, QWidget *, const QString &) {
             // Pressed from the panel's toolbar, the action flips there and the main menu's mark
             // must follow.
             QCOMPARE(w.parts().menus.artworkShow->isChecked(), w.form->fileInfoPanel().artworkAction()->isChecked());
         }},
        {"toolbar:FileInfoToolBar/ID3v1", {}, {}, Opens::Nothing,
         [](Walk &w, QWidget *, const QString &) { QCOMPARE(w.form->fileInfoPanel().grid()->rowCount(), 7); }},
        {"toolbar:FileInfoToolBar/ID3v2", {}, {}, Opens::Nothing,
         [](Walk &w, QWidget *, const QString &) { QCOMPARE(w.form->fileInfoPanel().grid()->rowCount(), 12); }},
        {"toolbar:TBXToolbar4/ID3v2表示", {}, {}, Opens::Nothing,
         [](Walk &w, QWidget *, const QString &) {
             // Column 11 shows the tag version; the button toggles it, so this first press shows
             // ID3v1 and the same place in the next row shows ID3v2.
             QVERIFY(columnTexts(w.list()->model(), 11).first().startsWith("ID3v1"));
         }},
        {"toolbar:TBXToolbar4/ID3v2表示", {}, {}, Opens::Nothing,
         [](Walk &w, QWidget *, const QString &) {
             QVERIFY(columnTexts(w.list()->model(), 11).first().startsWith("ID3v2"));
         }},
        // Each column entry twice: hidden (or shown) and back.
        {"toolbar:TBXToolbar4/ListSetting/*", {}, {}, Opens::Nothing,
         [](Walk &w, QWidget *, const QString &entry) {
             // entry is the column entry actually pressed; its action is found by text among
             // columnByTag, its data holds the tag id, and columnPositionOfTag turns that into the
             // header section whose shown state must equal the check mark.
             QAction *item = nullptr;
             for (QAction *a : w.parts().area.columnByTag)
                 if (a->text() == entry)
                     item = a;
             QVERIFY(item);
             const int position = views::columnPositionOfTag(item->data().toInt());
             QCOMPARE(!w.list()->horizontalHeader()->isSectionHidden(position), item->isChecked());
         }},

        {"toolbar:TBXToolbar4/ListSetting/*", {}, {}, Opens::Nothing,
         [](Walk &w, QWidget *, const QString &entry) {
             // The second pass toggles every column back, leaving the list with the columns it had
             // before the first pass.
             QAction *item = nullptr;
             for (QAction *a : w.parts().area.columnByTag)
                 if (a->text() == entry)
                     item = a;
             QVERIFY(item);
             const int position = views::columnPositionOfTag(item->data().toInt());
             QCOMPARE(!w.list()->horizontalHeader()->isSectionHidden(position), item->isChecked());
         }},

        // -- the tree menu --
        {"popup:tree/タグ情報追加変更/Artist名追加", [](Walk &w) { w.chooseArtist("Gamma"); },
         [](Walk &w) { return w.onPage(0) && w.selectedKind() == 0; }, Opens::Modal,
         [](Walk &w, QWidget *, const QString &) { QVERIFY(w.artistNodes().contains("Zeta")); },
         [](Walk &, QWidget *dialog, const QString &) {
             // Gamma is chosen as an artist node on page 0, the only state in which this entry is
             // expected enabled; "Zeta" typed into the name dialog becomes a new top-level node.
             QVERIFY(isA(dialog, "vireo::gui::editing::TMdlgForm"));
             QCOMPARE(dialog->windowTitle(), QStringLiteral("アーティスト名追加"));
             typeAndConfirm(dialog, "Edit_NewParam", "Zeta", "OK");
         }},
        {"popup:tree/タグ情報追加変更/Album追加", [](Walk &w) { w.chooseArtist("Gamma"); },
         [](Walk &w) { return w.onPage(0) && w.selectedKind() >= 0; }, Opens::Modal,
         [](Walk &w, QWidget *, const QString &) {
             // Gamma must then have two album children, the new "Encores" second.
             const QModelIndex gamma = w.artist("Gamma");
             QCOMPARE(w.artistTree()->model()->rowCount(gamma), 2);
             QCOMPARE(w.artistTree()->model()->index(1, 0, gamma).data().toString(), QStringLiteral("Encores"));
         },
         [](Walk &, QWidget *dialog, const QString &) { typeAndConfirm(dialog, "Edit_NewParam", "Encores", "OK"); }},
        {"popup:tree/タグ情報追加変更/Artist名追加", [](Walk &w) { w.chooseAlbumNode("Gamma", 0); },
         [](Walk &w) { return w.onPage(0) && w.selectedKind() == 0; }, Opens::Nothing, {}},
        {"popup:tree/アーティスト名表示", {}, [](Walk &w) { return w.onPage(1); }, Opens::Nothing, {}},
        {"popup:tree/アーティスト名表示",
         [](Walk &w) {
             // The album page with its first node selected is where アーティスト名表示 is enabled; the row
             // before expected it disabled on the artist page.
             w.showPage(TreePanelWidgets::AlbumPage);
             QTreeView *albums = w.form->treePanel().TreeView_Album;
             w.clickNode(albums, albums->model()->index(0, 0));
         },
         [](Walk &w) { return w.onPage(1); }, Opens::Nothing,
         [](Walk &w, QWidget *, const QString &) {
             // With artist names shown, an album node's text holds " / " between the names.
             QVERIFY(w.form->treePanel().TreeView_Album->model()->index(0, 0).data().toString().contains(" / "));
         }},
        {"popup:tree/曲数表示", {}, [](Walk &w) { return !w.onPage(TreePanelWidgets::AlbumPage); },
         Opens::Nothing, {}},
        // Over two albums: the album box says they differ, and confirming without an edit writes nothing.
        {"popup:tree/タグ情報追加変更/ID3TAG一括編集",
         [](Walk &w) {
             // Digests and mutagen's reading are taken before the bulk editor opens, so the check
             // can show that confirming without an edit changed neither bytes nor tags.
             w.chooseArtist("Alpha");
             w.digests = fileDigests(w.fx->musicFolder());
             w.reading = mutagenReading(w.digests.keys());
         },
         {}, Opens::Modal,
         [](Walk &w, QWidget *, const QString &) {
             // Every file under the music folder has the digest it had before, and mutagen reads
             // the same tags.
             QCOMPARE(fileDigests(w.fx->musicFolder()), w.digests);
             QCOMPARE(mutagenReading(w.digests.keys()), w.reading);
             QVERIFY(w.artistNodes().contains("Alpha"));
         },
         [](Walk &, QWidget *dialog, const QString &) {
             // Alpha's songs lie in more than one album, so the album box shows "(複数の値)"; 更新して終了
             // confirms with no field touched.
             QVERIFY(isA(dialog, "vireo::gui::editing::TID3AllSetDlg"));
             auto *album = dialog->findChild<QComboBox *>("AlbumComb");
             QVERIFY(album);
             QCOMPARE(album->currentText(), QStringLiteral("(複数の値)"));
             press(dialog, QStringLiteral("更新して終了"));
         }},
        {"popup:tree/タグ情報追加変更/Artist名変更", [](Walk &w) { w.chooseArtist("Alpha"); },
         [](Walk &w) { return w.onPage(0) && w.selectedKind() == 0; }, Opens::Modal,
         [](Walk &w, QWidget *, const QString &) {
             // The new name may reach the tree after the dialog has returned, hence the wait;
             // every artist cell in the list must then read "Alphaville".
             QTRY_VERIFY(w.artistNodes().contains("Alphaville"));
             QVERIFY(!w.artistNodes().contains("Alpha"));
             const QStringList artists = columnTexts(w.list()->model(), 6);
             QCOMPARE(QSet<QString>(artists.begin(), artists.end()), QSet<QString>{"Alphaville"});
         },
         [](Walk &, QWidget *dialog, const QString &) {
             // The dialog's title tells the rename dialog from the add dialog, which share the
             // Edit_NewParam field.
             QCOMPARE(dialog->windowTitle(), QStringLiteral("アーティスト名変更"));
             typeAndConfirm(dialog, "Edit_NewParam", "Alphaville", "OK");
         }},
        {"popup:tree/タグ情報追加変更/Album名変更", [](Walk &w) { w.chooseAlbumNode("Alphaville", 0); },
         [](Walk &w) { return (w.onPage(0) && w.selectedKind() == 1) || w.onPage(1); }, Opens::Modal,
         [](Walk &w, QWidget *, const QString &) {
             // Album 0 of Alphaville, renamed "Premier", shows as a tab caption and in the cover
             // strip, and the strip no longer names "First".
             QTRY_VERIFY(tabCaptions(w.parts().area.TabControl1).contains("Premier"));
             // The cover strip names the album by its new name.
             QStringList cells;
             for (const views::AlbumEntry &e : w.strip().covers())
                 cells << e.Name;
             QVERIFY2(cells.contains("Premier") && !cells.contains("First"), qPrintable(cells.join(", ")));
         },
         [](Walk &, QWidget *dialog, const QString &) {
             QCOMPARE(dialog->windowTitle(), QStringLiteral("アルバム名変更"));
             typeAndConfirm(dialog, "Edit_NewParam", "Premier", "OK");
         }},
        {"popup:tree/タグ情報追加変更/Album名変更", [](Walk &w) { w.chooseArtist("Beta"); },
         [](Walk &w) { return (w.onPage(0) && w.selectedKind() == 1) || w.onPage(1); }, Opens::Nothing, {}},
        {"popup:tree/ALL PLAY", [](Walk &w) { w.chooseArtist("Beta"); }, {}, Opens::Nothing,
         [](Walk &w, QWidget *, const QString &) {
             // ALL PLAY over Beta's node replaces the play list with Beta's two songs and marks
             // the first as playing.
             QCOMPARE(int(w.playList().rows().size()), 2);
             QCOMPARE(w.playList().playingMark(), 0);
         }},
        {"popup:tree/ALL ADD", {}, {}, Opens::Nothing,
         // With the built-in player chosen, ALL ADD fills its play list as Add does.
         [](Walk &w, QWidget *, const QString &) {
             // ALL ADD after it appends the same two songs, four in all, and raises no question.
             QCOMPARE(int(w.playList().rows().size()), 4);
             QVERIFY(!QApplication::activeModalWidget());
         }},

        // The same menu on the playlist tree: the names are not edited there.
        {"popup:playlist tree/ALL PLAY",
         [](Walk &w) {
             // The first node on the playlist page is the mix.m3u written in the test body, which
             // holds one path.
             w.showPage(TreePanelWidgets::PlaylistPage);
             w.clickNode(w.form->treePanel().TreeView_Fav, w.form->treePanel().TreeView_Fav->model()->index(0, 0));
         },
         {}, Opens::Nothing,
         [](Walk &w, QWidget *, const QString &) {
             // ALL PLAY loads just that song, Beta/Only/01.mp3.
             QCOMPARE(int(w.playList().rows().size()), 1);
             QVERIFY(w.playList().rows().first().path.endsWith("Beta/Only/01.mp3"));
         }},
        {"popup:playlist tree/ALL ADD", {}, {}, Opens::Nothing,
         [](Walk &w, QWidget *, const QString &) { QCOMPARE(int(w.playList().rows().size()), 2); }},
        {"popup:playlist tree/タグ情報追加変更/Artist名変更", {}, [](Walk &) { return false; }, Opens::Nothing, {}},
        {"popup:playlist tree/タグ情報追加変更/Album名変更", {}, [](Walk &) { return false; }, Opens::Nothing, {}},
        {"popup:playlist tree/タグ情報追加変更/Artist名追加", {}, [](Walk &) { return false; }, Opens::Nothing, {}},
        {"popup:playlist tree/タグ情報追加変更/Album追加", {}, [](Walk &) { return false; }, Opens::Nothing, {}},
        {"popup:playlist tree/タグ情報追加変更/ID3TAG一括編集", {}, {}, Opens::Modal, {},
         [](Walk &, QWidget *dialog, const QString &) { press(dialog, QStringLiteral("キャンセル")); }},
        {"popup:playlist tree/曲数表示", {}, {}, Opens::Nothing, {}},
        {"popup:playlist tree/曲数表示", {}, {}, Opens::Nothing, {}},
        {"popup:playlist tree/アーティスト名表示", {}, [](Walk &w) { return w.onPage(1); }, Opens::Nothing, {}},

        // -- playing --
        {"popup:track list/Play", [](Walk &w) { w.chooseArtist("Beta"); w.clickRow(1); }, {}, Opens::Nothing,
         [](Walk &w, QWidget *, const QString &) { QCOMPARE(int(w.playList().rows().size()), 1); }},
        {"popup:track list/プレイリストへ追加", {}, {}, Opens::Nothing,
         [](Walk &w, QWidget *, const QString &) { QCOMPARE(int(w.playList().rows().size()), 2); }},
        {"popup:track list/全曲Play", {}, {}, Opens::Nothing,
         [](Walk &w, QWidget *, const QString &) { QCOMPARE(int(w.playList().rows().size()), w.rows()); }},
        {"toolbar:TBXToolbar4/Select Play", [](Walk &w) { w.clickRow(0); }, {}, Opens::Nothing,
         [](Walk &w, QWidget *, const QString &) { QCOMPARE(int(w.playList().rows().size()), 1); }},
        {"toolbar:TBXToolbar4/Add", {}, {}, Opens::Nothing,
         [](Walk &w, QWidget *, const QString &) { QCOMPARE(int(w.playList().rows().size()), 2); }},
        {"toolbar:TBXToolbar4/ALL Play", {}, {}, Opens::Nothing,
         [](Walk &w, QWidget *, const QString &) {
             // ALL Play fills the play list with every row the list shows and starts from the
             // first.
             QCOMPARE(int(w.playList().rows().size()), w.rows());
             QCOMPARE(w.playList().playingMark(), 0);
         }},
        {"toolbar:TBXToolbar4/シャッフル", {}, {}, Opens::Nothing,
         [](Walk &w, QWidget *, const QString &) {
             // The first シャッフル press turns shuffle on; the second, in the next row, turns it off.
             QVERIFY(w.form->services().playback()->commands().shuffle());
         }},
        {"toolbar:TBXToolbar4/シャッフル", {}, {}, Opens::Nothing,
         [](Walk &w, QWidget *, const QString &) {
             QVERIFY(!w.form->services().playback()->commands().shuffle());
         }},
        // The toolbar's Play, pause and Stop act on the quick-play player while
        // quick play is on, else on the play list's player while it has a track.
        {"toolbar:TBXToolbar4/ポーズ", {}, toolbarPlayerOn, Opens::Nothing,
         [](Walk &w, QWidget *, const QString &) { QTRY_COMPARE(w.playList().mode(), PlayerMode::Paused); }},
        {"toolbar:TBXToolbar4/Play", {}, toolbarPlayerOn, Opens::Nothing,
         [](Walk &w, QWidget *, const QString &) { QTRY_COMPARE(w.playList().mode(), PlayerMode::Playing); }},
        {"toolbar:TBXToolbar4/Stop", {}, toolbarPlayerOn, Opens::Nothing,
         [](Walk &w, QWidget *, const QString &) {
             // Stop releases the play list's player, so with quick play off toolbarPlayerOn is
             // false and Play is disabled; the next row's Play checks exactly that.
             QVERIFY(!w.playList().slot().hasPlayer());
             QVERIFY(!w.form->playerBar().play->isEnabled());
         }},
        {"toolbar:TBXToolbar4/Play", {}, toolbarPlayerOn, Opens::Nothing, {}},
        {"toolbar:TBXToolbar4/QuickPlay", {}, {}, Opens::Nothing,
         [](Walk &w, QWidget *, const QString &) {
             // With quick play on, Play and Stop are enabled though the play list has no player.
             QVERIFY(w.form->playerBar().play->isEnabled());
             QVERIFY(w.form->playerBar().stop->isEnabled());
         }},
        {"toolbar:TBXToolbar4/Play", [](Walk &w) { w.clickRow(0); }, toolbarPlayerOn, Opens::Nothing,
         [](Walk &w, QWidget *, const QString &) {
             // Play now plays the clicked row through the quick-play player, not the play list's.
             QTRY_COMPARE(w.form->services().playback()->quickPlay().player()->mode(), PlayerMode::Playing);
         }},
        {"toolbar:TBXToolbar4/ポーズ", {}, toolbarPlayerOn, Opens::Nothing,
         [](Walk &w, QWidget *, const QString &) {
             QTRY_COMPARE(w.form->services().playback()->quickPlay().player()->mode(), PlayerMode::Paused);
         }},
        {"toolbar:TBXToolbar4/Stop", {}, toolbarPlayerOn, Opens::Nothing,
         [](Walk &w, QWidget *, const QString &) {
             // Stop leaves quick play without a player, so player() returns null.
             QVERIFY(!w.form->services().playback()->quickPlay().player());
         }},
        {"toolbar:TBXToolbar4/QuickPlay", {}, {}, Opens::Nothing,
         [](Walk &w, QWidget *, const QString &) { QVERIFY(!w.form->playerBar().play->isEnabled()); }},
        {"toolbar:TBXToolbar4/ポーズ", {}, toolbarPlayerOn, Opens::Nothing, {}},
        {"toolbar:TBXToolbar4/Stop", {}, toolbarPlayerOn, Opens::Nothing, {}},
        {"buttons:PlayList/Play",
         [](Walk &w) {
             // Every track in the play list, the second one chosen.
             w.parts().menus.showAll->trigger();
             // Every track goes to the play list, which is then stopped so Play starts from the
             // selection; the lower panel is opened on the play list page so its buttons are
             // visible to playListButtons.
             w.form->playerBar().allPlay->trigger();
             w.playList().stop();
             w.parts().layout.setLowerPanelOpen(true);
             w.form->lowerPanel().PageControl_AD->setCurrentIndex(LowerPanelWidgets::PlayListPage);
             // Row 1 selected makes Play start there, so the playing mark becomes 1.
             w.playList().setSelected(1);
         },
         {}, Opens::Nothing,
         [](Walk &w, QWidget *, const QString &) {
             // The mark is set at once; the mode follows through the fake sink, hence the wait.
             QCOMPARE(w.playList().playingMark(), 1);
             QTRY_COMPARE(w.playList().mode(), PlayerMode::Playing);
         }},
        {"buttons:PlayList/ポーズ", {}, {}, Opens::Nothing,
         [](Walk &w, QWidget *, const QString &) { QTRY_COMPARE(w.playList().mode(), PlayerMode::Paused); }},
        {"buttons:PlayList/Btn_Next", {}, {}, Opens::Nothing,
         [](Walk &w, QWidget *, const QString &) { QCOMPARE(w.playList().playingMark(), 2); }},
        {"buttons:PlayList/Btn_Prev", {}, {}, Opens::Nothing,
         [](Walk &w, QWidget *, const QString &) { QCOMPARE(w.playList().playingMark(), 1); }},
        {"buttons:PlayList/Btn_IntroPlay", {}, {}, Opens::Nothing,
         [](Walk &w, QWidget *, const QString &) {
             // IntroPlay is a toggle button: this press checks it, and the next row's press
             // unchecks it.
             QVERIFY(w.playListPage()->findChild<QToolButton *>("Btn_IntroPlay")->isChecked());
         }},
        {"buttons:PlayList/Btn_IntroPlay", {}, {}, Opens::Nothing, {}},
        {"buttons:PlayList/Stop", {}, {}, Opens::Nothing,
         [](Walk &w, QWidget *, const QString &) { QCOMPARE(w.playList().playingMark(), -1); }},
        // Volume and mute need the desktop's sound server; without one they stay disabled.
        {"buttons:PlayList/ミュート", {},
         [](Walk &w) { return w.playListPage()->volume()->slider()->isEnabled(); }, Opens::Nothing,
         [](Walk &w, QWidget *, const QString &) {
             // Expected enabled only while the volume slider is enabled; otherwise the walk just
             // checks the button is disabled and presses nothing.
             QVERIFY(w.playListPage()->volume()->muteButton()->isChecked());
         }},
        {"popup:play list/削除", [](Walk &w) { w.playList().setSelected(0); }, {}, Opens::Nothing,
         [](Walk &w, QWidget *, const QString &) {
             // 削除 drops selected row 0 from a play list that held every row, leaving one fewer.
             QCOMPARE(w.playListPage()->list()->topLevelItemCount(), w.rows() - 1);
         }},

        // -- files --
        {"popup:track list/お気に入りに追加", [](Walk &w) { w.chooseArtist("Gamma"); w.clickRow(0); }, {},
         Opens::Window,
         [](Walk &, QWidget *editor, const QString &) {
             // Gamma's first row goes to the favourites editor, a window beside the main one that
             // the walk closes after this check.
             QVERIFY(isA(editor, "vireo::gui::TFavMakeForm"));
             auto *rows = editor->findChild<QTableView *>("ListView_Fav");
             QVERIFY(rows);
             QCOMPARE(rows->model()->rowCount(), 1);
         }},
        {"toolbar:TBXToolbar4/Make Playlist", {}, {}, Opens::Window,
         [](Walk &, QWidget *editor, const QString &) {
             // Opened again from the toolbar, the editor still holds one row.
             QVERIFY(isA(editor, "vireo::gui::TFavMakeForm"));
             // The rows added before stay; nothing is added twice.
             QCOMPARE(editor->findChild<QTableView *>("ListView_Fav")->model()->rowCount(), 1);
         }},
        {"popup:track list/送る/*", [](Walk &w) { w.chooseArtist("Gamma"); w.clickRow(0); }, {}, Opens::Nothing,
         [](Walk &w, QWidget *, const QString &) {
             // Each send-to tool is pressed; the record-args script set up in the test body writes
             // the paths it was given, in a process of its own, hence the wait.
             QTRY_VERIFY(QFileInfo(w.toolOut).size() > 0);
             QVERIFY(vireo::test::readFile(w.toolOut).contains("Gamma/Live/01.mp3"));
         }},
        {"popup:track list/ファイルコピー ", {}, {}, Opens::Nothing,
         [](Walk &w, QWidget *, const QString &) {
             // ファイルコピー (its trailing space is part of the entry's text) puts the one selected file
             // on the clipboard as a URL.
             const QList<QUrl> urls = QApplication::clipboard()->mimeData()->urls();
             QCOMPARE(urls.size(), 1);
             QVERIFY(urls.first().toLocalFile().endsWith("Gamma/Live/01.mp3"));
             // The status bar says what went to the clipboard.
             QVERIFY(w.parts().status.SpTBXLabelItem4->text().startsWith(QStringLiteral("1 個のファイル")));
         }},
        {"popup:track list/選択順にコピー", [](Walk &w) { w.chooseArtist("Beta"); w.clickRow(0); }, {},
         Opens::Nothing,
         [](Walk &w, QWidget *, const QString &) {
             // Beta's first row goes to the copy list; the next row adds the second, so the list
             // holds both in the order selected.
             QTRY_COMPARE(w.copyRows(), 1);
         }},
        {"popup:track list/選択順にコピー", [](Walk &w) { w.clickRow(1); }, {}, Opens::Nothing,
         [](Walk &w, QWidget *, const QString &) { QTRY_COMPARE(w.copyRows(), 2); }},
        {"popup:copy list/下へ移動", [](Walk &w) { w.clickCopyRow(0); }, {}, Opens::Nothing,
         [](Walk &w, QWidget *, const QString &) { QCOMPARE(w.copies()->currentIndex().row(), 1); }},
        {"popup:copy list/上へ移動", {}, {}, Opens::Nothing,
         [](Walk &w, QWidget *, const QString &) { QCOMPARE(w.copies()->currentIndex().row(), 0); }},
        {"popup:copy list/削除", {}, {}, Opens::Nothing,
         [](Walk &w, QWidget *, const QString &) { QCOMPARE(w.copyRows(), 1); }},
        {"popup:track list/ID3Tag編集", [](Walk &w) { w.chooseArtist("Gamma"); w.clickRow(0); }, {},
         Opens::Modal,
         // The list and the file information page show the saved title.
         [](Walk &w, QWidget *, const QString &) {
             // The same title must appear in the list and in the first grid row of the
             // file-information panel.
             QVERIFY(w.titles().contains("Encore Une Fois"));
             QCOMPARE(w.form->fileInfoPanel().grid()->item(0, 1)->text(), QStringLiteral("Encore Une Fois"));
         },
         [](Walk &w, QWidget *dialog, const QString &) {
             // Before saving, the panel shows the old title "Encore" for Gamma's first row.
             QVERIFY(isA(dialog, "vireo::gui::editing::TID3TagEditDlg"));
             QCOMPARE(w.form->fileInfoPanel().grid()->item(0, 1)->text(), QStringLiteral("Encore"));
             typeAndConfirm(dialog, "Edit2_TITLE", "Encore Une Fois", "保存終了");
         }},
        {"menu:ファイル(&F)/直前の保存を取り消す", {}, {}, Opens::Modal,
         [](Walk &w, QWidget *, const QString &) {
             // Confirmed with Ok, the undo writes the previous title back, and the list and the
             // panel show "Encore" again.
             QVERIFY(w.titles().contains("Encore"));
             QCOMPARE(w.form->fileInfoPanel().grid()->item(0, 1)->text(), QStringLiteral("Encore"));
         },
         [](Walk &, QWidget *box, const QString &) { answer(box, QMessageBox::Ok); }},
        // The editor moves to the next row of the list without closing.
        {"toolbar:TBXToolbar4/Edit ID3TAG", [](Walk &w) { w.chooseArtist("Beta"); w.clickRow(0); }, {}, Opens::Modal, {},
         [](Walk &, QWidget *dialog, const QString &) {
             // Beta has two rows and the first is selected, so 次のファイル moves the path field and the
             // label reads "2 / 2"; 保存せずに終了 leaves without writing.
             QVERIFY(isA(dialog, "vireo::gui::editing::TID3TagEditDlg"));
             auto *path = dialog->findChild<QLineEdit *>("Edit_FileName");
             const QString first = path->text();
             press(dialog, QStringLiteral("次のファイル(N)"));
             QVERIFY(path->text() != first);
             QCOMPARE(dialog->findChild<QLabel *>("filePosition")->text(), QStringLiteral("2 / 2"));
             press(dialog, QStringLiteral("保存せずに終了"));
         }},
        {"popup:track list/ID3Tag一括編集", {}, {}, Opens::Modal, {},
         [](Walk &, QWidget *dialog, const QString &) {
             // Opened and cancelled over the same selection, the bulk editor changes nothing.
             QVERIFY(isA(dialog, "vireo::gui::editing::TID3AllSetDlg"));
             press(dialog, QStringLiteral("キャンセル"));
         }},
        {"popup:track list/キャッシュから削除", [](Walk &w) { w.chooseArtist("Alphaville"); w.clickRow(0); }, {},
         Opens::Nothing,
         [](Walk &w, QWidget *, const QString &) {
             // キャッシュから削除 drops Alphaville's first row from the library only: the list falls to two
             // and the store holds five tracks.
             QCOMPARE(w.rows(), 2);
             QCOMPARE(w.store().TrackCount(), 5);
         }},
        {"popup:track list/ファイル削除", [](Walk &w) { w.clickRow(0); }, {}, Opens::Modal,
         [](Walk &w, QWidget *, const QString &) {
             // Answered Yes, the file leaves the list and lands in the Trash under XDG_DATA_HOME,
             // which initTestCase pointed at a temporary folder.
             QTRY_COMPARE(w.rows(), 1);
             QTRY_COMPARE(QDir(w.trash + "/Trash/files").entryList(QDir::Files).size(), 1);
         },
         [](Walk &, QWidget *box, const QString &) { answer(box, QMessageBox::Yes); }},

        // -- the cover strip --
        {"popup:cover strip/表示サイズ（大）", [](Walk &w) { w.chooseArtist("Beta"); }, {}, Opens::Nothing,
         [](Walk &w, QWidget *, const QString &) { QCOMPARE(w.strip().sizeStep(), 3); }},
        {"popup:cover strip/表示サイズ（中）", {}, {}, Opens::Nothing,
         [](Walk &w, QWidget *, const QString &) { QCOMPARE(w.strip().sizeStep(), 2); }},
        {"popup:cover strip/表示サイズ（小）", {}, {}, Opens::Nothing,
         [](Walk &w, QWidget *, const QString &) { QCOMPARE(w.strip().sizeStep(), 1); }},
        {"popup:cover strip/アルバム名表示", {}, {}, Opens::Nothing,
         [](Walk &w, QWidget *, const QString &) { QVERIFY(w.strip().showAlbumNames()); }},
        {"popup:cover strip/画像検索（amazon)", {}, {}, Opens::Window,
         [](Walk &, QWidget *search, const QString &) {
             // Beta's only album, "Only", fills the search form's album and artist fields.
             QVERIFY(isA(search, "vireo::gui::TFindNetJacketForm"));
             QCOMPARE(search->findChild<QLineEdit *>("AlbumEdit")->text(), QStringLiteral("Only"));
             QCOMPARE(search->findChild<QLineEdit *>("ArtistEdit")->text(), QStringLiteral("Beta"));
             QVERIFY(!search->isModal()); // the main window stays usable
         }},
        {"popup:cover strip/閉じる", {}, {}, Opens::Nothing,
         [](Walk &w, QWidget *, const QString &) {
             // The strip's 閉じる hides the dock and clears カバーアートリスト's mark; the next row's menu
             // entry restores both.
             QVERIFY(!w.form->coverStrip().JacketListWindow->isVisible());
             QVERIFY(!w.parts().menus.coverArtList->isChecked());
         }},
        {"menu:表示(&V)/カバーアートリスト", {}, {}, Opens::Nothing,
         [](Walk &w, QWidget *, const QString &) {
             QVERIFY(w.form->coverStrip().JacketListWindow->isVisible());
             QVERIFY(w.parts().menus.coverArtList->isChecked());
         }},

        // -- reading folders and writing files --
        {"toolbar:TBXToolbar2/最新のファイルを確認",
         [](Walk &w) { QVERIFY(writeSong(w.fx->musicFolder() + "Delta/New/01.mp3", {"", "Delta", "New", "Fresh", 1})); },
         {}, Opens::Nothing,
         [](Walk &w, QWidget *, const QString &) {
             // A new song is written before the press; the check waits for its artist node and
             // then for the scan to end, so the next row does not start during one.
             QTRY_VERIFY(w.artistNodes().contains("Delta"));
             QTRY_VERIFY(!w.form->scans().isBusy()); // the folder watcher may have shown it first
         }},
        {"menu:ファイル(&F)/デフォルトフォルダを開く(&O)",
         [](Walk &w) { QVERIFY(writeSong(w.fx->musicFolder() + "Eta/One/01.mp3", {"", "Eta", "One", "Solo", 1})); },
         {}, Opens::Nothing,
         [](Walk &w, QWidget *, const QString &) {
             // Same as the row before, with another new artist, through the menu's
             // open-default-folder entry.
             QTRY_VERIFY(w.artistNodes().contains("Eta"));
             QTRY_VERIFY(!w.form->scans().isBusy()); // the folder watcher may have shown it first
         }},
        {"menu:ファイル(&F)/キャッシュ再構築",
         [](Walk &w) {
             // A new title under the old file date: only reading every file again sees it.
             const QString file = w.fx->musicFolder() + "Beta/Only/02.mp3";
             // The file date is read before mid3v2 rewrites the title and put back after, so a
             // scan that compares dates skips the file.
             const QDateTime date = QFileInfo(file).lastModified();
             QCOMPARE(QProcess::execute(VIREO_MID3V2, {"-t", "Apricot", file}), 0);
             QFile f(file);
             QVERIFY(f.open(QIODevice::ReadWrite));
             QVERIFY(f.setFileTime(date, QFileDevice::FileModificationTime));
         },
         {}, Opens::Nothing,
         [](Walk &w, QWidget *, const QString &) {
             // findTrack may give nothing until the rebuild has reached the file, so the wait
             // comes before the title is read through it.
             QTRY_VERIFY(w.store().findTrack(w.fx->musicFolder() + "Beta/Only/02.mp3"));
             QCOMPARE(w.store().findTrack(w.fx->musicFolder() + "Beta/Only/02.mp3")->V2.Title,
                      QStringLiteral("Apricot"));
             // The rebuild's batches reach the library before its end (and the watcher
             // saw the rewritten file): the scan commands wait until both are over.
             QTRY_VERIFY(!w.form->scans().isBusy());
         }},
        {"menu:ファイル(&F)/フォルダを指定して開く(&N)", {}, {}, Opens::Modal,
         [](Walk &w, QWidget *, const QString &) {
             // Choosing Beta's folder switches to the folder page with one node; the next row adds
             // Gamma's folder, making two.
             QTRY_VERIFY(w.onPage(TreePanelWidgets::FolderPage));
             QTRY_COMPARE(w.form->treePanel().TreeView_SelectFolder->model()->rowCount(), 1);
         },
         [](Walk &w, QWidget *chooser, const QString &) { chooseFile(chooser, w.fx->musicFolder() + "Beta"); }},
        {"toolbar:TBXToolbar2/フォルダ指定で確認", {}, {}, Opens::Modal,
         [](Walk &w, QWidget *, const QString &) {
             QTRY_COMPARE(w.form->treePanel().TreeView_SelectFolder->model()->rowCount(), 2);
         },
         [](Walk &w, QWidget *chooser, const QString &) { chooseFile(chooser, w.fx->musicFolder() + "Gamma"); }},
        {"menu:ファイル(&F)/ファイル出力/CSV出力", {}, {}, Opens::Modal,
         [](Walk &w, QWidget *, const QString &) {
             // The file has one newline more than the store has tracks.
             const QString out = w.fx->programFolder() + "library.csv";
             QTRY_VERIFY(QFileInfo::exists(out));
             QCOMPARE(vireo::test::readFile(out).count('\n'), w.store().TrackCount() + 1);
             // Said done, and where.
             const QString said = w.parts().status.SpTBXLabelItem4->text();
             QVERIFY2(said.startsWith(QStringLiteral("CSV出力が完了しました")) && said.endsWith(out), qPrintable(said));
         },
         [](Walk &w, QWidget *chooser, const QString &) {
             chooseFile(chooser, w.fx->programFolder() + "library.csv");
         }},
        // ReplayGain: the analysis asks what to measure first (left here
        // unmeasured); the players' leveling is one of three, and a pre-amp.
        {"menu:ツール(&T)/ReplayGain 解析...", {}, {}, Opens::Modal, {},
         [](Walk &, QWidget *dialog, const QString &) {
             // The dialog is recognised by object name and cancelled before anything is measured.
             QCOMPARE(dialog->objectName(), QStringLiteral("ReplayGainDialog"));
             press(dialog, QStringLiteral("キャンセル"));
         }},
        {"menu:ツール(&T)/ReplayGain 再生/トラックゲイン", {}, {}, Opens::Nothing,
         [](Walk &w, QWidget *, const QString &) {
             // Each playing mode is chosen from the submenu; its own action must then carry the
             // check mark.
             QVERIFY(w.form->findChild<QAction *>("ReplayGainMode_track")->isChecked());
         }},
        {"menu:ツール(&T)/ReplayGain 再生/アルバムゲイン", {}, {}, Opens::Nothing,
         [](Walk &w, QWidget *, const QString &) {
             QVERIFY(w.form->findChild<QAction *>("ReplayGainMode_album")->isChecked());
         }},
        {"menu:ツール(&T)/ReplayGain 再生/オフ", {}, {}, Opens::Nothing,
         [](Walk &w, QWidget *, const QString &) {
             QVERIFY(w.form->findChild<QAction *>("ReplayGainMode_off")->isChecked());
         }},
        {"menu:ツール(&T)/ReplayGain 再生/プリアンプ...*", {}, {}, Opens::Modal,
         [](Walk &w, QWidget *, const QString &) {
             // The entry's text carries its value, so the row ends in "*"; after 2.5 and OK the
             // text must show "2.5 dB".
             QVERIFY(w.form->findChild<QAction *>("ReplayGainPreampAction")->text().contains("2.5 dB"));
         },
         [](Walk &, QWidget *dialog, const QString &) {
             auto *value = dialog->findChild<QDoubleSpinBox *>();
             QVERIFY(value);
             value->setValue(2.5);
             press(dialog, QStringLiteral("OK"));
         }},
        {"menu:ツール(&T)/文字化け修復...", {}, {}, Opens::Modal, {},
         [](Walk &, QWidget *window, const QString &) { QVERIFY(isA(window, "vireo::gui::TextfixWindow")); }},
        // The duplicates window searches the library at once; its search ends
        // with an outcome in words, and "閉じる" closes it.
        {"menu:ツール(&T)/重複ファイルの検索", {}, {}, Opens::Modal, {},
         [](Walk &, QWidget *window, const QString &) {
             // The search button stays disabled while the search runs; the wait allows 30 seconds
             // before the status label must hold an outcome.
             QVERIFY(isA(window, "vireo::gui::DuplicatesWindow"));
             QTRY_VERIFY_WITH_TIMEOUT(window->findChild<QPushButton *>("DuplicatesSearch")->isEnabled(), 30000);
             QVERIFY(!window->findChild<QLabel *>("DuplicatesStatus")->text().isEmpty());
             press(window, QStringLiteral("閉じる"));
         }},
        // タグ変換: each tool opens its dialog over the track list's rows, its
        // preview filled; one run (titles in upper case) shows in the list,
        // and the undo entry takes it back.
        {"menu:ツール(&T)/タグ変換/*", {}, {}, Opens::Modal, {}, closeTagTool},
        {"popup:track list/タグ変換/*", [](Walk &w) { w.chooseArtist("Gamma"); w.clickRow(0); }, {}, Opens::Modal, {},
         closeTagTool},
        {"popup:track list/タグ変換/大文字・小文字...", [](Walk &w) { w.chooseArtist("Gamma"); w.clickRow(0); }, {},
         Opens::Modal,
         [](Walk &w, QWidget *, const QString &) {  QTRY_VERIFY(w.titles().contains("ENCORE")); },
         [](Walk &, QWidget *dialog, const QString &) {
             // The upper-case choice is made, then the wait lasts until 実行 is enabled and the
             // preview's column 3 shows "ENCORE" for Gamma's first row.
             QVERIFY(isA(dialog, "vireo::gui::TagToolDialog"));
             QTest::mouseClick(dialog->findChild<QAbstractButton *>("UpperRadio"), Qt::LeftButton);
             auto *run = qobject_cast<QPushButton *>(buttonOf(dialog, QStringLiteral("実行")));
             QVERIFY(run);
             QTRY_VERIFY(run->isEnabled());
             QTRY_VERIFY(dialog->findChild<QTableView *>("PreviewTable")->model()->index(0, 3).data().toString()
                             .contains("ENCORE"));
             QTest::mouseClick(run, Qt::LeftButton);
         }},
        {"menu:ファイル(&F)/直前の保存を取り消す", {}, {}, Opens::Modal,
         [](Walk &w, QWidget *, const QString &) { QVERIFY(w.titles().contains("Encore")); },
         [](Walk &, QWidget *box, const QString &) { answer(box, QMessageBox::Ok); }},
        {"menu:オプション(&O)/*", {}, {}, Opens::Modal, {},
         [](Walk &w, QWidget *dialog, const QString &entry) {
             // Each options entry opens the dialog on the tab whose index equals the entry's
             // position in menus.options, found by its text.
             QVERIFY(isA(dialog, "vireo::gui::TVireoOpDlg"));
             const int page = w.parts().menus.options.indexOf(
                 *std::find_if(w.parts().menus.options.begin(), w.parts().menus.options.end(),
                               [&](QAction *a) { return a->text() == entry; }));
             QCOMPARE(dialog->findChild<QTabWidget *>("PageControl1")->currentIndex(), page);
             // Wholly on the screen, its buttons within reach.
             const QRect screen = dialog->screen()->availableGeometry();
             QVERIFY2(screen.contains(dialog->geometry()), qPrintable(QStringLiteral("%1,%2 %3x%4")
                 .arg(dialog->x()).arg(dialog->y()).arg(dialog->width()).arg(dialog->height())));
             QVERIFY(buttonOf(dialog, "OK"));
             // The dialog's cancel button carries this half-width text, so that is the text
             // pressed.
             press(dialog, QStringLiteral("ｷｬﾝｾﾙ"));
         }},
        // The manual the build put beside itself, in the desktop's browser
        // (an xdg-open of the walk's own that records what it was given).
        {"menu:ヘルプ(&H)/目次(&C)", useRecordingOpener, {}, Opens::Nothing,
         [](Walk &w, QWidget *, const QString &) {
             // The fake xdg-open was installed by this row's before step; the path it recorded
             // must end in /manual/index.html and exist.
             QTRY_VERIFY(QFileInfo(w.openedOut).size() > 0);
             const QString opened = QString::fromUtf8(vireo::test::readFile(w.openedOut)).trimmed();
             QVERIFY2(opened.endsWith("/manual/index.html") && QFileInfo::exists(opened), qPrintable(opened));
         }},
        {"menu:ヘルプ(&H)/ﾄﾋﾟｯｸの検索(&S)...", useRecordingOpener, {}, Opens::Modal,
         [](Walk &w, QWidget *, const QString &) {
             QTRY_VERIFY(QFileInfo(w.openedOut).size() > 0);
             // The topic search hands the opener a file of its own, which must point at the
             // tag-tools section of the manual.
             const QString forward = QString::fromUtf8(vireo::test::readFile(w.openedOut)).trimmed();
             QVERIFY2(vireo::test::readFile(forward).contains("index.html#tag-tools"), qPrintable(forward));
         },
         [](Walk &, QWidget *dialog, const QString &) {
             // タグ変換 typed into the words field must bring hits before Enter is pressed.
             QVERIFY(isA(dialog, "vireo::gui::ManualSearchDialog"));
             auto *words = dialog->findChild<QLineEdit *>("ManualWords");
             typeText(words, QStringLiteral("タグ変換"));
             QTRY_VERIFY(dialog->findChild<QListWidget *>("ManualHits")->count() > 0);
             QTest::keyClick(words, Qt::Key_Return);
         }},
        {"menu:ヘルプ(&H)/バージョン情報(&A)...", {}, {}, Opens::Modal, {},
         [](Walk &, QWidget *box, const QString &) {
             // The about box's Version label must not be empty.
             QVERIFY(isA(box, "vireo::gui::TAboutBox"));
             QVERIFY(!box->findChild<QLabel *>("Version")->text().isEmpty());
         }},
        {"menu:ファイル(&F)/終了(&x)", {}, {}, Opens::Nothing,
         [](Walk &w, QWidget *, const QString &) {
             // The last row: after 終了 the window is shut down and hidden, so no row can follow it.
             QTRY_VERIFY(w.form->shutDown());
             QVERIFY(!w.form->isVisible());
         }},
    };
    return table;
}

// ---- where the entries are ----

QToolBar *toolbar(Walk &w, const QString &name) { return w.form->findChild<QToolBar *>(name); }

// A toolbar entry's name: its action's text, or its button's (a button placed as a widget).
QString toolbarEntryName(QToolBar *bar, QAction *a)
{
    // An entry placed as a widget may have an action without text; then the button's text names
    // it.
    if (!a->text().isEmpty())
        return a->text();
    auto *button = qobject_cast<QToolButton *>(bar->widgetForAction(a));
    return button ? button->text() : QString();
}

QAction *toolbarEntry(QToolBar *bar, const QString &name)
{
    // Hidden entries and separators are skipped; the first entry with the name wins.
    for (QAction *a : bar->actions())
        if (!a->isSeparator() && a->isVisible() && toolbarEntryName(bar, a) == name)
            return a;
    return nullptr;
}

// Opens a context menu through its widget, as a right click does. Menus
// that run their own loop (the play list's) are handed over in `inside`.
QMenu *openPopup(Walk &w, const QString &host)
{
    // Each host is right-clicked at a point chosen for it; a host name not listed here leaves
    // target null and gives no menu.
    QWidget *target = nullptr;
    QPoint at;
    if (host == "track list") {
        QTableView *list = w.list();
        const QModelIndexList sel = list->selectionModel()->selectedRows();
        // The first selected row, or row 0 when nothing is selected.
        const int row = sel.isEmpty() ? 0 : sel.first().row();
        target = list->viewport();
        at = list->visualRect(list->model()->index(row, kTitleColumn)).center();
    } else if (host == "tree") {
        // The tree menu opens over the current node of whichever tree the page shows, album or
        // artist.
        QTreeView *tree = w.onPage(TreePanelWidgets::AlbumPage) ? w.form->treePanel().TreeView_Album
                                                                : w.artistTree();
        target = tree->viewport();
        at = tree->visualRect(tree->currentIndex()).center();
    } else if (host == "playlist tree") {
        QTreeView *tree = w.form->treePanel().TreeView_Fav;
        target = tree->viewport();
        at = tree->visualRect(tree->model()->index(0, 0)).center();
    } else if (host == "cover strip") {
        target = w.strip().grid();
        // A fixed point inside the cover grid near its top-left corner.
        at = QPoint(20, 20);
    } else if (host == "toolbar") {
        target = w.parts().menus.TBXToolbar2;
        // A point 5 pixels in from the toolbar's right end, halfway down.
        at = QPoint(target->width() - 5, target->height() / 2);
    } else if (host == "copy list") {
        QTreeView *copies = w.copies();
        target = copies->viewport();
        at = copies->visualRect(copies->currentIndex()).center();
    }
    if (!target)
        return nullptr;
    rightClick(target, at);
    return shownPopup();
}

// Matches the whole text, mnemonic markers and trailing dots included, unlike buttonOf, which
// strips "&".
QAction *entryNamed(const QList<QAction *> &actions, const QString &text)
{
    for (QAction *a : actions)
        if (!a->isSeparator() && a->isVisible() && a->text() == text)
            return a;
    return nullptr;
}

// Recursive: a submenu's title joins the prefix and only its entries are listed, so ボタン名を表示 under
// ツールバー under 表示(&V) becomes "menu:表示(&V)/ツールバー/ボタン名を表示".
QStringList entriesOf(QMenu *menu, const QString &prefix)
{
    QStringList out;
    for (QAction *a : menu->actions()) {
        if (a->isSeparator() || !a->isVisible())
            continue;
        if (a->menu())
            out << entriesOf(a->menu(), prefix + a->text() + u'/');
        else
            out << prefix + a->text();
    }
    return out;
}

// The buttons of the play list page's bar, by text (or name when they have none).
QList<QToolButton *> playListButtons(Walk &w)
{
    // Hidden buttons and buttons whose parent is the play list widget itself are left out.
    QList<QToolButton *> out;
    for (QToolButton *b : w.playListPage()->findChildren<QToolButton *>())
        if (!b->isHidden() && b->parentWidget() != w.playListPage()->list())
            out << b;
    return out;
}
// Buttons without text, such as Btn_Next, are named by their object name.
QString buttonName(QToolButton *b) { return b->text().isEmpty() ? b->objectName() : b->text(); }

// Every place the window offers, as the walk names them.
QStringList reachablePlaces(Walk &w)
{
    // Gathered in one fixed order: menu bar, the three toolbars, six context menus, the play
    // list's menu, then the play list's buttons.
    QStringList out;
    for (QAction *title : w.form->menuBar()->actions())
        if (title->menu() && title->isVisible())
            out << entriesOf(title->menu(), "menu:" + title->text() + u'/');
    for (const QString bar : {"TBXToolbar2", "TBXToolbar4", "FileInfoToolBar"}) {
        for (QAction *a : toolbar(w, bar)->actions()) {
            // Toolbar actions without a QToolButton behind them are skipped.
            auto *button = qobject_cast<QToolButton *>(toolbar(w, bar)->widgetForAction(a));
            if (a->isSeparator() || !a->isVisible() || !button)
                continue;
            const QString place = "toolbar:" + bar + u'/' + toolbarEntryName(toolbar(w, bar), a);
            // A button with a menu is listed by its menu's entries, not by itself.
            if (a->menu())
                out << entriesOf(a->menu(), place + u'/');
            else
                out << place;
        }
    }
    for (const QString host : {"track list", "tree", "playlist tree", "cover strip", "toolbar", "copy list"}) {
        QMenu *menu = openPopup(w, host);
        if (!menu) {
            // A host whose menu fails to open leaves a place no row matches, so the walk reports
            // it among the entries without a row.
            out << "popup:" + host + "/(did not open)";
            continue;
        }
        out << entriesOf(menu, "popup:" + host + u'/');
        // Closed before the next host so two popups are never open at once.
        closePopups();
    }
    // The play list's menu runs its own loop, so it is opened through whenModal with its last
    // argument true and read inside the callback while it is up.
    whenModal([&] { rightClick(w.playListPage()->list()->viewport(), QPoint(10, 10)); },
              [&](QWidget *menu) {
                  if (auto *m = qobject_cast<QMenu *>(menu))
                      out << entriesOf(m, "popup:play list/");
              },
              true);
    for (QToolButton *b : playListButtons(w))
        out << "buttons:PlayList/" + buttonName(b);
    return out;
}

// A row ending in "*" stands for every entry at that level that begins with
// what comes before it (an entry whose text carries a value, or data).
bool matches(const QString &row, const QString &place)
{
    // Without "*" the place must match exactly.
    if (!row.endsWith(u'*'))
        return row == place;
    const QString prefix = row.chopped(1);
    return place.startsWith(prefix) && !place.mid(prefix.size()).contains(u'/');
}

} // namespace

// m_dataHome lives as long as the test object, so the Trash folder set in initTestCase stays for
// the whole walk.
class WindowWalkTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dataHome;

    // Presses the entry at place and runs the row's check. Returns false
    // when the entry could not be reached.
    bool pressPlace(Walk &w, const Command &c, const QString &place)
    {
        // "toolbar:TBXToolbar4/ListSetting/X" gives kind "toolbar" and path TBXToolbar4,
        // ListSetting, X.
        const QString kind = place.section(u':', 0, 0);
        const QStringList path = place.section(u':', 1).split(u'/');
        // A row without an enabled rule expects its entry enabled.
        const bool expected = c.enabled ? c.enabled(w) : true;
        QWidget *opened = nullptr;
        // Wraps the press for the row's kind of window; the check runs after the press has
        // returned, then a window beside the main one is closed.
        const auto run = [&](const std::function<void()> &act) {
            switch (c.opens) {
            case Opens::Nothing:
                act();
                break;
            case Opens::Modal: {
                // The answer is given the last path part, the concrete entry for a "*" row.
                const bool seen = whenModal(act, [&](QWidget *m) {
                    if (c.answer)
                        c.answer(w, m, path.last());
                });
                QVERIFY2(seen, qPrintable(place + ": no window opened"));
                break;
            }
            case Opens::Window:
                opened = newWindowAfter(act);
                QVERIFY2(opened, qPrintable(place + ": no window opened"));
                break;
            }
            if (c.check)
                c.check(w, opened, path.last());
            if (c.opens == Opens::Window && opened)
                opened->close();
        };
        // Returns false only when the entry is missing; a disabled entry counts as reached.
        const auto pressAction = [&](QMenu *menu, QAction *a) {
            if (!a)
                return false;
            const bool enabled = a->isEnabled();
            // QVERIFY2 expands to a bare return, which only a void function allows, so it sits in
            // a lambda called at once inside this bool-returning one.
            [&] { QVERIFY2(enabled == expected, qPrintable(place + (expected ? ": disabled" : ": enabled"))); }();
            // A disabled entry is not pressed; its menu is closed so the next row starts with no
            // popup up.
            if (!enabled) {
                closePopups();
                return true;
            }
            run([&] { clickEntry(menu, a); });
            return true;
        };

        if (kind == u"menu") {
            // The first path part opens the menu bar title, the middle parts open submenus through
            // clickEntry, and the last is pressed.
            QMenu *menu = openMenuBarMenu(w.form, path.first());
            for (int i = 1; menu && i + 1 < path.size(); ++i)
                menu = clickEntry(menu, entryNamed(menu->actions(), path[i]));
            return menu && pressAction(menu, entryNamed(menu->actions(), path.last()));
        }
        if (kind == u"popup") {
            // The play list's menu is only reachable while its own loop runs, so the press happens
            // inside the whenModal callback.
            if (path.first() == u"play list") {
                bool found = false;
                whenModal([&] { rightClick(w.playListPage()->list()->viewport(), QPoint(10, 10)); },
                          [&](QWidget *m) {
                              auto *menu = qobject_cast<QMenu *>(m);
                              found = menu && pressAction(menu, entryNamed(menu->actions(), path.last()));
                          },
                          true);
                return found;
            }
            QMenu *menu = openPopup(w, path.first());
            for (int i = 1; menu && i + 1 < path.size(); ++i)
                menu = clickEntry(menu, entryNamed(menu->actions(), path[i]));
            return menu && pressAction(menu, entryNamed(menu->actions(), path.last()));
        }
        if (kind == u"toolbar") {
            QToolBar *bar = toolbar(w, path.first());
            // path.value(1) gives an empty name when the place has no button part, which finds
            // nothing.
            QAction *a = bar ? toolbarEntry(bar, path.value(1)) : nullptr;
            if (!a)
                return false;
            // A plain button: a wrong enabled state fails the test but still returns true, so the
            // walk does not also report the place as not found.
            if (path.size() == 2) {
                if (a->isEnabled() != expected) {
                    [&] { QVERIFY2(false, qPrintable(place + (expected ? ": disabled" : ": enabled"))); }();
                    return true;
                }
                if (expected)
                    run([&] { clickToolbarButton(bar, a); });
                return true;
            }
            // A button with a menu: the press opens it, the entry is clicked in it.
            bool found = false;
            // A button with a menu: pressing it opens the menu under a loop of its own, and the
            // entry is pressed inside the callback.
            whenModal([&] { clickToolbarButton(bar, a); },
                      [&](QWidget *m) {
                          auto *menu = qobject_cast<QMenu *>(m);
                          found = menu && pressAction(menu, entryNamed(menu->actions(), path.last()));
                      },
                      true);
            return found;
        }
        if (kind == u"buttons") {
            // The play list's buttons are matched by buttonName, the same naming reachablePlaces
            // used.
            for (QToolButton *b : playListButtons(w)) {
                if (buttonName(b) != path.last())
                    continue;
                if (b->isEnabled() != expected) {
                    [&] { QVERIFY2(false, qPrintable(place + (expected ? ": disabled" : ": enabled"))); }();
                    return true;
                }
                if (expected)
                    run([&] { QTest::mouseClick(b, Qt::LeftButton); });
                return true;
            }
        }
        // A kind not handled, or a button not found, means the place was not reached.
        return false;
    }

private slots:
    void initTestCase()
    {
        // Playback goes to a GStreamer fake sink, so no sound device is needed.
        qputenv("VIREO_AUDIO_SINK", "fakesink sync=true");
        // The Trash of this walk lives here, never in the real home.
        qputenv("XDG_DATA_HOME", m_dataHome.path().toUtf8());
    }

    void everyCommandThroughTheRealMenusAndToolbars()
    {
        GuiFixture fx;
        Walk w;
        w.fx = &fx;
        w.trash = m_dataHome.path();
        // The built-in player (a real GStreamer pipeline to a fake sink), a
        // playlist folder, one external tool that writes what it was given.
        const QString program = fx.programFolder();
        fx.setIni("MP3Param", "Playdef", "2");
        fx.setIni("MainForm", "ID3INFOVisible", "1");
        fx.setIni("MP3Param", "JacketShow", "1");
        // The playlist folder with one m3u gives the playlist page the node its rows press.
        QDir().mkpath(program + "playlists");
        fx.setIni("MP3Param", "FavDir", program + "playlists/");
        vireo::test::writeFile(program + "playlists/mix.m3u",
                               (fx.musicFolder() + "Beta/Only/01.mp3\r\n").toUtf8());
        w.toolOut = program + "tool.out";
        const QString tool = program + "record-args";
        // The script writes every argument into toolOut; set as Tool1, it is the entry under 送る.
        vireo::test::writeFile(tool, ("#!/bin/sh\necho \"$@\" > '" + w.toolOut + "'\n").toUtf8());
        QFile::setPermissions(tool, QFile::permissions(tool) | QFileDevice::ExeOwner);
        fx.setIni("MP3Param", "Tool1", tool);
        fx.setIni("MP3Param", "Tool1Param", "0");

        // The 1280 × 900 size is what the layout A row compares against.
        w.form = &fx.start();
        w.form->resize(1280, 900);
        QApplication::processEvents();
        // A chosen artist and row let reachablePlaces open the track list's and the tree's context
        // menus.
        w.chooseArtist("Alpha");
        w.clickRow(0);

        // Every entry the window offers has a row; every row is reached.
        const QStringList places = reachablePlaces(w);
        QStringList missing, unreached;
        for (const QString &place : places) {
            // Each offered place must match some row, else it is reported as missing.
            const bool known = std::any_of(commands().begin(), commands().end(),
                                           [&](const Command &c) { return matches(c.place, place); });
            if (!known)
                missing << place;
        }
        // Each row must match some offered place, else it is reported as unreached.
        for (const Command &c : commands())
            if (std::none_of(places.begin(), places.end(), [&](const QString &p) { return matches(c.place, p); }))
                unreached << c.place;
        QVERIFY2(missing.isEmpty(),
                 qPrintable("entries without a row in the command table (add one to commands() in "
                            "WindowWalkTest.cpp: when it is enabled and what it visibly does):\n  "
                            + missing.join("\n  ")));
        QVERIFY2(unreached.isEmpty(), qPrintable("rows whose entry the window does not offer:\n  "
                                                  + unreached.join("\n  ")));

        // The walk, in the table's order; a row with "*" presses each of its entries.
        for (const Command &c : commands()) {
            // A before step may also fail a check; that only returns from its lambda, so the walk
            // tests currentTestFailed and stops here.
            if (c.before)
                c.before(w);
            QVERIFY2(!QTest::currentTestFailed(), qPrintable("before " + c.place));
            QStringList concrete;
            // "*" rows expand against the places gathered before the walk, not against the window
            // as it is now.
            for (const QString &p : reachablePlacesFor(w, c, places))
                concrete << p;
            for (const QString &place : concrete) {
                // Setting VIREO_WALK_TRACE prints each place before it is pressed, showing where a
                // walk stopped.
                if (qEnvironmentVariableIsSet("VIREO_WALK_TRACE"))
                    qInfo("%s", qPrintable(place));
                QVERIFY2(pressPlace(w, c, place), qPrintable(place + ": not found"));
                QVERIFY2(!QTest::currentTestFailed(), qPrintable("at " + place));
                // Any popup a press left open is closed before the next place.
                closePopups();
            }
        }
    }

private:
    // A row without "*" gives its own place even when it was not among those gathered; pressPlace
    // then reports it if it cannot be found.
    static QStringList reachablePlacesFor(Walk &, const Command &c, const QStringList &places)
    {
        if (!c.place.endsWith(u'*'))
            return {c.place};
        QStringList out;
        for (const QString &p : places)
            if (matches(c.place, p))
                out << p;
        return out;
    }
};

int main(int argc, char **argv)
{
    // The offscreen screen is set up before QApplication exists, giving every run the same 1280 ×
    // 900 desktop.
    useOffscreenScreen(1280, 900);
    QApplication app(argc, argv);
    QTEST_SET_MAIN_SOURCE_PATH
    WindowWalkTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "WindowWalkTest.moc"

// The two tag editors as the user opens them from the main window: the bulk
// editor over an artist whose tracks differ in album, year and genre (her
// track on a compilation is filed under the compilation only, and is left
// alone) changes no file when confirmed without an edit, and
// writes only the field the user changed; the tag editor moves through the
// list's files, asking about edits not saved yet.
#include "gui/app/VireoMainForm.h"
#include "gui/editing/BulkEditDialog.h"
#include "gui/editing/TagEditDialog.h"
#include "tests/gui/helpers/FakePrompts.h"
#include "tests/gui/helpers/GuiFixture.h"
#include "tests/gui/helpers/SavedFiles.h"
#include "tests/gui/helpers/UserInput.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTreeView>
#include <QtTest>

using namespace vireo;
using namespace vireo::gui;
using namespace vireo::gui::test;
using vireo::gui::editing::TID3AllSetDlg;
using vireo::gui::editing::TID3TagEditDlg;

namespace {

// Column 5 is used both to read the titles the main list shows and as the cell clicked to make a
// row current, so both tests depend on the title sitting in this column.
constexpr int kTitleColumn = 5;

// Three Bjork tracks on two albums, with two years and two genres between them. One Bjork track is
// on the compilation album, alongside a track by another artist. Once that album is registered as
// a compilation, the Bjork node lists only the first three.
QList<Song> artistWithACompilation()
{
    const QString bjork = QStringLiteral("Bjork");
    const QString hits = QStringLiteral("J-Hits Collection");
    return {
        {"Bjork/Homogenic/01.mp3", bjork, "Homogenic", "Joga", 1, 20, true, "1997", "Electronic"},
        {"Bjork/Homogenic/02.mp3", bjork, "Homogenic", "Bachelorette", 2, 20, true, "1997", "Electronic"},
        {"Bjork/Post/01.mp3", bjork, "Post", "Army of Me", 1, 20, true, "1995", "Alternative"},
        {"Hits/01.mp3", bjork, hits, "Hyperballad", 3, 20, true, "2020", "Pop"},
        {"Hits/02.mp3", QStringLiteral("Other"), hits, "Song", 4, 20, true, "2020", "Pop"},
    };
}

// The compilation list of the program folder: UTF-16LE, one album a line.
void registerCompilation(GuiFixture &fx, const QString &album)
{
    // The two leading bytes go first, and the album line follows them as raw 16-bit units.
    QByteArray bytes("\xFF\xFE", 2);
    const QString line = album + QStringLiteral("\r\n");
    // utf16() gives the string's 16-bit code units and size() counts those units, so the byte
    // length is twice size(); the units are appended as they lie in memory.
    bytes.append(reinterpret_cast<const char *>(line.utf16()), line.size() * 2);
    // Called before fx.start, so the list is already on disk when the window starts.
    vireo::test::writeFile(fx.programFolder() + QStringLiteral("vireo.cpi"), bytes);
}

// Looks only at the first level of the model and compares the whole column-0 text; with no match
// it returns an invalid index, which clickNode then rejects.
QModelIndex topNode(QTreeView *tree, const QString &text)
{
    QAbstractItemModel *m = tree->model();
    for (int r = 0; r < m->rowCount(); ++r)
        if (m->index(r, 0).data().toString() == text)
            return m->index(r, 0);
    return {};
}

// Scrolls first so the node's rect lies inside the viewport, since a click at the centre of a rect
// outside it would miss; an invalid index fails the test and returns early.
void clickNode(QTreeView *tree, const QModelIndex &at)
{
    QVERIFY(at.isValid());
    tree->scrollTo(at);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualRect(at).center());
}

// Matches the full text of visible actions only, so an entry hidden in this menu counts as missing
// and yields nullptr.
QAction *entry(QMenu *menu, const QString &text)
{
    for (QAction *a : menu->actions())
        if (a->text() == text && a->isVisible())
            return a;
    return nullptr;
}

// "タグ情報追加変更" → "ID3TAG一括編集" of the artist tree's menu, with the dialog handed to look.
bool bulkEditFromTree(QTreeView *tree, const std::function<void(TID3AllSetDlg &)> &look)
{
    // Right-clicks the current node, so the caller must select the artist first, as clickNode
    // does.
    rightClick(tree->viewport(), tree->visualRect(tree->currentIndex()).center());
    QMenu *menu = shownPopup();
    // Returns false instead of failing here, leaving the QVERIFY at the call site to report a
    // missing menu.
    if (!menu)
        return false;
    QMenu *sub = clickEntry(menu, entry(menu, QStringLiteral("タグ情報追加変更")));
    if (!sub)
        return false;
    // The first lambda opens the dialog and the second is handed the modal window. Each caller's
    // look ends by clicking Btn_Set.
    return whenModal([&] { clickEntry(sub, entry(sub, QStringLiteral("ID3TAG一括編集"))); },
                     [&](QWidget *w) {
                         auto *dlg = qobject_cast<TID3AllSetDlg *>(w);
                         // On a wrong window, the failure message carries the class of whatever
                         // did open.
                         QVERIFY2(dlg, w->metaObject()->className());
                         look(*dlg);
                     });
}

// Takes its paths from fileDigests' keys, so the list uses the same keys the digest maps are
// compared on. The order is also what indexOf relies on for the backup names below.
QStringList mp3sUnder(const QString &folder)
{
    QStringList out;
    for (const QString &p : fileDigests(folder).keys())
        if (p.endsWith(QLatin1String(".mp3")))
            out << p;
    return out;
}

} // namespace

class EditorsFromWindowTest : public QObject {
    Q_OBJECT

private slots:
    // Three passes over one set of files: confirm unchanged, change the genre, then undo. The
    // digests taken before the first pass are the baseline for both the first pass and the undo.
    void bulkEditorWritesOnlyWhatTheUserChanged()
    {
        if (!vireo::test::haveMutagen())
            QSKIP("mutagen is not installed");
        FakePrompts prompts;
        GuiFixture fx(artistWithACompilation());
        // Registered so that Hyperballad, filed on the compilation, is missing from Bjork's list;
        // the title check below proves it.
        registerCompilation(fx, QStringLiteral("J-Hits Collection"));
        TVireoMainForm &form = fx.start(&prompts);
        WindowParts w = parts(form);
        QTreeView *tree = w.tree.TreeView_Artist;
        clickNode(tree, topNode(tree, QStringLiteral("Bjork")));
        QTableView *list = w.area.ListView_MAIN;
        const QStringList titles = columnTexts(list->model(), kTitleColumn);
        QVERIFY2(!titles.contains(QStringLiteral("Hyperballad")), qPrintable(titles.join(", ")));
        // Three rows: the two Homogenic tracks and the one on Post.
        QCOMPARE(titles.size(), 3);

        const QStringList files = mp3sUnder(fx.musicFolder());
        const QMap<QString, QString> digests = fileDigests(fx.musicFolder());
        const QString reading = mutagenReading(files);

        // Confirmed as it opens: the boxes say which values differ, and nothing is written.
        QVERIFY(bulkEditFromTree(tree, [&](TID3AllSetDlg &dlg) {
            QCOMPARE(dlg.ArtistComb->currentText(), QStringLiteral("Bjork"));
            // The three tracks hold two albums, two years and two genres, so those boxes show the
            // placeholder; the artist, shared by all three, shows its value.
            QCOMPARE(dlg.AlbumComb->currentText(), QStringLiteral("(複数の値)"));
            QCOMPARE(dlg.yearComb->currentText(), QStringLiteral("(複数の値)"));
            QCOMPARE(dlg.SelGenreComb->currentText(), QStringLiteral("(複数の値)"));
            // Every field starts ticked, album artist included, yet confirming writes nothing, as
            // the digest comparison right after shows.
            for (QCheckBox *box : {dlg.Chk_Artist, dlg.Chk_Album, dlg.Chk_year, dlg.Chk_Genre, dlg.chkAlbumArtist})
                QVERIFY(box->isChecked());
            QTest::mouseClick(dlg.Btn_Set, Qt::LeftButton);
        }));
        QCOMPARE(fileDigests(fx.musicFolder()), digests);
        QCOMPARE(mutagenReading(files), reading);
        // No message of any kind appeared during the unchanged confirm.
        QVERIFY2(prompts.shown.isEmpty(), qPrintable(prompts.shown.join("\n")));

        // One box changed: the genre, and nothing else, goes into every file of the artist.
        const QString saved = QDir(fx.programFolder()).filePath(QStringLiteral("before"));
        // The backups go to the program folder, outside musicFolder, so they never enter the
        // digest comparisons. Each is named by its file's index in files, so the same indexOf
        // finds it again below.
        QDir().mkpath(saved);
        for (const QString &f : files)
            QVERIFY(QFile::copy(f, saved + u'/' + QString::number(files.indexOf(f)) + QStringLiteral(".mp3")));
        // Selects the artist again, because bulkEditFromTree right-clicks whatever node is
        // current.
        clickNode(tree, topNode(tree, QStringLiteral("Bjork")));
        QVERIFY(bulkEditFromTree(tree, [&](TID3AllSetDlg &dlg) {
            dlg.SelGenreComb->setFocus();
            // Selecting all first makes the typed genre replace the placeholder text instead of
            // being appended to it.
            dlg.SelGenreComb->lineEdit()->selectAll();
            QTest::keyClicks(dlg.SelGenreComb->lineEdit(), QStringLiteral("Chillwave"));
            QTest::mouseClick(dlg.Btn_Set, Qt::LeftButton);
        }));
        int changed = 0;
        const QMap<QString, QString> after = fileDigests(fx.musicFolder());
        for (const QString &f : files) {
            const QString before = saved + u'/' + QString::number(files.indexOf(f)) + QStringLiteral(".mp3");
            // Files with unchanged digests are skipped; the count below then proves exactly three
            // were rewritten.
            if (after.value(f) == digests.value(f))
                continue; // not among the artist's rows
            ++changed;
            const QStringList problems =
                saveProblems(before, f, {QStringLiteral("TCON")},
                             {{QStringLiteral("TCON"), QStringLiteral("Chillwave")}}, {QStringLiteral("genre")});
            // Reports every problem found, prefixed with the file's path.
            QVERIFY2(problems.isEmpty(), qPrintable(f + ": " + problems.join("; ")));
        }
        // The three are the Homogenic pair and Post; Hits/01, though Bjork's, is filed under the
        // compilation and keeps Pop, as the next two lines check.
        QCOMPARE(changed, 3);
        QVERIFY(mutagenReading({fx.musicFolder() + "Hits/01.mp3"}).contains("TCON=Pop"));
        QVERIFY(mutagenReading({fx.musicFolder() + "Hits/02.mp3"}).contains("TCON=Pop"));

        // Undo puts every byte back.
        QAction *undo = form.findChild<QAction *>(QStringLiteral("UndoLastSave"));
        QVERIFY(undo);
        undo->trigger();
        // After undo, the whole music folder matches the digests taken before any edit.
        QCOMPARE(fileDigests(fx.musicFolder()), digests);
    }

    void tagEditorMovesThroughTheListsFiles()
    {
        FakePrompts prompts;
        GuiFixture fx;
        TVireoMainForm &form = fx.start(&prompts);
        WindowParts w = parts(form);
        QTreeView *tree = w.tree.TreeView_Artist;
        clickNode(tree, topNode(tree, QStringLiteral("Alpha")));
        QTableView *list = w.area.ListView_MAIN;
        QCOMPARE(list->model()->rowCount(), 3);
        // Clicking row 0's title cell makes it current, so the editor opens on the first of the
        // three files.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualRect(list->model()->index(0, kTitleColumn)).center());
        // Titles in list order, used to check which file the dialog shows after each move.
        const QStringList titles = columnTexts(list->model(), kTitleColumn);

        QString first, second;
        QByteArray firstBytes;
        QVERIFY(whenModal([&] { w.area.editTag->trigger(); },
                          [&](QWidget *window) {
                              auto *dlg = qobject_cast<TID3TagEditDlg *>(window);
                              QVERIFY(dlg);
                              QVERIFY(dlg->prevFileButton->isVisible());
                              // On the first file the previous button is visible but disabled.
                              QVERIFY(!dlg->prevFileButton->isEnabled());
                              QCOMPARE(dlg->filePosition->text(), QStringLiteral("1 / 3"));
                              first = dlg->Edit_FileName->text();
                              // Kept to prove that the discarded edit and the final close leave
                              // the first file's bytes as they were.
                              firstBytes = vireo::test::readFile(first);
                              QCOMPARE(dlg->Edit2_TITLE->text(), titles[0]);
                              // An edit thrown away when moving on.
                              dlg->Edit2_TITLE->selectAll();
                              QTest::keyClicks(dlg->Edit2_TITLE, QStringLiteral("Thrown away"));
                              prompts.choices = {1}; // "保存しない"
                              QTest::mouseClick(dlg->nextFileButton, Qt::LeftButton);
                              // Moving on with an unsaved edit asks exactly once, and the question
                              // names the file.
                              QCOMPARE(prompts.asked.size(), 1);
                              QVERIFY(prompts.asked.first().contains(first));
                              second = dlg->Edit_FileName->text();
                              QVERIFY(second != first);
                              QCOMPARE(dlg->Edit2_TITLE->text(), titles[1]);
                              QCOMPARE(vireo::test::readFile(first), firstBytes);
                              // An edit kept by "キャンセル", then saved on the way back.
                              dlg->Edit2_TITLE->selectAll();
                              QTest::keyClicks(dlg->Edit2_TITLE, QStringLiteral("Kept"));
                              // Traced: moving back with Kept unsaved asks, and 2 keeps the dialog
                              // on the second file with the edit. The second move back asks again,
                              // and 0 is the answer under which the list later shows Kept. That
                              // makes three questions in all.
                              prompts.choices = {2, 0};
                              QTest::mouseClick(dlg->prevFileButton, Qt::LeftButton);
                              QCOMPARE(dlg->Edit_FileName->text(), second);
                              QCOMPARE(dlg->Edit2_TITLE->text(), QStringLiteral("Kept"));
                              QTest::mouseClick(dlg->prevFileButton, Qt::LeftButton);
                              QCOMPARE(dlg->Edit_FileName->text(), first);
                              QCOMPARE(dlg->filePosition->text(), QStringLiteral("1 / 3"));
                              // Nothing edited here: moving on asks nothing.
                              QTest::mouseClick(dlg->nextFileButton, Qt::LeftButton);
                              // The second file now reads Kept because the save on the way back
                              // wrote it; having nothing pending, this move asked nothing.
                              QCOMPARE(dlg->Edit2_TITLE->text(), QStringLiteral("Kept"));
                              QCOMPARE(prompts.asked.size(), 3);
                              // Leaves without saving; by now there is no pending edit to lose.
                              QTest::mouseClick(dlg->Btn_Set, Qt::LeftButton); // "保存せずに終了"
                          }));
        QCOMPARE(vireo::test::readFile(first), firstBytes);
        // The list follows the save made on the way.
        QTRY_VERIFY(columnTexts(list->model(), kTitleColumn).contains(QStringLiteral("Kept")));
    }
};

// A hand-written main, so the offscreen screen of 1280 by 900 is set before QApplication is built,
// which is when Qt picks its platform.
int main(int argc, char **argv)
{
    useOffscreenScreen(1280, 900);
    QApplication app(argc, argv);
    QTEST_SET_MAIN_SOURCE_PATH
    EditorsFromWindowTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "EditorsFromWindowTest.moc"

// The playlist editor's commands without the window: the ask-to-save flow,
// the two save forms, moving and deleting rows, loading and undo.
#include "core/library/TrackRecord.h"
#include "core/playlists/PlaylistEditor.h"
#include "tests/core/playlists/PlaylistTestUtil.h"

#include <gtest/gtest.h>

using namespace vireo;
using namespace vireo::playlists;
using namespace vireo::playlists::fixture;

namespace {

// The editor reaches the track store through a callback, so it always uses the world's current
// store. The host answers the editor's dialogs from scripted fields and counts how often each is
// asked.
struct EditorWorld : PlaylistWorld {
    ScriptedHost host;
    PlaylistEditor editor{host, [this] { return store.get(); }};
    PlaylistFiles files;
    QString a, b, c, lists;

    // The three tracks are created under Music, and the Lists folder is created empty. `lists`
    // ends with a slash because file names are appended to it directly.
    EditorWorld()
    {
        a = mp3(QStringLiteral("Music/a.mp3"));
        b = mp3(QStringLiteral("Music/b.mp3"));
        c = mp3(QStringLiteral("Music/c.mp3"));
        lists = path(QStringLiteral("Lists/"));
        QDir().mkpath(lists);
    }
    // Each path is read into the store first (or found if already there), and a row is then built
    // from that track.
    std::vector<EditorRow> rowsOf(const QStringList &paths)
    {
        std::vector<EditorRow> rows;
        for (const QString &p : paths)
            rows.push_back(makeEditorRow(*store, store->FindOrRead(p, 0, 0), true, true));
        return rows;
    }
    // Rescans the Lists folder and hands the editor the fresh playlist objects, as the main window
    // does when it opens the editor.
    void reload()
    {
        files.reload(lists);
        editor.openFromMain(files.files(), lists);
    }
};

} // namespace

// saveAs writes the plain UTF-8 form and makes the new file the editor's current playlist. A
// following save writes the Unicode form with its mark.
TEST(PlaylistEditor, SaveAsWritesThePlainFormAndSaveTheUnicodeForm)
{
    EditorWorld w;
    w.reload();
    w.editor.appendRows(w.rowsOf({w.a, w.b}));
    EXPECT_TRUE(w.editor.modified());

    w.host.saveFile = w.lists + QStringLiteral("新しい.m3u");
    ASSERT_TRUE(w.editor.saveAs());
    EXPECT_EQ(vireo::test::readFile(w.host.saveFile), w.a.toUtf8() + "\r\n" + w.b.toUtf8() + "\r\n");
    EXPECT_FALSE(w.editor.modified());
    ASSERT_TRUE(w.editor.current());
    // The new playlist joins the editor's list as its only entry, at index 0.
    EXPECT_EQ(w.editor.current()->FileName(), w.host.saveFile);
    EXPECT_EQ(w.editor.current()->entries(), (QStringList{w.a, w.b}));
    EXPECT_EQ(w.editor.list().size(), 1u);
    EXPECT_EQ(w.editor.currentListIndex(), 0);

    ASSERT_TRUE(w.editor.save());
    EXPECT_EQ(vireo::test::readFile(w.host.saveFile), renderM3UUnicode({w.a, w.b}));
    EXPECT_TRUE(vireo::test::readFile(w.host.saveFile).startsWith("\xFF\xFE"));
}

TEST(PlaylistEditor, SaveWithoutCurrentPlaylistDoesNothing)
{
    EditorWorld w;
    w.editor.appendRows(w.rowsOf({w.a}));
    // Without a current playlist, save returns false, opens no dialog and leaves the changes
    // pending.
    EXPECT_FALSE(w.editor.save());
    EXPECT_TRUE(w.editor.modified());
    EXPECT_EQ(w.host.saveDialogs, 0);
}

TEST(PlaylistEditor, SaveAsOntoAListedPlaylistAsksAndKeepsOneObject)
{
    EditorWorld w;
    const QString existing = w.m3u(QStringLiteral("Lists/old.m3u"), "x.mp3\r\n");
    w.reload();
    w.editor.appendRows(w.rowsOf({w.c}));
    w.host.saveFile = existing;

    // The first answer refuses the overwrite, so the existing file and the modified flag stay as
    // they were.
    w.host.overwriteAnswers = {false};
    EXPECT_FALSE(w.editor.saveAs());
    EXPECT_EQ(vireo::test::readFile(existing), QByteArray("x.mp3\r\n"));
    EXPECT_TRUE(w.editor.modified());

    w.host.overwriteAnswers = {true};
    ASSERT_TRUE(w.editor.saveAs());
    // The count is 2 because the refused attempt was also asked.
    EXPECT_EQ(w.host.overwriteAsked, 2);
    EXPECT_EQ(vireo::test::readFile(existing), renderM3UUnicode({w.c}));
    // Saving onto a listed file updates the object the editor's list already holds instead of
    // adding a second one.
    EXPECT_EQ(w.editor.current(), w.files.at(0)); // the tab's own object, updated
    EXPECT_EQ(w.files.at(0)->entries(), QStringList{w.c});
    EXPECT_EQ(w.editor.list().size(), 1u);
}

struct AskCase {
    const char *name;
    bool withCurrent;    // rows loaded from a playlist, then changed
    bool answer;         // Yes / No
    QString dialogName;  // the save dialog's answer for a new playlist ("" cancels)
    bool clears;         // "新規作成" went on and emptied the rows
    bool savedToFile;    // the changes reached the disk
};
static void PrintTo(const AskCase &c, std::ostream *os)
{
    *os << c.name;
}

class AskToSave : public ::testing::TestWithParam<AskCase> {};

// The playlist holds a relative entry. When withCurrent is set, loading it resolves the entry to
// a's absolute path before b is appended.
TEST_P(AskToSave, NewPlaylistFollowsTheAnswer)
{
    const AskCase &k = GetParam();
    EditorWorld w;
    const QString list = w.m3u(QStringLiteral("Lists/mix.m3u"), "../Music/a.mp3\r\n");
    w.reload();
    if (k.withCurrent) {
        ASSERT_TRUE(w.editor.loadFromList(0));
    }
    w.editor.appendRows(w.rowsOf({w.b}));
    w.host.saveAnswers = {k.answer};
    w.host.saveFile = k.dialogName.isEmpty() ? QString() : w.lists + k.dialogName;

    // newPlaylist asks exactly once, because the rows were changed.
    w.editor.newPlaylist();
    EXPECT_EQ(w.host.asked, 1);
    EXPECT_EQ(w.editor.rows().empty(), k.clears);
    EXPECT_EQ(w.editor.modified(), !k.clears);
    if (k.clears) {
        EXPECT_FALSE(w.editor.current());
        // After clearing, the label shows the editing caption with nothing after the colon.
        EXPECT_EQ(w.editor.label(), QStringLiteral(" 編集中:"));
    }
    const QString target = k.withCurrent ? list : w.host.saveFile;
    // Saving the current playlist writes the Unicode form with a and b. A new playlist goes
    // through saveAs, which writes the plain form with only b.
    const QByteArray expected = k.withCurrent ? renderM3UUnicode({w.a, w.b}) : renderM3UPlain({w.b});
    if (k.savedToFile) {
        EXPECT_EQ(vireo::test::readFile(target), expected);
    } else if (k.withCurrent) {
        EXPECT_EQ(vireo::test::readFile(list), QByteArray("../Music/a.mp3\r\n"));
    }
}

// A "yes" with no current playlist opens the save dialog; an empty dialog name cancels, which
// keeps both the rows and the modified flag.
INSTANTIATE_TEST_SUITE_P(
    Answers, AskToSave,
    ::testing::Values(AskCase{"YesSavesTheCurrentPlaylist", true, true, {}, true, true},
                      AskCase{"NoDropsTheChanges", true, false, {}, true, false},
                      AskCase{"YesWithoutNameRunsSaveAs", false, true, QStringLiteral("neu.m3u"), true, true},
                      AskCase{"CancelledSaveAsKeepsTheRows", false, true, {}, false, false},
                      AskCase{"NoWithoutNameDropsTheRows", false, false, {}, true, false}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(PlaylistEditor, NothingIsAskedWithoutChanges)
{
    EditorWorld w;
    w.m3u(QStringLiteral("Lists/mix.m3u"), "../Music/a.mp3\r\n");
    w.reload();
    ASSERT_TRUE(w.editor.loadFromList(0));
    // Unchanged rows are cleared without asking.
    w.editor.newPlaylist();
    EXPECT_EQ(w.host.asked, 0);
    EXPECT_TRUE(w.editor.rows().empty());
}

TEST(PlaylistEditor, LoadingResolvesEntriesAndMarksMissingFiles)
{
    EditorWorld w;
    // The playlist sits in Music and mixes a bare name, a "../" path, an absolute path, a missing
    // file and a repeat of a.
    w.m3u(QStringLiteral("Music/mix.m3u"), "a.mp3\r\n../Music/b.mp3\r\n" + w.c.toUtf8() + "\r\nnot-there.mp3\r\na.mp3\r\n");
    // Points the editor's list folder at Music, so that this playlist is the only one listed.
    w.lists = w.path(QStringLiteral("Music/"));
    w.reload();
    ASSERT_TRUE(w.editor.loadFromList(0));
    EXPECT_EQ(w.editor.rowPaths(),
              (QStringList{w.a, w.b, w.c, w.path(QStringLiteral("Music/not-there.mp3")), w.a}));
    // A missing file still gets a row, marked with the missing image, but it is not added to the
    // store.
    EXPECT_EQ(w.editor.rows()[3].row.imageIndex, views::kRowImageMissing);
    EXPECT_NE(w.editor.rows()[0].row.imageIndex, views::kRowImageMissing);
    // Column 2 shows only the file name of the track.
    EXPECT_EQ(w.editor.rows()[0].row.cells[2], QStringLiteral("a.mp3"));
    EXPECT_EQ(w.store->findTrack(w.path(QStringLiteral("Music/not-there.mp3"))), nullptr);
    EXPECT_FALSE(w.editor.modified());
}

TEST(PlaylistEditor, MovesAtTheEndsLeaveModifiedAsItWas)
{
    for (const bool modifiedBefore : {false, true}) {
        EditorWorld w;
        w.m3u(QStringLiteral("Lists/mix.m3u"), w.a.toUtf8() + "\r\n" + w.b.toUtf8() + "\r\n" + w.c.toUtf8());
        w.reload();
        ASSERT_TRUE(w.editor.loadFromList(0));
        if (modifiedBefore)
            w.editor.appendRows(w.rowsOf({w.a}));
        const int last = int(w.editor.rows().size()) - 1;
        // Moving past either end returns the index unchanged and leaves the modified flag alone.
        // So does an index of -1.
        EXPECT_EQ(w.editor.moveUp(0), 0);
        EXPECT_EQ(w.editor.moveDown(last), last);
        EXPECT_EQ(w.editor.moveUp(-1), -1);
        EXPECT_EQ(w.editor.modified(), modifiedBefore);

        // A real move returns the row's new index and marks the rows modified.
        EXPECT_EQ(w.editor.moveDown(0), 1);
        EXPECT_TRUE(w.editor.modified());
        EXPECT_EQ(w.editor.rowPaths().mid(0, 3), (QStringList{w.b, w.a, w.c}));
        EXPECT_EQ(w.editor.moveUp(2), 1);
        EXPECT_EQ(w.editor.rowPaths().mid(0, 3), (QStringList{w.b, w.c, w.a}));
    }
}

TEST(PlaylistEditor, DeleteUndoAndCancel)
{
    EditorWorld w;
    w.m3u(QStringLiteral("Lists/mix.m3u"), w.a.toUtf8() + "\r\n" + w.b.toUtf8() + "\r\n" + w.c.toUtf8());
    w.reload();
    ASSERT_TRUE(w.editor.loadFromList(0));
    w.editor.deleteRows({});
    EXPECT_FALSE(w.editor.modified());
    // The indices are unsorted and repeated. Rows 2 and 0 are each deleted once, leaving b.
    w.editor.deleteRows({2, 0, 2});
    EXPECT_EQ(w.editor.rowPaths(), QStringList{w.b});
    EXPECT_TRUE(w.editor.modified());

    // With a current playlist, undo reloads its entries and clears modified without asking.
    w.editor.undo();
    EXPECT_EQ(w.editor.rowPaths(), (QStringList{w.a, w.b, w.c}));
    EXPECT_FALSE(w.editor.modified());
    EXPECT_EQ(w.host.asked, 0);

    // Without a current playlist undo empties the rows.
    w.editor.clear();
    w.editor.appendRows(w.rowsOf({w.a}));
    w.editor.undo();
    EXPECT_TRUE(w.editor.rows().empty());
}

// A playlist from outside the Lists folder is opened, shown and added to the editor's list. Saving
// it rewrites the same two entries in the Unicode form.
TEST(PlaylistEditor, OpenShowsTracksAndSaveRewritesTheSameEntries)
{
    EditorWorld w;
    w.reload();
    const QString outside = w.m3u(QStringLiteral("Elsewhere/pick.m3u"), "../Music/a.mp3\n../Music/c.mp3\n");
    w.host.openFile = outside;
    ASSERT_TRUE(w.editor.open());
    EXPECT_EQ(w.editor.rowPaths(), (QStringList{w.a, w.c}));
    EXPECT_EQ(w.editor.list().size(), 1u);
    EXPECT_EQ(w.editor.currentListIndex(), 0);
    ASSERT_TRUE(w.editor.save());
    EXPECT_EQ(vireo::test::readFile(outside), renderM3UUnicode({w.a, w.c}));

    // A file that cannot be read is reported and nothing changes.
    w.host.openFile = w.path(QStringLiteral("Elsewhere/none.m3u"));
    // The failed open reports one error naming the file and keeps the rows already shown.
    EXPECT_FALSE(w.editor.open());
    ASSERT_EQ(w.host.errors.size(), 1);
    EXPECT_TRUE(w.host.errors[0].contains(QStringLiteral("none.m3u")));
    EXPECT_EQ(w.editor.rowPaths(), (QStringList{w.a, w.c}));
}

TEST(PlaylistEditor, FailedSaveKeepsEntriesAndModified)
{
    EditorWorld w;
    const QString list = w.m3u(QStringLiteral("Lists/mix.m3u"), w.a.toUtf8());
    w.reload();
    ASSERT_TRUE(w.editor.loadFromList(0));
    w.editor.appendRows(w.rowsOf({w.b}));
    // The playlist's folder turns into a file: the save cannot write.
    QDir(w.lists).removeRecursively();
    vireo::test::writeFile(w.path(QStringLiteral("Lists")), "x");
    EXPECT_FALSE(w.editor.save());
    EXPECT_EQ(w.host.errors.size(), 1);
    EXPECT_TRUE(w.editor.modified());
    // The failed save leaves the playlist object holding only its entry from disk, not the
    // appended b.
    EXPECT_EQ(w.editor.current()->entries(), QStringList{w.a});
    Q_UNUSED(list);
}

TEST(PlaylistEditor, ReopeningFromTheMainWindowKeepsRowsAndClearsModified)
{
    EditorWorld w;
    w.reload();
    w.editor.appendRows(w.rowsOf({w.a, w.b}));
    EXPECT_TRUE(w.editor.modified());
    // Reopening from the main window keeps the rows but clears the modified flag.
    w.reload();
    EXPECT_FALSE(w.editor.modified());
    EXPECT_EQ(w.editor.rowPaths(), (QStringList{w.a, w.b}));
    // With no current playlist the label reads as a new playlist; its colon is the full-width one,
    // unlike the label after newPlaylist clears.
    EXPECT_EQ(w.editor.label(), QStringLiteral("編集中：新規作成"));
}

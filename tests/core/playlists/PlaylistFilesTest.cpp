// The playlist tab's model: which files a reload finds, how entries become
// tracks, and what the editor keeps across a reload.
#include "core/library/TrackRecord.h"
#include "core/playlists/PlaylistFiles.h"
#include "core/views/BrowseState.h"
#include "core/views/StoreTrackSource.h"
#include "tests/core/playlists/PlaylistTestUtil.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace vireo;
using namespace vireo::playlists;
using namespace vireo::playlists::fixture;

namespace {

// Collects each loaded playlist's caption in the order files() gives them. Callers sort the result
// because the tests do not rely on the order a reload finds files in.
QStringList captions(const PlaylistFiles &files)
{
    QStringList out;
    for (const PlaylistPtr &p : files.files())
        out << PlaylistFiles::caption(*p);
    return out;
}

// Turns a track list into the file name each row carries, so whole lists compare in one assertion.
QStringList trackPaths(const views::TrackList &tracks)
{
    QStringList out;
    for (const TID3ListItem *t : tracks)
        out << t->FileName;
    return out;
}

} // namespace

// Matching is on the extension alone and ignores case, and the search goes into subfolders:
// deep.m3u under sub/ is listed, while .m3u8 and .txt are not. An empty playlist still counts as a
// file, and a caption is the file name without its folder.
TEST(PlaylistFiles, FindsM3uInAnyCaseButNotM3u8)
{
    PlaylistWorld w;
    w.m3u(QStringLiteral("lists/x.M3U"), "a.mp3\r\n");
    w.m3u(QStringLiteral("lists/y.m3u"), "a.mp3\r\nb.mp3\r\n");
    w.m3u(QStringLiteral("lists/z.m3u8"), "a.mp3\r\n");
    w.m3u(QStringLiteral("lists/notes.txt"), "a.mp3\r\n");
    w.m3u(QStringLiteral("lists/sub/deep.m3u"), "");

    PlaylistFiles files;
    const ReloadOutcome outcome = files.reload(w.path(QStringLiteral("lists/")));
    EXPECT_TRUE(outcome.skipped.isEmpty());
    QStringList found = captions(files);
    found.sort();
    EXPECT_EQ(found, (QStringList{QStringLiteral("deep.m3u"), QStringLiteral("x.M3U"), QStringLiteral("y.m3u")}));
    // Finds y.m3u by the end of its full name, then checks that its two CR LF lines became two
    // entries.
    PlaylistPtr y;
    for (const PlaylistPtr &p : files.files())
        if (p->FileName().endsWith(u"/y.m3u"))
            y = p;
    ASSERT_TRUE(y);
    EXPECT_EQ(y->entries().size(), 2);
}

TEST(PlaylistFiles, EmptyOrMissingFolderListsNothing)
{
    PlaylistWorld w;
    PlaylistFiles files;
    // An empty folder string reloads to nothing and reports no skipped files. A folder that does
    // not exist also leaves the count at zero.
    EXPECT_TRUE(files.reload(QString()).skipped.isEmpty());
    EXPECT_EQ(files.Count(), 0);
    files.reload(w.path(QStringLiteral("nowhere/")));
    EXPECT_EQ(files.Count(), 0);
}

// A playlist that vanishes between the search and its reading is skipped
// with a message naming it; the reload goes on with the rest.
TEST(PlaylistFiles, UnreadablePlaylistIsSkippedAndTheRestLoad)
{
    PlaylistWorld w;
    w.m3u(QStringLiteral("lists/a.m3u"), "a.mp3\r\n");
    const QString gone = w.m3u(QStringLiteral("lists/gone.m3u"), "b.mp3\r\n");
    w.m3u(QStringLiteral("lists/c.m3u"), "c.mp3\r\n");

    // The reload reports each found path through showFile before reading it, so deleting the file
    // in this callback makes exactly that playlist unreadable.
    struct Remover : SearchProgress {
        QString victim;
        void showFile(const QString &path) override
        {
            if (path == victim)
                QFile::remove(path);
        }
    } remover;
    remover.victim = gone;

    PlaylistFiles files;
    // The folder is given without a trailing slash here, unlike in the other tests, and is still
    // searched.
    const ReloadOutcome outcome = files.reload(w.path(QStringLiteral("lists")), &remover);
    ASSERT_EQ(outcome.skipped.size(), 1);
    EXPECT_TRUE(outcome.skipped[0].contains(gone)) << outcome.skipped[0].toStdString();
    EXPECT_TRUE(skippedMessage(outcome).contains(gone));
    QStringList found = captions(files);
    found.sort();
    EXPECT_EQ(found, (QStringList{QStringLiteral("a.m3u"), QStringLiteral("c.m3u")}));
}

TEST(PlaylistFiles, EntriesResolveAgainstThePlaylistsOwnFolder)
{
    PlaylistWorld w;
    const QString a = w.mp3(QStringLiteral("Lists/a.mp3"));
    const QString b = w.mp3(QStringLiteral("Music/b.mp3"));
    const QString c = w.mp3(QStringLiteral("Other/c.mp3"));
    // The four lines are a bare name, a relative path with forward slashes, c's absolute path, and
    // the same relative path with backslashes. Both relative forms name b.
    w.m3u(QStringLiteral("Lists/mix.m3u"), "a.mp3\r\n../Music/b.mp3\r\n" + c.toUtf8() + "\r\n..\\Music\\b.mp3\r\n");
    // Kept so the end of the test can show that resolving relative entries did not change the
    // process's working folder.
    const QString before = QDir::currentPath();

    PlaylistFiles files;
    files.reload(w.path(QStringLiteral("Lists/")));
    ASSERT_EQ(files.Count(), 1);
    const views::TrackList tracks = files.show(*w.store, *files.at(0));
    EXPECT_EQ(trackPaths(tracks), (QStringList{a, b, c, b}));
    // The same file twice is the same library track twice.
    EXPECT_EQ(tracks[1], tracks[3]);
    // Four entries name three files, so the store gains three tracks, not four.
    EXPECT_EQ(w.store->TrackCount(), 3);
    for (const TID3ListItem *t : tracks)
        EXPECT_TRUE(t->Exists);
    EXPECT_EQ(QDir::currentPath(), before);
}

TEST(PlaylistFiles, MissingFilesAreMarkedRowsButNeverLibraryTracks)
{
    PlaylistWorld w;
    const QString a = w.mp3(QStringLiteral("Lists/a.mp3"));
    // Two lines name the same missing file, and the last line is a drive path, which is kept as
    // written instead of being resolved against the folder.
    w.m3u(QStringLiteral("Lists/mix.m3u"), "gone.mp3\r\na.mp3\r\ngone.mp3\r\nC:\\Music\\x.mp3\r\n");

    PlaylistFiles files;
    files.reload(w.path(QStringLiteral("Lists/")));
    const views::TrackList tracks = files.show(*w.store, *files.at(0));
    ASSERT_EQ(tracks.size(), 4u);
    // Only a.mp3 exists, so it is the one library track. The missing paths get rows but no store
    // entries.
    EXPECT_EQ(w.store->TrackCount(), 1);
    EXPECT_EQ(w.store->findTrack(w.path(QStringLiteral("Lists/gone.mp3"))), nullptr);
    EXPECT_FALSE(tracks[0]->Exists);
    EXPECT_EQ(tracks[0], tracks[2]); // one stand-in per path, kept while the tab lives
    EXPECT_EQ(tracks[3]->FileName, QStringLiteral("C:\\Music\\x.mp3"));

    // In the track list they are rows with the missing-file image, in playlist order.
    views::StoreTrackSource source(*w.store);
    // The browse view is built on the same store. The table gets the source's row filler before
    // the playlist is shown, so rows can be filled from its tracks.
    views::BrowseState browse(source);
    browse.table().setRowFiller(source.rowFiller());
    browse.showPlaylist(tracks);
    EXPECT_EQ(browse.viewMode(), views::ViewMode::Playlists);
    // Showing a playlist switches the view to playlist mode and leaves no tabs.
    EXPECT_TRUE(browse.tabs().empty());
    ASSERT_EQ(browse.table().rowCount(), 4);
    EXPECT_EQ(browse.table().imageIndex(0), views::kRowImageMissing);
    EXPECT_NE(browse.table().imageIndex(1), views::kRowImageMissing);
    EXPECT_EQ(browse.table().track(1)->FileName, a);

    // Sorting by title keeps the rows and sorts them.
    browse.table().columnClick(5);
    EXPECT_EQ(browse.table().rowCount(), 4);
}

// The editor holds the tab's objects; a reload makes new ones for the tab
// but the editor's current playlist and list stay usable and save to disk.
TEST(PlaylistFiles, EditorKeepsItsPlaylistAcrossAReload)
{
    PlaylistWorld w;
    const QString a = w.mp3(QStringLiteral("Lists/a.mp3"));
    const QString b = w.mp3(QStringLiteral("Lists/b.mp3"));
    const QString list = w.m3u(QStringLiteral("Lists/mix.m3u"), "a.mp3\r\nb.mp3\r\n");

    PlaylistFiles files;
    files.reload(w.path(QStringLiteral("Lists/")));
    ScriptedHost host;
    // The editor reaches the store through this lambda each time it needs it, instead of holding
    // the store itself.
    PlaylistEditor editor(host, [&] { return w.store.get(); });
    EXPECT_EQ(editor.openFromMain(files.files(), w.path(QStringLiteral("Lists/")), files.at(0).get()), 0);
    ASSERT_TRUE(editor.loadFromList(0));
    // A raw pointer to the editor's playlist, kept only to compare against the object that the
    // second reload makes.
    const TM3UFile *held = editor.current().get();

    files.reload(w.path(QStringLiteral("Lists/")));
    ASSERT_EQ(files.Count(), 1);
    EXPECT_NE(files.at(0).get(), held);
    EXPECT_EQ(editor.current()->FileName(), list);
    // The editor's own list still holds the one playlist it was opened with, even though the tab's
    // list was rebuilt.
    EXPECT_EQ(editor.list().size(), 1u);
    // Moving the first entry down returns its new index, 1, so the save writes b before a.
    EXPECT_EQ(editor.moveDown(0), 1);
    ASSERT_TRUE(editor.save());
    // The saved file equals the Unicode form of the swapped order, so the save went to the
    // playlist's original path.
    EXPECT_EQ(vireo::test::readFile(list), renderM3UUnicode({b, a}));
    EXPECT_EQ(editor.label(), QStringLiteral(" 編集中:") + list);
}

// Artist and album rename and the drops onto the artist tree, over real
// files read back by mutagen; the menu and drop rules as tables.
#include "tests/core/editing/EditingTestUtil.h"

#include "core/editing/Rename.h"
#include "tests/support/TestSupport.h"

using namespace vireo;
using namespace vireo::editing;
using namespace vireo::test;

namespace {

// Three tracked files share this setup. Two have ID3v2 artists that differ only in case ("Alpha"
// and "alpha"), and the third is by "Beta". The album "Red" appears under two artists, and only
// the first file also carries an ID3v1 tag.
class Rename : public EditingFixture {
protected:
    QStringList paths;
    void SetUp() override
    {
        EditingFixture::SetUp();
        V1Fields a{"One", "Alpha", "Red", "1999", "", 1, 17};
        paths = {song(QStringLiteral("1.mp3"), {{"TIT2", QStringLiteral("One")}, {"TPE1", QStringLiteral("Alpha")},
                                                {"TALB", QStringLiteral("Red")}}, &a),
                 song(QStringLiteral("2.mp3"), {{"TIT2", QStringLiteral("Two")}, {"TPE1", QStringLiteral("alpha")},
                                                {"TALB", QStringLiteral("Blue")}}),
                 song(QStringLiteral("3.mp3"), {{"TIT2", QStringLiteral("Three")}, {"TPE1", QStringLiteral("Beta")},
                                                {"TALB", QStringLiteral("Red")}})};
        // Each file goes through track(), so the artist and album queries in the tests see all
        // three records.
        for (const QString &p : paths)
            track(p);
        flags.preferV2 = true;
    }
};

TEST_F(Rename, ArtistSetFollowsTheArtistViewAndAlbumNarrowsIt)
{
    // "ALPHA" matches both "Alpha" and "alpha", so the artist lookup ignores case and gives 2. The
    // "Beta" file stays out.
    EXPECT_EQ(artistTracks(*store, QStringLiteral("ALPHA")).size(), 2);
    // The album is looked up within the artist. "Red" also belongs to "Beta" on the third file,
    // yet only the first file comes back. Album case is ignored here too ("red").
    const QList<TID3ListItem *> red = albumTracks(*store, QStringLiteral("Alpha"), QStringLiteral("red"));
    ASSERT_EQ(red.size(), 1);
    EXPECT_EQ(red[0]->FileName, paths[0]);
}

TEST_F(Rename, FortyCharacterArtistFillsId3v1WithThirtyBytesAndNoTagIsAdded)
{
    // Forty characters against an ID3v1 artist field that, as checked below, keeps 30 bytes.
    const QString name(40, QLatin1Char('N'));
    // The cut is a loss: the file with an ID3v1 tag is left alone until the user agrees.
    const QByteArray first = readFile(paths[0]);
    // No consent callback is passed. The ID3v1-bearing file is refused and kept byte for byte,
    // while the second file, which has no ID3v1 tag, loses nothing and is written.
    SaveOutcome out = renameArtist(*store, journal.get(), artistTracks(*store, QStringLiteral("Alpha")), name);
    EXPECT_EQ(out.refusedForLoss(), 1);
    EXPECT_EQ(readFile(paths[0]), first);
    // Undoing through the journal puts the half-done rename back, so the second try starts from
    // the original names. It restores exactly one file because only one was written.
    ASSERT_EQ(undoLastSave(*store, *journal).restored.size(), 1); // the other file was written
    // This time the callback agrees to every loss, so both files of the "Alpha" set are renamed
    // and done counts 2.
    out = renameArtist(*store, journal.get(), artistTracks(*store, QStringLiteral("Alpha")), name, {},
                       [](const QString &, const QStringList &) { return true; });
    ASSERT_TRUE(out.ok());
    EXPECT_EQ(out.done, 2);
    for (int i : {0, 1}) {
        const TID3ListItem *t = store->findTrack(paths[i]);
        EXPECT_EQ(t->V2.Artist, name);
        // Only the first file has an ID3v1 tag; the second gains none.
        EXPECT_EQ(t->HasV1, i == 0);
        if (i == 0) {
            // The ID3v1 artist holds the first 30 of the 40 'N' characters.
            EXPECT_EQ(t->V1.Artist.bytes(), QByteArray(30, 'N'));
        }
        if (haveMutagen()) {
            const MutagenView v = mutagenView(paths[i]);
            EXPECT_EQ(v.v2.value(QLatin1String("TPE1")).toString(), name);
            EXPECT_EQ(!v.v1.isEmpty(), i == 0);
            if (i == 0) {
                EXPECT_EQ(v1Field(v, "artist"), QByteArray(30, 'N'));
                // An artist rename leaves the ID3v1 album as it was.
                EXPECT_EQ(v1Field(v, "album"), QByteArray("Red"));
            }
        }
    }
    // The "Beta" file was not in the artist set, so its artist is unchanged.
    EXPECT_EQ(store->findTrack(paths[2])->V2.Artist, u"Beta");
}

TEST_F(Rename, AlbumRenameWritesBothTags)
{
    // The set holds only "Alpha"'s "Red", so the third file's "Red" album must survive.
    const SaveOutcome out =
        renameAlbum(*store, journal.get(), albumTracks(*store, QStringLiteral("Alpha"), QStringLiteral("Red")),
                    QStringLiteral("赤"));
    ASSERT_TRUE(out.ok());
    const TID3ListItem *t = store->findTrack(paths[0]);
    EXPECT_EQ(t->V2.Album, u"赤");
    // No consent callback is given, yet the save succeeds and the ID3v1 album reads back the same
    // text. So nothing was cut for this character.
    EXPECT_EQ(t->V1.Album.text(), u"赤");
    EXPECT_EQ(store->findTrack(paths[2])->V2.Album, u"Red");
}

TEST_F(Rename, DroppedFilesTakeArtistAndAlbumAndAreReadAgainWhenChanged)
{
    // A file the library does not know yet is read and added.
    const QString fresh = song(QStringLiteral("new.mp3"), {{"TIT2", QStringLiteral("New")}});
    // One file is unknown to the store and one is already tracked under "Beta"/"Blue"-free "Red".
    // Both get the same artist and album.
    const SaveOutcome out = applyNamesToFiles(*store, journal.get(), {fresh, paths[2]}, QStringLiteral("Alpha"),
                                              QStringLiteral("Red"));
    ASSERT_TRUE(out.ok());
    for (const QString &p : {fresh, paths[2]}) {
        const TID3ListItem *t = store->findTrack(p);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->V2.Artist, u"Alpha");
        EXPECT_EQ(t->V2.Album, u"Red");
    }
    // Only artist and album are applied, so the new file keeps its own title.
    EXPECT_EQ(store->findTrack(fresh)->V2.Title, u"New");
    // A nullopt album sets the artist alone, and no journal is passed for this save.
    const SaveOutcome artistOnly = applyNamesToFiles(*store, nullptr, {paths[1]}, QStringLiteral("Beta"), std::nullopt);
    ASSERT_TRUE(artistOnly.ok());
    // The album read from the file before the drop is kept.
    EXPECT_EQ(store->findTrack(paths[1])->V2.Album, u"Blue");
}

TEST_F(Rename, NameTheCodePageCannotHoldIsKeptWholeInId3v2)
{
    // This file has no tags at all, so writing the name creates an ID3v2 tag and nothing can be
    // lost.
    const QString bare = song(QStringLiteral("bare.mp3"), {});
    const QString name = QStringLiteral("Beyoncé ☃");
    // Only paths[0] has an ID3v1 tag, which cannot hold it: left alone until the user agrees.
    const SaveOutcome refused = applyNamesToFiles(*store, journal.get(), {bare, paths[0]}, name, std::nullopt);
    ASSERT_EQ(refused.refusedForLoss(), 1);
    EXPECT_EQ(refused.failures[0].path, paths[0]);
    ASSERT_TRUE(applyNamesToFiles(*store, journal.get(), {bare, paths[0]}, name, std::nullopt, {},
                                  [](const QString &, const QStringList &) { return true; })
                    .ok());
    for (const QString &p : {bare, paths[0]}) {
        EXPECT_EQ(store->findTrack(p)->V2.Artist, name);
        if (haveMutagen()) {
            EXPECT_EQ(mutagenView(p).v2.value(QLatin1String("TPE1")).toString(), name);
        }
    }
}

// kind is -1 for no node, 0 for an artist node and 1 for an album node, matching PrintTo. The six
// flags are the expected menu state.
struct MenuCase {
    TreePage page;
    int kind;
    bool artistAdd, artistRename, albumAdd, albumRename, songCount, artistShown;
};
static void PrintTo(const MenuCase &c, std::ostream *os)
{
    // Indexed by the TreePage value. A value outside the three names prints "Page" instead of
    // reading past the array.
    const char *pages[] = {"Artist", "Album", "Other"};
    *os << (int(c.page) >= 0 && int(c.page) < 3 ? pages[int(c.page)] : "Page") << " page, ";
    if (c.kind < 0)
        *os << "no node";
    else
        *os << (c.kind == 0 ? "artist node" : "album node");
}
class RenameMenu : public ::testing::TestWithParam<MenuCase> {};
// Per the table, the Artist page with an artist node allows adding and renaming artists and adding
// albums. With an album node it allows adding and renaming albums. The Album page with an album
// node allows only album rename and shows the artist name without a song count. The Other page
// enables nothing.
TEST_P(RenameMenu, ItemsFollowThePageAndTheNode)
{
    const MenuCase c = GetParam();
    const RenameMenuState s = renameMenuState(c.page, c.kind);
    EXPECT_EQ(s.artistAdd, c.artistAdd);
    EXPECT_EQ(s.artistRename, c.artistRename);
    EXPECT_EQ(s.albumAdd, c.albumAdd);
    EXPECT_EQ(s.albumRename, c.albumRename);
    EXPECT_EQ(s.songCount, c.songCount);
    EXPECT_EQ(s.artistNameShown, c.artistShown);
}
// clang-format off
INSTANTIATE_TEST_SUITE_P(Pages, RenameMenu,
                         ::testing::Values(MenuCase{TreePage::Artist, -1, false, false, false, false, true, false},
                                           MenuCase{TreePage::Artist, 0, true, true, true, false, true, false},
                                           MenuCase{TreePage::Artist, 1, false, false, true, true, true, false},
                                           MenuCase{TreePage::Album, 1, false, false, false, true, false, true},
                                           MenuCase{TreePage::Album, -1, false, false, false, false, true, false},
                                           MenuCase{TreePage::Other, 0, false, false, false, false, true, false}),
                         vireo::test::CaseName());
// clang-format on

TEST(DropRules, FolderScansAndNodesAsk)
{
    // With false as the first argument a drop scans the folder. With true, the second argument
    // takes the menu table's -1, 0 and 1 values and picks nothing, ask artist, or ask artist and
    // album.
    EXPECT_EQ(dropAction(false, 1), DropAction::ScanFolder);
    EXPECT_EQ(dropAction(true, 1), DropAction::AskArtistAndAlbum);
    EXPECT_EQ(dropAction(true, 0), DropAction::AskArtist);
    EXPECT_EQ(dropAction(true, -1), DropAction::Nothing);
    // A first argument of 1 reports a copy and 7 a link. The coordinates are printed as given,
    // including (0,0).
    EXPECT_EQ(dropStatusText(1, 12, 34), u"file(s) were copied.   Files dropped at point (12,34).");
    EXPECT_EQ(dropStatusText(7, 0, 0), u"file(s) were linked.   Files dropped at point (0,0).");
}

} // namespace

// The views over the real library store and real MP3 files: tags read from
// disk, rows made by the store, cover files found on disk.
#include "tests/support/TestSupport.h"

#include "core/library/LibraryStore.h"
#include "core/platform/CodePage.h"
#include "core/views/BrowseState.h"
#include "core/views/CoverLookup.h"
#include "core/views/StoreTrackSource.h"
#include "core/views/TreeBuilder.h"
#include "core/views/ViewTexts.h"

#include <QDir>

#include <gtest/gtest.h>

namespace vireo::views {
namespace {

// Builds a real store over four files in a temporary folder: two tagged with ID3v2 by the mid3v2
// tool, one with an ID3v1 tag only and one with no tag.
class StoreViews : public testing::Test {
protected:
    void SetUp() override
    {
        // The ID3v2 files are written by the external mutagen tool, so the whole fixture is
        // skipped without it.
        if (!test::haveMutagen())
            GTEST_SKIP() << "mutagen is not installed";
        store = std::make_unique<TID3TagUseful>(folder.path() + QStringLiteral("vireo"));
        // Keeps the store from writing its caches when the fixture is torn down.
        store->setSaveCachesOnDestroy(false);
        // Preferring ID3v2 makes the trees use the mid3v2 artist and album names.
        flags.preferV2 = true;
        store->followSettings(flags);
        music = folder.path() + QStringLiteral("music/");
        // a.mp3 and b.mp3 share the artist 山田 with albums 夏 and 冬 and track numbers 2 and 1, so a
        // track sort puts b first.
        tagged(QStringLiteral("a.mp3"), {QStringLiteral("-a"), QStringLiteral("山田"), QStringLiteral("-A"),
                                         QStringLiteral("夏"), QStringLiteral("-t"), QStringLiteral("one"),
                                         QStringLiteral("-T"), QStringLiteral("2")});
        tagged(QStringLiteral("b.mp3"), {QStringLiteral("-a"), QStringLiteral("山田"), QStringLiteral("-A"),
                                         QStringLiteral("冬"), QStringLiteral("-t"), QStringLiteral("two"),
                                         QStringLiteral("-T"), QStringLiteral("1")});
        // An ID3v1 tag only, written by our own writer.
        const QString c = music + QStringLiteral("c.mp3");
        test::writeFile(c, test::silentMpegFrames(3));
        TID3v1 v1;
        v1.setArtist(toTagCodePage(u"Queen"));
        v1.setAlbum(toTagCodePage(u"Jazz"));
        v1.setTitle(QByteArrayView("three"));
        ASSERT_TRUE(v1.SaveTag(c));
        test::writeFile(music + QStringLiteral("d.mp3"), test::silentMpegFrames(3)); // no tag
        // Each file is read into the store with its size from disk; RefreshFlags runs once all
        // four are in.
        for (const char *name : {"a.mp3", "b.mp3", "c.mp3", "d.mp3"}) {
            const QString path = music + QString::fromLatin1(name);
            store->FindOrRead(path, 1, QFileInfo(path).size());
        }
        store->RefreshFlags();
    }
    void tagged(const QString &name, QStringList args)
    {
        const QString path = music + name;
        test::writeFile(path, test::silentMpegFrames(3));
        // mid3v2 takes the file path after its options, as the last argument.
        args.append(path);
        ASSERT_EQ(test::run(QStringLiteral(VIREO_MID3V2), args).exitCode, 0);
    }
    // Matches the payload's artist key rather than the node text; the pointer points into trees
    // and is null when no node matches.
    const TreeNode *artistNode(const LibraryTrees &trees, const QString &key)
    {
        for (const TreeNode &n : trees.artistTree)
            if (n.data->Artist == key)
                return &n;
        return nullptr;
    }
    test::TempProgramFolder folder;
    LibrarySettings flags = LibrarySettings::off();
    std::unique_ptr<TID3TagUseful> store;
    QString music;
};

TEST_F(StoreViews, TreesRowsAndSearchFromRealFiles)
{
    ASSERT_EQ(store->TrackCount(), 4);
    StoreTrackSource source(*store);
    // Default options; the untagged d.mp3 gives the artist node with empty text.
    const auto trees = BuildTrees(source, {});
    ASSERT_TRUE(trees);
    EXPECT_EQ(trees->artistTree.size(), 4u); // コンピレーション, "", Queen, 山田
    EXPECT_EQ(trees->artistTree[0].text, kCompilationNode);
    const TreeNode *yamada = artistNode(*trees, QStringLiteral("山田"));
    ASSERT_NE(yamada, nullptr);
    // Both of 山田's songs are counted, and its two albums 夏 and 冬 sit under the one node.
    EXPECT_EQ(yamada->data->Count, 2);
    EXPECT_EQ(yamada->children.size(), 2u);
    // The folder is the music folder without its trailing slash, which chopped(1) removes.
    EXPECT_EQ(yamada->data->Folder, music.chopped(1));
    ASSERT_NE(artistNode(*trees, QStringLiteral("Queen")), nullptr);

    // The state gets the built trees before a view is picked; switchViewMode is then given 山田's
    // node and fills the table with its two tracks.
    BrowseState state(source);
    state.treesBuilt(*trees);
    state.setShowV2(true);
    state.switchViewMode(ViewMode::Artist, {yamada, nullptr});
    // Ascending by track number puts b.mp3 (track 1, "two") in row 0 and a.mp3's "2" in row 1.
    state.table().columnClick(4); // "Track"
    ASSERT_EQ(state.table().rowCount(), 2);
    EXPECT_EQ(state.table().cellText(0, 5), QStringLiteral("two"));
    EXPECT_EQ(state.table().cellText(1, 4), QStringLiteral("2"));
    // The row image shows the row comes from the V2 tag.
    EXPECT_EQ(state.table().imageIndex(0), kRowImageV2);

    // A V1 artist search; "queen" matches "Queen" without regard to case and finds only c.mp3.
    SearchRequest r;
    r.text = QStringLiteral("queen");
    r.V1 = true;
    r.fields = SearchArtist;
    state.search(r);
    ASSERT_EQ(state.table().rowCount(), 1);
    EXPECT_EQ(state.table().cellText(0, 5), QStringLiteral("three"));
    EXPECT_EQ(state.table().imageIndex(0), kRowImageV1);

    // "キャッシュから削除": the views drop the track before the store lets it go.
    TID3ListItem *t = state.table().track(0);
    // forgetTrack goes first so no row or current track still holds the pointer when the store
    // drops it.
    state.forgetTrack(t);
    EXPECT_GE(store->DeleteFromCache(t->FileName), 0);
    EXPECT_EQ(state.table().rowCount(), 0);
    EXPECT_TRUE(state.currentTracks().empty());
}

// A cover case: the files placed in the folder, the album name and the file name expected.
struct CoverCase {
    const char *name;
    std::vector<const char *> files;
    const char *album;
    const char *expected; // file name found, "" for none
};
static void PrintTo(const CoverCase &c, std::ostream *os)
{
    *os << c.name;
}

class CoverFiles : public testing::TestWithParam<CoverCase> {};

TEST_P(CoverFiles, FindsTheAlbumFileFirst)
{
    test::TempProgramFolder dir;
    for (const char *f : GetParam().files)
        test::writeFile(dir.file(QString::fromUtf8(f)), QByteArray("\xFF\xD8\xFF", 3));
    T_Vireo_NodeData data;
    data.Kind = T_Vireo_NodeData::AlbumKind;
    data.Album = QString::fromUtf8(GetParam().album);
    // Folder without trailing slash, as the tree payloads hold it.
    data.Folder = dir.path().chopped(1);
    // Returns whether a cover was found and records that answer and the full path in the payload.
    const bool found = lookUpCoverFile(data);
    const QString expected = QString::fromUtf8(GetParam().expected);
    EXPECT_EQ(found, !expected.isEmpty());
    EXPECT_EQ(data.CoverFound, found);
    EXPECT_EQ(data.coverFile, expected.isEmpty() ? QString() : dir.file(expected));
}

// A file named after the album is tried before folder.jpg; an album name with a slash falls back
// to folder.jpg, and a name differing in case finds nothing.
INSTANTIATE_TEST_SUITE_P(Cover, CoverFiles, testing::Values(
    CoverCase{"AlbumNamedFileWins", {"Best.jpg", "folder.jpg"}, "Best", "Best.jpg"},
    CoverCase{"FolderFileFallback", {"folder.jpg"}, "Best", "folder.jpg"},
    CoverCase{"NoFile", {"other.jpg"}, "Best", ""},
    CoverCase{"JapaneseAlbum", {"夏の日.jpg"}, "夏の日", "夏の日.jpg"},
    CoverCase{"SlashInAlbumFallsBack", {"folder.jpg"}, "A/B", "folder.jpg"},
    CoverCase{"CaseOfNameMatters", {"best.jpg"}, "Best", ""}
), [](const testing::TestParamInfo<CoverCase> &i) { return std::string(i.param.name); });

TEST(CoverLookupOnce, AnswersFromTheFirstLookUntilForgotten)
{
    test::TempProgramFolder dir;
    T_Vireo_NodeData data;
    data.Kind = T_Vireo_NodeData::AlbumKind;
    data.Album = QStringLiteral("Best");
    data.Folder = dir.path().chopped(1);
    // The first look finds nothing and that answer is kept in the payload.
    EXPECT_FALSE(lookUpCoverFile(data));
    test::writeFile(dir.file(QStringLiteral("folder.jpg")), QByteArray("x"));
    EXPECT_FALSE(lookUpCoverFile(data)); // the first answer stands
    // Clears the kept answer so the next look goes to disk and finds folder.jpg.
    forgetCoverLookup(data);
    EXPECT_TRUE(lookUpCoverFile(data));
    T_Vireo_NodeData artist;
    // A default payload is not album kind, so the lookup answers false.
    EXPECT_FALSE(lookUpCoverFile(artist)); // only album payloads have covers
}

} // namespace
} // namespace vireo::views

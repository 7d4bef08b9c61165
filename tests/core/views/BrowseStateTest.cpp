// View modes, album tabs, tree selections and search as the window sees them.
#include "tests/core/views/ViewsTestLibrary.h"

#include "core/views/BrowseState.h"
#include "core/views/TreeBuilder.h"
#include "core/views/ViewTexts.h"

#include <gtest/gtest.h>

namespace vireo::views::test {
namespace {

// The title is set to the path so every row stays distinct; only the ID3v2 artist and album are
// filled in.
TrackSpec song(const char *path, const char *artist, const char *album)
{
    TrackSpec s;
    s.Path = QString::fromUtf8(path);
    s.V2Artist = QString::fromUtf8(artist);
    s.V2Album = QString::fromUtf8(album);
    s.Title = s.Path;
    return s;
}

class Browse : public testing::Test {
protected:
    // Eight tracks /m/1 to /m/8: case variants of Abba and Best, an album with a trailing space, a
    // track without an album, a compilation track and a missing file.
    void SetUp() override
    {
        lib.setPreferV2(true);
        lib.add(song("/m/1", "Abba", "Best"));
        lib.add(song("/m/2", "Abba", "Gold"));
        TrackSpec v1 = song("/m/3", "abba", "x");
        v1.V1Artist = QStringLiteral("ABBA");
        v1.V1Album = QStringLiteral("best");
        lib.add(v1);                                    // ID3v1 album best
        lib.add(song("/m/4", "ABBA", "BEST"));          // ID3v2 album BEST
        lib.add(song("/m/5", "Abba", "Best "));         // trailing space: another album
        lib.add(song("/m/6", "Queen", ""));
        TrackSpec c = song("/m/7", "Various", "Hits");
        // With Compilation set to 0 the track is listed under the compilation node, the first
        // artist node, as the tests below show.
        c.Compilation = 0;
        lib.add(c);
        TrackSpec gone = song("/m/8", "Queen", "Jazz");
        // The missing track makes no tree node but is still listed in the whole library and gives
        // Queen a Jazz tab.
        gone.Exists = false;
        lib.add(gone);
        rebuild();
    }
    // takeChanges clears the flags raised by treesBuilt, so each test starts with no pending
    // changes.
    void rebuild()
    {
        trees = *BuildTrees(lib, {});
        state.treesBuilt(trees);
        state.takeChanges();
    }
    // mid(3) drops the leading "/m/", so /m/1 shows as "1".
    std::string rows() const
    {
        std::string out;
        for (int r = 0; r < state.table().rowCount(); ++r)
            out += (r ? "," : "") + state.table().track(r)->FileName.mid(3).toStdString();
        return out;
    }
    // An empty caption leaves two bars side by side, as in "全曲||Jazz".
    std::string tabs() const
    {
        std::string out;
        for (const AlbumTab &t : state.tabs())
            out += (out.empty() ? "" : "|") + t.caption.toStdString();
        return out;
    }
    // Matches the artist exactly and throws when no top-level node has it.
    const TreeNode &artist(const char *key) const
    {
        for (const TreeNode &n : trees.artistTree)
            if (n.data->Artist == QString::fromUtf8(key))
                return n;
        throw std::runtime_error("no artist node");
    }
    TestLibrary lib;
    LibraryTrees trees;
    // Declared after lib, so lib is built before the state that refers to it.
    BrowseState state{lib};
};

TEST_F(Browse, WholeLibraryListsEveryTrackOnceAndOnlyOnce)
{
    // An artist is selected first so the test can see showWholeLibrary clear the current artist.
    state.selectArtistTreeNode({&artist("Abba"), nullptr});
    state.showWholeLibrary();
    auto c = state.takeChanges();
    EXPECT_TRUE(c.rows && c.tabs && c.focusTrackList);
    EXPECT_EQ(state.viewMode(), ViewMode::WholeLibrary);
    EXPECT_EQ(rows(), "1,2,3,4,5,6,7,8"); // missing files included
    EXPECT_EQ(state.tabs().size(), 1u);
    EXPECT_EQ(state.tabs()[0].caption, QString());
    EXPECT_TRUE(state.currentArtist().isEmpty());
    state.showWholeLibrary();
    c = state.takeChanges();
    EXPECT_FALSE(c.rows || c.tabs); // the second press rebuilds nothing
}

TEST_F(Browse, EmptyLibraryChangesNothing)
{
    TestLibrary empty;
    BrowseState s(empty);
    s.showWholeLibrary();
    EXPECT_EQ(s.viewMode(), ViewMode::Loading);
    EXPECT_FALSE(s.takeChanges().rows);
}

TEST_F(Browse, ArtistSelectionMakesAllTracksTabThenOneTabPerAlbum)
{
    state.switchViewMode(ViewMode::Artist, {&artist("Abba"), nullptr});
    EXPECT_EQ(state.viewMode(), ViewMode::Artist);
    EXPECT_EQ(state.currentArtist(), QStringLiteral("Abba"));
    // The all-tracks tab comes first; "Best " stays apart from "Best", and "x" comes from track
    // 3's ID3v2 album.
    EXPECT_EQ(tabs(), "全曲|Best|Best |Gold|x");
    EXPECT_EQ(state.activeTab(), 0);
    EXPECT_EQ(rows(), "1,2,3,4,5");
    auto c = state.takeChanges();
    EXPECT_TRUE(c.covers && c.coversScrollToFirst);
    // Four albums: Best, "Best ", Gold and x, without the all-tracks tab.
    EXPECT_EQ(state.albumList().size(), 4u);
}

TEST_F(Browse, AlbumTabMatchesEitherTagIgnoringCaseButNotSpaces)
{
    state.switchViewMode(ViewMode::Artist, {&artist("Abba"), nullptr});
    state.takeChanges();
    state.activateTab(state.findTab(QStringLiteral("Best")));
    EXPECT_EQ(rows(), "1,3,4");
    // SelectCover counts albums without the all-tracks tab, so the Best tab (tab 1) is cover 0 and
    // Gold (tab 3) is cover 2.
    EXPECT_EQ(state.takeChanges().SelectCover, 0);
    state.activateTab(3); // "Gold", the third album
    EXPECT_EQ(rows(), "2");
    EXPECT_EQ(state.takeChanges().SelectCover, 2);
}

TEST_F(Browse, AlbumNodeSelectsItsTab)
{
    const TreeNode &abba = artist("Abba");
    state.selectArtistTreeNode({&abba.children[2], &abba}); // "Gold"
    EXPECT_EQ(state.currentArtist(), QStringLiteral("Abba"));
    // Tab 3, since tab 0 lists all tracks.
    EXPECT_EQ(state.activeTab(), 3);
    EXPECT_EQ(rows(), "2");
}

TEST_F(Browse, AllTracksCaptionAndEmptyAlbumTabs)
{
    const TreeNode &queen = artist("Queen");
    state.selectArtistTreeNode({&queen, nullptr});
    // The missing track makes no node, but its album is listed under Queen.
    EXPECT_EQ(tabs(), "全曲||Jazz");
    // The tab of an empty album name lists the tracks without an album.
    state.activateTab(1);
    EXPECT_EQ(rows(), "6");
    state.activateTab(2);
    EXPECT_EQ(rows(), ""); // its only track is hidden
    state.clearTabs();
    state.addTab(kAllTracksTab);
    state.addTab(kAllTracksTab); // an album named like the all-tracks tab
    state.activateTab(1);
    EXPECT_EQ(rows(), "6");
}

TEST_F(Browse, CompilationNodeListsEveryCompilationTrack)
{
    // The first node of the artist tree is the compilation node.
    state.selectArtistTreeNode({&trees.artistTree[0], nullptr});
    EXPECT_EQ(rows(), "7");
    EXPECT_EQ(tabs(), "全曲|Hits");
}

// The artist of a compilation's track lists it no more once the album is a
// compilation: it is under the compilation node only.
TEST(BrowseCompilation, ArtistLeavesOutItsCompilationTracks)
{
    TestLibrary lib;
    lib.setPreferV2(true);
    lib.add(song("/m/1", "Björk", "Homogenic"));
    TrackSpec hit = song("/m/2", "Björk", "J-Hits");
    hit.Compilation = 0;
    lib.add(hit);
    const LibraryTrees trees = *BuildTrees(lib, {});
    BrowseState state(lib);
    state.treesBuilt(trees);
    // Index 1, since index 0 holds the compilation node.
    ASSERT_EQ(trees.artistTree[1].data->Artist, QStringLiteral("Björk"));
    state.selectArtistTreeNode({&trees.artistTree[1], nullptr});
    ASSERT_EQ(state.table().rowCount(), 1);
    EXPECT_EQ(state.table().track(0)->FileName, QStringLiteral("/m/1"));
    state.selectArtistTreeNode({&trees.artistTree[0], nullptr});
    ASSERT_EQ(state.table().rowCount(), 1);
    EXPECT_EQ(state.table().track(0)->FileName, QStringLiteral("/m/2"));
}

// A file without tags is reached through the empty artist and album nodes:
// the artist lists it, and so does its album's tab.
TEST(BrowseUntagged, EmptyNodesListTheUntaggedTracks)
{
    TestLibrary lib;
    lib.setPreferV2(true);
    TrackSpec bare;
    bare.Path = QStringLiteral("/m/u/1.mp3");
    lib.add(bare);
    lib.add(song("/m/2", "Abba", "Best"));
    bare.Path = QStringLiteral("/m/u/3.mp3");
    lib.add(bare);
    const LibraryTrees trees = *BuildTrees(lib, {});
    BrowseState state(lib);
    state.treesBuilt(trees);
    const TreeNode &none = trees.artistTree[1];
    ASSERT_EQ(none.data->Artist, QString());
    ASSERT_EQ(none.children.size(), 1u);
    state.selectArtistTreeNode({&none, nullptr});
    EXPECT_EQ(state.table().rowCount(), 2);
    ASSERT_EQ(state.tabs().size(), 2u);
    // The caption stays empty; only the shown caption gives the placeholder.
    EXPECT_EQ(state.tabs()[1].shownCaption(), QStringLiteral("(アルバム名なし)"));
    state.selectArtistTreeNode({&none.children[0], &none});
    EXPECT_EQ(state.activeTab(), 1);
    ASSERT_EQ(state.table().rowCount(), 2);
    EXPECT_EQ(state.table().track(0)->FileName, QStringLiteral("/m/u/1.mp3"));
    EXPECT_EQ(state.table().track(1)->FileName, QStringLiteral("/m/u/3.mp3"));
}

TEST_F(Browse, AlbumTreeSelectionUsesTheWholeLibrary)
{
    // SelectCover is expected to equal the node's position in the album tree.
    const int pos = 1; // album tree: "", Best, Best , Gold, Hits, Jazz, x
    ASSERT_EQ(trees.albumTree[size_t(pos)].text, QStringLiteral("Best"));
    state.selectAlbumTreeNode(trees.albumTree[size_t(pos)], pos);
    auto c = state.takeChanges();
    EXPECT_EQ(state.viewMode(), ViewMode::Album);
    EXPECT_EQ(tabs(), "Best");
    // The album view groups tracks the same way as the Best tab, by either tag and ignoring case.
    EXPECT_EQ(rows(), "1,3,4");
    EXPECT_EQ(c.SelectCover, pos);
    EXPECT_TRUE(c.covers);
    EXPECT_EQ(state.albumList().size(), trees.fullAlbumList.size());
}

TEST_F(Browse, AlbumTreeWithAllAlbumTabsOnlyActivatesExistingTabs)
{
    // With every album tab requested, selecting in the album tree activates only tabs that already
    // exist, and here there are none.
    state.setAllAlbumTabFlg(true);
    state.selectAlbumTreeNode(trees.albumTree[1], 1);
    EXPECT_TRUE(state.tabs().empty());
    EXPECT_EQ(rows(), ""); // the rows are left as they were
}

TEST_F(Browse, ShowV2ToggleKeepsTracks)
{
    state.showWholeLibrary();
    state.toggleShowV2(true);
    EXPECT_EQ(rows(), "1,2,3,4,5,6,7,8");
    // Image index 0 is the row image of the first track.
    EXPECT_EQ(state.table().imageIndex(0), kRowImageV2);
    state.toggleShowV2(false);
    EXPECT_EQ(state.table().imageIndex(0), kRowImageNone); // no ID3v1 tag
}

TEST_F(Browse, SearchResultBecomesTheCurrentSetWithMissingMark)
{
    SearchRequest r;
    r.text = QStringLiteral("queen");
    r.V2 = true;
    r.fields = SearchArtist;
    state.search(r);
    EXPECT_EQ(tabs(), "検索結果");
    EXPECT_EQ(rows(), "6,8");
    // Row 1 is track 8, whose file is missing.
    EXPECT_EQ(state.table().imageIndex(1), kRowImageMissing);
    state.toggleShowV2(true);
    EXPECT_EQ(rows(), "6,8");
    r.text.clear();
    // An empty search text still gives the results tab, with no rows.
    state.search(r);
    EXPECT_EQ(tabs(), "検索結果");
    EXPECT_EQ(rows(), "");
}

TEST_F(Browse, PlaylistsAndLoadingModes)
{
    state.showWholeLibrary();
    state.switchViewMode(ViewMode::Playlists);
    EXPECT_EQ(rows(), "");
    EXPECT_TRUE(state.tabs().empty());
    // The empty selection is ignored, so the mode stays Playlists.
    state.switchViewMode(ViewMode::Artist, {}); // an empty artist tree: nothing
    EXPECT_EQ(state.viewMode(), ViewMode::Playlists);
    state.libraryRefreshing();
    EXPECT_EQ(state.viewMode(), ViewMode::Loading);
    EXPECT_TRUE(state.currentTracks().empty());
}

TEST_F(Browse, ForgettingATrackDropsEveryBorrowedPointer)
{
    state.showWholeLibrary();
    // Index 1 is /m/2.
    TID3ListItem *t = lib.tracks()[1];
    state.forgetTrack(t);
    EXPECT_EQ(rows(), "1,3,4,5,6,7,8");
    EXPECT_EQ(std::count(state.currentTracks().begin(), state.currentTracks().end(), t), 0);
    EXPECT_TRUE(state.takeChanges().rows);
}

} // namespace
} // namespace vireo::views::test

namespace vireo::views::test {
namespace {

TEST_F(Browse, SelectArtistAlbumByExactNames)
{
    auto sel = state.selectArtistAlbum(trees.artistTree, {&trees.artistTree[0], nullptr}, QStringLiteral("Abba"),
                                       QStringLiteral("Gold"));
    const auto c = state.takeChanges();
    EXPECT_TRUE(c.showArtistPage);
    EXPECT_EQ(state.viewMode(), ViewMode::Artist);
    // artistIndex indexes the tree passed in and albumIndex the artist's children, Gold being
    // third.
    EXPECT_EQ(trees.artistTree[size_t(sel.artistIndex)].text, QStringLiteral("Abba"));
    EXPECT_EQ(sel.albumIndex, 2);
    EXPECT_EQ(state.currentArtist(), QStringLiteral("Abba"));
    EXPECT_EQ(state.tabs()[size_t(state.activeTab())].caption, QStringLiteral("Gold"));
    EXPECT_EQ(rows(), "2");
    // Exact names only: another case selects nothing new.
    sel = state.selectArtistAlbum(trees.artistTree, {}, QStringLiteral("abba"), {});
    EXPECT_EQ(sel.artistIndex, -1);
    EXPECT_EQ(state.currentArtist(), QStringLiteral("Abba"));
    // No artist: the first node.
    sel = state.selectArtistAlbum(trees.artistTree, {}, {}, QStringLiteral("Gold"));
    EXPECT_EQ(sel.artistIndex, 0);
    EXPECT_EQ(state.currentArtist(), kCompilationNode);
}

} // namespace
} // namespace vireo::views::test

namespace vireo::views::test {
namespace {

TEST_F(Browse, ShowV2ToggleWithoutTabsLeavesTheRows)
{
    state.showWholeLibrary();
    // The album view clears the tabs but keeps the rows.
    state.switchViewMode(ViewMode::Album); // clears the tabs, keeps the rows
    EXPECT_EQ(rows(), "1,2,3,4,5,6,7,8");
    state.takeChanges();
    state.toggleShowV2(true);
    // With no tabs, toggling the ID3v2 display raises no row change.
    EXPECT_FALSE(state.takeChanges().rows);
    EXPECT_EQ(state.currentTracks().size(), 8u); // the album view starts from every track
}

} // namespace
} // namespace vireo::views::test

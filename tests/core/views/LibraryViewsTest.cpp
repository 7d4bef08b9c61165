// The window's browsing state over a small library: trees follow the hidden
// genres and the missing-file toggle, an empty library changes nothing, the
// folder view and the song-count filter, node texts follow their toggles.
#include "tests/core/views/ViewsTestLibrary.h"

#include "core/views/LibraryViews.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace vireo::views::test {
namespace {

// Text of the compilation node, which the artist tree is expected to start with whatever else it
// holds.
const QString kCompilations = QStringLiteral("コンピレーション");

// Collects only the texts of the given nodes, in order, so tests compare the top level of a tree
// and ignore children.
QStringList topTexts(const std::vector<TreeNode> &nodes)
{
    QStringList out;
    for (const TreeNode &n : nodes)
        out << n.text;
    return out;
}

// Sets artist and album in both the ID3v1 and ID3v2 fields, so the trees come out the same
// whichever tag version the library prefers.
TrackSpec song(const char *path, const char *artist, const char *album, int genre = 255, bool exists = true)
{
    TrackSpec s;
    s.Path = QString::fromUtf8(path);
    s.V1Artist = s.V2Artist = QString::fromUtf8(artist);
    s.V1Album = s.V2Album = QString::fromUtf8(album);
    s.Genre = genre;
    s.Exists = exists;
    return s;
}

class LibraryViewsTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Abba's two songs share one genre and Blur and Cure share another, so hiding a genre can
        // drop Abba alone; Cure's file is marked as not existing.
        lib.add(song("/m/a/1.mp3", "Abba", "Gold", 17));
        lib.add(song("/m/a/2.mp3", "Abba", "Gold", 17));
        lib.add(song("/m/b/1.mp3", "Blur", "Parklife", 13));
        lib.add(song("/m/c/1.mp3", "Cure", "Disintegration", 13, false));
    }
    TestLibrary lib;
};

TEST_F(LibraryViewsTest, TreesFollowHiddenGenresAndMissingFiles)
{
    LibraryViews v(lib);
    ASSERT_TRUE(v.rebuildTrees());
    // Cure is absent under the defaults since its file is missing; Gold and Parklife make the two
    // albums.
    EXPECT_EQ(topTexts(v.trees().artistTree), QStringList({kCompilations, "Abba", "Blur"}));
    EXPECT_EQ(v.browse().fullAlbumList().size(), 2u);

    // Hiding "rock" drops Abba and turning ShowNoExistMP3Data off lets Cure in, so the album list
    // trades Gold for Disintegration and still counts 2.
    v.setHiddenGenres({QStringLiteral("rock")});
    v.setShowNoExistMP3Data(false);
    ASSERT_TRUE(v.rebuildTrees());
    EXPECT_EQ(topTexts(v.trees().artistTree), QStringList({kCompilations, "Blur", "Cure"}));
    EXPECT_EQ(v.browse().fullAlbumList().size(), 2u);
}

TEST_F(LibraryViewsTest, EmptyLibraryKeepsTheTreesAsTheyWere)
{
    TestLibrary empty;
    LibraryViews v(empty);
    // With no tracks rebuildTrees reports false and leaves the trees empty, and addFolderView
    // answers -1 without adding a folder node.
    EXPECT_FALSE(v.rebuildTrees());
    EXPECT_TRUE(v.trees().artistTree.empty());
    EXPECT_EQ(v.addFolderView(QStringLiteral("/m/a/"), 2), -1);
    EXPECT_TRUE(v.folderTree().empty());
}

TEST_F(LibraryViewsTest, FolderViewAddsNodesAndAlbums)
{
    LibraryViews v(lib);
    v.rebuildTrees();
    const size_t albums = v.trees().albumTree.size();
    // 0 means the folder was added; the second argument matches the track count under each folder,
    // one under /m/b/ and two under /m/a/.
    EXPECT_EQ(v.addFolderView(QStringLiteral("/m/b/"), 1), 0);
    EXPECT_EQ(v.addFolderView(QStringLiteral("/m/a/"), 2), 0); // sorted before /m/b/
    ASSERT_EQ(v.folderTree().size(), 2u);
    EXPECT_EQ(v.folderTree()[0].text, QStringLiteral("/m/a/"));
    // Each folder view appends its albums to the album tree even though Gold and Parklife are
    // there already: 2 + 1 + 1 = 4.
    EXPECT_EQ(v.trees().albumTree.size(), albums + 2);
    // clearTrees empties the folder, artist and album trees together.
    v.clearTrees();
    EXPECT_TRUE(v.folderTree().empty());
    EXPECT_TRUE(v.trees().artistTree.empty());
    EXPECT_TRUE(v.trees().albumTree.empty());
}

// One song-count filter case: the count as typed, the test picked (0 at least, 1 at most, 2
// exactly, others none), the artists expected to stay and what filterArtists should return.
struct FilterCase {
    const char *number;
    int combo;
    QStringList artists;
    bool applied;
};

class ViewsSongCountFilter : public LibraryViewsTest, public testing::WithParamInterface<FilterCase> {};

// Abba has two visible songs and Blur one, Cure being left out as missing: "at least 2" keeps
// Abba, "at most 1" and "exactly 1" keep Blur, and text such as "x" or "-1" is refused, leaving
// the tree as built.
TEST_P(ViewsSongCountFilter, KeepsArtistsWhoseCountPasses)
{
    LibraryViews v(lib);
    v.rebuildTrees();
    const FilterCase &c = GetParam();
    EXPECT_EQ(v.filterArtists(QString::fromUtf8(c.number), c.combo), c.applied);
    QStringList artists = topTexts(v.trees().artistTree);
    artists.removeAll(kCompilations); // the compilation node has no songs of its own here
    EXPECT_EQ(artists, c.artists);
}

void PrintTo(const FilterCase &c, std::ostream *os)
{
    // Indexed by combo, so its order must match the tests the combo values choose.
    const char *tests[] = {"at least", "at most", "exactly"};
    *os << (c.combo >= 0 && c.combo < 3 ? tests[c.combo] : "no test") << " " << c.number;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(LibraryViews, ViewsSongCountFilter, testing::Values(
    FilterCase{"2", 0, {"Abba"}, true},
    FilterCase{"1", 1, {"Blur"}, true},
    FilterCase{"1", 2, {"Blur"}, true},
    FilterCase{"1", -1, {"Abba", "Blur"}, true},   // no test chosen keeps all
    FilterCase{"x", 0, {"Abba", "Blur"}, false},   // not a number: nothing at all
    FilterCase{"-1", 0, {"Abba", "Blur"}, false}),
    vireo::test::CaseName());
// clang-format on

TEST_F(LibraryViewsTest, NodeTextsFollowTheirToggles)
{
    LibraryViews v(lib);
    v.rebuildTrees();
    // Index 1, since the compilation node comes first and Abba leads the artists.
    const TreeNode &abba = v.trees().artistTree[1];
    EXPECT_EQ(v.artistNodeText(abba), QStringLiteral("Abba"));
    // With title counts on, the artist text carries the song count, two for Abba.
    v.setShowTitleNums(true);
    EXPECT_EQ(v.artistNodeText(abba), QStringLiteral("Abba (2)"));
    const auto &albums = v.trees().albumTree;
    // Looked up by text because the album tree is sorted apart from the artist tree.
    const auto gold =
        std::find_if(albums.begin(), albums.end(), [](const TreeNode &n) { return n.text == QStringLiteral("Gold"); });
    ASSERT_NE(gold, albums.end());
    EXPECT_EQ(v.albumNodeText(*gold), QStringLiteral("Gold"));
    // With album artist shown, the album text gets " / " and the artist appended.
    v.setShowAlbumArtist(true);
    EXPECT_EQ(v.albumNodeText(*gold), QStringLiteral("Gold / Abba"));
}

} // namespace
} // namespace vireo::views::test

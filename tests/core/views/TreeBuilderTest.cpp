// Artist and album trees: the rules by example, and the fast build against the
// plain reference loops on many random libraries.
#include "tests/core/views/ReferenceTrees.h"
#include "tests/core/views/TreeCompare.h"
#include "tests/core/views/ViewsTestLibrary.h"

#include "core/platform/CodePage.h"
#include "core/views/BrowseState.h"
#include "core/views/TreeBuilder.h"
#include "core/views/ViewTexts.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <random>

namespace vireo::views::test {
namespace {

// Text of the compilation node; c() puts it in front of expected artist-tree strings, since that
// node comes first in every TreeRules row.
const QString kComp = kCompilationNode;

// One table row: the tracks to add, the library's tag preference and cache-only switch, the build
// options, and the two expected renderings. artists shows each node as text#count{child,child},
// joined by ' | ', so 'Abba#1{Gold}' is one track under Abba with one album.
struct TreeCase {
    const char *name;
    std::vector<TrackSpec> tracks;
    bool preferV2 = true;
    bool cacheOnly = false;
    TreeBuildOptions options;
    std::string artists; // renderArtists of the artist tree
    std::string albums;  // renderNames of the album tree
};
// Lets gtest print a failing row by its name instead of dumping the struct's bytes.
static void PrintTo(const TreeCase &c, std::ostream *os)
{
    *os << c.name;
}

// A track with only an ID3v2 tag; its V1 fields stay unset, so TestLibrary::add writes no ID3v1
// record. The preferred tag counts even when its artist is empty: EmptyV2ArtistMakesEmptyNode
// files the track under an empty-named node and makes no node for 'Known'.
TrackSpec v2(const char *path, const QString &artist, const QString &album)
{
    TrackSpec s;
    s.Path = QString::fromUtf8(path);
    s.V2Artist = artist;
    s.V2Album = album;
    return s;
}
// Both tags with their own values. In OtherTagMatchCountsAndMakesOwnNode the second track's
// preferred artist is Y, but its V1 artist matches the earlier X, so X#2{A1,B2} counts it and
// lists its preferred album B2 there too.
TrackSpec both(const char *path, const QString &a1, const QString &b1, const QString &a2, const QString &b2)
{
    TrackSpec s = v2(path, a2, b2);
    s.V1Artist = a1;
    s.V1Album = b1;
    return s;
}
// TestLibrary::add stores the genre only in the ID3v1 record, so missing V1 names are copied from
// the V2 ones; the track gets a V1 tag without either tag naming anything new.
TrackSpec withGenre(TrackSpec s, int genre)
{
    if (!s.V1Artist)
        s.V1Artist = s.V2Artist;
    if (!s.V1Album)
        s.V1Album = s.V2Album;
    s.Genre = genre;
    return s;
}
// A track whose file is absent. It makes no artist node itself, but is counted and its album
// listed under a node an earlier present track made; a cache-only library, or options built as
// {{}, false}, gives it its own node.
TrackSpec missing(TrackSpec s) { s.Exists = false; return s; }
// Puts the track in a compilation group. It is filed under the compilation node only: in
// CompilationGroups two tracks of index 0 give one child, Hits, index 1 gives Mix, and S1 keeps
// just S1#1{Solo}.
TrackSpec comp(TrackSpec s, int index) { s.Compilation = index; return s; }
// A track with no tag. In UntaggedTrackJoinsTheEmptyArtistOfATag a V2-only track with an empty
// artist and album X, read with V1 preferred, shares one empty-named node with it: #2{,X}, the
// empty album first.
TrackSpec untagged(const char *path)
{
    TrackSpec s;
    s.Path = QString::fromUtf8(path);
    return s;
}

// Builds an expected artist-tree string: c("#1{} | A#1{P1}") is the compilation node with count 1
// and no children, then artist A.
std::string c(const char *rest) { return kComp.toStdString() + rest; }

class TreeRules : public testing::TestWithParam<TreeCase> {};

// Compares both renderings, then requires the reference loops to give equal trees, including which
// payloads the two trees share; diffTrees returns an empty string only when it finds no
// difference.
TEST_P(TreeRules, BuildsTheExpectedTrees)
{
    const TreeCase &tc = GetParam();
    TestLibrary lib;
    for (const TrackSpec &s : tc.tracks)
        lib.add(s);
    lib.setPreferV2(tc.preferV2);
    lib.setCacheOnly(tc.cacheOnly);
    const auto trees = BuildTrees(lib, tc.options);
    // BuildTrees gives an empty optional for a library without tracks; every row has at least one,
    // so an empty result stops the row before the dereferences below.
    ASSERT_TRUE(trees);
    EXPECT_EQ(renderArtists(trees->artistTree), tc.artists);
    EXPECT_EQ(renderNames(trees->albumTree), tc.albums);
    const auto reference = referenceBuildTrees(lib, tc.options);
    EXPECT_EQ(diffTrees(*trees, *reference), "");
}

// Options that hide one genre name. In the genre rows the track with genre 17 is the hidden one,
// under 'rock' as under 'Rock'. A hidden track makes no artist node, but is counted and listed
// under one an earlier visible track made: A#2{P1,P2} when it comes second, A#1{P2} when first,
// only the compilation node when alone.
TreeBuildOptions hiding(const char *genre)
{
    TreeBuildOptions o;
    o.hiddenGenres = {QString::fromUtf8(genre)};
    return o;
}

// Each row is named by its name field. Names merge without regard to case and the first spelling
// names the node: abba, ABBA, Abba give abba#3 with Gold (from Gold and gold) and More. The album
// tree merges across artists, so A's Best and B's BEST give one node, Best; a later track rejoins
// its artist's node after another artist's track.
INSTANTIATE_TEST_SUITE_P(
    Trees, TreeRules,
    testing::Values(TreeCase{"CompilationNodeAloneFirst",
                             {v2("/m/a.mp3", "Abba", "Gold")},
                             true,
                             false,
                             {},
                             c("#1{} | Abba#1{Gold}"),
                             "Gold"},
                    TreeCase{"EmptyV2ArtistMakesEmptyNode",
                             {both("/m/a.mp3", "Known", "X", "", "X")},
                             true,
                             false,
                             {},
                             c("#1{} | #1{X}"),
                             "X"},
                    TreeCase{"V1PreferenceUsesV1Artist",
                             {both("/m/a.mp3", "", "X", "Known", "X")},
                             false,
                             false,
                             {},
                             c("#1{} | #1{X}"),
                             "X"},
                    TreeCase{"CaseVariantsMergeFirstSpellingWins",
                             {v2("/m/a.mp3", "abba", "Gold"), v2("/m/b.mp3", "ABBA", "gold"),
                              v2("/m/c.mp3", "Abba", "More")},
                             true,
                             false,
                             {},
                             c("#1{} | abba#3{Gold,More}"),
                             "Gold,More"},
                    TreeCase{"OtherTagMatchCountsAndMakesOwnNode",
                             {v2("/m/a.mp3", "X", "A1"), both("/m/b.mp3", "X", "B1", "Y", "B2")},
                             true,
                             false,
                             {},
                             c("#1{} | X#2{A1,B2} | Y#1{B2}"),
                             "A1,B2"},
                    TreeCase{"HiddenGenreCountedUnderEarlierArtist",
                             {withGenre(v2("/m/a.mp3", "A", "P1"), 13), withGenre(v2("/m/b.mp3", "A", "P2"), 17)},
                             true,
                             false,
                             hiding("rock"),
                             c("#1{} | A#2{P1,P2}"),
                             "P1,P2"},
                    TreeCase{"HiddenGenreFirstTrackMakesNoNode",
                             {withGenre(v2("/m/a.mp3", "A", "P1"), 17), withGenre(v2("/m/b.mp3", "A", "P2"), 13)},
                             true,
                             false,
                             hiding("Rock"),
                             c("#1{} | A#1{P2}"),
                             "P2"},
                    TreeCase{"HiddenGenreAloneMakesNothing",
                             {withGenre(v2("/m/a.mp3", "A", "P1"), 17)},
                             true,
                             false,
                             hiding("Rock"),
                             c("#1{}"),
                             ""},
                    TreeCase{"MissingFileCountedUnderPresentArtist",
                             {v2("/m/a.mp3", "A", "P1"), missing(v2("/m/b.mp3", "A", "P2"))},
                             true,
                             false,
                             {},
                             c("#1{} | A#2{P1,P2}"),
                             "P1,P2"},
                    TreeCase{"MissingFirstTrackMakesNoNode",
                             {missing(v2("/m/a.mp3", "A", "P1")), v2("/m/b.mp3", "A", "P2")},
                             true,
                             false,
                             {},
                             c("#1{} | A#1{P2}"),
                             "P2"},
                    TreeCase{"CacheOnlyShowsMissingFiles",
                             {missing(v2("/m/a.mp3", "A", "P1"))},
                             true,
                             true,
                             {},
                             c("#1{} | A#1{P1}"),
                             "P1"},
                    TreeCase{"MissingShownWhenSettingOff",
                             {missing(v2("/m/a.mp3", "A", "P1"))},
                             true,
                             false,
                             TreeBuildOptions{{}, false},
                             c("#1{} | A#1{P1}"),
                             "P1"},
                    TreeCase{"CompilationGroups",
                             {comp(v2("/m/c/1.mp3", "S1", "Hits"), 0), comp(v2("/m/c/2.mp3", "S2", "Hits"), 0),
                              comp(v2("/m/d/1.mp3", "S3", "Mix"), 1), v2("/m/e.mp3", "S1", "Solo")},
                             true,
                             false,
                             {},
                             c("#2{Hits,Mix} | S1#1{Solo}"),
                             "Hits,Mix,Solo"},
                    TreeCase{"AlbumTreeMergesCaseAcrossArtists",
                             {v2("/m/a.mp3", "A", "Best"), v2("/m/b.mp3", "B", "BEST")},
                             true,
                             false,
                             {},
                             c("#1{} | A#1{Best} | B#1{BEST}"),
                             "Best"},
                    // Tracks without any tag: the empty artist and album, as a tag with empty
                    // values gives, so every such track is counted and listed under them.
                    TreeCase{"UntaggedTracksShareTheEmptyNames",
                             {untagged("/m/u/1.mp3"), untagged("/m/u/2.mp3")},
                             true,
                             false,
                             {},
                             c("#1{} | #2{}"),
                             ""},
                    TreeCase{"UntaggedTrackJoinsTheEmptyArtistOfATag",
                             {v2("/m/a.mp3", "", "X"), untagged("/m/b.mp3")},
                             false,
                             false,
                             {},
                             c("#1{} | #2{,X}"),
                             ",X"},
                    // A compilation's track is filed under the compilation node only, not
                    // also under the artist who made it.
                    TreeCase{"CompilationTrackLeavesItsArtist",
                             {v2("/m/a.mp3", "Björk", "Homogenic"), comp(v2("/m/c/1.mp3", "Björk", "J-Hits"), 0),
                              v2("/m/b.mp3", "björk", "Post")},
                             true,
                             false,
                             {},
                             c("#1{J-Hits} | Björk#2{Homogenic,Post}"),
                             "Homogenic,J-Hits,Post"},
                    TreeCase{"LaterTrackOfOtherArtistDoesNotCount",
                             {v2("/m/a.mp3", "A", "X"), v2("/m/b.mp3", "B", "Y"), v2("/m/c.mp3", "a", "Z")},
                             true,
                             false,
                             {},
                             c("#1{} | A#2{X,Z} | B#1{Y}"),
                             "X,Y,Z"}),
    [](const testing::TestParamInfo<TreeCase> &i) { return std::string(i.param.name); });

// An empty library builds nothing: the result is an empty optional, not empty trees.
TEST(Trees, EmptyLibraryGivesNoBuild)
{
    TestLibrary lib;
    EXPECT_FALSE(BuildTrees(lib, {}));
}

// An album node's payload is one object in both trees, its folder is the track's directory without
// a trailing slash, and building leaves the cover untouched.
TEST(Trees, AlbumNodesShareOnePayloadWithTheAlbumTree)
{
    TestLibrary lib;
    lib.add(v2("/m/x/a.mp3", "A", "Gold"));
    lib.setPreferV2(true);
    const auto trees = BuildTrees(lib, {});
    ASSERT_TRUE(trees);
    ASSERT_EQ(trees->albumTree.size(), 1u);
    // Index 1 because the compilation node takes index 0.
    const NodeDataPtr &p = trees->artistTree[1].children[0].data;
    EXPECT_EQ(p, trees->albumTree[0].data);
    EXPECT_EQ(p->Folder, QStringLiteral("/m/x"));
    EXPECT_EQ(p->Artist, QStringLiteral("A"));
    EXPECT_FALSE(p->coverLookedUp); // no cover is decoded while a tree is built
    // The payload outlives the tree that made it while someone holds it.
    std::weak_ptr<T_Vireo_NodeData> weak = p;
    // fullAlbumList holds its own owning pointers to the payloads, so a copy keeps them alive
    // after the build is dropped; clearing the copy releases the last owner.
    AlbumList held = trees->fullAlbumList;
    const_cast<std::optional<LibraryTrees> &>(trees).reset();
    EXPECT_FALSE(weak.expired());
    held.clear();
    EXPECT_TRUE(weak.expired());
}

// A group's child payload has the group key, kCompilationKeyPrefix followed by the index digit, as
// its Artist, and the album tree shows that key after the album name.
TEST(Trees, CompilationPayloadsUseTheGroupKey)
{
    TestLibrary lib;
    lib.add(comp(v2("/m/c/1.mp3", "S1", "Hits"), 2));
    lib.setPreferV2(true);
    const auto trees = BuildTrees(lib, {});
    ASSERT_TRUE(trees);
    const TreeNode &node = trees->artistTree[0];
    EXPECT_EQ(node.image, kCompilationImage);
    EXPECT_EQ(node.data->Artist, kComp);
    ASSERT_EQ(node.children.size(), 1u);
    EXPECT_EQ(node.children[0].data->Artist, kCompilationKeyPrefix + u'2');
    EXPECT_EQ(node.children[0].data->CompilationIndex, 2);
    EXPECT_EQ(albumTreeText(trees->albumTree[0], true), QStringLiteral("Hits / コンピレーション:2"));
}

// Sorting follows the default locale's collation, not code points: under English (United States)
// apple comes before Banana and the Japanese name after the Latin ones, while the compilation node
// stays first.
TEST(Trees, SortsByLocaleCaseSensitiveAndKeepsCompilationFirst)
{
    const QLocale before;
    // The locale is restored right after the build, ahead of any assertion that could leave the
    // test early with it changed.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    TestLibrary lib;
    // The four tracks share one path, but each add makes its own item, so four artists result.
    for (const char *a : {"Zed", "apple", "Banana", "アーティスト"})
        lib.add(v2("/m/a.mp3", QString::fromUtf8(a), QStringLiteral("x")));
    lib.setPreferV2(true);
    const auto trees = BuildTrees(lib, {});
    QLocale::setDefault(before);
    ASSERT_TRUE(trees);
    std::vector<std::string> order;
    for (const TreeNode &n : trees->artistTree)
        order.push_back(n.text.toStdString());
    EXPECT_EQ(order, (std::vector<std::string>{kComp.toStdString(), "apple", "Banana", "Zed", "アーティスト"}));
}

// The artist tree appends ' (count)' when asked; the album tree appends ' / artist' only to
// album-kind nodes, and other nodes show their plain text.
TEST(Trees, NodeTexts)
{
    TreeNode artist;
    artist.text = QStringLiteral("A");
    artist.data = std::make_shared<T_Vireo_NodeData>();
    artist.data->Artist = QStringLiteral("A");
    artist.data->Count = 12;
    EXPECT_EQ(artistTreeText(artist, true), QStringLiteral("A (12)"));
    EXPECT_EQ(artistTreeText(artist, false), QStringLiteral("A"));
    EXPECT_EQ(albumTreeText(artist, true), QStringLiteral("A")); // not an album node
    TreeNode album = artist;
    album.data = std::make_shared<T_Vireo_NodeData>();
    album.data->Kind = T_Vireo_NodeData::AlbumKind;
    album.data->Album = QStringLiteral("Gold");
    album.data->Artist = QStringLiteral("A");
    album.text = QStringLiteral("Gold");
    EXPECT_EQ(artistTreeText(album, true), QStringLiteral("Gold"));
    EXPECT_EQ(albumTreeText(album, true), QStringLiteral("Gold / A"));
    EXPECT_EQ(albumTreeText(album, false), QStringLiteral("Gold"));

    // The empty names show as named nodes; their keys stay empty.
    artist.data->Artist.clear();
    album.data->Artist.clear();
    album.data->Album.clear();
    album.text.clear();
    // An empty artist shows the artist placeholder, still followed by its count; an empty album
    // shows the album placeholder in both trees, followed in the album tree by the artist
    // placeholder.
    EXPECT_EQ(artistTreeText(artist, true), QStringLiteral("(アーティスト名なし) (12)"));
    EXPECT_EQ(artistTreeText(album, false), QStringLiteral("(アルバム名なし)"));
    EXPECT_EQ(albumTreeText(album, true), QStringLiteral("(アルバム名なし) / (アーティスト名なし)"));
    EXPECT_EQ((AlbumTab{QString(), AlbumTab::Kind::Album}.shownCaption()), QStringLiteral("(アルバム名なし)"));
    // Only an album tab falls back to the placeholder; a whole-library tab's empty caption stays
    // empty.
    EXPECT_EQ((AlbumTab{QString(), AlbumTab::Kind::WholeLibrary}.shownCaption()), QString());
}

// ---- random libraries against the reference loops ----

struct RandomLibrary {
    TestLibrary lib;
    TreeBuildOptions options;
};

// Uniform pick; pool must not be empty, since size() - 1 would wrap around.
QString pick(std::mt19937 &rng, const std::vector<QString> &pool)
{
    return pool[std::uniform_int_distribution<size_t>(0, pool.size() - 1)(rng)];
}

// The pools hold case variants (Abba, ABBA, abba; Björk, BJÖRK), a trailing space, the empty name
// and an artist spelled like compilation group key 0; the folders include a subfolder of another.
void fillRandom(RandomLibrary &r, std::mt19937 &rng, int size)
{
    const std::vector<QString> artists = {
        QStringLiteral("Abba"), QStringLiteral("ABBA"), QStringLiteral("abba"), QStringLiteral("Queen"),
        QStringLiteral("queen "), QStringLiteral("山田太郎"), QStringLiteral("ヤマダ"), QStringLiteral(""),
        QStringLiteral("コンピレーション:0"), QStringLiteral("Björk"), QStringLiteral("BJÖRK"), QStringLiteral("X")};
    const std::vector<QString> albums = {
        QStringLiteral("Gold"), QStringLiteral("GOLD"), QStringLiteral("Best"), QStringLiteral("best"),
        QStringLiteral(""), QStringLiteral("ベスト"), QStringLiteral("Live"), QStringLiteral("Ärger")};
    const std::vector<QString> folders = {QStringLiteral("/m/a/"), QStringLiteral("/m/b/"),
                                          QStringLiteral("/m/a/sub/"), QStringLiteral("/n/")};
    std::uniform_int_distribution<int> pct(0, 99);
    for (int i = 0; i < size; ++i) {
        TrackSpec s;
        s.Path = pick(rng, folders) + QString::number(i) + QStringLiteral(".mp3");
        // One draw picks the tags: below 20 only ID3v1, 20 to 69 both, 70 to 95 only ID3v2, 96 to
        // 99 neither; so 70% have V1, 76% V2 and 4% no tag.
        const int tags = pct(rng);
        if (tags < 70) {
            s.V1Artist = pick(rng, artists);
            s.V1Album = pick(rng, albums);
        }
        if (tags >= 20 && tags < 96) { // the last few have no tag at all
            s.V2Artist = pick(rng, artists);
            s.V2Album = pick(rng, albums);
        }
        // About 15% join compilation group 0, 1 or 2; about 15% are marked missing.
        if (pct(rng) < 15)
            s.Compilation = pct(rng) % 3;
        s.Exists = pct(rng) >= 15;
        s.Genre = std::vector<int>{0, 13, 17, 255}[size_t(pct(rng) % 4)];
        // Equal texts that are separate copies, as tracks read from files hold them
        // (the cache's rows share one copy).
        if (s.V2Artist && pct(rng) < 30)
            s.V2Artist = QString(s.V2Artist->constData(), s.V2Artist->size());
        if (s.V2Album && pct(rng) < 30)
            s.V2Album = QString(s.V2Album->constData(), s.V2Album->size());
        TID3ListItem *t = r.lib.add(s);
        const int odd = pct(rng);
        // Done on the added item, so both builds see the altered fields; 15% of V1 tracks are
        // reread, 25% of tracks without V1 get stale values.
        if (t->HasV1 && odd < 15) {
            // The same bytes read another way are another text.
            t->V1.Album.setReading(TextReading::Latin1);
            t->V1.Artist.setReading(TextReading::Latin1);
        } else if (!t->HasV1 && odd < 25) {
            // A removed ID3v1 tag leaves its values behind; they are not the track's.
            t->V1.Artist = toTagCodePage(QStringLiteral("Stale"));
            t->V1.Album = toTagCodePage(QStringLiteral("Stale"));
        }
    }
    // V2 preferred half the time, cache-only 20%, the missing-files option on 70%, 'rock' hidden
    // half the time.
    r.lib.setPreferV2(pct(rng) < 50);
    r.lib.setCacheOnly(pct(rng) < 20);
    r.options.ShowNoExistMP3Data = pct(rng) < 70;
    if (pct(rng) < 50)
        r.options.hiddenGenres = {QStringLiteral("rock")};
    if (pct(rng) < 10)
        r.options.hiddenGenres.append(QString()); // hides tracks without a genre
}

// A fixed seed makes every run draw the same 400 libraries, sized 1 + round % 60 tracks, so a
// reported round reproduces; none is empty, so both builds must return trees.
TEST(Trees, FastBuildEqualsReferenceOnRandomLibraries)
{
    std::mt19937 rng(20261209);
    for (int round = 0; round < 400; ++round) {
        RandomLibrary r;
        fillRandom(r, rng, 1 + round % 60);
        const auto fast = BuildTrees(r.lib, r.options);
        const auto slow = referenceBuildTrees(r.lib, r.options);
        ASSERT_TRUE(fast && slow);
        ASSERT_EQ(diffTrees(*fast, *slow), "") << "round " << round;
    }
}

// ---- song-count filter and node selection ----

struct FilterCase {
    const char *name;
    QString number;
    // Handed to songCountTestFromIndex; the rows show 0 keeps counts at least the number, 1 at
    // most, 2 exactly equal, and -1 keeps every node.
    int combo;
    std::optional<std::string> kept; // nullopt: the number is refused
};
static void PrintTo(const FilterCase &c, std::ostream *os)
{
    *os << c.name;
}

class SongCountFilter : public testing::TestWithParam<FilterCase> {};

// One has 1 track, Two 2 and Four 4, beside the compilation node with count 1; a refused number
// ends the row once the refusal was expected.
TEST_P(SongCountFilter, KeepsTheNodesThatPass)
{
    const FilterCase &fc = GetParam();
    TestLibrary lib;
    lib.setPreferV2(true);
    lib.add(v2("/m/1.mp3", "One", "a"));
    for (int i = 0; i < 2; ++i)
        lib.add(v2("/m/2.mp3", "Two", "a"));
    for (int i = 0; i < 4; ++i)
        lib.add(v2("/m/4.mp3", "Four", "b"));
    const auto n = parseSongCount(fc.number);
    ASSERT_EQ(n.has_value(), fc.kept.has_value());
    if (!n)
        return;
    auto trees = BuildTrees(lib, {});
    // Worked example: at least 3 keeps only Four; at most 1 keeps the compilation node and One,
    // both counting 1.
    filterArtistTreeBySongCount(trees->artistTree, *n, songCountTestFromIndex(fc.combo));
    std::string kept;
    for (const TreeNode &node : trees->artistTree)
        kept += (kept.empty() ? "" : ",") + node.text.toStdString();
    EXPECT_EQ(kept, *fc.kept);
}

INSTANTIATE_TEST_SUITE_P(Filter, SongCountFilter, testing::Values(
    FilterCase{"ZeroAtLeastKeepsAll", QStringLiteral("0"), 0, c(",Four,One,Two")},
    FilterCase{"AtMostOne", QStringLiteral("1"), 1, c(",One")},
    FilterCase{"EqualTwo", QStringLiteral("2"), 2, "Two"},
    FilterCase{"EqualThreeEmpty", QStringLiteral("3"), 2, ""},
    FilterCase{"NoEntryKeepsAll", QStringLiteral("3"), -1, c(",Four,One,Two")},
    FilterCase{"AtLeastThree", QStringLiteral("3"), 0, "Four"},
    FilterCase{"LettersRefused", QStringLiteral("abc"), 0, std::nullopt},
    FilterCase{"NegativeRefused", QStringLiteral("-1"), 0, std::nullopt},
    FilterCase{"EmptyRefused", QString(), 0, std::nullopt}
), [](const testing::TestParamInfo<FilterCase> &i) { return std::string(i.param.name); });

// findArtistAlbum matches names exactly, case included, and gives -1 for what it cannot find. Node
// 0 is the compilation node, 1 Abba, 2 Queen; album indexes count within the artist's children, so
// More is 1.
TEST(Trees, FindArtistAlbumByExactNames)
{
    TestLibrary lib;
    lib.setPreferV2(true);
    lib.add(v2("/m/1.mp3", "Abba", "Gold"));
    lib.add(v2("/m/2.mp3", "Abba", "More"));
    lib.add(v2("/m/3.mp3", "Queen", "Jazz"));
    const auto trees = BuildTrees(lib, {});
    const auto &t = trees->artistTree;
    // An empty artist selects node 0 with no album; an empty or wrongly cased album keeps the
    // artist with album -1; a wrongly cased or unknown artist finds nothing.
    struct { const char *artist, *album; int a, b; } cases[] = {
        {"", "", 0, -1}, {"", "Gold", 0, -1}, {"Abba", "", 1, -1}, {"Abba", "More", 1, 1},
        {"abba", "More", -1, -1}, {"Abba", "more", 1, -1}, {"Queen", "Jazz", 2, 0}, {"Nobody", "Jazz", -1, -1}};
    for (const auto &k : cases) {
        const auto sel = findArtistAlbum(t, QString::fromUtf8(k.artist), QString::fromUtf8(k.album));
        EXPECT_EQ(sel.artistIndex, k.a) << k.artist << "/" << k.album;
        EXPECT_EQ(sel.albumIndex, k.b) << k.artist << "/" << k.album;
    }
    EXPECT_EQ(findArtistAlbum({}, QStringLiteral("Abba"), {}).artistIndex, -1);
}

} // namespace
} // namespace vireo::views::test

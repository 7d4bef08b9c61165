// The search: fields, tag versions, the ",," joins and Unicode case-insensitive matching.
#include "tests/core/views/ViewsTestLibrary.h"

#include "core/views/Search.h"

#include "core/platform/CodePage.h"

#include <gtest/gtest.h>

namespace vireo::views::test {
namespace {

// One search case: a test name, the text typed, which tag versions to search, the field bits and
// the stems expected, comma-joined.
struct SearchCase {
    const char *name;
    const char *text;
    bool v1, v2;
    unsigned fields;
    const char *expected; // titles of the tracks found, by path stem
};
static void PrintTo(const SearchCase &c, std::ostream *os)
{
    *os << c.name;
}

class SearchRules : public testing::TestWithParam<SearchCase> {};

// Five tracks are built fresh for each case, then the stems found are joined and compared.
TEST_P(SearchRules, FindsTheTracks)
{
    TestLibrary lib;
    // A null title leaves that tag version without artist, album or title. V1 titles go through
    // the tag code page, and every V2 track also gets year 1999 and a composer, so year and
    // composer searches find all V2 tracks.
    auto add = [&](const char *stem, const char *v1Title, const char *v2Title, const char *artist) {
        TrackSpec s;
        s.Path = QStringLiteral("/m/") + QString::fromUtf8(stem) + QStringLiteral(".mp3");
        if (v1Title) {
            s.V1Artist = QString::fromUtf8(artist);
            s.V1Album = QStringLiteral("al1");
        }
        if (v2Title) {
            s.V2Artist = QString::fromUtf8(artist);
            s.V2Album = QStringLiteral("al2");
        }
        TID3ListItem *t = lib.add(s);
        if (v1Title)
            t->V1.Title = toTagCodePage(QString::fromUtf8(v1Title));
        if (v2Title) {
            t->V2.Title = QString::fromUtf8(v2Title);
            t->V2.Year = QStringLiteral("1999");
            t->V2.setComposer(QStringLiteral("バッハ"));
        }
    };
    // t1 and t5 have only ID3v2, t4 only ID3v1; t3 differs between tags, with plain text in V1 and
    // fullwidth letters in V2.
    add("t1", nullptr, "xABCx", "Art One");
    add("t2", "abc here", "abc there", "Two");
    add("t3", "nothing", "ＡＢＣ全角", "Three Word");
    add("t4", "Ωmega", nullptr, "ärger");
    add("t5", nullptr, "Word next", "Three");
    const auto &c = GetParam();
    SearchRequest r;
    r.text = QString::fromUtf8(c.text);
    r.V1 = c.v1;
    r.V2 = c.v2;
    r.fields = c.fields;
    std::string found;
    for (TID3ListItem *t : searchTracks(lib, r))
        found += (found.empty() ? "" : ",") + t->FileName.mid(3, 2).toStdString();
    EXPECT_EQ(found, c.expected);
    // A request said to find nothing finds nothing, whatever the library.
    if (!searchProblem(r).isEmpty()) {
        EXPECT_EQ(found, "");
    }
}

// "ａｂｃ" finds only t3, so fullwidth letters are not folded to ASCII ABC. "three word" misses t5
// because its artist "Three" and title "Word next" are joined with ",," between them. With only
// the title ticked the V2 text starts with ",,", so ",,x" matches t1's "xABCx" and nothing else.
INSTANTIATE_TEST_SUITE_P(Search, SearchRules, testing::Values(
    SearchCase{"V2TitleIgnoresCase", "abc", false, true, SearchTitle, "t1,t2"},
    SearchCase{"ListedOnceWhenBothTagsMatch", "abc", true, true, SearchTitle, "t1,t2"},
    SearchCase{"V2MatchWhenV1DoesNot", "ａｂｃ", true, true, SearchTitle, "t3"},
    SearchCase{"YearOnlyInV2", "1999", true, false, SearchYear, ""},
    SearchCase{"YearInV2", "1999", false, true, SearchYear, "t1,t2,t3,t5"},
    SearchCase{"NoMatchAcrossFieldBoundary", "three word", false, true, SearchArtist | SearchTitle, "t3"},
    SearchCase{"SeparatorItselfMatches", ",,", true, true, SearchArtist | SearchTitle, "t1,t2,t3,t4,t5"},
    SearchCase{"LeadingSeparatorWithoutArtist", ",,x", false, true, SearchTitle, "t1"},
    SearchCase{"EmptyTextFindsNothing", "", true, true, SearchTitle | SearchArtist, ""},
    SearchCase{"NoFieldFindsNothing", "abc", true, true, 0, ""},
    SearchCase{"NoVersionFindsNothing", "abc", false, false, SearchTitle, ""},
    SearchCase{"UnicodeCaseOfV1Text", "ωMEGA", true, false, SearchTitle, "t4"},
    SearchCase{"PathSearched", "/m/t5", false, true, SearchFileName, "t5"},
    SearchCase{"JapaneseComposer", "バッハ", false, true, SearchComposer, "t1,t2,t3,t5"}
), [](const testing::TestParamInfo<SearchCase> &i) { return std::string(i.param.name); });

// A request and a piece of the status text that searchOutcomeText must contain for it.
struct ProblemCase {
    const char *name;
    const char *text;
    bool v1, v2;
    unsigned fields;
    const char *said; // part of the status text
};
void PrintTo(const ProblemCase &c, std::ostream *os)
{
    *os << c.name;
}
class SearchProblems : public testing::TestWithParam<ProblemCase> {};
TEST_P(SearchProblems, SaysWhyNothingCanBeFound)
{
    const ProblemCase &c = GetParam();
    // Braced in the order text, V1, V2, fields.
    const SearchRequest r{QString::fromUtf8(c.text), c.v1, c.v2, c.fields};
    const QString said = searchOutcomeText(r, 0);
    EXPECT_TRUE(said.contains(QString::fromUtf8(c.said))) << said.toStdString();
    // Only the result-count line, which starts with 検索結果, belongs to a request without a problem;
    // every other expected text goes with a problem.
    EXPECT_EQ(searchProblem(r).isEmpty(), QString::fromUtf8(c.said).startsWith(u"検索結果"));
}
// Year and URL exist only in ID3v2, so a V1-only search over just those fields is refused; adding
// the title, held by both versions, makes it valid.
INSTANTIATE_TEST_SUITE_P(
    Search, SearchProblems,
    testing::Values(ProblemCase{"NoText", "", true, true, SearchTitle, "検索文字列を入力"},
                    ProblemCase{"NoVersion", "a", false, false, SearchTitle, "「ID3v1」か「ID3v2」"},
                    ProblemCase{"NoField", "a", true, true, 0, "項目"},
                    ProblemCase{"OnlyV2FieldsWithV1", "a", true, false, SearchYear | SearchUrl,
                                "ID3v2 にしかありません"},
                    ProblemCase{"V1WithAFieldOfBoth", "a", true, false, SearchYear | SearchTitle, "検索結果: 0 曲"},
                    ProblemCase{"Fine", "a", false, true, SearchYear, "検索結果: 0 曲"}),
    [](const testing::TestParamInfo<ProblemCase> &i) { return std::string(i.param.name); });

// Field order is fixed by the field, not by the order of the bits: artist, title, album, and file
// name before URL; here the URL and file name text starts with ",," as no artist leads it.
TEST(SearchText, JoinsTickedFieldsInTheirOrder)
{
    TestLibrary lib;
    TrackSpec s;
    s.Path = QStringLiteral("/p.mp3");
    s.V2Artist = QStringLiteral("A");
    s.V2Album = QStringLiteral("B");
    s.Title = QStringLiteral("T");
    TID3ListItem *t = lib.add(s);
    t->V2.setUrl(QStringLiteral("u"));
    EXPECT_EQ(searchTextV2(*t, SearchArtist | SearchTitle | SearchAlbum), QStringLiteral("A,,T,,B"));
    EXPECT_EQ(searchTextV2(*t, SearchUrl | SearchFileName), QStringLiteral(",,/p.mp3,,u"));
    EXPECT_EQ(searchTextV1(*t, SearchArtist), QString()); // no ID3v1 tag
}

} // namespace
} // namespace vireo::views::test

// The tag key of the duplicate search: spellings of one artist and title
// meet, different songs stay apart.
#include "core/duplicates/TextFold.h"

#include <gtest/gtest.h>

using namespace vireo::duplicates;

namespace {

// One case: two artist and title pairs, and whether their keys must be equal.
struct Pair {
    const char *name;
    const char *artistA, *titleA, *artistB, *titleB;
    bool same;
};
// gtest prints the case by its name (not its bytes) in the test list.
void PrintTo(const Pair &c, std::ostream *os)
{
    *os << c.name;
}

class TagKeys : public ::testing::TestWithParam<Pair> {};

// Both keys must be non-empty first: two empty keys would be equal, so a "same" case could pass
// and a "different" case fail for the wrong reason.
TEST_P(TagKeys, MeetOrStayApart)
{
    const Pair &p = GetParam();
    const QString a = tagKey(QString::fromUtf8(p.artistA), QString::fromUtf8(p.titleA));
    const QString b = tagKey(QString::fromUtf8(p.artistB), QString::fromUtf8(p.titleB));
    ASSERT_FALSE(a.isEmpty());
    ASSERT_FALSE(b.isEmpty());
    EXPECT_EQ(a == b, p.same) << qPrintable(a) << " / " << qPrintable(b);
}

// The false rows bound the folding. A word that merely starts with feat, a (Live) version and a
// changed voiced mark all keep songs apart.
const Pair kPairs[] = {
    {"FullWidthLettersAndQuote", "B'z", "Ultra Soul", "Ｂ’ｚ", "ｕｌｔｒａ　ｓｏｕｌ", true},
    {"HalfWidthKatakanaWithVoicedMarks", "ｶﾞｸﾄ", "ﾊﾟﾝﾀﾞ", "ガクト", "パンダ", true},
    {"HiraganaAndKatakana", "かたかな", "うた", "カタカナ", "ウタ", true},
    {"CaseAndSpaces", "the  BEATLES", "Let It Be", "The Beatles", "letitbe", true},
    {"FeatInArtistOrTitle", "Artist feat. Guest", "Song", "Artist", "Song (feat. Guest)", true},
    {"FtAndFeaturing", "Artist ft. Guest", "Song", "Artist", "Song [featuring Guest]", true},
    {"FullWidthFeat", "Artist ｆｅａｔ． Guest", "Song", "Artist", "Song", true},
    {"WaveDashAndTilde", "A", "Love〜Destiny", "A", "Love～Destiny", true},
    {"SameTitleOtherArtist", "Artist X", "Intro", "Artist Y", "Intro", false},
    {"SameArtistOtherTitle", "Artist", "Song", "Artist", "Song 2", false},
    {"FeatureIsAWordNotAMarker", "Artist", "Feather", "Artist", "Feat", false},
    {"LiveIsAnotherSong", "Artist", "Song", "Artist", "Song (Live)", false},
    {"VoicedMarkMatters", "ハ", "タ", "パ", "タ", false},
};

INSTANTIATE_TEST_SUITE_P(Folding, TagKeys, ::testing::ValuesIn(kPairs),
                         [](const auto &info) { return std::string(info.param.name); });

// An artist or title that is empty or only spaces gives an empty key, and the key checks above
// treat an empty key as matching nothing.
TEST(TagKey, EmptyArtistOrTitleNeverMatches)
{
    EXPECT_TRUE(tagKey(QString(), QStringLiteral("Intro")).isEmpty());
    EXPECT_TRUE(tagKey(QStringLiteral("Artist"), QStringLiteral("  ")).isEmpty());
    // Only a featured artist is nothing either.
    EXPECT_TRUE(tagKey(QStringLiteral("feat. Guest"), QStringLiteral("Song")).isEmpty());
}

// The key must keep a boundary between artist and title. Without it, AB with C and A with BC would
// join into the same letters and meet.
TEST(TagKey, ArtistAndTitleDoNotRunTogether)
{
    EXPECT_NE(tagKey(QStringLiteral("AB"), QStringLiteral("C")), tagKey(QStringLiteral("A"), QStringLiteral("BC")));
}

} // namespace

// Track record: the values every view derives from it (preferred artist and
// album, name matching, the tag label) and its ID3v1 write-back.
#include "core/library/TrackRecord.h"

#include "core/formats/ID3v1.h"
#include "core/formats/ID3v2.h"
#include "core/platform/CodePage.h"

#include "tests/support/TestSupport.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vireo;

namespace {

// Says which tag versions a test record carries and their artist and album; strings of a version
// flagged false are never used. Aggregate order is v1, v1Artist, v1Album, v2, so {true, "A", "B"}
// gives a record with only V1.
struct Tags {
    bool v1 = false;
    const char *v1Artist = "";
    const char *v1Album = "";
    bool v2 = false;
    const char16_t *v2Artist = u"";
    const char16_t *v2Album = u"";
};

// Builds a record for a fixed path and attaches V1 and V2 only where flagged, so {} gives a record
// with no tag at all, which the None and NoTags cases rely on.
TID3ListItem record(const Tags &t)
{
    TID3ListItem r(QStringLiteral("/music/a.mp3"), 0);
    if (t.v1) {
        TID3v1Record v1;
        // An empty C string gives an empty but present artist, which differs from an absent V1 in
        // the cases below.
        v1.Artist = QByteArray(t.v1Artist);
        v1.Album = QByteArray(t.v1Album);
        r.SetV1(v1);
    }
    if (t.v2) {
        TID3v2Record v2;
        v2.Artist = QString::fromUtf16(t.v2Artist);
        v2.Album = QString::fromUtf16(t.v2Album);
        r.SetV2(v2);
    }
    return r;
}

// preference names the version tried first (1 for V1, 2 for V2, going by the cases); artist and
// album are the expected results.
struct PreferCase {
    const char *name;
    Tags tags;
    int preference;
    const char16_t *artist;
    const char16_t *album;
};
// Lets gtest print a failing case by its name instead of dumping the struct.
static void PrintTo(const PreferCase &c, std::ostream *os)
{
    *os << c.name;
}
class Preferred : public ::testing::TestWithParam<PreferCase> {};
TEST_P(Preferred, ArtistAndAlbum)
{
    const PreferCase &c = GetParam();
    const TID3ListItem r = record(c.tags);
    // Per the cases, a present preferred version wins even when empty, the other present version
    // is the fallback, and no tag gives empty strings.
    EXPECT_EQ(r.PreferredArtist(c.preference), QString::fromUtf16(c.artist));
    EXPECT_EQ(r.PreferredAlbum(c.preference), QString::fromUtf16(c.album));
}
// Case names also become the test names through the last lambda, so each must be unique and usable
// as an identifier. OnlyV1 asks for version 2 and falls back to V1's "One"; OnlyV2 keeps its
// trailing space, so no trimming is expected.
INSTANTIATE_TEST_SUITE_P(
    Cases, Preferred,
    ::testing::Values(PreferCase{"BothV2First", {true, "One", "A1", true, u"Two", u"A2"}, 2, u"Two", u"A2"},
                      PreferCase{"BothV1First", {true, "One", "A1", true, u"Two", u"A2"}, 1, u"One", u"A1"},
                      // Presence decides, not emptiness.
                      PreferCase{"EmptyV1Wins", {true, "", "", true, u"Two", u"A2"}, 1, u"", u""},
                      PreferCase{"EmptyV2Wins", {true, "One", "A1", true, u"", u""}, 2, u"", u""},
                      PreferCase{"OnlyV1", {true, "One", "A1"}, 2, u"One", u"A1"},
                      PreferCase{"OnlyV2", {false, "", "", true, u"Two ", u"A2"}, 1, u"Two ", u"A2"},
                      PreferCase{"None", {}, 2, u"", u""},
                      PreferCase{"ShiftJis", {true, "\x8e\x52\x93\x63", "\x89\xc4", false}, 1, u"山田", u"夏"}),
    [](const auto &info) { return std::string(info.param.name); });

// artist is MatchArtist's expected result: 0 when the preferred version matched, 1 when only the
// other did, -1 when neither did.
struct MatchCase {
    const char *name;
    Tags tags;
    const char16_t *find;
    int preference;
    int artist;
};
static void PrintTo(const MatchCase &c, std::ostream *os)
{
    *os << c.name;
}
class Match : public ::testing::TestWithParam<MatchCase> {};
TEST_P(Match, Artist)
{
    const MatchCase &c = GetParam();
    EXPECT_EQ(record(c.tags).MatchArtist(QStringView(c.find), c.preference), c.artist);
}
// AbsentTagNeverMatches traces the rule: preference 2 names the absent V2, which cannot match even
// the empty name, so V1's empty artist matches and the result is 1. BothMatch gives 0 because the
// preferred version is checked first.
INSTANTIATE_TEST_SUITE_P(
    Cases, Match,
    ::testing::Values(MatchCase{"PreferredIgnoringCase", {true, "x", "", true, u"ABC"}, u"abc", 2, 0},
                      MatchCase{"OnlyTheOther", {true, "abc", "", true, u"zzz"}, u"ABC", 2, 1},
                      MatchCase{"BothMatch", {true, "abc", "", true, u"abc"}, u"abc", 1, 0},
                      MatchCase{"Neither", {true, "x", "", true, u"y"}, u"abc", 2, -1},
                      MatchCase{"NoTags", {}, u"", 2, -1},
                      MatchCase{"EmptyNameMatchesEmptyTag", {false, "", "", true, u""}, u"", 2, 0},
                      MatchCase{"AbsentTagNeverMatches", {true, "", "", false}, u"", 2, 1}),
    [](const auto &info) { return std::string(info.param.name); });

// The views file a track without any tag under the empty artist and album;
// a track with a tag is filed as its names match.
TEST(TrackRecord, FiledUnderTheEmptyNamesOnlyWithoutTags)
{
    // With no tag, either preference files the record under the empty artist and album, and under
    // nothing else.
    const TID3ListItem none = record({});
    EXPECT_TRUE(none.filedUnderArtist(u"", 2));
    EXPECT_TRUE(none.filedUnderAlbum(u"", 1));
    EXPECT_FALSE(none.filedUnderArtist(u"x", 2));
    const TID3ListItem named = record({true, "A", "B"});
    // V1 holds "A", so the empty name does not match even though the record's own names are
    // checked.
    EXPECT_FALSE(named.filedUnderArtist(u"", 2));
    EXPECT_FALSE(named.filedUnderAlbum(u"", 2));
    // Album "B" is matched ignoring case, and through V1 although the preference names the absent
    // V2.
    EXPECT_TRUE(named.filedUnderAlbum(u"b", 2));
    // A present V2 with empty names is filed under the empty artist by name matching, not by the
    // no-tag rule.
    EXPECT_TRUE(record({false, "", "", true, u"", u""}).filedUnderArtist(u"", 1));
}

// Same 0, 1, -1 scheme as MatchArtist, but over albums: "a" is only an artist, so it finds
// nothing.
TEST(TrackRecord, MatchAlbumUsesAlbums)
{
    const TID3ListItem r = record({true, "a", "Summer", true, u"b", u"Winter"});
    EXPECT_EQ(r.MatchAlbum(u"winter", 2), 0);
    EXPECT_EQ(r.MatchAlbum(u"SUMMER", 2), 1);
    EXPECT_EQ(r.MatchAlbum(u"a", 2), -1);
}

// A V1 with Track 0 reads as 1.0 and a nonzero Track as 1.1; once V2 is set the label reports V2's
// major version even though V1 is still there.
TEST(TrackRecord, TagVersionLabel)
{
    TID3ListItem r(QStringLiteral("/x.mp3"), 0);
    TID3v1Record v1;
    r.SetV1(v1);
    EXPECT_EQ(r.TagVersionLabel(), u"ID3v1.0");
    v1.Track = 4;
    r.SetV1(v1);
    EXPECT_EQ(r.TagVersionLabel(), u"ID3v1.1");
    TID3v2Record v2;
    v2.MajorVersion = 4;
    r.SetV2(v2);
    EXPECT_EQ(r.TagVersionLabel(), u"ID3v2.4");
}

// Codes 1 to 3 have names, while 0 and out-of-range codes such as 7 and -1 give an empty name;
// streaming the code labels which one failed.
TEST(TrackRecord, EncodingNames)
{
    const std::pair<int, const char16_t *> cases[] = {{0, u""}, {1, u"utf16"}, {2, u"utf16BE"}, {3, u"utf8"},
                                                      {7, u""}, {-1, u""}};
    for (const auto &[code, name] : cases)
        EXPECT_EQ(TID3ListItem::EncodingName(code), QString::fromUtf16(name)) << code;
}

// Assignment keeps at most N bytes, so "199912" becomes "1999"; shorter input leaves a zero after
// it, so bytes() stops at "82"; bytes with an embedded zero read only up to it.
TEST(FixedTextBuffer, CutsAtWidthAndReadsToFirstZero)
{
    FixedText<4> year;
    year = QByteArrayView("199912");
    EXPECT_EQ(year.bytes(), "1999");
    year = QByteArrayView("82");
    EXPECT_EQ(year.bytes(), "82");
    EXPECT_EQ(year.raw()[2], 0);
    FixedText<30> t(QByteArray("ab\0cd", 5));
    EXPECT_EQ(t.bytes(), "ab");
    EXPECT_EQ(t.text(), u"ab");
}

} // namespace

// Every text of an ID3v2 record reads back what was set, whatever else is
// set or cleared around it; the rarely filled ones share one block.
TEST(V2RecordTexts, EachFieldSetsClearsAndReadsAlone)
{
    // For each field, every other field must keep its value while that one is changed and cleared,
    // which catches slots shifted or shared between fields. A record holding only that field must
    // equal a default record once it is cleared.
    for (int f = 0; f < V2TextCount; ++f) {
        TID3v2Record r;
        for (int g = 0; g < V2TextCount; ++g)
            r.setText(V2Text(g), QStringLiteral("v%1").arg(g));
        r.setText(V2Text(f), QStringLiteral("changed"));
        for (int g = 0; g < V2TextCount; ++g)
            EXPECT_EQ(r.text(V2Text(g)), g == f ? QStringLiteral("changed") : QStringLiteral("v%1").arg(g)) << f << g;
        r.setText(V2Text(f), QString());
        for (int g = 0; g < V2TextCount; ++g)
            EXPECT_EQ(r.text(V2Text(g)), g == f ? QString() : QStringLiteral("v%1").arg(g)) << f << g;

        TID3v2Record only;
        only.setText(V2Text(f), QStringLiteral("alone"));
        for (int g = 0; g < V2TextCount; ++g)
            EXPECT_EQ(only.text(V2Text(g)), g == f ? QStringLiteral("alone") : QString()) << f << g;
        only.setText(V2Text(f), QString());
        EXPECT_EQ(only, TID3v2Record()) << f;
    }
}

// The named setters must reach the same slots as text() with the matching V2Text value; Year is
// assigned as a member yet is read through text() too.
TEST(V2RecordTexts, NamedAccessorsAreTheFieldsOfTheCacheOrder)
{
    TID3v2Record r;
    r.setComment(QStringLiteral("c"));
    r.setEncodedBy(QStringLiteral("e"));
    r.setCopyright(QStringLiteral("(c)"));
    r.setOriginalArtist(QStringLiteral("o"));
    r.setUrl(QStringLiteral("u"));
    r.setComposer(QStringLiteral("作曲"));
    r.Year = QStringLiteral("1999");
    EXPECT_EQ(r.text(V2Text::Comment), QStringLiteral("c"));
    EXPECT_EQ(r.text(V2Text::EncodedBy), QStringLiteral("e"));
    EXPECT_EQ(r.text(V2Text::Copyright), QStringLiteral("(c)"));
    EXPECT_EQ(r.text(V2Text::OriginalArtist), QStringLiteral("o"));
    EXPECT_EQ(r.text(V2Text::Url), QStringLiteral("u"));
    EXPECT_EQ(r.text(V2Text::Composer), QStringLiteral("作曲"));
    EXPECT_EQ(r.text(V2Text::Year), QStringLiteral("1999"));
    // Set out of order, cleared from the middle: the neighbours stay.
    r.setCopyright(QString());
    r.setOriginalArtist(QStringLiteral("o2"));
    EXPECT_EQ(r.EncodedBy(), QStringLiteral("e"));
    EXPECT_TRUE(r.Copyright().isEmpty());
    EXPECT_EQ(r.OriginalArtist(), QStringLiteral("o2"));
    EXPECT_EQ(r.Url(), QStringLiteral("u"));
}

// Covers copy, assignment, self-assignment and move, each keeping the block of rare texts apart
// from its source.
TEST(V2RecordTexts, CopiesAreIndependentAndCompareByValue)
{
    TID3v2Record a;
    a.Title = QStringLiteral("t");
    a.setComment(QStringLiteral("c"));
    a.setComposer(QStringLiteral("x"));
    TID3v2Record b = a;
    EXPECT_EQ(a, b);
    b.setComment(QStringLiteral("other"));
    EXPECT_NE(a, b);
    // Changing b's comment left a's unchanged, so the copy owns its texts.
    EXPECT_EQ(a.Comment(), QStringLiteral("c"));
    b.setComment(QStringLiteral("c"));
    EXPECT_EQ(a, b);
    // An empty text is no text: set and cleared again equals never set.
    b.setUrl(QStringLiteral("u"));
    b.setUrl(QString());
    EXPECT_EQ(a, b);

    TID3v2Record c;
    c = a;
    // c was assigned before a's composer was cleared and must still hold "x".
    a.setComposer(QString());
    EXPECT_EQ(c.Composer(), QStringLiteral("x"));
    const TID3v2Record &same = c;
    c = same; // assigning a record to itself keeps its texts
    EXPECT_EQ(c.Composer(), QStringLiteral("x"));
    // Only moved is read afterwards; nothing is checked on c once it has been moved from.
    TID3v2Record moved = std::move(c);
    EXPECT_EQ(moved.Comment(), QStringLiteral("c"));
    EXPECT_EQ(moved.Composer(), QStringLiteral("x"));

    // A track record holds its own copy.
    TID3ListItem t(QStringLiteral("/music/a.mp3"), 0);
    // SetV2 keeps its own record, so the later change to moved does not reach t.V2.
    t.SetV2(moved);
    moved.setComment(QStringLiteral("later"));
    EXPECT_EQ(t.V2.Comment(), QStringLiteral("c"));
}

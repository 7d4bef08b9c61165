// ID3v1 tag: the block layout, the revision decision, and what saving and
// stripping do to a file's bytes.
#include "core/formats/ID3v1.h"
#include "core/formats/GenreTable.h"

#include "tests/support/TestSupport.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vireo;
using vireo::test::readFile;
using vireo::test::writeFile;

namespace {

// Builds a 128-byte ID3v1 block where every byte not set stays zero: "TAG" at offset 0, the title
// from offset 3, the comment from offset 97, bytes 125 and 126 as given, and the genre at 127.
// replace keeps the size, so a title over 30 bytes runs into the next field. Bytes 125 and 126 are
// written after the comment, so they win over its last two bytes. The default genre 17 is the code
// GenreLookup expects for "Rock".
QByteArray blockWith(QByteArray title, char b125, char b126, QByteArray comment = {}, char genre = 17)
{
    QByteArray b(128, '\0');
    b.replace(0, 3, "TAG");
    b.replace(3, title.size(), title);
    b.replace(97, comment.size(), comment);
    b[125] = b125;
    b[126] = b126;
    b[127] = genre;
    return b;
}

struct RevisionCase {
    int b125, b126;
    int revision;
};
static void PrintTo(const RevisionCase &c, std::ostream *os)
{
    *os << "bytes " << c.b125 << " and " << c.b126;
}
class RevisionDecision : public ::testing::TestWithParam<RevisionCase> {};

// Checks the revision rule twice, once directly and once through parseBlock. The cases pin the
// rule down. A byte 125 other than zero or space, such as 'a' or 1, gives revision 1. With byte
// 125 zero or space, {0,0} and {32,32} stay revision 1, while {0,7}, {32,'x'}, {0,255} and {32,0}
// give revision 2.
TEST_P(RevisionDecision, FollowsBytes125And126)
{
    const RevisionCase c = GetParam();
    EXPECT_EQ(TID3v1::decideRevision(uint8_t(c.b125), uint8_t(c.b126)), c.revision);
    TID3v1 tag;
    // The 28-byte comment fills offsets 97 to 124 exactly, so under revision 2 it must come back
    // whole. The track is byte 126 read unsigned, so {0,255} expects 255.
    ASSERT_TRUE(tag.parseBlock(blockWith("t", char(c.b125), char(c.b126), QByteArray(28, 'c'))));
    EXPECT_EQ(tag.Revision(), c.revision);
    if (c.revision == 2) {
        EXPECT_EQ(tag.Track(), c.b126);
        EXPECT_EQ(tag.Comment(), QByteArray(28, 'c'));
    } else {
        // Under revision 1, bytes 125 and 126 belong to the comment, so no track is reported.
        EXPECT_EQ(tag.Track(), 0);
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Bytes, RevisionDecision,
                         ::testing::Values(RevisionCase{0, 0, 1}, RevisionCase{0, 7, 2}, RevisionCase{32, 'x', 2},
                                           RevisionCase{32, 32, 1}, RevisionCase{'a', 'b', 1}, RevisionCase{0, 255, 2},
                                           RevisionCase{32, 0, 2}, RevisionCase{1, 5, 1}),
                         vireo::test::CaseName());
// clang-format on

TEST(ID3v1Block, TrailingBytesUpTo32AreDroppedMiddleZerosKept)
{
    TID3v1 tag;
    QByteArray b = blockWith(QByteArray("Rock") + QByteArray(26, ' '), 0, 0);
    // The artist field starts at offset 33, right after the 30 title bytes. The tab and 0x1F are
    // at most 32 and trailing, so they go. The zero between "ab" and "cd" is kept, giving five
    // bytes.
    b.replace(33, 7, QByteArray("ab\0cd\t\x1f", 7));
    b.replace(93, 4, "99 \x01");
    ASSERT_TRUE(tag.parseBlock(b));
    EXPECT_TRUE(tag.Present());
    EXPECT_EQ(tag.Title(), "Rock");
    EXPECT_EQ(tag.Artist(), QByteArray("ab\0cd", 5));
    EXPECT_EQ(tag.Year(), "99");
    EXPECT_EQ(tag.Genre(), 17);
}

TEST(ID3v1Block, OnlyUpperCaseTagIsATag)
{
    TID3v1 tag;
    QByteArray b = blockWith("x", 0, 0);
    b.replace(0, 3, "tag");
    // A block that starts with lower-case "tag" still parses without error, but it counts as no
    // tag. Present is false, the fields are empty, and the genre is the 255 of a reset object.
    ASSERT_TRUE(tag.parseBlock(b));
    EXPECT_FALSE(tag.Present());
    EXPECT_TRUE(tag.Title().isEmpty());
    EXPECT_EQ(tag.Genre(), 255);
}

TEST(ID3v1Block, SettersTrimAndCut)
{
    TID3v1 tag;
    // Setters cut to the field width and trim as the parser does. The 40 title bytes become 30,
    // and the five-digit year keeps four. The comment's tail of space, zero, space and 0x10, all
    // at most 32, is dropped, leaving "note".
    tag.setTitle(QByteArray(40, 'a'));
    tag.setYear("20245");
    tag.setComment(QByteArray("note \0 \x10", 8));
    EXPECT_EQ(tag.Title(), QByteArray(30, 'a'));
    EXPECT_EQ(tag.Year(), "2024");
    EXPECT_EQ(tag.Comment(), "note");
}

TEST(ID3v1Block, ResetObjectRendersTagZerosAndGenre255)
{
    TID3v1 tag;
    QByteArray expected(128, '\0');
    expected.replace(0, 3, "TAG");
    expected[127] = char(255);
    EXPECT_EQ(tag.renderBlock(), expected);
}

struct CommentCase {
    int track;
    QByteArray comment;
    int revision;
    QByteArray readBack;
    int trackBack;
};
static void PrintTo(const CommentCase &c, std::ostream *os)
{
    *os << "track " << c.track << " comment " << c.comment.constData();
}
class CommentAndTrack : public ::testing::TestWithParam<CommentCase> {};

TEST_P(CommentAndTrack, RoundTrip)
{
    const CommentCase c = GetParam();
    TID3v1 tag;
    tag.setComment(c.comment);
    // A nonzero track set after the comment makes the render use revision 2, so a 30-byte comment
    // loses its last two bytes.
    tag.setTrack(uint8_t(c.track));
    TID3v1 back;
    ASSERT_TRUE(back.parseBlock(tag.renderBlock()));
    EXPECT_EQ(back.Revision(), c.revision);
    EXPECT_EQ(back.Comment(), c.readBack);
    EXPECT_EQ(back.Track(), c.trackBack);
}

// A full 30-byte comment whose last two bytes, '2' and '3', are neither zero nor space. Traced
// through the cases: with track 5, only the first 28 bytes survive. With no track, it reads back
// whole as revision 1. left(28) plus " z" puts a space at byte 29 and 'z' at byte 30, so it reads
// as revision 2 with track 'z' (122). "short" leaves bytes 125 and 126 zero, giving revision 1 and
// track 0.
const QByteArray thirty = "abcdefghijklmnopqrstuvwxyz0123";
// clang-format off
INSTANTIATE_TEST_SUITE_P(Layouts, CommentAndTrack,
                         ::testing::Values(CommentCase{5, thirty, 2, thirty.left(28), 5},
                                           CommentCase{0, thirty, 1, thirty, 0},
                                           // 29th byte a space, 30th not: reads as ID3v1.1
                                           CommentCase{0, thirty.left(28) + " z", 2, thirty.left(28), 'z'},
                                           CommentCase{0, "short", 1, "short", 0}),
                         vireo::test::CaseName());
// clang-format on

class ID3v1File : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path(const char *name = "a.mp3") const { return dir.filePath(QString::fromLatin1(name)); }
};

TEST_F(ID3v1File, ShortFileIsNeitherReadNorTagged)
{
    const QByteArray bytes(127, 'x');
    writeFile(path(), bytes);
    TID3v1 tag;
    tag.setTitle("x");
    // LoadTag fails on 127 bytes, one short of a block, and still clears what the object held: the
    // title set just before is gone.
    EXPECT_FALSE(tag.LoadTag(path()));
    EXPECT_FALSE(tag.Present());
    EXPECT_TRUE(tag.Title().isEmpty());
    tag.setTitle("x");
    EXPECT_FALSE(tag.SaveTag(path()));
    EXPECT_FALSE(tag.StripTag(path()));
    EXPECT_EQ(readFile(path()), bytes);
}

// The tag is read from the last 128 bytes of a file held in memory, with
// the same rules as from a file.
TEST(ID3v1Memory, ReadsTheLast128Bytes)
{
    TID3v1 made;
    made.setTitle("Title");
    made.setArtist("\x8e\x52\x93\x63");
    made.setTrack(7);
    TID3v1 t;
    // parse takes the last 128 bytes of the buffer. The artist bytes above 0x7F must come back
    // exactly as they went in.
    ASSERT_TRUE(t.parse(test::silentMpegFrames(2) + made.renderBlock()));
    EXPECT_TRUE(t.Present());
    EXPECT_EQ(t.Title(), "Title");
    EXPECT_EQ(t.Artist(), "\x8e\x52\x93\x63");
    EXPECT_EQ(t.Track(), 7);
    ASSERT_TRUE(t.parse(test::silentMpegFrames(2)));
    EXPECT_FALSE(t.Present());
    const Result shortOne = t.parse(QByteArray(127, 'x'));
    EXPECT_EQ(shortOne.code(), ErrorCode::BadData);
    EXPECT_FALSE(t.Present());
}

TEST_F(ID3v1File, MissingFileFails)
{
    TID3v1 tag;
    EXPECT_FALSE(tag.LoadTag(path("none.mp3")));
    EXPECT_FALSE(tag.SaveTag(path("none.mp3")));
    EXPECT_FALSE(tag.StripTag(path("none.mp3")));
    EXPECT_FALSE(QFile::exists(path("none.mp3")));
}

TEST_F(ID3v1File, SaveAppendsWhenThereIsNoTag)
{
    const QByteArray audio = test::silentMpegFrames(3);
    writeFile(path(), audio);
    TID3v1 tag;
    tag.setTitle("Title");
    tag.setGenre(GenreCode(u"Rock"));
    ASSERT_TRUE(tag.SaveTag(path()));
    const QByteArray after = readFile(path());
    ASSERT_EQ(after.size(), audio.size() + 128);
    EXPECT_EQ(after.left(audio.size()), audio);
    EXPECT_EQ(after.right(128), tag.renderBlock());
}

TEST_F(ID3v1File, LowerCaseTagGetsABlockAppended)
{
    QByteArray bytes = test::silentMpegFrames(2) + blockWith("x", 0, 0);
    // Lower-case "tag" sits at the start of the last 128 bytes. LoadTag succeeds but finds no tag,
    // so SaveTag appends a new block instead of overwriting this one, and the file grows by 128.
    bytes[bytes.size() - 128] = 't';
    bytes[bytes.size() - 127] = 'a';
    bytes[bytes.size() - 126] = 'g';
    writeFile(path(), bytes);
    TID3v1 tag;
    ASSERT_TRUE(tag.LoadTag(path()));
    EXPECT_FALSE(tag.Present());
    ASSERT_TRUE(tag.SaveTag(path()));
    EXPECT_EQ(readFile(path()).size(), bytes.size() + 128);
}

TEST_F(ID3v1File, SaveOverwritesAnExistingTagInPlace)
{
    const QByteArray audio = test::silentMpegFrames(2);
    writeFile(path(), audio + blockWith("Old", 0, 3, "old comment"));
    TID3v1 tag;
    ASSERT_TRUE(tag.LoadTag(path()));
    EXPECT_EQ(tag.Title(), "Old");
    EXPECT_EQ(tag.Track(), 3);
    tag.setTitle("New title");
    ASSERT_TRUE(tag.SaveTag(path()));
    const QByteArray after = readFile(path());
    // Overwriting in place keeps the file size. The comment and track loaded earlier are written
    // back unchanged, because only the title was set.
    ASSERT_EQ(after.size(), audio.size() + 128);
    EXPECT_EQ(after.left(audio.size()), audio);
    TID3v1 back;
    ASSERT_TRUE(back.LoadTag(path()));
    EXPECT_EQ(back.Title(), "New title");
    EXPECT_EQ(back.Comment(), "old comment");
    EXPECT_EQ(back.Track(), 3);
}

TEST_F(ID3v1File, ReadOnlyFileIsNotChangedAndReportsFailure)
{
    const QByteArray bytes = test::silentMpegFrames(2) + blockWith("Keep", 0, 0);
    writeFile(path(), bytes);
    QFile::setPermissions(path(), QFile::ReadOwner);
    // If the process can still open the file for writing, the permission bits do not stop it and
    // the failure cannot be produced, so the test is skipped.
    if (QFile(path()).open(QIODevice::ReadWrite))
        GTEST_SKIP() << "running with rights that ignore file permissions";
    TID3v1 tag;
    tag.setTitle("Changed");
    EXPECT_FALSE(tag.SaveTag(path()));
    EXPECT_FALSE(tag.StripTag(path()));
    EXPECT_EQ(readFile(path()), bytes);
}

TEST_F(ID3v1File, StripRemovesOnlyATag)
{
    const QByteArray audio = test::silentMpegFrames(2);
    writeFile(path(), audio + blockWith("x", 0, 0));
    TID3v1 tag;
    ASSERT_TRUE(tag.StripTag(path()));
    EXPECT_EQ(readFile(path()), audio);
    // Stripping a file that has no tag reports success and leaves the bytes as they are.
    ASSERT_TRUE(tag.StripTag(path()));
    EXPECT_EQ(readFile(path()), audio);
}

TEST_F(ID3v1File, ShiftJisBytesAreKeptAsTheyAre)
{
    const QByteArray sjis("\x8e\x52\x93\x63\x89\xd4\x8e\x71"); // 山田花子
    writeFile(path(), test::silentMpegFrames(2));
    TID3v1 tag;
    tag.setArtist(sjis);
    ASSERT_TRUE(tag.SaveTag(path()));
    TID3v1 back;
    ASSERT_TRUE(back.LoadTag(path()));
    EXPECT_EQ(back.Artist(), sjis);
}

struct GenreCase {
    const char16_t *name;
    int code;
};
static void PrintTo(const GenreCase &c, std::ostream *os)
{
    *os << (*c.name ? QString::fromUtf16(c.name).toStdString() : std::string("empty"));
}
class GenreLookup : public ::testing::TestWithParam<GenreCase> {};
TEST_P(GenreLookup, CodeOfName)
{
    // Lookup ignores ASCII case, so "Rock", "ROCK" and "rock" all give 17, and "r&b" matches 14. A
    // trailing space, the empty name and a full-width first letter give 255, the value a reset tag
    // holds.
    EXPECT_EQ(GenreCode(QStringView(GetParam().name)), GetParam().code);
}
// clang-format off
INSTANTIATE_TEST_SUITE_P(Names, GenreLookup,
                         ::testing::Values(GenreCase{u"Rock", 17}, GenreCase{u"ROCK", 17}, GenreCase{u"rock", 17},
                                           GenreCase{u"Rock ", 255}, GenreCase{u"", 255}, GenreCase{u"Blues", 0},
                                           GenreCase{u"synthpop", 147}, GenreCase{u"r&b", 14},
                                           GenreCase{u"Ｒock", 255}),
                         vireo::test::CaseName());
// clang-format on

TEST(GenreTable, NamesByCode)
{
    EXPECT_EQ(GenreName(0), u"Blues");
    EXPECT_EQ(GenreName(147), u"Synthpop");
    EXPECT_TRUE(GenreName(148).isEmpty());
    EXPECT_TRUE(GenreName(255).isEmpty());
    EXPECT_TRUE(GenreName(-1).isEmpty());
    QStringList list{QStringLiteral("first")};
    // The loop reads list[i + 1], so the existing "first" must stay at index 0 with 148 names
    // after it, making 149. Each name must map back to its own code.
    FillGenreList(list);
    ASSERT_EQ(list.size(), 149);
    for (int i = 0; i < GenreCount; ++i)
        EXPECT_EQ(GenreCode(list[i + 1]), i) << qPrintable(list[i + 1]);
}

} // namespace

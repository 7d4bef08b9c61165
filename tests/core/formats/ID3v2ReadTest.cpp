// Reading ID3v2.2/2.3/2.4 tags from MP3 files built from literal bytes, in
// memory; the file path is the same reader and is tried once for each outcome.
#include "core/formats/ID3v2.h"
#include "core/platform/CodePage.h"
#include "tests/core/formats/ID3v2TestUtil.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vireo;
using namespace vireo::test;

namespace {

// Parses the tag followed by eight silent frames, in memory. EXPECT rather than ASSERT reports a
// failed parse but still returns the object, so the case goes on to check its fields.
TID3v2 load(const QByteArray &tag)
{
    TID3v2 t;
    EXPECT_TRUE(t.parse(tag + silentMpegFrames(8)));
    return t;
}

// Inserts a zero byte after every 0xFF, as ID3v2 unsynchronisation does, and the reader must
// remove them again. For example, FF FE FF 30 becomes FF 00 FE FF 00 30.
QByteArray unsynchronise(const QByteArray &in)
{
    QByteArray out;
    for (char c : in) {
        out += c;
        if (uchar(c) == 0xFF)
            out += '\0';
    }
    return out;
}

using Getter = QString (TID3v2::*)() const;

// A named case: the tag bytes, a pointer to the getter to call, and the text it must return.
struct ReadCase {
    const char *name;
    QByteArray tag;
    Getter field;
    QString expected;
};

void PrintTo(const ReadCase &c, std::ostream *os) { *os << c.name; }

class Id3v2ReadField : public ::testing::TestWithParam<ReadCase> {};

TEST_P(Id3v2ReadField, GivesTheExpectedText)
{
    const ReadCase &c = GetParam();
    const TID3v2 t = load(c.tag);
    EXPECT_TRUE(t.Present());
    EXPECT_EQ((t.*(c.field))(), c.expected);
}

// A UTF-16 text frame body: encoding 1, the little-endian BOM FF FE, "A" and "B" as 41 00 and 42
// 00, then the 00 00 terminator.
const QByteArray utf16Ab = bytes({0x01, 0xFF, 0xFE, 0x41, 0x00, 0x42, 0x00, 0x00, 0x00});

// In low_byte_255_kept, the pairs FF 30 and FF 00 after the BOM read as U+30FF and U+00FF, so a
// 0xFF inside a unit is not taken for a BOM. Version 2.4 joins null-separated values with "/",
// while 2.3 keeps only the first. "(17)", "17" and "(17)Rock" all give "Rock", and "(RX)" gives
// "Remix", but other text with parentheses stays as written. Only a comment with an empty
// description counts. Of two equal frames, the later one wins.
INSTANTIATE_TEST_SUITE_P(Texts, Id3v2ReadField, ::testing::Values(
    ReadCase{"latin", id3Tag(3, frame23("TIT2", text0("AB"))), &TID3v2::Title, u"AB"_qs},
    ReadCase{"utf16le", id3Tag(3, frame23("TIT2", utf16Ab)), &TID3v2::Title, u"AB"_qs},
    ReadCase{"utf16be_bom", id3Tag(3, frame23("TIT2", bytes({1, 0xFE, 0xFF, 0, 0x41, 0, 0x42}))), &TID3v2::Title, u"AB"_qs},
    ReadCase{"code2_is_big_endian", id3Tag(4, frame24("TIT2", bytes({2, 0, 0x41, 0, 0x42}))), &TID3v2::Title, u"AB"_qs},
    ReadCase{"low_byte_255_kept", id3Tag(3, frame23("TIT2", bytes({1, 0xFF, 0xFE, 0xFF, 0x30, 0xFF, 0x00}))), &TID3v2::Title, u"\u30FF\u00FF"_qs},
    ReadCase{"surrogate_pair", id3Tag(3, frame23("TPE1", bytes({1, 0xFF, 0xFE, 0x3D, 0xD8, 0x00, 0xDE}))), &TID3v2::Artist, QString::fromUcs4(U"\U0001F600", 1)},
    ReadCase{"utf8_japanese", id3Tag(4, frame24("TALB", QByteArray(1, 3) + u"日本語"_qs.toUtf8())), &TID3v2::Album, u"日本語"_qs},
    ReadCase{"shift_jis", id3Tag(3, frame23("TALB", bytes({0, 0x93, 0xFA, 0x96, 0x7B}))), &TID3v2::Album, u"日本"_qs},
    ReadCase{"v24_values_joined", id3Tag(4, frame24("TPE1", text0(QByteArray("A\0B\0", 4)))), &TID3v2::Artist, u"A/B"_qs},
    ReadCase{"v24_utf16_values_joined", id3Tag(4, frame24("TPE1", bytes({1, 0xFF, 0xFE, 0x41, 0, 0, 0, 0xFF, 0xFE, 0x42, 0}))), &TID3v2::Artist, u"A/B"_qs},
    ReadCase{"v23_first_value", id3Tag(3, frame23("TPE1", text0(QByteArray("A\0B", 3)))), &TID3v2::Artist, u"A"_qs},
    ReadCase{"trimmed", id3Tag(3, frame23("TIT2", text0("  AB \x01"))), &TID3v2::Title, u"AB"_qs},
    ReadCase{"later_frame_wins", id3Tag(3, frame23("TIT2", text0("A")) + frame23("TIT2", text0("B"))), &TID3v2::Title, u"B"_qs},
    ReadCase{"tit1_fallback", id3Tag(3, frame23("TIT1", text0("Group"))), &TID3v2::Title, u"Group"_qs},
    ReadCase{"tope_fallback", id3Tag(3, frame23("TOPE", text0("Orig"))), &TID3v2::Artist, u"Orig"_qs},
    ReadCase{"tdrc_year", id3Tag(4, frame24("TDRC", text0("2004-05-01"))), &TID3v2::Year, u"2004"_qs},
    ReadCase{"genre_code", id3Tag(3, frame23("TCON", text0("(17)"))), &TID3v2::Genre, u"Rock"_qs},
    ReadCase{"genre_code_text", id3Tag(3, frame23("TCON", text0("(17)Rock"))), &TID3v2::Genre, u"Rock"_qs},
    ReadCase{"genre_plain_code", id3Tag(4, frame24("TCON", text0("17"))), &TID3v2::Genre, u"Rock"_qs},
    ReadCase{"genre_text_with_parens", id3Tag(3, frame23("TCON", text0("Rock (live)"))), &TID3v2::Genre, u"Rock (live)"_qs},
    ReadCase{"genre_remix", id3Tag(3, frame23("TCON", text0("(RX)"))), &TID3v2::Genre, u"Remix"_qs},
    ReadCase{"comment", id3Tag(3, frame23("COMM", text0(QByteArray("eng\0hello", 9)))), &TID3v2::Comment, u"hello"_qs},
    ReadCase{"comment_utf16", id3Tag(3, frame23("COMM", bytes({1, 'e', 'n', 'g', 0xFF, 0xFE, 0, 0, 0xFF, 0xFE, 'x', 0}))), &TID3v2::Comment, u"x"_qs},
    // A one-letter UTF-16 description: 41 00 then 00 00; a byte search would cut at the wrong place.
    ReadCase{"url_utf16_aligned", id3Tag(3, frame23("WXXX", bytes({1, 0xFF, 0xFE, 'A', 0, 0, 0}) + "http://a/")), &TID3v2::Url, u"http://a/"_qs},
    ReadCase{"comment_empty_description_preferred", id3Tag(3,
        frame23("COMM", text0(QByteArray("engfoo\0one", 10))) + frame23("COMM", text0(QByteArray("eng\0two", 7)))
        + frame23("COMM", text0(QByteArray("engbar\0three", 12)))), &TID3v2::Comment, u"two"_qs},
    // Comments with a description are someone's data, not the comment the user sees.
    ReadCase{"comment_only_described_none", id3Tag(3,
        frame23("COMM", text0(QByteArray("engfoo\0one", 10))) + frame23("COMM", text0(QByteArray("engbar\0two", 10)))), &TID3v2::Comment, QString()},
    ReadCase{"comment_itunes_data_none", id3Tag(3,
        frame23("COMM", text0(QByteArray("engiTunSMPB\0 00000000 00000210", 31)))), &TID3v2::Comment, QString()},
    ReadCase{"url_latin1", id3Tag(3, frame23("WXXX", bytes({1, 0xFF, 0xFE, 0, 0}) + "http://x.jp/")), &TID3v2::Url, u"http://x.jp/"_qs},
    ReadCase{"long_text_whole", id3Tag(3, frame23("TIT2", text0(QByteArray(800, 'x')))), &TID3v2::Title, QString(800, u'x')},
    ReadCase{"extended_header_v3", id3Tag(3, be32(6) + bytes({0, 0, 0, 0, 0, 0}) + frame23("TIT2", text0("AB")), 0, 0x40), &TID3v2::Title, u"AB"_qs},
    ReadCase{"extended_header_v4", id3Tag(4, ss32(6) + bytes({1, 0}) + frame24("TIT2", text0("AB")), 0, 0x40), &TID3v2::Title, u"AB"_qs},
    ReadCase{"unsync_tag_v3", id3Tag(3, unsynchronise(frame23("TIT2", bytes({1, 0xFF, 0xFE, 0xFF, 0x30}))), 0, 0x80), &TID3v2::Title, u"\u30FF"_qs},
    ReadCase{"unsync_frame_v4", id3Tag(4, frame24("TIT2", unsynchronise(bytes({1, 0xFF, 0xFE, 0xFF, 0x30})), 0, 0x02)), &TID3v2::Title, u"\u30FF"_qs},
    ReadCase{"v4_syncsafe_size", id3Tag(4, frame24("TIT2", text0(QByteArray(199, 'a'))) + frame24("TPE1", text0("B"))), &TID3v2::Artist, u"B"_qs},
    // 256 bytes written as a plain number: 00 00 01 00 read as syncsafe (128) lands inside the body.
    ReadCase{"v4_plain_size_fallback", id3Tag(4, QByteArray("TIT2") + be32(256) + bytes({0, 0}) + text0(QByteArray(255, 'a'))
        + frame24("TPE1", text0("B"))), &TID3v2::Artist, u"B"_qs},
    ReadCase{"v4_footer", [] { QByteArray t = id3Tag(4, frame24("TIT2", text0("AB")), 0, 0x10);
        // The footer is the header's first 10 bytes with "ID3" turned into "3DI", appended after a
        // tag whose header flag 0x10 announces it.
        QByteArray foot = t.left(10); foot.replace(0, 3, "3DI"); return t + foot; }(), &TID3v2::Title, u"AB"_qs},
    ReadCase{"v3_compressed", id3Tag(3, frame23("TIT2", be32(3) + qCompress(text0("AB")).mid(4), 0, 0x80)), &TID3v2::Title, u"AB"_qs},
    ReadCase{"v22", id3Tag(2, frame22("TT2", text0("AB")) + frame22("TP1", text0("C"))), &TID3v2::Artist, u"C"_qs},
    ReadCase{"v22_comment", id3Tag(2, frame22("COM", text0(QByteArray("eng\0c", 5)))), &TID3v2::Comment, u"c"_qs}
), [](const auto &info) { return std::string(info.param.name); });

TEST(Id3v2Read, TextDeclaredLatinOneIsReadByWhatItsBytesAre)
{
    ASSERT_TRUE(setTagCodePage("CP932"));
    // What every other program shows, and what the tag code page made of it.
    const QByteArray frames = frame23("TIT2", text0("Bj\xF6rk")) + frame23("TALB", text0("Caf\xE9"))
        + frame23("TPE1", text0("\xC1g\xE6tis")) + frame23("TCOM", text0("M\xFAsica para so\xF1" "ar"))
        + frame23("TOPE", text0("Arri\xE8re")) + frame23("TENC", text0(u"夏の歌"_qs.toUtf8()))
        + frame23("TCOP", text0(QByteArray("\x89\xC4\x82\xCC\x89\xCC"))) + frame23("TYER", text0("1999"))
        + frame23("COMM", text0(QByteArray("eng\0Don\x92t stop \x96 live", 21)));
    // Every frame here declares encoding 0, yet each is read by what its bytes are. ISO-8859-1
    // text is read as Latin-1, valid UTF-8 as UTF-8, the TCOP bytes through the tag code page, and
    // the digits of the year as ASCII.
    const TID3v2 t = load(id3Tag(3, frames));
    EXPECT_EQ(t.Title(), u"Björk"_qs);
    EXPECT_EQ(t.Album(), u"Café"_qs);
    EXPECT_EQ(t.Artist(), u"Ágætis"_qs);
    EXPECT_EQ(t.Composer(), u"Música para soñar"_qs);
    EXPECT_EQ(t.OriginalArtist(), u"Arrière"_qs);
    EXPECT_EQ(t.Comment(), u"Don’t stop – live"_qs); // Windows-1252 in 0x80-0x9F
    for (Id3v2Slot slot : {SlotTitle, SlotAlbum, SlotArtist, SlotComposer, SlotOriginalArtist, SlotComment})
        EXPECT_EQ(t.fieldReading(slot), TextReading::Latin1) << slot;
    EXPECT_EQ(t.EncodedBy(), u"夏の歌"_qs); // UTF-8 where ISO-8859-1 is declared
    EXPECT_EQ(t.fieldReading(SlotEncodedBy), TextReading::Utf8);
    EXPECT_EQ(t.Copyright(), u"夏の歌"_qs); // Shift-JIS, as Japanese taggers wrote it
    EXPECT_EQ(t.fieldReading(SlotCopyright), TextReading::TagCodePage);
    EXPECT_EQ(t.fieldReading(SlotYear), TextReading::Ascii);
    EXPECT_EQ(t.fieldReading(SlotGenre), TextReading::Unknown); // no frame
    // Frames that declare Unicode are read as declared; 2.4 values are read
    // with one reading for the whole frame.
    const TID3v2 u = load(id3Tag(4, frame24("TIT2", utf16Ab) + frame24("TPE1", QByteArray(1, 3) + "x")
                                        + frame24("TALB", text0(QByteArray("Caf\xE9\0Ni\xF1o", 9)))));
    EXPECT_EQ(u.fieldReading(SlotTitle), TextReading::Utf16);
    EXPECT_EQ(u.fieldReading(SlotArtist), TextReading::Utf8Declared);
    EXPECT_EQ(u.Album(), u"Café/Niño"_qs);
    EXPECT_EQ(u.fieldReading(SlotAlbum), TextReading::Latin1);
}

TEST(Id3v2Read, TrackNumberAndText)
{
    TID3v2 t = load(id3Tag(3, frame23("TRCK", text0("3/12"))));
    // The number is the part before "/", while TrackText keeps the whole "3/12". Text that is not
    // a number, or a negative one, gives 0.
    EXPECT_EQ(t.TrackNumber(), 3);
    EXPECT_EQ(t.TrackText(), u"3/12"_qs);
    EXPECT_EQ(load(id3Tag(3, frame23("TRCK", text0("abc")))).TrackNumber(), 0);
    EXPECT_EQ(load(id3Tag(3, frame23("TRCK", text0("-2")))).TrackNumber(), 0);
}

TEST(Id3v2Read, TextEncodingIsThatOfTheLastTextFrame)
{
    // The encoding code comes from text frames only: TPE1 in UTF-16 sets 1, and the PRIV frame
    // after it does not count.
    TID3v2 t = load(id3Tag(3, frame23("TIT2", text0("A")) + frame23("TPE1", utf16Ab)
                              + frame23("PRIV", QByteArray("WM/x\0\x05", 6))));
    EXPECT_EQ(t.TextEncoding(), 1);
    EXPECT_EQ(t.MajorVersion(), 3);
    // A later frame in the tag code page does not take the Unicode code away.
    EXPECT_EQ(load(id3Tag(3, frame23("TIT2", utf16Ab) + frame23("TRCK", text0("1")))).TextEncoding(), 1);
    // A later Unicode frame does replace the code: UTF-16 followed by UTF-8 (code 3) gives 3.
    EXPECT_EQ(load(id3Tag(4, frame24("TIT2", utf16Ab) + frame24("TRCK", bytes({3, '1'})))).TextEncoding(), 3);
}

TEST(Id3v2Read, FrontCoverIsChosenAndComplete)
{
    const QByteArray back(3000, 'b'), front(5000, 'f');
    // Each APIC body is the encoding byte, the MIME type and a zero, the picture type, then the
    // description and a zero. That makes 13 bytes before the back image (type 4) and 18 before the
    // front image (type 3), whose description is "desc".
    QByteArray frames = frame23("APIC", QByteArray("\0image/png\0\x04\0", 13) + back)
                      + frame23("APIC", QByteArray("\0image/jpeg\0\x03" "desc\0", 18) + front);
    TID3v2 t = load(id3Tag(3, frames));
    // The front cover, type 3, is chosen even though it comes second, and all 5000 of its bytes
    // come back.
    EXPECT_EQ(t.Picture().MimeType, u"image/jpeg"_qs);
    EXPECT_EQ(t.Picture().PictureType, 3);
    EXPECT_EQ(t.Picture().ImageData, front);
    EXPECT_EQ(t.Picture().description, u"desc"_qs);
    // The other picture is kept for writing.
    ASSERT_EQ(t.otherFrames().size(), 1);
    EXPECT_EQ(t.otherFrames()[0].id, "APIC");

    // With no front cover, the first picture (type 4 here) is the one returned.
    TID3v2 first = load(id3Tag(3, frame23("APIC", QByteArray("\0image/png\0\x04\0", 13) + back)
                                  + frame23("APIC", QByteArray("\0image/gif\0\x05\0", 13) + front)));
    EXPECT_EQ(first.Picture().MimeType, u"image/png"_qs);
    EXPECT_EQ(first.Picture().ImageData, back);
}

TEST(Id3v2Read, Utf16PictureDescriptionIsSkippedOnUnitBoundaries)
{
    const QByteArray image = bytes({0x00, 0xFF, 0xD8, 0xFF});
    // After the BOM come 41 00 for 'A', then the 00 00 terminator, then the image starting with
    // 00. A byte search for 00 00 would match at offsets 1 and 2 and start the image one byte
    // early. Stepping in two-byte units finds the terminator, giving the image 00 FF D8 FF whole.
    TID3v2 t = load(id3Tag(3, frame23("APIC", bytes({1}) + "image/jpeg" + bytes({0, 3, 0xFF, 0xFE, 'A', 0, 0, 0}) + image)));
    EXPECT_EQ(t.Picture().description, u"A"_qs);
    EXPECT_EQ(t.Picture().ImageData, image);
}

TEST(Id3v2Read, Version22Picture)
{
    // A version 2.2 PIC gives a three-letter image format instead of a MIME type, and "JPG" must
    // come out as image/jpeg.
    TID3v2 t = load(id3Tag(2, frame22("PIC", QByteArray("\0JPG\x03\0", 6) + "jpegdata")));
    EXPECT_EQ(t.Picture().MimeType, u"image/jpeg"_qs);
    EXPECT_EQ(t.Picture().ImageData, "jpegdata");
}

// A damaged or tagless file, with the parse result and Present value it must give.
struct BadCase {
    const char *name;
    QByteArray file;
    bool result;
    bool present;
};
void PrintTo(const BadCase &c, std::ostream *os) { *os << c.name; }
class Id3v2ReadBad : public ::testing::TestWithParam<BadCase> {};

TEST_P(Id3v2ReadBad, GivesNoFields)
{
    TID3v2 t;
    EXPECT_EQ(t.parse(GetParam().file).ok(), GetParam().result);
    EXPECT_EQ(t.Present(), GetParam().present);
    EXPECT_TRUE(t.Title().isEmpty());
}

// Nine bytes are short of the 10-byte header and fail. Audio alone parses but has no tag. The rest
// are tags whose declared tag, frame or extended-header size runs past the data, or whose version
// is 5. These count as present but yield no title.
INSTANTIATE_TEST_SUITE_P(Files, Id3v2ReadBad, ::testing::Values(
    BadCase{"nine_bytes", QByteArray("ID3\3\0\0\0\0", 9), false, false},
    BadCase{"no_tag", silentMpegFrames(3), true, false},
    BadCase{"size_past_end", id3Tag(3, frame23("TIT2", text0("AB"))).left(15), true, true},
    BadCase{"version_5", id3Tag(5, frame23("TIT2", text0("AB"))) + silentMpegFrames(2), true, true},
    BadCase{"frame_past_tag_end", id3Tag(3, QByteArray("TPE1") + be32(0x7FFFFFF0) + bytes({0, 0, 0, 'A'})) + silentMpegFrames(2), true, true},
    BadCase{"extended_header_too_long", id3Tag(3, be32(0xFFFFFF00) + frame23("TIT2", text0("A")), 0, 0x40) + silentMpegFrames(2), true, true}
), [](const auto &info) { return std::string(info.param.name); });

TEST(Id3v2Read, BogusSizeGivesZeroTagSize)
{
    TID3v2 t;
    // The first 15 bytes keep a header whose declared size runs past the end, so TagSize is 0 even
    // though the tag counts as present.
    ASSERT_TRUE(t.parse(id3Tag(3, frame23("TIT2", text0("AB"))).left(15)));
    EXPECT_EQ(t.TagSize(), 0);
}

// The file entry reads through the same code as the memory one.
TEST(Id3v2Read, FileAndMemoryGiveTheSameTag)
{
    // A UTF-16 title, a Latin-1 artist and a PRIV frame. Both entry points must agree on the
    // fields, the tag size and the count of other frames.
    const QByteArray file = id3Tag(3, frame23("TIT2", utf16Ab) + frame23("TPE1", text0("B"))
                                      + frame23("PRIV", QByteArray("x\0y", 3)), 20) + silentMpegFrames(4);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"t.mp3"_qs);
    writeFile(path, file);
    TID3v2 fromFile, fromMemory;
    ASSERT_TRUE(fromFile.LoadTag(path));
    ASSERT_TRUE(fromMemory.parse(file));
    EXPECT_EQ(fromFile.Title(), u"AB"_qs);
    EXPECT_EQ(fromMemory.Title(), fromFile.Title());
    EXPECT_EQ(fromMemory.Artist(), fromFile.Artist());
    EXPECT_EQ(fromMemory.TagSize(), fromFile.TagSize());
    EXPECT_EQ(fromMemory.otherFrames().size(), fromFile.otherFrames().size());

    TID3v2 shortOne;
    // Three bytes are too short for a header and give BadData.
    const Result r = shortOne.parse(QByteArray("ID3", 3));
    EXPECT_EQ(r.code(), ErrorCode::BadData);
}

TEST(Id3v2Read, MissingFileIsNotFound)
{
    TID3v2 t;
    // A missing file gives NotFound, with a message that starts with the path followed by ": ".
    const Result r = t.LoadTag(u"/nonexistent/x.mp3"_qs);
    EXPECT_EQ(r.code(), ErrorCode::NotFound);
    EXPECT_TRUE(r.message().startsWith(u"/nonexistent/x.mp3: "_qs)) << qPrintable(r.message());
}

} // namespace

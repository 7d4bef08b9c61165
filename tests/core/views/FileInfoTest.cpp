// The file information page's texts and numbers, its grid rows, and reading
// a real file for it.
#include "core/formats/ID3v2.h"
#include "core/library/TrackRecord.h"
#include "core/platform/CodePage.h"
#include "core/views/FileInfo.h"
#include "core/views/FileInfoTexts.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <cmath>
#include <gtest/gtest.h>

using namespace vireo;
using namespace vireo::views;

namespace {

// Sizes are divided by 1024*1024 and shown with one decimal, even at zero. For example, 4404019 /
// 1048576 ≈ 4.2002 gives "4.2 MB", and exactly 10 MiB gives "10.0 MB".
TEST(FileInfoTexts, SizesAndRates)
{
    EXPECT_EQ(fileSizeText(4404019), QStringLiteral("4.2 MB"));
    EXPECT_EQ(fileSizeText(0), QStringLiteral("0.0 MB"));
    EXPECT_EQ(fileSizeText(1024 * 1024 * 10), QStringLiteral("10.0 MB"));
    // Rates are in thousands with one decimal: 44100 gives 44.1, 8000 gives 8.0, and 22050 (22.05)
    // is shown as 22.1.
    EXPECT_EQ(sampleRateText(44100), QStringLiteral("44.1 KHz"));
    EXPECT_EQ(sampleRateText(8000), QStringLiteral("8.0 KHz"));
    EXPECT_EQ(sampleRateText(22050), QStringLiteral("22.1 KHz"));
    // The VBR flag only picks the prefix; the rate is printed as given, in kbit/s.
    EXPECT_EQ(bitRateText(true, 192), QStringLiteral("VBR 192 kbit/s"));
    EXPECT_EQ(bitRateText(false, 128), QStringLiteral("CBR 128 kbit/s"));
    EXPECT_EQ(yesNoText(true), QStringLiteral("Yes"));
    EXPECT_EQ(yesNoText(false), QStringLiteral("No"));
}

// One case per duration input. The name becomes the case label through PrintTo and is printed on
// failure.
struct DurationCase {
    const char *name;
    double seconds;
    const char *text;
};
void PrintTo(const DurationCase &c, std::ostream *os)
{
    *os << c.name;
}

class Durations : public testing::TestWithParam<DurationCase> {};

TEST_P(Durations, RoundedToWholeSecondsBeforeSplitting)
{
    EXPECT_EQ(durationText(GetParam().seconds), QString::fromUtf8(GetParam().text));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(FileInfoTexts, Durations, testing::Values(
    DurationCase{"RoundsUp", 185.6, "3分6秒"},
    DurationCase{"NeverSixtySeconds", 239.7, "4分0秒"},
    DurationCase{"NeverSixtySecondsUnderTwoMinutes", 119.7, "2分0秒"},
    DurationCase{"RoundsDown", 59.4, "0分59秒"},
    DurationCase{"AnHourInMinutes", 3600.0, "60分0秒"},
    DurationCase{"Zero", 0.0, "0分0秒"},
    DurationCase{"NegativeIsZero", -3.0, "0分0秒"},
    DurationCase{"NotANumberIsZero", std::nan(""), "0分0秒"}),
    vireo::test::CaseName());
// clang-format on

TEST(FileInfoRows, Id3v1ViewHasSevenRows)
{
    TID3v1Record v1;
    v1.Title = "Song";
    v1.Artist = "Band";
    // Track 0 and genre 255 are the unset values, and their rows stay empty.
    v1.Track = 0;
    v1.Genre = 255;
    std::vector<GridRow> rows = id3v1Rows(v1);
    ASSERT_EQ(rows.size(), 7u);
    EXPECT_EQ(rows[0].Name, QStringLiteral("タイトル"));
    EXPECT_EQ(rows[0].value, QStringLiteral("Song"));
    EXPECT_EQ(rows[3].value, QString()); // track 0 shows nothing
    EXPECT_EQ(rows[5].Name, QStringLiteral("ジャンル"));
    EXPECT_EQ(rows[5].value, QString()); // genre 255 shows nothing
    v1.Track = 7;
    // Genre 17 is looked up in the ID3v1 genre list and shown as "Rock"; track 7 is shown as its
    // number.
    v1.Genre = 17;
    rows = id3v1Rows(v1);
    EXPECT_EQ(rows[3].value, QStringLiteral("7"));
    EXPECT_EQ(rows[5].value, QStringLiteral("Rock"));
}

TEST(FileInfoRows, EachTextSaysHowItWasRead)
{
    // Sets the global tag code page. The artist bytes below are encoded in that same page, so they
    // read back as Shift-JIS.
    ASSERT_TRUE(setTagCodePage("CP932"));
    TID3v1Record v1;
    v1.Title = QByteArrayView("D\xE9j\xE0 Vu");
    v1.Artist = encodeWith("CP932", u"夏の歌");
    v1.Album = QStringView(u"Björk").toUtf8();
    v1.Year = QByteArrayView("1999");
    // Each row carries a label for how its bytes were decoded. The test expects Latin-1, Shift-JIS
    // and UTF-8 for rows 0 to 2.
    std::vector<GridRow> rows = id3v1Rows(v1);
    EXPECT_EQ(rows[0].value, QStringLiteral("Déjà Vu"));
    EXPECT_EQ(rows[0].reading, QStringLiteral("Latin-1"));
    EXPECT_EQ(rows[1].value, QStringLiteral("夏の歌"));
    EXPECT_EQ(rows[1].reading, QStringLiteral("Shift-JIS"));
    EXPECT_EQ(rows[2].value, QStringLiteral("Björk"));
    EXPECT_EQ(rows[2].reading, QStringLiteral("UTF-8"));
    // Row 4 (plain ASCII) and row 3 (a number) carry no label at all.
    EXPECT_EQ(rows[4].reading, QString()); // plain ASCII says nothing
    EXPECT_EQ(rows[3].reading, QString()); // nor does a number
    TID3v2Record v2;
    v2.Title = QStringLiteral("Björk");
    // For ID3v2 the label comes from the readings array indexed by V2Text, not from the text. The
    // album, left without a reading, shows none.
    v2.readings[size_t(V2Text::Title)] = TextReading::Latin1;
    v2.Artist = QStringLiteral("宇多田ヒカル");
    v2.readings[size_t(V2Text::Artist)] = TextReading::Utf16;
    rows = id3v2Rows(v2);
    EXPECT_EQ(rows[0].reading, QStringLiteral("Latin-1"));
    EXPECT_EQ(rows[1].reading, QStringLiteral("UTF-16"));
    EXPECT_EQ(rows[2].reading, QString());
}

TEST(FileInfoRows, Id3v2ViewHasTwelveRowsInOrder)
{
    TID3v2Record v2;
    v2.Title = QStringLiteral("題");
    v2.TrackNumber = 12;
    v2.setUrl(QStringLiteral("http://127.0.0.1/"));
    v2.setComposer(QStringLiteral("作者"));
    const std::vector<GridRow> rows = id3v2Rows(v2);
    // The row count is fixed at twelve whatever is set. URL and composer, set through setters,
    // fill the last two rows.
    ASSERT_EQ(rows.size(), 12u);
    EXPECT_EQ(rows[0].value, QStringLiteral("題"));
    EXPECT_EQ(rows[3].value, QStringLiteral("12"));
    EXPECT_EQ(rows[10].Name, QStringLiteral("URL"));
    EXPECT_EQ(rows[10].value, v2.Url());
    EXPECT_EQ(rows[11].Name, QStringLiteral("作曲者"));
    EXPECT_EQ(rows[11].value, QStringLiteral("作者"));
}

TEST(ReadFileInfo, RealStreamFillsTheTwelveBoxes)
{
    test::TempProgramFolder dir;
    const QString path = dir.file(QStringLiteral("a.mp3"));
    // 417-byte frames: 3000 of them are about 78.4 s at 128 kbit/s.
    test::writeFile(path, test::silentMpegFrames(3000));
    // The numbers work out as 3000 × 417 = 1,251,000 bytes, and 1,251,000 / 1048576 ≈ 1.19, which
    // shows as "1.2 MB". The duration rounds to 78 s, which is 1分18秒.
    const FileInfoReport r = readFileInfo(path);
    ASSERT_EQ(r.status, FileInfoReport::Valid);
    EXPECT_EQ(r.texts[FileSizeBox], QStringLiteral("1.2 MB"));
    EXPECT_EQ(r.texts[MPEGTypeBox], QStringLiteral("MPEG 1 Layer III"));
    EXPECT_EQ(r.texts[BitRateBox], QStringLiteral("CBR 128 kbit/s"));
    EXPECT_EQ(r.texts[DurationBox], QStringLiteral("1分18秒"));
    EXPECT_EQ(r.texts[SampleRateBox], QStringLiteral("44.1 KHz"));
    EXPECT_EQ(r.texts[ChannelModeBox], QStringLiteral("Joint Stereo"));
    EXPECT_EQ(r.texts[CRCProtectionBox], QStringLiteral("No"));
    EXPECT_FALSE(r.texts[TotalFramesBox].isEmpty());
    // The file has no tag, so no picture is reported.
    EXPECT_TRUE(r.Picture.isEmpty());
}

TEST(ReadFileInfo, MissingFolderAndStreamlessFiles)
{
    test::TempProgramFolder dir;
    // A missing file, an empty path and a directory all count as Missing.
    EXPECT_EQ(readFileInfo(dir.file(QStringLiteral("gone.mp3"))).status, FileInfoReport::Missing);
    EXPECT_FALSE(readFileInfo(QString()).exists());
    EXPECT_EQ(readFileInfo(dir.path()).status, FileInfoReport::Missing);

    // No audio in it, but a picture in its tag: the picture is still this file's.
    const QString path = dir.file(QStringLiteral("noise.mp3"));
    // 4000 bytes of 'x' hold no audio frames. SaveTag then adds a tag with a picture to that file.
    test::writeFile(path, QByteArray(4000, 'x'));
    TID3v2 tag;
    tag.Picture().MimeType = QStringLiteral("image/jpg");
    tag.Picture().ImageData = QByteArray("\xFF\xD8\xFF", 3);
    ASSERT_TRUE(tag.SaveTag(path));
    const FileInfoReport r = readFileInfo(path);
    // The status is NoStream, yet the file exists and its picture and MIME type are still
    // reported. The stream boxes, size included, stay empty.
    EXPECT_EQ(r.status, FileInfoReport::NoStream);
    EXPECT_TRUE(r.exists());
    EXPECT_EQ(r.Picture, QByteArray("\xFF\xD8\xFF", 3));
    EXPECT_EQ(r.pictureMime, QStringLiteral("image/jpg"));
    EXPECT_TRUE(r.texts[FileSizeBox].isEmpty());

    // Shorter than an ID3v1 tag: the analysis cannot read it.
    const QString tiny = dir.file(QStringLiteral("tiny.mp3"));
    // 100 bytes is below the 128-byte ID3v1 footer, which gives Unreadable rather than NoStream.
    test::writeFile(tiny, QByteArray(100, 'x'));
    EXPECT_EQ(readFileInfo(tiny).status, FileInfoReport::Unreadable);
}

} // namespace

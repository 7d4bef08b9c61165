// ReplayGain values as text and as TXXX frames, and which files an
// analysis measures.
#include "core/formats/Id3v2Frame.h"
#include "core/formats/Id3v2Text.h"
#include "core/replaygain/ReplayGainAnalysis.h"
#include "core/replaygain/ReplayGainValues.h"

#include <gtest/gtest.h>

using namespace vireo;
using namespace vireo::replaygain;

namespace {

// Builds a TXXX frame body in ID3v2 layout: one encoding byte, the description, that encoding's
// terminator, then the value, all in the same encoding.
Id3v2Frame txxx(const QString &description, const QString &value, uint8_t encoding)
{
    Id3v2Frame f;
    f.id = "TXXX";
    f.body = QByteArray(1, char(encoding)) + encodeId3v2String(description, encoding)
             + id3v2Terminator(encoding) + encodeId3v2String(value, encoding);
    return f;
}

TEST(ReplayGainValues, GainsAndPeaksAsOtherPlayersWriteAndReadThem)
{
    // Gains are written with two decimals and a " dB" suffix; peaks are written with six decimals
    // and no unit.
    EXPECT_EQ(formatGain(-3.214), QStringLiteral("-3.21 dB"));
    EXPECT_EQ(formatGain(2.0), QStringLiteral("2.00 dB"));
    EXPECT_EQ(formatGain(-0.001), QStringLiteral("0.00 dB")); // never "-0.00"
    EXPECT_EQ(formatPeak(0.98765432), QStringLiteral("0.987654"));
    EXPECT_EQ(formatPeak(1.2), QStringLiteral("1.200000")); // decoders overshoot full scale
    EXPECT_DOUBLE_EQ(gainForLoudness(-23.0), 5.0);

    // Reading accepts a missing blank before the unit, any letter case, surrounding blanks, a
    // comma as the decimal mark, and no unit at all. The 99 is only a fallback that makes a
    // missing value fail the check.
    for (const char *text : {"-3.21 dB", "-3.21dB", " -3.21 DB ", "-3,21 dB", "-3.21"})
        EXPECT_DOUBLE_EQ(parseGain(QString::fromLatin1(text)).value_or(99), -3.21) << text;
    EXPECT_DOUBLE_EQ(parseGain(u"+2.5 dB").value_or(99), 2.5);
    // Rejected inputs are empty text, the unit alone, words, not-a-number, infinity, and a number
    // too large for a double.
    for (const char *bad : {"", "dB", "loud", "nan dB", "inf", "1e999"})
        EXPECT_FALSE(parseGain(QString::fromLatin1(bad)).has_value()) << bad;
    EXPECT_FALSE(parsePeak(u"-0.5").has_value());
}

TEST(ReplayGainValues, ReadsTheFourFramesInAnyEncodingAndCase)
{
    // The four descriptions are matched regardless of case, and each frame uses a different text
    // encoding (0, 1, 3, 2). The frame named OTHER is ignored.
    const ReplayGainValues v = valuesFromFrames({
        txxx(QStringLiteral("REPLAYGAIN_TRACK_GAIN"), QStringLiteral("-7.10 dB"), 0),
        txxx(QStringLiteral("replaygain_track_peak"), QStringLiteral("0.912345"), 1),
        txxx(QStringLiteral("REPLAYGAIN_ALBUM_GAIN"), QStringLiteral("+1.50 dB"), 3),
        txxx(QStringLiteral("REPLAYGAIN_ALBUM_PEAK"), QStringLiteral("1.000000"), 2),
        txxx(QStringLiteral("OTHER"), QStringLiteral("5 dB"), 0),
    });
    EXPECT_DOUBLE_EQ(v.trackGain.value_or(99), -7.10);
    EXPECT_DOUBLE_EQ(v.trackPeak.value_or(99), 0.912345);
    EXPECT_DOUBLE_EQ(v.albumGain.value_or(99), 1.5);
    EXPECT_DOUBLE_EQ(v.albumPeak.value_or(99), 1.0);

    // Broken frames are passed over, not guessed at.
    Id3v2Frame compressed = txxx(QStringLiteral("REPLAYGAIN_TRACK_GAIN"), QStringLiteral("-1 dB"), 0);
    // None of these four frames yields a value: a compressed frame, a 22-byte body that ends after
    // the description with no value, an encoding byte of 7, and an unparsable value.
    compressed.formatFlags = V23Compressed;
    Id3v2Frame noValue;
    noValue.id = "TXXX";
    noValue.body = QByteArray("\0REPLAYGAIN_TRACK_GAIN", 22);
    Id3v2Frame badEncoding = txxx(QStringLiteral("REPLAYGAIN_TRACK_GAIN"), QStringLiteral("-1 dB"), 0);
    badEncoding.body[0] = 7;
    const ReplayGainValues none = valuesFromFrames({compressed, noValue, badEncoding,
                                                    txxx(QStringLiteral("REPLAYGAIN_ALBUM_GAIN"), QStringLiteral("n/a"), 0)});
    EXPECT_FALSE(none.hasTrack());
    EXPECT_FALSE(none.hasAlbum());

    const QMap<QString, QString> texts = frameTexts(v);
    EXPECT_EQ(texts.value(kTrackGain), QStringLiteral("-7.10 dB"));
    // The plus sign read from "+1.50 dB" is not written back.
    EXPECT_EQ(texts.value(kAlbumGain), QStringLiteral("1.50 dB"));
    EXPECT_EQ(texts.size(), 4);
    ReplayGainValues trackOnly;
    trackOnly.trackGain = 1.0;
    trackOnly.trackPeak = 0.5;
    // Only fields that hold a value become texts, so a track-only set gives two keys.
    EXPECT_EQ(frameTexts(trackOnly).keys(), (QList<QString>{kTrackGain, kTrackPeak}));
}

TEST(ReplayGainPlan, TaggedFilesAreSkippedAndAnAlbumIsMeasuredWhole)
{
    ReplayGainValues track, both;
    track.trackGain = -1;
    both.trackGain = -1;
    both.albumGain = -2;
    const QList<AnalysisInput> inputs{
        {QStringLiteral("/a/1.mp3"), QStringLiteral("A"), both},
        {QStringLiteral("/a/2.mp3"), QStringLiteral("A"), track}, // lacks the album gain
        {QStringLiteral("/b/1.mp3"), QStringLiteral("B"), both},
        {QStringLiteral("/b/2.mp3"), QStringLiteral("B"), both},
        {QStringLiteral("/c/1.mp3"), QString(), {}},
        {QStringLiteral("/c/2.mp3"), QString(), track},
    };
    AnalysisOptions opt;
    // With default options, only files lacking a track gain are measured; here that is /c/1 alone.
    EXPECT_EQ(filesToMeasure(inputs, opt), (QList<bool>{false, false, false, false, true, false}));
    // In album mode, a file without an album name is measured on its own when it lacks an album
    // gain, so /c/2 joins /c/1.
    opt.album = true;
    // Album A is measured again as a whole for its one file without an album gain.
    EXPECT_EQ(filesToMeasure(inputs, opt), (QList<bool>{true, true, false, false, true, true}));
    // Forcing measures every file, whatever tags it has.
    opt.force = true;
    EXPECT_EQ(filesToMeasure(inputs, opt), QList<bool>(6, true));
}

} // namespace

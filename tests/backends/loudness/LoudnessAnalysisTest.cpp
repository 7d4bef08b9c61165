// The ReplayGain analysis over the real meter (libmpg123, libebur128) on
// tones made by lame: known levels give known gains, an album gets one gain
// from its tracks together, damaged files fail alone, and a cancel stops it.
#include "backends/loudness/Mpg123LoudnessMeter.h"
#include "core/replaygain/ReplayGainAnalysis.h"

#include "tests/support/PlaybackSupport.h"
#include "tests/support/TestSupport.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>

using namespace vireo;
using namespace vireo::replaygain;

namespace {

// A stereo 1 kHz sine whose peak is L dBFS measures L LUFS by EBU R128.
double amplitudeOf(double dbfs) { return std::pow(10.0, dbfs / 20.0); }

class LoudnessAnalysis : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_dir = new QTemporaryDir;
        s_ok = QFile::exists(QStringLiteral(VIREO_LAME))
               && test::makeToneMp3(path(u"m20.mp3"), 3.0, amplitudeOf(-20), 1000.0)
               && test::makeToneMp3(path(u"m12.mp3"), 3.0, amplitudeOf(-12), 1000.0)
               && test::makeToneMp3(path(u"m30.mp3"), 6.0, amplitudeOf(-30), 1000.0);
    }
    static void TearDownTestSuite() { delete s_dir; }
    void SetUp() override
    {
        if (!s_ok)
            GTEST_SKIP() << "no lame";
    }
    static QString path(QStringView name) { return s_dir->filePath(name.toString()); }
    static AnalysisInput input(QStringView name, const QString &album = QString())
    {
        return AnalysisInput{path(name), album, {}};
    }

    static inline QTemporaryDir *s_dir = nullptr;
    static inline bool s_ok = false;
    Mpg123LoudnessMeter meter;
};

TEST_F(LoudnessAnalysis, TonesAtKnownLevelsGiveTheirGainsAndPeaks)
{
    const AnalysisOutcome out = analyse({input(u"m20.mp3"), input(u"m12.mp3"), input(u"m30.mp3")}, meter, {});
    ASSERT_EQ(out.files.size(), 3);
    ASSERT_EQ(out.measuredCount(), 3);
    const double expected[] = {2.0, -6.0, 12.0}; // -18 LUFS minus the level
    const double peaks[] = {-20, -12, -30};
    for (int i = 0; i < 3; ++i) {
        const FileResult &f = out.files[i];
        ASSERT_TRUE(f.values.hasTrack()) << qPrintable(f.error.message());
        EXPECT_NEAR(*f.values.trackGain, expected[i], 0.1) << qPrintable(f.path);
        EXPECT_NEAR(20 * std::log10(*f.values.trackPeak), peaks[i], 0.1);
        EXPECT_FALSE(f.values.hasAlbum()); // no albums asked for
    }
    // The encoder's delay and padding are not measured as audio.
    EXPECT_NEAR(out.files[0].seconds, 3.0, 0.001);
    EXPECT_NEAR(out.seconds(), 12.0, 0.01);
}

TEST_F(LoudnessAnalysis, AnAlbumOfAQuietAndALoudTrackGetsOneGainFromBoth)
{
    AnalysisOptions album;
    album.album = true;
    album.threads = 2;
    const AnalysisOutcome out =
        analyse({input(u"m20.mp3", QStringLiteral("A")), input(u"m12.mp3", QStringLiteral("A")),
                 input(u"m30.mp3", QStringLiteral("B")), input(u"m30.mp3", QStringLiteral("C")),
                 input(u"m12.mp3", QStringLiteral("C"))},
                meter, album);
    ASSERT_EQ(out.measuredCount(), 5);
    const ReplayGainValues &quiet = out.files[0].values, &loud = out.files[1].values, &alone = out.files[2].values;
    ASSERT_TRUE(quiet.hasAlbum() && loud.hasAlbum() && alone.hasAlbum());
    EXPECT_EQ(*quiet.albumGain, *loud.albumGain);
    EXPECT_EQ(*quiet.albumPeak, *loud.albumPeak);
    EXPECT_NEAR(20 * std::log10(*loud.albumPeak), -12, 0.1);
    // 3 s at -20 and 3 s at -12 LUFS, energy-weighted: -14.37 LUFS.
    const double lufs = 10 * std::log10((std::pow(10, -2.0) + std::pow(10, -1.2)) / 2);
    EXPECT_NEAR(*loud.albumGain, -18 - lufs, 0.1);
    // The tracks keep their own gains; an album of one track gets its own.
    EXPECT_NEAR(*quiet.trackGain, 2.0, 0.1);
    EXPECT_NEAR(*loud.trackGain, -6.0, 0.1);
    EXPECT_EQ(*alone.albumGain, *alone.trackGain);
    // A track more than 10 LU below the album's mean falls under the
    // relative gate: the album is as loud as its loud track.
    EXPECT_NEAR(*out.files[3].values.albumGain, -6.0, 0.1);
    EXPECT_NEAR(*out.files[3].values.trackGain, 12.0, 0.1);
}

TEST_F(LoudnessAnalysis, DamagedFilesFailAloneAndTheRestIsMeasured)
{
    test::writeFile(path(u"garbage.mp3"), QByteArray(40000, 'x'));
    QByteArray cut = test::readFile(path(u"m20.mp3"));
    test::writeFile(path(u"cut.mp3"), cut.left(cut.size() / 2));
    test::writeFile(path(u"silent.mp3"), test::silentMpegFrames(200));
    AnalysisOptions album;
    album.album = true;
    const AnalysisOutcome out =
        analyse({input(u"garbage.mp3", QStringLiteral("A")), input(u"gone.mp3", QStringLiteral("A")),
                 input(u"cut.mp3", QStringLiteral("B")), input(u"silent.mp3", QStringLiteral("A")),
                 input(u"m12.mp3", QStringLiteral("A"))},
                meter, album);
    ASSERT_EQ(out.files.size(), 5);
    EXPECT_FALSE(out.files[0].error.ok());
    EXPECT_TRUE(out.files[1].error.message().contains(QStringLiteral("gone.mp3"))) << qPrintable(out.files[1].error.message());
    EXPECT_TRUE(out.files[2].measured()) << qPrintable(out.files[2].error.message()); // half a file is still a tone
    EXPECT_NEAR(out.files[2].seconds, 1.5, 0.1);
    EXPECT_FALSE(out.files[3].error.ok()); // nothing above the gate: no gain to give
    EXPECT_EQ(out.failedCount(), 3);
    // The album is what could be measured of it.
    ASSERT_TRUE(out.files[4].values.hasAlbum());
    EXPECT_NEAR(*out.files[4].values.albumGain, -6.0, 0.1);
}

// Files other decoders play: the decoder reads what it can, past damage and
// past a tag that states a size beyond the audio, and only a file where
// nothing decodes fails.
TEST_F(LoudnessAnalysis, WhatTheDecoderCanReadOfAnOddFileIsMeasured)
{
    const QByteArray tone = test::readFile(path(u"m20.mp3"));
    const auto syncsafe = [](quint32 n) {
        const char b[4] = {char((n >> 21) & 0x7F), char((n >> 14) & 0x7F), char((n >> 7) & 0x7F), char(n & 0x7F)};
        return QByteArray(b, 4);
    };
    // A tag that says it is 200 MB long, in front of a 3-second tone.
    test::writeFile(path(u"tag-past-end.mp3"),
                    QByteArray("ID3\x03\x00\x00", 6) + syncsafe(200u << 20) + QByteArray(100, '\0') + tone);
    // 70 kB of zeros before the audio, and 200 kB of zeros in its middle.
    test::writeFile(path(u"junk-front.mp3"), QByteArray(70000, '\0') + tone);
    test::writeFile(path(u"junk-middle.mp3"), tone.left(20000) + QByteArray(200000, '\0') + tone.mid(20000));
    const AnalysisOutcome out =
        analyse({input(u"tag-past-end.mp3"), input(u"junk-front.mp3"), input(u"junk-middle.mp3")}, meter, {});
    ASSERT_EQ(out.files.size(), 3);
    for (const FileResult &f : out.files) {
        ASSERT_TRUE(f.measured()) << qPrintable(f.path) << ": " << qPrintable(f.error.message());
        EXPECT_NEAR(*f.values.trackGain, 2.0, 0.2) << qPrintable(f.path);
        EXPECT_GT(f.seconds, 2.5) << qPrintable(f.path);
    }
}

TEST_F(LoudnessAnalysis, CancellingStopsTheRunAndReportsIt)
{
    QList<AnalysisInput> many;
    for (int i = 0; i < 40; ++i)
        many << input(u"m30.mp3");
    int calls = 0;
    const AnalysisOutcome out = analyse(many, meter, {}, [&](int done, int total, const QString &) {
        EXPECT_EQ(total, 40);
        EXPECT_EQ(done, ++calls);
        return done < 3;
    });
    EXPECT_TRUE(out.cancelled);
    EXPECT_EQ(calls, 3);
    EXPECT_LT(out.measuredCount(), 40);
}

} // namespace

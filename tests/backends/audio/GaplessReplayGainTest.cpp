// The play list over real GStreamer into a recording sink (wavenc !
// filesink): a tone cut into three lame files plays back as one unbroken
// tone, and ReplayGain sets each file's level, a gapless successor's too.
#include "backends/audio/GstAudioDevice.h"
#include "core/playback/PlayListPlayer.h"

#include "tests/support/PlaybackSupport.h"
#include "tests/support/TestSupport.h"

#include <QProcess>
#include <gtest/gtest.h>

#include <cmath>

using namespace vireo;

namespace {

constexpr int kRate = 44100;
constexpr double kAmplitude = 0.5;
constexpr double kHz = 441.0;
constexpr double kPartSeconds = 1.5;

class RecordedPlayback : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        test::ensureCoreApplication();
        s_dir = new QTemporaryDir;
        QString why;
        s_ok = GstAudioDevice::initialise(&why) && QFile::exists(QStringLiteral(VIREO_LAME));
        const qint64 part = qint64(kPartSeconds * kRate);
        for (int i = 0; s_ok && i < 3; ++i)
            s_ok = test::makeToneMp3(file(QStringLiteral("part%1.mp3").arg(i)), kPartSeconds, kAmplitude, kHz,
                                     i * part, 192);
        s_ok = s_ok && test::makeToneMp3(file(u"whole.mp3"), 3 * kPartSeconds, kAmplitude, kHz, 0, 192);
        // A 1 kHz tone at -20 dBFS, tagged and untagged.
        s_ok = s_ok && test::makeToneMp3(file(u"tagged.mp3"), 1.0, 0.1, 1000.0)
               && test::makeToneMp3(file(u"plain.mp3"), 1.0, 0.1, 1000.0);
        s_ok = s_ok && QProcess::execute(QStringLiteral(VIREO_MID3V2),
                                         {QStringLiteral("--TXXX"), QStringLiteral("REPLAYGAIN_TRACK_GAIN:-6.00 dB"),
                                          QStringLiteral("--TXXX"), QStringLiteral("REPLAYGAIN_TRACK_PEAK:0.100000"),
                                          QStringLiteral("--TXXX"), QStringLiteral("replaygain_album_gain:+10.00 dB"),
                                          QStringLiteral("--TXXX"), QStringLiteral("REPLAYGAIN_ALBUM_PEAK:0.5"),
                                          file(u"tagged.mp3")})
                              == 0;
    }
    static void TearDownTestSuite() { delete s_dir; }
    void SetUp() override
    {
        if (!s_ok)
            GTEST_SKIP() << "no GStreamer, lame or mid3v2";
        m_wav = s_dir->filePath(QStringLiteral("rec-%1.wav").arg(++s_runs));
        qputenv("VIREO_AUDIO_SINK", ("wavenc ! filesink location=" + QFile::encodeName(m_wav)));
    }
    void TearDown() override { qunsetenv("VIREO_AUDIO_SINK"); }
    static QString file(QStringView name) { return s_dir->filePath(name.toString()); }

    // Plays the files as the play list does and returns the recording.
    QVector<qint16> record(const QStringList &files, ReplayGainPlayback rg = {}, int *advances = nullptr)
    {
        PlayListPlayer list(gstAudioDeviceFactory([rg] { return rg; }));
        QVector<PlayListEntry> rows;
        for (const QString &f : files)
            rows << PlayListEntry::fromPath(f);
        list.setRows(rows);
        int changes = 0;
        QObject::connect(&list, &PlayListPlayer::trackChanged, [&] { ++changes; });
        QStringList errors;
        QObject::connect(&list, &PlayListPlayer::errorOccurred, [&](const QString &m) { errors << m; });
        list.setSelected(0);
        list.play();
        const bool ended = test::waitUntil(
            [&] { return list.selected() == files.size() - 1 && list.mode() == PlayerMode::NoDevice; }, 20000);
        EXPECT_TRUE(ended);
        EXPECT_TRUE(errors.isEmpty()) << qPrintable(errors.join(u'\n'));
        // The list went through every row, and stays on the last one.
        EXPECT_EQ(list.selected(), files.size() - 1);
        EXPECT_EQ(list.playingMark(), files.size() - 1);
        if (advances)
            *advances = changes;
        return test::readWavFirstChannel(m_wav);
    }

    static inline QTemporaryDir *s_dir = nullptr;
    static inline bool s_ok = false;
    static inline int s_runs = 0;
    QString m_wav;
};

// The longest run of samples that are practically silent.
qsizetype longestQuietRun(const QVector<qint16> &s, int below)
{
    qsizetype longest = 0, run = 0;
    for (qint16 v : s) {
        run = std::abs(v) < below ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    return longest;
}

// The largest step from one sample to the next, after the first 10 ms.
int largestStep(const QVector<qint16> &s, qsizetype *at = nullptr)
{
    int largest = 0;
    for (qsizetype i = kRate / 100; i + 1 < s.size(); ++i)
        if (const int d = std::abs(int(s[i + 1]) - int(s[i])); d > largest) {
            largest = d;
            if (at)
                *at = i;
        }
    return largest;
}

// The peak level of a stretch, in dB relative to -20 dBFS.
double levelDb(const QVector<qint16> &s, qsizetype from, qsizetype to)
{
    int peak = 0;
    for (qsizetype i = from; i < to && i < s.size(); ++i)
        peak = std::max(peak, std::abs(int(s[i])));
    return 20.0 * std::log10(peak / (32767.0 * 0.1));
}

TEST_F(RecordedPlayback, ThreeFilesOfOneToneJoinWithoutSilenceOrJump)
{
    int advances = 0;
    const QVector<qint16> joined =
        record({file(u"part0.mp3"), file(u"part1.mp3"), file(u"part2.mp3")}, {}, &advances);
    EXPECT_EQ(advances, 3);
    const qsizetype expected = qsizetype(3 * kPartSeconds * kRate);
    ASSERT_FALSE(joined.isEmpty());
    // The encoder's delay (576 + 529 samples) and padding are gone from
    // every file: the three last exactly as long as the tone they were cut from.
    EXPECT_LE(std::abs(joined.size() - expected), 8) << joined.size();
    // A 441 Hz tone at half scale is never quiet for more than a sample or two;
    // 5 ms of silence would be 220 samples.
    EXPECT_LT(longestQuietRun(joined, int(0.01 * 32767 * kAmplitude)), 8);
    // No click: the steepest step of the sine is 2 A sin(pi f / rate).
    const double sineStep = 2 * 32767 * kAmplitude * std::sin(M_PI * kHz / kRate);
    qsizetype at = 0;
    EXPECT_LT(largestStep(joined, &at), 1.25 * sineStep) << "at sample " << at;

    // The same tone as one file: it lines up with the three sample for sample.
    const QVector<qint16> whole = record({file(u"whole.mp3")});
    ASSERT_EQ(whole.size(), joined.size());
    int worst = 0;
    for (qsizetype i = 0; i < whole.size(); ++i)
        worst = std::max(worst, std::abs(int(whole[i]) - int(joined[i])));
    EXPECT_LT(worst, 0.05 * 32767 * kAmplitude);
}

TEST_F(RecordedPlayback, ReplayGainSetsEachFilesLevelAcrossAGaplessJoin)
{
    const QStringList files{file(u"tagged.mp3"), file(u"plain.mp3")};
    const qsizetype second = kRate; // each file is a second long
    const auto levels = [&](const QVector<qint16> &rec) {
        return std::pair(levelDb(rec, kRate / 10, second - kRate / 10), levelDb(rec, second + kRate / 10, 2 * second - kRate / 10));
    };
    // Off: both as stored.
    auto [offTagged, offPlain] = levels(record(files));
    EXPECT_NEAR(offTagged, 0.0, 0.1);
    EXPECT_NEAR(offPlain, 0.0, 0.1);
    // Track: -6 dB for the tagged file; the untagged one after it plays as
    // stored, not at the gain of the file before it.
    auto [trackTagged, trackPlain] = levels(record(files, {ReplayGainMode::Track, 0.0}));
    EXPECT_NEAR(trackTagged, -6.0, 0.1);
    EXPECT_NEAR(trackPlain, 0.0, 0.1);
    // Pre-amp on top of the gain, for tagged files only.
    auto [preTagged, prePlain] = levels(record(files, {ReplayGainMode::Track, 2.5}));
    EXPECT_NEAR(preTagged, -3.5, 0.1);
    EXPECT_NEAR(prePlain, 0.0, 0.1);
    // Album: +10 dB asked, but the album peak of 0.5 allows only +6.02 dB.
    auto [albumTagged, albumPlain] = levels(record(files, {ReplayGainMode::Album, 0.0}));
    EXPECT_NEAR(albumTagged, 20 * std::log10(2.0), 0.1);
    EXPECT_NEAR(albumPlain, 0.0, 0.1);
}

} // namespace

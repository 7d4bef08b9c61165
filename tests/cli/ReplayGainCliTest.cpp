// vireo-cli replaygain and play's ReplayGain options, as a script uses them,
// on tones made by lame: measured gains, the library as the default set,
// files already tagged skipped unless forced, and clear refusals.
#include "tests/support/PlaybackSupport.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

#include <cmath>

using namespace vireo::test;

namespace {

// Each test gets a program folder holding two 2-second 1 kHz tones in one album folder, both given
// the same album by mid3v2; the whole fixture is skipped when lame or mutagen is missing.
class ReplayGainCli : public ::testing::Test {
protected:
    TempProgramFolder home;
    QString music;
    QString quiet, loud;
    void SetUp() override
    {
        if (!haveLame() || !haveMutagen())
            GTEST_SKIP() << "lame or mutagen missing";
        music = home.file(QStringLiteral("music/アルバム"));
        quiet = music + QStringLiteral("/静か.mp3");
        loud = music + QStringLiteral("/loud.mp3");
        ASSERT_TRUE(QDir().mkpath(music));
        // An amplitude of 10^(-30/20) ≈ 0.032 puts the quiet tone's peak at -30 dBFS; the loud
        // one, 10^(-12/20) ≈ 0.251, peaks at -12 dBFS.
        ASSERT_TRUE(makeToneMp3(quiet, 2.0, std::pow(10.0, -30 / 20.0), 1000.0));
        ASSERT_TRUE(makeToneMp3(loud, 2.0, std::pow(10.0, -12 / 20.0), 1000.0));
        for (const QString &f : {quiet, loud})
            ASSERT_EQ(run(QStringLiteral(VIREO_MID3V2), {QStringLiteral("-A"), QStringLiteral("アルバム"), f}).exitCode, 0);
    }
    static QJsonObject json(const RunResult &r) { return QJsonDocument::fromJson(r.out).object(); }
    // Finds the files entry with that path; when none matches it returns an empty object, so the
    // value checks that follow fail instead of crashing.
    static QJsonObject entry(const QJsonObject &o, const QString &path)
    {
        for (const QJsonValue &v : o.value(QStringLiteral("files")).toArray())
            if (v.toObject().value(QStringLiteral("path")).toString() == path)
                return v.toObject();
        return {};
    }
};

TEST_F(ReplayGainCli, MeasuresNamedFilesWithAlbumGainAsJson)
{
    const RunResult r = runCli({QStringLiteral("replaygain"), QStringLiteral("--album"), QStringLiteral("--json"),
                                QStringLiteral("--no-write"), quiet, loud});
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    const QJsonObject o = json(r);
    EXPECT_EQ(o.value(QStringLiteral("measured")).toInt(), 2);
    // The default of true makes a missing "written" key fail too.
    EXPECT_EQ(o.value(QStringLiteral("written")).toBool(true), false);
    const QJsonObject q = entry(o, quiet), l = entry(o, loud);
    EXPECT_EQ(q.value(QStringLiteral("status")).toString(), QStringLiteral("measured"));
    // Both gains bring the tones to -18: the quiet one as -30 + 12, the loud one as -12 - 6.
    EXPECT_NEAR(q.value(QStringLiteral("trackGain")).toDouble(), 12.0, 0.1);
    EXPECT_NEAR(l.value(QStringLiteral("trackGain")).toDouble(), -6.0, 0.1);
    EXPECT_NEAR(q.value(QStringLiteral("loudness")).toDouble(), -30.0, 0.1);
    // One folder, one (empty) album name: one album gain for both.
    EXPECT_EQ(q.value(QStringLiteral("albumGain")).toDouble(), l.value(QStringLiteral("albumGain")).toDouble());
    // The album peak is the louder file's peak, about 0.251.
    EXPECT_NEAR(l.value(QStringLiteral("albumPeak")).toDouble(), std::pow(10.0, -12 / 20.0), 0.01);
    // Measuring writes nothing.
    EXPECT_EQ(run(QStringLiteral(VIREO_MID3V2), {QStringLiteral("-l"), quiet}).out.contains("TXXX"), false);
}

// Written through the one save path: mutagen reads the four frames, every
// other frame keeps its content, and undo restores the files byte for byte.
TEST_F(ReplayGainCli, WritesTheFramesOtherPlayersReadAndUndoTakesThemBack)
{
    // The bytes from before the write are kept so that undo can be checked against them exactly.
    const QByteArray quietBefore = readFile(quiet), loudBefore = readFile(loud);
    const RunResult r = runCli({QStringLiteral("replaygain"), QStringLiteral("--album"), quiet, loud});
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    EXPECT_TRUE(r.out.contains("2 of 2 files written")) << r.out.constData();
    // The script prints the four ReplayGain TXXX values, then the album text with its encoding
    // number, all read by mutagen rather than by the program.
    const QString script = QStringLiteral(
        "import sys\nfrom mutagen.id3 import ID3\nt = ID3(sys.argv[1])\n"
        "for d in ('REPLAYGAIN_TRACK_GAIN', 'REPLAYGAIN_TRACK_PEAK', 'REPLAYGAIN_ALBUM_GAIN', 'REPLAYGAIN_ALBUM_PEAK'):\n"
        "    print(d, t['TXXX:' + d].text[0])\n"
        "print('TALB', t['TALB'].text[0], int(t['TALB'].encoding))\n");
    const RunResult q = run(QStringLiteral(VIREO_PYTHON3), {QStringLiteral("-c"), script, quiet});
    ASSERT_EQ(q.exitCode, 0) << q.err.constData();
    const QString text = QString::fromUtf8(q.out);
    // The measured track gain may round either way, so both 11.9 and 12.0 pass.
    EXPECT_TRUE(text.contains(QStringLiteral("REPLAYGAIN_TRACK_GAIN 11.9")) || text.contains(QStringLiteral("REPLAYGAIN_TRACK_GAIN 12.0")))
        << text.toStdString();
    // The album gain equals the loud file's track gain, -6.0.
    EXPECT_TRUE(text.contains(QStringLiteral("REPLAYGAIN_ALBUM_GAIN -6.0"))) << text.toStdString();
    // mid3v2 wrote the album as UTF-8 (3) in a 2.4 tag: it stays so.
    EXPECT_TRUE(text.contains(QStringLiteral("TALB アルバム 3"))) << text.toStdString();

    // A single undo brings back both files written by the one replaygain run.
    const RunResult undo = runCli({QStringLiteral("undo")});
    ASSERT_EQ(undo.exitCode, 0) << undo.err.constData();
    EXPECT_EQ(readFile(quiet), quietBefore);
    EXPECT_EQ(readFile(loud), loudBefore);
}

TEST_F(ReplayGainCli, TheLibraryByDefaultAndTaggedFilesOnlyWhenForced)
{
    // The scan fills the library, which replaygain measures when no file is named.
    ASSERT_EQ(runCli({QStringLiteral("scan"), home.file(QStringLiteral("music"))}).exitCode, 0);
    // Giving the loud file a track gain makes it count as already tagged.
    ASSERT_EQ(run(QStringLiteral(VIREO_MID3V2),
                  {QStringLiteral("--TXXX"), QStringLiteral("REPLAYGAIN_TRACK_GAIN:-1.00 dB"), loud})
                  .exitCode,
              0);
    RunResult r = runCli({QStringLiteral("replaygain"), QStringLiteral("--no-write")});
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    EXPECT_TRUE(r.out.contains((loud + QStringLiteral("\tskipped")).toUtf8())) << r.out.constData();
    EXPECT_TRUE(r.out.contains((quiet + QStringLiteral("\ttrack 12.0")).toUtf8())
                || r.out.contains((quiet + QStringLiteral("\ttrack 11.9")).toUtf8()))
        << r.out.constData();
    // The summary line counts each outcome.
    EXPECT_TRUE(r.out.contains("1 measured, 1 skipped, 0 failed"));

    // --force measures the tagged file as well, so both files are counted.
    r = runCli({QStringLiteral("replaygain"), QStringLiteral("--no-write"), QStringLiteral("--force"), QStringLiteral("--json")});
    ASSERT_EQ(r.exitCode, 0);
    EXPECT_EQ(json(r).value(QStringLiteral("measured")).toInt(), 2);
    // With albums the loud file lacks its album gain, so its album is measured again.
    r = runCli({QStringLiteral("replaygain"), QStringLiteral("--no-write"), QStringLiteral("--album"), QStringLiteral("--json")});
    EXPECT_EQ(json(r).value(QStringLiteral("measured")).toInt(), 2);
}

TEST_F(ReplayGainCli, BadArgumentsAndDamagedFilesAreRefusedClearly)
{
    // An unknown option and a thread count of 0 are usage errors with status 2.
    EXPECT_EQ(runCli({QStringLiteral("replaygain"), QStringLiteral("--loud")}).exitCode, 2);
    EXPECT_EQ(runCli({QStringLiteral("replaygain"), QStringLiteral("--threads"), QStringLiteral("0"), quiet}).exitCode, 2);
    // A named file that does not exist fails the run with status 1 and is named in the error.
    RunResult r = runCli({QStringLiteral("replaygain"), music + QStringLiteral("/gone.mp3")});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains("gone.mp3")) << r.err.constData();
    // An empty library says what to do.
    r = runCli({QStringLiteral("replaygain"), QStringLiteral("--no-write")});
    // Exit 1, and the message points to the scan command.
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains("scan")) << r.err.constData();
    // A damaged file fails alone; the others are measured.
    const QString bad = music + QStringLiteral("/bad.mp3");
    // 30000 bytes of one letter hold no MPEG audio.
    writeFile(bad, QByteArray(30000, 'z'));
    r = runCli({QStringLiteral("replaygain"), QStringLiteral("--no-write"), bad, quiet});
    // One failure makes the status 1 even though the other file was measured and counted.
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains(bad.toUtf8())) << r.err.constData();
    EXPECT_TRUE(r.out.contains("1 measured, 0 skipped, 1 failed")) << r.out.constData();

    // play refuses an unknown gain mode, a preamp of 30, 101 seconds and --replaygain with no
    // value, each with usage status 2.
    for (const QStringList &args : {QStringList{QStringLiteral("--replaygain"), QStringLiteral("loud"), quiet},
                                    QStringList{QStringLiteral("--preamp"), QStringLiteral("30"), quiet},
                                    QStringList{QStringLiteral("--seconds"), QStringLiteral("101"), quiet},
                                    QStringList{QStringLiteral("--replaygain")}}) {
        r = runCli(QStringList{QStringLiteral("play")} + args);
        EXPECT_EQ(r.exitCode, 2) << qPrintable(args.join(u' '));
    }
}

TEST_F(ReplayGainCli, PlayJoinsFilesAndAppliesTheGainAsked)
{
    // The sink pipeline writes everything played into this WAV file, so the gain applied can be
    // measured from the samples.
    const QString wav = home.file(QStringLiteral("out.wav"));
    ASSERT_EQ(run(QStringLiteral(VIREO_MID3V2),
                  {QStringLiteral("--TXXX"), QStringLiteral("REPLAYGAIN_TRACK_GAIN:-6.00 dB"), loud})
                  .exitCode,
              0);
    const RunResult r = runCli({QStringLiteral("play"), QStringLiteral("--replaygain"), QStringLiteral("track"), loud, quiet},
                               {QStringLiteral("VIREO_AUDIO_SINK=wavenc ! filesink location=") + wav});
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    // The second file begins as the first ends: both played to their end.
    EXPECT_TRUE(r.out.contains(("ended " + loud + "\nplaying " + quiet).toUtf8())) << r.out.constData();
    EXPECT_TRUE(r.out.contains(("ended " + quiet).toUtf8()));
    const QVector<qint16> s = readWavFirstChannel(wav);
    // Two 2-second files at 44100 samples a second give 4 * 44100 samples in the channel, with no
    // gap between the files.
    ASSERT_EQ(s.size(), 4 * 44100);
    int peak = 0;
    // The window is the loud file's first second, less 0.1 s (4410 samples) at each end.
    for (qsizetype i = 4410; i < 44100 - 4410; ++i)
        peak = std::max(peak, std::abs(int(s[i])));
    // A peak sample p gives 20·log10(p/32767) dBFS; the -6 dB gain read from the tag takes -12 to
    // -18, so p is about 4125.
    EXPECT_NEAR(20 * std::log10(peak / 32767.0), -18.0, 0.1); // -12 dBFS at -6 dB
}

} // namespace

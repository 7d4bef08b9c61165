// The players' ReplayGain setting: the gain a file plays at, and the
// setting kept in the settings file.
#include "core/playback/ReplayGainMode.h"
#include "core/settings/ProfileFile.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>

using namespace vireo;
using replaygain::ReplayGainValues;

TEST(ReplayGainPlayback, TheModesGainWithPreampLimitedByThePeak)
{
    ReplayGainValues v;
    v.trackGain = -6.0;
    v.trackPeak = 0.25;
    v.albumGain = 3.0;
    v.albumPeak = 0.9;
    EXPECT_DOUBLE_EQ(playbackGainDb(v, {ReplayGainMode::Off, 5.0}), 0.0);
    EXPECT_DOUBLE_EQ(playbackGainDb(v, {ReplayGainMode::Track, 0.0}), -6.0);
    EXPECT_DOUBLE_EQ(playbackGainDb(v, {ReplayGainMode::Track, 4.0}), -2.0);
    // +3 dB would take a peak of 0.9 past full scale: it stops at it.
    EXPECT_NEAR(playbackGainDb(v, {ReplayGainMode::Album, 0.0}), -20 * std::log10(0.9), 1e-9);
    EXPECT_DOUBLE_EQ(playbackGainDb(v, {ReplayGainMode::Track, 15.0}), 9.0); // under the peak's +12.04 dB
    v.trackPeak = 0.5;
    EXPECT_NEAR(playbackGainDb(v, {ReplayGainMode::Track, 15.0}), -20 * std::log10(0.5), 1e-9);

    // The other gain stands in when the mode's is missing; no gain, no change.
    ReplayGainValues trackOnly;
    trackOnly.trackGain = -4.0;
    EXPECT_DOUBLE_EQ(playbackGainDb(trackOnly, {ReplayGainMode::Album, 1.0}), -3.0);
    ReplayGainValues albumOnly;
    albumOnly.albumGain = -2.0;
    EXPECT_DOUBLE_EQ(playbackGainDb(albumOnly, {ReplayGainMode::Track, 0.0}), -2.0);
    EXPECT_DOUBLE_EQ(playbackGainDb({}, {ReplayGainMode::Track, 6.0}), 0.0);
}

TEST(ReplayGainPlayback, SettingRoundTripsAndBadValuesReadAsTheDefault)
{
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("vireo.ini"));
    EXPECT_EQ(loadReplayGainPlayback(ini), ReplayGainPlayback());
    ASSERT_TRUE(saveReplayGainPlayback(ini, {ReplayGainMode::Album, -2.5}).ok());
    EXPECT_EQ(loadReplayGainPlayback(ini), (ReplayGainPlayback{ReplayGainMode::Album, -2.5}));
    EXPECT_EQ(readProfileString(ini, u"MP3Param", u"ReplayGainMode", QString()), QStringLiteral("album"));

    ASSERT_TRUE(writeProfileString(ini, u"MP3Param", u"ReplayGainMode", u"loud").ok());
    ASSERT_TRUE(writeProfileString(ini, u"MP3Param", u"ReplayGainPreamp", u"99").ok());
    EXPECT_EQ(loadReplayGainPlayback(ini), ReplayGainPlayback());

    ReplayGainMode m;
    EXPECT_TRUE(parseReplayGainMode(u" Track ", &m));
    EXPECT_EQ(m, ReplayGainMode::Track);
    double db = 0;
    EXPECT_TRUE(parsePreampDb(u"+6 dB", &db));
    EXPECT_DOUBLE_EQ(db, 6.0);
    EXPECT_FALSE(parsePreampDb(u"16", &db));
    EXPECT_FALSE(parsePreampDb(u"nan", &db));
}

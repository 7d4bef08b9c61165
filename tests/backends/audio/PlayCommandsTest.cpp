// The track list's play commands for each player choice: what the external
// player is started with, what the temporary playlist holds, and what the
// built-in play list receives (real GStreamer for the built-in player).
#include "backends/audio/GstAudioDevice.h"
#include "core/playback/PlayCommands.h"

#include "tests/support/PlaybackSupport.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

using namespace vireo;

namespace {

// Records what would be handed to a running player.
class RecordingBus : public RemotePlayerBus {
public:
    // Reports one fixed MPRIS-style player name while present is true and an empty list otherwise,
    // so clearing present stands for "no running player".
    QStringList playerNames() override { return present ? QStringList{QStringLiteral("org.mpris.MediaPlayer2.x")} : QStringList(); }
    bool canEditTracks(const QString &) override { return true; }
    // Accepts every URI and appends it to added in call order, so a test can compare exactly which
    // rows the remote path offered.
    bool addTrack(const QString &, const QString &uri) override
    {
        added << uri;
        return true;
    }
    bool present = true;
    QStringList added;
};

// Each test gets six rows in a fresh program folder and a PlayCommands wired to the real built-in
// list and quick player, the recording bus, and lambdas that capture launches and log lines
// instead of starting processes.
class PlayCommandsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::ensureCoreApplication();
        // GStreamer's fakesink discards the audio, and sync=true keeps it paced by the clock, so
        // the built-in players run in real time without sound.
        qputenv("VIREO_AUDIO_SINK", "fakesink sync=true");
        for (int i = 1; i <= 6; ++i) {
            // The non-ASCII names check that paths pass through unchanged; no file is created
            // here, only the built-in play test writes rows[0].
            PlayListEntry e = PlayListEntry::fromPath(folder.file(QStringLiteral("曲%1.mp3").arg(i)));
            // Only i == 3, that is rows[2], is marked missing; the add tests expect it skipped and
            // the all-play test expects it written anyway.
            e.row.imageIndex = i == 3 ? RowImageMissing : RowImageV2;
            rows << e;
        }
        PlayCommands::Services s;
        s.playList = &playList;
        s.quickPlay = &quick;
        s.remote = &remote;
        // Reads the member at call time, so a test can assign choice after SetUp and the next
        // command sees it.
        s.choice = [this] { return choice; };
        s.launch = [this](const PlayerCommand &c) { launched << c; };
        s.log = [this](const QString &line) { logged << line; };
        commands = std::make_unique<PlayCommands>(s, temp());
    }
    QString temp() const { return folder.file(QStringLiteral("$$vire$$.m3u")); }
    QStringList tempLines() const
    {
        // The playlist lines end in CRLF; SkipEmptyParts drops the empty piece after the final
        // line ending.
        return QString::fromUtf8(test::readFile(temp())).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    }

    test::TempProgramFolder folder;
    QVector<PlayListEntry> rows;
    PlayerChoice choice;
    // playList and quick are declared before commands, so commands, which points at them, is
    // destroyed first.
    PlayListPlayer playList{gstAudioDeviceFactory()};
    PlayerSlot quick{gstAudioDeviceFactory()};
    RecordingBus bus;
    // bus is declared before remote, so the bus it wraps outlives it.
    TSCMPX_ctl remote{&bus};
    QVector<PlayerCommand> launched;
    QStringList logged;
    std::unique_ptr<PlayCommands> commands;
};

// Selection flags for rows[1] and rows[4], the second and fifth rows.
const std::vector<bool> kRows2And5{false, true, false, false, true, false};

TEST_F(PlayCommandsTest, SelectPlayWritesTheSelectedPathsAndStartsTheNamedPlayer)
{
    // With choice 1 the named program is started with its configured arguments followed by the
    // temporary playlist path.
    choice = {1, {}, QStringLiteral("/usr/bin/player"), QStringLiteral("--enqueue")};
    ASSERT_TRUE(commands->selectPlay(rows, kRows2And5).ok());
    EXPECT_EQ(tempLines(), (QStringList{rows[1].path, rows[4].path}));
    ASSERT_EQ(launched.size(), 1);
    EXPECT_EQ(launched[0].program, QStringLiteral("/usr/bin/player"));
    EXPECT_EQ(launched[0].arguments, (QStringList{QStringLiteral("--enqueue"), temp()}));
    // Nothing selected: nothing written, nothing started.
    ASSERT_TRUE(commands->selectPlay(rows, std::vector<bool>(6, false)).ok());
    EXPECT_EQ(launched.size(), 1);
}

TEST_F(PlayCommandsTest, AllPlayWritesEveryRowMissingOnesIncludedAndLogs)
{
    // Choice 0 hands the playlist to xdg-open, as the launch check below expects.
    choice = {0, {}, {}, {}};
    ASSERT_TRUE(commands->allPlay(rows).ok());
    EXPECT_EQ(tempLines().size(), 6);
    EXPECT_EQ(tempLines()[2], rows[2].path);
    ASSERT_EQ(launched.size(), 1);
    EXPECT_EQ(launched[0].program, QStringLiteral("xdg-open"));
    // One log line per all-play: the fixed prefix followed by the playlist path.
    EXPECT_EQ(logged, QStringList{QStringLiteral("全曲演奏：") + temp()});
    ASSERT_TRUE(commands->allPlay({}).ok()); // an empty list does nothing
    EXPECT_EQ(launched.size(), 1);
}

TEST_F(PlayCommandsTest, ShuffledPlaylistHoldsTheSameLines)
{
    choice = {0, {}, {}, {}};
    commands->setShuffle(true);
    // A fixed seed makes the shuffle repeatable; the EXPECT_NE below depends on this seed giving
    // an order other than the rows'.
    commands->setGenerator(std::mt19937(3));
    ASSERT_TRUE(commands->allPlay(rows).ok());
    QStringList lines = tempLines(), expected;
    for (const PlayListEntry &e : rows)
        expected << e.path;
    EXPECT_NE(lines, expected);
    lines.sort();
    expected.sort();
    EXPECT_EQ(lines, expected);
}

TEST_F(PlayCommandsTest, UnwritablePlaylistStartsNoPlayer)
{
    choice = {0, {}, {}, {}};
    PlayCommands::Services s;
    s.choice = [this] { return choice; };
    s.launch = [this](const PlayerCommand &c) { launched << c; };
    // Services with only choice and launch set, and a playlist path in a folder that does not
    // exist, so writing fails before any launch.
    PlayCommands broken(s, QStringLiteral("/nonexistent/dir/$$vire$$.m3u"));
    Result r = broken.allPlay(rows);
    EXPECT_FALSE(r.ok());
    EXPECT_TRUE(r.message().contains(QStringLiteral("/nonexistent/dir")));
    EXPECT_TRUE(launched.isEmpty());
}

TEST_F(PlayCommandsTest, AddSkipsMissingFilesForTheRemoteAndTheBuiltInList)
{
    choice = {0, {}, {}, {}};
    // Rows 0, 2 and 5 are chosen; rows[2] is missing, so only two file URIs reach the remote
    // player.
    EXPECT_EQ(commands->add(rows, {true, false, true, false, false, true}).added, 2);
    EXPECT_EQ(bus.added, (QStringList{fileUri(rows[0].path), fileUri(rows[5].path)}));
    bus.added.clear();
    // Six rows less the one missing row gives five.
    EXPECT_EQ(commands->allAdd(rows).added, 5);
    EXPECT_EQ(bus.added.size(), 5);
    bus.present = false;
    // No player: the rows that went nowhere come back for the caller to say so.
    const AddOutcome none = commands->add(rows, {true, false, true, false, false, false});
    EXPECT_TRUE(none.noPlayer());
    ASSERT_EQ(none.notAdded.size(), 1); // the missing file is not offered either
    EXPECT_EQ(none.notAdded[0].path, rows[0].path);
    EXPECT_TRUE(commands->allAdd(rows).noPlayer());

    // Choice 2 routes adds to the built-in list; the same selection appends rows 0 and 5 there,
    // missing row skipped again.
    choice = {2, {}, {}, {}};
    commands->add(rows, {true, false, true, false, false, true});
    ASSERT_EQ(playList.rows().size(), 2);
    EXPECT_EQ(playList.rows()[1].path, rows[5].path);
    EXPECT_FALSE(playList.slot().hasPlayer()); // appended, not started
}

TEST_F(PlayCommandsTest, BuiltInAllPlayOfOneRowPlaysIt)
{
    // Only rows[0] becomes a real MP3, so only it can be played.
    if (!test::makeMp3(rows[0].path, 2.0))
        GTEST_SKIP() << "no lame";
    choice = {2, {}, {}, {}};
    ASSERT_TRUE(commands->allPlay({rows[0]}).ok());
    EXPECT_TRUE(launched.isEmpty());
    EXPECT_EQ(playList.rows().size(), 1);
    EXPECT_EQ(playList.playingMark(), 0);
    EXPECT_EQ(playList.mode(), PlayerMode::Playing);

    // Quick play runs beside it only while switched on, and off stops it.
    ASSERT_TRUE(commands->quickPlay(rows, {true, false, false, false, false, false}).ok());
    EXPECT_FALSE(quick.hasPlayer());
    commands->setQuickPlay(true);
    ASSERT_TRUE(commands->quickPlay(rows, {true, false, false, false, false, false}).ok());
    EXPECT_TRUE(quick.hasPlayer());
    // Switching quick play off stops its player and sets the bar back to 0.
    commands->setQuickPlay(false);
    EXPECT_FALSE(quick.hasPlayer());
    EXPECT_EQ(quick.barPosition(), 0);

    // A new built-in play stops both players first.
    ASSERT_TRUE(commands->selectPlay(rows, {true, false, false, false, false, false}).ok());
    EXPECT_EQ(playList.playingMark(), 0);
    playList.stop();
}

} // namespace

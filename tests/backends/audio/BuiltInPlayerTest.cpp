// The built-in player and the play list over real GStreamer with a fake sink
// that keeps real time, playing real MP3 files made by lame.
#include "backends/audio/GstAudioDevice.h"
#include "core/playback/PlayListPlayer.h"
#include "core/playback/TcmxMP3.h"

#include "tests/support/PlaybackSupport.h"
#include "tests/support/TestSupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>

using namespace vireo;

namespace {

// Suite setup runs once. It makes the core application, a fake audio sink, a temporary folder and
// MP3s of known lengths, plus garbage.mp3, which holds 20000 bytes of the letter x and no audio.
// When setup fails, every test is skipped with the reason.
class BuiltInPlayer : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        test::ensureCoreApplication();
        // GStreamer's sync=true makes the fake sink pace buffers by the clock, so tracks take
        // their real length to play.
        qputenv("VIREO_AUDIO_SINK", "fakesink sync=true");
        s_dir = new QTemporaryDir;
        // The chain stops at the first failure and leaves s_ok false; garbage.mp3 is written only
        // after the MP3s were made.
        s_ok = GstAudioDevice::initialise(&s_why) && test::makeMp3(file(u"two.mp3"), 2.0)
               && test::makeMp3(file(u"three.mp3"), 3.4)
               && test::makeMp3(file(u"six.mp3"), 6.2) && test::makeMp3(file(u"曲 一.mp3"), 2.0);
        if (s_ok)
            test::writeFile(file(u"garbage.mp3"), QByteArray(20000, 'x'));
    }
    static void TearDownTestSuite() { delete s_dir; }
    void SetUp() override
    {
        if (!s_ok)
            GTEST_SKIP() << "no GStreamer or lame: " << qPrintable(s_why);
    }
    static QString file(QStringView name) { return s_dir->filePath(name.toString()); }

    static inline QTemporaryDir *s_dir = nullptr;
    static inline bool s_ok = false;
    static inline QString s_why;
};

TEST_F(BuiltInPlayer, LengthPositionPauseResumeAndEndOnTheMainThread)
{
    // Each test creates its own player; nothing carries over between tests except the files.
    auto made = TcmxMP3::create(file(u"three.mp3"), gstAudioDeviceFactory());
    ASSERT_TRUE(made.ok()) << qPrintable(made.message());
    TcmxMP3 &p = *made.value();
    // The 3.4-second file reports 3, so the length is given in whole seconds.
    EXPECT_EQ(p.length(), 3);
    EXPECT_EQ(p.Name(), QStringLiteral("three"));
    EXPECT_EQ(p.mode(), PlayerMode::NoDevice);
    EXPECT_EQ(p.Position(), 0);

    QList<int> steps;
    QThread *endThread = nullptr;
    QObject::connect(&p, &TcmxMP3::progress, [&](int s) { steps << s; });
    QObject::connect(&p, &TcmxMP3::ended, [&] { endThread = QThread::currentThread(); });
    ASSERT_TRUE(p.play().ok());
    EXPECT_EQ(p.mode(), PlayerMode::Playing);
    // The 200 ms limit holds only because the first progress step is emitted at once, at position
    // 0.
    ASSERT_TRUE(test::waitUntil([&] { return !steps.isEmpty(); }, 200)); // the first step runs at once
    EXPECT_EQ(steps.first(), 0);
    ASSERT_TRUE(test::waitUntil([&] { return p.Position() >= 1; }, 3000));

    ASSERT_TRUE(p.pause().ok());
    EXPECT_EQ(p.mode(), PlayerMode::Paused);
    const qsizetype stepsAtPause = steps.size();
    const int at = p.Position();
    // The 1.3-second wait is longer than one progress step, so a step during the pause would be
    // caught.
    test::spin(1300);
    EXPECT_EQ(steps.size(), stepsAtPause); // no position updates while paused
    EXPECT_EQ(p.Position(), at);

    ASSERT_TRUE(p.resume().ok());
    EXPECT_EQ(p.mode(), PlayerMode::Playing);
    ASSERT_TRUE(test::waitUntil([&] { return endThread != nullptr; }, 6000));
    // The end must be signalled on the main thread, even though GStreamer runs its streaming on
    // threads of its own.
    EXPECT_EQ(endThread, QCoreApplication::instance()->thread());
    EXPECT_GT(steps.size(), stepsAtPause);
    EXPECT_GE(steps.last(), at);
    // At the end the player returns to NoDevice without a call to stop.
    EXPECT_EQ(p.mode(), PlayerMode::NoDevice); // stopped itself at the end
}

TEST_F(BuiltInPlayer, NoProgressStepReachesAStoppedPlayer)
{
    auto made = TcmxMP3::create(file(u"three.mp3"), gstAudioDeviceFactory());
    ASSERT_TRUE(made.ok());
    TcmxMP3 &p = *made.value();
    // A 50 ms interval gives several steps in 300 ms, so a step queued before stop would show up
    // during the 500 ms wait.
    p.setProgressInterval(50);
    int steps = 0, ends = 0;
    QObject::connect(&p, &TcmxMP3::progress, [&] { ++steps; });
    QObject::connect(&p, &TcmxMP3::ended, [&] { ++ends; });
    ASSERT_TRUE(p.play().ok());
    test::spin(300);
    p.stop();
    const int atStop = steps;
    EXPECT_GT(atStop, 1);
    test::spin(500);
    EXPECT_EQ(steps, atStop);
    EXPECT_EQ(ends, 0);
    EXPECT_EQ(p.Position(), 0);
}

TEST_F(BuiltInPlayer, UnplayableFilesFailWithTheirMessage)
{
    // Both a file that is not audio and a missing file must fail when created.
    for (const QString &path : {file(u"garbage.mp3"), file(u"vanished.mp3")}) {
        auto made = TcmxMP3::create(path, gstAudioDeviceFactory());
        ASSERT_FALSE(made.ok()) << qPrintable(path);
        // The message must be a number, optionally negative, then " - " and some text; it must
        // also name the path.
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^-?\\d+ - .+")).match(made.message()).hasMatch())
            << qPrintable(made.message());
        EXPECT_TRUE(made.message().contains(path)) << qPrintable(made.message());
    }
}

// Turns paths into play-list rows through PlayListEntry::fromPath.
QVector<PlayListEntry> entries(const QStringList &paths)
{
    QVector<PlayListEntry> out;
    for (const QString &p : paths)
        out << PlayListEntry::fromPath(p);
    return out;
}

TEST_F(BuiltInPlayer, PlayListMovesOnAtTheEndAndStaysOnTheLastRow)
{
    PlayListPlayer list(gstAudioDeviceFactory());
    list.setRows(entries({file(u"two.mp3"), file(u"曲 一.mp3")}));
    QList<int> marks;
    QObject::connect(&list, &PlayListPlayer::playingMarkChanged, [&](int r) { marks << r; });
    // The first track joins the second seamlessly (advanced), the second ends.
    int ends = 0;
    // The first track hands over seamlessly and emits advanced, while the last emits ended;
    // counting both reaches 2 once the list is done.
    QObject::connect(&list.slot(), &PlayerSlot::ended, [&] { ++ends; });
    QObject::connect(&list.slot(), &PlayerSlot::advanced, [&] { ++ends; });
    list.setSelected(0);
    list.play();
    EXPECT_EQ(list.playingMark(), 0);
    // The bar's maximum is the track's length in seconds: 2 for two.mp3.
    EXPECT_EQ(list.slot().barMaximum(), 2);
    ASSERT_TRUE(test::waitUntil([&] { return ends == 2; }, 9000));
    EXPECT_EQ(marks, (QList<int>{0, 1}));
    // After the last track ends, the selection and mark stay on row 1, while the bar returns to 0.
    EXPECT_EQ(list.selected(), 1); // stays on the last row
    EXPECT_EQ(list.playingMark(), 1);
    EXPECT_EQ(list.slot().barPosition(), 0);
    EXPECT_NE(list.mode(), PlayerMode::Playing);
}

TEST_F(BuiltInPlayer, IntroPlayCutsEachTrackAndStopsCleanlyOnTheLast)
{
    PlayListPlayer list(gstAudioDeviceFactory());
    list.setRows(entries({file(u"six.mp3"), file(u"six.mp3")}));
    list.setIntroPlay(true);
    list.setIntroSeconds(1);
    int tracks = 0;
    QObject::connect(&list, &PlayListPlayer::trackChanged, [&] { ++tracks; });
    QElapsedTimer clock;
    clock.start();
    list.setSelected(0);
    list.play();
    ASSERT_TRUE(test::waitUntil([&] { return list.playingMark() == -1; }, 8000));
    // Two whole 6.2-second tracks would take over 12 seconds; two one-second intros finish well
    // inside 8.
    EXPECT_LT(clock.elapsed(), 8000); // two intros of a second or two, not two whole tracks
    EXPECT_FALSE(list.slot().hasPlayer());
    EXPECT_EQ(list.slot().barPosition(), 0);
    EXPECT_EQ(list.selected(), 1);
    EXPECT_GE(tracks, 2);
}

// The cut falls when the position reaches the intro length, not on the next
// one-second step (which would let up to a second more play), also after a pause.
TEST_F(BuiltInPlayer, IntroStopsAtItsLengthToTheTenthOfASecond)
{
    for (const bool pauseFirst : {false, true}) {
        SCOPED_TRACE(pauseFirst ? "paused once" : "straight");
        PlayListPlayer list(gstAudioDeviceFactory());
        list.setRows(entries({file(u"six.mp3"), file(u"six.mp3")}));
        list.setIntroPlay(true);
        list.setIntroSeconds(2);
        qint64 lastPosition = -1;
        QTimer watch;
        watch.setTimerType(Qt::PreciseTimer);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            // Every 5 ms the position of row 0 is sampled, so the last sample before the list
            // moves to row 1 shows where the intro was cut.
            if (list.playingMark() == 0 && list.slot().player())
                lastPosition = list.slot().player()->positionMs();
        });
        watch.start(5);
        list.setSelected(0);
        list.play();
        if (pauseFirst) {
            // The pause comes 0.7 seconds into the 2-second intro.
            ASSERT_TRUE(test::waitUntil([&] { return lastPosition >= 700; }, 3000));
            list.pauseToggle();
            // A predicate that is never true just runs the event loop for 600 ms.
            test::waitUntil([] { return false; }, 600);
            EXPECT_EQ(list.playingMark(), 0); // a pause does not run the intro clock
            list.pauseToggle();
        }
        ASSERT_TRUE(test::waitUntil([&] { return list.playingMark() == 1; }, 6000));
        // With a 2-second intro, the last sample must fall within 100 ms of 2000.
        EXPECT_GE(lastPosition, 1900);
        EXPECT_LE(lastPosition, 2100);
        list.stop();
    }
}

TEST_F(BuiltInPlayer, IntroOfZeroMovesOnAtTheFirstStep)
{
    PlayListPlayer list(gstAudioDeviceFactory());
    list.setRows(entries({file(u"three.mp3"), file(u"two.mp3"), file(u"three.mp3")}));
    list.setIntroPlay(true);
    list.setIntroSeconds(0);
    list.setSelected(0);
    list.play(); // each first step asks for the next row at once
    // All three rows must be passed within 1.5 seconds, far shorter than any of the tracks, ending
    // with no player and the selection on the last row.
    ASSERT_TRUE(test::waitUntil([&] { return list.playingMark() == -1; }, 1500));
    EXPECT_EQ(list.selected(), 2);
    EXPECT_FALSE(list.slot().hasPlayer());
}

TEST_F(BuiltInPlayer, UnplayableRowsAreReportedOnceAndSkipped)
{
    PlayListPlayer list(gstAudioDeviceFactory());
    list.setRows(entries({file(u"garbage.mp3"), file(u"vanished.mp3"), file(u"two.mp3")}));
    QStringList errors;
    QObject::connect(&list, &PlayListPlayer::errorOccurred, [&](const QString &m) { errors << m; });
    list.setSelected(0);
    list.play();
    // Both errors arrive during the play call itself, since no event loop runs before the check;
    // play then goes on to row 2.
    ASSERT_EQ(errors.size(), 2);
    EXPECT_TRUE(errors[0].contains(file(u"garbage.mp3")));
    EXPECT_TRUE(errors[1].contains(file(u"vanished.mp3")));
    EXPECT_EQ(list.selected(), 2);
    EXPECT_EQ(list.playingMark(), 2);
    EXPECT_EQ(list.mode(), PlayerMode::Playing);
    list.stop();
    EXPECT_EQ(list.playingMark(), -1);
    EXPECT_FALSE(list.slot().hasPlayer());

    // An unplayable last row ends the list without a mark.
    list.setRows(entries({file(u"garbage.mp3")}));
    errors.clear();
    list.setSelected(0);
    list.play();
    EXPECT_EQ(errors.size(), 1);
    EXPECT_EQ(list.playingMark(), -1);
}

TEST_F(BuiltInPlayer, NextPreviousAndDeleteFollowTheRows)
{
    PlayListPlayer list(gstAudioDeviceFactory());
    list.setRows(entries({file(u"two.mp3"), file(u"three.mp3"), file(u"曲 一.mp3")}));
    // Previous does nothing without a selection, while next starts the first row.
    list.previous(); // nothing selected: nothing
    EXPECT_FALSE(list.slot().hasPlayer());
    list.next();     // nothing selected: the first row plays
    EXPECT_EQ(list.selected(), 0);
    EXPECT_EQ(list.mode(), PlayerMode::Playing);
    list.previous(); // first row: nothing
    EXPECT_EQ(list.selected(), 0);
    list.next();
    EXPECT_EQ(list.playingMark(), 1);
    // three.mp3 lasts 3.4 seconds, and its bar maximum is 3.
    EXPECT_EQ(list.slot().barMaximum(), 3);
    list.previous();
    EXPECT_EQ(list.playingMark(), 0);

    list.pauseToggle();
    EXPECT_EQ(list.mode(), PlayerMode::Paused);
    list.pauseToggle();
    EXPECT_EQ(list.mode(), PlayerMode::Playing);

    // Deleting the playing row clears the mark and the selection but leaves the player running
    // until stop.
    list.deleteSelected(); // deleting the playing row does not stop playback
    EXPECT_EQ(list.rows().size(), 2);
    EXPECT_EQ(list.playingMark(), -1);
    EXPECT_EQ(list.selected(), -1);
    EXPECT_EQ(list.mode(), PlayerMode::Playing);
    list.stop();
    EXPECT_EQ(list.mode(), PlayerMode::NoDevice);
}

} // namespace

// The play-list page, the quick-play bar and the volume bar over the real
// core services (GStreamer with a fake real-time sink, real MP3s).
#include "backends/audio/GstAudioDevice.h"
#include "backends/dbus/MprisRemoteBus.h"
#include "backends/mixer/PulseMixerLine.h"
#include "core/playback/Mixer.h"
#include "core/playback/PlayCommands.h"
#include "core/playback/PlayListPlayer.h"
#include "gui/playback/PlayListPage.h"
#include "gui/playback/PlaybackController.h"
#include "gui/playback/PlaybackServices.h"
#include "gui/playback/QuickPlayBar.h"
#include "gui/playback/VolumeBar.h"
#include "gui/shell/MainMediator.h"
#include "gui/shell/PlayerBarWidgets.h"
#include "tests/gui/helpers/FakePrompts.h"
#include "tests/support/PlaybackSupport.h"

#include <QAction>
#include <QLabel>
#include <QMainWindow>
#include <QProgressBar>
#include <QSlider>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>

using namespace vireo;
using namespace vireo::gui;

class PlaybackWidgetsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // Must be set before `initialise`. A fake sink with sync on consumes audio in real time,
        // so progress advances by wall-clock seconds without a sound card.
        qputenv("VIREO_AUDIO_SINK", "fakesink sync=true");
        QString why;
        // Without GStreamer the whole test case is skipped, with its reason.
        if (!GstAudioDevice::initialise(&why))
            QSKIP(qPrintable(why));
        m_a = m_dir.filePath(QStringLiteral("一.mp3"));
        m_b = m_dir.filePath(QStringLiteral("二.mp3"));
        // Two 3-second files with non-ASCII names in the temporary folder.
        QVERIFY(vireo::test::makeMp3(m_a, 3.0));
        QVERIFY(vireo::test::makeMp3(m_b, 3.0));
    }

    void playListPageDrivesThePlayer()
    {
        PlayListPlayer player(gstAudioDeviceFactory());
        PlayListPage page;
        // Bound before `setRows`, so the page sees the rows as they are set.
        page.bind(&player);
        player.setRows({PlayListEntry::fromPath(m_a), PlayListEntry::fromPath(m_b)});
        QCOMPARE(page.list()->topLevelItemCount(), 2);
        QCOMPARE(page.list()->topLevelItem(1)->text(5), QStringLiteral("二"));

        // Double click plays that row and puts the mark on it.
        QTreeWidgetItem *second = page.list()->topLevelItem(1);
        // The signal is emitted directly instead of simulating a double click.
        emit page.list()->itemDoubleClicked(second, 0);
        QCOMPARE(player.playingMark(), 1);
        QVERIFY(!second->icon(0).isNull());
        QVERIFY(page.list()->topLevelItem(0)->icon(0).isNull());
        // The maximum is in whole seconds and matches the 3-second file.
        QCOMPARE(page.progress()->maximum(), 3);
        // Under load a poll can miss the second at 1: past it is as good.
        QTRY_VERIFY_WITH_TIMEOUT(page.progress()->value() >= 1, 5000);
        // The format is mm:ss of the current value; for example, a value of 2 shows "00:02".
        QCOMPARE(page.progress()->format(),
                 QStringLiteral("00:%1").arg(page.progress()->value(), 2, 10, QLatin1Char('0')));

        // Pause toggles: the first click pauses and the second resumes.
        page.pauseButton()->click();
        QCOMPARE(player.mode(), PlayerMode::Paused);
        page.pauseButton()->click();
        QCOMPARE(player.mode(), PlayerMode::Playing);

        // From row 1, "previous" moves the mark to row 0 and selects it.
        page.previousButton()->click();
        QCOMPARE(player.playingMark(), 0);
        QVERIFY(page.list()->topLevelItem(0)->isSelected());

        // Stop clears the mark to -1, zeroes the progress and removes the row icon.
        page.stopButton()->click();
        QCOMPARE(player.playingMark(), -1);
        QCOMPARE(page.progress()->value(), 0);
        QVERIFY(page.list()->topLevelItem(0)->icon(0).isNull());

        // Intro settings reach the player; the spin box goes 0 to 100.
        page.introButton()->click();
        QVERIFY(player.introPlay());
        page.introSeconds()->setValue(7);
        QCOMPARE(player.introSeconds(), 7);
        QCOMPARE(page.introSeconds()->maximum(), 100);

        // The page's current item becomes the player's selected row, which the delete action then
        // removes.
        page.list()->setCurrentItem(page.list()->topLevelItem(1)); // as a click selects it
        QCOMPARE(player.selected(), 1);
        page.deleteAction()->trigger();
        QCOMPARE(page.list()->topLevelItemCount(), 1);
    }

    void quickPlayToggleEnablesItsControlsAndStopsWhenOff()
    {
        PulseMixerLine line;
        MprisRemoteBus remote;
        // The arguments are the back-ends, a playlist file inside the temp folder, a player
        // choice, and a log sink that discards its lines.
        PlaybackServices services(
            {[](std::function<ReplayGainPlayback()> rg) { return gstAudioDeviceFactory(rg); }, &line, &remote, {}},
            m_dir.filePath(QStringLiteral("$$vire$$.m3u")),
            [] {
                return PlayerChoice{2, {}, {}, {}};
            },
            [](const QString &) {});
        PlayCommands &commands = services.commands();
        PlayerSlot &quick = services.quickPlay();
        QuickPlayBar bar;
        bar.bind(&commands, &quick);
        // Before the toggle is on, the play button and the progress bar stay disabled.
        QVERIFY(!bar.playButton()->isEnabled());
        QVERIFY(!bar.progress()->isEnabled());

        QMainWindow window;
        MainMediator mediator;
        gui::test::FakePrompts prompts;
        QVector<PlayListEntry> rows{PlayListEntry::fromPath(m_a), PlayListEntry::fromPath(m_b)};
        // The second provider marks only row 1, and quick play is then expected to play `m_b`, the
        // file in that row.
        PlaybackController controller(buildPlayerBar(&window),
                                      {[&] { return rows; },
                                       [] {
                                           return std::vector<bool>{false, true};
                                       }},
                                      mediator, prompts, &window);
        controller.playersReady(services);
        connect(&bar, &QuickPlayBar::playRequested, &controller, &PlaybackController::quickPlay);

        // A click on the disabled button creates no player.
        bar.playButton()->click(); // disabled: nothing plays
        QVERIFY(!quick.hasPlayer());
        bar.toggle()->click();
        QVERIFY(commands.quickPlayOn());
        QVERIFY(bar.playButton()->isEnabled());
        // Turning quick play on enables the controls and bolds the label.
        QVERIFY(bar.label()->font().bold());
        bar.playButton()->click();
        QVERIFY(quick.hasPlayer());
        QCOMPARE(quick.player()->FileName(), m_b);
        QTRY_VERIFY_WITH_TIMEOUT(bar.progress()->value() >= 1, 5000);

        // Turning it off drops the player, zeroes the progress, disables stop and unbolds the
        // label.
        bar.toggle()->click(); // off: stops, resets the bar
        QVERIFY(!quick.hasPlayer());
        QCOMPARE(bar.progress()->value(), 0);
        QVERIFY(!bar.stopButton()->isEnabled());
        QVERIFY(!bar.label()->font().bold());
    }

    void volumeBarWithoutMixerIsInert()
    {
        VolumeBar bar;
        // A mixer built with a null line leaves the bar disabled, with the slider at 0 on a 0 to
        // 100 scale.
        TMixer mixer(nullptr);
        bar.bind(&mixer);
        QVERIFY(!bar.isEnabled());
        QCOMPARE(bar.slider()->maximum(), 100);
        QCOMPARE(bar.slider()->value(), 0);
    }

    void servicesRunWithoutABusOrASoundServer()
    {
        const QByteArray bus = qgetenv("DBUS_SESSION_BUS_ADDRESS");
        // Points the session bus at a path that does not exist. The old value is restored after
        // the inner block, once every object using it has been destroyed.
        qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus");
        QStringList log;
        {
            // The back-ends as the composition root makes them.
            PulseMixerLine line;
            (void)line.connectToServer();
            MprisRemoteBus remote;
            PlaybackBackends backends;
            backends.devices = [](std::function<ReplayGainPlayback()> rg) { return gstAudioDeviceFactory(rg); };
            backends.mixerLine = &line;
            backends.remoteBus = &remote;
            PlaybackServices services(
                backends, m_dir.filePath(QStringLiteral("$$vire$$.m3u")),
                [] {
                    return PlayerChoice{2, {}, {}, {}};
                },
                [&](const QString &line) { log << line; });
            // Playback must still start, with its mark on row 0.
            QVERIFY(services.commands().allPlay({PlayListEntry::fromPath(m_a)}).ok());
            QCOMPARE(services.playList().playingMark(), 0);
            VolumeBar bar;
            bar.bind(&services.mixer());
            // The bar is enabled exactly when the mixer has a master line, so the check holds with
            // or without a sound server.
            QCOMPARE(bar.isEnabled(), services.mixer().hasMasterLine());
            services.stopAll();
            // `stopAll` leaves the play-list slot empty.
            QVERIFY(!services.playList().slot().hasPlayer());
        }
        qputenv("DBUS_SESSION_BUS_ADDRESS", bus);
    }

private:
    // The temporary folder holds the test MP3s and playlist files, and is removed together with
    // the test object.
    QTemporaryDir m_dir;
    QString m_a, m_b;
};

QTEST_MAIN(PlaybackWidgetsTest)
#include "PlaybackWidgetsTest.moc"

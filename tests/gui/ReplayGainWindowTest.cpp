// "ReplayGain 解析..." and "ReplayGain 再生" in the tools menu of the real
// window: the dialog, the progress box, the outcome, and the players' setting
// kept in the settings file.
#include "core/settings/ProfileFile.h"
#include "gui/app/AppServices.h"
#include "gui/app/VireoMainForm.h"
#include "gui/playback/ReplayGainCommand.h"
#include "gui/playback/ReplayGainResults.h"
#include "tests/gui/helpers/GuiFixture.h"
#include "tests/gui/helpers/LayoutCheck.h"
#include "tests/support/PlaybackSupport.h"
#include "tests/support/TestSupport.h"

#include <QAction>
#include <QDialog>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QtTest>

#include <cmath>

using namespace vireo;
using namespace vireo::gui;
using namespace vireo::gui::test;

class ReplayGainWindowTest : public QObject {
    Q_OBJECT
private slots:
    void analysisRunsFromTheToolsMenuWithProgressAndAnOutcome()
    {
        GuiFixture fx;
        TVireoMainForm &form = fx.start();
        // The tools menu is looked up by object name under the menu bar, and the action must be
        // one of its items.
        auto *tools = form.menuBar()->findChild<QMenu *>(QStringLiteral("ToolsMenu"));
        QVERIFY(tools);
        QAction *analyse = form.findChild<QAction *>(QStringLiteral("ReplayGainAnalyseAction"));
        QVERIFY(analyse);
        QVERIFY(tools->actions().contains(analyse));
        QCOMPARE(analyse->text(), QStringLiteral("ReplayGain 解析..."));
        QVERIFY(analyse->isEnabled());
        auto *command = form.findChild<ReplayGainCommand *>();
        QVERIFY(command);
        // The spy is made before the run starts, so a finished signal sent before the wait below
        // is still counted.
        QSignalSpy finished(command, &ReplayGainCommand::finished);

        analyse->trigger();
        auto *dialog = form.findChild<QDialog *>(QStringLiteral("ReplayGainDialog"));
        QVERIFY(dialog);
        QVERIFY(dialog->isVisible());
        // Nothing is selected in the track list: the library is the choice.
        auto *library = dialog->findChild<QRadioButton *>(QStringLiteral("ReplayGainOnLibrary"));
        QVERIFY(library && library->isChecked());
        QVERIFY(!dialog->findChild<QRadioButton *>(QStringLiteral("ReplayGainOnSelection"))->isEnabled());
        QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("ReplayGainStart")), Qt::LeftButton);
        // The run may already be over by the time the click returns; either state is accepted.
        QVERIFY(command->running() || finished.count() == 1);
        // wait() returns false if the signal came before it was called, so a count of one also
        // passes.
        QVERIFY(finished.wait(20000) || finished.count() == 1);
        // The fixture's songs are silence: each is reported, nothing is written.
        const QString summary = finished.first().first().toString();
        QVERIFY2(summary.contains(QStringLiteral("0 ファイル解析")), qPrintable(summary));
        QVERIFY2(summary.contains(QStringLiteral("短すぎるか音が小さすぎて測れません")), qPrintable(summary));
        QVERIFY(!command->running());
        // The list says so per file.
        QTRY_VERIFY(command->resultsWindow() && command->resultsWindow()->isVisible());
        QTableWidget *table = command->resultsWindow()->table();
        // Six rows, each with an empty track gain and the unmeasurable state, as the summary
        // reports.
        QCOMPARE(table->rowCount(), 6);
        for (int r = 0; r < table->rowCount(); ++r) {
            QVERIFY(table->item(r, ReplayGainResults::TrackGain)->text().isEmpty());
            QVERIFY(table->item(r, ReplayGainResults::State)
                        ->text()
                        .contains(QStringLiteral("短すぎるか音が小さすぎて測れません")));
        }
        fx.close();
    }

    // After an analysis of two tones the list shows each file's track gain,
    // peak and album gain as written; a second run passes over the tagged
    // files and lists what their tags hold.
    void resultsListShowsEachFilesGains()
    {
        // lame makes the test MP3s and mutagen's mid3v2 tags them; without either tool the test is
        // skipped.
        if (!vireo::test::haveLame() || !vireo::test::haveMutagen())
            QSKIP("lame or mutagen missing");
        // An empty song list, so the library holds only the two tones made below.
        GuiFixture fx(QList<Song>{});
        const QString quiet = fx.musicFolder() + QStringLiteral("Tones/静か.mp3");
        const QString loud = fx.musicFolder() + QStringLiteral("Tones/loud.mp3");
        QDir().mkpath(fx.musicFolder() + "Tones");
        // Both tones are 2 s long at 1000 Hz. The amplitude 10^(-30/20) ≈ 0.032 is −30 dBFS for
        // the quiet tone; 10^(-12/20) ≈ 0.251 is −12 dBFS for the loud one.
        QVERIFY(vireo::test::makeToneMp3(quiet, 2.0, std::pow(10.0, -30 / 20.0), 1000.0));
        QVERIFY(vireo::test::makeToneMp3(loud, 2.0, std::pow(10.0, -12 / 20.0), 1000.0));
        // Same artist and album on both files, so the analysis treats them as one album.
        for (const QString &f : {quiet, loud})
            QCOMPARE(vireo::test::run(QStringLiteral(VIREO_MID3V2), {"-a", "Tone", "-A", "Tones", f}).exitCode, 0);
        TVireoMainForm &form = fx.start();
        auto *command = form.findChild<ReplayGainCommand *>();
        QVERIFY(command);
        QSignalSpy finished(command, &ReplayGainCommand::finished);
        // Starts the run directly, without the dialog.
        QVERIFY(command->start({true, true, false}));
        QVERIFY(finished.wait(30000) || finished.count() == 1);
        QTRY_VERIFY(command->resultsWindow() && command->resultsWindow()->isVisible());
        QTableWidget *table = command->resultsWindow()->table();
        QCOMPARE(table->rowCount(), 2);
        QMap<QString, int> rowOf;
        // File name to row, since the table's row order is not checked.
        for (int r = 0; r < 2; ++r)
            rowOf[table->item(r, ReplayGainResults::File)->text()] = r;
        QVERIFY(rowOf.contains(QStringLiteral("静か.mp3")) && rowOf.contains(QStringLiteral("loud.mp3")));
        const auto cell = [&](const char *file, int column) {
            return table->item(rowOf.value(QString::fromUtf8(file)), column)->text();
        };
        // Reads the number before the first space; for example "12.03 dB" gives 12.03.
        const auto db = [](const QString &text) { return text.section(u' ', 0, 0).toDouble(); };
        // Expected +12 dB for the −30 dBFS tone and −6 dB for the −12 dBFS tone. Both bring the
        // tone to −18 dBFS, and the 18 dB gap between the gains equals the gap between the
        // amplitudes. The tolerance is 0.2 dB.
        QVERIFY2(qAbs(db(cell("静か.mp3", ReplayGainResults::TrackGain)) - 12.0) < 0.2,
                 qPrintable(cell("静か.mp3", 1)));
        QVERIFY2(qAbs(db(cell("loud.mp3", ReplayGainResults::TrackGain)) + 6.0) < 0.2, qPrintable(cell("loud.mp3", 1)));
        QVERIFY(cell("loud.mp3", ReplayGainResults::TrackGain).endsWith(QStringLiteral(" dB")));
        QVERIFY(cell("loud.mp3", ReplayGainResults::Peak).toDouble()
                > cell("静か.mp3", ReplayGainResults::Peak).toDouble());
        // One album: the same album gain on both rows.
        QVERIFY(!cell("loud.mp3", ReplayGainResults::AlbumGain).isEmpty());
        QCOMPARE(cell("loud.mp3", ReplayGainResults::AlbumGain), cell("静か.mp3", ReplayGainResults::AlbumGain));
        QCOMPARE(cell("loud.mp3", ReplayGainResults::State), QStringLiteral("解析済み"));
        const QString loudGain = cell("loud.mp3", ReplayGainResults::TrackGain);
        // Saves a picture of the results window in the build folder, then checks its layout for
        // faults.
        QVERIFY(command->resultsWindow()->grab().save(QStringLiteral(VIREO_BINARY_DIR "/replaygain-results.png")));
        const QStringList faults = layoutFaults(command->resultsWindow());
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));

        // Again without "解析し直す": passed over, the tags' values listed.
        QVERIFY(command->start({true, true, false}));
        QVERIFY(finished.wait(30000) || finished.count() == 2);
        // A second run builds a new table, so the wait is for a different table object, not just
        // any window.
        QTRY_VERIFY(command->resultsWindow() && command->resultsWindow()->table() != table);
        table = command->resultsWindow()->table();
        // Rebuilt because the new table may list the files in another order.
        for (int r = 0; r < 2; ++r)
            rowOf[table->item(r, ReplayGainResults::File)->text()] = r;
        QCOMPARE(cell("loud.mp3", ReplayGainResults::State), QStringLiteral("スキップ（解析済みのタグあり）"));
        // The gain read back from the tags must match the text the first run wrote.
        QCOMPARE(cell("loud.mp3", ReplayGainResults::TrackGain), loudGain);
        QTest::mouseClick(command->resultsWindow()->findChild<QPushButton *>("ReplayGainResultsClose"), Qt::LeftButton);
        // Closing the results window clears the command's pointer to it.
        QTRY_VERIFY(!command->resultsWindow());
        fx.close();
    }

    void playbackSettingIsChosenInTheMenuAndKept()
    {
        GuiFixture fx;
        TVireoMainForm &form = fx.start();
        auto *menu = form.findChild<QMenu *>(QStringLiteral("ReplayGainPlaybackMenu"));
        QVERIFY(menu);
        QCOMPARE(menu->title(), QStringLiteral("ReplayGain 再生"));
        // Looked up but not used further.
        QAction *off = menu->findChild<QAction *>(QStringLiteral("ReplayGainMode_off"));
        QAction *album = nullptr;
        for (QAction *a : menu->actions())
            if (a->objectName() == QStringLiteral("ReplayGainMode_album"))
                album = a;
        QVERIFY(album);
        Q_UNUSED(off);
        album->trigger();
        QVERIFY(album->isChecked());
        // The choice is written to the settings file as soon as it is made, under
        // MP3Param/ReplayGainMode.
        QCOMPARE(readProfileString(fx.iniPath(), u"MP3Param", u"ReplayGainMode", QString()), QStringLiteral("album"));
        fx.close();

        // The next start shows the kept choice.
        TVireoMainForm &again = fx.start();
        auto *menu2 = again.findChild<QMenu *>(QStringLiteral("ReplayGainPlaybackMenu"));
        QVERIFY(menu2);
        // The checks are read after aboutToShow is sent, as when the menu is opened.
        emit menu2->aboutToShow();
        for (QAction *a : menu2->actions())
            if (a->objectName().startsWith(QStringLiteral("ReplayGainMode_")))
                QCOMPARE(a->isChecked(), a->objectName() == QStringLiteral("ReplayGainMode_album"));
        fx.close();
    }
};

QTEST_MAIN(ReplayGainWindowTest)
#include "ReplayGainWindowTest.moc"

// "ReplayGain 解析..." and "ReplayGain 再生" in the tools menu of the real
// window: the dialog, the progress box, the outcome, and the players' setting
// kept in the settings file.
#include "core/settings/ProfileFile.h"
#include "gui/app/AppServices.h"
#include "gui/app/VireoMainForm.h"
#include "gui/playback/ReplayGainCommand.h"
#include "tests/gui/helpers/GuiFixture.h"

#include <QAction>
#include <QDialog>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QtTest>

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
        auto *tools = form.menuBar()->findChild<QMenu *>(QStringLiteral("ToolsMenu"));
        QVERIFY(tools);
        QAction *analyse = form.findChild<QAction *>(QStringLiteral("ReplayGainAnalyseAction"));
        QVERIFY(analyse);
        QVERIFY(tools->actions().contains(analyse));
        QCOMPARE(analyse->text(), QStringLiteral("ReplayGain 解析..."));
        QVERIFY(analyse->isEnabled());
        auto *command = form.findChild<ReplayGainCommand *>();
        QVERIFY(command);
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
        QVERIFY(command->running() || finished.count() == 1);
        QVERIFY(finished.wait(20000) || finished.count() == 1);
        // The fixture's songs are silence: each is reported, nothing is written.
        const QString summary = finished.first().first().toString();
        QVERIFY2(summary.contains(QStringLiteral("0 ファイル解析")), qPrintable(summary));
        QVERIFY2(summary.contains(QStringLiteral("短すぎるか音が小さすぎて測れません")), qPrintable(summary));
        QVERIFY(!command->running());
        fx.close();
    }

    void playbackSettingIsChosenInTheMenuAndKept()
    {
        GuiFixture fx;
        TVireoMainForm &form = fx.start();
        auto *menu = form.findChild<QMenu *>(QStringLiteral("ReplayGainPlaybackMenu"));
        QVERIFY(menu);
        QCOMPARE(menu->title(), QStringLiteral("ReplayGain 再生"));
        QAction *off = menu->findChild<QAction *>(QStringLiteral("ReplayGainMode_off"));
        QAction *album = nullptr;
        for (QAction *a : menu->actions())
            if (a->objectName() == QStringLiteral("ReplayGainMode_album"))
                album = a;
        QVERIFY(album);
        Q_UNUSED(off);
        album->trigger();
        QVERIFY(album->isChecked());
        QCOMPARE(readProfileString(fx.iniPath(), u"MP3Param", u"ReplayGainMode", QString()), QStringLiteral("album"));
        fx.close();

        // The next start shows the kept choice.
        TVireoMainForm &again = fx.start();
        auto *menu2 = again.findChild<QMenu *>(QStringLiteral("ReplayGainPlaybackMenu"));
        QVERIFY(menu2);
        emit menu2->aboutToShow();
        for (QAction *a : menu2->actions())
            if (a->objectName().startsWith(QStringLiteral("ReplayGainMode_")))
                QCOMPARE(a->isChecked(), a->objectName() == QStringLiteral("ReplayGainMode_album"));
        fx.close();
    }
};

QTEST_MAIN(ReplayGainWindowTest)
#include "ReplayGainWindowTest.moc"

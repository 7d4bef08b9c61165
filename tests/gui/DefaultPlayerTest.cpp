// The play commands with the desktop's default application as the player
// (MP3Playdef 0) where it cannot work: no opener installed, or one that finds
// no program for playlists. Each command says in Japanese why and what to do,
// never the opener's own words, and offers the built-in player. With the
// built-in player, the track list's toolbar follows its play list: Play,
// pause, Stop and the progress bar work while it has a track.
#include "core/playback/PlayListPlayer.h"
#include "gui/app/AppServices.h"
#include "gui/app/VireoMainForm.h"
#include "gui/playback/PlaybackServices.h"
#include "gui/playback/SeekBar.h"
#include "gui/shell/LowerPanelWidgets.h"
#include "gui/shell/PlayerBarWidgets.h"
#include "tests/gui/helpers/FakePrompts.h"
#include "tests/gui/helpers/GuiFixture.h"
#include "tests/gui/helpers/UserInput.h"

#include <QAction>
#include <QApplication>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolBar>
#include <QTreeView>
#include <QtTest>

using namespace vireo;
using namespace vireo::gui;
using namespace vireo::gui::test;

namespace {

constexpr int kTitleColumn = 5;

void chooseArtist(TVireoMainForm &form, const QString &name)
{
    QTreeView *tree = form.treePanel().TreeView_Artist;
    QAbstractItemModel *m = tree->model();
    for (int r = 0; r < m->rowCount(); ++r) {
        const QModelIndex at = m->index(r, 0);
        if (at.data().toString() == name) {
            QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualRect(at).center());
            return;
        }
    }
    QFAIL(qPrintable("no artist " + name));
}

QPoint rowCentre(QTableView *list, int row)
{
    return list->visualRect(list->model()->index(row, kTitleColumn)).center();
}

// An xdg-open that finds no program for playlists, as xdg-open says it.
void failingOpener(const QString &folder)
{
    const QString script = folder + "/xdg-open";
    vireo::test::writeFile(script, "#!/bin/sh\necho \"xdg-open: no method available for opening '$1'\" >&2\nexit 3\n");
    QFile::setPermissions(script, QFile::permissions(script) | QFileDevice::ExeOwner);
}

} // namespace

class DefaultPlayerTest : public QObject {
    Q_OBJECT

    QByteArray m_path;

private slots:
    void initTestCase()
    {
        qputenv("VIREO_AUDIO_SINK", "fakesink sync=true");
        m_path = qgetenv("PATH");
    }
    void cleanup() { qputenv("PATH", m_path); }

    void everyCommandWithoutAnOpener()
    {
        QTemporaryDir bin; // nothing in it: no xdg-open
        GuiFixture fx;
        FakePrompts prompts;
        prompts.answer = false;
        TVireoMainForm &form = fx.start(&prompts);
        form.resize(1280, 900);
        qputenv("PATH", QFile::encodeName(bin.path()));
        PlayListPlayer &builtIn = form.services().playback()->playList();
        QTableView *list = form.trackArea().ListView_MAIN;
        chooseArtist(form, "Beta");
        QCOMPARE(list->model()->rowCount(), 2);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rowCentre(list, 0));

        const auto saidNext = [&](const std::function<void()> &act) {
            const qsizetype before = prompts.asked.size();
            act();
            [&] { QTRY_COMPARE(prompts.asked.size(), before + 1); }();
            return prompts.asked.last();
        };
        const auto opener = [](const QString &told) {
            QVERIFY2(told.contains("xdg-open が見つかりません") && told.contains("xdg-utils"), qPrintable(told));
            QVERIFY2(told.contains(QStringLiteral("内蔵プレイヤー")), qPrintable(told));
        };
        // A double click (Select Play) and ALL Play: the opener is missing.
        opener(saidNext([&] { QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, rowCentre(list, 0)); }));
        opener(saidNext([&] { form.playerBar().allPlay->trigger(); }));
        QVERIFY(builtIn.rows().isEmpty()); // "No": the built-in player was not started

        // Add and Ctrl+L: no running player takes files. "No" leaves the play list alone...
        const auto noPlayer = [](const QString &told) {
            QVERIFY2(told.contains(QStringLiteral("追加できませんでした")), qPrintable(told));
            QVERIFY2(told.contains(QStringLiteral("内蔵プレイヤーのプレイリストに追加しますか")), qPrintable(told));
        };
        noPlayer(saidNext([&] { clickToolbarButton(form.trackArea().TBXToolbar4, form.playerBar().add); }));
        QVERIFY(builtIn.rows().isEmpty());
        // ...and "Yes" puts the chosen track in the built-in player's list, shown.
        prompts.answers = {true};
        QApplication::setActiveWindow(&form);
        list->setFocus();
        QTRY_VERIFY(list->hasFocus());
        noPlayer(saidNext([&] { QTest::keyClick(list, Qt::Key_L, Qt::ControlModifier); }));
        QCOMPARE(int(builtIn.rows().size()), 1);
        QVERIFY(!builtIn.slot().hasPlayer()); // added, not started
        QCOMPARE(form.lowerPanel().PageControl_AD->currentIndex(), int(LowerPanelWidgets::PlayListPage));
        // ALL ADD from the tree: every row of the list.
        prompts.answers = {true};
        noPlayer(saidNext([&] { form.treePanel().allAdd->trigger(); }));
        QCOMPARE(int(builtIn.rows().size()), 3);
        QVERIFY(prompts.errors.isEmpty());
    }

    void openerWithoutAProgramIsSaidInWords()
    {
        QTemporaryDir bin;
        failingOpener(bin.path());
        GuiFixture fx;
        FakePrompts prompts;
        prompts.answer = false;
        TVireoMainForm &form = fx.start(&prompts);
        form.resize(1280, 900);
        qputenv("PATH", QFile::encodeName(bin.path()));
        QTableView *list = form.trackArea().ListView_MAIN;
        chooseArtist(form, "Gamma");
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rowCentre(list, 0));
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, rowCentre(list, 0));
        QTRY_COMPARE(prompts.asked.size(), 1);
        const QString told = prompts.asked.first();
        QVERIFY2(told.contains(QStringLiteral("開くアプリケーションが設定されていません")), qPrintable(told));
        QVERIFY2(!told.contains("no method") && !told.contains("exit 3") && !told.contains("xdg-open:"),
                 qPrintable(told));
        // The opener's own words are kept in the log.
        QTRY_VERIFY(fx.logLines().join('\n').contains("no method available"));
    }

    void toolbarFollowsTheBuiltInPlayer()
    {
        GuiFixture fx;
        fx.setIni("MP3Param", "Playdef", "2");
        TVireoMainForm &form = fx.start();
        form.resize(1280, 900);
        PlayerBarWidgets &bar = form.playerBar();
        QToolBar *toolbar = form.trackArea().TBXToolbar4;
        PlayListPlayer &builtIn = form.services().playback()->playList();
        auto *progress = form.findChild<SeekBar *>(QStringLiteral("SpTBXProgressBar1"));
        QVERIFY(progress);
        QVERIFY(!bar.play->isEnabled() && !bar.pause->isEnabled() && !bar.stop->isEnabled());

        chooseArtist(form, "Beta"); // "Zebra" is long enough to move about in
        QTableView *list = form.trackArea().ListView_MAIN;
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rowCentre(list, 0));
        clickToolbarButton(toolbar, bar.selectPlay);
        QTRY_COMPARE(builtIn.mode(), PlayerMode::Playing);
        QVERIFY(bar.play->isEnabled() && bar.pause->isEnabled() && bar.stop->isEnabled());
        QVERIFY(progress->isEnabled());
        // The silent test file tells its length once it plays.
        QTRY_VERIFY(progress->maximum() > 60);

        clickToolbarButton(toolbar, bar.pause);
        QTRY_COMPARE(builtIn.mode(), PlayerMode::Paused);
        clickToolbarButton(toolbar, bar.play);
        QTRY_COMPARE(builtIn.mode(), PlayerMode::Playing);

        // A click three quarters along the bar moves the track there.
        const int target = progress->secondAt(progress->width() * 3 / 4);
        QTest::mouseClick(progress, Qt::LeftButton, {}, QPoint(progress->width() * 3 / 4, progress->height() / 2));
        QTRY_VERIFY(builtIn.slot().player() && builtIn.slot().player()->Position() >= target - 1);
        QVERIFY(progress->value() >= target - 1);

        clickToolbarButton(toolbar, bar.stop);
        QTRY_VERIFY(!builtIn.slot().hasPlayer());
        QVERIFY(!bar.play->isEnabled() && !bar.pause->isEnabled() && !bar.stop->isEnabled());
        QCOMPARE(progress->value(), 0);
    }
};

int main(int argc, char **argv)
{
    useOffscreenScreen(1280, 900);
    // No player on a session bus takes files in this test.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/vireo-test-bus");
    QApplication app(argc, argv);
    QTEST_SET_MAIN_SOURCE_PATH
    DefaultPlayerTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "DefaultPlayerTest.moc"

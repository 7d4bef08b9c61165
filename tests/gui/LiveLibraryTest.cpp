// The library kept current while the window runs: files copied in, removed
// and renamed reach the views without a scan; the scans the user starts run
// on a worker thread with their commands disabled and a working "Cancel";
// a music folder that is not there is said once.
#include "core/library/LibraryStore.h"
#include "core/library/LibraryWatcher.h"
#include "gui/app/AppServices.h"
#include "gui/app/VireoMainForm.h"
#include "gui/library/FindFileForm.h"
#include "gui/library/LiveLibrary.h"
#include "gui/library/ScanController.h"
#include "tests/gui/helpers/GuiFixture.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTreeView>
#include <QtTest>

using namespace vireo::gui;
using namespace vireo::gui::test;

namespace {

constexpr int kWait = 10000; // ms: every wait ends as soon as what it waits for is there

QStringList artists(const WindowParts &w) { return topLevelTexts(w.tree.TreeView_Artist->model()); }

bool hasArtist(const WindowParts &w, const QString &name)
{
    for (const QString &a : artists(w))
        if (a.startsWith(name))
            return true;
    return false;
}

// The watcher is ready once every folder has its watch.
void waitForWatch(TVireoMainForm &form)
{
    QSignalSpy ready(&form.live().watcher(), &vireo::LibraryWatcher::ready);
    if (form.live().watcher().watchedFolderCount() == 0)
        QVERIFY(ready.wait(kWait));
}

} // namespace

class LiveLibraryTest : public QObject {
    Q_OBJECT
private slots:
    void filesCopiedInRemovedAndRenamedReachTheViews()
    {
        GuiFixture fx;
        TVireoMainForm &form = fx.start();
        WindowParts w = parts(form);
        waitForWatch(form);
        QCOMPARE(w.status.SpTBXLabelItem2->text(), QStringLiteral("MP3ファイル数：6"));

        // A file copied in, as a file manager does (written elsewhere first).
        QTemporaryDir elsewhere;
        const QString made = elsewhere.filePath(QStringLiteral("song.mp3"));
        QVERIFY(writeSong(made, Song{QString(), QStringLiteral("Delta"), QStringLiteral("Fresh"),
                                     QStringLiteral("New one"), 1}));
        QVERIFY(QDir().mkpath(fx.musicFolder() + QStringLiteral("Delta")));
        QVERIFY(QFile::copy(made, fx.musicFolder() + QStringLiteral("Delta/01.mp3")));
        QTRY_VERIFY_WITH_TIMEOUT(hasArtist(w, QStringLiteral("Delta")), kWait);
        QCOMPARE(w.status.SpTBXLabelItem2->text(), QStringLiteral("MP3ファイル数：7"));

        // The artist shown in the track list loses a file: the list follows.
        QTreeView *tree = w.tree.TreeView_Artist;
        QModelIndex beta;
        for (int r = 0; r < tree->model()->rowCount(); ++r)
            if (tree->model()->index(r, 0).data().toString().startsWith(QStringLiteral("Beta")))
                beta = tree->model()->index(r, 0);
        QVERIFY(beta.isValid());
        tree->setCurrentIndex(beta);
        QTRY_COMPARE(w.area.ListView_MAIN->model()->rowCount(), 2);
        QVERIFY(QFile::remove(fx.musicFolder() + QStringLiteral("Beta/Only/02.mp3")));
        QTRY_COMPARE_WITH_TIMEOUT(w.area.ListView_MAIN->model()->rowCount(), 1, kWait);
        QTRY_COMPARE_WITH_TIMEOUT(w.status.SpTBXLabelItem2->text(), QStringLiteral("MP3ファイル数：6"), kWait);

        // A folder renamed: its tracks move with their values, no ghost stays.
        QVERIFY(QDir().rename(fx.musicFolder() + QStringLiteral("Gamma"), fx.musicFolder() + QStringLiteral("Gamma2")));
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(fx.musicFolder() + QStringLiteral("Gamma2/Live/01.mp3")), kWait);
        const QString moved = fx.musicFolder() + QStringLiteral("Gamma2/Live/01.mp3");
        QTRY_VERIFY_WITH_TIMEOUT(appStore(form) && appStore(form)->findTrack(moved), kWait);
        QVERIFY(!appStore(form)->findTrack(fx.musicFolder() + QStringLiteral("Gamma/Live/01.mp3")));
        QCOMPARE(appStore(form)->TrackCount(), 6);
        QCOMPARE(appStore(form)->findTrack(moved)->V2.Title, QStringLiteral("Encore"));
        QVERIFY(hasArtist(w, QStringLiteral("Gamma")));
    }

    void checkLatestRunsOnAWorkerWithItsCommandsDisabled()
    {
        GuiFixture fx;
        TVireoMainForm &form = fx.start();
        WindowParts w = parts(form);
        waitForWatch(form);
        form.live().stop(); // only the scan changes the library here
        QVERIFY(writeSong(fx.musicFolder() + QStringLiteral("Epsilon/One/01.mp3"),
                          Song{QString(), QStringLiteral("Epsilon"), QStringLiteral("One"), QStringLiteral("E"), 1}));
        QVERIFY(w.menus.checkLatest->isEnabled());
        w.menus.checkLatest->trigger();
        QVERIFY(form.scans().isBusy());
        for (QAction *a : {w.menus.checkLatest, w.menus.openDefault, w.menus.cacheRebuild, w.menus.openFolder})
            QVERIFY2(!a->isEnabled(), qPrintable(a->text()));
        auto *progress = qobject_cast<TFindFileForm *>(form.scans().progressWindow());
        QVERIFY(progress && progress->isVisible());
        QVERIFY(progress->cancelButton()->isEnabled());
        // The window goes on handling its events meanwhile; the scan ends by itself.
        QTRY_VERIFY_WITH_TIMEOUT(!form.scans().isBusy(), kWait);
        for (QAction *a : {w.menus.checkLatest, w.menus.openDefault, w.menus.cacheRebuild, w.menus.openFolder})
            QVERIFY2(a->isEnabled(), qPrintable(a->text()));
        QVERIFY(hasArtist(w, QStringLiteral("Epsilon")));
        QCOMPARE(w.status.SpTBXLabelItem2->text(), QStringLiteral("MP3ファイル数：7"));
        const QStringList log = fx.logLines();
        QVERIFY(log.lastIndexOf(QStringLiteral("MP3データ読み込み終了")) > log.lastIndexOf(QStringLiteral("検出したMP3ファイル数：7ファイル")));
    }

    void cancelLeavesAWholeLibrary()
    {
        GuiFixture fx;
        TVireoMainForm &form = fx.start();
        WindowParts w = parts(form);
        form.live().stop();
        const QStringList before = artists(w);
        w.menus.cacheRebuild->trigger();
        auto *progress = qobject_cast<TFindFileForm *>(form.scans().progressWindow());
        QVERIFY(progress);
        QTest::mouseClick(progress->cancelButton(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!form.scans().isBusy(), kWait);
        // Whatever was read before the cancel is there once; a second
        // rebuild brings the rest.
        QVERIFY(appStore(form)->TrackCount() <= 6);
        w.menus.cacheRebuild->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(!form.scans().isBusy(), kWait);
        QCOMPARE(appStore(form)->TrackCount(), 6);
        QCOMPARE(artists(w), before);
    }

    void anUnpluggedFolderIsSaidOnce()
    {
        GuiFixture fx;
        const QString usb = fx.programFolder() + QStringLiteral("usb/");
        QVERIFY(writeSong(usb + QStringLiteral("Zeta/Z/01.mp3"),
                          Song{QString(), QStringLiteral("Zeta"), QStringLiteral("Z"), QStringLiteral("Z1"), 1}));
        fx.setIni(QStringLiteral("MP3Param"), QStringLiteral("MoreMP3Dirs"), usb);
        {
            TVireoMainForm &form = fx.start();
            QVERIFY(hasArtist(parts(form), QStringLiteral("Zeta")));
            QCOMPARE(parts(form).status.SpTBXLabelItem2->text(), QStringLiteral("MP3ファイル数：7"));
        }
        fx.close();
        QVERIFY(QDir().rename(usb, fx.programFolder() + QStringLiteral("usb-away")));
        TVireoMainForm &form = fx.start();
        WindowParts w = parts(form);
        QVERIFY(w.status.SpTBXLabelItem4->text().contains(QStringLiteral("音楽フォルダが見つかりません")));
        QVERIFY(w.status.SpTBXLabelItem4->text().contains(usb));
        // Kept, marked missing (and so left out of the views by default).
        vireo::TID3ListItem *z = appStore(form)->findTrack(usb + QStringLiteral("Zeta/Z/01.mp3"));
        QVERIFY(z && !z->Exists);
        form.live().stop();
        w.menus.checkLatest->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(!form.scans().isBusy(), kWait);
        QVERIFY(!w.status.SpTBXLabelItem4->text().contains(QStringLiteral("音楽フォルダが見つかりません")));
        QVERIFY(appStore(form)->findTrack(usb + QStringLiteral("Zeta/Z/01.mp3")));
    }

private:
    static vireo::TID3TagUseful *appStore(TVireoMainForm &form) { return form.services().store(); }
};

QTEST_MAIN(LiveLibraryTest)
#include "LiveLibraryTest.moc"

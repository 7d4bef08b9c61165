// What the window shows follows what happened: a cover saved from the web
// search is in the strip at once (its titles keep a single "&"), the strip's own close button clears the
// check mark of カバーアートリスト, a deleted file is named as missing when it
// is played or edited, the selected playlist is not drawn as a missing file,
// and 送る offers nothing when no tool is set.
#include "core/library/LibraryStore.h"
#include "core/views/NodeData.h"
#include "gui/app/AppServices.h"
#include "gui/app/VireoMainForm.h"
#include "gui/coverart/FindNetJacketForm.h"
#include "gui/covers/CoverCache.h"
#include "gui/covers/CoverStrip.h"
#include "gui/covers/CoverStripController.h"
#include "gui/playback/PlaybackController.h"
#include "gui/shell/CoverStripWidgets.h"
#include "gui/shell/DataModule.h"
#include "tests/gui/helpers/FakePrompts.h"
#include "tests/gui/helpers/GuiFixture.h"
#include "tests/gui/helpers/UserInput.h"
#include "tests/support/StaticHttpServer.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QDockWidget>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTreeView>
#include <QtTest>

using namespace vireo;
using namespace vireo::gui;
using namespace vireo::gui::test;

namespace {

void chooseArtist(TVireoMainForm &form, const QString &name)
{
    QTreeView *tree = form.treePanel().TreeView_Artist;
    for (int r = 0; r < tree->model()->rowCount(); ++r)
        if (tree->model()->index(r, 0).data().toString() == name) {
            QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualRect(tree->model()->index(r, 0)).center());
            return;
        }
    QFAIL(qPrintable(name));
}

QByteArray jpeg(int side)
{
    QImage image(side, side, QImage::Format_RGB32);
    image.fill(QColor(30, 160, 90));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG");
    return bytes;
}

} // namespace

class WindowFollowsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { qputenv("VIREO_AUDIO_SINK", "fakesink sync=true"); }

    void coverSavedFromTheWebSearchShowsInTheStripAtOnce()
    {
        vireo::test::StaticHttpServer server;
        QVERIFY(server.started());
        QByteArray json = vireo::test::readFile(QStringLiteral(VIREO_TEST_DATA "/coverart/deezer_album_search.json"));
        json.replace("{BASE}", server.base().toLatin1());
        json.replace("\"title\":\"Discovery\",", "\"title\":\"Rock & Roll\",");
        server.put(QStringLiteral("/search/album"), json);
        const QString cover = QStringLiteral("/images/cover/2e018122cb56986277102d2041a592c8/");
        for (const char *size : {"250x250", "500x500", "1000x1000"})
            server.put(cover + QString::fromLatin1(size) + QStringLiteral("-000000-80-0-0.jpg"), jpeg(40));

        FakePrompts prompts; // outlives the window
        GuiFixture fx;
        fx.setIni("MP3Param", "CoverSearchSources", "deezer");
        fx.setIni("MP3Param", "DeezerHost", server.base());
        TVireoMainForm &form = fx.start(&prompts);
        chooseArtist(form, "Beta");
        covers::CoverStrip &strip = form.covers().strip();
        QCOMPARE(int(strip.covers().size()), 1);
        const T_Vireo_NodeData album = *strip.covers().front().data;
        const QSize cell(strip.cellSide(), strip.cellSide());
        // The strip has looked and found nothing in the album's folder.
        QCOMPARE(form.covers().cache().cover(album, cell).state, covers::CoverCache::State::NoCover);

        strip.SelectCover(0, 0);
        auto *search = qobject_cast<TFindNetJacketForm *>(newWindowAfter([&] { strip.searchAction()->trigger(); }));
        QVERIFY(search);
        QTest::mouseClick(search->findChild<QPushButton *>("SpTBXItem4"), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!search->isSearching() && search->pictureCount() > 0, 15000);
        // A title shows its "&" once (a plain-text label has no mnemonic to escape).
        QCOMPARE(search->findChild<QLabel *>("NewLabel1")->text(), QStringLiteral("Daft Punk – Rock & Roll  [Deezer]"));
        QVERIFY(search->savePictureTo(0, album.Folder + "/folder.jpg"));
        QCOMPARE(form.covers().cache().cover(album, cell).state, covers::CoverCache::State::Picture);
        search->close();
    }

    void searchShowsItsProgressAndCancelStopsIt()
    {
        // A server that takes the request and never answers.
        QTcpServer silent;
        QVERIFY(silent.listen(QHostAddress::LocalHost, 0));
        QList<QTcpSocket *> held;
        connect(&silent, &QTcpServer::newConnection, this, [&] {
            while (QTcpSocket *s = silent.nextPendingConnection())
                held << s;
        });
        FakePrompts prompts; // outlives the window
        GuiFixture fx;
        fx.setIni("MP3Param", "CoverSearchSources", "deezer");
        fx.setIni("MP3Param", "DeezerHost", QStringLiteral("http://127.0.0.1:%1").arg(silent.serverPort()));
        TVireoMainForm &form = fx.start(&prompts);
        chooseArtist(form, "Beta");
        form.covers().strip().SelectCover(0, 0);
        auto *search = qobject_cast<TFindNetJacketForm *>(
            newWindowAfter([&] { form.covers().strip().searchAction()->trigger(); }));
        QVERIFY(search);
        auto *start = search->findChild<QPushButton *>("SpTBXItem4");
        auto *cancel = search->findChild<QPushButton *>("CancelButton");
        QVERIFY(!cancel->isEnabled());
        QTest::mouseClick(start, Qt::LeftButton);
        QTRY_COMPARE(held.size(), 1);
        // The window says where it is, and the main window stays usable.
        QVERIFY(search->findChild<QLabel *>("StepLabel")->text().contains("Deezer"));
        QVERIFY(search->findChild<QWidget *>("SearchProgress")->isVisible());
        QVERIFY(!QApplication::activeModalWidget());
        form.menus().showAll->trigger();
        QCOMPARE(form.trackArea().ListView_MAIN->model()->rowCount(), 6);

        QVERIFY(cancel->isEnabled() && !start->isEnabled());
        QTest::mouseClick(cancel, Qt::LeftButton);
        QVERIFY(!search->isSearching());
        QVERIFY(start->isEnabled() && !cancel->isEnabled());
        QVERIFY(!search->findChild<QWidget *>("SearchProgress")->isVisible());
        QCOMPARE(search->findChild<QLabel *>("StepLabel")->text(), QStringLiteral("検索を中止しました"));
        QVERIFY(prompts.informed.isEmpty());
        search->close();
    }

    // One window for the smaller faults (each start writes its songs anew).
    void stripMenusAndMissingFilesFollow()
    {
        // The playlist icon while selected has no red cross (the missing-file mark).
        DataModule images;
        const QImage selected = images.treeIcon(4, 5).pixmap(16, 16, QIcon::Selected).toImage();
        const QImage missing = images.rowImage(3).pixmap(16, 16).toImage();
        const auto reds = [](const QImage &image) {
            int n = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x) {
                    const QColor c = image.pixelColor(x, y);
                    n += c.alpha() > 128 && c.red() > 150 && c.green() < 80 && c.blue() < 80;
                }
            return n;
        };
        QVERIFY(reds(missing) > 0);
        QCOMPARE(reds(selected), 0);

        GuiFixture fx;
        fx.setIni("MP3Param", "Playdef", "2");
        TVireoMainForm &form = fx.start();

        // 送る offers nothing without a tool.
        QMenu *sendTo = form.trackArea().sendTo;
        QVERIFY(!sendTo->menuAction()->isEnabled());
        for (QAction *tool : sendTo->actions())
            QVERIFY2(!tool->isVisible(), qPrintable(tool->text()));

        // The strip's own close button clears the check mark of カバーアートリスト,
        // so its next click shows the strip again.
        QAction *shown = form.menus().coverArtList;
        QDockWidget *dock = form.coverStrip().JacketListWindow;
        if (!shown->isChecked())
            shown->trigger();
        QVERIFY(dock->isVisible());
        auto *close = dock->findChild<QAbstractButton *>("qt_dockwidget_closebutton");
        QVERIFY(close);
        QTest::mouseClick(close, Qt::LeftButton);
        QVERIFY(!dock->isVisible());
        QVERIFY(!shown->isChecked());
        shown->trigger();
        QVERIFY(dock->isVisible());
        QVERIFY(shown->isChecked());

        // A deleted file is named as missing when played...
        chooseArtist(form, "Gamma");
        const QString gone = fx.musicFolder() + "Gamma/Live/01.mp3";
        QVERIFY(QFile::remove(gone));
        form.trackArea().ListView_MAIN->selectRow(0);
        QSignalSpy said(form.playback(), &PlaybackController::errorShown);
        form.playerBar().selectPlay->trigger();
        QTRY_COMPARE(said.size(), 1);
        const QString text = said.first().first().toString();
        QVERIFY2(text.contains(QStringLiteral("ファイルが見つかりません")) && text.contains(gone), qPrintable(text));
        QVERIFY2(!text.contains("Resource not found"), qPrintable(text));
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<QMessageBox *>(w))
                w->close();
        // ...and the tag editor does not open over it; it says why.
        QString told;
        QVERIFY(whenModal([&] { form.trackArea().editTag->trigger(); },
                          [&](QWidget *box) {
                              auto *m = qobject_cast<QMessageBox *>(box);
                              QVERIFY(m);
                              told = m->text();
                          }));
        // In the window's words.
        QVERIFY2(told.contains(gone) && told.contains(QStringLiteral("ファイルがありません")), qPrintable(told));
    }
};

QTEST_MAIN(WindowFollowsTest)
#include "WindowFollowsTest.moc"

// The cover search window against HTTP servers on 127.0.0.1: panels and
// decoded pictures, the search command disabled while it runs, closing
// cancels, and saving asks before replacing folder.jpg.
#include "gui/coverart/FindNetJacketForm.h"

#include "backends/net/NetworkHttpClient.h"
#include "tests/gui/helpers/FakePrompts.h"
#include "tests/gui/helpers/LayoutCheck.h"
#include "tests/support/StaticHttpServer.h"
#include "tests/support/TestSupport.h"

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

using namespace vireo;
using namespace vireo::gui;

namespace {

// Fills a w×h image with a flat red and encodes it in memory in the given Qt image format, such as
// "JPEG" or "PNG".
QByteArray encoded(int w, int h, const char *format)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(QColor(200, 40, 40));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// A JPEG whose header passes the check but whose data does not decode.
QByteArray brokenJpeg()
{
    QByteArray d("\xFF\xD8\xFF\xC0\x00\x11\x08\x03\xE8\x03\xE8\x03\x01\x22\x00\x02\x11\x01\x03\x11\x01", 21);
    d += QByteArray("\xFF\xD9", 2);
    return d;
}

} // namespace

class CoverSearchWindowTest : public QObject {
    Q_OBJECT

    coverart::CoverSearchSettings deezerAt(const QString &base)
    {
        // Only Deezer is queried, and its base URL points at the given local server.
        coverart::CoverSearchSettings s;
        s.sources = {coverart::CoverSource::Deezer};
        s.deezerBase = base;
        return s;
    }

private slots:
    void searchShowsDecodedPicturesAndSaves()
    {
        vireo::test::StaticHttpServer server;
        QVERIFY(server.started());
        QByteArray json = vireo::test::readFile(QStringLiteral(VIREO_TEST_DATA "/coverart/deezer_album_search.json"));
        // {BASE} in the stored JSON is replaced by the server's base, so the picture links in the
        // reply lead back to this server.
        json.replace("{BASE}", server.base().toLatin1());
        server.put(QStringLiteral("/search/album"), json);
        const QString cover = QStringLiteral("/images/cover/2e018122cb56986277102d2041a592c8/");
        // Three sizes of the first album's cover: a real JPEG, a PNG served under a .jpg name, and
        // bytes that do not decode.
        server.put(cover + QStringLiteral("250x250-000000-80-0-0.jpg"), encoded(25, 25, "JPEG"));
        server.put(cover + QStringLiteral("500x500-000000-80-0-0.jpg"), encoded(50, 50, "PNG"));
        server.put(cover + QStringLiteral("1000x1000-000000-80-0-0.jpg"), brokenJpeg());
        // The second album's pictures are not there: it makes no panel.

        net::NetworkHttpClient client;
        coverart::RequestPacer pacer;
        vireo::gui::test::FakePrompts prompts;
        TFindNetJacketForm form(client, pacer, deezerAt(server.base()), prompts);
        QStringList &messages = prompts.informed;
        QTemporaryDir album;
        // Sets artist, album and the folder that pictures are saved into.
        form.OpenSearch(QStringLiteral("Daft Punk"), QStringLiteral("Discovery"), album.path());
        QCOMPARE(form.windowTitle(), QStringLiteral("Vireo カバーアート検索"));
        form.show();
        // SpTBXItem4 is the search button; clicking it starts an asynchronous search.
        auto *button = form.findChild<QPushButton *>(QStringLiteral("SpTBXItem4"));
        QTest::mouseClick(button, Qt::LeftButton);
        // The search is finished once the fake prompts have received a message, waiting up to 15
        // seconds.
        QTRY_VERIFY_WITH_TIMEOUT(!messages.isEmpty(), 15000);
        QCOMPARE(messages, QStringList{QStringLiteral("画像検索終了")});
        QVERIFY(button->isEnabled());
        QCOMPARE(form.panelCount(), 1);
        QCOMPARE(form.pictureCount(), 2); // the picture that does not decode is not offered
        QVERIFY(form.findChild<QWidget *>(QStringLiteral("NewImage1")));

        const QString target = album.filePath(QStringLiteral("folder.jpg"));
        // The PNG picture saved under a ".jpg" name is written as JPEG.
        QVERIFY(form.savePictureTo(1, target));
        const QByteArray saved = vireo::test::readFile(target);
        // The saved bytes start with the JPEG start marker and decode back to the 50×50 PNG
        // picture.
        QVERIFY(saved.startsWith("\xFF\xD8"));
        QCOMPARE(QImage::fromData(saved).size(), QSize(50, 50));
        // Two answers are queued: No to the first question about replacing, Yes to the next.
        prompts.answers = {false, true};
        // folder.jpg now exists, so saving asks; No returns false and writes nothing.
        QVERIFY(!form.savePictureTo(0, target));
        QCOMPARE(prompts.asked.size(), 1);
        QCOMPARE(vireo::test::readFile(target), saved); // unchanged
        QVERIFY(form.savePictureTo(0, target));
        // Picture 0 is written byte for byte as served.
        QCOMPARE(vireo::test::readFile(target), form.pictureData(0));

        // A second search replaces the panels.
        messages.clear();
        QTest::mouseClick(button, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!messages.isEmpty(), 15000);
        // Still one panel, not two: the new results replace the old ones.
        QCOMPARE(form.panelCount(), 1);
    }

    // Enter in a field searches and leaves the window open; the search row
    // shows all its controls even at the window's smallest size.
    void enterSearchesAndTheRowStaysWhole()
    {
        vireo::test::StaticHttpServer server;
        QVERIFY(server.started());
        // An empty result list, so the search ends with no panels but still reports that it
        // finished.
        server.put(QStringLiteral("/search/album"), QByteArray("{\"data\":[],\"total\":0}"));
        net::NetworkHttpClient client;
        coverart::RequestPacer pacer;
        vireo::gui::test::FakePrompts prompts;
        TFindNetJacketForm form(client, pacer, deezerAt(server.base()), prompts);
        form.OpenSearch(QString(), QStringLiteral("Hits"), QDir::tempPath());
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        auto *album = form.findChild<QLineEdit *>(QStringLiteral("AlbumEdit"));
        album->setFocus();
        // Return in the album field starts a search at once.
        QTest::keyClick(album, Qt::Key_Return);
        QVERIFY(form.isSearching());
        QTRY_COMPARE_WITH_TIMEOUT(prompts.informed, QStringList{QStringLiteral("画像検索終了")}, 15000);
        QVERIFY(form.isVisible());
        // Enter on the keypad in the artist field searches too, giving a second closing message.
        QTest::keyClick(form.findChild<QLineEdit *>(QStringLiteral("ArtistEdit")), Qt::Key_Enter);
        QTRY_COMPARE_WITH_TIMEOUT(prompts.informed.size(), 2, 15000);
        QVERIFY(form.isVisible());

        form.resize(200, 200); // the window keeps the row's width
        QApplication::processEvents();
        QWidget *bar = form.findChild<QWidget *>(QStringLiteral("SearchBar"));
        // Every control of the search row must be visible and lie wholly inside the row.
        for (const char *name : {"ArtistEdit", "AlbumEdit", "SpTBXItem4", "CancelButton"}) {
            QWidget *w = form.findChild<QWidget *>(QLatin1String(name));
            QVERIFY2(w->isVisible() && bar->rect().contains(w->geometry()), name);
        }
        QVERIFY2(vireo::gui::test::layoutFaults(&form).isEmpty(),
                 qPrintable(vireo::gui::test::layoutFaults(&form).join(u'\n')));
    }

    // A server that is not there: the failure names the source and the
    // server in Japanese, without the request's address.
    void failureSaidInWords()
    {
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost, 0));
        const quint16 port = closed.serverPort();
        // The port was free a moment ago and now has no listener, so a connection attempt is
        // refused.
        closed.close(); // nothing listens there now
        net::NetworkHttpClient client;
        coverart::RequestPacer pacer;
        vireo::gui::test::FakePrompts prompts;
        TFindNetJacketForm form(client, pacer, deezerAt(QStringLiteral("http://127.0.0.1:%1").arg(port)), prompts);
        form.OpenSearch(QStringLiteral("ビョーク"), QStringLiteral("Homogenic 1997"), QDir::tempPath());
        form.show();
        QTest::mouseClick(form.findChild<QPushButton *>(QStringLiteral("SpTBXItem4")), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(prompts.warned.size(), 1, 15000);
        // With VIREO_LAYOUT_SHOTS set, the window is saved as a PNG for a person to look at.
        if (const QString shots = qEnvironmentVariable("VIREO_LAYOUT_SHOTS"); !shots.isEmpty())
            form.grab().save(shots + "/cover-search-failed.png");
        const QString said = prompts.warned.first();
        QVERIFY2(said.startsWith(QStringLiteral("Deezer を検索できませんでした。")), qPrintable(said));
        QVERIFY2(said.contains(QStringLiteral("127.0.0.1 に接続できません")), qPrintable(said));
        // No unfilled % placeholder and no URL in the message.
        QVERIFY2(!said.contains(u'%') && !said.contains(QStringLiteral("http")), qPrintable(said));
        QVERIFY(prompts.informed.isEmpty()); // "画像検索終了" is not said after a failure
        QVERIFY(form.isVisible());
    }

    void searchDisabledWhileRunningAndCloseCancels()
    {
        // A server that accepts and never answers.
        QTcpServer silent;
        QVERIFY(silent.listen(QHostAddress::LocalHost, 0));
        QList<QTcpSocket *> held;
        // Accepted sockets are kept open and never answered, so the request hangs until cancelled.
        connect(&silent, &QTcpServer::newConnection, this, [&] {
            while (QTcpSocket *s = silent.nextPendingConnection())
                held << s;
        });
        net::NetworkHttpClient client;
        coverart::RequestPacer pacer;
        vireo::gui::test::FakePrompts prompts;
        // Made on the heap because the test deletes it while the search is still being cancelled.
        auto *form = new TFindNetJacketForm(client, pacer,
                                            deezerAt(QStringLiteral("http://127.0.0.1:%1").arg(silent.serverPort())),
                                            prompts);
        const QStringList &messages = prompts.informed;
        form->OpenSearch(QStringLiteral("A"), QStringLiteral("B"), QDir::tempPath());
        form->show();
        auto *button = form->findChild<QPushButton *>(QStringLiteral("SpTBXItem4"));
        QTest::mouseClick(button, Qt::LeftButton);
        QVERIFY(!button->isEnabled());
        QVERIFY(form->isSearching());
        // Waits until the request has reached the server before trying to click and close.
        QTRY_COMPARE(held.size(), 1);
        QTest::mouseClick(button, Qt::LeftButton); // disabled: nothing happens
        QTest::mouseClick(form->findChild<QPushButton *>(QStringLiteral("CloseButton")), Qt::LeftButton);
        QVERIFY(!form->isSearching());
        // Closing cancels the search, and no request is left running in the client.
        QCOMPARE(client.runningCount(), 0);
        delete form;
        // Gives any late callbacks time to run; none may report a finished search.
        QTest::qWait(100);
        QVERIFY(messages.isEmpty());
    }
};

QTEST_MAIN(CoverSearchWindowTest)
#include "CoverSearchWindowTest.moc"

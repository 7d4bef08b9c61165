// The cover strip rendered offscreen: the picture and shadow at their insets,
// the selected cover drawn larger, covers found and decoded only when their
// cell is painted, a damaged JPEG showing "NO IMAGE" (logged once), a PNG
// stored under "image/jpeg", the device pixel ratio, paging, hint and menu.
#include "core/formats/ID3v2.h"
#include "core/library/EventLog.h"
#include "core/settings/MainWindowSettings.h"
#include "core/views/NodeData.h"
#include "gui/covers/CoverCache.h"
#include "gui/app/VireoMainForm.h"
#include "gui/covers/CoverStrip.h"
#include "gui/covers/CoverStripController.h"
#include "gui/fileinfo/FileInfoPanel.h"
#include "gui/shell/ElidedLabel.h"
#include "gui/shell/CoverStripWidgets.h"
#include "tests/gui/helpers/GuiFixture.h"
#include "tests/support/TestSupport.h"

#include <QBuffer>
#include <QDockWidget>
#include <QLabel>
#include <QTabBar>
#include <QTableView>
#include <QTreeView>
#include <QFile>
#include <QHelpEvent>
#include <QMenu>
#include <QSignalSpy>
#include <QToolButton>
#include <QToolTip>
#include <QtTest>

using namespace vireo;
using namespace vireo::covers;
using namespace vireo::views;

namespace {

// The two colours differ by 200 in red and 180 in green. With near()'s default tolerance of 24,
// one can never pass for the other.
const QColor kRed(220, 20, 20);
const QColor kGreen(20, 200, 40);

// Draws a solid square of one colour and encodes it in the given Qt image format at quality 95.
// Tests can then write cover files or tag pictures without fixtures on disk. The default 300×300
// is larger than any cell used here, so covers are always scaled down.
QByteArray encoded(const QColor &colour, const char *format, QSize size = QSize(300, 300))
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format, 95);
    return bytes;
}

// Compares each channel separately because JPEG at quality 95 shifts a solid colour slightly. For
// example, a decoded (215, 25, 18) is near kRed, since no channel is more than 5 away.
bool near(QRgb px, const QColor &c, int tolerance = 24)
{
    return qAbs(qRed(px) - c.red()) <= tolerance && qAbs(qGreen(px) - c.green()) <= tolerance
        && qAbs(qBlue(px) - c.blue()) <= tolerance;
}

} // namespace

// Each test builds its own CoverCache and CoverStrip over the shared album list, so cache
// statistics start from zero. installedInTheMainWindow is the one test that uses the whole main
// form instead.
class CoverStripTest : public QObject {
    Q_OBJECT

    vireo::test::TempProgramFolder m_dir;
    // Filled once in initTestCase. The tests' pixel offsets depend on this order; with 64-pixel
    // cells, column 1 (the damaged picture) starts at x = 64.
    AlbumList m_albums;

    // Creates the album folder holding a two-frame silent 01.mp3 and wraps an album node for it.
    // Cover pictures are written by the caller, so an album given none has no picture anywhere.
    AlbumEntry album(const QString &name, const QString &artist)
    {
        const QString folder = m_dir.file(name);
        QDir().mkpath(folder);
        const QString track = folder + QStringLiteral("/01.mp3");
        vireo::test::writeFile(track, vireo::test::silentMpegFrames(2));
        TreeNode node = makeAlbumNode(name, artist, folder, -1, track);
        return AlbumEntry{name, node.data};
    }
    // Reads the event log as raw UTF-16, halving the byte count to get code units. A log that
    // cannot be opened counts as zero, so a baseline can be taken before anything is written.
    int logCount(const QString &text) const
    {
        QFile f(eventLog().unicodeLogPath());
        if (!f.open(QIODevice::ReadOnly))
            return 0;
        const QByteArray raw = f.readAll();
        const QString log = QString::fromUtf16(reinterpret_cast<const char16_t *>(raw.constData()),
                                               raw.size() / 2);
        return int(log.count(text));
    }
    // Grabs only the grid and converts it to RGB32 so pixel() values compare directly with qRgb.
    // Each grab paints the grid, and painting is what triggers cover lookups.
    QImage shot(CoverStrip &strip) { return strip.grid()->grab().toImage().convertToFormat(QImage::Format_RGB32); }

private slots:
    // Logging goes into the temporary folder so that logCount can find the line written for the
    // damaged picture.
    void initTestCase()
    {
        eventLog().setFolder(m_dir.path());
        setLoggingEnabled(true);
        // 0: album-named JPEG; 1: damaged folder.jpg; 2: nothing at all;
        // 3: a PNG in the tag stored as "image/jpeg"; 4..9: red folder.jpg each.
        m_albums.push_back(album(QStringLiteral("Red"), QStringLiteral("A")));
        // This picture is named after the album rather than folder.jpg. The red cell 0 in
        // picturesSitAtTheirInsets shows that it is still found.
        vireo::test::writeFile(m_dir.file(QStringLiteral("Red/Red.jpg")), encoded(kRed, "JPG"));
        m_albums.push_back(album(QStringLiteral("Broken"), QStringLiteral("A")));
        // A real JPEG cut short inside its header tables.
        vireo::test::writeFile(m_dir.file(QStringLiteral("Broken/folder.jpg")), encoded(kRed, "JPG").left(120));
        m_albums.push_back(album(QStringLiteral("Plain"), QStringLiteral("B")));
        m_albums.push_back(album(QStringLiteral("Tagged"), QStringLiteral("C")));
        // The green PNG goes into the track's ID3v2 tag with a JPEG MIME type. If SaveTag fails,
        // the whole test case stops here.
        TID3v2 tag;
        tag.Picture().MimeType = QStringLiteral("image/jpeg");
        tag.Picture().ImageData = encoded(kGreen, "PNG", QSize(40, 30));
        QVERIFY(tag.SaveTag(m_dir.file(QStringLiteral("Tagged/01.mp3"))));
        // Six more albums, indexes 4 to 9, give enough columns to scroll, page and overflow a
        // small cache.
        for (int i = 4; i < 10; ++i) {
            const QString name = QStringLiteral("More%1").arg(i);
            m_albums.push_back(album(name, QStringLiteral("D")));
            vireo::test::writeFile(m_dir.file(name + QStringLiteral("/folder.jpg")), encoded(kRed, "JPG"));
        }
    }

    void picturesSitAtTheirInsets()
    {
        CoverCache cache;
        CoverStrip strip(cache);
        strip.setSizeStep(2);
        strip.resize(128 * 5 + 60, 128);
        strip.SetCovers(m_albums);
        const QImage img = shot(strip);
        // With size step 2 the cells are 128 pixels square, and the offsets below are computed
        // from that.
        QCOMPARE(strip.cellSide(), 128);
        // Unselected: the cover is inset by 12 on every side.
        QCOMPARE(QColor(img.pixel(11, 11)), QColor(Qt::black));
        // An inset of 12 leaves the picture from 12 to 128 − 12 − 1 = 115 on each axis, so pixel
        // 11 is background.
        QVERIFY(near(img.pixel(12, 12), kRed));
        QVERIFY(near(img.pixel(115, 115), kRed));
        // The grey shadow shows two pixels right of and below the cover.
        QCOMPARE(img.pixel(116, 60), qRgb(0x80, 0x80, 0x80));
        QCOMPARE(img.pixel(117, 60), qRgb(0x80, 0x80, 0x80));
        QCOMPARE(QColor(img.pixel(118, 60)), QColor(Qt::black));
        QCOMPARE(img.pixel(60, 117), qRgb(0x80, 0x80, 0x80));
        QCOMPARE(QColor(img.pixel(14, 116)), QColor(Qt::black)); // the shadow starts 3 pixels in
        QCOMPARE(img.pixel(15, 116), qRgb(0x80, 0x80, 0x80));

        // Selected: inset by 3, so it is drawn larger.
        strip.SelectCover(0, 0);
        // At an inset of 3, the picture spans 3 to 124 and its shadow covers 125 and 126, leaving
        // 127 black.
        const QImage sel = shot(strip);
        QCOMPARE(QColor(sel.pixel(2, 2)), QColor(Qt::black));
        QVERIFY(near(sel.pixel(3, 3), kRed));
        QVERIFY(near(sel.pixel(124, 124), kRed));
        QCOMPARE(sel.pixel(125, 60), qRgb(0x80, 0x80, 0x80));
        QCOMPARE(QColor(sel.pixel(127, 60)), QColor(Qt::black));
    }

    void damagedAndMislabelledPictures()
    {
        CoverCache cache;
        CoverStrip strip(cache);
        // No size step is set here; the offsets below assume 64-pixel cells.
        strip.resize(64 * 5 + 60, 64);
        strip.SetCovers(m_albums);
        const int before = logCount(QStringLiteral("Broken/folder.jpg"));
        // The repaint draws the damaged cell a second time. The log count of exactly one then
        // shows the failure is not logged again.
        QImage img = shot(strip);
        strip.grid()->repaint();
        img = shot(strip);
        // The damaged picture: no cover, "NO IMAGE" and the album name in white.
        const QRect p = coverPictureRect(64, false).translated(64, 0);
        int white = 0;
        for (int y = p.top(); y <= p.bottom(); ++y)
            for (int x = p.left(); x <= p.right(); ++x)
                white += QColor(img.pixel(x, y)).lightness() > 200;
        QVERIFY2(white > 10, "NO IMAGE is drawn");
        // The centre of cell 1 is not red, even though the truncated bytes came from a red JPEG.
        QVERIFY(!near(img.pixel(64 + 32, 32), kRed));
        QCOMPARE(logCount(QStringLiteral("Broken/folder.jpg")) - before, 1); // logged once
        // Plain, which has no picture at all, does not count as a failure. Only the damaged file
        // does.
        QCOMPARE(cache.stats().failures, 1);
        // A PNG in the tag under "image/jpeg" is decoded by its content.
        QVERIFY(near(img.pixel(3 * 64 + 32, 32), kGreen));
        // No cover: the grey shadow square on black, the album name, no picture.
        QCOMPARE(QColor(img.pixel(2 * 64 + 2, 2)), QColor(Qt::black));
        // Column 2 is Plain: its corner stays black, and its middle column shows the grey shadow
        // square.
        QCOMPARE(img.pixel(2 * 64 + 32, 20), qRgb(0x80, 0x80, 0x80));
    }

    void coversAreFoundOnlyWhenPaintedAndReadOnce()
    {
        CoverCache cache;
        CoverStrip strip(cache);
        strip.SetCovers(m_albums);
        // SetCovers alone triggers no lookups; they begin only when cells are painted.
        QCOMPARE(cache.stats().lookups, 0);
        strip.resize(60 + 64 * 2, 64); // the grid shows two cells and a bit
        shot(strip);
        const qint64 looked = cache.stats().lookups;
        // Two whole cells and part of a third are painted, hence two or three lookups.
        QVERIFY(looked >= 2 && looked <= 3);
        const qint64 reads = cache.stats().reads;
        for (int i = 0; i < 5; ++i)
            shot(strip);
        // Five more paints of the same cells read no file again.
        QCOMPARE(cache.stats().reads, reads);
        strip.scrollToColumn(6);
        shot(strip);
        QVERIFY(cache.stats().lookups > looked);
        // After scrolling, column 6 was painted and cached. Column 5 lies before the first visible
        // column, so it was never looked up.
        QVERIFY(cache.isCached(*m_albums[6].data, QSize(64, 64)));
        QVERIFY(!cache.isCached(*m_albums[5].data, QSize(64, 64)));
    }

    void aCoverSavedLaterShowsAfterTheFolderIsForgotten()
    {
        CoverCache cache;
        CoverStrip strip(cache);
        strip.resize(64 * 5 + 60, 64);
        AlbumList two{album(QStringLiteral("Later"), QStringLiteral("E")), m_albums[0]};
        strip.SetCovers(two);
        // The negative lookup for Later is kept, so the file written next stays hidden until its
        // folder is invalidated.
        QVERIFY(!near(shot(strip).pixel(32, 32), kRed)); // no cover yet
        vireo::test::writeFile(m_dir.file(QStringLiteral("Later/folder.jpg")), encoded(kRed, "JPG"));
        QVERIFY(!near(shot(strip).pixel(32, 32), kRed)); // the lookup is remembered
        const qint64 reads = cache.stats().reads;
        cache.invalidateFolder(two[0].data->Folder);
        QVERIFY(near(shot(strip).pixel(32, 32), kRed));
        // Exactly one read: only the forgotten folder is looked up again.
        QCOMPARE(cache.stats().reads, reads + 1); // the other album stays cached
        QVERIFY(cache.isCached(*two[1].data, QSize(64, 64)));
    }

    void highDensityDrawsAtThePixelRatio()
    {
        CoverCache cache;
        CoverStrip strip(cache);
        strip.resize(60 + 64 * 3, 64);
        strip.SetCovers(m_albums);
        // A target at twice the grid's size with ratio 2. The 64-pixel logical cells become 128
        // device pixels, so the expected offsets match the 128-pixel case above.
        QImage target(strip.grid()->size() * 2, QImage::Format_RGB32);
        target.setDevicePixelRatio(2.0);
        target.fill(Qt::white);
        strip.grid()->render(&target);
        // Decoded at 128 × 128 device pixels, drawn with the insets doubled.
        QVERIFY(cache.isCached(*m_albums[0].data, QSize(128, 128)));
        QVERIFY(!cache.isCached(*m_albums[0].data, QSize(64, 64)));
        QCOMPARE(QColor(target.pixel(11, 11)), QColor(Qt::black));
        QVERIFY(near(target.pixel(12, 12), kRed));
        QVERIFY(near(target.pixel(115, 115), kRed));
        QCOMPARE(target.pixel(117, 60), qRgb(0x80, 0x80, 0x80));
    }

    void clicksAndButtonsOpenAlbums()
    {
        CoverCache cache;
        CoverStrip strip(cache);
        strip.resize(60 + 64 * 3, 64);
        strip.show();
        QVERIFY(QTest::qWaitForWindowExposed(&strip));
        strip.SetCovers(m_albums);
        QSignalSpy open(&strip, &CoverStrip::OpenCoverAlbum);
        // x = 138 falls in cell 2 (pixels 128 to 191), so the click opens album 2 and also selects
        // it.
        QTest::mouseClick(strip.grid(), Qt::LeftButton, {}, QPoint(64 * 2 + 10, 10));
        QCOMPARE(open.count(), 1);
        QCOMPARE(open.takeFirst().at(0).toInt(), 2);
        QCOMPARE(strip.selectedColumn(), 2);

        strip.SelectCover(0, 0);
        strip.previousButton()->click(); // "<" on the first cell changes nothing
        QCOMPARE(open.count(), 0);
        QCOMPARE(strip.selectedColumn(), 0);
        strip.SelectCover(0, int(m_albums.size()) - 1);
        // Selecting the last column scrolls so that the last fullyVisible columns are shown. If
        // three were fully visible among ten albums, column 7 would come first.
        QCOMPARE(strip.firstVisibleColumn(), int(m_albums.size()) - strip.view().fullyVisible);
        strip.nextButton()->click(); // ">" on the last one neither
        QCOMPARE(open.count(), 0);
        // Stepping back from the last album, index 9, opens index 8.
        strip.previousButton()->click();
        QCOMPARE(open.count(), 1);
        QCOMPARE(open.takeFirst().at(0).toInt(), int(m_albums.size()) - 2);
    }

    void hintNamesAlbumAndArtist()
    {
        CoverCache cache;
        CoverStrip strip(cache);
        strip.resize(60 + 64 * 3, 64);
        strip.show();
        QVERIFY(QTest::qWaitForWindowExposed(&strip));
        strip.SetCovers(m_albums);
        // Point (69, 5) lies in column 1, the Broken album by artist A. Its hint is the name, a
        // newline, then the artist.
        const QPoint at(64 + 5, 5);
        QHelpEvent help(QEvent::ToolTip, at, strip.grid()->mapToGlobal(at));
        QApplication::sendEvent(strip.grid(), &help);
        QCOMPARE(QToolTip::text(), QStringLiteral("Broken\nA"));
        QToolTip::hideText();
    }

    void menuSizesAndCaptions()
    {
        CoverCache cache;
        CoverStrip strip(cache);
        strip.resize(60 + 192 * 2, 64);
        strip.SetCovers(m_albums);
        QStringList texts;
        for (QAction *a : strip.popupMenu()->actions())
            if (!a->isSeparator())
                texts << a->text();
        QCOMPARE(texts, (QStringList{QStringLiteral("画像検索（amazon)"), QStringLiteral("表示サイズ（小）"),
                                     QStringLiteral("表示サイズ（中）"), QStringLiteral("表示サイズ（大）"),
                                     QStringLiteral("アルバム名表示"), QStringLiteral("閉じる")}));
        // actions() counts separators, which the text list above skipped. Here index 4 is the
        // large size and index 5 the album-name toggle.
        strip.popupMenu()->actions().at(4)->trigger(); // 表示サイズ（大）
        QCOMPARE(strip.sizeStep(), 3);
        // Choosing the large size resizes the strip and its grid to one 192-pixel cell in height.
        QCOMPARE(strip.height(), 192);
        QCOMPARE(strip.grid()->height(), 192);

        // Album names on the covers: white text over the red picture near the caption.
        const QImage plain = shot(strip);
        strip.setShowAlbumNames(true);
        const QImage named = shot(strip);
        // Compares up to 20 rows from the caption position, clipped to the cell, and x below 80.
        // More than 20 changed pixels means the name was drawn.
        const QPoint cap = coverCaptionPosition(192, strip.captionFontHeight());
        int changed = 0;
        for (int y = cap.y(); y < std::min(192, cap.y() + 20); ++y)
            for (int x = cap.x(); x < 80; ++x)
                changed += plain.pixel(x, y) != named.pixel(x, y);
        QVERIFY(changed > 20);
        // JKListSize and JKListAlbumname.
        MainWindowSettings s;
        strip.collectSettings(s);
        QCOMPARE(s.coverListSize, 3);
        QVERIFY(s.coverListAlbumNames);
        s.coverListSize = 0; // a hand-edited 0 is the small strip
        s.coverListAlbumNames = false;
        strip.applySettings(s);
        // Applying 0 gives 64-pixel cells and clears the toggle's check mark along with the
        // setting.
        QCOMPARE(strip.cellSide(), 64);
        QVERIFY(!strip.showAlbumNames());
        QVERIFY(!strip.popupMenu()->actions().at(5)->isChecked());
        QSignalSpy search(&strip, &CoverStrip::coverSearchRequested);
        // The search request carries the selected column, 1 here.
        strip.SelectCover(0, 1);
        strip.searchAction()->trigger();
        QCOMPARE(search.count(), 1);
        QCOMPARE(search.at(0).at(0).toInt(), 1);
    }

    void cacheStaysWithinItsBudget()
    {
        // The budget is 3 × 64 × 64 × 4 = 49152 bytes, three small RGB32 covers. Painting two or
        // three cells per scroll across ten columns forces evictions, yet bytes must stay within
        // the budget after every paint.
        CoverCache cache(3 * 64 * 64 * 4); // room for three small covers
        CoverStrip strip(cache);
        strip.resize(60 + 64 * 2, 64);
        strip.SetCovers(m_albums);
        for (int first = 0; first < int(m_albums.size()); ++first) {
            strip.scrollToColumn(first);
            shot(strip);
            QVERIFY(cache.stats().bytes <= cache.budget());
        }
        QVERIFY(cache.stats().evictions > 0);
    }

    void installedInTheMainWindow()
    {
        gui::test::GuiFixture fx;
        // The cover is written before the form starts, so the strip finds it for Alpha's second
        // album.
        vireo::test::writeFile(fx.musicFolder() + QStringLiteral("/Alpha/Second/folder.jpg"), encoded(kRed, "JPG"));
        gui::TVireoMainForm &form = fx.start();
        CoverStrip &strip = form.covers().strip();
        QVERIFY(form.coverStrip().JacketListWindow->isVisibleTo(&form)); // JKListVisible defaults to shown
        QTreeView *tree = form.treePanel().TreeView_Artist;
        // Row 1 of the artist tree is Alpha; only the first five characters are compared.
        const QModelIndex alpha = tree->model()->index(1, 0);
        QCOMPARE(alpha.data().toString().left(5), QStringLiteral("Alpha"));
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualRect(alpha).center());
        QCOMPARE(int(strip.covers().size()), 2);
        QCOMPARE(strip.covers()[1].Name, QStringLiteral("Second"));
        // The second cover opens the second album tab (tab 0 is "全曲").
        emit strip.OpenCoverAlbum(1);
        QCOMPARE(form.trackArea().TabControl1->currentIndex(), 2);
        // The file information page follows the selected track.
        QTableView *list = form.trackArea().ListView_MAIN;
        QVERIFY(list->model()->rowCount() > 0);
        // Making row 0 current is what moves the file information page onto that track.
        list->setCurrentIndex(list->model()->index(0, 0));
        QVERIFY(form.fileInfoPanel().fileNameLabel()->fullText().endsWith(QStringLiteral(".mp3")));
        // "カバーアートリスト" shows and hides the strip window.
        form.menus().coverArtList->trigger();
        // The strip starts shown, so one trigger hides it.
        QVERIFY(!form.coverStrip().JacketListWindow->isVisibleTo(&form));
    }
};

// QTEST_MAIN creates the application and runs the private slots in order, with initTestCase first.
// Every test depends on that for m_albums.
QTEST_MAIN(CoverStripTest)
#include "CoverStripTest.moc"

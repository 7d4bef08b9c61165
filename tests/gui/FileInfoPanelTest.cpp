// The file information page over real MP3 files: the stream boxes, the tag
// grid and its buttons, the artwork (a JPEG, a PNG stored as "image/jpeg",
// a damaged JPEG showing "NO IMAGE" and logged once), missing and unreadable files.
#include "core/formats/ID3v2.h"
#include "core/library/EventLog.h"
#include "core/library/TrackRecord.h"
#include "core/settings/MainWindowSettings.h"
#include "gui/fileinfo/ArtworkView.h"
#include "gui/fileinfo/FileInfoController.h"
#include "gui/fileinfo/FileInfoPanel.h"
#include "gui/shell/ElidedLabel.h"
#include "tests/support/TestSupport.h"

#include <QBuffer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTableWidget>
#include <QToolButton>
#include <QtTest>

using namespace vireo;
using namespace vireo::fileinfo;
using namespace vireo::views;

namespace {

// Paints a solid image of the given size and colour and encodes it in memory in the given Qt image
// format at quality 95. This gives real picture bytes without writing an image file.
QByteArray encoded(const QColor &colour, const char *format, QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format, 95);
    return bytes;
}

} // namespace

class FileInfoPanelTest : public QObject {
    Q_OBJECT

    vireo::test::TempProgramFolder m_dir;

    // A real stream with an ID3v2 tag holding the picture (none when empty).
    QString mp3(const char *name, const QByteArray &picture, const QString &mime)
    {
        const QString path = m_dir.file(QString::fromLatin1(name));
        // The 3000 silent frames fix the stream's length, and the duration box checked below
        // depends on that count.
        vireo::test::writeFile(path, vireo::test::silentMpegFrames(3000));
        TID3v2 tag;
        tag.setTitle(QStringLiteral("題名"));
        // An empty picture leaves the tag without artwork, which is how
        // v1OnlyTrackLeavesV2Disabled gets the NO IMAGE label.
        if (!picture.isEmpty()) {
            // The MIME type is stored exactly as given, so a PNG labelled image/jpeg can show that
            // the panel decodes by the bytes.
            tag.Picture().MimeType = mime;
            tag.Picture().ImageData = picture;
        }
        // qFatal aborts the whole run, since every later check would be meaningless on an untagged
        // file.
        if (!tag.SaveTag(path))
            qFatal("cannot tag %s", name);
        return path;
    }
    // Builds the list entry the controller shows, with the v1 and v2 records set in memory. The
    // composer checked in the grid exists only here and not in the file's tag, so the grid reads
    // these records.
    static TID3ListItem track(const QString &path, bool v1, bool v2)
    {
        TID3ListItem t(path, 0);
        // Marked as existing from the start; missingAndUnreadableFiles checks that the controller
        // clears this for a file that is not there.
        t.Exists = true;
        if (v1) {
            TID3v1Record r;
            r.Title = "Old title";
            // \xF6 is a single Latin-1 byte, which the grid must show as ö with "Latin-1" in its
            // third column.
            r.Artist = QByteArrayView("Mot\xF6rhead");
            // Genre 255 is expected to leave its grid cell empty.
            r.Genre = 255;
            t.SetV1(r);
        }
        if (v2) {
            TID3v2Record r;
            r.Title = QStringLiteral("題名");
            // The readings fill the grid's third column: here UTF-16 for the title, while
            // TagCodePage for the composer is expected to show as Shift-JIS.
            r.readings[size_t(V2Text::Title)] = TextReading::Utf16;
            r.setComposer(QStringLiteral("作曲"));
            r.readings[size_t(V2Text::Composer)] = TextReading::TagCodePage;
            t.SetV2(r);
        }
        return t;
    }
    // Counts occurrences of text in the UTF-16 event log. A missing log counts as 0, and the
    // division by 2 drops an odd trailing byte.
    int logCount(const QString &text) const
    {
        QFile f(eventLog().unicodeLogPath());
        if (!f.open(QIODevice::ReadOnly))
            return 0;
        const QByteArray raw = f.readAll();
        return int(QString::fromUtf16(reinterpret_cast<const char16_t *>(raw.constData()), raw.size() / 2)
                       .count(text));
    }
    // Grabs the artwork window as rendered and samples its middle pixel, so colour checks see what
    // is drawn rather than the stored image.
    static QRgb artworkCentre(FileInfoPanel &panel)
    {
        const QImage img = panel.artworkWindow()->grab().toImage();
        return img.pixel(img.width() / 2, img.height() / 2);
    }

private slots:
    void initTestCase()
    {
        // Logging goes into the temporary folder, so logCount reads only the entries written by
        // this run.
        eventLog().setFolder(m_dir.path());
        setLoggingEnabled(true);
    }

    void bothTagsEndInTheV2ViewWithTheStream()
    {
        FileInfoPanel panel;
        panel.resize(900, 230);
        FileInfoController c(panel);
        TID3ListItem t = track(mp3("both.mp3", encoded(Qt::blue, "JPG", QSize(400, 200)),
                                   QStringLiteral("image/jpeg")), true, true);
        c.showTrack(&t);
        QCOMPARE(panel.fileNameLabel()->fullText(), t.FileName);
        QVERIFY(panel.v1Button()->isEnabled() && panel.v2Button()->isEnabled());
        QVERIFY(panel.v2Button()->isChecked());
        // Twelve v2 rows, with the composer last at row 11.
        QCOMPARE(panel.grid()->rowCount(), 12);
        QCOMPARE(panel.grid()->item(11, 0)->text(), QStringLiteral("作曲者"));
        QCOMPARE(panel.grid()->item(11, 1)->text(), QStringLiteral("作曲"));
        // How each text was read, in the third column.
        QCOMPARE(panel.grid()->columnCount(), 3);
        QCOMPARE(panel.grid()->item(0, 2)->text(), QStringLiteral("UTF-16"));
        QCOMPARE(panel.grid()->item(11, 2)->text(), QStringLiteral("Shift-JIS"));
        // Row 1 has no reading set in the record, so its third cell stays empty.
        QCOMPARE(panel.grid()->item(1, 2)->text(), QString());
        QCOMPARE(panel.streamBox(BitRateBox)->text(), QStringLiteral("CBR 128 kbit/s"));
        QCOMPARE(panel.streamBox(SampleRateBox)->text(), QStringLiteral("44.1 KHz"));
        // At 1152 samples a frame and 44.1 kHz, 3000 frames last about 78.4 s, which is shown as
        // 1分18秒.
        QCOMPARE(panel.streamBox(DurationBox)->text(), QStringLiteral("1分18秒"));
        QVERIFY(panel.noImageLabel()->isHidden());
        const QColor centre(artworkCentre(panel));
        // JPEG compression may shift the colour slightly, so the check uses ranges rather than
        // exact values.
        QVERIFY2(centre.blue() > 200 && centre.red() < 40, qPrintable(centre.name()));
        // Kept proportions: 400 × 200 in a 199-wide area is 199 × 99 or so.
        QVERIFY(qAbs(panel.artwork()->image().height() * 2 - panel.artwork()->image().width()) <= 2);

        // Clicking v1 switches the grid to the seven v1 fields of the same track without showing
        // it again.
        panel.v1Button()->click();
        QVERIFY(panel.v1Button()->isChecked() && !panel.v2Button()->isChecked());
        QCOMPARE(panel.grid()->rowCount(), 7);
        QCOMPARE(panel.grid()->item(0, 1)->text(), QStringLiteral("Old title"));
        QCOMPARE(panel.grid()->item(5, 1)->text(), QString()); // genre 255
        QCOMPARE(panel.grid()->item(1, 1)->text(), QStringLiteral("Motörhead"));
        QCOMPARE(panel.grid()->item(1, 2)->text(), QStringLiteral("Latin-1"));
    }

    void v1OnlyTrackLeavesV2Disabled()
    {
        FileInfoPanel panel;
        FileInfoController c(panel);
        TID3ListItem t = track(mp3("v1.mp3", {}, {}), true, false);
        c.showTrack(&t);
        QVERIFY(!panel.v2Button()->isEnabled());
        QVERIFY(panel.v1Button()->isChecked());
        QCOMPARE(panel.grid()->rowCount(), 7);
        QVERIFY(!panel.noImageLabel()->isHidden());
    }

    void pictureDecodedByContentAndDamagedShowsNoImage()
    {
        FileInfoPanel panel;
        panel.resize(900, 230);
        FileInfoController c(panel);
        TID3ListItem png = track(mp3("png.mp3", encoded(Qt::green, "PNG", QSize(50, 50)),
                                     QStringLiteral("image/jpeg")), false, true);
        c.showTrack(&png);
        QVERIFY(panel.noImageLabel()->isHidden());
        QVERIFY(QColor(artworkCentre(panel)).green() > 200);

        // Keeping only the first 120 bytes leaves a JPEG header with its image data cut off, so
        // decoding fails.
        const QByteArray damaged = encoded(Qt::red, "JPG", QSize(64, 64)).left(120);
        TID3ListItem bad = track(mp3("bad.mp3", damaged, QStringLiteral("image/jpeg")), false, true);
        // The count is taken before showing, because earlier tests write to the same log.
        const int before = logCount(QStringLiteral("bad.mp3"));
        c.showTrack(&bad);
        // The track is shown twice on purpose: the damage must be logged once, not once per
        // display.
        c.showTrack(&bad);
        QVERIFY(!panel.noImageLabel()->isHidden());
        QVERIFY(panel.artwork()->image().isNull()); // not the previous track's picture
        QCOMPARE(panel.streamBox(BitRateBox)->text(), QStringLiteral("CBR 128 kbit/s")); // the boxes still filled
        QCOMPARE(logCount(QStringLiteral("bad.mp3")) - before, 1);
    }

    void missingAndUnreadableFiles()
    {
        FileInfoPanel panel;
        FileInfoController c(panel);
        // Both spies run for the whole test, so the counts below cover the good, the vanished and
        // the tiny file.
        QSignalSpy cannot(&c, &FileInfoController::cannotRead);
        QSignalSpy exists(&c, &FileInfoController::existsChanged);
        TID3ListItem good = track(mp3("good.mp3", encoded(Qt::blue, "JPG", QSize(20, 20)),
                                      QStringLiteral("image/jpeg")), false, true);
        // A good track is shown first, so the checks after the vanished one prove that its rows,
        // boxes and picture were cleared.
        c.showTrack(&good);
        // gone.mp3 is never written, yet the entry claims Exists until the controller looks.
        TID3ListItem gone = track(m_dir.file(QStringLiteral("gone.mp3")), false, false);
        c.showTrack(&gone);
        QVERIFY(!gone.Exists);
        QCOMPARE(exists.count(), 1);
        QCOMPARE(cannot.count(), 0); // no message for a vanished file
        QVERIFY(panel.streamBox(FileSizeBox)->text().isEmpty());
        QVERIFY(!panel.noImageLabel()->isHidden());
        QCOMPARE(panel.grid()->rowCount(), 0); // no tags: not the previous track's rows
        QVERIFY(!panel.v1Button()->isEnabled() && !panel.v2Button()->isEnabled());

        const QString tiny = m_dir.file(QStringLiteral("tiny.mp3"));
        // 100 bytes of 'x' exist on disk but hold no readable stream, which must raise cannotRead
        // with the full path.
        vireo::test::writeFile(tiny, QByteArray(100, 'x'));
        TID3ListItem t = track(tiny, false, false);
        c.showTrack(&t);
        QCOMPARE(cannot.count(), 1);
        QCOMPARE(cannot.at(0).at(0).toString(), QStringLiteral("Can not read data from the file: ") + tiny);
    }

    void artworkToggle()
    {
        FileInfoPanel panel;
        panel.resize(1000, 220);
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        QCOMPARE(panel.artworkAction()->text(), QStringLiteral("アートワーク表示"));
        QVERIFY(panel.artworkWindow()->isVisible());
        // Its design width where there is room; a narrow panel takes some of it.
        QCOMPARE(panel.artworkWindow()->width(), 199);
        // The minimum size hint's width forces the narrowest layout, and QTRY waits for the
        // relayout to land.
        panel.resize(panel.minimumSizeHint().width(), 220);
        QTRY_VERIFY(panel.artworkWindow()->width() < 199);
        // Even when squeezed, the artwork area stays at least as wide as the NO IMAGE label wants.
        QVERIFY(panel.artworkWindow()->width() >= panel.findChild<QLabel *>("NoImageLabel")->sizeHint().width());
        // Triggering the action hides the window, and collectSettings must then report that by
        // clearing artworkVisible, even though it was preset to true.
        panel.artworkAction()->trigger();
        QVERIFY(!panel.artworkWindow()->isVisible());
        MainWindowSettings s;
        s.artworkVisible = true;
        panel.collectSettings(s);
        QVERIFY(!s.artworkVisible); // JacketShow
        // applySettings works the other way: a true setting shows the window again and checks the
        // action.
        s.artworkVisible = true;
        panel.applySettings(s);
        QVERIFY(panel.artworkWindow()->isVisible());
        QVERIFY(panel.artworkAction()->isChecked());
    }
};

QTEST_MAIN(FileInfoPanelTest)
#include "FileInfoPanelTest.moc"

// The bulk tag editor window over three real files: what it collects, the
// boxes that follow "ID3v2有効", and a save with a per-row track number; a
// damaged tag replaced when the user agrees.
#include "gui/editing/BulkEditDialog.h"
#include "core/editing/TagEdits.h"
#include "core/editing/UndoJournal.h"
#include "core/formats/ID3v2.h"
#include "core/library/LibraryStore.h"
#include "core/platform/FileAccess.h"
#include "tests/core/library/LibraryTestUtil.h"
#include "tests/gui/helpers/FakePrompts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

using namespace vireo;
using namespace vireo::gui::editing;

// QtTest runs init before each private slot, so each test gets a fresh program folder, store and
// undo journal over three newly written files.
class BulkEditDialogTest : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TempProgramFolder> home;
    std::unique_ptr<TID3TagUseful> store;
    std::unique_ptr<vireo::editing::UndoJournal> journal;
    QList<TID3ListItem *> tracks;
    QStringList paths;
    gui::test::FakePrompts prompts; // answers Yes

private slots:
    void init()
    {
        home = std::make_unique<test::TempProgramFolder>();
        store = std::make_unique<TID3TagUseful>(home->file(QStringLiteral("vireo")));
        // The store writes nothing back to its cache files when destroyed between tests.
        store->setSaveCachesOnDestroy(false);
        journal = std::make_unique<vireo::editing::UndoJournal>(home->file(QStringLiteral("undo")));
        tracks.clear();
        paths.clear();
        // Files 0 and 2 share an artist and 1 differs, so the artist box opens mixed.
        const char *artists[] = {"Alpha", "Beta", "Alpha"};
        for (int i = 0; i < 3; ++i) {
            const QString p = home->file(QStringLiteral("%1.mp3").arg(i));
            test::writeFile(p, test::mp3File(test::id3v23Tag({{"TIT2", QStringLiteral("T%1").arg(i)},
                                                                {"TPE1", QString::fromLatin1(artists[i])}}),
                                             test::id3v1Block({"T", artists[i], "", "", "", 0, 255})));
            const FileStat st = statFile(p);
            // FindOrRead takes the file's date and size, which later tests change to force or
            // avoid a reread.
            tracks.append(store->FindOrRead(p, st.dosDate, st.size));
            paths.append(p);
        }
    }

    void collectsTheTracks()
    {
        TID3AllSetDlg dlg(*store, journal.get(), prompts);
        dlg.load(tracks);
        QCOMPARE(dlg.windowTitle(), QStringLiteral("ID3TAG一括設定"));
        // Two artists: the box says the tracks differ, and lists both.
        QCOMPARE(dlg.ArtistComb->count(), 3);
        QCOMPARE(dlg.ArtistComb->currentText(), QStringLiteral("(複数の値)"));
        QCOMPARE(dlg.ArtistComb->itemText(1), QStringLiteral("Alpha"));
        QCOMPARE(dlg.StringGrid_v1->rowCount(), 3);
        QCOMPARE(dlg.StringGrid_v2->columnCount(), 9);
        // Column 0 of each grid row shows the file path and cannot be edited.
        QCOMPARE(dlg.StringGrid_v1->item(1, 0)->text(), paths[1]);
        QVERIFY(!(dlg.StringGrid_v1->item(1, 0)->flags() & Qt::ItemIsEditable));
        QVERIFY(dlg.ID3v1Chk->isChecked());
        QVERIFY(dlg.ID3v2Chk->isChecked());
        QVERIFY(dlg.Chk_Composer->isChecked());
        // Clearing ID3v2 clears the boxes of fields only ID3v2 holds (composer, encoder, album
        // artist, disc) but leaves title; checking it again restores them.
        dlg.ID3v2Chk->setChecked(false);
        QVERIFY(!dlg.Chk_Composer->isChecked());
        QVERIFY(!dlg.Chk_Encode->isChecked());
        QVERIFY(dlg.Chk_Title->isChecked());
        QVERIFY(!dlg.chkAlbumArtist->isChecked());
        QVERIFY(!dlg.chkDisc->isChecked());
        dlg.ID3v2Chk->setChecked(true);
        QVERIFY(dlg.Chk_URL->isChecked());
        QVERIFY(dlg.chkDisc->isChecked());
        QCOMPARE(dlg.GenreComb->itemText(0), QString());
    }

    void savesArtistAndPerRowTrack()
    {
        TID3AllSetDlg dlg(*store, journal.get(), prompts);
        dlg.load(tracks);
        dlg.show();
        dlg.ArtistComb->setCurrentText(QStringLiteral("Gamma"));
        // With title unchecked the titles stay as they were, T1 for the second file.
        dlg.Chk_Title->setChecked(false);
        // Track 300 fits ID3v2's 16-bit field but not ID3v1's 8 bits: 300 - 256 gives the stored
        // 44.
        dlg.StringGrid_v1->item(0, 1)->setText(QStringLiteral("300"));
        dlg.StringGrid_v2->item(0, 1)->setText(QStringLiteral("300"));
        QTest::mouseClick(dlg.Btn_Set, Qt::LeftButton);
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        QVERIFY(dlg.outcome().ok());
        QCOMPARE(dlg.confirmedArtist(), QStringLiteral("Gamma"));
        for (const QString &p : paths)
            QCOMPARE(store->findTrack(p)->V2.Artist, QStringLiteral("Gamma"));
        QCOMPARE(int(store->findTrack(paths[0])->V1.Track), 44);
        QCOMPARE(int(store->findTrack(paths[0])->V2.TrackNumber), 300);
        QCOMPARE(store->findTrack(paths[1])->V2.Title, QStringLiteral("T1"));
        // The progress bar is hidden again once the save is done.
        QVERIFY(!dlg.ProgressBar1->isVisible());
    }

    // A file whose tag states a size past the end of the file: the others
    // are saved, then the window asks once whether to replace the damaged
    // tags; "Yes" writes that file too, with a single tag.
    void damagedTagsAreReplacedWhenTheUserAgrees()
    {
        QByteArray tag = test::id3v23Tag({{"TIT2", QStringLiteral("Cut")}, {"TPE1", QStringLiteral("Alpha")}});
        const QByteArray audio = test::silentMpegFrames(8);
        // The stated size passes the end of the file by 5000 bytes; bytes 6 to 9 of an ID3v2
        // header hold it as four 7-bit groups, most significant first.
        const int stated = int(tag.size() + audio.size()) + 5000;
        for (int i = 0; i < 4; ++i)
            tag[6 + i] = char((stated >> (21 - 7 * i)) & 0x7F);
        test::writeFile(paths[2], tag + audio);
        const FileStat st = statFile(paths[2]);
        // The cached entry is dropped so the damaged file is read again.
        store->DeleteFromCache(paths[2]);
        tracks[2] = store->FindOrRead(paths[2], st.dosDate, st.size);
        // prompts lives as long as the test object, across all tests, so earlier questions are
        // cleared before counting.
        prompts.asked.clear();
        TID3AllSetDlg dlg(*store, journal.get(), prompts);
        dlg.load(tracks);
        dlg.show();
        dlg.ArtistComb->setCurrentText(QStringLiteral("Gamma"));
        QTest::mouseClick(dlg.Btn_Set, Qt::LeftButton);
        QCOMPARE(prompts.asked.size(), 1);
        QVERIFY(prompts.asked.first().contains(paths[2]));
        QVERIFY(dlg.outcome().ok());
        for (const QString &p : paths)
            QCOMPARE(store->findTrack(p)->V2.Artist, QStringLiteral("Gamma"));
        const QByteArray repaired = test::readFile(paths[2]);
        // The repaired file ends with the audio unchanged, holds a single tag, and keeps the
        // original title.
        QVERIFY(repaired.endsWith(audio));
        QCOMPARE(repaired.count("ID3"), 1);
        QCOMPARE(store->findTrack(paths[2])->V2.Title, QStringLiteral("Cut"));
    }

    void aBoxIsWrittenOnlyOnceTheUserChangedIt()
    {
        TID3AllSetDlg dlg(*store, journal.get(), prompts);
        dlg.load(tracks);
        dlg.show();
        QList<QByteArray> before;
        for (const QString &p : paths)
            before << test::readFile(p);
        // The years agree (none): the box is empty, takes four characters.
        QCOMPARE(dlg.yearComb->currentText(), QString());
        QCOMPARE(dlg.yearComb->lineEdit()->maxLength(), 4);
        // The disc takes a number and a count.
        dlg.discBox->lineEdit()->setFocus();
        // The letter is refused as typed, leaving '1/2'.
        QTest::keyClicks(dlg.discBox->lineEdit(), QStringLiteral("1a/2"));
        QCOMPARE(dlg.discBox->currentText(), QStringLiteral("1/2"));
        QTest::mouseClick(dlg.Btn_Set, Qt::LeftButton);
        QVERIFY(dlg.outcome().ok());
        // All three files are written although only the disc changed.
        QCOMPARE(dlg.outcome().written, 3);
        const char *artists[] = {"Alpha", "Beta", "Alpha"};
        for (int i = 0; i < 3; ++i) {
            TID3v2 tag;
            QVERIFY(tag.LoadTag(paths[i]).ok());
            QCOMPARE(tag.disc(), QStringLiteral("1/2"));
            QCOMPARE(tag.Artist(), QString::fromLatin1(artists[i]));             // the mixed box stayed as it opened
            // The last 128 bytes are where an ID3v1 tag sits; comparing them shows the disc edit
            // left that tag as it was.
            QCOMPARE(test::readFile(paths[i]).right(128), before[i].right(128)); // no ID3v1 field for a disc
        }
        // Opened again, the discs agree.
        dlg.load({store->findTrack(paths[0]), store->findTrack(paths[1])});
        QCOMPARE(dlg.discBox->currentText(), QStringLiteral("1/2"));
    }

    // What the user types replaces "(複数の値)": a click selects it, and text
    // typed beside it loses it; the year then takes its four characters.
    void typingReplacesTheMixedText()
    {
        const char *years[] = {"1997", "1998", "1997"};
        QList<TID3ListItem *> differing;
        for (int i = 0; i < 3; ++i) {
            // These files get only an ID3v2 tag, with years that differ between them.
            test::writeFile(paths[i],
                            test::mp3File(test::id3v23Tag({{"TIT2", QStringLiteral("T%1").arg(i)},
                                                           {"TYER", QString::fromLatin1(years[i])}}),
                                          QByteArray()));
            // Moving the file time back 100 seconds gives a date the store has not recorded, so
            // FindOrRead reads the new tags.
            test::setFileTime(paths[i], time(nullptr) - 100); // another date: read again
            const FileStat st = statFile(paths[i]);
            differing.append(store->FindOrRead(paths[i], st.dosDate, st.size));
        }
        TID3AllSetDlg dlg(*store, journal.get(), prompts);
        dlg.load(differing);
        dlg.show();
        // Mouse clicks need the window on screen first.
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        QLineEdit *year = dlg.yearComb->lineEdit();
        QCOMPARE(year->text(), QStringLiteral("(複数の値)"));
        QTest::mouseClick(year, Qt::LeftButton, {}, QPoint(5, year->height() / 2));
        // QTRY_COMPARE retries for a while before failing, in case the selection follows the click
        // later.
        QTRY_COMPARE(year->selectedText(), year->text());
        // Six digits are typed; the four-character limit keeps 2001.
        QTest::keyClicks(year, QStringLiteral("200112"));
        QCOMPARE(year->text(), QStringLiteral("2001"));
        QLineEdit *artist = dlg.ArtistComb->lineEdit();
        QCOMPARE(artist->text(), QString()); // none of the files has one: they agree
        QLineEdit *genre = dlg.SelGenreComb->lineEdit();
        genre->setText(QStringLiteral("(複数の値)"));
        // The cursor goes after the mixed text, so the typed letters land beside it rather than
        // replacing a selection.
        genre->end(false);
        QTest::keyClicks(genre, QStringLiteral("Ska"));
        QCOMPARE(genre->text(), QStringLiteral("Ska"));
        QTest::mouseClick(dlg.Btn_Set, Qt::LeftButton);
        for (const QString &p : paths) {
            TID3v2 tag;
            QVERIFY(tag.LoadTag(p).ok());
            QCOMPARE(tag.Year(), QStringLiteral("2001"));
            QCOMPARE(tag.Genre(), QStringLiteral("Ska"));
        }
    }

    // Three files with ID3v1 tags that cannot hold the artist: one question
    // for the whole save; "No" writes nothing and keeps the dialog open.
    void asksOnceWhatTheSaveWouldLose()
    {
        gui::test::FakePrompts asking;
        asking.answer = false;
        // asking answers No until it is switched below.
        TID3AllSetDlg dlg(*store, journal.get(), asking);
        dlg.load(tracks);
        dlg.show();
        QList<QByteArray> before;
        for (const QString &p : paths)
            before.append(test::readFile(p));
        dlg.ArtistComb->setCurrentText(QStringLiteral("Björk — 宇多田"));
        QTest::mouseClick(dlg.Btn_Set, Qt::LeftButton);
        // One question covers all three files and names the artist.
        QCOMPARE(asking.asked.size(), 1);
        QVERIFY2(asking.asked.first().contains(QStringLiteral("Björk")), qPrintable(asking.asked.first()));
        QVERIFY(dlg.isVisible());
        for (int i = 0; i < 3; ++i)
            QCOMPARE(test::readFile(paths[i]), before[i]);
        asking.answer = true;
        QTest::mouseClick(dlg.Btn_Set, Qt::LeftButton);
        // The second click asks again; Yes then saves and accepts the dialog.
        QCOMPARE(asking.asked.size(), 2);
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        QVERIFY(dlg.outcome().ok());
        for (const QString &p : paths)
            QCOMPARE(store->findTrack(p)->V2.Artist, QStringLiteral("Björk — 宇多田"));
    }

    void refusesAYearNoTagHolds()
    {
        TID3AllSetDlg dlg(*store, journal.get(), prompts);
        dlg.load(tracks);
        dlg.show();
        prompts.errors.clear();
        const QByteArray before = test::readFile(paths[0]);
        dlg.yearComb->setCurrentText(QStringLiteral("19x9"));
        QTest::mouseClick(dlg.Btn_Set, Qt::LeftButton);
        // The refusal is one error naming the year; the dialog stays open and the first file's
        // bytes are unchanged.
        QCOMPARE(prompts.errors.size(), 1);
        QVERIFY2(prompts.errors.first().contains(QStringLiteral("Year")), qPrintable(prompts.errors.first()));
        QVERIFY(dlg.isVisible());
        QCOMPARE(test::readFile(paths[0]), before);
    }

    // Another program gave a file another artist and title in the same
    // second as the library read it: the artist the user picks reaches that
    // file too, and its new title, which the user did not touch, stays.
    void plansAgainAFileChangedSinceItWasRead()
    {
        const FileStat was = statFile(paths[0]);
        vireo::editing::TagEdits outside;
        outside.path = paths[0];
        outside.v2Fields.insert(vireo::editing::TagField::Artist, QStringLiteral("outside artist"));
        outside.v2Fields.insert(vireo::editing::TagField::Title, QStringLiteral("outside title"));
        QVERIFY(vireo::editing::applyTagEdits(outside).result.ok());
        // The file time goes back to the second the library read, so the date the store recorded
        // still matches although the tags changed.
        test::setFileTime(paths[0], was.mtimeNs / 1000000000);
        TID3AllSetDlg dlg(*store, journal.get(), prompts);
        dlg.load(tracks);
        dlg.show();
        QCOMPARE(dlg.ArtistComb->currentText(), QStringLiteral("(複数の値)"));
        dlg.ArtistComb->setCurrentText(QStringLiteral("Alpha"));
        dlg.Chk_Title->setChecked(false);
        QTest::mouseClick(dlg.Btn_Set, Qt::LeftButton);
        QVERIFY(dlg.outcome().ok());
        TID3v2 tag;
        QVERIFY(tag.LoadTag(paths[0]).ok());
        QCOMPARE(tag.Artist(), QStringLiteral("Alpha"));
        // Alpha replaces the outside artist, and the outside title stays because title is
        // unchecked.
        QCOMPARE(tag.Title(), QStringLiteral("outside title"));
    }
};

QTEST_MAIN(BulkEditDialogTest)
#include "BulkEditDialogTest.moc"

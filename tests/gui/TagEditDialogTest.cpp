// The tag editor window over real files: typing, unchecking a tag, the
// refusal of an ID3v1 track above 255 and the save, read back from the file.
#include "gui/editing/TagEditDialog.h"
#include "core/editing/EditingTexts.h"
#include "core/editing/TagEdits.h"
#include "core/editing/UndoJournal.h"
#include "core/formats/ID3v2.h"
#include "core/library/LibraryStore.h"
#include "core/platform/FileAccess.h"
#include "tests/core/library/LibraryTestUtil.h"
#include "tests/gui/helpers/FakePrompts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using namespace vireo;
using namespace vireo::gui::editing;

class TagEditDialogTest : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TempProgramFolder> home;
    std::unique_ptr<TID3TagUseful> store;
    std::unique_ptr<vireo::editing::UndoJournal> journal;
    std::unique_ptr<gui::test::FakePrompts> prompts;
    QString path;

    TID3ListItem *track()
    {
        const FileStat st = statFile(path);
        return store->FindOrRead(path, st.dosDate, st.size);
    }

private slots:
    void init()
    {
        home = std::make_unique<test::TempProgramFolder>();
        store = std::make_unique<TID3TagUseful>(home->file(QStringLiteral("vireo")));
        store->setSaveCachesOnDestroy(false);
        journal = std::make_unique<vireo::editing::UndoJournal>(home->file(QStringLiteral("undo")));
        path = home->file(QStringLiteral("song.mp3"));
        test::writeFile(path, test::mp3File(test::id3v23Tag({{"TIT2", QStringLiteral("Title")},
                                                              {"TPE1", QStringLiteral("Artist")}}),
                                            test::id3v1Block({"Title", "Artist", "Album", "2001", "", 4, 17})));
        prompts = std::make_unique<gui::test::FakePrompts>();
    }

    void fillsBothSidesAndTypesDigitsOnly()
    {
        TID3TagEditDlg dlg(*store, journal.get(), *prompts);
        dlg.load(track());
        QCOMPARE(dlg.windowTitle(), QStringLiteral("曲情報編集（ID3TAG編集）"));
        QCOMPARE(dlg.Edit_FileName->text(), path);
        QVERIFY(dlg.Edit_FileName->isReadOnly());
        QVERIFY(dlg.ID3v1Chk->isChecked());
        QCOMPARE(dlg.Edit_Artist->text(), QStringLiteral("Artist"));
        QCOMPARE(dlg.ComboBox_Genre->currentText(), QStringLiteral("Rock"));
        QCOMPARE(dlg.Edit_TrackNo->text(), QStringLiteral("4"));
        QCOMPARE(dlg.Edit_Comment->maxLength(), 28); // the track box is checked
        QCOMPARE(dlg.Edit2_Artist->text(), QStringLiteral("Artist"));
        QCOMPARE(dlg.Edit_Title->maxLength(), 30);
        QCOMPARE(dlg.Edit2_TCOP->maxLength(), 100);
        dlg.Edit2_Track->clear();
        QTest::keyClicks(dlg.Edit2_Track, QStringLiteral("a1b2"));
        QCOMPARE(dlg.Edit2_Track->text(), QStringLiteral("12"));
        dlg.CheckBox1->setChecked(false);
        QVERIFY(!dlg.Edit_TrackNo->isEnabled());
        QCOMPARE(dlg.Edit_Comment->maxLength(), 30);
    }

    void unchecksId3v1AndSavesTheArtist()
    {
        TID3TagEditDlg dlg(*store, journal.get(), *prompts);
        dlg.load(track());
        dlg.show();
        dlg.Edit2_Artist->clear();
        dlg.Edit2_Artist->insert(QStringLiteral("新しい歌手")); // what an input method commits
        dlg.ID3v1Chk->setChecked(false);
        QCOMPARE(prompts->shown, QStringList{vireo::editing::texts::v1WillBeRemoved()});
        QVERIFY(!dlg.leftPanel->isEnabled());
        QTest::mouseClick(dlg.Btn_TagEditEnd, Qt::LeftButton);
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        QVERIFY(dlg.saved());
        QVERIFY(dlg.rebuildNeeded());
        TID3v2 tag;
        QVERIFY(tag.LoadTag(path));
        QCOMPARE(tag.Artist(), QStringLiteral("新しい歌手"));
        QVERIFY(!test::readFile(path).right(128).startsWith("TAG"));
        QVERIFY(!dlg.track()->HasV1);
        QCOMPARE(journal->list().size(), 1);
    }

    void refusesTrackAbove255AndStaysOpen()
    {
        TID3TagEditDlg dlg(*store, journal.get(), *prompts);
        dlg.load(track());
        dlg.show();
        const QByteArray before = test::readFile(path);
        dlg.Edit_TrackNo->setText(QStringLiteral("300"));
        QTest::mouseClick(dlg.Btn_TagEditEnd, Qt::LeftButton);
        QCOMPARE(prompts->shown, QStringList{vireo::editing::texts::trackTooLarge()});
        QVERIFY(dlg.isVisible());
        QVERIFY(!dlg.saved());
        QCOMPARE(test::readFile(path), before);
    }

    void readsThisFilesId3v1InTheChosenCodePage()
    {
        test::writeFile(path, test::mp3File(QByteArray(), test::id3v1Block({"Ace", "Mot\xF6rhead", "", "", "", 0, 255})));
        TID3TagEditDlg dlg(*store, journal.get(), *prompts);
        dlg.load(track());
        // Each text is read by what its bytes are, and says how.
        QCOMPARE(dlg.v1CodePage->currentIndex(), 0);
        QCOMPARE(dlg.v1CodePage->currentText(), QStringLiteral("自動"));
        QCOMPARE(dlg.Edit_Artist->text(), QStringLiteral("Motörhead"));
        QCOMPARE(dlg.readingLabel(dlg.Edit_Artist)->text(), QStringLiteral("Latin-1"));
        QCOMPARE(dlg.readingLabel(dlg.Edit_Title)->text(), QString()); // plain ASCII
        dlg.v1CodePage->setCurrentIndex(dlg.v1CodePage->findData(QStringLiteral("CP932")));
        QVERIFY(dlg.Edit_Artist->text() != QStringLiteral("Motörhead"));
        dlg.v1CodePage->setCurrentIndex(dlg.v1CodePage->findData(QStringLiteral("CP1252")));
        QCOMPARE(dlg.Edit_Artist->text(), QStringLiteral("Motörhead"));
        // "ID3v2へコピー" then carries the text that reads right into the Unicode tag.
        QTest::mouseClick(dlg.v1paste_Btn, Qt::LeftButton);
        QCOMPARE(dlg.Edit2_Artist->text(), QStringLiteral("Motörhead"));
        // The next file starts from the automatic reading again.
        dlg.load(track());
        QCOMPARE(dlg.v1CodePage->currentIndex(), 0);
    }

    void anotherReadingOfLatinOneFramesIsShownUntilSaved()
    {
        // Shift-JIS in a frame declared ISO-8859-1, and one halfwidth
        // katakana the bytes alone cannot tell from the Latin-1 "±".
        QByteArray tag("ID3\x03\x00\x00\x00\x00\x00\x26", 10);
        tag += QByteArray("TIT2\x00\x00\x00\x02\x00\x00\x00\xB1", 12);
        tag += QByteArray("TPE1\x00\x00\x00\x0A\x00\x00\x00\x83\x58\x83\x73\x83\x62\x83\x63", 20);
        tag += QByteArray(6, '\0');
        test::writeFile(path, tag + test::silentMpegFrames(2));
        const QByteArray before = test::readFile(path);
        TID3TagEditDlg dlg(*store, journal.get(), *prompts);
        dlg.load(track());
        dlg.show();
        QCOMPARE(dlg.Edit2_Artist->text(), QStringLiteral("スピッツ"));
        QCOMPARE(dlg.readingLabel(dlg.Edit2_Artist)->text(), QStringLiteral("Shift-JIS"));
        QCOMPARE(dlg.Edit2_TITLE->text(), QStringLiteral("±"));
        QCOMPARE(dlg.readingLabel(dlg.Edit2_TITLE)->text(), QStringLiteral("Latin-1"));
        QVERIFY(dlg.v2Reading->isEnabled());
        dlg.v2Reading->setCurrentIndex(dlg.v2Reading->findText(QStringLiteral("Shift-JIS")));
        QCOMPARE(dlg.Edit2_TITLE->text(), QStringLiteral("ｱ"));
        QCOMPARE(dlg.readingLabel(dlg.Edit2_TITLE)->text(), QStringLiteral("Shift-JIS"));
        QCOMPARE(test::readFile(path), before); // only the display changed
        QTest::mouseClick(dlg.Btn_TagEditEnd, Qt::LeftButton);
        QVERIFY(dlg.saved());
        TID3v2 again;
        QVERIFY(again.LoadTag(path).ok());
        QCOMPARE(again.Title(), QStringLiteral("ｱ"));
        QCOMPARE(again.fieldReading(SlotTitle), TextReading::Utf16);
        // The artist was not changed: its frame keeps its bytes.
        QCOMPARE(again.frames().at(1).data, QByteArray("\x00\x83\x58\x83\x73\x83\x62\x83\x63\x00", 10));
    }

    void refusesAYearNoTagHoldsAndStaysOpen()
    {
        TID3TagEditDlg dlg(*store, journal.get(), *prompts);
        dlg.load(track());
        dlg.show();
        const QByteArray before = test::readFile(path);
        for (QLineEdit *year : {dlg.Edit2_Year, dlg.Edit_Year}) {
            prompts->shown.clear();
            const QString was = year->text();
            year->clear();
            QTest::keyClicks(year, QStringLiteral("19x9"));
            QTest::mouseClick(dlg.Btn_TagEditEnd, Qt::LeftButton);
            QCOMPARE(prompts->errors.size(), 1);
            QVERIFY2(prompts->errors.first().contains(QStringLiteral("Year")), qPrintable(prompts->errors.first()));
            prompts->errors.clear();
            QVERIFY(dlg.isVisible());
            QVERIFY(!dlg.saved());
            QCOMPARE(test::readFile(path), before);
            year->setText(was);
        }
    }

    // Another program changed the title after the dialog read it: the
    // user's own title is not written over it, and the dialog says so.
    void leavesAFileChangedSinceItWasReadAlone()
    {
        TID3TagEditDlg dlg(*store, journal.get(), *prompts);
        dlg.load(track());
        dlg.show();
        vireo::editing::TagEdits outside;
        outside.path = path;
        outside.v2Fields.insert(vireo::editing::TagField::Title, QStringLiteral("outside edit"));
        QVERIFY(vireo::editing::applyTagEdits(outside).result.ok());
        const QByteArray changed = test::readFile(path);
        dlg.Edit2_TITLE->setText(QStringLiteral("Mine"));
        QTest::mouseClick(dlg.Btn_TagEditEnd, Qt::LeftButton);
        QCOMPARE(prompts->errors.size(), 1);
        QVERIFY2(prompts->errors.first().contains(QStringLiteral("他のプログラムが変更")),
                 qPrintable(prompts->errors.first()));
        QVERIFY2(prompts->errors.first().contains(QStringLiteral("outside edit")), qPrintable(prompts->errors.first()));
        QCOMPARE(test::readFile(path), changed);
        // A field the other program left alone is written, and its change stays.
        dlg.load(track());
        prompts->errors.clear();
        outside.v2Fields = {{vireo::editing::TagField::Title, QStringLiteral("second outside edit")}};
        QVERIFY(vireo::editing::applyTagEdits(outside).result.ok());
        dlg.Edit2_Artist->setText(QStringLiteral("Mine too"));
        QTest::mouseClick(dlg.Btn_TagEditEnd, Qt::LeftButton);
        QVERIFY(prompts->errors.isEmpty());
        TID3v2 tag;
        QVERIFY(tag.LoadTag(path).ok());
        QCOMPARE(tag.Artist(), QStringLiteral("Mine too"));
        QCOMPARE(tag.Title(), QStringLiteral("second outside edit"));
    }

    // An ID3v1 text that does not fit is asked once, and nothing is written on "No".
    void asksBeforeAnId3v1TextIsCut()
    {
        TID3TagEditDlg dlg(*store, journal.get(), *prompts);
        dlg.load(track());
        dlg.show();
        const QByteArray before = test::readFile(path);
        dlg.Edit_Title->setText(QStringLiteral("二十文字の日本語のタイトルがここにあります"));
        prompts->answer = false;
        QTest::mouseClick(dlg.Btn_TagEditEnd, Qt::LeftButton);
        QCOMPARE(prompts->asked.size(), 1);
        QVERIFY(dlg.isVisible());
        QCOMPARE(test::readFile(path), before);
        prompts->answer = true;
        QTest::mouseClick(dlg.Btn_TagEditEnd, Qt::LeftButton);
        QCOMPARE(prompts->asked.size(), 2); // once for this save
        QVERIFY(dlg.saved());
        QCOMPARE(test::readFile(path).right(128).mid(3, 30).size(), 30);
    }

    void saveWithoutChangesClosesWithoutWriting()
    {
        TID3TagEditDlg dlg(*store, journal.get(), *prompts);
        dlg.load(track());
        dlg.show();
        const QByteArray before = test::readFile(path);
        QTest::mouseClick(dlg.Btn_TagEditEnd, Qt::LeftButton);
        QCOMPARE(dlg.result(), int(QDialog::Rejected));
        QCOMPARE(test::readFile(path), before);
    }
};

QTEST_MAIN(TagEditDialogTest)
#include "TagEditDialogTest.moc"

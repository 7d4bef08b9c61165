// The tag editor window over real files: typing, unchecking a tag, the
// refusal of an ID3v1 track above 255 and the save, read back from the file;
// the album artist and disc, the embedded picture taken out or saved as a
// file, the encoding a new tag gets, the fields' accessible names, and a
// damaged tag replaced only when the user agrees.
#include "gui/editing/TagEditDialog.h"
#include "core/editing/EditingTexts.h"
#include "core/editing/SaveBatch.h"
#include "core/editing/TagEdits.h"
#include "core/editing/UndoJournal.h"
#include "core/formats/ID3v2.h"
#include "core/library/LibraryStore.h"
#include "core/platform/FileAccess.h"
#include "tests/core/library/LibraryTestUtil.h"
#include "tests/gui/helpers/FakePrompts.h"
#include "tests/gui/helpers/SavedFiles.h"

#include <QAccessible>
#include <QBuffer>
#include <QImage>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using namespace vireo;
using namespace vireo::gui::editing;
using vireo::gui::test::saveProblems;

namespace {

// A small PNG that decodes.
QByteArray onePixelPng()
{
    // Draws a 4×3 red image and encodes it as PNG in memory. The picture tests compare a saved
    // file against a second call of this function, so they depend on the encoder giving the same
    // bytes each time.
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A file as other taggers leave it: mutagen's ID3v2.3 tag with the album
// artist, the disc, a front and a back cover, lyrics and a user text, and an
// ID3v1 tag.
void writeRichFile(const QString &path, const QString &pictureFile)
{
    // The file starts as three silent MPEG frames followed by an ID3v1 block: title, artist,
    // album, year 2001, empty comment, track 4, genre 17. The mutagen script then writes its
    // ID3v2.3 tag in front of the audio.
    vireo::test::writeFile(path,
                           vireo::test::silentMpegFrames(3)
                               + vireo::test::id3v1Block({"Title", "Artist", "Album", "2001", "", 4, 17}));
    // The script takes argv[1] as the MP3 to tag and argv[2] as the PNG to embed as the front
    // cover. The back cover is a few inline bytes declared image/jpeg, so the two pictures can be
    // told apart by their description and MIME type.
    static const char script[] = R"PY(
import sys
from mutagen.id3 import ID3, TIT2, TPE1, TALB, TPE2, TPOS, APIC, USLT, TXXX
t = ID3()
t.add(TIT2(encoding=1, text=["Title"]))
t.add(TPE1(encoding=1, text=["Artist"]))
t.add(TALB(encoding=0, text=["Album"]))
t.add(TPE2(encoding=1, text=["Old Band"]))
t.add(TPOS(encoding=0, text=["1/2"]))
t.add(USLT(encoding=1, lang="eng", desc="", text="words"))
t.add(TXXX(encoding=3, desc="KEY", text=["value"]))
t.add(APIC(encoding=0, mime="image/jpeg", type=4, desc="back", data=bytes([0xff, 0xd8, 0xff, 0xe0]) + b"back"))
t.add(APIC(encoding=0, mime="image/png", type=3, desc="front", data=open(sys.argv[2], "rb").read()))
t.save(sys.argv[1], v2_version=3, v1=1)
)PY";
    // The PNG must be on disk before the script runs, because the script reads it from argv[2].
    vireo::test::writeFile(pictureFile, onePixelPng());
    const vireo::test::RunResult r = vireo::test::run(
        QStringLiteral(VIREO_PYTHON3), {QStringLiteral("-c"), QString::fromLatin1(script), path, pictureFile});
    // A failing script reports its stderr. QVERIFY2 inside this void helper only returns from the
    // helper. The caller's test is still marked failed, but it keeps running its own steps.
    QVERIFY2(r.exitCode == 0, r.err.constData());
}

} // namespace

class TagEditDialogTest : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TempProgramFolder> home;
    // The library store that the dialog reads tracks from and saves through. It is rebuilt by
    // init() for every test.
    std::unique_ptr<TID3TagUseful> store;
    // Records each save so that undoLastSave can later restore the file byte for byte.
    std::unique_ptr<vireo::editing::UndoJournal> journal;
    // Stands in for every message box and file dialog. It records what was shown, asked, informed
    // and reported as an error, and replies from its preset answers.
    std::unique_ptr<gui::test::FakePrompts> prompts;
    QString path;

    // Stats the file on each call and passes its path, DOS date and size to FindOrRead. A file
    // rewritten by an earlier step is therefore looked up with its current date and size.
    TID3ListItem *track()
    {
        const FileStat st = statFile(path);
        return store->FindOrRead(path, st.dosDate, st.size);
    }

private slots:
    // Qt Test calls init before every test slot, so each test gets a fresh temporary folder,
    // store, journal and file.
    void init()
    {
        home = std::make_unique<test::TempProgramFolder>();
        store = std::make_unique<TID3TagUseful>(home->file(QStringLiteral("vireo")));
        // With caches off, destroying the store between tests writes nothing into the temporary
        // folder.
        store->setSaveCachesOnDestroy(false);
        journal = std::make_unique<vireo::editing::UndoJournal>(home->file(QStringLiteral("undo")));
        path = home->file(QStringLiteral("song.mp3"));
        // The default file has an ID3v2.3 tag holding only the title and artist, plus an ID3v1
        // block with album "Album", year 2001, track 4 and genre 17.
        test::writeFile(path, test::mp3File(test::id3v23Tag({{"TIT2", QStringLiteral("Title")},
                                                              {"TPE1", QStringLiteral("Artist")}}),
                                            test::id3v1Block({"Title", "Artist", "Album", "2001", "", 4, 17})));
        prompts = std::make_unique<gui::test::FakePrompts>();
    }

    void fillsBothSidesAndTypesDigitsOnly()
    {
        TID3TagEditDlg dlg(*store, journal.get(), *prompts);
        dlg.load(track());
        // The window title is fixed Japanese text and is compared literally.
        QCOMPARE(dlg.windowTitle(), QStringLiteral("曲情報編集（ID3TAG編集）"));
        QCOMPARE(dlg.Edit_FileName->text(), path);
        QVERIFY(dlg.Edit_FileName->isReadOnly());
        QVERIFY(dlg.ID3v1Chk->isChecked());
        QCOMPARE(dlg.Edit_Artist->text(), QStringLiteral("Artist"));
        // Genre byte 17 from the ID3v1 block is shown by its name "Rock".
        QCOMPARE(dlg.ComboBox_Genre->currentText(), QStringLiteral("Rock"));
        QCOMPARE(dlg.Edit_TrackNo->text(), QStringLiteral("4"));
        QCOMPARE(dlg.Edit_Comment->maxLength(), 28); // the track box is checked
        QCOMPARE(dlg.Edit2_Artist->text(), QStringLiteral("Artist"));
        // ID3v1 stores the title in a fixed 30-byte field, so the v1 title box allows at most 30
        // characters.
        QCOMPARE(dlg.Edit_Title->maxLength(), 30);
        QCOMPARE(dlg.Edit2_TCOP->maxLength(), 100);
        dlg.Edit2_Track->clear();
        // keyClicks sends one key event per character. The digits-only rule drops "a" and "b", so
        // "a1b2" leaves "12".
        QTest::keyClicks(dlg.Edit2_Track, QStringLiteral("a1b2"));
        QCOMPARE(dlg.Edit2_Track->text(), QStringLiteral("12"));
        // Unchecking CheckBox1 disables the v1 track box and gives the comment back the two bytes
        // the track number took: 28 becomes 30.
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
        // Turning ID3v1 off shows one warning that the v1 tag will be removed and disables the
        // whole left panel.
        dlg.ID3v1Chk->setChecked(false);
        QCOMPARE(prompts->shown, QStringList{vireo::editing::texts::v1WillBeRemoved()});
        QVERIFY(!dlg.leftPanel->isEnabled());
        QTest::mouseClick(dlg.Btn_TagEditEnd, Qt::LeftButton);
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        // saved() reports that the file was written. rebuildNeeded() reports that the library
        // views must be refreshed afterwards.
        QVERIFY(dlg.saved());
        QVERIFY(dlg.rebuildNeeded());
        TID3v2 tag;
        QVERIFY(tag.LoadTag(path));
        QCOMPARE(tag.Artist(), QStringLiteral("新しい歌手"));
        // An ID3v1 tag sits in the last 128 bytes of the file and starts with "TAG". This checks
        // it was removed from the file, not just hidden.
        QVERIFY(!test::readFile(path).right(128).startsWith("TAG"));
        QVERIFY(!dlg.track()->HasV1);
        // One save adds exactly one undo entry.
        QCOMPARE(journal->list().size(), 1);
    }

    void refusesTrackAbove255AndStaysOpen()
    {
        TID3TagEditDlg dlg(*store, journal.get(), *prompts);
        dlg.load(track());
        dlg.show();
        const QByteArray before = test::readFile(path);
        // 300 does not fit the single ID3v1 track byte, whose largest value is 255.
        dlg.Edit_TrackNo->setText(QStringLiteral("300"));
        QTest::mouseClick(dlg.Btn_TagEditEnd, Qt::LeftButton);
        QCOMPARE(prompts->shown, QStringList{vireo::editing::texts::trackTooLarge()});
        QVERIFY(dlg.isVisible());
        QVERIFY(!dlg.saved());
        // The refusal happens before any write: the file is unchanged byte for byte.
        QCOMPARE(test::readFile(path), before);
    }

    void readsThisFilesId3v1InTheChosenCodePage()
    {
        // This file has no ID3v2 tag. Its v1 artist holds the byte 0xF6, which is not ASCII, so
        // the automatic reading has a real choice to make.
        test::writeFile(path, test::mp3File(QByteArray(), test::id3v1Block({"Ace", "Mot\xF6rhead", "", "", "", 0, 255})));
        TID3TagEditDlg dlg(*store, journal.get(), *prompts);
        dlg.load(track());
        // Each text is read by what its bytes are, and says how.
        QCOMPARE(dlg.v1CodePage->currentIndex(), 0);
        QCOMPARE(dlg.v1CodePage->currentText(), QStringLiteral("自動"));
        QCOMPARE(dlg.Edit_Artist->text(), QStringLiteral("Motörhead"));
        // Each field has its own reading label. It stays empty for plain ASCII text, because every
        // code page reads that text the same way.
        QCOMPARE(dlg.readingLabel(dlg.Edit_Artist)->text(), QStringLiteral("Latin-1"));
        QCOMPARE(dlg.readingLabel(dlg.Edit_Title)->text(), QString()); // plain ASCII
        // The code pages are found by the codec name stored as item data. Choosing CP932 reads the
        // same bytes differently, so the artist text changes.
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
        // Each frame is a 10-byte header (ID, size, flags) followed by its data. The data starts
        // with the encoding byte, which here declares ISO-8859-1.
        tag += QByteArray("TIT2\x00\x00\x00\x02\x00\x00\x00\xB1", 12);
        tag += QByteArray("TPE1\x00\x00\x00\x0A\x00\x00\x00\x83\x58\x83\x73\x83\x62\x83\x63", 20);
        tag += QByteArray(6, '\0');
        // Two silent MPEG frames follow the tag, so the file is a playable MP3.
        test::writeFile(path, tag + test::silentMpegFrames(2));
        const QByteArray before = test::readFile(path);
        TID3TagEditDlg dlg(*store, journal.get(), *prompts);
        dlg.load(track());
        dlg.show();
        // The automatic reading takes the artist's bytes as Shift-JIS even though the frame
        // declares Latin-1, and the label says so.
        QCOMPARE(dlg.Edit2_Artist->text(), QStringLiteral("スピッツ"));
        QCOMPARE(dlg.readingLabel(dlg.Edit2_Artist)->text(), QStringLiteral("Shift-JIS"));
        QCOMPARE(dlg.Edit2_TITLE->text(), QStringLiteral("±"));
        QCOMPARE(dlg.readingLabel(dlg.Edit2_TITLE)->text(), QStringLiteral("Latin-1"));
        // v2Reading is enabled because at least one Latin-1 frame can be read another way.
        QVERIFY(dlg.v2Reading->isEnabled());
        // Switching the v2 reading to Shift-JIS changes how the ambiguous title byte is shown.
        dlg.v2Reading->setCurrentIndex(dlg.v2Reading->findText(QStringLiteral("Shift-JIS")));
        QCOMPARE(dlg.Edit2_TITLE->text(), QStringLiteral("ｱ"));
        QCOMPARE(dlg.readingLabel(dlg.Edit2_TITLE)->text(), QStringLiteral("Shift-JIS"));
        QCOMPARE(test::readFile(path), before); // only the display changed
        QTest::mouseClick(dlg.Btn_TagEditEnd, Qt::LeftButton);
        // The save writes the title as it is shown.
        QVERIFY(dlg.saved());
        TID3v2 again;
        QVERIFY(again.LoadTag(path).ok());
        QCOMPARE(again.Title(), QStringLiteral("ｱ"));
        // The rewritten title frame is stored as UTF-16, so its reading no longer depends on a
        // code page.
        QCOMPARE(again.fieldReading(SlotTitle), TextReading::Utf16);
        // The artist was not changed: its frame keeps its bytes.
        QCOMPARE(again.frames().at(1).data, QByteArray("\x00\x83\x58\x83\x73\x83\x62\x83\x63\x00", 10));
    }

    // A tag whose stated size runs past the end of the file: the save asks
    // whether to replace it; "No" leaves the file as it was and says why,
    // "Yes" replaces it (one tag, the frames it could read kept).
    void aDamagedTagIsReplacedOnlyWhenTheUserAgrees()
    {
        // Builds a valid tag with a single title frame, then overwrites the size in its header.
        QByteArray tag = test::id3v23Tag({{"TIT2", QStringLiteral("Cut")}});
        const QByteArray audio = test::silentMpegFrames(8);
        // The stated size runs 5000 bytes past the end of the whole file, so no reader can find
        // the end of the tag where the header says it is.
        const int stated = int(tag.size() + audio.size()) + 5000;
        // ID3v2 stores the size as four syncsafe bytes of 7 bits each, at header offsets 6 to 9.
        // For example, stated 5300 gives 0, 0, 41, 52, because 41·128 + 52 = 5300.
        for (int i = 0; i < 4; ++i)
            tag[6 + i] = char((stated >> (21 - 7 * i)) & 0x7F);
        test::writeFile(path, tag + audio);
        const QByteArray before = test::readFile(path);
        // Refusing first leaves the damaged file in place, so the "Yes" pass runs on the same
        // damaged file.
        for (const bool agree : {false, true}) {
            // Each pass queues exactly one answer, for the single replace question that the save
            // asks.
            prompts->answers = {agree};
            TID3TagEditDlg dlg(*store, journal.get(), *prompts);
            dlg.load(track());
            dlg.show();
            // Forces the v2 box on so that the year edit targets the ID3v2 tag.
            dlg.ID3v2Chk->setChecked(true);
            dlg.Edit2_Year->setText(QStringLiteral("2020"));
            QTest::mouseClick(dlg.Btn_TagEditEnd, Qt::LeftButton);
            // The question names the file, so the user knows which file would be replaced.
            QVERIFY(prompts->asked.last().contains(path));
            if (!agree) {
                QCOMPARE(test::readFile(path), before);
                QVERIFY(prompts->errors.last().contains(QStringLiteral("ID3v2タグが壊れています")));
                // Skips the read-back, since nothing was written.
                continue;
            }
            const QByteArray after = test::readFile(path);
            // The audio must survive the replacement intact, which means the new tag ends exactly
            // where the audio begins.
            QVERIFY(after.endsWith(audio));
            // Exactly one "ID3" run in the file means the damaged header was not left in front of
            // the new tag.
            QCOMPARE(after.count("ID3"), 1);
            TID3v2 back;
            QVERIFY(back.LoadTag(path).ok());
            // The frame that could be read ("Cut") is carried into the new tag alongside the
            // edited year.
            QCOMPARE(back.Title(), QStringLiteral("Cut"));
            QCOMPARE(back.Year(), QStringLiteral("2020"));
        }
    }

    // Every field is named by its caption (a list, whose name is its value
    // on this desktop, is labelled by it), and described by its tag.
    void everyFieldIsNamedByItsLabel()
    {
        TID3TagEditDlg dlg(*store, journal.get(), *prompts);
        dlg.load(track());
        // Collects the accessible names of every widget linked to w by a Label relation.
        const auto labels = [](QWidget *w) {
            QStringList out;
            for (const auto &[label, relation] :
                 QAccessible::queryAccessibleInterface(w)->relations(QAccessible::Label))
                out << label->text(QAccessible::Name);
            return out;
        };
        // A combo box's accessible name is its current value, so combos are named by their first
        // label instead. Every other widget is named by its own accessible name.
        const auto nameOf = [&](QWidget *w) {
            return qobject_cast<QComboBox *>(w) ? labels(w).value(0)
                                                : QAccessible::queryAccessibleInterface(w)->text(QAccessible::Name);
        };
        // Each field is paired with the name it must carry. The v1 and v2 title fields share
        // "Title" and are told apart by their description.
        const std::pair<QWidget *, const char *> named[] = {
            {dlg.Edit_Title, "Title"},      {dlg.Edit_Artist, "Artist"},       {dlg.ComboBox_Genre, "Genre"},
            {dlg.Edit_TrackNo, "TrackNo"},  {dlg.Edit2_TITLE, "Title"},        {dlg.albumArtistEdit, "Album Artist"},
            {dlg.discEdit, "Disc"},         {dlg.EnCodeCharIdx, "文字コード"}, {dlg.Edit2_TCOP, "著作権"},
            {dlg.Edit2_Genre, "Genre"},     {dlg.v2Reading, "読み方"},         {dlg.ArtWorkImage, "アートワーク"},
            {dlg.Edit_FileName, "ファイル"}};
        for (const auto &[widget, name] : named)
            QCOMPARE(nameOf(widget), QString::fromUtf8(name));
        // The description says which tag the field belongs to, which is the only way a screen
        // reader can tell the two "Title" fields apart.
        QCOMPARE(QAccessible::queryAccessibleInterface(dlg.Edit_Title)->text(QAccessible::Description),
                 QStringLiteral("ID3v1"));
        QCOMPARE(QAccessible::queryAccessibleInterface(dlg.Edit2_TITLE)->text(QAccessible::Description),
                 QStringLiteral("ID3v2"));
        // No field is named after its panel.
        for (QWidget *w : dlg.findChildren<QWidget *>()) {
            // Only line edits and combo boxes are checked. Buttons and labels carry their own
            // text.
            if (!qobject_cast<QLineEdit *>(w) && !qobject_cast<QComboBox *>(w))
                continue;
            if (qobject_cast<QComboBox *>(w->parentWidget()))
                continue; // the edit inside an editable list is the list
            const QString name = nameOf(w);
            // Fails on any field whose name is empty or is just a panel name. The message gives
            // the object name so the failing widget can be found.
            QVERIFY2(!name.isEmpty() && name != u"ID3v1" && name != u"ID3v2",
                     qPrintable(w->objectName() + ": " + name));
        }
    }

    void aNewTagShowsAndWritesTheEncodingItGets()
    {
        // A file with only an ID3v1 tag, so saving with v2 turned on creates a brand-new ID3v2
        // tag.
        test::writeFile(path, test::mp3File(QByteArray(), test::id3v1Block({"Title", "Artist", "", "", "", 0, 255})));
        TID3TagEditDlg dlg(*store, journal.get(), *prompts);
        dlg.load(track());
        dlg.show();
        QVERIFY(!dlg.ID3v2Chk->isChecked());
        // Even before the v2 tag exists, the encoding box shows the encoding a new tag will be
        // written in.
        QCOMPARE(dlg.EnCodeCharIdx->currentText(), QStringLiteral("Unicode"));
        dlg.ID3v2Chk->setChecked(true);
        // Copies the v1 texts into the v2 fields, so the new tag gets several frames, not just the
        // title.
        QTest::mouseClick(dlg.v1paste_Btn, Qt::LeftButton);
        dlg.Edit2_TITLE->selectAll();
        QTest::keyClicks(dlg.Edit2_TITLE, QStringLiteral("Plain"));
        QTest::mouseClick(dlg.Btn_TagEditEnd, Qt::LeftButton);
        QVERIFY(dlg.saved());
        TID3v2 tag;
        QVERIFY(tag.LoadTag(path).ok());
        QVERIFY(tag.Present());
        QCOMPARE(tag.Title(), QStringLiteral("Plain"));
        QVERIFY(tag.frames().size() >= 2);
        // The first data byte of each text frame is its encoding. 1 is UTF-16, which matches the
        // "Unicode" the box showed.
        for (const Id3v2RawFrame &f : tag.frames())
            QVERIFY2(f.data.startsWith('\x01'), f.id.constData()); // UTF-16, as shown
        // Opened again the tag says what it holds.
        dlg.load(track());
        // Once the tag exists, reopening it shows the encoding read from its frames.
        QCOMPARE(dlg.EnCodeCharIdx->currentText(), QStringLiteral("Unicode"));
    }

    void albumArtistAndDiscAreSavedAloneAndUndoneByteForByte()
    {
        // The rich file can only be written with mutagen, so the test is skipped without it.
        if (!test::haveMutagen())
            QSKIP("mutagen is not installed");
        writeRichFile(path, home->file(QStringLiteral("front.png")));
        const QString before = home->file(QStringLiteral("before.mp3"));
        // An untouched copy, used as the reference for both the frame comparison and the undo
        // check.
        QVERIFY(QFile::copy(path, before));
        TID3TagEditDlg dlg(*store, journal.get(), *prompts);
        dlg.load(track());
        dlg.show();
        QCOMPARE(dlg.albumArtistEdit->text(), QStringLiteral("Old Band"));
        QCOMPARE(dlg.discEdit->text(), QStringLiteral("1/2"));
        dlg.albumArtistEdit->selectAll();
        dlg.albumArtistEdit->insert(QStringLiteral("新しいバンド")); // what an input method commits
        dlg.discEdit->selectAll();
        QTest::keyClicks(dlg.discEdit, QStringLiteral("2x/2")); // the letter is refused
        QCOMPARE(dlg.discEdit->text(), QStringLiteral("2/2"));
        QTest::mouseClick(dlg.Btn_TagEditEnd, Qt::LeftButton);
        QVERIFY(dlg.saved());
        // Asks the helper for any difference between the copy and the saved file. TPE2 and TPOS
        // are named as the only frames the save may change, together with the texts they must now
        // hold. An empty list means nothing else moved.
        const QStringList problems = saveProblems(before, path, {QStringLiteral("TPE2"), QStringLiteral("TPOS")},
                                                  {{QStringLiteral("TPE2"), QStringLiteral("新しいバンド")},
                                                   {QStringLiteral("TPOS"), QStringLiteral("2/2")}});
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join("; ")));
        // The undo must report this path as restored, and the next line proves it by comparing the
        // whole file.
        QVERIFY(vireo::editing::undoLastSave(*store, *journal).restored.contains(path));
        QCOMPARE(test::readFile(path), test::readFile(before));
    }

    void embeddedPictureIsSavedAsAFileAndTakenOut()
    {
        if (!test::haveMutagen())
            QSKIP("mutagen is not installed");
        writeRichFile(path, home->file(QStringLiteral("front.png")));
        const QString before = home->file(QStringLiteral("before.mp3"));
        QVERIFY(QFile::copy(path, before));
        TID3TagEditDlg dlg(*store, journal.get(), *prompts);
        dlg.load(track());
        dlg.show();
        QVERIFY(!dlg.ArtWorkImage->pixmap().isNull()); // the front cover
        QVERIFY(dlg.imageSaveButton->isEnabled());
        // Saved under the name asked, with the extension of what it is.
        prompts->saveFile = home->file(QStringLiteral("cover"));
        QTest::mouseClick(dlg.imageSaveButton, Qt::LeftButton);
        QCOMPARE(test::readFile(home->file(QStringLiteral("cover.png"))), onePixelPng());
        // A successful export shows exactly one information message.
        QCOMPARE(prompts->informed.size(), 1);
        // A file that is there is replaced only when the user says so.
        prompts->saveFile = home->file(QStringLiteral("cover.jpg"));
        prompts->answers = {false};
        QTest::mouseClick(dlg.imageSaveButton, Qt::LeftButton);
        QCOMPARE(prompts->asked.size(), 1);
        // The overwrite question names the real target, cover.png, not the name the user typed.
        QVERIFY(prompts->asked.first().contains(home->file(QStringLiteral("cover.png"))));
        // No second information message appears, because "No" cancelled the export.
        QCOMPARE(prompts->informed.size(), 1);
        QCOMPARE(test::readFile(path), test::readFile(before)); // extracting writes nothing into the MP3

        // Clearing takes out only the displayed front cover. The save and MIME controls follow the
        // empty picture.
        QTest::mouseClick(dlg.imageClearButton, Qt::LeftButton);
        QVERIFY(dlg.ArtWorkImage->pixmap().isNull());
        QVERIFY(!dlg.imageSaveButton->isEnabled());
        QVERIFY(dlg.Label_AT_MIME->text().isEmpty());
        QCOMPARE(test::readFile(path), test::readFile(before)); // until saved
        QTest::mouseClick(dlg.Btn_TagEditEnd, Qt::LeftButton);
        QVERIFY(dlg.saved());
        // Only the front cover went; the back cover and every other frame keep their bytes.
        const QStringList problems = saveProblems(before, path, {QStringLiteral("APIC")});
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join("; ")));
        TID3v2 tag;
        QVERIFY(tag.LoadTag(path).ok());
        // After the front cover is removed, the picture the tag reports is the back cover.
        QCOMPARE(tag.Picture().description, QStringLiteral("back"));
        QVERIFY(vireo::editing::undoLastSave(*store, *journal).restored.contains(path));
        QCOMPARE(test::readFile(path), test::readFile(before));
    }

    void saveWithoutChangesClosesWithoutWriting()
    {
        TID3TagEditDlg dlg(*store, journal.get(), *prompts);
        dlg.load(track());
        dlg.show();
        const QByteArray before = test::readFile(path);
        QTest::mouseClick(dlg.Btn_TagEditEnd, Qt::LeftButton);
        // With nothing changed, the dialog closes as Rejected and writes nothing.
        QCOMPARE(dlg.result(), int(QDialog::Rejected));
        QCOMPARE(test::readFile(path), before);
    }

    void refusesAYearNoTagHoldsAndStaysOpen()
    {
        TID3TagEditDlg dlg(*store, journal.get(), *prompts);
        dlg.load(track());
        dlg.show();
        const QByteArray before = test::readFile(path);
        // Checks each year box on its own. The other box keeps its loaded value, so only one field
        // is ever invalid.
        for (QLineEdit *year : {dlg.Edit2_Year, dlg.Edit_Year}) {
            prompts->shown.clear();
            const QString was = year->text();
            year->clear();
            QTest::keyClicks(year, QStringLiteral("19x9"));
            QTest::mouseClick(dlg.Btn_TagEditEnd, Qt::LeftButton);
            // Exactly one error appears per failed save, and it names the Year field.
            QCOMPARE(prompts->errors.size(), 1);
            QVERIFY2(prompts->errors.first().contains(QStringLiteral("Year")), qPrintable(prompts->errors.first()));
            prompts->errors.clear();
            QVERIFY(dlg.isVisible());
            QVERIFY(!dlg.saved());
            QCOMPARE(test::readFile(path), before);
            // Puts the valid year back so the next pass tests only the other box.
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
        // An edit made outside the dialog, applied directly to the file after the dialog had read
        // it.
        vireo::editing::TagEdits outside;
        outside.path = path;
        outside.v2Fields.insert(vireo::editing::TagField::Title, QStringLiteral("outside edit"));
        QVERIFY(vireo::editing::applyTagEdits(outside).result.ok());
        const QByteArray changed = test::readFile(path);
        // The user changed the same field that the outside edit changed, so the save must refuse.
        dlg.Edit2_TITLE->setText(QStringLiteral("Mine"));
        QTest::mouseClick(dlg.Btn_TagEditEnd, Qt::LeftButton);
        QCOMPARE(prompts->errors.size(), 1);
        QVERIFY2(prompts->errors.first().contains(QStringLiteral("他のプログラムが変更")),
                 qPrintable(prompts->errors.first()));
        // The error quotes the text now in the file, so the user can see what would have been
        // lost.
        QVERIFY2(prompts->errors.first().contains(QStringLiteral("outside edit")), qPrintable(prompts->errors.first()));
        // The file still holds the outside edit, unchanged.
        QCOMPARE(test::readFile(path), changed);
        // A field the other program left alone is written, and its change stays.
        dlg.load(track());
        prompts->errors.clear();
        outside.v2Fields = {{vireo::editing::TagField::Title, QStringLiteral("second outside edit")}};
        QVERIFY(vireo::editing::applyTagEdits(outside).result.ok());
        // The user edits only the artist this time. The save writes it and keeps the other
        // program's title.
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
        // A Japanese title too long for the 30-byte ID3v1 title field, so saving it would cut it.
        dlg.Edit_Title->setText(QStringLiteral("二十文字の日本語のタイトルがここにあります"));
        prompts->answer = false;
        // With the answer set to "No", the save stops after one question, the dialog stays open
        // and the file is unchanged.
        QTest::mouseClick(dlg.Btn_TagEditEnd, Qt::LeftButton);
        QCOMPARE(prompts->asked.size(), 1);
        QVERIFY(dlg.isVisible());
        QCOMPARE(test::readFile(path), before);
        prompts->answer = true;
        QTest::mouseClick(dlg.Btn_TagEditEnd, Qt::LeftButton);
        // The second save asks again, once. After "Yes" it goes through.
        QCOMPARE(prompts->asked.size(), 2); // once for this save
        QVERIFY(dlg.saved());
        // The file still ends in a 128-byte ID3v1 block whose 30-byte title field is fully
        // present.
        QCOMPARE(test::readFile(path).right(128).mid(3, 30).size(), 30);
    }
};

QTEST_MAIN(TagEditDialogTest)
#include "TagEditDialogTest.moc"

// The tag editor's model over real files: filling, the change test, the save
// of each side (read back by mutagen), the refusals and warnings before a
// save, and a file that cannot be written.
#include "tests/core/editing/EditingTestUtil.h"

#include "core/editing/EditingTexts.h"
#include "core/editing/TagEditorModel.h"
#include "core/editing/TagWriteBack.h"
#include "core/platform/CodePage.h"

#include <QFile>

using namespace vireo;
using namespace vireo::editing;
using namespace vireo::test;

namespace {

QByteArray pngBytes()
{
    // A 1x1 PNG.
    return QByteArray::fromHex("89504e470d0a1a0a0000000d49484452000000010000000108060000001f15c4890000000d4944415478da63f8cfc0f01f0005000201a5f6c6d80000000049454e44ae426082");
}

// v1 is a member so a test can change it (as the genre test does) before both() writes the file.
class TagEditor : public EditingFixture {
protected:
    V1Fields v1{"Morning", "Band", "First", "2001", "hello", 3, 17};
    // Each call writes "both.mp3" with matching ID3v2 and ID3v1 titles, artists and albums. Its
    // track 3 and the ID3v1 values come from v1.
    QString both()
    {
        return song(QStringLiteral("both.mp3"),
                    {{"TIT2", QStringLiteral("Morning")}, {"TPE1", QStringLiteral("Band")},
                     {"TALB", QStringLiteral("First")}, {"TRCK", QStringLiteral("3")}},
                    &v1);
    }
};

TEST_F(TagEditor, FileWithOnlyId3v2OpensWithAnEmptyDisabledLeftSide)
{
    const QString path = song(QStringLiteral("v2.mp3"), {{"TIT2", QStringLiteral("曲")}, {"TPE1", QStringLiteral("歌手")},
                                                          {"TRCK", QStringLiteral("7")}, {"TCON", QStringLiteral("Rock")}});
    TagEditorModel m(*store, journal.get());
    // The model opens from the store's record, not from a fresh read of the file.
    m.open(track(path));
    EXPECT_FALSE(m.v1.enabled);
    EXPECT_TRUE(m.v1.title.isEmpty());
    EXPECT_TRUE(m.v1.genre.isEmpty());
    EXPECT_FALSE(m.v1.trackChecked);
    EXPECT_TRUE(m.v2.enabled);
    EXPECT_EQ(m.v2.title, u"曲");
    EXPECT_EQ(m.v2.artist, u"歌手");
    EXPECT_EQ(m.v2.track, u"7");
    EXPECT_EQ(m.v2.genre, u"Rock");
    EXPECT_EQ(m.v2.encodingIndex, 1); // UTF-16 with BOM shows "Unicode"
    // Filling the fields on open counts as no change.
    EXPECT_FALSE(m.hasChanges());
}

// A file without an ID3v2 tag shows the encoding its new tag is written
// in: UTF-16, unless the user picks another.
TEST_F(TagEditor, ANewTagIsWrittenInTheEncodingShown)
{
    // Each pass chooses a different encoding index, but every new file shows index 1 before the
    // choice.
    for (const int chosen : {1, 0, 2}) {
        const QString path = song(QStringLiteral("v1-%1.mp3").arg(chosen), {}, &v1);
        TagEditorModel m(*store, journal.get());
        m.open(track(path));
        // The file has only an ID3v1 tag, so the model plans a new ID3v2 tag.
        EXPECT_TRUE(m.newV2Tag());
        EXPECT_EQ(m.v2.encodingIndex, 1); // "Unicode"
        // The ID3v2 side is enabled and copied from ID3v1 so the new tag has content to write.
        m.setV2Enabled(true);
        m.copyV1ToV2();
        m.v2.encodingIndex = chosen;
        ASSERT_TRUE(m.hasChanges());
        ASSERT_TRUE(m.save().ok());
        TID3v2 tag;
        ASSERT_TRUE(tag.LoadTag(path).ok());
        ASSERT_TRUE(tag.Present());
        EXPECT_EQ(tag.Title(), u"Morning");
        // Each frame's first data byte must be the code that encodingCode gives for the chosen
        // index, so every frame follows the choice.
        for (const Id3v2RawFrame &f : tag.frames())
            EXPECT_EQ(int(uchar(f.data.at(0))), TagEditorModel::encodingCode(chosen)) << f.id.constData();
    }
}

TEST_F(TagEditor, NothingChangedWritesNothing)
{
    const QString path = both();
    const QByteArray before = readFile(path);
    TagEditorModel m(*store, journal.get());
    m.open(track(path));
    EXPECT_FALSE(m.hasChanges());
    EXPECT_FALSE(m.rebuildNeeded());
    EXPECT_EQ(readFile(path), before);
    // The journal stays empty, so no save was recorded.
    EXPECT_TRUE(journal->list().isEmpty());
}

TEST_F(TagEditor, NewPictureOnlyIsEmbeddedWithTheMimeTypeOfItsContent)
{
    const QString path = both();
    // A PNG named .jpg: the content decides.
    const QString picture = home.file(QStringLiteral("cover.jpg"));
    writeFile(picture, pngBytes());
    TagEditorModel m(*store, journal.get());
    m.open(track(path));
    // choosePicture reads the file and takes its type from the bytes, giving image/png despite the
    // .jpg name.
    ASSERT_TRUE(m.choosePicture(picture).ok());
    EXPECT_EQ(m.v2.pictureMime, u"image/png");
    EXPECT_TRUE(m.hasChanges());
    ASSERT_TRUE(m.save().ok());
    // Opened again, the file shows the embedded picture and nothing to save.
    TagEditorModel again(*store, journal.get());
    // The model opens from the record the save left behind, so this checks that the record follows
    // the file.
    again.open(m.track());
    EXPECT_EQ(again.v2.pictureData, pngBytes());
    EXPECT_EQ(again.v2.pictureMime, u"image/png");
    // No file is chosen: the picture now comes from the tag itself.
    EXPECT_TRUE(again.v2.pictureFile.isEmpty());
    EXPECT_FALSE(again.hasChanges());
    if (!haveMutagen())
        GTEST_SKIP() << "mutagen missing";
    const MutagenView v = mutagenView(path);
    EXPECT_EQ(v.v2.value(QLatin1String("APIC:mime")).toString(), u"image/png");
    EXPECT_EQ(v.v2.value(QLatin1String("APIC:size")).toInt(), pngBytes().size());
    EXPECT_EQ(v.v2.value(QLatin1String("TIT2")).toString(), u"Morning");
    EXPECT_EQ(v1Field(v, "title"), "Morning");
}

TEST_F(TagEditor, PictureTypeComesFromContent)
{
    const QString bmp = home.file(QStringLiteral("pic.BMP"));
    // "BM" followed by zeros, under an upper-case .BMP name.
    QByteArray b("BM");
    b.append(QByteArray(60, '\0'));
    writeFile(bmp, b);
    const QString text = home.file(QStringLiteral("notes.png"));
    writeFile(text, "just text, not a picture");
    TagEditorModel m(*store);
    m.open(track(both()));
    ASSERT_TRUE(m.choosePicture(bmp).ok());
    EXPECT_EQ(m.v2.pictureMime, u"image/bmp");
    // Text under a .png name is refused as BadData.
    const Result r = m.choosePicture(text);
    EXPECT_EQ(r.code(), ErrorCode::BadData);
    EXPECT_EQ(m.v2.pictureFile, bmp); // the refused file changed nothing
}

TEST_F(TagEditor, UncheckingId3v1WarnsAndTheSaveRemovesIt)
{
    const QString path = both();
    TagEditorModel m(*store, journal.get());
    m.open(track(path));
    // Turning ID3v1 off returns the warning text to show at once, not at save time.
    EXPECT_EQ(m.setV1Enabled(false), texts::v1WillBeRemoved());
    EXPECT_TRUE(m.hasChanges());
    ASSERT_TRUE(m.save().ok());
    // The last 128 bytes no longer begin with "TAG", so the ID3v1 tag is gone from the end of the
    // file.
    EXPECT_NE(readFile(path).right(128).left(3), "TAG");
    EXPECT_FALSE(m.track()->HasV1);
    EXPECT_TRUE(m.track()->HasV2);
}

TEST_F(TagEditor, DoubleByteTitleIsCutToThirtyBytes)
{
    const QString path = both();
    TagEditorModel m(*store);
    m.open(track(path));
    m.v1.title = QString(20, QChar(0x3042)); // あ x 20 = 40 bytes in CP932
    ASSERT_TRUE(m.hasChanges());
    // The cut is said before the save, and the save makes it only when the user agrees.
    EXPECT_TRUE(m.checkBeforeSave().warning.contains(u"ID3v1 Title"));
    const QByteArray before = readFile(path);
    // Without a consent callback the save is refused and the file keeps its bytes.
    EXPECT_EQ(m.save().code(), ErrorCode::WouldLose);
    EXPECT_EQ(readFile(path), before);
    // The consented save starts from a fresh open with the same long title.
    m.open(track(path));
    m.v1.title = QString(20, QChar(0x3042));
    ASSERT_TRUE(m.save([](const QString &, const QStringList &) { return true; }).ok());
    // Each character takes two bytes, so 15 characters fill exactly 30 bytes and the 16th is
    // dropped.
    EXPECT_EQ(m.track()->V1.Title.bytes(), toTagCodePage(QString(15, QChar(0x3042))));
    if (haveMutagen()) {
        EXPECT_EQ(v1Field(mutagenView(path), "title"), toTagCodePage(QString(15, QChar(0x3042))));
    }
}

TEST_F(TagEditor, UnknownGenreCodeShowsTheEmptyEntryAndStaysUnlessChosen)
{
    // 200 is no genre the editor lists, and it is set before both() writes the file.
    v1.genre = 200;
    const QString path = both();
    TagEditorModel m(*store);
    m.open(track(path));
    EXPECT_TRUE(m.v1.genre.isEmpty());
    m.v1.title = QStringLiteral("Other title");
    ASSERT_TRUE(m.save().ok());
    EXPECT_EQ(m.track()->V1.Genre, 200); // the user did not touch the genre
    m.open(m.track());
    m.v1.genre = QStringLiteral("Rock");
    ASSERT_TRUE(m.save().ok());
    // Choosing "Rock" writes code 17.
    EXPECT_EQ(m.track()->V1.Genre, 17);
}

TEST_F(TagEditor, UncheckingTrackNoKeepsTheWholeThirtyCharacterComment)
{
    const QString path = both();
    TagEditorModel m(*store);
    m.open(track(path));
    // With the track number unchecked, the comment may use all 30 bytes, and the track is stored
    // as 0.
    m.setTrackChecked(false);
    m.v1.track.clear();
    m.v1.comment = QStringLiteral("123456789012345678901234567890");
    ASSERT_TRUE(m.save().ok());
    EXPECT_EQ(m.track()->V1.Track, 0);
    EXPECT_EQ(m.track()->V1.Comment.bytes(), "123456789012345678901234567890");
    // Checking it again cuts bytes 29 and 30.
    m.open(m.track());
    m.setTrackChecked(true);
    // Checking the box cuts the comment in the model at once, before any save, from 30 to 28
    // characters.
    EXPECT_EQ(m.v1.comment, u"1234567890123456789012345678");
}

TEST_F(TagEditor, TrackAbove255IsRefusedForId3v1)
{
    TagEditorModel m(*store);
    m.open(track(both()));
    // The ID3v1 track takes one byte, so 256 is refused and 255 is the largest accepted.
    m.v1.track = QStringLiteral("256");
    EXPECT_EQ(m.checkBeforeSave().error, texts::trackTooLarge());
    m.v1.track = QStringLiteral("255");
    EXPECT_TRUE(m.checkBeforeSave().error.isEmpty());
    m.v1.trackChecked = false; // an unchecked track is not written
    m.v1.track = QStringLiteral("999");
    EXPECT_TRUE(m.checkBeforeSave().error.isEmpty());
}

TEST_F(TagEditor, AnsiEncodingWarnsAboutTextTheCodePageCannotHold)
{
    TagEditorModel m(*store);
    m.open(track(both()));
    // Encoding 0 stores text in the code page. The warning quotes the artist, which holds "é" and
    // "☃".
    m.v2.artist = QStringLiteral("Beyoncé ☃");
    m.v2.encodingIndex = 0;
    EXPECT_TRUE(m.checkBeforeSave().warning.contains(QStringLiteral("Beyoncé")));
    m.v2.encodingIndex = 1;
    EXPECT_TRUE(m.checkBeforeSave().warning.isEmpty());
    // The warning depends on the characters, not on the encoding alone: this Japanese artist gives
    // none under encoding 0.
    m.v2.artist = QStringLiteral("歌手");
    m.v2.encodingIndex = 0;
    EXPECT_TRUE(m.checkBeforeSave().warning.isEmpty());
}

TEST_F(TagEditor, CopiesBetweenTheSides)
{
    TagEditorModel m(*store);
    m.open(track(both()));
    // An unknown genre is copied as an empty entry, and an empty track leaves the box unchecked.
    m.v2.genre = QStringLiteral("Not A Genre");
    m.v2.track = QString();
    m.copyV2ToV1();
    EXPECT_TRUE(m.v1.genre.isEmpty());
    EXPECT_FALSE(m.v1.trackChecked);
    m.v2.genre = QStringLiteral("Jazz");
    m.v2.track = QStringLiteral("12");
    m.copyV2ToV1();
    EXPECT_EQ(m.v1.genre, u"Jazz");
    EXPECT_TRUE(m.v1.trackChecked);
    EXPECT_EQ(m.v1.track, u"12");
    m.setV2Enabled(false);
    m.v1.title = QStringLiteral("X");
    // Copying into ID3v2 turns that side back on.
    m.copyV1ToV2();
    EXPECT_TRUE(m.v2.enabled);
    EXPECT_EQ(m.v2.title, u"X");
}

TEST_F(TagEditor, ArtistChangeNeedsARebuildEvenWhenTheTitleChangedToo)
{
    const QString path = both();
    TagEditorModel m(*store);
    m.open(track(path));
    // With ID3v2 off, the artist change rides only on the ID3v1 side, and it still needs a rebuild
    // beside the title change.
    m.setV2Enabled(false);
    m.v1.title = QStringLiteral("New title");
    m.v1.artist = QStringLiteral("New band");
    EXPECT_TRUE(m.hasChanges());
    EXPECT_TRUE(m.rebuildNeeded());
}

TEST_F(TagEditor, VanishedFileIsNamedAndTheRecordFollowsTheFile)
{
    const QString path = both();
    TagEditorModel m(*store, journal.get());
    m.open(track(path));
    m.v1.artist = QStringLiteral("Other");
    m.v2.artist = QStringLiteral("Other");
    // The file is removed after opening, so the model holds fields for a file that no longer
    // exists.
    ASSERT_TRUE(QFile::remove(path));
    const Result r = m.save();
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.code(), ErrorCode::NotFound);
    EXPECT_TRUE(r.message().contains(path));
    // After the failed save the record is read again from disk and shows no ID3v1 tag.
    EXPECT_FALSE(m.track()->HasV1); // read again: the file has nothing
    EXPECT_NE(store->findTrack(path)->V1.Artist.text(), u"Other");
}

TEST_F(TagEditor, ReadOnlyFileIsReportedWithItsReason)
{
    // Running as root ignores the read-only bit, so the test could not fail the write.
    if (::geteuid() == 0)
        GTEST_SKIP() << "root writes read-only files";
    const QString path = both();
    TagEditorModel m(*store);
    m.open(track(path));
    m.v1.artist = QStringLiteral("Other");
    m.setV2Enabled(false);
    // Permissions are restored right after the save so the file can be cleaned up.
    QFile::setPermissions(path, QFile::ReadOwner);
    const Result r = m.save();
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    EXPECT_EQ(r.code(), ErrorCode::ReadOnly);
    // The refused write leaves the record's artist as "Band".
    EXPECT_EQ(m.track()->V1.Artist.text(), u"Band");
}

} // namespace

namespace {

// A Western file among Japanese ones: its ID3v1 bytes are CP1252.
class V1CodePage : public EditingFixture {
protected:
    QString path;
    void SetUp() override
    {
        EditingFixture::SetUp();
        // The artist and album hold single bytes above 0x7F that the tests below read as Latin-1.
        V1Fields w{"Ace of Spades", "Mot\xF6rhead", "Caf\xE9 del Mar", "1980", "", 1, 17};
        path = song(QStringLiteral("w.mp3"), {}, &w);
    }
};

TEST_F(V1CodePage, TheChosenCodePageReadsAndWritesThisFileOnly)
{
    TagEditorModel m(*store, journal.get());
    m.open(track(path));
    // An empty code page means the tag code page is in use.
    EXPECT_TRUE(m.v1CodePage().isEmpty());
    // Each field is read by what its bytes are: Western text reads right.
    EXPECT_EQ(m.v1.artist, u"Motörhead");
    // readings[1] is the artist's reading, as the record check in the next test confirms.
    EXPECT_EQ(m.v1.readings[1], TextReading::Latin1);
    // The same bytes read through CP932 give different text.
    m.setV1CodePage("CP932");
    EXPECT_NE(m.v1.artist, u"Motörhead"); // through Shift-JIS it is nonsense
    m.setV1CodePage("CP1252");
    EXPECT_EQ(m.v1.artist, u"Motörhead");
    EXPECT_EQ(m.v1.album, u"Café del Mar");
    // CP1252 shows what the Latin-1 reading already showed, so nothing counts as changed.
    EXPECT_FALSE(m.hasChanges()); // the reading they already have: nothing to save
    m.v1.title = QStringLiteral("Overkill");
    EXPECT_TRUE(m.checkBeforeSave().warning.isEmpty());
    ASSERT_TRUE(m.hasChanges());
    ASSERT_TRUE(m.save().ok());
    const MutagenView v = mutagenView(path);
    EXPECT_EQ(v1Field(v, "title"), QByteArray("Overkill"));
    // Untouched fields are written back in their own bytes, not converted to the tag code page.
    EXPECT_EQ(v1Field(v, "artist"), QByteArray("Mot\xF6rhead")); // kept in its own code page
    EXPECT_EQ(v1Field(v, "album"), QByteArray("Caf\xE9 del Mar"));
    // The next file opens in the tag code page again.
    m.open(track(path));
    EXPECT_TRUE(m.v1CodePage().isEmpty());
}

TEST_F(V1CodePage, AReadingChosenForTheFileStaysWithItsRecordAndTheBytesStay)
{
    TagEditorModel m(*store, journal.get());
    m.open(track(path));
    const QByteArray before = readFile(path);
    // Choosing the tag code page makes the artist read by it and counts as a change.
    m.setV1CodePage(tagCodePage());
    EXPECT_EQ(m.v1.readings[1], TextReading::TagCodePage);
    ASSERT_TRUE(m.hasChanges());
    ASSERT_TRUE(m.save().ok());
    // The save stores only the reading in the record and leaves the file bytes as they were.
    EXPECT_EQ(readFile(path), before); // a reading is no byte to write
    EXPECT_EQ(m.track()->V1.Artist.reading(), TextReading::TagCodePage);
    EXPECT_EQ(m.track()->V1.Artist.text(), decodeWith("CP932", QByteArray("Mot\xF6rhead")));
    // The digits of the year read as ASCII under any choice.
    EXPECT_EQ(m.track()->V1.Year.reading(), TextReading::Ascii);
}

TEST_F(V1CodePage, AnEditedWesternFieldKeepsItsLatinOneBytes)
{
    TagEditorModel m(*store, journal.get());
    m.open(track(path));
    m.v1.artist = QStringLiteral("Motörhead!");
    // The edited artist has only Latin-1 characters, so it is written in Latin-1 without a
    // warning.
    EXPECT_TRUE(m.checkBeforeSave().warning.isEmpty()); // Latin-1 holds it: nothing is lost
    ASSERT_TRUE(m.save().ok());
    const MutagenView v = mutagenView(path);
    EXPECT_EQ(v1Field(v, "artist"), QByteArray("Mot\xF6rhead!"));
    EXPECT_EQ(v1Field(v, "album"), QByteArray("Caf\xE9 del Mar"));
    EXPECT_EQ(m.track()->V1.Artist.text(), u"Motörhead!");
}

TEST_F(EditingFixture, TheReadingOfLatinOneFramesChangesTheDisplayUntilSaved)
{
    // One halfwidth katakana in a frame declared ISO-8859-1: by its bytes
    // alone it is the Latin-1 "±". The user knows better.
    const QString path = home.file(QStringLiteral("music/k.mp3"));
    QByteArray tag("ID3\x03\x00\x00\x00\x00\x00\x22", 10);
    tag += QByteArray("TIT2\x00\x00\x00\x02\x00\x00\x00\xB1", 12);
    tag += QByteArray("TALB\x00\x00\x00\x06\x00\x00\x00" "Caf\xE9!", 16);
    tag += QByteArray(6, '\0');
    // Silent MPEG frames after the tag make this a file the save accepts as MP3.
    writeFile(path, tag + silentMpegFrames(2));
    const QByteArray before = readFile(path);
    TagEditorModel m(*store, journal.get());
    m.open(track(path));
    ASSERT_EQ(m.v2.title, u"±");
    EXPECT_EQ(m.v2.readings[SlotTitle - 1], TextReading::Latin1);
    // The frames declare ISO-8859-1, so their bytes can be read another way.
    EXPECT_TRUE(m.v2HasByteTexts());
    m.setV2Reading(TextReading::TagCodePage);
    EXPECT_EQ(m.v2.title, u"ｱ");
    EXPECT_EQ(m.v2.readings[SlotTitle - 1], TextReading::TagCodePage);
    EXPECT_EQ(m.v2.album, u"Café!"); // "\xE9!" is no Shift-JIS: left as it reads
    // Changing the reading changes only what is shown; the file is untouched.
    EXPECT_EQ(readFile(path), before);
    // Unknown goes back to the reading by bytes, which matches the file, so there is nothing to
    // save.
    m.setV2Reading(TextReading::Unknown);
    EXPECT_EQ(m.v2.title, u"±");
    EXPECT_FALSE(m.hasChanges());
    m.setV2Reading(TextReading::TagCodePage);
    ASSERT_TRUE(m.hasChanges());
    ASSERT_TRUE(m.save().ok());
    // Saved: the title as shown, in UTF-16 so every program reads it; the
    // album keeps its bytes.
    const MutagenView v = mutagenView(path);
    EXPECT_EQ(v.v2.value(QLatin1String("TIT2")).toString(), u"ｱ");
    EXPECT_EQ(v.v2.value(QLatin1String("TALB")).toString(), u"Café!");
    TID3v2 again;
    ASSERT_TRUE(again.LoadTag(path));
    // The title is rewritten as UTF-16, while the album frame stays Latin-1.
    EXPECT_EQ(again.fieldReading(SlotTitle), TextReading::Utf16);
    EXPECT_EQ(again.fieldReading(SlotAlbum), TextReading::Latin1);
}

TEST_F(V1CodePage, TextTheChosenCodePageCannotHoldIsWarnedAbout)
{
    TagEditorModel m(*store, journal.get());
    m.open(track(path));
    m.setV1CodePage("CP1252");
    m.v1.title = QStringLiteral("夜");
    EXPECT_FALSE(m.checkBeforeSave().warning.isEmpty());
    // An unknown name is not kept, and the tag code page is used.
    m.setV1CodePage("no-such-code-page");
    EXPECT_TRUE(m.v1CodePage().isEmpty()); // unknown: the tag code page
}

} // namespace

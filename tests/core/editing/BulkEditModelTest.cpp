// The bulk tag editor's model over real files: what the boxes collect, the
// field rules of the save (read back by mutagen), and files that fail.
#include "tests/core/editing/EditingTestUtil.h"
#include "tests/core/editing/LosslessMatrix.h"

#include "core/editing/BulkEditModel.h"
#include "core/formats/ID3v2.h"
#include "core/formats/Id3v2Text.h"

#include <QFile>

using namespace vireo;
using namespace vireo::editing;
using namespace vireo::test;

namespace {

class BulkEdit : public EditingFixture {
protected:
    QList<QString> paths;
    void SetUp() override
    {
        EditingFixture::SetUp();
        V1Fields a{"One", "Alpha", "Red", "1999", "c1", 1, 17};
        V1Fields b{"Two", "Beta", "Blue", "2000", "c2", 2, 8};
        paths = {song(QStringLiteral("1.mp3"), {{"TIT2", QStringLiteral("One")}, {"TPE1", QStringLiteral("Alpha")},
                                                {"TRCK", QStringLiteral("1")}}, &a),
                 song(QStringLiteral("2.mp3"), {{"TIT2", QStringLiteral("Two")}, {"TPE1", QStringLiteral("Beta")},
                                                {"TCON", QStringLiteral("Jazz")}}, &b),
                 song(QStringLiteral("3.mp3"), {{"TIT2", QStringLiteral("Three")}, {"TPE1", QStringLiteral("Alpha")}})};
    }
    BulkEditModel load()
    {
        BulkEditModel m(*store, journal.get());
        for (const QString &p : paths)
            m.addTrack(track(p));
        m.prepareShow();
        return m;
    }
};

TEST_F(BulkEdit, ThreeTracksOfTwoArtistsWriteNothingUntilAnArtistIsChosen)
{
    BulkEditModel m = load();
    // Both artists are listed; the box says that the tracks differ.
    EXPECT_EQ(m.artist.items, (QStringList{mixedValues(), QStringLiteral("Alpha"), QStringLiteral("Beta")}));
    EXPECT_EQ(m.artist.text, mixedValues());
    EXPECT_TRUE(m.artist.mixed);
    EXPECT_TRUE(m.chkArtist);
    EXPECT_TRUE(m.v1Enabled);
    EXPECT_TRUE(m.v2Enabled());
    EXPECT_EQ(m.rowCount(), 3);
    EXPECT_EQ(m.v1Grid[3][BulkEditModel::V1Title], QString()); // no ID3v1: its empty record
    EXPECT_EQ(m.v2Grid[3][BulkEditModel::V2Title], u"Three");
    EXPECT_EQ(m.selGenre.items, (QStringList{mixedValues(), QStringLiteral("Rock"), QStringLiteral("Jazz")}));
    QList<QByteArray> before;
    for (const QString &p : paths)
        before.append(readFile(p));
    // Confirmed as it opened: every box ticked, no file changes.
    const SaveOutcome unchanged = m.save();
    ASSERT_TRUE(unchanged.ok());
    EXPECT_EQ(unchanged.written, 0);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(readFile(paths[i]), before[i]) << paths[i].toStdString();
    EXPECT_TRUE(m.confirmedArtist().isEmpty());

    m.artist.select(1); // "Alpha"
    const SaveOutcome out = m.save();
    ASSERT_TRUE(out.ok());
    EXPECT_EQ(out.done, 3);
    EXPECT_EQ(out.written, 1); // only the file of Beta had another artist
    EXPECT_EQ(m.confirmedArtist(), u"Alpha");
    for (const QString &p : paths) {
        EXPECT_EQ(store->findTrack(p)->V2.Artist, u"Alpha");
        if (haveMutagen()) {
            const MutagenView v = mutagenView(p);
            EXPECT_EQ(v.v2.value(QLatin1String("TPE1")).toString(), u"Alpha") << p.toStdString();
        }
    }
    // The edit goes into the tags each file has: the third gains no ID3v1 tag.
    for (int i : {0, 1})
        EXPECT_EQ(store->findTrack(paths[i])->V1.Artist.text(), u"Alpha");
    EXPECT_FALSE(store->findTrack(paths[2])->HasV1);
    if (haveMutagen()) {
        EXPECT_TRUE(mutagenView(paths[2]).v1.isEmpty());
    }
}

// Tracks that agree open on their value, even where their ID3v1 tags hold
// it otherwise (cut, or without the accents): left as it opened, the box
// writes nothing, so no ID3v1 field is made to follow the ID3v2 one.
TEST_F(EditingFixture, AgreeingTracksOpenOnTheirValueAndWriteNothingUnchanged)
{
    const QString longAlbum = QStringLiteral("A Very Long Album Title Beyond Thirty");
    V1Fields cut{"One", "Bjork", "A Very Long Album Title Beyond", "1997", "", 1, 17};
    const QList<QString> files = {
        song(QStringLiteral("a.mp3"), {{"TPE1", QStringLiteral("Björk")}, {"TALB", longAlbum}, {"TYER", "1997"}}, &cut),
        song(QStringLiteral("b.mp3"), {{"TPE1", QStringLiteral("Björk")}, {"TALB", longAlbum}, {"TYER", "1997"}},
             &cut)};
    BulkEditModel m(*store, journal.get());
    for (const QString &p : files)
        m.addTrack(track(p));
    m.prepareShow();
    EXPECT_EQ(m.artist.text, u"Björk");
    EXPECT_FALSE(m.artist.mixed);
    EXPECT_EQ(m.album.text, longAlbum);
    EXPECT_EQ(m.year.text, u"1997");
    EXPECT_TRUE(m.selGenre.text.isEmpty()); // the ID3v2 tags have none (ID3v1's Rock is listed)
    EXPECT_TRUE(m.selGenre.items.contains(QStringLiteral("Rock")));
    const QByteArray before = readFile(files[0]);
    const SaveOutcome out = m.save();
    ASSERT_TRUE(out.ok());
    EXPECT_EQ(out.written, 0);
    EXPECT_EQ(readFile(files[0]), before);
    EXPECT_EQ(m.confirmedArtist(), u"Björk");
    EXPECT_EQ(m.confirmedAlbum(), longAlbum);
}

TEST_F(EditingFixture, AlbumArtistAndDiscComeFromTheFilesAndGoOnlyIntoId3v2)
{
    V1Fields v1{"One", "Alpha", "Red", "1999", "", 1, 17};
    const QList<QString> files = {
        song(QStringLiteral("a.mp3"),
             {{"TIT2", QStringLiteral("One")}, {"TPE2", QStringLiteral("Various")}, {"TPOS", QStringLiteral("1/2")}},
             &v1),
        song(QStringLiteral("b.mp3"),
             {{"TIT2", QStringLiteral("Two")}, {"TPE2", QStringLiteral("Various")}, {"TPOS", QStringLiteral("2/2")}})};
    const QString saved = home.file(QStringLiteral("a-before.mp3"));
    ASSERT_TRUE(QFile::copy(files[0], saved));
    BulkEditModel m(*store, journal.get());
    for (const QString &p : files)
        m.addTrack(track(p));
    m.prepareShow();
    EXPECT_EQ(m.albumArtist.text, u"Various");
    EXPECT_FALSE(m.albumArtist.mixed);
    EXPECT_EQ(m.disc.text, mixedValues());
    EXPECT_EQ(m.disc.items, (QStringList{mixedValues(), QStringLiteral("1/2"), QStringLiteral("2/2")}));
    m.setV2Enabled(false);
    EXPECT_FALSE(m.chkAlbumArtist); // ID3v2 only: they follow the ID3v2 box
    m.setV2Enabled(true);
    m.albumArtist.text = QStringLiteral("ヴァリアス");
    ASSERT_TRUE(m.save().ok());
    if (!haveMutagen())
        GTEST_SKIP() << "mutagen missing";
    // The album artist changed in both; the discs, every other frame and the ID3v1 tag stayed.
    expectLossless({{saved,
                     files[0],
                     3,
                     {QStringLiteral("TPE2")},
                     QJsonObject{{QStringLiteral("TPE2"), QStringLiteral("ヴァリアス")},
                                 {QStringLiteral("TPOS"), QStringLiteral("1/2")}},
                     {},
                     QStringLiteral("album artist")}},
                   home.path());
    EXPECT_EQ(mutagenView(files[1]).v2.value(QLatin1String("TPE2")).toString(), u"ヴァリアス");
    EXPECT_EQ(mutagenView(files[1]).v2.value(QLatin1String("TPOS")).toString(), u"2/2");
}

TEST_F(BulkEdit, OnlyTrackTickedWritesEachRowsNumberAndNothingElse)
{
    BulkEditModel m = load();
    m.chkArtist = m.chkAlbum = m.chkYear = m.chkGenre = m.chkTitle = m.chkComment = false;
    m.setV2Enabled(false);
    m.setV2Enabled(true); // the five ID3v2-only boxes follow the ID3v2 box
    EXPECT_TRUE(m.chkComposer);
    m.chkEncodedBy = m.chkCopyright = m.chkOriginal = m.chkUrl = m.chkComposer = false;
    m.v1Grid[1][BulkEditModel::V1Track] = QStringLiteral("300");
    m.v2Grid[1][BulkEditModel::V2Track] = QStringLiteral("300");
    m.v1Grid[2][BulkEditModel::V1Track] = QStringLiteral("9");
    m.v2Grid[2][BulkEditModel::V2Track] = QStringLiteral("9");
    ASSERT_TRUE(m.save().ok());
    const TID3ListItem *t1 = store->findTrack(paths[0]);
    EXPECT_EQ(t1->V1.Track, 44); // 300 modulo 256
    EXPECT_EQ(t1->V2.TrackNumber, 300);
    EXPECT_EQ(t1->V1.Title.text(), u"One");
    EXPECT_EQ(t1->V2.Artist, u"Alpha");
    EXPECT_EQ(store->findTrack(paths[1])->V1.Track, 9);
    EXPECT_EQ(store->findTrack(paths[1])->V2.Artist, u"Beta");
    if (haveMutagen()) {
        const MutagenView v = mutagenView(paths[0]);
        EXPECT_EQ(v.v2.value(QLatin1String("TRCK")).toString(), u"300");
        EXPECT_EQ(QByteArray::fromHex(v.v1.value(QLatin1String("comment")).toString().toLatin1()).at(29), 44);
    }
}

TEST_F(BulkEdit, FieldCutsOfId3v1)
{
    BulkEditModel m = load();
    m.setV2Enabled(false);
    m.chkAlbum = m.chkGenre = m.chkTitle = m.chkComment = m.chkTrack = false;
    m.year.text = QStringLiteral("20011");
    // A year no tag holds is refused before anything is written.
    EXPECT_TRUE(m.valueError().contains(u"Year"));
    m.year.text = QStringLiteral("2001");
    EXPECT_TRUE(m.valueError().isEmpty());
    m.artist.text = QStringLiteral("A234567890123456789012345678901"); // 31 bytes
    // The cut is said before the save, and made only when the user agrees.
    EXPECT_TRUE(m.checkBeforeSave().contains(u"ID3v1 Artist"));
    EXPECT_EQ(m.save().refusedForLoss(), 2);
    ASSERT_TRUE(m.save({}, [](const QString &, const QStringList &) { return true; }).ok());
    const TID3ListItem *t = store->findTrack(paths[0]);
    EXPECT_EQ(t->V1.Year.text(), u"2001");
    EXPECT_EQ(t->V1.Artist.bytes(), "A23456789012345678901234567890");
    EXPECT_EQ(t->V1.Comment.text(), u"c1");
    EXPECT_EQ(t->V1.Album.text(), u"Red");
}

TEST_F(BulkEdit, TitleKeepsItsThirtiethByteZero)
{
    BulkEditModel m = load();
    m.setV2Enabled(false);
    m.v1Grid[1][BulkEditModel::V1Title] = QStringLiteral("123456789012345678901234567890");
    ASSERT_TRUE(m.save({}, [](const QString &, const QStringList &) { return true; }).ok());
    EXPECT_EQ(store->findTrack(paths[0])->V1.Title.bytes(), "12345678901234567890123456789");
}

TEST_F(BulkEdit, GenreWithCodeInText)
{
    flags.genreCodeInText = true;
    BulkEditModel m = load();
    m.genreChoices.select(int(m.genreChoices.items.indexOf(QStringLiteral("Rock"))));
    m.copyChosenGenre();
    EXPECT_EQ(m.selGenre.selected, m.selGenre.items.indexOf(QStringLiteral("Rock"))); // already listed: selected
    ASSERT_TRUE(m.save().ok());
    EXPECT_EQ(store->findTrack(paths[1])->V1.Genre, 17);
    // The text as written, before any reader reads it.
    TID3v2 tag;
    ASSERT_TRUE(tag.LoadTag(paths[1]));
    QString written;
    for (const Id3v2RawFrame &f : tag.frames())
        if (f.id == "TCON")
            written = decodeId3v2TextBody(f.data, tag.MajorVersion());
    EXPECT_EQ(written, u"(17)Rock");
}

TEST_F(BulkEdit, AnsiWarningNamesTheText)
{
    BulkEditModel m = load();
    m.artist.text = QStringLiteral("Beyoncé");
    // ID3v1 is written in the tag code page, which has no "é".
    EXPECT_TRUE(m.checkBeforeSave().contains(u"ID3v1"));
    EXPECT_TRUE(m.checkBeforeSave().contains(u"Beyoncé"));
    m.v1Enabled = false;
    // Without a choice, ID3v2 frames keep or gain an encoding that holds the text.
    EXPECT_TRUE(m.checkBeforeSave().isEmpty());
    m.encodingIndex = 0; // "ANSI"
    EXPECT_TRUE(m.checkBeforeSave().contains(u"Beyoncé"));
    m.encodingIndex = 1;
    EXPECT_TRUE(m.checkBeforeSave().isEmpty());
}

TEST_F(BulkEdit, GridCopiesCarryTheHeaderAndRowObjects)
{
    BulkEditModel m = load();
    m.v1Grid[2][BulkEditModel::V1Title] = QStringLiteral("Changed");
    m.copyV1ToV2();
    EXPECT_EQ(m.v2Grid[0][0], u"ファイル名");
    EXPECT_EQ(m.v2Grid[2][BulkEditModel::V2Title], u"Changed");
    EXPECT_EQ(m.v2Tracks[2], m.v1Tracks[2]);
    EXPECT_EQ(m.v2Grid[2].size(), BulkEditModel::V2Columns);
}

TEST_F(BulkEdit, AFailedFileIsListedAndTheOthersAreWritten)
{
    BulkEditModel m = load();
    ASSERT_TRUE(QFile::remove(paths[1]));
    m.artist.text = QStringLiteral("Gamma");
    const SaveOutcome out = m.save();
    EXPECT_EQ(out.done, 3);
    ASSERT_EQ(out.failures.size(), 1);
    EXPECT_EQ(out.failures[0].path, paths[1]);
    EXPECT_EQ(out.failures[0].result.code(), ErrorCode::NotFound);
    EXPECT_TRUE(out.failureList().contains(paths[1]));
    EXPECT_EQ(store->findTrack(paths[0])->V2.Artist, u"Gamma");
    EXPECT_EQ(store->findTrack(paths[2])->V2.Artist, u"Gamma");
    EXPECT_NE(store->findTrack(paths[1])->V2.Artist, u"Gamma"); // read again from (no) file
}

TEST_F(BulkEdit, ReadOnlyFileIsListed)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "root writes read-only files";
    BulkEditModel m = load();
    m.setV2Enabled(false); // the ID3v2 writer lifts the read-only mark by design
    m.artist.text = QStringLiteral("Gamma");
    QFile::setPermissions(paths[0], QFile::ReadOwner);
    const SaveOutcome out = m.save();
    QFile::setPermissions(paths[0], QFile::ReadOwner | QFile::WriteOwner);
    ASSERT_EQ(out.failures.size(), 1);
    EXPECT_EQ(out.failures[0].result.code(), ErrorCode::ReadOnly);
    EXPECT_EQ(store->findTrack(paths[0])->V1.Artist.text(), u"Alpha");
    EXPECT_EQ(store->findTrack(paths[1])->V1.Artist.text(), u"Gamma");
}

TEST_F(BulkEdit, CancelStopsBetweenFiles)
{
    BulkEditModel m = load();
    m.artist.text = QStringLiteral("Gamma");
    const SaveOutcome out = m.save([](int index, int, const QString &) { return index < 1; });
    EXPECT_TRUE(out.cancelled);
    EXPECT_EQ(out.done, 1);
    EXPECT_EQ(store->findTrack(paths[0])->V2.Artist, u"Gamma");
    EXPECT_EQ(store->findTrack(paths[1])->V2.Artist, u"Beta");
}

} // namespace

// The undo journal: a single, a bulk and a rename save taken back byte for
// byte (tags that grew past their padding included), files changed since
// left alone and named, and the journal's limits.
#include "tests/core/editing/EditingTestUtil.h"

#include "core/editing/BulkEditModel.h"
#include "core/editing/Rename.h"
#include "core/editing/SaveBatch.h"
#include "core/editing/TagEditorModel.h"
#include "core/editing/TagEdits.h"
#include "core/formats/ID3v2.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QUrl>

#include <unistd.h>

using namespace vireo;
using namespace vireo::editing;
using namespace vireo::test;

namespace {

class Undo : public EditingFixture {
protected:
    QStringList paths;
    QList<QByteArray> before;
    void SetUp() override
    {
        EditingFixture::SetUp();
        V1Fields a{"One", "Alpha", "Red", "1999", "", 1, 17};
        paths = {song(QStringLiteral("1.mp3"), {{"TIT2", QStringLiteral("One")}, {"TPE1", QStringLiteral("Alpha")}}, &a),
                 song(QStringLiteral("2.mp3"), {{"TIT2", QStringLiteral("Two")}, {"TPE1", QStringLiteral("Alpha")}}),
                 song(QStringLiteral("3.mp3"), {}, &a), song(QStringLiteral("4.mp3"), {})};
        for (const QString &p : paths) {
            before.append(readFile(p));
            track(p);
        }
    }
    void expectRestored(const UndoOutcome &out, int files)
    {
        EXPECT_TRUE(out.hadEntry);
        EXPECT_EQ(out.restored.size(), files);
        EXPECT_TRUE(out.changedSince.isEmpty());
        EXPECT_TRUE(out.failed.isEmpty()) << out.failed.join(u'\n').toStdString();
        for (int i = 0; i < paths.size(); ++i)
            EXPECT_EQ(readFile(paths[i]), before[i]) << paths[i].toStdString();
    }
};

TEST_F(Undo, SingleSaveIsTakenBackByteForByte)
{
    TagEditorModel m(*store, journal.get());
    m.open(store->findTrack(paths[0]));
    m.v1.title = QStringLiteral("Changed");
    m.v2.title = QString(3000, QLatin1Char('x')); // past the padding: the tag is rewritten through a copy
    ASSERT_TRUE(m.save().ok());
    ASSERT_NE(readFile(paths[0]), before[0]);
    ASSERT_EQ(journal->list().size(), 1);
    expectRestored(undoLastSave(*store, *journal), 1);
    EXPECT_EQ(store->findTrack(paths[0])->V1.Title.text(), u"One"); // the library follows
    EXPECT_TRUE(journal->list().isEmpty());
    EXPECT_FALSE(undoLastSave(*store, *journal).hadEntry);
}

TEST_F(Undo, BulkSaveOverFilesWithAndWithoutTagsIsTakenBack)
{
    BulkEditModel m(*store, journal.get());
    for (const QString &p : paths)
        m.addTrack(store->findTrack(p));
    m.prepareShow();
    m.v1Enabled = true;
    m.setV2Enabled(true);
    m.artist.text = QStringLiteral("Everyone");
    ASSERT_TRUE(m.save().ok());
    EXPECT_EQ(readFile(paths[3]), before[3]); // no tag, none asked for: untouched
    expectRestored(undoLastSave(*store, *journal), 3);
}

TEST_F(Undo, RenameIsTakenBackAndAFileChangedSinceIsLeftAlone)
{
    ASSERT_TRUE(renameArtist(*store, journal.get(), artistTracks(*store, QStringLiteral("Alpha")),
                             QStringLiteral("Omega")).ok());
    // Another program changes file 2 after the save.
    QByteArray other = readFile(paths[1]);
    other[other.size() - 200] = 'Z';
    writeFile(paths[1], other);
    const UndoOutcome out = undoLastSave(*store, *journal);
    EXPECT_EQ(out.changedSince, QStringList{paths[1]});
    EXPECT_EQ(readFile(paths[0]), before[0]);
    EXPECT_EQ(readFile(paths[2]), before[2]);
    EXPECT_EQ(readFile(paths[1]), other);
}

TEST_F(Undo, TwoSavesAreTakenBackNewestFirst)
{
    ASSERT_TRUE(renameArtist(*store, journal.get(), {store->findTrack(paths[0])}, QStringLiteral("B")).ok());
    const QByteArray middle = readFile(paths[0]);
    ASSERT_TRUE(renameArtist(*store, journal.get(), {store->findTrack(paths[0])}, QStringLiteral("C")).ok());
    const QList<UndoEntryInfo> list = journal->list();
    ASSERT_EQ(list.size(), 2);
    EXPECT_TRUE(list[0].description.endsWith(u'C'));
    ASSERT_EQ(undoLastSave(*store, *journal).restored.size(), 1);
    EXPECT_EQ(readFile(paths[0]), middle);
    ASSERT_EQ(undoLastSave(*store, *journal).restored.size(), 1);
    EXPECT_EQ(readFile(paths[0]), before[0]);
}

TEST_F(Undo, JournalKeepsItsLimits)
{
    journal->setLimits(3, 1 << 20);
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(renameArtist(*store, journal.get(), {store->findTrack(paths[0])}, QString::number(i)).ok());
    const QList<UndoEntryInfo> list = journal->list();
    ASSERT_EQ(list.size(), 3);
    EXPECT_TRUE(list[0].description.endsWith(u'4'));
    EXPECT_TRUE(list[2].description.endsWith(u'2'));

    // A save larger than the whole journal is kept alone: the older entries go.
    journal->setLimits(3, 100);
    const SaveOutcome big = renameArtist(*store, journal.get(), {store->findTrack(paths[0])}, QStringLiteral("Big"));
    EXPECT_TRUE(big.ok());
    EXPECT_EQ(store->findTrack(paths[0])->V2.Artist, u"Big");
    ASSERT_EQ(journal->list().size(), 1);
    EXPECT_TRUE(journal->list().first().description.endsWith(u"Big"));
    EXPECT_EQ(undoLastSave(*store, *journal).restored.size(), 1);
    EXPECT_EQ(store->findTrack(paths[0])->V2.Artist, u"4");
}

TEST_F(Undo, SaveThatChangesNothingLeavesNoEntry)
{
    ASSERT_TRUE(renameArtist(*store, journal.get(), {store->findTrack(paths[0])}, QStringLiteral("Alpha")).ok());
    const qsizetype entries = journal->list().size(); // the first may have rewritten the tag in our own layout
    ASSERT_TRUE(renameArtist(*store, journal.get(), {store->findTrack(paths[0])}, QStringLiteral("Alpha")).ok());
    EXPECT_EQ(journal->list().size(), entries); // the second changed no byte
}

TEST_F(Undo, EveryFileIsKeptBeforeTheFirstOneChanges)
{
    QList<TID3ListItem *> tracks;
    for (const QString &p : paths)
        tracks.append(store->findTrack(p));
    QList<TagEdits> edits;
    for (const TID3ListItem *t : tracks) {
        TagEdits e;
        e.path = t->FileName;
        e.v2 = TagPresence::Ensure;
        e.v2Fields.insert(TagField::Artist, QStringLiteral("Kept"));
        edits.append(e);
    }
    QByteArray indexAtFirstWrite;
    const SaveOutcome out = saveTagEdits(store.get(), journal.get(), QStringLiteral("t"), edits,
                                         [&](int index, int, const QString &) {
        if (index == 0) {
            const QStringList dirs = QDir(journal->folder()).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
            if (dirs.size() == 1)
                indexAtFirstWrite = readFile(journal->folder() + dirs.first() + QStringLiteral("/index.tsv"));
        }
        return true;
    });
    ASSERT_TRUE(out.ok());
    // Before the first file changed, the journal on disk named every file of the save.
    for (const QString &p : paths)
        EXPECT_TRUE(indexAtFirstWrite.contains(QUrl::toPercentEncoding(p))) << p.toStdString();
    EXPECT_EQ(indexAtFirstWrite.count("\nB\t"), paths.size());
    expectRestored(undoLastSave(*store, *journal), int(paths.size()));
}

TEST_F(Undo, ASaveCutShortByACrashIsTakenBackWhereTheAudioIsUnchanged)
{
    ASSERT_TRUE(renameArtist(*store, journal.get(), artistTracks(*store, QStringLiteral("Alpha")),
                             QStringLiteral("Crash")).ok());
    // What a crash after the files changed leaves: the kept bytes, no notes of the writes.
    const QString dir = journal->folder() + journal->list().first().id;
    QByteArray index = readFile(dir + QStringLiteral("/index.tsv"));
    QList<QByteArray> kept;
    for (const QByteArray &line : index.split('\n'))
        if (!line.startsWith("P\t") && line != "E")
            kept.append(line);
    writeFile(dir + QStringLiteral("/index.tsv"), kept.join('\n'));
    expectRestored(undoLastSave(*store, *journal), 3);
}

TEST_F(Undo, AFileTheSaveDidNotChangeIsNotTouched)
{
    // The second track cannot be written: the save goes on and undo leaves it alone.
    QFile::setPermissions(paths[1], QFile::ReadOwner);
    const SaveOutcome out = renameArtist(*store, journal.get(), artistTracks(*store, QStringLiteral("Alpha")),
                                         QStringLiteral("Other"));
    QFile::setPermissions(paths[1], QFile::ReadOwner | QFile::WriteOwner);
    if (::geteuid() != 0) { // root writes read-only files
        EXPECT_EQ(out.failures.size(), 1);
    }
    const UndoOutcome undone = undoLastSave(*store, *journal);
    EXPECT_TRUE(undone.changedSince.isEmpty());
    EXPECT_TRUE(undone.failed.isEmpty());
    for (int i = 0; i < paths.size(); ++i)
        EXPECT_EQ(readFile(paths[i]), before[i]);
}

TEST_F(Undo, ARenameOverManyFilesIsTakenBackInOrder)
{
    // More files than the journal reads at once, read on several threads:
    // each file must get its own kept bytes back.
    for (int i = 0; i < 600; ++i) {
        const QString title = QStringLiteral("Song %1").arg(i); // tags of different lengths
        paths.append(song(QStringLiteral("many%1.mp3").arg(i),
                          {{"TIT2", title + QString(i % 7, QLatin1Char('x'))}, {"TPE1", QStringLiteral("Alpha")}}));
        before.append(readFile(paths.last()));
        track(paths.last());
    }
    // Past the padding of every tag; the ID3v1 tags keep 30 bytes of it, as the user agreed.
    const SaveOutcome out =
        renameArtist(*store, journal.get(), artistTracks(*store, QStringLiteral("Alpha")),
                     QString(300, QLatin1Char('M')), {}, [](const QString &, const QStringList &) { return true; });
    ASSERT_TRUE(out.ok());
    ASSERT_EQ(out.done, 603);
    expectRestored(undoLastSave(*store, *journal), 603);
}

TEST_F(Undo, AnEntryOfTheEarlierFormatIsStillTakenBack)
{
    // Entries written by the earlier version hold SHA-1 hashes under format 2.
    const auto sha1 = [](const TagRegions &r) {
        return QCryptographicHash::hash(r.head + r.tail + r.audioEnds, QCryptographicHash::Sha1).toHex();
    };
    ASSERT_TRUE(renameArtist(*store, journal.get(), {store->findTrack(paths[0])}, QStringLiteral("Old")).ok());
    const QString dir = journal->folder() + journal->list().first().id;
    writeFile(home.file(QStringLiteral("before.mp3")), before[0]);
    const TagRegions pre = readTagRegions(home.file(QStringLiteral("before.mp3")));
    const TagRegions post = readTagRegions(paths[0]);
    QList<QByteArray> lines = readFile(dir + QStringLiteral("/index.tsv")).split('\n');
    for (QByteArray &line : lines) {
        QList<QByteArray> c = line.split('\t');
        if (c[0] == "vireo-undo")
            c[1] = "2";
        else if (c[0] == "B") {
            c[5] = sha1(pre), c[6] = QCryptographicHash::hash(pre.audioEnds, QCryptographicHash::Sha1).toHex();
            c.removeAt(7); // the permission bits came with format 4
        }
        else if (c[0] == "P")
            c[3] = sha1(post);
        line = c.join('\t');
    }
    writeFile(dir + QStringLiteral("/index.tsv"), lines.join('\n'));
    expectRestored(undoLastSave(*store, *journal), 1);
}

// An undo killed part way left one file put back, one with only its ID3v1
// tag put back and one as the save left it: the next undo finishes the work
// and names no file as changed by another program.
TEST_F(Undo, AnUndoInterruptedPartWayIsFinishedByTheNextOne)
{
    // "Omega" is as long as "Alpha": the tags are written in place.
    ASSERT_TRUE(
        renameArtist(*store, journal.get(), artistTracks(*store, QStringLiteral("Alpha")), QStringLiteral("Omega"))
            .ok());
    const QByteArray after0 = readFile(paths[0]);
    ASSERT_EQ(after0.size(), before[0].size());
    writeFile(paths[0], after0.chopped(128) + before[0].right(128));
    writeFile(paths[2], before[2]);
    expectRestored(undoLastSave(*store, *journal), 3);
    EXPECT_TRUE(journal->list().isEmpty());
}

// The journal keeps the bytes the writer replaces: a tag whose size field is
// not syncsafe (top bits set) is taken as long as its header says, by both.
TEST_F(Undo, ATagWithASizeFieldThatIsNotSyncsafeIsTakenBackByteForByte)
{
    QByteArray tag = id3v23Tag(
        {{"TIT2", QStringLiteral("Odd")}, {"TPE1", QStringLiteral("Alpha")}, {"COMM", QString(80, QLatin1Char('c'))}});
    const int body = int(tag.size()) - 10;
    ASSERT_GE(body, 128);
    tag[8] = char((body >> 7) - 1);
    tag[9] = char(0x80 | (body & 0x7F)); // read as (body >> 7) - 1 << 7 + 128 + low bits: body again
    const QString path = home.file(QStringLiteral("music/odd.mp3"));
    writeFile(path, tag + silentMpegFrames(4));
    const QByteArray original = readFile(path);
    track(path);
    ASSERT_TRUE(
        renameArtist(*store, journal.get(), {store->findTrack(path)}, QStringLiteral("A much longer name")).ok());
    ASSERT_NE(readFile(path), original);
    const UndoOutcome out = undoLastSave(*store, *journal);
    EXPECT_TRUE(out.changedSince.isEmpty());
    EXPECT_EQ(readFile(path), original);
}

// A tag whose stated size runs past the end of the file: the editor's save
// is refused with its own code and changes nothing; asked to repair, it
// replaces the tag (no second one in front) and undo restores the damaged
// file byte for byte.
TEST_F(Undo, ADamagedTagIsRefusedOrReplacedAndTheRepairIsUndone)
{
    QByteArray tag = id3v23Tag({{"TIT2", QStringLiteral("Cut")}, {"TPE1", QStringLiteral("Alpha")}});
    const QByteArray audio = silentMpegFrames(12);
    const int stated = int(tag.size() + audio.size()) + 5000;
    tag[6] = char((stated >> 21) & 0x7F), tag[7] = char((stated >> 14) & 0x7F);
    tag[8] = char((stated >> 7) & 0x7F), tag[9] = char(stated & 0x7F);
    const QString path = home.file(QStringLiteral("music/cut.mp3"));
    writeFile(path, tag + audio);
    const QByteArray original = readFile(path);
    TagEditorModel m(*store, journal.get());
    m.open(track(path));
    m.v2.enabled = true;
    m.v2.year = QStringLiteral("2020");
    const Result refused = m.save();
    EXPECT_EQ(refused.code(), ErrorCode::Damaged) << refused.message().toStdString();
    EXPECT_EQ(readFile(path), original);
    EXPECT_TRUE(journal->list().isEmpty());

    m.open(store->findTrack(path));
    m.v2.enabled = true;
    m.v2.year = QStringLiteral("2020");
    m.repairDamaged = true;
    ASSERT_TRUE(m.save().ok());
    const QByteArray repaired = readFile(path);
    EXPECT_TRUE(repaired.endsWith(audio));
    EXPECT_EQ(repaired.count("ID3"), 1);
    TID3v2 back;
    ASSERT_TRUE(back.LoadTag(path));
    EXPECT_FALSE(back.damaged());
    EXPECT_EQ(back.Title(), u"Cut");
    EXPECT_EQ(back.Year(), u"2020");
    const UndoOutcome out = undoLastSave(*store, *journal);
    EXPECT_EQ(out.restored, QStringList{path});
    EXPECT_TRUE(out.changedSince.isEmpty());
    EXPECT_EQ(readFile(path), original);
}

TEST(UndoRegions, RegionsAcrossTheReadBoundaries)
{
    TempProgramFolder home;
    const QString path = home.file(QStringLiteral("x.mp3"));
    struct Case {
        QByteArray head, audio, tail;
    };
    const QByteArray bigTag = id3v23Tag({{"COMM", QString(20000, QLatin1Char('c'))}}); // past the first read
    const QByteArray audio = silentMpegFrames(8);
    const Case cases[] = {
        {bigTag, audio, id3v1Block({})},
        {bigTag, QByteArray(10, 'a'), id3v1Block({})},
        {id3v23Tag({{"TIT2", QStringLiteral("t")}}), QByteArray(3, 'a'), id3v1Block({})},
        {QByteArray(), QByteArray(), id3v1Block({})},
        {QByteArray(), QByteArray(50, 'a'), QByteArray()},
    };
    for (const Case &c : cases) {
        writeFile(path, c.head + c.audio + c.tail);
        const TagRegions r = readTagRegions(path);
        ASSERT_TRUE(r.ok);
        EXPECT_EQ(r.head, c.head);
        EXPECT_EQ(r.tail, c.tail);
        const qsizetype probe = std::min<qsizetype>(c.audio.size(), 1024);
        EXPECT_EQ(r.audioEnds, c.audio.left(probe) + c.audio.right(probe));
    }
}

TEST(UndoRegions, TagRegionsOfAFile)
{
    TempProgramFolder home;
    const QString path = home.file(QStringLiteral("x.mp3"));
    const QByteArray tag = id3v23Tag({{"TIT2", QStringLiteral("t")}});
    writeFile(path, tag + silentMpegFrames(2) + id3v1Block({}));
    const TagRegions r = readTagRegions(path);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.headLength, tag.size());
    EXPECT_EQ(r.tailLength, 128);
    writeFile(path, silentMpegFrames(2));
    EXPECT_EQ(readTagRegions(path).headLength, 0);
    EXPECT_EQ(readTagRegions(path).tailLength, 0);
    EXPECT_FALSE(readTagRegions(home.file(QStringLiteral("none.mp3"))).ok);
}

} // namespace

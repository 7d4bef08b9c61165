// The tag tools over real MP3 files: what each writes (read back by mutagen),
// that every frame it did not name keeps its bytes, the collisions found
// before anything moves, the library, covers and playlists following moved
// files, and one undo taking a whole run back.
#include "tests/core/editing/EditingTestUtil.h"

#include "core/editing/SaveBatch.h"
#include "core/tagtools/Planners.h"
#include "core/platform/Paths.h"
#include "core/tagtools/TagToolApply.h"

#include <QDir>
#include <QFileInfo>
#include <QStringEncoder>
#include <QtEndian>

#include <functional>

using namespace vireo;
using namespace vireo::editing;
using namespace vireo::tagtools;
using namespace vireo::test;

namespace {

// The frames of an ID3v2.3 tag as stored: id -> body bytes.
QMap<QByteArray, QByteArray> framesOf(const QString &path)
{
    QMap<QByteArray, QByteArray> out;
    // Returns an empty map when the file does not start with an ID3 tag.
    const QByteArray b = readFile(path);
    if (!b.startsWith("ID3"))
        return out;
    // The tag size is syncsafe, 7 bits from each of bytes 6–9. For example, 00 00 02 01 gives (2
    // << 7) | 1 = 257 bytes after the 10-byte header.
    const int size = ((b[6] & 0x7F) << 21) | ((b[7] & 0x7F) << 14) | ((b[8] & 0x7F) << 7) | (b[9] & 0x7F);
    // Each frame has a 10-byte header: a 4-byte id, then a plain big-endian 4-byte length at
    // offset 4, then two flag bytes. The walk stops when the next header would pass the tag's end,
    // or at a zero byte where an id should begin, which marks padding.
    for (int at = 10; at + 10 <= 10 + size && b[at] != 0;) {
        const int length = int(qFromBigEndian<quint32>(b.constData() + at + 4));
        out.insert(b.mid(at, 4), b.mid(at + 10, length));
        at += 10 + length;
    }
    return out;
}

class TagTools : public EditingFixture {
protected:
    void SetUp() override
    {
        EditingFixture::SetUp();
        // Each test runs with preferV2 set. pref() then hands store->preference() to every
        // planner.
        flags.preferV2 = true;
    }
    // Writes a song file through the fixture and registers it in the store, so planners and
    // findTrack can see it.
    QString add(const QString &name, const QList<QPair<QByteArray, QString>> &frames, const V1Fields *v1 = nullptr)
    {
        const QString p = song(name, frames, v1);
        track(p);
        return p;
    }
    QList<TID3ListItem *> tracksOf(const QStringList &paths)
    {
        // The list keeps the order of the paths, and plan rows follow it: the tests read rows[i]
        // as the row for paths[i].
        QList<TID3ListItem *> out;
        for (const QString &p : paths)
            out.append(store->findTrack(p));
        return out;
    }
    // With no argument this is the music root, which the move test uses as the destination root.
    QString music(const QString &rel = QString()) const { return home.file(QStringLiteral("music/") + rel); }
    int pref() const { return store->preference(); }
};

} // namespace

TEST_F(TagTools, TagsFromNameFillsOnlyTheNamedFieldsAndUndoTakesThemBack)
{
    V1Fields v1{"old", "Someone", "", "1999", "keep me", 0, 255};
    const QString p = add(QStringLiteral("宇多田ヒカル/First Love/03 Automatic.mp3"),
                          {{"TIT2", QStringLiteral("old")}, {"TPE1", QStringLiteral("Someone")},
                           {"TCOM", QStringLiteral("Composer")}, {"TPE2", QStringLiteral("Band")}},
                          &v1);
    const QString other = add(QStringLiteral("loose.mp3"), {{"TIT2", QStringLiteral("x")}});
    const QByteArray before = readFile(p);
    const auto framesBefore = framesOf(p);

    // Only the first file sits under two folders, so only it matches the three-level pattern.
    // "loose.mp3" is skipped as "no-match".
    const Plan plan = planTagsFromName(tracksOf({p, other}), QStringLiteral("%artist%/%album%/%track% %title%"), pref());
    ASSERT_TRUE(plan.error.isEmpty()) << plan.error.toStdString();
    ASSERT_EQ(plan.rows.size(), 2);
    EXPECT_EQ(plan.rows[0].state, RowState::Change);
    // One field per placeholder: artist, album, track and title.
    EXPECT_EQ(plan.rows[0].fields.size(), 4);
    EXPECT_EQ(plan.rows[1].state, RowState::Skipped);
    EXPECT_EQ(plan.rows[1].problem, QStringLiteral("no-match"));

    const ApplyOutcome out = applyPlan(store.get(), journal.get(), plan, applyDescription(plan, QStringLiteral("x")));
    ASSERT_TRUE(out.ok()) << out.save.failureList().toStdString();
    // The skipped row writes nothing, so only one file counts as written.
    EXPECT_EQ(out.save.written, 1);
    const TID3ListItem *t = store->findTrack(p);
    EXPECT_EQ(t->V2.Artist, u"宇多田ヒカル");
    EXPECT_EQ(t->V2.Album, u"First Love");
    EXPECT_EQ(t->V2.Title, u"Automatic");
    EXPECT_EQ(t->V2.TrackNumber, 3);
    // The ID3v1 tag is written along with ID3v2: the track and artist change there too, and its
    // comment stays as it was.
    EXPECT_EQ(t->V1.Track, 3);
    EXPECT_EQ(t->V1.Artist.text(), u"宇多田ヒカル");
    const auto framesAfter = framesOf(p);
    // Frames the pattern did not name (composer, band) must keep their exact body bytes, not just
    // an equal value.
    EXPECT_EQ(framesAfter.value("TCOM"), framesBefore.value("TCOM"));
    EXPECT_EQ(framesAfter.value("TPE2"), framesBefore.value("TPE2"));
    if (haveMutagen()) {
        const MutagenView v = mutagenView(p);
        EXPECT_EQ(v.v2.value(QLatin1String("TALB")).toString(), u"First Love");
        EXPECT_EQ(v.v2.value(QLatin1String("TRCK")).toString(), u"3");
        // The ID3v1 comment is a fixed-width field, so only its first seven bytes are compared.
        EXPECT_EQ(v1Field(v, "comment").left(7), QByteArray("keep me"));
    }
    // Undo rewrites the whole file to its exact earlier bytes and puts the store record back.
    const UndoOutcome undo = undoLastSave(*store, *journal);
    EXPECT_EQ(undo.restored, QStringList{p});
    EXPECT_EQ(readFile(p), before);
    EXPECT_EQ(store->findTrack(p)->V2.Title, u"old");
}

TEST_F(TagTools, NumberingPerAlbumWithTotalAndPadding)
{
    QStringList paths;
    // The three files share album "A", and d.mp3 is alone in album "B", so numbering and totals
    // are counted per album.
    V1Fields v1{"t", "a", "A", "", "", 0, 255};
    for (const char *n : {"b.mp3", "a.mp3", "c.mp3"})
        paths.append(add(QString::fromLatin1(n), {{"TIT2", QString::fromLatin1(n)}, {"TALB", QStringLiteral("A")}}, &v1));
    paths.append(add(QStringLiteral("d.mp3"), {{"TIT2", QStringLiteral("d")}, {"TALB", QStringLiteral("B")},
                                                {"TRCK", QStringLiteral("7/9")}}));
    // With byFileName, files are numbered in name order within each album: a=1, b=2, c=3.
    // withTotal adds "/3", and width 2 pads both numbers.
    NumberOptions o;
    o.byFileName = true;
    o.withTotal = true;
    o.width = 2;
    const Plan plan = planNumbering(tracksOf(paths), o, pref());
    ASSERT_EQ(plan.changes, 4);
    // Rows keep the input order, so rows[0] is b.mp3, second by name, which gets "02/03".
    EXPECT_EQ(plan.rows[0].fields[0].after, u"02/03"); // b.mp3 is second by name
    // The "before" value shows only the track number 7, not the stored "/9". The only file of
    // album B becomes "01/01".
    EXPECT_EQ(plan.rows[3].fields[0].before, u"7");
    EXPECT_EQ(plan.rows[3].fields[0].after, u"01/01");
    ASSERT_TRUE(applyPlan(store.get(), journal.get(), plan, QStringLiteral("number")).ok());
    EXPECT_EQ(store->findTrack(paths[1])->V2.TrackNumber, 1);
    EXPECT_EQ(store->findTrack(paths[1])->V1.Track, 1);
    if (haveMutagen()) {
        EXPECT_EQ(mutagenView(paths[0]).v2.value(QLatin1String("TRCK")).toString(), u"02/03");
        EXPECT_EQ(mutagenView(paths[3]).v2.value(QLatin1String("TRCK")).toString(), u"01/01");
    }
    // Numbering again the same way changes nothing in the files.
    const QByteArray again = readFile(paths[0]);
    // Planning the same numbering again yields values the files already hold, so nothing is
    // written and the bytes stay identical.
    const ApplyOutcome second = applyPlan(store.get(), journal.get(), planNumbering(tracksOf(paths), o, pref()),
                                          QStringLiteral("number"));
    EXPECT_EQ(second.save.written, 0);
    EXPECT_EQ(readFile(paths[0]), again);
}

TEST_F(TagTools, WidthAndKanaOnBothTags)
{
    V1Fields v1{toTagCodePage(QStringLiteral("ＡＢＣ１２３ ｶﾀｶﾅ")), "x", "", "", "", 0, 255};
    const QString p = add(QStringLiteral("w.mp3"), {{"TIT2", QStringLiteral("ＡＢＣ１２３　ｶﾞｲﾄﾞ")}}, &v1);
    TextOptions o;
    o.actions = {TextAction::HalfWidth, TextAction::KanaFullWidth};
    o.fields = {TagField::Title, TagField::Artist};
    const Plan plan = planTextAction(Tool::Width, tracksOf({p}), o, pref());
    ASSERT_EQ(plan.changes, 1);
    // Only the title gets a row. The artist in ID3v1 is plain "x" and does not change.
    ASSERT_EQ(plan.rows[0].fields.size(), 1);
    EXPECT_EQ(plan.rows[0].fields[0].after, u"ABC123 ガイド");
    ASSERT_TRUE(applyPlan(store.get(), journal.get(), plan, QStringLiteral("width")).ok());
    EXPECT_EQ(store->findTrack(p)->V2.Title, u"ABC123 ガイド");
    // The ID3v1 title, stored in the tag code page, is converted as well, even though the plan
    // lists one field.
    EXPECT_EQ(store->findTrack(p)->V1.Title.bytes(), toTagCodePage(QStringLiteral("ABC123 カタカナ")));
    EXPECT_EQ(store->findTrack(p)->V1.Artist.bytes(), QByteArray("x"));
}

TEST_F(TagTools, NameCollisionsAreFoundBeforeAnythingIsRenamed)
{
    const QString a = add(QStringLiteral("x/a.mp3"), {{"TIT2", QStringLiteral("Same")}});
    const QString b = add(QStringLiteral("x/b.mp3"), {{"TIT2", QStringLiteral("Same")}});
    const QString c = add(QStringLiteral("x/c.mp3"), {{"TIT2", QStringLiteral("taken")}});
    const QString d = add(QStringLiteral("x/d.mp3"), {{"TIT2", QStringLiteral("FREE")}});
    const QString e = add(QStringLiteral("x/e.mp3"), {{"TIT2", QStringLiteral("free")}});
    const QString f = add(QStringLiteral("x/f.mp3"), {});
    writeFile(music(QStringLiteral("x/taken.mp3")), "someone else's");
    NameOptions o;
    o.pattern = QStringLiteral("%title%");
    // a and b both want "Same.mp3". c wants "taken.mp3", which already exists and is not part of
    // the plan. d and e want names that differ only in case. f has no title.
    const Plan plan = planNameFromTags(tracksOf({a, b, c, d, e, f}), o, pref());
    // Five conflicts across six problem rows: the empty-field row is not counted as a conflict.
    EXPECT_EQ(plan.conflicts, 5);
    EXPECT_EQ(plan.rows[0].problem, QStringLiteral("duplicate"));
    EXPECT_EQ(plan.rows[1].problem, QStringLiteral("duplicate"));
    EXPECT_EQ(plan.rows[2].problem, QStringLiteral("exists"));
    EXPECT_EQ(plan.rows[3].problem, QStringLiteral("case-clash"));
    EXPECT_EQ(plan.rows[4].problem, QStringLiteral("case-clash"));
    EXPECT_EQ(plan.rows[5].problem, QStringLiteral("empty-field")); // no title: no name
    // A refused plan is not applied at all. No file moves, and no journal entry is made.
    EXPECT_TRUE(plan.refused());
    const ApplyOutcome out = applyPlan(store.get(), journal.get(), plan, QStringLiteral("names"));
    EXPECT_FALSE(out.refused.isEmpty());
    for (const QString &p : {a, b, c, d, e, f})
        EXPECT_TRUE(QFileInfo::exists(p));
    EXPECT_TRUE(journal->list().isEmpty());
}

TEST_F(TagTools, RenamesThatSwapNamesAndChangeCaseRunAndUndo)
{
    // 01 takes 02's name and 02 takes 01's; "lower" only changes case.
    const QString one = add(QStringLiteral("s/01.mp3"), {{"TIT2", QStringLiteral("02")}});
    const QString two = add(QStringLiteral("s/02.mp3"), {{"TIT2", QStringLiteral("01")}});
    const QString low = add(QStringLiteral("s/lower.mp3"), {{"TIT2", QStringLiteral("Lower")}});
    const QString weird = add(QStringLiteral("s/w.mp3"), {{"TIT2", QStringLiteral("AC/DC: Live?.")}});
    TID3ListItem *const oneTrack = store->findTrack(one);
    NameOptions o;
    o.pattern = QStringLiteral("%title%");
    // Each target of a swap is the current name of another file in the same run, so it is not
    // counted as a collision. A case-only rename is not a clash with itself.
    const Plan plan = planNameFromTags(tracksOf({one, two, low, weird}), o, pref());
    ASSERT_EQ(plan.conflicts, 0);
    // The slash, colon and question mark are replaced, and so is the trailing dot. The notes
    // record that the name was changed.
    EXPECT_EQ(plan.rows[3].newPath, music(QStringLiteral("s/AC_DC_ Live__.mp3")));
    EXPECT_FALSE(plan.rows[3].notes.isEmpty());
    const ApplyOutcome out = applyPlan(store.get(), journal.get(), plan, QStringLiteral("names"));
    ASSERT_TRUE(out.ok()) << out.save.failureList().toStdString();
    EXPECT_EQ(out.moved.size(), 4);
    // The store re-keys the same record object instead of making a new one.
    EXPECT_EQ(store->findTrack(two), oneTrack); // the same record, re-keyed
    EXPECT_EQ(oneTrack->FileName, two);
    EXPECT_EQ(store->findTrack(one)->V2.Title, u"01");
    EXPECT_TRUE(QFileInfo::exists(music(QStringLiteral("s/Lower.mp3"))));
    // After the case-only rename the old path is no longer a key in the store.
    EXPECT_FALSE(store->findTrack(low));

    const UndoOutcome undo = undoLastSave(*store, *journal);
    // Undo reverses all four moves. The records return under their first keys, and the folder
    // again holds exactly four files.
    EXPECT_EQ(undo.moved.size(), 4);
    EXPECT_TRUE(undo.failed.isEmpty()) << undo.failed.join(u'\n').toStdString();
    EXPECT_EQ(store->findTrack(one), oneTrack);
    EXPECT_EQ(store->findTrack(one)->V2.Title, u"02");
    EXPECT_TRUE(QFileInfo::exists(low));
    EXPECT_TRUE(QFileInfo::exists(weird));
    EXPECT_EQ(QDir(music(QStringLiteral("s"))).entryList(QDir::Files).size(), 4);
}

TEST_F(TagTools, MoveTakesCoversAlongRemovesEmptiedFoldersRewritesPlaylistsAndUndoes)
{
    const QString a = add(QStringLiteral("Old/01.mp3"), {{"TPE1", QStringLiteral("宇多田ヒカル")}, {"TALB", QStringLiteral("First Love")}});
    const QString b = add(QStringLiteral("Old/02.mp3"), {{"TPE1", QStringLiteral("宇多田ヒカル")}, {"TALB", QStringLiteral("First Love")}});
    const QString stay = add(QStringLiteral("Mixed/03.mp3"), {{"TPE1", QStringLiteral("X")}, {"TALB", QStringLiteral("Y")}});
    // 04.mp3 has no tags and is not planned, so it stays in Mixed/ and keeps that folder's cover
    // in place.
    add(QStringLiteral("Mixed/04.mp3"), {});
    writeFile(music(QStringLiteral("Old/folder.jpg")), "jpg");
    writeFile(music(QStringLiteral("Old/First Love.jpg")), "named");
    writeFile(music(QStringLiteral("Mixed/folder.jpg")), "mixed");
    const QString lists = home.file(QStringLiteral("lists/"));
    // A UTF-16LE playlist with a byte order mark and a relative path, which must keep its encoding
    // and mark when rewritten.
    const QByteArray unicode = QByteArray("\xFF\xFE", 2)
                             + QStringEncoder(QStringEncoder::Utf16LE).encode(QStringLiteral("../music/Old/01.mp3\r\n"));
    writeFile(lists + QStringLiteral("u.m3u"), unicode);
    // A playlist with an absolute path and a comment line. The comment must survive the rewrite.
    writeFile(lists + QStringLiteral("abs.m3u"), (b + QStringLiteral("\r\n#x\r\n")).toUtf8());
    // Refers only to a file that does not move, so it is not rewritten.
    writeFile(lists + QStringLiteral("other.m3u"), "../music/Mixed/04.mp3\r\n");

    NameOptions o;
    // A pattern with no file-name level moves files into the new folders under their current
    // names.
    o.pattern = QStringLiteral("%artist%/%album%");
    o.root = music();
    const Plan plan = planMove(tracksOf({a, b, stay}), o, pref());
    ASSERT_TRUE(plan.error.isEmpty()) << plan.error.toStdString();
    EXPECT_EQ(plan.changes, 3);
    EXPECT_EQ(plan.extraMoves.size(), 2); // Mixed/ keeps its cover: 04.mp3 stays
    ApplyOptions options;
    options.playlistFolder = lists;
    QList<FileMove> announced;
    // The callback receives the full list of moves the run makes.
    options.ownMoves = [&](const QList<FileMove> &m) { announced = m; };
    const ApplyOutcome out = applyPlan(store.get(), journal.get(), plan, QStringLiteral("move"), options);
    ASSERT_TRUE(out.ok()) << out.save.failureList().toStdString() << out.playlistProblems.join(u'\n').toStdString();
    // Five moves: three tracks plus the two covers from Old/.
    EXPECT_EQ(announced.size(), 5);
    const QString dest = music(QStringLiteral("宇多田ヒカル/First Love/"));
    EXPECT_TRUE(QFileInfo::exists(dest + QStringLiteral("01.mp3")));
    EXPECT_EQ(readFile(dest + QStringLiteral("folder.jpg")), "jpg");
    EXPECT_EQ(readFile(dest + QStringLiteral("First Love.jpg")), "named");
    // Old/ is left empty once its tracks and covers go, so it is removed and reported.
    EXPECT_FALSE(QFileInfo::exists(music(QStringLiteral("Old"))));
    EXPECT_EQ(out.foldersRemoved, QStringList{excludeTrailingSlash(music(QStringLiteral("Old")))});
    EXPECT_TRUE(QFileInfo::exists(music(QStringLiteral("X/Y/03.mp3"))));
    EXPECT_EQ(readFile(music(QStringLiteral("Mixed/folder.jpg"))), "mixed");
    // u.m3u and abs.m3u are rewritten. other.m3u is not.
    EXPECT_EQ(out.playlistsRewritten.size(), 2);
    EXPECT_EQ(readFile(lists + QStringLiteral("u.m3u")),
              QByteArray("\xFF\xFE", 2)
                  + QStringEncoder(QStringEncoder::Utf16LE)
                        .encode(QStringLiteral("../music/宇多田ヒカル/First Love/01.mp3\r\n")));
    EXPECT_EQ(readFile(lists + QStringLiteral("abs.m3u")), (dest + QStringLiteral("02.mp3\r\n#x\r\n")).toUtf8());
    EXPECT_TRUE(store->findTrack(dest + QStringLiteral("02.mp3")));
    EXPECT_FALSE(store->findTrack(b));

    const UndoOutcome undo = undoLastSave(*store, *journal);
    EXPECT_TRUE(undo.failed.isEmpty()) << undo.failed.join(u'\n').toStdString();
    EXPECT_TRUE(undo.changedSince.isEmpty());
    // Undo also restores the rewritten files, and u.m3u returns byte for byte.
    EXPECT_EQ(undo.filesRestored.size(), 2);
    for (const QString &p : {a, b, stay})
        EXPECT_TRUE(store->findTrack(p) && QFileInfo::exists(p)) << p.toStdString();
    EXPECT_EQ(readFile(music(QStringLiteral("Old/folder.jpg"))), "jpg");
    EXPECT_EQ(readFile(lists + QStringLiteral("u.m3u")), unicode);
    // The folders the move created are removed again.
    EXPECT_FALSE(QFileInfo::exists(music(QStringLiteral("宇多田ヒカル"))));
    EXPECT_FALSE(QFileInfo::exists(music(QStringLiteral("X"))));
}

TEST_F(TagTools, AFileThatVanishedOrCannotMoveIsReportedAndTheRestRuns)
{
    const QString a = add(QStringLiteral("v/a.mp3"), {{"TIT2", QStringLiteral("A")}});
    const QString b = add(QStringLiteral("v/b.mp3"), {{"TIT2", QStringLiteral("B")}});
    NameOptions o;
    o.pattern = QStringLiteral("new %title%");
    const Plan plan = planNameFromTags(tracksOf({a, b}), o, pref());
    ASSERT_EQ(plan.changes, 2);
    // The file disappears after planning but before applying.
    QFile::remove(a);
    const ApplyOutcome out = applyPlan(store.get(), journal.get(), plan, QStringLiteral("names"));
    // The missing file is reported as a failure and the run goes on, so b is still renamed.
    ASSERT_EQ(out.save.failures.size(), 1);
    EXPECT_EQ(out.save.failures[0].path, a);
    EXPECT_EQ(out.save.written, 1);
    EXPECT_TRUE(QFileInfo::exists(music(QStringLiteral("v/new B.mp3"))));
    // The vanished file shows in the next preview.
    EXPECT_EQ(planNameFromTags(tracksOf({a}), o, pref()).rows[0].problem, QStringLiteral("vanished"));
}

TEST_F(TagTools, ACancelledRunUndoesWhatItDid)
{
    const QStringList paths = {add(QStringLiteral("c/a.mp3"), {{"TIT2", QStringLiteral("A")}}),
                               add(QStringLiteral("c/b.mp3"), {{"TIT2", QStringLiteral("B")}}),
                               add(QStringLiteral("c/c.mp3"), {{"TIT2", QStringLiteral("C")}})};
    NameOptions o;
    o.pattern = QStringLiteral("%title% (x)");
    const Plan plan = planNameFromTags(tracksOf(paths), o, pref());
    int calls = 0;
    // The first progress call returns true (1 < 2) and the second returns false (2 < 2), so
    // exactly one rename happens before the run stops.
    const ApplyOutcome out = applyPlan(store.get(), journal.get(), plan, QStringLiteral("names"), {},
                                       [&](int, int, const QString &) { return ++calls < 2; });
    EXPECT_TRUE(out.save.cancelled);
    EXPECT_EQ(out.moved.size(), 1);
    // A cancelled run still leaves one journal entry with its description, so undo can reverse the
    // part that ran.
    ASSERT_EQ(journal->list().size(), 1);
    EXPECT_EQ(journal->list().first().description, u"names");
    const UndoOutcome undo = undoLastSave(*store, *journal);
    EXPECT_EQ(undo.moved.size(), 1);
    EXPECT_TRUE(undo.changedSince.isEmpty());
    for (const QString &p : paths)
        EXPECT_TRUE(QFileInfo::exists(p) && store->findTrack(p)) << p.toStdString();
    // A file put where a moved one was (by another program) is never replaced by undo.
    const QString d = add(QStringLiteral("c/d.mp3"), {{"TIT2", QStringLiteral("D")}});
    ASSERT_TRUE(applyPlan(store.get(), journal.get(), planNameFromTags(tracksOf({d}), o, pref()), QStringLiteral("d")).ok());
    // A new file now stands at d's old path.
    writeFile(d, "another program's file");
    const UndoOutcome blocked = undoLastSave(*store, *journal);
    // Undo refuses that one move and reports it. Both the new file and the renamed one stay as
    // they are.
    EXPECT_EQ(blocked.failed.size(), 1);
    EXPECT_EQ(readFile(d), "another program's file");
    EXPECT_TRUE(QFileInfo::exists(music(QStringLiteral("c/D (x).mp3"))));
}

TEST_F(TagTools, NoUndoRecordNoMove)
{
    const QString a = add(QStringLiteral("j/a.mp3"), {{"TIT2", QStringLiteral("A")}});
    // A plain file named "blocked" stands where the journal's parent folder must be, so the
    // journal cannot record anything.
    writeFile(home.file(QStringLiteral("blocked")), "a file where the journal's folder would be");
    UndoJournal blocked(home.file(QStringLiteral("blocked/undo")));
    NameOptions o;
    o.pattern = QStringLiteral("x %title%");
    const ApplyOutcome out =
        applyPlan(store.get(), &blocked, planNameFromTags(tracksOf({a}), o, pref()), QStringLiteral("names"));
    // The undo record is written before any move. When writing it fails, nothing is moved or
    // written.
    EXPECT_FALSE(out.save.journal.ok());
    EXPECT_TRUE(QFileInfo::exists(a));
    EXPECT_EQ(out.save.written, 0);
}

// A file another program changed after the library read it is planned again
// from the file: each tool computes its value from what the file holds, or
// (numbering) gives it the number it planned.
TEST_F(TagTools, AFileChangedSinceThePlanIsPlannedAgainFromTheFile)
{
    struct Case {
        const char *name;
        std::function<Plan(const QList<TID3ListItem *> &)> plan;
        QString title, track; // the ID3v2 title and track after the run
    };
    // Each case plans first, then edits the file outside the store, then applies the plan.
    const QList<Case> cases = {
        {"upper",
         [&](const QList<TID3ListItem *> &t) {
             TextOptions o;
             o.actions = {TextAction::Upper};
             o.fields = {TagField::Title};
             return planTextAction(Tool::Case, t, o, pref());
         },
         QStringLiteral("OUTSIDE EDIT"), QStringLiteral("5")},
        {"replace",
         [&](const QList<TID3ListItem *> &t) {
             TextOptions o;
             o.actions = {TextAction::Replace};
             o.find = QStringLiteral("l");
             o.with = QStringLiteral("L");
             return planTextAction(Tool::Replace, t, o, pref());
         },
         QStringLiteral("outside edit"), QStringLiteral("5")},
        {"number",
         [&](const QList<TID3ListItem *> &t) {
             NumberOptions o;
             o.start = 2;
             return planNumbering(t, o, pref());
         },
         QStringLiteral("outside edit"), QStringLiteral("2")},
    };
    for (const Case &c : cases) {
        const QString p = add(QStringLiteral("%1.mp3").arg(QLatin1String(c.name)),
                              {{"TIT2", QStringLiteral("Full Title")}, {"TRCK", QStringLiteral("1")}});
        const Plan plan = c.plan(tracksOf({p}));
        ASSERT_EQ(plan.changes, 1) << c.name;
        TagEdits outside;
        outside.path = p;
        outside.v2Fields = {{TagField::Title, QStringLiteral("outside edit")}, {TagField::Track, QStringLiteral("5")}};
        ASSERT_TRUE(applyTagEdits(outside).result.ok());
        const ApplyOutcome out = applyPlan(store.get(), journal.get(), plan, QStringLiteral("run"));
        EXPECT_TRUE(out.ok()) << c.name << ": " << out.save.failureList().toStdString();
        const MutagenView v = mutagenView(p);
        EXPECT_EQ(v.v2.value(QLatin1String("TIT2")).toString(), c.title) << c.name;
        EXPECT_EQ(v.v2.value(QLatin1String("TRCK")).toString(), c.track) << c.name;
        EXPECT_EQ(store->findTrack(p)->V2.Title, c.title) << c.name;
    }
}

// Changes under the music folders as they happen, over real files and the
// kernel's own notification; every wait ends on the event it waits for.
#include "tests/core/library/LibraryTestUtil.h"
#include "tests/support/PlaybackSupport.h"

#include "core/library/LibraryStore.h"
#include "core/library/LibraryWatcher.h"
#include "core/platform/FileAccess.h"
#include "core/platform/FileMove.h"
#include "core/platform/FileWriter.h"
#include "core/platform/OwnWrites.h"
#include "core/platform/Paths.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

#include <cstdio>
#include <unistd.h>

using namespace vireo;
using namespace vireo::test;

namespace {

constexpr int kWait = 5000; // ms; each wait returns as soon as its event is there

// An ID3v2.3 tag with the given title and artist "Artist", and no ID3v1 block.
QByteArray song(const QString &title)
{
    return mp3File(id3v23Tag({{"TIT2", title}, {"TPE1", QStringLiteral("Artist")}}), QByteArray());
}

class Watch : public ::testing::Test {
protected:
    // Short quiet and walk times keep the waits brief. Every batch the watcher emits is counted,
    // its size folds into maxBatch, and its changes are appended to seen in arrival order.
    void SetUp() override
    {
        ensureCoreApplication();
        QDir().mkpath(music());
        watcher.setQuietTime(30);
        watcher.setWalkInterval(50);
        QObject::connect(&watcher, &LibraryWatcher::changed, [this](const std::shared_ptr<LibraryChanges> &b) {
            ++batches;
            maxBatch = std::max<qsizetype>(maxBatch, qsizetype(b->size()));
            for (const LibraryChange &c : *b)
                seen.push_back(c);
        });
        QObject::connect(&watcher, &LibraryWatcher::ready, [this] { ready = true; });
        QObject::connect(&watcher, &LibraryWatcher::watchLimitReached, [this](const QString &t) { limits.append(t); });
    }
    // An empty list means the music folder alone. The test makes its changes only after ready.
    void start(const QStringList &folders = {})
    {
        watcher.watch(folders.isEmpty() ? QStringList{music()} : folders);
        ASSERT_TRUE(waitUntil([this] { return ready; }, kWait));
    }
    QString music(const QString &rel = QString()) const
    {
        return home.file(QStringLiteral("music")) + (rel.isEmpty() ? QString() : u'/' + rel);
    }
    // The first change of a kind at a path, waited for.
    const LibraryChange *waitFor(LibraryChange::Kind kind, const QString &path)
    {
        const LibraryChange *found = nullptr;
        waitUntil([&] {
            for (const LibraryChange &c : seen)
                if (c.kind == kind && c.path == path)
                    found = &c;
            return found != nullptr;
        }, kWait);
        return found;
    }
    // Counts changes of one kind at a path, for asserting that something arrived exactly once.
    int count(LibraryChange::Kind kind, const QString &path) const
    {
        int n = 0;
        for (const LibraryChange &c : seen)
            n += c.kind == kind && c.path == path;
        return n;
    }
    // Counts changes of any kind at a path, so 0 means the watcher reported nothing there.
    int countAt(const QString &path) const
    {
        int n = 0;
        for (const LibraryChange &c : seen)
            n += c.path == path;
        return n;
    }

    TempProgramFolder home;
    LogOn log;
    LibraryWatcher watcher;
    std::vector<LibraryChange> seen;
    qsizetype batches = 0, maxBatch = 0;
    bool ready = false;
    QStringList limits;
};

// A file still being written is not reported: a complete marker file written after it is seen
// first. Once the file is closed it arrives exactly once, with the full title and size.
TEST_F(Watch, AFileStillBeingWrittenIsReadOnceItIsClosed)
{
    start();
    QFile partial(music(QStringLiteral("copying.mp3")));
    ASSERT_TRUE(partial.open(QIODevice::WriteOnly));
    const QByteArray bytes = song(QStringLiteral("Whole"));
    partial.write(bytes.left(20));
    partial.flush();
    // A later file that is complete: once it is seen, the half-written
    // one would have been seen too if it were read before its close.
    writeFile(music(QStringLiteral("marker.mp3")), song(QStringLiteral("Marker")));
    ASSERT_TRUE(waitFor(LibraryChange::Added, music(QStringLiteral("marker.mp3"))));
    EXPECT_EQ(countAt(music(QStringLiteral("copying.mp3"))), 0);
    partial.write(bytes.mid(20));
    partial.close();
    const LibraryChange *c = waitFor(LibraryChange::Added, music(QStringLiteral("copying.mp3")));
    ASSERT_TRUE(c);
    ASSERT_TRUE(c->Track);
    EXPECT_EQ(c->Track->V2.Title, QStringLiteral("Whole"));
    EXPECT_EQ(c->Track->FileSize, bytes.size());
    EXPECT_EQ(countAt(music(QStringLiteral("copying.mp3"))), 1);
}

// The store starts with both files read as they were. After three quick renames, a rewrite, and a
// new folder renamed, applying every change seen leaves only the final names, with no track under
// an intermediate name.
TEST_F(Watch, RenamesRemovalsAndFoldersReachTheLibraryWithoutGhosts)
{
    writeFile(music(QStringLiteral("a/1.mp3")), song(QStringLiteral("One")));
    writeFile(music(QStringLiteral("a/2.mp3")), song(QStringLiteral("Two")));
    TID3TagUseful store(programPath(u""));
    store.setSaveCachesOnDestroy(false);
    for (const QString &rel : {QStringLiteral("a/1.mp3"), QStringLiteral("a/2.mp3")}) {
        const FileStat st = statFile(music(rel));
        store.FindOrRead(music(rel), st.dosDate, st.size);
    }
    start();
    // Kept to check that the rewrite updates this same record rather than replacing it.
    TID3ListItem *two = store.findTrack(music(QStringLiteral("a/2.mp3")));

    // A file renamed three times in quick succession, another rewritten, a
    // folder made with a file in it and then renamed, and one removed.
    const QString r1 = music(QStringLiteral("a/1b.mp3")), r2 = music(QStringLiteral("a/1c.mp3"));
    ASSERT_TRUE(QFile::rename(music(QStringLiteral("a/1.mp3")), r1));
    ASSERT_TRUE(QFile::rename(r1, r2));
    ASSERT_TRUE(QFile::rename(r2, music(QStringLiteral("a/1d.mp3"))));
    writeFile(music(QStringLiteral("a/2.mp3")), song(QStringLiteral("Two again")));
    writeFile(music(QStringLiteral("new/3.mp3")), song(QStringLiteral("Three")));
    ASSERT_TRUE(QDir().rename(music(QStringLiteral("new")), music(QStringLiteral("newer"))));
    ASSERT_TRUE(waitFor(LibraryChange::Added, music(QStringLiteral("newer/3.mp3"))));
    ASSERT_TRUE(waitFor(LibraryChange::Changed, music(QStringLiteral("a/2.mp3"))));
    ASSERT_TRUE(waitUntil([&] {
        for (const LibraryChange &c : seen)
            if (c.kind == LibraryChange::Renamed && c.path == music(QStringLiteral("a/1d.mp3")))
                return true;
        return false;
    }, kWait));
    // All changes are applied in the order seen, including those for intermediate names.
    applyLibraryChanges(store, seen);
    QStringList paths;
    for (qsizetype i = 0; i < store.TrackCount(); ++i)
        paths.append(store.TrackAt(i)->FileName);
    paths.sort();
    EXPECT_EQ(paths, (QStringList{music(QStringLiteral("a/1d.mp3")), music(QStringLiteral("a/2.mp3")),
                                  music(QStringLiteral("newer/3.mp3"))}));
    // The rewritten file kept its record (views hold it) with the new values.
    EXPECT_EQ(store.findTrack(music(QStringLiteral("a/2.mp3"))), two);
    EXPECT_EQ(two->V2.Title, QStringLiteral("Two again"));
    EXPECT_EQ(store.findTrack(music(QStringLiteral("a/1d.mp3")))->V2.Title, QStringLiteral("One"));

    // The folder renamed, then removed.
    seen.clear();
    // Renaming the folder moves its tracks to the new paths, and removing it drops them, leaving
    // only newer/3.mp3.
    ASSERT_TRUE(QDir().rename(music(QStringLiteral("a")), music(QStringLiteral("b"))));
    ASSERT_TRUE(waitFor(LibraryChange::FolderRenamed, music(QStringLiteral("b"))));
    applyLibraryChanges(store, seen);
    EXPECT_EQ(store.findTrack(music(QStringLiteral("b/2.mp3")))->V2.Title, QStringLiteral("Two again"));
    EXPECT_FALSE(store.findTrack(music(QStringLiteral("a/2.mp3"))));
    seen.clear();
    ASSERT_TRUE(QDir(music(QStringLiteral("b"))).removeRecursively());
    ASSERT_TRUE(waitFor(LibraryChange::FolderRemoved, music(QStringLiteral("b"))));
    applyLibraryChanges(store, seen);
    EXPECT_EQ(store.TrackCount(), 1);
    EXPECT_TRUE(store.findTrack(music(QStringLiteral("newer/3.mp3"))));
}

// A write made inside an OwnWriteScope produces no change. A later write by other code at the same
// path is reported as Changed, with the new title.
TEST_F(Watch, TheProgramsOwnWritesAreNotReadAgain)
{
    const QString path = music(QStringLiteral("mine.mp3"));
    writeFile(path, song(QStringLiteral("Before")));
    start();
    // The own-write marks are cleared through a static call, before and after, so no mark reaches
    // another test.
    OwnWrites::clear();
    {
        // What the save path does: a copy written beside the file and
        // renamed over it, marked for the length of the write.
        OwnWriteScope scope(path);
        ASSERT_TRUE(writeFileAtomically(path, song(QStringLiteral("Saved"))).ok());
    }
    writeFile(music(QStringLiteral("marker.mp3")), song(QStringLiteral("Marker")));
    ASSERT_TRUE(waitFor(LibraryChange::Added, music(QStringLiteral("marker.mp3"))));
    EXPECT_EQ(countAt(path), 0);
    // Someone else writes it afterwards: read as usual.
    writeFile(path, song(QStringLiteral("Theirs, longer")));
    const LibraryChange *c = waitFor(LibraryChange::Changed, path);
    ASSERT_TRUE(c && c->Track);
    EXPECT_EQ(c->Track->V2.Title, QStringLiteral("Theirs, longer"));
    OwnWrites::clear();
}

// moveFile and makeFolders report nothing for their own moves. A plain rename system call at the
// same path is reported as Renamed.
TEST_F(Watch, TheProgramsOwnMovesAreNotReadAgain)
{
    const QString a = music(QStringLiteral("a.mp3")), b = music(QStringLiteral("b.mp3"));
    writeFile(a, song(QStringLiteral("A")));
    writeFile(b, song(QStringLiteral("B")));
    start();
    OwnWrites::clear();
    // A rename in place and a move into a folder made for it, as the tag tools do them.
    ASSERT_TRUE(moveFile(a, music(QStringLiteral("renamed.mp3"))).ok());
    ASSERT_TRUE(makeFolders(music(QStringLiteral("Artist/Album"))).ok());
    ASSERT_TRUE(moveFile(b, music(QStringLiteral("Artist/Album/b.mp3"))).ok());
    writeFile(music(QStringLiteral("marker.mp3")), song(QStringLiteral("Marker")));
    ASSERT_TRUE(waitFor(LibraryChange::Added, music(QStringLiteral("marker.mp3"))));
    EXPECT_EQ(countAt(music(QStringLiteral("renamed.mp3"))), 0);
    EXPECT_EQ(countAt(music(QStringLiteral("Artist/Album/b.mp3"))), 0);
    // Another program's rename is read as usual.
    ASSERT_EQ(::rename(QFile::encodeName(music(QStringLiteral("renamed.mp3"))).constData(),
                       QFile::encodeName(music(QStringLiteral("theirs.mp3"))).constData()),
              0);
    EXPECT_TRUE(waitFor(LibraryChange::Renamed, music(QStringLiteral("theirs.mp3"))));
    OwnWrites::clear();
}

// With a limit of 2, two of the five folders (music plus a to d) are watched and three are walked.
// The limit is signalled once, and every folder's new file is still reported exactly once.
TEST_F(Watch, PastTheWatchLimitTheRestIsWalkedAndSaidOnce)
{
    for (const char *f : {"a", "b", "c", "d"})
        QDir().mkpath(music(QString::fromLatin1(f)));
    watcher.setWatchLimit(2);
    start();
    ASSERT_TRUE(waitUntil([this] { return !limits.isEmpty(); }, kWait));
    EXPECT_EQ(limits.size(), 1);
    EXPECT_EQ(watcher.watchedFolderCount(), 2);
    EXPECT_EQ(watcher.walkedFolderCount(), 3);
    // Files in watched and in walked folders alike arrive.
    for (const char *f : {"a", "b", "c", "d"})
        writeFile(music(QString::fromLatin1(f) + QStringLiteral("/x.mp3")), song(QString::fromLatin1(f)));
    for (const char *f : {"a", "b", "c", "d"})
        EXPECT_TRUE(waitFor(LibraryChange::Added, music(QString::fromLatin1(f) + QStringLiteral("/x.mp3")))) << f;
    ::remove(QFile::encodeName(music(QStringLiteral("d/x.mp3"))).constData());
    EXPECT_TRUE(waitFor(LibraryChange::Removed, music(QStringLiteral("d/x.mp3"))));
    for (const char *f : {"a", "b", "c", "d"})
        EXPECT_EQ(count(LibraryChange::Added, music(QString::fromLatin1(f) + QStringLiteral("/x.mp3"))), 1) << f;
    EXPECT_EQ(limits.size(), 1);
}

// A listed folder that does not exist is reported once as missing. Its creation asks for a rescan,
// and its removal later is reported again. Applying the changes returns both reports and the
// rescan request.
TEST_F(Watch, AMissingFolderIsSaidOnceAndItsReturnAsksForAScan)
{
    const QString usb = home.file(QStringLiteral("usb"));
    start({music(), usb});
    ASSERT_TRUE(waitFor(LibraryChange::FolderMissing, usb));
    writeFile(usb + QStringLiteral("/1.mp3"), song(QStringLiteral("One")));
    ASSERT_TRUE(waitUntil([&] {
        for (const LibraryChange &c : seen)
            if (c.kind == LibraryChange::Rescan)
                return true;
        return false;
    }, kWait));
    EXPECT_EQ(count(LibraryChange::FolderMissing, usb), 1);
    // Watched from now on, and gone again: said again.
    ASSERT_TRUE(QDir(usb).removeRecursively());
    ASSERT_TRUE(waitUntil([&] { return count(LibraryChange::FolderMissing, usb) == 2; }, kWait));

    TID3TagUseful store(programPath(u""));
    store.setSaveCachesOnDestroy(false);
    const AppliedChanges done = applyLibraryChanges(store, seen);
    EXPECT_TRUE(done.rescan);
    EXPECT_EQ(done.missingFolders, (QStringList{usb, usb}));
}

// A thousand files in ten folders are built outside the music folder and renamed in as one step.
// Their changes must arrive in at least two batches of at most 500, and all apply as added tracks.
TEST_F(Watch, AThousandFilesAtOnceArriveInBoundedBatches)
{
    start();
    // Made elsewhere and moved in as one folder, as a file manager does.
    const QString staging = home.file(QStringLiteral("staging"));
    const QByteArray bytes = song(QStringLiteral("Many"));
    for (int i = 0; i < 1000; ++i)
        writeFile(staging + QStringLiteral("/%1/%2.mp3").arg(i / 100).arg(i), bytes);
    ASSERT_TRUE(QDir().rename(staging, music(QStringLiteral("many"))));
    ASSERT_TRUE(waitUntil([&] { return seen.size() >= 1000; }, kWait * 2));
    EXPECT_LE(maxBatch, 500);
    EXPECT_GE(batches, 2);
    TID3TagUseful store(programPath(u""));
    store.setSaveCachesOnDestroy(false);
    const AppliedChanges done = applyLibraryChanges(store, seen);
    EXPECT_EQ(done.added, 1000);
    EXPECT_EQ(store.TrackCount(), 1000);
}

TEST(LibraryChanges, AppliedInPlaceAndAsJsonLines)
{
    TempProgramFolder home;
    TID3TagUseful store(programPath(u""));
    store.setSaveCachesOnDestroy(false);
    // Builds a track record with date 100, size 10 and the given ID3v2 title, shared as the
    // watcher's changes carry it.
    auto record = [](const QString &path, const QString &title) {
        auto t = std::make_shared<TID3ListItem>(path, 100);
        TID3v2Record v2;
        v2.Title = title;
        v2.Artist = QStringLiteral("Ärtist");
        t->SetV2(v2);
        t->FileSize = 10;
        return t;
    };
    LibraryChanges first(1);
    first[0].kind = LibraryChange::Added;
    first[0].path = QStringLiteral("/m/a.mp3");
    first[0].Track = record(first[0].path, QStringLiteral("A"));
    EXPECT_EQ(applyLibraryChanges(store, first).added, 1);
    TID3ListItem *a = store.findTrack(QStringLiteral("/m/a.mp3"));
    // The same file as the library holds it: nothing to do.
    EXPECT_FALSE(applyLibraryChanges(store, first).any());
    first[0].kind = LibraryChange::Changed;
    first[0].Track = record(first[0].path, QStringLiteral("A2"));
    EXPECT_EQ(applyLibraryChanges(store, first).changed, 1);
    EXPECT_EQ(store.findTrack(QStringLiteral("/m/a.mp3")), a);
    EXPECT_EQ(a->V2.Title, QStringLiteral("A2"));

    LibraryChange renamed;
    renamed.kind = LibraryChange::Renamed;
    renamed.from = QStringLiteral("/m/a.mp3");
    renamed.path = QStringLiteral("/m/b.mp3");
    renamed.Track = record(renamed.path, QStringLiteral("A2"));
    // A rename's JSON line carries the event, both paths and the title, artist and album, with the
    // absent album as an empty string.
    EXPECT_EQ(QJsonDocument::fromJson(libraryChangeJson(renamed)).object(),
              (QJsonObject{{QStringLiteral("event"), QStringLiteral("renamed")},
                           {QStringLiteral("from"), QStringLiteral("/m/a.mp3")},
                           {QStringLiteral("path"), QStringLiteral("/m/b.mp3")},
                           {QStringLiteral("title"), QStringLiteral("A2")},
                           {QStringLiteral("artist"), QStringLiteral("Ärtist")},
                           {QStringLiteral("album"), QString()}}));
    EXPECT_EQ(applyLibraryChanges(store, {renamed}).renamed, 1);
    EXPECT_EQ(store.TrackCount(), 1);
    EXPECT_TRUE(store.findTrack(QStringLiteral("/m/b.mp3")));

    LibraryChange missing;
    missing.kind = LibraryChange::FolderMissing;
    missing.path = QStringLiteral("/m");
    // A missing folder marks the tracks under it as not existing without removing them. Its JSON
    // line carries only the event and the path.
    EXPECT_EQ(applyLibraryChanges(store, {missing}).missing, 1);
    EXPECT_FALSE(store.findTrack(QStringLiteral("/m/b.mp3"))->Exists);
    EXPECT_EQ(QString::fromUtf8(libraryChangeJson(missing)),
              QStringLiteral("{\"event\":\"folder-missing\",\"path\":\"/m\"}"));
}

} // namespace

namespace {

// A hard link appears under its name without any write there, so it is reported at once and only
// once.
TEST_F(Watch, AFileThatArrivesWholeWithoutAClosedWriteIsTakenAtOnce)
{
    // A hard link (as a file made unnamed and linked in arrives): created,
    // never written under its name.
    const QString outside = home.file(QStringLiteral("elsewhere.mp3"));
    writeFile(outside, song(QStringLiteral("Linked")));
    start();
    const QString linked = music(QStringLiteral("linked.mp3"));
    ASSERT_EQ(::link(QFile::encodeName(outside).constData(), QFile::encodeName(linked).constData()), 0);
    const LibraryChange *c = waitFor(LibraryChange::Added, linked);
    ASSERT_TRUE(c && c->Track);
    EXPECT_EQ(c->Track->V2.Title, QStringLiteral("Linked"));
    EXPECT_EQ(countAt(linked), 1);
}

} // namespace

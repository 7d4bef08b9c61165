// Scans over several music folders and the disk work of a scan on worker
// threads: folders inside folders, links, unplugged drives, cancel.
#include "tests/core/library/LibraryTestUtil.h"

#include "core/library/LibraryScan.h"
#include "core/library/LibraryStore.h"
#include "core/library/ScanJob.h"
#include "core/platform/FileAccess.h"
#include "core/platform/Paths.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>

#include <unistd.h>

using namespace vireo;
using namespace vireo::test;

namespace {

class Host : public ScanHost {
public:
    QStringList missing;
    qsizetype cancelAfter = -1, filesShown = 0;
    void showFile(const QString &) override { ++filesShown; }
    bool cancelRequested() override { return cancelAfter >= 0 && filesShown >= cancelAfter; }
    void foldersMissing(const QStringList &f) override { missing += f; }
};

class MusicFolders : public ::testing::Test {
protected:
    QString dir(const QString &rel) const { return home.file(rel); }
    QString add(const QString &rel, const QString &title, time_t mtime = 1600000000)
    {
        const QString path = home.file(rel);
        writeFile(path, mp3File(id3v23Tag({{"TIT2", title}, {"TPE1", QStringLiteral("Artist")}}), QByteArray()));
        setFileTime(path, mtime);
        return path;
    }
    QStringList paths(const TID3TagUseful &store) const
    {
        QStringList out;
        for (qsizetype i = 0; i < store.TrackCount(); ++i)
            out.append(store.TrackAt(i)->FileName);
        return out;
    }
    ScanOutcome scan(TID3TagUseful &store, const QStringList &folders, Host &host)
    {
        ScanOutcome out;
        EXPECT_TRUE(openDefaultFolder(store, folders, false, host, &out));
        return out;
    }

    TempProgramFolder home;
    LogOn log;
};

TEST_F(MusicFolders, EveryFolderIsScannedAndAFolderInsideAnotherCountsOnce)
{
    add(QStringLiteral("a/1.mp3"), QStringLiteral("one"));
    add(QStringLiteral("a/inner/2.mp3"), QStringLiteral("two"));
    add(QStringLiteral("b/3.mp3"), QStringLiteral("three"));
    // The inner folder named first, then its outer folder, then a second
    // name of the first folder through a link.
    ASSERT_EQ(::symlink(QFile::encodeName(dir(QStringLiteral("a"))).constData(),
                        QFile::encodeName(dir(QStringLiteral("alias"))).constData()), 0);
    TID3TagUseful store(programPath(u""));
    Host host;
    const ScanOutcome out = scan(store,
                                 {dir(QStringLiteral("a/inner")), dir(QStringLiteral("a")),
                                  dir(QStringLiteral("b/")), dir(QStringLiteral("alias"))},
                                 host);
    EXPECT_EQ(out.files.size(), 3);
    EXPECT_EQ(store.TrackCount(), 3);
    const QStringList found = paths(store);
    EXPECT_EQ(QSet<QString>(found.begin(), found.end()),
              (QSet<QString>{dir(QStringLiteral("a/1.mp3")), dir(QStringLiteral("a/inner/2.mp3")),
                             dir(QStringLiteral("b/3.mp3"))}));
    EXPECT_EQ(distinctMusicFolders({dir(QStringLiteral("a/inner")), dir(QStringLiteral("a")),
                                    dir(QStringLiteral("alias")), QString(), dir(QStringLiteral("b"))}),
              (QStringList{dir(QStringLiteral("a/")), dir(QStringLiteral("b/"))}));
}

TEST_F(MusicFolders, LinkLoopsAndLinksBetweenFoldersEnd)
{
    add(QStringLiteral("m/x/1.mp3"), QStringLiteral("one"));
    add(QStringLiteral("n/2.mp3"), QStringLiteral("two"));
    // A loop inside one folder, and a link from one music folder into the other.
    ASSERT_EQ(::symlink("..", QFile::encodeName(dir(QStringLiteral("m/x/up"))).constData()), 0);
    ASSERT_EQ(::symlink(QFile::encodeName(dir(QStringLiteral("m/x"))).constData(),
                        QFile::encodeName(dir(QStringLiteral("n/to-x"))).constData()), 0);
    TID3TagUseful store(programPath(u""));
    Host host;
    const ScanOutcome out = scan(store, {dir(QStringLiteral("m")), dir(QStringLiteral("n"))}, host);
    EXPECT_EQ(out.files.size(), 2);
    EXPECT_EQ(store.TrackCount(), 2);
}

TEST_F(MusicFolders, AnUnpluggedFolderIsReportedAndItsTracksStayMarkedMissing)
{
    add(QStringLiteral("here/1.mp3"), QStringLiteral("one"));
    add(QStringLiteral("usb/2.mp3"), QStringLiteral("two"));
    add(QStringLiteral("usb/sub/3.mp3"), QStringLiteral("three"));
    const QStringList folders = {dir(QStringLiteral("here")), dir(QStringLiteral("usb"))};
    {
        TID3TagUseful store(programPath(u""));
        Host host;
        scan(store, folders, host);
        EXPECT_TRUE(host.missing.isEmpty());
        ASSERT_TRUE(store.saveCaches().ok());
    }
    // The drive is taken away: its tracks stay, marked missing, and nothing
    // is read from it.
    ASSERT_TRUE(QDir().rename(dir(QStringLiteral("usb")), dir(QStringLiteral("usb-away"))));
    {
        TID3TagUseful store(programPath(u""));
        store.LoadCaches();
        Host host;
        const ScanOutcome out = scan(store, folders, host);
        EXPECT_EQ(host.missing, QStringList{dir(QStringLiteral("usb/"))});
        EXPECT_EQ(out.missingFolders, host.missing);
        ASSERT_EQ(store.TrackCount(), 3);
        EXPECT_TRUE(store.findTrack(dir(QStringLiteral("here/1.mp3")))->Exists);
        EXPECT_FALSE(store.findTrack(dir(QStringLiteral("usb/2.mp3")))->Exists);
        EXPECT_FALSE(store.findTrack(dir(QStringLiteral("usb/sub/3.mp3")))->Exists);
        EXPECT_EQ(store.findTrack(dir(QStringLiteral("usb/2.mp3")))->V2.Title, QStringLiteral("two"));
        ASSERT_TRUE(store.saveCaches().ok());
    }
    EXPECT_TRUE(logMessages().contains(QStringLiteral("音楽フォルダが見つかりません：") + dir(QStringLiteral("usb/"))));
    // Back again: found, nothing read anew (the caches kept them).
    ASSERT_TRUE(QDir().rename(dir(QStringLiteral("usb-away")), dir(QStringLiteral("usb"))));
    TID3TagUseful store(programPath(u""));
    store.LoadCaches();
    Host host;
    const ScanOutcome out = scan(store, folders, host);
    EXPECT_TRUE(host.missing.isEmpty());
    EXPECT_EQ(out.readFromTags, 0);
    EXPECT_EQ(store.TrackCount(), 3);
    for (qsizetype i = 0; i < store.TrackCount(); ++i)
        EXPECT_TRUE(store.TrackAt(i)->Exists);
}

TEST_F(MusicFolders, WorkerThreadsReadInTheOrderFoundAsOneThreadDoes)
{
    for (int i = 0; i < 700; ++i)
        add(QStringLiteral("lib/%1/%2.mp3").arg(i % 7).arg(i), QStringLiteral("t%1").arg(i));
    auto runWith = [&](int readers) {
        ScanJob job({dir(QStringLiteral("lib"))}, KnownDate(), readers);
        QStringList order, titles;
        qsizetype batches = 0;
        const ScanJobResult r = job.run(nullptr, [&](ScanBatch &&b) {
            ++batches;
            for (const ScannedFile &f : b) {
                EXPECT_EQ(f.status, ScannedFile::State::Read);
                order.append(f.file.path);
                titles.append(f.Track ? f.Track->V2.Title : QString());
            }
        }, 100);
        EXPECT_EQ(r.Found, 700);
        EXPECT_EQ(r.read, 700);
        EXPECT_EQ(batches, 7);
        return std::make_pair(order, titles);
    };
    const auto one = runWith(1);
    const auto four = runWith(4);
    EXPECT_EQ(one, four);
    for (qsizetype i = 0; i < one.first.size(); ++i)
        EXPECT_EQ(QStringLiteral("t") + extractFileName(one.first[i]).chopped(4), one.second[i]);
}

TEST_F(MusicFolders, OnlyNewAndChangedFilesAreReadAndTheLibraryMayArriveLate)
{
    const QString a = add(QStringLiteral("lib/a.mp3"), QStringLiteral("a"));
    const QString b = add(QStringLiteral("lib/b.mp3"), QStringLiteral("b"));
    add(QStringLiteral("lib/c.mp3"), QStringLiteral("c"));
    const int32_t dateA = statFile(a).dosDate;
    // The job starts before the library's dates are known (the command line
    // searches while the caches load).
    ScanJob job({dir(QStringLiteral("lib"))});
    QList<ScannedFile::State> states;
    QStringList found;
    std::thread later([&] {
        job.setKnown([&](const QString &path) -> std::optional<int32_t> {
            if (path == a)
                return dateA;     // unchanged
            if (path == b)
                return dateA - 2; // changed since
            return std::nullopt;  // new
        });
    });
    job.run(nullptr, [&](ScanBatch &&batch) {
        for (const ScannedFile &f : batch) {
            found.append(extractFileName(f.file.path));
            states.append(f.status);
        }
    });
    later.join();
    ASSERT_EQ(found.size(), 3);
    for (qsizetype i = 0; i < found.size(); ++i)
        EXPECT_EQ(states[i], found[i] == u"a.mp3" ? ScannedFile::State::Known : ScannedFile::State::Read) << found[i].toStdString();
    EXPECT_EQ(job.filesToRead(), 2);
}

TEST_F(MusicFolders, CancelStopsTheSearchAndLeavesUnreadFilesAsTheLibraryHadThem)
{
    for (int i = 0; i < 40; ++i)
        add(QStringLiteral("lib/%1.mp3").arg(i, 2, 10, QLatin1Char('0')), QStringLiteral("old"));
    TID3TagUseful store(programPath(u""));
    Host first;
    scan(store, {dir(QStringLiteral("lib"))}, first);
    ASSERT_EQ(store.TrackCount(), 40);
    // Every file changes; the scan is cancelled from its own progress hook
    // while reading, so some files are read and the rest keep the old record.
    for (int i = 0; i < 40; ++i)
        add(QStringLiteral("lib/%1.mp3").arg(i, 2, 10, QLatin1Char('0')), QStringLiteral("new"), 1600000100);
    std::vector<TID3ListItem *> before;
    for (qsizetype i = 0; i < store.TrackCount(); ++i)
        before.push_back(store.TrackAt(i));
    ScanJob job(
        {dir(QStringLiteral("lib"))},
        [&](const QString &p) -> std::optional<int32_t> { return store.findTrack(p)->FileDate; }, 1);
    class CancelAtOnce : public SearchProgress {
    public:
        explicit CancelAtOnce(ScanJob &j) : job(j) {}
        void showFile(const QString &) override
        {
            if (++seen == 10)
                job.cancel();
        }
        ScanJob &job;
        int seen = 0;
    } progress(job);
    ScanOutcome out;
    Host host;
    ScanApplier applier(store, host, out);
    const ScanJobResult r = job.run(&progress, [&](ScanBatch &&b) { applier.take(std::move(b)); });
    EXPECT_TRUE(r.cancelled);
    EXPECT_LT(r.Found, 40);
    EXPECT_EQ(store.TrackCount(), 40); // nothing lost, nothing doubled
    int updated = 0;
    for (qsizetype i = 0; i < store.TrackCount(); ++i)
        updated += store.TrackAt(i)->V2.Title == u"new";
    EXPECT_EQ(updated, r.read);
    EXPECT_LE(r.read, r.Found);
}

} // namespace

namespace {

TEST_F(MusicFolders, AFileGoneBetweenTheSearchAndItsReadingLeavesTheLibrarysRecord)
{
    // A drive pulled in the middle of a scan: the file was found, then cannot be opened.
    const QString kept = add(QStringLiteral("lib/kept.mp3"), QStringLiteral("cached"));
    const QString fresh = add(QStringLiteral("lib/fresh.mp3"), QStringLiteral("fresh"));
    TID3TagUseful store(programPath(u""));
    store.setSaveCachesOnDestroy(false);
    Host first;
    scan(store, {dir(QStringLiteral("lib"))}, first);
    ASSERT_EQ(store.findTrack(kept)->V2.Title, QStringLiteral("cached"));
    store.DeleteFromCache(fresh);
    store.releaseRetired();
    add(QStringLiteral("lib/kept.mp3"), QStringLiteral("changed"), 1600000100);

    ScanJob job({dir(QStringLiteral("lib"))});
    std::thread later([&] {
        job.setKnown([&](const QString &path) -> std::optional<int32_t> {
            // Asked after the search found the files and before they are read.
            QFile::remove(path);
            const TID3ListItem *t = store.findTrack(path);
            return t ? std::optional<int32_t>(t->FileDate) : std::nullopt;
        });
    });
    ScanOutcome out;
    Host host;
    ScanApplier applier(store, host, out);
    const ScanJobResult r = job.run(nullptr, [&](ScanBatch &&b) { applier.take(std::move(b)); });
    later.join();
    EXPECT_EQ(r.Found, 2);
    EXPECT_EQ(r.read, 0);
    ASSERT_TRUE(store.findTrack(kept));
    EXPECT_EQ(store.findTrack(kept)->V2.Title, QStringLiteral("cached"));
    EXPECT_FALSE(store.findTrack(fresh)); // no empty record for a file never read
    EXPECT_EQ(store.TrackCount(), 1);
}

TEST_F(MusicFolders, EveryLookUpIsOverBeforeTheFirstBatchIsHandedOut)
{
    // The caller changes the library with each batch while later files are
    // still read, so the job must have asked the library about every file
    // before the first batch; the batches still come in the order found.
    for (int i = 0; i < 900; ++i)
        add(QStringLiteral("lib/%1/%2.mp3").arg(i % 9).arg(i, 3, 10, QLatin1Char('0')), QStringLiteral("t%1").arg(i));
    std::atomic<int> asked{0};
    ScanJob job(
        {dir(QStringLiteral("lib"))},
        [&](const QString &) -> std::optional<int32_t> {
            ++asked;
            return std::nullopt;
        },
        2);
    QStringList order;
    int askedAtFirst = -1;
    const ScanJobResult r = job.run(
        nullptr,
        [&](ScanBatch &&b) {
            if (askedAtFirst < 0)
                askedAtFirst = asked.load();
            for (const ScannedFile &f : b) {
                EXPECT_EQ(f.status, ScannedFile::State::Read);
                order.append(f.file.path);
            }
        },
        50);
    EXPECT_EQ(r.Found, 900);
    EXPECT_EQ(r.read, 900);
    EXPECT_EQ(askedAtFirst, 900);
    QStringList sorted = order;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(order, sorted); // zero-padded names in nine folders: name order is the order found
}

TEST_F(MusicFolders, BatchesTakenWhileTheJobRunsMakeTheSameLibrary)
{
    // The command line searches and reads on one thread while another loads
    // the caches and takes the batches as they come.
    for (int i = 0; i < 300; ++i)
        add(QStringLiteral("lib/%1/%2.mp3").arg(i % 3).arg(i), QStringLiteral("t%1").arg(i));
    TID3TagUseful plain(programPath(u""));
    plain.setSaveCachesOnDestroy(false);
    Host first;
    const ScanOutcome expected = scan(plain, {dir(QStringLiteral("lib"))}, first);
    // One file changes: the second library is read from the first one's
    // records where they still hold.
    add(QStringLiteral("lib/1/1.mp3"), QStringLiteral("changed"), 1600000100);

    TID3TagUseful store(programPath(u""));
    store.setSaveCachesOnDestroy(false);
    Host again;
    scan(store, {dir(QStringLiteral("lib"))}, again);
    add(QStringLiteral("lib/1/1.mp3"), QStringLiteral("again"), 1600000200);
    ScanJob job({dir(QStringLiteral("lib"))});
    PreparedScan prepared;
    std::thread disk([&] {
        prepared.finish(job.run(
            nullptr, [&](ScanBatch &&b) { prepared.push(std::move(b), job.filesFound()); }, 64));
    });
    job.setKnown(KnownTrack([&store](const QString &path, qsizetype &near) { return store.findTrack(path, near); }));
    ScanOutcome out;
    Host host;
    ASSERT_TRUE(openDefaultFolder(store, {dir(QStringLiteral("lib"))}, false, host, &out, &prepared));
    disk.join();
    EXPECT_EQ(out.files.size(), expected.files.size());
    EXPECT_EQ(out.readFromTags, 1);
    EXPECT_EQ(out.fromLibrary, 299);
    // The same tracks (a file read again takes its place at the end, as in any scan).
    QStringList got = paths(store), want = paths(plain);
    got.sort();
    want.sort();
    EXPECT_EQ(got, want);
    EXPECT_EQ(store.findTrack(dir(QStringLiteral("lib/1/1.mp3")))->V2.Title, QStringLiteral("again"));
    EXPECT_EQ(store.findTrack(dir(QStringLiteral("lib/2/2.mp3")))->V2.Title, QStringLiteral("t2"));
}

} // namespace

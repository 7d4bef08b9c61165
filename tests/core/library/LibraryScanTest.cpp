/*
 * Runs the library scan end to end over real files in a temporary program folder. Each test writes
 * MP3 files with tags and fixed modification times, then simulates one or more program starts
 * through the fixture's run: a new store is built, its caches are loaded, the music folder is
 * scanned through openDefaultFolder, and the caches are saved when the store goes out of scope.
 * RecordingHost stands in for the window, counting what the scan shows and cancelling after a set
 * number of files. Checks compare FileReader's open counter, the ScanOutcome counts, the titles
 * left in the store and the event log lines.
 */
#include "tests/core/library/LibraryTestUtil.h"
#include "tests/support/PlaybackSupport.h"

#include "core/library/ExistenceCheck.h"
#include "core/library/LibraryScan.h"
#include "core/library/LibraryStore.h"
#include "core/library/TagCache.h"
#include "core/platform/FileAccess.h"
#include "core/platform/Paths.h"

#include <QDir>
#include <QSet>
#include <gtest/gtest.h>

#include <unistd.h>

using namespace vireo;
using namespace vireo::test;

namespace {

// Counts what a window would show and cancels after a number of files.
class RecordingHost : public ScanHost {
public:
    // A value of -1 means never cancel. Otherwise cancelRequested turns true once that many files
    // have been shown; with 2, the scan stops after the second showFile.
    qsizetype cancelAfter = -1;
    // Counters that the tests read back. events counts processEvents calls, which the first test
    // expects once per folder searched.
    qsizetype foldersShown = 0, filesShown = 0, events = 0, rebuilds = 0, cleared = 0;
    QStringList messages;
    QString countText;
    void processEvents() override { ++events; }
    void showFolder(const QString &) override { ++foldersShown; }
    void showFile(const QString &) override { ++filesShown; }
    bool cancelRequested() override { return cancelAfter >= 0 && filesShown >= cancelAfter; }
    // Only the number of rebuilds is recorded. The reason flag and the outcome are ignored.
    void rebuildViews(bool, const ScanOutcome &) override { ++rebuilds; }
    // Only the last count text is kept, so after several scans it reflects the most recent one.
    void showTrackCount(const QString &t) override { countText = t; }
    void libraryCleared() override { ++cleared; }
    void showMessage(const QString &t) override { messages.append(t); }
};

// Shared fixture: home is a temporary program folder, and music() is its "music" subfolder. The
// store built in each run points at this folder, so caches one run writes are the ones the next
// run reads.
class Scan : public ::testing::Test {
protected:
    QString music() const { return home.file(QStringLiteral("music")); }
    // Writes an MP3 whose ID3v2.3 title and ID3v1 title are both the given title, with artist
    // "Artist". The file time is pinned (default 1600000000) so cached dates compare exactly.
    // Calling it again on the same path with another time is how tests make a cached entry stale.
    // Returns the full path.
    QString add(const QString &rel, const QByteArray &title, time_t mtime = 1600000000)
    {
        V1Fields f;
        f.title = title;
        f.artist = "Artist";
        const QString path = music() + u'/' + rel;
        writeFile(path, mp3File(id3v23Tag({{"TIT2", QString::fromUtf8(title)}}), id3v1Block(f)));
        setFileTime(path, mtime);
        return path;
    }
    // One run of the program: a store made, caches loaded, a scan, caches written.
    ScanOutcome run(RecordingHost &host, bool startingUp = false, bool cacheOnly = false)
    {
        // A fresh store per run means nothing carries over in memory. Only the cache files written
        // when the previous run's store was destroyed carry state between runs.
        TID3TagUseful store(programPath(u""));
        store.LoadCaches();
        // Every library option starts off, and only cacheOnly follows the argument, so behaviour
        // differs between runs only through startingUp and cacheOnly.
        LibrarySettings flags = LibrarySettings::off();
        flags.cacheOnly = cacheOnly;
        store.followSettings(flags);
        ScanOutcome out;
        EXPECT_TRUE(openDefaultFolder(store, {music()}, startingUp, host, &out));
        // trackTitles is rebuilt from every track's ID3v1 title after the scan. Tests compare it
        // as a set, so order does not matter.
        trackTitles.clear();
        for (qsizetype i = 0; i < store.TrackCount(); ++i)
            trackTitles.insert(store.TrackAt(i)->V1.Title.text());
        return out;
    }
    // Closes the event log and deletes its file, so that logMessages afterwards returns only the
    // lines written after this call.
    void clearLog()
    {
        eventLog().close();
        QFile::remove(eventLog().unicodeLogPath());
    }

    TempProgramFolder home;
    LogOn log;
    QSet<QString> trackTitles;
};

// The first run reads every MP3 from its tags, including mixed-case extensions, a non-ASCII folder
// and a file named only ".mp3". The picture and the ".mp3.txt" file are not tracks. The second
// run, with its date checks passing, opens no file at all.
TEST_F(Scan, SecondStartWithValidCachesOpensNoMusicFile)
{
    add(QStringLiteral("a/1.mp3"), "one");
    add(QStringLiteral("a/b/2.MP3"), "two");
    add(QStringLiteral("日本/3.Mp3"), "three");
    add(QStringLiteral(".mp3"), "dot");
    writeFile(music() + QStringLiteral("/a/cover.jpg"), "jpg");
    writeFile(music() + QStringLiteral("/a/notes.mp3.txt"), "txt");

    RecordingHost first;
    const uint64_t opens0 = FileReader::openCount();
    ScanOutcome out = run(first);
    EXPECT_EQ(out.files.size(), 4);
    EXPECT_EQ(out.readFromTags, 4);
    EXPECT_EQ(FileReader::openCount() - opens0, 4u); // one open serves both tags
    EXPECT_EQ(first.countText, QStringLiteral("MP3ファイル数：4"));
    EXPECT_EQ(first.rebuilds, 1);
    EXPECT_EQ(first.events, 4); // once per folder: music, a, a/b, 日本

    RecordingHost second;
    const uint64_t opens1 = FileReader::openCount();
    out = run(second);
    // With every cached date matching, the second start must not open a single music file; all
    // four tracks come from the library.
    EXPECT_EQ(FileReader::openCount(), opens1);
    EXPECT_EQ(out.readFromTags, 0);
    EXPECT_EQ(out.fromLibrary, 4);
    EXPECT_EQ(trackTitles, (QSet<QString>{"one", "two", "three", "dot"}));
}

// Only the file whose date changed is read again, and the log names it directly after the
// date-mismatch line.
TEST_F(Scan, ChangedDateRereadsExactlyThatFile)
{
    add(QStringLiteral("1.mp3"), "one");
    const QString two = add(QStringLiteral("2.mp3"), "two");
    RecordingHost h;
    run(h);
    // Rewrites 2.mp3 with a time 100 seconds later, so its cached date no longer matches while
    // 1.mp3's still does.
    add(QStringLiteral("2.mp3"), "two again", 1600000100);
    clearLog();
    RecordingHost again;
    ScanOutcome out = run(again);
    EXPECT_EQ(out.readFromTags, 1);
    EXPECT_EQ(trackTitles, (QSet<QString>{"one", "two again"}));
    const QStringList log = logMessages();
    // The date-mismatch line must be followed immediately by the new-read line for that path. Both
    // lines must appear exactly once, so 1.mp3 was neither flagged nor reread.
    const qsizetype at = log.indexOf(QStringLiteral("ファイルの更新日付がキャッシュと異なる"));
    ASSERT_GE(at, 0);
    EXPECT_EQ(log.value(at + 1), QStringLiteral("新規読み込み：") + two);
    EXPECT_EQ(log.filter(QStringLiteral("新規読み込み：")).size(), 1);
    EXPECT_EQ(log.count(QStringLiteral("ファイルの更新日付がキャッシュと異なる")), 1);
}

TEST_F(Scan, LogLinesOfOneScan)
{
    add(QStringLiteral("1.mp3"), "one");
    clearLog();
    RecordingHost h;
    run(h);
    // The exact sequence of the first lines of a single scan over one new file: cache load, search
    // path with a trailing slash, file count, one new read, count, work release and end.
    const QStringList expected = {
        QStringLiteral("コンピレーションファイルは存在しない"),
        QStringLiteral("キャッシュ読み込み処理開始"),
        QStringLiteral("キャッシュ読み込み処理終了"),
        QStringLiteral("MP3データ読み込み開始"),
        music(),
        QStringLiteral("MP3ファイル読み込み処理開始"),
        QStringLiteral("キャッシュのみ読み込み設定ＯＦＦ"),
        QStringLiteral("検索パス：") + music() + u'/',
        QStringLiteral("検出したMP3ファイル数：1ファイル"),
        QStringLiteral("新規読み込み：") + music() + QStringLiteral("/1.mp3"),
        QStringLiteral("MP3ファイル数：MP3ファイル数：1"),
        QStringLiteral("MP3ファイル読み込みワーク解放"),
        QStringLiteral("MP3データ読み込み終了"),
    };
    // Only a prefix of the log is compared, so any lines written later (for example while the
    // caches are saved) do not affect the result.
    EXPECT_EQ(logMessages().mid(0, expected.size()), expected);
}

// A search cancelled partway keeps the cached tracks it never reached, both in that run and in the
// caches it saves.
TEST_F(Scan, CancelledSearchKeepsTheRestFromTheCaches)
{
    for (int i = 0; i < 6; ++i)
        add(QStringLiteral("d%1/x.mp3").arg(i), QByteArray("t") + QByteArray::number(i));
    RecordingHost h;
    run(h);
    RecordingHost cancel;
    // Cancels once two of the six files have been shown, so the search reports exactly two files.
    cancel.cancelAfter = 2;
    ScanOutcome out = run(cancel);
    EXPECT_TRUE(out.cancelled);
    EXPECT_EQ(out.files.size(), 2);
    EXPECT_EQ(trackTitles.size(), 6); // the others stay as the caches held them
    RecordingHost last;
    // A full run after the cancelled one still finds six titles, so the caches the cancelled run
    // wrote lost none of them.
    run(last);
    EXPECT_EQ(trackTitles.size(), 6);
}

// At start-up with cacheOnly set, the library comes only from the caches: 2.mp3, added after the
// first run, stays unseen until a scan the user asks for.
TEST_F(Scan, TrustingTheCachesAtStartSearchesNothing)
{
    add(QStringLiteral("1.mp3"), "one");
    RecordingHost h;
    run(h);
    add(QStringLiteral("2.mp3"), "two");
    clearLog();
    RecordingHost start;
    // startingUp and cacheOnly are both true, so openDefaultFolder skips the search entirely.
    ScanOutcome out = run(start, true, true);
    EXPECT_FALSE(out.searched);
    EXPECT_EQ(trackTitles, QSet<QString>{"one"});
    EXPECT_EQ(start.countText, QStringLiteral("MP3ファイル数：1"));
    const QString log = logMessages().join(u'\n');
    // Neither the cache-only setting line nor the search path line is logged, unlike an ordinary
    // scan.
    EXPECT_FALSE(log.contains(QStringLiteral("キャッシュのみ読み込み設定ＯＦＦ")));
    EXPECT_FALSE(log.contains(QStringLiteral("検索パス：")));
    // A scan the user asks for searches anyway.
    RecordingHost user;
    out = run(user, false, true);
    EXPECT_TRUE(out.searched);
    EXPECT_EQ(trackTitles, (QSet<QString>{"one", "two"}));
}

// A start with trusted caches takes every file's existence on trust, shows
// the same log lines, and leaves the check to the host: the background check
// then finds exactly the vanished file and the store marks only that track.
TEST_F(Scan, DeferredExistenceCheckMarksVanishedFilesAfterwards)
{
    const QString kept = add(QStringLiteral("1.mp3"), "one");
    const QString gone = add(QStringLiteral("2.mp3"), "two");
    RecordingHost first;
    run(first);
    ASSERT_TRUE(QFile::remove(gone));

    // Differs from RecordingHost only in asking to defer the existence check.
    struct DeferringHost : RecordingHost {
        bool defersExistenceCheck() const override { return true; }
    };
    LibrarySettings trusting = LibrarySettings::off();
    trusting.cacheOnly = true;
    // Performs one trusting start on the given store and host after clearing the log, and returns
    // the log lines so the two hosts' starts can be compared.
    auto startLog = [&](ScanHost &host, TID3TagUseful &store) {
        clearLog();
        store.LoadCaches();
        store.followSettings(trusting);
        EXPECT_TRUE(openDefaultFolder(store, {music()}, true, host));
        return logMessages();
    };
    // With a host that does not defer, existence is settled during the start: the removed file's
    // track is already marked and no paths wait to be checked.
    TID3TagUseful now(programPath(u""));
    // Neither store saves caches, so both load the same caches written by the first run.
    now.setSaveCachesOnDestroy(false);
    RecordingHost plain;
    const QStringList nowLog = startLog(plain, now);
    EXPECT_FALSE(now.findTrack(gone)->Exists);
    EXPECT_TRUE(now.takeUncheckedPaths().isEmpty());

    TID3TagUseful store(programPath(u""));
    store.setSaveCachesOnDestroy(false);
    DeferringHost deferring;
    // Deferring changes no log line; only when existence is decided differs.
    EXPECT_EQ(startLog(deferring, store), nowLog);
    EXPECT_TRUE(store.findTrack(gone)->Exists); // on trust until checked
    const QStringList unchecked = store.takeUncheckedPaths();
    EXPECT_EQ(QSet<QString>(unchecked.begin(), unchecked.end()), (QSet<QString>{kept, gone}));
    EXPECT_TRUE(store.takeUncheckedPaths().isEmpty()); // handed out once

    ensureCoreApplication();
    BackgroundExistenceCheck check;
    QStringList missing;
    bool done = false;
    QObject::connect(&check, &BackgroundExistenceCheck::finished, [&](const QStringList &m) {
        missing = m;
        done = true;
    });
    // Input order is kept in the result: gone comes before music(), and only those two are
    // reported.
    check.start(unchecked + QStringList{music()}); // a folder is not a file
    ASSERT_TRUE(waitUntil([&] { return done; }, 10000));
    EXPECT_EQ(missing, (QStringList{gone, music()}));
    // markMissing returns how many tracks it newly marked: 1 here, since music() matches no track.
    // Calling it again returns 0 because gone is already marked.
    EXPECT_EQ(store.markMissing(missing), 1);
    EXPECT_FALSE(store.findTrack(gone)->Exists);
    EXPECT_TRUE(store.findTrack(kept)->Exists);
    EXPECT_EQ(store.markMissing(missing), 0);
}

// A check cancelled (or destroyed) while it runs never reports.
TEST(ExistenceCheck, CancelledCheckStaysSilent)
{
    ensureCoreApplication();
    QStringList many;
    for (int i = 0; i < 20000; ++i)
        many.append(QStringLiteral("/nonexistent/vireo/%1.mp3").arg(i));
    int reports = 0;
    {
        BackgroundExistenceCheck check;
        QObject::connect(&check, &BackgroundExistenceCheck::finished, [&](const QStringList &) { ++reports; });
        check.start(many);
        check.start(many.mid(0, 3)); // the first run is dropped
        ASSERT_TRUE(waitUntil([&] { return reports > 0; }, 10000));
        // Starts another long run and then destroys the check at the closing brace while it is
        // still working.
        check.start(many);
    }
    // Gives any finished signal still queued a chance to be delivered before counting. Only the
    // short run may have reported.
    spin(50);
    EXPECT_EQ(reports, 1);
    // With the stop flag already set, missingFiles returns nothing even though every path is
    // missing.
    std::atomic_bool stop{true};
    EXPECT_TRUE(missingFiles(many, &stop).isEmpty());
}

// rebuildCache empties the library first: a track seeded for /gone.mp3 disappears, the host hears
// libraryCleared once, and only the real file remains, read from its tags.
TEST_F(Scan, RebuildEmptiesTheLibraryFirst)
{
    add(QStringLiteral("1.mp3"), "one");
    TID3TagUseful store(programPath(u""));
    store.setSaveCachesOnDestroy(false);
    // Seeds a track with no file behind it, directly through the track list, so it exists only in
    // memory.
    store.Tracks().add(std::make_unique<TID3ListItem>(QStringLiteral("/gone.mp3"), 1));
    RecordingHost h;
    ScanOutcome out;
    ASSERT_TRUE(rebuildCache(store, {music()}, h, &out));
    EXPECT_EQ(h.cleared, 1);
    EXPECT_EQ(store.TrackCount(), 1);
    EXPECT_EQ(out.readFromTags, 1);
    EXPECT_EQ(store.Tracks().retiredCount(), 0);
}

// Folders and files whose names the tag code page (CP932) cannot hold keep
// their ID3v1 rows in the companion file: the next start opens none of them
// and every track keeps its ID3v1 values.
TEST_F(Scan, PathsOutsideTheTagCodePageSurviveTheCaches)
{
    add(QStringLiteral("Motörhead/1.mp3"), "one");
    add(QStringLiteral("日本/2.mp3"), "two");
    V1Fields f;
    f.title = "three";
    const QString v1Only = music() + QStringLiteral("/Björk/3.mp3");
    // An empty ID3v2 part, so this track has only ID3v1 values to keep.
    writeFile(v1Only, mp3File(QByteArray(), id3v1Block(f)));
    setFileTime(v1Only, 1600000000);

    RecordingHost first;
    EXPECT_EQ(run(first).readFromTags, 3);
    // The main ID3v1 cache must not carry the Motörhead path. Only its ASCII tail is searched for,
    // because the cache is not UTF-8. The companion file holds that path as UTF-8.
    const QByteArray v1Cache = readFile(home.file(QStringLiteral("vireo.3dt")));
    EXPECT_FALSE(v1Cache.contains("head/1.mp3"));
    EXPECT_TRUE(readFile(home.file(QStringLiteral("vireo.3du"))).contains(QStringLiteral("Motörhead/1.mp3").toUtf8()));

    RecordingHost second;
    const uint64_t opens = FileReader::openCount();
    const ScanOutcome out = run(second);
    EXPECT_EQ(FileReader::openCount(), opens);
    EXPECT_EQ(out.fromLibrary, 3);
    EXPECT_EQ(trackTitles, (QSet<QString>{"one", "two", "three"}));

    // A version that knows nothing of the companion file finds no track
    // under a wrong path: it only misses those tracks' ID3v1 rows.
    TID3List older;
    tagcache::loadV1Cache(older, v1Cache);
    tagcache::loadV2Cache(older, readFile(home.file(QStringLiteral("vireo.2dt"))), {});
    for (qsizetype i = 0; i < older.Count(); ++i)
        EXPECT_TRUE(QFile::exists(older.at(i)->FileName)) << qPrintable(older.at(i)->FileName);
}

// An empty music folder setting makes openDefaultFolder fail and show the no-folder message
// exactly once.
TEST_F(Scan, EmptyMusicFolderSettingShowsTheMessage)
{
    TID3TagUseful store(programPath(u""));
    store.setSaveCachesOnDestroy(false);
    RecordingHost h;
    EXPECT_FALSE(openDefaultFolder(store, {QString()}, false, h));
    EXPECT_EQ(h.messages, QStringList{noMusicFolderMessage()});
}

// ScanFolder adds to the store rather than replacing it. The count text comes from the last scan
// only (1 file), while the store holds 2 tracks. The trailing slash on the y folder adds no extra
// slash to the stored name.
TEST_F(Scan, FolderScanCountsFoundFiles)
{
    add(QStringLiteral("x/1.mp3"), "one");
    add(QStringLiteral("y/2.mp3"), "two");
    TID3TagUseful store(programPath(u""));
    store.setSaveCachesOnDestroy(false);
    RecordingHost h;
    ScanFolder(store, music() + QStringLiteral("/x"), false, h);
    ScanFolder(store, music() + QStringLiteral("/y/"), false, h);
    EXPECT_EQ(h.countText, QStringLiteral("MP3ファイル数：1"));
    EXPECT_EQ(store.TrackCount(), 2);
    EXPECT_EQ(store.TrackAt(1)->FileName, music() + QStringLiteral("/y/2.mp3"));
}

// Reuses the Scan fixture for tests that call FindFiles directly.
class Search : public Scan {};

// Links: a/up and b/self point back up or to themselves, a/to-b reaches b a second way,
// dangling.mp3 points at nothing, and link.mp3 points at a real file. The search must end and
// count each folder once. The broken link is not a file.
TEST_F(Search, SymbolicLinkLoopsEnd)
{
    add(QStringLiteral("a/1.mp3"), "one");
    add(QStringLiteral("b/2.mp3"), "two");
    ASSERT_EQ(::symlink("..", QFile::encodeName(music() + QStringLiteral("/a/up")).constData()), 0);
    ASSERT_EQ(::symlink(".", QFile::encodeName(music() + QStringLiteral("/b/self")).constData()), 0);
    ASSERT_EQ(::symlink(QFile::encodeName(music() + QStringLiteral("/b")).constData(),
                        QFile::encodeName(music() + QStringLiteral("/a/to-b")).constData()), 0);
    ASSERT_EQ(::symlink("nowhere.mp3", QFile::encodeName(music() + QStringLiteral("/dangling.mp3")).constData()), 0);
    ASSERT_EQ(::symlink("a/1.mp3", QFile::encodeName(music() + QStringLiteral("/link.mp3")).constData()), 0);
    // Lower-case extension here, upper-case in the next tests; both find the same files.
    const SearchResult r = FindFiles(music(), u".mp3");
    QStringList names;
    for (const FoundFile &f : r.files)
        names.append(f.path.mid(music().size() + 1));
    names.sort();
    // Each folder once (b either directly or through the link); the linked file is a file.
    EXPECT_EQ(names.size(), 3) << names.join(u' ').toStdString();
    EXPECT_TRUE(names.contains(QStringLiteral("a/1.mp3")));
    EXPECT_TRUE(names.contains(QStringLiteral("link.mp3")));
}

// A file and a folder whose names are not valid UTF-8 are both skipped, with one log line each
// mentioning UTF-8. The valid file is still found.
TEST_F(Search, NamesThatAreNotUtf8AreSkippedWithALogLine)
{
    add(QStringLiteral("ok.mp3"), "ok");
    const QByteArray dir = QFile::encodeName(music());
    const QByteArray bad = dir + "/bad\xff.mp3";
    FILE *f = std::fopen(bad.constData(), "wb");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    ASSERT_EQ(::mkdir((dir + "/\x82\xa0").constData(), 0755), 0);
    clearLog();
    // An upper-case extension matches ok.mp3, so extension matching ignores case.
    const SearchResult r = FindFiles(music(), u".MP3");
    ASSERT_EQ(r.files.size(), 1);
    EXPECT_TRUE(r.files[0].path.endsWith(QStringLiteral("/ok.mp3")));
    EXPECT_EQ(logMessages().filter(QStringLiteral("UTF-8")).size(), 2);
}

// A trailing slash on the folder still gives the path add returned. The date is the file time
// packed as a DOS date, and the size matches the file. A folder that does not exist gives no
// files.
TEST_F(Search, DatesAndSizesOfFoundFiles)
{
    const QString p = add(QStringLiteral("1.mp3"), "one", 1600000000);
    const SearchResult r = FindFiles(music() + u'/', u".MP3");
    ASSERT_EQ(r.files.size(), 1);
    EXPECT_EQ(r.files[0].path, p);
    EXPECT_EQ(r.files[0].date, packDosDateTime(1600000000));
    EXPECT_EQ(r.files[0].Size, QFileInfo(p).size());
    EXPECT_TRUE(FindFiles(home.file(QStringLiteral("none")), u".MP3").files.isEmpty());
}

} // namespace

namespace {

// Dropped items are taken as given: a file of any extension becomes a tagless track, and a dropped
// folder is scanned first. The count is 2, the rebuild count is 2, and the log records the drop
// count and then each dropped path.
TEST_F(Scan, DroppedFilesAndFolders)
{
    add(QStringLiteral("d/1.mp3"), "one");
    const QString picture = music() + QStringLiteral("/cover.jpg");
    writeFile(picture, "not music");
    TID3TagUseful store(programPath(u""));
    store.setSaveCachesOnDestroy(false);
    RecordingHost h;
    clearLog();
    const QString count = dropFiles(store, {picture, music() + QStringLiteral("/d")}, h);
    EXPECT_EQ(count, QStringLiteral("MP3ファイル数：2"));
    ASSERT_EQ(store.TrackCount(), 2);
    EXPECT_EQ(store.TrackAt(0)->FileName, picture); // any extension, as a track without tags
    EXPECT_FALSE(store.TrackAt(0)->HasV1 || store.TrackAt(0)->HasV2);
    EXPECT_EQ(h.rebuilds, 2); // the folder's own scan, then the drop
    const QStringList log = logMessages();
    EXPECT_EQ(log.value(0), QStringLiteral("MP3ファイル読み込み処理開始"));
    EXPECT_EQ(log.value(1), QStringLiteral("DROPしたMP3ファイル数2ファイル"));
    EXPECT_EQ(log.value(2), picture);
    EXPECT_EQ(log.last(), QStringLiteral("MP3ファイル読み込みワーク解放"));
}

} // namespace

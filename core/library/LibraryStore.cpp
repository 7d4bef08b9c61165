/*
 * Keeps the library's track records and the compilation list, and decides for each found file
 * whether its record is still valid or its tags must be read. Scans reach it through FindOrRead
 * and takeScanned, which share the staleness rule of sameFile and DropIfStale; records read
 * elsewhere enter through takeRead. LoadCaches and saveCaches move records to and from the two
 * cache files and remember a fingerprint of what is on disk, so an unchanged library is not
 * written again. RefreshFlags, markMissing and setCompilationIndex keep the existence and
 * compilation flags current.
 */
#include "core/library/LibraryStore.h"

#include "core/formats/GenreTable.h"
#include "core/formats/ID3v2.h"
#include "core/library/EventLog.h"
#include "core/library/ScanJob.h"
#include "core/library/TagCache.h"
#include "core/library/TrackTags.h"
#include "core/platform/CodePage.h"
#include "core/platform/FileAccess.h"
#include "core/platform/Paths.h"

#include <QFileInfo>

namespace vireo {

TID3TagUseful::TID3TagUseful(const QString &programPath)
{
    // Until real settings are given, the store reads a static all-off copy, so m_settings is not
    // null from construction on.
    static const LibrarySettings bare = LibrarySettings::off();
    m_settings = &bare; // PreferV2 false at creation
    FillGenreList(m_genreNames);
    m_tracks.v1CacheFile = changeFileExt(programPath, u".3dt");
    m_tracks.v2CacheFile = changeFileExt(programPath, u".2dt");
    m_compilationFile = changeFileExt(programPath, u".cpi");
    if (QFileInfo::exists(m_compilationFile)) {
        WriteLog(QStringLiteral("コンピレーションファイルの読み込み"));
        if (Result r = m_compilations.load(m_compilationFile); !r) {
            WriteLog(QStringLiteral(" Error:") + r.message());
            // A load failure is logged and kept in m_compilationProblem, and construction goes on.
            m_compilationProblem = r.message();
        }
    } else {
        WriteLog(QStringLiteral("コンピレーションファイルは存在しない"));
    }
}

TID3TagUseful::~TID3TagUseful()
{
    // The caches are saved before the records are cleared; a failed save is only logged.
    if (m_saveOnDestroy) {
        if (Result r = saveCaches(); !r)
            WriteLog(QStringLiteral(" Error:") + r.message());
    }
    ClearLibrary();
    m_tracks.releaseRetired();
}

void TID3TagUseful::showMessage(const QString &text) const
{
    if (m_message)
        m_message(text);
}

void TID3TagUseful::showNotice(const QString &text) const
{
    if (m_notice)
        m_notice(text);
}

void TID3TagUseful::LoadCaches(const std::function<void()> &cachesRead, CacheReading reading)
{
    // Taken before reading: only a store that held no tracks can later claim that its records
    // equal the files.
    const bool fresh = m_tracks.Count() == 0;
    WriteLog(QStringLiteral("キャッシュ読み込み処理開始"));
    bool older = false;
    const auto notice = [this](const QString &t) { showNotice(t); };
    const auto message = [this](const QString &t) { showMessage(t); };
    if (reading == CacheReading::BothAtOnce) {
        tagcache::readCaches(m_tracks, m_tracks.v1CacheFile, m_tracks.v2CacheFile, notice, message, &older);
    } else {
        tagcache::readV1Cache(m_tracks, m_tracks.v1CacheFile, notice, &older);
        tagcache::readV2Cache(m_tracks, m_tracks.v2CacheFile, message, &older);
    }
    WriteLog(QStringLiteral("キャッシュ読み込み処理終了"));
    m_cacheLoaded = true;
    if (cachesRead)
        cachesRead();
    // The library is what the files hold (unless it held tracks before, or
    // rows of an older version were read: the next save writes today's form).
    m_onDisk = fresh && !older
        ? tagcache::readDiskState(tagcache::fingerprint(m_tracks), m_tracks.v1CacheFile, m_tracks.v2CacheFile)
        : tagcache::DiskState();
}

Result TID3TagUseful::saveCaches()
{
    // Files that hold exactly this library are not written again (nor
    // rendered and compared, which cost more than the rest of a rescan).
    const quint64 print = tagcache::fingerprint(m_tracks);
    // The write is skipped only when a disk state was recorded, its fingerprint equals the
    // library's now, and diskUnchanged confirms both files.
    if (m_onDisk.known && m_onDisk.print == print
        && tagcache::diskUnchanged(m_onDisk, m_tracks.v1CacheFile, m_tracks.v2CacheFile))
        return Result::success();
    // Cleared before writing, so if either write fails the state stays unknown and the next save
    // writes both files again.
    m_onDisk = tagcache::DiskState();
    if (Result r = tagcache::writeV1Cache(m_tracks, m_tracks.v1CacheFile); !r)
        return r;
    if (Result r = tagcache::writeV2Cache(m_tracks, m_tracks.v2CacheFile); !r)
        return r;
    // The new disk state is recorded under the fingerprint taken before the writes, so a second
    // save with no change writes nothing.
    m_onDisk = tagcache::readDiskState(print, m_tracks.v1CacheFile, m_tracks.v2CacheFile);
    return Result::success();
}

void TID3TagUseful::ClearLibrary()
{
    WriteLog(QStringLiteral("キャッシュのクリア処理開始"));
    m_tracks.Clear();
    WriteLog(QStringLiteral("キャッシュ：内部データ削除終了"));
    WriteLog(QStringLiteral("キャッシュのクリア処理終了"));
}

TID3ListItem *TID3TagUseful::FindOrRead(const QString &path, int32_t fileDate, int64_t fileSize, bool *readFromFile,
                                        uint64_t stamp)
{
    return findOrRead(path, fileDate, fileSize, readFromFile, CacheOnly(), stamp);
}

namespace {

// A record is of the file as it is when its date is the file's and, when
// both are known, its stamp too: a write in the same second, or one that
// set the date back, changes the stamp.
bool sameFile(const TID3ListItem &t, int32_t fileDate, uint64_t stamp)
{
    // A zero stamp on either side means unknown, so only the dates are compared: with equal dates,
    // stamps 0 and 7 match, while stamps 7 and 8 do not.
    return t.FileDate == fileDate && (!stamp || !t.stamp || t.stamp == stamp);
}

} // namespace

TID3ListItem *TID3TagUseful::findOrRead(const QString &path, int32_t fileDate, int64_t fileSize, bool *readFromFile,
                                        bool trustCache, uint64_t stamp)
{
    TID3ListItem *t = m_tracks.find(path);
    // The usual case, a record still valid, costs one look-up.
    if (t && !trustCache && !sameFile(*t, fileDate, stamp))
        t = DropIfStale(path, fileDate, stamp);
    if (readFromFile)
        *readFromFile = !t;
    if (!t) {
        // A new record starts with the file's date and stamp; readTags fills its tags, and add
        // takes ownership.
        auto track = std::make_unique<TID3ListItem>(path, fileDate);
        track->stamp = stamp;
        log(QStringLiteral("新規読み込み：") + path);
        readTags(*track);
        t = m_tracks.add(std::move(track));
    } else if (!t->stamp && t->FileDate == fileDate) {
        t->stamp = stamp; // a row of an older cache: the date vouched for it, as it always did
    }
    // However it was found, the record is marked present and given the current size and
    // compilation index.
    t->Exists = true;
    t->FileSize = fileSize;
    setCompilationIndex(*t);
    return t;
}

TID3ListItem *TID3TagUseful::DropIfStale(const QString &path, int32_t fileDate, uint64_t stamp)
{
    TID3ListItem *t = m_tracks.find(path);
    if (!t) {
        log(QStringLiteral("ファイル名がキャッシュ中に存在しない：") + path);
        return nullptr;
    }
    // Repeats while a record is still found under the path: each one that does not match the file
    // is dropped, and the first one that matches is returned.
    while (t) {
        if (sameFile(*t, fileDate, stamp))
            return t;
        const bool sameDate = t->FileDate == fileDate;
        m_tracks.drop(path);
        log(sameDate ? QStringLiteral("ファイルの更新時刻（ナノ秒）がキャッシュと異なる")
                     : QStringLiteral("ファイルの更新日付がキャッシュと異なる"));
        t = m_tracks.find(path);
    }
    return nullptr;
}

void TID3TagUseful::readAgain(TID3ListItem &track)
{
    const FileStat st = statFile(track.FileName);
    // Both tags are cleared first, so a file now missing or without tags leaves an empty record
    // rather than the old tags.
    track.HasV1 = track.HasV2 = false;
    track.V1 = TID3v1Record();
    track.V2 = TID3v2Record();
    track.FileDate = st.dosDate;
    track.FileSize = st.size;
    track.stamp = st.stamp();
    // A folder at the path counts as missing, and no tags are read from it.
    track.Exists = st.exists && !st.isDir;
    if (track.Exists)
        readTags(track);
    setCompilationIndex(track);
}

namespace {

// Both tags of an open file into a record; what went wrong goes to problems.
void readOpenTagsInto(TID3ListItem &track, TID3v1 &v1, const ByteSource &file, QStringList &problems)
{
    // The v1 reader may be reused across files, so the state it kept from the previous file is
    // reset first.
    v1.Reset();
    if (v1.LoadTag(file) && v1.Present())
        track.SetV1(v1RecordAsRead(v1));
    TID3v2 v2;
    if (v2.LoadTag(file) && v2.Present())
        track.SetV2(TID3v2Record::fromTag(v2));
    // Problems of the v2 reader are passed on, prefixed with the file name, even when no v2 tag
    // was taken.
    for (const QString &problem : v2.readProblems())
        problems.append(track.FileName + QStringLiteral(": ") + problem);
}

// Both tags of a file into a record; what went wrong goes to problems.
// False when the file could not be opened at all.
bool readTagsInto(TID3ListItem &track, TID3v1 &v1, QStringList &problems)
{
    FileReader file;
    if (const Result opened = file.open(track.FileName); !opened) {
        problems.append(opened.message()); // neither tag can be read from a file that cannot be opened
        return false;
    }
    readOpenTagsInto(track, v1, file, problems);
    return true;
}

} // namespace

std::unique_ptr<TID3ListItem> readTrackFrom(const ByteSource &file, const QString &path, int32_t date,
                                            QStringList *problems)
{
    // Builds a record from a source that is already open, without touching the store, using a
    // TID3v1 reader of its own.
    auto track = std::make_unique<TID3ListItem>(path, date);
    TID3v1 v1;
    QStringList found;
    readOpenTagsInto(*track, v1, file, found);
    if (problems)
        *problems += found;
    return track;
}

std::unique_ptr<TID3ListItem> readTrackFile(const QString &path, int32_t date, QStringList *problems, bool *opened)
{
    auto track = std::make_unique<TID3ListItem>(path, date);
    TID3v1 v1;
    QStringList found;
    // opened tells a file that could not be opened from one that simply had no tags; a record is
    // returned in both cases.
    const bool ok = readTagsInto(*track, v1, found);
    if (opened)
        *opened = ok;
    if (problems)
        *problems += found;
    return track;
}

void TID3TagUseful::readTags(TID3ListItem &track)
{
    QStringList problems;
    readTagsInto(track, m_v1Reader, problems);
    for (const QString &p : problems)
        log(p);
}

TID3ListItem *TID3TagUseful::takeScanned(ScannedFile &f, bool *readFromFile, ScanTrust trust)
{
    const bool trustCache = trustsCache(trust);
    if (readFromFile)
        *readFromFile = false;
    // A file the job skipped adds nothing: its problems are logged, null is returned and
    // readFromFile stays false.
    if (f.status == ScannedFile::State::Skipped) {
        for (const QString &p : f.problems)
            log(p);
        return nullptr;
    }
    const FoundFile &file = f.file;
    // The record the job saw, still the library's and still valid.
    if (f.status == ScannedFile::State::Known && f.hint && (trustCache || sameFile(*f.hint, file.date, file.stamp))
        && f.hint->FileName == file.path) {
        // The job's hint is used without a look-up only while it still names this path; its stamp
        // is filled in only when it had none.
        TID3ListItem *t = f.hint;
        t->Exists = true;
        t->FileSize = file.Size;
        if (!t->stamp)
            t->stamp = file.stamp;
        setCompilationIndex(*t);
        return t;
    }
    // A known file whose hint no longer holds, or a file without a worker-read record, takes the
    // normal path and is read here if needed.
    if (f.status == ScannedFile::State::Known || !f.Track)
        return findOrRead(file.path, file.date, file.Size, readFromFile, trustCache, file.stamp);
    // Read on a worker: the same steps as FindOrRead, with the reading done.
    TID3ListItem *t = m_tracks.find(file.path);
    if (t && !trustCache && !sameFile(*t, file.date, file.stamp))
        t = DropIfStale(file.path, file.date, file.stamp);
    if (!t) {
        log(QStringLiteral("新規読み込み：") + file.path);
        for (const QString &p : f.problems)
            log(p);
        // Ownership of the worker's record moves into the library; when a valid record already
        // exists, the worker's record is left unused in f.
        t = m_tracks.add(std::move(f.Track));
        if (readFromFile)
            *readFromFile = true;
    }
    t->Exists = true;
    t->FileSize = file.Size;
    setCompilationIndex(*t);
    return t;
}

TID3ListItem *TID3TagUseful::takeRead(const TID3ListItem &read, bool *added)
{
    // Copies every tag and file field of read into the record for its path, creating that record
    // first if none exists; added says which case it was.
    TID3ListItem *t = m_tracks.find(read.FileName);
    if (added)
        *added = !t;
    if (!t)
        t = m_tracks.add(std::make_unique<TID3ListItem>(read.FileName, read.FileDate));
    t->FileDate = read.FileDate;
    t->FileSize = read.FileSize;
    t->stamp = read.stamp;
    t->HasV1 = read.HasV1;
    t->HasV2 = read.HasV2;
    t->V1 = read.V1;
    t->V2 = read.V2;
    t->Exists = true;
    setCompilationIndex(*t);
    return t;
}

int TID3TagUseful::markMissingUnder(const QString &folder)
{
    // The trailing slash keeps "/music" from also matching "/music2/a.mp3".
    const QString below = includeTrailingSlash(folder);
    int changed = 0;
    for (qsizetype i = 0, n = m_tracks.Count(); i < n; ++i) {
        TID3ListItem *t = m_tracks.at(i);
        if (t->Exists && t->FileName.startsWith(below)) {
            t->Exists = false;
            ++changed;
        }
    }
    return changed;
}

void TID3TagUseful::setCompilationIndex(TID3ListItem &track) const
{
    // With no compilations no track can belong to one, so -1 is set without a look-up.
    if (m_compilations.Count() == 0) {
        track.CompilationIndex = -1;
        return;
    }
    // The tracks of an album follow one another and share one copy of its
    // name: the last answer serves them all.
    const QString album = track.PreferredAlbum(vireo::PreferV2);
    // The cached answer is reused only when the album string shares the very same data as the last
    // one, not merely equal text; AddCompilation and RemoveCompilation invalidate it by clearing
    // m_lastAlbumKnown.
    if (m_lastAlbumKnown && album.constData() == m_lastAlbum.constData() && album.size() == m_lastAlbum.size()) {
        track.CompilationIndex = m_lastAlbumIndex;
        return;
    }
    track.CompilationIndex = m_compilations.indexOf(album);
    m_lastAlbum = album;
    m_lastAlbumIndex = track.CompilationIndex;
    m_lastAlbumKnown = true;
}

qsizetype TID3TagUseful::DeleteFromCache(const QString &path)
{
    return m_tracks.remove(path);
}

void TID3TagUseful::RefreshFlags(ExistenceCheck check)
{
    for (qsizetype i = 0, n = m_tracks.Count(); i < n; ++i) {
        TID3ListItem *t = m_tracks.at(i);
        // Only tracks not marked present are checked: Now asks the disk, while Deferred marks them
        // present for the time being and queues their paths in m_unchecked for a later check.
        if (!t->Exists) {
            if (check == ExistenceCheck::Now) {
                t->Exists = fileExists(t->FileName);
            } else {
                t->Exists = true;
                m_unchecked.append(t->FileName);
            }
        }
        setCompilationIndex(*t);
    }
}

int TID3TagUseful::markMissing(const QStringList &missing)
{
    // Counts only tracks that go from present to missing; unknown paths and tracks already missing
    // are not counted.
    int changed = 0;
    for (const QString &path : missing) {
        TID3ListItem *t = m_tracks.find(path);
        if (t && t->Exists) {
            t->Exists = false;
            ++changed;
        }
    }
    return changed;
}

void TID3TagUseful::forgetExistence(const QStringList &paths)
{
    // Unlike markMissing, nothing is counted; a track marked not present here is checked on disk
    // again by the next RefreshFlags with Now.
    for (const QString &path : paths)
        if (TID3ListItem *t = m_tracks.find(path))
            t->Exists = false;
}

QString TID3TagUseful::GenreText(const QString &name) const
{
    if (GenreCodeInText()) {
        // With GenreCodeInText, a case-insensitive match in the genre list is prefixed with its
        // index: a name at index 17 becomes "(17)" followed by the name as given; no match leaves
        // the name unchanged.
        for (int i = 0; i < m_genreNames.size(); ++i)
            if (m_genreNames[i].compare(name, Qt::CaseInsensitive) == 0)
                return QLatin1Char('(') + QString::number(i) + QLatin1Char(')') + name;
    }
    return name;
}

Result TID3TagUseful::AddCompilation(const QString &name)
{
    // Adding a name that is already listed succeeds without saving or logging.
    if (m_compilations.indexOf(name) >= 0)
        return Result::success();
    WriteLog(QStringLiteral("コンピレーション設定に[ ") + name + QStringLiteral(" ] を追加します"));
    m_compilations.add(name);
    m_lastAlbumKnown = false;
    Result r = SaveCompilations();
    // The flags are refreshed whether or not the save succeeded, and the save's result is what is
    // returned.
    RefreshFlags();
    return r;
}

Result TID3TagUseful::RemoveCompilation(const QString &name)
{
    if (m_compilations.indexOf(name) < 0)
        return Result::success();
    WriteLog(QStringLiteral("コンピレーション設定に[ ") + name + QStringLiteral(" ] を削除します"));
    m_compilations.remove(name);
    m_lastAlbumKnown = false;
    Result r = SaveCompilations();
    RefreshFlags();
    return r;
}

Result TID3TagUseful::SaveCompilations()
{
    Result r = m_compilations.save(m_compilationFile);
    if (r)
        WriteLog(m_compilationFile + QStringLiteral("を保存しました。"));
    return r;
}

} // namespace vireo

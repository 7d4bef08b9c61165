/*
 * Drives a library scan from the disk search to the view rebuild. scanFolders logs the start, then
 * skips the disk (trusted caches), drains batches a PreparedScan collected on another thread, or
 * runs a ScanJob inline. Each batch passes through a ScanApplier into the store, and finishScan
 * marks missing folders, refreshes flags and lets the ScanHost rebuild its views.
 * openDefaultFolder, rebuildCache and dropFiles are commands built on it that report through the
 * host.
 */
#include "core/library/LibraryScan.h"

#include "core/library/EventLog.h"
#include "core/library/LibraryStore.h"
#include "core/platform/FileAccess.h"
#include "core/platform/Paths.h"
#include "core/platform/Wording.h"

namespace vireo {

QString noMusicFolderMessage()
{
    return say(QStringLiteral("MP3が格納されているﾃﾞﾌｫﾙﾄﾌｫﾙﾀﾞの設定を行ってください"),
               QStringLiteral("no music folder is set (MP3Dir; vireo-cli settings set MP3Dir FOLDER)"));
}

QString missingFoldersMessage(const QStringList &folders)
{
    return say(QStringLiteral("音楽フォルダが見つかりません（ドライブが外されているかもしれません）：\n"),
               QStringLiteral("music folder not found (a drive may be unplugged):\n"))
        + folders.join(u'\n')
        + say(QStringLiteral("\nこのフォルダの曲はライブラリに残し、ファイルなしとして表示します。"),
              QStringLiteral("\nits tracks stay in the library, marked missing."));
}

// Producer side: the batch and the running found count change together under the lock, and one
// waiting next() is woken after the lock is released.
void PreparedScan::push(ScanBatch &&batch, qsizetype found)
{
    {
        std::lock_guard lock(m_mutex);
        m_batches.push_back(std::move(batch));
        m_found = found;
    }
    m_wake.notify_one();
}

// Wakes the consumer even with no batch queued, so next() can return false.
void PreparedScan::finish(const ScanJobResult &result)
{
    {
        std::lock_guard lock(m_mutex);
        m_result = result;
        m_finished = true;
    }
    m_wake.notify_one();
}

bool PreparedScan::next(ScanBatch &batch)
{
    std::unique_lock lock(m_mutex);
    // Batches queued before finish are still handed out; next returns false only once the job has
    // finished and the queue is empty.
    m_wake.wait(lock, [this] { return m_finished || !m_batches.empty(); });
    if (m_batches.empty())
        return false;
    batch = std::move(m_batches.front());
    m_batches.pop_front();
    return true;
}

qsizetype PreparedScan::found() const
{
    std::lock_guard lock(m_mutex);
    return m_found;
}

void beginScan(const QStringList &folders, ScanHost &host, bool searching)
{
    WriteLog(QStringLiteral("MP3ファイル読み込み処理開始"));
    // The host gets only the first folder, with a trailing slash, or an empty string when there
    // are no folders.
    host.scanStarted(folders.isEmpty() ? QString() : includeTrailingSlash(folders.first()));
    if (searching) {
        WriteLog(QStringLiteral("キャッシュのみ読み込み設定ＯＦＦ"));
        for (const QString &f : folders)
            WriteLog(QStringLiteral("検索パス：") + includeTrailingSlash(f));
    }
}

ScanApplier::ScanApplier(TID3TagUseful &store, ScanHost &host, ScanOutcome &outcome, ScanTrust trust)
    : m_store(store), m_host(host), m_out(outcome), m_trust(trust)
{
}

void ScanApplier::searchDone(qsizetype found)
{
    m_total = found;
    m_out.searched = true;
    m_out.files.reserve(found);
    m_host.readingTags(found);
    WriteLog(QStringLiteral("検出したMP3ファイル数：") + QString::number(found) + QStringLiteral("ファイル"));
}

void ScanApplier::take(ScanBatch &&batch)
{
    // The store's log lines for the whole batch are gathered here and written together by
    // writeLogLines, with one time stamp and one write per file instead of one per track.
    QStringList lines;
    m_store.setLogBuffer(&lines);
    for (ScannedFile &f : batch) {
        // The index passed is the count taken before this file, so it runs from 0 across all
        // batches.
        m_host.readingFile(f.file.path, m_taken, m_total);
        ++m_taken;
        bool read = false;
        if (m_store.takeScanned(f, &read, m_trust))
            ++(read ? m_out.readFromTags : m_out.fromLibrary);
        // Every file of the batch goes into the outcome, including a skipped one that takeScanned
        // returned null for and that neither counter counts.
        m_out.files.append(std::move(f.file));
    }
    m_store.setLogBuffer(nullptr);
    writeLogLines(lines);
}

void finishScan(TID3TagUseful &store, bool wholeLibrary, ScanHost &host, ScanOutcome &out, const ScanJobResult &job,
                ScanTrust trust)
{
    out.cancelled = out.cancelled || job.cancelled;
    out.missingFolders = job.missingFolders;
    for (const QString &folder : job.missingFolders) {
        WriteLog(QStringLiteral("音楽フォルダが見つかりません：") + folder);
        store.markMissingUnder(folder);
    }
    if (!job.missingFolders.isEmpty())
        host.foldersMissing(job.missingFolders);
    // Existence is checked later only when the caches are trusted and the host defers; otherwise
    // every track not marked present is checked on disk now.
    store.RefreshFlags(store.trustsCache(trust) && host.defersExistenceCheck() ? TID3TagUseful::ExistenceCheck::Deferred
                                                                               : TID3TagUseful::ExistenceCheck::Now);
    host.searchFinished();
    host.rebuildViews(wholeLibrary, out);
    if (wholeLibrary)
        store.releaseRetired(); // the views were rebuilt from the library alone
    // A whole-library scan shows the store's track count, a folder scan the number of files it
    // found.
    out.countText =
        QStringLiteral("MP3ファイル数：") + QString::number(wholeLibrary ? store.TrackCount() : out.files.size());
    host.showTrackCount(out.countText);
    WriteLog(QStringLiteral("MP3ファイル数：") + out.countText);
    WriteLog(QStringLiteral("MP3ファイル読み込みワーク解放"));
}

namespace {
// Passes the search's hooks to the host and its cancel to the job.
class JobProgress : public SearchProgress {
public:
    explicit JobProgress(ScanHost &host) : m_host(host) {}
    void processEvents() override { m_host.processEvents(); }
    void showFolder(const QString &folder) override { m_host.showFolder(folder); }
    void showFile(const QString &path) override { m_host.showFile(path); }
    bool cancelRequested() override { return m_host.cancelRequested(); }

private:
    ScanHost &m_host;
};
} // namespace

ScanOutcome scanFolders(TID3TagUseful &store, const QStringList &folders, bool wholeLibrary, ScanHost &host,
                        PreparedScan *prepared, ScanTrust trust)
{
    // With trusted caches nothing is searched, so job stays default and finishScan works on the
    // library as it is.
    const bool searching = !store.trustsCache(trust);
    beginScan(folders, host, searching);
    ScanOutcome out;
    ScanJobResult job;
    if (searching) {
        ScanApplier applier(store, host, out, trust);
        if (prepared) {
            // searchDone is sent once, before the first batch, with the count found by then; if no
            // batch came, it is sent after the job with the job's final count, so the host always
            // gets readingTags.
            bool announced = false;
            ScanBatch batch;
            while (prepared->next(batch)) {
                if (!announced) {
                    announced = true;
                    applier.searchDone(prepared->found());
                }
                applier.take(std::move(batch));
            }
            job = prepared->result();
            if (!announced)
                applier.searchDone(job.Found);
        } else {
            // The inline job is given a look-up into the store's tracks by path.
            ScanJob scan(folders, KnownTrack([&store](const QString &path, qsizetype &near) {
                             return store.findTrack(path, near);
                         }));
            JobProgress progress(host);
            bool announced = false;
            job = scan.run(&progress, [&](ScanBatch &&batch) {
                if (!announced) {
                    announced = true;
                    applier.searchDone(scan.filesFound());
                }
                applier.take(std::move(batch));
            });
            // Without any batch the host still gets readingTags, here with zero.
            if (!announced)
                applier.searchDone(0);
        }
    }
    finishScan(store, wholeLibrary, host, out, job, trust);
    return out;
}

ScanOutcome ScanFolder(TID3TagUseful &store, const QString &folder, bool wholeLibrary, ScanHost &host)
{
    return scanFolders(store, QStringList{folder}, wholeLibrary, host);
}

bool openDefaultFolder(TID3TagUseful &store, const QStringList &musicFolders, bool startingUp, ScanHost &host,
                       ScanOutcome *outcome, PreparedScan *prepared)
{
    WriteLog(QStringLiteral("MP3データ読み込み開始"));
    QStringList folders;
    // Entries blank after trimming are dropped; the others are kept as given, untrimmed.
    for (const QString &f : musicFolders)
        if (!f.trimmed().isEmpty())
            folders.append(f);
    if (folders.isEmpty()) {
        host.showMessage(noMusicFolderMessage());
        return false;
    }
    for (const QString &f : folders)
        WriteLog(f);
    // A scan the user asks for always searches the disk; at start-up FirstCacheFlg decides.
    const auto trust = startingUp ? ScanTrust::AsSet : ScanTrust::SearchDisk;
    // prepared is passed only when the disk will be searched; with trusted caches its batches
    // would go unused.
    ScanOutcome out = scanFolders(store, folders, true, host, store.trustsCache(trust) ? nullptr : prepared, trust);
    WriteLog(QStringLiteral("MP3データ読み込み終了"));
    if (outcome)
        *outcome = std::move(out);
    return true;
}

bool rebuildCache(TID3TagUseful &store, const QStringList &musicFolders, ScanHost &host, ScanOutcome *outcome,
                  PreparedScan *prepared)
{
    WriteLog(QStringLiteral("キャッシュ再構築開始"));
    // The order matters: the library is emptied, the host drops every track it borrowed, and only
    // then are the retired records released.
    store.ClearLibrary();
    host.libraryCleared();
    store.releaseRetired();
    return openDefaultFolder(store, musicFolders, false, host, outcome, prepared);
}

QString dropFiles(TID3TagUseful &store, const QStringList &names, ScanHost &host)
{
    WriteLog(QStringLiteral("MP3ファイル読み込み処理開始"));
    WriteLog(QStringLiteral("DROPしたMP3ファイル数") + QString::number(names.size()) + QStringLiteral("ファイル"));
    host.scanStarted(QString());
    host.readingTags(names.size());
    ScanOutcome out;
    for (qsizetype i = 0; i < names.size(); ++i) {
        const QString &name = names[i];
        WriteLog(name);
        const FileStat st = statFile(name);
        // An existing name that is not a folder is looked up whatever its extension; anything
        // else, a folder or a name that is not there, is scanned as a whole-library folder with
        // its own view rebuild.
        if (st.exists && !st.isDir) {
            host.readingFile(name, i, names.size());
            bool read = false;
            store.FindOrRead(name, st.dosDate, st.size, &read, st.stamp());
            ++(read ? out.readFromTags : out.fromLibrary);
            out.files.append(FoundFile{name, st.dosDate, st.size, st.stamp()});
        } else {
            ScanFolder(store, name, true, host);
        }
    }
    host.searchFinished();
    // The final rebuild gets an outcome that holds only the dropped files themselves, not the
    // files of scanned folders.
    host.rebuildViews(true, out);
    store.releaseRetired();
    out.countText = QStringLiteral("MP3ファイル数：") + QString::number(store.TrackCount());
    host.showTrackCount(out.countText);
    WriteLog(QStringLiteral("MP3ファイル読み込みワーク解放"));
    return out.countText;
}

} // namespace vireo

#pragma once
// The folder scan that fills the library from the disk, and the commands
// built on it (open the default folder, cache rebuild). A window or the
// command line drives them through a ScanHost that shows the progress and
// rebuilds its views at the right moment.
#include "core/library/FindFiles.h"
#include "core/library/LibrarySettings.h"
#include "core/library/ScanJob.h"

#include <QList>
#include <QStringList>
#include <QString>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <vector>

namespace vireo {

class TID3TagUseful;

struct ScanOutcome {
    bool searched = false;      // false when CacheOnly kept the disk out of it
    bool cancelled = false;     // the search was cancelled; the files found so far were read
    QList<FoundFile> files;     // the files found, in the order found
    qsizetype readFromTags = 0; // files whose tags were read (new or changed)
    qsizetype fromLibrary = 0;  // files the library already held unchanged
    QStringList missingFolders; // music folders not there: their tracks kept, marked missing
    QString countText;          // "MP3ファイル数：" and the count the status bar shows
};

// A scan's disk work done on another thread (begun while the caches
// loaded): the job's batches, taken as they come, and then what it returned.
class PreparedScan {
public:
    // On the job's thread: one batch (found: the files the search found),
    // and the job's result after the last.
    void push(ScanBatch &&batch, qsizetype found);
    void finish(const ScanJobResult &result);
    // Waits for the next batch; false once the job has finished and every
    // batch was taken.
    bool next(ScanBatch &batch);
    // Once a batch is there: the files the search found.
    qsizetype found() const;
    // Once next returned false.
    const ScanJobResult &result() const { return m_result; }

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<ScanBatch> m_batches;
    qsizetype m_found = 0;
    bool m_finished = false;
    ScanJobResult m_result;
};

// What the caller of a scan provides. Every step has a default that does nothing.
class ScanHost : public SearchProgress {
public:
    // The scan begins: empty the track list, show the search window.
    virtual void scanStarted(const QString &folder) { Q_UNUSED(folder); }
    // The search is over; the tags read are taken into the library now.
    virtual void readingTags(qsizetype total) { Q_UNUSED(total); }
    // Before the tags of one found file are looked up (index counts from 0).
    virtual void readingFile(const QString &path, qsizetype index, qsizetype total)
    {
        Q_UNUSED(path); Q_UNUSED(index); Q_UNUSED(total);
    }
    // The search window closes.
    virtual void searchFinished() {}
    // Rebuild the views from the library: the trees and the playlist list
    // for a whole-library scan, the folder view otherwise. After a whole-library
    // rebuild no view may hold a track that left the library.
    virtual void rebuildViews(bool wholeLibrary, const ScanOutcome &outcome)
    {
        Q_UNUSED(wholeLibrary); Q_UNUSED(outcome);
    }
    // The status bar's track count ("MP3ファイル数：" and the number).
    virtual void showTrackCount(const QString &text) { Q_UNUSED(text); }
    // The library was emptied (cache rebuild): drop every borrowed track now.
    virtual void libraryCleared() {}
    // A message box.
    virtual void showMessage(const QString &text) { Q_UNUSED(text); }
    // With trusted caches (CacheOnly), whether the existence of the library's
    // files is checked later by the host instead of during the scan.
    virtual bool defersExistenceCheck() const { return false; }
    // Music folders that are not there (an unplugged drive): their tracks
    // stay in the library, marked missing.
    virtual void foldersMissing(const QStringList &folders) { Q_UNUSED(folders); }
};

// The scan of folders: searches them for ".MP3" files unless the store
// trusts its caches (CacheOnly with trust AsSet), reads the new and changed files on worker threads, looks
// every file up (FindOrRead), runs RefreshFlags and lets the host rebuild its
// views. prepared: the disk work done beforehand for the same folders, used
// instead of searching again.
ScanOutcome scanFolders(TID3TagUseful &store, const QStringList &folders, bool wholeLibrary, ScanHost &host,
                        PreparedScan *prepared = nullptr, ScanTrust trust = ScanTrust::AsSet);
ScanOutcome ScanFolder(TID3TagUseful &store, const QString &folder, bool wholeLibrary, ScanHost &host);

// The steps of a scan after its disk work, for a caller that ran the job
// itself (on a worker thread): take one batch into the library; then finish.
class ScanApplier {
public:
    ScanApplier(TID3TagUseful &store, ScanHost &host, ScanOutcome &outcome, ScanTrust trust = ScanTrust::AsSet);
    // The search is over: logs the count of files found.
    void searchDone(qsizetype found);
    void take(ScanBatch &&batch);
    qsizetype taken() const { return m_taken; }

private:
    TID3TagUseful &m_store;
    ScanHost &m_host;
    ScanOutcome &m_out;
    ScanTrust m_trust;
    qsizetype m_total = 0;
    qsizetype m_taken = 0;
};
// Logs the start of a scan of folders and tells the host (before the job runs).
void beginScan(const QStringList &folders, ScanHost &host, bool searching);
// After the last batch: missing folders marked, RefreshFlags, the views
// rebuilt, the count shown and logged.
void finishScan(TID3TagUseful &store, bool wholeLibrary, ScanHost &host, ScanOutcome &out, const ScanJobResult &job,
                ScanTrust trust = ScanTrust::AsSet);

// Opens the default music folders: a whole-library scan of them (MP3Dir
// first). Unless startingUp, the scan does not trust the caches
// (ScanTrust::SearchDisk), so the disk is always searched. False (and the message shown) when no folder is set.
bool openDefaultFolder(TID3TagUseful &store, const QStringList &musicFolders, bool startingUp, ScanHost &host,
                       ScanOutcome *outcome = nullptr, PreparedScan *prepared = nullptr);

// The cache rebuild: empties the library, then opens the default folders.
bool rebuildCache(TID3TagUseful &store, const QStringList &musicFolders, ScanHost &host, ScanOutcome *outcome = nullptr,
                  PreparedScan *prepared = nullptr);

// Files and folders dropped on the track list: each existing file is looked
// up whatever its extension, each other name is scanned as a whole-library
// folder; then the host rebuilds its views once more. Returns the track count text.
QString dropFiles(TID3TagUseful &store, const QStringList &names, ScanHost &host);

// The message shown when no default folder is set.
QString noMusicFolderMessage();
// The message of music folders that are not there.
QString missingFoldersMessage(const QStringList &folders);

} // namespace vireo

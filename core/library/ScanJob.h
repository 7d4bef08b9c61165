#pragma once
// The disk side of a folder scan, apart from the library store: the search
// of the music folders and the reading of the tags of every file the library
// does not hold unchanged, on a pool of worker threads while the search goes
// on. The files come back in batches in the order found; the caller changes
// the store with them on its own thread (ScanFolder does so at once, the
// window between its events).
#include "core/library/FindFiles.h"
#include "core/library/TrackRecord.h"

#include <QStringList>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace vireo {

class ByteSource;

// One file found by a scan and what the scan made of it.
struct ScannedFile {
    enum class State {
        Known,   // the library held it with this date when the scan looked
        Read,    // read from the file: Track holds the record
        Skipped, // cancelled before its turn, or gone (a drive pulled) before it could be
                 // opened: the library keeps what it has for it
    };
    FoundFile file;
    State status = State::Known;
    std::unique_ptr<TID3ListItem> Track;
    QStringList problems; // what the tag reader found wrong, for the log
    // Known: the library's record, when the job was given the library itself
    // (KnownTrack) and nothing changed the library since.
    TID3ListItem *hint = nullptr;
};
using ScanBatch = std::vector<ScannedFile>;

// The file date the library holds for a path, or nothing.
using KnownDate = std::function<std::optional<int32_t>(const QString &path)>;
// The library's record of a path, or null: for a job whose caller leaves the
// library alone until the batches are taken (it saves a second look-up then).
// near: where to look first, kept from one file to the next (see
// TID3List::findNear); each run of files found has its own.
using KnownTrack = std::function<TID3ListItem *(const QString &path, qsizetype &near)>;

struct ScanJobResult {
    bool cancelled = false;
    qsizetype Found = 0;
    qsizetype read = 0;
    QStringList missingFolders; // music folders that are not there (an unplugged drive)
};

class ScanJob {
public:
    // folders: the music folders, each with or without a final "/"; one
    // inside another (or reached again through a link) is searched once.
    // known: asked on the job's worker threads, several at once, so it only
    // reads (what it reads stays unchanged until run returns). readers:
    // worker threads for the tags (0: one per core).
    ScanJob(QStringList folders, KnownDate known, int readers = 0);
    // The same before the library is loaded: the search starts at once and
    // the files wait for setKnown (from any thread) before they are sorted
    // into known and to be read. known is then asked on the job's workers
    // while the caller leaves the library alone until run returns.
    explicit ScanJob(QStringList folders, int readers = 0);
    void setKnown(KnownDate known);
    ScanJob(QStringList folders, KnownTrack known, int readers = 0);
    void setKnown(KnownTrack known);
    ~ScanJob();
    ScanJob(const ScanJob &) = delete;
    ScanJob &operator=(const ScanJob &) = delete;

    // Searches, reads, and hands every file found to deliver in batches of
    // at most batchSize, in the order found, once the search is over. The
    // progress hooks and deliver are called on the calling thread.
    ScanJobResult run(SearchProgress *progress, const std::function<void(ScanBatch &&)> &deliver,
                      qsizetype batchSize = 2000);

    // From any thread: the search stops at once, the reading between two
    // files; what was not read yet is handed out as Skipped.
    void cancel() { m_cancel.store(true); }
    bool cancelRequested() const { return m_cancel.load(); }

    // Counters for a window that polls from another thread.
    qsizetype filesFound() const { return m_found.load(); }
    qsizetype filesToRead() const { return m_toRead.load(); }
    qsizetype filesRead() const { return m_read.load(); }
    bool searchDone() const { return m_searchDone.load(); }

private:
    struct Chunk;
    struct Readers;
    void decide(Chunk &c);

    QStringList m_folders;
    KnownDate m_known;
    KnownTrack m_knownTrack;
    int m_readers;
    std::mutex m_knownMutex;
    std::condition_variable m_knownWake;
    std::atomic_bool m_knownSet{false};
    std::atomic_bool m_cancel{false};
    std::atomic_bool m_searchDone{false};
    std::atomic<qsizetype> m_found{0}, m_toRead{0}, m_read{0};
};

// A file's record read from its own tags, on any thread; problems (may be
// null) gets what the tag reader found wrong.
// opened (may be null) tells whether the file could be opened at all.
std::unique_ptr<TID3ListItem> readTrackFile(const QString &path, int32_t date, QStringList *problems,
                                            bool *opened = nullptr);
// The same from a file already open (path names it in the record and the problems).
std::unique_ptr<TID3ListItem> readTrackFrom(const ByteSource &file, const QString &path, int32_t date,
                                            QStringList *problems);

// The music folders that a scan searches: empty entries dropped, each with a
// final "/", and a folder that is another's or lies inside another (also
// through a link) left out, so that its files are counted once.
QStringList distinctMusicFolders(const QStringList &folders);

} // namespace vireo

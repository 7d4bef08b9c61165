#pragma once
// Changes under the music folders as they happen: a thread of its own waits
// on the kernel's change notification (FolderWatch), gathers the events of a
// short quiet spell, reads the tags of the files that were added, written
// (once closed) or renamed, and hands the changes to the thread that made the
// watcher in batches. The library store takes them there (applyLibraryChanges).
// Changes the program made itself (OwnWrites) are passed over. When the
// kernel's limit of watches is reached, the folders left unwatched are walked
// every little while instead.
#include "core/library/TrackRecord.h"

#include <QObject>
#include <QStringList>

#include <memory>
#include <vector>

namespace vireo {

class TID3TagUseful;

struct LibraryChange {
    enum Kind {
        Added,         // a new file (Track holds its record)
        Changed,       // a file written again (Track holds its record)
        Removed,       // a file deleted or moved away
        Renamed,       // a file renamed from From to Path (Track holds its record)
        FolderRemoved, // a folder deleted or moved away: every file below it
        FolderRenamed, // a folder renamed from From to Path: every file below it
        FolderMissing, // a music folder is not there (an unplugged drive)
        Rescan,        // the kernel dropped events, or a music folder came back: scan again
    };
    Kind kind = Added;
    QString path; // files: the full path; folders: without a final "/"
    QString from;
    std::shared_ptr<TID3ListItem> Track;
    QStringList problems; // what the tag reader found wrong, for the log
};
using LibraryChanges = std::vector<LibraryChange>;

class LibraryWatcher : public QObject {
    Q_OBJECT
public:
    explicit LibraryWatcher(QObject *parent = nullptr);
    ~LibraryWatcher() override;

    // Watches these music folders (replacing any earlier ones). A folder
    // that is not there is reported (FolderMissing) and looked for again
    // at each walk until it comes back.
    void watch(const QStringList &folders);
    void stop();
    bool isWatching() const;

    // How long events are gathered after the last one before they are
    // handled (also at most four times this after the first); how often the
    // folders without a watch are walked. Set before watch().
    void setQuietTime(int ms) { m_quietMs = ms; }
    void setWalkInterval(int ms) { m_walkMs = ms; }
    // At most this many folder watches (0: as many as the kernel gives).
    void setWatchLimit(int n) { m_limit = n; }

    // The folders being watched now and those walked instead (from the watcher's own thread: a copy).
    qsizetype watchedFolderCount() const;
    qsizetype walkedFolderCount() const;

    // The text of the watch limit.
    static QString watchLimitMessage(qsizetype walked);

signals:
    // A batch of changes, in the order they happened.
    void changed(const std::shared_ptr<vireo::LibraryChanges> &changes);
    // The watch limit was reached (once per watch()).
    void watchLimitReached(const QString &message);
    // Ready: every folder has its watch or is on the walk list.
    void ready();

private:
    class Worker;
    std::unique_ptr<Worker> m_worker;
    int m_quietMs = 300;
    int m_walkMs = 10000;
    int m_limit = 0;
};

// What taking a batch into the library did.
struct AppliedChanges {
    int added = 0, changed = 0, removed = 0, renamed = 0, missing = 0;
    bool rescan = false;            // the caller should scan the music folders again
    QStringList missingFolders;     // music folders reported not there
    bool any() const { return added + changed + removed + renamed + missing > 0; }
};

// Takes a batch of changes into the library store: new files are appended,
// written ones take their new values in place (views keep their pointers),
// removed ones leave the library (retired, so a view may still hold them
// until its next rebuild), renamed ones move to their new path, and tracks
// of a missing music folder are marked missing.
AppliedChanges applyLibraryChanges(TID3TagUseful &store, const LibraryChanges &changes);

// A change as one JSON line of vireo-cli watch (keys: event, path, from,
// title, artist, album).
QByteArray libraryChangeJson(const LibraryChange &change);
// "added", "changed", "removed", "renamed", "folder-removed",
// "folder-renamed", "folder-missing", "rescan".
const char *libraryChangeKindName(LibraryChange::Kind kind);

} // namespace vireo

#pragma once
// The kernel's change notification (inotify) over a set of folders, one
// folder at a time (the caller adds the folders below a root as it finds
// them). Events come back with full paths; a file is reported written only
// when the writer closed it, so a file still being copied is never read half
// done.
#include <QHash>
#include <QList>
#include <QString>

#include <cstdint>
#include <optional>

namespace vireo {

struct FolderEvent {
    enum Kind {
        Created,    // a name appeared (a folder made, a file created: not yet complete)
        Written,    // a file opened for writing was closed
        Removed,    // a name was deleted
        MovedOut,   // a name was renamed away from here (paired with MovedIn by cookie)
        MovedIn,    // a name was renamed to here
        FolderGone, // a watched folder itself was removed, moved or unmounted
        Overflow,   // the kernel dropped events: anything may have changed
    };
    Kind kind = Created;
    QString path;        // full path, no final "/"; empty for Overflow
    bool isFolder = false;
    uint32_t cookie = 0; // pairs MovedOut with MovedIn
};

// Whether some process has the file open for writing (a copy under way):
// asked through a read lease, which the kernel refuses while a writer has
// the file open. Unknown (nullopt) where no lease can be had (a file of
// another owner, a file system without leases).
std::optional<bool> openForWriting(const QString &path);

class FolderWatch {
public:
    FolderWatch();
    ~FolderWatch();
    FolderWatch(const FolderWatch &) = delete;
    FolderWatch &operator=(const FolderWatch &) = delete;

    // False when the kernel gave no inotify instance (too many instances).
    bool isOpen() const { return m_fd >= 0; }
    // The descriptor to wait on (readable when events are there).
    int descriptor() const { return m_fd; }

    enum class Added { Watched, AlreadyWatched, LimitReached, Failed };
    // Watches one folder (not the folders below it). LimitReached: the
    // kernel's limit of watches per user (fs.inotify.max_user_watches) is
    // used up; Failed: the folder cannot be watched (gone, unreadable).
    Added addFolder(const QString &folder);
    // Stops watching a folder and every watched folder below it.
    void removeTree(const QString &folder);
    bool isWatched(const QString &folder) const { return m_byPath.contains(folder); }
    qsizetype watchCount() const { return m_byPath.size(); }

    // Waits up to timeoutMs (-1: no limit) for events; true when some are there.
    bool wait(int timeoutMs) const;
    // Takes every event that is there now without waiting.
    QList<FolderEvent> take();

private:
    void forget(int wd);

    int m_fd = -1;
    QHash<int, QString> m_byWd;
    QHash<QString, int> m_byPath;
};

} // namespace vireo

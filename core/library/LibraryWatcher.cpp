/*
 * Watches the music folders on a worker thread and turns file-system events into batches of
 * library changes, which the owner's thread applies to the store. The worker first watches every
 * folder under each root; a folder that gets no watch (the limit) is instead listed again on a
 * timer and compared with its last listing. It then polls the FolderWatch descriptor and a wake
 * eventfd. Events gather until the folders are quiet, handle merges them per path, pairs moves by
 * cookie and reads the tags of new or changed files. Batches reach the owner as queued calls that
 * emit changed, and applyLibraryChanges then applies them in order to TID3TagUseful.
 */
#include "core/library/LibraryWatcher.h"

#include "core/library/EventLog.h"
#include "core/library/LibraryStore.h"
#include "core/library/ScanJob.h"
#include "core/platform/DirectoryWalker.h"
#include "core/platform/FileAccess.h"
#include "core/platform/FolderWatch.h"
#include "core/platform/OwnWrites.h"
#include "core/platform/Paths.h"
#include "core/platform/Wording.h"

#include <QFile>
#include <QHash>
#include <QSet>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>

#include <dirent.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>

namespace vireo {
namespace {

using Clock = std::chrono::steady_clock;

// Batches handed over at most this big, so the views follow a flood of new
// files step by step and memory stays bounded.
constexpr size_t kBatchChanges = 500;

// Only names ending in ".mp3", in any case, count as music. The save's temporary copy is left out:
// its name starts with a dot and holds ".vireo-save-". For example, "/m/a.MP3" passes and
// "/m/.a.vireo-save-1.mp3" does not.
bool isMusicName(QStringView path)
{
    // The size check comes first, so at(size - 4) never reads before the start; "mp3" alone, with
    // no dot, is refused here.
    if (path.size() < 4 || path.at(path.size() - 4) != u'.')
        return false;
    const QStringView ext = path.last(3);
    if (ext.compare(u"mp3", Qt::CaseInsensitive) != 0)
        return false;
    // The temporary copy of a save in progress.
    const QStringView name = QStringView(path).mid(path.lastIndexOf(u'/') + 1);
    // lastIndexOf gives -1 when there is no slash, so mid(0) takes the whole path as the name.
    return !(name.startsWith(u'.') && name.contains(u".vireo-save-"));
}

// The two values whose change marks a file as rewritten when folders are compared by listing. date
// is -1 until the file has been seen.
struct FileState {
    // The date as statFile gives it in dosDate, the same value the library keeps as FileDate.
    int32_t date = -1;
    int64_t size = 0;
    bool operator==(const FileState &) const = default;
};
using FolderFiles = QHash<QString, FileState>; // full path -> state

// The music files directly in a folder; false when it cannot be listed.
bool listFolder(const QString &folder, FolderFiles &files, QStringList *subfolders)
{
    // Returns false only when the folder cannot be opened. Entries that cannot be looked at are
    // skipped, and the listing still counts as done.
    DIR *dir = ::opendir(QFile::encodeName(folder).constData());
    if (!dir)
        return false;
    while (const dirent *e = ::readdir(dir)) {
        const char *name = e->d_name;
        // Skips "." and "..", but keeps other names that start with a dot.
        if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0)))
            continue;
        const QString path = folder + u'/' + QFile::decodeName(name);
        // A name that vanished between readdir and the stat has exists false and is passed over.
        const FileStat st = statFile(path);
        if (!st.exists)
            continue;
        // Subfolders are collected only when the caller asks for them. walkUnwatched uses them to
        // find new folders under a folder that has no watch.
        if (st.isDir) {
            if (subfolders)
                subfolders->append(path);
        } else if (st.isRegular && isMusicName(path)) {
            // Only regular music files are kept, keyed by full path.
            files.insert(path, FileState{st.dosDate, st.size});
        }
    }
    ::closedir(dir);
    return true;
}

} // namespace

// Owns the watching thread and every piece of state below. All of it is touched only by that
// thread, except the two atomic counters and m_stop.
class LibraryWatcher::Worker {
public:
    // quietMs sets how long events may gather, walkMs sets the interval between listings of
    // folders without a watch, and limit caps the number of watches (0 or less means no cap of its
    // own). Trailing slashes are taken off the roots, so they compare equal to the folder paths
    // that events carry.
    Worker(LibraryWatcher &owner, QStringList roots, int quietMs, int walkMs, int limit)
        : m_owner(&owner), m_quiet(quietMs), m_walk(walkMs), m_limit(limit)
    {
        for (const QString &r : roots)
            m_roots.append(excludeTrailingSlash(r));
        // The eventfd lets the destructor wake a poll that would otherwise wait with no timeout.
        m_wake = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
        // The thread starts last, once every member is set up, because run uses all of them at
        // once.
        m_thread = std::thread([this] { run(); });
    }
    // Stops the thread, then joins it. m_stop is set before the wake is written, so the loop sees
    // it as soon as poll returns.
    ~Worker()
    {
        m_stop.store(true);
        const uint64_t one = 1;
        if (m_wake >= 0)
            (void)!::write(m_wake, &one, sizeof one);
        m_thread.join();
        if (m_wake >= 0)
            ::close(m_wake);
    }

    // Counts of watched folders and of folders that are listed instead. They are written by the
    // worker and read by the owner's thread (watchedFolderCount, walkedFolderCount).
    std::atomic<qsizetype> watched{0}, walked{0};

private:
    // ---- delivery to the owner's thread ---------------------------------
    void deliver(LibraryChanges &&changes)
    {
        // An empty batch sends no signal.
        if (changes.empty())
            return;
        // The batch is held in a shared_ptr so that the queued lambda can be copied and the signal
        // can hand the same batch to every receiver.
        auto batch = std::make_shared<LibraryChanges>(std::move(changes));
        // QPointer turns into null if the watcher is deleted before the queued call runs, so
        // nothing is emitted on a dead object.
        QPointer<LibraryWatcher> owner = m_owner;
        QMetaObject::invokeMethod(
            m_owner, [owner, batch] { if (owner) emit owner->changed(batch); }, Qt::QueuedConnection);
    }
    // Hands the batch over as soon as it reaches kBatchChanges, then goes on with a new one, so no
    // batch ever holds more than 500 changes.
    void push(LibraryChanges &out, LibraryChange &&c)
    {
        out.push_back(std::move(c));
        if (out.size() >= kBatchChanges) {
            deliver(std::move(out));
            out = LibraryChanges();
        }
    }

    // ---- watches ----------------------------------------------------------
    // Watches a folder, or puts it on the walk list when no watch can be had.
    void addOne(const QString &folder)
    {
        // The worker's own limit is checked before FolderWatch is asked. Either way, the folder
        // ends up on the walk list.
        FolderWatch::Added r;
        if (m_limit > 0 && m_fw.watchCount() >= m_limit)
            r = FolderWatch::Added::LimitReached;
        else
            r = m_fw.addFolder(folder);
        // The folder's current listing becomes the baseline that walkUnwatched compares against.
        // Files already there therefore raise no changes, and a folder already on the list is not
        // listed again.
        if (r == FolderWatch::Added::LimitReached && !m_walked.contains(folder)) {
            // Read once in run, after the first watches, to decide whether the owner gets the
            // limit message.
            m_limitHit = true;
            FolderFiles files;
            listFolder(folder, files, nullptr);
            m_walked.insert(folder, files);
        }
        // Published after every add, so the owner's counts follow a long first walk as it goes.
        watched.store(m_fw.watchCount());
        walked.store(m_walked.size());
    }

    // Watches a folder and every folder below it; with found, also gathers
    // the music files there (a folder that just arrived).
    void addTree(const QString &folder, QList<FoundFile> *found)
    {
        // Makes the directory walk add a watch for every folder it enters. Only when found is
        // given does it also report music files, so a plain rewatch reads no names.
        class Visitor : public DirectoryVisitor {
        public:
            Visitor(Worker &w, QList<FoundFile> *found) : w(w), found(found) {}
            void enterFolder(const QString &f) override { w.addOne(f); }
            bool wantName(const char *name, size_t n) const override
            {
                // Tells the walker which files to report: names ending in ".mp3" whose "m" and "p"
                // may be in either case. OR-ing with 0x20 turns an ASCII capital into its small
                // letter.
                return found && n >= 4 && name[n - 4] == '.' && (name[n - 3] | 0x20) == 'm'
                    && (name[n - 2] | 0x20) == 'p' && name[n - 1] == '3';
            }
            void file(const QString &path, int32_t date, int64_t size, uint64_t stamp) override
            {
                found->append(FoundFile{path, date, size, stamp});
            }
            void problem(const QString &message) override { WriteLog(message); }
            // Lets the destructor cut a long walk short.
            bool cancelled() override { return w.m_stop.load(); }

        private:
            Worker &w;
            QList<FoundFile> *found;
        } visitor(*this, found);
        // The top folder is watched explicitly before the walk starts.
        addOne(folder);
        walkDirectory(includeTrailingSlash(folder), visitor);
    }

    // ---- reading ------------------------------------------------------------
    // The record of a file as it is now; false when it is gone or is the
    // program's own write.
    bool readInto(LibraryChange &c, bool ownCounts)
    {
        // A path that is gone, or is not a regular file, gives no change.
        const FileStat st = statFile(c.path);
        if (!st.exists || !st.isRegular)
            return false;
        // With ownCounts, files the program is writing itself are skipped. Their records are
        // already in the library.
        if (ownCounts && OwnWrites::isOwn(c.path))
            return false;
        bool opened = false;
        // Reading problems are kept on the change and are logged later, on the owner's thread,
        // when applyLibraryChanges runs.
        std::unique_ptr<TID3ListItem> t = readTrackFile(c.path, st.dosDate, &c.problems, &opened);
        if (!opened)
            return false; // gone again, or a drive pulled: its removal is an event of its own
        // Size, stamp and Exists come from the same stat, so the record matches what FindOrRead
        // would compare.
        t->FileSize = st.size;
        t->stamp = st.stamp();
        t->Exists = true;
        c.Track = std::move(t);
        return true;
    }

    // Each file a new folder brought in becomes an Added change. Files that cannot be read, or
    // that are the program's own writes, are dropped.
    void addFound(LibraryChanges &out, const QList<FoundFile> &files)
    {
        for (const FoundFile &f : files) {
            LibraryChange c;
            c.kind = LibraryChange::Added;
            c.path = f.path;
            if (readInto(c, true))
                push(out, std::move(c));
        }
    }

    // ---- events -------------------------------------------------------------
    void handle(const QList<FolderEvent> &events)
    {
        // How one file fared over this batch of events. Created means the file is still open for
        // writing, and Added means it is complete and new.
        enum class File { Created, Added, Changed, Removed };
        struct Step {
            LibraryChange::Kind kind;
            QString path, from;
            bool folder = false;
        };
        // A file has one step, at the place of its first event. Its final state in fileState
        // decides what that step emits. Folder steps and renames are kept one per event.
        QList<Step> steps;                 // in the order things happened
        QHash<QString, qsizetype> fileStep; // a file's step (its first place)
        QHash<QString, File> fileState;
        // A moved-out event waits here for the moved-in event with the same cookie. movedOrder
        // keeps the unpaired ones in the order they happened.
        QHash<uint32_t, FolderEvent> movedOut;
        QList<uint32_t> movedOrder;
        bool rescan = false;
        QStringList newFolders; // made or moved in during this spell
        // True for a folder made in this batch and for anything below it. Such paths are read
        // whole with their folder, so their own events add nothing.
        auto isNewFolder = [&](const QString &path) {
            for (const QString &f : newFolders)
                if (path == f || path.startsWith(f + u'/'))
                    return true;
            return false;
        };
        // A new folder that lies below another new one is taken only once, by the outer folder's
        // tree walk.
        auto addFolder = [&](const QString &path) {
            if (isNewFolder(path))
                return;
            newFolders.append(path);
            steps.append(Step{LibraryChange::Added, path, {}, true});
        };

        // Merges one event into the file's state, and adds a step the first time the path is seen.
        auto fileEvent = [&](const QString &path, File state) {
            if (!isMusicName(path))
                return;
            auto it = fileState.find(path);
            if (it == fileState.end()) {
                // Created in an earlier spell and closed now: new all the same.
                if (state == File::Changed && m_created.remove(path))
                    state = File::Added;
                else if (state == File::Removed)
                    m_created.remove(path);
                fileState.insert(path, state);
                fileStep.insert(path, steps.size());
                steps.append(Step{LibraryChange::Changed, path, {}, false});
                return;
            }
            // A write to a file that appeared in this batch keeps it new, so the library gets an
            // Added and never a Changed. A Removed always wins, so a file created and deleted in
            // the same batch emits only Removed.
            if (state == File::Changed && (*it == File::Created || *it == File::Added))
                state = File::Added;
            if (state == File::Removed)
                m_created.remove(path);
            *it = state;
        };

        for (const FolderEvent &e : events) {
            switch (e.kind) {
            // The kernel dropped events, so the owner must rescan. The events that did arrive are
            // still handled.
            case FolderEvent::Overflow:
                rescan = true;
                break;
            case FolderEvent::FolderGone:
                // Only music-folder roots matter here, and each is reported once until it comes
                // back. walkUnwatched later looks for it.
                if (m_roots.contains(e.path) && !m_missing.contains(e.path)) {
                    m_missing.append(e.path);
                    steps.append(Step{LibraryChange::FolderMissing, e.path, {}, true});
                }
                break;
            case FolderEvent::Created:
                if (e.isFolder)
                    addFolder(e.path);
                else
                    fileEvent(e.path, File::Created);
                break;
            case FolderEvent::Written:
                if (!e.isFolder)
                    fileEvent(e.path, File::Changed);
                break;
            case FolderEvent::Removed:
                if (e.isFolder)
                    steps.append(Step{LibraryChange::FolderRemoved, e.path, {}, true});
                else
                    fileEvent(e.path, File::Removed);
                break;
            case FolderEvent::MovedOut:
                movedOut.insert(e.cookie, e);
                movedOrder.append(e.cookie);
                break;
            case FolderEvent::MovedIn:
                // A move whose two halves are both in this batch is a rename inside the watched
                // folders.
                if (movedOut.contains(e.cookie)) {
                    const FolderEvent from = movedOut.take(e.cookie);
                    const auto fromState = fileState.constFind(from.path);
                    if (e.isFolder) {
                        // A folder that arrived in this same spell is read whole at its new name.
                        if (isNewFolder(from.path))
                            addFolder(e.path);
                        else
                            steps.append(Step{LibraryChange::FolderRenamed, e.path, from.path, true});
                    } else if (!isMusicName(e.path)) {
                        // The file was renamed to something that is not music, so it leaves the
                        // library under its old name.
                        fileEvent(from.path, File::Removed); // renamed to something not music
                    } else if (!isMusicName(from.path)) {
                        // A copy finished under a temporary name, or a save's
                        // copy renamed over the file.
                        fileEvent(e.path, File::Added);
                    } else if (fromState != fileState.cend() && *fromState != File::Removed) {
                        // New in this spell: it is simply new under its last name.
                        const File was = *fromState;
                        // The old name's state and step are dropped. The step stays in steps but
                        // no longer matches fileStep, so the output pass skips it. A file still
                        // being written keeps Created and goes on waiting for its close.
                        fileState.remove(from.path);
                        fileStep.remove(from.path);
                        fileEvent(e.path, was == File::Created ? File::Created : File::Added);
                    } else {
                        // Earlier events for the target name (a file it replaced) are dropped in
                        // the same way, so only the rename is emitted.
                        fileState.remove(e.path);
                        fileStep.remove(e.path);
                        steps.append(Step{LibraryChange::Renamed, e.path, from.path, false});
                    }
                } else if (e.isFolder) {
                    // A moved-in event with no moved-out partner came from outside the watched
                    // folders, so it counts as an arrival.
                    addFolder(e.path);
                } else {
                    fileEvent(e.path, File::Added);
                }
                break;
            }
        }
        // Moved away and not seen again here: gone from the music folders.
        for (uint32_t cookie : movedOrder) {
            const auto it = movedOut.constFind(cookie);
            if (it == movedOut.cend())
                continue;
            if (it->isFolder)
                steps.append(Step{LibraryChange::FolderRemoved, it->path, {}, true});
            else
                fileEvent(it->path, File::Removed);
        }

        LibraryChanges out;
        // Rescan goes first in the batch, ahead of the detailed changes.
        if (rescan) {
            LibraryChange c;
            c.kind = LibraryChange::Rescan;
            push(out, std::move(c));
        }
        for (qsizetype i = 0; i < steps.size(); ++i) {
            const Step &s = steps[i];
            LibraryChange c;
            c.path = s.path;
            c.from = s.from;
            if (s.folder) {
                c.kind = s.kind;
                if (s.kind == LibraryChange::Added) {
                    // A folder made or moved in: watch it, take its files.
                    QList<FoundFile> found;
                    // A new folder raises no change of its own. Its tree gets watches, and each
                    // music file in it becomes an Added change.
                    addTree(s.path, &found);
                    addFound(out, found);
                    continue;
                }
                // The new name's tree is watched again. Its tracks are re-keyed by
                // applyLibraryChanges, so no files are read here.
                if (s.kind == LibraryChange::FolderRenamed)
                    addTree(s.path, nullptr);
                if (s.kind == LibraryChange::FolderRemoved || s.kind == LibraryChange::FolderRenamed)
                    dropWalked(s.kind == LibraryChange::FolderRenamed ? s.from : s.path);
                push(out, std::move(c));
                continue;
            }
            if (s.kind == LibraryChange::Renamed) {
                // The program's own rename or move: it re-keyed the record itself.
                if (OwnWrites::isOwn(s.path))
                    continue;
                c.kind = LibraryChange::Renamed;
                // The file is read at its new name even when the program wrote it. If that read
                // fails, the change becomes a Removed of the old name.
                if (readInto(c, false))
                    push(out, std::move(c));
                else {
                    c.kind = LibraryChange::Removed;
                    c.path = s.from;
                    c.from.clear();
                    push(out, std::move(c));
                }
                continue;
            }
            // Skips every step that is not the path's one live step, as recorded in fileStep.
            if (fileStep.value(s.path, -1) != i)
                continue;
            switch (fileState.value(s.path)) {
            case File::Created:
                // Nobody writes it (a hard link, a file made unnamed and
                // linked in): whole already.
                if (openForWriting(s.path) == std::optional<bool>(false)) {
                    c.kind = LibraryChange::Added;
                    if (readInto(c, true))
                        push(out, std::move(c));
                    break;
                }
                // Still being written: read when it is closed.
                if (m_created.size() < 100000) {
                    const FileStat st = statFile(s.path);
                    if (st.exists)
                        m_created.insert(s.path, Created{FileState{st.dosDate, st.size}, st.mtimeNs, Clock::now()});
                }
                break;
            case File::Added:
            case File::Changed:
                c.kind = fileState.value(s.path) == File::Added ? LibraryChange::Added : LibraryChange::Changed;
                if (readInto(c, true))
                    push(out, std::move(c));
                break;
            case File::Removed:
                c.kind = LibraryChange::Removed;
                push(out, std::move(c));
                break;
            }
        }
        deliver(std::move(out));
    }

    // Removes the folder and every folder below it from the walk list. The trailing slash keeps
    // "/m/a" from matching "/m/ab".
    void dropWalked(const QString &folder)
    {
        const QString below = folder + u'/';
        for (auto it = m_walked.begin(); it != m_walked.end();)
            it = (it.key() == folder || it.key().startsWith(below)) ? m_walked.erase(it) : std::next(it);
        walked.store(m_walked.size());
    }

    // Created files unchanged for kSettle milliseconds are taken as whole.
    static constexpr int kSettle = 500;
    // Takes a waiting created file as complete once it has gone kSettle ms without change. For
    // example, a file first seen at 0 ms and found the same, and not open, at 500 ms or later
    // becomes Added. Any change starts its wait again from the current check.
    void takeSettled()
    {
        LibraryChanges out;
        const auto now = Clock::now();
        for (auto it = m_created.begin(); it != m_created.end();) {
            if (now - it->seen < std::chrono::milliseconds(kSettle)) {
                ++it;
                continue;
            }
            const FileStat st = statFile(it.key());
            if (!st.exists) {
                it = m_created.erase(it);
                continue;
            }
            // Still open for writing (a copy that stalled), or still changing.
            if (openForWriting(it.key()).value_or(false) || FileState{st.dosDate, st.size} != it->state
                || st.mtimeNs != it->mtimeNs) {
                it->state = FileState{st.dosDate, st.size};
                it->mtimeNs = st.mtimeNs;
                it->seen = now;
                ++it;
                continue;
            }
            LibraryChange c;
            c.kind = LibraryChange::Added;
            c.path = it.key();
            if (readInto(c, true))
                push(out, std::move(c));
            it = m_created.erase(it);
        }
        deliver(std::move(out));
    }

    // ---- the walk of folders without a watch ------------------------------
    void walkUnwatched()
    {
        LibraryChanges out;
        // A missing root that is a folder again, such as a drive plugged back in, is watched
        // whole. The owner gets a Rescan instead of one change per file.
        for (qsizetype i = 0; i < m_missing.size();) {
            const FileStat st = statFile(m_missing[i]);
            if (st.exists && st.isDir) {
                addTree(m_missing[i], nullptr);
                m_missing.removeAt(i);
                LibraryChange c;
                c.kind = LibraryChange::Rescan; // a drive plugged in again
                push(out, std::move(c));
            } else {
                ++i;
            }
        }
        // The keys are copied because dropWalked and addTree change m_walked inside the loop.
        const QStringList folders = m_walked.keys();
        for (const QString &folder : folders) {
            FolderFiles now;
            QStringList subfolders;
            // A listing that fails on a folder that still exists is left for the next round. Only
            // a folder that is gone is reported as removed.
            if (!listFolder(folder, now, &subfolders)) {
                if (!statFile(folder).exists) {
                    dropWalked(folder);
                    LibraryChange c;
                    c.kind = LibraryChange::FolderRemoved;
                    c.path = folder;
                    push(out, std::move(c));
                }
                continue;
            }
            // This reference into m_walked is used, and the new listing stored, before addTree can
            // insert into the hash. An insert may move its entries.
            FolderFiles &before = m_walked[folder];
            for (auto it = now.cbegin(); it != now.cend(); ++it) {
                const auto old = before.constFind(it.key());
                // A file counts as unchanged when it has the same date and size. Other files are
                // read as Added (new) or Changed.
                if (old != before.cend() && *old == *it)
                    continue;
                LibraryChange c;
                c.kind = old == before.cend() ? LibraryChange::Added : LibraryChange::Changed;
                c.path = it.key();
                if (readInto(c, true))
                    push(out, std::move(c));
            }
            for (auto it = before.cbegin(); it != before.cend(); ++it)
                if (!now.contains(it.key())) {
                    LibraryChange c;
                    c.kind = LibraryChange::Removed;
                    c.path = it.key();
                    push(out, std::move(c));
                }
            before = std::move(now);
            // Subfolders made since the last round, with no watch and not on the list, are taken
            // whole, the same way as a folder that arrives by event.
            for (const QString &sub : subfolders)
                if (!m_fw.isWatched(sub) && !m_walked.contains(sub)) {
                    QList<FoundFile> found;
                    addTree(sub, &found);
                    addFound(out, found);
                }
        }
        deliver(std::move(out));
    }

    // ---- the thread -----------------------------------------------------------
    void run()
    {
        LibraryChanges out;
        for (const QString &root : m_roots) {
            const FileStat st = statFile(root);
            if (st.exists && st.isDir) {
                // Roots are watched whole at start, without reading files, because the library
                // already holds them.
                addTree(root, nullptr);
            } else {
                m_missing.append(root);
                LibraryChange c;
                c.kind = LibraryChange::FolderMissing;
                c.path = root;
                push(out, std::move(c));
            }
        }
        // Missing roots are sent before ready, so the owner marks their tracks before it learns
        // the first walk is done.
        deliver(std::move(out));
        {
            QPointer<LibraryWatcher> owner = m_owner;
            // Read on this thread before the call is queued, so the lambda carries plain values.
            const qsizetype unwatched = m_walked.size();
            const bool limit = m_limitHit;
            QMetaObject::invokeMethod(
                m_owner,
                [owner, limit, unwatched] {
                    if (!owner)
                        return;
                    if (limit) {
                        const QString text = LibraryWatcher::watchLimitMessage(unwatched);
                        WriteLog(text);
                        emit owner->watchLimitReached(text);
                    }
                    // ready is always emitted once after the first walk, whether the limit was hit
                    // or not.
                    emit owner->ready();
                },
                Qt::QueuedConnection);
        }

        QList<FolderEvent> pending;
        // first and last time the batch of events; nextWalk times the listing of folders without a
        // watch.
        Clock::time_point first{}, last{}, nextWalk = Clock::now() + std::chrono::milliseconds(m_walk);
        while (!m_stop.load()) {
            const auto now = Clock::now();
            int timeout = -1;
            if (!pending.isEmpty()) {
                // Events are handled once m_quiet ms pass with no new event, or 4 × m_quiet ms
                // after the first event. For example, with m_quiet = 200 and a steady flood, they
                // are handled 800 ms after the flood starts.
                const auto due = std::min(last + std::chrono::milliseconds(m_quiet),
                                          first + std::chrono::milliseconds(4 * m_quiet));
                // A time already past gives 0, so poll returns at once.
                timeout = int(std::max<int64_t>(0, std::chrono::duration_cast<std::chrono::milliseconds>(due - now).count()));
            }
            // While files are settling, poll wakes at least every kSettle ms. A timeout of -1
            // waits only for events or the wake.
            if (!m_created.isEmpty())
                timeout = timeout < 0 ? kSettle : std::min(timeout, kSettle);
            if (!m_walked.isEmpty() || !m_missing.isEmpty()) {
                const int toWalk = int(std::max<int64_t>(
                    0, std::chrono::duration_cast<std::chrono::milliseconds>(nextWalk - now).count()));
                timeout = timeout < 0 ? toWalk : std::min(timeout, toWalk);
            }
            // The wake eventfd is never read. Once written, it stays readable, and that only
            // matters because m_stop is checked right after.
            pollfd fds[2] = {{m_fw.descriptor(), POLLIN, 0}, {m_wake, POLLIN, 0}};
            const int r = ::poll(fds, 2, timeout);
            if (m_stop.load())
                break;
            if (r > 0 && (fds[0].revents & POLLIN)) {
                const QList<FolderEvent> got = m_fw.take();
                if (!got.isEmpty()) {
                    if (pending.isEmpty())
                        first = Clock::now();
                    last = Clock::now();
                    pending += got;
                }
            }
            const auto after = Clock::now();
            if (!pending.isEmpty()
                && (after >= last + std::chrono::milliseconds(m_quiet)
                    || after >= first + std::chrono::milliseconds(4 * m_quiet))) {
                // The batch is moved out and emptied before handling, so events that come during
                // handling start a new batch.
                handle(std::exchange(pending, {}));
            }
            if (!m_created.isEmpty())
                takeSettled();
            if ((!m_walked.isEmpty() || !m_missing.isEmpty()) && after >= nextWalk) {
                // The next listing is timed from the end of this one, so a slow listing never runs
                // back to back.
                walkUnwatched();
                nextWalk = Clock::now() + std::chrono::milliseconds(m_walk);
            }
        }
    }

    LibraryWatcher *m_owner;
    // Fixed for the worker's life. Different timings need a new worker, through watch().
    const int m_quiet, m_walk, m_limit;
    QStringList m_roots;
    // Roots that were absent at start or went away. They are checked on every walk round and taken
    // off when they come back.
    QStringList m_missing;
    FolderWatch m_fw;
    QHash<QString, FolderFiles> m_walked; // folders without a watch, with their files as last seen
    // Files created and not closed since: a copy under way, or a file that
    // came whole (a hard link, a file made unnamed and linked in) and will
    // never be closed here. One that stays the same for a while is taken.
    struct Created {
        FileState state;
        qint64 mtimeNs = 0;
        Clock::time_point seen;
    };
    QHash<QString, Created> m_created;
    bool m_limitHit = false;
    int m_wake = -1;
    std::atomic_bool m_stop{false};
    std::thread m_thread;
};

// Starts with no worker. watch() creates one.
LibraryWatcher::LibraryWatcher(QObject *parent) : QObject(parent) {}

// Stopping joins the worker thread before the object goes away.
LibraryWatcher::~LibraryWatcher() { stop(); }

void LibraryWatcher::watch(const QStringList &folders)
{
    // Any previous worker is stopped and joined first, so two threads never watch at once.
    stop();
    QStringList roots = distinctMusicFolders(folders);
    if (roots.isEmpty())
        return;
    // Each call gets a new worker that walks all the roots again.
    m_worker = std::make_unique<Worker>(*this, roots, m_quietMs, m_walkMs, m_limit);
}

// Resetting the worker runs its destructor, which wakes the thread and joins it. Batches already
// queued still arrive, but the QPointer in each one drops them once the watcher is gone.
void LibraryWatcher::stop() { m_worker.reset(); }

bool LibraryWatcher::isWatching() const { return bool(m_worker); }

qsizetype LibraryWatcher::watchedFolderCount() const { return m_worker ? m_worker->watched.load() : 0; }

qsizetype LibraryWatcher::walkedFolderCount() const { return m_worker ? m_worker->walked.load() : 0; }

// Fills %1 with the number of folders that are listed on a timer instead of watched.
QString LibraryWatcher::watchLimitMessage(qsizetype walked)
{
    return say(QStringLiteral("フォルダ監視の上限（fs.inotify.max_user_watches）に達しました。"
                              "監視できない%1個のフォルダは定期的に確認します。"),
               QStringLiteral("the limit of folder watches (fs.inotify.max_user_watches) is reached; "
                              "the %1 folders left without a watch are looked at every ten seconds."))
        .arg(walked);
}

// Applies one batch to the store in order and returns the counts the owner reports. Tracks the
// store unlinks stay allocated until releaseRetired, so views that still borrow them stay valid
// until they rebuild.
AppliedChanges applyLibraryChanges(TID3TagUseful &store, const LibraryChanges &changes)
{
    AppliedChanges done;
    // The paths are gathered first, then deleted. Deleting while the loop walks by position would
    // shift the tracks under it. The trailing slash keeps "/m/a" from matching "/m/ab/".
    auto removeUnder = [&](const QString &folder) {
        const QString below = includeTrailingSlash(folder);
        QStringList gone;
        for (qsizetype i = 0, n = store.TrackCount(); i < n; ++i)
            if (store.TrackAt(i)->FileName.startsWith(below))
                gone.append(store.TrackAt(i)->FileName);
        for (const QString &p : gone)
            store.DeleteFromCache(p);
        return gone;
    };
    for (const LibraryChange &c : changes) {
        switch (c.kind) {
        case LibraryChange::Added:
        case LibraryChange::Changed:
        case LibraryChange::Renamed: {
            // A rename takes out the old name's track and counts it as removed, even when reading
            // the new name failed and no record follows.
            if (c.kind == LibraryChange::Renamed && !c.from.isEmpty() && c.from != c.path
                && store.DeleteFromCache(c.from) >= 0)
                ++done.removed;
            if (!c.Track)
                break;
            // A file as the library already holds it (the program's own save,
            // a touch) changes nothing.
            if (const TID3ListItem *t = store.findTrack(c.path); t && t->Exists && t->FileDate == c.Track->FileDate
                && t->FileSize == c.Track->FileSize && t->HasV1 == c.Track->HasV1 && t->HasV2 == c.Track->HasV2
                && t->V1 == c.Track->V1 && t->V2 == c.Track->V2)
                break;
            bool added = false;
            // takeRead updates a track that is already held in place, so views keep their
            // pointers, and appends a copy when the path is new.
            store.takeRead(*c.Track, &added);
            if (added)
                WriteLog(QStringLiteral("新規読み込み：") + c.path);
            for (const QString &p : c.problems)
                WriteLog(p);
            if (c.kind == LibraryChange::Renamed)
                ++done.renamed;
            else
                ++(added ? done.added : done.changed);
            break;
        }
        case LibraryChange::Removed:
            if (store.DeleteFromCache(c.path) >= 0)
                ++done.removed;
            break;
        case LibraryChange::FolderRemoved: done.removed += int(removeUnder(c.path).size()); break;
        case LibraryChange::FolderRenamed: {
            // Trailing slashes on both names make the prefix swap exact. For example,
            // "/m/old/x/a.mp3" becomes "/m/new/x/a.mp3".
            const QString from = includeTrailingSlash(c.from);
            const QString to = includeTrailingSlash(c.path);
            // The tracks are gathered first, because the deletes below change the store's
            // positions.
            QList<TID3ListItem *> moved;
            for (qsizetype i = 0, n = store.TrackCount(); i < n; ++i)
                if (store.TrackAt(i)->FileName.startsWith(from))
                    moved.append(store.TrackAt(i));
            for (TID3ListItem *t : moved) {
                const QString path = to + t->FileName.mid(from.size());
                // The copy keeps every value, so no file is read. The old record stays allocated
                // for views until releaseRetired, and the copy is appended under the new path.
                TID3ListItem copy(path, t->FileDate);
                copy.FileSize = t->FileSize;
                copy.stamp = t->stamp;
                copy.HasV1 = t->HasV1;
                copy.HasV2 = t->HasV2;
                copy.V1 = t->V1;
                copy.V2 = t->V2;
                copy.Exists = t->Exists;
                store.DeleteFromCache(t->FileName);
                store.takeRead(copy, nullptr);
                ++done.renamed;
            }
            break;
        }
        case LibraryChange::FolderMissing:
            // The tracks stay in the library with Exists cleared, so they come back when the
            // folder does.
            done.missing += store.markMissingUnder(c.path);
            done.missingFolders.append(c.path);
            WriteLog(QStringLiteral("音楽フォルダが見つかりません：") + c.path);
            break;
        case LibraryChange::Rescan:
            done.rescan = true;
            break;
        }
    }
    return done;
}

const char *libraryChangeKindName(LibraryChange::Kind kind)
{
    // The array is indexed by the kind's number, so its order must follow the enumerators of
    // LibraryChange::Kind.
    static const char *const kinds[] = {"added", "changed", "removed", "renamed",
                                        "folder-removed", "folder-renamed", "folder-missing", "rescan"};
    return kinds[kind];
}

QByteArray libraryChangeJson(const LibraryChange &c)
{
    QJsonObject o;
    o.insert(QStringLiteral("event"), QString::fromLatin1(libraryChangeKindName(c.kind)));
    if (!c.path.isEmpty())
        o.insert(QStringLiteral("path"), c.path);
    if (!c.from.isEmpty())
        o.insert(QStringLiteral("from"), c.from);
    if (c.Track) {
        // The title comes from the ID3v2 tag when the track has one, and from ID3v1 otherwise.
        // Artist and album use tag preference 2.
        o.insert(QStringLiteral("title"), c.Track->HasV2 ? c.Track->V2.Title : c.Track->V1.Title.text());
        o.insert(QStringLiteral("artist"), c.Track->PreferredArtist(2));
        o.insert(QStringLiteral("album"), c.Track->PreferredAlbum(2));
    }
    // Compact output puts each change on one line of JSON.
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

} // namespace vireo

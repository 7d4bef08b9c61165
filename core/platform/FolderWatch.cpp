/*
 * Wraps one inotify descriptor: addFolder registers a folder and records its watch number both
 * ways in m_byWd and m_byPath, wait polls the descriptor, and take drains every queued event into
 * FolderEvents with full paths. The two maps mirror each other, and forget and removeTree are the
 * only places that shrink them. take calls them when the kernel drops a watch or when a watched
 * folder is removed or moved away. openForWriting stands apart and probes a single file with a
 * read lease.
 */
#include "core/platform/FolderWatch.h"

#include <QFile>

#include <fcntl.h>
#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace vireo {
namespace {

// IN_ONLYDIR makes inotify_add_watch fail on anything but a folder, and IN_EXCL_UNLINK stops
// reports for children once they are unlinked. The self events let take notice when the watched
// folder itself disappears.
constexpr uint32_t kMask = IN_CREATE | IN_CLOSE_WRITE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF
    | IN_MOVE_SELF | IN_ONLYDIR | IN_EXCL_UNLINK;

} // namespace

std::optional<bool> openForWriting(const QString &path)
{
    // A file that cannot be opened gives nullopt, the same as an unknown answer.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return std::nullopt;
    std::optional<bool> writing;
    // The kernel grants a read lease only while no descriptor for the file is open for writing, so
    // EAGAIN means a writer has it. The lease is let go at once because it was only a probe. Any
    // other error leaves the answer empty.
    if (::fcntl(fd, F_SETLEASE, F_RDLCK) == 0) {
        writing = false;
        ::fcntl(fd, F_SETLEASE, F_UNLCK);
    } else if (errno == EAGAIN) {
        writing = true;
    }
    ::close(fd);
    return writing;
}

// A failed inotify_init1 leaves m_fd at -1, and every other method checks for that before using
// it.
FolderWatch::FolderWatch() { m_fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC); }

FolderWatch::~FolderWatch()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

FolderWatch::Added FolderWatch::addFolder(const QString &folder)
{
    if (m_fd < 0)
        return Added::Failed;
    if (m_byPath.contains(folder))
        return Added::AlreadyWatched;
    // ENOSPC from inotify_add_watch means the per-user watch limit is used up, not that a disk is
    // full.
    const int wd = ::inotify_add_watch(m_fd, QFile::encodeName(folder).constData(), kMask);
    if (wd < 0)
        return errno == ENOSPC ? Added::LimitReached : Added::Failed;
    // The same folder under a second name (a link): the first name stays.
    if (m_byWd.contains(wd))
        return Added::AlreadyWatched;
    // Both maps are filled together, so that a path finds its watch number and a watch number
    // finds its path.
    m_byWd.insert(wd, folder);
    m_byPath.insert(folder, wd);
    return Added::Watched;
}

void FolderWatch::forget(int wd)
{
    const auto it = m_byWd.find(wd);
    if (it == m_byWd.end())
        return;
    // Removing by the stored name keeps the two maps in step.
    m_byPath.remove(it.value());
    m_byWd.erase(it);
}

void FolderWatch::removeTree(const QString &folder)
{
    // The slash keeps a sibling such as /music/a2 from matching when /music/a is removed.
    const QString below = folder + u'/';
    // The watch numbers are collected first because forget erases from m_byPath, which this loop
    // is walking.
    QList<int> gone;
    for (auto it = m_byPath.cbegin(); it != m_byPath.cend(); ++it)
        if (it.key() == folder || it.key().startsWith(below))
            gone.append(it.value());
    for (int wd : gone) {
        ::inotify_rm_watch(m_fd, wd);
        forget(wd);
    }
}

bool FolderWatch::wait(int timeoutMs) const
{
    if (m_fd < 0)
        return false;
    pollfd p{m_fd, POLLIN, 0};
    int r;
    do {
        // When a signal interrupts poll, it is restarted with the full timeout again.
        r = ::poll(&p, 1, timeoutMs);
    } while (r < 0 && errno == EINTR);
    // A timeout (0) or an error (-1) gives false.
    return r > 0 && (p.revents & POLLIN);
}

QList<FolderEvent> FolderWatch::take()
{
    QList<FolderEvent> out;
    if (m_fd < 0)
        return out;
    // The buffer is aligned for inotify_event so the casts below read whole records. The
    // descriptor is non-blocking, so the outer loop ends when read finds the queue empty.
    alignas(inotify_event) char buf[64 * 1024];
    for (;;) {
        const ssize_t n = ::read(m_fd, buf, sizeof buf);
        if (n <= 0)
            break;
        // Each record is the fixed header followed by len bytes of NUL-padded name. at advances
        // before the checks, so every continue moves on to the next record.
        for (ssize_t at = 0; at < n;) {
            const auto *e = reinterpret_cast<const inotify_event *>(buf + at);
            at += ssize_t(sizeof(inotify_event) + e->len);
            // An overflow has no watch number to look up, so it is reported before the map lookup.
            if (e->mask & IN_Q_OVERFLOW) {
                FolderEvent ev;
                ev.kind = FolderEvent::Overflow;
                out.append(ev);
                continue;
            }
            // IN_IGNORED comes when the kernel drops a watch (folder removed, unmounted, or
            // inotify_rm_watch), and only the maps need clearing.
            if (e->mask & IN_IGNORED) {
                forget(e->wd);
                continue;
            }
            const auto it = m_byWd.constFind(e->wd);
            if (it == m_byWd.cend())
                continue; // a folder already let go
            const QString folder = it.value();
            FolderEvent ev;
            ev.isFolder = (e->mask & IN_ISDIR) != 0;
            ev.cookie = e->cookie;
            // FolderGone carries the watched folder's own path rather than a child name.
            if (e->mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_UNMOUNT)) {
                ev.kind = FolderEvent::FolderGone;
                ev.path = folder;
                ev.isFolder = true;
                out.append(ev);
                // A moved folder keeps its watch under the old name: let it go.
                removeTree(folder);
                continue;
            }
            // Nameless events concern the folder itself; any of those not handled above are
            // skipped.
            if (e->len == 0)
                continue;
            // strnlen stops at the first NUL padding byte.
            const size_t nameLen = ::strnlen(e->name, e->len);
            ev.path = folder + u'/' + QFile::decodeName(QByteArray(e->name, qsizetype(nameLen)));
            if (e->mask & IN_CREATE)
                ev.kind = FolderEvent::Created;
            else if (e->mask & IN_CLOSE_WRITE)
                ev.kind = FolderEvent::Written;
            else if (e->mask & IN_DELETE)
                ev.kind = FolderEvent::Removed;
            else if (e->mask & IN_MOVED_FROM)
                ev.kind = FolderEvent::MovedOut;
            else if (e->mask & IN_MOVED_TO)
                ev.kind = FolderEvent::MovedIn;
            else
                continue;
            // A watched subfolder that was removed or renamed away loses its watch and those below
            // it, so no later events arrive under its old path.
            if (ev.isFolder && (ev.kind == FolderEvent::MovedOut || ev.kind == FolderEvent::Removed))
                removeTree(ev.path);
            out.append(ev);
        }
    }
    return out;
}

} // namespace vireo

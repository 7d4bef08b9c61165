/*
 * Keeps one Mark per path in a process-wide hash under a mutex. begin counts a writer in, and end
 * counts it out and records the file's stat at that moment. isOwn says yes while any writer is
 * counted, or while the file's stat still equals the recorded one within kRemember seconds. Marks
 * are pruned only in begin.
 */
#include "core/platform/OwnWrites.h"

#include <QFile>
#include <QHash>
#include <QMutex>

#include <sys/stat.h>

#include <ctime>

namespace vireo {
namespace {

struct Mark {
    int writers = 0;      // writes under way
    bool haveStat = false; // the file as the last write left it
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = 0;
    timespec mtime{};
    timespec ctime{};
    // The monotonic clock means changes to the wall clock cannot stretch or cut the kRemember
    // window.
    int64_t endedAt = 0; // seconds on the monotonic clock
};

// A finished write is remembered this long; a change after that is read
// again even if it left the same stat (a watcher never lags this far).
constexpr int64_t kRemember = 120;

QMutex g_mutex;
QHash<QString, Mark> g_marks;

int64_t now()
{
    timespec t{};
    ::clock_gettime(CLOCK_MONOTONIC, &t);
    return int64_t(t.tv_sec);
}

bool statOf(const QString &path, struct stat &st) { return ::stat(QFile::encodeName(path).constData(), &st) == 0; }

void dropExpired()
{
    // Pruning waits until 256 marks exist, and a mark with writers still counted is never dropped.
    if (g_marks.size() < 256)
        return;
    const int64_t t = now();
    for (auto it = g_marks.begin(); it != g_marks.end();)
        it = (it->writers == 0 && t - it->endedAt > kRemember) ? g_marks.erase(it) : std::next(it);
}

} // namespace

void OwnWrites::begin(const QString &path)
{
    QMutexLocker lock(&g_mutex);
    dropExpired();
    ++g_marks[path].writers;
}

void OwnWrites::end(const QString &path)
{
    struct stat st;
    // stat runs before the lock is taken, so a slow file system does not hold up other threads. A
    // failed stat (the file gone) leaves haveStat false, and isOwn then says no.
    const bool have = statOf(path, st);
    QMutexLocker lock(&g_mutex);
    Mark &m = g_marks[path];
    // An end without a matching begin leaves the count at 0 instead of going negative.
    if (m.writers > 0)
        --m.writers;
    m.haveStat = have;
    if (have) {
        m.dev = st.st_dev;
        m.ino = st.st_ino;
        m.size = st.st_size;
        m.mtime = st.st_mtim;
        m.ctime = st.st_ctim;
    }
    m.endedAt = now();
}

bool OwnWrites::isOwn(const QString &path)
{
    {
        QMutexLocker lock(&g_mutex);
        const auto it = g_marks.constFind(path);
        if (it == g_marks.cend())
            return false;
        if (it->writers > 0)
            return true;
        if (!it->haveStat || now() - it->endedAt > kRemember)
            return false;
    }
    // The lock is released around stat and the mark is looked up again, since another thread may
    // have begun or ended a write in the meantime.
    struct stat st;
    if (!statOf(path, st))
        return false;
    QMutexLocker lock(&g_mutex);
    const auto it = g_marks.constFind(path);
    // If a writer arrived in the meantime the change is own; if the mark vanished (clear) it is
    // not.
    if (it == g_marks.cend() || it->writers > 0)
        return it != g_marks.cend();
    // Every field must match. A rewrite of the same size within the same second is still told
    // apart by the nanoseconds and by the change time.
    return it->haveStat && it->dev == st.st_dev && it->ino == st.st_ino && it->size == st.st_size
        && it->mtime.tv_sec == st.st_mtim.tv_sec && it->mtime.tv_nsec == st.st_mtim.tv_nsec
        && it->ctime.tv_sec == st.st_ctim.tv_sec && it->ctime.tv_nsec == st.st_ctim.tv_nsec;
}

void OwnWrites::clear()
{
    QMutexLocker lock(&g_mutex);
    g_marks.clear();
}

} // namespace vireo

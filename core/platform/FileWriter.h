#pragma once
// Changing files in place and replacing them through a copy. Every call
// reports a Result that names the file and the cause; no descriptor leaves
// this unit.
#include "core/platform/Result.h"

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <cstdint>

namespace vireo {

// An existing regular file opened for reading and writing at positions;
// closes itself.
class FileWriter {
public:
    FileWriter() = default;
    ~FileWriter();
    FileWriter(const FileWriter &) = delete;
    FileWriter &operator=(const FileWriter &) = delete;

    Result open(const QString &path);
    int64_t size() const { return m_size; }
    const QString &path() const { return m_path; }
    // Exactly length bytes at offset.
    ResultOf<QByteArray> readAt(int64_t offset, int64_t length) const;
    Result writeAt(const QByteArray &bytes, int64_t offset);
    // Cuts (or extends) the file to length bytes.
    Result truncate(int64_t length);
    // Puts the written bytes on the device.
    Result sync();
    Result close();

private:
    int m_fd = -1;
    int64_t m_size = 0;
    QString m_path;
};

// Replaces path's contents with head, the file's own bytes from keepFrom to
// keepTo (-1: its end), and tail, through a copy beside the file: the copy
// is created exclusively under a name no user file has, written, synced,
// given the file's owner and permissions, renamed over the file, and the
// folder is synced. A symbolic link stays a link (the file it points to is
// replaced). On failure the file is unchanged and the copy is gone.
Result rewriteThroughCopy(const QString &path, const QByteArray &head, int64_t keepFrom, int64_t keepTo = -1,
                          const QByteArray &tail = QByteArray());

// A change of one end of a file: its first (or last) oldLength bytes become bytes.
struct FileEnd {
    bool change = false;
    int64_t oldLength = 0;
    QByteArray bytes;
    static FileEnd replace(int64_t oldLength, QByteArray bytes) { return {true, oldLength, std::move(bytes)}; }
};

// Changes the start and the end of a file (its tags) as one step. When the
// new start is as long as the old one, both ends are written in place (an
// end that grows the file first, so that a full disk fails before anything
// changed; a later failure puts back what was written); otherwise the whole
// file goes through a copy. On failure the file is as it was. A file whose
// owner runs the program is written even when its permission bits forbid it
// (files copied from CDs often are) and keeps those bits; a file of another
// owner that may not be written is refused. The access time stays; only the
// modification time moves. expectedSize (when 0 or more): the file must
// still be that long, else nothing is written (it changed since it was read).
// With Durability::Batch an in-place write is not synced on its own: the
// caller syncs the file systems of a whole batch at once (syncFileSystems),
// one commit instead of one per file. A write through a copy is always synced
// before its rename.
enum class Durability { Now, Batch };
Result rewriteFileEnds(const QString &path, const FileEnd &head, const FileEnd &tail, int64_t expectedSize = -1,
                       Durability durability = Durability::Now);
// Puts everything written to the file systems that hold these paths on the
// devices, one sync per file system.
void syncFileSystems(const QStringList &paths);

// The same for a whole new content (settings, caches, playlists, pictures).
// A file that did not exist is created with mode 0666 less the umask.
Result writeFileAtomically(const QString &path, const QByteArray &bytes);

// Whether a file name is that of a copy made by rewriteThroughCopy.
bool isRewriteCopyName(QStringView fileName);
// Removes copies of path left behind by a save that was killed (a copy
// still being written by a running save is left alone); returns how many.
int removeLeftoverCopies(const QString &path);
// The same for a copy found by name in a folder listing.
bool removeLeftoverCopy(const QString &copyPath);

} // namespace vireo

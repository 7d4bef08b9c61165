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

// Changes the start and the end of a file (its tags) as one step, in place,
// through a RewriteGroup of its own: the bytes that change are kept in the
// program folder first, so that a run killed part way is undone at the next
// start. An end that grows the file is written first, so that a full disk
// fails before anything changed; a later failure puts back what was
// written. On failure the file is as it was. A file whose owner runs the
// program is written even when its permission bits forbid it (files copied
// from CDs often are) and keeps those bits; a file of another owner that may
// not be written is refused. The access time stays; only the modification
// time moves. expectedSize (when 0 or more): the file must still be that
// long, else nothing is written (it changed since it was read). Many files
// are written faster through one RewriteGroup (one sync of their old bytes
// and one of the files for them all).
Result rewriteFileEnds(const QString &path, const FileEnd &head, const FileEnd &tail, int64_t expectedSize = -1);

// The same for a whole new content (settings, caches, playlists, pictures).
// A file that did not exist is created with mode 0666 less the umask. The
// copy is written under a hidden name beside the file (isRewriteCopyName)
// and renamed over it; while it is written, the program folder's "saving/"
// folder holds a note of it, so that a copy a killed run left is removed at
// the next start (removeInterruptedCopies).
Result writeFileAtomically(const QString &path, const QByteArray &bytes);

// Whether a file name is that of a copy made by rewriteThroughCopy.
bool isRewriteCopyName(QStringView fileName);
// Removes copies of path left behind by a save that was killed (a copy
// still being written by a running save is left alone); returns how many.
int removeLeftoverCopies(const QString &path);
// The same for a copy found by name in a folder listing.
bool removeLeftoverCopy(const QString &copyPath);
// Removes the copies that writes killed part way left, wherever they lie, as
// the notes in recordFolder (empty: the program folder's "saving/") name
// them: only files named as such copies, and none that a running write
// still holds. Returns the copies removed.
QStringList removeInterruptedCopies(const QString &recordFolder = QString());

} // namespace vireo

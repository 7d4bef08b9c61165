#pragma once
// Transfers on open descriptors, for the platform units only: loops over
// short transfers and EINTR. False on failure with errno set (ENOSPC when
// the device takes no more bytes, or the file ends before a read is done).
#include "core/platform/FileWriter.h"
#include "core/platform/Result.h"

#include <QString>

#include <cstdint>
#include <sys/stat.h>

namespace vireo {

bool writeAllFd(int fd, const char *data, int64_t length);
bool pwriteAllFd(int fd, const char *data, int64_t length, int64_t offset);
bool preadAllFd(int fd, char *data, int64_t length, int64_t offset);

// Opens a regular file with `flags` (O_RDONLY or O_RDWR; O_CLOEXEC is added)
// and gives its descriptor and size. A folder or a special file is refused
// with ErrorCode::Unsupported; an open for writing that is refused reports
// ErrorCode::ReadOnly.
Result openRegularFile(const QString &path, int flags, int &fd, int64_t &size);

// Copies length bytes from one descriptor to another, at the given positions,
// in the kernel where the file systems allow it.
bool copyRangeFd(int from, int64_t fromAt, int to, int64_t toAt, int64_t length);

// The checks before a file's ends change: it is a regular file (st gets its
// stat), still expectedSize bytes long (when 0 or more), and the ends asked
// for lie within it.
Result checkRewrite(const QString &path, const FileEnd &head, const FileEnd &tail, int64_t expectedSize,
                    struct stat &st);
// The failure of a save whose file changed since its tags were read.
Result changedSinceRead(const QString &path);
// Opens a file (st: its stat) for writing at positions. A file of the user's
// own whose permission bits forbid writing is opened all the same: it has
// the owner's write bit for the open alone, then its bits back exactly.
// Another user's file that may not be written is refused (ReadOnly).
Result openForRewrite(const QString &path, const struct stat &st, int &fd);
// Creates ".NAME.vireo-save-XXXXXX" beside target, exclusively, locked while
// its descriptor is open (a cleaner leaves it alone then); its descriptor,
// or -1 with error set.
int createCopyBeside(const QString &target, QString &copyPath, Result &error);

} // namespace vireo

/*
 * Copies one regular file so that the target name only ever appears with complete bytes.
 * copyToTemporary opens the source, creates a randomly named file exclusively in the target's
 * folder and fills it through copyChunk, which tries copy_file_range, then sendfile, then a
 * read/write buffer. The PendingCopy it returns owns the open descriptor and the temporary path.
 * finishCopy syncs, closes and renames that file onto the target without replacing anything, while
 * abandonCopy closes and unlinks it and also runs from the destructor and from move assignment.
 * copyFileSafely chains both steps and, when syncing, syncs the target folder too.
 */
#include "core/platform/FileCopy.h"
#include "core/platform/Wording.h"

#include <QFile>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>
#include <fcntl.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vireo {

namespace {

// Chunk of one kernel copy call: large enough to run at device speed, small
// enough that a cancel is noticed and write-back starts early.
constexpr int64_t ChunkBytes = int64_t(16) << 20;
// Size of the user-space buffer for the read/write method only; copyChunk allocates it on the
// first use of that method.
constexpr size_t BufferBytes = size_t(1) << 20;

// Owns one descriptor and closes it on reset or destruction; copying is deleted so two owners
// never close the same number.
class Fd {
public:
    explicit Fd(int fd = -1) : m_fd(fd) {}
    ~Fd() { reset(); }
    Fd(const Fd &) = delete;
    Fd &operator=(const Fd &) = delete;
    int get() const { return m_fd; }
    void reset(int fd = -1)
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = fd;
    }
    // Closes and reports the close's own error (NFS and FUSE report late
    // write failures here).
    int closeChecked()
    {
        // The member is cleared before close, so the destructor does not close the number again
        // even when this close fails.
        const int fd = m_fd;
        m_fd = -1;
        return fd >= 0 ? ::close(fd) : 0;
    }

private:
    int m_fd;
};

// copy_file_range errors that mean this pair of files cannot be copied by that call (other file
// system, unsupported type or flags, permission), not an I/O failure; only these move the first
// chunk on to sendfile.
bool fallbackErrno(int e)
{
    return e == EXDEV || e == EINVAL || e == ENOSYS || e == EOPNOTSUPP || e == EBADF
        || e == ETXTBSY || e == EPERM;
}

// Methods in fallback order; copyChunk only ever moves the value forward, and the caller keeps it
// across chunks.
enum class Method { CopyRange, SendFile, ReadWrite };

// Copies one chunk from the current offsets; returns bytes copied, 0 at the
// end of the source, -1 with errno on failure.
ssize_t copyChunk(Method &method, int in, int out, std::vector<char> &buffer, bool firstCall)
{
    // The loop lets a fallback retry the same chunk with the next method and repeats calls
    // interrupted by a signal.
    for (;;) {
        ssize_t n = -1;
        switch (method) {
        case Method::CopyRange:
            // Null offsets make the kernel advance both file positions, so each call continues
            // where the previous one stopped.
            n = ::copy_file_range(in, nullptr, out, nullptr, size_t(ChunkBytes), 0);
            // A switch happens only on the first call, before any bytes were written; a later
            // error of the same kind is returned as a failure.
            if (n < 0 && firstCall && fallbackErrno(errno)) {
                method = Method::SendFile;
                continue;
            }
            break;
        case Method::SendFile:
            n = ::sendfile(out, in, nullptr, size_t(ChunkBytes));
            // sendfile falls back on a narrower set: only EINVAL and ENOSYS switch to read/write.
            if (n < 0 && firstCall && (errno == EINVAL || errno == ENOSYS)) {
                method = Method::ReadWrite;
                continue;
            }
            break;
        case Method::ReadWrite: {
            if (buffer.empty())
                buffer.resize(BufferBytes);
            ssize_t got;
            do {
                got = ::read(in, buffer.data(), buffer.size());
            } while (got < 0 && errno == EINTR);
            // 0 is end of file, negative a read error with errno set; both go straight to the
            // caller.
            if (got <= 0)
                return got;
            ssize_t done = 0;
            // Short writes are continued until the whole block read is out; a write that returns 0
            // is turned into ENOSPC so the caller has a cause to report.
            while (done < got) {
                const ssize_t w = ::write(out, buffer.data() + done, size_t(got - done));
                if (w < 0 && errno == EINTR)
                    continue;
                if (w <= 0) {
                    if (w == 0)
                        errno = ENOSPC;
                    return -1;
                }
                done += w;
            }
            return got;
        }
        }
        // The kernel methods are retried with the same method after EINTR; any other result,
        // including 0 at the end, is returned.
        if (n < 0 && errno == EINTR)
            continue;
        return n;
    }
}

} // namespace

QString fileCopyTempPrefix() { return QStringLiteral(".vireo-copy-"); }

// Leaves other with fd -1 and an empty path, so its destructor neither closes nor unlinks
// anything.
PendingCopy::PendingCopy(PendingCopy &&other) noexcept
    : m_fd(std::exchange(other.m_fd, -1)), m_tmp(std::move(other.m_tmp)),
      m_target(std::move(other.m_target)), m_size(other.m_size)
{
    // An empty m_tmp is the test abandonCopy uses, so the moved-from object must end with one.
    other.m_tmp.clear();
}

PendingCopy &PendingCopy::operator=(PendingCopy &&other) noexcept
{
    if (this != &other) {
        // A copy this object still holds is closed and its temporary file removed before other's
        // is taken over.
        abandonCopy(*this);
        m_fd = std::exchange(other.m_fd, -1);
        m_tmp = std::move(other.m_tmp);
        other.m_tmp.clear();
        m_target = std::move(other.m_target);
        m_size = other.m_size;
    }
    return *this;
}

PendingCopy::~PendingCopy()
{
    abandonCopy(*this);
}

// Repeat calls do nothing once fd is -1 and m_tmp empty; after a successful finishCopy m_tmp is
// empty, so the renamed target is never unlinked.
void abandonCopy(PendingCopy &copy)
{
    if (copy.m_fd >= 0)
        ::close(copy.m_fd);
    copy.m_fd = -1;
    if (!copy.m_tmp.isEmpty())
        ::unlink(copy.m_tmp.constData());
    copy.m_tmp.clear();
}

ResultOf<PendingCopy> copyToTemporary(const QString &source, const QString &target, const FileCopyOptions &options)
{
    const QByteArray src = QFile::encodeName(source);
    const QByteArray dst = QFile::encodeName(target);
    // Fd closes the source on every return path.
    Fd in(::open(src.constData(), O_RDONLY | O_CLOEXEC));
    if (in.get() < 0) {
        const int e = errno;
        return Result::fromErrno(e, source + QStringLiteral(": ") + errnoCause(e));
    }
    struct stat st {};
    if (::fstat(in.get(), &st) != 0) {
        const int e = errno;
        return Result::fromErrno(e, source + QStringLiteral(": ") + errnoCause(e));
    }
    if (!S_ISREG(st.st_mode))
        return Result::failure(
            ErrorCode::InvalidArgument,
            source + say(QStringLiteral(": 通常のファイルではありません"), QStringLiteral(": not a regular file")));
    struct stat existing {};
    // lstat, so even a dangling symbolic link counts as taken; the rename in finishCopy refuses an
    // existing target again, since one may appear while bytes are copied.
    if (::lstat(dst.constData(), &existing) == 0)
        return Result::failure(ErrorCode::Failed,
                               target
                                   + say(QStringLiteral(": 同じ名前のファイルがすでにあります"),
                                         QStringLiteral(": the file already exists")));

    const qsizetype slash = dst.lastIndexOf('/');
    // Folder of the target: "a/b.mp3" gives "a", "/x" gives "/", a bare "x" gives ".".
    const QByteArray folder = slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : dst.left(slash);
    PendingCopy copy;
    copy.m_target = target;
    // A short fixed-length name, so a long target name cannot push the
    // temporary name past the file system's limit.
    for (int attempt = 0; attempt < 100 && copy.m_fd < 0; ++attempt) {
        char suffix[17];
        // Eight hex digits of one 32-bit random value; the 17-byte buffer leaves room for the
        // terminator.
        std::snprintf(suffix, sizeof suffix, "%08x", QRandomGenerator::global()->generate());
        const QByteArray tmp = folder + '/' + QFile::encodeName(fileCopyTempPrefix()) + suffix + ".part";
        // O_EXCL turns a name collision into EEXIST, which just tries another name; any other
        // error ends the copy. Mode 0600 stays until fchmod copies the source mode at the end.
        copy.m_fd = ::open(tmp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (copy.m_fd >= 0) {
            copy.m_tmp = tmp;
        } else if (errno != EEXIST) {
            const int e = errno;
            return Result::fromErrno(e, target + QStringLiteral(": ") + errnoCause(e));
        }
    }
    // Reached only after 100 collisions in a row.
    if (copy.m_fd < 0)
        return Result::failure(
            ErrorCode::Failed,
            target
                + say(QStringLiteral(": 一時ファイルの名前を作れません"), QStringLiteral(": no free temporary name")));

    // Every failure from here on removes the temporary file before reporting.
    auto fail = [&](int e) {
        abandonCopy(copy);
        return Result::fromErrno(e, target + QStringLiteral(": ") + errnoCause(e));
    };
    ::posix_fadvise(in.get(), 0, 0, POSIX_FADV_SEQUENTIAL);
    Method method = Method::CopyRange;
    std::vector<char> buffer;
    int64_t written = 0;
    int64_t flushedTo = 0;
    // first is true only for the first chunk, the only call on which copyChunk may change method.
    for (bool first = true;; first = false) {
        // Checked before each chunk, so a chunk already begun finishes first.
        if (options.cancel && options.cancel->load(std::memory_order_relaxed))
            return fail(ECANCELED);
        const ssize_t n = copyChunk(method, in.get(), copy.m_fd, buffer, first);
        if (n < 0)
            return fail(errno);
        if (n == 0)
            break;
        written += n;
        // Start write-back of what is complete so the final sync is short and
        // the device works while the next chunk is read.
        if (options.sync && written - flushedTo >= ChunkBytes) {
            ::sync_file_range(copy.m_fd, flushedTo, written - flushedTo, SYNC_FILE_RANGE_WRITE);
            flushedTo = written;
        }
    }
    // The remainder under one chunk, e.g. the last 3 MiB of a 35 MiB file after flushes at 16 and
    // 32 MiB, gets its write-back started here.
    if (options.sync && written > flushedTo)
        ::sync_file_range(copy.m_fd, flushedTo, written - flushedTo, SYNC_FILE_RANGE_WRITE);
    // Times last: every write above moved the modification time.
    const struct timespec times[2] = {st.st_atim, st.st_mtim};
    ::futimens(copy.m_fd, times);
    ::fchmod(copy.m_fd, st.st_mode & 0777); // FAT keeps no modes; that is fine
    // The size is the count of bytes actually copied, not the source's st_size.
    copy.m_size = written;
    return copy;
}

Result finishCopy(PendingCopy &copy, bool sync)
{
    // An empty, moved-from, abandoned or already finished PendingCopy has no descriptor or path.
    if (copy.m_fd < 0 || copy.m_tmp.isEmpty())
        return Result::failure(ErrorCode::InvalidArgument, copy.m_target + QStringLiteral(": nothing to finish"));
    const QString target = copy.m_target;
    auto fail = [&](int e) {
        abandonCopy(copy);
        return Result::fromErrno(e, target + QStringLiteral(": ") + errnoCause(e));
    };
    if (sync && ::fsync(copy.m_fd) != 0)
        return fail(errno);
    // The descriptor is taken out of copy before close, so a failing close is not followed by a
    // second close in abandonCopy, which still unlinks the file.
    const int fd = std::exchange(copy.m_fd, -1);
    if (::close(fd) != 0)
        return fail(errno);

    const QByteArray dst = QFile::encodeName(target);
    // RENAME_NOREPLACE makes the kernel fail with EEXIST instead of replacing the target.
    if (::renameat2(AT_FDCWD, copy.m_tmp.constData(), AT_FDCWD, dst.constData(), RENAME_NOREPLACE) != 0) {
        int e = errno;
        if (e == EINVAL || e == ENOSYS) {
            // A file system without the no-replace flag: check, then rename.
            struct stat existing {};
            if (::lstat(dst.constData(), &existing) == 0)
                e = EEXIST;
            else if (::rename(copy.m_tmp.constData(), dst.constData()) == 0)
                e = 0;
            else
                e = errno;
        }
        // Any remaining error removes the temporary file, so nothing is left beside the target.
        if (e != 0) {
            abandonCopy(copy);
            if (e == EEXIST)
                return Result::failure(ErrorCode::Failed,
                                       target
                                           + say(QStringLiteral(": 同じ名前のファイルがすでにあります"),
                                                 QStringLiteral(": the file already exists")));
            return Result::fromErrno(e, target + QStringLiteral(": ") + errnoCause(e));
        }
    }
    // The temporary name now is the target, so abandonCopy and the destructor must not unlink it.
    copy.m_tmp.clear();
    return Result::success();
}

void syncFolder(const QString &folder)
{
    // An empty folder means the current one; errors of open and fsync are ignored.
    Fd dir(::open(QFile::encodeName(folder.isEmpty() ? QStringLiteral(".") : folder).constData(),
                  O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() >= 0)
        ::fsync(dir.get());
}

Result copyFileSafely(const QString &source, const QString &target, const FileCopyOptions &options)
{
    ResultOf<PendingCopy> copy = copyToTemporary(source, target, options);
    if (!copy)
        return copy.status();
    // The temporary file is already removed when either step fails; finishCopy fsyncs only when
    // options.sync is set.
    if (Result r = finishCopy(copy.value(), options.sync); !r)
        return r;
    if (options.sync) {
        // Same folder rule as in copyToTemporary: no slash means the current folder, a leading
        // single slash the root.
        const qsizetype slash = target.lastIndexOf(u'/');
        syncFolder(slash < 0 ? QString() : slash == 0 ? QStringLiteral("/") : target.left(slash));
    }
    return Result::success();
}

} // namespace vireo

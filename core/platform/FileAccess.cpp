/*
 * Wraps POSIX file calls for the tag readers and savers. statFile and pathProblem describe a path,
 * while packDosDateTime and fileStamp turn its times into the track record's date and a number
 * that changes whenever either time does. The write, pread and pwrite helpers share one loop that
 * retries EINTR and short transfers, and copyRangeFd builds on them. openRegularFileAt is the one
 * open path for FileReader and openRegularFile and refuses anything but a regular file. FileReader
 * keeps one descriptor and the size seen at open, and counts its successful opens process-wide.
 */
#include "core/platform/FileAccess.h"

#include "core/platform/FdTransfer.h"
#include "core/platform/Wording.h"

#include <QFile>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vireo {
namespace {
// Atomic, so opens on several threads are all counted.
std::atomic<uint64_t> g_openCount{0};

QByteArray nativePath(const QString &path)
{
    return QFile::encodeName(path);
}
}

int32_t packDosDateTime(int64_t unixSeconds)
{
    // Example: 2024-03-15 10:30:45 local time packs the date as 44<<9 | 3<<5 | 15 = 22639 and the
    // time as 10<<11 | 30<<5 | 22 = 21462, giving 22639<<16 | 21462 = 1483690966. The 45 seconds
    // become 22, so odd seconds are lost.
    const time_t t = static_cast<time_t>(unixSeconds);
    struct tm lt;
    if (!localtime_r(&t, &lt))
        return -1;
    const int year = lt.tm_year + 1900;
    // The year field holds 7 bits counted from 1980, so 1980 to 2107 is all it can hold.
    if (year < 1980 || year > 2107)
        return -1;
    const uint32_t date = (uint32_t(year - 1980) << 9) | (uint32_t(lt.tm_mon + 1) << 5) | uint32_t(lt.tm_mday);
    const uint32_t time = (uint32_t(lt.tm_hour) << 11) | (uint32_t(lt.tm_min) << 5) | uint32_t(lt.tm_sec / 2);
    return static_cast<int32_t>((date << 16) | time);
}

FileStat statFile(const QString &path)
{
    FileStat s;
    struct stat st;
    // stat follows symbolic links, so the fields describe the target. On failure only error is set
    // and exists stays false.
    if (::stat(nativePath(path).constData(), &st) != 0) {
        s.error = errno;
        return s;
    }
    s.exists = true;
    s.isDir = S_ISDIR(st.st_mode);
    s.isRegular = S_ISREG(st.st_mode);
    s.size = st.st_size;
    s.dosDate = packDosDateTime(st.st_mtime);
    s.mtimeNs = int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    s.ctimeNs = int64_t(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
    return s;
}

uint64_t FileStat::stamp() const
{
    // A missing file gives 0, which fileStamp never returns, so 0 marks absence.
    return exists ? fileStamp(mtimeNs, ctimeNs) : 0;
}

uint64_t fileStamp(int64_t mtimeNs, int64_t ctimeNs)
{
    // splitmix64 over both: every bit of either time moves the whole number.
    const auto mix = [](uint64_t z) {
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    };
    const uint64_t s = mix(uint64_t(mtimeNs) + 0x9E3779B97F4A7C15ull) ^ mix(uint64_t(ctimeNs) ^ 0xD1B54A32D192ED03ull);
    // 0 is kept for a missing file, so a mix that lands on 0 becomes 1.
    return s ? s : 1;
}

QString pathProblem(const QString &path, const FileStat &st)
{
    if (st.exists)
        return st.isDir    ? say(QStringLiteral("フォルダです"), QStringLiteral("is a directory"))
            : st.isRegular ? QString()
                           : say(QStringLiteral("通常のファイルではありません"), QStringLiteral("not a regular file"));
    // Bytes that are not UTF-8 reach the program as U+FFFD and then name
    // another file; no such file is found.
    if (path.contains(QChar::ReplacementCharacter) && (st.error == ENOENT || st.error == 0))
        return say(QStringLiteral("ファイル名が UTF-8 として正しくありません（Vireo はこの名前を扱えません）"),
                   QStringLiteral("the file name is not valid UTF-8 (such a name cannot be given to Vireo)"));
    // An error of 0 comes from a FileStat that was never filled in, and is worded as a missing
    // file.
    switch (st.error) {
    case 0:
    case ENOENT: return say(QStringLiteral("ファイルがありません"), QStringLiteral("no such file"));
    case ELOOP:
        return say(QStringLiteral("シンボリックリンクが循環しています"),
                   QStringLiteral("a loop of symbolic links (too many levels of symbolic links)"));
    default: return errnoCause(st.error);
    }
}

// Only a regular file counts: a folder, or a link to one, gives false.
bool fileExists(const QString &path)
{
    struct stat st;
    return ::stat(nativePath(path).constData(), &st) == 0 && S_ISREG(st.st_mode);
}

namespace {
// One loop for every transfer: op moves at most n bytes at position pos.
template <typename Op>
bool transferAll(int64_t length, Op op)
{
    int64_t done = 0;
    while (done < length) {
        // op returns the bytes moved, as write and pread do. After EINTR nothing was moved and the
        // same call is made again.
        const ssize_t r = op(done, length - done);
        if (r < 0 && errno == EINTR)
            continue;
        if (r <= 0) {
            // A zero result means the device took nothing, or the file ended before length bytes;
            // both are reported as ENOSPC.
            if (r == 0)
                errno = ENOSPC;
            return false;
        }
        done += r;
    }
    return true;
}
}

bool writeAllFd(int fd, const char *data, int64_t length)
{
    return transferAll(length, [&](int64_t done, int64_t n) { return ::write(fd, data + done, size_t(n)); });
}

bool pwriteAllFd(int fd, const char *data, int64_t length, int64_t offset)
{
    return transferAll(length, [&](int64_t done, int64_t n) { return ::pwrite(fd, data + done, size_t(n), offset + done); });
}

bool preadAllFd(int fd, char *data, int64_t length, int64_t offset)
{
    return transferAll(length, [&](int64_t done, int64_t n) { return ::pread(fd, data + done, size_t(n), offset + done); });
}

bool copyRangeFd(int from, int64_t fromAt, int to, int64_t toAt, int64_t length)
{
    bool inKernel = true;
    while (length > 0) {
        if (inKernel) {
            // Copies of the positions are passed, so the descriptors' own file offsets never move;
            // the positions here advance by what was copied.
            loff_t in = fromAt, out = toAt;
            const ssize_t n =
                ::copy_file_range(from, &in, to, &out, size_t(std::min<int64_t>(length, int64_t(1) << 30)), 0);
            if (n > 0) {
                fromAt += n;
                toAt += n;
                length -= n;
                continue;
            }
            if (n < 0 && errno == EINTR)
                continue;
            // These errors mean the kernel cannot copy between this pair of descriptors. The rest
            // is then copied through memory, starting after any bytes the kernel already copied.
            if (n < 0 && (errno == EXDEV || errno == ENOSYS || errno == EOPNOTSUPP || errno == EINVAL)) {
                inKernel = false; // this pair of file systems copies through memory
                continue;
            }
            if (n == 0)
                errno = EIO; // the source ends early
            return false;
        }
        static constexpr int64_t kChunk = 1 << 20;
        // The buffer is at most 1 MiB and never bigger than what is left: a 3 MiB rest takes three
        // rounds, and a 10-byte rest allocates 10 bytes. This loop ends with length at 0, so the
        // outer loop ends too.
        QByteArray buffer(std::min(length, kChunk), Qt::Uninitialized);
        while (length > 0) {
            const int64_t n = std::min<int64_t>(length, buffer.size());
            if (!preadAllFd(from, buffer.data(), n, fromAt)) {
                if (errno == ENOSPC)
                    errno = EIO; // a short read, not a full device
                return false;
            }
            if (!pwriteAllFd(to, buffer.constData(), n, toAt))
                return false;
            fromAt += n;
            toAt += n;
            length -= n;
        }
    }
    return true;
}

FileReader::~FileReader() { close(); }

Result errnoFailure(const QString &path, int err)
{
    return Result::fromErrno(err, path + QStringLiteral(": ") + errnoCause(err));
}

Result writeFailure(const QString &path, int err)
{
    if (err == EACCES || err == EPERM || err == EROFS || err == ETXTBSY)
        return Result::failure(ErrorCode::ReadOnly, path + QStringLiteral(": ") + errnoCause(err));
    return errnoFailure(path, err);
}

namespace {
// native: the name relative to dirFd (AT_FDCWD: a path); path names the file in messages.
Result openRegularFileAt(int dirFd, const char *native, const QString &path, int flags, int &fd, int64_t &size)
{
    // Reading tags is no visit of the file: its access time stays as it was
    // (allowed for the file's owner; another's file is opened plainly).
    fd = -1;
    // O_NOATIME is tried only for reading. If that open fails for any cause (EPERM for another
    // user's file), it is repeated without the flag, and the errno of the second open is reported.
    if ((flags & O_ACCMODE) == O_RDONLY)
        fd = ::openat(dirFd, native, flags | O_NOATIME | O_CLOEXEC);
    if (fd < 0)
        fd = ::openat(dirFd, native, flags | O_CLOEXEC);
    if (fd < 0)
        return (flags & O_ACCMODE) == O_RDONLY ? errnoFailure(path, errno) : writeFailure(path, errno);
    struct stat st;
    // After any failure past the open, the descriptor is closed and fd is set to -1, so the caller
    // never holds an unwanted descriptor.
    if (::fstat(fd, &st) != 0) {
        const int e = errno;
        ::close(fd);
        fd = -1;
        return errnoFailure(path, e);
    }
    // Checking through fstat tests the file that was actually opened, not whatever the path names
    // now.
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        fd = -1;
        return Result::failure(ErrorCode::Unsupported,
                               path
                                   + (S_ISDIR(st.st_mode)
                                          ? say(QStringLiteral(": フォルダです"), QStringLiteral(": is a directory"))
                                          : say(QStringLiteral(": 通常のファイルではありません"),
                                                QStringLiteral(": not a regular file"))));
    }
    size = st.st_size;
    return Result::success();
}
} // namespace

Result openRegularFile(const QString &path, int flags, int &fd, int64_t &size)
{
    return openRegularFileAt(AT_FDCWD, nativePath(path).constData(), path, flags, fd, size);
}

Result FileReader::open(const QString &path)
{
    return openAt(AT_FDCWD, nativePath(path).constData(), path);
}

Result FileReader::openAt(int dirFd, const char *name, const QString &path)
{
    // Closing first means a failed open leaves the reader closed rather than still on the previous
    // file.
    close();
    int fd = -1;
    int64_t size = 0;
    if (Result r = openRegularFileAt(dirFd, name, path, O_RDONLY, fd, size); !r)
        return r;
    m_fd = fd;
    m_size = size;
    m_path = path;
    ++g_openCount;
    return Result::success();
}

void FileReader::close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    // Size and path are reset too, so a closed reader reports size 0 and an empty name.
    m_fd = -1;
    m_size = 0;
    m_path.clear();
}

QByteArray FileReader::readAt(int64_t offset, int64_t length) const
{
    QByteArray out;
    if (m_fd < 0 || offset < 0 || length <= 0 || offset >= m_size)
        return out;
    // Example: with size 100, offset 90 and length 20, 10 bytes are read. m_size is the size at
    // open time, so bytes added later are not read.
    if (length > m_size - offset)
        length = m_size - offset;
    out.resize(length);
    int64_t done = 0;
    while (done < length) {
        const ssize_t r = ::pread(m_fd, out.data() + done, length - done, offset + done);
        if (r < 0 && errno == EINTR)
            continue;
        // An error or an early end (the file shrank) stops the loop; out is cut to what was read,
        // so the caller sees a short result.
        if (r <= 0)
            break;
        done += r;
    }
    out.resize(done);
    return out;
}

QByteArray MemorySource::readAt(int64_t offset, int64_t length) const
{
    if (offset < 0 || length <= 0 || offset >= m_bytes.size())
        return QByteArray();
    // The slice is clamped the same way and copied into a new array.
    return m_bytes.sliced(offset, std::min<int64_t>(length, m_bytes.size() - offset)).toByteArray();
}

bool ByteSource::readExact(int64_t offset, int64_t length, QByteArray &out) const
{
    out = readAt(offset, length);
    // A negative length fails; a length of 0 succeeds with an empty out.
    return length >= 0 && out.size() == length;
}

uint64_t FileReader::openCount() { return g_openCount.load(); }

bool readWholeFile(const QString &path, QByteArray &out)
{
    // Not through FileReader: its open counter tells how many MP3 files were
    // opened, and settings or picture files must not count there.
    out.clear();
    const int fd = ::open(nativePath(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st;
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    if (ok) {
        // The size seen by fstat is read in full; if the file shrinks meanwhile, preadAllFd meets
        // the end and fails, and out is cleared.
        out.resize(st.st_size);
        ok = preadAllFd(fd, out.data(), st.st_size, 0);
    }
    ::close(fd);
    if (!ok)
        out.clear();
    return ok;
}

} // namespace vireo

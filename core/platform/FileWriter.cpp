/*
 * Writes changes into existing files either in place or through a copy. rewriteFileEnds checks the
 * file, then overwrites head and tail through one descriptor in writeEndsInPlace, putting old
 * bytes back when a step fails, or hands a head that changes length to RewriteGroup.
 * rewriteThroughCopy and writeFileAtomically build the new content in an ExclusiveCopy beside the
 * target, which is flock-locked while written, then fsync it, rename it over the target and sync
 * the folder. removeLeftoverCopies deletes such copies only when their lock can be taken, so a
 * running save keeps its own. FileWriter holds one read-write descriptor for reads, truncation and
 * sync.
 */
#include "core/platform/FileWriter.h"

#include "core/platform/FdTransfer.h"
#include "core/platform/FileAccess.h"
#include "core/platform/Paths.h"
#include "core/platform/RewriteGroup.h"
#include "core/platform/Wording.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vireo {
namespace {

// Bytes read from the source per step of rewriteThroughCopy.
constexpr int64_t kCopyChunk = 1 << 20;
// The copy of "a.mp3" is ".a.mp3.vireo-save-XXXXXX" (XXXXXX from mkostemp).
const QString kCopyMark = QStringLiteral(".vireo-save-");

QByteArray native(const QString &path) { return QFile::encodeName(path); }

// EINVAL from fsync counts as success; errno is saved before close can change it.
Result syncFolder(const QString &folder)
{
    const int fd = ::open(native(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return writeFailure(folder, errno);
    const bool ok = ::fsync(fd) == 0 || errno == EINVAL; // some file systems cannot sync folders
    const int e = errno;
    ::close(fd);
    return ok ? Result::success() : writeFailure(folder, e);
}

// The process's umask, read without changing it (umask(2) can only set it,
// and setting it back would race with other threads creating files).
mode_t processUmask()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (QByteArray line = status.readLine(); !line.isEmpty(); line = status.readLine())
            if (line.startsWith("Umask:")) {
                bool ok = false;
                // The value after "Umask:" is octal: "0022" gives 022.
                const uint mask = line.mid(6).trimmed().toUInt(&ok, 8);
                if (ok)
                    return mode_t(mask & 0777);
            }
    }
    // Used when /proc cannot be read or has no usable Umask line.
    return 022;
}

// A copy created exclusively beside target and locked while it is written,
// so that a cleaner never takes a copy that a running save still needs.
class ExclusiveCopy {
public:
    // Creates the copy at once; isOpen tells whether that worked and error holds why not.
    explicit ExclusiveCopy(const QString &target)
    {
        m_folder = QFileInfo(target).path();
        m_fd = createCopyBeside(target, m_path, m_error);
    }
    // Without a successful commit, destruction removes the copy.
    ~ExclusiveCopy() { abandon(); }
    bool isOpen() const { return m_fd >= 0; }
    const Result &error() const { return m_error; }
    Result write(const char *data, int64_t length)
    {
        return writeAllFd(m_fd, data, length) ? Result::success() : writeFailure(m_path, errno);
    }
    // Owner, group and permission bits of the file it replaces.
    void takeAttributesOf(const QString &target)
    {
        struct stat st;
        // A target that cannot be stat'ed leaves the copy with the mode it was created with.
        if (::stat(native(target).constData(), &st) != 0)
            return;
        // Another owner's file cannot be given away: the copy stays ours, as any editor's would.
        [[maybe_unused]] const int owned = ::fchown(m_fd, st.st_uid, st.st_gid);
        ::fchmod(m_fd, st.st_mode & 07777);
    }
    // The mode of a file created new: 0666 less the process's umask, as
    // open(2) gives every other program's files (mkostemp makes 0600).
    void takeCreationMode() { ::fchmod(m_fd, 0666 & ~processUmask()); }
    // Syncs the copy, renames it over target and syncs the folder.
    Result commit(const QString &target)
    {
        // fsync before rename, so the name never points to bytes not yet on the device; the folder
        // sync after it makes the rename itself durable.
        if (::fsync(m_fd) != 0)
            return writeFailure(m_path, errno);
        if (::rename(native(m_path).constData(), native(target).constData()) != 0)
            return writeFailure(target, errno);
        // After the rename the path names the target, so abandon must not unlink it.
        m_path.clear(); // nothing left to remove
        ::close(m_fd);
        m_fd = -1;
        return syncFolder(m_folder);
    }
    void abandon()
    {
        if (!m_path.isEmpty())
            ::unlink(native(m_path).constData());
        m_path.clear();
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }

private:
    int m_fd = -1;
    QString m_folder;
    QString m_path;
    Result m_error;
};

} // namespace

int createCopyBeside(const QString &target, QString &copyPath, Result &error)
{
    const QFileInfo info(target);
    const QString folder = info.path();
    // Example: "/m/a.mp3" gives "/m/.a.mp3.vireo-save-XXXXXX"; mkostemp replaces the six X and
    // creates the file exclusively.
    QByteArray tmpl = native(folder + QStringLiteral("/.") + info.fileName() + kCopyMark + QStringLiteral("XXXXXX"));
    const int fd = ::mkostemp(tmpl.data(), O_CLOEXEC);
    if (fd < 0) {
        const int e = errno;
        // Permission and read-only errors are reported as ReadOnly naming the folder; others as a
        // plain write failure.
        error = e == EACCES || e == EPERM || e == EROFS
            ? Result::failure(ErrorCode::ReadOnly,
                              folder
                                  + say(QStringLiteral(": フォルダにファイルを作れません: "),
                                        QStringLiteral(": cannot create a file in the folder: "))
                                  + errnoCause(e))
            : writeFailure(folder, e);
        return -1;
    }
    // The lock taken next lasts while this descriptor is open and is what removeLeftoverCopy
    // tests; its result is not checked.
    copyPath = QFile::decodeName(tmpl);
    ::flock(fd, LOCK_EX | LOCK_NB);
    return fd;
}

FileWriter::~FileWriter() { (void)close(); }

Result FileWriter::open(const QString &path)
{
    (void)close();
    int fd = -1;
    int64_t size = 0;
    if (Result r = openRegularFile(path, O_RDWR, fd, size); !r)
        return r;
    m_fd = fd;
    m_size = size;
    m_path = path;
    return Result::success();
}

ResultOf<QByteArray> FileWriter::readAt(int64_t offset, int64_t length) const
{
    QByteArray out(length, Qt::Uninitialized);
    // errno is zeroed so a short read without an error can be told from a failed one; ENOSPC is
    // also reported as a file that ends early.
    errno = 0;
    if (!preadAllFd(m_fd, out.data(), length, offset))
        return errno && errno != ENOSPC
            ? errnoFailure(m_path, errno)
            : Result::failure(
                ErrorCode::BadData,
                m_path + say(QStringLiteral(": ファイルが途中で終わっています"), QStringLiteral(": file ends early")));
    return out;
}

Result FileWriter::truncate(int64_t length)
{
    // m_size follows only a successful truncation.
    if (::ftruncate(m_fd, length) != 0)
        return writeFailure(m_path, errno);
    m_size = length;
    return Result::success();
}

Result FileWriter::sync()
{
    return ::fsync(m_fd) == 0 ? Result::success() : writeFailure(m_path, errno);
}

Result FileWriter::close()
{
    if (m_fd < 0)
        return Result::success();
    // The descriptor is given up whatever close returns; EINTR counts as success.
    const int r = ::close(m_fd);
    m_fd = -1;
    m_size = 0;
    return r == 0 || errno == EINTR ? Result::success() : writeFailure(m_path, errno);
}

// The new file is head, then source bytes [keepFrom, keepTo), then tail; keepTo < 0 means to the
// end and a keepTo past the end is cut there. Example: keepFrom 10, keepTo -1 on a 100-byte file
// copies bytes 10 to 99.
Result rewriteThroughCopy(const QString &path, const QByteArray &head, int64_t keepFrom, int64_t keepTo,
                          const QByteArray &tail)
{
    // Write beside the real file when path is a symbolic link, so the link stays a link.
    const QFileInfo info(path);
    const QString target = info.isSymLink() ? info.canonicalFilePath() : path;
    if (target.isEmpty())
        return errnoFailure(path, ENOENT);
    // Stale copies of this target go first; a locked one stays.
    removeLeftoverCopies(target);

    FileReader source;
    if (Result r = source.open(target); !r)
        return r;
    ExclusiveCopy copy(target);
    if (!copy.isOpen())
        return copy.error();
    copy.takeAttributesOf(target);
    if (Result r = copy.write(head.constData(), head.size()); !r)
        return r;
    const int64_t end = keepTo < 0 ? source.size() : std::min(keepTo, source.size());
    for (int64_t pos = std::max<int64_t>(0, keepFrom); pos < end;) {
        // An empty chunk before end ends the save with a read error; ExclusiveCopy's destructor
        // then removes the copy.
        const QByteArray chunk = source.readAt(pos, std::min(kCopyChunk, end - pos));
        if (chunk.isEmpty())
            return Result::failure(
                ErrorCode::IoError,
                target + say(QStringLiteral(": 読み込みエラーが起きました"), QStringLiteral(": read error")));
        if (Result r = copy.write(chunk.constData(), chunk.size()); !r)
            return r;
        pos += chunk.size();
    }
    if (Result r = copy.write(tail.constData(), tail.size()); !r)
        return r;
    // The source is closed before the copy is renamed over it.
    source.close();
    return copy.commit(target);
}

namespace {

// Both ends written in place through one descriptor; what a failure leaves
// half done is put back.
Result writeEndsInPlace(int fd, const QString &path, int64_t size, const FileEnd &head, const FileEnd &tail,
                        Durability durability)
{
    // Example: size 1000, tail.oldLength 128 and a new tail of 200 bytes give tailAt 872 and
    // newSize 1072; an unchanged tail keeps the size.
    const int64_t tailAt = size - tail.oldLength;
    const int64_t newSize = tailAt + (tail.change ? tail.bytes.size() : tail.oldLength);
    QByteArray oldTail;
    // The old tail is kept so putTailBack can restore it.
    if (tail.change) {
        oldTail = QByteArray(tail.oldLength, Qt::Uninitialized);
        if (!preadAllFd(fd, oldTail.data(), oldTail.size(), tailAt))
            return errnoFailure(path, errno ? errno : EIO);
    }
    const auto writeTail = [&]() -> Result {
        if (!pwriteAllFd(fd, tail.bytes.constData(), tail.bytes.size(), tailAt))
            return writeFailure(path, errno);
        // A smaller tail leaves stale bytes past newSize, which the truncation cuts off.
        if (newSize < size && ::ftruncate(fd, newSize) != 0)
            return writeFailure(path, errno);
        return Result::success();
    };
    // Writes the old tail back and truncates to the original size, removing what a grown tail
    // added.
    const auto putTailBack = [&] {
        [[maybe_unused]] const bool ok = pwriteAllFd(fd, oldTail.constData(), oldTail.size(), tailAt);
        [[maybe_unused]] const int cut = ::ftruncate(fd, size);
    };
    // An end that grows the file can fail for want of space: it goes first.
    const bool grows = tail.change && newSize > size;
    if (grows) {
        if (Result r = writeTail(); !r) {
            putTailBack();
            return r;
        }
    }
    QByteArray oldHead;
    // Only a head of unchanged length reaches this point, so writing it over offset 0 moves
    // nothing else.
    if (head.change) {
        oldHead = QByteArray(head.oldLength, Qt::Uninitialized);
        if (!preadAllFd(fd, oldHead.data(), oldHead.size(), 0) || !pwriteAllFd(fd, head.bytes.constData(), head.bytes.size(), 0)) {
            const Result r = writeFailure(path, errno ? errno : EIO);
            [[maybe_unused]] const bool back = oldHead.size() == head.oldLength
                && pwriteAllFd(fd, oldHead.constData(), oldHead.size(), 0);
            // A head failure also undoes a tail that was already grown.
            if (grows)
                putTailBack();
            return r;
        }
    }
    // A tail that keeps or shrinks the size goes last, after the head.
    if (tail.change && !grows) {
        if (Result r = writeTail(); !r) {
            putTailBack();
            if (head.change)
                [[maybe_unused]] const bool back = pwriteAllFd(fd, oldHead.constData(), oldHead.size(), 0);
            return r;
        }
    }
    // With Durability::Now the bytes are on the device before success is reported.
    if (durability == Durability::Now && ::fsync(fd) != 0)
        return writeFailure(path, errno);
    return Result::success();
}

} // namespace

Result openForRewrite(const QString &path, const struct stat &st, int &fd)
{
    const QByteArray name = native(path);
    fd = ::open(name.constData(), O_RDWR | O_CLOEXEC);
    if (fd >= 0)
        return Result::success();
    const int e = errno;
    if (e != EACCES && e != EPERM)
        return writeFailure(path, e);
    // Only the owner may change the mode, so another user's read-only file is refused.
    if (st.st_uid != ::geteuid())
        return Result::failure(ErrorCode::ReadOnly,
                               path
                                   + say(QStringLiteral(": 読み取り専用の、ほかのユーザーのファイルです"),
                                         QStringLiteral(": the file is read-only and belongs to another user")));
    // The owner's write bit for the open alone; the descriptor keeps the right to write.
    if (::chmod(name.constData(), (st.st_mode & 07777) | S_IWUSR) != 0)
        return writeFailure(path, errno);
    fd = ::open(name.constData(), O_RDWR | O_CLOEXEC);
    // The open's errno is kept before chmod restores the old mode and may change it.
    const int openError = errno;
    ::chmod(name.constData(), st.st_mode & 07777);
    return fd >= 0 ? Result::success() : writeFailure(path, openError);
}

// One syncfs per device: paths on a device already synced, or that cannot be stat'ed or opened,
// are skipped, and errors are ignored.
void syncFileSystems(const QStringList &paths)
{
    QList<dev_t> done;
    for (const QString &path : paths) {
        struct stat st;
        const QByteArray name = native(path);
        if (::stat(name.constData(), &st) != 0 || done.contains(st.st_dev))
            continue;
        done.append(st.st_dev);
        const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            continue;
        ::syncfs(fd);
        ::close(fd);
    }
}

Result rewriteFileEnds(const QString &path, const FileEnd &head, const FileEnd &tail, int64_t expectedSize,
                       Durability durability)
{
    // Nothing to write: only checks that the file exists and, when expectedSize >= 0, still has
    // that size.
    if (!head.change && !tail.change) {
        const FileStat st = statFile(path);
        if (!st.exists)
            return errnoFailure(path, st.error);
        return expectedSize >= 0 && st.size != expectedSize ? changedSinceRead(path) : Result::success();
    }
    // A head that changes length shifts every later byte, which writeEndsInPlace cannot do.
    if (head.change && head.bytes.size() != head.oldLength) {
        // Everything after the start moves: through a copy of the old bytes, in place.
        RewriteGroup group;
        if (Result r = group.add(path, head, tail, expectedSize); !r)
            return r;
        return group.flush().value(0);
    }
    struct stat st;
    if (Result r = checkRewrite(path, head, tail, expectedSize, st); !r)
        return r;
    int fd = -1;
    if (Result r = openForRewrite(path, st, fd); !r)
        return r;
    Result r = writeEndsInPlace(fd, path, st.st_size, head, tail, durability);
    // Access time goes back to its value before the save; modification time becomes now.
    if (r) {
        // Reading the tags before the save must not show as a visit of the file.
        const struct timespec times[2] = {st.st_atim, {0, UTIME_NOW}};
        ::futimens(fd, times);
    }
    ::close(fd);
    return r;
}

Result checkRewrite(const QString &path, const FileEnd &head, const FileEnd &tail, int64_t expectedSize,
                    struct stat &st)
{
    if (::stat(native(path).constData(), &st) != 0)
        return errnoFailure(path, errno);
    if (!S_ISREG(st.st_mode))
        return Result::failure(
            ErrorCode::Unsupported,
            path + say(QStringLiteral(": 通常のファイルではありません"), QStringLiteral(": not a regular file")));
    if (expectedSize >= 0 && st.st_size != expectedSize)
        return changedSinceRead(path);
    // Lengths must be non-negative and fit in the file together: 60 + 50 on a 100-byte file fails.
    if (head.oldLength < 0 || tail.oldLength < 0 || head.oldLength + tail.oldLength > st.st_size)
        return Result::failure(ErrorCode::BadData,
                               path
                                   + say(QStringLiteral(": タグがファイルより長くなっています"),
                                         QStringLiteral(": the tags are longer than the file")));
    return Result::success();
}

Result changedSinceRead(const QString &path)
{
    return Result::failure(ErrorCode::Failed,
                           path
                               + say(QStringLiteral(": タグを読んだ後でファイルが変更されたため、書き込みませんでした"),
                                     QStringLiteral(": the file changed since its tags were read; nothing written")));
}

Result writeFileAtomically(const QString &path, const QByteArray &bytes)
{
    makeProgramFolderFor(path);
    ExclusiveCopy copy(path);
    if (!copy.isOpen())
        return copy.error();
    struct stat st;
    // An existing file keeps its owner and mode; a new one gets 0666 less the umask.
    if (::stat(native(path).constData(), &st) == 0)
        copy.takeAttributesOf(path);
    else
        copy.takeCreationMode();
    if (Result r = copy.write(bytes.constData(), bytes.size()); !r)
        return r;
    return copy.commit(path);
}

bool isRewriteCopyName(QStringView name)
{
    const qsizetype mark = name.lastIndexOf(kCopyMark);
    // Needs a leading dot, at least one character between it and the mark, and exactly six after
    // it: ".a.vireo-save-ab12cd" has mark 2 and size 2 + 12 + 6 = 20.
    return name.startsWith(u'.') && mark > 1 && name.size() == mark + kCopyMark.size() + 6;
}

bool removeLeftoverCopy(const QString &copyPath)
{
    if (!isRewriteCopyName(QFileInfo(copyPath).fileName()))
        return false;
    const QByteArray name = native(copyPath);
    // O_NOFOLLOW keeps a symbolic link under such a name from being opened and followed.
    const int fd = ::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    // A save in progress holds the lock on its copy.
    const bool stale = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    // Unlinks only when the lock was free, so a running save keeps its copy.
    const bool removed = stale && ::unlink(name.constData()) == 0;
    ::close(fd);
    return removed;
}

int removeLeftoverCopies(const QString &path)
{
    const QFileInfo info(path);
    const QDir folder(info.path());
    const QString prefix = QStringLiteral(".") + info.fileName() + kCopyMark;
    int removed = 0;
    // Hidden files must be listed since copies begin with a dot; only this file's copies with six
    // characters after the mark are tried.
    for (const QString &n : folder.entryList(QDir::Files | QDir::Hidden | QDir::System))
        if (n.size() == prefix.size() + 6 && n.startsWith(prefix))
            removed += removeLeftoverCopy(folder.filePath(n)) ? 1 : 0;
    return removed;
}

} // namespace vireo

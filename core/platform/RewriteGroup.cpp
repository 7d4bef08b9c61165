#include "core/platform/RewriteGroup.h"

#include "core/platform/FdTransfer.h"
#include "core/platform/FileAccess.h"
#include "core/platform/OwnWrites.h"
#include "core/platform/Paths.h"
#include "core/platform/Wording.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QUrl>

#define XXH_INLINE_ALL
#include <xxhash.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vireo {
namespace {

// A record: a first line, then, once the old bytes of the group are on the
// device, one line a file: "R offset size hash mode dev inode path", where
// offset and size place its old bytes in the record's ".old" file. From
// then on the files may be written.
const QByteArray kRecordMagic = "vireo-rewrite\t2\n";
const QString kRecordPrefix = QStringLiteral("rec-");
const QString kOldBytes = QStringLiteral(".old");
// Up to this many files are synced one by one; more, by file system.
constexpr size_t kSyncEachUpTo = 2;
constexpr int64_t kChunk = 1 << 20;

QByteArray native(const QString &path)
{
    return QFile::encodeName(path);
}
QByteArray encodePath(const QString &path)
{
    return QUrl::toPercentEncoding(path);
}
QString decodePath(const QByteArray &text)
{
    return QUrl::fromPercentEncoding(text);
}

QByteArray hexOf(XXH64_hash_t h)
{
    return QByteArray::number(qulonglong(h), 16);
}

bool syncFolder(const QString &folder)
{
    const int fd = ::open(native(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0 || errno == EINVAL; // some file systems cannot sync folders
    ::close(fd);
    return ok;
}

// The written bytes of these files on their devices: one file at a time when
// there are few, else one sync of each file system they lie on.
bool syncAll(const std::vector<int> &fds)
{
    bool ok = true;
    if (fds.size() <= kSyncEachUpTo) {
        for (int fd : fds)
            ok = ::fsync(fd) == 0 && ok;
        return ok;
    }
    QSet<dev_t> done;
    for (int fd : fds) {
        struct stat st;
        if (::fstat(fd, &st) != 0) {
            ok = false;
            continue;
        }
        if (done.contains(st.st_dev))
            continue;
        done.insert(st.st_dev);
        ok = ::syncfs(fd) == 0 && ok;
    }
    return ok;
}

// Copies length bytes from one file to another while hashing them; false
// with errno set on failure.
bool copyHashing(int from, int64_t fromAt, int to, int64_t toAt, int64_t length, XXH64_hash_t &hash)
{
    XXH64_state_t state;
    XXH64_reset(&state, 0);
    QByteArray buffer(std::min(std::max<int64_t>(length, 1), kChunk), Qt::Uninitialized);
    for (int64_t done = 0; done < length;) {
        const int64_t n = std::min<int64_t>(length - done, buffer.size());
        if (!preadAllFd(from, buffer.data(), n, fromAt + done)) {
            if (errno == ENOSPC)
                errno = EIO; // the source ended early
            return false;
        }
        XXH64_update(&state, buffer.constData(), size_t(n));
        if (to >= 0 && !pwriteAllFd(to, buffer.constData(), n, toAt + done))
            return false;
        done += n;
    }
    hash = XXH64_digest(&state);
    return true;
}

} // namespace

struct RewriteGroup::Entry {
    QString path;
    int fd = -1;
    struct stat st {};
    int64_t offset = 0; // of its old bytes in the group's ".old" file
    QByteArray hash;
    FileEnd head, tail;
    bool keep = false; // it could not be put back: the record stays for the next start
    ~Entry()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

QString rewriteRecordFolder()
{
    return programFolder() + QStringLiteral("saving/");
}

RewriteGroup::RewriteGroup(QString recordFolder)
    : m_folder(recordFolder.isEmpty() ? rewriteRecordFolder() : includeTrailingSlash(recordFolder))
{}

RewriteGroup::~RewriteGroup()
{
    m_entries.clear();
    closeRecord(true);
}

Result RewriteGroup::openRecord()
{
    if (m_record >= 0)
        return Result::success();
    QDir().mkpath(m_folder);
    for (int attempt = 0; attempt < 8; ++attempt) {
        QByteArray name = native(m_folder + kRecordPrefix + QStringLiteral("XXXXXX"));
        const int fd = ::mkostemp(name.data(), O_CLOEXEC);
        if (fd < 0) {
            const Result r = writeFailure(m_folder, errno);
            return Result::failure(r.code(),
                                   r.message()
                                       + say(QStringLiteral("（保存の記録をここに置きます）"),
                                             QStringLiteral(" (a save keeps its record there)")));
        }
        // A recovery that met the new record before it was locked took it
        // away as empty: then another one is made.
        struct stat st;
        if (::flock(fd, LOCK_EX) != 0 || ::fstat(fd, &st) != 0 || st.st_nlink == 0) {
            ::close(fd);
            continue;
        }
        const QString path = QFile::decodeName(name);
        const int data = ::open(native(path + kOldBytes).constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (data < 0 || !writeAllFd(fd, kRecordMagic.constData(), kRecordMagic.size())) {
            const Result r = writeFailure(path, errno);
            if (data >= 0) {
                ::unlink(native(path + kOldBytes).constData());
                ::close(data);
            }
            ::unlink(name.constData());
            ::close(fd);
            return r;
        }
        m_record = fd;
        m_data = data;
        m_recordPath = path;
        return Result::success();
    }
    return Result::failure(ErrorCode::Failed,
                           m_folder
                               + say(QStringLiteral(": 保存の記録を作れません"),
                                     QStringLiteral(": the record of the save could not be made")));
}

void RewriteGroup::closeRecord(bool remove)
{
    if (m_record < 0)
        return;
    // Gone from the folder before the lock goes, so no recovery reads it half done.
    if (remove) {
        ::unlink(native(m_recordPath + kOldBytes).constData());
        ::unlink(native(m_recordPath).constData());
    }
    ::close(m_data);
    ::close(m_record);
    m_data = -1;
    m_record = -1;
    m_recordPath.clear();
}

Result RewriteGroup::add(const QString &path, const FileEnd &head, const FileEnd &tail, int64_t expectedSize)
{
    auto e = std::make_unique<Entry>();
    e->path = path;
    if (Result r = checkRewrite(path, head, tail, expectedSize, e->st); !r)
        return r;
    if (Result r = openForRewrite(path, e->st, e->fd); !r)
        return r;
    // Copies an earlier save through a copy left beside the file go with this one.
    const QFileInfo info(path);
    removeLeftoverCopies(info.isSymLink() ? info.canonicalFilePath() : path);
    if (Result r = openRecord(); !r)
        return r;
    e->offset = m_copied;
    XXH64_hash_t hash = 0;
    if (!copyHashing(e->fd, 0, m_data, e->offset, e->st.st_size, hash)) {
        const int err = errno;
        [[maybe_unused]] const int cut = ::ftruncate(m_data, m_copied);
        const Result r = writeFailure(m_recordPath + kOldBytes, err);
        return Result::failure(r.code(),
                               path
                                   + say(QStringLiteral(": 元のバイトを残せません: "),
                                         QStringLiteral(": its old bytes could not be kept: "))
                                   + r.message());
    }
    e->hash = hexOf(hash);
    e->head = head;
    e->tail = tail;
    m_copied += e->st.st_size;
    m_entries.push_back(std::move(e));
    return Result::success();
}

namespace {

// The new content: the new start, the old bytes between the ends (read from
// the kept copy, so their move cannot overwrite bytes still to be moved),
// the new end. A file that grows has its room reserved first, so that a full
// disk fails before anything is written.
Result rewriteFromOldBytes(int fd, int data, int64_t at, const QString &path, int64_t size, const FileEnd &head,
                           const FileEnd &tail)
{
    const QByteArray none;
    const QByteArray &start = head.change ? head.bytes : none;
    const QByteArray &end = tail.change ? tail.bytes : none;
    const int64_t keepFrom = head.change ? head.oldLength : 0;
    const int64_t keepTo = tail.change ? size - tail.oldLength : size;
    const int64_t moved = keepTo - keepFrom;
    const int64_t newSize = start.size() + moved + end.size();
    if (newSize > size && ::fallocate(fd, FALLOC_FL_KEEP_SIZE, size, newSize - size) != 0 && errno != EOPNOTSUPP
        && errno != ENOSYS) {
        const Result r = writeFailure(path, errno);
        [[maybe_unused]] const int cut = ::ftruncate(fd, size); // frees what was reserved
        return r;
    }
    if (!pwriteAllFd(fd, start.constData(), start.size(), 0)
        || !copyRangeFd(data, at + keepFrom, fd, start.size(), moved)
        || !pwriteAllFd(fd, end.constData(), end.size(), start.size() + moved)
        || (newSize < size && ::ftruncate(fd, newSize) != 0))
        return writeFailure(path, errno);
    return Result::success();
}

bool putBack(int fd, int data, int64_t at, int64_t size)
{
    return copyRangeFd(data, at, fd, 0, size) && ::ftruncate(fd, size) == 0 && ::fsync(fd) == 0;
}

} // namespace

QList<Result> RewriteGroup::flush()
{
    QList<Result> results;
    if (m_entries.empty()) {
        closeRecord(true);
        return results;
    }
    // 1. The old bytes on the device, and the record's name and theirs in the folder.
    // 2. The record names each file with them; from here on a file may be half written.
    QByteArray lines;
    for (const auto &e : m_entries)
        lines += "R\t" + QByteArray::number(qint64(e->offset)) + '\t' + QByteArray::number(qint64(e->st.st_size)) + '\t'
            + e->hash + '\t' + QByteArray::number(e->st.st_mode & 07777, 8) + '\t'
            + QByteArray::number(qulonglong(e->st.st_dev)) + '\t' + QByteArray::number(qulonglong(e->st.st_ino)) + '\t'
            + encodePath(e->path) + '\n';
    if (::fdatasync(m_data) != 0 || !syncFolder(m_folder) || !writeAllFd(m_record, lines.constData(), lines.size())
        || ::fdatasync(m_record) != 0) {
        const int err = errno ? errno : EIO;
        for (const auto &e : m_entries)
            results.append(writeFailure(e->path, err));
        m_entries.clear();
        m_copied = 0;
        closeRecord(true);
        return results;
    }
    // 3. Each file from its old bytes; a failure puts it back.
    for (auto &e : m_entries) {
        OwnWrites::begin(e->path);
        Result r = rewriteFromOldBytes(e->fd, m_data, e->offset, e->path, e->st.st_size, e->head, e->tail);
        if (!r && !putBack(e->fd, m_data, e->offset, e->st.st_size)) {
            e->keep = true;
            r = Result::failure(r.code(),
                                r.message()
                                    + say(QStringLiteral("。次の起動で元に戻します"),
                                          QStringLiteral("; it is put back as it was at the next start")));
        }
        // Reading the file before the save must not show as a visit of it.
        const struct timespec times[2] = {e->st.st_atim, {0, UTIME_NOW}};
        ::futimens(e->fd, times);
        OwnWrites::end(e->path);
        results.append(r);
    }
    // 4. The files on the device; only then may their old bytes go.
    std::vector<int> files;
    for (const auto &e : m_entries)
        files.push_back(e->fd);
    if (!syncAll(files)) {
        const int err = errno ? errno : EIO;
        for (qsizetype i = 0; i < results.size(); ++i) {
            m_entries[size_t(i)]->keep = true;
            if (results[i])
                results[i] = writeFailure(m_entries[size_t(i)]->path, err);
        }
    }
    // 5. The record and the old bytes go.
    const bool kept = std::any_of(m_entries.cbegin(), m_entries.cend(), [](const auto &e) { return e->keep; });
    m_entries.clear();
    m_copied = 0;
    closeRecord(!kept);
    return results;
}

namespace {

struct RecordedFile {
    int64_t offset = 0, size = 0;
    QByteArray hash;
    int mode = -1;
    dev_t dev = 0;
    ino_t ino = 0;
    QString path;
};

QList<RecordedFile> parseRecord(const QByteArray &text)
{
    QList<RecordedFile> out;
    for (const QByteArray &line : text.split('\n')) {
        const QList<QByteArray> c = line.split('\t');
        if (c.size() != 8 || c[0] != "R")
            continue; // the first line, or one cut short by the kill
        bool ok = false;
        RecordedFile f;
        f.offset = c[1].toLongLong();
        f.size = c[2].toLongLong();
        f.hash = c[3];
        f.mode = c[4].toInt(&ok, 8);
        if (!ok)
            f.mode = -1;
        f.dev = dev_t(c[5].toULongLong());
        f.ino = ino_t(c[6].toULongLong());
        f.path = decodePath(c[7]);
        out.append(f);
    }
    return out;
}

// A name beside path that no file has, for old bytes that cannot go back.
QString freeNameBeside(const QString &path)
{
    for (int n = 0;; ++n) {
        const QString name = path + QStringLiteral(".vireo-old") + (n ? QString::number(n) : QString());
        if (!QFileInfo::exists(name))
            return name;
    }
}

// Puts one file back from its old bytes; false (with the problem said) when
// it cannot.
bool restore(const RecordedFile &f, int data, RewriteRecovery &out)
{
    XXH64_hash_t hash = 0;
    if (!copyHashing(data, f.offset, -1, 0, f.size, hash) || hexOf(hash) != f.hash) {
        out.problems.append(
            f.path
            + say(
                QStringLiteral(": 中断された保存の前に残したバイトが壊れているため、ファイルはそのままにします"),
                QStringLiteral(": the bytes kept before an interrupted save are damaged; the file is left as it is")));
        return true; // nothing better can be done
    }
    const QByteArray name = native(f.path);
    struct stat st;
    const bool exists = ::stat(name.constData(), &st) == 0;
    if (exists && (st.st_dev != f.dev || st.st_ino != f.ino)) {
        // Another file took the name: the old bytes go beside it.
        const QString beside = freeNameBeside(f.path);
        const int fd = ::open(native(beside).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        const bool ok = fd >= 0 && copyRangeFd(data, f.offset, fd, 0, f.size) && ::fsync(fd) == 0;
        if (fd >= 0)
            ::close(fd);
        if (!ok)
            return false;
        out.problems.append(f.path
                            + QStringLiteral(": another file took its name after an interrupted save; "
                                             "its bytes from before the save are in ")
                            + beside);
        return true;
    }
    int fd = -1;
    Result opened;
    if (exists) {
        opened = openForRewrite(f.path, st, fd);
    } else {
        fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, f.mode >= 0 ? mode_t(f.mode) : 0644);
        if (fd < 0)
            opened = errnoFailure(f.path, errno);
    }
    const bool ok = opened && putBack(fd, data, f.offset, f.size);
    const int err = errno;
    if (fd >= 0)
        ::close(fd);
    if (!ok) {
        out.problems.append(
            (opened ? writeFailure(f.path, err) : opened).message()
            + say(QStringLiteral("。次の起動で元に戻します"), QStringLiteral("; it is put back at the next start")));
        return false;
    }
    out.restored.append(f.path);
    return true;
}

} // namespace

RewriteRecovery recoverInterruptedRewrites(const QString &recordFolder)
{
    RewriteRecovery out;
    const QString folder = recordFolder.isEmpty() ? rewriteRecordFolder() : includeTrailingSlash(recordFolder);
    const QDir dir(folder);
    if (!dir.exists())
        return out;
    for (const QString &name : dir.entryList({kRecordPrefix + u'*'}, QDir::Files, QDir::Name)) {
        if (name.endsWith(kOldBytes))
            continue;
        const QByteArray path = native(folder + name);
        const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            continue;
        // A run that is still going holds the lock of its record.
        struct stat st;
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || ::fstat(fd, &st) != 0 || st.st_nlink == 0) {
            ::close(fd);
            continue;
        }
        QByteArray text(st.st_size, Qt::Uninitialized);
        if (!preadAllFd(fd, text.data(), text.size(), 0))
            text.clear();
        const QByteArray oldBytes = path + native(kOldBytes);
        const int data = ::open(oldBytes.constData(), O_RDONLY | O_CLOEXEC);
        bool keep = false;
        for (const RecordedFile &f : parseRecord(text)) {
            if (data < 0)
                out.problems.append(f.path
                                    + QStringLiteral(": the bytes kept before an interrupted save are missing; "
                                                     "the file is left as it is"));
            else if (!restore(f, data, out))
                keep = true;
        }
        if (data >= 0)
            ::close(data);
        if (!keep) {
            ::unlink(oldBytes.constData());
            ::unlink(path.constData());
        }
        ::close(fd);
    }
    return out;
}

} // namespace vireo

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
// device, one line a file. A file whose audio moves is kept whole: "R offset
// size hash mode dev inode path", where offset and size place its old bytes
// in the record's ".old" file. A file whose audio stays where it is keeps
// only the ends that change: "E offset size newSize headLength tailLength
// hash dev inode path", its first headLength and last tailLength bytes of
// before, one after the other from offset; size is its length before the
// save, newSize after it. From then on the files may be written.
const QByteArray kRecordMagic = "vireo-rewrite\t3\n";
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

// Copies length bytes from one file to another (to < 0: only reads them)
// while hashing them into state; false with errno set on failure.
bool copyHashing(int from, int64_t fromAt, int to, int64_t toAt, int64_t length, XXH64_state_t &state)
{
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
    return true;
}

// The hash of stored old bytes: the ends kept, one after the other.
bool hashOf(int data, int64_t at, int64_t length, XXH64_hash_t &hash)
{
    XXH64_state_t state;
    XXH64_reset(&state, 0);
    if (!copyHashing(data, at, -1, 0, length, state))
        return false;
    hash = XXH64_digest(&state);
    return true;
}

} // namespace

struct RewriteGroup::Entry {
    QString path;
    int fd = -1;
    struct stat st {};
    int64_t offset = 0; // of its old bytes in the group's ".old" file
    // The old bytes kept: the whole file when its audio moves, else only
    // its first headKept and last tailKept bytes.
    bool whole = false;
    int64_t headKept = 0, tailKept = 0;
    QByteArray hash;
    FileEnd head, tail;
    int64_t keptBytes() const { return whole ? int64_t(st.st_size) : headKept + tailKept; }
    int64_t newSize() const
    {
        const int64_t size = st.st_size;
        return size + (head.change ? head.bytes.size() - head.oldLength : 0)
            + (tail.change ? tail.bytes.size() - tail.oldLength : 0);
    }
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
    e->whole = head.change && head.bytes.size() != head.oldLength;
    if (e->whole) {
        // Copies an earlier save through a copy left beside the file go with this one.
        const QFileInfo info(path);
        removeLeftoverCopies(info.isSymLink() ? info.canonicalFilePath() : path);
    } else {
        e->headKept = head.change ? head.oldLength : 0;
        e->tailKept = tail.change ? tail.oldLength : 0;
    }
    if (Result r = openRecord(); !r)
        return r;
    e->offset = m_copied;
    const int64_t size = e->st.st_size;
    XXH64_state_t state;
    XXH64_reset(&state, 0);
    const bool copied = e->whole ? copyHashing(e->fd, 0, m_data, e->offset, size, state)
                                 : copyHashing(e->fd, 0, m_data, e->offset, e->headKept, state)
            && copyHashing(e->fd, size - e->tailKept, m_data, e->offset + e->headKept, e->tailKept, state);
    if (!copied) {
        const int err = errno;
        [[maybe_unused]] const int cut = ::ftruncate(m_data, m_copied);
        const Result r = writeFailure(m_recordPath + kOldBytes, err);
        return Result::failure(r.code(),
                               path
                                   + say(QStringLiteral(": 元のバイトを残せません: "),
                                         QStringLiteral(": its old bytes could not be kept: "))
                                   + r.message());
    }
    e->hash = hexOf(XXH64_digest(&state));
    e->head = head;
    e->tail = tail;
    m_copied += e->keptBytes();
    m_held += (head.change ? head.bytes.size() : 0) + (tail.change ? tail.bytes.size() : 0);
    // Opened again when the group is written: a large group holds no descriptors meanwhile.
    ::close(e->fd);
    e->fd = -1;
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

// The ends of a file whose audio stays where it is, written where they lie:
// an end that grows the file first, so that a full disk fails before
// anything is written.
Result rewriteEnds(int fd, const QString &path, int64_t size, const FileEnd &head, const FileEnd &tail)
{
    const int64_t tailAt = size - (tail.change ? tail.oldLength : 0);
    const int64_t newSize = tail.change ? tailAt + tail.bytes.size() : size;
    const auto writeTail = [&] {
        return pwriteAllFd(fd, tail.bytes.constData(), tail.bytes.size(), tailAt)
            && (newSize >= size || ::ftruncate(fd, newSize) == 0);
    };
    const bool grows = newSize > size;
    if ((grows && !writeTail()) || (head.change && !pwriteAllFd(fd, head.bytes.constData(), head.bytes.size(), 0))
        || (tail.change && !grows && !writeTail()))
        return writeFailure(path, errno);
    return Result::success();
}

bool putBack(int fd, int data, int64_t at, int64_t size)
{
    return copyRangeFd(data, at, fd, 0, size) && ::ftruncate(fd, size) == 0 && ::fsync(fd) == 0;
}

// The same for a file of which only its ends were kept (size: its length before).
bool putBackEnds(int fd, int data, int64_t at, int64_t size, int64_t headKept, int64_t tailKept)
{
    return copyRangeFd(data, at, fd, 0, headKept) && copyRangeFd(data, at + headKept, fd, size - tailKept, tailKept)
        && ::ftruncate(fd, size) == 0 && ::fsync(fd) == 0;
}

} // namespace

namespace {

// A file added to a group, opened again to be written: still the file (and
// the length) its old bytes were taken from.
Result reopen(const QString &path, const struct stat &was, int &fd)
{
    struct stat st;
    if (::stat(native(path).constData(), &st) != 0)
        return errnoFailure(path, errno);
    if (st.st_dev != was.st_dev || st.st_ino != was.st_ino || st.st_size != was.st_size)
        return changedSinceRead(path);
    if (Result r = openForRewrite(path, st, fd); !r)
        return r;
    if (::fstat(fd, &st) != 0 || st.st_dev != was.st_dev || st.st_ino != was.st_ino || st.st_size != was.st_size) {
        ::close(fd);
        fd = -1;
        return changedSinceRead(path);
    }
    return Result::success();
}

} // namespace

QList<Result> RewriteGroup::flush()
{
    QList<Result> results;
    if (m_entries.empty()) {
        closeRecord(true);
        return results;
    }
    const auto done = [&](bool removeRecord) {
        m_entries.clear();
        m_copied = 0;
        m_held = 0;
        closeRecord(removeRecord);
        return results;
    };
    // 0. Each file opened again; one that changed since it was added is left out.
    for (const auto &e : m_entries)
        results.append(reopen(e->path, e->st, e->fd));
    // 1. The old bytes on the device, and the record's name and theirs in the folder.
    // 2. The record names each file with them; from here on a file may be half written.
    QByteArray lines;
    for (const auto &e : m_entries) {
        if (e->fd < 0)
            continue;
        const QByteArray file = QByteArray::number(qulonglong(e->st.st_dev)) + '\t'
            + QByteArray::number(qulonglong(e->st.st_ino)) + '\t' + encodePath(e->path) + '\n';
        if (e->whole)
            lines += "R\t" + QByteArray::number(qint64(e->offset)) + '\t' + QByteArray::number(qint64(e->st.st_size))
                + '\t' + e->hash + '\t' + QByteArray::number(e->st.st_mode & 07777, 8) + '\t' + file;
        else
            lines += "E\t" + QByteArray::number(qint64(e->offset)) + '\t' + QByteArray::number(qint64(e->st.st_size))
                + '\t' + QByteArray::number(qint64(e->newSize())) + '\t' + QByteArray::number(qint64(e->headKept))
                + '\t' + QByteArray::number(qint64(e->tailKept)) + '\t' + e->hash + '\t' + file;
    }
    if (lines.isEmpty())
        return done(true);
    if (::fdatasync(m_data) != 0 || !syncFolder(m_folder) || !writeAllFd(m_record, lines.constData(), lines.size())
        || ::fdatasync(m_record) != 0) {
        const int err = errno ? errno : EIO;
        for (qsizetype i = 0; i < results.size(); ++i)
            if (results[i])
                results[i] = writeFailure(m_entries[size_t(i)]->path, err);
        return done(true);
    }
    // 3. Each file written; a failure puts it back. Few files are synced
    // one by one, more by file system: then only one descriptor of each
    // stays open for it.
    const bool syncEach = m_entries.size() <= kSyncEachUpTo;
    std::vector<int> toSync;
    QSet<dev_t> devices;
    for (qsizetype i = 0; i < results.size(); ++i) {
        Entry &e = *m_entries[size_t(i)];
        if (e.fd < 0)
            continue;
        OwnWrites::begin(e.path);
        Result r = e.whole ? rewriteFromOldBytes(e.fd, m_data, e.offset, e.path, e.st.st_size, e.head, e.tail)
                           : rewriteEnds(e.fd, e.path, e.st.st_size, e.head, e.tail);
        if (!r
            && !(e.whole ? putBack(e.fd, m_data, e.offset, e.st.st_size)
                         : putBackEnds(e.fd, m_data, e.offset, e.st.st_size, e.headKept, e.tailKept))) {
            e.keep = true;
            r = Result::failure(r.code(),
                                r.message()
                                    + say(QStringLiteral("。次の起動で元に戻します"),
                                          QStringLiteral("; it is put back as it was at the next start")));
        }
        // Reading the file before the save must not show as a visit of it.
        const struct timespec times[2] = {e.st.st_atim, {0, UTIME_NOW}};
        ::futimens(e.fd, times);
        OwnWrites::end(e.path);
        results[i] = r;
        if (syncEach || !devices.contains(e.st.st_dev)) {
            devices.insert(e.st.st_dev);
            toSync.push_back(e.fd);
            e.fd = -1; // closed below
        } else {
            ::close(e.fd);
            e.fd = -1;
        }
    }
    // 4. The files on the device; only then may their old bytes go.
    bool synced = true;
    for (int fd : toSync) {
        synced = (syncEach ? ::fsync(fd) == 0 : ::syncfs(fd) == 0) && synced;
        ::close(fd);
    }
    if (!synced) {
        const int err = errno ? errno : EIO;
        for (qsizetype i = 0; i < results.size(); ++i) {
            m_entries[size_t(i)]->keep = true;
            if (results[i])
                results[i] = writeFailure(m_entries[size_t(i)]->path, err);
        }
    }
    // 5. The record and the old bytes go.
    const bool kept = std::any_of(m_entries.cbegin(), m_entries.cend(), [](const auto &e) { return e->keep; });
    return done(!kept);
}

namespace {

struct RecordedFile {
    bool whole = true;
    int64_t offset = 0, size = 0;
    int64_t newSize = 0, headKept = 0, tailKept = 0; // of a file whose ends alone were kept
    QByteArray hash;
    int mode = -1;
    dev_t dev = 0;
    ino_t ino = 0;
    QString path;
    int64_t keptBytes() const { return whole ? size : headKept + tailKept; }
};

QList<RecordedFile> parseRecord(const QByteArray &text)
{
    QList<RecordedFile> out;
    for (const QByteArray &line : text.split('\n')) {
        const QList<QByteArray> c = line.split('\t');
        RecordedFile f;
        if (c.size() == 8 && c[0] == "R") {
            bool ok = false;
            f.offset = c[1].toLongLong();
            f.size = c[2].toLongLong();
            f.hash = c[3];
            f.mode = c[4].toInt(&ok, 8);
            if (!ok)
                f.mode = -1;
        } else if (c.size() == 10 && c[0] == "E") {
            f.whole = false;
            f.offset = c[1].toLongLong();
            f.size = c[2].toLongLong();
            f.newSize = c[3].toLongLong();
            f.headKept = c[4].toLongLong();
            f.tailKept = c[5].toLongLong();
            f.hash = c[6];
            if (f.headKept < 0 || f.tailKept < 0 || f.headKept + f.tailKept > f.size)
                continue;
        } else {
            continue; // the first line, or one cut short by the kill
        }
        f.dev = dev_t(c[c.size() - 3].toULongLong());
        f.ino = ino_t(c[c.size() - 2].toULongLong());
        f.path = decodePath(c.last());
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

// Closes the file a put-back wrote and says how it went; false when the
// file is still to be put back at the next start.
bool closeAfterPutBack(const QString &path, int fd, const Result &opened, bool ok, int err, RewriteRecovery &out)
{
    if (fd >= 0)
        ::close(fd);
    if (!ok) {
        out.problems.append(
            (opened ? writeFailure(path, err) : opened).message()
            + say(QStringLiteral("。次の起動で元に戻します"), QStringLiteral("; it is put back at the next start")));
        return false;
    }
    out.restored.append(path);
    return true;
}

// Puts back the ends of a file of which only they were kept, when the file
// is still the one the save wrote (st: its stat; null: it is gone) and no
// other program changed its length since; false when it cannot be written.
bool restoreEnds(const RecordedFile &f, int data, const struct stat *st, RewriteRecovery &out)
{
    if (!st || st->st_dev != f.dev || st->st_ino != f.ino) {
        out.problems.append(
            f.path
            + say(QStringLiteral(": 中断された保存の後でファイルが移動されたか置き換えられたため、そのままにします"),
                  QStringLiteral(": the file was moved or replaced after an interrupted save; it is left as it is")));
        return true;
    }
    if (st->st_size != f.size && st->st_size != f.newSize) {
        out.problems.append(
            f.path
            + say(QStringLiteral(": 中断された保存の後でほかのプログラムがファイルを変更したため、そのままにします"),
                  QStringLiteral(": another program changed the file after an interrupted save; "
                                 "it is left as it is")));
        return true;
    }
    int fd = -1;
    const Result opened = openForRewrite(f.path, *st, fd);
    const bool ok = opened && putBackEnds(fd, data, f.offset, f.size, f.headKept, f.tailKept);
    return closeAfterPutBack(f.path, fd, opened, ok, errno, out);
}

// Puts one file back from its old bytes; false (with the problem said) when
// it cannot.
bool restore(const RecordedFile &f, int data, RewriteRecovery &out)
{
    XXH64_hash_t hash = 0;
    if (!hashOf(data, f.offset, f.keptBytes(), hash) || hexOf(hash) != f.hash) {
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
    if (!f.whole)
        return restoreEnds(f, data, exists ? &st : nullptr, out);
    if (exists && (st.st_dev != f.dev || st.st_ino != f.ino)) {
        // Another file took the name: the old bytes go beside it.
        const QString beside = freeNameBeside(f.path);
        const int fd = ::open(native(beside).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        const bool ok = fd >= 0 && copyRangeFd(data, f.offset, fd, 0, f.size) && ::fsync(fd) == 0;
        if (fd >= 0)
            ::close(fd);
        if (!ok)
            return false;
        out.problems.append(
            f.path
            + say(QStringLiteral(
                      ": 中断された保存の後でほかのファイルがその名前になったため、保存前のバイトを次に置きました: "),
                  QStringLiteral(": another file took its name after an interrupted save; "
                                 "its bytes from before the save are in "))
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
    return closeAfterPutBack(f.path, fd, opened, ok, errno, out);
}

} // namespace

RewriteRecovery recoverInterruptedRewrites(const QString &recordFolder)
{
    RewriteRecovery out;
    const QString folder = recordFolder.isEmpty() ? rewriteRecordFolder() : includeTrailingSlash(recordFolder);
    const QDir dir(folder);
    if (!dir.exists())
        return out;
    out.removedCopies = removeInterruptedCopies(folder);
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

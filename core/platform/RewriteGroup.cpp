#include "core/platform/RewriteGroup.h"

#include "core/platform/FdTransfer.h"
#include "core/platform/FileAccess.h"
#include "core/platform/OwnWrites.h"
#include "core/platform/Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QUrl>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vireo {
namespace {

// A record: a first line, then "C copy target" when a copy is made (before
// it is filled) and "R copy target size mode dev inode" once the copies of
// the group are on the device; from then on the files may be written.
const QByteArray kRecordMagic = "vireo-rewrite\t1\n";
const QString kRecordPrefix = QStringLiteral("rec-");
// Up to this many files are synced one by one; more, by file system.
constexpr size_t kSyncEachUpTo = 2;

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

int openFolder(const QString &folder)
{
    return ::open(native(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

bool syncFolder(const QString &folder)
{
    const int fd = openFolder(folder);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0 || errno == EINVAL; // some file systems cannot sync folders
    ::close(fd);
    return ok;
}

// The written bytes of these files, and the folders that list new ones, on
// their devices: one file at a time when there are few, else one sync of
// each file system they lie on.
bool syncAll(const std::vector<int> &fds, const QStringList &folders)
{
    bool ok = true;
    if (fds.size() <= kSyncEachUpTo) {
        for (int fd : fds)
            ok = ::fsync(fd) == 0 && ok;
        for (const QString &f : QSet<QString>(folders.cbegin(), folders.cend()))
            ok = syncFolder(f) && ok;
        return ok;
    }
    QSet<dev_t> done;
    const auto syncFsOf = [&](int fd) {
        struct stat st;
        if (::fstat(fd, &st) != 0) {
            ok = false;
            return;
        }
        if (done.contains(st.st_dev))
            return;
        done.insert(st.st_dev);
        ok = ::syncfs(fd) == 0 && ok;
    };
    for (int fd : fds)
        syncFsOf(fd);
    for (const QString &f : folders) {
        const int fd = openFolder(f);
        if (fd < 0) {
            ok = false;
            continue;
        }
        syncFsOf(fd);
        ::close(fd);
    }
    return ok;
}

} // namespace

struct RewriteGroup::Entry {
    QString path;     // as the caller named it
    QString real;     // the file itself (a symbolic link's target)
    QString copyPath; // its old bytes
    int fd = -1;
    int copyFd = -1;
    struct stat st {};
    FileEnd head, tail;
    bool keepCopy = false; // the file could not be put back: the copy stays for the next start
    ~Entry()
    {
        if (fd >= 0)
            ::close(fd);
        if (copyFd >= 0)
            ::close(copyFd);
    }
    void dropCopy()
    {
        if (!copyPath.isEmpty())
            ::unlink(native(copyPath).constData());
        copyPath.clear();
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
    for (auto &e : m_entries)
        e->dropCopy();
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
            return Result::failure(r.code(), r.message() + QStringLiteral(" (the record of the save is kept there)"));
        }
        // A recovery that met the new record before it was locked took it
        // away as empty: then another one is made.
        struct stat st;
        if (::flock(fd, LOCK_EX) != 0 || ::fstat(fd, &st) != 0 || st.st_nlink == 0) {
            ::close(fd);
            continue;
        }
        if (!writeAllFd(fd, kRecordMagic.constData(), kRecordMagic.size())) {
            const Result r = writeFailure(QFile::decodeName(name), errno);
            ::unlink(name.constData());
            ::close(fd);
            return r;
        }
        m_record = fd;
        m_recordPath = QFile::decodeName(name);
        m_recordNew = true;
        return Result::success();
    }
    return Result::failure(ErrorCode::Failed, m_folder + QStringLiteral(": the record of the save could not be made"));
}

bool RewriteGroup::appendToRecord(const QByteArray &lines, bool sync)
{
    return writeAllFd(m_record, lines.constData(), lines.size()) && (!sync || ::fdatasync(m_record) == 0);
}

void RewriteGroup::closeRecord(bool remove)
{
    if (m_record < 0)
        return;
    // Gone from the folder before the lock goes, so no recovery ever reads it half done.
    if (remove)
        ::unlink(native(m_recordPath).constData());
    ::close(m_record);
    m_record = -1;
    m_recordPath.clear();
    m_recordNew = false;
}

Result RewriteGroup::add(const QString &path, const FileEnd &head, const FileEnd &tail, int64_t expectedSize)
{
    auto e = std::make_unique<Entry>();
    e->path = path;
    if (Result r = checkRewrite(path, head, tail, expectedSize, e->st); !r)
        return r;
    // The copy lies beside the file itself, on its file system.
    const QFileInfo info(path);
    e->real = info.isSymLink() ? info.canonicalFilePath() : path;
    if (e->real.isEmpty())
        return errnoFailure(path, ENOENT);
    removeLeftoverCopies(e->real);
    if (Result r = openForRewrite(path, e->st, e->fd); !r)
        return r;
    // The copy needs the right to make a file beside it: said first, it is the cause the user can act on.
    const QString folder = QFileInfo(e->real).path();
    if (::access(native(folder).constData(), W_OK | X_OK) != 0)
        return Result::failure(ErrorCode::ReadOnly,
                               folder + QStringLiteral(": cannot create a file in the folder: ")
                                   + QString::fromLocal8Bit(std::strerror(errno)));
    if (Result r = openRecord(); !r)
        return r;
    // The file is named before its copy is made, and the copy before it is
    // filled: a run killed at any point leaves no copy the recovery does not know.
    if (!appendToRecord("T\t" + encodePath(e->real) + '\n', false))
        return writeFailure(m_recordPath, errno);
    Result made;
    e->copyFd = createCopyBeside(e->real, e->copyPath, made);
    if (e->copyFd < 0)
        return made;
    if (!appendToRecord("C\t" + encodePath(e->copyPath) + '\t' + encodePath(e->real) + '\n', false)) {
        const Result r = writeFailure(m_recordPath, errno);
        e->dropCopy();
        return r;
    }
    if (!copyRangeFd(e->fd, 0, e->copyFd, 0, e->st.st_size)) {
        const Result r = writeFailure(path, errno);
        e->dropCopy();
        return r;
    }
    e->head = head;
    e->tail = tail;
    m_copied += e->st.st_size;
    m_entries.push_back(std::move(e));
    return Result::success();
}

namespace {

// The new content: the new start, the old bytes between the ends (read from
// the copy, so their move cannot overwrite bytes still to be moved), the new
// end. A file that grows has its room reserved first, so that a full disk
// fails before anything is written.
Result rewriteFromCopy(int fd, int copyFd, const QString &path, int64_t size, const FileEnd &head, const FileEnd &tail)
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
    if (!pwriteAllFd(fd, start.constData(), start.size(), 0) || !copyRangeFd(copyFd, keepFrom, fd, start.size(), moved)
        || !pwriteAllFd(fd, end.constData(), end.size(), start.size() + moved)
        || (newSize < size && ::ftruncate(fd, newSize) != 0))
        return writeFailure(path, errno);
    return Result::success();
}

bool putBack(int fd, int copyFd, int64_t size)
{
    return copyRangeFd(copyFd, 0, fd, 0, size) && ::ftruncate(fd, size) == 0 && ::fsync(fd) == 0;
}

} // namespace

QList<Result> RewriteGroup::flush()
{
    QList<Result> results;
    if (m_entries.empty()) {
        closeRecord(true);
        return results;
    }
    // 1. Every copy, and the folders that list it and the record, on the device.
    std::vector<int> copies;
    QStringList folders;
    for (const auto &e : m_entries) {
        copies.push_back(e->copyFd);
        folders.append(QFileInfo(e->copyPath).path());
    }
    if (m_recordNew)
        folders.append(m_folder);
    QByteArray ready;
    for (const auto &e : m_entries)
        ready += "R\t" + encodePath(e->copyPath) + '\t' + encodePath(e->real) + '\t'
            + QByteArray::number(qint64(e->st.st_size)) + '\t' + QByteArray::number(e->st.st_mode & 07777, 8) + '\t'
            + QByteArray::number(qulonglong(e->st.st_dev)) + '\t' + QByteArray::number(qulonglong(e->st.st_ino)) + '\n';
    // 2. The record says they are complete; from here on a file may be half written.
    if (!syncAll(copies, folders) || !appendToRecord(ready, true)) {
        const int err = errno ? errno : EIO;
        for (auto &e : m_entries) {
            results.append(writeFailure(e->path, err));
            e->dropCopy();
        }
        m_entries.clear();
        m_copied = 0;
        closeRecord(true);
        return results;
    }
    m_recordNew = false;
    // 3. Each file from its copy; a failure puts it back.
    for (auto &e : m_entries) {
        OwnWrites::begin(e->path);
        Result r = rewriteFromCopy(e->fd, e->copyFd, e->path, e->st.st_size, e->head, e->tail);
        if (!r && !putBack(e->fd, e->copyFd, e->st.st_size)) {
            e->keepCopy = true;
            r = Result::failure(r.code(),
                                r.message() + QStringLiteral("; its old bytes are kept in ") + e->copyPath
                                    + QStringLiteral(" and put back at the next start"));
        }
        // Reading the file before the save must not show as a visit of it.
        const struct timespec times[2] = {e->st.st_atim, {0, UTIME_NOW}};
        ::futimens(e->fd, times);
        OwnWrites::end(e->path);
        results.append(r);
    }
    // 4. The files on the device; only then may their copies go.
    std::vector<int> files;
    for (const auto &e : m_entries)
        files.push_back(e->fd);
    if (!syncAll(files, {})) {
        const int err = errno ? errno : EIO;
        for (qsizetype i = 0; i < results.size(); ++i) {
            m_entries[size_t(i)]->keepCopy = true;
            if (results[i])
                results[i] = writeFailure(m_entries[size_t(i)]->path, err);
        }
    }
    // 5. The copies and the record go.
    bool kept = false;
    for (auto &e : m_entries) {
        if (e->keepCopy)
            kept = true;
        else
            e->dropCopy();
    }
    m_entries.clear();
    m_copied = 0;
    closeRecord(!kept);
    return results;
}

namespace {

struct RecordedCopy {
    QString copy, target;
    bool ready = false;
    int64_t size = 0;
    int mode = -1;
    dev_t dev = 0;
    ino_t ino = 0;
};

QList<RecordedCopy> parseRecord(const QByteArray &text, QStringList &targets)
{
    QList<RecordedCopy> out;
    QHash<QString, qsizetype> at;
    const QList<QByteArray> lines = text.split('\n');
    for (const QByteArray &line : lines) {
        const QList<QByteArray> c = line.split('\t');
        if (c.size() == 2 && c[0] == "T") {
            targets.append(decodePath(c[1]));
        } else if (c.size() == 3 && c[0] == "C") {
            at.insert(decodePath(c[1]), out.size());
            out.append({decodePath(c[1]), decodePath(c[2])});
        } else if (c.size() == 7 && c[0] == "R") {
            const auto it = at.constFind(decodePath(c[1]));
            if (it == at.cend())
                continue;
            RecordedCopy &r = out[*it];
            bool ok = false;
            r.ready = true;
            r.size = c[3].toLongLong();
            r.mode = c[4].toInt(&ok, 8);
            if (!ok)
                r.mode = -1;
            r.dev = dev_t(c[5].toULongLong());
            r.ino = ino_t(c[6].toULongLong());
        }
        // Anything else is a line cut short by the kill.
    }
    return out;
}

// Puts one file back from its complete copy; false (with a problem said) when it cannot.
bool restoreFromCopy(const RecordedCopy &c, RewriteRecovery &out)
{
    const QByteArray target = native(c.target);
    struct stat st;
    if (::stat(target.constData(), &st) != 0) {
        if (errno != ENOENT) {
            out.problems.append(errnoFailure(c.target, errno).message() + QStringLiteral("; its old bytes are kept in ")
                                + c.copy);
            return false;
        }
        // The file is gone: its copy takes its place.
        if (::rename(native(c.copy).constData(), target.constData()) != 0) {
            out.problems.append(errnoFailure(c.target, errno).message() + QStringLiteral("; its old bytes are kept in ")
                                + c.copy);
            return false;
        }
        if (c.mode >= 0)
            ::chmod(target.constData(), mode_t(c.mode));
        out.restored.append(c.target);
        return true;
    }
    if (st.st_dev != c.dev || st.st_ino != c.ino) {
        out.problems.append(
            c.target
            + QStringLiteral(": another file took its name after an interrupted save; its old bytes are kept in ")
            + c.copy);
        return false;
    }
    const int copyFd = ::open(native(c.copy).constData(), O_RDONLY | O_CLOEXEC);
    int fd = -1;
    Result opened = copyFd < 0 ? errnoFailure(c.copy, errno) : openForRewrite(c.target, st, fd);
    const bool ok = opened && putBack(fd, copyFd, c.size);
    if (opened && !ok)
        opened = writeFailure(c.target, errno);
    if (fd >= 0)
        ::close(fd);
    if (copyFd >= 0)
        ::close(copyFd);
    if (!ok) {
        out.problems.append(opened.message() + QStringLiteral("; its old bytes are kept in ") + c.copy);
        return false;
    }
    ::unlink(native(c.copy).constData());
    out.restored.append(c.target);
    return true;
}

QString recordFolderOr(const QString &folder)
{
    return folder.isEmpty() ? rewriteRecordFolder() : includeTrailingSlash(folder);
}

// Copies of target that a run killed just after making them left unnamed
// (no run holds them, no record names them).
void removeUnnamedCopies(const QString &target, const QString &recordFolder, RewriteRecovery &out)
{
    const QFileInfo info(target);
    const QDir folder(info.path());
    const QString prefix = QStringLiteral(".") + info.fileName() + QStringLiteral(".vireo-save-");
    for (const QString &n : folder.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (!n.startsWith(prefix) || n.size() != prefix.size() + 6)
            continue;
        const QString copy = folder.filePath(n);
        if (isCopyInRecord(copy, recordFolder))
            continue;
        const int fd = ::open(native(copy).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0)
            continue;
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::unlink(native(copy).constData()) == 0)
            out.removed.append(copy);
        ::close(fd);
    }
}

} // namespace

RewriteRecovery recoverInterruptedRewrites(const QString &recordFolder)
{
    RewriteRecovery out;
    const QString folder = recordFolderOr(recordFolder);
    const QDir dir(folder);
    if (!dir.exists())
        return out;
    for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name)) {
        if (!name.startsWith(kRecordPrefix))
            continue;
        const QByteArray path = native(folder + name);
        const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            continue;
        // A run that is still going holds the lock of its record.
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            ::close(fd);
            continue;
        }
        QByteArray text;
        struct stat st;
        if (::fstat(fd, &st) == 0 && st.st_nlink > 0) {
            text.resize(st.st_size);
            if (!preadAllFd(fd, text.data(), text.size(), 0))
                text.clear();
        }
        bool keep = false;
        QStringList targets;
        for (const RecordedCopy &c : parseRecord(text, targets)) {
            struct stat cs;
            if (::lstat(native(c.copy).constData(), &cs) != 0)
                continue; // done with, or never made
            if (!c.ready) {
                // The file was not touched before the copy was complete.
                ::unlink(native(c.copy).constData());
                out.removed.append(c.copy);
            } else if (!restoreFromCopy(c, out)) {
                keep = true;
            }
        }
        if (!keep) {
            ::unlink(path.constData());
            for (const QString &target : std::as_const(targets))
                removeUnnamedCopies(target, folder, out);
        }
        ::close(fd);
    }
    return out;
}

bool isCopyInRecord(const QString &copyPath, const QString &recordFolder)
{
    const QString folder = recordFolderOr(recordFolder);
    const QDir dir(folder);
    if (!dir.exists())
        return false;
    const QByteArray needle = '\t' + encodePath(copyPath) + '\t';
    for (const QString &name : dir.entryList({kRecordPrefix + u'*'}, QDir::Files)) {
        QByteArray text;
        if (readWholeFile(folder + name, text) && text.contains(needle))
            return true;
    }
    return false;
}

} // namespace vireo

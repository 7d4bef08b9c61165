/*
 * Moves files without ever replacing an existing one. moveFile tries a no-replace rename, falls
 * back to check-then-rename where the flag is missing, lets a rename onto the source's own inode
 * through, and across file systems copies with copyFileSafely before unlinking the original.
 * makeFolders and removeEmptyFolders create and prune the folders around a move. moveFiles orders
 * a batch so that each move waits for the one vacating its target, parking one file of a cycle
 * under a temporary name; the source list, the bySource index and the handled flags are shared
 * between the chain search and finish and must change together.
 */
#include "core/platform/FileMove.h"

#include "core/platform/FileCopy.h"
#include "core/platform/OwnWrites.h"
#include "core/platform/Paths.h"
#include "core/platform/Wording.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRandomGenerator>
#include <QSet>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vireo {

namespace {

// lstat compares a symbolic link itself, not what it points to; false when either name is missing.
bool sameFile(const QByteArray &a, const QByteArray &b)
{
    struct stat sa, sb;
    return ::lstat(a.constData(), &sa) == 0 && ::lstat(b.constData(), &sb) == 0 && sa.st_dev == sb.st_dev
        && sa.st_ino == sb.st_ino;
}

Result existsFailure(const QString &to)
{
    return Result::failure(
        ErrorCode::InvalidArgument,
        to + say(QStringLiteral(": 同じ名前のファイルがあります"), QStringLiteral(": a file of that name exists")));
}

// The other file system: a complete copy under the new name first, then the
// original goes; never both half.
Result moveAcross(const QString &from, const QString &to, const QByteArray &f, const QByteArray &t)
{
    // lstat, so a symbolic link is refused as not regular rather than copied as its target's
    // bytes.
    struct stat st;
    if (::lstat(f.constData(), &st) != 0)
        return Result::fromErrno(errno, from + QStringLiteral(": ") + errnoCause(errno));
    if (!S_ISREG(st.st_mode))
        return Result::failure(
            ErrorCode::Unsupported,
            from + say(QStringLiteral(": 通常のファイルではありません"), QStringLiteral(": not a regular file")));
    // copyFileSafely refuses an existing target and syncs before its rename, so a complete copy
    // exists before the original is unlinked.
    if (Result r = copyFileSafely(from, to); !r)
        return r;
    // When the original stays, the copy is removed so the file exists once, under its old name.
    if (::unlink(f.constData()) != 0) {
        const int e = errno;
        ::unlink(t.constData());
        return Result::fromErrno(e,
                                 from
                                     + say(QStringLiteral(": コピーの後で元のファイルを削除できませんでした（%1）。"
                                                          "コピーは削除しました"),
                                           QStringLiteral(": the original could not be removed after the copy "
                                                          "(%1); the copy was removed again"))
                                           .arg(errnoCause(e)));
    }
    return Result::success();
}

} // namespace

Result moveFile(const QString &from, const QString &to)
{
    // The folder watcher passes over the program's own moves.
    const OwnWriteScope own(to);
    const QByteArray f = QFile::encodeName(from);
    const QByteArray t = QFile::encodeName(to);
    // Success here is one rename on one file system, with the kernel refusing an existing target.
    if (::renameat2(AT_FDCWD, f.constData(), AT_FDCWD, t.constData(), RENAME_NOREPLACE) == 0)
        return Result::success();
    int e = errno;
    // These errors mean the flag is unsupported, not that the move failed.
    if (e == EINVAL || e == ENOSYS || e == EOPNOTSUPP) {
        // A file system that cannot refuse an existing target by itself.
        struct stat st;
        if (::lstat(t.constData(), &st) == 0)
            e = EEXIST;
        else if (::rename(f.constData(), t.constData()) == 0)
            return Result::success();
        else
            e = errno;
    }
    // sameFile compares device and inode, so only a target name that leads to the source file
    // itself passes; any other file there ends in existsFailure.
    if (e == EEXIST) {
        // The same file under another case of its name (a file system that ignores case).
        if (!sameFile(f, t))
            return existsFailure(to);
        if (::rename(f.constData(), t.constData()) == 0)
            return Result::success();
        e = errno;
    }
    // EXDEV from either rename means the two names lie on different file systems.
    if (e == EXDEV)
        return moveAcross(from, to, f, t);
    return Result::fromErrno(e, from + QStringLiteral(": ") + errnoCause(e));
}

ResultOf<QStringList> makeFolders(const QString &folder)
{
    QStringList missing;
    // Walks up until an existing ancestor, prepending each missing folder: "/m/a/b" with only "/m"
    // existing gives "/m/a", "/m/a/b".
    QString dir = excludeTrailingSlash(QDir::cleanPath(folder));
    while (!dir.isEmpty() && dir != u"/" && !QFileInfo::exists(dir)) {
        missing.prepend(dir);
        dir = extractFileDir(dir);
    }
    QStringList made;
    for (const QString &d : missing) {
        // EEXIST is accepted so a folder made meanwhile still counts; it then appears in the
        // returned list too.
        if (::mkdir(QFile::encodeName(d).constData(), 0777) != 0 && errno != EEXIST)
            return Result::fromErrno(errno, d + QStringLiteral(": ") + errnoCause(errno));
        made.append(d);
    }
    return made;
}

QStringList removeEmptyFolders(const QString &folder, const QString &stopAt)
{
    QStringList removed;
    // The trailing slash keeps "/m" from matching "/mx/..."; the loop stops at stopAt itself or
    // any path outside it.
    const QString stop = includeTrailingSlash(QDir::cleanPath(stopAt));
    QString dir = excludeTrailingSlash(QDir::cleanPath(folder));
    while (dir.size() + 1 > stop.size() && dir.startsWith(stop) && dir != excludeTrailingSlash(stop)) {
        // rmdir only removes empty folders, so the first non-empty one ends the walk upward.
        if (::rmdir(QFile::encodeName(dir).constData()) != 0)
            break; // not empty, or not ours to remove
        removed.append(dir);
        dir = extractFileDir(dir);
    }
    return removed;
}

namespace {

// Tries random 64-bit hex names in the source's folder until one does not exist; moveFile still
// refuses the name if it is taken in between.
QString temporaryName(const QString &source)
{
    for (;;) {
        const QString name = extractFilePath(source) + QStringLiteral(".vireo-move-")
                           + QString::number(QRandomGenerator::global()->generate64(), 16);
        if (!QFileInfo::exists(name))
            return name;
    }
}

} // namespace

MoveBatchOutcome moveFiles(const QList<FileMove> &moves, const MoveProgress &progress,
                           const std::function<void(int)> &done)
{
    MoveBatchOutcome out;
    const int total = int(moves.size());
    QStringList source;
    source.reserve(total);
    // When two moves share a source, the later index wins.
    QHash<QString, int> bySource; // pending moves by where their file is now
    for (int i = 0; i < total; ++i) {
        source.append(moves[i].from);
        bySource.insert(moves[i].from, i);
    }
    // A move counts as handled once it has succeeded or failed.
    std::vector<bool> handled(size_t(total), false);
    int count = 0;
    const auto finish = [&](int i, const Result &r) {
        handled[size_t(i)] = true;
        ++count;
        // The entry is dropped only while it still points to this move, so a move now using the
        // same path keeps its entry.
        if (bySource.value(source[i], -1) == i)
            bySource.remove(source[i]);
        if (r) {
            out.moved.append(i);
            if (done)
                done(i);
        } else {
            out.failed.append({i, r});
        }
    };
    for (int start = 0; start < total && !out.cancelled; ++start) {
        if (handled[size_t(start)])
            continue;
        // The chain of moves whose targets are taken by the next one's file.
        QList<int> chain{start};
        QSet<int> inChain{start};
        int cycle = -1;
        // Follows each target to the pending move whose file is there: moves 0: 01→02 and 1: 02→03
        // give chain [0, 1], and moving 1 first frees 02 for 0. The walk stops at a target no
        // pending move holds, a move onto its own source, or a handled move.
        for (int cur = start;;) {
            const int next = bySource.value(moves[cur].to, -1);
            if (next < 0 || next == cur || handled[size_t(next)])
                break;
            // Example: 0: a→b and 1: b→a give chain [0, 1] and then next 0 again, so cycle is 0.
            if (inChain.contains(next)) {
                cycle = next;
                break;
            }
            chain.append(next);
            inChain.insert(next);
            cur = next;
        }
        // Asked for the chain's last move, which goes first; false cancels before any move of the
        // chain runs.
        if (progress && !progress(chain.last(), count, total)) {
            out.cancelled = true;
            break;
        }
        if (cycle >= 0) {
            // Frees the last target of the cycle: that file waits under a temporary name.
            const QString temp = temporaryName(source[cycle]);
            // If parking fails, that move is recorded as failed and the loop below skips it;
            // otherwise its file waits under temp and its target is free.
            if (Result r = moveFile(source[cycle], temp); !r) {
                finish(cycle, r);
            } else {
                bySource.remove(source[cycle]);
                source[cycle] = temp;
                bySource.insert(temp, cycle);
            }
        }
        // Runs backward: each move frees the target of the one before it in the chain.
        for (qsizetype k = chain.size() - 1; k >= 0; --k) {
            const int i = chain[k];
            if (handled[size_t(i)])
                continue;
            // Later moves of a begun chain still report progress, but its return value is ignored.
            if (progress && k != chain.size() - 1)
                progress(i, count, total); // a chain begun is finished
            Result r = moveFile(source[i], moves[i].to);
            // A parked file whose move failed goes back to its first name; if that fails too, the
            // message says where the file is now.
            if (!r && source[i] != moves[i].from && !moveFile(source[i], moves[i].from))
                r = Result::failure(
                    r.code(),
                    r.message() + say(QStringLiteral("。ファイルの今の場所: "), QStringLiteral("; the file is now "))
                        + source[i]);
            finish(i, r);
        }
    }
    return out;
}

} // namespace vireo

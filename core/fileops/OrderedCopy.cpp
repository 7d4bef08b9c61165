/*
 * Copies a list of files into one folder in list order, in two phases per file. copyToTemporary
 * writes the data under a temporary name, and finishCopy later syncs it and gives it its real
 * name. Completed temporaries gather into a group that is closed by its size, its count, a skipped
 * or failed row, a cancel or the end of the list. This lets one folder sync serve many files while
 * outcomes still reach RowDone row by row in order. The cancel flag is atomic so that cancel() may
 * be called from another thread while run loops.
 */
#include "core/fileops/OrderedCopy.h"

#include "core/fileops/FileOpsTexts.h"
#include "core/platform/FileCopy.h"
#include "core/platform/Paths.h"
#include "core/platform/Wording.h"

#include <QFileInfo>

#include <utility>
#include <vector>

namespace vireo {

Result checkCopyDestination(const QString &destination)
{
    // Only whitespace counts as empty; the isDir test then gets the untrimmed string.
    if (destination.trimmed().isEmpty())
        return Result::failure(ErrorCode::InvalidArgument, fileops::texts::noDestination());
    if (!QFileInfo(destination).isDir())
        return Result::failure(ErrorCode::NotFound,
                               fileops::texts::destinationMissing() + destination);
    return Result::success();
}

QString copyTargetPath(const QString &destination, const QString &source)
{
    // Only the file name of source is kept, so two sources with the same name in different folders
    // map to the same target.
    return includeTrailingSlash(destination) + extractFileName(source);
}

bool fatRejectsName(QStringView name)
{
    // An empty name is rejected as well.
    if (name.isEmpty())
        return true;
    for (QChar c : name) {
        // Code points below 0x20, such as tab or newline, count as control characters.
        if (c.unicode() < 0x20)
            return true;
        switch (c.unicode()) {
        case '?': case ':': case '*': case '"': case '<': case '>': case '|': case '\\':
            return true;
        default:
            break;
        }
    }
    // name is known to be non-empty here, so back() is valid. "song." and "song " are refused;
    // "song.mp3" passes.
    const QChar last = name.back();
    return last == u'.' || last == u' ';
}

QList<int> findUnwritableNames(const QStringList &sources, FileSystemKind destinationKind)
{
    QList<int> out;
    // For any other file system the list stays empty and every row is copied.
    if (!restrictsFatNames(destinationKind))
        return out;
    for (int i = 0; i < sources.size(); ++i) {
        if (fatRejectsName(extractFileName(sources[i])))
            out << i;
    }
    return out;
}

QString unwritableNamesMessage(const QStringList &sources, const QList<int> &positions)
{
    QString text = fileops::texts::badNamesHead();
    // sources.value returns an empty string for a position outside the list, so a stray position
    // adds an empty line instead of failing.
    for (int i : positions)
        text += u'\n' + extractFileName(sources.value(i));
    return text;
}

OrderedCopy::OrderedCopy(QString destination, QStringList sources, QList<int> skip)
    : m_destination(std::move(destination)), m_sources(std::move(sources)), m_skip(std::move(skip))
{
}

namespace {

// A group of copied files whose data the device writes together: one sync
// pass (the first fsync commits the journal for all of them) and one sync of
// the folder serve the whole group.
constexpr int64_t GroupBytes = int64_t(64) << 20;
// Together with GroupBytes (64 << 20, that is 67,108,864 bytes), this bounds a group.
constexpr int GroupFiles = 32;

} // namespace

CopySummary OrderedCopy::run(const RowDone &rowDone)
{
    CopySummary summary;
    FileCopyOptions options;
    options.cancel = &m_cancel;
    options.sync = m_sync;
    // Complete copies under temporary names, waiting for their sync and rename.
    std::vector<std::pair<int, PendingCopy>> pending;
    int64_t pendingBytes = 0;
    // A cancelled row counts as neither copied nor failed. A skipped row arrives as an
    // InvalidArgument failure, so it also counts as failed.
    auto report = [&](int i, const QString &target, const Result &r) {
        if (r.ok())
            ++summary.copied;
        else if (r.code() != ErrorCode::Cancelled)
            ++summary.failed;
        if (rowDone)
            rowDone(i, target, r);
    };
    // Rows are reported in list order: a group is finished before any later
    // row's outcome is told.
    auto finishGroup = [&] {
        // bytesCopied grows only when finishCopy succeeds; a file whose data reached its temporary
        // but whose finish failed adds nothing.
        for (auto &[i, copy] : pending) {
            const int64_t size = copy.size();
            const QString target = copy.target();
            const Result r = finishCopy(copy, m_sync);
            if (r.ok())
                summary.bytesCopied += size;
            report(i, target, r);
        }
        // The folder is synced once per non-empty group and only when sync is on.
        if (!pending.empty() && m_sync)
            syncFolder(excludeTrailingSlash(m_destination));
        pending.clear();
        pendingBytes = 0;
    };

    for (int i = 0; i < m_sources.size(); ++i) {
        // The flag is checked before each row; a cancel during a copy reaches copyToTemporary
        // through options.cancel instead.
        if (m_cancel.load()) {
            summary.cancelled = true;
            break;
        }
        const QString target = copyTargetPath(m_destination, m_sources[i]);
        // Finishing the pending group first makes the earlier rows report before this skipped one.
        if (m_skip.contains(i)) {
            finishGroup();
            ++summary.skipped;
            report(i, target,
                   Result::failure(ErrorCode::InvalidArgument,
                                   target
                                       + say(QStringLiteral(": コピー先にはこの名前のファイルを作れません"),
                                             QStringLiteral(": the destination cannot hold this name"))));
            continue;
        }
        ResultOf<PendingCopy> copy = copyToTemporary(m_sources[i], target, options);
        if (!copy) {
            // The files before it are complete: they still get their names.
            finishGroup();
            report(i, target, copy.status());
            // A cancelled copy ends the loop. The pending group was already finished above, so the
            // final finishGroup has nothing left to do.
            if (copy.code() == ErrorCode::Cancelled) {
                summary.cancelled = true;
                break;
            }
            continue;
        }
        pendingBytes += copy->size();
        pending.emplace_back(i, std::move(copy.value()));
        // With 1 MiB files a group closes at the 32nd file. With 30 MiB files it closes at the
        // third, since 60 MiB is still below 64 MiB but 90 MiB is not.
        if (pendingBytes >= GroupBytes || int(pending.size()) >= GroupFiles)
            finishGroup();
    }
    // Finishes the last partial group. This also happens after a cancel seen at the top of the
    // loop, so copies already completed still get their names.
    finishGroup();
    return summary;
}

} // namespace vireo

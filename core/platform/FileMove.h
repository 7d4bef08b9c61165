#pragma once
// Moving and renaming files so that no file is ever replaced, lost or left
// half-moved: one rename when both names lie on one file system, otherwise a
// copy that is complete before it gets its name, then the original removed.
// A batch of moves runs in an order that frees each target before it is
// taken (renumbering 01 -> 02, 02 -> 03 ...), cycles through a temporary name.
#include "core/platform/Result.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace vireo {

struct FileMove {
    QString from, to;
    bool operator==(const FileMove &) const = default;
};

// Moves one file. An existing target is never replaced (it fails, naming
// the target), except the file itself under a name that differs only by
// case on a file system that ignores case. Across file systems the file is
// copied (bytes synced, times and mode kept) and the original removed; when
// the original cannot be removed, the copy is removed again and the move
// fails. The target's folder must exist. The target is marked as the
// program's own write (OwnWrites), so the folder watcher does not read it again.
Result moveFile(const QString &from, const QString &to);

// Makes a folder and its missing parents; the folders it made, outermost first.
ResultOf<QStringList> makeFolders(const QString &folder);
// Removes folder, then each parent, while it is empty, never stopAt itself
// nor anything outside it; the folders removed, innermost first.
QStringList removeEmptyFolders(const QString &folder, const QString &stopAt);

struct MoveBatchOutcome {
    QList<int> moved;                 // indexes of the moves done, in the order they were done
    QList<QPair<int, Result>> failed; // index and reason
    bool cancelled = false;
};

// Called before each move (index into moves, how many were handled); false
// cancels the moves not yet begun. A chain that had to go through a
// temporary name is finished first.
using MoveProgress = std::function<bool(int index, int handled, int total)>;
// Runs the moves: a move whose target is the source of another move of the
// batch waits for that one; moves in a cycle go through a temporary name in
// the source's folder. done(index) follows each move that succeeded.
MoveBatchOutcome moveFiles(const QList<FileMove> &moves, const MoveProgress &progress = {},
                           const std::function<void(int index)> &done = {});

} // namespace vireo

#pragma once
// Removing the copies the user ticked: every file goes to the Trash or none
// does. When the Trash refuses one, the files already sent there come back
// and the refusal is reported. The moves are kept in the undo journal, so
// undo brings the files back from the Trash (and the library takes them in
// again); the library forgets the files that went.
#include "core/platform/Result.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <functional>

namespace vireo {
class TID3TagUseful;
namespace editing {
class UndoJournal;
}
} // namespace vireo

namespace vireo::duplicates {

struct RemovalOutcome {
    QStringList trashed;                    // now in the Trash
    QStringList vanished;                   // already gone: nothing to do
    QList<QPair<QString, QString>> refused; // path and cause; then nothing was removed
    QStringList notRestored;                // "path: cause" of a file that could not come back after a refusal
    Result journal;                         // why undo will not know of the removal
    bool ok() const { return refused.isEmpty(); }
};

// Sends a file to the Trash; trashedAs receives its place there.
using TrashMove = std::function<Result(const QString &path, QString *trashedAs)>;

// The files to the Trash (moveToTrash unless another function is given),
// all or none (a path that is not a regular file refuses them all); with a
// journal, one entry that undo takes back.
RemovalOutcome trashCopies(const QStringList &paths, editing::UndoJournal *journal, const TrashMove &trash = {});

// The library forgets the files that went (trashed and vanished); returns how many.
int forgetRemoved(TID3TagUseful &store, const RemovalOutcome &outcome);

} // namespace vireo::duplicates

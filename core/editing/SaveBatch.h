#pragma once
// The outcome of a save over one or many files, its progress callback, and
// undo of the newest save.
#include "core/platform/Result.h"

#include <QList>
#include <QString>

#include <functional>

namespace vireo {
class TID3ListItem;
class TID3TagUseful;
}

namespace vireo::editing {

class UndoJournal;

struct FileFailure {
    QString path;
    Result result;
};

struct SaveOutcome {
    int total = 0;
    int done = 0;               // files handled (written, unchanged or failed)
    int written = 0;            // files that changed
    bool cancelled = false;
    QList<FileFailure> failures;
    QList<TID3ListItem *> tracks; // the library's records after the save, in input order (handled ones)
    Result journal;             // why the save did not start: its undo record could not be written
    QStringList notes;          // "path: text" the user should know
    bool ok() const { return failures.isEmpty() && journal.ok(); }
    // Files left alone because their save would have lost characters or
    // bytes the user did not agree to lose.
    int refusedForLoss() const;
    // "path: reason" of every failure, one a line.
    QString failureList() const;
};

// Called before each file (index from 0); false cancels the rest.
using SaveProgress = std::function<bool(int index, int total, const QString &path)>;

struct UndoOutcome;
// Takes back the newest save of the journal, re-keys the tracks of the files
// it moved back and reads the files it restored again into the library.
UndoOutcome undoLastSave(TID3TagUseful &store, UndoJournal &journal);

// The one message for a failed file: its path and the reason.
QString failureMessage(const FileFailure &f);

} // namespace vireo::editing

/*
 * Moves the given files to the Trash as one all-or-none step, restoring the moves already made
 * when one is refused. A successful batch is recorded in the undo journal and the event log, and
 * forgetRemoved then drops the gone files from the library store.
 */
#include "core/duplicates/DuplicateRemoval.h"

#include "core/duplicates/DuplicateTexts.h"
#include "core/editing/UndoJournal.h"
#include "core/library/EventLog.h"
#include "core/library/LibraryStore.h"
#include "core/platform/FileAccess.h"
#include "core/platform/Trash.h"

namespace vireo::duplicates {

RemovalOutcome trashCopies(const QStringList &paths, editing::UndoJournal *journal, const TrashMove &trash)
{
    RemovalOutcome out;
    QList<FileMove> moves;
    for (const QString &path : paths) {
        const FileStat st = statFile(path);
        if (!st.exists) {
            out.vanished.append(path);
            continue;
        }
        if (!st.isRegular) { // a folder is never a copy: nothing goes
            out.refused.append({path, path + QStringLiteral(": ") + pathProblem(path, st)});
            // Stopping at the first refusal leaves later paths untouched; paths found missing
            // before it stay in vanished.
            break;
        }
        QString trashedAs;
        const Result r = trash ? trash(path, &trashedAs) : moveToTrash(path, &trashedAs);
        if (!r) {
            out.refused.append({path, r.message()});
            break;
        }
        moves.append({path, trashedAs});
    }
    if (!out.refused.isEmpty()) {
        // All or none: what went comes back, newest first.
        for (auto it = moves.crbegin(); it != moves.crend(); ++it)
            if (Result r = restoreFromTrash(it->to, it->from); !r)
                out.notRestored.append(r.message());
        return out;
    }
    for (const FileMove &m : moves)
        out.trashed.append(m.from);
    // out.journal keeps the first failure, from storing the moves or from the commit; the files
    // stay in the Trash either way.
    if (journal && !moves.isEmpty()) {
        auto rec = journal->begin(texts::undoDescription().arg(moves.size()));
        if (!rec->keepDoneMoves(moves))
            out.journal = Result::failure(ErrorCode::IoError, journal->folder());
        if (Result r = rec->commit(); !r && out.journal.ok())
            out.journal = r;
    }
    for (const FileMove &m : moves)
        WriteLog(QStringLiteral("ゴミ箱へ移動：") + m.from);
    return out;
}

int forgetRemoved(TID3TagUseful &store, const RemovalOutcome &outcome)
{
    int n = 0;
    // Counts only paths for which DeleteFromCache reports a non-negative result.
    for (const QString &path : outcome.trashed + outcome.vanished)
        if (store.DeleteFromCache(path) >= 0)
            ++n;
    return n;
}

} // namespace vireo::duplicates

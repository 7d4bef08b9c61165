#pragma once
// Carrying out a plan: a tag tool's edits through the one save path (undo
// journal first, each file's tags as they are at save time, the library's
// records read again); a name tool's renames and moves with the journal
// first, the library's records re-keyed, emptied folders removed, cover
// pictures taken along and the playlists that named the files rewritten.
// Either way one undo entry takes the whole run back.
#include "core/editing/SaveBatch.h"
#include "core/editing/TagEdits.h"
#include "core/platform/FileMove.h"
#include "core/tagtools/TagToolPlan.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace vireo {
class TID3TagUseful;
}

namespace vireo::editing {
class UndoJournal;
}

namespace vireo::tagtools {

struct ApplyOptions {
    // The playlist folder (MP3FavDir) and whether its playlists follow moved files.
    QString playlistFolder;
    bool rewritePlaylists = true;
    // Called once with every rename and move about to run, before the first:
    // a watcher of the music folder learns which changes are the program's own.
    std::function<void(const QList<FileMove> &)> ownMoves;
    // Whether a file may be saved although it loses characters (the tag
    // code page, an ID3v1 field's width); without it such a file is left alone.
    editing::LossConsent consent;
};

struct ApplyOutcome {
    editing::SaveOutcome save;       // counts, failures, cancel, journal refusal, records
    QList<FileMove> moved;           // files renamed or moved (covers included)
    QStringList foldersRemoved;      // folders left empty and removed
    QStringList playlistsRewritten;
    QStringList playlistProblems;    // playlists that could not follow ("path: reason")
    QString refused;                 // the plan could not run at all (an error or a conflict)
    bool ok() const { return refused.isEmpty() && save.ok() && playlistProblems.isEmpty(); }
};

// The journal entry's description of a plan ("name-from-tags %track% %title%").
QString applyDescription(const Plan &plan, const QString &detail);

// Runs the plan's changes (rows in state Change, and its cover moves).
// progress is called before each file and may cancel the rest.
ApplyOutcome applyPlan(TID3TagUseful *store, editing::UndoJournal *journal, const Plan &plan,
                       const QString &description, const ApplyOptions &options = {},
                       const editing::SaveProgress &progress = {});

// A name tool's run in steps, so that the slow ones can run on another
// thread while the window goes on. On the thread that owns the store:
// begin() (the moves the plan asks for) and rekey() (the watcher told, the
// records given their new paths), and finish() (the records of moves that
// did not happen taken back, empty folders removed, playlists rewritten,
// the journal's entry closed). Anywhere, one at a time: prepare() (the
// journal's record of the moves, the folders made) and moveFiles(). start()
// runs begin, prepare and rekey in a row; applyPlan runs them all.
class MoveRun {
public:
    ~MoveRun();
    MoveRun(const MoveRun &) = delete;
    MoveRun &operator=(const MoveRun &) = delete;

    // Null when the plan is no name tool's. A refused plan has its outcome
    // already and nothing to move.
    static std::unique_ptr<MoveRun> begin(TID3TagUseful *store, editing::UndoJournal *journal, const Plan &plan,
                                          const QString &description, const ApplyOptions &options = {});
    static std::unique_ptr<MoveRun> start(TID3TagUseful *store, editing::UndoJournal *journal, const Plan &plan,
                                          const QString &description, const ApplyOptions &options = {});
    int total() const;
    // Whether there are moves to prepare (before prepare) or to run (after).
    bool hasMoves() const;
    // False when the journal could not keep the moves: nothing is moved then.
    bool prepare();
    void rekey();
    // progress is called before each file (on this thread) and may cancel the rest.
    void moveFiles(const editing::SaveProgress &progress = {});
    ApplyOutcome finish();

private:
    struct State;
    explicit MoveRun(std::unique_ptr<State> state);
    std::unique_ptr<State> m_state;
};

} // namespace vireo::tagtools

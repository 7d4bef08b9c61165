/*
 * Applies a finished plan. A tool that renames or moves files goes through MoveRun; any other tool
 * hands its changed rows to the tag save. MoveRun works in steps that must run in order: begin
 * collects the moves, prepare opens an undo recording and makes the target folders, rekey points
 * library records at the new paths, moveFiles runs the moves, and finish returns the records of
 * moves that did not happen, clears empty folders, updates playlists and commits the recording.
 * Flags in the shared State make a step called out of order return without doing anything.
 */
#include "core/tagtools/TagToolApply.h"

#include "core/editing/EditingTexts.h"
#include "core/editing/TagEdits.h"
#include "core/editing/UndoJournal.h"
#include "core/library/EventLog.h"
#include "core/library/LibraryStore.h"
#include "core/platform/FileWriter.h"
#include "core/platform/Paths.h"
#include "core/playlists/PlaylistRewrite.h"
#include "core/tagtools/TagToolTexts.h"

#include <QFile>
#include <QHash>
#include <QSet>

#include <unistd.h>

namespace vireo::tagtools {

using editing::SaveOutcome;

QString applyDescription(const Plan &plan, const QString &detail)
{
    // The tool's name, followed by a space and the detail when there is one.
    return toolName(plan.tool) + (detail.isEmpty() ? QString() : QLatin1Char(' ') + detail);
}

namespace {

// The playlists that named moved files follow them; the journal keeps each
// playlist's bytes before it changes.
void followInPlaylists(editing::UndoJournal::Recording *rec, const ApplyOptions &options, ApplyOutcome &out)
{
    // Nothing happens unless rewriting is enabled, a playlist folder is set and at least one file
    // moved.
    if (!options.rewritePlaylists || options.playlistFolder.isEmpty() || out.moved.isEmpty())
        return;
    const playlists::PlaylistRewritePlan plan = playlists::planPlaylistRewrites(options.playlistFolder, out.moved);
    out.playlistProblems += plan.problems;
    if (plan.rewrites.isEmpty())
        return;
    QStringList paths;
    for (const playlists::PlaylistRewrite &r : plan.rewrites)
        paths.append(r.path);
    // The journal keeps every playlist before any is written. If it cannot, none is rewritten, and
    // each playlist is named as a problem.
    if (rec && !rec->keepFiles(paths)) {
        for (const QString &p : paths)
            out.playlistProblems.append(p + QStringLiteral(": the undo journal could not keep the playlist; it was left as it was"));
        return;
    }
    for (const playlists::PlaylistRewrite &r : plan.rewrites) {
        // Each playlist is written whole. A failure is reported and the others continue. Only
        // written playlists are recorded and listed.
        if (const Result w = writeFileAtomically(r.path, r.bytes); !w) {
            out.playlistProblems.append(w.message());
            continue;
        }
        if (rec)
            rec->fileRewritten(r.path);
        out.playlistsRewritten.append(r.path);
    }
}

} // namespace

struct MoveRun::State {
    TID3TagUseful *store = nullptr;
    editing::UndoJournal *journal = nullptr;
    const Plan *plan = nullptr;
    QString description;
    ApplyOptions options;
    ApplyOutcome out;
    std::unique_ptr<editing::UndoJournal::Recording> rec;
    QList<FileMove> moves; // what the plan asks for
    QStringList made;      // folders made for the moves
    QList<FileMove> batch; // the moves to run (their folders are there)
    MoveBatchOutcome done;
    // The step flags: prepare sets prepared, rekey sets rekeyed, and finish clears prepared again.
    bool prepared = false;
    bool rekeyed = false;
};

MoveRun::MoveRun(std::unique_ptr<State> state) : m_state(std::move(state)) {}
MoveRun::~MoveRun() = default;

int MoveRun::total() const
{
    // The number of moves requested, fixed by begin.
    return m_state->out.save.total;
}
bool MoveRun::hasMoves() const
{
    // Before prepare this counts the requested moves; afterwards, only the moves whose folders
    // exist.
    return m_state->prepared ? !m_state->batch.isEmpty() : !m_state->moves.isEmpty();
}

std::unique_ptr<MoveRun> MoveRun::begin(TID3TagUseful *store, editing::UndoJournal *journal, const Plan &plan,
                                        const QString &description, const ApplyOptions &options)
{
    // A null run tells applyPlan that the plan saves tags instead of moving files.
    if (!isNameTool(plan.tool))
        return nullptr;
    auto st = std::make_unique<State>();
    st->store = store;
    st->journal = journal;
    st->plan = &plan;
    st->description = description;
    st->options = options;
    // A refused plan still gets a run, holding the refusal and no moves, so prepare returns false.
    if (plan.refused()) {
        st->out.refused = plan.error.isEmpty() ? texts::refused() : plan.error;
        return std::unique_ptr<MoveRun>(new MoveRun(std::move(st)));
    }
    WriteLog(QStringLiteral("タグ変換：") + description);
    for (const PlanRow &r : plan.rows)
        if (r.state == RowState::Change)
            st->moves.append({r.path, r.newPath});
    st->moves += plan.extraMoves;
    st->out.save.total = int(st->moves.size());
    return std::unique_ptr<MoveRun>(new MoveRun(std::move(st)));
}

std::unique_ptr<MoveRun> MoveRun::start(TID3TagUseful *store, editing::UndoJournal *journal, const Plan &plan,
                                        const QString &description, const ApplyOptions &options)
{
    std::unique_ptr<MoveRun> run = begin(store, journal, plan, description, options);
    if (run && run->prepare())
        run->rekey();
    return run;
}

bool MoveRun::prepare()
{
    State &st = *m_state;
    // A run prepares only once. A run with nothing to move opens no journal entry.
    if (st.prepared || st.moves.isEmpty())
        return false;
    st.prepared = true;
    ApplyOutcome &out = st.out;
    st.rec = st.journal ? st.journal->begin(st.description) : nullptr;
    // The journal must keep the list of moves before anything changes. If it cannot, the empty
    // recording is committed and the run stops. finish then returns early, because a journal
    // exists without a recording.
    if (st.rec && !st.rec->keepMoves(st.moves)) {
        [[maybe_unused]] const Result discarded = st.rec->commit();
        st.rec.reset();
        out.save.journal =
            Result::failure(ErrorCode::IoError, editing::texts::undoRecordFailed().arg(st.journal->folder()));
        WriteLog(QStringLiteral("タグ変換中止：") + out.save.journal.message());
        return false;
    }

    // The new folders first; a move into a folder that could not be made fails with its reason.
    QHash<QString, Result> unmade;
    QSet<QString> dirs;
    for (const FileMove &m : st.moves) {
        const QString dir = extractFileDir(m.to);
        // Each distinct target folder is made only once.
        if (dirs.contains(dir))
            continue;
        dirs.insert(dir);
        ResultOf<QStringList> r = makeFolders(dir);
        if (!r) {
            unmade.insert(dir, r.status());
            continue;
        }
        // makeFolders returns the folders it created. These are recorded so that undo and finish
        // can remove them.
        for (const QString &d : r.value()) {
            st.made.append(d);
            if (st.rec)
                st.rec->folderMade(d);
        }
    }
    // A move into a folder that could not be made counts as done and failed, and never runs.
    for (const FileMove &m : st.moves) {
        if (const auto bad = unmade.constFind(extractFileDir(m.to)); bad != unmade.cend()) {
            out.save.failures.append({m.from, *bad});
            ++out.save.done;
        } else {
            st.batch.append(m);
        }
    }
    return true;
}

void MoveRun::rekey()
{
    State &st = *m_state;
    // Stops when the journal refused to record.
    if (!st.prepared || st.rekeyed || (!st.rec && st.journal))
        return;
    st.rekeyed = true;
    if (st.options.ownMoves)
        st.options.ownMoves(st.batch);
    // The records take their new paths first: whatever the folder watcher
    // delivers while the moves run (the window handles events meanwhile)
    // finds the library already where the files are going. Moves that did
    // not happen take their records back afterwards.
    if (st.store) {
        QList<QPair<QString, QString>> rekey;
        for (const FileMove &m : st.batch)
            rekey.append({m.from, m.to});
        st.store->renameTracks(rekey);
    }
}

void MoveRun::moveFiles(const editing::SaveProgress &progress)
{
    State &st = *m_state;
    if (!st.rekeyed || st.batch.isEmpty())
        return;
    // Progress includes the failures already counted, so the handled count covers every requested
    // move. A missing callback always lets the moves go on.
    const int failedBefore = int(st.out.save.failures.size());
    st.done = vireo::moveFiles(
        st.batch,
        [&](int index, int handled, int total) {
            return !progress || progress(handled + failedBefore, total, st.batch[index].from);
        },
        [&](int index) {
            // Each successful move is recorded in the journal and in out.moved, which the
            // playlists and the folder cleanup use.
            if (st.rec)
                st.rec->moved();
            st.out.moved.append(st.batch[index]);
        });
}

ApplyOutcome MoveRun::finish()
{
    State &st = *m_state;
    ApplyOutcome &out = st.out;
    if (!st.prepared || (!st.rec && st.journal)) // nothing was begun (or the journal refused)
        return std::move(out);
    const QList<FileMove> &batch = st.batch;
    const MoveBatchOutcome &done = st.done;
    if (st.store) {
        // Records of batch moves that did not happen are renamed back. A record is skipped when
        // another record already holds the old path, as with a link in a cycle of moves.
        QSet<int> moved(done.moved.cbegin(), done.moved.cend());
        QList<QPair<QString, QString>> back;
        for (int i = 0; i < batch.size(); ++i)
            if (!moved.contains(i) && !st.store->findTrack(batch[i].from)) // a failed link of a cycle keeps its place
                back.append({batch[i].to, batch[i].from});
        st.store->renameTracks(back);
    }
    out.save.cancelled = done.cancelled;
    out.save.written = int(done.moved.size());
    // The count is added to the failures already counted by prepare.
    out.save.done += int(done.moved.size() + done.failed.size());
    for (const auto &[index, result] : done.failed) {
        WriteLog(QStringLiteral("タグ変換失敗：") + result.message());
        out.save.failures.append({batch[index].from, result});
    }

    // Folders the moves left empty go (below the root only), and so do new
    // folders nothing went into.
    if (st.plan->tool == Tool::Move) {
        QSet<QString> sources;
        for (const FileMove &m : out.moved)
            sources.insert(extractFileDir(m.from));
        for (const QString &dir : sources)
            out.foldersRemoved += removeEmptyFolders(dir, st.plan->root);
    }
    // Made folders are removed newest first, so children go before their parents. rmdir fails on a
    // folder that is not empty, so only unused folders go.
    for (auto it = st.made.crbegin(); it != st.made.crend(); ++it)
        ::rmdir(QFile::encodeName(*it).constData());

    followInPlaylists(st.rec.get(), st.options, out);
    // The tracks reported as saved are the library records found at the new paths.
    if (st.store)
        for (const FileMove &m : out.moved)
            if (TID3ListItem *t = st.store->findTrack(m.to))
                out.save.tracks.append(t);
    // A failed commit is only logged; the moves stay done.
    if (st.rec)
        if (const Result c = st.rec->commit(); !c)
            WriteLog(c.message());
    st.rec.reset();
    // Clearing prepared makes a second finish return at once.
    st.prepared = false;
    return std::move(out);
}

ApplyOutcome applyPlan(TID3TagUseful *store, editing::UndoJournal *journal, const Plan &plan,
                       const QString &description, const ApplyOptions &options, const editing::SaveProgress &progress)
{
    if (plan.refused()) {
        ApplyOutcome out;
        out.refused = plan.error.isEmpty() ? texts::refused() : plan.error;
        return out;
    }
    // start returns null for tools that do not move files, and those fall through to the tag save.
    if (std::unique_ptr<MoveRun> run = MoveRun::start(store, journal, plan, description, options)) {
        run->moveFiles(progress);
        return run->finish();
    }
    WriteLog(QStringLiteral("タグ変換：") + description);
    ApplyOutcome out;
    // A file changed since the plan read it is planned again from the file.
    editing::Replan replan;
    if (plan.replanRow)
        replan = [again = plan.replanRow](const TID3ListItem &now, editing::TagEdits &out, QString &why) {
            TID3ListItem record = now;
            const PlanRow row = again(record);
            if (row.state == RowState::Change || row.state == RowState::Unchanged) {
                out = row.edits;
                return true;
            }
            why = row.message;
            return false;
        };
    QList<editing::TagEdits> edits;
    // Only Change rows are saved, and each carries the same replan function.
    for (const PlanRow &r : plan.rows) {
        if (r.state != RowState::Change)
            continue;
        edits.append(r.edits);
        edits.last().replan = replan;
    }
    out.save = editing::saveTagEdits(store, journal, description, edits, progress, options.consent);
    return out;
}

} // namespace vireo::tagtools

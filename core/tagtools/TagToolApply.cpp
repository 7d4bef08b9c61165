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
    return toolName(plan.tool) + (detail.isEmpty() ? QString() : QLatin1Char(' ') + detail);
}

namespace {

// The playlists that named moved files follow them; the journal keeps each
// playlist's bytes before it changes.
void followInPlaylists(editing::UndoJournal::Recording *rec, const ApplyOptions &options, ApplyOutcome &out)
{
    if (!options.rewritePlaylists || options.playlistFolder.isEmpty() || out.moved.isEmpty())
        return;
    const playlists::PlaylistRewritePlan plan = playlists::planPlaylistRewrites(options.playlistFolder, out.moved);
    out.playlistProblems += plan.problems;
    if (plan.rewrites.isEmpty())
        return;
    QStringList paths;
    for (const playlists::PlaylistRewrite &r : plan.rewrites)
        paths.append(r.path);
    if (rec && !rec->keepFiles(paths)) {
        for (const QString &p : paths)
            out.playlistProblems.append(p + QStringLiteral(": the undo journal could not keep the playlist; it was left as it was"));
        return;
    }
    for (const playlists::PlaylistRewrite &r : plan.rewrites) {
        if (const Result w = writeFileAtomically(r.path, r.bytes); !w) {
            out.playlistProblems.append(w.message());
            continue;
        }
        if (rec)
            rec->fileRewritten(r.path);
        out.playlistsRewritten.append(r.path);
    }
}

ApplyOutcome applyMoves(TID3TagUseful *store, editing::UndoJournal *journal, const Plan &plan,
                        const QString &description, const ApplyOptions &options, const editing::SaveProgress &progress)
{
    ApplyOutcome out;
    QList<FileMove> moves;
    for (const PlanRow &r : plan.rows)
        if (r.state == RowState::Change)
            moves.append({r.path, r.newPath});
    moves += plan.extraMoves;
    out.save.total = int(moves.size());
    if (moves.isEmpty())
        return out;

    std::unique_ptr<editing::UndoJournal::Recording> rec = journal ? journal->begin(description) : nullptr;
    if (rec && !rec->keepMoves(moves)) {
        [[maybe_unused]] const Result discarded = rec->commit();
        out.save.journal =
            Result::failure(ErrorCode::IoError, editing::texts::undoRecordFailed().arg(journal->folder()));
        WriteLog(QStringLiteral("タグ変換中止：") + out.save.journal.message());
        return out;
    }

    // The new folders first; a move into a folder that could not be made fails with its reason.
    QStringList made;
    QHash<QString, Result> unmade;
    QSet<QString> dirs;
    for (const FileMove &m : moves) {
        const QString dir = extractFileDir(m.to);
        if (dirs.contains(dir))
            continue;
        dirs.insert(dir);
        ResultOf<QStringList> r = makeFolders(dir);
        if (!r) {
            unmade.insert(dir, r.status());
            continue;
        }
        for (const QString &d : r.value()) {
            made.append(d);
            if (rec)
                rec->folderMade(d);
        }
    }
    QList<FileMove> batch;
    for (const FileMove &m : moves) {
        if (const auto bad = unmade.constFind(extractFileDir(m.to)); bad != unmade.cend()) {
            out.save.failures.append({m.from, *bad});
            ++out.save.done;
        } else {
            batch.append(m);
        }
    }
    if (options.ownMoves)
        options.ownMoves(batch);
    // The records take their new paths first: whatever the folder watcher
    // delivers while the moves run (a window handles events between files)
    // finds the library already where the files are going. Moves that did
    // not happen take their records back afterwards.
    if (store) {
        QList<QPair<QString, QString>> rekey;
        for (const FileMove &m : batch)
            rekey.append({m.from, m.to});
        store->renameTracks(rekey);
    }
    const MoveBatchOutcome done = moveFiles(
        batch,
        [&](int index, int handled, int total) {
            return !progress || progress(handled + int(out.save.failures.size()), total, batch[index].from);
        },
        [&](int index) {
            const FileMove &m = batch[index];
            if (rec)
                rec->moved();
            out.moved.append(m);
        });
    if (store) {
        QSet<int> moved(done.moved.cbegin(), done.moved.cend());
        QList<QPair<QString, QString>> back;
        for (int i = 0; i < batch.size(); ++i)
            if (!moved.contains(i) && !store->findTrack(batch[i].from)) // a failed link of a cycle keeps its place
                back.append({batch[i].to, batch[i].from});
        store->renameTracks(back);
    }
    out.save.cancelled = done.cancelled;
    out.save.written = int(done.moved.size());
    out.save.done += int(done.moved.size() + done.failed.size());
    for (const auto &[index, result] : done.failed) {
        WriteLog(QStringLiteral("タグ変換失敗：") + result.message());
        out.save.failures.append({batch[index].from, result});
    }

    // Folders the moves left empty go (below the root only), and so do new
    // folders nothing went into.
    if (plan.tool == Tool::Move) {
        QSet<QString> sources;
        for (const FileMove &m : out.moved)
            sources.insert(extractFileDir(m.from));
        for (const QString &dir : sources)
            out.foldersRemoved += removeEmptyFolders(dir, plan.root);
    }
    for (auto it = made.crbegin(); it != made.crend(); ++it)
        ::rmdir(QFile::encodeName(*it).constData());

    followInPlaylists(rec.get(), options, out);
    if (store)
        for (const FileMove &m : out.moved)
            if (TID3ListItem *t = store->findTrack(m.to))
                out.save.tracks.append(t);
    if (rec)
        if (const Result c = rec->commit(); !c)
            WriteLog(c.message());
    return out;
}

} // namespace

ApplyOutcome applyPlan(TID3TagUseful *store, editing::UndoJournal *journal, const Plan &plan,
                       const QString &description, const ApplyOptions &options, const editing::SaveProgress &progress)
{
    if (plan.refused()) {
        ApplyOutcome out;
        out.refused = plan.error.isEmpty() ? texts::refused() : plan.error;
        return out;
    }
    WriteLog(QStringLiteral("タグ変換：") + description);
    if (isNameTool(plan.tool))
        return applyMoves(store, journal, plan, description, options, progress);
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

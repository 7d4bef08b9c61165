/*
 * Turns a finished analysis into one batch of tag edits, one for each measured file. Each edit
 * sets that file's ReplayGain TXXX texts and asks for an ID3v2 tag. The whole batch goes to
 * saveTagEdits in one call, under a description that counts the files.
 */
#include "core/replaygain/ReplayGainWrite.h"

#include "core/editing/TagEdits.h"
#include "core/replaygain/ReplayGainValues.h"

namespace vireo::replaygain {

bool canWriteReplayGain() { return true; }

QString saveDescription(int files) { return QStringLiteral("ReplayGain 解析 (%1 ファイル)").arg(files); }

editing::SaveOutcome writeReplayGain(TID3TagUseful &store, editing::UndoJournal *journal, const AnalysisOutcome &outcome,
                                     const editing::SaveProgress &progress)
{
    // A cancelled analysis saves nothing, even for files that were already measured, and returns
    // an empty outcome.
    if (outcome.cancelled)
        return {};
    QList<editing::TagEdits> edits;
    for (const FileResult &f : outcome.files) {
        // Skipped and failed files get no edit, so their tags are left alone.
        if (!f.measured())
            continue;
        editing::TagEdits e;
        e.path = f.path;
        // The frames need an ID3v2 tag: a file without one gets it, filled from its ID3v1 tag.
        e.v2 = editing::TagPresence::Ensure;
        const QMap<QString, QString> texts = frameTexts(f.values);
        for (auto it = texts.cbegin(); it != texts.cend(); ++it)
            e.userTexts.insert(it.key(), it.value());
        edits.append(e);
    }
    // With no measured file, no save and no journal entry is made.
    if (edits.isEmpty())
        return {};
    return editing::saveTagEdits(&store, journal, saveDescription(int(edits.size())), edits, progress);
}

} // namespace vireo::replaygain

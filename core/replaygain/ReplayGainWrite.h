#pragma once
// Writes what an analysis found as the files' ReplayGain TXXX frames,
// through the one tag save path with its undo journal: only those frames
// change, every other frame and byte of the file stays as it was.
#include "core/editing/SaveBatch.h"
#include "core/replaygain/ReplayGainAnalysis.h"

namespace vireo {
class TID3TagUseful;
namespace editing {
class UndoJournal;
}
}

namespace vireo::replaygain {

// False while this build cannot write the frames (then writeReplayGain
// writes nothing and says why in the outcome's journal result).
bool canWriteReplayGain();

// Saves the values of every measured file of a finished (not cancelled)
// analysis; skipped and failed files are not touched.
editing::SaveOutcome writeReplayGain(TID3TagUseful &store, editing::UndoJournal *journal,
                                     const AnalysisOutcome &outcome,
                                     const editing::SaveProgress &progress = {});

// The journal's description of such a save.
QString saveDescription(int files);

} // namespace vireo::replaygain

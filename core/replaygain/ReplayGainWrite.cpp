#include "core/replaygain/ReplayGainWrite.h"

namespace vireo::replaygain {

bool canWriteReplayGain() { return false; }

QString saveDescription(int files) { return QStringLiteral("ReplayGain 解析 (%1 ファイル)").arg(files); }

editing::SaveOutcome writeReplayGain(TID3TagUseful &, editing::UndoJournal *, const AnalysisOutcome &outcome,
                                     const editing::SaveProgress &)
{
    editing::SaveOutcome out;
    if (outcome.cancelled)
        return out;
    out.journal = Result::failure(ErrorCode::Unsupported,
                                  QStringLiteral("writing ReplayGain frames is not available in this build"));
    return out;
}

} // namespace vireo::replaygain

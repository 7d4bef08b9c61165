#pragma once
// The checks of the one save path before it writes a file: whether the file
// still holds what the edits were planned from.
#include "core/editing/TagEdits.h"

namespace vireo::editing {

// The first field the plan read whose value the file no longer holds, in
// words ("Title: now \"outside edit\""); empty when the file still holds
// every one (a tag that came or went counts for each field).
QString changedSinceRead(const PlannedFrom &planned, bool hasV1, const TID3v1Record &v1, bool hasV2,
                         const TID3v2Record &v2);

} // namespace vireo::editing

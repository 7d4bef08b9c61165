#pragma once
// Why a tag write failed, in words the user understands.
#include "core/platform/Result.h"

#include <QString>

namespace vireo {
class TID3ListItem;
class TID3TagUseful;
class TID3v1;
}

namespace vireo::editing {

// The reason of a failed write of path, found by looking at the file and its
// folder; detail is the writer's own text when it gave one, code its code.
Result explainWriteFailure(const QString &path, const QString &detail, ErrorCode code = ErrorCode::Failed);
// The reason alone, in the user's language, for the one failure message.
QString reasonText(const Result &r);

} // namespace vireo::editing

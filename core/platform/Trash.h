#pragma once
// Moving a file to the desktop's Trash (the freedesktop.org Trash under
// $XDG_DATA_HOME/Trash, or the .Trash-$UID folder of another file system).
// A file the Trash will not take is left where it is: never deleted for good.
#include "core/platform/Result.h"

#include <QString>

namespace vireo {

// On success the file is in the Trash (trashedAs, when given, receives its
// path there). On failure the file is untouched and the message names it and
// the cause.
Result moveToTrash(const QString &path, QString *trashedAs = nullptr);

// A file that left the Trash by other means than the desktop's (moved back
// by the program): its entry in the Trash's "info" folder is removed, so the
// Trash no longer lists it. Nothing happens for a path outside a Trash.
void forgetTrashEntry(const QString &trashedPath);
// Moves a file from the Trash back to where it was (never over another
// file) and removes its entry there.
Result restoreFromTrash(const QString &trashedPath, const QString &originalPath);

} // namespace vireo

#pragma once
// What the tag tools remember in the settings file (section [TagTools]):
// the last pattern of each pattern tool, the replacement character for
// names, the small words of Title Case, and whether playlists follow moved
// files; and the playlist folder they follow in (MP3FavDir).
#include "core/platform/Result.h"

#include <QString>
#include <QStringList>

namespace vireo::tagtools {

struct TagToolSettings {
    QString tagsFromNamePattern = QStringLiteral("%track% %title%");
    QString nameFromTagsPattern = QStringLiteral("%track:2% %title%");
    QString movePattern = QStringLiteral("%artist%/%album%");
    QString replacement = QStringLiteral("_");
    QStringList smallWords;        // empty: the default list
    bool rewritePlaylists = true;
};

// From the settings file at iniPath (the program's own when empty); a value
// that is missing or cannot be used keeps its default.
TagToolSettings loadTagToolSettings(const QString &iniPath = QString());
Result saveTagToolSettings(const TagToolSettings &settings, const QString &iniPath = QString());

// The playlist folder setting (MP3FavDir, by default the music folder).
QString playlistFolderSetting(const QString &iniPath = QString());

} // namespace vireo::tagtools

/*
 * Turns the plan's enums into the names that the command line and scripts print, and into the
 * labels the preview shows, and tallies a plan's rows by state. toolName, rowStateName and
 * fieldKey return fixed English words. fieldLabel takes most labels from TagToolTexts.h and builds
 * the rest with say from a Japanese and an English form. Plan::count must run whenever rows
 * change, because refused() and hasWork() read the counters it sets.
 */
#include "core/tagtools/TagToolPlan.h"

#include "core/platform/Wording.h"
#include "core/tagtools/TagToolTexts.h"

namespace vireo::tagtools {

using editing::TagField;

QString toolName(Tool tool)
{
    switch (tool) {
    case Tool::TagsFromName: return QStringLiteral("tags-from-name");
    case Tool::NameFromTags: return QStringLiteral("name-from-tags");
    case Tool::Move: return QStringLiteral("move");
    case Tool::Number: return QStringLiteral("number");
    case Tool::Case: return QStringLiteral("case");
    case Tool::Width: return QStringLiteral("width");
    case Tool::Replace: return QStringLiteral("replace");
    }
    // Reached only for a value outside the enum's named cases, and the result is then an empty
    // name.
    return {};
}

// Only these two tools rename or move files. Plan::refused() relies on this, so a conflict blocks
// the whole run for them but not for the tag tools.
bool isNameTool(Tool tool) { return tool == Tool::NameFromTags || tool == Tool::Move; }

QString rowStateName(RowState state)
{
    switch (state) {
    case RowState::Change: return QStringLiteral("change");
    case RowState::Unchanged: return QStringLiteral("unchanged");
    case RowState::Skipped: return QStringLiteral("skipped");
    case RowState::Conflict: return QStringLiteral("conflict");
    }
    return {};
}

QString fieldLabel(TagField field)
{
    switch (field) {
    case TagField::Title: return texts::fieldTitle();
    case TagField::Artist: return texts::fieldArtist();
    case TagField::Album: return texts::fieldAlbum();
    case TagField::Track: return texts::fieldTrack();
    case TagField::Year: return texts::fieldYear();
    case TagField::Genre: return texts::fieldGenre();
    case TagField::Comment: return texts::fieldComment();
    case TagField::Composer: return texts::fieldComposer();
    case TagField::EncodedBy: return say(QStringLiteral("エンコーダ"), QStringLiteral("encoded by"));
    case TagField::Copyright: return say(QStringLiteral("著作権"), QStringLiteral("copyright"));
    case TagField::OriginalArtist:
        return say(QStringLiteral("オリジナルアーティスト"), QStringLiteral("original artist"));
    // Not passed to say, so this label reads "URL" in either language.
    case TagField::Url: return QStringLiteral("URL");
    case TagField::AlbumArtist: return say(QStringLiteral("アルバムアーティスト"), QStringLiteral("album artist"));
    case TagField::Disc: return say(QStringLiteral("ディスク"), QStringLiteral("disc"));
    }
    return {};
}

QString fieldKey(TagField field)
{
    switch (field) {
    case TagField::Title: return QStringLiteral("title");
    case TagField::Artist: return QStringLiteral("artist");
    case TagField::Album: return QStringLiteral("album");
    case TagField::Track: return QStringLiteral("track");
    case TagField::Year: return QStringLiteral("year");
    case TagField::Genre: return QStringLiteral("genre");
    case TagField::Comment: return QStringLiteral("comment");
    case TagField::Composer: return QStringLiteral("composer");
    case TagField::EncodedBy: return QStringLiteral("encoded-by");
    case TagField::Copyright: return QStringLiteral("copyright");
    case TagField::OriginalArtist: return QStringLiteral("original-artist");
    case TagField::Url: return QStringLiteral("url");
    case TagField::AlbumArtist: return QStringLiteral("album-artist");
    case TagField::Disc: return QStringLiteral("disc");
    }
    return {};
}

// Resets all four counters first, so a second call after the rows change gives fresh totals
// instead of adding to the old ones. For rows Change, Change, Conflict it sets changes 2,
// unchanged 0, skipped 0 and conflicts 1, which makes a name tool's plan refused.
void Plan::count()
{
    changes = unchanged = skipped = conflicts = 0;
    for (const PlanRow &r : rows) {
        switch (r.state) {
        case RowState::Change: ++changes; break;
        case RowState::Unchanged: ++unchanged; break;
        case RowState::Skipped: ++skipped; break;
        case RowState::Conflict: ++conflicts; break;
        }
    }
}

} // namespace vireo::tagtools

#pragma once
// What a tag tool would do, before anything is written: per file, the fields
// (old -> new) or the new path, or why the file is left alone, and for name
// tools the conflicts that refuse the whole run. The dialogs show it as the
// preview, the command line prints it for --dry-run, and apply carries it out.
#include "core/editing/TagEdits.h"
#include "core/platform/FileMove.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace vireo {
class TID3ListItem;
}

namespace vireo::tagtools {

enum class Tool { TagsFromName, NameFromTags, Move, Number, Case, Width, Replace };
// The command-line name of a tool ("tags-from-name", ...).
QString toolName(Tool tool);
bool isNameTool(Tool tool);

enum class RowState {
    Change,    // will be changed
    Unchanged, // already as the tool would make it
    Skipped,   // left alone, with the reason (no match, an empty field, a vanished file)
    Conflict,  // a name that collides: the whole run is refused
};
// "change", "unchanged", "skipped", "conflict" (stable, for scripts).
QString rowStateName(RowState state);

struct FieldChange {
    editing::TagField field;
    QString before, after;
};
// The field's name as the preview shows it ("タイトル"), and its stable
// English name ("title").
QString fieldLabel(editing::TagField field);
QString fieldKey(editing::TagField field);

struct PlanRow {
    TID3ListItem *track = nullptr; // borrowed from the library
    QString path;                  // the file now
    RowState state = RowState::Unchanged;
    QString problem;               // why Skipped or Conflict: a stable code ("no-match", "duplicate", ...)
    QString message;               // the same in the program's words
    QStringList notes;             // what the user should know (characters replaced, a name cut, ...)
    // Tag tools: the fields that change and the edits that change them.
    QList<FieldChange> fields;
    editing::TagEdits edits;
    // Name tools: where the file goes.
    QString newPath;
};

struct Plan {
    Tool tool = Tool::TagsFromName;
    QString error;            // the pattern or an option cannot be used; nothing planned
    QList<PlanRow> rows;      // one per file, in the order given
    QList<FileMove> extraMoves; // cover pictures that go with their albums
    QString root;             // Move: folders emptied below it are removed
    int changes = 0, unchanged = 0, skipped = 0, conflicts = 0;
    // A tag tool's row of one file planned again from its record as read now
    // (the save found the file changed since the plan read it).
    std::function<PlanRow(TID3ListItem &)> replanRow;

    // A name tool with a conflict does nothing at all.
    bool refused() const { return !error.isEmpty() || (isNameTool(tool) && conflicts > 0); }
    bool hasWork() const { return !refused() && (changes > 0 || !extraMoves.isEmpty()); }
    void count();
};

} // namespace vireo::tagtools

#pragma once
// The planners of the seven tag tools: each takes the chosen tracks (in the
// list's order) and its options and returns the plan (see TagToolPlan.h)
// without writing anything. The preview of 10,000 tracks is read from the
// library's records; only %disc% and the name checks look at the disk.
#include "core/tagtools/TagToolPlan.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace vireo {
class TID3ListItem;
}

namespace vireo::tagtools {

// Tags from file names: the pattern over the file's name (without its
// extension) and, for each "/", one more of its folders fills the fields it
// names; the others are left alone.
Plan planTagsFromName(const QList<TID3ListItem *> &tracks, const QString &pattern, int preference);

struct NameOptions {
    QString pattern;
    QString replacement = QStringLiteral("_"); // for characters a stick cannot hold
    QString root;                              // Move: the folder the pattern's folders go under
};
// File names from tags: each file renamed in its folder (extension kept).
Plan planNameFromTags(const QList<TID3ListItem *> &tracks, const NameOptions &options, int preference);
// Folders from tags: each file moved, name kept, into the pattern's folders under the root.
Plan planMove(const QList<TID3ListItem *> &tracks, const NameOptions &options, int preference);

struct NumberOptions {
    bool byFileName = false; // else in the order given (the list's)
    bool perAlbum = true;    // else across the whole selection
    int start = 1;
    bool withTotal = false;  // "3/12"
    int width = 0;           // zero padding ("03")
};
Plan planNumbering(const QList<TID3ListItem *> &tracks, const NumberOptions &options, int preference);

enum class TextAction { TitleCase, Upper, Lower, HalfWidth, FullWidth, KanaFullWidth, TrimSpaces, Replace, ReplaceRegex };
struct TextOptions {
    QList<TextAction> actions; // run in this order (a width run may do half-width and kana at once)
    QList<editing::TagField> fields = {editing::TagField::Title, editing::TagField::Artist, editing::TagField::Album};
    QString find, with;        // Replace, ReplaceRegex
    bool caseSensitive = true;
    QStringList smallWords;    // TitleCase; empty: the default list
};
// Case, Width and Replace: the actions on the chosen fields of each tag the file has.
Plan planTextAction(Tool tool, const QList<TID3ListItem *> &tracks, const TextOptions &options, int preference);

// The fields text actions may work on, in the order the dialogs offer them.
const QList<editing::TagField> &textActionFields();

} // namespace vireo::tagtools

#pragma once
// A save as the user asked for it: per file, the fields to change in each of
// its tags. The one save path of every editor and command applies them to
// the file's tags as they are when the save runs: a field no edit names keeps
// its bytes, a tag keeps its version, no tag appears that nobody asked for,
// both tags of a file change together or not at all, and the undo journal
// keeps the file's bytes first.
#include "core/editing/SaveBatch.h"
#include "core/editing/UndoJournal.h"
#include "core/platform/FileWriter.h"

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

namespace vireo::editing {

// The fields the program shows and edits.
enum class TagField {
    Title,
    Artist,
    Album,
    Track,
    Year,
    Genre,
    Comment,
    Composer,
    EncodedBy,
    Copyright,
    OriginalArtist,
    Url,
    AlbumArtist, // ID3v2 only
    Disc,        // ID3v2 only: the frame's whole text ("1", "1/2")
};

// Whether a text is what a disc field takes: "" (none), "1" or "1/2".
bool isDiscText(const QString &text);

// What a save does with one tag of a file.
enum class TagPresence {
    AsIs,   // edits go into the tag when the file has it; no tag is added
    Ensure, // a missing tag is made, filled from the file's other tag, then edited
    Remove, // the tag is removed
};

struct TagEdits {
    QString path;

    TagPresence v2 = TagPresence::AsIs;
    // New texts; an empty text removes the field. Track: the number in
    // decimal ("" or "0" removes it; a total the frame had is kept), or the
    // frame's whole text with a leading zero or a total ("03", "3/12").
    QMap<TagField, QString> v2Fields;
    // The encoding the user chose in an editor (0 "ANSI", 1 "Unicode",
    // 3 "UTF-8"); none: each rewritten frame keeps its encoding when that
    // holds the new text, else becomes UTF-16.
    std::optional<uint8_t> v2Encoding;
    bool v2EncodingForAllFields = false; // the choice rewrites every shown text
    // The named fields are written even when their text is what the file
    // holds (a repair whose point is the encoding).
    bool v2RewriteNamedFields = false;
    // "TXXX" frames by description; an empty value removes the frame.
    QMap<QString, QString> userTexts;
    // A picture file to embed as the shown picture, with its MIME type.
    QString pictureFile, pictureMime;
    // The shown picture taken out of the tag (its other pictures stay).
    bool removePicture = false;
    int newV2Version = 0; // version of a tag made for a file without one; 0: the store's setting (3 without a store)
    // An ID3v2 tag whose stated length runs past the end of the file is
    // damaged: a save that writes the ID3v2 tag refuses such a file
    // (ErrorCode::Damaged) unless it may repair it, which replaces the
    // damaged tag (up to where the audio begins) with one that holds the
    // frames that can be read and the edits.
    bool repairDamaged = false;

    TagPresence v1 = TagPresence::AsIs;
    // Title, Artist, Album, Year, Comment: bytes of the tag code page, already
    // cut to their fields' widths by the editor's rules.
    QMap<TagField, QByteArray> v1Fields;
    std::optional<uint8_t> v1Track; // 0: none
    std::optional<uint8_t> v1Genre; // 255: none

    bool isEmpty() const;
};

// What the save of one file did.
struct FileSave {
    Result result;
    bool changed = false; // the file was written
    QStringList notes;    // what the user should know (frames a 2.2 tag could not keep, ...)
    EndsWritten ends;     // what was written over the file's ends
};

// Applies one file's edits to the file alone (no library, no journal). With
// Durability::Batch the caller syncs the file systems afterwards.
FileSave applyTagEdits(const TagEdits &edits, Durability durability = Durability::Now);

// The save of many files: the journal (when given) keeps every file's tag
// bytes before the first one changes, and the save does not start when it
// cannot; each file is then written or left as it was; the library's
// records of the files (when a store is given) are read again from them in
// place, so views that show them follow. Progress is reported before each
// file; the caller may cancel between files.
SaveOutcome saveTagEdits(TID3TagUseful *store, UndoJournal *journal, const QString &description,
                         const QList<TagEdits> &edits, const SaveProgress &progress = {});

} // namespace vireo::editing

#pragma once
// A save as the user asked for it: per file, the fields to change in each of
// its tags. The one save path of every editor and command applies them to
// the file's tags as they are when the save runs: a field no edit names keeps
// its bytes, a tag keeps its version, no tag appears that nobody asked for,
// both tags of a file change together or not at all, and the undo journal
// keeps the file's bytes first.
#include "core/editing/SaveBatch.h"
#include "core/editing/UndoJournal.h"
#include "core/library/TrackRecord.h"
#include "core/platform/FileWriter.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>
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

// What a file held when its edits were planned: the record the planner read
// (the library's, which trusts a file whose size and date did not change).
struct PlannedFrom {
    bool hasV1 = false, hasV2 = false;
    TID3v1Record v1;
    TID3v2Record v2;
    // The fields of each tag the plan read; a save compares them with the
    // file as it is then. A text tool reads the fields it changes; a box
    // that asked for nothing because the record held its value was read too.
    QList<TagField> v1Fields, v2Fields;
};

struct TagEdits;
// Plans a file's edits again from its record as read now (the file changed
// since the plan was made). True with the new edits in out (empty when
// nothing is left to change); false with why the file is left alone.
using Replan = std::function<bool(const TID3ListItem &now, TagEdits &out, QString &why)>;

// Whether a file may be saved although the save loses what losses name
// (characters a code page cannot hold, bytes cut to an ID3v1 field's width).
using LossConsent = std::function<bool(const QString &path, const QStringList &losses)>;

struct TagEdits {
    QString path;

    // Set when the edits were computed from texts read before the save: the
    // save compares those fields with the file first, and a file that holds
    // something else now is planned again (replan) or left alone.
    std::optional<PlannedFrom> plannedFrom;
    Replan replan;
    // What the ID3v1 edits lose, in words ("ID3v1 Artist: ..."), found when
    // they were made (counted when the ID3v1 tag is written); the save adds
    // what it finds itself (an ID3v1 tag made from the ID3v2 one, texts in
    // the tag code page). A file whose save loses anything is left alone
    // unless this is set or the save's consent agrees.
    QStringList losses;
    bool acceptLoss = false;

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

// The edits were planned from this record: the fields they change in each
// tag, and alsoRead in both, are compared with the file when it is saved.
void planFrom(TagEdits &edits, const TID3ListItem &record, const QList<TagField> &alsoRead = {});

// The bytes of an ID3v1 text field: the text in the tag code page, cut to
// width bytes without splitting a double-byte character. What the field
// cannot hold is added to losses ("ID3v1 Title: ...").
QByteArray v1FieldBytes(const QString &text, int width, TagField field, QStringList &losses);
// The field's English name ("Title", "Year"), as messages name it.
QString tagFieldName(TagField field);

// Why a year cannot go into a tag of this version (1 for ID3v1, 2 to 4 for
// ID3v2; 2 is written as 2.3), naming the field; empty when it can. ID3v1
// and ID3v2.3 hold up to four digits, ID3v2.4 a date and time of ISO 8601
// (2020, 2020-05, 2020-05-01, 2020-05-01T10:20, ...). Empty removes the year.
QString yearProblem(const QString &year, int version);

// What the save of one file did.
struct FileSave {
    Result result;
    bool changed = false; // the file was written
    QStringList notes;    // what the user should know (frames a 2.2 tag could not keep, ...)
    QStringList losses;   // what the save lost (accepted) or would have lost (refused: WouldLose)
    bool changedSince = false; // refused: the file no longer holds what the edits were planned from
    EndsWritten ends;          // what was written over the file's ends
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
// A file that changed since its edits were planned is planned again from the
// file (its edits' replan) or left alone and named; a file whose save would
// lose characters is saved only when its edits accept it or consent agrees.
SaveOutcome saveTagEdits(TID3TagUseful *store, UndoJournal *journal, const QString &description,
                         const QList<TagEdits> &edits, const SaveProgress &progress = {},
                         const LossConsent &consent = {});

} // namespace vireo::editing

#pragma once
// The tag editor's state and rules without a window: the ID3v1 side filled
// from the track record, the ID3v2 side from the file, the copies between the
// sides, the change test with its rebuild flag, the checks before a save and
// the save itself. The dialog mirrors these fields in its controls.
#include "core/platform/Result.h"
#include "core/platform/TextEvidence.h"

#include "core/editing/TagEdits.h"
#include "core/formats/ID3v2.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>

namespace vireo {
class TID3ListItem;
class TID3TagUseful;
}

namespace vireo::editing {

class UndoJournal;

struct TagEditorV1Side {
    bool enabled = false;
    QString title, artist, album, year;
    QString genre; // the list entry: "" (the empty entry) or a genre name
    QString comment;
    bool trackChecked = false;
    QString track;
    // How title, artist, album, year and comment are read (in that order).
    std::array<TextReading, 5> readings{};
};

struct TagEditorV2Side {
    bool enabled = false;
    int encodingIndex = 0; // list position: 0 "ANSI", 1 "Unicode", 2 "UTF-8"
    QString title, artist, album, year, track, genre, comment;
    QString encodedBy, copyright, originalArtist, url, composer;
    QString albumArtist, disc; // "TPE2", and "TPOS" as its text stands ("1/2")
    QString pictureFile;    // "ファイル：": a picture chosen to embed
    QString pictureMime;    // "MIME TYPE："
    QByteArray pictureData; // the picture shown (embedded or chosen)
    bool pictureRemoved = false; // the embedded picture is taken out on save
    bool compilation = false;
    // How each field's text was read from its frame, by Id3v2Slot - 1.
    std::array<TextReading, SlotCount> readings{};
};

class TagEditorModel {
public:
    static constexpr int TextLimit = 30;
    static constexpr int YearLimit = 4;
    static constexpr int CopyrightLimit = 100;

    explicit TagEditorModel(TID3TagUseful &store, UndoJournal *journal = nullptr);

    // The empty entry first, then the 148 genre names sorted alphabetically.
    static QStringList genreEntries();
    // "ANSI", "Unicode", "UTF-8".
    static QStringList encodingEntries();
    static int encodingCode(int index);      // 0, 1, 3
    static int encodingIndexOf(int code);    // 1 and 2 -> "Unicode", unknown -> "ANSI"

    // Starts editing a record: both sides filled, rebuild flag cleared.
    void open(TID3ListItem *track);
    TID3ListItem *track() const { return m_track; }
    // "元に戻す" of each side.
    void fillV1();
    void fillV2();

    TagEditorV1Side v1;
    TagEditorV2Side v2;

    // How this file's ID3v1 tag is read: empty for each field by what its
    // bytes are (the reading the library keeps), else a code page the
    // converter knows ("CP1252" is Latin-1 with Windows-1252). Edited fields
    // are written in it; a reading of its own is kept by the library's
    // record when the dialog saves.
    static QStringList v1CodePageEntries(); // "" first, then the names offered
    QByteArray v1CodePage() const { return m_v1CodePage; }
    // Shows the record's ID3v1 bytes again through the chosen code page (the
    // left side is refilled; an unknown name falls back to the record's readings).
    void setV1CodePage(const QByteArray &name);

    // How the frames declared ISO-8859-1 are shown: Unknown for each by what
    // its bytes are, else Latin1, TagCodePage or Utf8 for all of them. Only
    // the display changes; a save writes the texts as shown (a frame whose
    // text changed so is written so that every program reads it).
    static QList<TextReading> v2ReadingEntries();
    TextReading v2Reading() const { return m_v2Reading; }
    void setV2Reading(TextReading reading);
    // Whether the file has a frame declared ISO-8859-1 with text beyond ASCII.
    bool v2HasByteTexts() const;

    // The comment limit: 28 characters while the track box is checked, else 30.
    int commentLimit() const { return v1.trackChecked ? 28 : 30; }
    // Checking "TrackNo": when the comment is then longer than the limit,
    // bytes 29 and 30 of its tag code-page form are taken out.
    void setTrackChecked(bool on);
    // Unchecking a side; returns the message to show (empty for none).
    QString setV1Enabled(bool on);
    QString setV2Enabled(bool on);

    void copyV1ToV2(); // "ID3v2へコピー"
    void copyV2ToV1(); // "ID3v1へコピー"

    // "画像選択": the MIME type comes from the file's content; a file that is no
    // picture is refused with a message and nothing changes.
    Result choosePicture(const QString &path);
    // "画像消去": the picture shown goes; an embedded one is taken out of the
    // tag on save (the tag's other pictures stay), a chosen one is forgotten.
    void removePicture();
    // The embedded picture as the file holds it, when that is what is shown
    // (none while a picture file is chosen or after removePicture()).
    QByteArray embeddedPicture() const;
    // Whether the file had no ID3v2 tag when it was opened: a new one is
    // written in the encoding shown ("Unicode" unless the user chose another).
    bool newV2Tag() const { return m_newV2Tag; }

    // The change test; sets the rebuild flag.
    bool hasChanges();
    bool rebuildNeeded() const { return m_rebuild; }

    // Checks before a save: an error (a value no tag can hold, a track the
    // ID3v1 tag cannot hold) keeps the dialog open; a warning (what the save
    // would lose) asks the user whether to go on.
    struct SaveCheck {
        QString error;
        QString warning;
    };
    SaveCheck checkBeforeSave() const;

    // Writes what changed on both sides into the file's tags as one step;
    // the record is read again from the file afterwards. A failure names the
    // file and the reason, and the file is left as it was: a file another
    // program changed since the dialog read it, in a field the user changed,
    // is left alone; a save that would lose characters runs only when
    // consent agrees.
    Result save(const LossConsent &consent = {});
    // A damaged ID3v2 tag is replaced (see TagEdits::repairDamaged); else the save refuses it.
    bool repairDamaged = false;
    // What the last save wants the user to know (text a new ID3v1 tag could
    // not hold, frames a 2.2 tag could not keep); empty when nothing.
    QStringList saveNotes() const { return m_notes; }


private:
    TID3TagUseful &m_store;
    UndoJournal *m_journal;
    TID3ListItem *m_track = nullptr;
    bool m_rebuild = false;
    int m_shownEncoding = 0;
    bool m_newV2Tag = false;
    TagEditorV1Side m_filledV1; // the left side as filled from the record
    TagEditorV2Side m_filledV2; // the right side as filled from the file
    QStringList m_notes;
    // The tags as the dialog read them: what the fields it writes are compared with.
    bool m_readHasV1 = false, m_readHasV2 = false;
    TID3v1Record m_readV1;
    TID3v2Record m_readV2;
    QByteArray m_v1CodePage;
    TextReading m_v2Reading = TextReading::Unknown;
    // The reading of the chosen ID3v1 code page, Unknown for none or another.
    TextReading chosenV1Reading() const;
    QString decodeV1(QByteArrayView bytes, TextReading own) const;
    QByteArray encodeV1(QStringView text, TextReading own) const;
    // An edited ID3v1 text as the save writes it, cut to width; what it loses goes to losses.
    QByteArray v1Bytes(const QString &text, TextReading own, int width, TagField field, QStringList &losses) const;
    // The edits of what changed on both sides.
    TagEdits buildEdits() const;
};

} // namespace vireo::editing

#pragma once
// The bulk tag editor's state and rules without a window: the boxes that give
// one artist, album, year and genre to every track, the two grids of per-track
// values (one row per track, the same track in the same row of both), the
// field boxes that choose what is written, and the save over all rows.
#include "core/editing/SaveBatch.h"
#include "core/editing/TagEdits.h"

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

// An editable box with the entries found and the text shown. A box whose
// tracks hold different values opens on the entry mixedValues() and writes
// nothing until the user changes it; a box whose tracks agree opens on their
// value. Either way a box is written only when its text is no longer the one
// it opened with.
struct ComboState {
    QStringList items;
    QString text;
    int selected = -1;
    QString shown;      // the text the box opened with
    bool mixed = false; // the tracks' values differ
    void addUnique(const QString &item);
    void select(int index);
    bool edited() const { return text != shown; }
};

class BulkEditModel {
public:
    // Grid columns.
    enum V1Column { V1File, V1Track, V1Title, V1Comment, V1Columns };
    enum V2Column { V2File, V2Track, V2Title, V2Comment, V2EncodedBy, V2Copyright, V2OriginalArtist, V2Url,
                    V2Composer, V2Columns };
    static QStringList v1Header();
    static QStringList v2Header();
    // "ANSI", "Unicode", "UTF-8" (the list is sorted).
    static QStringList encodingEntries();

    explicit BulkEditModel(TID3TagUseful &store, UndoJournal *journal = nullptr);

    // Every box ticked, the combo boxes and both grids emptied, both tag boxes unticked.
    void reset();
    // Adds a track: ticks the tag boxes it has tags for, collects its values
    // into the boxes and appends its row to both grids.
    void addTrack(TID3ListItem *track);
    // Before the dialog shows: each box opens on the value its tracks share,
    // or on mixedValues() when their values differ. The album artist and
    // the disc are read from the files then (up to ReadFilesUpTo of them).
    void prepareShow();
    static constexpr int ReadFilesUpTo = 5000;

    // Tag boxes; the five ID3v2-only field boxes follow the ID3v2 box. A box
    // that the tracks ticked writes into the tags the files have; a box the
    // user ticked where no file had that tag also makes it where missing.
    bool v1Enabled = false;
    bool v2Enabled() const { return m_v2Enabled; }
    void setV2Enabled(bool on);
    // The user's own tick: with add, files without the tag get one.
    void setV1Enabled(bool on, bool add) { v1Enabled = on; m_v1Add = on && add; }
    void setV2Enabled(bool on, bool add) { setV2Enabled(on); m_v2Add = on && add; }
    int encodingIndex = -1; // -1: no choice (ANSI)
    // A damaged ID3v2 tag is replaced (see TagEdits::repairDamaged); else such a file is refused.
    bool repairDamaged = false;

    bool chkArtist = true, chkAlbum = true, chkYear = true, chkGenre = true;
    bool chkTrack = true, chkTitle = true, chkComment = true;
    bool chkEncodedBy = true, chkCopyright = true, chkOriginal = true, chkUrl = true, chkComposer = true;
    bool chkAlbumArtist = true, chkDisc = true; // ID3v2 only, like the five above

    ComboState artist, album, year, selGenre;
    ComboState albumArtist, disc; // "TPE2" and "TPOS" of the files' ID3v2 tags
    ComboState genreChoices; // GenreComb: the empty entry and every genre name, sorted

    // "<<": the chosen genre of GenreComb into SelGenreComb, and selected there.
    void copyChosenGenre();

    // The grids: row 0 is the header.
    QList<QStringList> v1Grid, v2Grid;
    QList<TID3ListItem *> v1Tracks, v2Tracks; // row objects (row 0: none)
    int rowCount() const { return int(v1Grid.size()) - 1; }
    void copyV1ToV2(); // "v1->v2": columns 0 to 3 with the row objects, header included
    void copyV2ToV1(); // "v2->v1"

    // A value no tag of the files can hold (a year that is not one), naming
    // the field: the save does not start; empty when none.
    QString valueError() const;
    // A warning to confirm before saving: what the save would lose (texts the
    // tag code page cannot hold with the "ANSI" encoding, ID3v1 fields cut to
    // their width or holding characters the tag code page cannot); empty
    // when nothing.
    QString checkBeforeSave() const;

    // "更新して終了": writes, into every row's file, the ticked fields whose
    // value differs from what the dialog showed for it; failures are listed,
    // the others go on. A file whose save would lose characters is written
    // only when consent agrees. A file changed since the dialog read it is
    // planned again from the file.
    SaveOutcome save(const SaveProgress &progress = {}, const LossConsent &consent = {});
    // The artist and album boxes' texts when the save was confirmed (empty
    // for a box left on mixedValues()).
    QString confirmedArtist() const { return m_confirmedArtist; }
    QString confirmedAlbum() const { return m_confirmedAlbum; }

private:
    // The value each box stands for in one row: the ID3v2 tag's where the
    // track has one, else the ID3v1 tag's.
    enum Box { BoxArtist, BoxAlbum, BoxYear, BoxGenre, BoxAlbumArtist, BoxDisc, BoxCount };
    using RowValues = std::array<QString, BoxCount>;
    ComboState &box(Box b);

    void readFileOnlyValues();
    TagEdits editsOf(const TID3ListItem &t, int row) const;
    bool anyV1Field() const;
    bool anyV2Field() const;

    TID3TagUseful &m_store;
    UndoJournal *m_journal;
    bool m_v2Enabled = false;
    bool m_v1ByTracks = false, m_v2ByTracks = false; // a track had the tag
    bool m_v1Add = false, m_v2Add = false;            // the user asked for missing tags
    QList<QStringList> m_v1Shown, m_v2Shown;          // the grids as filled
    QList<RowValues> m_values;                        // per row (row 0: none)
    bool m_fileValuesRead = false;                    // album artist and disc of every row read
    QString m_confirmedArtist, m_confirmedAlbum;
};

// What a box shows for the values it leaves as they are.
QString mixedValues();

// Trims blanks and control characters (codes 0 to 32) at both ends.
QString trimBlanks(const QString &text);

} // namespace vireo::editing

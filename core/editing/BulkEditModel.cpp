/*
 * Backs the bulk tag editor for several tracks. addTrack adds one row to the v1 grid, the v2 grid,
 * their track lists and m_values; row 0 of each is the header row or a null track, so row r means
 * the same track everywhere. prepareShow then reads values that only the files hold and works out
 * whether each box is mixed. m_v1Shown and m_v2Shown keep the grids as they first appeared, and
 * editsOf compares the current grids with them to plan one TagEdits per row. save passes those
 * plans to saveTagEdits together with the journal.
 */
#include "core/editing/BulkEditModel.h"

#include "core/editing/EditingTexts.h"
#include "core/editing/TagEditorModel.h"
#include "core/editing/TagWriteBack.h"
#include "core/formats/GenreTable.h"
#include "core/formats/ID3v2.h"
#include "core/library/LibraryStore.h"
#include "core/library/TrackRecord.h"
#include "core/platform/CodePage.h"

namespace vireo::editing {

// Strips UTF-16 code units up to 32 (space and the control characters) from both ends; for
// example, "\tRock \0" becomes "Rock". Other whitespace is kept.
QString trimBlanks(const QString &text)
{
    qsizetype b = 0, e = text.size();
    while (b < e && text[b].unicode() <= 32)
        ++b;
    while (e > b && text[e - 1].unicode() <= 32)
        --e;
    return text.mid(b, e - b);
}

QString mixedValues()
{
    return texts::mixedValues();
}

// Keeps items in the order they were first seen, and compares them exactly, so "Rock" and "rock"
// are both kept.
void ComboState::addUnique(const QString &item)
{
    if (!items.contains(item))
        items.append(item);
}

// An index out of range sets selected to -1 and leaves text unchanged.
void ComboState::select(int index)
{
    selected = index >= 0 && index < items.size() ? index : -1;
    if (selected >= 0)
        text = items[selected];
}

// Its four columns are the same as the first four of v2Header, and copyColumns relies on that.
QStringList BulkEditModel::v1Header()
{
    return {QStringLiteral("ファイル名"), QStringLiteral("トラック"), QStringLiteral("曲名"), QStringLiteral("コメント")};
}

QStringList BulkEditModel::v2Header()
{
    return {QStringLiteral("FileName"),  QStringLiteral("Track"),     QStringLiteral("Title"),
            QStringLiteral("Comment"),   QStringLiteral("EnCoded by"), QStringLiteral("Copyright"),
            QStringLiteral("Orig. Artist"), QStringLiteral("URL"),    QStringLiteral("Composer")};
}

QStringList BulkEditModel::encodingEntries()
{
    return TagEditorModel::encodingEntries();
}

BulkEditModel::BulkEditModel(TID3TagUseful &store, UndoJournal *journal) : m_store(store), m_journal(journal)
{
    reset();
}

// The grids restart with only their header row and the track lists with a null entry, so that row
// indexes line up. Both tag kinds end up disabled until addTrack finds a track that has them, and
// setV2Enabled(false) also unticks the fields that only v2 has.
void BulkEditModel::reset()
{
    chkArtist = chkAlbum = chkYear = chkGenre = true;
    chkTrack = chkTitle = chkComment = true;
    v1Enabled = true;
    setV2Enabled(true);
    artist = album = year = selGenre = genreChoices = albumArtist = disc = ComboState();
    chkAlbumArtist = chkDisc = true;
    genreChoices.items = TagEditorModel::genreEntries();
    v1Grid = {v1Header()};
    v2Grid = {v2Header()};
    v1Tracks = {nullptr};
    v2Tracks = {nullptr};
    encodingIndex = -1;
    v1Enabled = false;
    setV2Enabled(false);
    m_v1ByTracks = m_v2ByTracks = false;
    m_v1Add = m_v2Add = false;
    m_v1Shown = v1Grid;
    m_v2Shown = v2Grid;
    m_values = {RowValues()};
}

// BoxDisc, and the BoxCount sentinel, both give disc.
ComboState &BulkEditModel::box(Box b)
{
    switch (b) {
    case BoxArtist: return artist;
    case BoxAlbum: return album;
    case BoxYear: return year;
    case BoxGenre: return selGenre;
    case BoxAlbumArtist: return albumArtist;
    case BoxDisc:
    case BoxCount: break;
    }
    return disc;
}

// The ticks of the v2-only fields follow the enabled state: they all go on or all go off.
void BulkEditModel::setV2Enabled(bool on)
{
    m_v2Enabled = on;
    chkEncodedBy = chkCopyright = chkOriginal = chkUrl = chkComposer = on;
    chkAlbumArtist = chkDisc = on;
}

// Only a present tag enables its side. The grids still get a row from both records, so every track
// has a row in each grid.
void BulkEditModel::addTrack(TID3ListItem *t)
{
    if (t->HasV1)
        v1Enabled = m_v1ByTracks = true;
    if (t->HasV2) {
        setV2Enabled(true);
        m_v2ByTracks = true;
    }
    const auto collect = [](ComboState &box, const QString &value) {
        const QString v = trimBlanks(value);
        if (!v.isEmpty())
            box.addUnique(v);
    };
    const TID3v1Record &r1 = t->V1;
    collect(artist, r1.Artist.text());
    collect(album, r1.Album.text());
    collect(year, r1.Year.text());
    if (r1.Genre != NoGenre && !GenreName(r1.Genre).isEmpty())
        selGenre.addUnique(GenreName(r1.Genre));
    v1Grid.append({t->FileName, r1.Track ? QString::number(r1.Track) : QString(), r1.Title.text(),
                   r1.Comment.text()});
    v1Tracks.append(t);
    m_v1Shown.append(v1Grid.last());

    const TID3v2Record &r2 = t->V2;
    collect(artist, r2.Artist);
    collect(album, r2.Album);
    collect(year, r2.Year);
    if (!r2.Genre.isEmpty())
        selGenre.addUnique(r2.Genre);
    v2Grid.append({t->FileName, r2.TrackNumber ? QString::number(r2.TrackNumber) : QString(), r2.Title, r2.Comment(),
                   r2.EncodedBy(), r2.Copyright(), r2.OriginalArtist(), r2.Url(), r2.Composer()});
    v2Tracks.append(t);
    m_v2Shown.append(v2Grid.last());
    // Each added track selects the first genre collected so far, so the genre box keeps showing
    // the first track's genre.
    if (!selGenre.items.isEmpty())
        selGenre.select(0);

    RowValues values;
    // The row's values come from v2 when the track has it, otherwise from v1; with neither tag the
    // row stays empty, and an empty row can still make a box mixed.
    if (t->HasV2) {
        values[BoxArtist] = trimBlanks(r2.Artist);
        values[BoxAlbum] = trimBlanks(r2.Album);
        values[BoxYear] = trimBlanks(r2.Year);
        values[BoxGenre] = r2.Genre;
    } else if (t->HasV1) {
        values[BoxArtist] = trimBlanks(r1.Artist.text());
        values[BoxAlbum] = trimBlanks(r1.Album.text());
        values[BoxYear] = trimBlanks(r1.Year.text());
        values[BoxGenre] = r1.Genre < GenreCount ? GenreName(r1.Genre) : QString();
    }
    m_values.append(values);
}

// Runs only after all tracks are added, because the limit is checked against the final rowCount().
// It walks the rows through v1Tracks, which lines up with m_values.
void BulkEditModel::readFileOnlyValues()
{
    // The album artist and the disc are not kept by the library: the files'
    // tags tell them. Past ReadFilesUpTo rows they are not read (that would
    // read every file of a whole library): the boxes then leave them as
    // they are unless the user types a value.
    m_fileValuesRead = rowCount() <= ReadFilesUpTo;
    if (!m_fileValuesRead)
        return;
    for (int r = 1; r < m_values.size() && r < v1Tracks.size(); ++r) {
        const TID3ListItem *t = v1Tracks[r];
        TID3v2 tag;
        if (!t || !t->HasV2 || !tag.LoadTag(t->FileName) || !tag.Present())
            continue;
        m_values[r][BoxAlbumArtist] = tag.albumArtist();
        m_values[r][BoxDisc] = tag.disc();
        for (const auto &[b, value] : {std::pair{&albumArtist, tag.albumArtist()}, std::pair{&disc, tag.disc()}})
            if (const QString v = trimBlanks(value); !v.isEmpty())
                b->addUnique(v);
    }
}

void BulkEditModel::prepareShow()
{
    readFileOnlyValues();
    // A box is mixed when any row from 2 on differs from row 1. For example, artists "A", "A", "B"
    // make it mixed; a single row is never mixed.
    for (int b = 0; b < BoxCount; ++b) {
        ComboState &c = box(Box(b));
        bool mixed = false;
        for (qsizetype r = 2; r < m_values.size() && !mixed; ++r)
            mixed = m_values[r][b] != m_values[1][b];
        if (!m_fileValuesRead && (b == BoxAlbumArtist || b == BoxDisc))
            mixed = rowCount() > 0; // not known: left as they are
        c.mixed = mixed;
        if (c.mixed) {
            // The values are left as they are until the user picks or types one.
            c.items.prepend(mixedValues());
            c.select(0);
        } else {
            // With no rows, the text is empty. Otherwise selected is the text's index among the
            // collected items, or -1 when it is not among them.
            c.text = m_values.size() > 1 ? m_values[1][b] : QString();
            c.selected = int(c.items.indexOf(c.text));
        }
        // shown records the text the box opened with.
        c.shown = c.text;
    }
}

// Does nothing when no genre is chosen. Otherwise the chosen genre is added to selGenre's items if
// it is missing, then selected.
void BulkEditModel::copyChosenGenre()
{
    if (genreChoices.selected < 0)
        return;
    const QString g = genreChoices.items[genreChoices.selected];
    selGenre.addUnique(g);
    selGenre.select(int(selGenre.items.indexOf(g)));
}

namespace {

// Resizes the target to the source's row count, filling new rows with width empty cells and null
// tracks. It copies only the first four columns and the track pointers. For example, copying v1 to
// v2 leaves the v2 cells from the fifth column on as they were.
void copyColumns(const QList<QStringList> &from, const QList<TID3ListItem *> &fromTracks, QList<QStringList> &to,
                 QList<TID3ListItem *> &toTracks, int width)
{
    while (to.size() < from.size()) {
        to.append(QStringList(width));
        toTracks.append(nullptr);
    }
    while (to.size() > from.size()) {
        to.removeLast();
        toTracks.removeLast();
    }
    for (qsizetype r = 0; r < from.size(); ++r) {
        for (int c = 0; c < 4; ++c)
            to[r][c] = from[r].value(c);
        toTracks[r] = fromTracks[r];
    }
}

// Text that is not a whole number gives 0: " 7 " gives 7, but "7/12" and "" both give 0.
int cellNumber(const QString &text)
{
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    return ok ? n : 0;
}

} // namespace

void BulkEditModel::copyV1ToV2()
{
    copyColumns(v1Grid, v1Tracks, v2Grid, v2Tracks, V2Columns);
}

void BulkEditModel::copyV2ToV1()
{
    copyColumns(v2Grid, v2Tracks, v1Grid, v1Tracks, V1Columns);
}

bool BulkEditModel::anyV1Field() const
{
    return chkArtist || chkAlbum || chkYear || chkGenre || chkTrack || chkTitle || chkComment;
}

bool BulkEditModel::anyV2Field() const
{
    return anyV1Field() || chkEncodedBy || chkCopyright || chkOriginal || chkUrl || chkComposer || chkAlbumArtist
        || chkDisc;
}

// v1 is checked as version 1. For v2, each track is checked against its own tag's major version,
// or against the store's new tag version when it has no v2 tag; 4 is checked as 4 and anything
// else as 3. The first problem found is returned.
QString BulkEditModel::valueError() const
{
    // Only a year the user changed is written, so only that one is checked
    // (a box left on mixedValues() holds no year).
    if (!chkYear || !year.edited() || year.text.isEmpty())
        return {};
    QString problem;
    if (v1Enabled && anyV1Field())
        problem = yearProblem(year.text, 1);
    if (problem.isEmpty() && m_v2Enabled && anyV2Field()) {
        for (qsizetype r = 1; r < v1Tracks.size() && problem.isEmpty(); ++r) {
            const TID3ListItem *t = v1Tracks[r];
            const int version = t && t->HasV2 ? t->V2.MajorVersion : m_store.newTagVersion();
            problem = yearProblem(year.text, version == 4 ? 4 : 3);
        }
    }
    return problem;
}

QString BulkEditModel::checkBeforeSave() const
{
    QStringList lossy;
    // Text that changes when passed through the tag code page would lose characters. Each list
    // keeps at most 10 entries.
    const auto check = [&](QStringList &out, bool ticked, const QString &label, const QString &text) {
        if (ticked && !text.isEmpty() && throughTagCodePage(text) != text && out.size() < 10)
            out.append(label + QStringLiteral("：") + text);
    };
    // The tag code page is written into ID3v2 frames only when "ANSI" was chosen.
    if (m_v2Enabled && encodingIndex == 0 && anyV2Field()) {
        check(lossy, chkArtist && artist.edited(), QStringLiteral("Artist"), artist.text);
        check(lossy, chkAlbum && album.edited(), QStringLiteral("Album"), album.text);
        check(lossy, chkGenre && selGenre.edited(), QStringLiteral("Genre"), selGenre.text);
        check(lossy, chkAlbumArtist && albumArtist.edited(), QStringLiteral("Album Artist"), albumArtist.text);
        // Indexed by v2 column; the file name and track columns are never checked here. Only cells
        // that differ from m_v2Shown are checked.
        const bool ticked[] = {false, false, chkTitle, chkComment, chkEncodedBy, chkCopyright, chkOriginal, chkUrl,
                               chkComposer};
        for (qsizetype r = 1; r < v2Grid.size(); ++r)
            for (int c = V2Title; c < V2Columns; ++c)
                if (v2Grid[r].value(c) != m_v2Shown.value(r).value(c))
                    check(lossy, ticked[c], v2Header()[c], v2Grid[r].value(c));
    }
    // ID3v1 always is, in fields of fixed width: what each row's save would lose.
    QStringList v1Lossy;
    // Builds each row's plan through editsOf only to collect its v1 losses. The losses are
    // de-duplicated and capped at 10.
    for (qsizetype r = 1; r < v1Grid.size() && v1Lossy.size() < 10; ++r) {
        const TID3ListItem *t = v1Tracks.value(r);
        if (!t)
            continue;
        for (const QString &l : editsOf(*t, int(r)).losses)
            if (!v1Lossy.contains(l) && v1Lossy.size() < 10)
                v1Lossy.append(l);
    }
    QStringList parts;
    if (!lossy.isEmpty())
        parts.append(texts::ansiLosesCharacters().arg(lossy.join(QLatin1Char('\n'))));
    if (!v1Lossy.isEmpty())
        parts.append(texts::v1LosesCharacters().arg(v1Lossy.join(QLatin1Char('\n'))));
    return parts.join(QStringLiteral("\n\n"));
}

TagEdits BulkEditModel::editsOf(const TID3ListItem &t, int row) const
{
    TagEdits e;
    e.path = t.FileName;
    e.repairDamaged = repairDamaged;
    const QStringList &c1 = v1Grid[row];
    // A row missing from the v2 grid, or from either shown copy, counts as blank cells.
    const QStringList c2 = row < v2Grid.size() ? v2Grid[row] : QStringList(V2Columns);
    const QStringList s1 = m_v1Shown.value(row, QStringList(V1Columns));
    const QStringList s2 = m_v2Shown.value(row, QStringList(V2Columns));
    // A ticked field is written where its value differs from what this row
    // showed: a box that holds the file's own value asks for nothing, and a
    // box the user left as it opened asks for nothing at all.
    if (v1Enabled && anyV1Field()) {
        // Ensure applies when the user asked to add the tag, or when no track brought that tag in;
        // otherwise the tag is left present or absent as it is.
        e.v1 = m_v1Add || !m_v1ByTracks ? TagPresence::Ensure : TagPresence::AsIs;
        const TID3v1Record &r = t.V1;
        const auto field = [&](bool ticked, TagField f, const QString &now, const QString &shown, int width) {
            // A file without a v1 tag gets every ticked field, even one equal to the record's
            // empty text.
            if (ticked && (now != shown || !t.HasV1))
                e.v1Fields.insert(f, v1FieldBytes(now, width, f, e.losses));
        };
        field(chkArtist && artist.edited(), TagField::Artist, artist.text, r.Artist.text(), 30);
        field(chkAlbum && album.edited(), TagField::Album, album.text, r.Album.text(), 30);
        field(chkYear && year.edited(), TagField::Year, year.text, r.Year.text(), 4);
        // ID3v1.1 keeps the title's last byte zero.
        field(chkTitle, TagField::Title, c1.value(V1Title), s1.value(V1Title), 29);
        field(chkComment, TagField::Comment, c1.value(V1Comment), s1.value(V1Comment), 28);
        if (chkGenre && selGenre.edited()) {
            const uint8_t g = selGenre.text.isEmpty() ? NoGenre : GenreCode(selGenre.text);
            if (g != r.Genre)
                e.v1Genre = g;
        }
        if (chkTrack && c1.value(V1Track) != s1.value(V1Track)) {
            // An empty or non-numeric cell gives 0, which writes nothing. Other numbers wrap into
            // a byte: 300 gives 44, and -1 gives 255.
            if (const int n = cellNumber(c1.value(V1Track)); n != 0)
                e.v1Track = uint8_t(((n % 256) + 256) % 256);
        }
    }
    if (m_v2Enabled && anyV2Field()) {
        e.v2 = m_v2Add || !m_v2ByTracks ? TagPresence::Ensure : TagPresence::AsIs;
        const TID3v2Record &r = t.V2;
        if (encodingIndex >= 0)
            e.v2Encoding = uint8_t(TagEditorModel::encodingCode(encodingIndex));
        const auto field = [&](bool ticked, TagField f, const QString &now, const QString &shown) {
            if (ticked && now != shown)
                e.v2Fields.insert(f, now);
        };
        field(chkArtist && artist.edited(), TagField::Artist, artist.text, r.Artist);
        field(chkAlbum && album.edited(), TagField::Album, album.text, r.Album);
        field(chkYear && year.edited(), TagField::Year, year.text, r.Year);
        if (chkGenre && selGenre.edited() && selGenre.text != r.Genre)
            e.v2Fields.insert(TagField::Genre, m_store.GenreText(selGenre.text));
        // Not kept by the record: the save leaves a frame that already holds the text as it is.
        if (chkAlbumArtist && albumArtist.edited())
            e.v2Fields.insert(TagField::AlbumArtist, albumArtist.text);
        if (chkDisc && disc.edited())
            e.v2Fields.insert(TagField::Disc, disc.text);
        if (chkTrack && c2.value(V2Track) != s2.value(V2Track)) {
            const int n = cellNumber(c2.value(V2Track));
            // A value out of 1..65535 is written as "0".
            e.v2Fields.insert(TagField::Track, QString::number(n > 0 && n <= 65535 ? n : 0));
        }
        field(chkTitle, TagField::Title, c2.value(V2Title), s2.value(V2Title));
        field(chkComment, TagField::Comment, c2.value(V2Comment), s2.value(V2Comment));
        field(chkEncodedBy, TagField::EncodedBy, c2.value(V2EncodedBy), s2.value(V2EncodedBy));
        field(chkCopyright, TagField::Copyright, c2.value(V2Copyright), s2.value(V2Copyright));
        field(chkOriginal, TagField::OriginalArtist, c2.value(V2OriginalArtist), s2.value(V2OriginalArtist));
        field(chkUrl, TagField::Url, c2.value(V2Url), s2.value(V2Url));
        field(chkComposer, TagField::Composer, c2.value(V2Composer), s2.value(V2Composer));
    }
    // The boxes compared their texts with the record: a file changed since
    // it was read is planned again from the file.
    QList<TagField> read;
    for (const auto &[ticked, f] : {std::pair{chkArtist, TagField::Artist}, std::pair{chkAlbum, TagField::Album},
                                    std::pair{chkYear, TagField::Year}, std::pair{chkGenre, TagField::Genre}})
        if (ticked)
            read.append(f);
    planFrom(e, t, read);
    // The replan closure captures this and row. The model must outlive the plans, and row must
    // still name the same track when the closure runs.
    e.replan = [this, row](const TID3ListItem &now, TagEdits &out, QString &) {
        out = editsOf(now, row);
        return true;
    };
    return e;
}

SaveOutcome BulkEditModel::save(const SaveProgress &progress, const LossConsent &consent)
{
    // Records the artist and album only when they were edited or were not mixed; otherwise it
    // records an empty string.
    m_confirmedArtist = artist.edited() || !artist.mixed ? artist.text : QString();
    m_confirmedAlbum = album.edited() || !album.mixed ? album.text : QString();
    QList<TagEdits> edits;
    // Rows whose track pointer is null are skipped, so the header row and rows added by
    // copyColumns produce no edits.
    for (int r = 1; r < v1Grid.size(); ++r)
        if (const TID3ListItem *t = v1Tracks.value(r))
            edits.append(editsOf(*t, r));
    const QString description = QStringLiteral("bulk edit of %1 files").arg(edits.size());
    return saveTagEdits(&m_store, m_journal, description, edits, progress, consent);
}

} // namespace vireo::editing

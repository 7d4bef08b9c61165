/*
 * Backs a tag editor for one track: open() fills an ID3v1 side and an ID3v2 side of editable
 * strings from the library record and the file, and keeps copies of both as they were filled. The
 * setters and copy helpers then change those sides. hasChanges() compares the sides with the
 * library record, and checkBeforeSave() refuses track numbers and years a tag cannot hold and
 * gathers warnings about lost characters. buildEdits() turns each field that differs from its
 * filled copy into a TagEdits plan tied to the tags as read, and save() hands that plan to
 * saveTagEdits, adopts the library's new record and updates the compilation list. ID3v1 texts can
 * go through a code page the user chose (checked with iconv), and ID3v2 texts read from bytes can
 * be shown again in another reading.
 */
#include "core/editing/TagEditorModel.h"

#include "core/editing/EditingTexts.h"
#include "core/editing/SaveBatch.h"
#include "core/editing/TagEdits.h"
#include "core/editing/TagWriteBack.h"
#include "core/formats/GenreTable.h"
#include "core/formats/ID3v1.h"
#include "core/formats/ID3v2.h"
#include "core/formats/Id3v2Text.h"
#include "core/formats/Picture.h"
#include "core/library/LibraryStore.h"
#include "core/library/TrackRecord.h"
#include "core/platform/CodePage.h"
#include "core/platform/FileAccess.h"
#include "core/platform/Wording.h"

#include <algorithm>

#include <iconv.h>

namespace vireo::editing {

namespace {

// The blank first entry of genreEntries() means no genre and maps to NoGenre; any other entry is
// looked up by GenreCode.
uint8_t genreCodeOfEntry(const QString &entry)
{
    return entry.isEmpty() ? NoGenre : GenreCode(entry);
}

// The number of a digits-only edit; 0 when empty.
int editNumber(const QString &text)
{
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    // Negative, zero or non-numeric text also gives 0: " 7 " gives 7, while "7a" and "-3" both
    // give 0.
    return ok && n > 0 ? n : 0;
}

// Labels of texts the tag code page cannot hold.
void collectLossy(QStringList &out, const char *label, const QString &text)
{
    // A text counts as lossy when a round trip through the tag code page does not give it back;
    // empty texts are skipped.
    if (!text.isEmpty() && throughTagCodePage(text) != text)
        out.append(QString::fromUtf8(label) + QStringLiteral("：") + text);
}

} // namespace

TagEditorModel::TagEditorModel(TID3TagUseful &store, UndoJournal *journal) : m_store(store), m_journal(journal) {}

// The sort ignores case and is stable, so names equal apart from case keep FillGenreList's order;
// the blank entry is put first after sorting.
QStringList TagEditorModel::genreEntries()
{
    QStringList names;
    FillGenreList(names);
    std::stable_sort(names.begin(), names.end(),
                     [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    names.prepend(QString());
    return names;
}

QStringList TagEditorModel::encodingEntries()
{
    return {QStringLiteral("ANSI"), QStringLiteral("Unicode"), QStringLiteral("UTF-8")};
}

// Maps the list index to the tag's encoding byte: index 1 gives 1, index 2 gives 3, and any other
// index gives 0. encodingIndexOf goes the other way, with codes 1 and 2 both shown as index 1.
int TagEditorModel::encodingCode(int index)
{
    return index == 1 ? 1 : index == 2 ? 3 : 0;
}

int TagEditorModel::encodingIndexOf(int code)
{
    return code == 1 || code == 2 ? 1 : code == 3 ? 2 : 0;
}

QStringList TagEditorModel::v1CodePageEntries()
{
    // The empty first entry means no chosen code page: each field is then decoded by its own
    // reading.
    return {QString(), QStringLiteral("CP1252"), QStringLiteral("ISO-8859-1"), QStringLiteral("UTF-8"),
            QStringLiteral("CP932"), QStringLiteral("CP936"), QStringLiteral("CP949"), QStringLiteral("CP950"),
            QStringLiteral("CP1251"), QStringLiteral("CP1250")};
}

// Only code pages the record can keep as a reading give something other than Unknown. CP1252 is
// kept as Latin1; the tag code page is matched ignoring case, but the other two names are matched
// exactly.
TextReading TagEditorModel::chosenV1Reading() const
{
    if (m_v1CodePage.isEmpty())
        return TextReading::Unknown;
    if (m_v1CodePage == "CP1252")
        return TextReading::Latin1;
    if (m_v1CodePage == "UTF-8")
        return TextReading::Utf8;
    if (m_v1CodePage.compare(tagCodePage(), Qt::CaseInsensitive) == 0)
        return TextReading::TagCodePage;
    return TextReading::Unknown;
}

QString TagEditorModel::decodeV1(QByteArrayView bytes, TextReading own) const
{
    // The fields end at their first zero byte, whatever the code page.
    const qsizetype nul = bytes.indexOf('\0');
    // Bytes after the first zero are dropped before any decoding, so padding or junk after the
    // terminator is never shown.
    if (nul >= 0)
        bytes = bytes.first(nul);
    if (m_v1CodePage.isEmpty())
        return decodeAs(bytes, own);
    if (m_v1CodePage == "CP1252")
        return decodeWestern(bytes); // every byte, as the Latin-1 reading
    // Any other chosen name is decoded by name; setV1CodePage has already cleared names the
    // converter cannot open.
    return decodeWith(m_v1CodePage, bytes);
}

QByteArray TagEditorModel::encodeV1(QStringView text, TextReading own) const
{
    if (m_v1CodePage.isEmpty()) {
        // An edited field keeps its reading when that holds the text (Western
        // text stays Latin-1); otherwise ID3v1 is written in the tag code page.
        if (own == TextReading::Latin1 || own == TextReading::Ascii) {
            // A null result means Latin-1 cannot hold the text, so the text falls through to the
            // tag code page.
            const QByteArray b = encodeAs(text, TextReading::Latin1);
            if (!b.isNull())
                return b;
        }
        return toTagCodePage(text);
    }
    // When CP1252 cannot hold the text, it is encoded by name through encodeWith instead.
    if (m_v1CodePage == "CP1252") {
        const QByteArray b = encodeWestern(text);
        if (!b.isNull())
            return b;
    }
    return encodeWith(m_v1CodePage, text);
}

void TagEditorModel::setV1CodePage(const QByteArray &name)
{
    m_v1CodePage = name;
    if (!name.isEmpty()) {
        // Opening and closing a converter only tests the name; a name that fails clears the
        // choice, so the fields go back to their own readings.
        const iconv_t cd = ::iconv_open("UTF-8", name.constData());
        if (cd == iconv_t(-1))
            m_v1CodePage.clear(); // not a code page the converter knows
        else
            ::iconv_close(cd);
    }
    // Refilling replaces the left side's texts, genre and track with the record's values decoded
    // the new way, and resets m_filledV1 to match.
    if (m_track && m_track->HasV1 && v1.enabled)
        fillV1();
}

QList<TextReading> TagEditorModel::v2ReadingEntries()
{
    return {TextReading::Unknown, TextReading::Latin1, TextReading::TagCodePage, TextReading::Utf8};
}

// True when any ID3v2 slot was read from bytes in a reading other than plain ASCII, the only case
// where setV2Reading changes what is shown.
bool TagEditorModel::v2HasByteTexts() const
{
    for (int slot = 1; slot <= SlotCount; ++slot)
        if (isByteReading(m_filledV2.readings[size_t(slot - 1)])
            && m_filledV2.readings[size_t(slot - 1)] != TextReading::Ascii)
            return true;
    return false;
}

void TagEditorModel::setV2Reading(TextReading reading)
{
    m_v2Reading = reading;
    // Each text read from bytes is shown again from the same bytes.
    const auto again = [&](QString &shown, const QString &filled, Id3v2Slot slot) {
        const TextReading own = m_filledV2.readings[size_t(slot - 1)];
        if (!isByteReading(own) || own == TextReading::Ascii)
            return;
        const TextReading want = reading == TextReading::Unknown ? own : reading;
        const QByteArray bytes = encodeAs(filled, own);
        QString text;
        if (!bytes.isNull()) {
            text = want == TextReading::Latin1 ? decodeWestern(bytes)
                : want == TextReading::Utf8   ? decodeStrict("UTF-8", bytes)
                                              : decodeStrict(tagCodePage(), bytes);
        }
        // A null text means the bytes were not valid in the wanted reading (for example, Latin-1
        // bytes that are not valid UTF-8); that field keeps its text and its reading.
        if (text.isNull())
            return; // not valid in that reading: left as it is
        shown = trimControl(text);
        v2.readings[size_t(slot - 1)] = want;
    };
    const TagEditorV2Side &f = m_filledV2;
    again(v2.title, f.title, SlotTitle);
    again(v2.artist, f.artist, SlotArtist);
    again(v2.album, f.album, SlotAlbum);
    again(v2.comment, f.comment, SlotComment);
    again(v2.encodedBy, f.encodedBy, SlotEncodedBy);
    again(v2.copyright, f.copyright, SlotCopyright);
    again(v2.originalArtist, f.originalArtist, SlotOriginalArtist);
    again(v2.composer, f.composer, SlotComposer);
    again(v2.albumArtist, f.albumArtist, SlotAlbumArtist);
    again(v2.disc, f.disc, SlotDisc);
}

// Expects a non-null track. Every per-track setting is reset, including the chosen code page and
// reading; the ID3v2 side is then read from the file, not from the record.
void TagEditorModel::open(TID3ListItem *track)
{
    m_v1CodePage.clear();
    m_v2Reading = TextReading::Unknown;
    m_track = track;
    m_rebuild = false;
    v1 = TagEditorV1Side();
    v2 = TagEditorV2Side();
    m_filledV1 = TagEditorV1Side();
    m_readHasV1 = track->HasV1;
    m_readV1 = track->HasV1 ? track->V1 : TID3v1Record();
    v1.enabled = track->HasV1;
    v2.enabled = track->HasV2;
    if (v1.enabled)
        fillV1();
    fillV2();
}

void TagEditorModel::fillV1()
{
    // The snapshot is taken again here, so buildEdits and the loss checks compare against the
    // bytes that were decoded for display.
    m_readHasV1 = m_track->HasV1;
    m_readV1 = m_track->V1;
    const TID3v1Record &r = m_track->V1;
    v1.title = decodeV1(r.Title.bytes(), r.Title.reading());
    v1.artist = decodeV1(r.Artist.bytes(), r.Artist.reading());
    v1.album = decodeV1(r.Album.bytes(), r.Album.reading());
    v1.year = decodeV1(r.Year.bytes(), r.Year.reading());
    v1.comment = decodeV1(r.Comment.bytes(), r.Comment.reading());
    const TextReading chosen = chosenV1Reading();
    const TextReading own[] = {r.Title.reading(), r.Artist.reading(), r.Album.reading(), r.Year.reading(),
                               r.Comment.reading()};
    // Fields read as ASCII keep that reading. With a code page chosen, the other fields take the
    // chosen reading, or Unknown when the code page cannot be kept as a reading.
    for (size_t i = 0; i < 5; ++i)
        v1.readings[i] = m_v1CodePage.isEmpty() || own[i] == TextReading::Ascii ? own[i]
            : chosen != TextReading::Unknown                                   ? chosen
                                                                               : TextReading::Unknown;
    // A genre byte at or above GenreCount shows as the blank entry.
    v1.genre = r.Genre < GenreCount ? GenreName(r.Genre) : QString();
    v1.trackChecked = r.Track != 0;
    v1.track = r.Track != 0 ? QString::number(r.Track) : QString();
    // m_filledV1 is the baseline that buildEdits and checkBeforeSave compare edits against.
    m_filledV1 = v1;
}

void TagEditorModel::fillV2()
{
    const bool enabled = v2.enabled;
    // The side is rebuilt from scratch; only the enabled switch survives, since it may already
    // reflect the user's choice.
    v2 = TagEditorV2Side();
    v2.enabled = enabled;
    v2.compilation = m_track->CompilationIndex >= 0;
    TID3v2 tag;
    // A failed load and a file without a tag both count as no ID3v2 tag, so the save creates a new
    // one.
    m_readHasV2 = tag.LoadTag(m_track->FileName) && tag.Present();
    m_readV2 = m_readHasV2 ? TID3v2Record::fromTag(tag) : TID3v2Record();
    if (m_readHasV2) {
        v2.title = tag.Title();
        v2.artist = tag.Artist();
        v2.album = tag.Album();
        v2.year = tag.Year();
        v2.genre = tag.Genre();
        v2.comment = tag.Comment();
        v2.encodedBy = tag.EncodedBy();
        v2.copyright = tag.Copyright();
        v2.originalArtist = tag.OriginalArtist();
        v2.url = tag.Url();
        v2.composer = tag.Composer();
        v2.albumArtist = tag.albumArtist();
        v2.disc = tag.disc();
        v2.track = tag.TrackNumber() > 0 ? QString::number(tag.TrackNumber()) : QString();
        for (int slot = 1; slot <= SlotCount; ++slot)
            v2.readings[size_t(slot - 1)] = tag.fieldReading(Id3v2Slot(slot));
        v2.encodingIndex = encodingIndexOf(tag.TextEncoding());
        // A picture is kept only when the tag gave it a MIME type.
        if (!tag.Picture().MimeType.isEmpty()) {
            v2.pictureMime = tag.Picture().MimeType;
            v2.pictureData = tag.Picture().ImageData;
        }
        m_newV2Tag = false;
    } else {
        // A new tag is written in UTF-16 (the tag code page only when the
        // user chooses "ANSI"): that is what the list shows.
        v2.encodingIndex = encodingIndexOf(1);
        m_newV2Tag = true;
    }
    // m_shownEncoding is the baseline: only a change away from it rewrites the encoding of every
    // text.
    m_shownEncoding = v2.encodingIndex;
    m_filledV2 = v2;
}

void TagEditorModel::setTrackChecked(bool on)
{
    v1.trackChecked = on;
    // When the comment is over commentLimit(), the bytes at offsets 28 and 29 of its encoding are
    // removed. A 30-byte comment keeps its first 28 bytes, and the rest is decoded back into the
    // field.
    if (v1.comment.size() > commentLimit()) {
        const TextReading own = m_track ? m_track->V1.Comment.reading() : TextReading::Unknown;
        QByteArray bytes = encodeV1(v1.comment, own);
        bytes.remove(28, 2);
        v1.comment = decodeV1(bytes, own);
    }
}

QString TagEditorModel::setV1Enabled(bool on)
{
    v1.enabled = on;
    // The ID3v1 warning is given only when the file has such a tag; the ID3v2 warning is given on
    // any switch-off.
    return !on && m_track && m_track->HasV1 ? texts::v1WillBeRemoved() : QString();
}

QString TagEditorModel::setV2Enabled(bool on)
{
    v2.enabled = on;
    return on ? QString() : texts::v2WillBeRemoved();
}

void TagEditorModel::copyV1ToV2()
{
    v2.enabled = true;
    v2.title = v1.title;
    v2.artist = v1.artist;
    v2.album = v1.album;
    v2.year = v1.year;
    v2.genre = v1.genre;
    v2.comment = v1.comment;
    // An empty ID3v1 track leaves the ID3v2 track as it was; encoding, picture and the fields
    // ID3v1 lacks are not touched.
    if (!v1.track.isEmpty())
        v2.track = v1.track;
}

void TagEditorModel::copyV2ToV1()
{
    v1.enabled = true;
    v1.title = v2.title;
    v1.artist = v2.artist;
    v1.album = v2.album;
    v1.year = v2.year;
    const QStringList entries = genreEntries();
    // A genre is copied only when it is one of the known entries; otherwise the left side gets no
    // genre.
    v1.genre = entries.contains(v2.genre) ? v2.genre : QString();
    v1.comment = v2.comment;
    // The track is normalised through its number: "07" becomes "7" and checked, while empty or
    // zero text clears it and unchecks it.
    if (editNumber(v2.track) > 0) {
        v1.track = QString::number(editNumber(v2.track));
        v1.trackChecked = true;
    } else {
        v1.track.clear();
        v1.trackChecked = false;
    }
}

Result TagEditorModel::choosePicture(const QString &path)
{
    QByteArray data;
    // The whole file is read and its type is detected from the data. The side changes only when
    // both steps succeed.
    if (!readWholeFile(path, data))
        return Result::failure(
            ErrorCode::NotFound,
            path + say(QStringLiteral(": ファイルを読み込めません"), QStringLiteral(": cannot read the file")));
    const QString mime = pictureMime(pictureTypeOf(data));
    if (mime.isEmpty())
        return Result::failure(ErrorCode::BadData, texts::pictureUnknown().arg(path));
    v2.pictureFile = path;
    v2.pictureMime = mime;
    v2.pictureData = data;
    return Result::success();
}

void TagEditorModel::removePicture()
{
    // The removal is flagged only when the file had a picture when it was filled; dropping a
    // chosen but unsaved picture just clears it.
    v2.pictureRemoved = !m_filledV2.pictureMime.isEmpty();
    v2.pictureFile.clear();
    v2.pictureMime.clear();
    v2.pictureData.clear();
}

QByteArray TagEditorModel::embeddedPicture() const
{
    // The file's own picture is returned only while it is neither removed nor replaced by a chosen
    // file.
    if (v2.pictureRemoved || !v2.pictureFile.isEmpty())
        return {};
    return m_filledV2.pictureData;
}

// Compares against the library record, not the filled copies, except that album artist and disc
// are compared with m_filledV2 because the record does not keep them. Not const, because it also
// sets m_rebuild.
bool TagEditorModel::hasChanges()
{
    bool changed = false;
    const TID3ListItem &t = *m_track;
    if (v1.enabled) {
        const TID3v1Record &r = t.V1;
        const int track = editNumber(v1.track);
        // With record track 5, an empty edit differs; with record track 0, any non-empty text
        // differs.
        const bool trackDiffers = r.Track != 0 ? (v1.track.isEmpty() || track != r.Track) : !v1.track.isEmpty();
        const auto shown = [&](const FixedText<30> &f) { return decodeV1(f.bytes(), f.reading()); };
        const bool differs[] = {v1.title != shown(r.Title),   v1.artist != shown(r.Artist),
                                v1.album != shown(r.Album),   v1.year != decodeV1(r.Year.bytes(), r.Year.reading()),
                                v1.comment != shown(r.Comment), genreCodeOfEntry(v1.genre) != r.Genre,
                                trackDiffers};
        changed = std::any_of(std::begin(differs), std::end(differs), [](bool d) { return d; });
        // Another reading chosen for this file is kept by the record.
        const TextReading chosen = chosenV1Reading();
        // A chosen reading counts as a change only for fields whose bytes survive decoding and
        // re-encoding in it, which means the bytes are valid in that reading. Year is not counted.
        for (const FixedText<30> *f : {&r.Title, &r.Artist, &r.Album, &r.Comment})
            if (chosen != TextReading::Unknown && f->reading() != TextReading::Ascii && f->reading() != chosen
                && encodeAs(decodeAs(f->bytes(), chosen), chosen) == f->bytes())
                changed = true;
        // A new artist or album moves the track in the trees, whatever else changed.
        if (differs[1] || differs[2])
            m_rebuild = true;
    } else if (t.HasV1) {
        changed = true;
    }
    if (v2.enabled) {
        const TID3v2Record &r = t.V2;
        const bool artist = v2.artist != r.Artist, album = v2.album != r.Album;
        if (artist || album)
            m_rebuild = true;
        if (v2.title != r.Title || artist || album || editNumber(v2.track) != r.TrackNumber || v2.year != r.Year
            || v2.genre != r.Genre || v2.comment != r.Comment() || v2.encodedBy != r.EncodedBy()
            || v2.copyright != r.Copyright() || v2.originalArtist != r.OriginalArtist() || v2.url != r.Url()
            || v2.composer != r.Composer() || v2.albumArtist != m_filledV2.albumArtist || v2.disc != m_filledV2.disc
            || v2.encodingIndex != m_shownEncoding || !v2.pictureFile.isEmpty() || v2.pictureRemoved
            || v2.compilation != (t.CompilationIndex >= 0))
            changed = true;
    } else if (t.HasV2) {
        changed = true;
    }
    return changed;
}

TagEditorModel::SaveCheck TagEditorModel::checkBeforeSave() const
{
    SaveCheck c;
    // The ID3v1 track is one byte.
    if (v1.enabled && v1.trackChecked && editNumber(v1.track) > 255) {
        c.error = texts::trackTooLarge();
        return c;
    }
    // A year each tag can hold: four digits, or an ISO 8601 date in ID3v2.4.
    if (v1.enabled && v1.year != m_filledV1.year)
        c.error = yearProblem(v1.year.trimmed(), 1);
    if (c.error.isEmpty() && v2.enabled && v2.year != m_filledV2.year) {
        // An existing tag is checked by its own version, a new tag by the store's new-tag version;
        // every version other than 4 is checked as ID3v2.3.
        const int version = m_readHasV2 ? m_readV2.MajorVersion : m_store.newTagVersion();
        c.error = yearProblem(v2.year.trimmed(), version == 4 ? 4 : 3);
    }
    if (!c.error.isEmpty()) {
        c.error = texts::valueRefused().arg(c.error);
        return c;
    }
    // The edits are built here only for their loss list; nothing is written.
    const QStringList v1Lost = buildEdits().losses;
    QStringList lossy;
    // The tag code page is written only when the user chose "ANSI"; it then
    // rewrites every text of the right side.
    if (v2.enabled && v2.encodingIndex == 0 && m_shownEncoding != 0) {
        collectLossy(lossy, "Title", v2.title);
        collectLossy(lossy, "Artist", v2.artist);
        collectLossy(lossy, "Album", v2.album);
        collectLossy(lossy, "Genre", v2.genre);
        collectLossy(lossy, "Comment", v2.comment);
        collectLossy(lossy, "エンコード", v2.encodedBy);
        collectLossy(lossy, "著作権", v2.copyright);
        collectLossy(lossy, "ｵﾘｼﾞﾅﾙ", v2.originalArtist);
        collectLossy(lossy, "URL", v2.url);
        collectLossy(lossy, "作曲者", v2.composer);
        collectLossy(lossy, "Album Artist", v2.albumArtist);
        collectLossy(lossy, "Disc", v2.disc);
    }
    QStringList parts;
    if (!lossy.isEmpty())
        parts.append(texts::ansiLosesCharacters().arg(lossy.join(QLatin1Char('\n'))));
    if (!v1Lost.isEmpty())
        parts.append(texts::losesCharacters().arg(v1Lost.join(QLatin1Char('\n'))));
    // The two warnings are joined by a blank line. An empty error with a non-empty warning means
    // the save may go ahead if the user agrees.
    c.warning = parts.join(QStringLiteral("\n\n"));
    return c;
}

QByteArray TagEditorModel::v1Bytes(const QString &text, TextReading own, int width, TagField field,
                                   QStringList &losses) const
{
    const QByteArray bytes = encodeV1(text, own);
    // The written reading is Latin1 when the bytes equal the Latin-1 encoding and TagCodePage
    // otherwise; the loss check decodes them back in that reading.
    const bool western = bytes == encodeAs(text, TextReading::Latin1);
    const TextReading written = western ? TextReading::Latin1 : TextReading::TagCodePage;
    const QString label = QStringLiteral("ID3v1 ") + tagFieldName(field);
    if (decodeV1(bytes, written) != text)
        losses.append(label + QStringLiteral("：") + text);
    if (bytes.size() <= width)
        return bytes;
    // A double-byte character of the tag code page is not cut in half.
    qsizetype end = width;
    // With a code page chosen, or for Western bytes, the cut falls at exactly width bytes; only
    // the tag code page path steps over lead bytes, so width 30 with a lead byte at offset 29
    // keeps 29 bytes.
    if (!western && m_v1CodePage.isEmpty()) {
        end = 0;
        while (end < bytes.size()) {
            const qsizetype step = isTagLeadByte(uchar(bytes[end])) && end + 1 < bytes.size() ? 2 : 1;
            if (end + step > width)
                break;
            end += step;
        }
    }
    const QByteArray kept = bytes.left(end);
    losses.append(QStringLiteral("%1：%2 (%3バイトまで：%4)").arg(label, text).arg(width).arg(decodeV1(kept, written)));
    return kept;
}

TagEdits TagEditorModel::buildEdits() const
{
    TagEdits e;
    e.path = m_track->FileName;
    e.repairDamaged = repairDamaged;
    const TID3ListItem &t = *m_track;
    if (v1.enabled) {
        // The fields the user changed, by the left side's rules: 30 bytes,
        // the year 4, the comment 28 or 30.
        e.v1 = TagPresence::Ensure;
        const TagEditorV1Side &was = m_filledV1;
        const TID3v1Record &r = m_readV1;
        const auto field = [&](TagField f, const QString &text, const QString &before, int width, TextReading own) {
            if (text != before)
                e.v1Fields.insert(f, v1Bytes(text, own, width, f, e.losses));
        };
        field(TagField::Title, v1.title, was.title, 30, r.Title.reading());
        field(TagField::Artist, v1.artist, was.artist, 30, r.Artist.reading());
        field(TagField::Album, v1.album, was.album, 30, r.Album.reading());
        field(TagField::Year, v1.year, was.year, 4, r.Year.reading());
        field(TagField::Comment, v1.comment, was.comment, commentLimit(), r.Comment.reading());
        // The genre is always set when the file had no ID3v1 tag, so a new tag gets the shown
        // genre rather than a default.
        if (v1.genre != was.genre || !m_readHasV1)
            e.v1Genre = genreCodeOfEntry(v1.genre);
        // An unchecked or empty track writes 0. The byte cast relies on checkBeforeSave refusing
        // numbers over 255 while the track is checked.
        const auto trackOf = [](const TagEditorV1Side &side) {
            return side.trackChecked && !side.track.isEmpty() ? uint8_t(editNumber(side.track)) : uint8_t(0);
        };
        if (trackOf(v1) != trackOf(was))
            e.v1Track = trackOf(v1);
    } else if (t.HasV1) {
        e.v1 = TagPresence::Remove;
    }
    if (v2.enabled) {
        e.v2 = TagPresence::Ensure;
        const TagEditorV2Side &was = m_filledV2;
        const auto field = [&](TagField f, const QString &now, const QString &before) {
            if (now != before)
                e.v2Fields.insert(f, now);
        };
        field(TagField::Title, v2.title, was.title);
        field(TagField::Artist, v2.artist, was.artist);
        field(TagField::Album, v2.album, was.album);
        // The track is compared by number, so changing "07" to "7" is no edit; the value written
        // is capped at 65535.
        if (editNumber(v2.track) != editNumber(was.track))
            e.v2Fields.insert(TagField::Track, QString::number(std::min(editNumber(v2.track), 65535)));
        field(TagField::Year, v2.year, was.year);
        if (v2.genre != was.genre)
            e.v2Fields.insert(TagField::Genre, m_store.GenreText(v2.genre));
        field(TagField::Comment, v2.comment, was.comment);
        field(TagField::EncodedBy, v2.encodedBy, was.encodedBy);
        field(TagField::Copyright, v2.copyright, was.copyright);
        field(TagField::OriginalArtist, v2.originalArtist, was.originalArtist);
        field(TagField::Url, v2.url, was.url);
        field(TagField::Composer, v2.composer, was.composer);
        field(TagField::AlbumArtist, v2.albumArtist, was.albumArtist);
        field(TagField::Disc, v2.disc, was.disc);
        if (v2.encodingIndex != m_shownEncoding) {
            // A new choice in "文字コード" rewrites every text in it.
            e.v2Encoding = uint8_t(encodingCode(v2.encodingIndex));
            e.v2EncodingForAllFields = true;
        } else if (m_newV2Tag) {
            // Every frame of a new tag is written in the encoding shown.
            e.v2Encoding = uint8_t(encodingCode(v2.encodingIndex));
        }
        if (!v2.pictureFile.isEmpty()) {
            e.pictureFile = v2.pictureFile;
            e.pictureMime = v2.pictureMime;
        } else if (v2.pictureRemoved) {
            e.removePicture = true;
        }
    } else if (t.HasV2) {
        e.v2 = TagPresence::Remove;
    }
    // The fields the user changed were shown from the tags as the dialog read
    // them: another program's change of one of them since then is not overwritten.
    TID3ListItem read(e.path, t.FileDate);
    read.HasV1 = m_readHasV1;
    read.V1 = m_readV1;
    read.HasV2 = m_readHasV2;
    read.V2 = m_readV2;
    planFrom(e, read);
    return e;
}

Result TagEditorModel::save(const LossConsent &consent)
{
    m_notes.clear();
    const TagEdits e = buildEdits();
    const TextReading chosen = v1.enabled ? chosenV1Reading() : TextReading::Unknown;
    // The save is a batch of one file, and the journal entry is named after the file.
    const SaveOutcome out =
        saveTagEdits(&m_store, m_journal, QStringLiteral("tag edit: ") + m_track->FileName, {e}, {}, consent);
    m_notes = out.notes;
    // From here m_track is the record the library holds after the save, and the later steps use
    // that record.
    if (!out.tracks.isEmpty())
        m_track = out.tracks.first();
    // The chosen reading is kept only when the whole save succeeded, and only on fields whose
    // bytes are valid in it.
    if (chosen != TextReading::Unknown && out.failures.isEmpty() && out.journal.ok() && m_track->HasV1) {
        // The reading the user chose for this file's ID3v1 tag stays with its
        // record (and the caches) for the fields whose bytes it reads.
        TID3v1Record &r = m_track->V1;
        for (FixedText<30> *f : {&r.Title, &r.Artist, &r.Album, &r.Comment})
            if (f->reading() != TextReading::Ascii && encodeAs(decodeAs(f->bytes(), chosen), chosen) == f->bytes())
                f->setReading(chosen);
    }
    // The journal error comes first; otherwise the first failed file's result is reported.
    Result first = out.journal;
    if (first.ok() && !out.failures.isEmpty())
        first = out.failures.first().result;
    if (v2.enabled && first.ok()) {
        // The compilation list is updated only after a successful save. A failure here is returned
        // even though the tags were already written.
        const Result c = v2.compilation ? m_store.AddCompilation(v2.album) : m_store.RemoveCompilation(v2.album);
        m_rebuild = true;
        if (!c)
            return c;
    }
    return first;
}

} // namespace vireo::editing

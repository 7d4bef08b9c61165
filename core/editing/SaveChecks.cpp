// What a save checks before it writes: the file still holds what the edits
// were planned from, the values fit the tag, and what the tags cannot hold.
#include "core/editing/SaveChecks.h"

#include "core/formats/GenreTable.h"
#include "core/platform/CodePage.h"

#include <QRegularExpression>

namespace vireo::editing {

namespace {

// Returns a reference, so fields without a string in the record (Track, AlbumArtist, Disc) get one
// static empty string that stays valid after the return.
const QString &v2Value(const TID3v2Record &r, TagField f)
{
    static const QString none;
    switch (f) {
    case TagField::Title: return r.Title;
    case TagField::Artist: return r.Artist;
    case TagField::Album: return r.Album;
    case TagField::Year: return r.Year;
    case TagField::Genre: return r.Genre;
    case TagField::Comment: return r.Comment();
    case TagField::Composer: return r.Composer();
    case TagField::EncodedBy: return r.EncodedBy();
    case TagField::Copyright: return r.Copyright();
    case TagField::OriginalArtist: return r.OriginalArtist();
    case TagField::Url: return r.Url();
    case TagField::Track:
    case TagField::AlbumArtist: // not kept by the record
    case TagField::Disc: break;
    }
    return none;
}

// An ID3v1 field's bytes, or its number (track, genre) in decimal; empty for
// fields the tag does not have.
QByteArray v1Value(const TID3v1Record &r, TagField f)
{
    switch (f) {
    case TagField::Title: return r.Title.bytes();
    case TagField::Artist: return r.Artist.bytes();
    case TagField::Album: return r.Album.bytes();
    case TagField::Year: return r.Year.bytes();
    case TagField::Comment: return r.Comment.bytes();
    case TagField::Track: return QByteArray::number(r.Track);
    case TagField::Genre: return QByteArray::number(r.Genre);
    default: return {};
    }
}

// Track is compared by number because v2Value gives nothing for it. AlbumArtist and Disc always
// compare equal, since both sides are empty.
bool sameV2(const TID3v2Record &a, const TID3v2Record &b, TagField f)
{
    return f == TagField::Track ? a.TrackNumber == b.TrackNumber : v2Value(a, f) == v2Value(b, f);
}

QString shown(const TID3v2Record &r, TagField f)
{
    return f == TagField::Track ? QString::number(r.TrackNumber) : v2Value(r, f);
}

} // namespace

// English names used in change and loss messages; the final return is reached only for a value
// outside the enum.
QString tagFieldName(TagField field)
{
    switch (field) {
    case TagField::Title: return QStringLiteral("Title");
    case TagField::Artist: return QStringLiteral("Artist");
    case TagField::Album: return QStringLiteral("Album");
    case TagField::Track: return QStringLiteral("Track");
    case TagField::Year: return QStringLiteral("Year");
    case TagField::Genre: return QStringLiteral("Genre");
    case TagField::Comment: return QStringLiteral("Comment");
    case TagField::Composer: return QStringLiteral("Composer");
    case TagField::EncodedBy: return QStringLiteral("Encoded by");
    case TagField::Copyright: return QStringLiteral("Copyright");
    case TagField::OriginalArtist: return QStringLiteral("Original artist");
    case TagField::Url: return QStringLiteral("URL");
    case TagField::AlbumArtist: return QStringLiteral("Album artist");
    case TagField::Disc: return QStringLiteral("Disc");
    }
    return {};
}

// Copies each tag the track has and lists the fields to recheck before writing. The ID3v1 track
// and genre are not map entries, so they are appended by hand. alsoRead fields join both lists
// without duplicates: a plan that changes only the v2 Title, with alsoRead {Artist}, gets v2Fields
// {Title, Artist} and v1Fields {Artist}.
void planFrom(TagEdits &e, const TID3ListItem &t, const QList<TagField> &alsoRead)
{
    PlannedFrom p;
    p.hasV1 = t.HasV1;
    p.hasV2 = t.HasV2;
    if (t.HasV1)
        p.v1 = t.V1;
    if (t.HasV2)
        p.v2 = t.V2;
    p.v2Fields = e.v2Fields.keys();
    p.v1Fields = e.v1Fields.keys();
    if (e.v1Track)
        p.v1Fields.append(TagField::Track);
    if (e.v1Genre)
        p.v1Fields.append(TagField::Genre);
    for (TagField f : alsoRead) {
        if (!p.v1Fields.contains(f))
            p.v1Fields.append(f);
        if (!p.v2Fields.contains(f))
            p.v2Fields.append(f);
    }
    e.plannedFrom = std::move(p);
}

QString changedSinceRead(const PlannedFrom &p, bool hasV1, const TID3v1Record &v1, bool hasV2, const TID3v2Record &v2)
{
    if (p.v1Fields.isEmpty() && p.v2Fields.isEmpty())
        return {};
    // A tag that appeared or vanished matters only to a version with fields to check; ID3v2 is
    // tested before ID3v1.
    if (!p.v2Fields.isEmpty() && p.hasV2 != hasV2)
        return hasV2 ? QStringLiteral("it has an ID3v2 tag now") : QStringLiteral("its ID3v2 tag is gone");
    if (!p.v1Fields.isEmpty() && p.hasV1 != hasV1)
        return hasV1 ? QStringLiteral("it has an ID3v1 tag now") : QStringLiteral("its ID3v1 tag is gone");
    // Since presence already matched, the hasV2 test skips these comparisons when neither plan nor
    // file has the tag; the first differing field is the one reported.
    for (TagField f : p.v2Fields)
        if (hasV2 && !sameV2(p.v2, v2, f))
            return QStringLiteral("ID3v2 %1 is now \"%2\" (was \"%3\")")
                .arg(tagFieldName(f), shown(v2, f), shown(p.v2, f));
    // ID3v1 is compared on raw bytes, or on decimal numbers for track and genre, and shown through
    // the tag code page only for the message.
    for (TagField f : p.v1Fields)
        if (hasV1 && v1Value(p.v1, f) != v1Value(v1, f))
            return QStringLiteral("ID3v1 %1 is now \"%2\" (was \"%3\")")
                .arg(tagFieldName(f), fromTagCodePage(v1Value(v1, f)), fromTagCodePage(v1Value(p.v1, f)));
    return {};
}

QByteArray v1FieldBytes(const QString &text, int width, TagField field, QStringList &losses)
{
    const QByteArray all = toTagCodePage(text);
    const QString name = QStringLiteral("ID3v1 ") + tagFieldName(field);
    // A round trip that does not give back the text means the code page lacks a character; the
    // message shows what would be stored.
    if (fromTagCodePage(all) != text)
        losses.append(QStringLiteral("%1: the tag code page cannot hold \"%2\" (it would be \"%3\")")
                          .arg(name, text, fromTagCodePage(all)));
    if (all.size() <= width)
        return all;
    qsizetype end = 0;
    // A lead byte followed by another byte counts as two. With width 30 and a pair starting at
    // offset 29, the loop stops at 29 rather than splitting it. A lead byte at the very end counts
    // as one.
    while (end < all.size()) {
        const qsizetype step = isTagLeadByte(uchar(all[end])) && end + 1 < all.size() ? 2 : 1;
        if (end + step > width)
            break;
        end += step;
    }
    const QByteArray kept = all.left(end);
    losses.append(QStringLiteral("%1: cut to %2 bytes (\"%3\")").arg(name).arg(width).arg(fromTagCodePage(kept)));
    return kept;
}

QString yearProblem(const QString &year, int version)
{
    // An empty year is always accepted, for every version.
    if (year.isEmpty())
        return {};
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,4}$"));
    // ISO 8601 as ID3v2.4 takes it: yyyy, yyyy-MM, yyyy-MM-dd, yyyy-MM-ddTHH, yyyy-MM-ddTHH:mm, yyyy-MM-ddTHH:mm:ss.
    static const QRegularExpression iso(QStringLiteral(
        "^[0-9]{4}(-(0[1-9]|1[0-2])(-(0[1-9]|[12][0-9]|3[01])(T([01][0-9]|2[0-3])(:[0-5][0-9](:[0-5][0-9])?)?)?)?)?$"));
    // Version 4 takes the ISO patterns, so "2020-05" passes there; every other version needs one
    // to four digits and rejects it. Any version other than 1 is named ID3v2.3 in the message, and
    // the quoted year is cut to 40 characters.
    if (version == 4) {
        if (iso.match(year).hasMatch())
            return {};
        return QStringLiteral("Year: \"%1\" is not a date an ID3v2.4 tag holds (2020, 2020-05-01 or 2020-05-01T10:20)")
            .arg(year.left(40));
    }
    if (digits.match(year).hasMatch())
        return {};
    return QStringLiteral("Year: \"%1\" is not a year an %2 tag holds (up to four digits)")
        .arg(year.left(40), version == 1 ? QStringLiteral("ID3v1") : QStringLiteral("ID3v2.3"));
}

} // namespace vireo::editing

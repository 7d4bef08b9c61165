/*
 * Parses the %field% patterns of the tag tools into literal and field parts, reads a track's field
 * values from its library record, and expands a pattern over those values. parse walks the text
 * once. It merges adjacent literal text, turns "%%" into a literal percent, and turns
 * "%name:width%" into a field part. The first error stops the parse and leaves no parts. kNames is
 * the one table behind the name lookups and patternFields. fieldValuesOf reads only the record,
 * while discOf opens the file, so callers ask for the disc only when the pattern uses %disc%.
 */
#include "core/tagtools/TagPattern.h"

#include "core/formats/GenreTable.h"
#include "core/formats/ID3v2.h"
#include "core/formats/Id3v2Text.h"
#include "core/library/LibraryStore.h"
#include "core/library/TrackRecord.h"
#include "core/platform/Paths.h"
#include "core/tagtools/TagToolTexts.h"

namespace vireo::tagtools {

namespace {

// Pairs each field with its pattern name. Names are stored in lowercase and matched without regard
// to case.
struct FieldName {
    PatternField field;
    const char16_t *name;
};
constexpr FieldName kNames[] = {
    {PatternField::Artist, u"artist"}, {PatternField::Album, u"album"},       {PatternField::Title, u"title"},
    {PatternField::Track, u"track"},   {PatternField::Year, u"year"},         {PatternField::Genre, u"genre"},
    {PatternField::Comment, u"comment"}, {PatternField::Composer, u"composer"}, {PatternField::Disc, u"disc"},
    {PatternField::FileName, u"filename"}, {PatternField::Folder, u"folder"}, {PatternField::Skip, u"skip"},
};

// Only these two fields accept a ":width".
bool isNumber(PatternField f) { return f == PatternField::Track || f == PatternField::Disc; }

QString padded(const QString &number, int width)
{
    // Example: padded("3/12", 2) gives "03/12". rightJustified does not truncate, so "123" at
    // width 2 stays "123".
    if (width <= 0 || number.isEmpty())
        return number;
    // "1/2" pads its first number only.
    const qsizetype slash = number.indexOf(u'/');
    const QString first = slash < 0 ? number : number.left(slash);
    return first.rightJustified(width, u'0') + (slash < 0 ? QString() : number.mid(slash));
}

} // namespace

QString patternFieldName(PatternField field)
{
    for (const FieldName &n : kNames)
        if (n.field == field)
            return QString::fromUtf16(n.name);
    return {};
}

// Case-insensitive, so "%Artist%" and "%ARTIST%" both give Artist.
std::optional<PatternField> patternFieldFromName(const QString &name)
{
    for (const FieldName &n : kNames)
        if (name.compare(QString::fromUtf16(n.name), Qt::CaseInsensitive) == 0)
            return n.field;
    return std::nullopt;
}

QString patternFieldLabel(PatternField field)
{
    switch (field) {
    case PatternField::Artist: return texts::fieldArtist();
    case PatternField::Album: return texts::fieldAlbum();
    case PatternField::Title: return texts::fieldTitle();
    case PatternField::Track: return texts::fieldTrack();
    case PatternField::Year: return texts::fieldYear();
    case PatternField::Genre: return texts::fieldGenre();
    case PatternField::Comment: return texts::fieldComment();
    case PatternField::Composer: return texts::fieldComposer();
    case PatternField::Disc: return texts::fieldDisc();
    case PatternField::FileName: return texts::fieldFileName();
    case PatternField::Folder: return texts::fieldFolder();
    case PatternField::Skip: return texts::fieldSkip();
    }
    return {};
}

const QList<PatternField> &patternFields()
{
    // Built once, on the first call, in kNames order.
    static const QList<PatternField> all = [] {
        QList<PatternField> l;
        for (const FieldName &n : kNames)
            l.append(n.field);
        return l;
    }();
    return all;
}

TagPattern TagPattern::parse(const QString &text)
{
    TagPattern p;
    p.m_text = text;
    QList<PatternPart> parts;
    // Keeps the rule that no two literal parts are adjacent. Example: "a%%b" becomes the single
    // literal "a%b". A literal part's field and width are never read.
    const auto addLiteral = [&parts](const QString &s) {
        if (!parts.isEmpty() && parts.last().literal)
            parts.last().text += s;
        else
            parts.append(PatternPart{true, s, PatternField::Title, 0});
    };
    bool anyField = false;
    for (qsizetype i = 0; i < text.size();) {
        if (text[i] != u'%') {
            const qsizetype next = text.indexOf(u'%', i);
            // When there is no further '%', mid(i, -1) takes the rest of the text.
            addLiteral(text.mid(i, next < 0 ? -1 : next - i));
            i = next < 0 ? text.size() : next;
            continue;
        }
        const qsizetype end = text.indexOf(u'%', i + 1);
        // Example: "%artist" has no closing '%', so the error reports the 1-based position 1.
        if (end < 0) {
            p.m_error = texts::patternUnclosed().arg(i + 1);
            return p;
        }
        if (end == i + 1) {
            addLiteral(QStringLiteral("%"));
            i = end + 1;
            continue;
        }
        const QString inner = text.mid(i + 1, end - i - 1);
        // The text before the first colon is the name. Example: "%track:2%" gives Track with width
        // 2. Everything after the first colon is the width text, so "%track:2:3%" fails toInt and
        // gets the bad-width error.
        const QString name = inner.section(u':', 0, 0).trimmed();
        const std::optional<PatternField> field = patternFieldFromName(name);
        if (!field) {
            p.m_error = texts::patternUnknownField().arg(QLatin1Char('%') + inner + QLatin1Char('%'));
            return p;
        }
        int width = 0;
        if (inner.contains(u':')) {
            bool ok = false;
            width = inner.section(u':', 1).trimmed().toInt(&ok);
            if (!ok || width < 1 || width > 9) {
                p.m_error = texts::patternBadWidth().arg(QLatin1Char('%') + inner + QLatin1Char('%'));
                return p;
            }
            if (!isNumber(*field)) {
                p.m_error = texts::patternWidthOnText().arg(QLatin1Char('%') + inner + QLatin1Char('%'));
                return p;
            }
        }
        parts.append(PatternPart{false, QString(), *field, width});
        // A pattern made only of %skip% and literals, or an empty text, is rejected below.
        anyField = anyField || *field != PatternField::Skip;
        i = end + 1;
    }
    if (!anyField) {
        p.m_error = texts::patternNoField();
        return p;
    }
    // Parts are set only on success, so a failed pattern expands to nothing.
    p.m_parts = std::move(parts);
    return p;
}

bool TagPattern::uses(PatternField field) const
{
    for (const PatternPart &part : m_parts)
        if (!part.literal && part.field == field)
            return true;
    return false;
}

int TagPattern::levels() const
{
    // One level, plus one for each '/' in the literals. Example: "%artist%/%album%/%title%" gives
    // 3. "a//b" also counts 3, and planMove skips the empty level.
    int n = 1;
    for (const PatternPart &part : m_parts)
        if (part.literal)
            n += int(part.text.count(u'/'));
    return n;
}

QString FieldValues::value(PatternField field, int width) const
{
    switch (field) {
    case PatternField::Artist: return artist;
    case PatternField::Album: return album;
    case PatternField::Title: return title;
    // A track of 0 or below reads as empty, so emptyField treats it as missing.
    case PatternField::Track: return track > 0 ? padded(QString::number(track), width) : QString();
    case PatternField::Year: return year;
    case PatternField::Genre: return genre;
    case PatternField::Comment: return comment;
    case PatternField::Composer: return composer;
    case PatternField::Disc: return padded(disc, width);
    case PatternField::FileName: return fileName;
    case PatternField::Folder: return folder;
    case PatternField::Skip: return {};
    }
    return {};
}

FieldValues fieldValuesOf(const TID3ListItem &t, int preference)
{
    FieldValues v;
    // Example: a track with both tags and a preference other than PreferV2 is read from v1. With
    // neither tag, every tag field stays empty, but fileName and folder are still filled.
    const bool useV2 = t.HasV2 && (preference == PreferV2 || !t.HasV1);
    if (useV2) {
        const TID3v2Record &r = t.V2;
        v.artist = r.Artist.trimmed();
        v.album = r.Album.trimmed();
        v.title = r.Title.trimmed();
        v.year = r.Year.trimmed();
        v.genre = r.Genre.trimmed();
        v.comment = r.Comment().trimmed();
        v.composer = r.Composer().trimmed();
        v.track = r.TrackNumber;
    } else if (t.HasV1) {
        const TID3v1Record &r = t.V1;
        v.artist = r.Artist.text().trimmed();
        v.album = r.Album.text().trimmed();
        v.title = r.Title.text().trimmed();
        v.year = r.Year.text().trimmed();
        // The numeric v1 genre goes through GenreName. v1 holds no composer, so composer stays
        // empty.
        v.genre = GenreName(r.Genre);
        v.comment = r.Comment.text().trimmed();
        v.track = r.Track;
    }
    const QString name = extractFileName(t.FileName);
    const QString ext = extractFileExt(name);
    // The name minus its extension: "01 Intro.mp3" gives "01 Intro".
    v.fileName = name.left(name.size() - ext.size());
    // The last folder's name only: ".../A/x.mp3" gives "A".
    v.folder = extractFileName(extractFileDir(t.FileName));
    return v;
}

QString discOf(const QString &path)
{
    TID3v2 tag;
    // Reads the file from disk. A load failure or a file without an ID3v2 tag gives an empty disc.
    if (!tag.LoadTag(path) || !tag.Present())
        return {};
    for (const Id3v2RawFrame &f : tag.frames())
        if ((f.id == "TPOS" || f.id == "TPA") && !f.skipped && !f.encrypted)
            return decodeId3v2TextBody(f.data, f.version).trimmed();
    return {};
}

QString expandPattern(const TagPattern &pattern, const FieldValues &values)
{
    // The result is not cleaned; the name planners pass it through cleanNamePart.
    QString out;
    for (const PatternPart &part : pattern.parts())
        out += part.literal ? part.text : values.value(part.field, part.width);
    return out;
}

} // namespace vireo::tagtools

#include "core/library/TrackRecord.h"

#include "core/formats/ID3v1.h"
#include "core/formats/ID3v2.h"
#include "core/platform/CodePage.h"

#include <utility>

namespace vireo {

TextReading decideFieldReading(QByteArrayView bytes, int width)
{
    // The comment of an ID3v1.1 tag ends two bytes early.
    return readByEvidence(bytes, bytes.size() >= width - 2).reading;
}

template <int N>
QString FixedText<N>::text() const
{
    return decodeAs(QByteArrayView(m_bytes.data(), length()), m_reading);
}
template class FixedText<30>;
template class FixedText<4>;

TID3v1Record TID3v1Record::FromTag(const TID3v1 &tag)
{
    TID3v1Record r;
    r.Title = tag.Title();
    r.Artist = tag.Artist();
    r.Album = tag.Album();
    r.Year = tag.Year();
    r.Comment = tag.Comment();
    r.Genre = tag.Genre();
    r.Track = tag.Track();
    return r;
}

TID3ListItem::TID3ListItem(QString fileName, int32_t fileDate)
    : FileName(std::move(fileName)), FileDate(fileDate)
{
}

void TID3ListItem::SetV1(const TID3v1Record &v1)
{
    V1 = v1;
    HasV1 = true;
}

void TID3ListItem::SetV2(const TID3v2Record &v2)
{
    V2 = v2;
    HasV2 = true;
}

QString TID3ListItem::PreferredArtist(int preference) const
{
    if (preference == PreferV2) {
        if (HasV2)
            return V2.Artist;
        return HasV1 ? V1.Artist.text() : QString();
    }
    if (HasV1)
        return V1.Artist.text();
    return HasV2 ? V2.Artist : QString();
}

QString TID3ListItem::PreferredAlbum(int preference) const
{
    if (preference == PreferV2) {
        if (HasV2)
            return V2.Album;
        return HasV1 ? V1.Album.text() : QString();
    }
    if (HasV1)
        return V1.Album.text();
    return HasV2 ? V2.Album : QString();
}

namespace {
int matchBoth(QStringView name, int preference, bool hasV1, const QString &v1, bool hasV2, const QString &v2)
{
    const bool m1 = hasV1 && name.compare(v1, Qt::CaseInsensitive) == 0;
    const bool m2 = hasV2 && name.compare(v2, Qt::CaseInsensitive) == 0;
    const bool preferred = preference == PreferV2 ? m2 : m1;
    const bool other = preference == PreferV2 ? m1 : m2;
    if (preferred)
        return 0;
    return other ? 1 : -1;
}
}

int TID3ListItem::MatchArtist(QStringView name, int preference) const
{
    return matchBoth(name, preference, HasV1, HasV1 ? V1.Artist.text() : QString(), HasV2, V2.Artist);
}

int TID3ListItem::MatchAlbum(QStringView name, int preference) const
{
    return matchBoth(name, preference, HasV1, HasV1 ? V1.Album.text() : QString(), HasV2, V2.Album);
}

QString TID3ListItem::TagVersionLabel() const
{
    if (HasV2)
        return QStringLiteral("ID3v2.") + QString::number(V2.MajorVersion);
    if (HasV1)
        return V1.Track != 0 ? QStringLiteral("ID3v1.1") : QStringLiteral("ID3v1.0");
    return QStringLiteral("-");
}

QString TID3ListItem::EncodingName(int code)
{
    switch (code) {
    case 1: return QStringLiteral("utf16");
    case 2: return QStringLiteral("utf16BE");
    case 3: return QStringLiteral("utf8");
    default: return {};
    }
}

TID3v2Record TID3v2Record::FromTag(const TID3v2 &tag)
{
    TID3v2Record r;
    r.Artist = tag.Artist();
    r.Title = tag.Title();
    r.Album = tag.Album();
    r.Comment = tag.Comment();
    r.Year = tag.Year();
    r.Genre = tag.Genre();
    r.TrackNumber = tag.TrackNumber();
    r.EncodedBy = tag.EncodedBy();
    r.Copyright = tag.Copyright();
    r.OriginalArtist = tag.OriginalArtist();
    r.Url = tag.Url();
    r.Composer = tag.Composer();
    r.MajorVersion = tag.MajorVersion();
    r.TextEncoding = tag.TextEncoding();
    constexpr Id3v2Slot fieldSlots[V2TextCount] = {SlotArtist, SlotTitle, SlotAlbum, SlotComment, SlotYear, SlotGenre,
                                              SlotEncodedBy, SlotCopyright, SlotOriginalArtist, SlotUrl, SlotComposer};
    for (int i = 0; i < V2TextCount; ++i)
        r.Readings[size_t(i)] = tag.fieldReading(fieldSlots[i]);
    return r;
}

QString &TID3v2Record::text(V2Text f)
{
    return const_cast<QString &>(std::as_const(*this).text(f));
}

const QString &TID3v2Record::text(V2Text f) const
{
    switch (f) {
    case V2Text::Artist: return Artist;
    case V2Text::Title: return Title;
    case V2Text::Album: return Album;
    case V2Text::Comment: return Comment;
    case V2Text::Year: return Year;
    case V2Text::Genre: return Genre;
    case V2Text::EncodedBy: return EncodedBy;
    case V2Text::Copyright: return Copyright;
    case V2Text::OriginalArtist: return OriginalArtist;
    case V2Text::Url: return Url;
    case V2Text::Composer:
    case V2Text::Count: break;
    }
    return Composer;
}

} // namespace vireo

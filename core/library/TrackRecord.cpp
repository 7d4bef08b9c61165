/*
 * Keeps a track's tag values and answers the views' questions about them. ID3v1 fields are decoded
 * from their fixed byte buffers in the reading decided for them. Loaded tags are copied into
 * records. Artist and album are chosen or matched by tag preference, where presence of a tag
 * decides and emptiness does not. An ID3v2 record holds five common texts as members and reaches
 * the six others through SparseTexts by slot. SparseTexts keeps a presence bitmask plus one heap
 * block holding only the present texts in slot order, and rebuilds that block on every insert or
 * removal.
 */
#include "core/library/TrackRecord.h"

#include "core/formats/ID3v1.h"
#include "core/formats/ID3v2.h"
#include "core/platform/CodePage.h"

#include <algorithm>
#include <bit>
#include <utility>

namespace vireo {

// Comparing against width - 2 counts a 28-byte ID3v1.1 comment (width 30) as full, and so also any
// title of 28 or 29 bytes.
TextReading decideFieldReading(QByteArrayView bytes, int width)
{
    // The comment of an ID3v1.1 tag ends two bytes early.
    return readByEvidence(bytes, bytes.size() >= width - 2).reading;
}

template <int N>
QString FixedText<N>::text() const
{
    // Only the bytes before the first zero are decoded, so trailing padding never reaches the
    // text.
    return decodeAs(QByteArrayView(m_bytes.data(), length()), m_reading);
}
// text() is defined here, so only widths 30 and 4, the two TID3v1Record uses, can be linked.
template class FixedText<30>;
template class FixedText<4>;

TID3v1Record TID3v1Record::fromTag(const TID3v1 &tag)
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
    // Presence is set even when every value is empty; PreferredArtist and MatchArtist go by this
    // flag.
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
    // Any preference other than PreferV2 falls to the V1-first branch below, e.g. preference 0
    // with both tags gives V1.Artist.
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
    // The has-flags gate the compare, so an absent tag never matches, not even the empty name.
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
    // The V1 field is decoded only when the tag is present; otherwise an empty text is passed,
    // which matchBoth ignores.
    return matchBoth(name, preference, HasV1, HasV1 ? V1.Artist.text() : QString(), HasV2, V2.Artist);
}

int TID3ListItem::MatchAlbum(QStringView name, int preference) const
{
    return matchBoth(name, preference, HasV1, HasV1 ? V1.Album.text() : QString(), HasV2, V2.Album);
}

bool TID3ListItem::filedUnderArtist(QStringView name, int preference) const
{
    // Example: a track with no tags gives -1 from MatchArtist, yet is filed under the empty name
    // by the second clause.
    return MatchArtist(name, preference) >= 0 || (!HasV1 && !HasV2 && name.isEmpty());
}

bool TID3ListItem::filedUnderAlbum(QStringView name, int preference) const
{
    return MatchAlbum(name, preference) >= 0 || (!HasV1 && !HasV2 && name.isEmpty());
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

TID3v2Record TID3v2Record::fromTag(const TID3v2 &tag)
{
    TID3v2Record r;
    r.Artist = tag.Artist();
    r.Title = tag.Title();
    r.Album = tag.Album();
    r.setComment(tag.Comment());
    r.Year = tag.Year();
    r.Genre = tag.Genre();
    r.TrackNumber = tag.TrackNumber();
    r.setEncodedBy(tag.EncodedBy());
    r.setCopyright(tag.Copyright());
    r.setOriginalArtist(tag.OriginalArtist());
    r.setUrl(tag.Url());
    r.setComposer(tag.Composer());
    r.MajorVersion = tag.MajorVersion();
    r.TextEncoding = tag.TextEncoding();
    // This order follows V2Text, so readings[i] belongs to the text V2Text(i).
    constexpr Id3v2Slot fieldSlots[V2TextCount] = {SlotArtist, SlotTitle, SlotAlbum, SlotComment, SlotYear, SlotGenre,
                                              SlotEncodedBy, SlotCopyright, SlotOriginalArtist, SlotUrl, SlotComposer};
    for (int i = 0; i < V2TextCount; ++i)
        r.readings[size_t(i)] = tag.fieldReading(fieldSlots[i]);
    return r;
}

namespace {
// The slot of a text kept in the sparse part, or -1 for a member.
int sparseSlot(V2Text f)
{
    // These slots match the accessors in the header: Comment() reads slot 0, Composer() slot 5.
    switch (f) {
    case V2Text::Comment: return 0;
    case V2Text::EncodedBy: return 1;
    case V2Text::Copyright: return 2;
    case V2Text::OriginalArtist: return 3;
    case V2Text::Url: return 4;
    case V2Text::Composer: return 5;
    default: return -1;
    }
}
} // namespace

const QString &TID3v2Record::text(V2Text f) const
{
    switch (f) {
    case V2Text::Artist: return Artist;
    case V2Text::Title: return Title;
    case V2Text::Album: return Album;
    case V2Text::Year: return Year;
    case V2Text::Genre: return Genre;
    default: break;
    }
    // V2Text::Count maps to -1, and get returns its shared empty string for that.
    return m_rare.get(sparseSlot(f));
}

void TID3v2Record::setText(V2Text f, QString v)
{
    switch (f) {
    case V2Text::Artist: Artist = std::move(v); return;
    case V2Text::Title: Title = std::move(v); return;
    case V2Text::Album: Album = std::move(v); return;
    case V2Text::Year: Year = std::move(v); return;
    case V2Text::Genre: Genre = std::move(v); return;
    default: break;
    }
    if (const int slot = sparseSlot(f); slot >= 0)
        m_rare.set(slot, std::move(v));
}

// The block holds exactly count() texts, sized from the copied mask.
SparseTexts::SparseTexts(const SparseTexts &o) : m_present(o.m_present)
{
    if (const int n = o.count()) {
        m_texts = new QString[size_t(n)];
        std::copy(o.m_texts, o.m_texts + n, m_texts);
    }
}

SparseTexts &SparseTexts::operator=(const SparseTexts &o)
{
    if (this != &o) {
        // The copy is made first, so a failing allocation leaves *this unchanged.
        SparseTexts copy(o);
        *this = std::move(copy);
    }
    return *this;
}

SparseTexts &SparseTexts::operator=(SparseTexts &&o) noexcept
{
    if (this != &o) {
        delete[] m_texts;
        m_texts = std::exchange(o.m_texts, nullptr);
        m_present = std::exchange(o.m_present, uint8_t(0));
    }
    return *this;
}

int SparseTexts::count() const
{
    return std::popcount(unsigned(m_present));
}

int SparseTexts::position(int slot) const
{
    // Counts the present slots below this one. Example: mask 0b101101 and slot 3 keep bits 0 and
    // 2, so the text sits at m_texts[2].
    return std::popcount(unsigned(m_present) & ((1u << slot) - 1));
}

const QString &SparseTexts::get(int slot) const
{
    static const QString none;
    // An absent or out-of-range slot returns a static empty string, so the reference stays valid.
    if (slot < 0 || slot >= kSlots || !(m_present & (1u << slot)))
        return none;
    return m_texts[position(slot)];
}

void SparseTexts::set(int slot, QString text)
{
    if (slot < 0 || slot >= kSlots)
        return;
    const unsigned bit = 1u << slot;
    const int at = position(slot);
    if (m_present & bit) {
        if (!text.isEmpty()) {
            m_texts[at] = std::move(text);
            return;
        }
        // The text goes: the block closes up, or goes when it was the last.
        const int n = count() - 1;
        QString *rest = n ? new QString[size_t(n)] : nullptr;
        // The old block has n + 1 texts. Example: slots 0, 2 and 3 are present and slot 2 is
        // removed, so at = 1 and rest = [t0, t3].
        for (int i = 0, k = 0; i <= n; ++i)
            if (i != at)
                rest[k++] = std::move(m_texts[i]);
        delete[] m_texts;
        m_texts = rest;
        m_present = uint8_t(m_present & ~bit);
        return;
    }
    // Empty texts are never stored; this keeps the rule that a set bit means a non-empty text.
    if (text.isEmpty())
        return;
    const int n = count() + 1;
    QString *grown = new QString[size_t(n)];
    // Example: slots 0 and 3 are present and slot 2 is set, so at = 1 and grown = [t0, new, t3].
    for (int i = 0, k = 0; i < n; ++i)
        grown[i] = i == at ? std::move(text) : std::move(m_texts[k++]);
    delete[] m_texts;
    m_texts = grown;
    m_present = uint8_t(m_present | bit);
}

bool SparseTexts::operator==(const SparseTexts &o) const
{
    // Equal masks imply equal counts and matching slot order, so comparing the blocks element by
    // element is enough.
    if (m_present != o.m_present)
        return false;
    return std::equal(m_texts, m_texts + count(), o.m_texts);
}

} // namespace vireo

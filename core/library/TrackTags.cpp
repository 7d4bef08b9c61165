#include "core/library/TrackTags.h"

#include "core/formats/ID3v1.h"
#include "core/formats/ID3v2.h"
#include "core/platform/CodePage.h"

namespace vireo {

namespace {

// A double-byte character cut in half by the field width leaves a lone lead
// byte at the end; it becomes a space. a and b count from 0. Only a field
// read in the tag code page has lead bytes: in Latin-1 the byte is a letter.
template <int N>
void repairCutLeadByte(FixedText<N> &field, int a, int b)
{
    if (field.reading() != TextReading::TagCodePage)
        return;
    std::array<char, N> raw = field.raw();
    const auto ua = static_cast<unsigned char>(raw[a]);
    const auto ub = static_cast<unsigned char>(raw[b]);
    if (!isTagLeadByte(ua) && isTagLeadByte(ub)) {
        raw[b] = ' ';
        field.set(QByteArrayView(raw.data(), N), TextReading::TagCodePage);
    }
}

} // namespace

TID3v1Record v1RecordAsRead(const TID3v1 &tag)
{
    TID3v1Record r = TID3v1Record::fromTag(tag);
    repairCutLeadByte(r.Title, 28, 29);
    repairCutLeadByte(r.Artist, 28, 29);
    repairCutLeadByte(r.Album, 28, 29);
    repairCutLeadByte(r.Comment, 26, 27);
    return r;
}

void readTrackTags(TID3ListItem &track)
{
    TID3v1 v1;
    if (v1.LoadTag(track.FileName) && v1.Present())
        track.SetV1(v1RecordAsRead(v1));
    TID3v2 v2;
    if (v2.LoadTag(track.FileName) && v2.Present())
        track.SetV2(TID3v2Record::fromTag(v2));
}

} // namespace vireo

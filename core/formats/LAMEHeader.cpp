/*
 * Parses the LAME block that follows a Xing header. The first 9 bytes become the version string
 * when they start with a known mark; the other fields are read at fixed offsets only when all Size
 * bytes are present.
 */
#include "core/formats/LAMEHeader.h"

#include <QtEndian>

namespace vireo {

LAMEHeader LAMEHeader::parse(QByteArrayView bytes)
{
    LAMEHeader h;
    if (bytes.size() < 9)
        return h;
    const QByteArrayView v = bytes.first(9);
    if (!v.startsWith("LAME") && !v.startsWith("GOGO") && !v.startsWith("L3.9"))
        return h;
    h.valid = true;
    qsizetype n = 9;
    // Trailing bytes of code 32 or less are cut, but the first 4 are always kept.
    while (n > 4 && static_cast<unsigned char>(v[n - 1]) <= 32)
        --n;
    h.version = v.first(n).toByteArray();
    if (bytes.size() < Size)
        return h;
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.data());
    h.tagRevision = p[9] >> 4;
    h.vbrMethod = p[9] & 15;
    h.lowpassHz = uint16_t(p[10] * 100);
    h.bitrate = p[20];
    // Three bytes hold two 12-bit values: bytes 24 05 10 give delay 0x240 = 576 and padding 0x510
    // = 1296.
    h.encoderDelay = uint16_t((p[21] << 4) | (p[22] >> 4));
    h.encoderPadding = uint16_t(((p[22] & 15) << 8) | p[23]);
    h.musicLength = qFromBigEndian<quint32>(p + 28);
    return h;
}

} // namespace vireo

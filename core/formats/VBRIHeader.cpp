/*
 * Reads and writes the fixed 18-byte start of a VBRI header: the id, three 16-bit fields and two
 * 32-bit counts, all big-endian. render produces exactly the 18 bytes that parse reads: 4 + 2 + 2
 * + 2 + 4 + 4.
 */
#include "core/formats/VBRIHeader.h"

#include <QtEndian>

namespace vireo {
namespace {
uint32_t be(QByteArrayView b, int at, int width)
{
    return width == 2 ? qFromBigEndian<quint16>(b.data() + at) : qFromBigEndian<quint32>(b.data() + at);
}
void putBe(QByteArray &out, uint32_t v, int width)
{
    char b[4];
    if (width == 2)
        qToBigEndian<quint16>(quint16(v), b);
    else
        qToBigEndian<quint32>(v, b);
    out.append(b, width);
}
}

VBRIHeader VBRIHeader::parse(QByteArrayView bytes)
{
    VBRIHeader h;
    // A block that is too short or has another id leaves valid false and every field 0.
    if (bytes.size() < Size || bytes.first(4) != "VBRI")
        return h;
    h.valid = true;
    h.version = uint16_t(be(bytes, 4, 2));
    h.delay = uint16_t(be(bytes, 6, 2));
    h.quality = uint16_t(be(bytes, 8, 2));
    h.Bytes = be(bytes, 10, 4);
    h.Frames = be(bytes, 14, 4);
    return h;
}

QByteArray VBRIHeader::render() const
{
    QByteArray out("VBRI");
    putBe(out, version, 2);
    putBe(out, delay, 2);
    putBe(out, quality, 2);
    putBe(out, Bytes, 4);
    putBe(out, Frames, 4);
    return out;
}

} // namespace vireo

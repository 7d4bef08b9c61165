/*
 * Converts between 28-bit syncsafe numbers, plain big-endian numbers and byte strings, and adds or
 * removes the zero bytes of ID3v2 unsynchronisation. Callers must supply at least four readable
 * bytes, or three for bigEndian24.
 */
#include "core/formats/Syncsafe.h"

#include <QtEndian>

namespace vireo {

uint32_t syncsafeValue(const uchar *p)
{
    // Example: 00 00 02 01 gives 2 × 128 + 1 = 257.
    return (uint32_t(p[0]) << 21) + (uint32_t(p[1]) << 14) + (uint32_t(p[2]) << 7) + uint32_t(p[3]);
}

bool isSyncsafe(const uchar *p)
{
    return ((p[0] | p[1] | p[2] | p[3]) & 0x80) == 0;
}

QByteArray syncsafeBytes(uint32_t value)
{
    QByteArray b(4, '\0');
    // Bits above the 28th are dropped.
    b[0] = char((value >> 21) & 0x7F);
    b[1] = char((value >> 14) & 0x7F);
    b[2] = char((value >> 7) & 0x7F);
    b[3] = char(value & 0x7F);
    return b;
}

uint32_t bigEndian32(const uchar *p) { return qFromBigEndian<quint32>(p); }

uint32_t bigEndian24(const uchar *p) { return uint32_t(p[0]) << 16 | qFromBigEndian<quint16>(p + 1); }

QByteArray bigEndian32Bytes(uint32_t value)
{
    QByteArray b(4, Qt::Uninitialized);
    qToBigEndian<quint32>(value, b.data());
    return b;
}

QByteArray removeUnsynchronisation(QByteArrayView bytes)
{
    QByteArray out;
    out.reserve(bytes.size());
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char c = bytes[i];
        out.append(c);
        // Only the zero byte right after an FF is skipped, so FF 00 00 becomes FF 00.
        if (uchar(c) == 0xFF && i + 1 < n && bytes[i + 1] == '\0')
            ++i;
    }
    return out;
}

QByteArray applyUnsynchronisation(QByteArrayView bytes)
{
    QByteArray out;
    out.reserve(bytes.size() + bytes.size() / 64 + 1);
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n; ++i) {
        const uchar c = uchar(bytes[i]);
        out.append(char(c));
        // Example: FF E0 becomes FF 00 E0, and a trailing FF becomes FF 00.
        if (c == 0xFF && (i + 1 == n || uchar(bytes[i + 1]) >= 0xE0 || bytes[i + 1] == '\0'))
            out.append('\0');
    }
    return out;
}

} // namespace vireo

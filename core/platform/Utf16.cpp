/*
 * Recognises a leading byte order mark, gives its length in bytes, and turns raw UTF-16 bytes into
 * a QString one code unit at a time; the mark's size lets a caller skip past it before decoding
 * the rest.
 */
#include "core/platform/Utf16.h"

#include <QtEndian>

namespace vireo {

ByteOrderMark byteOrderMarkOf(QByteArrayView bytes)
{
    const auto u = [&](qsizetype i) { return static_cast<unsigned char>(bytes[i]); };
    if (bytes.size() >= 2 && u(0) == 0xFF && u(1) == 0xFE)
        return ByteOrderMark::Utf16LE;
    if (bytes.size() >= 2 && u(0) == 0xFE && u(1) == 0xFF)
        return ByteOrderMark::Utf16BE;
    if (bytes.size() >= 3 && u(0) == 0xEF && u(1) == 0xBB && u(2) == 0xBF)
        return ByteOrderMark::Utf8;
    return ByteOrderMark::None;
}

qsizetype byteOrderMarkSize(ByteOrderMark mark)
{
    switch (mark) {
    case ByteOrderMark::None: return 0;
    case ByteOrderMark::Utf16LE:
    case ByteOrderMark::Utf16BE: return 2;
    case ByteOrderMark::Utf8: return 3;
    }
    // Reached only for a value outside the enumeration.
    return 0;
}

QString decodeUtf16Units(QByteArrayView bytes, bool bigEndian)
{
    // Integer division drops an odd trailing byte: 5 bytes give 2 units, and byte 4 is ignored.
    const qsizetype units = bytes.size() / 2;
    if (units == 0)
        return QString(); // an empty view may have no data pointer at all
    QString text(units, Qt::Uninitialized);
    // The Qt endian helpers write the converted units straight into the string's buffer without
    // checking them, so surrogates come through exactly as they were stored.
    char16_t *out = reinterpret_cast<char16_t *>(text.data());
    if (bigEndian)
        qFromBigEndian<char16_t>(bytes.data(), units, out);
    else
        qFromLittleEndian<char16_t>(bytes.data(), units, out);
    return text;
}

} // namespace vireo

#pragma once

#include <QByteArrayView>
#include <QString>

namespace vireo {

// What a text file or a tag string starts with to say its encoding.
enum class ByteOrderMark { None, Utf16LE, Utf16BE, Utf8 };

ByteOrderMark byteOrderMarkOf(QByteArrayView bytes);
qsizetype byteOrderMarkSize(ByteOrderMark mark);

// The UTF-16 code unit at byte offset i (i + 1 must be in range).
inline char16_t utf16UnitAt(QByteArrayView bytes, qsizetype i, bool bigEndian)
{
    const auto a = static_cast<unsigned char>(bytes[i]);
    const auto b = static_cast<unsigned char>(bytes[i + 1]);
    return bigEndian ? char16_t((a << 8) | b) : char16_t(a | (b << 8));
}

// UTF-16 text from its bytes, unit for unit: an unpaired surrogate is kept as
// it stands, so the text encodes back to the very bytes it came from. An odd
// trailing byte is no code unit and is left out.
QString decodeUtf16Units(QByteArrayView bytes, bool bigEndian);

} // namespace vireo

/*
 * Decodes and encodes the strings inside ID3v2 frames. findId3v2Terminator and decodeId3v2String
 * are the pieces that decodeId3v2Strings uses to split a list, carrying one UTF-16 byte order from
 * string to string. decodeId3v2TextBody reads a whole text frame: it uses the declared encoding
 * when there is one, uses readByEvidence for code 0 or a first byte above 3, then trims the values
 * and picks or joins them. encodeId3v2String and id3v2Terminator produce the bytes for writing.
 */
#include "core/formats/Id3v2Text.h"

#include "core/platform/CodePage.h"
#include "core/platform/Utf16.h"

namespace vireo {

int id3v2TerminatorLength(uint8_t encoding)
{
    return encoding == 1 || encoding == 2 ? 2 : 1;
}

qsizetype findId3v2Terminator(QByteArrayView bytes, qsizetype from, uint8_t encoding)
{
    // A negative start returns -1 rather than reading before the view.
    if (from < 0)
        return -1;
    if (id3v2TerminatorLength(encoding) == 1) {
        for (qsizetype i = from; i < bytes.size(); ++i)
            if (bytes[i] == '\0')
                return i;
        return -1;
    }
    // Steps two bytes at a time from `from`, so a zero pair that straddles two units is not a
    // terminator. For example, 41 00 00 42 tests (41 00) and (00 42) and finds nothing. An odd
    // final byte is never tested.
    for (qsizetype i = from; i + 1 < bytes.size(); i += 2)
        if (bytes[i] == '\0' && bytes[i + 1] == '\0')
            return i;
    return -1;
}

QString decodeId3v2String(QByteArrayView bytes, uint8_t encoding, bool *littleEndian)
{
    switch (encoding) {
    case 1:
    case 2: {
        // Without caller state, code 1 starts little-endian and code 2 big-endian; a mark
        // overrides either and is cut off before decoding.
        bool little = littleEndian ? *littleEndian : encoding == 1;
        const ByteOrderMark mark = byteOrderMarkOf(bytes);
        if (mark == ByteOrderMark::Utf16LE || mark == ByteOrderMark::Utf16BE) {
            little = mark == ByteOrderMark::Utf16LE;
            bytes = bytes.sliced(2);
        }
        if (littleEndian)
            *littleEndian = little;
        return decodeUtf16Units(bytes, !little);
    }
    case 3:
        if (byteOrderMarkOf(bytes) == ByteOrderMark::Utf8)
            bytes = bytes.sliced(3);
        return QString::fromUtf8(bytes);
    default:
        // Reached for code 0 as well as for any code above 3.
        return readByEvidence(bytes).text;
    }
}

TextReading declaredReading(uint8_t code)
{
    return code == 1 || code == 2 ? TextReading::Utf16 : code == 3 ? TextReading::Utf8Declared : TextReading::Unknown;
}

QStringList decodeId3v2Strings(QByteArrayView bytes, uint8_t encoding, qsizetype maxValues)
{
    QStringList out;
    // Sharing `little` across the calls lets a mark in the first string set the byte order for
    // later strings that have none.
    bool little = encoding != 2;
    qsizetype pos = 0;
    const int tl = id3v2TerminatorLength(encoding);
    while (pos < bytes.size() && out.size() < maxValues) {
        qsizetype end = findId3v2Terminator(bytes, pos, encoding);
        if (end < 0)
            end = bytes.size();
        out.append(decodeId3v2String(bytes.sliced(pos, end - pos), encoding, &little));
        // A trailing terminator leaves pos equal to the size, so no empty final string is added; a
        // missing one pushes pos past the end.
        pos = end + tl;
    }
    return out;
}

QString trimControl(QStringView text)
{
    qsizetype b = 0, e = text.size();
    // The range up to 32 covers ordinary spaces as well as control characters.
    while (b < e && text[b].unicode() <= 32)
        ++b;
    while (e > b && text[e - 1].unicode() <= 32)
        --e;
    return text.sliced(b, e - b).toString();
}

QString trimTrailingControl(QStringView text)
{
    qsizetype e = text.size();
    while (e > 0 && text[e - 1].unicode() <= 32)
        --e;
    return text.first(e).toString();
}

QString decodeId3v2TextBody(QByteArrayView body, int majorVersion, TextReading *reading)
{
    if (reading)
        *reading = TextReading::Unknown;
    if (body.isEmpty())
        return QString();
    const uint8_t code = uint8_t(body[0]);
    if (code > 3) {
        // No valid encoding byte: the whole body is text.
        qsizetype end = body.indexOf('\0');
        const EvidenceReading r = readByEvidence(end < 0 ? body : body.first(end));
        if (reading)
            *reading = r.reading;
        return trimControl(r.text);
    }
    // Older versions hold one value; a 2.4 frame's values are bounded.
    const qsizetype maxValues = majorVersion < 4 ? 1 : kMaxId3v2Values;
    QStringList values;
    if (code == 0) {
        // One reading for the whole frame, judged on all its values at once.
        QByteArrayView text = body.sliced(1);
        if (majorVersion < 4) {
            const qsizetype end = text.indexOf('\0');
            if (end >= 0)
                text = text.first(end);
        }
        // Trailing zero bytes are dropped so that no empty last value is produced and the joined
        // sample does not end in separators.
        while (!text.isEmpty() && text.back() == '\0')
            text.chop(1);
        QByteArray joined = text.toByteArray();
        // Zero bytes become "/" so that readByEvidence judges all the values as one text; the
        // single reading r is then applied to each value.
        joined.replace('\0', '/');
        const TextReading r = readByEvidence(joined).reading;
        if (reading)
            *reading = r;
        qsizetype pos = 0;
        // `<=` makes an empty text still give one empty value. For example, "a\0\0b" gives "a", ""
        // and "b".
        while (pos <= text.size() && values.size() < maxValues) {
            qsizetype end = text.indexOf('\0', pos);
            if (end < 0)
                end = text.size();
            values.append(decodeAs(text.sliced(pos, end - pos), r));
            pos = end + 1;
        }
    } else {
        values = decodeId3v2Strings(body.sliced(1), code, maxValues);
        if (reading)
            *reading = declaredReading(code);
    }
    // UTF-8 values (code 3) are left exactly as decoded.
    if (code != 3)
        for (QString &v : values)
            v = trimControl(v);
    if (values.isEmpty())
        return QString();
    if (majorVersion < 4)
        return values.first();
    // Trailing empty values are dropped before joining; "a", "b", "" gives "a/b".
    while (!values.isEmpty() && values.last().isEmpty())
        values.removeLast();
    return values.join(u'/');
}

QByteArray encodeId3v2String(QStringView text, uint8_t encoding, bool withMark)
{
    QByteArray out;
    switch (encoding) {
    case 1:
        // Works on UTF-16 code units, so characters outside the BMP pass through as their two
        // surrogate units in either byte order.
        if (withMark)
            out.append("\xFF\xFE", 2);
        for (QChar c : text) {
            out.append(char(c.unicode() & 0xFF));
            out.append(char(c.unicode() >> 8));
        }
        return out;
    case 2:
        for (QChar c : text) {
            out.append(char(c.unicode() >> 8));
            out.append(char(c.unicode() & 0xFF));
        }
        return out;
    case 3:
        return text.toUtf8();
    default:
        return toTagCodePage(text);
    }
}

QByteArray id3v2Terminator(uint8_t encoding)
{
    return QByteArray(id3v2TerminatorLength(encoding), '\0');
}

} // namespace vireo

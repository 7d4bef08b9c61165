/*
 * Identifies a picture by its leading signature and reads its width and height straight from the
 * format's header fields: big-endian for JPEG and PNG, little-endian for GIF and BMP.
 * readPictureHeader dispatches on pictureTypeOf. Every failure comes back through bad() as BadData
 * with a reason, and nothing past the header is decoded.
 */
#include "core/formats/Picture.h"

#include <QtEndian>

#include <cstdint>

namespace vireo {

namespace {

const QByteArrayView kPngSignature("\x89PNG\r\n\x1a\n", 8);

// These readers do no bounds checks, so each caller tests the size first.
uint32_t be16(QByteArrayView b, qsizetype i) { return qFromBigEndian<quint16>(b.data() + i); }
uint32_t be32(QByteArrayView b, qsizetype i) { return qFromBigEndian<quint32>(b.data() + i); }
uint32_t le16(QByteArrayView b, qsizetype i) { return qFromLittleEndian<quint16>(b.data() + i); }
uint32_t le32(QByteArrayView b, qsizetype i) { return qFromLittleEndian<quint32>(b.data() + i); }

ResultOf<PictureHeader> bad(const char *why)
{
    return Result::failure(ErrorCode::BadData, QString::fromLatin1(why));
}

// Walks the JPEG marker segments up to the first start-of-frame marker.
ResultOf<PictureHeader> jpegHeader(QByteArrayView b)
{
    // Starts after the FF D8 start-of-image marker that pictureTypeOf has already matched.
    qsizetype i = 2;
    while (i + 1 < b.size()) {
        if (uint8_t(b[i]) != 0xFF)
            return bad("damaged JPEG: marker expected");
        const uint8_t marker = uint8_t(b[i + 1]);
        if (marker == 0xFF) { // fill byte
            ++i;
            continue;
        }
        // i now points at the segment's two-byte length, which counts its own two bytes but not
        // the marker.
        i += 2;
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7))
            continue; // markers without a segment
        // End of image or start of scan before any frame header means the size cannot be found.
        if (marker == 0xD9 || marker == 0xDA)
            return bad("damaged JPEG: no frame header before the image data");
        if (i + 2 > b.size())
            break;
        const uint32_t length = be16(b, i);
        if (length < 2)
            return bad("damaged JPEG: segment length below 2");
        // In the JPEG standard the start-of-frame markers are C0 to CF, except C4, C8 and CC,
        // which start other kinds of segment.
        const bool startOfFrame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8
            && marker != 0xCC;
        if (startOfFrame) {
            if (length < 7 || i + 7 > b.size())
                break;
            // The frame segment holds length (2), precision (1), height (2) and width (2), so the
            // height sits at i + 3 and the width at i + 5.
            return PictureHeader{PictureType::Jpeg, int(be16(b, i + 5)), int(be16(b, i + 3))};
        }
        // Example: FF E0 at offset 2 with length 16 moves i from 4 to 20, where the next marker
        // must start.
        i += length;
    }
    // Reached when a marker, a length or the frame fields would run past the bytes.
    return bad("JPEG picture cut short before its frame header");
}

} // namespace

PictureType pictureTypeOf(QByteArrayView b)
{
    if (b.size() >= 3 && uint8_t(b[0]) == 0xFF && uint8_t(b[1]) == 0xD8 && uint8_t(b[2]) == 0xFF)
        return PictureType::Jpeg;
    if (b.startsWith(kPngSignature))
        return PictureType::Png;
    if (b.startsWith("GIF87a") || b.startsWith("GIF89a"))
        return PictureType::Gif;
    // 14 bytes is the BMP file header that comes before the info header.
    if (b.startsWith("BM") && b.size() >= 14)
        return PictureType::Bmp;
    return PictureType::Unknown;
}

QString pictureMime(PictureType type)
{
    switch (type) {
    case PictureType::Jpeg: return QStringLiteral("image/jpeg");
    case PictureType::Png: return QStringLiteral("image/png");
    case PictureType::Gif: return QStringLiteral("image/gif");
    case PictureType::Bmp: return QStringLiteral("image/bmp");
    case PictureType::Unknown: break;
    }
    return {};
}

QString pictureExtension(PictureType type)
{
    switch (type) {
    case PictureType::Jpeg: return QStringLiteral(".jpg");
    case PictureType::Png: return QStringLiteral(".png");
    case PictureType::Gif: return QStringLiteral(".gif");
    case PictureType::Bmp: return QStringLiteral(".bmp");
    case PictureType::Unknown: break;
    }
    return {};
}

ResultOf<PictureHeader> readPictureHeader(QByteArrayView b)
{
    switch (pictureTypeOf(b)) {
    case PictureType::Jpeg:
        return jpegHeader(b);
    case PictureType::Png: {
        // IHDR is the first chunk: its length is at 8 and its type at 12, then the width at 16 and
        // the height at 20.
        if (b.size() < 24 || b.sliced(12, 4) != "IHDR")
            return bad("PNG picture without its header chunk");
        const uint32_t w = be32(b, 16), h = be32(b, 20);
        // Both are 1 to 2^31 - 1 in a valid PNG.
        if (w == 0 || h == 0 || w > 0x7FFFFFFF || h > 0x7FFFFFFF)
            return bad("PNG header gives an impossible size");
        return PictureHeader{PictureType::Png, int(w), int(h)};
    }
    case PictureType::Gif:
        if (b.size() < 10)
            return bad("GIF picture cut short");
        // The width and height of the logical screen, at 6 and 8; either may be 0.
        return PictureHeader{PictureType::Gif, int(le16(b, 6)), int(le16(b, 8))};
    case PictureType::Bmp: {
        if (b.size() < 18)
            return bad("BMP picture cut short");
        const uint32_t headerSize = le32(b, 14);
        // A 12-byte info header holds 16-bit width and height, while one of 40 bytes or more holds
        // signed 32-bit values.
        if (headerSize == 12 && b.size() >= 22)
            return PictureHeader{PictureType::Bmp, int(le16(b, 18)), int(le16(b, 20))};
        if (headerSize >= 40 && b.size() >= 26) {
            // A negative height marks a picture stored top row first.
            const int64_t w = int32_t(le32(b, 18)), h = int32_t(le32(b, 22));
            // INT32_MIN is rejected because its absolute value does not fit in an int.
            if (w <= 0 || h == 0 || h == INT32_MIN)
                return bad("BMP header gives an impossible size");
            return PictureHeader{PictureType::Bmp, int(w), int(h < 0 ? -h : h)};
        }
        return bad("BMP picture with an unknown header");
    }
    case PictureType::Unknown:
        break;
    }
    return bad("not a JPEG, PNG, GIF or BMP picture");
}

} // namespace vireo

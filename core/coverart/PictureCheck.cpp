/*
 * Checks fetched picture bytes. IsJpegData looks for the JPEG start and end marks, and
 * inspectPicture reads the header to report the format and size. It returns an empty PictureInfo
 * for anything unreadable, cut short, BMP or of unknown type.
 */
#include "core/coverart/PictureCheck.h"

#include "core/formats/Picture.h"

namespace vireo::coverart {

bool IsJpegData(const QByteArray &data)
{
    const auto byteAt = [&](qsizetype i) { return static_cast<unsigned char>(data[i]); };
    // At least four bytes are needed so the start and end marks never overlap.
    return data.size() >= 4 && byteAt(0) == 0xFF && byteAt(1) == 0xD8 && byteAt(data.size() - 2) == 0xFF
        && byteAt(data.size() - 1) == 0xD9;
}

PictureInfo inspectPicture(const QByteArray &data)
{
    const ResultOf<PictureHeader> header = readPictureHeader(data);
    if (!header)
        return {};
    switch (header->type) {
    case PictureType::Jpeg:
        // A fetched JPEG must have arrived whole, up to its end mark.
        if (!IsJpegData(data))
            return {};
        return {PictureFormat::Jpeg, header->width, header->height};
    case PictureType::Png: return {PictureFormat::Png, header->width, header->height};
    case PictureType::Gif: return {PictureFormat::Gif, header->width, header->height};
    case PictureType::Bmp:
    case PictureType::Unknown: break;
    }
    return {};
}

} // namespace vireo::coverart

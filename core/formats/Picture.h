#pragma once
// What a picture is, from its bytes rather than a file name or a stated MIME
// type: JPEG, PNG, GIF or BMP, and the size in pixels its header gives,
// without decoding it.
#include "core/platform/Result.h"

#include <QByteArrayView>
#include <QString>

namespace vireo {

enum class PictureType { Unknown, Jpeg, Png, Gif, Bmp };

// The type by the first bytes alone (16 are enough): FF D8 FF, the PNG
// signature, "GIF87a"/"GIF89a", or "BM" with room for its file header.
// Unknown for anything else, including too few bytes.
PictureType pictureTypeOf(QByteArrayView head);

// "image/jpeg", "image/png", "image/gif", "image/bmp"; empty for Unknown.
QString pictureMime(PictureType type);
// ".jpg", ".png", ".gif", ".bmp"; empty for Unknown.
QString pictureExtension(PictureType type);

struct PictureHeader {
    PictureType type = PictureType::Unknown;
    int width = 0; // as the header states it; a JPEG or GIF may state 0
    int height = 0;
};

// The type and the size in the picture's header (for a JPEG, the first
// frame header after the marker segments). BadData, with the reason, when
// the bytes are none of the four types or the header is cut short or
// damaged.
ResultOf<PictureHeader> readPictureHeader(QByteArrayView bytes);

} // namespace vireo

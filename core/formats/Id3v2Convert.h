#pragma once
// Brings frames of an ID3v2.2 tag into ID3v2.3 form, the form such a tag is
// written back in: identifiers of three letters become their four-letter
// forms, and the picture frame's image format becomes a MIME type. The
// bodies of every other frame are the same in both versions.
#include "core/formats/Id3v2Frame.h"

#include <QByteArray>

#include <optional>

namespace vireo {

// The 2.3 identifier of a 2.2 one; empty when 2.3 has none.
QByteArray id3v22To23Id(QByteArrayView id);

// The 2.3 form of a frame read from a 2.2 tag; nothing when 2.3 has no
// frame for it ("CRM", unknown identifiers), or when it could not be read.
std::optional<Id3v2Frame> convertFrameFromV22(const Id3v2RawFrame &frame);

} // namespace vireo

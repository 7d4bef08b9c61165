/*
 * Reads and writes the 10-byte tag header. parse pulls the fields from raw bytes, render rebuilds
 * the same layout, and renderFooter reuses render's bytes under a different marker.
 */
#include "core/formats/Id3v2Header.h"

#include "core/formats/Syncsafe.h"

namespace vireo {

std::optional<Id3v2Header> Id3v2Header::parse(QByteArrayView bytes)
{
    if (bytes.size() < Size || !bytes.startsWith("ID3"))
        return std::nullopt;
    const uchar *h = reinterpret_cast<const uchar *>(bytes.data());
    Id3v2Header header;
    header.majorVersion = h[3];
    header.revision = h[4];
    header.flags = h[5];
    header.bodySize = syncsafeValue(h + 6);
    // bodySize keeps the decoded value either way; syncsafeSize only records whether the size
    // bytes were clean, leaving callers to decide what to do.
    header.syncsafeSize = isSyncsafe(h + 6);
    return header;
}

QByteArray Id3v2Header::render() const
{
    QByteArray out("ID3");
    out += char(majorVersion);
    out += char(revision);
    out += char(flags);
    out += syncsafeBytes(bodySize);
    return out;
}

QByteArray Id3v2Header::renderFooter() const
{
    QByteArray out = render();
    out.replace(0, 3, "3DI");
    return out;
}

} // namespace vireo

/*
 * Parses and renders Xing and Info headers. Their optional fields follow the flags word in a fixed
 * order: frames, bytes, table of contents, quality. parse skips over the table, and render writes
 * it as zeros.
 */
#include "core/formats/XingHeader.h"

#include <QtEndian>

namespace vireo {
namespace {
uint32_t be32(QByteArrayView b, int at) { return qFromBigEndian<quint32>(b.data() + at); }
void putBe32(QByteArray &out, uint32_t v)
{
    char b[4];
    qToBigEndian<quint32>(v, b);
    out.append(b, 4);
}
}

XingHeader XingHeader::parse(QByteArrayView bytes)
{
    XingHeader h;
    if (bytes.size() < 8)
        return h;
    const QByteArrayView id = bytes.first(4);
    if (id != "Xing" && id != "Info")
        return h;
    h.isInfo = id == "Info";
    h.flags = be32(bytes, 4);
    int at = 8;
    // Returns false only when a flagged field would run past the bytes; a clear flag consumes
    // nothing.
    auto take = [&](uint32_t flag, uint32_t *value, int width) {
        if (!(h.flags & flag))
            return true;
        if (at + width > bytes.size())
            return false;
        if (value)
            *value = be32(bytes, at);
        at += width;
        return true;
    };
    // Any cut-short field discards the whole header. Example with all four flags set: fieldsEnd =
    // 8 + 4 + 4 + 100 + 4 = 120.
    if (!take(HasFrames, &h.Frames, 4) || !take(HasBytes, &h.Bytes, 4) || !take(HasToc, nullptr, 100)
        || !take(HasQuality, &h.quality, 4))
        return XingHeader();
    h.fieldsEnd = at;
    h.valid = true;
    return h;
}

QByteArray XingHeader::render() const
{
    QByteArray out(isInfo ? "Info" : "Xing");
    putBe32(out, flags);
    if (flags & HasFrames)
        putBe32(out, Frames);
    if (flags & HasBytes)
        putBe32(out, Bytes);
    if (flags & HasToc)
        out.append(QByteArray(100, '\0'));
    if (flags & HasQuality)
        putBe32(out, quality);
    return out;
}

} // namespace vireo

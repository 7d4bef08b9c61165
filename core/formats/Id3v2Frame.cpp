/*
 * Reads the frames area of a tag into raw frames and writes single frames back. walkId3v2Frames
 * steps from one frame header to the next, past any extended header. For each frame it decodes the
 * size and flags, strips the extra bytes that flags put before the body, undoes 2.4
 * unsynchronisation and inflates compressed bodies. A frame it cannot use is still listed, marked
 * skipped, and its stored bytes and a reason go into the report; non-zero bytes after the last
 * frame are reported the same way. storedOffset and storedLength let the writer copy an unchanged
 * frame byte for byte.
 */
#include "core/formats/Id3v2Frame.h"

#include "core/formats/Id3v2Header.h"
#include "core/formats/Syncsafe.h"

#include <zlib.h>

namespace vireo {

// Three or four characters, each A to Z or 0 to 9, so a zero byte or any other character ends the
// frame walk.
bool isValidFrameId(QByteArrayView id)
{
    if (id.size() != 3 && id.size() != 4)
        return false;
    for (char c : id)
        if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
            return false;
    return true;
}

// Returns 0 when the header doesn't parse or claims more bytes than the file holds, so a caller
// that cuts this length cuts nothing.
int64_t id3v2WholeTagLength(QByteArrayView header, int64_t fileSize)
{
    const std::optional<Id3v2Header> h = Id3v2Header::parse(header);
    if (!h)
        return 0;
    const int64_t length = h->wholeLength();
    return length > fileSize ? 0 : length;
}

QByteArray renderId3v2Frame(const Id3v2Frame &frame, int majorVersion)
{
    QByteArray out;
    out.reserve(10 + frame.body.size());
    out += frame.id.left(4);
    // Example: a 200-byte body has the size 00 00 00 C8 in 2.3 and the syncsafe size 00 00 01 48
    // in 2.4.
    out += majorVersion == 4 ? syncsafeBytes(uint32_t(frame.body.size())) : bigEndian32Bytes(uint32_t(frame.body.size()));
    out += char(frame.statusFlags);
    out += char(frame.formatFlags);
    out += frame.body;
    return out;
}

namespace {

const uchar *at(QByteArrayView v, qsizetype pos) { return reinterpret_cast<const uchar *>(v.data()) + pos; }

enum class Inflated { Ok, Broken, TooLarge };

// Zlib data of an ID3v2 frame, inflated to at most `limit` bytes: the
// buffer grows with the output, never ahead of it from a size field.
Inflated inflateFrame(QByteArrayView zdata, int64_t limit, QByteArray &out)
{
    out.clear();
    if (zdata.isEmpty())
        return Inflated::Ok;
    z_stream z{};
    if (inflateInit(&z) != Z_OK)
        return Inflated::Broken;
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(zdata.data()));
    z.avail_in = uInt(zdata.size());
    char chunk[64 * 1024];
    int rc = Z_OK;
    while (rc == Z_OK) {
        z.next_out = reinterpret_cast<Bytef *>(chunk);
        z.avail_out = sizeof chunk;
        rc = inflate(&z, Z_NO_FLUSH);
        const qsizetype produced = qsizetype(sizeof chunk - z.avail_out);
        // The limit is checked before appending, so the output never passes it.
        if (int64_t(out.size()) + produced > limit) {
            inflateEnd(&z);
            out.clear();
            return Inflated::TooLarge;
        }
        out.append(chunk, produced);
        // Input used up before the stream's end stops the loop, and the data counts as broken
        // below.
        if (rc == Z_BUF_ERROR && z.avail_in == 0)
            break; // the data ends before the stream does
        // Z_BUF_ERROR with some output only means the chunk filled, so the loop goes on with a
        // fresh chunk.
        if (rc == Z_BUF_ERROR && produced > 0)
            rc = Z_OK;
    }
    inflateEnd(&z);
    // Only a complete stream with some output is Ok; an empty result counts as broken.
    if (rc != Z_STREAM_END || out.isEmpty()) {
        out.clear();
        return Inflated::Broken;
    }
    return Inflated::Ok;
}

// Where a version 4 frame of `size` bytes at `pos` would end must be the
// end of the frames, padding, or the header of another frame.
bool landsWell(QByteArrayView frames, qsizetype pos, int64_t size)
{
    // Example: at pos 0 with size 20, the next frame would start at 30. That is accepted at the
    // area's end, on a zero byte, or on a valid identifier with room for a full header after it.
    const int64_t next = int64_t(pos) + 10 + size;
    if (next == frames.size())
        return true;
    if (next > frames.size())
        return false;
    if (frames[next] == '\0')
        return true;
    return next + 10 <= frames.size() && isValidFrameId(frames.sliced(next, 4));
}

} // namespace

qsizetype id3v2ExtendedHeaderLength(QByteArrayView frames, int version)
{
    if (version < 3)
        return 0;
    // Too short to hold the size field, so the whole area counts as extended header and no frames
    // are read.
    if (frames.size() < 4)
        return frames.size();
    // The 2.3 size excludes its own four bytes, while the 2.4 syncsafe size includes them. Both
    // are clamped to the area.
    if (version == 3)
        return qsizetype(qMin<int64_t>(int64_t(bigEndian32(at(frames, 0))) + 4, frames.size()));
    return qsizetype(qMin<int64_t>(syncsafeValue(at(frames, 0)), frames.size()));
}

QList<Id3v2RawFrame> walkId3v2Frames(QByteArrayView frames, int version, bool extendedHeader,
                                     bool tagUnsynchronised, Id3v2WalkReport *report)
{
    QList<Id3v2RawFrame> out;
    Id3v2WalkReport unused;
    Id3v2WalkReport &r = report ? *report : unused;
    // 2.2 headers are a 3-byte identifier and a 3-byte size. Later versions have a 4-byte
    // identifier, a 4-byte size and two flag bytes.
    const int headerLength = version == 2 ? 6 : 10;
    qsizetype pos = extendedHeader ? id3v2ExtendedHeaderLength(frames, version) : 0;
    while (pos + headerLength <= frames.size()) {
        const QByteArrayView id = frames.sliced(pos, version == 2 ? 3 : 4);
        if (!isValidFrameId(id))
            break; // padding, a footer or garbage
        int64_t size;
        if (version == 2) {
            size = bigEndian24(at(frames, pos + 3));
        } else if (version == 3) {
            size = bigEndian32(at(frames, pos + 4));
        } else {
            const uchar *p = at(frames, pos + 4);
            const int64_t plain = bigEndian32(p);
            const int64_t safe = syncsafeValue(p);
            // Some 2.4 sizes are written as plain big-endian. The syncsafe reading wins when it is
            // valid syncsafe and lands well, then the plain reading. Failing both, the syncsafe
            // reading is used where valid. Example: bytes 00 00 01 00 read 128 as syncsafe and 256
            // as plain.
            if (isSyncsafe(p) && landsWell(frames, pos, safe))
                size = safe;
            else if (landsWell(frames, pos, plain))
                size = plain;
            else
                size = isSyncsafe(p) ? safe : plain;
        }
        const qsizetype frameStart = pos;
        Id3v2RawFrame f;
        f.id = id.toByteArray();
        f.version = version;
        if (version >= 3) {
            f.statusFlags = uchar(frames[pos + 8]);
            f.formatFlags = uchar(frames[pos + 9]);
        }
        const qsizetype bodyStart = pos + headerLength;
        // A size that runs past the area is cut to what remains and the frame is marked cutShort;
        // pos then lands at the area's end.
        const qsizetype bodyLength = qsizetype(qMin<int64_t>(size, frames.size() - bodyStart));
        f.cutShort = bodyLength < size;
        QByteArrayView body = frames.sliced(bodyStart, bodyLength);
        pos = bodyStart + bodyLength;

        bool ok = true;
        if (version == 3) {
            qsizetype skip = 0;
            // In 2.3 the format flags put their extra bytes before the body in this order: 0x80
            // compression with a four-byte decompressed size, 0x40 encryption method, 0x20 group.
            if (f.formatFlags & 0x80) {
                f.compressed = true;
                ok = body.size() >= skip + 4;
                if (ok)
                    f.decompressedSize = bigEndian32(at(body, skip));
                skip += 4;
            }
            if (ok && (f.formatFlags & 0x40)) {
                f.encrypted = true;
                ok = body.size() > skip;
                if (ok)
                    f.encryptionMethod = uchar(body[skip]);
                skip += 1;
            }
            if (ok && (f.formatFlags & 0x20)) {
                f.grouped = true;
                ok = body.size() > skip;
                if (ok)
                    f.groupId = uchar(body[skip]);
                skip += 1;
            }
            if (ok)
                body = body.sliced(skip);
        } else if (version == 4) {
            qsizetype skip = 0;
            // In 2.4 the order is 0x40 group, 0x04 encryption method, then 0x01 with a syncsafe
            // data length; compression (0x08) adds no bytes of its own.
            if (f.formatFlags & 0x40) {
                f.grouped = true;
                ok = body.size() > skip;
                if (ok)
                    f.groupId = uchar(body[skip]);
                skip += 1;
            }
            if (ok && (f.formatFlags & 0x04)) {
                f.encrypted = true;
                ok = body.size() > skip;
                if (ok)
                    f.encryptionMethod = uchar(body[skip]);
                skip += 1;
            }
            if (ok && (f.formatFlags & 0x01)) {
                ok = body.size() >= skip + 4;
                if (ok)
                    f.decompressedSize = syncsafeValue(at(body, skip));
                skip += 4;
            }
            f.compressed = f.formatFlags & 0x08;
            if (ok)
                body = body.sliced(skip);
        }
        f.storedOffset = frameStart;
        f.storedLength = pos - frameStart;
        // A skipped frame is still listed, and its whole stored bytes go into unparsed so callers
        // see exactly what was not read.
        auto skip = [&](const char *why) {
            ++r.skipped;
            f.skipped = true;
            out.append(f);
            r.unparsed += frames.sliced(frameStart, pos - frameStart);
            r.problems.append(QStringLiteral("%1 frame of %2 bytes skipped: %3")
                                  .arg(QString::fromLatin1(f.id)).arg(size).arg(QLatin1String(why)));
        };
        if (!ok) {
            skip("its flag bytes are missing");
            continue;
        }
        if (body.size() > kMaxId3v2FrameData) {
            skip("larger than 16 MiB");
            continue;
        }
        QByteArray data = body.toByteArray();
        // 2.4 unsynchronisation, whether per frame or for the whole tag, is undone before
        // inflating.
        if (version == 4 && ((f.formatFlags & 0x02) || tagUnsynchronised))
            data = removeUnsynchronisation(data);
        // An encrypted body stays as stored and keeps compressed set.
        if (f.compressed && !f.encrypted) {
            // At most the fixed limit, and at most what the frame says it holds.
            const int64_t limit = f.decompressedSize > 0 ? qMin<int64_t>(f.decompressedSize, kMaxId3v2FrameData)
                                                         : kMaxId3v2FrameData;
            QByteArray plain;
            const Inflated inflated = inflateFrame(data, limit, plain);
            if (inflated != Inflated::Ok) {
                skip(inflated == Inflated::TooLarge ? "it inflates beyond its stated size or 16 MiB"
                                                    : "its compressed data is broken");
                continue;
            }
            data = std::move(plain);
            f.compressed = false;
        }
        f.data = std::move(data);
        out.append(std::move(f));
    }
    // What follows the last frame is padding, unless something else is there.
    r.end = pos;
    // Example: frames end at 500 in a 600-byte area, with a non-zero byte at 510 and zeros from
    // 520. Bytes 500 to 519 go to unparsed. All zeros count as plain padding.
    for (qsizetype i = pos; i < frames.size(); ++i) {
        if (frames[i] != '\0') {
            qsizetype last = frames.size();
            while (last > i && frames[last - 1] == '\0')
                --last;
            r.unparsed += frames.sliced(pos, last - pos);
            r.problems.append(QStringLiteral("%1 bytes after the last readable frame are not padding").arg(last - pos));
            break;
        }
    }
    return out;
}

} // namespace vireo

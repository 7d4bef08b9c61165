/*
 * Reads the facts used to compare MP3 files as duplicates, and hashes their audio. readStreamFacts
 * analyses the stream and finds where the audio lies between the first frame and the end tags. It
 * flags a stream cut short of its stated size, and hashes the first frames into a 64-bit head
 * hash. hashAudio later walks every frame of that range with a 128-bit hash, matching frames
 * against the first header kept in the facts. Tags, padding and junk between frames therefore
 * leave both hashes unchanged.
 */
#include "core/duplicates/AudioFacts.h"

#include "core/duplicates/DuplicateTexts.h"
#include "core/formats/MPEGaudio.h"
#include "core/formats/MPEGaudioFrame.h"
#include "core/platform/FileAccess.h"

#include <QtEndian>

#define XXH_INLINE_ALL
#include <xxhash.h>

#include <algorithm>

namespace vireo::duplicates {

namespace {

// kHeadBytes bounds the quick head hash; kChunk is how much walkFrames reads at a time.
constexpr int64_t kHeadBytes = 256 * 1024;
constexpr int64_t kChunk = 4 * 1024 * 1024;

// The fields every frame of one stream shares: version, layer, sample rate.
bool sameStream(const uint8_t *b, const FrameHeader &first)
{
    if (!mpeg::isFrameHeader(b))
        return false;
    const FrameHeader h = mpeg::decodeHeader(b);
    // Bitrate and padding are not compared, so the frames of a VBR stream still count as one
    // stream.
    return h.VersionId == first.VersionId && h.LayerId == first.LayerId && h.SampleRateIndex == first.SampleRateIndex;
}

// Where the tags at the end of the file begin: an ID3v1 block, and an APEv2
// tag before it (its footer gives its size).
int64_t endOfAudio(const ByteSource &file)
{
    int64_t end = file.size();
    // An ID3v1 block is the last 128 bytes and begins with TAG.
    if (end >= 128 && file.readAt(end - 128, 3) == "TAG")
        end -= 128;
    if (end >= 32) {
        const QByteArray footer = file.readAt(end - 32, 32);
        if (footer.size() == 32 && footer.startsWith("APETAGEX")) {
            const auto *b = reinterpret_cast<const uchar *>(footer.constData());
            // The size field at offset 12 counts the tag's items and this footer but not a header;
            // bit 31 of the flags at offset 20 says a 32-byte header precedes them.
            const int64_t size = qFromLittleEndian<quint32>(b + 12);
            const bool hasHeader = (qFromLittleEndian<quint32>(b + 20) & 0x80000000u) != 0;
            const int64_t whole = size + (hasHeader ? 32 : 0);
            // A size of zero, or one larger than what lies before it, is ignored, leaving end at
            // the ID3v1 cut.
            if (whole > 0 && whole <= end)
                end -= whole;
        }
    }
    return end;
}

// Walks the frames of [from, to) a chunk at a time and hands each frame's
// bytes to take(); a stretch that is no frame is passed over up to the next
// two frames in a row. Returns the bytes of frames seen.
template <typename Take>
Result walkFrames(const ByteSource &file, int64_t from, int64_t to, const FrameHeader &first, Take take)
{
    QByteArray buf;
    int64_t bufAt = from; // file offset of buf[0]
    int64_t pos = from;
    while (pos < to) {
        // Keep at least one whole frame (and the next header) in the buffer.
        if (pos + 1732 + 4 > bufAt + buf.size() && bufAt + buf.size() < to) {
            const int64_t keep = pos - bufAt;
            buf.remove(0, keep);
            bufAt = pos;
            const int64_t want = std::min<int64_t>(kChunk, to - (bufAt + buf.size()));
            const QByteArray more = file.readAt(bufAt + buf.size(), want);
            // A short read is treated as an error, not as the end of the range.
            if (more.size() != want)
                return Result::failure(ErrorCode::IoError, file.name() + QStringLiteral(": read failed"));
            buf += more;
        }
        const auto *b = reinterpret_cast<const uint8_t *>(buf.constData()) + (pos - bufAt);
        const int64_t left = bufAt + buf.size() - pos;
        if (left >= 4 && sameStream(b, first)) {
            const int length = mpeg::frameLength(mpeg::decodeHeader(b));
            if (length > 0) {
                // The last frame may run past the loaded bytes, so only the bytes present are
                // handed over; take() returning false ends the walk as a success.
                if (!take(b, std::min<int64_t>(length, left)))
                    return Result::success();
                pos += length;
                continue;
            }
        }
        // Not a frame here: the next place where two frames follow each other.
        int64_t p = pos + 1;
        const auto *base = reinterpret_cast<const uint8_t *>(buf.constData());
        const int64_t bufEnd = bufAt + buf.size();
        while (p + 4 <= bufEnd) {
            const uint8_t *q = base + (p - bufAt);
            if (sameStream(q, first)) {
                const int length = mpeg::frameLength(mpeg::decodeHeader(q));
                if (length > 0 && (p + length + 4 > bufEnd || sameStream(q + length, first)))
                    break;
            }
            ++p;
        }
        // With no such point in the buffer and the whole range loaded, the rest is junk and the
        // walk ends.
        if (p + 4 > bufEnd && bufEnd >= to)
            return Result::success();
        // Otherwise pos moves to the point found, or at least one byte on, and the top of the loop
        // reloads if the buffer ran out.
        pos = std::max(p, pos + 1);
    }
    return Result::success();
}

} // namespace

ResultOf<StreamFacts> readStreamFacts(const ByteSource &file)
{
    TMPEGaudio mpeg;
    if (Result r = mpeg.Analyse(file); !r)
        return r;
    // A file with no frame fails with the noAudioFrames text, which holdsNoAudio() recognises.
    if (!mpeg.Frame.Found)
        return Result::failure(ErrorCode::BadData, texts::noAudioFrames());
    StreamFacts f;
    f.bitrate = mpeg.BitRate();
    f.sampleRate = mpeg.SampleRate();
    f.seconds = mpeg.Duration();
    f.vbr = mpeg.VBR.Found;
    if (mpeg.VBR.Found && mpeg.VBR.Id == "Xing")
        f.vbrQuality = mpeg.VBR.Scale;
    f.encoderId = mpeg.EncoderId();
    f.encoder = mpeg.EncoderText();
    f.hasCover = !mpeg.ID3v2.Picture().ImageData.isEmpty();
    f.streamHeader = QByteArray(reinterpret_cast<const char *>(mpeg.Frame.HeaderBytes.data()), 4);
    // audioEnd never lies before the first frame, even if the end tags seem to reach back past it.
    f.audioEnd = std::max(mpeg.Frame.fileOffset, endOfAudio(file));
    const bool headerFrame = mpeg.VBR.Found || mpeg.info.Found;
    // A VBR or info header frame holds no music, so the audio starts right after it.
    f.audioStart = mpeg.Frame.fileOffset + (headerFrame ? mpeg.Frame.Size : 0);
    // A stream whose header counts more bytes than the file holds was cut.
    const int64_t stated = mpeg.VBR.Found ? mpeg.VBR.Bytes : mpeg.info.Bytes;
    const int64_t present = f.audioEnd - mpeg.Frame.fileOffset;
    // A stream counts as cut only when the missing part exceeds the larger of 4096 bytes and 1% of
    // the stated size: stated 5,000,000 with 4,940,000 present is cut, since 60,000 is more than
    // 50,000.
    if (stated > 0 && present + std::max<int64_t>(4096, stated / 100) < stated) {
        f.presentBytes = present;
        f.statedBytes = stated;
    }
    // Without a header the length comes from the bytes there are.
    if (!headerFrame && f.bitrate > 0)
        f.seconds = double(present) * 8.0 / (f.bitrate * 1000.0);

    XXH3_state_t state;
    XXH3_64bits_reset(&state);
    int64_t hashed = 0;
    // Frames are hashed whole until at least kHeadBytes are in; the walk runs 4096 bytes further
    // so the frame that crosses that mark is still reached.
    const Result walked = walkFrames(file, f.audioStart, std::min(f.audioEnd, f.audioStart + kHeadBytes + 4096),
                                     mpeg.Frame, [&](const uint8_t *b, int64_t n) {
                                         if (hashed >= kHeadBytes)
                                             return false;
                                         XXH3_64bits_update(&state, b, size_t(n));
                                         hashed += n;
                                         return true;
                                     });
    if (!walked)
        return walked;
    const XXH64_hash_t h = XXH3_64bits_digest(&state);
    f.headHash.resize(8);
    // Stored big-endian so that the 8 bytes compare alike on any machine.
    qToBigEndian<quint64>(h, f.headHash.data());
    return f;
}

bool holdsNoAudio(const Result &failure)
{
    // Both the code and the exact message must match, so only the no-frames failure counts.
    return failure.code() == ErrorCode::BadData && failure.message() == texts::noAudioFrames();
}

QString cutReason(const StreamFacts &facts)
{
    return facts.cut() ? texts::truncatedAudio(facts.presentBytes, facts.statedBytes) : QString();
}

ResultOf<StreamFacts> readStreamFacts(const QString &path)
{
    FileReader file;
    if (Result r = file.open(path); !r)
        return r;
    return readStreamFacts(file);
}

ResultOf<QByteArray> hashAudio(const ByteSource &file, const StreamFacts &facts)
{
    // The facts must come from readStreamFacts: its 4 header bytes give the stream fields every
    // frame is matched against.
    if (facts.streamHeader.size() != 4)
        return Result::failure(ErrorCode::InvalidArgument, file.name() + QStringLiteral(": no stream facts"));
    const FrameHeader first = mpeg::decodeHeader(reinterpret_cast<const uint8_t *>(facts.streamHeader.constData()));
    XXH3_state_t state;
    XXH3_128bits_reset(&state);
    const Result walked = walkFrames(file, facts.audioStart, facts.audioEnd, first, [&](const uint8_t *b, int64_t n) {
        XXH3_128bits_update(&state, b, size_t(n));
        return true;
    });
    if (!walked)
        return walked;
    XXH128_canonical_t c;
    // The canonical form fixes the byte order of the 16-byte digest.
    XXH128_canonicalFromHash(&c, XXH3_128bits_digest(&state));
    return QByteArray(reinterpret_cast<const char *>(c.digest), sizeof c.digest);
}

ResultOf<QByteArray> hashAudio(const QString &path, const StreamFacts &facts)
{
    FileReader file;
    if (Result r = file.open(path); !r)
        return r;
    return hashAudio(file, facts);
}

} // namespace vireo::duplicates

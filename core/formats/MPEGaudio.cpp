/*
 * Analyses an MPEG audio stream. After loading the ID3v1 and ID3v2 tags, it looks for the first
 * frame header that another header confirms right after it. It then reads any Xing, Info or VBRI
 * header inside that frame, and when neither a VBR header nor an Info encoder string is found, it
 * scans the end of the audio for an encoder mark. The accessors derive bit rate, frame count,
 * duration and an encoder guess from Frame, VBR, info, lame and TailVendorText, all of which
 * Analyse fills and Reset clears.
 */
#include "core/formats/MPEGaudio.h"

#include "core/formats/VBRIHeader.h"
#include "core/formats/XingHeader.h"
#include "core/platform/FileAccess.h"

#include <cmath>

namespace vireo {
namespace {
const char *const versionTexts[] = {"MPEG 2.5", "MPEG ?", "MPEG 2", "MPEG 1"};
const char *const layerTexts[] = {"Layer ?", "Layer III", "Layer II", "Layer I"};
const char *const modeTexts[] = {"Stereo", "Joint Stereo", "Dual Channel", "Mono", "Unknown"};
const char *const emphasisTexts[] = {"None", "50/15 ms", "Unknown", "CCIT J.17"};
const char *const encoderTexts[] = {"Unknown", "Xing", "FhG", "LAME", "Blade", "GoGo", "Shine"};

// An index outside 0 to count-1 gives the table's last entry.
QString pick(const char *const *table, int count, int index)
{
    return QString::fromLatin1(index >= 0 && index < count ? table[index] : table[count - 1]);
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }
}

void TMPEGaudio::Reset()
{
    FileLength = 0;
    TailVendorText.clear();
    VBR = VBRData();
    info = CBRInfo();
    lame = LAMEHeader();
    Frame = FrameHeader();
    ID3v1.Reset();
    ID3v2.Reset();
}

void TMPEGaudio::readVbrHeaders(QByteArrayView block, qsizetype framePos)
{
    // Cleared first so that values from an earlier frame never survive a frame without VBR
    // headers.
    VBR = VBRData();
    info = CBRInfo();
    lame = LAMEHeader();
    const qsizetype xingAt = framePos + mpeg::xingOffset(Frame);
    // Xing or Info is tried first, at an offset that depends on the frame; VBRI, at a fixed
    // offset, is only tried when that fails. The vendor text is the LAME version when that block
    // is valid, otherwise up to 8 raw bytes after the Xing fields.
    if (xingAt < block.size()) {
        const XingHeader x = XingHeader::parse(block.sliced(xingAt));
        if (x.valid) {
            const QByteArrayView after = block.sliced(std::min(block.size(), xingAt + x.fieldsEnd));
            lame = LAMEHeader::parse(after);
            const QByteArray vendor =
                lame.valid ? lame.version : after.first(std::min<qsizetype>(8, after.size())).toByteArray();
            // An Info header keeps its counts only when its flags say they are present; a Xing
            // header's counts are copied as parsed.
            if (x.isInfo) {
                info.Found = true;
                info.Frames = (x.flags & XingHeader::HasFrames) ? x.Frames : 0;
                info.Bytes = (x.flags & XingHeader::HasBytes) ? x.Bytes : 0;
                info.VendorText = vendor;
            } else {
                VBR.Found = true;
                VBR.Id = "Xing";
                VBR.Frames = x.Frames;
                VBR.Bytes = x.Bytes;
                VBR.Scale = (x.flags & XingHeader::HasQuality) ? uint8_t(x.quality & 0xff) : 0;
                VBR.VendorText = vendor;
            }
            return;
        }
    }
    const qsizetype vbriAt = framePos + mpeg::VbriOffset;
    if (vbriAt < block.size()) {
        const VBRIHeader v = VBRIHeader::parse(block.sliced(vbriAt));
        if (v.valid) {
            VBR.Found = true;
            VBR.Id = "VBRI";
            VBR.Scale = uint8_t(v.quality & 0xff);
            VBR.Bytes = v.Bytes;
            VBR.Frames = v.Frames;
        }
    }
}

bool TMPEGaudio::searchFrame(QByteArrayView block, int64_t blockOffset)
{
    Frame = FrameHeader();
    const auto *b = reinterpret_cast<const uint8_t *>(block.data());
    const qsizetype n = block.size();
    for (qsizetype pos = 0; pos <= mpeg::LastSearchOffset && pos + 4 <= n; ++pos) {
        if (!mpeg::isFrameHeader(b + pos))
            continue;
        const FrameHeader h = mpeg::decodeHeader(b + pos);
        const int length = mpeg::frameLength(h);
        // A candidate counts only when its length is positive and another header starts exactly
        // that many bytes later, inside the block. For example, at pos 100 with length 418, bytes
        // 518 to 521 must be a header and the block must hold 522 bytes.
        if (length <= 0 || pos + length + 4 > n || !mpeg::isFrameHeader(b + pos + length))
            continue;
        Frame = h;
        Frame.Found = true;
        Frame.Position = pos;
        Frame.fileOffset = blockOffset + pos;
        Frame.Size = uint16_t(length);
        // XingZeros is true only when the six bytes after the 4-byte header are present and all
        // zero.
        Frame.XingZeros = pos + 10 <= n;
        for (qsizetype i = pos + 4; Frame.XingZeros && i < pos + 10; ++i)
            Frame.XingZeros = b[i] == 0;
        readVbrHeaders(block, pos);
        return true;
    }
    return false;
}

void TMPEGaudio::searchTail(QByteArrayView block, int64_t blockOffset, int64_t end)
{
    TailVendorText.clear();
    // Tries start positions from end-8 backwards over 2*Frame.Size+1 places. It stops once a
    // position falls before the block, and skips places with fewer than 4 bytes left in it.
    for (int64_t count = 0; count <= 2 * int64_t(Frame.Size); ++count) {
        const int64_t p = end - 8 - count - blockOffset; // index in block
        if (p < 0)
            return;
        if (p + 4 > block.size())
            continue;
        const QByteArrayView four = block.sliced(p, 4);
        if (four == "LAME") {
            // Up to 8 bytes are taken from the mark, so "LAME3.99" fits.
            qsizetype len = std::min<qsizetype>(8, block.size() - p);
            // Keep a third version digit ("LAME3.100").
            if (len == 8 && p + 8 < block.size() && isDigit(block[p + 8]))
                len = 9;
            TailVendorText = block.sliced(p, len).toByteArray();
            return;
        }
        if (four == "GOGO") {
            TailVendorText = "GOGO";
            return;
        }
    }
}

Result TMPEGaudio::Analyse(const QString &path)
{
    Reset();
    FileReader file;
    if (Result r = file.open(path); !r) {
        if (!keepTags)
            Reset();
        return r;
    }
    return Analyse(file);
}

Result TMPEGaudio::parse(QByteArrayView bytes) { return Analyse(MemorySource(bytes)); }

Result TMPEGaudio::Analyse(const ByteSource &file)
{
    Reset();
    Result result = file.isOpen() ? Result::success()
                                  : Result::failure(ErrorCode::InvalidArgument, QStringLiteral("no file open"));
    if (result)
        result = ID3v1.LoadTag(file);
    if (result)
        result = ID3v2.LoadTag(file);
    if (result) {
        FileLength = file.size();
        // The frame search starts right after the ID3v2 tag; a negative TagSize counts as 0.
        const int64_t start = std::max<int64_t>(0, ID3v2.TagSize());
        QByteArray block = file.readAt(start, mpeg::SearchBlockSize);
        bool found = searchFrame(block, start);
        // The second look happens only after a full block was read, that is, when the audio runs
        // on past it.
        if (!found && block.size() == mpeg::SearchBlockSize) {
            // Look again in the middle of the audio (a tag may be larger than it says).
            const int64_t middle = start + (FileLength - start) / 2;
            block = file.readAt(middle, mpeg::SearchBlockSize);
            found = searchFrame(block, middle);
        }
        // An "Info" header's encoder string already names the encoder.
        if (found && !VBR.Found && info.VendorText.isEmpty()) {
            // The ID3v1 block is left out, and the tail window covers at most SearchBlockSize
            // bytes before the audio's end.
            const int64_t end = FileLength - (ID3v1.Present() ? TID3v1::BlockSize : 0);
            const int64_t tailStart = std::max<int64_t>(0, end - mpeg::SearchBlockSize);
            searchTail(file.readAt(tailStart, end - tailStart), tailStart, end);
        }
    }
    // When no frame was found and keepTags is unset, even loaded tags are cleared, although result
    // can still report success.
    if (!Frame.Found && !keepTags)
        Reset();
    return result;
}

QString TMPEGaudio::VersionText() const { return pick(versionTexts, 4, Frame.VersionId); }
QString TMPEGaudio::LayerText() const { return pick(layerTexts, 4, Frame.LayerId); }
QString TMPEGaudio::ChannelModeText() const { return pick(modeTexts, 5, Frame.ModeId); }
QString TMPEGaudio::EmphasisText() const { return pick(emphasisTexts, 4, Frame.EmphasisId); }

uint16_t TMPEGaudio::SampleRate() const { return uint16_t(mpeg::tableSampleRate(Frame)); }

uint16_t TMPEGaudio::BitRate() const
{
    // Average frame size (Bytes/Frames minus paddingSize) times sample rate over the coefficient
    // gives bit/s. For example, 4,180,000 bytes in 10,000 frames at 44100 Hz with coefficient 144
    // and no padding gives 418·44100/144/1000 ≈ 128.01, so 128.
    if (VBR.Found && VBR.Frames >= 1) {
        const double rate = mpeg::tableSampleRate(Frame);
        const int coef = mpeg::coefficient(Frame.VersionId, Frame.LayerId);
        if (rate <= 0 || coef == 0)
            return 0;
        // nearbyint rounds halves to the even neighbour.
        const double kbps = std::nearbyint((double(VBR.Bytes) / double(VBR.Frames) - mpeg::paddingSize(Frame)) * rate / coef / 1000.0);
        return uint16_t(std::clamp(kbps, 0.0, 65535.0));
    }
    return uint16_t(mpeg::tableBitRate(Frame));
}

int64_t TMPEGaudio::audioBytes() const
{
    // Counts from the first frame to the end of the file, ID3v1 block included.
    return std::max<int64_t>(0, FileLength - Frame.fileOffset);
}

int64_t TMPEGaudio::FrameCount() const
{
    // The VBR header's count wins, then a positive Info count, then audio bytes divided by the
    // first frame's length.
    if (VBR.Found)
        return VBR.Frames;
    if (!Frame.Found)
        return 0;
    if (info.Found && info.Frames > 0)
        return info.Frames;
    const int length = mpeg::frameLength(Frame);
    return length > 0 ? audioBytes() / length : 0;
}

double TMPEGaudio::Duration() const
{
    if (!Frame.Found)
        return 0;
    const double rate = mpeg::tableSampleRate(Frame);
    const double samples = mpeg::samplesPerFrame(Frame.VersionId, Frame.LayerId);
    if (rate <= 0)
        return 0;
    if (VBR.Found && VBR.Frames > 0)
        return samples * double(VBR.Frames) / rate;
    if (info.Found && info.Frames > 0)
        return samples * double(info.Frames) / rate;
    // Constant-rate estimate: 4,000,000 bytes at 128 kbit/s gives 4e6·8/128/1000 = 250 seconds.
    const double kbps = mpeg::tableBitRate(Frame);
    return kbps > 0 ? double(audioBytes()) * 8.0 / kbps / 1000.0 : 0;
}

int TMPEGaudio::EncoderId() const
{
    if (!Frame.Found)
        return 0;
    // With a VBR header the vendor text decides: LAME gives 3, GOGO or MPGE gives 5, any other
    // Xing text gives 1, and VBRI always gives 2.
    if (VBR.Found) {
        const QByteArray &t = VBR.VendorText;
        int id = 0;
        if (t.startsWith("LAME"))
            id = 3;
        if (t.startsWith("GOGO") || t.startsWith("MPGE"))
            id = 5;
        if (VBR.Id == "Xing" && !t.startsWith("LAME") && !t.startsWith("GOGO") && !t.startsWith("MPGE"))
            id = 1;
        if (VBR.Id == "VBRI")
            id = 2;
        return id;
    }
    // The checks run in order and each later match overrides, so the last true condition sets the
    // guess; an end mark or Info string can still replace it.
    int id = 2;
    if (Frame.Protected && Frame.OriginalFlag)
        id = 3;
    if (mpeg::tableBitRate(Frame) <= 160 && Frame.ModeId == 0)
        id = 4;
    if (Frame.CopyrightFlag && Frame.OriginalFlag && !Frame.Protected)
        id = 1;
    if (Frame.XingZeros && Frame.OriginalFlag)
        id = 1;
    if (Frame.ModeId == 2 && Frame.Protected)
        id = 6;
    // The encoder string of an "Info" header counts like a mark at the end.
    const QByteArray mark = TailVendorText.isEmpty() ? info.VendorText : TailVendorText;
    if (mark.startsWith("LAME"))
        id = 3;
    if (mark.startsWith("GOGO"))
        id = 5;
    return id;
}

QByteArray TMPEGaudio::vendorForText() const
{
    if (!TailVendorText.isEmpty())
        return TailVendorText;
    return VBR.Found ? VBR.VendorText : info.VendorText;
}

QString TMPEGaudio::EncoderText() const
{
    const int id = EncoderId();
    // EncoderId yields only 0 to 6, which matches the table's seven entries.
    QString text = QString::fromLatin1(encoderTexts[id]);
    const QByteArray t = vendorForText();
    // A version is appended only when the text looks like "LAMEd.dd", with any further digits
    // kept: "LAME3.100" gives "LAME 3.100".
    if (id == 3 && t.size() >= 8 && isDigit(t[4]) && t[5] == '.' && isDigit(t[6]) && isDigit(t[7])) {
        qsizetype end = 8;
        while (end < t.size() && isDigit(t[end]))
            ++end;
        text += QLatin1Char(' ') + QString::fromLatin1(t.mid(4, end - 4));
    }
    return text;
}

bool TMPEGaudio::IsValid() const
{
    const uint16_t rate = BitRate();
    // Needs a found frame, a bit rate from 8 to 448 kbit/s and at least a tenth of a second of
    // audio.
    return Frame.Found && rate >= 8 && rate <= 448 && Duration() >= 0.1;
}

bool containsMpegAudio(const ByteSource &file, int64_t start)
{
    // A separate object, so the caller's state is untouched; it runs the same two-block search as
    // Analyse but loads no tags.
    TMPEGaudio probe;
    start = std::max<int64_t>(0, start);
    QByteArray block = file.readAt(start, mpeg::SearchBlockSize);
    if (probe.searchFrame(block, start))
        return true;
    if (block.size() < mpeg::SearchBlockSize)
        return false;
    const int64_t middle = start + (file.size() - start) / 2;
    return probe.searchFrame(file.readAt(middle, mpeg::SearchBlockSize), middle);
}

} // namespace vireo

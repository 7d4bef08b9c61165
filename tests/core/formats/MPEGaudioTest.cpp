// MPEG audio analysis on hand-built frames: the header test, frame lengths,
// the frame search, the Xing/"Info"/VBRI/LAME headers and the derived values.
#include "core/formats/MPEGaudio.h"
#include "core/formats/VBRIHeader.h"
#include "core/formats/XingHeader.h"
#include "tests/support/TestSupport.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>

#include <cmath>

using namespace vireo;

namespace {

// Header fields as the raw values headerBytes packs into bits; bitrate and rate are table indexes,
// not rates. The defaults encode an MPEG 1 Layer III frame at 128 kbit/s and 44.1 kHz, 417 bytes
// long. The sixth field, mode, is set to 3 in the mono constants below.
struct Hdr {
    int version = 3; // 3 MPEG 1, 2 MPEG 2, 0 MPEG 2.5
    int layer = 1;   // 1 Layer III, 2 Layer II, 3 Layer I
    int bitrate = 9; // index
    int rate = 0;    // index
    int pad = 0;
    int mode = 1;
    bool crc = false;
    bool copyright = false;
    bool original = true;
    int emphasis = 0;
};

QByteArray headerBytes(const Hdr &h)
{
    QByteArray b(4, '\0');
    b[0] = char(0xFF);
    // The protection bit is set when there is no CRC. With the defaults, 0xE0 | 3<<3 | 1<<1 | 1 =
    // 0xFB, the second byte of the valid HeaderCase.
    b[1] = char(0xE0 | (h.version << 3) | (h.layer << 1) | (h.crc ? 0 : 1));
    // The private bit, bit 0, stays clear. The defaults give 9<<4 = 0x90.
    b[2] = char((h.bitrate << 4) | (h.rate << 2) | (h.pad << 1));
    // The mode extension bits 4 and 5 stay clear. The defaults give 1<<6 | 1<<2 = 0x44.
    b[3] = char((h.mode << 6) | (h.copyright << 3) | (h.original << 2) | h.emphasis);
    return b;
}

int lengthOf(const Hdr &h)
{
    const QByteArray b = headerBytes(h);
    // The built header goes through the library's own decode and frameLength, so frame() and
    // stream() size frames exactly as the code under test does.
    return mpeg::frameLength(mpeg::decodeHeader(reinterpret_cast<const uint8_t *>(b.constData())));
}

// A frame of zeros after its header, with `payload` placed at `at`.
QByteArray frame(const Hdr &h, const QByteArray &payload = {}, int at = 0)
{
    // The frame totals lengthOf(h) bytes, header included. `at` counts from the frame's first
    // byte, so 36 puts a payload after the 4 header bytes and 32 more.
    QByteArray f = headerBytes(h) + QByteArray(lengthOf(h) - 4, '\0');
    if (!payload.isEmpty())
        f.replace(at, payload.size(), payload);
    return f;
}

QByteArray stream(const Hdr &h, int frames, const QByteArray &firstPayload = {}, int at = 0)
{
    // Only the first frame gets the payload. With no padding the result is frames times one frame
    // length, so 3 default frames are 1251 bytes.
    QByteArray s = frame(h, firstPayload, at);
    for (int i = 1; i < frames; ++i)
        s += frame(h);
    return s;
}

struct LengthCase {
    Hdr h;
    int length;
};
static void PrintTo(const LengthCase &c, std::ostream *os)
{
    *os << "version " << c.h.version << " layer " << c.h.layer << " bit rate " << c.h.bitrate << " rate " << c.h.rate
        << (c.h.pad ? " padded" : "");
}
class FrameLength : public ::testing::TestWithParam<LengthCase> {};
TEST_P(FrameLength, MatchesTheStandard) { EXPECT_EQ(lengthOf(GetParam().h), GetParam().length); }
// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Streams, FrameLength,
    ::testing::Values(LengthCase{Hdr{3, 1, 9, 0, 0}, 417},      // MPEG 1 L3 128k 44.1k
                      LengthCase{Hdr{3, 1, 9, 0, 1}, 418},      // with padding
                      LengthCase{Hdr{2, 1, 8, 0, 0}, 208},      // MPEG 2 L3 64k 22.05k
                      LengthCase{Hdr{0, 1, 1, 2, 0}, 72},       // MPEG 2.5 L3 8k 8k
                      LengthCase{Hdr{3, 2, 10, 1, 0}, 576},     // MPEG 1 L2 192k 48k
                      LengthCase{Hdr{2, 2, 8, 0, 0}, 417},      // MPEG 2 L2 64k 22.05k: 1152 samples
                      LengthCase{Hdr{3, 3, 1, 0, 0}, 32},       // MPEG 1 L1 32k 44.1k: 8 slots of 4
                      LengthCase{Hdr{3, 3, 1, 0, 1}, 36},       // with a padding slot
                      LengthCase{Hdr{3, 1, 14, 2, 1}, 1441}), // MPEG 1 L3 320k 32k
    vireo::test::CaseName());
// clang-format on

struct HeaderCase {
    QByteArray bytes;
    bool ok;
};
static void PrintTo(const HeaderCase &c, std::ostream *os)
{
    *os << c.bytes.toHex(' ').constData();
}
class HeaderTest : public ::testing::TestWithParam<HeaderCase> {};
TEST_P(HeaderTest, Accepts)
{
    // Each refused case changes one field of the valid 0xFF 0xFB 0x90 0x44: a bit rate index of 0
    // or 15, sample rate index 3, version bits 01, layer bits 00, emphasis 10, or a sync bit in
    // either of the first two bytes.
    EXPECT_EQ(mpeg::isFrameHeader(reinterpret_cast<const uint8_t *>(GetParam().bytes.constData())), GetParam().ok);
}
// clang-format off
INSTANTIATE_TEST_SUITE_P(Bytes, HeaderTest,
                         ::testing::Values(HeaderCase{QByteArray("\xFF\xFB\x90\x44", 4), true},
                                           HeaderCase{QByteArray("\xFF\xFB\x00\x44", 4), false}, // free format
                                           HeaderCase{QByteArray("\xFF\xFB\xF0\x44", 4), false}, // bad bit rate
                                           HeaderCase{QByteArray("\xFF\xFB\x9C\x44", 4), false}, // reserved rate
                                           HeaderCase{QByteArray("\xFF\xEB\x90\x44", 4), false}, // reserved version
                                           HeaderCase{QByteArray("\xFF\xF9\x90\x44", 4), false}, // reserved layer
                                           HeaderCase{QByteArray("\xFF\xFB\x90\x46", 4), false}, // reserved emphasis
                                           HeaderCase{QByteArray("\xFF\xDB\x90\x44", 4), false}, // sync
                                           HeaderCase{QByteArray("\xFE\xFB\x90\x44", 4), false}),
                         vireo::test::CaseName());
// clang-format on

TEST(FrameSearch, NeedsAFollowingHeaderOneFrameLater)
{
    const Hdr h;
    // A header that passes the test, followed by nothing valid, then a stream.
    QByteArray block = headerBytes(h) + QByteArray(100, '\x11') + stream(h, 3);
    TMPEGaudio a;
    // The header at offset 0 passes the header test on its own. But 417 bytes on lies the first
    // frame's zero body rather than a header, so the search passes over it and settles on the
    // stream at 4 + 100 = 104.
    ASSERT_TRUE(a.searchFrame(block, 500));
    EXPECT_EQ(a.Frame.Position, 104);
    // fileOffset is Position plus the 500 passed to searchFrame: 104 + 500.
    EXPECT_EQ(a.Frame.fileOffset, 604);
    EXPECT_EQ(a.Frame.Size, 417);
}

TEST(FrameSearch, FramesStartingAfterOffset1729AreNotFound)
{
    const Hdr h;
    TMPEGaudio a;
    // The two inputs differ by one leading byte. A stream starting at 1729 is found, and one
    // starting at 1730 is not.
    EXPECT_FALSE(a.searchFrame(QByteArray(1730, '\0') + stream(h, 4), 0));
    EXPECT_TRUE(a.searchFrame(QByteArray(1729, '\0') + stream(h, 4), 0));
    EXPECT_EQ(a.Frame.Position, 1729);
}

TEST(FrameSearch, ASingleFrameAtTheEndIsNotEnough)
{
    TMPEGaudio a;
    // A lone frame has no header one frame length later to confirm it, so nothing is found and
    // Found stays false.
    EXPECT_FALSE(a.searchFrame(frame(Hdr{}), 0));
    EXPECT_FALSE(a.Frame.Found);
}

TEST(FrameSearch, RandomBytesNeverCrash)
{
    // A fixed seed makes every run see the same 3000 blocks of 0 to 3499 bytes.
    QRandomGenerator rng(12345);
    TMPEGaudio a;
    for (int i = 0; i < 3000; ++i) {
        QByteArray block(int(rng.bounded(3500)), '\0');
        for (char &c : block)
            c = char(rng.bounded(256));
        // Plant sync words and header fragments so the deeper paths run.
        for (int k = 0; k < 8 && block.size() > 60; ++k) {
            // Bounding at by the size minus 50 keeps at + 40, the end of a planted tag, inside the
            // block. The size > 60 check keeps that bound positive.
            const int at = int(rng.bounded(block.size() - 50));
            block[at] = char(0xFF);
            block[at + 1] = char(0xFB);
            // Odd k also writes "Xing" (k = 1, 5) or "VBRI" (k = 3, 7) 36 bytes after the planted
            // sync, where the stereo tests place those headers.
            if (k % 2)
                block.replace(at + 36, 4, k % 4 == 1 ? "Xing" : "VBRI");
        }
        if (a.searchFrame(block, 0)) {
            EXPECT_GT(a.Frame.Size, 0);
            // Duration and the other derived values read FileLength, so it is set to the block
            // size before they run.
            a.FileLength = block.size();
            (void)a.Duration();
            (void)a.BitRate();
            (void)a.EncoderText();
        }
    }
}

// The flags choose the fields: 1 frames, 2 bytes, 4 a 100-byte table and 8 quality, as the
// fieldsEnd values below bear out.
QByteArray xing(uint32_t flags, uint32_t frames, uint32_t bytes, uint32_t quality, bool info = false)
{
    XingHeader x;
    x.isInfo = info;
    x.flags = flags;
    x.Frames = frames;
    x.Bytes = bytes;
    x.quality = quality;
    return x.render();
}

TEST(XingHeaderParse, FieldsFollowTheFlags)
{
    const XingHeader all = XingHeader::parse(xing(15, 10000, 4000000, 57) + "LAME3.97");
    ASSERT_TRUE(all.valid);
    EXPECT_EQ(all.Frames, 10000u);
    EXPECT_EQ(all.Bytes, 4000000u);
    EXPECT_EQ(all.quality, 57u);
    // With flags 15, the tag, flags, frames, bytes, 100-byte table and quality take 4 + 4 + 4 + 4
    // + 100 + 4 = 120 bytes. The vendor string starts there.
    EXPECT_EQ(all.fieldsEnd, 120);
    const XingHeader bytesOnly = XingHeader::parse(xing(2, 0, 777, 0));
    ASSERT_TRUE(bytesOnly.valid);
    EXPECT_EQ(bytesOnly.Frames, 0u);
    EXPECT_EQ(bytesOnly.Bytes, 777u);
    // Flags 2 leave only the byte count: 4 + 4 + 4 = 12.
    EXPECT_EQ(bytesOnly.fieldsEnd, 12);
    // Cut before the fields its flags name: not a header.
    EXPECT_FALSE(XingHeader::parse(xing(15, 1, 1, 1).left(50)).valid);
    EXPECT_FALSE(XingHeader::parse("Xin").valid);
    // The tag must match in case: a lowercase "xing" is refused, even with room for any fields.
    EXPECT_FALSE(XingHeader::parse(QByteArray("xing") + QByteArray(200, '\0')).valid);
}

// Each case holds one expected outcome per header kind. at is the header's offset inside the first
// frame, duration is in seconds and bitrate in kbit/s. encoderId pairs with the encoder text as 1
// Xing, 2 FhG, 3 LAME and 5 GoGo.
struct VbrCase {
    const char *name;
    Hdr h;
    QByteArray header;
    int at;
    bool vbr;
    int64_t frames;
    double duration;
    int bitrate;
    int encoderId;
    const char *encoder;
};
static void PrintTo(const VbrCase &c, std::ostream *os)
{
    *os << c.name;
}
class VbrHeaders : public ::testing::TestWithParam<VbrCase> {};

TEST_P(VbrHeaders, Derived)
{
    const VbrCase &c = GetParam();
    TMPEGaudio a;
    const QByteArray s = stream(c.h, 5, c.header, c.at);
    ASSERT_TRUE(a.searchFrame(s, 0));
    // FileLength is set after the search because the Plain case takes its frame count and duration
    // from it: 5 × 417 × 8 / 128000 s.
    a.FileLength = s.size();
    EXPECT_EQ(a.VBR.Found, c.vbr);
    EXPECT_EQ(a.FrameCount(), c.frames);
    EXPECT_NEAR(a.Duration(), c.duration, 1e-6);
    // The expected rates come from the header's byte and frame counts. For example, 4170000 × 8 /
    // (10000 × 1152 / 44100 s) is 127.7 kbit/s, expected as 128. With no byte count,
    // XingFramesOnly expects 0.
    EXPECT_EQ(a.BitRate(), c.bitrate);
    EXPECT_EQ(a.EncoderId(), c.encoderId);
    EXPECT_EQ(a.EncoderText(), QString::fromUtf8(c.encoder));
}

// stereo is the default header with mode 1, and mono sets mode 3. mpeg2mono is MPEG 2 at 64 kbit/s
// and 22.05 kHz, with the 576 samples a frame that XingMpeg2Mono's duration uses.
const Hdr stereo{};
const Hdr mono{3, 1, 9, 0, 0, 3};
const Hdr mpeg2mono{2, 1, 8, 0, 0, 3};
// Xing headers sit 36, 21 or 13 bytes into the frame for stereo MPEG 1, mono MPEG 1 and mono MPEG
// 2. The vendor version is kept only up to its digits, so "3.99r" gives "3.99", and an unknown
// vendor falls back to Xing, id 1.
INSTANTIATE_TEST_SUITE_P(
    Kinds, VbrHeaders,
    ::testing::Values(
        VbrCase{"XingLame", stereo, xing(15, 10000, 4170000, 78) + "LAME3.97", 36, true, 10000, 144.0 * 10000 * 8 / 44100,
                128, 3, "LAME 3.97"},
        VbrCase{"XingLameThreeDigits", stereo, xing(15, 10000, 4170000, 78) + "LAME3.100", 36, true, 10000,
                1152.0 * 10000 / 44100, 128, 3, "LAME 3.100"},
        // Only the frame count: the vendor string comes right after it.
        VbrCase{"XingFramesOnly", stereo, xing(1, 500, 0, 0) + "LAME3.99r", 36, true, 500, 1152.0 * 500 / 44100, 0, 3,
                "LAME 3.99"},
        VbrCase{"XingOtherVendor", stereo, xing(15, 10000, 4170000, 50) + "XYZ1.000", 36, true, 10000,
                1152.0 * 10000 / 44100, 128, 1, "Xing"},
        VbrCase{"XingMono", mono, xing(3, 1000, 417000, 0), 21, true, 1000, 1152.0 * 1000 / 44100, 128, 1, "Xing"},
        VbrCase{"XingMpeg2Mono", mpeg2mono, xing(3, 1000, 208000, 0), 13, true, 1000, 576.0 * 1000 / 22050, 64, 1,
                "Xing"},
        VbrCase{"GogoVendor", stereo, xing(3, 100, 41700, 0) + "GOGO3.12", 36, true, 100, 1152.0 * 100 / 44100, 128, 5,
                "GoGo"},
        // "Info": LAME's constant-bit-rate form gives the frame count, the stream stays CBR.
        VbrCase{"Info", stereo, xing(15, 40, 16680, 0, true) + "LAME3.100", 36, false, 40, 1152.0 * 40 / 44100, 128, 3,
                "LAME 3.100"},
        VbrCase{"VbriStereo", stereo, VBRIHeader{true, 1, 0, 75, 834000, 2000}.render(), 36, true, 2000,
                1152.0 * 2000 / 44100, 128, 2, "FhG"},
        // VBRI is always 32 bytes after the 4 header bytes, mono frames too.
        VbrCase{"VbriMono", mono, VBRIHeader{true, 1, 0, 75, 834000, 2000}.render(), 36, true, 2000,
                1152.0 * 2000 / 44100, 128, 2, "FhG"},
        VbrCase{"Plain", stereo, {}, 0, false, 5, 5 * 417 * 8 / 128000.0, 128, 1, "Xing"}),
    [](const auto &info) { return std::string(info.param.name); });

// Header flags decide the encoder when there is no tail. A non-empty tail is written 300 bytes
// before the stream's end and found by searchTail, and then it wins over the flags, as the
// LAME3.90 and GOGO cases show against the Blade and FhG flags.
struct CbrEncoderCase {
    Hdr h;
    QByteArray tail;
    int id;
    const char *text;
};
static void PrintTo(const CbrEncoderCase &c, std::ostream *os)
{
    *os << c.text;
}
class CbrEncoder : public ::testing::TestWithParam<CbrEncoderCase> {};
TEST_P(CbrEncoder, FromFlagsAndMark)
{
    const CbrEncoderCase &c = GetParam();
    TMPEGaudio a;
    QByteArray s = stream(c.h, 5, QByteArray(1, '\x01'), 9); // not all zeros after the header
    ASSERT_TRUE(a.searchFrame(s, 0));
    if (!c.tail.isEmpty()) {
        s.replace(s.size() - 300, c.tail.size(), c.tail);
        // searchTail runs after searchFrame, over the whole stream from offset 0.
        a.searchTail(s, 0, s.size());
    }
    EXPECT_EQ(a.EncoderId(), c.id);
    EXPECT_EQ(a.EncoderText(), QString::fromLatin1(c.text));
}
// Returns a copy of h with only these four fields changed; the version, layer, bit rate and sample
// rate stay as given.
Hdr with(Hdr h, int mode, bool crc, bool copyright, bool original)
{
    h.mode = mode;
    h.crc = crc;
    h.copyright = copyright;
    h.original = original;
    return h;
}
// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Rules, CbrEncoder,
    ::testing::Values(CbrEncoderCase{with(stereo, 0, false, false, false), {}, 4, "Blade"},
                      CbrEncoderCase{with(stereo, 1, false, false, false), {}, 2, "FhG"},
                      CbrEncoderCase{with(stereo, 1, true, false, true), {}, 3, "LAME"},
                      CbrEncoderCase{with(stereo, 1, false, true, true), {}, 1, "Xing"},
                      CbrEncoderCase{with(stereo, 2, true, false, false), {}, 6, "Shine"},
                      CbrEncoderCase{with(stereo, 0, false, false, false), "LAME3.90", 3, "LAME 3.90"},
                      CbrEncoderCase{with(stereo, 1, false, false, false), "GOGO", 5, "GoGo"}),
    vireo::test::CaseName());
// clang-format on

TEST(Analyser, EmptyStateTexts)
{
    // Before any search, the texts fall back to placeholders and the counts to zero.
    TMPEGaudio a;
    EXPECT_EQ(a.VersionText(), u"MPEG ?");
    EXPECT_EQ(a.LayerText(), u"Layer ?");
    EXPECT_EQ(a.ChannelModeText(), u"Unknown");
    EXPECT_EQ(a.EmphasisText(), u"Unknown");
    EXPECT_EQ(a.EncoderText(), u"Unknown");
    EXPECT_EQ(a.FrameCount(), 0);
    EXPECT_EQ(a.Duration(), 0);
    EXPECT_FALSE(a.IsValid());
}

TEST(Analyser, ShortStreamIsNotValid)
{
    // About 0.05 s: too short to count as audio.
    TMPEGaudio a;
    const QByteArray s = stream(Hdr{}, 2);
    ASSERT_TRUE(a.searchFrame(s, 0));
    a.FileLength = s.size();
    // Two 417-byte frames last 834 × 8 / 128000 = 0.052 s.
    EXPECT_LT(a.Duration(), 0.1);
    EXPECT_FALSE(a.IsValid());
    // Four frames, 1668 bytes, last 0.104 s, and the same header now counts as valid.
    a.FileLength = 417 * 4;
    EXPECT_TRUE(a.IsValid());
}

TEST(Analyser, LengthsBeyondTwoGigabytes)
{
    TMPEGaudio a;
    const QByteArray s = stream(Hdr{}, 3);
    ASSERT_TRUE(a.searchFrame(s, 0));
    // 5 × 2^30 = 5368709120 bytes is beyond a 32-bit int. The frame count is 5368709120 / 417 =
    // 12874602, and the duration is 5368709120 × 8 / 128000 = 335544.32 s.
    a.FileLength = int64_t(5) << 30; // 5 GiB
    EXPECT_EQ(a.FrameCount(), a.FileLength / 417);
    EXPECT_NEAR(a.Duration(), double(a.FileLength) * 8 / 128000, 1e-3);
}

} // namespace

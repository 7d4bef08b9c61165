// The audio hash of the duplicate search: the MPEG frames' bytes, whatever
// tags surround them, whether a Xing/"Info" frame leads them, and what junk
// lies between them; the stream facts; cut files and files without audio.
#include "core/duplicates/AudioFacts.h"
#include "core/formats/XingHeader.h"
#include "core/platform/FileAccess.h"

#include "tests/support/PlaybackSupport.h"
#include "tests/support/TestSupport.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vireo;
using namespace vireo::duplicates;

namespace {

constexpr int kFrame = 417; // MPEG-1 Layer III, 128 kbit/s, 44100 Hz, no padding

// Frames whose bodies differ from one another (seed changes them all).
QByteArray frames(int count, int seed = 0)
{
    QByteArray out;
    for (int i = 0; i < count; ++i) {
        QByteArray f(kFrame, '\0');
        f[0] = char(0xFF), f[1] = char(0xFB), f[2] = char(0x90), f[3] = char(0x44);
        for (int k = 40; k < kFrame; ++k)
            f[k] = char((i * 31 + k * 7 + seed) % 200); // never 0xFF: no false sync inside
        out += f;
    }
    return out;
}

// The "Info" frame LAME writes first, counting `audioFrames` frames after it.
QByteArray infoFrame(int audioFrames)
{
    QByteArray f(kFrame, '\0');
    f[0] = char(0xFF), f[1] = char(0xFB), f[2] = char(0x90), f[3] = char(0x44);
    XingHeader x;
    x.valid = true;
    x.isInfo = true;
    x.flags = XingHeader::HasFrames | XingHeader::HasBytes;
    x.Frames = uint32_t(audioFrames + 1);
    x.Bytes = uint32_t((audioFrames + 1) * kFrame);
    const QByteArray h = x.render();
    f.replace(36, h.size(), h);
    return f;
}

QByteArray id3v2(int padding)
{
    QByteArray t("ID3\x03\x00\x00", 6);
    t += char((padding >> 21) & 0x7f);
    t += char((padding >> 14) & 0x7f);
    t += char((padding >> 7) & 0x7f);
    t += char(padding & 0x7f);
    return t + QByteArray(padding, '\0');
}

QByteArray id3v1(const char *title)
{
    QByteArray t("TAG");
    t += QByteArray(title).leftJustified(30, '\0', true);
    return t.leftJustified(128, '\0');
}

QByteArray apeTag()
{
    QByteArray footer("APETAGEX");
    footer += QByteArray::fromHex("d0070000"); // version 2000
    footer += QByteArray::fromHex("30000000"); // 48 bytes: 16 of items and the footer
    footer += QByteArray::fromHex("00000000") + QByteArray::fromHex("00000000") + QByteArray(8, '\0');
    return QByteArray(16, 'x') + footer;
}

QByteArray hashOf(const QByteArray &file)
{
    const MemorySource src(file);
    ResultOf<StreamFacts> facts = readStreamFacts(src);
    EXPECT_TRUE(facts) << qPrintable(facts.message());
    if (!facts)
        return {};
    ResultOf<QByteArray> h = hashAudio(src, facts.value());
    EXPECT_TRUE(h);
    return h ? h.value() : QByteArray();
}

struct Wrapping {
    const char *name;
    QByteArray (*wrap)(const QByteArray &frames);
};
// gtest prints the case by its name (not its bytes) in the test list.
void PrintTo(const Wrapping &c, std::ostream *os)
{
    *os << c.name;
}

class SameAudio : public ::testing::TestWithParam<Wrapping> {};

TEST_P(SameAudio, HashesAsTheBareFrames)
{
    const QByteArray audio = frames(300);
    EXPECT_EQ(hashOf(GetParam().wrap(audio)), hashOf(audio));
}

const Wrapping kWrappings[] = {
    {"Id3v2", [](const QByteArray &a) { return id3v2(2000) + a; }},
    {"Id3v1", [](const QByteArray &a) { return a + id3v1("Title"); }},
    {"InfoFrame", [](const QByteArray &a) { return infoFrame(300) + a; }},
    {"AllTagsAndInfo", [](const QByteArray &a) { return id3v2(100) + infoFrame(300) + a + apeTag() + id3v1("x"); }},
    {"JunkBetweenFrames",
     [](const QByteArray &a) { return a.left(kFrame * 100) + QByteArray(57, '\x11') + a.mid(kFrame * 100); }},
};

INSTANTIATE_TEST_SUITE_P(Wrapped, SameAudio, ::testing::ValuesIn(kWrappings),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(AudioHash, ChangesWithOneByteOfAudio)
{
    QByteArray audio = frames(300);
    const QByteArray before = hashOf(audio);
    audio[kFrame * 250 + 100] = char(audio[kFrame * 250 + 100] ^ 1);
    EXPECT_NE(hashOf(audio), before);
    // A byte far beyond the first 256 KiB changes the whole hash, not the head one.
    const QByteArray longer = frames(1000);
    QByteArray changed = longer;
    changed[kFrame * 900 + 50] = char(changed[kFrame * 900 + 50] ^ 1);
    const MemorySource a(longer);
    const StreamFacts fa = readStreamFacts(a).value();
    const MemorySource b(changed);
    const StreamFacts fb = readStreamFacts(b).value();
    EXPECT_EQ(fa.headHash, fb.headHash);
    EXPECT_NE(hashAudio(a, fa).value(), hashAudio(b, fb).value());
}

TEST(AudioHash, OtherFramesOrMoreFramesDiffer)
{
    EXPECT_NE(hashOf(frames(300)), hashOf(frames(300, 1)));
    EXPECT_NE(hashOf(frames(300)), hashOf(frames(301)));
}

TEST(StreamFacts, CutStreamIsDamagedAndNoFramesFails)
{
    const QByteArray whole = infoFrame(300) + frames(300);
    const MemorySource full(whole);
    EXPECT_FALSE(readStreamFacts(full).value().cut());
    EXPECT_TRUE(cutReason(readStreamFacts(full).value()).isEmpty());
    const QByteArray cut = whole.left(whole.size() / 3);
    const MemorySource part(cut);
    ResultOf<StreamFacts> f = readStreamFacts(part);
    ASSERT_TRUE(f);
    EXPECT_TRUE(f.value().cut());
    EXPECT_EQ(f.value().presentBytes, cut.size());
    EXPECT_EQ(f.value().statedBytes, whole.size());
    EXPECT_FALSE(cutReason(f.value()).isEmpty());

    const QByteArray none = id3v2(100) + QByteArray(20000, '\x20');
    const MemorySource empty(none);
    ResultOf<StreamFacts> n = readStreamFacts(empty);
    ASSERT_FALSE(n);
    EXPECT_EQ(n.code(), ErrorCode::BadData);
    EXPECT_TRUE(holdsNoAudio(n.status())) << qPrintable(n.message());
    // A file too short for any tag fails otherwise.
    const MemorySource tiny(QByteArrayView("ID3"));
    ResultOf<StreamFacts> t = readStreamFacts(tiny);
    ASSERT_FALSE(t);
    EXPECT_FALSE(holdsNoAudio(t.status()));
}

TEST(StreamFacts, ReadFromLameFiles)
{
    if (!test::haveLame())
        GTEST_SKIP() << "no lame";
    QTemporaryDir dir;
    const QString cbr = dir.filePath(QStringLiteral("cbr.mp3"));
    ASSERT_TRUE(test::makeToneMp3(cbr, 3.0, 0.3, 440.0, 0, 192));
    ResultOf<StreamFacts> f = readStreamFacts(cbr);
    ASSERT_TRUE(f) << qPrintable(f.message());
    EXPECT_EQ(f.value().bitrate, 192);
    EXPECT_EQ(f.value().sampleRate, 44100);
    EXPECT_NEAR(f.value().seconds, 3.0, 0.1);
    EXPECT_FALSE(f.value().vbr);
    EXPECT_TRUE(f.value().encoder.startsWith(QStringLiteral("LAME")));
    EXPECT_FALSE(f.value().cut());
    // A missing file fails with its cause.
    ResultOf<StreamFacts> gone = readStreamFacts(dir.filePath(QStringLiteral("gone.mp3")));
    EXPECT_EQ(gone.code(), ErrorCode::NotFound);
}

} // namespace

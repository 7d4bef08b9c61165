// The copy to keep: audio quality first (bit rate, VBR quality, encoder),
// then the tags (cover, year, track), then the path; a damaged file last.
#include "core/duplicates/DuplicateSearch.h"

#include <gtest/gtest.h>

using namespace vireo::duplicates;

namespace {

// A readable copy at the given path and bit rate, with encoderId 3. The other fields keep their
// defaults, so each case differs only in what it tests.
FileFacts copy(const char *path, int kbps)
{
    FileFacts f;
    f.track.path = QString::fromUtf8(path);
    f.readable = true;
    f.stream.bitrate = kbps;
    f.stream.encoderId = 3;
    return f;
}

struct Order {
    const char *name;
    FileFacts better, worse;
};
// gtest prints the case by its name (not its bytes) in the test list.
void PrintTo(const Order &c, std::ostream *os)
{
    *os << c.name;
}

class Ranking : public ::testing::TestWithParam<Order> {};

// Both directions are checked, so a tie fails as surely as a reversed order.
TEST_P(Ranking, BetterCopyComesFirst)
{
    const Order &o = GetParam();
    EXPECT_TRUE(betterCopy(o.better, o.worse));
    EXPECT_FALSE(betterCopy(o.worse, o.better));
}

// Starts from two copies that differ only in path. The path order alone favours /a.mp3 (see
// PathLast), so the change given to /b.mp3 must outweigh it.
Order withChange(const char *name, const std::function<void(FileFacts &better, FileFacts &worse)> &change)
{
    Order o{name, copy("/b.mp3", 192), copy("/a.mp3", 192)};
    change(o.better, o.worse);
    return o;
}

const Order kOrders[] = {
    {"HigherBitRate", copy("/z.mp3", 320), copy("/a.mp3", 256)},
    withChange("HigherVbrQuality",
               [](FileFacts &b, FileFacts &w) { b.stream.vbrQuality = 78, w.stream.vbrQuality = 58; }),
    withChange("LameOverUnknownEncoder", [](FileFacts &, FileFacts &w) { w.stream.encoderId = 0; }),
    withChange("BitRateBeforeTags",
               [](FileFacts &b, FileFacts &w) {
                   // One more kbit/s outweighs a cover, a year and a track number on the other
                   // copy.
                   b.stream.bitrate = 193;
                   w.stream.hasCover = true, w.track.year = QStringLiteral("2001"), w.track.track = 1;
               }),
    withChange("CoverCounts", [](FileFacts &b, FileFacts &) { b.stream.hasCover = true; }),
    withChange("YearAndTrackCount",
               [](FileFacts &b, FileFacts &) { b.track.year = QStringLiteral("1999"), b.track.track = 2; }),
    {"PathLast", copy("/a.mp3", 192), copy("/b.mp3", 192)},
    withChange("DamagedLastWhateverItsRate",
               [](FileFacts &b, FileFacts &w) {
                   // A problem text puts a copy last, even at 320 kbit/s against 64.
                   b.stream.bitrate = 64, w.stream.bitrate = 320, w.problem = QStringLiteral("truncated");
               }),
    withChange("UnreadableLast", [](FileFacts &, FileFacts &w) { w.readable = false, w.stream.bitrate = 999; }),
};

INSTANTIATE_TEST_SUITE_P(Copies, Ranking, ::testing::ValuesIn(kOrders),
                         [](const auto &info) { return std::string(info.param.name); });

// parse takes a comma list of audio, sound and tags in any order. An unknown word, or empty text,
// gives no value at all.
TEST(Kinds, ParseTheCommandLineList)
{
    const auto all = Kinds::parse(QStringLiteral("tags,audio,sound"));
    ASSERT_TRUE(all);
    EXPECT_TRUE(all->audio && all->sound && all->tags);
    const auto one = Kinds::parse(QStringLiteral("sound"));
    ASSERT_TRUE(one);
    EXPECT_TRUE(!one->audio && one->sound && !one->tags);
    EXPECT_FALSE(Kinds::parse(QStringLiteral("audio,colour")));
    EXPECT_FALSE(Kinds::parse(QString()));
}

} // namespace

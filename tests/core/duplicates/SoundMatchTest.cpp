// The index of fingerprints: copies shifted in time and with a few bits
// changed meet; other recordings, and copies of another length, do not; and
// the work grows with the files, not with their pairs.
#include "core/duplicates/SoundMatch.h"

#include <gtest/gtest.h>

#include <random>

using namespace vireo::duplicates;

namespace {

std::vector<uint32_t> randomPrint(std::mt19937 &g, int n)
{
    std::vector<uint32_t> v(static_cast<size_t>(n));
    for (uint32_t &x : v)
        x = g();
    return v;
}

// A copy that starts `shift` items later with `flips` bits changed in one
// item of three (a re-encode keeps most items as they were).
std::vector<uint32_t> variant(const std::vector<uint32_t> &base, int shift, int flips, std::mt19937 &g)
{
    std::vector<uint32_t> v;
    for (size_t k = size_t(std::max(shift, 0)); k < base.size(); ++k) {
        uint32_t x = base[k];
        if (k % 3 == 0)
            for (int f = 0; f < flips; ++f)
                x ^= 1u << (g() % 32);
        v.push_back(x);
    }
    return v;
}

// A recording that shares a third of its items with another and is
// otherwise its own (another mix over the same voice).
std::vector<uint32_t> sharing(const std::vector<uint32_t> &base, std::mt19937 &g)
{
    std::vector<uint32_t> v(base);
    for (size_t k = 0; k < v.size(); ++k)
        if (k % 3 != 0)
            v[k] = g();
    return v;
}

TEST(BitErrorRate, CountsDifferingBitsAtTheOffset)
{
    const std::vector<uint32_t> a{0, 0, 0, 0xffffffffu};
    const std::vector<uint32_t> b{0, 0, 0xffffffffu, 0};
    int overlap = 0;
    EXPECT_DOUBLE_EQ(bitErrorRate(a, b, 0, 1, &overlap), 0.5);
    EXPECT_EQ(overlap, 4);
    EXPECT_DOUBLE_EQ(bitErrorRate(a, b, -1, 1, &overlap), 0.0); // b[k-1] against a[k]
    EXPECT_EQ(overlap, 3);
    EXPECT_DOUBLE_EQ(bitErrorRate(a, b, 0, 5), 1.0); // too little overlap
}

TEST(MatchSounds, ShiftedNoisyCopiesMeetAndOthersDoNot)
{
    std::mt19937 g(7);
    std::vector<std::vector<uint32_t>> prints;
    prints.push_back(randomPrint(g, 900));
    prints.push_back(variant(prints[0], 0, 2, g)); // re-encode: a few bits per item
    prints.push_back(variant(prints[0], 5, 1, g)); // cut later at the start
    prints.push_back(randomPrint(g, 900));         // another recording
    prints.push_back(sharing(prints[3], g));       // shares a third of its items: not one
    std::vector<SoundEntry> entries;
    for (const auto &p : prints)
        entries.push_back({&p, 200});
    const auto matches = matchSounds(entries);
    const std::vector<std::pair<int, int>> expected{{0, 1}, {0, 2}, {1, 2}};
    EXPECT_EQ(matches, expected);
}

TEST(MatchSounds, LengthsMustAgree)
{
    std::mt19937 g(3);
    const auto a = randomPrint(g, 600);
    const auto b = variant(a, 0, 1, g);
    std::vector<SoundEntry> entries{{&a, 180}, {&b, 240}}; // the same start, a minute longer
    EXPECT_TRUE(matchSounds(entries).empty());
    entries[1].seconds = 183; // within the tolerance
    EXPECT_EQ(matchSounds(entries).size(), 1u);
}

TEST(MatchSounds, ValuesManyFilesShareSayNothing)
{
    // Silence gives every file the same items: no pair is a match by it.
    const std::vector<uint32_t> quiet(400, 0x12345678u);
    std::vector<SoundEntry> entries(100, SoundEntry{&quiet, 100});
    SoundOptions o;
    o.maxPosting = 48;
    EXPECT_TRUE(matchSounds(entries, o).empty());
}

TEST(MatchSounds, ManyFilesFindOnlyTheirPartners)
{
    std::mt19937 g(11);
    std::vector<std::vector<uint32_t>> prints;
    for (int i = 0; i < 400; ++i) {
        prints.push_back(randomPrint(g, 500));
        if (i % 10 == 0)
            prints.push_back(variant(prints.back(), 0, 3, g));
    }
    std::vector<SoundEntry> entries;
    for (const auto &p : prints)
        entries.push_back({&p, 60});
    const auto matches = matchSounds(entries);
    ASSERT_EQ(matches.size(), 40u);
    for (const auto &[a, b] : matches)
        EXPECT_EQ(b, a + 1);
}

TEST(MatchSounds, CancelStops)
{
    std::mt19937 g(5);
    const auto a = randomPrint(g, 300);
    const auto b = variant(a, 0, 1, g);
    std::atomic<bool> cancel{true};
    EXPECT_TRUE(matchSounds({{&a, 30}, {&b, 30}}, {}, &cancel).empty());
}

} // namespace

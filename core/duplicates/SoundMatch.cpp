/*
 * Finds which fingerprints hold the same recording by indexing about one item value in eight and
 * voting on the time offset at which two files share those values. A pair that gets enough votes
 * is then checked against lengthsAgree and against bitErrorRate at the winning offset. Whether a
 * value is indexed depends on the value alone, so two copies of one recording index the same
 * values.
 */
#include "core/duplicates/SoundMatch.h"

#include <QHash>

#include <algorithm>
#include <bit>
#include <cmath>
#include <unordered_map>

namespace vireo::duplicates {

namespace {

// One value in eight is indexed, chosen by a mix of its bits.
bool indexed(uint32_t v)
{
    // The shifts and multiplies spread every bit of v into the low three bits that are tested at
    // the end.
    v ^= v >> 16;
    v *= 0x7feb352dU;
    v ^= v >> 15;
    v *= 0x846ca68bU;
    v ^= v >> 16;
    return (v & 7) == 0;
}

struct Posting {
    uint32_t value;
    int file;
    int pos;
};

bool lengthsAgree(double a, double b, const SoundOptions &o)
{
    if (a <= 0 || b <= 0)
        return true; // unknown length: the sound decides
    // For example, 200 s and 205 s differ by 5, which is within max(5, 0.03 × 205 = 6.15), so they
    // agree; 200 s and 210 s differ by more than 6.3 and do not.
    return std::abs(a - b) <= std::max(o.lengthSeconds, o.lengthShare * std::max(a, b));
}

} // namespace

double bitErrorRate(const std::vector<uint32_t> &a, const std::vector<uint32_t> &b, int offset, int minOverlap,
                    int *overlap)
{
    // a[k] against b[k + offset]
    const int64_t from = std::max<int64_t>(0, -int64_t(offset));
    // For example, with a of 100 items, b of 80 and offset 10: from is 0 and to is min(100, 70) =
    // 70, so 70 items are compared.
    const int64_t to = std::min<int64_t>(int64_t(a.size()), int64_t(b.size()) - offset);
    const int64_t n = to - from;
    if (overlap)
        *overlap = int(std::max<int64_t>(n, 0));
    if (n < minOverlap || n <= 0)
        return 1.0;
    int64_t bits = 0;
    for (int64_t k = from; k < to; ++k)
        bits += std::popcount(a[size_t(k)] ^ b[size_t(k + offset)]);
    return double(bits) / (32.0 * double(n));
}

std::vector<std::pair<int, int>> matchSounds(const std::vector<SoundEntry> &entries, const SoundOptions &o,
                                             const std::atomic<bool> *cancel)
{
    std::vector<Posting> postings;
    for (int f = 0; f < int(entries.size()); ++f) {
        const std::vector<uint32_t> *items = entries[size_t(f)].items;
        if (!items)
            continue;
        const size_t before = postings.size();
        for (int p = 0; p < int(items->size()); ++p)
            if (indexed((*items)[size_t(p)]))
                postings.push_back({(*items)[size_t(p)], f, p});
        // Each value once per file, at its first place.
        std::sort(postings.begin() + std::ptrdiff_t(before), postings.end(), [](const Posting &x, const Posting &y) {
            return x.value != y.value ? x.value < y.value : x.pos < y.pos;
        });
        // Because the sort is by value and then by position, unique() keeps each value's first
        // place, so one file casts at most one posting per value.
        postings.erase(std::unique(postings.begin() + std::ptrdiff_t(before), postings.end(),
                                   [](const Posting &x, const Posting &y) { return x.value == y.value; }),
                       postings.end());
    }
    // By value, and within a value in file order (the order they were made
    // in): a stable radix sort on the value's bytes, a few passes over the
    // list however long it grows.
    {
        std::vector<Posting> other(postings.size());
        for (int shift = 0; shift < 32; shift += 8) {
            // count[d + 1] first counts byte d; the running sum then makes count[d] the first slot
            // for byte d, and the scatter keeps equal bytes in their earlier order.
            size_t count[257] = {};
            for (const Posting &p : postings)
                ++count[((p.value >> shift) & 0xff) + 1];
            for (int b = 0; b < 256; ++b)
                count[b + 1] += count[b];
            for (const Posting &p : postings)
                other[count[(p.value >> shift) & 0xff]++] = p;
            postings.swap(other);
        }
    }

    // Votes per pair of files and offset.
    std::unordered_map<uint64_t, std::vector<int>> votes;
    for (size_t i = 0; i < postings.size();) {
        if (cancel && cancel->load(std::memory_order_relaxed))
            return {};
        size_t j = i + 1;
        while (j < postings.size() && postings[j].value == postings[i].value)
            ++j;
        // A value held by only one file casts no vote, and a value shared by more than maxPosting
        // files is skipped. The postings of one value are in rising file order, so each key puts
        // the lower file in its high half.
        if (j - i >= 2 && j - i <= size_t(o.maxPosting)) {
            for (size_t a = i; a < j; ++a)
                for (size_t b = a + 1; b < j; ++b) {
                    const int offset = postings[b].pos - postings[a].pos;
                    if (std::abs(offset) > o.maxOffset)
                        continue;
                    const uint64_t key = (uint64_t(uint32_t(postings[a].file)) << 32) | uint32_t(postings[b].file);
                    votes[key].push_back(offset);
                }
        }
        i = j;
    }

    std::vector<std::pair<int, int>> matches;
    for (auto &[key, offsets] : votes) {
        if (int(offsets.size()) < o.minVotes)
            continue;
        const int fa = int(key >> 32), fb = int(key & 0xffffffffu);
        const SoundEntry &ea = entries[size_t(fa)], &eb = entries[size_t(fb)];
        if (!lengthsAgree(ea.seconds, eb.seconds, o))
            continue;
        // The offset most votes agree on (give or take one item).
        std::sort(offsets.begin(), offsets.end());
        int best = offsets.front(), bestCount = 0;
        // Slides a window over offsets at most 2 apart. For example, {4, 5, 5, 6, 30} gives a
        // window of four over 4..6, and best = 5, the window's middle.
        for (size_t k = 0, lo = 0; k < offsets.size(); ++k) {
            while (offsets[k] - offsets[lo] > 2)
                ++lo;
            if (int(k - lo + 1) > bestCount) {
                bestCount = int(k - lo + 1);
                best = offsets[(lo + k) / 2];
            }
        }
        if (bestCount < o.minVotes)
            continue;
        double ber = 1.0;
        for (int d = -1; d <= 1; ++d)
            ber = std::min(ber, bitErrorRate(*ea.items, *eb.items, best + d, o.minOverlap));
        if (ber <= o.maxBitError)
            matches.emplace_back(std::min(fa, fb), std::max(fa, fb));
    }
    // The pairs come out of an unordered map, so the sort gives the same order on every run.
    std::sort(matches.begin(), matches.end());
    return matches;
}

} // namespace vireo::duplicates

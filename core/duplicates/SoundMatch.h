#pragma once
// Which fingerprints are of the same recording, without comparing every
// pair: a fixed share of the item values (chosen by value, so both copies
// choose the same) goes into an index; files that share several of them at
// one time offset are candidates, and a candidate pair is a match when its
// items at that offset differ in few bits and its lengths agree. The cost
// grows about linearly with the number of files.
#include <atomic>
#include <cstdint>
#include <utility>
#include <vector>

namespace vireo::duplicates {

struct SoundEntry {
    const std::vector<uint32_t> *items = nullptr;
    double seconds = 0; // the whole file's length
};

struct SoundOptions {
    double maxBitError = 0.15; // share of differing bits at the best offset
    int minOverlap = 40;       // items compared at least (about 5 s)
    int minVotes = 3;          // indexed values shared at one offset
    int maxOffset = 120;       // items either way (about 15 s)
    int maxPosting = 48;       // a value more files share than this says nothing
    double lengthSeconds = 5;  // lengths may differ by this much...
    double lengthShare = 0.03; // ...or by this share of the longer, whichever is more
};

// The share of differing bits between a and b shifted by offset (b's item
// offset + k against a's item k), over the items both have; 1 when fewer
// than minOverlap overlap.
double bitErrorRate(const std::vector<uint32_t> &a, const std::vector<uint32_t> &b, int offset, int minOverlap,
                    int *overlap = nullptr);

// The pairs (i < j) of entries that match; stops early (with what it has)
// once *cancel is set.
std::vector<std::pair<int, int>> matchSounds(const std::vector<SoundEntry> &entries, const SoundOptions &options = {},
                                             const std::atomic<bool> *cancel = nullptr);

} // namespace vireo::duplicates

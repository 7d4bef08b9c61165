#pragma once
// An acoustic fingerprint of the start of a file: a run of 32-bit items, one
// for each short stretch of sound, whose bits change little when the same
// recording is encoded again. The program's maker decodes with libmpg123 and
// fingerprints with Chromaprint (backends/fingerprint); the search only sees
// this interface. make() is called from several threads at once.
#include "core/platform/Result.h"

#include <QString>

#include <atomic>
#include <cstdint>
#include <vector>

namespace vireo::duplicates {

struct Fingerprint {
    std::vector<uint32_t> items;
    double seconds = 0; // audio fingerprinted
};

class FingerprintMaker {
public:
    virtual ~FingerprintMaker() = default;
    // Decodes at most maxSeconds from the start of the file and fingerprints
    // them; fails when the file holds no decodable audio, or once *cancel is set.
    virtual ResultOf<Fingerprint> make(const QString &path, double maxSeconds,
                                       const std::atomic<bool> *cancel) const = 0;
    // The stretch of sound between two items, in seconds.
    virtual double itemSeconds() const = 0;
};

} // namespace vireo::duplicates

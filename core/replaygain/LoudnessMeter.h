#pragma once
// Measures a file's loudness by EBU R128: the program's implementation
// decodes with libmpg123 and meters with libebur128 (backends/loudness); the
// analysis only sees this interface. measure() is called from several
// threads at once.
#include "core/platform/Result.h"

#include <QString>

#include <atomic>
#include <memory>
#include <vector>

namespace vireo::replaygain {

struct Loudness {
    double lufs = 0;    // integrated loudness; -infinity when nothing is above the gate
    double peak = 0;    // largest sample magnitude, 1.0 = full scale
    double seconds = 0; // audio measured
    // The meter's own record of the file, kept only when asked for, to
    // measure an album as one programme.
    std::shared_ptr<void> state;
};

class LoudnessMeter {
public:
    virtual ~LoudnessMeter() = default;
    // Decodes and measures the file; stops early (failing) once *cancel is set.
    virtual ResultOf<Loudness> measure(const QString &path, bool keepState,
                                       const std::atomic<bool> *cancel) const = 0;
    // The integrated loudness of tracks measured with keepState, taken
    // together as one programme.
    virtual double combinedLufs(const std::vector<const Loudness *> &tracks) const = 0;
};

} // namespace vireo::replaygain

#pragma once
// The ReplayGain analysis's loudness meter: libmpg123 decodes the file to
// float samples (the encoder's delay and padding that the LAME header states
// left out), libebur128 measures the integrated loudness and the sample peak.
// Mono is counted as dual mono, so it measures as loud as it sounds on two
// speakers. Safe to use from several threads at once.
#include "core/replaygain/LoudnessMeter.h"

namespace vireo {

class Mpg123LoudnessMeter : public replaygain::LoudnessMeter {
public:
    Mpg123LoudnessMeter();
    ResultOf<replaygain::Loudness> measure(const QString &path, bool keepState,
                                           const std::atomic<bool> *cancel) const override;
    double combinedLufs(const std::vector<const replaygain::Loudness *> &tracks) const override;
};

} // namespace vireo

#pragma once
// The duplicate search's fingerprints: libmpg123 decodes the start of the
// file to 16-bit mono (the two channels mixed, the encoder's delay and
// padding left out, as the ReplayGain meter decodes), and Chromaprint makes
// its fingerprint. Safe to use from several threads at once.
#include "core/duplicates/FingerprintMaker.h"

namespace vireo {

class ChromaprintMaker : public duplicates::FingerprintMaker {
public:
    ChromaprintMaker();
    ResultOf<duplicates::Fingerprint> make(const QString &path, double maxSeconds,
                                           const std::atomic<bool> *cancel) const override;
    double itemSeconds() const override;
};

} // namespace vireo

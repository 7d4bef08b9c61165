#pragma once
// How the built-in players level tracks: off, by the track's ReplayGain or
// by its album's, with a pre-amp in dB on top. The gain never lifts a track
// past full scale: the stored peak limits it. Kept in the settings file as
// ReplayGainMode ("off", "track", "album") and ReplayGainPreamp (dB) in
// [MP3Param]; a value edited by hand that makes no sense reads as the default.
#include "core/platform/Result.h"
#include "core/replaygain/ReplayGainValues.h"

#include <QString>

namespace vireo {

enum class ReplayGainMode { Off = 0, Track = 1, Album = 2 };

struct ReplayGainPlayback {
    ReplayGainMode mode = ReplayGainMode::Off;
    double preampDb = 0.0;
    bool operator==(const ReplayGainPlayback &) const = default;
};

// The pre-amp is kept within these bounds.
constexpr double kMinPreampDb = -15.0;
constexpr double kMaxPreampDb = 15.0;

QString replayGainModeName(ReplayGainMode mode); // "off", "track", "album"
// The mode of such a name (any case); false for anything else.
bool parseReplayGainMode(QStringView text, ReplayGainMode *mode);
// A pre-amp in dB ("3", "-2.5", "+6 dB"); false when it is not a number
// within the bounds.
bool parsePreampDb(QStringView text, double *db);

// The gain in dB a file with these tags plays at: the mode's gain (the
// other one when the file lacks it) plus the pre-amp, lowered so that the
// peak stays at full scale. A file without ReplayGain plays unchanged.
double playbackGainDb(const replaygain::ReplayGainValues &values, const ReplayGainPlayback &setting);

// The setting of the program's settings file.
ReplayGainPlayback loadReplayGainPlayback();
Result saveReplayGainPlayback(const ReplayGainPlayback &value);
// The same over a given settings file (tests).
ReplayGainPlayback loadReplayGainPlayback(const QString &iniPath);
Result saveReplayGainPlayback(const QString &iniPath, const ReplayGainPlayback &value);

} // namespace vireo

/*
 * Converts the ReplayGain setting to and from its settings-file text, and turns a file's stored
 * gains and peaks into the gain it plays at. Loading parses each key on its own and keeps the
 * default for a key that fails, so a bad mode does not reset the pre-amp.
 */
#include "core/playback/ReplayGainMode.h"

#include "core/platform/Paths.h"
#include "core/settings/ProfileFile.h"

#include <algorithm>
#include <cmath>

namespace vireo {

namespace {
constexpr QStringView kSection = u"MP3Param";
constexpr QStringView kModeKey = u"ReplayGainMode";
constexpr QStringView kPreampKey = u"ReplayGainPreamp";
} // namespace

QString replayGainModeName(ReplayGainMode mode)
{
    switch (mode) {
    case ReplayGainMode::Track: return QStringLiteral("track");
    case ReplayGainMode::Album: return QStringLiteral("album");
    case ReplayGainMode::Off: break;
    }
    return QStringLiteral("off");
}

bool parseReplayGainMode(QStringView text, ReplayGainMode *mode)
{
    // Trimmed and lower-cased, so " Album " matches; the names come from replayGainModeName, which
    // keeps the two in step.
    const QString t = text.trimmed().toString().toLower();
    for (ReplayGainMode m : {ReplayGainMode::Off, ReplayGainMode::Track, ReplayGainMode::Album}) {
        if (t == replayGainModeName(m)) {
            *mode = m;
            return true;
        }
    }
    return false;
}

bool parsePreampDb(QStringView text, double *db)
{
    // " +6 dB " is trimmed, then loses its unit (in any case) and the space before it, leaving
    // "+6"; NaN, infinities and values past ±15 are refused.
    QString t = text.trimmed().toString();
    if (t.endsWith(QLatin1String("db"), Qt::CaseInsensitive))
        t.chop(2);
    t = t.trimmed();
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok || !std::isfinite(v) || v < kMinPreampDb || v > kMaxPreampDb)
        return false;
    *db = v;
    return true;
}

double playbackGainDb(const replaygain::ReplayGainValues &values, const ReplayGainPlayback &setting)
{
    if (setting.mode == ReplayGainMode::Off)
        return 0.0;
    const bool album = setting.mode == ReplayGainMode::Album;
    std::optional<double> gain = album ? values.albumGain : values.trackGain;
    std::optional<double> peak = album ? values.albumPeak : values.trackPeak;
    // The other mode's gain and peak are taken together, so a track gain is never limited by the
    // album peak.
    if (!gain) {
        gain = album ? values.trackGain : values.albumGain;
        peak = album ? values.trackPeak : values.albumPeak;
    }
    if (!gain)
        return 0.0;
    double db = *gain + setting.preampDb;
    // Peak limit: with gain +8, pre-amp +3 and peak 0.5, the sum of 11 is cut to -20·log10(0.5) ≈
    // 6.02 dB; with gain -6.5 the sum of -3.5 stays. A peak of zero, or none at all, leaves the
    // sum as it is.
    if (peak && *peak > 0.0)
        db = std::min(db, -20.0 * std::log10(*peak));
    return db;
}

ReplayGainPlayback loadReplayGainPlayback(const QString &iniPath)
{
    ReplayGainPlayback v;
    ReplayGainMode mode;
    if (parseReplayGainMode(readProfileString(iniPath, kSection, kModeKey, QString()), &mode))
        v.mode = mode;
    double db;
    if (parsePreampDb(readProfileString(iniPath, kSection, kPreampKey, QString()), &db))
        v.preampDb = db;
    return v;
}

Result saveReplayGainPlayback(const QString &iniPath, const ReplayGainPlayback &value)
{
    Result r = writeProfileString(iniPath, kSection, kModeKey, replayGainModeName(value.mode));
    if (!r)
        return r;
    // Stored with one decimal, so -2.5 becomes "-2.5"; a failed mode write returns before the
    // pre-amp is written.
    return writeProfileString(iniPath, kSection, kPreampKey, QString::number(value.preampDb, 'f', 1));
}

ReplayGainPlayback loadReplayGainPlayback() { return loadReplayGainPlayback(programPath(u".ini")); }

Result saveReplayGainPlayback(const ReplayGainPlayback &value)
{
    return saveReplayGainPlayback(programPath(u".ini"), value);
}

} // namespace vireo

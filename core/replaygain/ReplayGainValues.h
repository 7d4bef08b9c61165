#pragma once
// ReplayGain as other players read it from an MP3 file: four TXXX frames,
// REPLAYGAIN_TRACK_GAIN / _PEAK and REPLAYGAIN_ALBUM_GAIN / _PEAK. Gains are
// in dB relative to a loudness of -18 LUFS ("-3.21 dB", two decimals), peaks
// the largest sample as a fraction of full scale ("0.988312").
#include "core/platform/Result.h"

#include <QList>
#include <QMap>
#include <QString>

#include <optional>

namespace vireo {
struct Id3v2Frame;
}

namespace vireo::replaygain {

constexpr double kReferenceLufs = -18.0;

inline const QString kTrackGain = QStringLiteral("REPLAYGAIN_TRACK_GAIN");
inline const QString kTrackPeak = QStringLiteral("REPLAYGAIN_TRACK_PEAK");
inline const QString kAlbumGain = QStringLiteral("REPLAYGAIN_ALBUM_GAIN");
inline const QString kAlbumPeak = QStringLiteral("REPLAYGAIN_ALBUM_PEAK");

struct ReplayGainValues {
    std::optional<double> trackGain, trackPeak, albumGain, albumPeak;
    bool hasTrack() const { return trackGain.has_value(); }
    bool hasAlbum() const { return albumGain.has_value(); }
};

// The gain that brings a measured loudness to the reference.
double gainForLoudness(double lufs);

QString formatGain(double db);   // "-3.21 dB", "2.00 dB"
QString formatPeak(double peak); // six decimals
// Reads what other programs write as well: "+2.5 dB", "-3.21dB", "-3,21 dB",
// "-3.21". Nothing for text that is no finite number.
std::optional<double> parseGain(QStringView text);
std::optional<double> parsePeak(QStringView text);

// The values found in a tag's TXXX frames (descriptions compared without
// regard to case, as players do); frames of unreadable form are passed over.
ReplayGainValues valuesFromFrames(const QList<Id3v2Frame> &frames);
// Reads the file's ID3v2 tag; an empty set for a file without one.
ResultOf<ReplayGainValues> readReplayGain(const QString &path);

// The TXXX frames to write, by description: the track's two always, the
// album's two when the values have them.
QMap<QString, QString> frameTexts(const ReplayGainValues &values);

} // namespace vireo::replaygain

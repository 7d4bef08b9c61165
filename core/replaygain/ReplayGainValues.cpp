/*
 * Converts ReplayGain values between numbers and the text other players put in TXXX frames.
 * Parsing accepts unit, sign, comma and spacing variants, and formatting gives fixed decimals.
 * valuesFromFrames picks the four descriptions out of a tag's TXXX frames, and readReplayGain
 * loads a file's ID3v2 tag and passes its other frames through it. frameTexts turns a value set
 * back into description-to-text pairs for the write.
 */
#include "core/replaygain/ReplayGainValues.h"

#include "core/formats/ID3v2.h"
#include "core/formats/Id3v2Text.h"

#include <cmath>

namespace vireo::replaygain {

// A positive result raises a quiet track, a negative one lowers a loud one: a track measured at
// -14.79 LUFS gets -18 - (-14.79) = -3.21 dB.
double gainForLoudness(double lufs) { return kReferenceLufs - lufs; }

QString formatGain(double db)
{
    // No "-0.00": a gain that rounds to nothing is written as such.
    const double rounded = std::round(db * 100.0) / 100.0;
    // Rounding to hundredths comes before the zero test: -0.004 rounds to -0.0, which compares
    // equal to 0.0, so "0.00 dB" is written.
    return QString::number(rounded == 0.0 ? 0.0 : rounded, 'f', 2) + QStringLiteral(" dB");
}

// A negative peak is written as 0.000000.
QString formatPeak(double peak) { return QString::number(std::max(peak, 0.0), 'f', 6); }

namespace {

std::optional<double> parseNumber(QStringView text)
{
    QString t = text.trimmed().toString();
    // The unit is dropped before the number is trimmed, so "-3.21 dB" becomes "-3.21" and
    // "-3,21dB" becomes "-3.21"; a leading '+' is removed, so "+2.5 dB" reads as 2.5.
    if (t.endsWith(QLatin1String("db"), Qt::CaseInsensitive))
        t.chop(2);
    t = t.trimmed().replace(u',', u'.');
    if (t.startsWith(u'+'))
        t.remove(0, 1);
    bool ok = false;
    const double v = t.toDouble(&ok);
    // Text that is not a number, and an infinite or NaN value, give nothing rather than a value.
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

} // namespace

std::optional<double> parseGain(QStringView text) { return parseNumber(text); }

std::optional<double> parsePeak(QStringView text)
{
    std::optional<double> v = parseNumber(text);
    // A negative peak is rejected as a whole, not clamped to zero.
    if (v && *v < 0)
        return std::nullopt;
    return v;
}

ReplayGainValues valuesFromFrames(const QList<Id3v2Frame> &frames)
{
    ReplayGainValues v;
    for (const Id3v2Frame &f : frames) {
        // A compressed or encrypted body is not plain text.
        if (f.id != "TXXX" || f.body.size() < 2 || (f.formatFlags & (V23Compressed | V23Encrypted)))
            continue;
        const uint8_t encoding = uint8_t(f.body[0]);
        // Only encoding bytes 0 to 3 are passed on to the text decoder; a frame with any other
        // byte is passed over.
        if (encoding > 3)
            continue;
        // The text after the encoding byte is split into at most two strings, the description and
        // the value. A frame with only a description carries no value and is passed over.
        const QStringList parts = decodeId3v2Strings(QByteArrayView(f.body).sliced(1), encoding, 2);
        if (parts.size() < 2)
            continue;
        const QString description = trimControl(parts[0]);
        const QString value = trimControl(parts[1]);
        // When a description repeats, the last frame's value wins. An unparsable value leaves that
        // field empty, even if an earlier frame had set it.
        if (description.compare(kTrackGain, Qt::CaseInsensitive) == 0)
            v.trackGain = parseGain(value);
        else if (description.compare(kTrackPeak, Qt::CaseInsensitive) == 0)
            v.trackPeak = parsePeak(value);
        else if (description.compare(kAlbumGain, Qt::CaseInsensitive) == 0)
            v.albumGain = parseGain(value);
        else if (description.compare(kAlbumPeak, Qt::CaseInsensitive) == 0)
            v.albumPeak = parsePeak(value);
    }
    return v;
}

ResultOf<ReplayGainValues> readReplayGain(const QString &path)
{
    TID3v2 tag;
    Result r = tag.LoadTag(path);
    if (!r)
        return r;
    // A tag that cannot be loaded gives the load's error instead of values. inputsForTracks counts
    // that the same as having no ReplayGain.
    return valuesFromFrames(tag.otherFrames());
}

QMap<QString, QString> frameTexts(const ReplayGainValues &values)
{
    QMap<QString, QString> texts;
    // Each value that is present gives one entry; a value that is absent adds nothing.
    if (values.trackGain)
        texts.insert(kTrackGain, formatGain(*values.trackGain));
    if (values.trackPeak)
        texts.insert(kTrackPeak, formatPeak(*values.trackPeak));
    if (values.albumGain)
        texts.insert(kAlbumGain, formatGain(*values.albumGain));
    if (values.albumPeak)
        texts.insert(kAlbumPeak, formatPeak(*values.albumPeak));
    return texts;
}

} // namespace vireo::replaygain

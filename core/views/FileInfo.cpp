/*
 * Turns one file's MPEG analysis and tags into the texts of the file information page. Small
 * formatters build the stream box texts from a TMPEGaudio; id3v1Rows and id3v2Rows pair each tag
 * value with its row name and, for non-ASCII text, the name of its reading. readFileInfo stats the
 * file, analyses it with tags kept, takes the ID3v2 picture and sets the status that tells which
 * parts of the report are filled.
 */
#include "core/views/FileInfo.h"

#include "core/formats/GenreTable.h"
#include "core/formats/MPEGaudio.h"
#include "core/platform/FileAccess.h"
#include "core/views/FileInfoTexts.h"

#include <algorithm>
#include <cmath>

namespace vireo::views {

QString fileSizeText(int64_t bytes)
{
    // Negative sizes show as 0.0 MB; 4404019 bytes is 4404019 / 1048576 = 4.2 MB.
    return QString::number(double(std::max<int64_t>(bytes, 0)) / 1024.0 / 1024.0, 'f', 1)
        + QStringLiteral(" MB");
}

QString sampleRateText(int hertz)
{
    // 44100 Hz gives 44.1 KHz, 8000 Hz gives 8.0 KHz.
    return QString::number(hertz / 1000.0, 'f', 1) + QStringLiteral(" KHz");
}

QString durationText(double seconds)
{
    // Round the whole duration first, then split: 119.7 s is 2分0秒, never 1分60秒.
    int64_t total = 0;
    if (std::isfinite(seconds) && seconds > 0)
        total = seconds >= 1e12 ? int64_t(1e12) : std::llround(seconds);
    return QString::number(total / 60) + u'分' + QString::number(total % 60) + u'秒';
}

QString bitRateText(bool vbr, int kbitPerSecond)
{
    return (vbr ? QStringLiteral("VBR ") : QStringLiteral("CBR ")) + QString::number(kbitPerSecond)
        + QStringLiteral(" kbit/s");
}

QString yesNoText(bool yes) { return yes ? QStringLiteral("Yes") : QStringLiteral("No"); }

StreamTexts streamTexts(const TMPEGaudio &a)
{
    StreamTexts t;
    t[FileSizeBox] = fileSizeText(a.FileLength);
    t[MPEGTypeBox] = a.VersionText() + u' ' + a.LayerText();
    t[BitRateBox] = bitRateText(a.VBR.Found, a.BitRate());
    t[DurationBox] = durationText(a.Duration());
    t[SampleRateBox] = sampleRateText(a.SampleRate());
    t[ChannelModeBox] = a.ChannelModeText();
    t[TotalFramesBox] = QString::number(a.FrameCount());
    t[CRCProtectionBox] = yesNoText(a.Frame.Protected);
    t[EmphasisBox] = a.EmphasisText();
    t[EncoderBox] = a.EncoderText();
    t[CopyrightBox] = yesNoText(a.Frame.CopyrightFlag);
    t[OriginalBox] = yesNoText(a.Frame.OriginalFlag);
    return t;
}

namespace {
// A track number of 0 means none and leaves the cell empty.
QString numberOrEmpty(int n) { return n == 0 ? QString() : QString::number(n); }

// A text and how it was read: the reading is named only beyond ASCII.
struct Read {
    QString text;
    TextReading reading = TextReading::Unknown;
};

QString readingShown(const Read &r)
{
    // An ASCII or unknown reading is never named, even for text with characters beyond ASCII.
    if (r.reading == TextReading::Ascii || r.reading == TextReading::Unknown)
        return QString();
    for (QChar c : r.text)
        if (c.unicode() >= 0x80)
            return readingName(r.reading);
    return QString();
}

std::vector<GridRow> rows(const QList<Read> &values)
{
    std::vector<GridRow> out;
    out.reserve(values.size());
    // Row names are taken by index, so values may hold at most the twelve entries of kTagRowNames.
    for (qsizetype i = 0; i < values.size(); ++i)
        out.push_back({kTagRowNames[i], values[i].text, readingShown(values[i])});
    return out;
}

template <int N> Read readOf(const FixedText<N> &f) { return {f.text(), f.reading()}; }
Read readOf(const TID3v2Record &v2, V2Text f) { return {v2.text(f), v2.reading(f)}; }
} // namespace

std::vector<GridRow> id3v1Rows(const TID3v1Record &v1)
{
    return rows({readOf(v1.Title), readOf(v1.Artist), readOf(v1.Album), {numberOrEmpty(v1.Track)}, readOf(v1.Year),
                 {v1.Genre <= 147 ? GenreName(v1.Genre) : QString()}, readOf(v1.Comment)});
}

std::vector<GridRow> id3v2Rows(const TID3v2Record &v2)
{
    return rows({readOf(v2, V2Text::Title), readOf(v2, V2Text::Artist), readOf(v2, V2Text::Album),
                 {numberOrEmpty(v2.TrackNumber)}, readOf(v2, V2Text::Year), readOf(v2, V2Text::Genre),
                 readOf(v2, V2Text::Comment), readOf(v2, V2Text::EncodedBy), readOf(v2, V2Text::Copyright),
                 readOf(v2, V2Text::OriginalArtist), readOf(v2, V2Text::Url), readOf(v2, V2Text::Composer)});
}

FileInfoReport readFileInfo(const QString &path)
{
    FileInfoReport r;
    const FileStat st = path.isEmpty() ? FileStat{} : statFile(path);
    // A missing file or a directory returns the default status, Missing, without analysis.
    if (!st.exists || st.isDir)
        return r;
    TMPEGaudio audio;
    // The picture belongs to the file whether or not a stream is found in it.
    audio.keepTags = true;
    if (const Result analysed = audio.Analyse(path); !analysed) {
        // A failed analysis reports its message and returns before the picture is taken.
        r.status = FileInfoReport::Unreadable;
        r.error = analysed.message();
        return r;
    }
    const TagPicInfo &pic = audio.ID3v2.Picture();
    // Taken before the validity check, so a NoStream report still carries the picture.
    r.Picture = pic.ImageData;
    r.pictureMime = pic.MimeType;
    if (!audio.IsValid()) {
        r.status = FileInfoReport::NoStream;
        return r;
    }
    r.status = FileInfoReport::Valid;
    // The stream texts are filled only for a valid stream.
    r.texts = streamTexts(audio);
    return r;
}

} // namespace vireo::views

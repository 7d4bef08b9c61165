// vireo-cli info: the tags and the audio stream of each file, as one JSON
// object a line (--json) or as a readable block, with how each text was read
// (ASCII, Latin-1, the tag code page, UTF-8 or UTF-16). Files that cannot be
// read are reported in their own object and make the exit status non-zero.
#include "cli/FileArguments.h"
#include "cli/Sha256.h"
#include "cli/commands.h"

#include "core/formats/MPEGaudio.h"
#include "core/platform/CodePage.h"
#include "core/platform/FileAccess.h"
#include "core/platform/TextEvidence.h"

#include <QFile>

#include <charconv>
#include <cstdio>
#include <string>

using namespace vireo;

namespace {

void appendJsonString(std::string &out, const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    out += '"';
    for (char ch : utf8) {
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (c < 0x20) {
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\u%04x", c);
                out += buf;
            } else {
                out += ch;
            }
        }
    }
    out += '"';
}

// Writes one object: key/value pairs separated by ", ".
class JsonObject {
public:
    // The constructor writes "{" and only close writes "}", since the destructor writes nothing.
    // Every object must therefore be closed explicitly, inner ones before outer ones.
    explicit JsonObject(std::string &out) : m_out(out) { m_out += '{'; }
    void close() { m_out += '}'; }
    void key(const char *k)
    {
        // m_count is the number of keys written so far, so only the first key goes without a
        // separator. key("a") then key("b") gives {"a": …, "b": …
        if (m_count++)
            m_out += ", ";
        m_out += '"';
        m_out += k;
        m_out += "\": ";
    }
    void str(const char *k, const QString &v) { key(k); appendJsonString(m_out, v); }
    void integer(const char *k, int64_t v) { key(k); m_out += std::to_string(v); }
    void boolean(const char *k, bool v) { key(k); m_out += v ? "true" : "false"; }
    // to_chars writes the shortest text that reads back as the same double. When it has no point,
    // exponent or 'n', ".0" is appended, so 3 becomes 3.0 and still reads as a real, while 1e+20
    // is kept as it is.
    void real(const char *k, double v)
    {
        key(k);
        char buf[32];
        const auto r = std::to_chars(buf, buf + sizeof buf, v);
        std::string s(buf, r.ptr);
        if (s.find_first_of(".eEn") == std::string::npos)
            s += ".0";
        m_out += s;
    }
    // After key(), a nested JsonObject built on this same string writes its value in place.
    std::string &raw() { return m_out; }

private:
    // A reference to the caller's string, so every JsonObject must end before that string does.
    std::string &m_out;
    int m_count = 0;
};

// An ID3v1 text as the program reads it: by what its bytes are.
// A text that fills its field may end in half a character.
QString v1Text(const QByteArray &bytes) { return readByEvidence(bytes, bytes.size() >= 28).text; }
// v1Text and v1Reading each run readByEvidence on their own, so a text is examined once for its
// value and once for its reading.
TextReading v1Reading(const QByteArray &bytes) { return readByEvidence(bytes, bytes.size() >= 28).reading; }

// The reading after a text in the readable block, for texts beyond ASCII,
// by the name the JSON object gives it ("latin1", "cp932", "utf8", "utf16").
QString withReading(const QString &text, TextReading reading)
{
    // Empty text, or text whose reading is ASCII or unknown, comes back unchanged.
    if (reading == TextReading::Ascii || reading == TextReading::Unknown || text.isEmpty())
        return text;
    bool ascii = true;
    for (QChar c : text)
        ascii = ascii && c.unicode() < 0x80;
    // A Latin-1 "Café" becomes "Café  (latin1)". Text that is all ASCII gets no suffix even when
    // it was read as UTF-8.
    return ascii ? text : text + QStringLiteral("  (") + readingKey(reading) + u')';
}

// A single report is reused for every file. An empty error means that audio holds the analysis of
// path.
struct FileReport {
    QString path;
    QString error;
    TMPEGaudio audio;
};

// The cause of a failed analysis without the path the message starts with
// (the report names the file on its own).
QString fileError(const QString &path, const Result &analysed)
{
    // For path "a.mp3" and message "a.mp3: truncated" this gives "truncated". A message equal to
    // the prefix alone is kept whole, and an empty message becomes "cannot read the file".
    const QString prefix = path + QStringLiteral(": ");
    const QString &message = analysed.message();
    if (message.startsWith(prefix) && message.size() > prefix.size())
        return message.mid(prefix.size());
    return message.isEmpty() ? QStringLiteral("cannot read the file") : message;
}

void writeJson(std::string &out, const FileReport &r)
{
    JsonObject o(out);
    o.str("path", r.path);
    // A failed file gets an object with only path and error.
    if (!r.error.isEmpty()) {
        o.str("error", r.error);
        o.close();
        return;
    }
    const TID3v1 &v1 = r.audio.ID3v1;
    // The key is written first, then a nested object writes its braces and pairs straight after it
    // in the same buffer.
    o.key("v1");
    {
        JsonObject j(o.raw());
        j.boolean("present", v1.Present());
        j.integer("revision", v1.Revision());
        j.str("title", v1Text(v1.Title()));
        j.str("artist", v1Text(v1.Artist()));
        j.str("album", v1Text(v1.Album()));
        j.str("year", v1Text(v1.Year()));
        j.str("comment", v1Text(v1.Comment()));
        j.integer("track", v1.Track());
        j.integer("genre", v1.Genre());
        // How each text was read, by what its bytes are.
        j.key("reading");
        // k is opened inside j and must be closed before j.close, or the braces would not nest.
        JsonObject k(j.raw());
        k.str("title", readingKey(v1Reading(v1.Title())));
        k.str("artist", readingKey(v1Reading(v1.Artist())));
        k.str("album", readingKey(v1Reading(v1.Album())));
        k.str("year", readingKey(v1Reading(v1.Year())));
        k.str("comment", readingKey(v1Reading(v1.Comment())));
        k.close();
        j.close();
    }
    const TID3v2 &v2 = r.audio.ID3v2;
    o.key("v2");
    {
        JsonObject j(o.raw());
        j.boolean("present", v2.Present());
        j.integer("version", v2.MajorVersion());
        j.str("title", v2.Title());
        j.str("artist", v2.Artist());
        j.str("album", v2.Album());
        j.integer("track", v2.TrackNumber());
        j.str("track_text", v2.TrackText());
        j.str("year", v2.Year());
        j.str("genre", v2.Genre());
        j.str("comment", v2.Comment());
        j.str("composer", v2.Composer());
        j.str("encoded_by", v2.EncodedBy());
        j.str("copyright", v2.Copyright());
        j.str("original_artist", v2.OriginalArtist());
        j.str("url", v2.Url());
        j.str("album_artist", v2.albumArtist());
        j.str("disc", v2.disc());
        j.integer("encoding", v2.TextEncoding());
        // How the text of each field was read from its frame ("unknown":
        // the tag has no such frame).
        j.key("reading");
        {
            JsonObject k(j.raw());
            const std::pair<const char *, Id3v2Slot> fields[] = {{"title", SlotTitle},
                                                                 {"artist", SlotArtist},
                                                                 {"album", SlotAlbum},
                                                                 {"track", SlotTrack},
                                                                 {"year", SlotYear},
                                                                 {"genre", SlotGenre},
                                                                 {"comment", SlotComment},
                                                                 {"composer", SlotComposer},
                                                                 {"encoded_by", SlotEncodedBy},
                                                                 {"copyright", SlotCopyright},
                                                                 {"original_artist", SlotOriginalArtist},
                                                                 {"url", SlotUrl},
                                                                 {"album_artist", SlotAlbumArtist},
                                                                 {"disc", SlotDisc}};
            for (const auto &[name, slot] : fields)
                k.str(name, readingKey(v2.fieldReading(slot)));
            k.close();
        }
        j.key("picture");
        const TagPicInfo &pic = v2.Picture();
        // The picture is null when the tag has no MIME type. Otherwise it gives the byte count and
        // the SHA-256 of the image data, not the image itself.
        if (pic.MimeType.isEmpty()) {
            j.raw() += "null";
        } else {
            JsonObject p(j.raw());
            p.str("mime", pic.MimeType);
            p.integer("size", pic.ImageData.size());
            p.str("sha256", QString::fromLatin1(sha256Hex(pic.ImageData)));
            p.close();
        }
        j.close();
    }
    const TMPEGaudio &a = r.audio;
    o.key("mpeg");
    {
        JsonObject j(o.raw());
        j.boolean("valid", a.IsValid());
        j.str("version", a.VersionText());
        j.str("layer", a.LayerText());
        j.integer("bitrate", a.BitRate());
        j.boolean("vbr", a.VBR.Found);
        j.integer("sample_rate", a.SampleRate());
        j.str("mode", a.ChannelModeText());
        j.integer("frames", a.FrameCount());
        // The duration goes through real, so it always carries a point or exponent and full
        // precision.
        j.real("duration", a.Duration());
        j.str("encoder", a.EncoderText());
        j.close();
    }
    o.close();
}

// Every line starts with two spaces. Labels passed with two more spaces, such as "  title", are
// indented under their group.
void line(std::string &out, const char *label, const QString &value)
{
    out += "  ";
    out += label;
    out += ": ";
    out += value.toUtf8().toStdString();
    out += '\n';
}

// The readable block: the same names as the JSON object, one per line,
// indented under "v1", "v2" and "mpeg".
void writeText(std::string &out, const FileReport &r)
{
    out += r.path.toUtf8().toStdString();
    out += '\n';
    if (!r.error.isEmpty()) {
        line(out, "error", r.error);
        return;
    }
    const TID3v1 &v1 = r.audio.ID3v1;
    if (v1.Present()) {
        line(out, "v1", QStringLiteral("revision ") + QString::number(v1.Revision()));
        line(out, "  title", withReading(v1Text(v1.Title()), v1Reading(v1.Title())));
        line(out, "  artist", withReading(v1Text(v1.Artist()), v1Reading(v1.Artist())));
        line(out, "  album", withReading(v1Text(v1.Album()), v1Reading(v1.Album())));
        line(out, "  year", withReading(v1Text(v1.Year()), v1Reading(v1.Year())));
        line(out, "  comment", withReading(v1Text(v1.Comment()), v1Reading(v1.Comment())));
        line(out, "  track", QString::number(v1.Track()));
        line(out, "  genre", QString::number(v1.Genre()));
    } else {
        line(out, "v1", QStringLiteral("none"));
    }
    const TID3v2 &v2 = r.audio.ID3v2;
    if (v2.Present()) {
        line(out, "v2", QStringLiteral("version ") + QString::number(v2.MajorVersion()));
        const auto field = [&](const char *label, const QString &text, Id3v2Slot slot) {
            line(out, label, withReading(text, v2.fieldReading(slot)));
        };
        field("  title", v2.Title(), SlotTitle);
        field("  artist", v2.Artist(), SlotArtist);
        field("  album", v2.Album(), SlotAlbum);
        line(out, "  track", QString::number(v2.TrackNumber()));
        // track_text is printed only when it differs from the number, for example "3/12" against
        // 3.
        if (v2.TrackText() != QString::number(v2.TrackNumber()))
            line(out, "  track_text", v2.TrackText());
        line(out, "  year", v2.Year());
        field("  genre", v2.Genre(), SlotGenre);
        field("  comment", v2.Comment(), SlotComment);
        field("  composer", v2.Composer(), SlotComposer);
        field("  encoded_by", v2.EncodedBy(), SlotEncodedBy);
        field("  copyright", v2.Copyright(), SlotCopyright);
        field("  original_artist", v2.OriginalArtist(), SlotOriginalArtist);
        field("  url", v2.Url(), SlotUrl);
        field("  album_artist", v2.albumArtist(), SlotAlbumArtist);
        line(out, "  disc", v2.disc());
        line(out, "  encoding", QString::number(v2.TextEncoding()));
        const TagPicInfo &pic = v2.Picture();
        // A picture line appears only when the tag has a MIME type.
        if (!pic.MimeType.isEmpty())
            line(out, "  picture", pic.MimeType + QStringLiteral(", ") + QString::number(pic.ImageData.size()) + QStringLiteral(" bytes"));
    } else {
        line(out, "v2", QStringLiteral("none"));
    }
    const TMPEGaudio &a = r.audio;
    if (a.IsValid()) {
        line(out, "mpeg", a.VersionText() + QLatin1Char(' ') + a.LayerText());
        line(out, "  bitrate", QString::number(a.BitRate()) + QStringLiteral(" kbit/s"));
        line(out, "  vbr", a.VBR.Found ? QStringLiteral("true") : QStringLiteral("false"));
        line(out, "  sample_rate", QString::number(a.SampleRate()) + QStringLiteral(" Hz"));
        line(out, "  mode", a.ChannelModeText());
        line(out, "  frames", QString::number(a.FrameCount()));
        // The duration is rounded here to three decimals, unlike the full precision of the JSON.
        line(out, "  duration", QString::number(a.Duration(), 'f', 3) + QStringLiteral(" s"));
        line(out, "  encoder", a.EncoderText());
    } else {
        line(out, "mpeg", QStringLiteral("no valid MPEG audio"));
    }
}

} // namespace

int cmdInfo(const QStringList &args)
{
    bool json = false;
    QStringList files;
    bool onlyFiles = false;
    // Options may stand anywhere before "--". After it, every argument, "--json" included, is a
    // file name. An unknown option stops the run with status 2 before any file is read.
    for (const QString &a : args) {
        if (!onlyFiles && a == QLatin1String("--json"))
            json = true;
        else if (!onlyFiles && a == QLatin1String("--"))
            onlyFiles = true;
        else if (!onlyFiles && a.startsWith(QLatin1String("--"))) {
            std::fprintf(stderr, "vireo-cli info: unknown option %s\n", qPrintable(a));
            return 2;
        } else
            files.append(a);
    }
    if (files.isEmpty()) {
        std::fputs("usage: vireo-cli info [--json] FILE...\n", stderr);
        return 2;
    }
    // setvbuf needs its buffer to stay valid while stdout uses it, so the 64 KiB buffer is static
    // and outlives this call.
    static char buffer[1 << 16];
    std::setvbuf(stdout, buffer, _IOFBF, sizeof buffer);
    int failures = 0;
    std::string out;
    FileReport report;
    // keepTags is set once on the reused report. Only the path and error are reset for each file.
    report.audio.keepTags = true;
    for (const QString &path : files) {
        report.path = path;
        report.error.clear();
        // A bad argument counts as a failure, but its report is still written in turn with the
        // others.
        if (const QString problem = fileArgumentProblem(path); !problem.isEmpty()) {
            report.error = problem;
            ++failures;
        } else if (const Result analysed = report.audio.Analyse(path); !analysed) {
            // A file too short for an ID3v1 tag still has its other tag reported.
            if (analysed.code() == ErrorCode::BadData) {
                // BadData is not counted as a failure. The audio is reset and only the ID3v2 tag
                // is loaded, and LoadTag's own result is ignored.
                report.audio.Reset();
                (void)report.audio.ID3v2.LoadTag(path);
            } else {
                report.error = fileError(path, analysed);
                ++failures;
            }
        }
        // Each file's output is built alone and handed to stdout at once. JSON gives one object
        // per line, and text gives a block followed by a blank line.
        out.clear();
        if (json) {
            writeJson(out, report);
            out += '\n';
        } else {
            writeText(out, report);
            out += '\n';
        }
        std::fwrite(out.data(), 1, out.size(), stdout);
    }
    std::fflush(stdout);
    // Exits with 1 when any file had a problem, after every file has still been reported.
    return failures ? 1 : 0;
}

// optionsOf reads "[--json]" from this usage as an option without a value.
static const CommandRegistration reg{"info", cmdInfo, "info [--json] FILE..."};

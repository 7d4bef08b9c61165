// Reading an ID3v2.2, 2.3 or 2.4 tag into the fields of TID3v2.
#include "core/formats/ID3v2.h"

#include "core/formats/GenreTable.h"
#include "core/formats/Id3v2Header.h"
#include "core/formats/Id3v2Text.h"
#include "core/formats/MPEGaudioFrame.h"
#include "core/formats/Syncsafe.h"
#include "core/platform/FileAccess.h"
#include "core/platform/Wording.h"

#include <QRegularExpression>

#include <algorithm>

namespace vireo {

namespace {

// The URL after the description of a "WXXX" body: ISO-8859-1 by the
// standard; files whose URL follows the frame's UTF-16 or UTF-8 encoding
// are read that way.
QString decodeUrl(QByteArrayView bytes, uint8_t code, TextReading *reading)
{
    // UTF-16 is used only when the encoding is 1 or 2 and the URL starts with a byte-order mark in
    // either order. Without a mark, the bytes up to the first zero byte are tried as UTF-8.
    if ((code == 1 || code == 2) && bytes.size() >= 2
        && ((uchar(bytes[0]) == 0xFF && uchar(bytes[1]) == 0xFE) || (uchar(bytes[0]) == 0xFE && uchar(bytes[1]) == 0xFF))) {
        const qsizetype end = findId3v2Terminator(bytes, 0, code);
        *reading = TextReading::Utf16;
        return trimControl(decodeId3v2String(end < 0 ? bytes : bytes.first(end), code));
    }
    const qsizetype end = bytes.indexOf('\0');
    const QByteArrayView url = end < 0 ? bytes : bytes.first(end);
    const QString utf8 = QString::fromUtf8(url);
    // This check only chooses between the Ascii and Utf8 labels. It does not change the decoded
    // text.
    const bool ascii = std::all_of(url.begin(), url.end(), [](char c) { return uchar(c) < 0x80; });
    // Bytes that are not valid UTF-8 produce replacement characters, and then the URL is read as
    // Latin-1 instead. For example, "caf" followed by byte E9 reads as "café".
    if (utf8.contains(QChar::ReplacementCharacter)) {
        *reading = TextReading::Latin1;
        return trimControl(QString::fromLatin1(url));
    }
    *reading = ascii ? TextReading::Ascii : TextReading::Utf8;
    return trimControl(utf8);
}

struct DescribedText {
    QString description;
    QString text;
    TextReading reading = TextReading::Unknown;
};

// "COMM" (enc, language, description, text) or "WXXX" (enc, description, URL).
DescribedText decodeDescribed(QByteArrayView body, bool comment)
{
    DescribedText r;
    if (body.isEmpty())
        return r;
    const uint8_t code = uint8_t(body[0]);
    // A "COMM" body has a 3-byte language after the encoding byte, so its description starts at
    // byte 4. The description of "WXXX" starts at byte 1.
    const qsizetype start = comment ? 4 : 1;
    if (body.size() < start)
        return r;
    const int sepLength = id3v2TerminatorLength(code);
    const qsizetype sep = findId3v2Terminator(body, start, code);
    QByteArrayView rest;
    // When no terminator is found, the description stays empty. The text then starts at start plus
    // the terminator length minus one, clamped to the body.
    if (sep < 0) {
        rest = body.sliced(qMin(body.size(), start + sepLength - 1));
    } else {
        r.description = trimControl(decodeId3v2String(body.sliced(start, sep - start), code));
        rest = body.sliced(sep + sepLength);
    }
    if (!comment) {
        r.text = decodeUrl(rest, code, &r.reading);
        return r;
    }
    // The comment text is decoded as a text-frame body by putting the encoding byte in front of
    // it. Version 3 is passed, so the 2.3 rules apply whatever the tag's version is.
    QByteArray textBody(1, char(code));
    textBody += rest;
    r.text = decodeId3v2TextBody(textBody, 3, &r.reading);
    return r;
}

// One value of "TCON": "(17)" is the name of code 17, "(17)Rock" is Rock,
// "17" is the name of code 17; "(RX)" and "(CR)" are Remix and Cover;
// "((" starts a text that begins with "(".
QString genreValue(const QString &value)
{
    static const QRegularExpression plainCode(QStringLiteral("^\\d{1,3}$"));
    // A bare number of up to three digits becomes its genre name. An unknown code, where GenreName
    // gives an empty name, keeps the digits.
    if (plainCode.match(value).hasMatch()) {
        const QString name = GenreName(value.toInt());
        return name.isEmpty() ? value : name;
    }
    QString rest = value;
    QString firstName;
    static const QRegularExpression codeGroup(QStringLiteral("^\\((\\d{1,3}|RX|CR)\\)"));
    // Leading code groups are removed one by one, and the first name is remembered. For example,
    // "(17)(20)" leaves nothing, so the name of code 17 is returned, while "(17)Rock" returns
    // "Rock".
    for (;;) {
        const QRegularExpressionMatch m = codeGroup.match(rest);
        if (!m.hasMatch())
            break;
        const QString code = m.captured(1);
        const QString name = code == u"RX" ? QStringLiteral("Remix")
                           : code == u"CR" ? QStringLiteral("Cover")
                           : GenreName(code.toInt());
        if (firstName.isEmpty())
            firstName = name;
        rest = rest.mid(m.capturedLength(0));
    }
    // "((" escapes a literal parenthesis, so "((live)" becomes "(live)".
    if (rest.startsWith(u"(("))
        rest = rest.mid(1);
    if (!rest.isEmpty())
        return rest;
    return firstName.isEmpty() ? value : firstName;
}

uint16_t trackNumberOf(const QString &text)
{
    QStringView t(text);
    const qsizetype slash = t.indexOf(u'/');
    if (slash >= 0)
        t = t.first(slash);
    // Only spaces and tabs before the number are skipped.
    while (!t.isEmpty() && (t[0] == u' ' || t[0] == u'\t'))
        t = t.sliced(1);
    bool ok = false;
    const int n = t.toInt(&ok);
    // Zero, negative numbers and values above 65535 give 0. For example, "03/12" gives 3.
    return ok && n > 0 && n <= 0xFFFF ? uint16_t(n) : 0;
}

bool carriesEncoding(const QByteArray &id)
{
    // These are the frames whose first byte is a text-encoding code, in both the 2.2 and the
    // 2.3/2.4 identifiers. Every "T" frame is included, "TXXX" too.
    return id.startsWith('T') || id == "COMM" || id == "COM" || id == "WXXX" || id == "WXX"
        || id == "USLT" || id == "ULT";
}

} // namespace

// This class is a friend of TID3v2 and fills its private state directly.
class Id3v2TagReader {
public:
    static Result load(TID3v2 &tag, const ByteSource &file, bool repair = false);
};

namespace {

// Where the audio begins after a damaged tag: the first run of MPEG frames
// after the frames of the tag that can be read (their bodies may hold bytes
// that look like a frame header); -1 when there is none.
int64_t audioAfterDamagedTag(const ByteSource &file, const Id3v2Header &header)
{
    const QByteArray rest = file.readAt(Id3v2Header::Size, file.size() - Id3v2Header::Size);
    qsizetype from = 0;
    // The frames are walked first so that the search for audio starts after the frames that can be
    // read. This is not done for unsynchronised tags or tags of unknown version, where the search
    // starts right after the header.
    if (!header.unsynchronised() && header.knownVersion()) {
        Id3v2WalkReport walk;
        walkId3v2Frames(rest, header.majorVersion, header.hasExtendedHeader(), false, &walk);
        from = walk.end;
    }
    const int64_t at = mpeg::findFrameRun(rest, from);
    // The position is counted from the start of the file, so the header size is added back. The
    // result is -1 when no run of MPEG frames is found.
    return at < 0 ? -1 : at + Id3v2Header::Size;
}

} // namespace

Result Id3v2TagReader::load(TID3v2 &tag, const ByteSource &file, bool repair)
{
    // Every return below leaves the tag in this reset state plus whatever was set before that
    // return.
    tag.Reset();
    if (!file.isOpen())
        return Result::failure(ErrorCode::InvalidArgument, QStringLiteral("no file open"));
    QByteArray headerBytes;
    // Files shorter than the 10-byte header fail, with a message in Japanese or English as chosen
    // by say().
    if (!file.readExact(0, Id3v2Header::Size, headerBytes))
        return Result::failure(ErrorCode::BadData,
                               file.name()
                                   + say(QStringLiteral(": ファイルが 10 バイトより短いです"),
                                         QStringLiteral(": file is shorter than 10 bytes")));
    const std::optional<Id3v2Header> header = Id3v2Header::parse(headerBytes);
    // Having no ID3v2 header is not an error: the load succeeds with Present() false.
    if (!header)
        return Result::success();
    tag.m_present = true;
    const int version = header->majorVersion;
    tag.m_majorVersion = uint8_t(version);
    tag.m_revision = header->revision;
    tag.m_flags = header->flags;
    tag.m_tagSize = id3v2WholeTagLength(headerBytes, file.size());
    tag.m_statedSize = header->wholeLength();
    // A tag whose stated length runs past the end of the file is marked damaged.
    tag.m_damaged = tag.m_statedSize > file.size();
    if (tag.m_damaged && repair) {
        // Read as a tag that ends where the audio begins.
        tag.m_tagSize = audioAfterDamagedTag(file, *header);
        if (tag.m_tagSize < 0) {
            tag.m_tagSize = 0;
            tag.m_unreadable = true;
            tag.m_readProblems.append(QStringLiteral("no MPEG audio follows the damaged tag"));
            // When there is no audio to end the tag at, the tag is marked unreadable and no frames
            // are read.
            return Result::success();
        }
    }
    // A tag size of zero or less leaves Present() true but with no frames or fields.
    if (tag.m_tagSize <= 0)
        return Result::success();
    // A tag of unknown version or a compressed 2.2 tag is marked unreadable before any frame is
    // read.
    if (!header->knownVersion()) {
        tag.m_unreadable = true;
        tag.m_readProblems.append(QStringLiteral("ID3v2.%1 tag: unknown version").arg(version));
        return Result::success();
    }
    if (header->compressedV22()) {
        // 2.2 compression has no defined scheme
        tag.m_unreadable = true;
        tag.m_readProblems.append(QStringLiteral("compressed ID3v2.2 tag cannot be read"));
        return Result::success();
    }

    // A damaged tag is read up to its repaired end, minus the header. An intact tag is read for
    // the body size its header states.
    QByteArray area =
        file.readAt(Id3v2Header::Size, tag.m_damaged ? tag.m_tagSize - Id3v2Header::Size : int64_t(header->bodySize));
    const bool tagUnsync = header->unsynchronised();
    // Tag-wide unsynchronisation is undone here only for 2.2 and 2.3. For 2.4 the flag is passed
    // to the frame walker instead.
    if (tagUnsync && version < 4)
        area = removeUnsynchronisation(area);
    Id3v2WalkReport walk;
    tag.m_frames = walkId3v2Frames(area, version, header->hasExtendedHeader(), tagUnsync, &walk);
    tag.m_readProblems = std::move(walk.problems);
    tag.m_extendedLength = header->hasExtendedHeader() ? id3v2ExtendedHeaderLength(area, version) : 0;
    if (header->hasExtendedHeader()) {
        // 2.3: 6 bytes, or 10 with a CRC; 2.4: at least 6 bytes, one flag byte.
        const qsizetype n = tag.m_extendedLength;
        const uchar *p = reinterpret_cast<const uchar *>(area.constData());
        // In 2.3, the length (which includes its 4-byte size field) must be 10 or 14. In 2.4, the
        // syncsafe size must be at least 6 and fit in the area, with a flag-byte count of 1. A
        // failed check marks the tag unreadable but keeps the frames already walked.
        const bool sane = area.size() >= 6
            && (version == 3 ? (n == 10 || n == 14) : syncsafeValue(p) >= 6 && syncsafeValue(p) <= uint32_t(area.size()) && p[4] == 1);
        if (!sane) {
            tag.m_unreadable = true;
            tag.m_readProblems.append(QStringLiteral("the extended header is damaged"));
        }
    }
    qsizetype last = area.size();
    // Zero bytes at the end count as padding, and the non-zero bytes between the last frame and
    // that padding are kept. For example, with walk.end at 150 and bytes 150..159 non-zero
    // followed only by zeros, m_trailing is 10 bytes.
    while (last > walk.end && area[last - 1] == '\0')
        --last;
    if (last > walk.end)
        tag.m_trailing = area.sliced(walk.end, last - walk.end);
    tag.m_area = std::move(area);
    const QList<Id3v2RawFrame> &raw = tag.m_frames;

    std::array<QByteArray, SlotCount> slotIds;
    // The identifiers are built for the tag's version so that 2.2 frames match their three-letter
    // forms. slotOf gives 0 for frames that feed no field.
    for (int s = 1; s <= SlotCount; ++s)
        slotIds[s - 1] = id3v2SlotId(s, version);
    auto slotOf = [&](const QByteArray &id) {
        for (int s = 1; s <= SlotCount; ++s)
            if (slotIds[s - 1] == id)
                return s;
        return 0;
    };

    std::array<int, SlotCount> &source = tag.m_source;
    source.fill(-1);
    bool urlHasEmptyDescription = false, pictureIsFront = false;
    uint8_t encoding = 0;
    for (qsizetype i = 0; i < raw.size(); ++i) {
        const Id3v2RawFrame &f = raw[i];
        if (!f.readable())
            continue;
        const int slot = slotOf(f.id);
        // The tag's encoding is that of its last text frame, but a Unicode
        // code is not given up for a later frame in the legacy encoding.
        if (slot != SlotPicture && carriesEncoding(f.id) && !f.data.isEmpty() && uchar(f.data[0]) <= 3
            && (uchar(f.data[0]) != 0 || encoding == 0))
            encoding = uchar(f.data[0]);
        if (slot == 0)
            continue;
        if (slot == SlotComment) {
            // The first comment without a description; iTunes keeps its data
            // in comments of its own, which are never shown.
            if (source[SlotComment - 1] < 0) {
                const QString description = decodeDescribed(f.data, true).description;
                if (description.isEmpty())
                    source[SlotComment - 1] = int(i);
            }
            continue;
        }
        if (slot == SlotUrl) {
            // The address with an empty description, else the last one.
            if (!urlHasEmptyDescription) {
                source[SlotUrl - 1] = int(i);
                urlHasEmptyDescription = decodeDescribed(f.data, false).description.isEmpty();
            }
            continue;
        }
        if (slot == SlotPicture) {
            // The front cover, else the first picture.
            if (pictureIsFront)
                continue;
            TagPicInfo pic;
            const bool ok = version == 2 ? pic.loadFrameV22(f.data) : pic.LoadFrame(f.data);
            // A picture that fails to parse or has no MIME type is ignored.
            if (!ok || pic.MimeType.isEmpty())
                continue;
            // The first valid picture is taken, and a later front cover (type 3) replaces it.
            // After that, every other picture is skipped.
            if (source[SlotPicture - 1] < 0 || pic.PictureType == 3) {
                source[SlotPicture - 1] = int(i);
                pictureIsFront = pic.PictureType == 3;
                tag.m_picture = pic;
            }
            continue;
        }
        source[slot - 1] = int(i); // a later frame replaces an earlier one
    }

    auto data = [&](int slot) { return source[slot - 1] < 0 ? QByteArray() : raw[source[slot - 1]].data; };
    std::array<TextReading, SlotCount> &readings = tag.m_readings;
    readings.fill(TextReading::Unknown);
    // The reading is stored under the field's slot, and only when the source frame exists. A
    // fallback such as "TIT1" therefore records its reading under SlotTitle.
    auto text = [&](int slot, int field) {
        TextReading r = TextReading::Unknown;
        QString t = decodeId3v2TextBody(data(slot), version, &r);
        if (source[slot - 1] >= 0)
            readings[field - 1] = r;
        return t;
    };
    TID3v2::Fields &v = tag.m_fields;
    v.title = text(SlotTitle, SlotTitle);
    if (v.title.isEmpty())
        v.title = text(SlotContentGroup, SlotTitle);
    v.artist = text(SlotArtist, SlotArtist);
    if (v.artist.isEmpty())
        v.artist = text(SlotOriginalArtist, SlotArtist);
    v.album = text(SlotAlbum, SlotAlbum);
    if (v.album.isEmpty())
        v.album = text(SlotOriginalAlbum, SlotAlbum);
    tag.m_trackText = text(SlotTrack, SlotTrack);
    v.trackNumber = trackNumberOf(tag.m_trackText);
    v.year = text(SlotYear, SlotYear);
    // The year falls back to the first four characters of the recording-time frame.
    if (v.year.isEmpty())
        v.year = text(SlotRecordingTime, SlotYear).left(4);
    QStringList genres = text(SlotGenre, SlotGenre).split(u'/');
    // Only 2.4 genre text is split on '/'; for older versions the split is undone, so the whole
    // text is one value.
    if (version < 4)
        genres = QStringList{genres.join(u'/')};
    for (QString &g : genres)
        g = genreValue(g);
    v.genre = genres.join(u'/');
    const DescribedText comment = decodeDescribed(data(SlotComment), true);
    v.comment = comment.text;
    // The comment's reading is recorded only when a "COMM" frame was chosen.
    if (source[SlotComment - 1] >= 0)
        readings[SlotComment - 1] = comment.reading;
    v.composer = text(SlotComposer, SlotComposer);
    v.encodedBy = text(SlotEncodedBy, SlotEncodedBy);
    v.copyright = text(SlotCopyright, SlotCopyright);
    v.language = text(SlotLanguage, SlotLanguage);
    v.originalArtist = text(SlotOriginalArtist, SlotOriginalArtist);
    v.sizeText = text(SlotSize, SlotSize);
    v.albumArtist = text(SlotAlbumArtist, SlotAlbumArtist);
    v.disc = text(SlotDisc, SlotDisc);
    const DescribedText url = decodeDescribed(data(SlotUrl), false);
    v.url = url.text;
    if (source[SlotUrl - 1] >= 0)
        readings[SlotUrl - 1] = url.reading;
    tag.m_textEncoding = encoding;
    // These snapshots are the baseline that later change checks compare the fields and the picture
    // against.
    tag.m_loaded = tag.m_fields;
    tag.m_loadedPicture = tag.m_picture;
    return Result::success();
}

Result TID3v2::LoadTag(const QString &path)
{
    // The tag is reset before the file is opened, so a failed open leaves an empty tag.
    Reset();
    FileReader file;
    if (Result r = file.open(path); !r)
        return r;
    return Id3v2TagReader::load(*this, file);
}

Result TID3v2::LoadTag(const ByteSource &file) { return Id3v2TagReader::load(*this, file); }

Result TID3v2::loadRepairing(const ByteSource &file)
{
    return Id3v2TagReader::load(*this, file, true);
}

// The bytes are wrapped in a temporary source that lives until load returns.
Result TID3v2::parse(QByteArrayView bytes) { return Id3v2TagReader::load(*this, MemorySource(bytes)); }

} // namespace vireo

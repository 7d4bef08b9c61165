/*
 * Parses attached-picture frames, maps field slots to frame identifiers, and implements the field
 * setters and user-text ("TXXX") access of TID3v2. The setters only store trimmed text in
 * m_fields, m_trackTextEdit or m_encodingChoice; nothing reaches a file until a save compares that
 * state with what the load kept. userText looks at pending edits in m_userTexts before the loaded
 * frames. otherFrames uses m_source, the slot-to-frame index table filled by the reader, to tell
 * which loaded frames feed no field.
 */
#include "core/formats/ID3v2.h"

#include "core/formats/Id3v2Text.h"
#include "core/platform/FileAccess.h"

#include <algorithm>

namespace vireo {

void TagPicInfo::Clear()
{
    ImageData.clear();
    MimeType.clear();
    PictureType = 0;
    FrameSize = 0;
    SourceFile.clear();
    description.clear();
}

// The body is laid out as an encoding byte, a Latin-1 MIME type ended by a zero byte, a
// picture-type byte, a description ended by the encoding's terminator, and then the image bytes.
// FrameSize is set before any check, so it holds the body length even when parsing fails.
bool TagPicInfo::LoadFrame(QByteArrayView body)
{
    FrameSize = body.size();
    if (body.isEmpty())
        return false;
    const uint8_t code = uint8_t(body[0]);
    qsizetype pos = 1;
    const qsizetype mimeEnd = body.indexOf('\0', pos);
    const qsizetype stop = mimeEnd < 0 ? body.size() : mimeEnd;
    // MimeType is assigned even when no zero byte follows it, so a failed parse can leave it
    // non-empty.
    MimeType = QString::fromLatin1(body.sliced(pos, stop - pos));
    if (mimeEnd < 0)
        return false;
    pos = mimeEnd + 1;
    if (pos >= body.size())
        return false;
    PictureType = uint8_t(body[pos++]);
    const qsizetype descEnd = findId3v2Terminator(body, pos, code);
    if (descEnd < 0)
        return false;
    description = trimControl(decodeId3v2String(body.sliced(pos, descEnd - pos), code));
    pos = descEnd + id3v2TerminatorLength(code);
    ImageData = body.sliced(pos).toByteArray();
    return true;
}

bool TagPicInfo::LoadFrame(const ByteSource &file, int64_t offset)
{
    QByteArray body;
    // The caller must set FrameSize to the body length first. A zero or negative size returns
    // false without reading.
    if (FrameSize <= 0 || !file.readExact(offset, FrameSize, body))
        return false;
    return LoadFrame(body);
}

bool TagPicInfo::loadFrameV22(QByteArrayView body)
{
    // enc, 3-letter image format, type, description, data.
    FrameSize = body.size();
    if (body.size() < 5)
        return false;
    // The body is rebuilt in "APIC" form: the encoding byte, then a MIME type made from the format
    // ("JPG" gives image/jpeg, "GIF" gives image/gif), a zero byte, and the rest from byte 4
    // (type, description, data).
    const QByteArray format = body.sliced(1, 3).toByteArray().toUpper();
    QByteArray converted = body.first(1).toByteArray();
    converted += format == "JPG" ? QByteArray("image/jpeg")
               : format == "PNG" ? QByteArray("image/png")
               : "image/" + format.toLower();
    converted += '\0';
    converted += body.sliced(4);
    const bool ok = LoadFrame(converted);
    // LoadFrame recorded the rebuilt length, which is longer. For example, a 100-byte "JPG" body
    // becomes 1+10+1+96 = 108 bytes, so the real size is restored here.
    FrameSize = body.size();
    return ok;
}

QByteArray id3v2SlotId(int slot, int majorVersion)
{
    static const char *const v3[SlotCount] = {"TIT2", "TPE1", "TALB", "TRCK", "TYER", "TCON", "COMM",
                                              "TCOM", "TENC", "TCOP", "TLAN", "WXXX", "TDRC", "TOPE",
                                              "TIT1", "TOAL", "TSIZ", "APIC", "TPE2", "TPOS"};
    static const char *const v2[SlotCount] = {"TT2", "TP1", "TAL", "TRK", "TYE", "TCO", "COM", "TCM", "TEN", "TCR",
                                              "TLA", "WXX", "TOR", "TOA", "TT1", "TOT", "TSI", "PIC", "TP2", "TPA"};
    // Slots are 1-based, and a slot outside 1..SlotCount gives an empty identifier. Any version
    // other than 2 gets the four-letter form.
    if (slot < 1 || slot > SlotCount)
        return QByteArray();
    return QByteArray(majorVersion == 2 ? v2[slot - 1] : v3[slot - 1]);
}

bool isITunesDataComment(QStringView description)
{
    return description.startsWith(u"iTun");
}

void TID3v2::Reset() { *this = TID3v2(); }

void TID3v2::setTitle(const QString &v) { m_fields.title = trimControl(v); }
void TID3v2::setArtist(const QString &v) { m_fields.artist = trimControl(v); }
void TID3v2::setAlbum(const QString &v) { m_fields.album = trimControl(v); }
void TID3v2::setTrackText(const QString &v)
{
    const QString text = trimControl(v);
    const qsizetype slash = text.indexOf(u'/');
    bool ok = false;
    // The number is read from the text before the '/'. For example, "3/12" gives 3, while "/12",
    // text that is not a number, or a value above 65535 gives 0.
    const uint n = (slash < 0 ? text : text.left(slash)).toUInt(&ok);
    m_fields.trackNumber = ok && n <= 0xFFFF ? uint16_t(n) : 0;
    m_trackTextEdit = text;
}

void TID3v2::setYear(const QString &v) { m_fields.year = trimControl(v); }
void TID3v2::setGenre(const QString &v) { m_fields.genre = trimControl(v); }
void TID3v2::setComment(const QString &v) { m_fields.comment = trimControl(v); }
void TID3v2::setComposer(const QString &v) { m_fields.composer = trimControl(v); }
void TID3v2::setEncodedBy(const QString &v) { m_fields.encodedBy = trimControl(v); }
void TID3v2::setCopyright(const QString &v) { m_fields.copyright = trimControl(v); }
void TID3v2::setOriginalArtist(const QString &v) { m_fields.originalArtist = trimTrailingControl(v); }
void TID3v2::setLanguage(const QString &v) { m_fields.language = trimControl(v); }
void TID3v2::setUrl(const QString &v) { m_fields.url = trimControl(v); }
void TID3v2::setAlbumArtist(const QString &v)
{
    m_fields.albumArtist = trimControl(v);
}
void TID3v2::setDisc(const QString &v)
{
    m_fields.disc = trimControl(v);
}

void TID3v2::setTextEncoding(uint16_t code, Id3v2EncodingScope scope)
{
    // Codes above 3 fall back to 0.
    m_encodingChoice = uint8_t(code <= 3 ? code : 0);
    m_encodingScope = scope;
}

namespace {

// The description and value of a "TXXX" body.
bool splitUserText(QByteArrayView body, QString *description, QString *value)
{
    // Bodies that are empty, or that start with an encoding code above 3, are rejected.
    if (body.isEmpty() || uchar(body[0]) > 3)
        return false;
    const uint8_t code = uint8_t(body[0]);
    const qsizetype end = findId3v2Terminator(body, 1, code);
    if (end < 0)
        return false;
    // The byte-order hint starts little-endian except for code 2, the big-endian UTF-16 code.
    bool little = code != 2;
    *description = decodeId3v2String(body.sliced(1, end - 1), code, &little);
    const QStringList values = decodeId3v2Strings(body.sliced(end + id3v2TerminatorLength(code)), code);
    *value = values.isEmpty() ? QString() : values.first();
    return true;
}

} // namespace

QString TID3v2::userText(const QString &description) const
{
    // A pending edit wins over the loaded frames.
    for (auto it = m_userTexts.crbegin(); it != m_userTexts.crend(); ++it)
        if (it->description.compare(description, Qt::CaseInsensitive) == 0)
            return it->value;
    const QByteArray id = m_majorVersion == 2 ? QByteArray("TXX") : QByteArray("TXXX");
    for (const Id3v2RawFrame &f : m_frames) {
        QString d, v;
        // Unreadable frames are skipped, and the first loaded frame whose description matches is
        // used. Tags of version 2.2 use the identifier "TXX".
        if (f.readable() && f.id == id && splitUserText(f.data, &d, &v) && d.compare(description, Qt::CaseInsensitive) == 0)
            return v;
    }
    return {};
}

void TID3v2::setUserText(const QString &description, const QString &value)
{
    // An existing edit is updated in place, so each description (ignoring case) has at most one
    // entry.
    for (UserTextEdit &e : m_userTexts)
        if (e.description.compare(description, Qt::CaseInsensitive) == 0) {
            e.value = value;
            return;
        }
    m_userTexts.append({description, value});
}

QList<Id3v2Frame> TID3v2::otherFrames() const
{
    QList<Id3v2Frame> out;
    for (qsizetype i = 0; i < m_frames.size(); ++i) {
        const Id3v2RawFrame &f = m_frames[i];
        // Frames whose index is not the source of any slot are listed here. These include
        // unreadable frames, comments that have a description, and pictures that were not chosen.
        if (std::find(m_source.cbegin(), m_source.cend(), int(i)) != m_source.cend())
            continue;
        out.append({f.id, f.statusFlags, f.formatFlags, f.data});
    }
    return out;
}

} // namespace vireo

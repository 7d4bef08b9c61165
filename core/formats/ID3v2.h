#pragma once
// The ID3v2 tag of one MP3 file: read in versions 2.2, 2.3 and 2.4 into a
// fixed set of text fields plus one attached picture, and written back as
// the same version (2.2 as 2.3) with only the fields that changed since the
// load rewritten: every other frame keeps its bytes.
#include "core/formats/Id3v2Frame.h"
#include "core/platform/Result.h"
#include "core/platform/TextEvidence.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <optional>

namespace vireo {

class ByteSource;

// The attached picture of a tag ("APIC", or "PIC" in 2.2 tags).
class TagPicInfo {
public:
    QByteArray ImageData;  // the image file bytes (JPEG or PNG as stored)
    QString MimeType;      // for example "image/jpeg"; empty = no picture
    uint8_t PictureType = 0;
    int64_t FrameSize = 0; // size of the frame body to parse
    QString SourceFile;    // image file to embed on the next save; never set by reading
    QString description;   // description read with the picture

    void Clear();
    // Parses an "APIC" body of FrameSize bytes (FrameSize is set to its size).
    bool LoadFrame(QByteArrayView body);
    // Reads FrameSize bytes at offset and parses them as an "APIC" body.
    bool LoadFrame(const ByteSource &file, int64_t offset);
    // Parses a 2.2 "PIC" body (three-letter image format instead of a MIME type).
    bool loadFrameV22(QByteArrayView body);
};

// The frame slots: which frame feeds which field. The album artist
// ("TPE2") and the disc ("TPOS") come after the first 18.
enum Id3v2Slot {
    SlotTitle = 1,
    SlotArtist,
    SlotAlbum,
    SlotTrack,
    SlotYear,
    SlotGenre,
    SlotComment,
    SlotComposer,
    SlotEncodedBy,
    SlotCopyright,
    SlotLanguage,
    SlotUrl,
    SlotRecordingTime,
    SlotOriginalArtist,
    SlotContentGroup,
    SlotOriginalAlbum,
    SlotSize,
    SlotPicture,
    SlotAlbumArtist,
    SlotDisc,
    SlotCount = 20
};
// The identifier of a slot for a major version (2 gives the three-letter form).
QByteArray id3v2SlotId(int slot, int majorVersion);

// Comments that iTunes keeps its data in ("iTunNORM", "iTunSMPB", ...): never
// the comment a user sees.
bool isITunesDataComment(QStringView description);

// Which encoding the frames a save writes get.
enum class Id3v2EncodingScope {
    EditedFields, // only the fields that changed are written in it
    ShownFields,  // every text field the tag shows is written in it
};

class TID3v2 {
public:
    TID3v2() = default;

    void Reset();

    // Resets and reads the file's tag. Succeeds when the file could be opened
    // and its first 10 bytes read; whether a tag was there is Present().
    Result LoadTag(const QString &path);
    // The same on a file the caller already opened, or on bytes in memory.
    Result LoadTag(const ByteSource &file);
    // Reads the tag from a whole file's bytes in memory (the same reader).
    Result parse(QByteArrayView bytes);
    // As LoadTag, but a damaged tag (see damaged()) is read as a tag that
    // ends where the file's MPEG audio begins, keeping the frames that can be
    // read; a save then replaces it (TagSize() is that length). When no
    // audio follows it, the tag cannot be read whole (nothing is rendered).
    Result loadRepairing(const ByteSource &file);

    // The tag as it will be written: the loaded frames with the fields that
    // differ from what was loaded rewritten (the new tag of a file without
    // one: version newTagVersion()), in place of `replaces` bytes at the
    // start of the file. The fields that did not change keep their frames'
    // bytes; frames of a 2.2 tag that 2.3 has no form for are listed in
    // notCarried. A tag that could not be read whole is not rendered.
    struct Rendered {
        Result status;
        QByteArray bytes;     // header, extended header, frames, padding, footer
        int64_t replaces = 0; // length of the old tag at the start of the file
        QStringList notCarried;
        bool fitsInPlace() const { return bytes.size() == replaces; }
    };
    Rendered render() const;
    // True when a save would change the tag (a field, the picture, a user
    // text or the encoding differs from what was loaded).
    bool hasChanges() const;

    // Writes render() as the file's tag, in place when it fits the old tag,
    // else through a copy; the file must be the one the tag was loaded from
    // (or have no tag). On failure the file is unchanged; when
    // Picture().SourceFile cannot be read the failure names that file.
    Result SaveTag(const QString &path);
    // Removes the file's ID3v2 tag; fails (file untouched) when it has none.
    Result StripTag(const QString &path);

    bool Present() const { return m_present; }
    uint8_t MajorVersion() const { return m_majorVersion; }
    int64_t TagSize() const { return m_tagSize; } // whole tag length; 0 when bogus or none
    // The header states a length that runs past the end of the file: the
    // tag is damaged (cut short), and where it ends is not known.
    bool damaged() const { return m_damaged; }
    int64_t statedSize() const { return m_statedSize; } // the whole length the header states

    QString Title() const { return m_fields.title; }
    QString Artist() const { return m_fields.artist; }
    QString Album() const { return m_fields.album; }
    uint16_t TrackNumber() const { return m_fields.trackNumber; }
    QString TrackText() const { return m_trackText; }
    QString Year() const { return m_fields.year; }
    QString Genre() const { return m_fields.genre; }
    QString Comment() const { return m_fields.comment; }
    QString Composer() const { return m_fields.composer; }
    QString EncodedBy() const { return m_fields.encodedBy; }
    QString Copyright() const { return m_fields.copyright; }
    QString OriginalArtist() const { return m_fields.originalArtist; }
    QString Language() const { return m_fields.language; }
    QString Url() const { return m_fields.url; }
    QString SizeText() const { return m_fields.sizeText; }
    QString albumArtist() const { return m_fields.albumArtist; }
    // The disc frame's text as it stands ("1", "1/2").
    QString disc() const { return m_fields.disc; }
    // The encoding of the tag's last text frame (a Unicode one is not given
    // up for a later frame in the legacy encoding).
    uint16_t TextEncoding() const { return m_textEncoding; }
    // How the text of a field was read from its frame: the reading decided
    // from the bytes of a frame declared ISO-8859-1, or the Unicode encoding
    // the frame declares; Unknown without a frame. Slots of fields that fall
    // back to another frame (Title to "TIT1", ...) give that frame's reading.
    TextReading fieldReading(Id3v2Slot slot) const { return m_readings[slot - 1]; }

    // Setters trim leading and trailing characters of code 0 to 32
    // (OriginalArtist only trailing ones). A field set to what it was loaded
    // with is not written; an empty field removes its frame.
    void setTitle(const QString &v);
    void setArtist(const QString &v);
    void setAlbum(const QString &v);
    // The number; a total the frame had ("3/12") is kept.
    void setTrackNumber(uint16_t v) { m_fields.trackNumber = v; }
    // The track frame's whole text as given ("03", "3/12"): the number is
    // read from it, and the frame is written with this text when it differs
    // from the frame's.
    void setTrackText(const QString &v);
    void setYear(const QString &v);
    void setGenre(const QString &v);
    void setComment(const QString &v);
    void setComposer(const QString &v);
    void setEncodedBy(const QString &v);
    void setCopyright(const QString &v);
    void setOriginalArtist(const QString &v);
    void setLanguage(const QString &v);
    void setUrl(const QString &v);
    void setAlbumArtist(const QString &v);
    void setDisc(const QString &v);
    // The encoding the user chose for the frames this save writes: 0 the tag
    // code page ("ANSI"), 1 UTF-16 with a byte-order mark, 2 UTF-16
    // big-endian, 3 UTF-8; another code is 0. Without a choice, a rewritten
    // frame keeps its encoding when that holds the new text exactly (UTF-8
    // and big-endian UTF-16 only in a 2.4 tag), else it becomes UTF-16 with
    // a mark. With ShownFields every shown text is rewritten in it.
    void setTextEncoding(uint16_t code, Id3v2EncodingScope scope = Id3v2EncodingScope::EditedFields);
    void clearTextEncodingChoice() { m_encodingChoice.reset(); }
    // Writes a field's frame even when its text did not change (the point of
    // the save is its encoding).
    void rewriteField(Id3v2Slot slot) { m_rewrite[slot - 1] = true; }

    // "TXXX" frames by description (compared without regard to case).
    QString userText(const QString &description) const;
    // Sets a user text; an empty value removes the frame.
    void setUserText(const QString &description, const QString &value);

    // Version of a tag made for a file that has none (3 or 4).
    void setNewTagVersion(int version) { m_newVersion = version == 4 ? 4 : 3; }
    int newTagVersion() const { return m_newVersion; }

    // The picture shown: the front cover, else the first picture. Giving it
    // other image bytes (or a SourceFile) replaces that picture's image and
    // MIME type, keeping its type and description; a new picture is the
    // front cover.
    TagPicInfo &Picture() { return m_picture; }
    const TagPicInfo &Picture() const { return m_picture; }

    // The frames of the loaded tag, in order, as read (readable or not).
    const QList<Id3v2RawFrame> &frames() const { return m_frames; }
    // Frames of the loaded tag that no field stands for.
    QList<Id3v2Frame> otherFrames() const;
    // What the last load could not read (frames skipped, bytes after the
    // last frame that are not padding, a tag of unknown form), one line each.
    // Such parts are written back as they were; a tag of unknown form, or a
    // 2.2 tag with unread parts, is not saved over.
    const QStringList &readProblems() const { return m_readProblems; }

private:
    friend class Id3v2TagReader;
    friend class Id3v2TagRenderer;

    struct Fields {
        QString title, artist, album, year, genre, comment;
        QString composer, encodedBy, copyright, originalArtist, language, url, sizeText;
        QString albumArtist, disc;
        uint16_t trackNumber = 0;
        bool operator==(const Fields &) const = default;
    };
    struct UserTextEdit {
        QString description, value;
    };

    bool m_present = false;
    uint8_t m_majorVersion = 0;
    uint8_t m_revision = 0;
    uint8_t m_flags = 0;
    int64_t m_tagSize = 0;
    int64_t m_statedSize = 0;
    bool m_damaged = false;
    Fields m_fields;      // what the fields hold now
    Fields m_loaded;      // what the load found
    QString m_trackText;
    std::optional<QString> m_trackTextEdit; // setTrackText
    uint16_t m_textEncoding = 0;
    std::array<TextReading, SlotCount> m_readings{};
    std::optional<uint8_t> m_encodingChoice;
    Id3v2EncodingScope m_encodingScope = Id3v2EncodingScope::EditedFields;
    QList<UserTextEdit> m_userTexts;
    std::array<bool, SlotCount> m_rewrite{};
    int m_newVersion = 3;
    TagPicInfo m_picture;
    TagPicInfo m_loadedPicture;

    QByteArray m_area;      // the bytes after the header (2.2/2.3 unsynchronisation undone)
    qsizetype m_extendedLength = 0;
    QList<Id3v2RawFrame> m_frames;
    // Frame index per slot, -1 for none.
    std::array<int, SlotCount> m_source = [] {
        std::array<int, SlotCount> a;
        a.fill(-1);
        return a;
    }();
    QByteArray m_trailing;  // bytes after the last frame that are not padding
    QStringList m_readProblems;
    bool m_unreadable = false;
};

} // namespace vireo

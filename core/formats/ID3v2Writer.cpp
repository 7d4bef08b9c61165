// Writing a tag back: the loaded frames in their own version with the fields
// that changed rewritten, in place or through a copy of the file; and
// removing a tag.
#include "core/formats/ID3v2.h"

#include "core/formats/Id3v2Convert.h"
#include "core/formats/Id3v2Header.h"
#include "core/formats/Id3v2Text.h"
#include "core/formats/Syncsafe.h"
#include "core/platform/CodePage.h"
#include "core/platform/FileAccess.h"
#include "core/platform/FileWriter.h"
#include "core/platform/Wording.h"

#include <QHash>
#include <QUrl>

#include <cerrno>
#include <zlib.h>

namespace vireo {

namespace {

// Whole length, header included, up to which a tag written anew is padded; a tag needing more gets
// no padding.
constexpr int64_t kRewritePaddedLength = 4096;

// True when every character is below 0x80; an empty text counts as ASCII.
bool isAscii(QStringView text)
{
    for (QChar c : text)
        if (c.unicode() >= 0x80)
            return false;
    return true;
}

// How a rewritten frame stores its text: the encoding byte, and for code 0
// whether the bytes are the tag code page (the user chose "ANSI") or ISO-8859-1.
struct TextForm {
    // The ID3v2 encoding byte written first in the body: 0 for ISO-8859-1 or the code page, 1 for
    // UTF-16, 2 for UTF-16BE, 3 for UTF-8.
    uint8_t code = 0;
    // Only meaningful with code 0. When true, the bytes come from toTagCodePage instead of
    // Latin-1.
    bool legacy = false;
};

// ISO-8859-1 holds a text when every character is in it and the reader reads
// the bytes back as the same text.
bool latin1Holds(const QString &text)
{
    for (QChar c : text)
        if (c.unicode() > 0xFF)
            return false;
    // The Latin-1 bytes are decoded as a code-0 body would be and compared with the text. Any
    // character the reader would map differently pushes the text to UTF-16.
    return decodeId3v2String(text.toLatin1(), 0) == text;
}

// The user's choice wins, and a choice of 0 means the tag code page. Otherwise the old frame's
// code is kept where it can hold the text. A new frame (oldCode -1) or an unknown code gets
// ISO-8859-1 for ASCII text and UTF-16 for anything else. Example: "naïve" in an old code-0 frame
// stays code 0, while "Ω" there moves to code 1.
TextForm chooseForm(const QString &text, int oldCode, std::optional<uint8_t> choice, int version)
{
    if (choice) // the user's own choice, as asked
        return *choice == 0 ? TextForm{0, true} : TextForm{*choice, false};
    switch (oldCode) {
    case 0:
        return latin1Holds(text) ? TextForm{0, false} : TextForm{1, false};
    case 1:
        return {1, false};
    case 2:
    case 3:
        // Version 2.3 knows neither.
        return version == 4 ? TextForm{uint8_t(oldCode), false} : TextForm{1, false};
    default:
        return isAscii(text) ? TextForm{0, false} : TextForm{1, false};
    }
}

QByteArray encodeText(QStringView text, TextForm form, bool withMark = true)
{
    // Code 0 becomes single bytes from the code page or Latin-1. The other codes go through
    // encodeId3v2String, with withMark passed on.
    if (form.code == 0)
        return form.legacy ? toTagCodePage(text) : text.toLatin1();
    return encodeId3v2String(text, form.code, withMark);
}

int oldCodeOf(const QByteArray &body)
{
    // The old body's encoding byte, or -1 when the body is empty or its first byte is above 3.
    // Callers treat -1 like a new frame.
    return !body.isEmpty() && uchar(body[0]) <= 3 ? uchar(body[0]) : -1;
}

// A text-frame body: encoding byte, the text, then the terminator of that encoding.
QByteArray textBody(const QString &text, TextForm f)
{
    QByteArray b(1, char(f.code));
    b += encodeText(text, f);
    b += id3v2Terminator(f.code);
    return b;
}

// The description of a "COMM"/"WXXX"/"TXXX" body starting at `from`, and
// where what follows it starts.
QString describedPrefix(const QByteArray &body, qsizetype from, qsizetype *after)
{
    *after = body.size();
    // after already points at the body's end, so every failure below leaves nothing after the
    // description.
    const int code = oldCodeOf(body);
    // from is 4 for COMM, past its encoding byte and language, and 1 for WXXX and TXXX. An unknown
    // encoding byte, a start past the body or a missing terminator gives an empty description.
    if (code < 0 || body.size() < from)
        return {};
    const qsizetype end = findId3v2Terminator(body, from, uint8_t(code));
    if (end < 0)
        return {};
    *after = end + id3v2TerminatorLength(uint8_t(code));
    return decodeId3v2String(QByteArrayView(body).sliced(from, end - from), uint8_t(code));
}

// Keeps the old frame's three-byte language, or uses "eng" when there is none. The old description
// is re-encoded in f, then the new text follows, each ending in a terminator.
QByteArray commentBody(const QByteArray &old, const QString &text, TextForm f)
{
    QByteArray b(1, char(f.code));
    b += old.size() >= 4 ? old.mid(1, 3) : QByteArray("eng");
    qsizetype after = 0;
    const QString description = old.size() >= 4 ? describedPrefix(old, 4, &after) : QString();
    // An empty description is written as its terminator alone.
    if (!description.isEmpty())
        b += encodeText(description, f);
    b += id3v2Terminator(f.code);
    b += encodeText(text, f);
    b += id3v2Terminator(f.code);
    return b;
}

// URLs are ISO-8859-1 in every version; characters outside it are
// percent-encoded as UTF-8 so that the address still works.
QByteArray urlBody(const QString &description, const QString &url, TextForm f)
{
    QByteArray b(1, char(f.code));
    if (!description.isEmpty())
        b += encodeText(description, f);
    b += id3v2Terminator(f.code);
    // The address after the description's terminator is raw bytes with no terminator of its own,
    // whatever f is. Example: é becomes %C3%A9.
    for (QChar c : url) {
        if (c.unicode() < 0x80)
            b += char(c.unicode());
        else
            b += QUrl::toPercentEncoding(QString(c));
    }
    return b;
}

// A TXXX body: description, terminator, then the value with no terminator after it.
QByteArray userTextBody(const QString &description, const QString &value, TextForm f)
{
    QByteArray b(1, char(f.code));
    b += encodeText(description, f);
    b += id3v2Terminator(f.code);
    b += encodeText(value, f);
    return b;
}

// A new picture keeps the replaced one's encoding, type and description.
QByteArray pictureBody(const QByteArray &old, const QString &mime, const QByteArray &image)
{
    // The old body is split as encoding, MIME type ending in NUL, picture type, description,
    // terminator and image. Everything from the picture type through the description's terminator
    // is copied unchanged.
    if (!old.isEmpty() && oldCodeOf(old) >= 0) {
        const uint8_t code = uint8_t(old[0]);
        const qsizetype mimeEnd = old.indexOf('\0', 1);
        if (mimeEnd > 0 && mimeEnd + 1 < old.size()) {
            // The description starts two bytes after the MIME NUL, past the picture-type byte, and
            // its terminator is searched in the old encoding.
            const qsizetype descEnd = findId3v2Terminator(old, mimeEnd + 2, code);
            if (descEnd >= 0) {
                QByteArray b(1, char(code));
                b += mime.toLatin1();
                b += '\0';
                b += old.mid(mimeEnd + 1, descEnd + id3v2TerminatorLength(code) - (mimeEnd + 1));
                b += image;
                return b;
            }
        }
    }
    // Without a usable old body, the frame is written as ISO-8859-1 with an empty description.
    QByteArray b(1, '\0');
    b += mime.toLatin1();
    b += '\0';
    b += char(3); // front cover
    b += '\0';    // no description
    b += image;
    return b;
}

// What one field's change does to the frames.
struct FrameEdit {
    int frame = -1;        // the frame rewritten or removed; -1 adds a new one
    QByteArray id;         // identifier of a new frame
    QByteArray body;       // empty: remove
};

} // namespace

// Applies the changed fields to the loaded frames and lays out the tag.
class Id3v2TagRenderer {
public:
    // Holds the tag by reference, and edits only grow, so each render needs a new renderer, as the
    // TID3v2 methods below make.
    explicit Id3v2TagRenderer(const TID3v2 &tag) : t(tag) {}
    TID3v2::Rendered render(bool *changed);

private:
    const TID3v2 &t;
    // Set by render: the loaded version, 3 for a 2.2 tag, or m_newVersion when no tag is present.
    int version = 3;          // version written
    // Filled in the order the fields are visited, and new frames are written in this order.
    QList<FrameEdit> edits;

    // Slots count from 1. The stored value is the loaded frame's index in m_frames, or negative
    // when the field had no frame.
    int source(int slot) const { return t.m_source[slot - 1]; }
    QByteArray oldBody(int frame) const;
    void editText(int slot, const QString &text);
    void editYear();
    void editTrack();
    void editComment();
    void editUrl();
    Result editPicture();
    void editUserTexts();
    QByteArray renderEdited(const FrameEdit &e, uint8_t statusFlags) const;
};

// Returns the old body in 2.3 layout: a 2.2 frame is converted first, so the builders can read a
// picture's MIME type. Empty when there is no frame or it can't be converted.
QByteArray Id3v2TagRenderer::oldBody(int frame) const
{
    if (frame < 0)
        return {};
    const Id3v2RawFrame &f = t.m_frames[frame];
    if (t.m_majorVersion == 2) {
        const std::optional<Id3v2Frame> converted = convertFrameFromV22(f);
        return converted ? converted->body : QByteArray();
    }
    return f.data;
}

// Empty text removes the slot's frame, if any, and adds nothing. Other text rewrites the frame, or
// adds one under the slot's identifier for the written version.
void Id3v2TagRenderer::editText(int slot, const QString &text)
{
    const int frame = source(slot);
    if (text.isEmpty()) {
        if (frame >= 0)
            edits.append({frame, {}, {}});
        return;
    }
    const QByteArray old = oldBody(frame);
    // A new frame passes -1, so only the user's choice or the ASCII test decides its form.
    const TextForm f = chooseForm(text, frame >= 0 ? oldCodeOf(old) : -1, t.m_encodingChoice, version);
    edits.append({frame, id3v2SlotId(slot, version), textBody(text, f)});
}

// When both a year frame and a recording-time frame exist, both are written. With neither, a
// non-empty year adds TDRC in 2.4 and TYER otherwise.
void Id3v2TagRenderer::editYear()
{
    const QString &year = t.m_fields.year;
    const int tyer = source(SlotYear);
    // A 2.2 "TOR" is the original release year: it keeps its own frame.
    const int tdrc = t.m_majorVersion == 2 ? -1 : source(SlotRecordingTime);
    if (tyer < 0 && tdrc < 0) {
        if (!year.isEmpty())
            edits.append({-1, version == 4 ? QByteArray("TDRC") : QByteArray("TYER"),
                          textBody(year, chooseForm(year, -1, t.m_encodingChoice, version))});
        return;
    }
    if (tyer >= 0)
        editText(SlotYear, year);
    if (tdrc >= 0) {
        if (year.isEmpty()) {
            edits.append({tdrc, {}, {}});
            return;
        }
        // The date keeps its month, day and time: only its year is the field.
        const QByteArray old = oldBody(tdrc);
        const QString date = decodeId3v2TextBody(old, 4);
        QString text = year;
        // Example: loaded year 1999, old date 1999-05-01 and new year 2003 give 2003-05-01. A date
        // whose first four characters aren't the loaded year is replaced by the bare year.
        if (date.size() > 4 && date.left(4) == t.m_loaded.year && date[4] == u'-')
            text += date.mid(4);
        edits.append({tdrc, QByteArray("TDRC"), textBody(text, chooseForm(text, oldCodeOf(old), t.m_encodingChoice, version))});
    }
}

void Id3v2TagRenderer::editTrack()
{
    const uint16_t n = t.m_fields.trackNumber;
    QString text;
    // A typed track text is written as it stands. Otherwise the number is used, and 0 leaves the
    // text empty, so editText removes the frame.
    if (t.m_trackTextEdit) {
        text = *t.m_trackTextEdit;
    } else if (n != 0) {
        text = QString::number(n);
        // Keep the total of "3/12" that the number field cannot hold.
        const qsizetype slash = t.m_trackText.indexOf(u'/');
        if (slash >= 0) {
            const QString total = t.m_trackText.mid(slash + 1).trimmed();
            bool ok = false;
            total.toUInt(&ok);
            // Example: loaded 3/12 and new number 5 give 5/12. A total that isn't a number, as in
            // 3/x, is dropped.
            if (ok)
                text += u'/' + total;
        }
    }
    editText(SlotTrack, text);
}

void Id3v2TagRenderer::editComment()
{
    const int frame = source(SlotComment);
    const QString &text = t.m_fields.comment;
    if (text.isEmpty()) {
        if (frame >= 0)
            edits.append({frame, {}, {}});
        return;
    }
    const QByteArray old = oldBody(frame);
    qsizetype after = 0;
    const QString description = old.size() >= 4 ? describedPrefix(old, 4, &after) : QString();
    // The form must hold both the kept description and the new text, since commentBody writes both
    // in it.
    const TextForm f = chooseForm(description + text, frame >= 0 ? oldCodeOf(old) : -1, t.m_encodingChoice, version);
    edits.append({frame, QByteArray("COMM"), commentBody(old, text, f)});
}

void Id3v2TagRenderer::editUrl()
{
    const int frame = source(SlotUrl);
    const QString &url = t.m_fields.url;
    if (url.isEmpty()) {
        if (frame >= 0)
            edits.append({frame, {}, {}});
        return;
    }
    const QByteArray old = oldBody(frame);
    qsizetype after = 0;
    // The WXXX description begins right after the encoding byte.
    const QString description = old.isEmpty() ? QString() : describedPrefix(old, 1, &after);
    // Only the description decides the form, since the address is written as Latin-1 with percent
    // escapes.
    const TextForm f = chooseForm(description, frame >= 0 ? oldCodeOf(old) : -1, t.m_encodingChoice, version);
    edits.append({frame, QByteArray("WXXX"), urlBody(description, url, f)});
}

Result Id3v2TagRenderer::editPicture()
{
    const TagPicInfo &now = t.m_picture;
    const TagPicInfo &was = t.m_loadedPicture;
    // A picture counts as new only with both a source file and a MIME type. Otherwise an unchanged
    // type and image mean there is nothing to do.
    const bool newFile = !now.SourceFile.isEmpty() && !now.MimeType.isEmpty();
    if (!newFile && now.MimeType == was.MimeType && now.ImageData == was.ImageData)
        return Result::success();
    const int frame = source(SlotPicture);
    // An empty MIME type removes the picture frame.
    if (now.MimeType.isEmpty()) {
        if (frame >= 0)
            edits.append({frame, {}, {}});
        return Result::success();
    }
    QByteArray image = now.ImageData;
    if (newFile) {
        // errno is cleared first, so a reader that fails without setting it is reported as EIO.
        errno = 0;
        if (!readWholeFile(now.SourceFile, image))
            return errnoFailure(now.SourceFile, errno ? errno : EIO);
    }
    edits.append({frame, QByteArray("APIC"), pictureBody(oldBody(frame), now.MimeType, image)});
    return Result::success();
}

void Id3v2TagRenderer::editUserTexts()
{
    const QByteArray id = t.m_majorVersion == 2 ? QByteArray("TXX") : QByteArray("TXXX");
    // Each user text matches the first readable TXXX (TXX in a 2.2 tag) whose description equals
    // its own, ignoring case. An equal first value leaves the frame alone, and an empty value
    // removes it. An unmatched empty value adds nothing.
    for (const TID3v2::UserTextEdit &e : t.m_userTexts) {
        int frame = -1;
        QByteArray old;
        for (qsizetype i = 0; i < t.m_frames.size() && frame < 0; ++i) {
            const Id3v2RawFrame &f = t.m_frames[i];
            if (!f.readable() || f.id != id)
                continue;
            const QByteArray body = oldBody(int(i));
            qsizetype after = 0;
            if (describedPrefix(body, 1, &after).compare(e.description, Qt::CaseInsensitive) == 0) {
                frame = int(i);
                old = body;
            }
        }
        if (frame >= 0) {
            qsizetype after = 0;
            // The stored description is kept as written, so a match that differs only in case
            // keeps the old spelling.
            const QString description = describedPrefix(old, 1, &after);
            const int code = oldCodeOf(old);
            const QStringList values = decodeId3v2Strings(QByteArrayView(old).sliced(after), uint8_t(code));
            if (values.value(0) == e.value)
                continue;
            if (e.value.isEmpty()) {
                edits.append({frame, {}, {}});
                continue;
            }
            // The encoding choice is not applied to user texts; only the old code and the text
            // decide the form.
            const TextForm f = chooseForm(description + e.value, code, std::nullopt, version);
            edits.append({frame, QByteArray("TXXX"), userTextBody(description, e.value, f)});
        } else if (!e.value.isEmpty()) {
            const TextForm f = chooseForm(e.description + e.value, -1, std::nullopt, version);
            edits.append({-1, QByteArray("TXXX"), userTextBody(e.description, e.value, f)});
        }
    }
}

QByteArray Id3v2TagRenderer::renderEdited(const FrameEdit &e, uint8_t statusFlags) const
{
    Id3v2Frame f;
    f.id = e.id;
    f.statusFlags = statusFlags;
    f.body = e.body;
    // Outside this case the format flags stay 0, since the edited body is plain.
    if (version == 4 && (t.m_flags & Id3v2Header::Unsynchronised) && t.m_present && t.m_tagSize > 0) {
        // Every frame of such a tag is unsynchronised on its own.
        f.body = applyUnsynchronisation(e.body);
        f.formatFlags = 0x02;
    }
    return renderId3v2Frame(f, version);
}

TID3v2::Rendered Id3v2TagRenderer::render(bool *changed)
{
    TID3v2::Rendered out;
    const bool hasTag = t.m_present && t.m_tagSize > 0;
    // For a 2.2 tag, trailing bytes are not written and frames are carried only through
    // conversion, so any part left unread would be lost. Such a tag, or any unreadable tag, is
    // refused.
    if (t.m_unreadable || (hasTag && t.m_majorVersion == 2 && (!t.m_trailing.isEmpty()
                                                               || std::any_of(t.m_frames.cbegin(), t.m_frames.cend(),
                                                                              [](const Id3v2RawFrame &f) { return f.skipped; })))) {
        out.status = Result::failure(
            ErrorCode::BadData,
            say(QStringLiteral("ID3v2タグを最後まで読めません（%1）。保存するとその一部が失われます"),
                QStringLiteral("the ID3v2 tag could not be read whole (%1); saving would lose part of it"))
                .arg(t.m_readProblems.value(0)));
        return out;
    }
    // An existing tag keeps its version, except 2.2, which becomes 3. With no tag, m_newVersion is
    // used.
    version = hasTag ? (t.m_majorVersion == 2 ? 3 : t.m_majorVersion) : t.m_newVersion;

    // The fields that changed, or every shown field when the user chose to
    // write all of them in one encoding.
    const bool all = t.m_encodingChoice && t.m_encodingScope == Id3v2EncodingScope::ShownFields;
    const TID3v2::Fields &now = t.m_fields;
    const TID3v2::Fields &was = t.m_loaded;
    const auto differs = [&](int slot, const QString &a, const QString &b) {
        // A field is rewritten when its text changed. An unchanged field is rewritten when it is
        // non-empty and either every shown field is being re-encoded or its slot is marked for
        // rewrite. Example: an unchanged title Foo is rewritten only in those cases, and an
        // unchanged empty title never.
        return a != b || ((all || t.m_rewrite[slot - 1]) && !a.isEmpty());
    };
    if (differs(SlotTitle, now.title, was.title)) editText(SlotTitle, now.title);
    if (differs(SlotArtist, now.artist, was.artist)) editText(SlotArtist, now.artist);
    if (differs(SlotAlbum, now.album, was.album)) editText(SlotAlbum, now.album);
    // Track has its own test, since its number and its typed text are kept apart.
    if (now.trackNumber != was.trackNumber || (t.m_trackTextEdit && *t.m_trackTextEdit != t.m_trackText)) editTrack();
    if (differs(SlotYear, now.year, was.year)) editYear();
    if (differs(SlotGenre, now.genre, was.genre)) editText(SlotGenre, now.genre);
    if (differs(SlotComment, now.comment, was.comment)) editComment();
    if (differs(SlotComposer, now.composer, was.composer)) editText(SlotComposer, now.composer);
    if (differs(SlotEncodedBy, now.encodedBy, was.encodedBy)) editText(SlotEncodedBy, now.encodedBy);
    if (differs(SlotCopyright, now.copyright, was.copyright)) editText(SlotCopyright, now.copyright);
    if (differs(SlotLanguage, now.language, was.language)) editText(SlotLanguage, now.language);
    if (differs(SlotOriginalArtist, now.originalArtist, was.originalArtist)) editText(SlotOriginalArtist, now.originalArtist);
    if (differs(SlotUrl, now.url, was.url)) editUrl();
    if (differs(SlotAlbumArtist, now.albumArtist, was.albumArtist))
        editText(SlotAlbumArtist, now.albumArtist);
    if (differs(SlotDisc, now.disc, was.disc))
        editText(SlotDisc, now.disc);
    // A picture file that can't be read ends the render with its failure and no bytes.
    if (Result r = editPicture(); !r) {
        out.status = r;
        return out;
    }
    editUserTexts();
    *changed = !edits.isEmpty();

    // The frames: the loaded ones in their order, each as stored unless a
    // field changed it, then the new ones.
    QHash<int, qsizetype> editOf;
    // Maps a loaded frame's index to its edit; new frames, with index -1, aren't mapped.
    for (qsizetype i = 0; i < edits.size(); ++i)
        if (edits[i].frame >= 0)
            editOf.insert(edits[i].frame, i);
    QByteArray frames;
    if (hasTag) {
        for (qsizetype i = 0; i < t.m_frames.size(); ++i) {
            const Id3v2RawFrame &f = t.m_frames[i];
            const auto e = editOf.constFind(int(i));
            if (e != editOf.cend()) {
                const FrameEdit &edit = edits[*e];
                // An empty body drops the frame. A 2.2 frame has no status flags, so it gets 0; a
                // 2.3 or 2.4 frame keeps its own.
                if (!edit.body.isEmpty())
                    frames += renderEdited(edit, t.m_majorVersion == 2 ? 0 : f.statusFlags);
                continue;
            }
            // Unedited 2.2 frames are converted and written in 2.3 form. Those with no 2.3 form
            // are named in notCarried.
            if (t.m_majorVersion == 2) {
                const std::optional<Id3v2Frame> converted = convertFrameFromV22(f);
                if (!converted) {
                    out.notCarried.append(QString::fromLatin1(f.id));
                    continue;
                }
                frames += renderId3v2Frame(*converted, 3);
                continue;
            }
            if (f.cutShort) {
                // Its size ran past the tag: it keeps what the tag held of it.
                const int headerLength = 10;
                // Rebuilt through renderId3v2Frame, so the size field matches the bytes actually
                // kept.
                Id3v2Frame whole{f.id, f.statusFlags, f.formatFlags,
                                 t.m_area.mid(f.storedOffset + headerLength, f.storedLength - headerLength)};
                frames += renderId3v2Frame(whole, version);
                continue;
            }
            // Any other frame is copied byte for byte, with its flags, its size encoding and any
            // skipped content.
            frames += QByteArrayView(t.m_area).sliced(f.storedOffset, f.storedLength);
        }
    }
    for (const FrameEdit &e : edits)
        if (e.frame < 0)
            frames += renderEdited(e, 0);
    // Unread bytes after the last frame of a 2.3 or 2.4 tag are kept, ahead of the padding.
    if (hasTag && t.m_majorVersion != 2)
        frames += t.m_trailing;

    Id3v2Header header;
    header.majorVersion = uint8_t(version);
    // Revision, flags and extended header carry over only when the loaded version is the one
    // written; a converted 2.2 tag or a new tag starts bare.
    const bool sameForm = hasTag && t.m_majorVersion != 2;
    header.revision = sameForm ? t.m_revision : 0;
    header.flags = sameForm ? t.m_flags : 0;
    QByteArray extended = sameForm ? t.m_area.left(t.m_extendedLength) : QByteArray();
    const bool footer = header.hasFooter();

    // Layout: in the old tag's place when it fits (a tag with a footer may
    // have no padding, so it must fit exactly), else a new tag padded to
    // 4096 bytes unless its frames need more.
    const int64_t oldLength = hasTag ? t.m_tagSize : 0;
    // 2.3 unsynchronises the whole body after the header, extended header included; 2.4 does it
    // per frame in renderEdited.
    const bool unsyncWhole = sameForm && version == 3 && header.unsynchronised();
    const auto bodyOf = [&](int64_t padding) {
        QByteArray ext = extended;
        // In a 2.3 extended header, bytes 6 to 9 hold the padding size. With flag 0x80 in byte 4,
        // bytes 10 to 13 hold a CRC-32 of the frames, taken before unsynchronisation.
        if (version == 3 && ext.size() >= 10) {
            const QByteArray p = bigEndian32Bytes(uint32_t(padding));
            ext.replace(6, 4, p);
            if ((uchar(ext[4]) & 0x80) && ext.size() >= 14)
                ext.replace(10, 4, bigEndian32Bytes(uint32_t(crc32(0L, reinterpret_cast<const Bytef *>(frames.constData()), uInt(frames.size())))));
        }
        QByteArray body = ext + frames;
        if (unsyncWhole)
            body = applyUnsynchronisation(body);
        return body;
    };
    // Measured first with padding 0 to find how much room the tag needs.
    QByteArray body = bodyOf(0);
    const int64_t used = Id3v2Header::Size + body.size() + (footer ? Id3v2Header::Size : 0);
    int64_t padding = 0;
    // Example: an old tag of 2048 bytes with 1500 used gives padding 548, so the tag fills its old
    // place. With 3000 used, the padding is 1096, making a 4096-byte tag. With 5000 used, there is
    // no padding.
    if (footer)
        padding = 0;
    else if (hasTag && used <= oldLength)
        padding = oldLength - used;
    else
        padding = qMax<int64_t>(0, kRewritePaddedLength - used);
    // Rebuilt only when there is a padding field to fill.
    if (padding > 0 && version == 3 && extended.size() >= 10)
        body = bodyOf(padding);
    // In a 2.4 extended header, byte 5 holds the flags, and each set flag's data follows a length
    // byte. So the CRC data starts after the update flag's length byte, when 0x40 is set, and
    // after its own length byte.
    if (version == 4 && extended.size() >= 6 && (uchar(extended[5]) & 0x20)) {
        // The 2.4 CRC covers the frames and the padding.
        QByteArray covered = frames + QByteArray(padding, '\0');
        const uint32_t crc = uint32_t(crc32(0L, reinterpret_cast<const Bytef *>(covered.constData()), uInt(covered.size())));
        const qsizetype at = 6 + ((uchar(extended[5]) & 0x40) ? 1 : 0) + 1;
        if (extended.size() >= at + 5) {
            QByteArray five(5, '\0');
            for (int k = 0; k < 5; ++k)
                five[4 - k] = char((uint64_t(crc) >> (7 * k)) & 0x7F);
            body.replace(at, 5, five);
        }
    }
    const int64_t whole = Id3v2Header::Size + body.size() + padding + (footer ? Id3v2Header::Size : 0);
    // The size field has 28 usable bits, so a tag of 256 MiB or more after its header can't be
    // described.
    if (whole - Id3v2Header::Size >= (int64_t(1) << 28)) {
        out.status = Result::failure(
            ErrorCode::TooLarge,
            say(QStringLiteral("ID3v2タグが大きくなりすぎます"), QStringLiteral("the ID3v2 tag would be too large")));
        return out;
    }
    // The size field counts neither the header nor the footer.
    header.bodySize = uint32_t(whole - Id3v2Header::Size - (footer ? Id3v2Header::Size : 0));
    out.bytes.reserve(whole);
    out.bytes += header.render();
    out.bytes += body;
    out.bytes += QByteArray(padding, '\0');
    if (footer)
        out.bytes += header.renderFooter();
    // The number of bytes at the start of the file that this tag takes the place of; 0 means the
    // tag is inserted.
    out.replaces = oldLength;
    return out;
}

TID3v2::Rendered TID3v2::render() const
{
    bool changed = false;
    return Id3v2TagRenderer(*this).render(&changed);
}

bool TID3v2::hasChanges() const
{
    bool changed = false;
    const Rendered r = Id3v2TagRenderer(*this).render(&changed);
    // A failed render counts as a change as well.
    return changed || !r.status;
}

Result TID3v2::SaveTag(const QString &path)
{
    bool changed = false;
    const Rendered r = Id3v2TagRenderer(*this).render(&changed);
    if (!r.status) {
        // A picture that could not be read names itself; the rest names the MP3 file.
        if (!m_picture.SourceFile.isEmpty() && r.status.message().startsWith(m_picture.SourceFile))
            return r.status;
        return Result::failure(r.status.code(), path + QStringLiteral(": ") + r.status.message());
    }
    if (!changed)
        return Result::success(); // nothing to write
    // The first r.replaces bytes of the file give way to the new tag.
    return rewriteFileEnds(path, FileEnd::replace(r.replaces, r.bytes), FileEnd());
}

Result TID3v2::StripTag(const QString &path)
{
    FileReader source;
    if (Result r = source.open(path); !r)
        return r;
    QByteArray header;
    if (!source.readExact(0, 10, header))
        return Result::failure(ErrorCode::BadData,
                               path
                                   + say(QStringLiteral(": ファイルが 10 バイトより短いです"),
                                         QStringLiteral(": file is shorter than 10 bytes")));
    // Only a file starting with ID3 has a tag to strip here.
    if (!header.startsWith("ID3"))
        return Result::failure(ErrorCode::Failed,
                               path + say(QStringLiteral(": ID3v2タグがありません"), QStringLiteral(": no ID3v2 tag")));
    // Whole tag length from the header, or 0 when the header doesn't parse or the length passes
    // the file's size.
    const int64_t length = id3v2WholeTagLength(header, source.size());
    source.close();
    // A bogus size cuts nothing.
    return rewriteFileEnds(path, FileEnd::replace(length, QByteArray()), FileEnd());
}

} // namespace vireo

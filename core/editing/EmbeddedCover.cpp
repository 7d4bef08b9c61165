/*
 * Reads the picture shown for a file out of its ID3v2 tag, writes it out as a file of its own, or
 * removes it from the tag. readEmbeddedPicture loads the tag and relies on embeddedPictureType,
 * which judges the bytes first and the tag's stated MIME type second. pictureTarget or
 * defaultPictureTarget give the path that writePictureFile then writes whole. Removal does not
 * touch the file directly: it hands a one-file TagEdits to the shared saveTagEdits, so the journal
 * records it like any other save.
 */
#include "core/editing/EmbeddedCover.h"

#include "core/editing/TagEdits.h"
#include "core/formats/ID3v2.h"
#include "core/platform/FileAccess.h"
#include "core/platform/FileWriter.h"
#include "core/platform/Wording.h"

#include <QDir>
#include <QFileInfo>

namespace vireo::editing {

PictureType embeddedPictureType(const QByteArray &bytes, const QString &statedMime)
{
    // The content wins over the label: a PNG whose tag states "image/jpeg" is still typed as PNG.
    // The MIME type is consulted only when the bytes match no known type.
    if (const PictureType t = pictureTypeOf(bytes); t != PictureType::Unknown)
        return t;
    // Blanks and case are ignored, so " Image/JPEG " counts as JPEG. The bare "jpg" and "png" are
    // accepted as well, but a bare "gif" or "bmp" is not.
    const QString mime = statedMime.trimmed().toLower();
    if (mime == u"image/jpeg" || mime == u"image/jpg" || mime == u"jpg")
        return PictureType::Jpeg;
    if (mime == u"image/png" || mime == u"png")
        return PictureType::Png;
    if (mime == u"image/gif")
        return PictureType::Gif;
    if (mime == u"image/bmp")
        return PictureType::Bmp;
    return PictureType::Unknown;
}

ResultOf<EmbeddedPicture> readEmbeddedPicture(const QString &mp3)
{
    TID3v2 tag;
    if (const Result r = tag.LoadTag(mp3); !r)
        return r;
    const TagPicInfo &pic = tag.Picture();
    // A tag that loads but is not present, or whose picture states no MIME type, counts as having
    // no picture.
    if (!tag.Present() || pic.MimeType.isEmpty())
        return ResultOf<EmbeddedPicture>::failure(
            ErrorCode::NotFound,
            mp3 + say(QStringLiteral(": 埋め込まれた画像がありません"), QStringLiteral(": no embedded picture")));
    EmbeddedPicture out;
    out.bytes = pic.ImageData;
    out.statedMime = pic.MimeType;
    out.type = embeddedPictureType(pic.ImageData, pic.MimeType);
    // Empty bytes fail even when the stated MIME type names a known type.
    if (out.type == PictureType::Unknown || out.bytes.isEmpty())
        return ResultOf<EmbeddedPicture>::failure(
            ErrorCode::BadData,
            mp3
                + say(QStringLiteral(": 埋め込まれた画像（%1）は JPEG、PNG、GIF、BMP のいずれでもありません"),
                      QStringLiteral(": the embedded picture (%1) is neither JPEG, PNG, GIF nor BMP"))
                      .arg(pic.MimeType));
    return out;
}

QString pictureTarget(const QString &wanted, PictureType type)
{
    const QString ext = pictureExtension(type);
    const QFileInfo info(wanted);
    if (info.isDir())
        return QDir(wanted).filePath(QStringLiteral("folder") + ext);
    const QString suffix = info.suffix().toLower();
    static const QStringList pictureSuffixes = {QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("png"),
                                                QStringLiteral("gif"), QStringLiteral("bmp")};
    // The name is kept when the type has no extension or the suffix already matches it; ".jpeg" is
    // kept for a JPEG too.
    if (ext.isEmpty() || QStringLiteral(".") + suffix == ext || (suffix == u"jpeg" && type == PictureType::Jpeg))
        return wanted;
    // Cuts the old suffix together with its dot (size minus suffix length minus 1): "cover.png"
    // for another type becomes "cover" plus that type's extension. An unrelated suffix stays, so
    // "notes.txt" gets the extension appended after it.
    if (pictureSuffixes.contains(suffix))
        return wanted.left(wanted.size() - suffix.size() - 1) + ext;
    return wanted + ext;
}

QString defaultPictureTarget(const QString &mp3, PictureType type)
{
    return QFileInfo(mp3).absoluteDir().filePath(QStringLiteral("folder") + pictureExtension(type));
}

Result writePictureFile(const QByteArray &bytes, const QString &path)
{
    // A path that is a folder is refused with a cause naming it before the atomic writer sees it.
    const FileStat st = statFile(path);
    if (st.isDir)
        return Result::failure(ErrorCode::InvalidArgument,
                               path + say(QStringLiteral(": フォルダです"), QStringLiteral(": is a folder")));
    return writeFileAtomically(path, bytes);
}

SaveOutcome removeEmbeddedPicture(TID3TagUseful *store, UndoJournal *journal, const QString &mp3)
{
    // The edit carries no field changes, only removePicture, and goes as a one-element batch.
    TagEdits e;
    e.path = mp3;
    e.removePicture = true;
    return saveTagEdits(store, journal, QStringLiteral("cover remove: ") + mp3, {e});
}

} // namespace vireo::editing

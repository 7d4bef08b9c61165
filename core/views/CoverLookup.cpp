/*
 * Finds an album's cover: a picture file in the album folder named after the album, else
 * folder.jpg there, else the picture in the first track's ID3v2 tag. loadCoverBytes turns the
 * chosen cover into bytes, refusing missing and oversized files. lookUpCoverFile caches the result
 * on an album node's data until forgetCoverLookup clears it.
 */
#include "core/views/CoverLookup.h"

#include "core/formats/ID3v2.h"
#include "core/platform/FileAccess.h"
#include "core/platform/Wording.h"
#include "core/views/ViewLog.h"
#include "core/views/ViewTexts.h"

namespace vireo::views {

namespace {
bool isFile(const QString &path)
{
    // A directory with the picture's name does not count.
    const FileStat st = statFile(path);
    return st.exists && !st.isDir;
}
} // namespace

CoverArt FindCoverArt(const QString &folder, const QString &album, const QString &trackFile)
{
    CoverArt cover;
    if (!folder.isEmpty()) {
        // The album name is used as a file name unchanged; one holding "/"
        // cannot name a file in the folder, so only "folder.jpg" is tried then.
        const QString dir = folder.endsWith(u'/') ? folder : folder + u'/';
        const QString named = dir + album + QStringLiteral(".jpg");
        const QString generic = dir + QStringLiteral("folder.jpg");
        // An empty album is skipped, since it would name a bare ".jpg".
        if (!album.contains(u'/') && !album.isEmpty() && isFile(named))
            cover.path = named;
        else if (isFile(generic))
            cover.path = generic;
    }
    if (!cover.path.isEmpty()) {
        cover.kind = CoverArt::File;
        return cover;
    }
    // Logged whenever no picture file is found, even when the tag then supplies a picture.
    viewLog(kLogNoCoverFile + album);
    return embeddedCover(trackFile);
}

CoverArt embeddedCover(const QString &trackFile)
{
    CoverArt cover;
    if (trackFile.isEmpty())
        return cover;
    TID3v2 tag;
    if (!tag.LoadTag(trackFile))
        return cover;
    const TagPicInfo &pic = tag.Picture();
    // A tag that loads but carries no picture data gives no cover.
    if (pic.ImageData.isEmpty())
        return cover;
    cover.kind = CoverArt::Embedded;
    // For an embedded cover the path is the track file, not a picture file.
    cover.path = trackFile;
    cover.embedded = pic.ImageData;
    cover.embeddedMime = pic.MimeType;
    return cover;
}

ResultOf<QByteArray> loadCoverBytes(const CoverArt &cover)
{
    switch (cover.kind) {
    case CoverArt::None:
        return Result::failure(ErrorCode::NotFound,
                               say(QStringLiteral("カバー画像がありません"), QStringLiteral("no cover picture")));
    case CoverArt::Embedded:
        // Embedded bytes come from memory; the file is not read again.
        return cover.embedded;
    case CoverArt::File:
        break;
    }
    const FileStat st = statFile(cover.path);
    if (!st.exists || st.isDir)
        return Result::failure(ErrorCode::NotFound,
                               cover.path
                                   + say(QStringLiteral(": ファイルがありません"), QStringLiteral(": no such file")));
    // The size is checked before reading, so an oversized file is never loaded.
    if (st.size > kMaxCoverFileBytes)
        return Result::failure(ErrorCode::TooLarge,
                               cover.path
                                   + say(QStringLiteral(": 画像ファイルが 32 MB を超えています"),
                                         QStringLiteral(": picture file larger than 32 MB")));
    QByteArray bytes;
    if (!readWholeFile(cover.path, bytes))
        return Result::failure(ErrorCode::IoError,
                               cover.path
                                   + say(QStringLiteral(": 読み込めません"), QStringLiteral(": cannot be read")));
    return bytes;
}

bool lookUpCoverFile(T_Vireo_NodeData &data)
{
    if (data.Kind != T_Vireo_NodeData::AlbumKind)
        return false;
    // A node looked up once answers from its flags without touching the disk again.
    if (data.coverLookedUp)
        return data.CoverFound;
    const CoverArt cover = FindCoverArt(data.Folder, data.Album, data.firstFile);
    // Each field is set on every lookup, so a node that found no cover also stops searching.
    data.coverLookedUp = true;
    data.CoverFound = cover.kind != CoverArt::None;
    data.coverEmbedded = cover.kind == CoverArt::Embedded;
    data.coverFile = cover.path;
    return data.CoverFound;
}

void forgetCoverLookup(T_Vireo_NodeData &data)
{
    data.coverLookedUp = false;
    // After this the next lookUpCoverFile searches the folder and the tag afresh.
    data.CoverFound = false;
    data.coverEmbedded = false;
    data.coverFile.clear();
}

} // namespace vireo::views

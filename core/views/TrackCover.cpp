/*
 * Reads one track's tags from disk to find its cover art, then reads the picture's header. File
 * problems end in a failure result. Cover problems do not: the result then holds the album and an
 * error text, and it holds a picture only when the header gives a usable size.
 */
#include "core/views/TrackCover.h"

#include "core/formats/ID3v1.h"
#include "core/formats/ID3v2.h"
#include "core/library/TrackRecord.h"
#include "core/platform/FileAccess.h"
#include "core/platform/Wording.h"

#include <algorithm>

namespace vireo::views {

ResultOf<TrackCover> findTrackCover(const QString &trackFile, int preference)
{
    const FileStat st = statFile(trackFile);
    // Checked in order: a missing file, then a folder, then a file that cannot be opened or whose
    // ID3v2 tag fails to load.
    if (!st.exists)
        return Result::failure(ErrorCode::NotFound,
                               trackFile
                                   + say(QStringLiteral(": ファイルがありません"), QStringLiteral(": no such file")));
    if (st.isDir)
        return Result::failure(ErrorCode::InvalidArgument,
                               trackFile + say(QStringLiteral(": フォルダです"), QStringLiteral(": is a folder")));
    TID3v1 v1;
    TID3v2 v2;
    FileReader file;
    if (!file.open(trackFile) || !v2.LoadTag(file))
        return Result::failure(ErrorCode::IoError,
                               trackFile + say(QStringLiteral(": 読み込めません"), QStringLiteral(": cannot be read")));
    // A file shorter than an ID3v1 tag simply has none.
    const bool hasV1 = file.size() >= 128 && v1.LoadTag(file) && v1.Present();
    file.close();

    // A track record built in memory, so the album is chosen by the same preference rule that
    // library tracks use.
    TID3ListItem track(trackFile, 0);
    if (hasV1)
        track.SetV1(TID3v1Record::fromTag(v1));
    if (v2.Present())
        track.SetV2(TID3v2Record::fromTag(v2));

    TrackCover out;
    out.album = track.PreferredAlbum(preference);
    const qsizetype slash = trackFile.lastIndexOf(u'/');
    // Example: "/music/a.mp3" gives "/music", "/a.mp3" gives "/" and "a.mp3" gives ".".
    const QString folder = slash < 0 ? QStringLiteral(".") : trackFile.left(std::max<qsizetype>(slash, 1));
    out.cover = FindCoverArt(folder, out.album, trackFile);
    // When no cover is found, the result carries only the album and no error.
    if (out.cover.kind == CoverArt::None)
        return out;
    const ResultOf<QByteArray> bytes = loadCoverBytes(out.cover);
    // Bytes that fail to load record the loader's message and keep the cover found, but give no
    // picture.
    if (!bytes) {
        out.pictureError = bytes.message();
        return out;
    }
    const ResultOf<PictureHeader> info = readPictureHeader(bytes.value());
    constexpr int largest = 65535 * 4;
    // Both dimensions must be positive and at most 262,140; otherwise the cover path and a reason
    // go into pictureError.
    if (!info)
        out.pictureError = out.cover.path + QStringLiteral(": ") + info.message();
    else if (info->width <= 0 || info->height <= 0 || info->width > largest || info->height > largest)
        out.pictureError = out.cover.path + QStringLiteral(": picture header gives no usable size");
    else
        out.picture = info.value();
    return out;
}

} // namespace vireo::views

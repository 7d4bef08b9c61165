/*
 * Fills the cells of one track-list row from a library track: the folder and file name come from
 * the path, then the tag values come from ID3v2 when asked for and present, otherwise from ID3v1.
 * The row-returning overload wraps the one that fills a given row.
 */
#include "core/library/ListRow.h"

#include "core/formats/GenreTable.h"
#include "core/library/LibraryStore.h"
#include "core/platform/FileAccess.h"

namespace vireo {
namespace {

// Drops trailing characters with code 32 or below (spaces and control characters such as NUL), and
// returns the string itself when nothing is dropped.
QString trimRight(const QString &s)
{
    qsizetype n = s.size();
    while (n > 0 && s[n - 1].unicode() <= 32)
        --n;
    return n == s.size() ? s : s.left(n);
}

} // namespace

const QStringList &listRowCaptions()
{
    static const QStringList captions = {
        QStringLiteral("歌詞"), QStringLiteral("フォルダ名"), QStringLiteral("ファイル名"),
        QStringLiteral("Track"), QStringLiteral("タイトル"), QStringLiteral("アーティスト"),
        QStringLiteral("アルバム"), QStringLiteral("Year"), QStringLiteral("Genre"),
        QStringLiteral("Comment"), QStringLiteral("ID3Info"),
    };
    return captions;
}

// For example, "/a/b.mp3" gives "/a", "/b.mp3" gives "/", "a//b.mp3" gives "a//", and a path with
// no "/" gives an empty cell.
QString listRowFolder(const QString &path)
{
    const qsizetype i = path.lastIndexOf(u'/');
    if (i < 0)
        return QString();
    // The root folder keeps its "/", as does a "//" run.
    if (i == 0 || path[i - 1] == u'/')
        return path.left(i + 1);
    return path.left(i);
}

QString listRowFileName(const QString &path)
{
    // With no "/", lastIndexOf gives -1, so the whole path is the file name.
    return path.mid(path.lastIndexOf(u'/') + 1);
}

void TID3TagUseful::FillListRow(TID3ListItem *track, ListRow &row, bool markMissing, bool showV2) const
{
    // Every field is reset first, so a reused row keeps nothing of its last track; a track without
    // a shown tag keeps "-" and the no-tag image.
    row.data = track;
    row.caption.clear();
    row.cells = QStringList(ListRowCellCount);
    row.cells[CellTagInfo] = QStringLiteral("-");
    row.imageIndex = RowImageNoTag;
    if (!track)
        return;
    QStringList &c = row.cells;
    c[CellFolder] = listRowFolder(track->FileName);
    c[CellFileName] = listRowFileName(track->FileName);

    // A missing file keeps only its folder and name cells; its image changes only when markMissing
    // is set.
    if (!CacheOnly() && !fileExists(track->FileName)) {
        if (markMissing)
            row.imageIndex = RowImageMissing;
        return;
    }
    // Without showV2, a track that has both tags shows its ID3v1 values.
    if (showV2 && track->HasV2) {
        const TID3v2Record &v = track->V2;
        row.imageIndex = RowImageV2;
        if (v.TrackNumber != 0)
            c[CellTrack] = QString::number(v.TrackNumber);
        c[CellTitle] = trimRight(v.Title);
        c[CellArtist] = trimRight(v.Artist);
        c[CellAlbum] = trimRight(v.Album);
        c[CellYear] = trimRight(v.Year);
        c[CellGenre] = v.Genre;
        c[CellComment] = trimRight(v.Comment());
        c[CellTagInfo] = track->TagVersionLabel() + TID3ListItem::EncodingName(v.TextEncoding);
    } else if (track->HasV1) {
        const TID3v1Record &v = track->V1;
        row.imageIndex = RowImageV1;
        if (v.Track != 0) {
            c[CellTrack] = QString::number(v.Track);
            c[CellTagInfo] = QStringLiteral("ID3v1.1");
        } else {
            c[CellTagInfo] = QStringLiteral("ID3v1.0");
        }
        c[CellTitle] = v.Title.text();
        c[CellArtist] = v.Artist.text();
        c[CellAlbum] = v.Album.text();
        c[CellYear] = v.Year.text();
        // A genre number outside the table leaves the cell empty.
        c[CellGenre] = v.Genre < GenreCount ? m_genreNames.value(v.Genre) : QString();
        c[CellComment] = v.Comment.text();
    }
}

ListRow TID3TagUseful::FillListRow(TID3ListItem *track, bool markMissing, bool showV2) const
{
    ListRow row;
    FillListRow(track, row, markMissing, showV2);
    return row;
}

} // namespace vireo

#include "core/coverart/CoverSearchSubject.h"

#include "core/library/TrackRecord.h"
#include "core/platform/Paths.h"
#include "core/views/ViewTexts.h"

namespace vireo::coverart {

CoverSearchSubject subjectOfTrack(const TID3ListItem &track, int preference)
{
    // A compilation is searched by its album alone: the track's own artist is
    // one of many and would narrow the search to nothing.
    const QString artist = track.CompilationIndex >= 0 ? QString() : track.PreferredArtist(preference);
    return {artist, track.PreferredAlbum(preference), extractFileDir(track.FileName)};
}

CoverSearchSubject subjectOfAlbum(const views::AlbumEntry &cell)
{
    if (!cell.data)
        return {};
    // The artist key of a compilation album names the group, not an artist.
    const QString &key = cell.data->Artist;
    const bool compilation = cell.data->CompilationIndex >= 0 || key.startsWith(views::kCompilationKeyPrefix)
        || key == views::kCompilationNode;
    return {compilation ? QString() : key, cell.Name, cell.data->Folder};
}

} // namespace vireo::coverart

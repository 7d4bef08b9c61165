#include "core/playlists/PlaylistFiles.h"

#include "core/library/EventLog.h"
#include "core/platform/Paths.h"
#include "core/playlists/PlaylistTexts.h"

namespace vireo::playlists {

ReloadOutcome PlaylistFiles::reload(const QString &folder, SearchProgress *progress)
{
    // The old objects are released first, so an empty folder or a failed search leaves the list
    // empty; anyone else holding one of the pointers keeps that object alive.
    m_files.clear();
    ReloadOutcome outcome;
    if (folder.isEmpty())
        return outcome;
    const SearchResult found = FindFiles(folder, u".m3u", progress);
    outcome.cancelled = found.cancelled;
    m_files.reserve(size_t(found.files.size()));
    for (const FoundFile &f : found.files) {
        ResultOf<TM3UFile> file = TM3UFile::create(f.path);
        // An unreadable playlist is logged and named in skipped, and the remaining files still
        // load.
        if (!file) {
            WriteLog(file.message());
            outcome.skipped << file.message();
            continue;
        }
        m_files.push_back(std::make_shared<TM3UFile>(std::move(*file)));
    }
    return outcome;
}

PlaylistPtr PlaylistFiles::at(qsizetype index) const
{
    return index >= 0 && index < Count() ? m_files[size_t(index)] : nullptr;
}

qsizetype PlaylistFiles::indexOf(const TM3UFile *playlist) const
{
    for (size_t i = 0; i < m_files.size(); ++i)
        if (m_files[i].get() == playlist)
            return qsizetype(i);
    return -1;
}

QString PlaylistFiles::caption(const TM3UFile &playlist)
{
    return extractFileName(playlist.FileName());
}

views::TrackList PlaylistFiles::show(TID3TagUseful &store, const TM3UFile &playlist)
{
    return playlistTracks(store, playlist, m_missing);
}

QString skippedMessage(const ReloadOutcome &outcome)
{
    if (outcome.skipped.isEmpty())
        return {};
    return kSkippedHead + u'\n' + outcome.skipped.join(u'\n');
}

} // namespace vireo::playlists

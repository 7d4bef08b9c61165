/*
 * Keeps the program folder with the temporary playlist path derived from it, and joins the main
 * and extra music folders into one list.
 */
#include "core/app/AppSession.h"

#include "core/playback/TempPlaylist.h"
#include "core/settings/SettingsCatalogue.h"

namespace vireo {

// Setting the folder always recomputes the playlist path, so the two stay in step.
void AppSession::setProgramFolder(const QString &folder)
{
    m_programFolder = folder;
    m_tempPlaylist = temporaryPlaylistPath(folder);
}

} // namespace vireo

namespace vireo {

QStringList AppSession::musicFolders() const { return musicFoldersOf(m_musicFolder, m_moreMusicFolders); }

} // namespace vireo

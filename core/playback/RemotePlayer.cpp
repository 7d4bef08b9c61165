/*
 * Finds a running player, other than the program's own, whose track list can be edited, and
 * appends a file to it; addFile searches again on each call.
 */
#include "core/playback/RemotePlayer.h"

#include <QFileInfo>
#include <QUrl>

namespace vireo {

bool TSCMPX_ctl::find()
{
    m_player.clear();
    if (!m_bus)
        return false;
    QStringList names = m_bus->playerNames();
    // Sorted so the same target is picked each time the same players are running.
    names.sort();
    for (const QString &name : names) {
        if (name == m_ownName)
            continue;
        if (m_bus->canEditTracks(name)) {
            m_player = name;
            return true;
        }
    }
    return false;
}

bool TSCMPX_ctl::addFile(const QString &path)
{
    if (!find())
        return false;
    return m_bus->addTrack(m_player, fileUri(path));
}

QString fileUri(const QString &path)
{
    return QString::fromLatin1(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toEncoded());
}

} // namespace vireo

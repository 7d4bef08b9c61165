/*
 * Maps a track to the path of a cover image, remembered per track path. A cover file beside the
 * track is used directly. An embedded picture is written once into the cache folder, named by its
 * SHA-1 hex and the extension its bytes show, so tracks with the same picture share one file.
 */
#include "core/playback/TrackArt.h"

#include "core/formats/Picture.h"
#include "core/platform/FileWriter.h"
#include "core/platform/Paths.h"
#include "core/views/CoverLookup.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>

namespace vireo {

TrackArtCache::TrackArtCache(QString cacheFolder) : m_folder(std::move(cacheFolder))
{
    // Ensures a trailing slash, so file names can be appended directly.
    if (!m_folder.isEmpty() && !m_folder.endsWith(u'/'))
        m_folder += u'/';
}

QString TrackArtCache::artFor(const QString &trackPath, const QString &album)
{
    if (trackPath.isEmpty())
        return QString();
    if (auto it = m_known.constFind(trackPath); it != m_known.constEnd())
        return *it;
    QString art;
    const views::CoverArt cover = views::FindCoverArt(QFileInfo(trackPath).absolutePath(), album, trackPath);
    if (cover.kind == views::CoverArt::File) {
        art = cover.path;
    } else if (cover.kind == views::CoverArt::Embedded && !cover.embedded.isEmpty()) {
        // The extension by the picture's bytes (the tag's MIME type is not trusted).
        const QString ext = pictureExtension(pictureTypeOf(cover.embedded));
        if (!ext.isEmpty() && !m_folder.isEmpty()) {
            // Named by content: the tracks of one album share one file.
            const QString name = QString::fromLatin1(
                QCryptographicHash::hash(cover.embedded, QCryptographicHash::Sha1).toHex());
            const QString file = m_folder + name + ext;
            if (QFileInfo::exists(file) || (QDir().mkpath(m_folder) && writeFileAtomically(file, cover.embedded).ok()))
                art = file;
        }
    }
    // Empty results are remembered too, so a track without art is not searched again.
    m_known.insert(trackPath, art);
    return art;
}

QString defaultArtCacheFolder() { return programFolder() + QStringLiteral("cache/"); }

} // namespace vireo

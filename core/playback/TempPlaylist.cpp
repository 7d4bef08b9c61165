/*
 * Builds and removes the temporary playlist: it picks the selected rows' paths, optionally
 * shuffles them with a generator owned by the caller, and writes them in the plain playlist form.
 */
#include "core/playback/TempPlaylist.h"

#include "core/platform/Paths.h"
#include "core/playlists/M3UFile.h"

#include <QFile>

#include <chrono>

namespace vireo {

QString temporaryPlaylistPath(const QString &programFolder) { return programFolder + QStringLiteral("$$vire$$.m3u"); }

QString temporaryPlaylistPath() { return temporaryPlaylistPath(programFolder()); }

QStringList selectedRowPaths(const QStringList &rowPaths, const std::vector<bool> &selected)
{
    QStringList out;
    // Rows beyond the shorter of the two lists are ignored, so a short selection vector selects
    // nothing past its end.
    const qsizetype n = std::min<qsizetype>(rowPaths.size(), qsizetype(selected.size()));
    qsizetype first = 0;
    while (first < n && !selected[size_t(first)])
        ++first;
    for (qsizetype i = first; i < n; ++i)
        if (selected[size_t(i)])
            out << rowPaths[i];
    return out;
}

void shuffleLines(QStringList &lines, std::mt19937 &generator)
{
    const qsizetype n = lines.size();
    if (n <= 1)
        return;
    std::uniform_int_distribution<qsizetype> pick(0, n - 1);
    // Ten swaps per line: 3 lines take 30 swaps, each from two drawn indexes; when both draws are
    // equal the swap changes nothing.
    for (qsizetype k = 0; k < 10 * n; ++k) {
        const qsizetype a = pick(generator);
        const qsizetype b = pick(generator);
        lines.swapItemsAt(b, a);
    }
}

std::mt19937 clockSeededGenerator()
{
    const auto ticks = std::chrono::steady_clock::now().time_since_epoch().count();
    // The steady clock's tick count, cut down to the generator's seed type.
    return std::mt19937(static_cast<std::mt19937::result_type>(ticks));
}

Result writeTemporaryPlaylist(const QString &path, QStringList paths, bool shuffle,
                              std::mt19937 &generator)
{
    if (shuffle)
        shuffleLines(paths, generator);
    return writePlainPlaylist(path, paths);
}

void removeTemporaryPlaylist(const QString &path)
{
    if (QFile::exists(path))
        QFile::remove(path);
}

} // namespace vireo

/*
 * Builds one folder node for a folder the user opened, with an artist child for each artist among
 * the library's tracks under that folder and album children under each artist. It also makes
 * album-tree nodes for the albums met there. BuildFolderView does the scan and returns a
 * FolderViewResult without touching any tree; addFolderView then moves that result into the
 * caller's trees and sorts the folder tree.
 */
#include "core/views/FolderView.h"

#include "core/views/ArtistIndex.h"
#include "core/views/TextKeys.h"
#include "core/views/TreeBuilder.h"
#include "core/views/ViewTexts.h"

#include "core/library/TrackRecord.h"
#include "core/platform/Paths.h"

#include <QSet>

namespace vireo::views {

namespace {

// Each call makes a fresh payload, so the folder node and its placeholder child never share one;
// addFolderView later finds the folder node by payload identity.
NodeDataPtr folderPayload()
{
    auto data = std::make_shared<T_Vireo_NodeData>();
    data->Kind = T_Vireo_NodeData::FolderRootKind;
    return data;
}

} // namespace

std::optional<FolderViewResult> BuildFolderView(const TrackSource &library, const QString &folder,
                                                int filesFound, const QStringList &hiddenGenres)
{
    const qsizetype n = library.trackCount();
    if (n == 0)
        return std::nullopt;

    FolderViewResult result;
    result.folderNode.text = folder;
    result.folderNode.data = folderPayload();
    // With no files found, the folder node gets only the placeholder child, and no artist or
    // album-tree nodes are made.
    if (filesFound == 0) {
        TreeNode none;
        none.text = kNoFilesNode;
        none.data = folderPayload();
        result.folderNode.children.push_back(std::move(none));
        return result;
    }

    const int pref = library.tagPreference();
    const ArtistIndex index(library, pref);
    const HiddenGenres hidden(hiddenGenres);
    // By the index's key numbers.
    std::vector<char> artistsDone(index.keyCount(), 0);
    std::vector<char> albumTreeNames(index.keyCount(), 0);
    // Cleared for each artist node, so an album appears at most once under one artist but may
    // appear under several artists.
    QSet<uint32_t> currentAlbums;
    std::vector<qsizetype> matches;

    for (qsizetype i = 0; i < n; ++i) {
        const TID3ListItem *t = library.trackAt(i);
        // Tracks that lie in the folder: their path starts with it, exactly.
        if (folder.isEmpty() || !t->FileName.startsWith(folder))
            continue;
        const QString artist = t->PreferredArtist(pref);
        const QString &album = index.album(i);
        const QString trackFolder = extractFileDir(t->FileName);
        // The album-tree node is made on the first in-folder track of each album key, before the
        // artist and genre checks, so albums of hidden genres and of artists already done still
        // reach the album tree.
        if (!albumTreeNames[index.albumKeyId(i)]) {
            albumTreeNames[index.albumKeyId(i)] = 1;
            result.newAlbumNodes.push_back(makeAlbumNode(album, artist, trackFolder, -1, t->FileName));
        }
        const uint32_t artistFold = index.artistKeyId(i);
        if (artistsDone[artistFold])
            continue;
        // The artist is marked done only after this check passes, so when an artist's first track
        // is in a hidden genre, a later track of that artist in another genre can still make the
        // node.
        if (hidden.hides(v1GenreName(*t)))
            continue;
        artistsDone[artistFold] = 1;

        TreeNode artistNode;
        artistNode.text = artist;
        artistNode.data = std::make_shared<T_Vireo_NodeData>();
        artistNode.data->Kind = T_Vireo_NodeData::ArtistKind;
        artistNode.data->Artist = artist;
        artistNode.data->Folder = trackFolder;
        artistNode.data->Count = 1;
        artistNode.children.push_back(makeAlbumNode(album, artist, trackFolder, -1, t->FileName));
        currentAlbums.clear();
        currentAlbums.insert(index.albumKeyId(i));

        // Each match raises the count, which starts at 1 for track i, and adds an album child only
        // for an album key not yet under this artist.
        index.laterMatches(i, artistFold, -1, matches);
        for (qsizetype j : matches) {
            ++artistNode.data->Count;
            if (currentAlbums.contains(index.albumKeyId(j)))
                continue;
            currentAlbums.insert(index.albumKeyId(j));
            artistNode.children.push_back(makeAlbumNode(index.album(j), artist,
                                                        extractFileDir(library.trackAt(j)->FileName), -1,
                                                        library.trackAt(j)->FileName));
        }
        result.folderNode.children.push_back(std::move(artistNode));
    }
    return result;
}

int addFolderView(std::vector<TreeNode> &folderTree, std::vector<TreeNode> &albumTree,
                  FolderViewResult result)
{
    // Sorting moves nodes, but the shared payload travels with its node, so comparing payload
    // pointers afterwards gives the new folder node's position.
    const NodeDataPtr added = result.folderNode.data;
    folderTree.push_back(std::move(result.folderNode));
    for (TreeNode &node : result.newAlbumNodes)
        albumTree.push_back(std::move(node));
    sortTreeNodes(folderTree);
    for (size_t i = 0; i < folderTree.size(); ++i)
        if (folderTree[i].data == added)
            return int(i);
    return -1;
}

} // namespace vireo::views

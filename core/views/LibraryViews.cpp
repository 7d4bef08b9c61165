/*
 * Holds the trees and browse state built over a borrowed track source, and is the one path through
 * which they change. rebuildTrees replaces the trees wholesale and hands them to the browse state.
 * The add calls graft nodes onto the current trees, and these nodes last only until the next
 * rebuild. Node pointers passed in through NodeRef are matched against the artist tree's own nodes
 * before anything changes.
 */
#include "core/views/LibraryViews.h"

#include "core/views/FolderView.h"

namespace vireo::views {

LibraryViews::LibraryViews(const TrackSource &library) : m_library(library), m_browse(library)
{
    m_browse.table().setRowFiller(library.rowFiller());
}

bool LibraryViews::rebuildTrees()
{
    TreeBuildOptions options;
    options.hiddenGenres = m_hiddenGenres;
    options.ShowNoExistMP3Data = m_showNoExist;
    std::optional<LibraryTrees> built = BuildTrees(m_library, options);
    if (!built)
        return false;
    // The browse state is told only after m_trees holds the new trees, so it sees them rather than
    // the moved-from value.
    m_trees = std::move(*built);
    m_browse.treesBuilt(m_trees);
    m_browse.setTagPreference(m_trees.tagPreference);
    return true;
}

int LibraryViews::addFolderView(const QString &folder, int filesFound)
{
    std::optional<FolderViewResult> result = BuildFolderView(m_library, folder, filesFound, m_hiddenGenres);
    if (!result)
        return -1;
    return views::addFolderView(m_folderTree, m_trees.albumTree, std::move(*result));
}

bool LibraryViews::filterArtists(const QString &numberText, int comboIndex)
{
    const std::optional<int> n = parseSongCount(numberText);
    if (!n)
        return false;
    // Rebuilding first means each filter starts from the full tree, so successive filters do not
    // narrow one another.
    rebuildTrees();
    filterArtistTreeBySongCount(m_trees.artistTree, *n, songCountTestFromIndex(comboIndex));
    return true;
}

ArtistAlbumSelection LibraryViews::selectArtistAlbum(NodeRef current, const QString &artist,
                                                     const QString &album)
{
    return m_browse.selectArtistAlbum(m_trees.artistTree, current, artist, album);
}

namespace {
// The artist tree's own node behind a borrowed pointer (artist nodes and their albums).
TreeNode *ownNode(std::vector<TreeNode> &tree, const TreeNode *node)
{
    // Only the top level and its direct children are searched; a deeper pointer, or one from
    // another tree, yields null.
    for (TreeNode &artist : tree) {
        if (&artist == node)
            return &artist;
        for (TreeNode &album : artist.children)
            if (&album == node)
                return &album;
    }
    return nullptr;
}
} // namespace

const TreeNode *LibraryViews::addArtistNode(NodeRef selected, const QString &name)
{
    if (!selected.node || !ownNode(m_trees.artistTree, selected.node))
        return nullptr;
    TreeNode *parent = selected.parent ? ownNode(m_trees.artistTree, selected.parent) : nullptr;
    // With an owned parent, the new artist goes among that parent's children; otherwise it goes at
    // the top level.
    std::vector<TreeNode> &level = parent ? parent->children : m_trees.artistTree;
    auto data = std::make_shared<T_Vireo_NodeData>();
    data->Kind = T_Vireo_NodeData::ArtistKind;
    data->Artist = name;
    data->Count = 0;
    TreeNode node;
    node.text = name;
    node.data = std::move(data);
    level.push_back(std::move(node));
    // The pointer is into the level's vector and stays valid only until that vector grows or the
    // trees are rebuilt or cleared.
    return &level.back();
}

const TreeNode *LibraryViews::addAlbumNode(NodeRef selected, const QString &name)
{
    TreeNode *node = selected.node ? ownNode(m_trees.artistTree, selected.node) : nullptr;
    if (!node || !node->data)
        return nullptr;
    TreeNode *parent = nullptr;
    // An artist node takes the album itself, and an album node passes it to its parent; either way
    // the new album takes the selected node's Artist key.
    if (node->kind() == T_Vireo_NodeData::ArtistKind)
        parent = node;
    else if (node->kind() == T_Vireo_NodeData::AlbumKind && selected.parent)
        parent = ownNode(m_trees.artistTree, selected.parent);
    if (!parent)
        return nullptr;
    parent->children.push_back(makeAlbumNode(name, node->data->Artist, QString()));
    return &parent->children.back();
}

void LibraryViews::clearTrees()
{
    // Drops the trees' hold on their shared payloads; payloads still held elsewhere, such as by
    // album lists, live on.
    m_trees = {};
    m_folderTree.clear();
}

void LibraryViews::setShowNoExistMP3Data(bool on)
{
    m_showNoExist = on;
    m_browse.setShowNoExistMP3Data(on);
}

} // namespace vireo::views

/*
 * Turns node payloads into the texts the trees show, and builds album nodes. An empty artist key
 * or album name is shown as a placeholder caption.
 */
#include "core/views/NodeData.h"

#include "core/views/ViewTexts.h"

namespace vireo::views {

QString artistCaption(const QString &artistKey)
{
    return artistKey.isEmpty() ? kNoArtistName : artistKey;
}

QString albumCaption(const QString &album)
{
    return album.isEmpty() ? kNoAlbumName : album;
}

QString artistTreeText(const TreeNode &node, bool showTitleNums)
{
    if (!node.data)
        return node.text;
    // Album nodes here show their stored text, not the payload's Album field.
    if (node.data->Kind == T_Vireo_NodeData::AlbumKind)
        return albumCaption(node.text);
    if (node.data->Kind != T_Vireo_NodeData::ArtistKind)
        return node.text;
    if (!showTitleNums)
        return artistCaption(node.data->Artist);
    // Example: Artist "Foo" with Count 3 shows "Foo (3)"; an empty key shows the placeholder
    // followed by " (3)".
    return artistCaption(node.data->Artist) + QStringLiteral(" (") + QString::number(node.data->Count) + u')';
}

TreeNode makeAlbumNode(const QString &album, const QString &artistKey, const QString &folder,
                       int compilationIndex, const QString &firstFile)
{
    auto data = std::make_shared<T_Vireo_NodeData>();
    data->Kind = T_Vireo_NodeData::AlbumKind;
    data->Album = album;
    data->Artist = artistKey;
    data->Folder = folder;
    data->CompilationIndex = compilationIndex;
    data->firstFile = firstFile;
    TreeNode node;
    node.text = album;
    node.data = std::move(data);
    node.image = kAlbumImage;
    node.selectedImage = kAlbumSelectedImage;
    return node;
}

QString albumTreeText(const TreeNode &node, bool showAlbumArtist)
{
    if (!node.data || node.data->Kind != T_Vireo_NodeData::AlbumKind)
        return node.text;
    if (!showAlbumArtist)
        return albumCaption(node.data->Album);
    // Example: Album "Bar" and Artist "Foo" with the toggle on give "Bar / Foo".
    return albumCaption(node.data->Album) + QStringLiteral(" / ") + artistCaption(node.data->Artist);
}

AlbumList albumEntriesOf(const std::vector<TreeNode> &nodes)
{
    AlbumList out;
    out.reserve(nodes.size());
    for (const TreeNode &n : nodes)
        out.push_back({n.text, n.data});
    return out;
}

} // namespace vireo::views

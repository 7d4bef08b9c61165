/*
 * Turns built trees into short strings for expectations and compares two builds. diffTrees checks
 * the tag preference, then walks the artist and album trees depth-first through diffNodes and
 * payloadDiff, stopping at the first difference. It then checks that each album node's payload
 * sits at the same artist-tree path in both builds and that fullAlbumList mirrors the album tree.
 * Each check returns a message saying where it failed; an empty string means the builds agree.
 */
#include "tests/core/views/TreeCompare.h"

#include <map>

namespace vireo::views::test {

std::string renderNames(const std::vector<TreeNode> &nodes)
{
    QString out;
    for (size_t i = 0; i < nodes.size(); ++i) {
        if (i)
            out += QStringLiteral(",");
        out += nodes[i].text;
    }
    return out.toStdString();
}

std::string renderArtists(const std::vector<TreeNode> &nodes)
{
    std::string out;
    for (size_t i = 0; i < nodes.size(); ++i) {
        if (i)
            out += " | ";
        // A node without payload shows count -1, so it cannot pass for a counted node.
        out += nodes[i].text.toStdString() + "#" + std::to_string(nodes[i].data ? nodes[i].data->Count : -1) + "{"
            + renderNames(nodes[i].children) + "}";
    }
    return out;
}

namespace {
// Compares the fields in a fixed order and reports only the first that differs; empty when all
// listed fields match.
std::string payloadDiff(const T_Vireo_NodeData &a, const T_Vireo_NodeData &b)
{
    auto s = [](const QString &q) { return "'" + q.toStdString() + "'"; };
    if (a.Kind != b.Kind) return "kind " + std::to_string(a.Kind) + " vs " + std::to_string(b.Kind);
    if (a.Count != b.Count) return "count " + std::to_string(a.Count) + " vs " + std::to_string(b.Count);
    if (a.Artist != b.Artist) return "artist " + s(a.Artist) + " vs " + s(b.Artist);
    if (a.Album != b.Album) return "album " + s(a.Album) + " vs " + s(b.Album);
    if (a.Folder != b.Folder) return "folder " + s(a.Folder) + " vs " + s(b.Folder);
    if (a.CompilationIndex != b.CompilationIndex) return "compilation index";
    return {};
}

// Maps each payload pointer to its index path, such as '/1/0' for the first child of the second
// root; emplace keeps the first path if a payload occurs twice.
void collect(const std::vector<TreeNode> &nodes, const std::string &path,
             std::map<const T_Vireo_NodeData *, std::string> &out)
{
    for (size_t i = 0; i < nodes.size(); ++i) {
        const std::string p = path + "/" + std::to_string(i);
        out.emplace(nodes[i].data.get(), p);
        collect(nodes[i].children, p, out);
    }
}
} // namespace

std::string diffNodes(const std::vector<TreeNode> &a, const std::vector<TreeNode> &b, const std::string &where)
{
    // Sizes are compared first because the loop below indexes both vectors.
    if (a.size() != b.size())
        return where + ": " + std::to_string(a.size()) + " nodes vs " + std::to_string(b.size())
            + " [" + renderNames(a) + "] vs [" + renderNames(b) + "]";
    for (size_t i = 0; i < a.size(); ++i) {
        // The path carries each node's index and text, such as 'artist/1(Abba)/0(Gold)'.
        const std::string here = where + "/" + std::to_string(i) + "(" + a[i].text.toStdString() + ")";
        if (a[i].text != b[i].text)
            return here + ": text vs '" + b[i].text.toStdString() + "'";
        if (a[i].image != b[i].image || a[i].selectedImage != b[i].selectedImage)
            return here + ": images";
        if (!a[i].data || !b[i].data)
            return here + ": missing payload";
        if (std::string d = payloadDiff(*a[i].data, *b[i].data); !d.empty())
            return here + ": " + d;
        if (std::string d = diffNodes(a[i].children, b[i].children, here); !d.empty())
            return d;
    }
    return {};
}

std::string diffTrees(const LibraryTrees &a, const LibraryTrees &b)
{
    if (a.tagPreference != b.tagPreference)
        return "tag preference";
    if (std::string d = diffNodes(a.artistTree, b.artistTree, "artist"); !d.empty())
        return d;
    if (std::string d = diffNodes(a.albumTree, b.albumTree, "album"); !d.empty())
        return d;
    // Each album-tree node shares its payload with the same artist-tree node in both builds.
    std::map<const T_Vireo_NodeData *, std::string> pa, pb;
    collect(a.artistTree, "", pa);
    collect(b.artistTree, "", pb);
    // diffNodes already made both album trees the same length, so b.albumTree[i] is in range; a
    // payload found in neither artist tree fails as 'none'.
    for (size_t i = 0; i < a.albumTree.size(); ++i) {
        const auto ia = pa.find(a.albumTree[i].data.get());
        const auto ib = pb.find(b.albumTree[i].data.get());
        const std::string sa = ia == pa.end() ? "none" : ia->second;
        const std::string sb = ib == pb.end() ? "none" : ib->second;
        if (sa != sb || sa == "none")
            return "album node " + std::to_string(i) + " shares " + sa + " vs " + sb;
    }
    if (a.fullAlbumList.size() != b.fullAlbumList.size())
        return "full album list size";
    for (size_t i = 0; i < a.fullAlbumList.size(); ++i)
        if (a.fullAlbumList[i].data != a.albumTree[i].data || a.fullAlbumList[i].Name != a.albumTree[i].text)
            return "full album list is not the album tree at " + std::to_string(i);
    return {};
}

} // namespace vireo::views::test

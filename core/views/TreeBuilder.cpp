/*
 * Builds an artist tree and a flat album tree in one pass over the tracks, with ArtistIndex giving
 * the artist and album key numbers and, through laterMatches, the later tracks of a key. Each
 * artist or compilation key is handled at its first visible track whose ID3v1 genre is not hidden.
 * That track makes the artist node, or joins the compilation node at position 0, and its matches
 * raise the node's count and add album nodes not yet under it. The album tree gets one node per
 * album key, sharing the payload of the first album node made for it. Both trees are sorted
 * afterwards, and the song-count filter and the artist/album lookup work on the sorted artist
 * tree.
 */
#include "core/views/TreeBuilder.h"

#include "core/views/ArtistIndex.h"
#include "core/views/TextKeys.h"
#include "core/views/TrackTable.h"
#include "core/views/ViewLog.h"
#include "core/views/ViewTexts.h"

#include "core/formats/GenreTable.h"
#include "core/library/TrackRecord.h"
#include "core/platform/Paths.h"

#include <QCollator>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <numeric>

namespace vireo::views {

bool isTrackVisible(const TID3ListItem &track, bool cacheOnly, bool showNoExistMP3Data)
{
    // With ShowNoExistMP3Data set and the store not cache-only, only tracks whose file exists take
    // part; otherwise every track does.
    return cacheOnly || !showNoExistMP3Data || track.Exists;
}

QString v1GenreName(const TID3ListItem &track)
{
    // A track whose ID3v1 tag was removed keeps the old values in V1; only a
    // present tag has a genre.
    if (!track.HasV1 || track.V1.Genre > 147)
        return QString();
    return GenreName(track.V1.Genre);
}

namespace {

TreeNode makeArtistNode(const QString &artistKey, const QString &folder)
{
    auto data = std::make_shared<T_Vireo_NodeData>();
    data->Kind = T_Vireo_NodeData::ArtistKind;
    data->Artist = artistKey;
    data->Folder = folder;
    // Count starts at 1 for the track that makes the node; each match found for it adds one.
    data->Count = 1;
    TreeNode node;
    node.text = artistKey;
    node.data = std::move(data);
    return node;
}

// Album keys (ArtistIndex numbers) already in a list.
class AlbumKeys {
public:
    // Every stamp starts at 0 and the current list at 1, so no key is listed yet; each key must be
    // below count.
    explicit AlbumKeys(uint32_t count) : m_listed(count, 0) {}
    bool contains(uint32_t key) const { return m_listed[key] == m_list; }
    bool insert(uint32_t key) // true when new
    {
        if (m_listed[key] == m_list)
            return false;
        // Stamping with the current list number marks the key, and clear() bumps that number,
        // which empties the set in constant time without touching the vector.
        m_listed[key] = m_list;
        return true;
    }
    void clear() { ++m_list; } // a new list: nothing listed
private:
    std::vector<uint32_t> m_listed; // the list each key was last put in
    uint32_t m_list = 1;
};

} // namespace

std::optional<LibraryTrees> BuildTrees(const TrackSource &library, const TreeBuildOptions &options)
{
    viewLog(kLogTreeBuildStart);
    const qsizetype n = library.trackCount();
    // An empty library returns here, having logged only the start.
    if (n == 0)
        return std::nullopt;

    const int pref = library.tagPreference();
    const bool cacheOnly = library.cacheOnly();
    const ArtistIndex index(library, pref);
    const HiddenGenres hidden(options.hiddenGenres);

    LibraryTrees trees;
    trees.tagPreference = pref;
    std::vector<TreeNode> &artists = trees.artistTree;
    {
        // The compilation node is always made first, at position 0 and with no folder, even when
        // no track belongs to a compilation.
        TreeNode comp = makeArtistNode(kCompilationNode, QString());
        comp.image = kCompilationImage;
        comp.selectedImage = kCompilationImage;
        artists.push_back(std::move(comp));
    }

    // Artists by fold key: the index's numbers, and compilation keys the library has no number for.
    std::vector<char> artistsDone(index.keyCount(), 0);
    QSet<QString> otherArtistsDone;
    // albumTreeNames is never cleared during a build, so the album tree gets one node per album
    // key; currentAlbums is cleared for each artist node and keeps one album from appearing twice
    // under it.
    AlbumKeys albumTreeNames(index.keyCount());
    AlbumKeys currentAlbums(index.keyCount());
    std::vector<qsizetype> matches;

    auto addAlbum = [&](TreeNode &artistNode, const QString &album, uint32_t albumKey, const QString &artistKey,
                        const QString &file, int compilationIndex) {
        TreeNode albumNode = makeAlbumNode(album, artistKey, extractFileDir(file), compilationIndex, file);
        // Only the first album node made for a key is copied into the album tree; the copy shares
        // its data payload but takes no children.
        if (albumTreeNames.insert(albumKey)) {
            TreeNode copy;
            copy.text = albumNode.text;
            copy.data = albumNode.data;
            copy.image = albumNode.image;
            copy.selectedImage = albumNode.selectedImage;
            trees.albumTree.push_back(std::move(copy));
        }
        currentAlbums.insert(albumKey);
        artistNode.children.push_back(std::move(albumNode));
    };

    for (qsizetype i = 0; i < n; ++i) {
        const TID3ListItem *t = library.trackAt(i);
        if (!isTrackVisible(*t, cacheOnly, options.ShowNoExistMP3Data))
            continue;
        const bool inCompilation = t->CompilationIndex != -1;
        const QString compilationFold =
            inCompilation ? foldKey(kCompilationKeyPrefix + QString::number(t->CompilationIndex)) : QString();
        const std::optional<uint32_t> artistFold = inCompilation ? index.keyId(compilationFold) : index.artistKeyId(i);
        // Each key is handled once; a later track whose key is already done is skipped here.
        if (artistFold ? artistsDone[*artistFold] != 0 : otherArtistsDone.contains(compilationFold))
            continue;
        // The genre test comes after the done test and before the marking, so a hidden-genre track
        // does not claim its key, and a later track of that key with another genre can still make
        // the node.
        if (hidden.hides(v1GenreName(*t)))
            continue;
        if (artistFold)
            artistsDone[*artistFold] = 1;
        else
            otherArtistsDone.insert(compilationFold);
        const QString artistKey = inCompilation
            ? kCompilationKeyPrefix + QString::number(t->CompilationIndex)
            : t->PreferredArtist(pref);

        const QString folder = extractFileDir(t->FileName);
        // Compilation tracks use node 0, and every other key appends its own node; the reference
        // below stays valid because nothing is pushed onto artists while it is held.
        size_t nodePos = 0;
        if (!inCompilation) {
            artists.push_back(makeArtistNode(artistKey, folder));
            nodePos = artists.size() - 1;
        }
        TreeNode &artistNode = artists[nodePos];
        currentAlbums.clear();
        addAlbum(artistNode, index.album(i), index.albumKeyId(i), artistKey, t->FileName, t->CompilationIndex);

        // A compilation's tracks are filed under its node only, not under their artists.
        index.laterMatches(i, artistFold, inCompilation ? t->CompilationIndex : -1, matches, !inCompilation);
        for (qsizetype j : matches) {
            // Every match adds to the count, but an album node is added only for an album key not
            // yet under this node.
            ++artistNode.data->Count;
            if (!currentAlbums.contains(index.albumKeyId(j))) {
                addAlbum(artistNode, index.album(j), index.albumKeyId(j), artistKey, library.trackAt(j)->FileName, -1);
            }
        }
        currentAlbums.clear();
    }

    // The compilation node is put back first after sorting; fullAlbumList is taken after the album
    // tree is sorted, so it follows that order.
    sortArtistTree(trees.artistTree);
    sortTreeNodes(trees.albumTree);
    trees.fullAlbumList = albumEntriesOf(trees.albumTree);
    viewLog(kLogTreeBuildDone);
    return trees;
}

namespace {
void sortLevels(std::vector<TreeNode> &nodes, const QCollator &collator)
{
    // Collation keys are made once per node, not per comparison; the indexes are stable-sorted and
    // the nodes moved into that order, so equal texts keep their order.
    if (nodes.size() > 1) {
        std::vector<QCollatorSortKey> keys;
        keys.reserve(nodes.size());
        for (const TreeNode &node : nodes)
            keys.push_back(collator.sortKey(node.text));
        std::vector<size_t> order(nodes.size());
        std::iota(order.begin(), order.end(), size_t(0));
        std::stable_sort(order.begin(), order.end(),
                         [&](size_t a, size_t b) { return keys[a].compare(keys[b]) < 0; });
        std::vector<TreeNode> sorted;
        sorted.reserve(nodes.size());
        for (size_t k : order)
            sorted.push_back(std::move(nodes[k]));
        nodes = std::move(sorted);
    }
    // Children are sorted at every level, including below a single node.
    for (TreeNode &node : nodes)
        sortLevels(node.children, collator);
}
} // namespace

void sortTreeNodes(std::vector<TreeNode> &nodes)
{
    sortLevels(nodes, viewCollator());
}

void sortArtistTree(std::vector<TreeNode> &artistTree)
{
    sortTreeNodes(artistTree);
    // The compilation node is recognised by its image and text together, so an artist node with
    // the same text alone is not moved.
    auto it = std::find_if(artistTree.begin(), artistTree.end(), [](const TreeNode &node) {
        return node.image == kCompilationImage && node.text == kCompilationNode;
    });
    if (it != artistTree.end())
        std::rotate(artistTree.begin(), it, it + 1);
}

std::optional<int> parseSongCount(const QString &text)
{
    bool ok = false;
    // Empty or non-numeric text fails the conversion, and negatives are rejected, so "-3" gives
    // nothing while "0" gives 0.
    const int n = text.toInt(&ok, 10);
    if (!ok || n < 0)
        return std::nullopt;
    return n;
}

SongCountTest songCountTestFromIndex(int comboIndex)
{
    switch (comboIndex) {
    case 0: return SongCountTest::AtLeast;
    case 1: return SongCountTest::AtMost;
    case 2: return SongCountTest::Equal;
    // Any other index, such as -1, means no test.
    default: return SongCountTest::None;
    }
}

bool keepsSongCount(int count, int n, SongCountTest test)
{
    switch (test) {
    case SongCountTest::AtLeast: return count >= n;
    case SongCountTest::AtMost: return count <= n;
    case SongCountTest::Equal: return count == n;
    case SongCountTest::None: break;
    }
    return true;
}

void filterArtistTreeBySongCount(std::vector<TreeNode> &artistTree, int n, SongCountTest test)
{
    std::erase_if(artistTree, [&](const TreeNode &node) {
        // A node with no payload counts as 0, so with AtLeast and n = 1 it is removed; the
        // compilation node is tested like any other, e.g. count 3 under AtLeast 5 removes it.
        const int count = node.data ? node.data->Count : 0;
        return !keepsSongCount(count, n, test);
    });
}

ArtistAlbumSelection findArtistAlbum(const std::vector<TreeNode> &artistTree, const QString &artist,
                                     const QString &album)
{
    ArtistAlbumSelection sel;
    if (artistTree.empty())
        return sel;
    // An empty artist selects the first node, which after sortArtistTree is the compilation node.
    if (artist.isEmpty()) {
        sel.artistIndex = 0;
        return sel;
    }
    for (size_t i = 0; i < artistTree.size(); ++i) {
        const TreeNode &node = artistTree[i];
        // Only artist nodes are compared, and their key must match exactly, case included.
        if (node.kind() != T_Vireo_NodeData::ArtistKind || node.data->Artist != artist)
            continue;
        sel.artistIndex = int(i);
        // With no album given, or with no album child matching, albumIndex stays -1 and the artist
        // node itself is selected.
        if (!album.isEmpty()) {
            for (size_t k = 0; k < node.children.size(); ++k) {
                const TreeNode &child = node.children[k];
                if (child.kind() == T_Vireo_NodeData::AlbumKind && child.data->Album == album) {
                    sel.albumIndex = int(k);
                    break;
                }
            }
        }
        // The search stops at the first matching artist even when its album was not found there;
        // later nodes with the same key are not tried.
        break;
    }
    return sel;
}

} // namespace vireo::views

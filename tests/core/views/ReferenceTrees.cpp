/*
 * Builds, with plain nested loops, the artist and album trees and a folder view from a track list.
 * referenceBuildTrees puts the compilation node first. The first kept track of each artist key
 * starts a node, and a scan of all later tracks adds that artist's song count and albums.
 * Compilation tracks are keyed by their index and filed under the one compilation node. Each album
 * name enters the album tree once, compared without case, and both trees are sorted last.
 * referenceBuildFolderView does the same for paths under a folder, with no compilations and no
 * sorting.
 */
#include "tests/core/views/ReferenceTrees.h"

#include "core/views/ViewTexts.h"

#include "core/formats/GenreTable.h"
#include "core/library/TrackRecord.h"
#include "core/platform/Paths.h"

namespace vireo::views::test {

namespace {

// A name list compared without regard to case, searched from the front.
struct NameList {
    QStringList names;
    // A linear scan, so "abba" and "ABBA" count as one name; each lookup costs one comparison per
    // name held.
    bool contains(const QString &s) const
    {
        for (const QString &n : names)
            if (n.compare(s, Qt::CaseInsensitive) == 0)
                return true;
        return false;
    }
    void add(const QString &s) { names.append(s); }
};

// Kind is 0 for artist and compilation nodes, 1 for albums and 4 for the folder and its no-files
// child in this file's uses.
NodeDataPtr payload(int kind, const QString &artist, const QString &album, const QString &folder, int comp)
{
    auto d = std::make_shared<T_Vireo_NodeData>();
    d->Kind = kind;
    d->Artist = artist;
    d->Album = album;
    d->Folder = folder;
    d->CompilationIndex = comp;
    return d;
}

TreeNode node(const QString &text, NodeDataPtr data, int image = -1, int selected = -1)
{
    TreeNode n;
    n.text = text;
    n.data = std::move(data);
    n.image = image;
    n.selectedImage = selected;
    return n;
}

// Album nodes take their text from the album name and carry the album images.
TreeNode album(const QString &b, const QString &artist, const QString &folder, int comp)
{
    return node(b, payload(1, artist, b, folder, comp), kAlbumImage, kAlbumSelectedImage);
}

} // namespace

std::optional<LibraryTrees> referenceBuildTrees(const TrackSource &lib, const TreeBuildOptions &options)
{
    const qsizetype n = lib.trackCount();
    // An empty library yields no trees at all rather than a tree with only the compilation node.
    if (n == 0)
        return std::nullopt;
    // P picks the tag version for every artist and album read: 2 when the library prefers ID3v2,
    // else 1.
    const int P = lib.preferV2() ? 2 : 1;
    LibraryTrees trees;
    trees.tagPreference = P;
    // Added before any track so it sits at index 0, where compilation tracks find it.
    trees.artistTree.push_back(
        node(kCompilationNode, payload(0, kCompilationNode, {}, {}, -1), kCompilationImage, kCompilationImage));
    NameList done, albumTree;
    for (qsizetype i = 0; i < n; ++i) {
        const TID3ListItem *T = lib.trackAt(i);
        // A track is kept when the library is cache-only, when ShowNoExistMP3Data is off, or when
        // its file exists; a missing file with the flag on in a normal library is skipped.
        if (!(lib.cacheOnly() || !options.ShowNoExistMP3Data || T->Exists))
            continue;
        QString A = T->PreferredArtist(P);
        const QString B = T->PreferredAlbum(P);
        // Each compilation gets its own key, the prefix followed by its index (index 3 gives the
        // prefix plus "3"), so it is handled once but never gets a node of its own.
        if (T->CompilationIndex != -1)
            A = kCompilationKeyPrefix + QString::number(T->CompilationIndex);
        // The done check comes before the genre check and done.add after it, so an artist whose
        // first track is hidden can still start its node from a later track of a shown genre.
        if (done.contains(A))
            continue;
        // The genre comes from the ID3v1 tag only, and only the artist's first kept track is
        // tested; later tracks are counted by the scan below whatever their genre or existence.
        const QString genre = T->HasV1 ? GenreName(T->V1.Genre) : QString();
        bool hidden = false;
        for (const QString &g : options.hiddenGenres)
            hidden = hidden || g.compare(genre, Qt::CaseInsensitive) == 0;
        if (hidden)
            continue;
        done.add(A);
        // pos stays 0 for a compilation, so its albums go under the compilation node.
        size_t pos = 0;
        if (T->CompilationIndex == -1) {
            trees.artistTree.push_back(node(A, payload(0, A, {}, extractFileDir(T->FileName), -1)));
            pos = trees.artistTree.size() - 1;
        }
        // The reference stays valid because nothing is pushed to artistTree until the next outer
        // pass.
        TreeNode &artist = trees.artistTree[pos];
        NameList current;
        // current keeps each album once under this artist; the album tree gets a copy node sharing
        // the same payload, so the first artist to bring an album owns the album tree's payload.
        auto addAlbum = [&](const QString &name, const QString &folder, int comp) {
            TreeNode a = album(name, A, folder, comp);
            if (!albumTree.contains(name)) {
                trees.albumTree.push_back(node(a.text, a.data, a.image, a.selectedImage));
                albumTree.add(name);
            }
            current.add(name);
            artist.children.push_back(std::move(a));
        };
        addAlbum(B, extractFileDir(T->FileName), T->CompilationIndex);
        for (qsizetype j = i + 1; j < n; ++j) {
            const TID3ListItem *U = lib.trackAt(j);
            // A compilation's tracks are filed under its node only.
            const bool own = T->CompilationIndex != -1 || U->CompilationIndex == -1;
            if ((own && U->filedUnderArtist(A, P))
                || (T->CompilationIndex != -1 && U->CompilationIndex == T->CompilationIndex)) {
                // The first track is not counted here; only later matching tracks add to Count.
                ++artist.data->Count;
                const QString C = U->PreferredAlbum(P);
                if (!current.contains(C))
                    addAlbum(C, extractFileDir(U->FileName), -1);
            }
        }
    }
    sortArtistTree(trees.artistTree);
    sortTreeNodes(trees.albumTree);
    // fullAlbumList is taken after sorting, so it follows the album tree's sorted order.
    trees.fullAlbumList = albumEntriesOf(trees.albumTree);
    return trees;
}

std::optional<FolderViewResult> referenceBuildFolderView(const TrackSource &lib, const QString &F, int K,
                                                         const QStringList &hiddenGenres)
{
    const qsizetype n = lib.trackCount();
    // Like the tree build, an empty library gives nothing, even when K is 0.
    if (n == 0)
        return std::nullopt;
    FolderViewResult r;
    r.folderNode = node(F, payload(4, {}, {}, {}, -1));
    // A count of 0 gives the folder node a single no-files child without looking at any track.
    if (K == 0) {
        r.folderNode.children.push_back(node(kNoFilesNode, payload(4, {}, {}, {}, -1)));
        return r;
    }
    const int P = lib.preferV2() ? 2 : 1;
    NameList done, albumTree;
    for (qsizetype i = 0; i < n; ++i) {
        const TID3ListItem *T = lib.trackAt(i);
        // A plain string prefix: with F as "/m/a/" only tracks under that folder match, but
        // without the trailing slash "/m/ab/x.mp3" would too.
        if (!T->FileName.startsWith(F))
            continue;
        const QString A = T->PreferredArtist(P);
        const QString B = T->PreferredAlbum(P);
        const QString folder = extractFileDir(T->FileName);
        // New album nodes are gathered before the artist and genre checks, and against this call's
        // own list only, so albums already in the main album tree come back again.
        if (!albumTree.contains(B)) {
            r.newAlbumNodes.push_back(album(B, A, folder, -1));
            albumTree.add(B);
        }
        if (done.contains(A))
            continue;
        const QString genre = T->HasV1 ? GenreName(T->V1.Genre) : QString();
        bool hidden = false;
        for (const QString &g : hiddenGenres)
            hidden = hidden || g.compare(genre, Qt::CaseInsensitive) == 0;
        if (hidden)
            continue;
        done.add(A);
        TreeNode artist = node(A, payload(0, A, {}, folder, -1));
        NameList current;
        artist.children.push_back(album(B, A, folder, -1));
        current.add(B);
        for (qsizetype j = i + 1; j < n; ++j) {
            const TID3ListItem *U = lib.trackAt(j);
            // The scan matches on artist alone, so later tracks of that artist count whether or
            // not they lie under F.
            if (!U->filedUnderArtist(A, P))
                continue;
            ++artist.data->Count;
            const QString C = U->PreferredAlbum(P);
            if (!current.contains(C)) {
                artist.children.push_back(album(C, A, extractFileDir(U->FileName), -1));
                current.add(C);
            }
        }
        // Artist nodes stay in the order their first track appears.
        r.folderNode.children.push_back(std::move(artist));
    }
    return r;
}

} // namespace vireo::views::test

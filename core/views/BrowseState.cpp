/*
 * Implements the browsing operations declared with BrowseState: each one changes the view mode,
 * the current track set, the tabs, the cover list or the table, and raises the matching flags in
 * m_changes, which takeChanges hands over and resets. The tab strip drives the table: addTab and
 * activateTab run tabChange, which lists the whole current set or only the tracks filed under the
 * active album tab. Artist tree selections set the cover list first and then chooseArtistTracks,
 * because the album tabs are built from that list. The current set and the table hold track
 * pointers, so forgetTrack and libraryRefreshing must run before the store lets tracks go.
 */
#include "core/views/BrowseState.h"

#include "core/views/TreeBuilder.h"
#include "core/views/ViewTexts.h"

#include "core/library/TrackRecord.h"

#include <algorithm>

namespace vireo::views {

QString AlbumTab::shownCaption() const
{
    // Only album tabs go through albumCaption; whole-library and search-result tabs show their
    // caption as it is.
    return tabKind == Kind::Album ? albumCaption(caption) : caption;
}

BrowseState::BrowseState(const TrackSource &library) : m_library(library)
{
    // The row filler is set once here, before any fill.
    m_table.setRowFiller(library.rowFiller());
}

void BrowseState::treesBuilt(const LibraryTrees &trees)
{
    // setTagPreference clamps: any value other than 2 becomes 1.
    setTagPreference(trees.tagPreference);
    m_fullAlbumList = trees.fullAlbumList;
}

BrowseChanges BrowseState::takeChanges()
{
    // Handing over and resetting together means each change is reported once; flags raised by
    // several operations between two calls are merged.
    BrowseChanges out = m_changes;
    m_changes = BrowseChanges{};
    return out;
}

void BrowseState::setViewMode(ViewMode mode)
{
    // Setting the mode it already has does not clear a flag raised earlier.
    if (m_viewMode != mode)
        m_changes.viewModeChanged = true;
    m_viewMode = mode;
}

void BrowseState::setCovers(const AlbumList &list)
{
    m_albumList = list;
    m_changes.covers = true;
}

void BrowseState::fillTable(const TrackList &tracks, bool markMissing)
{
    m_table.fill(tracks, markMissing, m_showV2);
    m_changes.rows = true;
}

void BrowseState::emptyTable()
{
    m_table.clear();
    m_changes.rows = true;
}

// ---- tab strip ----

void BrowseState::clearTabs()
{
    m_tabs.clear();
    m_activeTab = -1;
    m_changes.tabs = true;
}

void BrowseState::addTab(const QString &caption, AlbumTab::Kind kind)
{
    m_tabs.push_back(AlbumTab{caption, kind});
    m_changes.tabs = true;
    // Only the first tab added becomes active and fills the table; later tabs leave the active tab
    // and rows alone.
    if (m_tabs.size() == 1) {
        m_activeTab = 0;
        tabChange(0);
    }
}

int BrowseState::findTab(const QString &caption) const
{
    // Linear scan; with duplicate captions the first wins.
    for (size_t i = 0; i < m_tabs.size(); ++i)
        if (m_tabs[i].caption == caption)
            return int(i);
    return -1;
}

void BrowseState::activateTab(int position)
{
    // Out-of-range positions, -1 included, change nothing and raise no flag.
    if (position < 0 || position >= int(m_tabs.size()))
        return;
    m_activeTab = position;
    m_changes.tabs = true;
    tabChange(position);
}

void BrowseState::tabChange(int p)
{
    // With no tabs or an empty library the table keeps its previous rows.
    if (m_tabs.empty() || libraryEmpty())
        return;
    // A position past the end is handled like -1 and empties the table.
    if (p >= int(m_tabs.size()))
        p = -1;
    if (p < 0) {
        emptyTable();
        return;
    }
    const AlbumTab &tab = m_tabs[size_t(p)];
    // The whole-library, search-result and all-tracks tabs list the current set unfiltered.
    if (tab.tabKind != AlbumTab::Kind::Album || tab.caption == kAllTracksTab) {
        m_activeTab = p;
        fillTable(m_currentTracks, false);
        return;
    }
    if (m_activeTab < 0) {
        emptyTable();
        return;
    }
    // The album filtered by is the active tab's caption; activateTab, addTab and toggleShowV2 each
    // set m_activeTab to p first.
    const QString album = m_tabs[size_t(m_activeTab)].caption;
    TrackList rows;
    for (TID3ListItem *t : m_currentTracks)
        if (t->filedUnderAlbum(album, m_tagPreference))
            rows.push_back(t);
    fillTable(rows, false);
    if (m_viewMode == ViewMode::Artist)
        m_changes.SelectCover = std::max(0, m_activeTab - 1);
}

void BrowseState::toggleShowV2(bool on)
{
    m_showV2 = on;
    // With no active tab this passes -1 and empties the table.
    if (!m_tabs.empty())
        tabChange(m_activeTab);
}

// ---- view modes ----

void BrowseState::switchViewMode(ViewMode target, NodeRef artistTreeSelection)
{
    // On an empty library no mode changes, not even to Loading; libraryRefreshing sets Loading
    // directly.
    if (libraryEmpty())
        return;
    switch (target) {
    case ViewMode::WholeLibrary:
        if (m_viewMode == ViewMode::WholeLibrary)
            return;
        setViewMode(ViewMode::WholeLibrary);
        m_currentArtist.clear();
        // The current set must be in place before addTab, whose tabChange lists it at once.
        m_currentTracks = m_library.allTracks();
        clearTabs();
        // The one unnamed tab lists the whole current set as it becomes active.
        addTab(QString(), AlbumTab::Kind::WholeLibrary);
        m_changes.focusTrackList = true;
        return;
    case ViewMode::Artist:
        if (m_viewMode == ViewMode::Artist || !artistTreeSelection.node)
            return;
        setViewMode(ViewMode::Artist);
        selectArtistTreeNode(artistTreeSelection);
        return;
    case ViewMode::Album:
        if (m_viewMode == ViewMode::Album)
            return;
        setViewMode(ViewMode::Album);
        m_currentArtist.clear();
        // The table keeps its old rows here; only a later album selection refills it.
        clearTabs();
        m_currentTracks = m_library.allTracks();
        setCovers(m_fullAlbumList);
        m_changes.focusTrackList = true;
        return;
    case ViewMode::Playlists:
        if (m_viewMode == ViewMode::Playlists)
            return;
        setViewMode(ViewMode::Playlists);
        m_currentArtist.clear();
        clearTabs();
        emptyTable();
        return;
    case ViewMode::Loading:
        setViewMode(ViewMode::Loading);
        return;
    }
}

// ---- tree selections ----

void BrowseState::chooseArtistTracks(const QString &artistKey)
{
    clearTabs();
    m_currentTracks.clear();
    const bool cacheOnly = m_library.cacheOnly();
    // Any key containing the compilation node text, in any case, selects the compilation node.
    const bool compilations = artistKey.contains(kCompilationNode, Qt::CaseInsensitive);
    const qsizetype n = m_library.trackCount();
    for (qsizetype i = 0; i < n; ++i) {
        TID3ListItem *t = m_library.trackAt(i);
        if (!isTrackVisible(*t, cacheOnly, m_showNoExist))
            continue;
        // A compilation's tracks are listed under its node, not under their artists.
        const bool own = t->CompilationIndex < 0 || compilations;
        // For an ordinary artist a track in a compilation is left out even when its artist
        // matches; for the compilation node every compilation track is added, plus tracks filed
        // under the key.
        if ((own && t->filedUnderArtist(artistKey, m_tagPreference)) || (compilations && t->CompilationIndex >= 0))
            m_currentTracks.push_back(t);
    }
    // addTab makes the all-tracks tab active and fills the table; the album tabs are pushed
    // directly so no further fill runs, one per cover entry, which is why setCovers must come
    // first.
    addTab(kAllTracksTab);
    for (const AlbumEntry &e : m_albumList)
        m_tabs.push_back(AlbumTab{e.Name, AlbumTab::Kind::Album});
    m_changes.tabs = true;
}

void BrowseState::selectArtistTreeNode(NodeRef ref)
{
    if (!ref.node || !ref.node->data)
        return;
    const TreeNode &node = *ref.node;
    if (node.data->Kind == T_Vireo_NodeData::ArtistKind) {
        m_currentArtist = node.data->Artist;
        m_changes.coversScrollToFirst = true;
        setCovers(albumEntriesOf(node.children));
        chooseArtistTracks(m_currentArtist);
        return;
    }
    if (node.data->Kind != T_Vireo_NodeData::AlbumKind || !ref.parent || !ref.parent->data)
        return;
    const TreeNode &parent = *ref.parent;
    // When the parent is already the current artist, covers and tabs are kept and only the tab
    // changes.
    if (parent.data->Artist != m_currentArtist) {
        m_currentArtist = parent.data->Artist;
        setCovers(albumEntriesOf(parent.children));
        chooseArtistTracks(m_currentArtist);
    }
    const int tab = findTab(node.data->Album);
    // An album with no tab falls back to tab 0, the all-tracks tab.
    activateTab(tab >= 0 ? tab : 0);
}

void BrowseState::selectAlbumTreeNode(const TreeNode &node, int position)
{
    if (!node.data)
        return;
    switchViewMode(ViewMode::Album);
    m_changes.showAlbumPage = true;
    const QString album = node.data->Album;
    // Otherwise the strip becomes the single tab of this album, which addTab activates and
    // tabChange filters by.
    if (m_allAlbumTab) {
        const int tab = findTab(album);
        activateTab(tab >= 0 ? tab : 0);
    } else {
        clearTabs();
        addTab(album);
    }
    // A negative position selects cover 0.
    m_changes.SelectCover = std::max(0, position);
}

ArtistAlbumSelection BrowseState::selectArtistAlbum(const std::vector<TreeNode> &artistTree, NodeRef current,
                                                   const QString &artist, const QString &album)
{
    switchViewMode(ViewMode::Artist, current);
    m_changes.showArtistPage = true;
    const ArtistAlbumSelection sel = findArtistAlbum(artistTree, artist, album);
    // An unknown artist still leaves the artist view switched on.
    if (sel.artistIndex < 0)
        return sel;
    const TreeNode &node = artistTree[size_t(sel.artistIndex)];
    selectArtistTreeNode({&node, nullptr});
    // The first call set m_currentArtist to this node's artist, so this call keeps the tabs and
    // only activates the album's tab.
    if (sel.albumIndex >= 0)
        selectArtistTreeNode({&node.children[size_t(sel.albumIndex)], &node});
    return sel;
}

// ---- search ----

void BrowseState::search(const SearchRequest &request)
{
    // Search replaces the tabs directly and leaves the view mode as it is.
    m_tabs.clear();
    m_tabs.push_back(AlbumTab{kSearchResultTab, AlbumTab::Kind::SearchResult});
    m_activeTab = 0;
    m_changes.tabs = true;
    m_currentTracks = searchTracks(m_library, request);
    fillTable(m_currentTracks, true);
}

// ---- library changes ----

void BrowseState::showPlaylist(const TrackList &rows)
{
    if (m_viewMode != ViewMode::Playlists) {
        setViewMode(ViewMode::Playlists);
        m_currentArtist.clear();
    }
    clearTabs();
    // Unlike fillTable's callers, this leaves m_currentTracks untouched, so the next tab change
    // lists the previous set again.
    m_table.fill(rows, true, m_showV2);
    m_changes.rows = true;
}

void BrowseState::forgetTrack(const TID3ListItem *track)
{
    // Every entry of the pointer is erased; the rows flag is raised only when the table actually
    // lost a row.
    std::erase(m_currentTracks, track);
    const int before = m_table.rowCount();
    m_table.removeTrack(track);
    if (m_table.rowCount() != before)
        m_changes.rows = true;
}

void BrowseState::libraryRefreshing()
{
    m_currentTracks.clear();
    m_table.clear();
    m_changes.rows = true;
    setViewMode(ViewMode::Loading);
}

} // namespace vireo::views

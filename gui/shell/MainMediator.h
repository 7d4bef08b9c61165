#pragma once
// The one channel between the main window's controllers. A controller that
// changed shared state says so here; the composition root connects the
// controllers that show that state. No controller holds another.
#include "core/coverart/CoverSearchSubject.h"
#include "core/views/BrowseState.h"

#include <QObject>
#include <QPoint>
#include <QString>
#include <QStringList>

#include <vector>

namespace vireo {
class TID3ListItem;
}

namespace vireo::gui {

// The play commands any region may ask the playback controller for.
enum class PlayRequest { AllPlay, SelectPlay, Add, AllAdd, QuickPlay };

class MainMediator : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // What the last core operation on the browse state changed, shown in order:
    // album tabs, track rows, the left page, the focus.
    void showBrowseChanges(const views::BrowseChanges &changes)
    {
        if (changes.tabs)
            emit albumTabsChanged();
        if (changes.rows)
            emit trackRowsChanged();
        if (changes.showArtistPage)
            emit leftPageRequested(0);
        if (changes.showAlbumPage)
            emit leftPageRequested(1);
        if (changes.focusTrackList)
            emit trackListFocusRequested();
        if (changes.covers)
            emit coversChanged(changes.coversScrollToFirst);
        if (changes.SelectCover)
            emit coverSelected(*changes.SelectCover);
    }

    // The track rows stay, their cells were made again.
    void showCellChanges() { emit trackCellsChanged(); }
    void requestLeftPage(int page) { emit leftPageRequested(page); }
    void requestTreesRebuild() { emit treesRebuildRequested(); }
    void requestPlaylistsReload() { emit playlistsReloadRequested(); }
    void requestFolderView(const QString &folder, int filesFound) { emit folderViewRequested(folder, filesFound); }
    void requestArtistView() { emit artistViewRequested(); }
    void showTrackCount(const QString &text) { emit trackCountChanged(text); }
    void showStatus(const QString &text) { emit statusChanged(text); }
    void showSelectionSize(const QString &text) { emit selectionSizeChanged(text); }

    // A scan started (true) or ended (false): the commands that would start
    // another one wait meanwhile.
    void announceScanBusy(bool busy) { emit scanBusyChanged(busy); }
    // A scan ran to its end or was cancelled (not one stopped for shutdown).
    void announceScanFinished() { emit scanFinished(); }
    // Files or folders to read into the library (a drop).
    void requestScan(const QStringList &paths) { emit scanRequested(paths); }
    // The music folders searched again ("最新のファイルを確認").
    void requestRescan() { emit rescanRequested(); }
    // Music folders found missing outside a scan: each is told once.
    void announceFoldersMissing(const QStringList &folders) { emit foldersMissingFound(folders); }
    // The trees choose this artist and album (either may be empty).
    void requestArtistAlbum(const QString &artist, const QString &album) { emit artistAlbumRequested(artist, album); }
    void requestWholeLibrary() { emit wholeLibraryRequested(); }
    // "Artist名追加" (album false) and "Album追加" under the artist tree's current node.
    void requestNewNode(bool album, const QString &name) { emit newNodeRequested(album, name); }
    // The track list makes the row of this file its current one, where it holds it.
    void requestTrackRow(const QString &path) { emit trackRowRequested(path); }
    // The track list's current row moved to this track.
    void showCurrentTrack(vireo::TID3ListItem *track) { emit currentTrackChanged(track); }
    // The file shown on the file information page was written: shown again from its record.
    void showFileWritten() { emit shownFileWritten(); }
    // Files were moved or renamed: what caches them by path looks again.
    void announceFilesMoved() { emit filesMoved(); }
    // A cover picture was saved into this folder.
    void announceCoverSaved(const QString &folder) { emit coverSaved(folder); }
    // A cover strip cell was opened: its album is chosen in the left panel.
    void requestCoverAlbum(int column) { emit coverAlbumRequested(column); }
    void requestCoverSearch(const vireo::coverart::CoverSearchSubject &subject) { emit coverSearchRequested(subject); }
    // The cover search for the album of the track list's current row.
    void requestCurrentCoverSearch() { emit currentCoverSearchRequested(); }
    // These tracks leave the library (their files went, or changed on the
    // disk): the track list forgets them first.
    void requestForgetTracks(const std::vector<vireo::TID3ListItem *> &tracks) { emit forgetTracksRequested(tracks); }
    // Tracks left the track list and the library: views that borrow them let go.
    void announceTracksForgotten(const std::vector<const vireo::TID3ListItem *> &tracks)
    {
        emit tracksForgotten(tracks);
    }
    // Files dropped on the artist tree, at a point of its viewport.
    void announceArtistTreeDrop(const QStringList &paths, Qt::DropAction action, QPoint pos)
    {
        emit artistTreeDropped(paths, action, pos);
    }
    void requestPlay(PlayRequest request) { emit playRequested(request); }
    // The players exist: the regions enable their play commands.
    void announcePlaybackReady() { emit playbackReady(); }
    // The lower panel opens on this page.
    void requestLowerPage(int page) { emit lowerPageRequested(page); }

signals:
    // Browsing
    void albumTabsChanged();
    void trackRowsChanged();
    void trackCellsChanged();
    void leftPageRequested(int page);
    void trackListFocusRequested();
    // The cover strip's album list was replaced (scrolled back to its first cell)
    void coversChanged(bool scrollToFirst);
    // The cover strip's cell to select and scroll into view
    void coverSelected(int column);
    // The library changed under the trees
    void treesRebuildRequested();
    // A whole-library refresh: the playlist tab searches its folder again
    // (before the trees are rebuilt).
    void playlistsReloadRequested();
    void folderViewRequested(const QString &folder, int filesFound);
    void artistViewRequested();
    // Status bar texts
    void trackCountChanged(const QString &text);
    void statusChanged(const QString &text);
    void selectionSizeChanged(const QString &text);
    // Scans
    void scanBusyChanged(bool busy);
    void scanFinished();
    void scanRequested(const QStringList &paths);
    void rescanRequested();
    void foldersMissingFound(const QStringList &folders);
    // Choosing and showing tracks
    void artistAlbumRequested(const QString &artist, const QString &album);
    void wholeLibraryRequested();
    void newNodeRequested(bool album, const QString &name);
    void trackRowRequested(const QString &path);
    void currentTrackChanged(vireo::TID3ListItem *track);
    void shownFileWritten();
    // Files and covers
    void filesMoved();
    void artistTreeDropped(const QStringList &paths, Qt::DropAction action, QPoint pos);
    void forgetTracksRequested(const std::vector<vireo::TID3ListItem *> &tracks);
    void tracksForgotten(const std::vector<const vireo::TID3ListItem *> &tracks);
    void coverSaved(const QString &folder);
    void coverAlbumRequested(int column);
    void coverSearchRequested(const vireo::coverart::CoverSearchSubject &subject);
    void currentCoverSearchRequested();
    // Playback and the lower panel
    void playRequested(vireo::gui::PlayRequest request);
    void playbackReady();
    void lowerPageRequested(int page);
};

} // namespace vireo::gui

#pragma once
// The playlist tab of the left panel: the one-level tree `TreeView_Fav` of
// the playlists found in the playlist folder, its reload (with the search's
// progress window) on every whole-library refresh, and showing the chosen
// playlist's tracks in the track list.
#include "core/playlists/PlaylistFiles.h"

#include <QObject>

#include <functional>

class QModelIndex;
class QStandardItemModel;
class QTabWidget;
class QTreeView;
class QWidget;

namespace vireo::views {
class LibraryViews;
}

namespace vireo::gui {

class DataModule;
class MainMediator;
class Prompts;
class StoreAccess;

class PlaylistTabController : public QObject {
    Q_OBJECT
public:
    using FolderGetter = std::function<QString()>;

    // `playlistFolder` gives MP3FavDir at each reload; `inFront` tells
    // whether the tab's page is the left panel's page in front (empty: it
    // always is); `window` owns the progress window and the messages, which
    // go through prompts.
    PlaylistTabController(const StoreAccess &store, views::LibraryViews &views, MainMediator &mediator,
                          const DataModule &images, FolderGetter playlistFolder, std::function<bool()> inFront,
                          Prompts &prompts, QWidget *window, QObject *parent = nullptr);

    // The tree to install on the playlist page.
    QTreeView *tree() const { return m_tree; }

    // Searches the playlist folder again and lists what it found; a playlist
    // that cannot be read is named in one message and left out.
    void reload();
    // Shows the playlist of a tree row in the track list.
    void showPlaylist(int row);
    // Shutdown: the tree is emptied and the tab lets go of its playlists.
    void release();

    playlists::PlaylistFiles &files() { return m_files; }
    // The playlist selected on the tab while the tab is in front, else nullptr.
    const TM3UFile *selectedPlaylist() const;

private:
    void rowChosen(const QModelIndex &index, bool onlyIfNotShown);

    const StoreAccess &m_store;
    views::LibraryViews &m_views;
    MainMediator &m_mediator;
    const DataModule &m_images;
    FolderGetter m_folder;
    std::function<bool()> m_inFront;
    Prompts &m_prompts;
    QWidget *m_window;
    QTreeView *m_tree;
    QStandardItemModel *m_model;
    playlists::PlaylistFiles m_files;
    const TM3UFile *m_shown = nullptr;
    bool m_reloading = false;
};

} // namespace vireo::gui

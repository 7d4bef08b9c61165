#pragma once
// The playlists in the main window: the playlist tab on the left panel, the
// playlist editor window, and the track list's "Make Playlist" and
// "お気に入りに追加", which open the editor (the second with the selected rows).
#include <QObject>

#include <functional>

class QMainWindow;

namespace vireo::views {
class LibraryViews;
}

namespace vireo::gui {

class DataModule;
class MainMediator;
class PlaylistTabController;
class Prompts;
class StoreAccess;
class TFavMakeForm;
class TrackSelection;
class TreeSelection;

class PlaylistCommands : public QObject {
    Q_OBJECT
public:
    // The tab reloads on every whole-library refresh; `trees` tells whether
    // its page is in front, `selection` gives "お気に入りに追加" its rows.
    PlaylistCommands(const StoreAccess &store, views::LibraryViews &views, MainMediator &mediator,
                     const TreeSelection &trees, const TrackSelection &selection, const DataModule &images,
                     std::function<QString()> playlistFolder, Prompts &prompts, QMainWindow *window);

    PlaylistTabController &tab() { return *m_tab; }
    TFavMakeForm &editor() { return *m_editor; }

    // "Make Playlist": a new playlist starts with the selected rows.
    void openEditor();
    // "お気に入りに追加": the selected rows of the track list, in list order.
    void addSelectedToEditor();
    // Shutdown ("M3Uリスト開放").
    void release();

private:
    void showEditor();
    void appendSelection();

    views::LibraryViews &m_views;
    std::function<QString()> m_folder;
    PlaylistTabController *m_tab;
    TFavMakeForm *m_editor;
    const TrackSelection &m_selection;
};

} // namespace vireo::gui

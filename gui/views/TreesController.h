#pragma once
// The left panel: the artist tree, the album tree and the folder view, their
// node texts and selections, the page tabs and their scroll buttons, the tree
// menu and the song-count filter below the artist tree. Owns the tree panel's
// widgets.
#include "gui/shell/TreePanelWidgets.h"
#include "gui/shell/TreeSelection.h"

#include <QObject>

class QAction;
class QMainWindow;
class QModelIndex;

namespace vireo {
class AppSession;
struct MainWindowSettings;
namespace views {
class LibraryViews;
}
}

namespace vireo::views {
struct TreeNode;
}

namespace vireo::gui {

class DataModule;
class MainMediator;
class TreeNodeModel;

class TreesController : public QObject, public TreeSelection {
    Q_OBJECT
public:
    TreesController(views::LibraryViews &views, const AppSession &session, MainMediator &mediator,
                    const DataModule &images, QMainWindow *window, QObject *parent = nullptr);

    TreePanelWidgets &widgets() { return w; }

    // Rebuilds the artist and album trees from the library (nothing changes
    // when the library is empty).
    void rebuildTrees();
    // Adds a folder node for a folder the user opened, with the files found there.
    void addFolderView(const QString &folder, int filesFound);
    // Shows the artist view and selects the artist (and album) node by exact names.
    void selectArtistAlbum(const QString &artist, const QString &album);
    // The view mode switch to the artist view, for the tree's selected (or first) node.
    void switchToArtistView();
    // "曲数表示".
    void setShowCounts(bool on);
    // "Artist名追加" and "Album追加" with the name the user gave: the node goes
    // into the artist tree (until the next rebuild) and is scrolled into view.
    // False when the artist tree's selection takes no such node.
    bool addArtistNode(const QString &name);
    bool addAlbumNode(const QString &name);
    // A cover strip cell was opened: on the album page its album-tree node is
    // chosen, else the track list's tab of its album.
    void openCoverAlbum(int column);
    // The tree menu's entries for the page and node as it opens.
    void updateTreeMenu();
    // TreeSelection
    Chosen chosenNode() const override;
    Chosen artistNodeAt(QPoint pos) const override;
    int leftPage() const override;
    // The playlist tab's tree goes on the playlist page and opens the tree
    // menu on a right click (after choosing the playlist under the pointer).
    void installPlaylistTree(QTreeView *tree);
    // Shutdown: the trees show nothing and their nodes are freed.
    void clearTrees();

    // Tree fonts and colours, hidden genres and the tree toggles.
    void applySettings(const MainWindowSettings &s);
    void collectSettings(MainWindowSettings &s) const;

    TreeNodeModel &artistModel() { return *m_artist; }
    TreeNodeModel &albumModel() { return *m_album; }
    TreeNodeModel &folderModel() { return *m_folder; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The view a menu opens over, for a right click or a key: the track
    // list shows what the menu acts on, and the node under `pos` is chosen.
    void openTreeMenu(QTreeView *view, QPoint pos);
    void artistNodeChosen(TreeNodeModel &model, const QModelIndex &index);
    void albumNodeChosen(const QModelIndex &index);
    void pageChanged(int page);
    void runFilter();
    bool handlersIdle() const;
    void showChanges();
    void updateScrollButtons();
    void scrollTabs(int direction);
    bool addNode(const views::TreeNode *added);

    views::LibraryViews &m_views;
    const AppSession &session;
    MainMediator &mediator;
    TreePanelWidgets w;
    TreeNodeModel *m_artist;
    TreeNodeModel *m_album;
    TreeNodeModel *m_folder;
    bool m_building = false;
};

} // namespace vireo::gui

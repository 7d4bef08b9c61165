/*
 * Drives the left panel by keeping three TreeNodeModels over the artist, album and folder trees
 * that LibraryViews builds, and turning each change of current node, page tab or mouse press into
 * a browse-state call on LibraryViews. Each such handler ends in showChanges, which hands what the
 * browse state gathered to MainMediator. Requests from the mediator (rebuild, folder view, artist
 * and album selection, cover cells, new nodes) go the other way: LibraryViews changes its trees
 * and the models are reset with setNodes. Rebuilds, filters, folder views, added nodes and
 * requested selections raise m_building around that reset, so the currentChanged handlers do not
 * feed a programmatic selection back into the browse state. Two buttons beside the page tabs press
 * the tab bar's own scroll arrows and show only while the tabs overflow.
 */
#include "gui/views/TreesController.h"

#include "core/app/AppSession.h"
#include "core/editing/Rename.h"
#include "core/settings/MainWindowSettings.h"
#include "core/views/LibraryViews.h"
#include "gui/shell/ContextMenuKeys.h"
#include "gui/shell/DragAndDrop.h"
#include "gui/shell/MainMediator.h"
#include "gui/shell/MainTexts.h"
#include "gui/shell/SettingsValues.h"
#include "gui/views/TreeNodeModel.h"

#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeView>

namespace vireo::gui {

namespace {
// QAbstractItemView::setModel creates a fresh selection model without deleting the previous one,
// so the old one is taken before the call and deleted after it; otherwise each attach would leave
// one behind.
void attach(QTreeView *view, TreeNodeModel *model)
{
    QItemSelectionModel *old = view->selectionModel();
    view->setModel(model);
    delete old;
}
} // namespace

TreesController::TreesController(views::LibraryViews &v, const AppSession &s, MainMediator &m,
                                 const DataModule &images, QMainWindow *window, QObject *parent)
    : QObject(parent), m_views(v), session(s), mediator(m), w(buildTreePanel(window, images))
{
    // Each model labels its nodes through a callback into LibraryViews, so the display toggles
    // below only need refreshTexts rather than new nodes.
    m_artist = new TreeNodeModel(images, [this](const views::TreeNode &n) {
        return m_views.artistNodeText(n);
    }, this);
    m_album = new TreeNodeModel(images, [this](const views::TreeNode &n) {
        return m_views.albumNodeText(n);
    }, this);
    m_folder = new TreeNodeModel(images, [this](const views::TreeNode &n) {
        return m_views.artistNodeText(n);
    }, this);
    // The currentChanged connections below must come after attach, because attach replaces and
    // deletes each view's selection model.
    attach(w.TreeView_Artist, m_artist);
    attach(w.TreeView_Album, m_album);
    attach(w.TreeView_SelectFolder, m_folder);

    // The artist tree and the folder view share artistNodeChosen; each passes its own model so the
    // index is read against the right nodes.
    connect(w.TreeView_Artist->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &current) { artistNodeChosen(*m_artist, current); });
    connect(w.TreeView_SelectFolder->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &current) { artistNodeChosen(*m_folder, current); });
    connect(w.TreeView_Album->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &current) { albumNodeChosen(current); });
    // PageControl1's currentChanged has two receivers: this one, then updateScrollButtons
    // (connected further down), in that order.
    connect(w.PageControl1, &QTabWidget::currentChanged, this, &TreesController::pageChanged);

    // Viewport filters see mouse presses before the views do; eventFilter turns right clicks into
    // the tree menu and left clicks into view-mode switches.
    for (QTreeView *t : {w.TreeView_Artist, w.TreeView_Album, w.TreeView_Fav, w.TreeView_SelectFolder})
        t->viewport()->installEventFilter(this);
    // Menus opened from the keyboard reach openTreeMenu too; the playlist tree gets its own
    // ContextMenuKeys in installPlaylistTree.
    for (QTreeView *t : {w.TreeView_Artist, w.TreeView_Album})
        new ContextMenuKeys(t, w.treeMenu, text::kTreeMenuName, [this, t](QPoint pos) { openTreeMenu(t, pos); });

    // Album-artist display changes only album-tree labels, so only m_album refreshes its texts.
    connect(w.showAlbumArtist, &QAction::toggled, this, [this](bool on) {
        m_views.setShowAlbumArtist(on);
        m_album->refreshTexts();
    });
    // The filter takes Edit1's text and ComboBox1's index; the reset button discards it by
    // rebuilding both trees from the library.
    connect(w.Btn_NumSet, &QPushButton::clicked, this, &TreesController::runFilter);
    connect(w.numReset, &QPushButton::clicked, this, &TreesController::rebuildTrees);

    // Both the tab bar and the tab widget are watched so that resizes, layout requests and first
    // show re-check whether the scroll buttons are needed.
    w.PageControl1->tabBar()->installEventFilter(this);
    w.PageControl1->installEventFilter(this);
    connect(w.Action1_btn, &QToolButton::clicked, this, [this] { scrollTabs(-1); });
    connect(w.Action2_btn, &QToolButton::clicked, this, [this] { scrollTabs(1); });
    connect(w.PageControl1, &QTabWidget::currentChanged, this, &TreesController::updateScrollButtons);
    // Run once now so the corner buttons start in the right state before any resize arrives.
    updateScrollButtons();

    connect(&mediator, &MainMediator::leftPageRequested, w.PageControl1, &QTabWidget::setCurrentIndex);
    connect(&mediator, &MainMediator::treesRebuildRequested, this, &TreesController::rebuildTrees);
    connect(&mediator, &MainMediator::folderViewRequested, this, &TreesController::addFolderView);
    connect(&mediator, &MainMediator::artistViewRequested, this, &TreesController::switchToArtistView);
    connect(&mediator, &MainMediator::artistAlbumRequested, this, &TreesController::selectArtistAlbum);
    connect(&mediator, &MainMediator::coverAlbumRequested, this, &TreesController::openCoverAlbum);

    // Files dropped on the artist tree are announced (copied, moved or linked
    // into the folder of the artist under the pointer by whoever listens).
    auto *drop = new FileDropTarget(w.TreeView_Artist, FileDropTarget::Effects::CopyMoveLink, this);
    // The row under the pointer becomes current during the drag, so the announced drop goes with
    // the node the user sees selected.
    drop->setSelectsUnderPointer(true);
    connect(drop, &FileDropTarget::dropped, &mediator, &MainMediator::announceArtistTreeDrop);
    // The single newNodeRequested signal picks the album or artist variant by its flag; the bool
    // results are dropped here.
    connect(&mediator, &MainMediator::newNodeRequested, this,
            [this](bool album, const QString &name) { album ? addAlbumNode(name) : addArtistNode(name); });

    // The tree menu's entries follow the page and node as it opens; "曲数表示"
    // is in the View menu too, which keeps it enabled.
    connect(w.showCounts, &QAction::toggled, this, &TreesController::setShowCounts);
    // updateTreeMenu may disable showCounts for the current node; because the same action sits in
    // the View menu, it is enabled again as soon as the tree menu closes.
    connect(w.treeMenu, &QMenu::aboutToShow, this, &TreesController::updateTreeMenu);
    connect(w.treeMenu, &QMenu::aboutToHide, w.showCounts, [this] { w.showCounts->setEnabled(true); });
    // "ALL PLAY" and "ALL ADD": the right click made the node current, so the
    // track list holds the tracks under it.
    connect(w.allPlay, &QAction::triggered, &mediator, [this] { mediator.requestPlay(PlayRequest::AllPlay); });
    connect(w.allAdd, &QAction::triggered, &mediator, [this] { mediator.requestPlay(PlayRequest::AllAdd); });
    // Both play entries are enabled again once the mediator reports that playback is ready.
    connect(&mediator, &MainMediator::playbackReady, this, [this] {
        w.allPlay->setEnabled(true);
        w.allAdd->setEnabled(true);
    });
}

// False while a model reset is under way, during startup and while closing; selection and press
// handlers return early then, so programmatic changes and teardown do not drive the browse state.
bool TreesController::handlersIdle() const
{
    return !m_building && !session.startingUp() && !session.closing();
}

// Every browse-state change made here ends with this call, which moves the taken changes to the
// mediator for display.
void TreesController::showChanges() { mediator.showBrowseChanges(m_views.browse().takeChanges()); }

// Counts appear in the labels of all three trees, so every model refreshes its texts.
void TreesController::setShowCounts(bool on)
{
    m_views.setShowTitleNums(on);
    m_artist->refreshTexts();
    m_folder->refreshTexts();
    m_album->refreshTexts();
}

// Maps the tab index to a TreePage: any tab other than the artist and album pages reads as Other,
// yet its node is still looked up in the artist tree. The model check keeps an index that belongs
// to another model from being resolved against m_artist or m_album; on failure node and parent
// stay empty.
TreeSelection::Chosen TreesController::chosenNode() const
{
    const int page = w.PageControl1->currentIndex();
    Chosen c;
    c.page = page == TreePanelWidgets::ArtistPage ? vireo::editing::TreePage::Artist
        : page == TreePanelWidgets::AlbumPage     ? vireo::editing::TreePage::Album
                                                  : vireo::editing::TreePage::Other;
    QTreeView *tree = page == TreePanelWidgets::AlbumPage ? w.TreeView_Album : w.TreeView_Artist;
    TreeNodeModel *model = page == TreePanelWidgets::AlbumPage ? m_album : m_artist;
    const QModelIndex at = tree->currentIndex();
    if (at.isValid() && at.model() == model) {
        c.node = model->node(at);
        c.parent = model->parentNode(at);
    }
    return c;
}

// Always reports the artist page, whatever tab is open; a point over no row gives an empty node.
TreeSelection::Chosen TreesController::artistNodeAt(QPoint pos) const
{
    Chosen c;
    c.page = vireo::editing::TreePage::Artist;
    const QModelIndex at = w.TreeView_Artist->indexAt(pos);
    if (at.isValid()) {
        c.node = m_artist->node(at);
        c.parent = m_artist->parentNode(at);
    }
    return c;
}

// On the album page, with a model attached, the column is taken as a top-level row of the album
// tree (column 2 selects row 2); setCurrentIndex then fires albumNodeChosen. Elsewhere the column
// is shifted past the all-tracks tab, so column 0 activates tab 1.
void TreesController::openCoverAlbum(int column)
{
    if (w.PageControl1->currentIndex() == TreePanelWidgets::AlbumPage && w.TreeView_Album->model()) {
        // The album page: the album-tree node at the cell's position.
        const QModelIndex node = w.TreeView_Album->model()->index(column, 0);
        if (node.isValid()) {
            w.TreeView_Album->setCurrentIndex(node);
            w.TreeView_Album->scrollTo(node);
        }
        return;
    }
    // The artist page: tab 0 is "全曲", tab k the k-th album, in cell order.
    m_views.browse().activateTab(column + 1);
    showChanges();
}

int TreesController::leftPage() const
{
    return w.PageControl1->currentIndex();
}

// Puts the tree on the playlist page and records it as TreeView_Fav, so applySettings and
// eventFilter include it from now on.
void TreesController::installPlaylistTree(QTreeView *tree)
{
    w.installPage(TreePanelWidgets::PlaylistPage, tree);
    w.TreeView_Fav = tree; // so the tree fonts and colours reach it
    tree->setContextMenuPolicy(Qt::CustomContextMenu);
    // An action added to a widget has its shortcut active while that widget has focus.
    tree->addAction(w.allPlay);
    connect(tree, &QWidget::customContextMenuRequested, this, [this, tree](const QPoint &pos) {
        const QModelIndex under = tree->indexAt(pos);
        if (under.isValid())
            tree->setCurrentIndex(under);
        w.treeMenu->popup(tree->viewport()->mapToGlobal(pos));
    });
    new ContextMenuKeys(tree, w.treeMenu, text::kTreeMenuName, [this, tree](QPoint pos) { openTreeMenu(tree, pos); });
}

// The view mode switches before the node under pos is made current, so the track list shows the
// tree's content when the selection handler runs. For the artist tree, setCurrentIndex fires
// artistNodeChosen. The album tree has no mode switch here; only its selection handler runs.
void TreesController::openTreeMenu(QTreeView *view, QPoint pos)
{
    if (view == w.TreeView_Artist && handlersIdle()) {
        switchToArtistView();
    } else if (view == w.TreeView_Fav && handlersIdle()) {
        m_views.browse().switchViewMode(views::ViewMode::Playlists);
        showChanges();
    }
    const QModelIndex under = view->indexAt(pos);
    if (under.isValid())
        view->setCurrentIndex(under);
    w.treeMenu->popup(view->viewport()->mapToGlobal(pos));
}

// renameMenuState decides each entry from the page and the kind of the chosen node alone.
void TreesController::updateTreeMenu()
{
    const Chosen chosen = chosenNode();
    const vireo::editing::RenameMenuState state = vireo::editing::renameMenuState(chosen.page, chosen.kind());
    w.artistAdd->setEnabled(state.artistAdd);
    w.albumAdd->setEnabled(state.albumAdd);
    w.showAlbumArtist->setEnabled(state.artistNameShown);
    w.showCounts->setEnabled(state.songCount);
    w.artistRename->setEnabled(state.artistRename);
    w.albumRename->setEnabled(state.albumRename);
}

// Needs a current artist-tree index; with none, or when LibraryViews refuses the node and returns
// null, the result is false.
bool TreesController::addArtistNode(const QString &name)
{
    const QModelIndex at = w.TreeView_Artist->currentIndex();
    if (!at.isValid())
        return false;
    return addNode(m_views.addArtistNode({m_artist->node(at), m_artist->parentNode(at)}, name));
}

// The album node is also added to the artist tree, under whatever node is current there.
bool TreesController::addAlbumNode(const QString &name)
{
    const QModelIndex at = w.TreeView_Artist->currentIndex();
    if (!at.isValid())
        return false;
    return addNode(m_views.addAlbumNode({m_artist->node(at), m_artist->parentNode(at)}, name));
}

// The tree's nodes may have moved: the model takes them again, the selected
// node (by its rows; new nodes only come last) stays selected and expanded.
bool TreesController::addNode(const views::TreeNode *added)
{
    // A refused node leaves the tree as it was.
    if (!added)
        return false;
    QTreeView *tree = w.TreeView_Artist;
    const QModelIndex at = tree->currentIndex();
    // setNodes invalidates every index, so the selection is kept as plain row numbers, at most two
    // levels deep. For example, an album at row 3 under artist row 5 is restored as index(3, 0,
    // index(5, 0)).
    const int row = at.row(), parentRow = at.parent().isValid() ? at.parent().row() : -1;
    // A model reset collapses the tree, so the expanded top-level rows are noted and expanded
    // again afterwards.
    QList<int> expanded;
    for (int r = 0; r < m_artist->rowCount(); ++r)
        if (tree->isExpanded(m_artist->index(r, 0)))
            expanded << r;
    // With m_building set, the setCurrentIndex below does not reach artistNodeChosen.
    m_building = true;
    m_artist->setNodes(&m_views.trees().artistTree);
    for (int r : expanded)
        tree->expand(m_artist->index(r, 0));
    const QModelIndex parent = parentRow >= 0 ? m_artist->index(parentRow, 0) : QModelIndex();
    tree->setCurrentIndex(m_artist->index(row, 0, parent));
    // The new node is found by pointer; its parent is expanded so that a new album under an artist
    // is visible.
    const QModelIndex made = m_artist->indexOf(added);
    if (made.parent().isValid())
        tree->expand(made.parent());
    tree->scrollTo(made);
    m_building = false;
    return true;
}

// The models are reset only when LibraryViews reports that the trees were rebuilt.
void TreesController::rebuildTrees()
{
    m_building = true;
    if (m_views.rebuildTrees()) {
        m_artist->setNodes(&m_views.trees().artistTree);
        m_album->setNodes(&m_views.trees().albumTree);
    }
    m_building = false;
}

// A negative position means no folder node was added and nothing is reset. Otherwise the folder
// and album models are both reset, and the node at position is expanded only if it falls inside
// the folder list.
void TreesController::addFolderView(const QString &folder, int filesFound)
{
    const int position = m_views.addFolderView(folder, filesFound);
    if (position < 0)
        return;
    m_building = true;
    const auto &folders = m_views.folderTree();
    m_folder->setNodes(&folders);
    m_album->setNodes(&m_views.trees().albumTree);
    if (position < int(folders.size()))
        w.TreeView_SelectFolder->expand(m_folder->indexOf(&folders[size_t(position)]));
    m_building = false;
}

// The models drop their node pointers before LibraryViews frees the nodes, so no view still points
// at freed nodes.
void TreesController::clearTrees()
{
    m_artist->setNodes(nullptr);
    m_album->setNodes(nullptr);
    m_folder->setNodes(nullptr);
    m_views.clearTrees();
}

// The browse state gets both the node and its parent, read from whichever model the signal came
// from.
void TreesController::artistNodeChosen(TreeNodeModel &model, const QModelIndex &index)
{
    if (!handlersIdle() || !index.isValid())
        return;
    views::NodeRef ref{model.node(index), model.parentNode(index)};
    m_views.browse().selectArtistTreeNode(ref);
    showChanges();
}

// The album tree's row is passed along with the node; an index with no node is ignored.
void TreesController::albumNodeChosen(const QModelIndex &index)
{
    if (!handlersIdle() || !index.isValid())
        return;
    if (const views::TreeNode *n = m_album->node(index)) {
        m_views.browse().selectAlbumTreeNode(*n, index.row());
        showChanges();
    }
}

// Falls back to the first top-level row when nothing is current. With an empty tree, an empty
// NodeRef is passed.
void TreesController::switchToArtistView()
{
    views::NodeRef ref;
    QModelIndex current = w.TreeView_Artist->currentIndex();
    if (!current.isValid())
        current = m_artist->index(0, 0);
    if (current.isValid())
        ref = {m_artist->node(current), m_artist->parentNode(current)};
    m_views.browse().switchViewMode(views::ViewMode::Artist, ref);
    showChanges();
}

// Unlike handlersIdle, this does not check closing. The artist page goes through
// switchToArtistView so the current node is carried along; the album page maps to Album mode, and
// any other tab maps to Loading.
void TreesController::pageChanged(int page)
{
    if (m_building || session.startingUp())
        return;
    if (page == TreePanelWidgets::ArtistPage) {
        switchToArtistView();
        return;
    }
    m_views.browse().switchViewMode(page == TreePanelWidgets::AlbumPage ? views::ViewMode::Album
                                                                       : views::ViewMode::Loading);
    showChanges();
}

// Tab-widget events only trigger a scroll-button check and are never consumed. For tree viewports
// only presses matter: a right click outside the folder view opens the menu and is consumed, so
// the view never handles it; any other press switches the mode for the artist and playlist trees
// and then passes through.
bool TreesController::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == w.PageControl1->tabBar() || watched == w.PageControl1) {
        if (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest ||
            event->type() == QEvent::Show)
            updateScrollButtons();
        return QObject::eventFilter(watched, event);
    }
    if (event->type() != QEvent::MouseButtonPress)
        return QObject::eventFilter(watched, event);
    auto *me = static_cast<QMouseEvent *>(event);
    QTreeView *view = nullptr;
    for (QTreeView *t : {w.TreeView_Artist, w.TreeView_Album, w.TreeView_Fav, w.TreeView_SelectFolder})
        if (t && t->viewport() == watched)
            view = t;
    if (!view)
        return QObject::eventFilter(watched, event);
    if (me->button() == Qt::RightButton && view != w.TreeView_SelectFolder) {
        // The press position is in viewport coordinates, which is what indexAt expects.
        openTreeMenu(view, me->position().toPoint());
        return true;
    }
    // The filter runs before the view handles the press, so the mode switch comes before any
    // currentChanged the click causes.
    if (view == w.TreeView_Artist && handlersIdle())
        switchToArtistView();
    else if (view == w.TreeView_Fav && handlersIdle()) {
        m_views.browse().switchViewMode(views::ViewMode::Playlists);
        showChanges();
    }
    return QObject::eventFilter(watched, event);
}

// The models are reset only when LibraryViews reports that the filter changed the trees.
void TreesController::runFilter()
{
    m_building = true;
    if (m_views.filterArtists(w.Edit1->text(), w.ComboBox1->currentIndex())) {
        m_artist->setNodes(&m_views.trees().artistTree);
        m_album->setNodes(&m_views.trees().albumTree);
    }
    m_building = false;
}

// The current node (or the first row) goes to LibraryViews as context. The returned rows are -1
// when nothing was found: artistIndex 4 with albumIndex 1 expands artist row 4 and selects its
// child row 1, while albumIndex -1 selects the artist row itself.
void TreesController::selectArtistAlbum(const QString &artist, const QString &album)
{
    views::NodeRef current;
    QModelIndex at = w.TreeView_Artist->currentIndex();
    if (!at.isValid())
        at = m_artist->index(0, 0);
    if (at.isValid())
        current = {m_artist->node(at), m_artist->parentNode(at)};
    const views::ArtistAlbumSelection sel = m_views.selectArtistAlbum(current, artist, album);
    // The state already ran the selection handler; the tree only shows it.
    m_building = true;
    if (sel.artistIndex >= 0) {
        const QModelIndex artistIndex = m_artist->index(sel.artistIndex, 0);
        w.TreeView_Artist->expand(artistIndex);
        w.TreeView_Artist->setCurrentIndex(sel.albumIndex >= 0 ? m_artist->index(sel.albumIndex, 0, artistIndex)
                                                               : artistIndex);
    }
    m_building = false;
    // This runs after m_building is cleared; the changes come from LibraryViews, not from the
    // tree.
    showChanges();
}

// The tab bar's own scroll arrows decide whether a step is possible; the two
// buttons at the right of the tabs press them.
void TreesController::scrollTabs(int direction)
{
    // QTabBar's scroll arrows are QToolButton children of the tab bar; a negative direction
    // presses the left arrow, a positive one the right, and only when it is visible and enabled.
    const auto arrows = w.PageControl1->tabBar()->findChildren<QToolButton *>();
    for (QToolButton *b : arrows) {
        if ((direction < 0 && b->arrowType() == Qt::LeftArrow) ||
            (direction > 0 && b->arrowType() == Qt::RightArrow)) {
            if (b->isVisible() && b->isEnabled())
                b->click();
        }
    }
    // A step can bring the last tab into view or move it out, so button availability is read
    // again.
    updateScrollButtons();
}

void TreesController::updateScrollButtons()
{
    // The scroll buttons show only while the tabs need them: when all five
    // fit the panel's width the buttons' room goes to the tabs.
    // (The tab widget keeps room for a corner widget even while it is
    // hidden, so the buttons' holder is taken off and put back.)
    QWidget *buttons = w.Action1_btn->parentWidget();
    // The tabs fit when the tab bar's preferred width is no wider than the tab widget.
    const bool fits = w.PageControl1->tabBar()->sizeHint().width() <= w.PageControl1->width();
    const bool placed = w.PageControl1->cornerWidget(Qt::TopRightCorner) == buttons;
    // Acting only when fits and placed disagree means that repeated Resize and LayoutRequest
    // events do not set the corner widget again each time.
    if (fits && placed) {
        w.PageControl1->setCornerWidget(nullptr, Qt::TopRightCorner);
        buttons->hide();
    } else if (!fits && !placed) {
        w.PageControl1->setCornerWidget(buttons, Qt::TopRightCorner);
        buttons->show();
    }
    // Each button is enabled only while the matching tab-bar arrow is visible and enabled.
    bool left = false, right = false;
    for (QToolButton *b : w.PageControl1->tabBar()->findChildren<QToolButton *>()) {
        if (!b->isVisible() || !b->isEnabled())
            continue;
        if (b->arrowType() == Qt::LeftArrow)
            left = true;
        if (b->arrowType() == Qt::RightArrow)
            right = true;
    }
    w.Action1_btn->setEnabled(left);
    w.Action2_btn->setEnabled(right);
}

// Fonts and colours go to the artist, album and playlist trees, skipping a playlist tree that is
// not installed; the folder view is not styled here.
void TreesController::applySettings(const MainWindowSettings &s)
{
    for (QTreeView *t : {w.TreeView_Artist, w.TreeView_Album, w.TreeView_Fav}) {
        if (!t)
            continue;
        t->setFont(toQFont(s.treeFont));
        setBackground(t, s.treeColor);
        setTextColour(t, s.treeFont.color);
    }
    m_views.setHiddenGenres(s.hiddenGenres);
    m_views.setShowTitleNums(s.showTitleNums);
    {
        // LibraryViews was already set directly, so the blocker stops setChecked from emitting
        // toggled and running setShowCounts again.
        const QSignalBlocker block(w.showCounts);
        w.showCounts->setChecked(s.showTitleNums);
    }
    m_views.setShowAlbumArtist(s.showAlbumArtist);
    {
        const QSignalBlocker block(w.showAlbumArtist);
        w.showAlbumArtist->setChecked(s.showAlbumArtist);
    }
    m_views.setShowNoExistMP3Data(s.hideMissingTracks);
}

// The font is read from the artist tree alone, and the toggles are read from LibraryViews rather
// than from the actions.
void TreesController::collectSettings(MainWindowSettings &s) const
{
    s.treeFont = fromQFont(w.TreeView_Artist->font(), s.treeFont);
    s.hiddenGenres = m_views.hiddenGenres();
    s.showTitleNums = m_views.showTitleNums();
    s.showAlbumArtist = m_views.showAlbumArtist();
    s.hideMissingTracks = m_views.showNoExistMP3Data();
}

} // namespace vireo::gui

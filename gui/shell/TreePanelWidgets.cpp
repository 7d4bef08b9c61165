/*
 * Builds the left panel: a tab widget with five host pages showing the artist, album, playlist and
 * folder trees and an empty search page. It adds icon-only tabs, a pair of arrow buttons in the
 * corner, the song-count filter under the artist tree, and the tree context menu. buildTreePanel
 * fills one TreePanelWidgets; pages[] holds the host pages in the order of the Page enum, which is
 * also tab order. installPage later swaps a page's content through replaceHostContent. Every tab
 * icon is a DataModule badge except the album tab's, which comes from images.treeImage(2).
 */
#include "gui/shell/TreePanelWidgets.h"

#include "gui/shell/DataModule.h"
#include "gui/shell/MainTexts.h"
#include "gui/shell/RegionBuild.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace vireo::gui {

using namespace text;

namespace {

// Every tree is read-only and headerless. Its context menu is left to the owner, because the
// custom policy only emits customContextMenuRequested.
QTreeView *makeTree(const char *name, QWidget *parent)
{
    auto *t = new QTreeView(parent);
    t->setObjectName(QString::fromLatin1(name));
    t->setHeaderHidden(true);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->setContextMenuPolicy(Qt::CustomContextMenu);
    t->setUniformRowHeights(true);
    // Small enough that layout A fits the first-start window.
    t->setMinimumHeight(48);
    return t;
}

// The left panel's tabs show an icon each and no caption: each is as wide
// as its icon and a small margin, so all five fit the panel's design width
// (the style's spacing is made for captions).
class IconTabBar : public QTabBar {
public:
    using QTabBar::QTabBar;

protected:
    // Only tabs with empty text are narrowed: the width becomes the icon width plus twice the
    // margin, while the height comes from the base class. With the 18-pixel icons set on
    // PageControl1, each tab is 18 + 2 × 6 = 30 pixels wide.
    QSize tabSizeHint(int index) const override
    {
        QSize size = QTabBar::tabSizeHint(index);
        if (tabText(index).isEmpty())
            size.setWidth(iconSize().width() + 2 * kIconMargin);
        return size;
    }
    // The minimum equals the preferred size, so the bar never squeezes an icon tab below its icon.
    QSize minimumTabSizeHint(int index) const override { return tabSizeHint(index); }

private:
    static constexpr int kIconMargin = 6;
};

class IconTabWidget : public QTabWidget {
public:
    // The custom tab bar is installed in the constructor, before any addTab call, so every tab
    // gets the narrow sizing.
    explicit IconTabWidget(QWidget *parent) : QTabWidget(parent) { setTabBar(new IconTabBar(this)); }
};

// The top row holds the number edit, a unit label and the comparison combo box, which takes the
// remaining width. The bottom row pushes the run and reset buttons to the right.
QWidget *buildFilterBar(TreePanelWidgets &w)
{
    auto *bar = new QWidget;
    bar->setObjectName(QStringLiteral("FilterBar"));
    // Two rows, so every caption shows whole in the panel's design width.
    auto *rows = new QVBoxLayout(bar);
    rows->setContentsMargins(2, 0, 2, 2);
    rows->setSpacing(2);
    auto *top = new QHBoxLayout;
    top->setSpacing(3);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(3);
    w.Edit1 = new QLineEdit(bar);
    w.Edit1->setObjectName(QStringLiteral("Edit1"));
    w.Edit1->setMaximumWidth(48);
    w.ComboBox1 = new QComboBox(bar);
    w.ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    w.ComboBox1->addItems({kFilterAtLeast, kFilterAtMost, kFilterEqual});
    // Index -1 leaves the combo box with no comparison chosen until the user picks one.
    w.ComboBox1->setCurrentIndex(-1);
    w.Btn_NumSet = new QPushButton(kFilterRun, bar);
    w.Btn_NumSet->setObjectName(QStringLiteral("Btn_NumSet"));
    w.numReset = new QPushButton(kFilterReset, bar);
    w.numReset->setObjectName(QStringLiteral("Btn_NumReset"));
    top->addWidget(w.Edit1);
    top->addWidget(new QLabel(kFilterUnit, bar));
    top->addWidget(w.ComboBox1, 1);
    buttons->addStretch(1);
    buttons->addWidget(w.Btn_NumSet);
    buttons->addWidget(w.numReset);
    rows->addLayout(top);
    rows->addLayout(buttons);
    return bar;
}

// The menu reads: ALL PLAY, ALL ADD, a tag submenu of five actions, a separator, and two check
// items. Actions are parented to the window, while the submenu belongs to treeMenu.
void buildTreeMenu(TreePanelWidgets &w, QMainWindow *win)
{
    w.treeMenu = new QMenu(win);
    w.treeMenu->setObjectName(QStringLiteral("TreeMenu"));
    w.allPlay = makeAction(win, kTreeAllPlay, "treeAllPlay", false, QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_A));
    w.treeMenu->addAction(w.allPlay);
    w.allAdd = makeAction(win, kTreeAllAdd, "treeAllAdd", false);
    w.treeMenu->addAction(w.allAdd);
    QMenu *tags = w.treeMenu->addMenu(kTreeTagMenu);
    w.bulkEdit = makeAction(win, kTreeBulkEdit, "treeBulkEdit", false);
    w.artistRename = makeAction(win, kTreeArtistRename, "treeArtistRename", false);
    w.albumRename = makeAction(win, kTreeAlbumRename, "treeAlbumRename", false);
    tags->addAction(w.bulkEdit);
    tags->addAction(w.artistRename);
    tags->addAction(w.albumRename);
    w.artistAdd = makeAction(win, kTreeArtistAdd, "treeArtistAdd", false);
    w.albumAdd = makeAction(win, kTreeAlbumAdd, "treeAlbumAdd", false);
    tags->addAction(w.artistAdd);
    tags->addAction(w.albumAdd);
    w.treeMenu->addSeparator();
    // makeCheckable is given false for both view options.
    w.showCounts = makeCheckable(makeAction(win, kShowCounts, "ShowTitleNums"), false);
    w.treeMenu->addAction(w.showCounts);
    w.showAlbumArtist = makeCheckable(makeAction(win, kTreeShowArtist, "ShowAlbumArtist"), false);
    w.treeMenu->addAction(w.showAlbumArtist);
}

} // namespace

// Only the playlist page clears its tree pointer. The page's old content is dropped by
// replaceHostContent, so TreeView_Fav would otherwise point at the discarded placeholder.
void TreePanelWidgets::installPage(Page page, QWidget *content)
{
    if (page == PlaylistPage)
        TreeView_Fav = nullptr;
    replaceHostContent(pages[page], content);
}

// Tree views are created before their host pages so that makeHostPage can wrap each one. The
// filter bar goes onto the artist page through the layout that makeHostPage gave that page.
TreePanelWidgets buildTreePanel(QMainWindow *win, const DataModule &images)
{
    TreePanelWidgets w;
    // The panel has no parent; whoever places w.Panel_ArticetList in the window takes ownership.
    auto *panel = new QWidget;
    panel->setObjectName(QStringLiteral("Panel_ArticetList"));
    w.Panel_ArticetList = panel;
    auto *lay = new QVBoxLayout(panel);
    lay->setContentsMargins(0, 0, 0, 0);
    auto *pc = new IconTabWidget(panel);
    pc->setObjectName(QStringLiteral("PageControl1"));
    pc->setDocumentMode(true);
    pc->setIconSize(QSize(18, 18));
    w.PageControl1 = pc;
    lay->addWidget(pc);

    w.TreeView_Artist = makeTree("TreeView_Artist", panel);
    w.TreeView_Album = makeTree("TreeView_Album", panel);
    w.TreeView_Fav = makeTree("TreeView_Fav", panel);
    // Disabled so the placeholder does nothing until installPage replaces it.
    w.TreeView_Fav->setEnabled(false); // placeholder until the playlist tab installs its own
    w.TreeView_SelectFolder = makeTree("TreeView_SelectFolder", panel);

    w.pages[TreePanelWidgets::ArtistPage] = makeHostPage("SpTBXTabSheet_Artist", w.TreeView_Artist, kHintArtistPage);
    w.pages[TreePanelWidgets::ArtistPage]->layout()->addWidget(buildFilterBar(w));
    w.pages[TreePanelWidgets::AlbumPage] = makeHostPage("SpTBXTabSheet_Album", w.TreeView_Album, kHintAlbumPage);
    w.pages[TreePanelWidgets::PlaylistPage] = makeHostPage("SpTBXTabSheet_PlayList", w.TreeView_Fav, kHintPlaylistPage);
    // The search page starts with no content, and installPage fills it later.
    w.pages[TreePanelWidgets::SearchPage] = makeHostPage("SpTBXTabSheet_Search", nullptr, kHintSearchPage);
    w.pages[TreePanelWidgets::FolderPage] = makeHostPage("SpTBXTabSheet_Select", w.TreeView_SelectFolder, kHintSelectPage);

    struct Tab { QString hint; QIcon icon; };
    // Entries follow the Page enum order, because the loop below uses the same index for pages[i]
    // and tabs[i]. The folder tab uses its page hint as the tab hint.
    const Tab tabs[] = {
        {kHintArtistTab, DataModule::badge(QStringLiteral("Ar"), QColor(220, 150, 40))},
        {kHintAlbumTab, images.treeImage(2)},
        {kHintPlaylistTab, DataModule::badge(QStringLiteral("M3U"), QColor(60, 150, 80))},
        {kHintSearchTab, DataModule::badge(QStringLiteral("?"), QColor(40, 120, 200))},
        {kHintSelectPage, DataModule::badge(QStringLiteral("F"), QColor(200, 140, 30))},
    };
    for (int i = 0; i < 5; ++i) {
        // The empty caption is what makes IconTabBar narrow the tab to its icon.
        const int at = pc->addTab(w.pages[i], tabs[i].icon, QString());
        // The hint names the tab for the pointer and for assistive technology.
        pc->setTabToolTip(at, tabs[i].hint);
        pc->tabBar()->setAccessibleTabName(at, tabs[i].hint);
    }

    // The corner widget is a child of the tab widget, and the buttons are only created and
    // labelled here; the trees controller connects them.
    auto *corner = new QWidget(pc);
    auto *cl = new QHBoxLayout(corner);
    cl->setContentsMargins(0, 0, 0, 0);
    cl->setSpacing(0);
    w.Action1_btn = new QToolButton(corner);
    w.Action1_btn->setObjectName(QStringLiteral("Action1_btn"));
    w.Action1_btn->setArrowType(Qt::LeftArrow);
    w.Action2_btn = new QToolButton(corner);
    w.Action2_btn->setObjectName(QStringLiteral("Action2_btn"));
    w.Action2_btn->setArrowType(Qt::RightArrow);
    cl->addWidget(w.Action1_btn);
    cl->addWidget(w.Action2_btn);
    pc->setCornerWidget(corner, Qt::TopRightCorner);
    // The two buttons above replace the tab bar's own arrows, which stay as
    // zero-width stand-ins that the buttons press.
    pc->tabBar()->setStyleSheet(QStringLiteral("QTabBar::scroller { width: 0px; }"));

    // buildTreeMenu must run before the loop below, which reads w.allPlay.
    buildTreeMenu(w, win);
    // "ALL PLAY" answers its keys on the trees the menu belongs to (the
    // track list's "全曲Play" has the same keys there).
    w.allPlay->setShortcutContext(Qt::WidgetShortcut);
    for (QTreeView *t : {w.TreeView_Artist, w.TreeView_Album})
        t->addAction(w.allPlay);
    return w;
}

} // namespace vireo::gui

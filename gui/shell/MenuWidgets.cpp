// The menu bar, the second toolbar and the toolbars' right-click menu.
#include "gui/shell/MenuWidgets.h"

#include "gui/shell/DataModule.h"
#include "gui/shell/MainTexts.h"
#include "gui/shell/RegionBuild.h"

#include <QAction>
#include <QActionGroup>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStyleFactory>
#include <QToolBar>
#include <QToolButton>

namespace vireo::gui {

using namespace text;

namespace {

// Fills the menu bar's file, view, tools, options and help menus, and stores every action or menu
// it makes in `a` so the composition root can wire it later. Each action gets a stable object name
// alongside its translated caption.
void buildMenuBar(MenuWidgets &a, QMainWindow *win)
{
    QMenuBar *bar = win->menuBar();
    // An object name gives findChild and style sheets a fixed handle that does not change when the
    // visible captions are edited.
    bar->setObjectName(QStringLiteral("TSpBXToolbar1"));

    QMenu *file = bar->addMenu(kMenuFile);
    a.fileMenu = file;
    a.openFolder = makeAction(win, kOpenFolder, "OpenFolder");
    a.openDefault = makeAction(win, kOpenDefault, "OpenDefaultFolder");
    a.cacheRebuild = makeAction(win, kCacheRebuild, "CacheRebuild");
    a.csvOutput = makeAction(win, kCsvOutput, "CSV1");
    a.exit = makeAction(win, kExit, "Exit1");
    file->addAction(a.openFolder);
    file->addAction(a.openDefault);
    file->addAction(a.cacheRebuild);
    // addMenu returns the new submenu, and the CSV command is added to it directly.
    file->addMenu(kFileOutput)->addAction(a.csvOutput);
    file->addSeparator();
    file->addAction(a.exit);

    QMenu *view = bar->addMenu(kMenuView);
    a.treePanel = makeCheckable(makeAction(win, kTreeViewPanel, "TreeViewPanel"), true);
    a.lowerPanel = makeCheckable(makeAction(win, kFileInfoWindow, "FileInfoWindow"), false);
    a.coverArtList = makeCheckable(makeAction(win, kCoverArtList, "CoverArtList", false), false);
    a.artworkShow = makeCheckable(makeAction(win, kArtworkShow, "ArtworkShow", false), false);
    a.showButtonNames = makeCheckable(makeAction(win, kShowButtonNames, "ShowButtonNames"), false);
    // Qt::CTRL maps to the Command key on macOS, so this one sequence covers both platforms.
    a.selectAll = makeAction(win, kSelectAllMenu, "SelectAll1", true, QKeySequence(Qt::CTRL | Qt::Key_A));
    view->addAction(a.treePanel);
    view->addAction(a.lowerPanel);
    view->addAction(a.coverArtList);
    view->addAction(a.artworkShow);
    view->addMenu(kToolbarMenu)->addAction(a.showButtonNames);
    view->addSeparator();
    view->addAction(a.selectAll);
    a.viewMenu = view;

    // The tools menu is left empty here. Only its menu object is kept, so entries can be added to
    // it later.
    a.toolsMenu = bar->addMenu(kMenuTools);
    a.toolsMenu->setObjectName(QStringLiteral("ToolsMenu"));

    // Each entry opens the options dialog on its page.
    QMenu *opt = bar->addMenu(kMenuOptions);
    const QString pages[] = {kOptDefaultFolder, kOptPlayer, kOptUi, kOptDisplay, kOptOther};
    // The bound 5 must match the length of pages[], so adding a page means changing both. Each
    // entry's data is its page index, and its object name overrides the shared "OptionPage" with a
    // numbered one. For example, index 2 (kOptUi) gets the name "OptionPage2" and the data 2.
    for (int i = 0; i < 5; ++i) {
        QAction *o = makeAction(win, pages[i], "OptionPage");
        o->setObjectName(QStringLiteral("OptionPage%1").arg(i));
        o->setData(i);
        a.options.push_back(o);
        opt->addAction(o);
    }

    // The help commands are enabled by whoever carries them out (gui/help).
    QMenu *help = bar->addMenu(kMenuHelp);
    a.helpContents = makeAction(win, kHelpContents, "HelpContents", false);
    a.helpSearch = makeAction(win, kHelpSearch, "HelpSearch", false);
    a.about = makeAction(win, kAbout, "About1");
    help->addAction(a.helpContents);
    help->addAction(a.helpSearch);
    help->addSeparator();
    help->addAction(a.about);
}

// Builds the second toolbar. It reuses actions buildMenuBar created (treePanel, lowerPanel,
// showButtonNames), so it must run after that function.
void buildToolbar2(MenuWidgets &a, QMainWindow *win)
{
    auto *tb = new QToolBar(QStringLiteral("TBXToolbar2"), win);
    tb->setObjectName(QStringLiteral("TBXToolbar2"));
    tb->setIconSize(QSize(20, 20));
    win->addToolBar(Qt::TopToolBarArea, tb);
    a.TBXToolbar2 = tb;

    a.checkLatest = makeAction(win, kCheckLatest, "CheckLatest");
    a.checkLatest->setIcon(DataModule::badge(QStringLiteral("↻"), QColor(40, 120, 200)));
    a.checkFolder = makeAction(win, kCheckFolder, "CheckFolder");
    a.checkFolder->setIcon(DataModule::badge(QStringLiteral("F"), QColor(200, 140, 30)));
    a.showAll = makeAction(win, kShowAll, "ShowAll");
    a.showAll->setIcon(DataModule::badge(QStringLiteral("ALL"), QColor(60, 150, 80)));
    a.layoutA = makeAction(win, kLayoutA, "LayoutA");
    a.layoutA->setIcon(DataModule::badge(QStringLiteral("A"), QColor(120, 90, 170)));
    a.layoutB = makeAction(win, kLayoutB, "LayoutB");
    a.layoutB->setIcon(DataModule::badge(QStringLiteral("B"), QColor(120, 90, 170)));
    // These icons must be set before the toolbar twins below are made, because each twin copies
    // its icon from the view action when it is created.
    a.treePanel->setIcon(DataModule::badge(QStringLiteral("T"), QColor(90, 90, 90)));
    a.lowerPanel->setIcon(DataModule::badge(QStringLiteral("AD"), QColor(90, 90, 90)));

    tb->addAction(a.checkLatest);
    tb->addAction(a.checkFolder);
    tb->addSeparator();
    tb->addAction(a.showAll);
    // The toolbar button is a separate checkable action that mirrors treePanel. Clicking it
    // triggers treePanel, and treePanel's toggled signal sets the twin's check. setChecked does
    // not emit triggered, so the pair never loops. The initial setChecked copies treePanel's
    // starting state.
    QAction *treeShow = tb->addAction(a.treePanel->icon(), kTreeShow);
    treeShow->setObjectName(QStringLiteral("TreeShow"));
    treeShow->setCheckable(true);
    treeShow->setChecked(a.treePanel->isChecked());
    QObject::connect(treeShow, &QAction::triggered, a.treePanel, &QAction::trigger);
    QObject::connect(a.treePanel, &QAction::toggled, treeShow, &QAction::setChecked);
    // Same mirroring as treeShow, for the lower panel.
    QAction *advanced = tb->addAction(a.lowerPanel->icon(), kAdvanced);
    advanced->setObjectName(QStringLiteral("Advanced"));
    advanced->setCheckable(true);
    QObject::connect(advanced, &QAction::triggered, a.lowerPanel, &QAction::trigger);
    QObject::connect(a.lowerPanel, &QAction::toggled, advanced, &QAction::setChecked);
    tb->addSeparator();
    tb->addAction(a.layoutA);
    tb->addAction(a.layoutB);
    tb->addSeparator();

    a.themeMenu = new QMenu(kThemeChange, win);
    a.themeMenu->setObjectName(QStringLiteral("ThemeMenu"));
    // A QActionGroup is exclusive by default, so only one style name can be checked at a time.
    // None is checked here.
    a.themeGroup = new QActionGroup(win);
    for (const QString &key : QStyleFactory::keys()) {
        QAction *t = a.themeMenu->addAction(key);
        t->setCheckable(true);
        a.themeGroup->addAction(t);
    }
    // The menu's own action goes on the toolbar. widgetForAction returns the QToolButton made for
    // it, and InstantPopup opens the list on a plain click. If the cast yields null, the button
    // keeps its default popup mode.
    QAction *themeAct = a.themeMenu->menuAction();
    themeAct->setIcon(DataModule::badge(QStringLiteral("◐"), QColor(170, 70, 70)));
    tb->addAction(themeAct);
    if (auto *btn = qobject_cast<QToolButton *>(tb->widgetForAction(themeAct)))
        btn->setPopupMode(QToolButton::InstantPopup);
    // The theme label is added empty.
    a.themeLabel = new QLabel(win);
    a.themeLabel->setObjectName(QStringLiteral("ThemeLabel"));
    a.themeLabel->setContentsMargins(6, 0, 6, 0);
    tb->addWidget(a.themeLabel);

    // Right click on the toolbars: the text position radio items and the
    // shared button-name check mark.
    a.toolbarMenu = new QMenu(win);
    QMenu *textMenu = a.toolbarMenu->addMenu(kTextDisplay);
    // Exclusive group of the three text positions. Only the first, kTextNone, starts checked.
    a.textPosition = new QActionGroup(win);
    const QString positions[] = {kTextNone, kTextRight, kTextBelow};
    for (int i = 0; i < 3; ++i) {
        QAction *p = textMenu->addAction(positions[i]);
        p->setCheckable(true);
        p->setChecked(i == 0);
        a.textPosition->addAction(p);
    }
    // Mirrors showButtonNames the same way treeShow mirrors treePanel, so the menu bar entry and
    // this right-click entry always show the same check.
    QAction *names = a.toolbarMenu->addAction(kShowNamesCtx);
    names->setObjectName(QStringLiteral("ShowNamesCtx"));
    names->setCheckable(true);
    QObject::connect(names, &QAction::triggered, a.showButtonNames, &QAction::trigger);
    QObject::connect(a.showButtonNames, &QAction::toggled, names, &QAction::setChecked);
}

} // namespace

// The order is required: buildToolbar2 reads treePanel, lowerPanel and showButtonNames, which stay
// null until buildMenuBar has run. The struct returned by value holds only pointers; the objects
// it points to are not copied.
MenuWidgets buildMenus(QMainWindow *window)
{
    MenuWidgets w;
    buildMenuBar(w, window);
    buildToolbar2(w, window);
    return w;
}

} // namespace vireo::gui

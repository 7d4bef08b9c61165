/*
 * Builds the track-list region: a toolbar with the ID3v2 toggle, a column menu and two commands;
 * the track context menu; and a root widget that stacks the toolbar, an album tab bar and the
 * track table. buildTrackArea calls buildToolbar, then buildTrackMenu, to fill one
 * TrackAreaWidgets value. It then lays out the widgets and attaches some context-menu actions to
 * the table so their shortcuts fire. Actions and menus are parented to the window, and the area's
 * widgets to the new root widget. addToolMenu positions its submenu relative to ctxTagBulkEdit, so
 * it relies on buildTrackMenu having filled the menu.
 */
#include "gui/shell/TrackAreaWidgets.h"

#include "gui/shell/DataModule.h"
#include "gui/shell/MainTexts.h"
#include "gui/shell/RegionBuild.h"

#include <QAction>
#include <QHeaderView>
#include <QMainWindow>
#include <QMenu>
#include <QTabBar>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace vireo::gui {

using namespace text;

namespace {

// Toolbar order: the ID3v2 toggle, a separator, the separator kept as playerSlot, the column menu,
// tag edit, make playlist, and a trailing separator.
void buildToolbar(TrackAreaWidgets &w, QMainWindow *win)
{
    auto *tb = new QToolBar(QStringLiteral("TBXToolbar4"), win);
    tb->setObjectName(QStringLiteral("TBXToolbar4"));
    tb->setIconSize(QSize(20, 20));
    tb->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    w.TBXToolbar4 = tb;

    w.id3v2Show = makeCheckable(makeAction(win, kId3v2Show, "ID3v2ShowBtn"), true);
    w.id3v2Show->setIcon(DataModule::badge(QStringLiteral("v2"), QColor(60, 170, 90)));
    w.editTag = makeAction(win, kEditId3Tag, "Btn_EditID3", false);
    w.makePlaylist = makeAction(win, kMakePlaylist, "Btn_MakePlaylist", false, {}, kMakePlaylistHint);

    tb->addAction(w.id3v2Show);
    tb->addSeparator();
    // Actions inserted before this second separator land between the two separators, right after
    // the ID3v2 toggle.
    w.playerSlot = tb->addSeparator();

    auto *listMenu = new QMenu(kListSetting, win);
    listMenu->setObjectName(QStringLiteral("ListSetting"));
    struct Column {
        const char16_t *caption;
        int tag;
    };
    // Captions are listed in menu order, not tag order: the folder column has tag 9 but comes
    // first. The tag, not the position, identifies a column, and every entry starts checked.
    const Column columns[] = {{u"フォルダ名", 9}, {u"ﾌｧｲﾙ名", 1},   {u"ﾄﾗｯｸNO", 2}, {u"ﾀｲﾄﾙ", 3},
                              {u"ｱｰﾃｨｽﾄ", 4},     {u"ｱﾙﾊﾞﾑ", 5},    {u"年代", 6},   {u"ｼﾞｬﾝﾙ", 7},
                              {u"ｺﾒﾝﾄ", 8},       {u"ID3Info", 10}, {u"長さ", 11},  {u"ﾋﾞｯﾄﾚｰﾄ", 12}};
    for (const auto &c : columns) {
        QAction *col = listMenu->addAction(QString::fromUtf16(c.caption));
        // The tag appears both in the object name (tag 9 gives "ColumnTag9") and in the action's
        // data, so a handler can recover the column from the triggered action alone.
        col->setObjectName(QStringLiteral("ColumnTag%1").arg(c.tag));
        col->setCheckable(true);
        col->setChecked(true);
        col->setData(c.tag);
        // Each tag in the table occurs once, so no insert overwrites an earlier entry; the map
        // holds all twelve columns.
        w.columnByTag.insert(c.tag, col);
    }
    // The menu's own action is what goes on the toolbar, so the column menu appears as a button
    // with a badge icon.
    QAction *listAct = listMenu->menuAction();
    listAct->setIcon(DataModule::badge(QStringLiteral("≡"), QColor(80, 80, 160)));
    tb->addAction(listAct);
    // InstantPopup opens the menu on any click of the button instead of only on its arrow. The
    // cast is null if the toolbar made no tool button, and the mode is then left alone.
    if (auto *btn = qobject_cast<QToolButton *>(tb->widgetForAction(listAct)))
        btn->setPopupMode(QToolButton::InstantPopup);
    tb->addAction(w.editTag);
    tb->addAction(w.makePlaylist);
    tb->addSeparator();
}

// Creates every context-menu action, parented to the window, and then adds them in display order,
// separated into the playback, edit, copy and delete groups.
void buildTrackMenu(TrackAreaWidgets &w, QMainWindow *win)
{
    w.trackMenu = new QMenu(win);
    w.trackMenu->setObjectName(QStringLiteral("TrackListMenu"));
    w.trackMenu->setToolTipsVisible(true);
    w.ctxPlay = makeAction(win, kCtxPlay, "ctxPlay", false, QKeySequence(Qt::CTRL | Qt::Key_P));
    w.ctxAddToPlayList = makeAction(win, kCtxAddToPlayList, "ctxAddToPlayList", false,
                                    QKeySequence(Qt::CTRL | Qt::Key_L));
    w.ctxAllPlay = makeAction(win, kCtxAllPlay, "ctxAllPlay", false,
                              QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_A));
    w.ctxAddFavourite = makeAction(win, kCtxAddFavourite, "ctxAddFavourite", false);
    w.ctxSelectAll = makeAction(win, kCtxSelectAll, "ctxSelectAll");
    // Shown in the popup only; the menu bar's entry answers Ctrl+A.
    w.ctxSelectAll->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));
    w.ctxTagEdit = makeAction(win, kCtxTagEdit, "ctxTagEdit", false);
    w.ctxTagBulkEdit = makeAction(win, kCtxTagBulkEdit, "ctxTagBulkEdit", false);
    w.ctxFileCopy = makeAction(win, kCtxFileCopy, "ctxFileCopy", false, QKeySequence(Qt::CTRL | Qt::Key_C),
                               kCtxFileCopyHint);
    w.ctxOrderedCopy = makeAction(win, kCtxOrderedCopy, "ctxOrderedCopy", false,
                                  QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_C), kCtxOrderedCopyHint);
    w.ctxDeleteFromCache = makeAction(win, kCtxDeleteFromCache, "ctxDeleteFromCache");
    w.ctxDeleteFile = makeAction(win, kCtxDeleteFile, "ctxDeleteFile", false);
    QMenu *tm = w.trackMenu;
    tm->addAction(w.ctxPlay);
    tm->addAction(w.ctxAddToPlayList);
    tm->addAction(w.ctxAllPlay);
    tm->addAction(w.ctxAddFavourite);
    // Empty and disabled until the external tools fill it.
    w.sendTo = tm->addMenu(kCtxSendTo);
    w.sendTo->setObjectName(QStringLiteral("ctxSendTo"));
    // The "send to" submenu is disabled through its menu action, so it shows greyed out in the
    // popup while it is empty.
    w.sendTo->menuAction()->setEnabled(false);
    tm->addSeparator();
    tm->addAction(w.ctxSelectAll);
    tm->addAction(w.ctxTagEdit);
    tm->addAction(w.ctxTagBulkEdit);
    tm->addSeparator();
    tm->addAction(w.ctxFileCopy);
    tm->addAction(w.ctxOrderedCopy);
    tm->addSeparator();
    tm->addAction(w.ctxDeleteFromCache);
    tm->addAction(w.ctxDeleteFile);
}

} // namespace

// Puts the submenu directly after ctxTagBulkEdit by inserting it before whatever action follows.
// With the menu as built, the actions are play, add, all play, favourite, send-to, separator,
// select all, tag edit, bulk edit (index 8) and a separator (index 9), so the submenu goes before
// index 9. If bulk edit is missing or last, null is passed and insertMenu appends at the end. A
// second call also lands right after bulk edit, ahead of the first.
void TrackAreaWidgets::addToolMenu(QMenu *menu)
{
    const QList<QAction *> items = trackMenu->actions();
    const qsizetype at = items.indexOf(ctxTagBulkEdit);
    trackMenu->insertMenu(at >= 0 && at + 1 < items.size() ? items[at + 1] : nullptr, menu);
}

// The returned value carries raw pointers only; the widgets belong to the root widget and the
// actions to the window.
TrackAreaWidgets buildTrackArea(QMainWindow *win)
{
    TrackAreaWidgets w;
    buildToolbar(w, win);
    buildTrackMenu(w, win);

    // The root widget has no parent here; whoever places w.area in the window takes ownership of
    // it.
    auto *top = new QWidget;
    top->setObjectName(QStringLiteral("TrackArea"));
    w.area = top;
    auto *lay = new QVBoxLayout(top);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    lay->addWidget(w.TBXToolbar4);
    auto *tabs = new QTabBar(top);
    tabs->setObjectName(QStringLiteral("TabControl1"));
    tabs->setElideMode(Qt::ElideRight);
    tabs->setExpanding(false);
    tabs->setDrawBase(true);
    tabs->setUsesScrollButtons(true);
    // Every tab is 100 pixels wide with its caption at the left.
    tabs->setStyleSheet(QStringLiteral("QTabBar::tab { width: 100px; text-align: left; }"));
    w.TabControl1 = tabs;
    lay->addWidget(tabs);
    auto *list = new QTableView(top);
    list->setObjectName(QStringLiteral("ListView_MAIN"));
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setShowGrid(false);
    list->setWordWrap(false);
    // With a custom policy the table only emits customContextMenuRequested, and a controller must
    // open trackMenu itself.
    list->setContextMenuPolicy(Qt::CustomContextMenu);
    list->verticalHeader()->hide();
    // Rows are a fixed 18 pixels, and the hidden vertical header still sets that height.
    list->verticalHeader()->setDefaultSectionSize(18);
    list->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    list->horizontalHeader()->setHighlightSections(false);
    list->horizontalHeader()->setSectionsClickable(true);
    list->horizontalHeader()->setStretchLastSection(true);
    // A minimum section size of 0 lets a column be narrowed to nothing.
    list->horizontalHeader()->setMinimumSectionSize(0);
    list->setAcceptDrops(true);
    // Item views receive drag events on their viewport, so both the view and the viewport must
    // accept drops.
    list->viewport()->setAcceptDrops(true);
    list->setDropIndicatorShown(false);
    list->setMinimumHeight(56); // the header and two rows

    w.ListView_MAIN = list;
    lay->addWidget(list, 1);
    // The menu's shortcuts answer while the list has the focus (an action
    // only in a popup menu never sees its keys); Ctrl+C copies the files, not
    // a cell's text. Ctrl+A stays with the menu bar's "全選択(&A)".
    for (QAction *a : {w.ctxPlay, w.ctxAddToPlayList, w.ctxAllPlay, w.ctxFileCopy, w.ctxOrderedCopy}) {
        // WidgetWithChildrenShortcut limits the keys to the table and its children, so the same
        // keys can mean something else elsewhere, such as the trees' Ctrl+Alt+A. ctxSelectAll is
        // left out of this loop on purpose.
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        list->addAction(a);
    }
    return w;
}

} // namespace vireo::gui

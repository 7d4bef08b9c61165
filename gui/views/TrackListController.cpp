/*
 * Binds the track-list widgets to the browse view of LibraryViews, with a TrackListModel reading
 * the browse table directly. Each action that changes the browse state takes its change set
 * afterwards and either passes it to the mediator or drops it before resetting the model. Column
 * widths live in m_widths and reach the header only through showWidths. The mediator's signals
 * drive rows, cells, tabs, focus and row lookup from outside, and clicks start playback only after
 * playbackReady.
 */
#include "gui/views/TrackListController.h"

#include "core/library/LibraryStore.h"
#include "core/library/TrackRecord.h"
#include "core/settings/MainWindowSettings.h"
#include "core/views/LibraryViews.h"
#include "core/views/TrackTable.h"
#include "gui/shell/ContextMenuKeys.h"
#include "gui/shell/DragAndDrop.h"
#include "gui/shell/HeaderFit.h"
#include "gui/shell/MainMediator.h"
#include "gui/shell/MainTexts.h"
#include "gui/shell/SettingsValues.h"
#include "gui/shell/StoreAccess.h"
#include "gui/views/TrackListModel.h"

#include <QAction>
#include <QDropEvent>
#include <QHeaderView>
#include <QMenu>
#include <QMimeData>
#include <QScrollBar>
#include <QTabBar>
#include <QTableView>
#include <algorithm>

namespace vireo::gui {

TrackListController::TrackListController(const StoreAccess &store, views::LibraryViews &views,
                                         MainMediator &m, const DataModule &images, QMainWindow *window,
                                         QObject *parent)
    : QObject(parent), m_store(store), m_views(views), mediator(m), w(buildTrackArea(window))
{
    // The model reads rows straight from the browse table, so every change to that table must be
    // followed by rowsReplaced or cellsChanged for the view to notice.
    m_model = new TrackListModel(m_views.browse().table(), images, this);
    QTableView *list = w.ListView_MAIN;
    QItemSelectionModel *old = list->selectionModel();
    list->setModel(m_model);
    // setModel gives the view a new selection model and leaves the old one alive, so it is deleted
    // here.
    delete old;

    QHeaderView *header = list->horizontalHeader();
    // The image column is fixed; the others follow the column state.
    header->setSectionResizeMode(0, QHeaderView::Fixed);
    connect(header, &QHeaderView::sectionResized, this, [this](int section, int, int size) {
        // Resizes made by showWidths itself are not stored back, so the caption-raised widths it
        // applies are not saved as stored widths.
        if (m_showingWidths)
            return;
        // Column 1 stays between 20 and 30: a drag to 45 is set back to 30, and the resize that
        // causes comes back here within range and is stored.
        if (section == 1 && (size < 20 || size > 30)) {
            w.ListView_MAIN->horizontalHeader()->resizeSection(1, qBound(20, size, 30));
            return;
        }
        m_widths.setWidth(section, size);
    });
    connect(header, &QHeaderView::sectionClicked, this, &TrackListController::columnClick);
    // Shows the initial column state once the resize handler is connected.
    showWidths();

    connect(list->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &TrackListController::selectionChanged);
    connect(list, &QWidget::customContextMenuRequested, this, [this](const QPoint &p) {
        w.trackMenu->popup(w.ListView_MAIN->viewport()->mapToGlobal(p));
    });
    new ContextMenuKeys(list, w.trackMenu, text::kTrackMenuName);
    connect(w.ctxSelectAll, &QAction::triggered, this, &TrackListController::selectAll);
    connect(w.ctxDeleteFromCache, &QAction::triggered, this, &TrackListController::deleteSelectedFromCache);
    for (auto it = w.columnByTag.begin(); it != w.columnByTag.end(); ++it) {
        const int tag = it.key();
        // Each tag's action captures its own tag, so one handler serves every column toggle.
        connect(it.value(), &QAction::triggered, this, [this, tag] { toggleColumn(tag); });
    }
    connect(w.TabControl1, &QTabBar::currentChanged, this, &TrackListController::tabClicked);
    connect(w.id3v2Show, &QAction::toggled, this, [this](bool on) {
        m_views.browse().toggleShowV2(on);
        showChanges();
    });
    list->viewport()->installEventFilter(this);
    // Selected tracks are dragged out as their files, rows marked missing
    // too: the target decides. (After the filter above: it sees the mouse first.)
    m_drag = new TrackDragSource(
        list,
        [this] {
            QStringList paths;
            for (const TID3ListItem *t : selectedTracks())
                paths << t->FileName;
            return paths;
        },
        this);
    // While a drag runs the selection size shows "0"; when it finishes, its outcome text goes to
    // the status bar.
    connect(m_drag, &TrackDragSource::dragStarting, this, [this] { mediator.showSelectionSize(QStringLiteral("0")); });
    connect(m_drag, &TrackDragSource::dragFinished, this,
            [this](Qt::DropAction, const QString &text) { mediator.showStatus(text); });

    connect(&mediator, &MainMediator::albumTabsChanged, this, &TrackListController::showTabs);
    connect(&mediator, &MainMediator::trackRowsChanged, this, [this] {
        // The model is reset before rowsChanged, so the view has dropped the old rows when the
        // selection size returns to "0".
        m_model->rowsReplaced();
        rowsChanged();
    });
    connect(&mediator, &MainMediator::trackCellsChanged, m_model, &TrackListModel::cellsChanged);
    connect(&mediator, &MainMediator::trackListFocusRequested, this,
            [this] { w.ListView_MAIN->setFocus(); });
    connect(&mediator, &MainMediator::wholeLibraryRequested, this, &TrackListController::showWholeLibrary);
    connect(&mediator, &MainMediator::forgetTracksRequested, this, &TrackListController::forgetTracks);
    connect(&mediator, &MainMediator::trackRowRequested, this, [this](const QString &path) {
        const views::TrackTable &table = m_views.browse().table();
        // Linear search: the first row whose track has that file name is selected, and nothing
        // happens when no row matches.
        for (int row = 0; row < table.rowCount(); ++row)
            if (const TID3ListItem *t = table.track(row); t && t->FileName == path) {
                w.ListView_MAIN->selectRow(row);
                break;
            }
    });
    // The file information page follows the track last made current.
    connect(list->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex &current) {
        // An invalid current index, or a row without a track, leaves the page as it was.
        if (current.isValid())
            if (TID3ListItem *t = m_views.browse().table().track(current.row()))
                mediator.showCurrentTrack(t);
    });
    connectPlayCommands();
}

// The context menu's play commands, a double click (Select Play) and a click
// (quick play) go to the players once they exist.
void TrackListController::connectPlayCommands()
{
    const auto ask = [this](QAction *a, PlayRequest r) {
        connect(a, &QAction::triggered, &mediator, [this, r] { mediator.requestPlay(r); });
    };
    ask(w.ctxPlay, PlayRequest::SelectPlay);
    ask(w.ctxAllPlay, PlayRequest::AllPlay);
    ask(w.ctxAddToPlayList, PlayRequest::Add);
    // Until playback is ready the three play actions get no enabling here, and clicks and
    // double-clicks on the list only select.
    connect(&mediator, &MainMediator::playbackReady, this, [this] {
        for (QAction *a : {w.ctxPlay, w.ctxAddToPlayList, w.ctxAllPlay})
            a->setEnabled(true);
        connect(w.ListView_MAIN, &QAbstractItemView::doubleClicked, &mediator,
                [this] { mediator.requestPlay(PlayRequest::SelectPlay); });
        connect(w.ListView_MAIN, &QAbstractItemView::clicked, &mediator,
                [this] { mediator.requestPlay(PlayRequest::QuickPlay); });
    });
}

QList<int> TrackListController::selectedRows() const
{
    QList<int> rows;
    if (QItemSelectionModel *sel = w.ListView_MAIN->selectionModel())
        for (const QModelIndex &i : sel->selectedRows())
            rows.append(i.row());
    // The selection model lists rows in selection order, so they are sorted ascending to follow
    // the list.
    std::sort(rows.begin(), rows.end());
    return rows;
}

QList<TID3ListItem *> TrackListController::selectedTracks() const
{
    QList<TID3ListItem *> tracks;
    // Rows whose table entry has no track are skipped, so the result can be shorter than
    // selectedRows.
    for (int r : selectedRows())
        if (TID3ListItem *t = m_views.browse().table().track(r))
            tracks.append(t);
    return tracks;
}

QList<TID3ListItem *> TrackListController::shownTracks() const
{
    const views::TrackTable &table = m_views.browse().table();
    QList<TID3ListItem *> tracks;
    for (int r = 0; r < table.rowCount(); ++r)
        if (TID3ListItem *t = table.track(r))
            tracks.append(t);
    return tracks;
}

TID3ListItem *TrackListController::currentTrack() const
{
    const int row = w.ListView_MAIN->currentIndex().row();
    // With no current index the row is -1 and no track is returned.
    return row >= 0 ? m_views.browse().table().track(row) : nullptr;
}

// The common tail of browse actions: the change set collected by the browse view goes to the
// mediator to be shown.
void TrackListController::showChanges() { mediator.showBrowseChanges(m_views.browse().takeChanges()); }

void TrackListController::showWidths()
{
    QHeaderView *h = w.ListView_MAIN->horizontalHeader();
    m_showingWidths = true;
    // A column that shows is at least as wide as its caption (its design
    // width was made for a narrower font); the lyrics column keeps its own
    // range of 20 to 30.
    const auto caption = [h](int p) { return captionWidth(h, views::trackColumns()[size_t(p)].caption); };
    for (int p = 0; p < views::kTrackColumnCount; ++p) {
        int width = m_widths.width(p);
        // Column 1 is never hidden here, because its lower bound is its caption width clamped to
        // 20..30. With a caption 25 wide, a stored 0 becomes 25 and a stored 50 becomes 30; with a
        // caption 40 wide, the result is 30 either way.
        if (p == 1)
            width = qBound(std::min(30, std::max(20, caption(p))), width, 30);
        else if (width > 0)
            width = std::max(width, caption(p));
        // For the other columns, a stored width of zero or less hides the column.
        if (width <= 0) {
            h->setSectionHidden(p, true);
        } else {
            h->setSectionHidden(p, false);
            h->resizeSection(p, width);
        }
    }
    // The column menu's check marks follow the stored shown state, not the header.
    for (auto it = w.columnByTag.begin(); it != w.columnByTag.end(); ++it)
        it.value()->setChecked(m_widths.isShown(it.key()));
    m_showingWidths = false;
}

int TrackListController::columnWidth(int position) const
{
    QHeaderView *h = w.ListView_MAIN->horizontalHeader();
    // A position outside the column range, negative ones included, or a hidden column reports 0.
    if (position < 0 || position >= views::kTrackColumnCount || h->isSectionHidden(position))
        return 0;
    return h->sectionSize(position);
}

void TrackListController::setColumnWidth(int position, int width)
{
    m_widths.setWidth(position, width);
    // The stored width is shown through showWidths, so the caption minimum and column 1's range
    // apply to what appears.
    showWidths();
}

int TrackListController::widthOfTag(int tag) const
{
    return columnWidth(views::columnPositionOfTag(tag));
}

void TrackListController::setWidthOfTag(int tag, int width)
{
    const int p = views::columnPositionOfTag(tag);
    // A tag with no column position is ignored.
    if (p >= 0)
        setColumnWidth(p, width);
}

void TrackListController::setRestoreWidth(int tag, int width) { m_widths.setRestoreWidth(tag, width); }

int TrackListController::restoreWidth(int tag) const { return m_widths.restoreWidth(tag); }

void TrackListController::toggleColumn(int tag)
{
    m_widths.toggle(tag);
    showWidths();
}

void TrackListController::columnClick(int position)
{
    // The table sorts itself by the clicked position; the model is then reset because any row may
    // have moved.
    m_views.browse().table().columnClick(position);
    m_model->rowsReplaced();
    rowsChanged();
}

void TrackListController::selectAll()
{
    w.ListView_MAIN->selectAll();
    // Focus moves to the list so keys act on the new selection.
    w.ListView_MAIN->setFocus();
}

void TrackListController::showWholeLibrary()
{
    m_views.browse().showWholeLibrary();
    showChanges();
}

void TrackListController::setSelectionSize(const QString &text)
{
    m_selectionSize = text;
    // Kept as well as shown, so selectionChanged can add to the previous total.
    mediator.showSelectionSize(text);
}

void TrackListController::rowsChanged() { setSelectionSize(QStringLiteral("0")); }

void TrackListController::resetBrowsing()
{
    // The change set is taken and not shown, so the start-up state draws nothing.
    m_views.browse().switchViewMode(views::ViewMode::Loading);
    m_views.browse().table().setSortKey(0);
    m_views.browse().takeChanges();
}

void TrackListController::clearRows()
{
    // As in resetBrowsing, the change set is dropped and only the model reset reaches the view.
    m_views.browse().libraryRefreshing();
    m_views.browse().takeChanges();
    m_model->rowsReplaced();
}

void TrackListController::selectionChanged(const QItemSelection &selected, const QItemSelection &deselected)
{
    // When rows are only added to the selection, their sizes are added to the last total. When any
    // row was deselected, the total starts again from "0" and only the newly selected ranges are
    // added; addSelectionSize combines the text with each file size.
    QString total = deselected.isEmpty() ? m_selectionSize : QStringLiteral("0");
    const views::TrackTable &table = m_views.browse().table();
    for (const QItemSelectionRange &range : selected) {
        for (int row = range.top(); row <= range.bottom(); ++row) {
            if (const TID3ListItem *t = table.track(row))
                total = views::addSelectionSize(total, t->FileSize);
        }
    }
    setSelectionSize(total);
}

void TrackListController::deleteSelectedFromCache()
{
    TID3TagUseful *store = m_store.store();
    if (!store)
        return;
    const views::TrackTable &table = m_views.browse().table();
    QModelIndexList rows = w.ListView_MAIN->selectionModel()->selectedRows();
    // QModelIndex orders by row first, so the tracks are gathered in list order.
    std::sort(rows.begin(), rows.end());
    std::vector<TID3ListItem *> tracks;
    for (const QModelIndex &i : rows)
        if (TID3ListItem *t = table.track(i.row()))
            tracks.push_back(t);
    forgetTracks(tracks);
}

void TrackListController::forgetTracks(const std::vector<TID3ListItem *> &tracks)
{
    TID3TagUseful *store = m_store.store();
    if (!store || tracks.empty())
        return;
    // Listeners hear of the tracks before any of them leaves the browse state or the store.
    mediator.announceTracksForgotten(std::vector<const TID3ListItem *>(tracks.begin(), tracks.end()));
    // The selection is cleared before the rows go, so it refers to no removed row.
    w.ListView_MAIN->clearSelection();
    for (TID3ListItem *t : tracks) {
        m_views.browse().forgetTrack(t);
        // Each track leaves the browse state before the store's cache entry for its file name is
        // deleted.
        store->DeleteFromCache(t->FileName);
    }
    // The change set is dropped; the model reset below redraws the list.
    m_views.browse().takeChanges();
    m_model->rowsReplaced();
    rowsChanged();
}

void TrackListController::showTabs()
{
    const auto &tabs = m_views.browse().tabs();
    QTabBar *bar = w.TabControl1;
    m_showingTabs = true;
    // The blocker keeps removeTab, addTab and setCurrentIndex from emitting currentChanged;
    // m_showingTabs also guards tabClicked.
    const QSignalBlocker block(bar);
    // Surplus tabs go from the end, existing ones are renamed, and missing ones are appended, so
    // tab indexes match the browse view's tab list.
    while (bar->count() > int(tabs.size()))
        bar->removeTab(bar->count() - 1);
    for (int i = 0; i < int(tabs.size()); ++i) {
        const QString caption = tabs[size_t(i)].shownCaption();
        if (i < bar->count())
            bar->setTabText(i, caption);
        else
            bar->addTab(caption);
        bar->setTabToolTip(i, caption);
    }
    bar->setCurrentIndex(m_views.browse().activeTab());
    m_showingTabs = false;
}

void TrackListController::tabClicked(int index)
{
    // A bar that becomes empty reports index -1, which is ignored.
    if (m_showingTabs || index < 0)
        return;
    m_views.browse().activateTab(index);
    showChanges();
}

bool TrackListController::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != w.ListView_MAIN->viewport())
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto *e = static_cast<QDropEvent *>(event);
        // Only URL drags that allow copying are taken; anything else is passed back for the view
        // to handle.
        if (!e->mimeData()->hasUrls() || !(e->possibleActions() & Qt::CopyAction))
            return false;
        e->setDropAction(Qt::CopyAction);
        e->accept();
        // Near the top or bottom edge the list scrolls.
        const int y = e->position().toPoint().y();
        QScrollBar *bar = w.ListView_MAIN->verticalScrollBar();
        // Within 15 pixels of the top or bottom edge, each drag move scrolls by one step.
        if (y < 15)
            bar->setValue(bar->value() - 1);
        else if (y > w.ListView_MAIN->viewport()->height() - 15)
            bar->setValue(bar->value() + 1);
        return true;
    }
    case QEvent::Drop: {
        auto *e = static_cast<QDropEvent *>(event);
        QStringList names;
        // Only local files are passed on; other URLs are left out.
        for (const QUrl &u : e->mimeData()->urls())
            if (u.isLocalFile())
                names << u.toLocalFile();
        // The drop is accepted even when no local file remains; a scan is requested only when at
        // least one does.
        e->acceptProposedAction();
        if (!names.isEmpty())
            mediator.requestScan(names);
        return true;
    }
    default:
        return QObject::eventFilter(watched, event);
    }
}

void TrackListController::applySettings(const MainWindowSettings &s)
{
    w.ListView_MAIN->setFont(toQFont(s.trackListFont));
    setBackground(w.ListView_MAIN, s.trackListColor);
    setTextColour(w.ListView_MAIN, s.trackListFont.color);

    // Column 1 is given 0, which showWidths raises into its 20..30 range.
    setColumnWidth(1, 0);
    // The settings arrays are indexed by tag from 1 to kTagCount; entry 0 is not read.
    for (int tag = 1; tag <= trackcolumn::kTagCount; ++tag) {
        setWidthOfTag(tag, s.columnWidths[size_t(tag)]);
        setRestoreWidth(tag, s.restoreWidths[size_t(tag)]);
    }
    m_views.browse().table().setLastSortColumn(s.lastSortColumn);
    m_views.browse().setAllAlbumTabFlg(s.allAlbumTabs);
    {
        // Signals are blocked so setting the check runs neither toggleShowV2 nor showChanges; the
        // browse view is told directly below.
        const QSignalBlocker block(w.id3v2Show);
        w.id3v2Show->setEnabled(true);
        w.id3v2Show->setChecked(s.preferV2);
    }
    m_views.browse().setShowV2(s.preferV2);
    m_model->setRowColours(toQColor(s.rowColor1), toQColor(s.rowColor2));
}

void TrackListController::collectSettings(MainWindowSettings &s) const
{
    s.trackListFont = fromQFont(w.ListView_MAIN->font(), s.trackListFont);
    // Widths are read back from the header, so a hidden column is saved as 0.
    for (int tag = 1; tag <= trackcolumn::kTagCount; ++tag)
        s.columnWidths[size_t(tag)] = widthOfTag(tag);
    s.lastSortColumn = m_views.browse().table().lastSortColumn();
}

} // namespace vireo::gui

/*
 * Wires the main window's file commands to the track list's current selection. The constructor
 * builds the copy tab, its controller and the send-to menu, and connects the drop target and
 * mediator signals so the copy list follows library refreshes and forgotten tracks. Each command
 * first turns the selection into row numbers still inside the table (selectedRows), then into
 * paths or row copies. deleteFiles passes the trashed tracks to both the copy controller and the
 * mediator, so they leave the copy list and the library.
 */
#include "gui/fileops/FileOpsCommands.h"

#include "core/fileops/FileOpsTexts.h"
#include "core/library/LibraryStore.h"
#include "core/library/ListRow.h"
#include "core/library/TrackRecord.h"
#include "core/views/TrackTable.h"
#include "gui/fileops/CopyTab.h"
#include "gui/fileops/CopyTabController.h"
#include "gui/fileops/FileClipboard.h"
#include "gui/fileops/SendToMenu.h"
#include "gui/fileops/TrashCommand.h"
#include "gui/shell/DragAndDrop.h"
#include "gui/shell/MainMediator.h"
#include "gui/shell/Prompts.h"
#include "gui/shell/StoreAccess.h"
#include "gui/shell/TrackSelection.h"

#include <QItemSelectionModel>
#include <QSet>
#include <QTreeView>
#include <algorithm>

namespace vireo::gui {

FileOpsCommands::FileOpsCommands(QWidget *window, TAdvancedFileCopy &planner, const StoreAccess &store,
                                 const views::TrackTable &table, const TrackSelection &selection,
                                 MainMediator &mediator, Prompts &prompts, QObject *parent)
    : QObject(parent), m_window(window), m_store(store), m_table(table), m_selection(selection), m_mediator(mediator),
      m_prompts(prompts)
{
    m_tab = new CopyTab;
    m_copy = new CopyTabController(*m_tab, planner, m_prompts, this);
    // The send-to menu reads the selection again on each click, missing files included, and gets a
    // default-constructed ToolRunner.
    m_sendTo = new SendToMenu(
        window, m_prompts, [this] { return selectedPaths(false); }, {}, this);

    // A drop on the copy list appends the track list's selection; the
    // dropped data itself is not read.
    m_copyDrop = new FileDropTarget(m_tab->ListView_Select, FileDropTarget::Effects::CopyOnly, this);
    // A drop appends the track list's current selection exactly as "選択順にコピー" does.
    connect(m_copyDrop, &FileDropTarget::dropped, this, &FileOpsCommands::orderedCopy);

    // A double click in the copy list plays the track list's selection.
    connect(m_copy, &CopyTabController::playSelectionRequested, &mediator,
            [this] { m_mediator.requestPlay(PlayRequest::SelectPlay); });
    connect(&mediator, &MainMediator::tracksForgotten, this, &FileOpsCommands::forgetTracks);
    // The copy list borrows the library's records: it follows every refresh.
    const auto relink = [this] {
        TID3TagUseful *library = m_store.store();
        // The store is asked for the library on each signal rather than once at construction; with
        // no library, every path finds nullptr.
        m_copy->relink([library](const QString &path) { return library ? library->findTrack(path) : nullptr; });
    };
    connect(&mediator, &MainMediator::treesRebuildRequested, this, relink);
    connect(&mediator, &MainMediator::trackRowsChanged, this, relink);
}

FileOpsCommands::~FileOpsCommands() = default;

void FileOpsCommands::stopCopying()
{
    // Cancel first, then wait: waiting alone would block until every remaining file had been
    // copied.
    m_copy->cancelCopy();
    m_copy->waitForCopy();
}

std::vector<int> FileOpsCommands::selectedRows() const
{
    std::vector<int> rows;
    // Selected rows at or past the table's row count are dropped: a selection of {0, 3, 7} on a
    // 5-row table gives {0, 3}.
    for (int row : m_selection.selectedRows())
        if (row < m_table.rowCount())
            rows.push_back(row);
    return rows;
}

QStringList FileOpsCommands::selectedPaths(bool skipMissing) const
{
    QStringList out;
    for (int row : selectedRows()) {
        const TID3ListItem *t = m_table.track(row);
        // Rows with no track are skipped; with skipMissing, rows whose image is RowImageMissing
        // are left out too.
        if (t && !(skipMissing && m_table.imageIndex(row) == RowImageMissing))
            out << t->FileName;
    }
    return out;
}

void FileOpsCommands::orderedCopy()
{
    const std::vector<int> rows = selectedRows();
    std::vector<ListRow> copies;
    copies.reserve(rows.size());
    // Each selected row is copied into a local ListRow holding the track pointer, its cells and
    // its image index. The copies and the pointers to them die when this returns, so appendRows
    // must not keep the pointers.
    for (int r : rows) {
        ListRow row;
        row.data = m_table.track(r);
        const auto &cells = m_table.row(r).cells;
        for (const QString &c : cells)
            row.cells << c;
        row.imageIndex = m_table.imageIndex(r);
        copies.push_back(std::move(row));
    }
    // Pointers are taken only after copies is complete, so no reallocation can move the rows under
    // them.
    std::vector<const ListRow *> pointers;
    pointers.reserve(copies.size());
    for (const ListRow &r : copies)
        pointers.push_back(&r);
    m_copy->appendRows(pointers);
}

void FileOpsCommands::filesToClipboard()
{
    const QStringList paths = selectedPaths(true);
    putFilesOnClipboard(paths);
    // The clipboard shows nothing by itself: the status bar says what went there.
    m_mediator.showStatus(paths.isEmpty() ? fileops::texts::nothingOnClipboard()
                                          : fileops::texts::filesOnClipboard(int(paths.size())));
}

void FileOpsCommands::deleteFiles()
{
    const std::vector<int> rows = selectedRows();
    if (rows.empty())
        return;
    // The question names the first selected row by its cells 2 and 4 (passed as file name and
    // title cells); the paths cover every selected row, missing files included.
    const auto &first = m_table.row(rows.front()).cells;
    const TrashCommand command(m_prompts, m_trash);
    const QStringList gone = command.run(m_window, first[2], first[4], selectedPaths(false));
    // After No, or when no file went, the library and the copy list are left as they are.
    if (gone.isEmpty())
        return;
    // Only tracks whose file came back from the command are forgotten. The find check keeps a
    // track shown on several rows from being listed twice.
    const QSet<QString> goneSet(gone.begin(), gone.end());
    std::vector<TID3ListItem *> tracks;
    std::vector<const TID3ListItem *> constTracks;
    for (int r : rows) {
        TID3ListItem *t = m_table.track(r);
        if (t && goneSet.contains(t->FileName)
            && std::find(tracks.begin(), tracks.end(), t) == tracks.end()) {
            tracks.push_back(t);
            constTracks.push_back(t);
        }
    }
    // The copy list is told directly, and the library is told through the mediator.
    m_copy->forgetTracks(constTracks);
    m_mediator.requestForgetTracks(tracks);
}

// Slot for the mediator's tracksForgotten signal; it passes the tracks straight on to the copy
// controller.
void FileOpsCommands::forgetTracks(const std::vector<const TID3ListItem *> &tracks) { m_copy->forgetTracks(tracks); }

} // namespace vireo::gui

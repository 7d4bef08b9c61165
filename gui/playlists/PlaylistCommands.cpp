/*
 * Owns the playlist tab controller and the editor window for the main window, and carries the
 * track list's playlist commands to them. Showing the editor hands it the tab's playlists, the
 * playlist folder and the tab's selected playlist. Adding copies the selected track-table rows
 * into the editor. The tab reloads whenever the mediator asks for the playlists to be reloaded.
 */
#include "gui/playlists/PlaylistCommands.h"

#include "core/playlists/PlaylistEditor.h"
#include "core/views/LibraryViews.h"
#include "gui/playlists/FavMakeForm.h"
#include "gui/playlists/PlaylistTabController.h"
#include "gui/shell/MainMediator.h"
#include "gui/shell/StoreAccess.h"
#include "gui/shell/TrackSelection.h"
#include "gui/shell/TreePanelWidgets.h"
#include "gui/shell/TreeSelection.h"

#include <QMainWindow>

namespace vireo::gui {

PlaylistCommands::PlaylistCommands(const StoreAccess &store, views::LibraryViews &views, MainMediator &mediator,
                                   const TreeSelection &trees, const TrackSelection &selection,
                                   const DataModule &images, std::function<QString()> playlistFolder, Prompts &prompts,
                                   QMainWindow *window)
    : QObject(window), m_views(views), m_folder(std::move(playlistFolder)), m_selection(selection)
{
    // trees and store are captured by reference in the getters, so both must outlive this object.
    m_tab = new PlaylistTabController(
        store, views, mediator, images, m_folder,
        [&trees] { return trees.leftPage() == TreePanelWidgets::PlaylistPage; }, prompts, window, this);
    // The editor's parent is the main window, not this object.
    m_editor = new TFavMakeForm([&store] { return store.store(); }, images, prompts, window);
    connect(&mediator, &MainMediator::playlistsReloadRequested, m_tab, &PlaylistTabController::reload);
}

void PlaylistCommands::showEditor()
{
    // Without a folder getter, the folder is empty.
    m_editor->openFromMain(m_tab->files().files(), m_folder ? m_folder() : QString(), m_tab->selectedPlaylist());
}

void PlaylistCommands::openEditor()
{
    // An editor holding nothing starts the new playlist with the tracks
    // chosen in the list; one with rows keeps them as they are.
    const playlists::PlaylistEditor &editor = m_editor->editor();
    // Emptiness is read before showEditor, so the test sees the editor as it was before this
    // command.
    const bool empty = editor.rows().empty() && !editor.current();
    showEditor();
    if (empty)
        appendSelection();
}

void PlaylistCommands::addSelectedToEditor()
{
    showEditor();
    appendSelection();
}

void PlaylistCommands::appendSelection()
{
    std::vector<int> rows;
    for (int row : m_selection.selectedRows())
        rows.push_back(row);
    // With no selection, addRows is not called and the editor is not refreshed a second time.
    if (!rows.empty())
        m_editor->addRows(playlists::copyTableRows(m_views.browse().table(), std::move(rows)));
}

void PlaylistCommands::release() { m_tab->release(); }

} // namespace vireo::gui

/*
 * Keeps the tree on the playlist page in step with PlaylistFiles and turns a chosen row into the
 * playlist shown in the browse view. reload searches the playlist folder behind a progress window,
 * rebuilds the model from the files found, and warns once about any it skipped; while it runs, row
 * changes are ignored. A row chosen by a current change or by a click goes through rowChosen to
 * showPlaylist, which remembers the shown playlist, so clicking it again does nothing until
 * another view replaces it. A tree row number is an index into the files list.
 */
#include "gui/playlists/PlaylistTabController.h"

#include "core/library/LibraryStore.h"
#include "core/playlists/PlaylistTexts.h"
#include "core/views/LibraryViews.h"
#include "gui/library/FindFileForm.h"
#include "gui/shell/DataModule.h"
#include "gui/shell/MainMediator.h"
#include "gui/shell/MainTexts.h"
#include "gui/shell/Prompts.h"
#include "gui/shell/StoreAccess.h"
#include "gui/shell/TreePanelWidgets.h"

#include <QHeaderView>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTreeView>

namespace vireo::gui {

namespace {

// The progress window of the playlist search.
class FormProgress : public SearchProgress {
public:
    // Passes the search's progress calls to the find-file window, which must outlive this object;
    // reload keeps both in one block.
    explicit FormProgress(TFindFileForm &form) : m_form(form) {}
    void processEvents() override { m_form.processEvents(); }
    void showFolder(const QString &folder) override { m_form.setProgressText(folder); }
    void showFile(const QString &path) override { m_form.setProgressText(path); }
    bool cancelRequested() override { return m_form.cancelled(); }

private:
    TFindFileForm &m_form;
};

} // namespace

PlaylistTabController::PlaylistTabController(const StoreAccess &store, views::LibraryViews &views,
                                             MainMediator &mediator, const DataModule &images,
                                             FolderGetter playlistFolder, std::function<bool()> inFront,
                                             Prompts &prompts, QWidget *window, QObject *parent)
    : QObject(parent), m_store(store), m_views(views), m_mediator(mediator), m_images(images),
      m_folder(std::move(playlistFolder)), m_inFront(std::move(inFront)), m_prompts(prompts), m_window(window)
{
    // The tree has no parent here; tree() hands it out to be placed on the page.
    m_tree = new QTreeView;
    m_tree->setObjectName(QStringLiteral("TreeView_Fav"));
    m_tree->setHeaderHidden(true);
    m_tree->setRootIsDecorated(false);
    m_tree->setItemsExpandable(false);
    m_tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_tree->setUniformRowHeights(true);
    m_model = new QStandardItemModel(this);
    m_tree->setModel(m_model);
    // A change of the current row, by keyboard or by code, always shows that row.
    connect(m_tree->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &current) { rowChosen(current, false); });
    // A click on the node already selected shows it again after another view was in front.
    connect(m_tree, &QAbstractItemView::clicked, this, [this](const QModelIndex &index) { rowChosen(index, true); });
}

void PlaylistTabController::reload()
{
    // While set, rowChosen ignores every row change, including any raised while the model is
    // cleared and refilled.
    m_reloading = true;
    // The remembered playlist is forgotten because the files are about to be replaced.
    m_shown = nullptr;
    m_model->clear();
    playlists::ReloadOutcome outcome;
    {
        // The block closes the progress window before the tree is filled and before any warning
        // appears.
        TFindFileForm form(m_window, playlists::kSearchCaption, playlists::kSearching);
        form.repaintNow();
        FormProgress progress(form);
        outcome = m_files.reload(m_folder ? m_folder() : QString(), &progress);
    }
    const QIcon icon = m_images.treeIcon(4, 5);
    for (const playlists::PlaylistPtr &p : m_files.files()) {
        // Rows are appended in files() order, so row i is m_files.at(i).
        auto *item = new QStandardItem(icon, playlists::PlaylistFiles::caption(*p));
        item->setEditable(false);
        m_model->appendRow(item);
    }
    m_reloading = false;
    // An empty message means nothing was skipped, and no warning is shown.
    if (const QString text = playlists::skippedMessage(outcome); !text.isEmpty())
        m_prompts.warn(m_window, text);
}

void PlaylistTabController::rowChosen(const QModelIndex &index, bool onlyIfNotShown)
{
    if (m_reloading || !index.isValid())
        return;
    const playlists::PlaylistPtr p = m_files.at(index.row());
    // A click on the playlist already shown is ignored only while the browse view is still in
    // playlists mode; after another view, the same click shows it again.
    if (onlyIfNotShown && p && p.get() == m_shown &&
        m_views.browse().viewMode() == views::ViewMode::Playlists)
        return;
    showPlaylist(index.row());
}

void PlaylistTabController::showPlaylist(int row)
{
    TID3TagUseful *store = m_store.store();
    const playlists::PlaylistPtr p = m_files.at(row);
    // Without a library store, or for a row with no playlist, nothing changes, not even m_shown.
    if (!store || !p)
        return;
    m_shown = p.get();
    // The page comes to the front first: a page change resets the view mode.
    if (m_inFront && !m_inFront())
        m_mediator.requestLeftPage(TreePanelWidgets::PlaylistPage);
    m_views.browse().showPlaylist(m_files.show(*store, *p));
    // The browse view's pending changes are taken out of it and handed to the mediator.
    m_mediator.showBrowseChanges(m_views.browse().takeChanges());
}

void PlaylistTabController::release()
{
    // m_shown is cleared along with the files so it cannot point at a released playlist.
    m_shown = nullptr;
    m_model->clear();
    m_files.Clear();
}

const TM3UFile *PlaylistTabController::selectedPlaylist() const
{
    // An empty inFront getter counts as in front.
    if (m_inFront && !m_inFront())
        return nullptr;
    const QModelIndex current = m_tree->currentIndex();
    // Without a current row, the result is nullptr.
    const playlists::PlaylistPtr p = current.isValid() ? m_files.at(current.row()) : nullptr;
    return p.get();
}

} // namespace vireo::gui

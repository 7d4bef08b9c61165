/*
 * Keeps the store in step with the file changes the watcher reports. Each batch from
 * LibraryWatcher::changed goes to take. take holds the batch while a scan is busy; otherwise it
 * asks the mediator to forget the tracks that will leave, applies folder renames before the other
 * changes, and arms a single-shot timer. When the timer fires, refreshViews rebuilds the trees and
 * shows again what the browse state was showing. m_held and m_scanBusy are shared with the
 * mediator's scanBusyChanged and scanFinished signals, which decide when held batches are
 * replayed.
 */
#include "gui/library/LiveLibrary.h"

#include "core/app/AppSession.h"
#include "core/library/EventLog.h"
#include "core/library/LibraryScan.h"
#include "core/library/LibraryStore.h"
#include "core/library/LibraryWatcher.h"
#include "core/platform/Paths.h"
#include "core/views/LibraryViews.h"
#include "gui/shell/MainMediator.h"
#include "gui/shell/StoreAccess.h"

namespace vireo::gui {

LiveLibrary::LiveLibrary(const StoreAccess &store, views::LibraryViews &views, AppSession &session,
                         MainMediator &mediator, QObject *parent)
    : QObject(parent), m_store(store), m_views(views), m_session(session), m_mediator(mediator),
      m_watcher(std::make_unique<LibraryWatcher>())
{
    // Views are rebuilt at most this often while files keep changing.
    m_refresh.setSingleShot(true);
    m_refresh.setInterval(250);
    connect(&m_refresh, &QTimer::timeout, this, &LiveLibrary::refreshViews);
    connect(m_watcher.get(), &LibraryWatcher::changed, this, &LiveLibrary::take);
    connect(m_watcher.get(), &LibraryWatcher::watchLimitReached, this, [this](const QString &text) {
        // stop does not reset m_limitTold, so the watch-limit text reaches the status bar once for
        // the object's whole life.
        if (m_limitTold)
            return;
        m_limitTold = true;
        m_mediator.showStatus(text);
    });
    // What came while a scan ran is taken once the scan is over.
    connect(&m_mediator, &MainMediator::scanBusyChanged, this, [this](bool busy) { m_scanBusy = busy; });
    connect(&m_mediator, &MainMediator::scanFinished, this, [this] {
        // std::exchange takes the held list out first, so any batch that take holds again goes
        // into a fresh m_held rather than into the vector being walked.
        for (const auto &held : std::exchange(m_held, {}))
            take(held);
    });
}

LiveLibrary::~LiveLibrary() = default;

void LiveLibrary::start()
{
    const QStringList folders = m_session.musicFolders();
    // QStringList equality is order-sensitive, so a reordered folder list also restarts the watch.
    if (folders == m_watching && m_watcher->isWatching())
        return;
    m_watching = folders;
    m_watcher->watch(folders);
}

void LiveLibrary::stop()
{
    m_watcher->stop();
    m_watching.clear();
    // Batches held during a scan are dropped here, not replayed.
    m_held.clear();
}

void LiveLibrary::take(const std::shared_ptr<LibraryChanges> &changes)
{
    TID3TagUseful *store = m_store.store();
    if (!store || !changes)
        return;
    if (m_scanBusy) {
        // Held batches are replayed in arrival order when scanFinished comes.
        m_held.push_back(changes);
        return;
    }
    // Tracks about to leave the library leave the views first.
    std::vector<TID3ListItem *> leaving;
    auto under = [&](const QString &folder) {
        // The trailing slash keeps a removed "/music/a" from matching "/music/ab/x.mp3".
        const QString below = includeTrailingSlash(folder);
        for (qsizetype i = 0, n = store->TrackCount(); i < n; ++i)
            if (store->TrackAt(i)->FileName.startsWith(below))
                leaving.push_back(store->TrackAt(i));
    };
    for (const LibraryChange &c : *changes) {
        if (c.kind == LibraryChange::Removed) {
            if (TID3ListItem *t = store->findTrack(c.path))
                leaving.push_back(t);
        } else if (c.kind == LibraryChange::Renamed && c.from != c.path) {
            if (TID3ListItem *t = store->findTrack(c.from))
                leaving.push_back(t);
        } else if (c.kind == LibraryChange::FolderRemoved) {
            under(c.path);
        } else if (c.kind == LibraryChange::FolderRenamed) {
            under(c.from);
        }
    }
    // A folder renamed keeps its tracks' values: they move before they go.
    LibraryChanges moved;
    for (const LibraryChange &c : *changes)
        if (c.kind == LibraryChange::FolderRenamed)
            moved.push_back(c);
    if (!moved.empty())
        applyLibraryChanges(*store, moved);
    if (!leaving.empty())
        m_mediator.requestForgetTracks(leaving);
    // FolderRenamed entries were applied in the first call, before requestForgetTracks, so they
    // are left out of this second call and are not applied twice.
    LibraryChanges rest;
    for (const LibraryChange &c : *changes)
        if (c.kind != LibraryChange::FolderRenamed)
            rest.push_back(c);
    const AppliedChanges done = applyLibraryChanges(*store, rest);
    if (!done.missingFolders.isEmpty())
        m_mediator.announceFoldersMissing(done.missingFolders);
    // The timer is not restarted while it runs, so the first change of a burst sets the deadline:
    // changes at 0 ms and 200 ms give a single refresh at 250 ms.
    if (done.any() || !leaving.empty() || !moved.empty())
        if (!m_refresh.isActive())
            m_refresh.start();
    if (done.rescan)
        m_mediator.requestRescan();
}

void LiveLibrary::refreshViews()
{
    TID3TagUseful *store = m_store.store();
    if (!store)
        return;
    // The trees follow, and the track list shows what it showed, with the new values.
    views::BrowseState &browse = m_views.browse();
    // Read before requestTreesRebuild, so the branch below follows what was showing when the timer
    // fired.
    const views::ViewMode mode = browse.viewMode();
    const QString current = browse.currentArtist();
    m_mediator.requestTreesRebuild();
    // Artist mode with no current artist falls through to the last branch, which only refreshes
    // the table's cells.
    if (mode == views::ViewMode::Artist && !current.isEmpty()) {
        m_mediator.requestArtistAlbum(current, QString());
    } else if (mode == views::ViewMode::WholeLibrary) {
        m_mediator.requestWholeLibrary();
    } else {
        browse.table().refreshCells();
        m_mediator.showCellChanges();
    }
    emit libraryChanged();
    m_mediator.showTrackCount(QStringLiteral("MP3ファイル数：") + QString::number(store->TrackCount()));
}

} // namespace vireo::gui

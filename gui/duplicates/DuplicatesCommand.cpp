/*
 * Adds the tools-menu action that opens one DuplicatesWindow over the library, and makes the
 * library forget the files the window removes. Each search reads the store's current library
 * through a callback, so a library swapped or emptied between searches is seen. Removals come back
 * through the window's removed callback into forget(), which updates the track list, the store's
 * cache and the trees in that order, then reports on the status bar.
 */
#include "gui/duplicates/DuplicatesCommand.h"

#include "core/duplicates/DuplicateTexts.h"
#include "core/library/LibraryStore.h"
#include "gui/shell/MainMediator.h"
#include "gui/shell/StoreAccess.h"

#include <QAction>

namespace vireo::gui {

DuplicatesCommand::DuplicatesCommand(Services services, MainMediator &mediator, Prompts &prompts, QWidget *window,
                                     QObject *parent)
    : QObject(parent), m_services(std::move(services)), m_mediator(mediator), m_prompts(prompts), m_window(window)
{
    m_action = new QAction(duplicates::texts::command(), this);
    m_action->setObjectName(QStringLiteral("DuplicatesAction"));
    connect(m_action, &QAction::triggered, this, &DuplicatesCommand::run);
}

void DuplicatesCommand::run()
{
    // Without a store, or with a store that holds no library, the command does nothing.
    if (!m_services.store || !m_services.store->store())
        return;
    // m_open is a QPointer and the window deletes itself on close, so a closed window leaves it
    // null and the next run builds a new one; a window still open is only raised.
    if (m_open) {
        m_open->raise();
        return;
    }
    DuplicatesWindow::Services s;
    const StoreAccess *store = m_services.store;
    // The lambda holds the StoreAccess, not the library, so every search reads whatever library
    // the store holds then; a null library gives an empty list, which the window reports as an
    // empty library.
    s.tracks = [store] {
        TID3TagUseful *library = store->store();
        return library ? duplicates::libraryInputs(*library) : QList<duplicates::TrackInput>{};
    };
    s.journal = m_services.journal;
    s.play = m_services.play;
    s.undo = m_services.undo;
    s.removed = [this](const QStringList &paths) { forget(paths); };
    m_open = new DuplicatesWindow(std::move(s), m_prompts, m_window);
    m_open->setAttribute(Qt::WA_DeleteOnClose);
    connect(m_open, &DuplicatesWindow::searchFinished, &m_mediator, &MainMediator::showStatus);
    m_open->open();
    m_open->startSearch();
}

// The track list lets the tracks go first, then the library, then the trees.
void DuplicatesCommand::forget(const QStringList &paths)
{
    TID3TagUseful *store = m_services.store ? m_services.store->store() : nullptr;
    if (!store)
        return;
    std::vector<TID3ListItem *> tracks;
    for (const QString &p : paths)
        if (TID3ListItem *t = store->findTrack(p))
            tracks.push_back(t);
    if (!tracks.empty())
        m_mediator.requestForgetTracks(tracks);
    for (const QString &p : paths)
        store->DeleteFromCache(p); // those the track list did not hold
    m_mediator.requestTreesRebuild();
    m_mediator.showStatus(duplicates::texts::removed().arg(paths.size()));
}

} // namespace vireo::gui

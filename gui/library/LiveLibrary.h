#pragma once
// The library kept current while the window runs: the change watcher over
// the music folders, its batches taken into the store on the window's thread,
// and the views told to follow (at most a few times a second however many
// files change). The kernel's watch limit and music folders that are not
// there are said once, in the status bar and the log.
#include <QObject>
#include <QStringList>
#include <QTimer>

#include <memory>
#include <vector>

namespace vireo {
class AppSession;
class LibraryWatcher;
class TID3ListItem;
struct LibraryChange;
using LibraryChanges = std::vector<LibraryChange>;
namespace views {
class LibraryViews;
}
}

namespace vireo::gui {

class MainMediator;
class StoreAccess;

class LiveLibrary : public QObject {
    Q_OBJECT
public:
    // Scans are followed, asked for and told of missing folders through the mediator.
    LiveLibrary(const StoreAccess &store, views::LibraryViews &views, AppSession &session, MainMediator &mediator,
                QObject *parent = nullptr);
    ~LiveLibrary() override;

    // Watches the session's music folders (again, after they changed).
    void start();
    void stop();
    LibraryWatcher &watcher() { return *m_watcher; }

signals:
    // The library changed under the views (the trees were rebuilt and the
    // current artist shown again). Tracks that leave go through the track
    // list first (the mediator's requestForgetTracks).
    void libraryChanged();

private:
    void take(const std::shared_ptr<LibraryChanges> &changes);
    void refreshViews();

    const StoreAccess &m_store;
    views::LibraryViews &m_views;
    AppSession &m_session;
    MainMediator &m_mediator;
    std::unique_ptr<LibraryWatcher> m_watcher;
    std::vector<std::shared_ptr<LibraryChanges>> m_held; // while a scan runs
    QTimer m_refresh;
    QStringList m_watching;
    bool m_limitTold = false;
    bool m_scanBusy = false;
};

} // namespace vireo::gui

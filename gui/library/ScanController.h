#pragma once
// The commands that fill the library from the disk: open the default folder,
// the cache rebuild, open a chosen folder, and a drop of files or folders on
// the track list; each with its progress window and status-bar texts.
// The scans the user starts run on a worker thread: the window stays
// responsive, "Cancel" stops the scan between two files, and the library
// store is changed only here, on the window's thread, one batch at a time.
#include <QObject>
#include <QStringList>

#include <functional>
#include <memory>

class QWidget;

namespace vireo {
class AppSession;
class BackgroundExistenceCheck;
class TID3TagUseful;
namespace views {
class LibraryViews;
}
}

namespace vireo::gui {

class MainMediator;
class Prompts;
class StoreAccess;

class ScanController : public QObject {
    Q_OBJECT
public:
    // `window` is the owner of the progress windows and message boxes; the
    // first start's welcome and the drop question go through prompts.
    ScanController(const StoreAccess &store, views::LibraryViews &views, AppSession &session,
                   MainMediator &mediator, QWidget *window, Prompts &prompts, QObject *parent = nullptr);
    ~ScanController() override;

    // "デフォルトフォルダを開く(&O)", "最新のファイルを確認" and the start-up scan.
    void openDefaultFolder();
    // "キャッシュ再構築".
    void rebuildCache();

    // A scan runs on the worker thread (the commands that would conflict
    // with it are disabled meanwhile: busyChanged).
    bool isBusy() const { return bool(m_job); }
    // Cancels a running scan and waits for its thread; what it found so far
    // is taken into the library. Does nothing when none runs.
    void cancelScan();
    // Waits (running the event loop) until no scan runs (tests).
    void waitUntilIdle();
    // The window closes: a running scan stops, and what it found is dropped.
    void stopForShutdown();
    // "フォルダを指定して開く(&N)", "フォルダ指定で確認".
    void openChosenFolder();
    // Scans a folder the user picked (the chooser's answer).
    void openFolder(const QString &folder);
    // Files dropped on the track list: asks, then adds them.
    void filesDropped(const QStringList &names);
    // A drop on the track list, after the user said yes.
    void addDropped(const QStringList &names);
    // The scan of one folder; whole-library rebuilds the trees, otherwise the
    // folder view gets a node. Returns the number of files found.
    int scanFolder(const QString &folder, bool wholeLibrary);

    // The existence check a start with trusted caches leaves for after the
    // window is shown; null before. Its finish marks the vanished files.
    BackgroundExistenceCheck *existenceCheck() const { return m_existence; }

    // A start without any settings file: instead of the empty-folder message
    // the user is asked for the music folder once the window is shown, and
    // the library is read from it.
    void setFirstStart(bool on) { m_firstStart = on; }
    // Music folders found missing outside a scan (the change watcher): the
    // ones not said yet, which are now taken as said.
    QStringList noteMissing(const QStringList &missing);

    // The progress window of the running scan (null when none runs).
    QWidget *progressWindow() const;

signals:
    void busyChanged(bool busy);
    // A scan the user started is over and the views show its result.
    void scanFinished();
    // Music folders that are not there (reported once until they return).
    void foldersMissing(const QStringList &folders);

private:
    class Job;
    friend class Job;
    // Starts a whole-library scan of the music folders on the worker thread;
    // rebuild empties the library first.
    void startScan(bool rebuild);
    // The scan of a chosen folder on the worker thread (the folder view).
    void startFolderScan(const QString &folder);
    void finishJob();
    // The music folders reported missing: each is reported once until it returns.
    QStringList newlyMissing(const QStringList &missing);

    const StoreAccess &m_store;
    views::LibraryViews &m_views;
    AppSession &session;
    MainMediator &mediator;
    QWidget *window;
    Prompts &m_prompts;
    bool m_firstStart = false;
    BackgroundExistenceCheck *m_existence = nullptr;

    QStringList m_checking; // the paths the running check looks at
    std::unique_ptr<Job> m_job;
    QStringList m_reportedMissing;

    void checkExistenceLater(TID3TagUseful &store);
    void askForMusicFolder();
    // Before another scan: a check still running is dropped and its files'
    // existence left for that scan's refresh pass to settle.
    void settleExistenceCheck(TID3TagUseful &store);
};

} // namespace vireo::gui

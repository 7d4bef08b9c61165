#include "gui/library/ScanController.h"

#include "core/app/AppSession.h"
#include "core/library/EventLog.h"
#include "core/library/ExistenceCheck.h"
#include "core/library/LibraryScan.h"
#include "core/library/LibraryStore.h"
#include "core/library/ScanJob.h"
#include "core/platform/Paths.h"
#include "core/views/LibraryViews.h"
#include "gui/library/FindFileForm.h"
#include "gui/shell/MainMediator.h"
#include "gui/shell/MainTexts.h"
#include "gui/shell/Prompts.h"
#include "gui/shell/StoreAccess.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QMutex>
#include <QPushButton>
#include <QSemaphore>
#include <QThread>
#include <QTimer>

#include <memory>

namespace vireo::gui {

namespace {

const QString kSearchCaption = QStringLiteral("MP3ファイルの検索");
const QString kSearching = QStringLiteral("MP3ファイルの検索中...");
const QString kReadingTags = QStringLiteral("TAG情報の取得中...");
const QString kBuilding = QStringLiteral("ファイル情報の構成中...");
const QString kStatusSearching = QStringLiteral("MP3ファイルを検索中...");
const QString kDropCaption = QStringLiteral("MP3ファイルのD&D");
const QString kDropChecking = QStringLiteral("MP3ファイルのチェック中...");
const QString kDropBuilding = QStringLiteral("構成中...");
const QString kDropQuestion = QStringLiteral("ファイルを追加しますか？");
const QString kChooseFolder = QStringLiteral("フォルダを選択してください。");
const QString kWelcome =
    QStringLiteral("音楽フォルダがまだ設定されていません。\n\n"
                   "MP3ファイルが入っているフォルダを選んでください。その下にあるMP3ファイルをすべて読み込み、"
                   "次回からはタグキャッシュから素早く表示します。\n"
                   "フォルダはあとでメニューの「オプション」→「デフォルトフォルダ設定」の「MP3 "
                   "デフォルトフォルダ」でも変えられます。");
const QString kWelcomeChoose = QStringLiteral("音楽フォルダを選択...");
const QString kWelcomeLater = QStringLiteral("後で");
const QString kChooseMusicFolder = QStringLiteral("音楽フォルダを選択してください。");

// The window side of a scan: the progress window, the status bar and the
// rebuild of the views at the moment the scan asks for it. For a drop on the
// track list the drop has a progress window of its own; a folder among the
// dropped names is scanned as usual with its own search window on top.
class WindowScanHost : public ScanHost {
public:
    WindowScanHost(QWidget *window, views::LibraryViews &views, MainMediator &mediator, Prompts &prompts,
                   bool drop = false)
        : window(window), m_views(views), mediator(mediator), m_prompts(prompts), dropping(drop)
    {
    }

    // The start-up scan over trusted caches shows the window first; the
    // files' existence is checked afterwards on a thread of its own.
    bool defersExistenceCheck() const override { return deferExistence; }
    bool deferExistence = false;

    void scanStarted(const QString &) override
    {
        libraryCleared();
        if (dropping && !dropForm) {
            dropForm = std::make_unique<TFindFileForm>(window, kDropCaption, kDropChecking);
            dropForm->repaintNow();
            return;
        }
        inFolderScan = dropping;
        mediator.showStatus(kStatusSearching);
        if (!ownWindow)
            return;
        form = std::make_unique<TFindFileForm>(window, kSearchCaption, kSearching);
        form->repaintNow();
    }
    // The scan never runs the event loop from inside (no re-entry into
    // other commands); the window is repainted now and then instead.
    void processEvents() override
    {
        if (TFindFileForm *f = current(); f && sinceRepaint.isValid() && sinceRepaint.elapsed() < 100)
            return;
        sinceRepaint.start();
        if (TFindFileForm *f = current())
            f->repaintNow();
    }
    void showFolder(const QString &folder) override
    {
        if (form)
            form->setProgressText(folder);
    }
    void showFile(const QString &path) override
    {
        if (form)
            form->setProgressText(path);
    }
    bool cancelRequested() override { return form && form->cancelled(); }
    void readingTags(qsizetype) override
    {
        TFindFileForm *f = current();
        if (!f)
            return;
        f->setTitle(kReadingTags);
        f->setCancelEnabled(false);
    }
    void readingFile(const QString &path, qsizetype, qsizetype) override
    {
        TFindFileForm *f = current();
        if (!f || (sinceRepaint.isValid() && sinceRepaint.elapsed() < 100))
            return;
        sinceRepaint.start();
        f->setProgressText(path);
        f->repaintNow();
    }
    void foldersMissing(const QStringList &folders) override
    {
        if (onMissing)
            onMissing(folders);
    }
    std::function<void(const QStringList &)> onMissing;
    // The worker's scan shows its own window; the host then makes none.
    bool ownWindow = true;
    void searchFinished() override { form.reset(); }
    void rebuildViews(bool wholeLibrary, const ScanOutcome &outcome) override
    {
        if (dropping && !inFolderScan) {
            dropForm->setTitle(kDropBuilding);
            dropForm->repaintNow();
            mediator.requestTreesRebuild();
            return;
        }
        if (wholeLibrary) {
            mediator.requestPlaylistsReload();
            TFindFileForm building(window, kSearchCaption, kBuilding);
            building.repaintNow();
            mediator.requestTreesRebuild();
        } else {
            mediator.requestFolderView(scannedFolder, int(outcome.files.size()));
        }
        if (inFolderScan) {
            inFolderScan = false;
            mediator.showStatus(QString());
        }
    }
    void showTrackCount(const QString &text) override { mediator.showTrackCount(text); }
    void libraryCleared() override
    {
        m_views.browse().libraryRefreshing();
        mediator.showBrowseChanges(m_views.browse().takeChanges());
    }
    void showMessage(const QString &text) override
    {
        if (welcome && text == noMusicFolderMessage()) {
            welcomed = true; // the first start asks for the folder instead
            return;
        }
        m_prompts.warn(window, text);
    }
    bool welcome = false;  // a first start: no empty-folder message
    bool welcomed = false; // it was held back

    QString scannedFolder;

private:
    TFindFileForm *current() const { return form ? form.get() : dropForm.get(); }
    QElapsedTimer sinceRepaint;

    QWidget *window;
    views::LibraryViews &m_views;
    MainMediator &mediator;
    Prompts &m_prompts;
    const bool dropping;
    bool inFolderScan = false;               // a folder scan inside a drop
    std::unique_ptr<TFindFileForm> form;     // the folder search window
    std::unique_ptr<TFindFileForm> dropForm; // the drop's own window
};

} // namespace

// A scan on the worker thread. The thread searches and reads; this object,
// on the window's thread, shows the progress, takes the batches into the
// store as they arrive and finishes the scan when the thread is done.
class ScanController::Job : public QObject {
public:
    // At most this many batches wait for the window at a time, so a huge
    // scan never holds more than that outside the library.
    static constexpr int kBatchesAhead = 4;

    Job(ScanController &owner, TID3TagUseful &store, QStringList folders, bool wholeLibrary, bool rebuild,
        const QString &scannedFolder)
        : owner(owner), store(store), folders(std::move(folders)), wholeLibrary(wholeLibrary),
          host(owner.window, owner.m_views, owner.mediator, owner.m_prompts),
          applier(store, host, outcome, ScanTrust::SearchDisk), room(kBatchesAhead)
    {
        host.ownWindow = false;
        host.scannedFolder = scannedFolder;
        host.onMissing = [this](const QStringList &missing) { reported = this->owner.newlyMissing(missing); };
        if (wholeLibrary)
            WriteLog(QStringLiteral("MP3データ読み込み開始"));
        if (rebuild) {
            WriteLog(QStringLiteral("キャッシュ再構築開始"));
            store.ClearLibrary();
            host.libraryCleared();
            store.releaseRetired();
        }
        if (wholeLibrary)
            for (const QString &f : this->folders)
                WriteLog(f);
        // A scan the user asks for always searches the disk (ScanTrust::SearchDisk).
        beginScan(this->folders, host, true);

        // The library's dates as they are now: the thread never sees the store.
        auto known = std::make_shared<QHash<QString, int32_t>>();
        known->reserve(store.TrackCount());
        for (qsizetype k = 0, n = store.TrackCount(); k < n; ++k) {
            const TID3ListItem *t = store.TrackAt(k);
            known->insert(t->FileName, t->FileDate);
        }
        job = std::make_unique<ScanJob>(this->folders, [known](const QString &path) -> std::optional<int32_t> {
            const auto it = known->constFind(path);
            return it == known->cend() ? std::nullopt : std::optional<int32_t>(*it);
        });

        form = std::make_unique<TFindFileForm>(owner.window, kSearchCaption, kSearching);
        connect(form->cancelButton(), &QPushButton::clicked, this, [this] { job->cancel(); });
        poll.setInterval(100);
        connect(&poll, &QTimer::timeout, this, &Job::showProgress);
        poll.start();

        thread = QThread::create([this] { result = job->run(&progress, [this](ScanBatch &&b) { hand(std::move(b)); }); });
        connect(thread, &QThread::finished, this, [this] { this->owner.finishJob(); });
        thread->start();
    }

    ~Job() override
    {
        job->cancel();
        abandoned.store(true);
        if (thread) {
            thread->wait();
            delete thread;
        }
    }

    // On the worker thread: one batch to the window's thread.
    void hand(ScanBatch &&batch)
    {
        while (!room.tryAcquire(1, 50))
            if (abandoned.load())
                return;
        auto shared = std::make_shared<ScanBatch>(std::move(batch));
        QMetaObject::invokeMethod(this, [this, shared] { take(std::move(*shared)); }, Qt::QueuedConnection);
    }

    void take(ScanBatch &&batch)
    {
        if (!announced) {
            announced = true;
            applier.searchDone(job->filesFound());
        }
        applier.take(std::move(batch));
        room.release();
    }

    void showProgress()
    {
        if (!form)
            return;
        if (!job->searchDone()) {
            form->setProgressText(progress.folder());
        } else {
            form->setTitle(kReadingTags);
            form->setProgressText(QStringLiteral("%1 / %2").arg(job->filesRead()).arg(job->filesToRead()));
        }
    }

    // The thread is done and every batch is in: the views are rebuilt.
    void finish()
    {
        poll.stop();
        form.reset();
        thread->wait();
        if (!announced)
            applier.searchDone(0);
        finishScan(store, wholeLibrary, host, outcome, result, ScanTrust::SearchDisk);
        if (wholeLibrary)
            WriteLog(QStringLiteral("MP3データ読み込み終了"));
    }

    // The search's hooks on the worker thread: the folder being searched.
    class Progress : public SearchProgress {
    public:
        void showFolder(const QString &f) override
        {
            QMutexLocker lock(&mutex);
            current = f;
        }
        QString folder()
        {
            QMutexLocker lock(&mutex);
            return current;
        }

    private:
        QMutex mutex;
        QString current;
    };

    ScanController &owner;
    TID3TagUseful &store;
    const QStringList folders;
    const bool wholeLibrary;
    WindowScanHost host;
    ScanOutcome outcome;
    ScanApplier applier;
    std::unique_ptr<ScanJob> job;
    ScanJobResult result;
    Progress progress;
    std::unique_ptr<TFindFileForm> form;
    QTimer poll;
    QThread *thread = nullptr;
    QSemaphore room;
    std::atomic_bool abandoned{false};
    bool announced = false;
    QStringList reported; // missing folders to tell the user about
};

ScanController::ScanController(const StoreAccess &store, views::LibraryViews &views, AppSession &session,
                               MainMediator &mediator, QWidget *window, Prompts &prompts, QObject *parent)
    : QObject(parent), m_store(store), m_views(views), session(session), mediator(mediator), window(window),
      m_prompts(prompts)
{
    connect(this, &ScanController::busyChanged, &mediator, &MainMediator::announceScanBusy);
    connect(&mediator, &MainMediator::scanRequested, this, &ScanController::filesDropped);
    connect(&mediator, &MainMediator::rescanRequested, this, &ScanController::openDefaultFolder);
    connect(&mediator, &MainMediator::foldersMissingFound, this, [this](const QStringList &missing) {
        if (const QStringList fresh = noteMissing(missing); !fresh.isEmpty())
            this->mediator.showStatus(missingFoldersMessage(fresh));
    });
    connect(this, &ScanController::scanFinished, &mediator, &MainMediator::announceScanFinished);
}

ScanController::~ScanController() { m_job.reset(); }

QWidget *ScanController::progressWindow() const { return m_job ? m_job->form.get() : nullptr; }

void ScanController::openDefaultFolder()
{
    TID3TagUseful *store = m_store.store();
    if (!store || m_job)
        return;
    if (!session.startingUp()) {
        startScan(false);
        return;
    }
    // The start-up scan runs before the window is shown: its reading is
    // spread over the worker threads all the same.
    settleExistenceCheck(*store);
    WindowScanHost host(window, m_views, mediator, m_prompts);
    host.deferExistence = true;
    host.welcome = m_firstStart;
    QStringList missing;
    host.onMissing = [&](const QStringList &folders) { missing = newlyMissing(folders); };
    vireo::openDefaultFolder(*store, session.musicFolders(), true, host);
    mediator.showStatus(missing.isEmpty() ? QString() : missingFoldersMessage(missing));
    checkExistenceLater(*store);
    if (host.welcomed) // after the window is shown
        QTimer::singleShot(0, this, &ScanController::askForMusicFolder);
}

void ScanController::startScan(bool rebuild)
{
    TID3TagUseful *store = m_store.store();
    if (!store || m_job)
        return;
    const QStringList folders = session.musicFolders();
    if (folders.isEmpty()) {
        WriteLog(QStringLiteral("MP3データ読み込み開始"));
        m_prompts.warn(window, noMusicFolderMessage());
        return;
    }
    settleExistenceCheck(*store);
    m_job = std::make_unique<Job>(*this, *store, folders, true, rebuild, QString());
    emit busyChanged(true);
}

void ScanController::finishJob()
{
    if (!m_job)
        return;
    m_job->finish();
    const QStringList missing = m_job->reported;
    m_job.reset();
    mediator.showStatus(missing.isEmpty() ? QString() : missingFoldersMessage(missing));
    emit busyChanged(false);
    if (!missing.isEmpty())
        emit foldersMissing(missing);
    emit scanFinished();
}

void ScanController::cancelScan()
{
    if (!m_job)
        return;
    m_job->job->cancel();
    m_job->thread->wait();
    QCoreApplication::sendPostedEvents(m_job.get()); // the batches still queued
    finishJob();
}

void ScanController::stopForShutdown()
{
    if (!m_job)
        return;
    // What the thread found is dropped: the store keeps what it had.
    m_job.reset();
    emit busyChanged(false);
}

void ScanController::waitUntilIdle()
{
    while (m_job)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
}

QStringList ScanController::noteMissing(const QStringList &missing)
{
    QStringList fresh;
    for (const QString &f : missing) {
        const QString folder = includeTrailingSlash(f);
        if (!m_reportedMissing.contains(folder)) {
            fresh.append(folder);
            m_reportedMissing.append(folder);
        }
    }
    return fresh;
}

QStringList ScanController::newlyMissing(const QStringList &missing)
{
    QStringList fresh;
    for (const QString &f : missing)
        if (!m_reportedMissing.contains(f))
            fresh.append(f);
    // A folder that came back is reported again should it go once more.
    m_reportedMissing = missing;
    return fresh;
}

void ScanController::askForMusicFolder()
{
    m_firstStart = false;
    // "later" (or the box closed) leaves the library empty until the next start.
    if (m_prompts.choose(window, text::kAppTitle, kWelcome, {kWelcomeChoose, kWelcomeLater}) != 0)
        return;
    QString folder = QDir::homePath();
    if (!m_prompts.pickFolder(window, kChooseMusicFolder, folder) || folder.isEmpty())
        return;
    session.setMusicFolder(includeTrailingSlash(folder)); // saved with the settings at close
    openDefaultFolder();
}

void ScanController::checkExistenceLater(TID3TagUseful &store)
{
    const QStringList paths = store.takeUncheckedPaths();
    if (paths.isEmpty())
        return;
    if (!m_existence) {
        m_existence = new BackgroundExistenceCheck(this);
        connect(m_existence, &BackgroundExistenceCheck::finished, this, [this](const QStringList &missing) {
            m_checking.clear();
            TID3TagUseful *store = m_store.store();
            if (store && store->markMissing(missing) > 0) {
                m_views.browse().table().refreshCells();
                mediator.showCellChanges();
            }
        });
    }
    m_checking = paths;
    m_existence->start(paths);
}

void ScanController::settleExistenceCheck(TID3TagUseful &store)
{
    if (!m_existence || m_checking.isEmpty())
        return;
    m_existence->cancel();
    store.forgetExistence(std::exchange(m_checking, {}));
}

void ScanController::rebuildCache() { startScan(true); }

void ScanController::openChosenFolder()
{
    QString folder = session.lastFolder();
    if (m_prompts.pickFolder(window, kChooseFolder, folder) && !folder.isEmpty()) {
        session.setLastFolder(folder);
        startFolderScan(folder);
    }
    mediator.requestLeftPage(4); // the folder view
}

void ScanController::startFolderScan(const QString &folder)
{
    TID3TagUseful *store = m_store.store();
    if (!store || m_job)
        return;
    // With trusted caches nothing is searched: done at once.
    if (store->CacheOnly()) {
        scanFolder(folder, false);
        return;
    }
    settleExistenceCheck(*store);
    m_job = std::make_unique<Job>(*this, *store, QStringList{folder}, false, false, includeTrailingSlash(folder));
    emit busyChanged(true);
}

void ScanController::openFolder(const QString &folder)
{
    session.setLastFolder(folder);
    scanFolder(folder, false);
}

int ScanController::scanFolder(const QString &folder, bool wholeLibrary)
{
    TID3TagUseful *store = m_store.store();
    if (!store || m_job)
        return 0;
    settleExistenceCheck(*store);
    WindowScanHost host(window, m_views, mediator, m_prompts);
    host.scannedFolder = folder.endsWith(u'/') ? folder : folder + u'/';
    const ScanOutcome out = ScanFolder(*store, folder, wholeLibrary, host);
    mediator.showStatus(QString());
    return int(out.files.size());
}

void ScanController::addDropped(const QStringList &names)
{
    TID3TagUseful *store = m_store.store();
    if (!store || m_job)
        return;
    settleExistenceCheck(*store);
    {
        WindowScanHost host(window, m_views, mediator, m_prompts, true);
        dropFiles(*store, names, host);
    }
    mediator.showStatus(QString());
    mediator.requestArtistView();
}

void ScanController::filesDropped(const QStringList &names)
{
    if (m_job)
        return; // a scan is running: its refresh would overtake the drop
    if (m_prompts.askYesNo(window, kDropQuestion, text::kAppTitle))
        addDropped(names);
}

} // namespace vireo::gui

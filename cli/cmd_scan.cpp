// vireo-cli scan [--json] [MUSICDIR...] and rebuild [--json] [MUSICDIR...]: the
// whole-library scan ("最新のファイルを確認") and the cache rebuild
// ("キャッシュ再構築"); the counts as lines or as one JSON object.
#include "cli/LibrarySession.h"
#include "cli/commands.h"
#include "cli/ProgressLine.h"

#include "core/library/LibraryScan.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <csignal>
#include <optional>
#include <thread>
#include <cstdio>
#include <unistd.h>

namespace {

volatile std::sig_atomic_t g_interrupted = 0;
void onInterrupt(int) { g_interrupted = 1; }

// The progress line of the scan: counts and the elapsed time on a terminal,
// nothing when stderr is not a terminal. Ctrl-C cancels the search; the
// files found so far are read.
class TerminalProgress : public vireo::ScanHost {
public:
    TerminalProgress()
    {
        struct sigaction sa = {};
        sa.sa_handler = onInterrupt;
        sigemptyset(&sa.sa_mask);
        ::sigaction(SIGINT, &sa, &m_oldInt);
    }
    ~TerminalProgress() override { restoreInterrupt(); }

    bool cancelRequested() override { return g_interrupted != 0; }
    void showFolder(const QString &folder) override { m_line.update(QStringLiteral("searching"), m_found, -1, folder); }
    void showFile(const QString &path) override
    {
        ++m_found;
        m_line.update(QStringLiteral("searching"), m_found, -1, path);
    }
    void readingTags(qsizetype) override { restoreInterrupt(); }
    void searchFinished() override { m_line.clear(); }
    void showMessage(const QString &text) override
    {
        m_line.clear();
        cliError(text);
    }
    void foldersMissing(const QStringList &folders) override
    {
        m_line.clear();
        cliError(vireo::missingFoldersMessage(folders));
    }
    void finished() { m_line.clear(); }

private:
    void restoreInterrupt()
    {
        if (m_intHandled) {
            ::sigaction(SIGINT, &m_oldInt, nullptr);
            m_intHandled = false;
        }
    }

    ProgressLine m_line;
    bool m_intHandled = true;
    struct sigaction m_oldInt = {};
    qsizetype m_found = 0;
};

int runScan(const QStringList &args, bool rebuild)
{
    QElapsedTimer clock;
    clock.start();
    // The folders named, else the music folders of the settings file.
    bool json = false;
    bool onlyFolders = false;
    QStringList named;
    for (const QString &a : args) {
        if (!onlyFolders && a == QLatin1String("--json"))
            json = true;
        else if (!onlyFolders && a == QLatin1String("--"))
            onlyFolders = true;
        else
            named.append(a);
    }
    QStringList folders;
    for (const QString &a : named)
        folders.append(QDir(a).absolutePath());
    if (folders.isEmpty())
        folders = LibrarySession::musicFolders();
    if (folders.isEmpty()) {
        cliError(vireo::noMusicFolderMessage());
        return 2;
    }
    for (const QString &f : named) {
        const QFileInfo info(f);
        if (!info.exists()) {
            cliError(f + QStringLiteral(": no such folder"));
            return 1;
        }
        if (!info.isDir()) {
            cliError(f + QStringLiteral(": not a folder"));
            return 1;
        }
    }

    // The search does not depend on the library, so it runs on a second
    // thread while the caches load; the library's dates reach it when they are
    // there, the files to read are read on its workers, and this thread takes
    // each batch into the library as it comes.
    TerminalProgress progress;
    vireo::ScanJob job(folders);
    vireo::PreparedScan prepared;
    std::thread disk([&] {
        prepared.finish(
            job.run(&progress, [&](vireo::ScanBatch &&b) { prepared.push(std::move(b), job.filesFound()); }));
    });
    std::optional<LibrarySession> session;
    // The files are looked up as soon as the caches are in (while this
    // thread notes their state); a rebuild empties the library first, so
    // every file is read. The search has the second core: the caches are
    // read on this thread alone.
    session.emplace(
        [&job, rebuild](vireo::TID3TagUseful &loaded) {
            job.setKnown(
                vireo::KnownTrack([&loaded, rebuild](const QString &path, qsizetype &near) -> vireo::TID3ListItem * {
                    return rebuild ? nullptr : loaded.findTrack(path, near);
                }));
        },
        vireo::TID3TagUseful::CacheReading::OneAfterTheOther);
    vireo::TID3TagUseful &store = session->store();
    vireo::ScanOutcome outcome;
    const bool ok = rebuild ? vireo::rebuildCache(store, folders, progress, &outcome, &prepared)
                            : vireo::openDefaultFolder(store, folders, false, progress, &outcome, &prepared);
    disk.join();
    if (!ok)
        return 2;
    if (!session->finish())
        return 1;
    progress.finished();
    const double elapsed = double(clock.nsecsElapsed()) / 1e9;
    if (json) {
        QJsonObject o;
        o[QStringLiteral("tracks")] = double(store.TrackCount());
        o[QStringLiteral("found")] = double(outcome.files.size());
        o[QStringLiteral("read_from_tags")] = double(outcome.readFromTags);
        o[QStringLiteral("from_caches")] = double(outcome.fromLibrary);
        o[QStringLiteral("cancelled")] = outcome.cancelled;
        o[QStringLiteral("missing_folders")] = QJsonArray::fromStringList(outcome.missingFolders);
        o[QStringLiteral("elapsed")] = elapsed;
        std::fputs(QJsonDocument(o).toJson(QJsonDocument::Indented).constData(), stdout);
    } else {
        std::printf("tracks: %lld\nfound: %lld\nread from tags: %lld\nfrom caches: %lld\n%selapsed: %.3f s\n",
                    static_cast<long long>(store.TrackCount()), static_cast<long long>(outcome.files.size()),
                    static_cast<long long>(outcome.readFromTags), static_cast<long long>(outcome.fromLibrary),
                    outcome.cancelled ? "search cancelled\n" : "", elapsed);
        for (const QString &f : outcome.missingFolders)
            std::printf("missing folder: %s\n", f.toLocal8Bit().constData());
    }
    // Everything is on disk: the process ends without taking the library
    // apart record by record (a tenth of a rescan).
    std::fflush(nullptr);
    ::_exit(0);
}

} // namespace

int cmdScan(const QStringList &args) { return runScan(args, false); }
int cmdRebuild(const QStringList &args) { return runScan(args, true); }

static const CommandRegistration scanReg{"scan", cmdScan, "scan [--json] [MUSICDIR...]"};
static const CommandRegistration rebuildReg{"rebuild", cmdRebuild, "rebuild [--json] [MUSICDIR...]"};

// vireo-cli watch [--json] [MUSICDIR...]: the changes under the music folders
// as they happen, one line each, until interrupted.
#include "cli/LibrarySession.h"
#include "cli/commands.h"

#include "core/library/EventLog.h"
#include "core/library/LibraryScan.h"
#include "core/library/LibraryWatcher.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSocketNotifier>

#include <csignal>
#include <cstdio>
#include <sys/eventfd.h>
#include <unistd.h>

namespace {

// The eventfd that the signal handler writes to. It stays -1 until cmdWatch creates it, before the
// handlers are installed.
int g_stopFd = -1;
// Only calls write(), which may be called safely from a signal handler. It adds 1 to the eventfd
// counter, and the notifier then quits the event loop outside the handler. The result of write is
// discarded.
void onSignal(int)
{
    const uint64_t one = 1;
    (void)!::write(g_stopFd, &one, sizeof one);
}

// Builds the kind name, then "FROM ->" when the change has a source, then the path, all in the
// local 8-bit encoding. For example, a move prints "<kind> old -> new".
QByteArray plainLine(const vireo::LibraryChange &c)
{
    QByteArray line = vireo::libraryChangeKindName(c.kind);
    if (!c.from.isEmpty())
        line += ' ' + c.from.toLocal8Bit() + " ->";
    if (!c.path.isEmpty())
        line += ' ' + c.path.toLocal8Bit();
    return line;
}

} // namespace

// Every argument other than --json and "--" is taken as a folder and made absolute; options are
// not checked.
int cmdWatch(const QStringList &args)
{
    bool json = false;
    QStringList folders;
    for (const QString &a : args) {
        if (a == QLatin1String("--json"))
            json = true;
        else if (a != QLatin1String("--"))
            folders.append(QDir(a).absolutePath());
    }
    if (folders.isEmpty())
        folders = LibrarySession::musicFolders();
    if (folders.isEmpty()) {
        cliError(vireo::noMusicFolderMessage());
        return 2;
    }
    // Line buffering makes each change line appear as soon as it is printed, even when stdout is a
    // pipe.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);

    // The eventfd is non-blocking, so the write in the signal handler cannot block.
    g_stopFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    struct sigaction sa = {};
    sa.sa_handler = onSignal;
    sigemptyset(&sa.sa_mask);
    ::sigaction(SIGINT, &sa, nullptr);
    ::sigaction(SIGTERM, &sa, nullptr);
    QSocketNotifier stop(g_stopFd, QSocketNotifier::Read);
    QObject::connect(&stop, &QSocketNotifier::activated, qApp, [] { QCoreApplication::quit(); });

    vireo::LibraryWatcher watcher;
    // Each environment variable, when set, overrides a watcher timing or limit. Text that is not a
    // number becomes 0 through toInt.
    if (const QByteArray quiet = qgetenv("VIREO_WATCH_QUIET_MS"); !quiet.isEmpty())
        watcher.setQuietTime(quiet.toInt());
    if (const QByteArray walk = qgetenv("VIREO_WATCH_WALK_MS"); !walk.isEmpty())
        watcher.setWalkInterval(walk.toInt());
    if (const QByteArray limit = qgetenv("VIREO_WATCH_LIMIT"); !limit.isEmpty())
        watcher.setWatchLimit(limit.toInt());
    // Each batch of changes prints one line per change, as JSON or as plain text.
    QObject::connect(&watcher, &vireo::LibraryWatcher::changed, qApp,
                     [json](const std::shared_ptr<vireo::LibraryChanges> &changes) {
                         for (const vireo::LibraryChange &c : *changes) {
                             const QByteArray line = json ? vireo::libraryChangeJson(c) : plainLine(c);
                             std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
                             std::fputc('\n', stdout);
                         }
                     });
    // Reaching the watch limit prints a JSON event to stdout when --json is given, and the message
    // always goes to stderr.
    QObject::connect(&watcher, &vireo::LibraryWatcher::watchLimitReached, qApp, [json](const QString &text) {
        if (json) {
            QJsonObject o{{QStringLiteral("event"), QStringLiteral("watch-limit")}, {QStringLiteral("message"), text}};
            std::printf("%s\n", QJsonDocument(o).toJson(QJsonDocument::Compact).constData());
        }
        cliError(text);
    });
    QObject::connect(&watcher, &vireo::LibraryWatcher::ready, qApp, [json] {
        if (json)
            std::printf("{\"event\":\"ready\"}\n");
        else
            std::fprintf(stderr, "watching\n");
    });
    watcher.watch(folders);
    // Runs until a signal quits the loop; the watcher is then stopped before the eventfd is
    // closed.
    const int rc = QCoreApplication::exec();
    watcher.stop();
    ::close(g_stopFd);
    return rc;
}

static const CommandRegistration reg{"watch", cmdWatch, "watch [--json] [MUSICDIR...]"};

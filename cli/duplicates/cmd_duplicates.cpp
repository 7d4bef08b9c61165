// vireo-cli duplicates [--json] [--by audio,sound,tags] [--threads N]: the
// library's duplicates, each group with its kind and the copy to keep (best
// first). "audio": the same MPEG frames whatever the tags; "sound": the same
// recording by its fingerprint (re-encodes included); "tags": the same
// artist and title once widths, kana, case, spaces and "feat." are folded.
// What is read of each file is cached beside the tag caches.
// vireo-cli duplicates --remove FILE...: the files to the Trash, all or none,
// as the window removes ticked copies; `vireo-cli undo` brings them back.
#include "backends/fingerprint/ChromaprintMaker.h"
#include "cli/FileArguments.h"
#include "cli/LibrarySession.h"
#include "cli/ProgressLine.h"
#include "cli/commands.h"
#include "core/duplicates/DuplicateCache.h"
#include "core/duplicates/DuplicateRemoval.h"
#include "core/duplicates/DuplicateSearch.h"
#include "core/editing/UndoJournal.h"
#include "core/platform/Paths.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>
#include <cstdio>

using namespace vireo::duplicates;

namespace {

// The same usage text is used in the error messages and in the registration.
const char kUsage[] = "duplicates [--json] [--by audio,sound,tags] [--threads N] [--remove FILE...]";

void out(const QString &line)
{
    std::fputs((line + u'\n').toUtf8().constData(), stdout);
}

QString minutes(double seconds)
{
    const int s = int(std::lround(seconds));
    return QStringLiteral("%1:%2").arg(s / 60).arg(s % 60, 2, 10, QLatin1Char('0'));
}

// Seconds are rounded to two decimals, and the year is trimmed. "problem" is added only when the
// file has one.
QJsonObject fileJson(const FileFacts &f)
{
    QJsonObject o{{QStringLiteral("path"), f.track.path},
                  {QStringLiteral("bitrate"), f.stream.bitrate},
                  {QStringLiteral("seconds"), std::round(f.stream.seconds * 100.0) / 100.0},
                  {QStringLiteral("vbr"), f.stream.vbr},
                  {QStringLiteral("encoder"), f.stream.encoder},
                  {QStringLiteral("artist"), f.track.artist},
                  {QStringLiteral("title"), f.track.title},
                  {QStringLiteral("album"), f.track.album},
                  {QStringLiteral("year"), f.track.year.trimmed()},
                  {QStringLiteral("track"), f.track.track},
                  {QStringLiteral("cover"), f.stream.hasCover}};
    if (!f.problem.isEmpty())
        o.insert(QStringLiteral("problem"), f.problem);
    return o;
}

// Moves the named files to the Trash and journals the move for undo. It returns 0 only when the
// removal succeeded and no file had vanished.
int removeFiles(const QStringList &files)
{
    // Every file there and a file, or nothing moves.
    if (!checkFileArguments("duplicates", files))
        return 1;
    QStringList paths;
    for (const QString &f : files)
        paths << QFileInfo(f).absoluteFilePath();
    vireo::editing::UndoJournal journal;
    // The outcome keeps separate lists for refused, not restored, vanished and trashed paths, and
    // each list is reported below.
    const RemovalOutcome outcome = trashCopies(paths, &journal);
    for (const auto &[path, cause] : outcome.refused)
        cliError(QStringLiteral("duplicates: ") + cause + QStringLiteral(" (nothing was removed)"));
    for (const QString &line : outcome.notRestored)
        cliError(QStringLiteral("duplicates: ") + line);
    for (const QString &path : outcome.vanished)
        cliError(QStringLiteral("duplicates: %1: no such file").arg(path));
    if (!outcome.journal.ok())
        cliError(QStringLiteral("duplicates: no undo: ") + outcome.journal.message());
    for (const QString &path : outcome.trashed)
        out(QStringLiteral("trashed ") + path);
    // Opens the library only when a file was trashed or had vanished, so that the store forgets
    // those paths. A failure to finish the session exits with 1.
    if (!outcome.trashed.isEmpty() || !outcome.vanished.isEmpty()) {
        LibrarySession session;
        forgetRemoved(session.store(), outcome);
        if (!session.finish())
            return 1;
    }
    return outcome.ok() && outcome.vanished.isEmpty() ? 0 : 1;
}

int cmdDuplicates(const QStringList &args)
{
    SearchOptions options;
    bool json = false;
    QStringList remove;
    bool removing = false;
    // Once "--" is seen, every later argument after --remove is a file, even one that begins with
    // "-".
    bool onlyFiles = false; // after "--": a file whose name begins with "-"
    // The value of "--by LIST" or "--by=LIST" (so of --threads); nullopt for another argument.
    const auto valueOf = [&](qsizetype &i, QLatin1StringView option) -> std::optional<QString> {
        const QString &a = args[i];
        if (a == option && i + 1 < args.size())
            return args[++i];
        if (a.startsWith(option + u'='))
            return a.mid(option.size() + 1);
        return std::nullopt;
    };
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        // After --remove, arguments that do not begin with "-" are collected as files; options
        // such as --json are still recognised there.
        if (removing && (onlyFiles || !a.startsWith(u'-'))) {
            remove << a;
        } else if (a == u"--" && !onlyFiles) {
            onlyFiles = true;
        } else if (a == u"--json") {
            json = true;
        } else if (const std::optional<QString> by = valueOf(i, QLatin1StringView("--by"))) {
            const std::optional<Kinds> kinds = Kinds::parse(*by);
            if (!kinds) {
                cliError(QStringLiteral("duplicates: --by takes audio, sound and tags, separated by commas"));
                return 2;
            }
            options.kinds = *kinds;
        } else if (const std::optional<QString> threads = valueOf(i, QLatin1StringView("--threads"))) {
            bool ok = false;
            options.threads = threads->toInt(&ok);
            if (!ok || options.threads < 1) {
                cliError(QStringLiteral("duplicates: --threads takes a number of 1 or more"));
                return 2;
            }
        } else if (a == u"--remove") {
            removing = true;
        } else {
            cliError(QStringLiteral("usage: vireo-cli ") + QLatin1String(kUsage));
            return 2;
        }
    }
    // Remove mode never searches; the --by, --threads and --json options do not affect it.
    if (removing) {
        if (remove.isEmpty()) {
            cliError(QStringLiteral("duplicates: --remove names the files to move to the Trash"));
            return 2;
        }
        return removeFiles(remove);
    }

    LibrarySession session;
    const QList<TrackInput> inputs = libraryInputs(session.store());
    if (inputs.isEmpty()) {
        cliError(QStringLiteral("duplicates: the library is empty (scan the music folder first)"));
        return 1;
    }
    DuplicateCache cache;
    QString problem;
    // A cache that cannot be read is reported but is not fatal; the files are simply read again.
    cache.load(DuplicateCache::defaultFile(), &problem);
    if (!problem.isEmpty())
        cliError(QStringLiteral("duplicates: ") + problem + QStringLiteral(" (read again from the files)"));

    vireo::ChromaprintMaker maker;
    ProgressLine progress;
    QElapsedTimer clock;
    clock.start();
    // The callback always returns true, so the search runs to the end.
    const SearchOutcome outcome = findDuplicates(inputs, cache, &maker, options, [&](int done, int total) {
        progress.update(QStringLiteral("duplicates"), done, total);
        return true;
    });
    progress.clear();
    const double elapsed = double(clock.elapsed()) / 1000.0;
    QSet<QString> paths;
    for (const TrackInput &in : inputs)
        paths.insert(in.path);
    // Drops cache entries for paths that are no longer in the library before the cache is saved.
    cache.retain(paths);
    if (vireo::Result r = cache.save(DuplicateCache::defaultFile()); !r)
        cliError(QStringLiteral("duplicates: the cache was not written: ") + r.message());

    // Unreadable and vanished files are reported below but do not change the exit status. Only
    // session.finish does.
    int status = 0;
    for (const auto &[path, reason] : outcome.unreadable)
        cliError(QStringLiteral("duplicates: %1: %2").arg(path, reason));
    for (const QString &path : outcome.vanished)
        cliError(QStringLiteral("duplicates: %1: no longer there, skipped").arg(path));
    if (json) {
        QJsonArray groups;
        for (const Group &g : outcome.groups) {
            QJsonArray files;
            // Group entries and keep are indices into outcome.files.
            for (int i : g.files)
                files.append(fileJson(outcome.files[i]));
            groups.append(QJsonObject{{QStringLiteral("kind"), kindName(g.kind)},
                                      {QStringLiteral("files"), files},
                                      {QStringLiteral("keep"), outcome.files[g.keep].track.path}});
        }
        QJsonArray unreadable;
        for (const auto &[path, reason] : outcome.unreadable)
            unreadable.append(QJsonObject{{QStringLiteral("path"), path}, {QStringLiteral("reason"), reason}});
        const QJsonObject o{{QStringLiteral("groups"), groups},
                            {QStringLiteral("unreadable"), unreadable},
                            {QStringLiteral("vanished"), QJsonArray::fromStringList(outcome.vanished)},
                            {QStringLiteral("files"), int(outcome.files.size())},
                            {QStringLiteral("filesRead"), outcome.opened},
                            {QStringLiteral("elapsedSeconds"), std::round(elapsed * 1000.0) / 1000.0}};
        std::fputs(QJsonDocument(o).toJson(QJsonDocument::Compact).constData(), stdout);
        std::fputs("\n", stdout);
    } else {
        for (const Group &g : outcome.groups) {
            out(QStringLiteral("%1: %2 files").arg(kindName(g.kind)).arg(g.files.size()));
            for (int i : g.files) {
                const FileFacts &f = outcome.files[i];
                // The copy to keep is marked "keep"; the others are padded to the same width, so
                // the paths line up.
                out(QStringLiteral("  %1 %2\t%3 kbit/s\t%4\t%5 - %6")
                        .arg(i == g.keep ? QStringLiteral("keep") : QStringLiteral("    "), f.track.path)
                        .arg(f.stream.bitrate)
                        .arg(minutes(f.stream.seconds), f.track.artist, f.track.title));
            }
        }
        // "read" counts the files opened in this run; the others came from the cache.
        out(QStringLiteral("%1 groups among %2 files (%3 read) in %4 s")
                .arg(outcome.groups.size())
                .arg(outcome.files.size())
                .arg(outcome.opened)
                .arg(elapsed, 0, 'f', 2));
    }
    return session.finish() ? status : 1;
}

// Registers the command at static initialisation from inside the anonymous namespace.
const CommandRegistration reg{"duplicates", cmdDuplicates, kUsage};

} // namespace

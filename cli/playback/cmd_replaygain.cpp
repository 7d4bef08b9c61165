// vireo-cli replaygain [--album] [--force] [--json] [--no-write] [FILE...]:
// measures the loudness of the files (the library's when none is named) by
// EBU R128 on every core and writes their ReplayGain frames, with undo.
// Files that already carry ReplayGain are left out unless --force; --album
// also gives each album (a folder's tracks with one album name) its gain.
#include "backends/loudness/Mpg123LoudnessMeter.h"
#include "cli/FileArguments.h"
#include "cli/LibrarySession.h"
#include "cli/ProgressLine.h"
#include "cli/commands.h"
#include "cli/editing/EditingCli.h"
#include "core/editing/UndoJournal.h"
#include "core/platform/FileAccess.h"
#include "core/replaygain/ReplayGainTracks.h"
#include "core/replaygain/ReplayGainWrite.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include <cmath>
#include <cstdio>

using namespace vireo::replaygain;

namespace {

// Printed after "usage: vireo-cli " for an unknown option and passed to the registration as the
// help line.
const char kUsage[] = "replaygain [--album] [--force] [--json] [--no-write] [--no-undo] [--threads N] [FILE...]";

// Writes straight to stdout as UTF-8 with one newline per line.
void out(const QString &line)
{
    std::fputs((line + u'\n').toUtf8().constData(), stdout);
}

// Rounds to two decimals for display and JSON: -7.456 gives -745.6, rounds to -746, then -7.46.
double round2(double v) { return std::round(v * 100.0) / 100.0; }

// Checks run in order: skipped, then failed, then measured. Only a measured result dereferences
// the track gain and peak, so these must be set whenever the result is neither skipped nor failed.
QJsonObject fileJson(const FileResult &f)
{
    QJsonObject o{{QStringLiteral("path"), f.path}};
    if (f.skipped) {
        o.insert(QStringLiteral("status"), QStringLiteral("skipped"));
        return o;
    }
    if (!f.error.ok()) {
        o.insert(QStringLiteral("status"), QStringLiteral("failed"));
        o.insert(QStringLiteral("error"), f.error.message());
        return o;
    }
    o.insert(QStringLiteral("status"), QStringLiteral("measured"));
    o.insert(QStringLiteral("loudness"), round2(f.lufs));
    o.insert(QStringLiteral("seconds"), round2(f.seconds));
    o.insert(QStringLiteral("trackGain"), round2(*f.values.trackGain));
    // Peaks go out unrounded, unlike gains and loudness.
    o.insert(QStringLiteral("trackPeak"), *f.values.trackPeak);
    if (f.values.albumGain) {
        o.insert(QStringLiteral("albumGain"), round2(*f.values.albumGain));
        o.insert(QStringLiteral("albumPeak"), *f.values.albumPeak);
    }
    return o;
}

// The caller passes only skipped or measured results, so the optional values are dereferenced
// without a check.
QString fileLine(const FileResult &f)
{
    if (f.skipped)
        return f.path + QStringLiteral("\tskipped (already tagged)");
    QString line = f.path + QStringLiteral("\ttrack ") + formatGain(*f.values.trackGain) + u' '
                   + formatPeak(*f.values.trackPeak);
    if (f.values.albumGain)
        line += QStringLiteral("\talbum ") + formatGain(*f.values.albumGain) + u' ' + formatPeak(*f.values.albumPeak);
    return line;
}

// Reads options, gathers tracks from the named files or the library, measures them, prints
// per-file and summary output, then writes frames when allowed. The exit status is 0, or 1 for
// missing library files, failed measurements, write problems or a failed finish, and 2 for bad
// options.
int cmdReplayGain(const QStringList &args)
{
    AnalysisOptions options;
    bool json = false, write = true, keepUndo = true;
    QStringList files;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        if (a == u"--album") {
            options.album = true;
        } else if (a == u"--force") {
            options.force = true;
        } else if (a == u"--json") {
            json = true;
        } else if (a == u"--no-write") {
            write = false;
        } else if (a == u"--no-undo") {
            keepUndo = false;
        } else if (a == u"--threads" && i + 1 < args.size()) {
            bool ok = false;
            options.threads = args[++i].toInt(&ok);
            if (!ok || options.threads < 1) {
                cliError(QStringLiteral("replaygain: --threads takes a number of 1 or more"));
                return 2;
            }
        } else if (a.startsWith(u"--")) {
            cliError(QStringLiteral("usage: vireo-cli ") + QLatin1String(kUsage));
            return 2;
        } else {
            files << a;
        }
    }
    // Returns 1 when checkFileArguments rejects the named files, before any library session opens.
    if (!checkFileArguments("replaygain", files))
        return 1;

    LibrarySession session;
    vireo::TID3TagUseful &store = session.store();
    QList<vireo::TID3ListItem *> tracks;
    int missing = 0;
    if (files.isEmpty()) {
        tracks = libraryTracks(store);
        // The library's files gone since the last scan are named, and the run fails.
        const QSet<const vireo::TID3ListItem *> there(tracks.cbegin(), tracks.cend());
        for (qsizetype i = 0; i < store.TrackCount(); ++i)
            if (const vireo::TID3ListItem *t = store.TrackAt(i); t && !there.contains(t)) {
                cliError(QStringLiteral("replaygain: skipped %1: %2 (gone since the last scan)")
                             .arg(t->FileName, vireo::pathProblem(t->FileName, vireo::statFile(t->FileName))));
                ++missing;
            }
        // An empty library ends with 1 before session.finish() is called.
        if (tracks.isEmpty()) {
            cliError(QStringLiteral("replaygain: the library is empty (scan the music folder first, or name files)"));
            return 1;
        }
    } else {
        for (const QString &f : files) {
            const vireo::FileStat st = vireo::statFile(f);
            // Each named file goes through FindOrRead with its current date, size and stamp, so
            // the store's own rules decide between a kept entry and a fresh read.
            tracks.append(store.FindOrRead(f, st.dosDate, st.size, nullptr, st.stamp()));
        }
    }
    // The store's preference travels into the analysis inputs alongside the tracks.
    const QList<AnalysisInput> inputs = inputsForTracks(tracks, store.preference());

    vireo::Mpg123LoudnessMeter meter;
    ProgressLine progress;
    QElapsedTimer clock;
    clock.start();
    // The progress callback redraws one line for each file and returns true every time.
    const AnalysisOutcome outcome = analyse(inputs, meter, options, [&](int done, int total, const QString &path) {
        progress.update(QStringLiteral("replaygain"), done, total, path);
        return true;
    });
    progress.clear();
    // Milliseconds to seconds; 2350 ms gives 2.35.
    const double elapsed = double(clock.elapsed()) / 1000.0;

    // Library files gone since the scan already fail the run, whatever the measurements give.
    int status = missing > 0 ? 1 : 0;
    // Failed measurements go to stderr in both modes; text mode leaves them out of stdout, and
    // JSON marks them "failed".
    for (const FileResult &f : outcome.files)
        if (!f.skipped && !f.error.ok()) {
            cliError(QStringLiteral("replaygain: ") + f.error.message());
            status = 1;
        }
    if (json) {
        QJsonArray list;
        for (const FileResult &f : outcome.files)
            list.append(fileJson(f));
        QJsonObject o{{QStringLiteral("files"), list},
                      {QStringLiteral("measured"), outcome.measuredCount()},
                      {QStringLiteral("skipped"), outcome.skippedCount()},
                      {QStringLiteral("failed"), outcome.failedCount()},
                      {QStringLiteral("audioSeconds"), round2(outcome.seconds())},
                      {QStringLiteral("elapsedSeconds"), round2(elapsed)},
                      {QStringLiteral("written"), false}};
        // Writing needs write mode, at least one measured file, and a build that can write
        // ReplayGain frames. The undo journal is passed only when --no-undo was not given.
        if (write && outcome.measuredCount() > 0 && canWriteReplayGain()) {
            vireo::editing::UndoJournal journal;
            const vireo::editing::SaveOutcome saved = writeReplayGain(store, keepUndo ? &journal : nullptr, outcome);
            // "written" is files done minus failures, or 0 when the journal itself failed.
            o.insert(QStringLiteral("written"), saved.journal.ok() ? saved.done - int(saved.failures.size()) : 0);
            if (!saved.journal.ok()) {
                cliError(QStringLiteral("replaygain: ") + saved.journal.message());
                status = 1;
            }
            for (const vireo::editing::FileFailure &fail : saved.failures) {
                cliError(QStringLiteral("replaygain: %1: %2").arg(fail.path, fail.result.message()));
                status = 1;
            }
        }
        // Compact output puts the whole JSON object on one line, followed by a newline.
        std::fputs(QJsonDocument(o).toJson(QJsonDocument::Compact).constData(), stdout);
        std::fputs("\n", stdout);
    } else {
        // Failed files get no stdout line; they were named on stderr above.
        for (const FileResult &f : outcome.files)
            if (f.skipped || f.error.ok())
                out(fileLine(f));
        // For example: "3 measured, 1 skipped, 0 failed: 612.4 s of audio in 2.35 s".
        out(QStringLiteral("%1 measured, %2 skipped, %3 failed: %4 s of audio in %5 s")
                .arg(outcome.measuredCount())
                .arg(outcome.skippedCount())
                .arg(outcome.failedCount())
                .arg(outcome.seconds(), 0, 'f', 1)
                .arg(elapsed, 0, 'f', 2));
        if (write && outcome.measuredCount() > 0 && canWriteReplayGain()) {
            vireo::editing::UndoJournal journal;
            // The save progress line is cleared before reportSave prints, so both do not share one
            // terminal line.
            SaveProgressLine line(QStringLiteral("replaygain"));
            const vireo::editing::SaveOutcome saved =
                writeReplayGain(store, keepUndo ? &journal : nullptr, outcome, line.callback());
            line.clear();
            // Any non-zero result from reportSave, 1 or 2, becomes status 1.
            if (reportSave("replaygain", saved) != 0)
                status = 1;
        }
    }
    // Checked once after both branches, so in either mode a build that cannot write frames fails
    // any run that measured something with writing on.
    if (write && outcome.measuredCount() > 0 && !canWriteReplayGain()) {
        cliError(QStringLiteral("replaygain: nothing written: this build cannot write ReplayGain frames yet"
                                " (use --no-write to only measure)"));
        status = 1;
    }
    // A failed finish overrides every other status with 1.
    return session.finish() ? status : 1;
}

// Registration at static initialisation.
const CommandRegistration reg{"replaygain", cmdReplayGain, kUsage};

} // namespace

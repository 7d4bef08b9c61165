// vireo-cli tags-from-name | name-from-tags | move | number | case | width |
// replace: the tag tools without their windows, over the same core. Each
// takes files (a folder stands for every MP3 file below it) or --library,
// plans first, prints the preview with --dry-run (--json for scripts), and
// otherwise carries the plan out with the undo journal (`vireo-cli undo`
// takes the whole run back). A name tool with a collision changes nothing.
// Every file left alone is named (a file of the library deleted since the
// last scan, a name the pattern does not match, ...) and makes the exit
// status non-zero; a file whose save would lose text is left alone unless
// --accept-loss (status 2), and one changed since the library read it is
// planned again from the file.
#include "cli/FileArguments.h"
#include "cli/LibrarySession.h"
#include "cli/commands.h"
#include "cli/editing/EditingCli.h"

#include "core/editing/UndoJournal.h"
#include "core/library/FindFiles.h"
#include "core/platform/FileAccess.h"
#include "core/tagtools/Planners.h"
#include "core/tagtools/TagToolApply.h"
#include "core/tagtools/TagToolSettings.h"
#include "core/tagtools/TagToolTexts.h"

#include <QCollator>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <optional>

using namespace vireo;
using namespace vireo::tagtools;
using editing::TagField;

namespace {

// The arguments every tool shares, and the rest in order.
struct ToolArgs {
    // The pattern or action arguments come first and the files after them, in the order given.
    QStringList positional;
    // Options that take a value, keyed by the name with its dashes; giving the same option twice
    // keeps the last value.
    QHash<QString, QString> values;
    // Every other "--" option that parseArgs does not know. Each tool looks up only the ones it
    // accepts, so any other one is left unused without an error.
    QSet<QString> flags;
    // undo starts true and only --no-undo clears it.
    bool library = false, dryRun = false, json = false, undo = true;
};

// Splits the arguments by the options that take a value; false on a missing value.
bool parseArgs(const QStringList &args, const QStringList &valued, ToolArgs &out)
{
    // After a bare "--", every argument is positional, so a file whose name starts with "--" can
    // still be named.
    bool options = true;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        if (options && a == u"--") {
            options = false;
        } else if (options && a.startsWith(u"--")) {
            // The name is the part before '='. "--width=3" gives "--width" with the value "3",
            // while "--width 3" takes the next argument as the value.
            const QString name = a.section(u'=', 0, 0);
            if (valued.contains(name)) {
                if (a.contains(u'='))
                    out.values.insert(name, a.section(u'=', 1));
                else if (i + 1 < args.size())
                    out.values.insert(name, args[++i]);
                else
                    return false;
            } else if (name == u"--library") {
                out.library = true;
            } else if (name == u"--dry-run") {
                out.dryRun = true;
            } else if (name == u"--json") {
                out.json = true;
            } else if (name == u"--no-undo") {
                out.undo = false;
            } else {
                // An unknown option is kept as a flag rather than rejected.
                out.flags.insert(name);
            }
        } else {
            out.positional.append(a);
        }
    }
    return true;
}

// Prints to stderr and returns 2, the status for a bad command line.
int usageError(const char *usage)
{
    std::fprintf(stderr, "usage: vireo-cli %s\n", usage);
    return 2;
}

// The tracks of the files (a folder: the MP3 files below it, in the order
// the scan finds them) or of the whole library, each as it is on disk now.
// Tracks of the library whose files are gone are named and counted in missing.
std::optional<QList<TID3ListItem *>> gatherTracks(const char *command, LibrarySession &session,
                                                  const QStringList &files, bool library, int &missing)
{
    TID3TagUseful &store = session.store();
    QList<TID3ListItem *> out;
    // Library mode takes every store track whose file still exists. Missing ones are named and
    // counted without stopping the run, and the list may come back empty.
    if (library) {
        for (qsizetype i = 0, n = store.TrackCount(); i < n; ++i) {
            TID3ListItem *t = store.TrackAt(i);
            if (fileExists(t->FileName)) {
                out.append(t);
                continue;
            }
            std::fprintf(stderr, "vireo-cli %s: skipped %s: %s (gone since the last scan)\n", command,
                         t->FileName.toUtf8().constData(),
                         pathProblem(t->FileName, statFile(t->FileName)).toUtf8().constData());
            ++missing;
        }
        return out;
    }
    // DropIfStale runs before FindOrRead so that a file changed since the library read it is read
    // again from disk instead of reusing the old entry.
    const auto take = [&](const QString &path, int32_t date, int64_t size, uint64_t stamp) {
        store.DropIfStale(path, date, stamp);
        out.append(store.FindOrRead(path, date, size, nullptr, stamp));
    };
    for (const QString &f : files) {
        const QString path = QFileInfo(f).absoluteFilePath();
        const FileStat st = statFile(path);
        // A folder contributes its ".mp3" files found by FindFiles; the folder itself is never a
        // track.
        if (st.isDir) {
            // In the order a file manager shows them: "2" before "10".
            QList<FoundFile> found = FindFiles(path, u".mp3").files;
            // Numeric collation orders "track2" before "track10". Because the sort is stable,
            // paths the collator finds equal keep their scan order.
            QCollator order;
            order.setNumericMode(true);
            std::stable_sort(found.begin(), found.end(),
                             [&](const FoundFile &x, const FoundFile &y) { return order.compare(x.path, y.path) < 0; });
            for (const FoundFile &f : found)
                take(f.path, f.date, f.Size, f.stamp);
        } else if (const QString problem = fileArgumentProblem(path, FolderArguments::Walked); problem.isEmpty()) {
            take(path, st.dosDate, st.size, st.stamp());
        } else {
            std::fprintf(stderr, "vireo-cli %s: %s: %s\n", command, path.toUtf8().constData(),
                         problem.toUtf8().constData());
            // One unusable argument stops the whole gather with nullopt, and runTool returns 1
            // before any plan is made.
            return std::nullopt;
        }
    }
    return out;
}

// Optional keys appear only when set: "new_path" when there is a new path, "problem" and "message"
// together, "notes" and "fields" when non-empty.
QJsonObject rowJson(const PlanRow &r)
{
    QJsonObject o{{QStringLiteral("path"), r.path}, {QStringLiteral("state"), rowStateName(r.state)}};
    if (!r.newPath.isEmpty())
        o.insert(QStringLiteral("new_path"), r.newPath);
    if (!r.problem.isEmpty()) {
        o.insert(QStringLiteral("problem"), r.problem);
        o.insert(QStringLiteral("message"), r.message);
    }
    if (!r.notes.isEmpty())
        o.insert(QStringLiteral("notes"), QJsonArray::fromStringList(r.notes));
    if (!r.fields.isEmpty()) {
        QJsonArray fields;
        for (const FieldChange &f : r.fields)
            fields.append(QJsonObject{{QStringLiteral("field"), fieldKey(f.field)},
                                      {QStringLiteral("old"), f.before},
                                      {QStringLiteral("new"), f.after}});
        o.insert(QStringLiteral("fields"), fields);
    }
    return o;
}

// "error" and "covers" are added only when the plan has an error or extra moves, so scripts must
// treat them as optional.
QJsonObject planJson(const Plan &plan)
{
    QJsonArray rows;
    for (const PlanRow &r : plan.rows)
        rows.append(rowJson(r));
    QJsonArray extra;
    for (const FileMove &m : plan.extraMoves)
        extra.append(QJsonObject{{QStringLiteral("path"), m.from}, {QStringLiteral("new_path"), m.to}});
    QJsonObject o{{QStringLiteral("tool"), toolName(plan.tool)},
                  {QStringLiteral("changes"), plan.changes},
                  {QStringLiteral("unchanged"), plan.unchanged},
                  {QStringLiteral("skipped"), plan.skipped},
                  {QStringLiteral("conflicts"), plan.conflicts},
                  {QStringLiteral("files"), rows}};
    if (!plan.error.isEmpty())
        o.insert(QStringLiteral("error"), plan.error);
    if (!extra.isEmpty())
        o.insert(QStringLiteral("covers"), extra);
    return o;
}

// Converts to UTF-8 and ends the line; used for both stdout and stderr.
void printLine(FILE *to, const QString &line)
{
    std::fputs(line.toUtf8().constData(), to);
    std::fputc('\n', to);
}

// Builds one tab-separated line: state and path, the target after "-> " unless the row is skipped,
// then field changes joined by "; ", the problem, and each note in parentheses.
QString rowText(const PlanRow &r)
{
    QString text = rowStateName(r.state) + u'\t' + r.path;
    if (!r.newPath.isEmpty() && r.state != RowState::Skipped)
        text += QStringLiteral("\t-> ") + r.newPath;
    QStringList fields;
    for (const FieldChange &f : r.fields)
        fields.append(QStringLiteral("%1: \"%2\" -> \"%3\"").arg(fieldKey(f.field), f.before, f.after));
    if (!fields.isEmpty())
        text += u'\t' + fields.join(QStringLiteral("; "));
    if (!r.problem.isEmpty())
        text += QStringLiteral("\t%1: %2").arg(r.problem, r.message);
    for (const QString &n : r.notes)
        text += QStringLiteral("\t(") + n + u')';
    return text;
}

// Lists the rows, then the extra moves as "change" lines, then the summary of the four counts.
void printPlan(const Plan &plan)
{
    for (const PlanRow &r : plan.rows)
        printLine(stdout, rowText(r));
    for (const FileMove &m : plan.extraMoves)
        printLine(stdout, QStringLiteral("change\t%1\t-> %2").arg(m.from, m.to));
    std::printf("%d to change, %d unchanged, %d skipped, %d conflicts\n", plan.changes, plan.unchanged, plan.skipped,
                plan.conflicts);
}

// Applies the plan, or refuses it, and reports. In JSON mode the exit status is worked out
// separately from text mode, but both return 1 on a failed finish and let missing or skipped files
// raise a 0 to 1.
int applyAndReport(const char *command, LibrarySession &session, const Plan &plan, const ToolArgs &a,
                   const QString &detail, int missing)
{
    // A refused plan changes no file. Conflict rows go to stderr; the status is 2 when the plan
    // has an error text and 1 when only conflicts refused it.
    if (plan.refused()) {
        if (a.json)
            printLine(stdout, QString::fromUtf8(QJsonDocument(planJson(plan)).toJson(QJsonDocument::Compact)));
        for (const PlanRow &r : plan.rows)
            if (r.state == RowState::Conflict)
                printLine(stderr, QStringLiteral("vireo-cli %1: %2").arg(QLatin1String(command), rowText(r)));
        cliError(plan.error.isEmpty() ? QStringLiteral("%1 conflicts; nothing was changed").arg(plan.conflicts)
                                      : plan.error);
        return plan.error.isEmpty() ? 1 : 2;
    }
    ApplyOptions options;
    const bool acceptLoss = a.flags.contains(QStringLiteral("--accept-loss"));
    // The answer ignores both arguments, so every file that would lose text is either saved or
    // left alone, depending only on --accept-loss.
    options.consent = [acceptLoss](const QString &, const QStringList &) { return acceptLoss; };
    options.playlistFolder = playlistFolderSetting();
    // Playlists are rewritten only when the setting allows it and --no-playlists is absent.
    options.rewritePlaylists = !a.flags.contains(QStringLiteral("--no-playlists"))
                            && loadTagToolSettings().rewritePlaylists;
    // The command line runs beside no watcher of its own; the window's
    // watcher sees these changes as any other program's.
    editing::UndoJournal journal;
    SaveProgressLine line(QString::fromLatin1(command));
    // The journal is passed only when undo is on; with --no-undo the plan is applied without one.
    const ApplyOutcome out = applyPlan(&session.store(), a.undo ? &journal : nullptr, plan,
                                       applyDescription(plan, detail), options, line.callback());
    line.clear();
    // The session finishes before any report is printed, and a failure forces the status to 1 in
    // both modes.
    const bool finished = session.finish();
    if (a.json) {
        QJsonObject o = planJson(plan);
        QJsonArray failed;
        for (const editing::FileFailure &f : out.save.failures)
            failed.append(QJsonObject{{QStringLiteral("path"), f.path}, {QStringLiteral("reason"), f.result.message()}});
        o.insert(QStringLiteral("written"), out.save.written);
        o.insert(QStringLiteral("failed"), failed);
        o.insert(QStringLiteral("cancelled"), out.save.cancelled);
        o.insert(QStringLiteral("playlists"), QJsonArray::fromStringList(out.playlistsRewritten));
        o.insert(QStringLiteral("playlist_problems"), QJsonArray::fromStringList(out.playlistProblems));
        o.insert(QStringLiteral("folders_removed"), QJsonArray::fromStringList(out.foldersRemoved));
        if (!out.save.journal.ok())
            o.insert(QStringLiteral("error"), out.save.journal.message());
        o.insert(QStringLiteral("missing"), missing);
        printLine(stdout, QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact)));
        // A name tool treats any unsuccessful save as 1. Other tools use saveStatus, which can
        // also give 2.
        const int saved = isNameTool(plan.tool) ? (out.save.ok() ? 0 : 1) : saveStatus(out.save);
        if (!finished || !out.playlistProblems.isEmpty() || saved == 1)
            return 1;
        // A 2 from saving outranks missing or skipped files; otherwise either of those gives 1.
        return saved == 2 ? 2 : missing > 0 || plan.skipped > 0 ? 1 : 0;
    }
    // Files the plan leaves alone are named.
    for (const PlanRow &r : plan.rows)
        if (r.state == RowState::Skipped)
            printLine(stderr,
                      QStringLiteral("vireo-cli %1: skipped %2: %3").arg(QLatin1String(command), r.path, r.message));
    int status = 0;
    // For a name tool, a journal failure returns 1 at once, before any move count or playlist line
    // is printed.
    if (isNameTool(plan.tool)) {
        if (!out.save.journal.ok()) {
            cliError(out.save.journal.message() + QStringLiteral(" (--no-undo moves without it)"));
            return 1;
        }
        std::printf("%d of %d files moved\n", out.save.written, out.save.total);
        for (const editing::FileFailure &f : out.save.failures)
            printLine(stderr, QStringLiteral("vireo-cli %1: %2").arg(QLatin1String(command), f.result.message()));
        status = out.save.failures.isEmpty() ? 0 : 1;
    } else {
        status = reportSave(command, out.save);
    }
    for (const QString &p : out.playlistsRewritten)
        printLine(stdout, QStringLiteral("playlist rewritten: ") + p);
    for (const QString &p : out.playlistProblems)
        printLine(stderr, QStringLiteral("vireo-cli %1: %2").arg(QLatin1String(command), p));
    if (!out.playlistProblems.isEmpty())
        status = 1;
    // Missing or skipped files only turn a 0 into 1; a 2 from reportSave is kept.
    if (status == 0 && (missing > 0 || plan.skipped > 0))
        status = 1;
    return finished ? status : 1;
}

// The steps every tool takes: arguments, tracks, plan, preview or apply.
int runTool(const char *command, const char *usage, const QStringList &args, const QStringList &valued,
            int patternArgs, const std::function<Plan(const QList<TID3ListItem *> &, const ToolArgs &, int)> &plan,
            const std::function<QString(const ToolArgs &)> &detail)
{
    // The plan needs at least patternArgs positionals and exactly one source: files after them or
    // --library. "number --library a.mp3" and "case title" with neither source are both usage
    // errors.
    ToolArgs a;
    if (!parseArgs(args, valued, a) || a.positional.size() < patternArgs
        || (a.library == (a.positional.size() > patternArgs)))
        return usageError(usage);
    LibrarySession session;
    int missing = 0;
    const std::optional<QList<TID3ListItem *>> tracks =
        gatherTracks(command, session, a.positional.mid(patternArgs), a.library, missing);
    if (!tracks)
        return 1;
    // The store's preference is read once and handed to the planner.
    const Plan p = plan(*tracks, a, session.store().preference());
    // Without --dry-run the plan is applied, and detail(a) becomes part of the description
    // applyDescription builds for the run.
    if (!a.dryRun)
        return applyAndReport(command, session, p, a, detail(a), missing);
    if (a.json)
        printLine(stdout, QString::fromUtf8(QJsonDocument(planJson(p)).toJson(QJsonDocument::Compact)));
    else if (!p.error.isEmpty())
        cliError(p.error);
    else
        printPlan(p);
    // The preview ends as the run would: 2 for a bad pattern or option, 1
    // for a collision (the run would change nothing).
    if (!p.error.isEmpty())
        return 2;
    return p.refused() ? 1 : 0;
}

// --fields title,artist: the fields text actions work on.
std::optional<QList<TagField>> fieldsOption(const ToolArgs &a)
{
    // Without --fields, text actions work on title, artist and album.
    if (!a.values.contains(QStringLiteral("--fields")))
        return QList<TagField>{TagField::Title, TagField::Artist, TagField::Album};
    QList<TagField> out;
    // Names are split on commas with empty parts skipped and each name trimmed, so "title, artist"
    // works. One unknown name rejects the whole option.
    for (const QString &name : a.values.value(QStringLiteral("--fields")).split(u',', Qt::SkipEmptyParts)) {
        bool found = false;
        for (TagField f : textActionFields())
            if (fieldKey(f) == name.trimmed()) {
                out.append(f);
                found = true;
            }
        if (!found)
            return std::nullopt;
    }
    return out;
}

// The pattern is the first positional. The replacement character falls back to the saved tool
// setting, and the root to musicFolder, which may be empty.
NameOptions nameOptions(const ToolArgs &a, const QString &musicFolder)
{
    NameOptions o;
    o.pattern = a.positional.value(0);
    o.replacement = a.values.value(QStringLiteral("--replace-char"), loadTagToolSettings().replacement);
    o.root = a.values.value(QStringLiteral("--root"), musicFolder);
    return o;
}

#define TAGS_FROM_NAME_USAGE                                                                                           \
    "tags-from-name PATTERN (FILE...|--library) [--accept-loss] [--dry-run] [--json] [--no-undo]"
int cmdTagsFromName(const QStringList &args)
{
    return runTool(
        "tags-from-name", TAGS_FROM_NAME_USAGE, args, {}, 1,
        [](const QList<TID3ListItem *> &t, const ToolArgs &a, int pref) {
            // The pattern goes to the planner as given; detail repeats it.
            return planTagsFromName(t, a.positional.value(0), pref);
        },
        [](const ToolArgs &a) { return a.positional.value(0); });
}

#define NAME_FROM_TAGS_USAGE                                                                                          \
    "name-from-tags PATTERN (FILE...|--library) [--replace-char C] [--no-playlists] [--dry-run] [--json] [--no-undo]"
int cmdNameFromTags(const QStringList &args)
{
    return runTool(
        "name-from-tags", NAME_FROM_TAGS_USAGE, args, {QStringLiteral("--replace-char")}, 1,
        [](const QList<TID3ListItem *> &t, const ToolArgs &a, int pref) {
            // Only --replace-char takes a value for this tool, and the music folder passed is
            // empty, so the root comes out empty.
            return planNameFromTags(t, nameOptions(a, QString()), pref);
        },
        [](const ToolArgs &a) { return a.positional.value(0); });
}

#define MOVE_USAGE                                                                                                    \
    "move PATTERN (FILE...|--library) [--root DIR] [--replace-char C] [--no-playlists] [--dry-run] [--json] [--no-undo]"
int cmdMove(const QStringList &args)
{
    // The music folder is read before parsing and captured by the planner lambda as the default
    // for --root.
    const QString music = LibrarySession::musicFolder();
    return runTool(
        "move", MOVE_USAGE, args, {QStringLiteral("--replace-char"), QStringLiteral("--root")}, 1,
        [music](const QList<TID3ListItem *> &t, const ToolArgs &a, int pref) {
            return planMove(t, nameOptions(a, music), pref);
        },
        [](const ToolArgs &a) { return a.positional.value(0); });
}

#define NUMBER_USAGE                                                                                                   \
    "number (FILE...|--library) [--start N] [--width W] [--total] [--across] [--by-name] [--accept-loss] "             \
    "[--dry-run] [--json] [--no-undo]"
int cmdNumber(const QStringList &args)
{
    return runTool(
        "number", NUMBER_USAGE, args, {QStringLiteral("--start"), QStringLiteral("--width")}, 0,
        [](const QList<TID3ListItem *> &t, const ToolArgs &a, int pref) {
            NumberOptions o;
            bool ok = true;
            // --start defaults to 1 and --width to 0. A value that is not a whole number becomes
            // -1 for the planner to reject.
            o.start = a.values.value(QStringLiteral("--start"), QStringLiteral("1")).toInt(&ok);
            if (!ok)
                o.start = -1; // the planner says what is wrong
            o.width = a.values.value(QStringLiteral("--width"), QStringLiteral("0")).toInt(&ok);
            if (!ok)
                o.width = -1;
            o.withTotal = a.flags.contains(QStringLiteral("--total"));
            // Numbering restarts for each album unless --across is given.
            o.perAlbum = !a.flags.contains(QStringLiteral("--across"));
            o.byFileName = a.flags.contains(QStringLiteral("--by-name"));
            return planNumbering(t, o, pref);
        },
        [](const ToolArgs &a) { return a.values.value(QStringLiteral("--start"), QStringLiteral("1")); });
}

// The text tools: an action from the first argument (or options), the fields.
int runTextTool(const char *command, const char *usage, Tool tool, const QStringList &args, const QStringList &valued,
                int actionArgs, const std::function<std::optional<TextOptions>(const ToolArgs &)> &actions)
{
    // Both an action and a field list must parse. Otherwise the plan carries only the tool and an
    // error text and no rows, and a preview of it returns 2.
    return runTool(
        command, usage, args, valued, actionArgs,
        [tool, actions](const QList<TID3ListItem *> &t, const ToolArgs &a, int pref) {
            std::optional<TextOptions> o = actions(a);
            const std::optional<QList<TagField>> fields = fieldsOption(a);
            if (!o || !fields) {
                Plan bad;
                bad.tool = tool;
                bad.error = !fields ? QStringLiteral("--fields takes title, artist, album, comment, genre, composer, "
                                                     "original-artist")
                                    : QStringLiteral("unknown mode");
                return bad;
            }
            o->fields = *fields;
            return planTextAction(tool, t, *o, pref);
        },
        [actionArgs](const ToolArgs &a) { return a.positional.mid(0, actionArgs).join(u' '); });
}

#define CASE_USAGE                                                                                                     \
    "case title|upper|lower (FILE...|--library) [--fields LIST] [--small-words LIST] [--accept-loss] [--dry-run] "     \
    "[--json] [--no-undo]"
int cmdCase(const QStringList &args)
{
    // The mode must be title, upper or lower; anything else gives the "unknown mode" plan.
    return runTextTool("case", CASE_USAGE, Tool::Case, args, {QStringLiteral("--fields"), QStringLiteral("--small-words")},
                       1, [](const ToolArgs &a) -> std::optional<TextOptions> {
                           TextOptions o;
                           const QString mode = a.positional.value(0);
                           if (mode == u"title")
                               o.actions = {TextAction::TitleCase};
                           else if (mode == u"upper")
                               o.actions = {TextAction::Upper};
                           else if (mode == u"lower")
                               o.actions = {TextAction::Lower};
                           else
                               return std::nullopt;
                           // A --small-words list replaces the saved list rather than adding to
                           // it.
                           if (a.values.contains(QStringLiteral("--small-words")))
                               o.smallWords = a.values.value(QStringLiteral("--small-words")).split(u',', Qt::SkipEmptyParts);
                           else
                               o.smallWords = loadTagToolSettings().smallWords;
                           return o;
                       });
}

#define WIDTH_USAGE                                                                                                    \
    "width half|full|kana (FILE...|--library) [--kana] [--fields LIST] [--accept-loss] [--dry-run] [--json] "          \
    "[--no-undo]"
int cmdWidth(const QStringList &args)
{
    // "kana" alone adds only the kana action; "half --kana" adds HalfWidth and then KanaFullWidth,
    // in that order.
    return runTextTool("width", WIDTH_USAGE, Tool::Width, args, {QStringLiteral("--fields")}, 1,
                       [](const ToolArgs &a) -> std::optional<TextOptions> {
                           TextOptions o;
                           const QString mode = a.positional.value(0);
                           if (mode == u"half")
                               o.actions = {TextAction::HalfWidth};
                           else if (mode == u"full")
                               o.actions = {TextAction::FullWidth};
                           else if (mode != u"kana")
                               return std::nullopt;
                           if (mode == u"kana" || a.flags.contains(QStringLiteral("--kana")))
                               o.actions.append(TextAction::KanaFullWidth);
                           return o;
                       });
}

#define REPLACE_USAGE                                                                                                  \
    "replace (FILE...|--library) [--find TEXT] [--with TEXT] [--regex] [--ignore-case] [--spaces] [--fields LIST] "    \
    "[--accept-loss] [--dry-run] [--json] [--no-undo]"
int cmdReplace(const QStringList &args)
{
    // Replace has no action argument, so every positional is a file.
    return runTextTool("replace", REPLACE_USAGE, Tool::Replace, args,
                       {QStringLiteral("--fields"), QStringLiteral("--find"), QStringLiteral("--with")}, 0,
                       [](const ToolArgs &a) -> std::optional<TextOptions> {
                           TextOptions o;
                           // --with defaults to empty text when it is absent. --regex picks the
                           // pattern form, and matching is case-sensitive unless --ignore-case is
                           // given.
                           if (a.values.contains(QStringLiteral("--find"))) {
                               o.find = a.values.value(QStringLiteral("--find"));
                               o.with = a.values.value(QStringLiteral("--with"));
                               o.actions = {a.flags.contains(QStringLiteral("--regex")) ? TextAction::ReplaceRegex
                                                                                        : TextAction::Replace};
                               o.caseSensitive = !a.flags.contains(QStringLiteral("--ignore-case"));
                           }
                           // --spaces adds space trimming after any find-and-replace step.
                           if (a.flags.contains(QStringLiteral("--spaces")))
                               o.actions.append(TextAction::TrimSpaces);
                           return o;
                       });
}

// Each usage macro is the same text that runTool prints on a bad command line.
const CommandRegistration regs[] = {
    {"tags-from-name", cmdTagsFromName, TAGS_FROM_NAME_USAGE},
    {"name-from-tags", cmdNameFromTags, NAME_FROM_TAGS_USAGE},
    {"move", cmdMove, MOVE_USAGE},
    {"number", cmdNumber, NUMBER_USAGE},
    {"case", cmdCase, CASE_USAGE},
    {"width", cmdWidth, WIDTH_USAGE},
    {"replace", cmdReplace, REPLACE_USAGE},
};

} // namespace

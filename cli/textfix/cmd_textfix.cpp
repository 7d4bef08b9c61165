// vireo-cli textfix scan [--json] [--v1-to-v2]: the garbled tag texts of the
// library of the program folder, judged from the caches (no MP3 file is
// opened) by their bytes and how each was read, one line per suspect field.
// vireo-cli textfix apply [--min-confidence C] [--v1-to-v2] [FILE...]: writes
// the repairs that reach the confidence (0.8 unless given) back to the files
// (all suspects of the library, or those of the files named), one save per
// file, and refreshes the caches. --v1-to-v2 also offers (and writes) the
// ID3v1 texts that read right only here (Western text) into the ID3v2 tag.
#include "cli/FileArguments.h"
#include "cli/LibrarySession.h"
#include "cli/commands.h"
#include "cli/editing/EditingCli.h"
#include "core/editing/UndoJournal.h"

#include "core/formats/ID3v1.h"
#include "core/formats/ID3v2.h"
#include "core/library/TrackRecord.h"
#include "core/library/TrackTags.h"
#include "core/platform/FileAccess.h"
#include "core/platform/InstanceLock.h"
#include "core/platform/Paths.h"
#include "core/textfix/TextfixApply.h"
#include "core/textfix/TextfixScan.h"
#include "core/platform/TextEvidence.h"

#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>
#include <memory>

using namespace vireo;
using namespace vireo::textfix;

namespace {

// Used when --min-confidence is not given; a value that is given must lie from 0 to 1 or apply
// exits with 2.
constexpr double kDefaultMinConfidence = 0.8;

// Writes the UTF-8 bytes straight to stdout and then a newline, so text in any script comes out
// unchanged whatever the console code page is.
void print(const QString &line)
{
    const QByteArray b = line.toUtf8();
    std::fwrite(b.constData(), 1, size_t(b.size()), stdout);
    std::fputc('\n', stdout);
}

// Backslash is escaped first so the backslashes added by the later escapes are not doubled. A tab
// becomes the two characters \t and a literal backslash becomes \\, so one suspect stays on one
// tab-separated line and an escaped tab can still be told from text that already held "\t".
QString oneLine(QString s)
{
    s.replace(u'\\', QStringLiteral("\\\\")).replace(u'\t', QStringLiteral("\\t")).replace(u'\n', QStringLiteral("\\n"))
        .replace(u'\r', QStringLiteral("\\r")).replace(QChar(0), QStringLiteral("\\0"));
    return s;
}

// Gives the short key shown in the "declared" column and JSON field; a value outside the listed
// cases yields an empty string.
QString declaredName(Declared d)
{
    switch (d) {
    case Declared::Id3v1: return QStringLiteral("id3v1");
    case Declared::Id3v2Latin1: return QStringLiteral("latin1");
    case Declared::Id3v2Utf16: return QStringLiteral("utf16");
    case Declared::Id3v2Utf16BE: return QStringLiteral("utf16be");
    case Declared::Id3v2Utf8: return QStringLiteral("utf8");
    }
    return {};
}

// JSON mode prints one compact object per line. Text mode prints eight tab-separated columns
// (file, field, declared, current, proposed, verdict, believed, confidence), and only the file and
// the two texts go through oneLine.
void printSuspect(const Suspect &s, bool json)
{
    const Detection &d = s.detection;
    if (json) {
        // Confidence is cut to two decimals: 0.876 gives qRound(87.6) = 88, which becomes 0.88.
        QJsonObject o{{QStringLiteral("file"), s.file},
                      {QStringLiteral("field"), fieldName(s.field)},
                      {QStringLiteral("declared"), declaredName(s.stored.declared)},
                      {QStringLiteral("current"), d.current},
                      {QStringLiteral("proposed"), d.proposed},
                      {QStringLiteral("verdict"), verdictName(d.verdict)},
                      {QStringLiteral("believed"), QString::fromLatin1(d.believed)},
                      {QStringLiteral("confidence"), qRound(d.confidence * 100) / 100.0},
                      {QStringLiteral("reason"), d.reason},
                      {QStringLiteral("reading"), readingKey(s.stored.reading)},
                      {QStringLiteral("to_v2"), s.toV2}};
        // The misread bytes are added only when the detection has any.
        if (!d.misread.isEmpty())
            o.insert(QStringLiteral("misread"), QString::fromLatin1(d.misread));
        print(QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact)));
        return;
    }
    print(QStringList{oneLine(s.file), fieldName(s.field), declaredName(s.stored.declared), oneLine(d.current),
                      oneLine(d.proposed), verdictName(d.verdict), QString::fromLatin1(d.believed),
                      QString::number(d.confidence, 'f', 2)}
              .join(u'\t'));
}

// A file outside the library is judged from its own tags.
std::unique_ptr<TID3ListItem> readTrack(const QString &path)
{
    // A missing path or a folder gives nullptr, which apply reports as "no such file".
    const FileStat st = statFile(path);
    if (!st.exists || st.isDir)
        return nullptr;
    auto t = std::make_unique<TID3ListItem>(path, st.dosDate);
    readTrackTags(*t);
    return t;
}

// Every argument must be a known flag; anything else exits with 2 before the library is opened.
int scan(const QStringList &args)
{
    bool json = false;
    ScanOptions options;
    for (const QString &a : args) {
        if (a == u"--json")
            json = true;
        else if (a == u"--v1-to-v2")
            options.v1ToV2 = true;
        else {
            cliError(QStringLiteral("unknown option \"%1\"; usage: vireo-cli textfix scan [--json] [--v1-to-v2]").arg(a));
            return 2;
        }
    }
    LibrarySession session;
    const ScanReport report = scanLibrary(session.store(), options);
    for (const Suspect &s : report.suspects)
        printSuspect(s, json);
    // The totals go to stderr, so stdout holds only suspect lines and can be piped or parsed.
    std::fprintf(stderr, "%lld tracks, %lld fields, %lld suspects\n", qlonglong(report.tracks),
                 qlonglong(report.fields), qlonglong(report.suspects.size()));
    return 0;
}

int apply(const QStringList &args)
{
    double minConfidence = kDefaultMinConfidence;
    QStringList files;
    ScanOptions options;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        if (a == u"--v1-to-v2") {
            options.v1ToV2 = true;
        } else if (a == u"--min-confidence") {
            bool ok = false;
            // When --min-confidence is the last argument, ok stays false and the error below is
            // reported. A value such as 1.5 or "abc" fails the same check.
            minConfidence = i + 1 < args.size() ? args[++i].toDouble(&ok) : 0;
            if (!ok || minConfidence < 0 || minConfidence > 1) {
                cliError(QStringLiteral("--min-confidence needs a number from 0 to 1"));
                return 2;
            }
        } else if (a.startsWith(u"--")) {
            cliError(QStringLiteral("unknown option \"%1\"; usage: vireo-cli textfix apply [--min-confidence C] [--v1-to-v2] [FILE...]").arg(a));
            return 2;
        } else {
            // Relative names are resolved against the current folder before they are checked and
            // looked up.
            files.append(QFileInfo(a).absoluteFilePath());
        }
    }
    if (!checkFileArguments("textfix", files))
        return 1;
    {
        // A running window owns the library: its records and caches would not
        // follow files rewritten under it, so nothing is written then.
        ResultOf<InstanceLock> lock = InstanceLock::acquire(programFolder());
        if (!lock) {
            cliError(lock.message() + QStringLiteral("; no file was changed"));
            return 1;
        }
    }
    LibrarySession session;
    TID3TagUseful &store = session.store();
    ScanReport report;
    std::vector<std::unique_ptr<TID3ListItem>> outside;
    // With no file named, every suspect of the library is a candidate.
    if (files.isEmpty()) {
        report = scanLibrary(store, options);
    } else {
        // Tracks in the library come from the store; any other file is read from disk, and
        // `outside` owns it so that the pointer in `tracks` stays valid through the scan and the
        // apply.
        QList<const TID3ListItem *> tracks;
        for (const QString &f : files) {
            if (const TID3ListItem *t = store.findTrack(f)) {
                tracks.append(t);
            } else if (auto t = readTrack(f)) {
                tracks.append(t.get());
                outside.push_back(std::move(t));
            } else {
                // A single unknown name stops the command with 1 before any file is written.
                cliError(QStringLiteral("%1: no such file").arg(f));
                return 1;
            }
        }
        report = scanTracks(tracks, options);
    }
    const QList<Suspect> chosen = selectForApply(report.suspects, minConfidence);
    // One save that `vireo-cli undo` takes back.
    vireo::editing::UndoJournal journal;
    SaveProgressLine line(QStringLiteral("textfix apply"));
    // The callback moves the progress line as each file is handled, and the journal records the
    // save so that undo can take it back.
    const ApplyReport done = applyRepairs(
        chosen, &store, [&line](qsizetype i, qsizetype all) { line.update(i, all); }, &journal);
    // The progress line is cleared first so that the per-file results below are not printed over
    // it.
    line.clear();
    // A journal error is reported, but the results of the files are still listed.
    if (!done.journalError.isEmpty())
        cliError(done.journalError);
    // For each file its notes come first, then either its error or the number of fields written.
    for (const FileOutcome &o : done.files) {
        for (const QString &n : o.notes)
            print(QStringLiteral("%1: %2").arg(o.file, n));
        if (!o.ok)
            cliError(o.error);
        else
            print(QStringLiteral("%1: %2 field(s) repaired").arg(o.file).arg(o.fieldsWritten));
    }
    std::fprintf(stderr, "%lld suspects, %lld chosen (confidence >= %.2f), %d fields written, %d files failed\n",
                 qlonglong(report.suspects.size()), qlonglong(chosen.size()), minConfidence, done.fieldsWritten,
                 done.filesFailed);
    // The session is finished even when files failed; the exit code is 1 if any file failed or if
    // finishing did not succeed.
    const bool saved = session.finish();
    return done.filesFailed || !saved ? 1 : 0;
}

} // namespace

// The first argument picks the subcommand and the rest goes to it; no argument or any other word
// prints the usage and returns 2.
int cmdTextfix(const QStringList &args)
{
    if (!args.isEmpty() && args[0] == u"scan")
        return scan(args.mid(1));
    if (!args.isEmpty() && args[0] == u"apply")
        return apply(args.mid(1));
    std::fputs("usage: vireo-cli textfix scan [--json] [--v1-to-v2]\n"
               "       vireo-cli textfix apply [--min-confidence C] [--v1-to-v2] [FILE...]\n",
               stderr);
    return 2;
}

// Registers the command under "textfix" during static initialisation, together with the one-line
// usage.
static const CommandRegistration reg{
    "textfix", cmdTextfix, "textfix scan [--json] [--v1-to-v2] | apply [--min-confidence C] [--v1-to-v2] [FILE...]"};

// vireo-cli undo [--list] [--json]: takes back the last save of the tag
// editors (restoring each file's tags byte for byte), or lists the saves the
// journal holds, newest first.
#include "cli/LibrarySession.h"
#include "cli/commands.h"

#include "core/editing/SaveBatch.h"
#include "core/editing/UndoJournal.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>

using namespace vireo::editing;

namespace {

// Flags may come in any order and may repeat. Any other argument prints the usage and returns 2
// before the journal or the library is opened.
int cmdUndo(const QStringList &args)
{
    bool list = false, json = false;
    for (const QString &a : args) {
        if (a == u"--list")
            list = true;
        else if (a == u"--json")
            json = true;
        else {
            std::fputs("usage: vireo-cli undo [--list] [--json]\n", stderr);
            return 2;
        }
    }
    UndoJournal journal;
    // Listing only reads the journal and returns 0 without opening a LibrarySession, so it never
    // touches the library or any tagged file.
    if (list) {
        const QList<UndoEntryInfo> entries = journal.list();
        if (json) {
            QJsonArray a;
            for (const UndoEntryInfo &e : entries)
                a.append(QJsonObject{{QStringLiteral("id"), e.id},
                                     {QStringLiteral("time"), e.time.toString(Qt::ISODate)},
                                     {QStringLiteral("description"), e.description},
                                     {QStringLiteral("files"), e.files},
                                     {QStringLiteral("bytes"), double(e.bytes)}});
            // Compact JSON is one line, so each run writes exactly one line to stdout, ended by
            // the newline below.
            std::fputs(QJsonDocument(a).toJson(QJsonDocument::Compact).constData(), stdout);
            std::fputs("\n", stdout);
        } else {
            for (const UndoEntryInfo &e : entries)
                std::printf("%s\t%s\t%d\t%s\n", e.id.toUtf8().constData(),
                            e.time.toString(Qt::ISODate).toUtf8().constData(), e.files,
                            e.description.toUtf8().constData());
        }
        return 0;
    }
    LibrarySession session;
    const UndoOutcome out = undoLastSave(session.store(), journal);
    // An empty journal is status 1 and prints nothing to stdout, in either output form.
    if (!out.hadEntry) {
        cliError(QStringLiteral("nothing to undo"));
        return 1;
    }
    if (json) {
        QJsonObject o{{QStringLiteral("description"), out.description},
                      {QStringLiteral("restored"), QJsonArray::fromStringList(out.restored)},
                      {QStringLiteral("changedSince"), QJsonArray::fromStringList(out.changedSince)},
                      {QStringLiteral("failed"), QJsonArray::fromStringList(out.failed)}};
        // "moved" and "playlists" are added only when the undo moved a file or put a playlist
        // back. They always appear together, so one of them can be an empty array.
        if (!out.moved.isEmpty() || !out.filesRestored.isEmpty()) {
            QJsonArray moved;
            for (const vireo::FileMove &m : out.moved)
                moved.append(QJsonObject{{QStringLiteral("from"), m.from}, {QStringLiteral("to"), m.to}});
            o.insert(QStringLiteral("moved"), moved);
            o.insert(QStringLiteral("playlists"), QJsonArray::fromStringList(out.filesRestored));
        }
        std::fputs(QJsonDocument(o).toJson(QJsonDocument::Compact).constData(), stdout);
        std::fputs("\n", stdout);
    } else {
        // The list sizes are cast to long long to match %lld whatever the width of qsizetype.
        std::printf("undone: %s\n%lld files restored\n", out.description.toUtf8().constData(),
                    static_cast<long long>(out.restored.size()));
        if (!out.moved.isEmpty())
            std::printf("%lld files moved back\n", static_cast<long long>(out.moved.size()));
        if (!out.filesRestored.isEmpty())
            std::printf("%lld playlists put back\n", static_cast<long long>(out.filesRestored.size()));
        for (const QString &p : out.changedSince)
            std::fprintf(stderr, "vireo-cli undo: %s: changed by another program since the save; left alone\n",
                         p.toUtf8().constData());
        for (const QString &p : out.failed)
            std::fprintf(stderr, "vireo-cli undo: %s\n", p.toUtf8().constData());
    }
    // finish runs before the status is chosen, so the library session is closed even when files
    // were left alone. Any file changed since the save, any failure or a failed finish gives
    // status 1.
    const bool finished = session.finish();
    return out.changedSince.isEmpty() && out.failed.isEmpty() && finished ? 0 : 1;
}

const CommandRegistration reg{"undo", cmdUndo, "undo [--list] [--json]"};

} // namespace

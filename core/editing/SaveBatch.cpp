#include "core/editing/SaveBatch.h"

#include "core/editing/EditingTexts.h"
#include "core/editing/TagWriteBack.h"
#include "core/editing/UndoJournal.h"
#include "core/library/EventLog.h"
#include "core/library/LibraryStore.h"
#include "core/platform/FileAccess.h"

#include <algorithm>

namespace vireo::editing {

QString SaveOutcome::failureList() const
{
    QStringList lines;
    for (const FileFailure &f : failures)
        lines.append(f.path + QStringLiteral(": ") + reasonText(f.result));
    return lines.join(QLatin1Char('\n'));
}

int SaveOutcome::refusedForLoss() const
{
    return int(std::count_if(failures.cbegin(), failures.cend(),
                             [](const FileFailure &f) { return f.result.code() == ErrorCode::WouldLose; }));
}

QString failureMessage(const FileFailure &f)
{
    // The reason in words, then the system's own text (it may name another
    // file, such as a picture that could not be read).
    return texts::writeFailed().arg(f.path, reasonText(f.result) + QLatin1Char('\n') + f.result.message());
}

UndoOutcome undoLastSave(TID3TagUseful &store, UndoJournal &journal)
{
    UndoOutcome out = journal.undoLast();
    // Files moved back take their tracks with them, before their tags are read.
    QList<QPair<QString, QString>> moved;
    for (const FileMove &m : out.moved)
        moved.append({m.from, m.to});
    store.renameTracks(moved);
    // A file the save took out of the library (sent to the Trash) comes back into it.
    for (const FileMove &m : out.moved)
        if (!store.findTrack(m.to)) {
            const FileStat st = statFile(m.to);
            if (st.isRegular)
                store.FindOrRead(m.to, st.dosDate, st.size)->Exists = true;
        }
    for (const QString &path : out.restored)
        if (TID3ListItem *t = store.findTrack(path))
            store.readAgain(*t);
    if (out.hadEntry)
        WriteLog(QStringLiteral("保存の取り消し：") + out.description);
    return out;
}

} // namespace vireo::editing

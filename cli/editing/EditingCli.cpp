/*
 * Turns the outcome of a tag save into console output and an exit status, and draws a save's
 * progress. reportSave prints the written count, the notes and each failure, then takes its status
 * from saveStatus. A journal that failed stops both with status 1. SaveProgressLine keeps a label
 * and a shared ProgressLine, and callback copies both into the closure it returns.
 */
#include "cli/editing/EditingCli.h"

#include "core/editing/TagWriteBack.h"

#include <cstdio>

const char *const kAcceptLossHint = "--accept-loss writes what the tags can hold";

int saveStatus(const vireo::editing::SaveOutcome &out)
{
    if (!out.journal.ok())
        return 1;
    // Failures refused for loss are counted among all failures. With 3 failures of which 2 are
    // refusals, the status is 1; with 2 failures that are both refusals, it is 2.
    const int refused = out.refusedForLoss();
    if (int(out.failures.size()) > refused)
        return 1;
    return refused > 0 ? 2 : 0;
}

void printFailure(const char *command, const vireo::editing::FileFailure &f)
{
    const bool loss = f.result.code() == vireo::ErrorCode::WouldLose;
    std::fprintf(stderr, "vireo-cli %s: %s: %s (%s)%s%s\n", command, f.path.toUtf8().constData(),
                 vireo::editing::reasonText(f.result).toUtf8().constData(), f.result.message().toUtf8().constData(),
                 loss ? "; nothing written; " : "", loss ? kAcceptLossHint : "");
}

int reportSave(const char *command, const vireo::editing::SaveOutcome &out)
{
    if (!out.journal.ok()) {
        std::printf("0 of %d files written\n", out.total);
        std::fprintf(stderr, "vireo-cli %s: %s (--no-undo saves without it)\n", command,
                     out.journal.message().toUtf8().constData());
        return 1;
    }
    // done counts the files the save handled, failed ones included. With done 10 and 3 failures,
    // "7 of N files written" is printed.
    const int written = out.done - int(out.failures.size());
    std::printf("%d of %d files written\n", written, out.total);
    for (const QString &note : out.notes)
        std::fprintf(stderr, "vireo-cli %s: %s\n", command, note.toUtf8().constData());
    for (const vireo::editing::FileFailure &f : out.failures)
        printFailure(command, f);
    return saveStatus(out);
}

SaveProgressLine::SaveProgressLine(QString label)
    : m_label(std::move(label)), m_line(std::make_shared<ProgressLine>())
{
}

void SaveProgressLine::update(qint64 done, qint64 total, const QString &path)
{
    m_line->update(m_label, done, total, path);
}

vireo::editing::SaveProgress SaveProgressLine::callback()
{
    // The closure copies the shared pointer and the label, so it stays usable after the
    // SaveProgressLine that made it is gone.
    return [line = m_line, label = m_label](int index, int total, const QString &path) {
        line->update(label, index, total, path);
        return true;
    };
}

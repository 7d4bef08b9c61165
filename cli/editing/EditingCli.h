#pragma once
// What the editing commands share: printing a save's outcome, and the
// progress line of a long save on a terminal.
#include "cli/ProgressLine.h"
#include "core/editing/SaveBatch.h"

#include <memory>

// Prints "N files written" and every failure (path and reason); returns the
// exit status: 0, 1 when a file could not be written, 2 when files were only
// left alone because their save would have lost characters (the same for
// every command; --accept-loss writes them).
int reportSave(const char *command, const vireo::editing::SaveOutcome &out);
// The same status without printing.
int saveStatus(const vireo::editing::SaveOutcome &out);
// One failed file on stderr: "vireo-cli COMMAND: PATH: reason (detail)".
void printFailure(const char *command, const vireo::editing::FileFailure &f);
// How a refusal for loss is overcome, as every command says it.
extern const char *const kAcceptLossHint;

// The progress of a save as a line on stderr, redrawn in place while stderr
// is a terminal (nothing otherwise). clear() before printing the results.
class SaveProgressLine {
public:
    explicit SaveProgressLine(QString label);
    vireo::editing::SaveProgress callback();
    // For saves that report (done, total) only.
    void update(qint64 done, qint64 total, const QString &path = QString());
    void clear() { m_line->clear(); }

private:
    QString m_label;
    std::shared_ptr<ProgressLine> m_line;
};

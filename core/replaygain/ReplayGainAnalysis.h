#pragma once
// ReplayGain analysis of many files on every core: each file's loudness is
// measured once; with albums, the tracks of an album are also measured
// together for the album's gain, and the album's peak is its loudest
// sample. Files that already carry ReplayGain are left out unless forced.
// The caller's thread runs the progress callback and may cancel; nothing is
// written here (see ReplayGainWrite).
#include "core/replaygain/LoudnessMeter.h"
#include "core/replaygain/ReplayGainValues.h"

#include <QList>
#include <QString>

#include <functional>

namespace vireo::replaygain {

// One file to consider, with what it carries now.
struct AnalysisInput {
    QString path;
    // Files with the same key form an album (for example folder and album
    // name); an empty key is an album of its own.
    QString albumKey;
    ReplayGainValues existing;
};

struct FileResult {
    QString path;
    bool skipped = false;     // already tagged and not forced: not measured
    Result error;             // why it could not be measured
    double lufs = 0;
    double seconds = 0;
    ReplayGainValues values;  // the gains and peaks to write (album ones with albums)
    bool measured() const { return !skipped && error.ok(); }
};

struct AnalysisOptions {
    bool album = false;
    bool force = false;
    int threads = 0; // 0: one per core
};

struct AnalysisOutcome {
    QList<FileResult> files; // in input order
    bool cancelled = false;
    int measuredCount() const;
    int failedCount() const;
    int skippedCount() const;
    double seconds() const;  // audio measured
};

// Called on the caller's thread after each file (done of total; the file
// just finished); false cancels what has not started and stops the rest.
using AnalysisProgress = std::function<bool(int done, int total, const QString &path)>;

// Which files need measuring: without force, a file with a track gain (and,
// with albums, an album gain) is skipped; an album is measured whole as
// soon as one of its files needs it.
QList<bool> filesToMeasure(const QList<AnalysisInput> &inputs, const AnalysisOptions &options);

AnalysisOutcome analyse(const QList<AnalysisInput> &inputs, const LoudnessMeter &meter,
                        const AnalysisOptions &options, const AnalysisProgress &progress = {});

} // namespace vireo::replaygain

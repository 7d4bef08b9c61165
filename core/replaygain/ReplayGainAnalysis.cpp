/*
 * Runs the ReplayGain analysis. filesToMeasure picks the inputs that need measuring, and Run hands
 * those to worker threads that call the meter while the calling thread reports progress and can
 * cancel. The next work index, the running count, the finished queue, the album counters and the
 * outcome are shared; one mutex guards them, and a condition variable wakes the caller. When the
 * last measured member of an album finishes, the album's gain and peak are computed from its
 * members' kept meter state.
 */
#include "core/replaygain/ReplayGainAnalysis.h"
#include "core/platform/Wording.h"

#include <QHash>
#include <QThread>

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace vireo::replaygain {

int AnalysisOutcome::measuredCount() const
{
    return int(std::count_if(files.begin(), files.end(), [](const FileResult &f) { return f.measured(); }));
}

int AnalysisOutcome::failedCount() const
{
    // A failure is a non-skipped file whose error is set, so a skipped file is counted as neither
    // measured nor failed.
    return int(std::count_if(files.begin(), files.end(),
                             [](const FileResult &f) { return !f.skipped && !f.error.ok(); }));
}

int AnalysisOutcome::skippedCount() const
{
    return int(std::count_if(files.begin(), files.end(), [](const FileResult &f) { return f.skipped; }));
}

double AnalysisOutcome::seconds() const
{
    double s = 0;
    for (const FileResult &f : files)
        if (f.measured())
            s += f.seconds;
    return s;
}

namespace {

// The album each input belongs to (an index into the groups), by key;
// inputs with an empty key, or all of them without albums, stand alone.
QList<int> albumOf(const QList<AnalysisInput> &inputs, bool album, int *groupCount)
{
    QList<int> group(inputs.size());
    QHash<QString, int> byKey;
    int next = 0;
    for (qsizetype i = 0; i < inputs.size(); ++i) {
        const QString &key = inputs[i].albumKey;
        if (!album || key.isEmpty()) {
            // Without album mode, or with an empty key, each input gets a group of its own; in
            // album mode, keys A, "", A give groups 0, 1, 0 and a groupCount of 2.
            group[i] = next++;
            continue;
        }
        auto it = byKey.find(key);
        if (it == byKey.end())
            it = byKey.insert(key, next++);
        group[i] = *it;
    }
    *groupCount = next;
    return group;
}

bool alreadyTagged(const AnalysisInput &in, bool album)
{
    // In album mode, a file counts as tagged only when it has both track and album values.
    return in.existing.hasTrack() && (!album || in.existing.hasAlbum());
}

} // namespace

QList<bool> filesToMeasure(const QList<AnalysisInput> &inputs, const AnalysisOptions &options)
{
    QList<bool> measure(inputs.size(), true);
    if (options.force)
        return measure;
    int groups = 0;
    const QList<int> group = albumOf(inputs, options.album, &groups);
    QList<bool> groupNeeded(groups, false);
    // Album gain needs every member, so one untagged file puts its whole group back to measuring;
    // an album of three with one untagged file measures all three.
    for (qsizetype i = 0; i < inputs.size(); ++i)
        if (!alreadyTagged(inputs[i], options.album))
            groupNeeded[group[i]] = true;
    for (qsizetype i = 0; i < inputs.size(); ++i)
        measure[i] = groupNeeded[group[i]];
    return measure;
}

namespace {

struct AlbumState {
    int remaining = 0;
    QList<qsizetype> members;
};

class Run {
public:
    Run(const QList<AnalysisInput> &inputs, const LoudnessMeter &meter, const AnalysisOptions &options)
        : m_inputs(inputs), m_meter(meter), m_options(options)
    {
        const QList<bool> measure = filesToMeasure(inputs, options);
        int groups = 0;
        m_group = albumOf(inputs, options.album, &groups);
        m_albums.resize(groups);
        m_loudness.resize(inputs.size());
        m_out.files.reserve(inputs.size());
        for (qsizetype i = 0; i < inputs.size(); ++i) {
            FileResult r;
            r.path = inputs[i].path;
            // Skipped files keep their entry in files, so indices still match inputs.
            r.skipped = !measure[i];
            m_out.files.append(r);
            if (measure[i]) {
                m_work.push_back(i);
                AlbumState &a = m_albums[m_group[i]];
                // remaining counts the members still to finish, and members lists only the ones
                // measured in this run.
                ++a.remaining;
                a.members.append(i);
            }
        }
    }

    AnalysisOutcome run(const AnalysisProgress &progress)
    {
        const int total = int(m_work.size());
        int threads = m_options.threads > 0 ? m_options.threads : QThread::idealThreadCount();
        // At least one thread and at most one per file; with no work, no thread starts.
        threads = std::clamp(threads, 1, std::max(total, 1));
        std::vector<std::thread> workers;
        for (int t = 0; t < threads && total > 0; ++t)
            workers.emplace_back([this] { work(); });

        int done = 0;
        std::unique_lock lock(m_lock);
        // The loop ends when every file has finished or, after a cancel, when no worker is still
        // measuring and the queue is drained.
        while (done < total && !(m_cancel && m_running == 0 && m_finished.empty())) {
            m_changed.wait(lock, [this] { return !m_finished.empty() || (m_cancel && m_running == 0); });
            while (!m_finished.empty()) {
                const qsizetype i = m_finished.front();
                m_finished.pop_front();
                ++done;
                if (progress && !m_cancel) {
                    // The lock is released while the callback runs, so the workers can keep
                    // posting results.
                    lock.unlock();
                    const bool goOn = progress(done, total, m_inputs[i].path);
                    lock.lock();
                    if (!goOn)
                        m_cancel = true;
                }
            }
        }
        lock.unlock();
        for (std::thread &w : workers)
            w.join();
        m_out.cancelled = m_cancel;
        // After a cancel, every file left with no error and no track values is marked cancelled.
        if (m_cancel)
            for (FileResult &f : m_out.files)
                if (!f.skipped && f.error.ok() && !f.values.hasTrack())
                    f.error = Result::failure(ErrorCode::Failed,
                                              say(QStringLiteral("キャンセルしました"), QStringLiteral("cancelled")));
        return std::move(m_out);
    }

private:
    void work()
    {
        for (;;) {
            qsizetype i;
            {
                std::lock_guard lock(m_lock);
                // A cancel stops new work from being handed out; a measurement in progress sees
                // m_cancel through the pointer given to measure.
                if (m_cancel || m_next >= m_work.size())
                    return;
                i = m_work[m_next++];
                ++m_running;
            }
            // Meter state is kept only for albums with more than one measured member, the only
            // case where combinedLufs can be reached.
            const bool keep = m_options.album && m_albums[m_group[i]].members.size() > 1;
            ResultOf<Loudness> r = m_meter.measure(m_inputs[i].path, keep, &m_cancel);
            std::lock_guard lock(m_lock);
            --m_running;
            FileResult &f = m_out.files[i];
            if (!r) {
                f.error = r.status();
            } else if (!std::isfinite(r.value().lufs)) {
                f.error = Result::failure(ErrorCode::BadData,
                                          say(QStringLiteral("短すぎるか音が小さすぎて測れません"),
                                              QStringLiteral("too short or too quiet to measure")));
            } else {
                const Loudness &l = r.value();
                f.lufs = l.lufs;
                f.seconds = l.seconds;
                f.values.trackGain = gainForLoudness(l.lufs);
                f.values.trackPeak = l.peak;
                m_loudness[i] = l;
            }
            // The last member of an album to finish computes the album values under the lock;
            // after a cancel, none are computed.
            if (m_options.album && --m_albums[m_group[i]].remaining == 0 && !m_cancel)
                finishAlbum(m_albums[m_group[i]]);
            m_finished.push_back(i);
            m_changed.notify_one();
        }
    }

    // With the lock held: every member is measured; the album's loudness is
    // that of its measured tracks together.
    void finishAlbum(AlbumState &album)
    {
        std::vector<const Loudness *> tracks;
        double peak = 0;
        for (qsizetype i : album.members)
            if (m_out.files[i].values.hasTrack()) {
                tracks.push_back(&m_loudness[i]);
                peak = std::max(peak, m_loudness[i].peak);
            }
        if (tracks.empty())
            return;
        // A single measured track stands for the whole album: one member at -14 LUFS gives an
        // album gain equal to its track gain.
        const double lufs = tracks.size() == 1 ? tracks.front()->lufs : m_meter.combinedLufs(tracks);
        for (qsizetype i : album.members) {
            // Each member's kept meter state is dropped once its album is done.
            m_loudness[i].state.reset();
            ReplayGainValues &v = m_out.files[i].values;
            if (v.hasTrack() && std::isfinite(lufs)) {
                v.albumGain = gainForLoudness(lufs);
                v.albumPeak = peak;
            }
        }
    }

    const QList<AnalysisInput> &m_inputs;
    const LoudnessMeter &m_meter;
    const AnalysisOptions m_options;
    QList<int> m_group;
    std::vector<AlbumState> m_albums;
    std::vector<Loudness> m_loudness;
    std::vector<qsizetype> m_work;
    size_t m_next = 0;
    int m_running = 0;
    std::deque<qsizetype> m_finished;
    std::atomic<bool> m_cancel{false};
    std::mutex m_lock;
    std::condition_variable m_changed;
    AnalysisOutcome m_out;
};

} // namespace

AnalysisOutcome analyse(const QList<AnalysisInput> &inputs, const LoudnessMeter &meter,
                        const AnalysisOptions &options, const AnalysisProgress &progress)
{
    Run run(inputs, meter, options);
    return run.run(progress);
}

} // namespace vireo::replaygain

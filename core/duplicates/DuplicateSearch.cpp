/*
 * Groups library tracks into duplicate sets of three kinds and picks the copy to keep in each.
 * findDuplicates makes or finds a cache entry for each existing file and reads missing stream
 * facts and fingerprints on worker threads through runParallel. It then builds audio groups (a
 * head hash, then a whole-audio hash for files whose heads agree), sound groups (fingerprint
 * matches joined through a union-find) and tag groups (folded artist and title). Results go back
 * into the DuplicateCache entries, so a later run reads only files that changed. Each group's
 * files are ordered by betterCopy, and a group repeating an earlier group's files exactly is
 * dropped.
 */
#include "core/duplicates/DuplicateSearch.h"

#include "core/duplicates/DuplicateCache.h"
#include "core/duplicates/DuplicateTexts.h"
#include "core/duplicates/FingerprintMaker.h"
#include "core/duplicates/TextFold.h"
#include "core/library/LibraryStore.h"
#include "core/platform/FileAccess.h"

#include <QHash>
#include <QSet>
#include <QThread>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <numeric>
#include <optional>
#include <thread>

namespace vireo::duplicates {

QString kindName(Kind kind)
{
    switch (kind) {
    case Kind::Audio: return QStringLiteral("audio");
    case Kind::Sound: return QStringLiteral("sound");
    case Kind::Tags: return QStringLiteral("tags");
    }
    return QString();
}

QString kindLabel(Kind kind)
{
    switch (kind) {
    case Kind::Audio: return texts::kindAudio();
    case Kind::Sound: return texts::kindSound();
    case Kind::Tags: return texts::kindTags();
    }
    return QString();
}

std::optional<Kinds> Kinds::parse(const QString &list)
{
    // Starts with nothing chosen; an unknown word, or a list with no word such as ",,", gives
    // nullopt, while "audio, tags" chooses two kinds because words are trimmed.
    Kinds k{false, false, false};
    for (const QString &word : list.split(u',', Qt::SkipEmptyParts)) {
        const QString w = word.trimmed();
        if (w == u"audio")
            k.audio = true;
        else if (w == u"sound")
            k.sound = true;
        else if (w == u"tags")
            k.tags = true;
        else
            return std::nullopt;
    }
    if (!k.any())
        return std::nullopt;
    return k;
}

TrackInput trackInput(const TID3ListItem &t, int preference)
{
    TrackInput in;
    in.path = t.FileName;
    in.artist = t.PreferredArtist(preference);
    in.album = t.PreferredAlbum(preference);
    // The ID3v2 tag is used when present and either preferred or the only tag; otherwise the ID3v1
    // tag, and with neither tag the title, year and track stay empty.
    const bool v2 = t.HasV2 && (preference == PreferV2 || !t.HasV1);
    if (v2) {
        in.title = t.V2.Title;
        in.year = t.V2.Year;
        in.track = t.V2.TrackNumber;
    } else if (t.HasV1) {
        in.title = t.V1.Title.text();
        in.year = t.V1.Year.text();
        in.track = t.V1.Track;
    }
    // A value the preferred tag leaves empty may be in the other.
    if (in.year.trimmed().isEmpty())
        in.year = v2 ? (t.HasV1 ? t.V1.Year.text() : QString()) : (t.HasV2 ? t.V2.Year : QString());
    if (in.track == 0)
        in.track = v2 ? (t.HasV1 ? t.V1.Track : 0) : (t.HasV2 ? t.V2.TrackNumber : 0);
    return in;
}

QList<TrackInput> libraryInputs(const TID3TagUseful &store)
{
    QList<TrackInput> inputs;
    inputs.reserve(store.TrackCount());
    // A track index for which TrackAt gives null is left out.
    for (qsizetype i = 0; i < store.TrackCount(); ++i)
        if (const TID3ListItem *t = store.TrackAt(i))
            inputs.append(trackInput(*t, store.preference()));
    return inputs;
}

int SearchOutcome::fileIndex(const QString &path) const
{
    for (int i = 0; i < files.size(); ++i)
        if (files[i].track.path == path)
            return i;
    return -1;
}

namespace {

int tagCompleteness(const FileFacts &f)
{
    // Scores 0 to 3: a point each for a cover (counted only in a readable stream), a year and a
    // track number above 0.
    return (f.readable && f.stream.hasCover ? 1 : 0) + (f.track.year.trimmed().isEmpty() ? 0 : 1)
        + (f.track.track > 0 ? 1 : 0);
}

// LAME first, then the other encoders that write a header, then the rest.
int encoderRank(int id)
{
    switch (id) {
    case 3: return 3; // LAME
    case 2:
    case 1: return 2; // FhG, Xing
    case 0: return 0; // unknown
    // Ids not listed rank 1: below FhG, Xing and LAME but above an unknown encoder.
    default: return 1;
    }
}

// Runs job(i) for i in [0, count) on `threads` threads; the caller's thread
// reports each finished job to progress (done counts from `doneBefore`).
// Returns false when cancelled.
bool runParallel(int count, int threads, const std::function<void(int)> &job, std::atomic<bool> &cancel,
                 const std::function<bool(int)> &finished)
{
    if (count <= 0)
        return !cancel.load();
    // A thread count of 0 or less means the machine's ideal count; there are never more threads
    // than jobs, e.g. 8 cores and 3 jobs start 3 threads.
    threads = std::clamp(threads > 0 ? threads : QThread::idealThreadCount(), 1, count);
    std::mutex lock;
    std::condition_variable changed;
    int next = 0, done = 0, running = threads;
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t)
        workers.emplace_back([&] {
            for (;;) {
                int i;
                {
                    std::lock_guard g(lock);
                    // The index is taken under the lock and the job runs outside it; once cancel
                    // is set, workers take no new index but finish the job they hold.
                    if (cancel.load() || next >= count)
                        break;
                    i = next++;
                }
                job(i);
                std::lock_guard g(lock);
                ++done;
                changed.notify_one();
            }
            std::lock_guard g(lock);
            --running;
            changed.notify_one();
        });
    int reported = 0;
    std::unique_lock g(lock);
    while (running > 0) {
        // Wakes when a job finishes or a worker stops, so the loop ends only after every worker
        // has left.
        changed.wait(g, [&] { return done > reported || running == 0; });
        while (reported < done) {
            ++reported;
            // finished runs without the lock so workers keep going; a false return cancels the
            // remaining jobs.
            g.unlock();
            const bool goOn = !finished || finished(reported);
            g.lock();
            if (!goOn)
                cancel.store(true);
        }
    }
    g.unlock();
    // Every worker is joined before returning, since each captures this frame's locals by
    // reference.
    for (std::thread &w : workers)
        w.join();
    return !cancel.load();
}

// A failure's cause without the file's name in front (the outcome names the file).
QString causeOf(const QString &message, const QString &path)
{
    const QString named = path + QStringLiteral(": ");
    // For example, path "/m/a.mp3" and message "/m/a.mp3: bad frame" give "bad frame"; a message
    // not starting with the path comes back unchanged.
    return message.startsWith(named) ? message.mid(named.size()) : message;
}

// A union-find over 0..n-1: find follows parents to the root, pointing each visited node at its
// grandparent on the way, and join hangs a's root under b's root.
struct Disjoint {
    std::vector<int> parent;
    explicit Disjoint(int n) : parent(size_t(n)) { std::iota(parent.begin(), parent.end(), 0); }
    int find(int x)
    {
        while (parent[size_t(x)] != x)
            x = parent[size_t(x)] = parent[size_t(parent[size_t(x)])];
        return x;
    }
    void join(int a, int b) { parent[size_t(find(a))] = find(b); }
};

} // namespace

bool betterCopy(const FileFacts &a, const FileFacts &b)
{
    // A copy is whole when its stream was read and carries no problem; a whole copy comes before
    // any other.
    const bool wholeA = a.readable && a.problem.isEmpty(), wholeB = b.readable && b.problem.isEmpty();
    if (wholeA != wholeB)
        return wholeA;
    // Then the higher bit rate, the higher VBR quality (-1, none, is lowest), the higher encoder
    // rank and the more complete tags win; the path decides last, so two distinct paths never tie
    // and std::sort gets a strict order.
    if (a.stream.bitrate != b.stream.bitrate)
        return a.stream.bitrate > b.stream.bitrate;
    if (a.stream.vbrQuality != b.stream.vbrQuality)
        return a.stream.vbrQuality > b.stream.vbrQuality;
    if (encoderRank(a.stream.encoderId) != encoderRank(b.stream.encoderId))
        return encoderRank(a.stream.encoderId) > encoderRank(b.stream.encoderId);
    if (tagCompleteness(a) != tagCompleteness(b))
        return tagCompleteness(a) > tagCompleteness(b);
    return a.track.path < b.track.path;
}

SearchOutcome findDuplicates(const QList<TrackInput> &inputs, DuplicateCache &cache, const FingerprintMaker *maker,
                             const SearchOptions &options, const SearchProgress &progress)
{
    SearchOutcome out;
    const Kinds kinds = options.kinds;
    const bool sound = kinds.sound && maker;

    // The files still there, each with its cache entry. Every entry is made
    // first and only then are their places taken: making one may move the
    // others, and the workers write to them through these places.
    QSet<QString> seen;
    std::vector<FileStat> stats;
    for (const TrackInput &in : inputs) {
        // A path listed twice is looked at once; a missing path, or one that is no regular file,
        // goes to vanished.
        if (seen.contains(in.path))
            continue;
        seen.insert(in.path);
        const FileStat st = statFile(in.path);
        if (!st.exists || !st.isRegular) {
            out.vanished.append(in.path);
            continue;
        }
        FileFacts f;
        f.track = in;
        out.files.append(f);
        stats.push_back(st);
        cache.entry(in.path, st.size, st.mtimeNs);
    }
    const int n = int(out.files.size());
    std::vector<CachedFile *> entries(size_t(n), nullptr);
    // find cannot miss here: each entry was just made with this same size and time, and index i of
    // out.files, stats and entries is the same file.
    for (int i = 0; i < n; ++i)
        entries[size_t(i)] = cache.find(out.files[i].track.path, stats[size_t(i)].size, stats[size_t(i)].mtimeNs);

    // What must be read: the stream facts, and with "sound" the fingerprint.
    std::vector<int> toRead;
    // A file whose facts failed to read keeps print None, so its fingerprint waits until the facts
    // are read in a later run.
    for (int i = 0; i < n; ++i)
        if (!entries[size_t(i)]->factsRead || (sound && entries[size_t(i)]->print == CachedFile::Print::None))
            toRead.push_back(i);
    std::atomic<bool> cancel{false};
    std::atomic<int> opened{0};
    int total = int(toRead.size());
    const auto tell = [&](int done) { return !progress || progress(done, total); };
    if (progress && !progress(0, total))
        cancel = true;
    runParallel(
        int(toRead.size()), options.threads,
        [&](int k) {
            // Each job writes only its own entry, so workers share nothing but out.files (read
            // only) and the atomics opened and cancel.
            const int i = toRead[size_t(k)];
            CachedFile &e = *entries[size_t(i)];
            const QString &path = out.files[i].track.path;
            if (!e.factsRead) {
                ResultOf<StreamFacts> facts = readStreamFacts(path);
                if (facts) {
                    e.facts = facts.value();
                    e.factsRead = true;
                    e.noAudio = false;
                } else if (holdsNoAudio(facts.status())) {
                    e.factsRead = e.noAudio = true;
                } else {
                    e.readProblem = causeOf(facts.message(), path); // tried again next time
                }
                ++opened;
            }
            if (sound && e.print == CachedFile::Print::None && e.factsRead) {
                if (e.noAudio || e.facts.cut()) {
                    e.print = CachedFile::Print::Failed; // no sound to fingerprint: the facts say why
                    e.printProblem.clear();
                } else {
                    // cancel is handed in so a long fingerprint can stop; a failure after
                    // cancelling is not kept, leaving print None for the next run.
                    ResultOf<Fingerprint> fp = maker->make(path, options.fingerprintSeconds, &cancel);
                    if (fp) {
                        e.print = CachedFile::Print::Made;
                        e.items = std::move(fp.value().items);
                        e.printSeconds = fp.value().seconds;
                    } else if (!cancel.load()) {
                        e.print = CachedFile::Print::Failed;
                        e.printProblem = causeOf(fp.message(), path);
                    }
                }
            }
        },
        cancel, tell);
    // Marks the cache dirty whenever any file was read, even when every read failed.
    if (!toRead.empty())
        cache.touch();
    // A cancelled search returns the files found so far but no groups.
    if (cancel.load()) {
        out.cancelled = true;
        return out;
    }

    for (int i = 0; i < n; ++i) {
        const CachedFile &e = *entries[size_t(i)];
        FileFacts &f = out.files[i];
        f.readable = e.factsRead && !e.noAudio;
        f.stream = e.facts;
        // The problem shown is the first that applies: the read failure, no audio frames, a cut
        // stream, then with sound the fingerprint failure.
        f.problem = !e.factsRead ? e.readProblem : e.noAudio ? texts::noAudioFrames() : cutReason(e.facts);
        if (f.problem.isEmpty() && sound && e.print == CachedFile::Print::Failed)
            f.problem = e.printProblem;
        if (!f.problem.isEmpty())
            out.unreadable.append({f.track.path, f.problem});
        if (sound && e.print == CachedFile::Print::Made) {
            ++out.fingerprinted;
            out.secondsFingerprinted += e.printSeconds;
        }
    }

    // "audio": files whose first frames agree are hashed whole.
    QList<QList<int>> audioGroups;
    if (kinds.audio) {
        QHash<QByteArray, QList<int>> byHead;
        for (int i = 0; i < n; ++i)
            if (out.files[i].readable && !entries[size_t(i)]->facts.headHash.isEmpty())
                byHead[entries[size_t(i)]->facts.headHash + entries[size_t(i)]->facts.streamHeader.left(3)].append(i);
        std::vector<int> toHash;
        // Only files sharing a key with another are hashed whole, and a hash already kept in the
        // cache is not taken again.
        for (const QList<int> &g : std::as_const(byHead))
            if (g.size() > 1)
                for (int i : g)
                    if (entries[size_t(i)]->audioHash.isEmpty())
                        toHash.push_back(i);
        // The hash jobs extend the progress total and continue its count: 40 files read and then 6
        // hashed report 41 to 46 of 46.
        const int before = total;
        total += int(toHash.size());
        runParallel(
            int(toHash.size()), options.threads,
            [&](int k) {
                const int i = toHash[size_t(k)];
                CachedFile &e = *entries[size_t(i)];
                ResultOf<QByteArray> h = hashAudio(out.files[i].track.path, e.facts);
                ++opened;
                // A failed hash leaves audioHash empty, which keeps the file out of byAudio and
                // lets a later run try again.
                if (h)
                    e.audioHash = h.value();
            },
            cancel, [&](int done) { return tell(before + done); });
        if (!toHash.empty())
            cache.touch();
        if (cancel.load()) {
            out.cancelled = true;
            return out;
        }
        QHash<QByteArray, QList<int>> byAudio;
        for (const QList<int> &g : std::as_const(byHead))
            if (g.size() > 1)
                for (int i : g)
                    if (!entries[size_t(i)]->audioHash.isEmpty())
                        byAudio[entries[size_t(i)]->audioHash].append(i);
        for (const QList<int> &g : std::as_const(byAudio))
            if (g.size() > 1)
                audioGroups.append(g);
    }
    out.opened = opened.load();

    // "sound": fingerprints through the index.
    QList<QList<int>> soundGroups;
    if (sound) {
        std::vector<SoundEntry> sounds;
        std::vector<int> fileOf;
        for (int i = 0; i < n; ++i) {
            const CachedFile &e = *entries[size_t(i)];
            // Only files with a made, non-empty fingerprint and no problem take part; sounds
            // points into the entries, which no longer move because no entry is made after this
            // point.
            if (e.print == CachedFile::Print::Made && out.files[i].problem.isEmpty() && !e.items.empty()) {
                sounds.push_back({&e.items, e.facts.seconds});
                fileOf.push_back(i);
            }
        }
        Disjoint sets(int(sounds.size()));
        // Matches join transitively: if a matches b and b matches c, all three land in one group
        // though a and c never matched.
        for (const auto &[a, b] : matchSounds(sounds, options.sound, &cancel))
            sets.join(a, b);
        if (cancel.load()) {
            out.cancelled = true;
            return out;
        }
        QHash<int, QList<int>> bySet;
        for (int k = 0; k < int(sounds.size()); ++k)
            bySet[sets.find(k)].append(fileOf[size_t(k)]);
        for (QList<int> &g : bySet)
            if (g.size() > 1)
                soundGroups.append(g);
    }

    // "tags": the folded artist and title.
    QList<QList<int>> tagGroups;
    if (kinds.tags) {
        QHash<QString, QList<int>> byKey;
        QList<QString> order;
        for (int i = 0; i < n; ++i) {
            const QString key = tagKey(out.files[i].track.artist, out.files[i].track.title);
            // A track whose key comes back empty joins no tag group.
            if (key.isEmpty())
                continue;
            auto it = byKey.find(key);
            if (it == byKey.end()) {
                // order keeps keys in first-seen order, so tag groups follow the input rather than
                // the hash's order.
                order.append(key);
                it = byKey.insert(key, {});
            }
            it->append(i);
        }
        for (const QString &key : order)
            if (byKey[key].size() > 1)
                tagGroups.append(byKey[key]);
    }

    // A group of a weaker kind that holds exactly the files of a stronger
    // one says nothing new.
    QSet<QList<int>> shown;
    const auto add = [&](Kind kind, QList<QList<int>> groups) {
        for (QList<int> &files : groups) {
            // Sorting by index serves only to compare sets: groups are added audio, then sound,
            // then tags, and only an exact repeat of an earlier group is dropped, never a subset.
            std::sort(files.begin(), files.end());
            if (shown.contains(files))
                continue;
            shown.insert(files);
            Group g;
            g.kind = kind;
            g.files = files;
            std::sort(g.files.begin(), g.files.end(),
                      [&](int a, int b) { return betterCopy(out.files[a], out.files[b]); });
            // After the sort by betterCopy the first file is the best copy, and it is the one
            // kept.
            g.keep = g.files.first();
            out.groups.append(g);
        }
    };
    // QHash iteration order is unspecified, so audio and sound groups are ordered by the path of
    // their lowest-index file, the one earliest in the input.
    const auto byFirstPath = [&](QList<QList<int>> &groups) {
        for (QList<int> &g : groups)
            std::sort(g.begin(), g.end());
        std::sort(groups.begin(), groups.end(), [&](const QList<int> &a, const QList<int> &b) {
            return out.files[a.first()].track.path < out.files[b.first()].track.path;
        });
    };
    byFirstPath(audioGroups);
    byFirstPath(soundGroups);
    add(Kind::Audio, audioGroups);
    add(Kind::Sound, soundGroups);
    add(Kind::Tags, tagGroups);
    return out;
}

} // namespace vireo::duplicates

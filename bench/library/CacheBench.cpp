// Loading and writing both tag caches of a large library, and the lookups a
// rescan of an unchanged tree makes. VIREO_BENCH_HOME may name a program
// folder whose caches a real scan wrote; otherwise 100,000 tracks are made up.
#include "core/library/EventLog.h"
#include "core/library/FindFiles.h"
#include "core/library/LibraryStore.h"
#include "core/platform/CodePage.h"
#include "core/platform/Paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <memory>

using namespace vireo;

namespace {

// g_home is the program folder the benchmarks work in. g_tmp keeps the temporary folder alive for
// the whole run, since QTemporaryDir removes its folder when destroyed.
QString g_home;
std::unique_ptr<QTemporaryDir> g_tmp;

// No saveCaches call is made here, and unlike the benchmarks this store leaves
// setSaveCachesOnDestroy untouched.
void makeUpLibrary(const QString &home, int count)
{
    setProgramFolder(home);
    TID3TagUseful store(programPath(u""));
    const QString kana = QStringLiteral("アイウエオカキクケコサシスセソ日本語音楽夜空海山川");
    for (int i = 0; i < count; ++i) {
        // Every fourth track (i % 4 == 0) gets a four-character slice of the Japanese string plus
        // a number; the rest get "Artist N". Both forms repeat every 2500, so i = 4 and i = 2504
        // both take mid(4, 4) plus "4" and share an artist.
        const QString artist = (i % 4 ? QStringLiteral("Artist %1").arg(i % 2500)
                                      : kana.mid(i % 20, 4) + QString::number(i % 2500));
        const QString album = QStringLiteral("Album %1").arg(i % 8000);
        // arg(artist, album) fills %1 and %2 in one call; the next two arg calls fill %3 and %4.
        const QString path = QStringLiteral("/srv/music/%1/%2/%3 Title %4.mp3").arg(artist, album).arg(i % 13).arg(i);
        auto *t =
            store.Tracks().add(std::make_unique<TID3ListItem>(path, int32_t((40u << 25) | (1u << 21) | (1u << 16))));
        // The tag mix goes by i % 10. Values 0–3 get v1 and v2 (major 3, encoding 1). Values 4–6
        // get only v2 (major 4, encoding 3). Value 7 gets both (major 4, encoding 3). Values 8–9
        // get only v1.
        if (i % 10 < 4 || i % 10 >= 7) {
            TID3v1Record r;
            // The v1 fields are byte arrays, so text goes through toTagCodePage; the v2 fields
            // take the QString as it is.
            r.Title = toTagCodePage(QStringLiteral("Title %1").arg(i));
            r.Artist = toTagCodePage(artist);
            r.Album = toTagCodePage(album);
            r.Year = QByteArray("1999");
            r.Genre = 17;
            r.Track = uint8_t(i % 13 + 1);
            t->SetV1(r);
        }
        if (i % 10 < 8) {
            TID3v2Record r;
            r.Title = QStringLiteral("Title %1").arg(i);
            r.Artist = artist;
            r.Album = album;
            r.Year = QStringLiteral("1999");
            r.Genre = QStringLiteral("Rock");
            r.TrackNumber = uint16_t(i % 13 + 1);
            r.MajorVersion = i % 10 < 4 ? 3 : 4;
            r.TextEncoding = i % 10 < 4 ? 1 : 3;
            t->SetV2(r);
        }
    }
}

void BM_LoadCaches(benchmark::State &state)
{
    // Each iteration opens a new store, so LoadCaches reads both caches from nothing. Saving on
    // destroy is off, so nothing is written back.
    for (auto _ : state) {
        auto store = std::make_unique<TID3TagUseful>(programPath(u""));
        store->setSaveCachesOnDestroy(false);
        store->LoadCaches();
        benchmark::DoNotOptimize(store->TrackCount());
        // Timing stays paused for the counter and the reset, and the counter is simply overwritten
        // each iteration.
        state.PauseTiming();
        state.counters["tracks"] = double(store->TrackCount());
        store.reset(); // freeing is not part of a start
        state.ResumeTiming();
    }
}

void BM_SaveCaches(benchmark::State &state)
{
    // The store is loaded once outside the loop, so each iteration times only saveCaches over the
    // same records.
    TID3TagUseful store(programPath(u""));
    store.setSaveCachesOnDestroy(false);
    store.LoadCaches();
    for (auto _ : state) {
        const Result r = store.saveCaches();
        // A failed save stops the benchmark with the Result's message rather than timing further.
        if (!r)
            state.SkipWithError(r.message().toLocal8Bit().constData());
    }
    state.counters["tracks"] = double(store.TrackCount());
}

// Writing after one track changed: both files go to the disk (with fsync).
void BM_SaveCachesChanged(benchmark::State &state)
{
    TID3TagUseful store(programPath(u""));
    store.setSaveCachesOnDestroy(false);
    store.LoadCaches();
    int n = 0;
    for (auto _ : state) {
        // Each iteration edits track 0, so at least one loaded track is needed. The v2 title
        // changes directly. The v1 title changes on a copy of V1 that is passed back through
        // SetV1. Numbering by n gives every save a different value.
        TID3ListItem *t = store.TrackAt(0);
        t->V2.Title = QStringLiteral("changed %1").arg(++n);
        TID3v1Record r = t->V1;
        r.Title = QByteArray::number(n);
        t->SetV1(r);
        const Result res = store.saveCaches();
        if (!res)
            state.SkipWithError(res.message().toLocal8Bit().constData());
    }
}

// The lookups of a rescan: every path found again with its date unchanged.
void BM_FindOrReadUnchanged(benchmark::State &state)
{
    TID3TagUseful store(programPath(u""));
    store.setSaveCachesOnDestroy(false);
    store.LoadCaches();
    // Name and date pairs are gathered before timing, so the loop measures only FindOrRead. The
    // same size, 1000, is passed for every key.
    QList<std::pair<QString, int32_t>> keys;
    for (qsizetype i = 0; i < store.TrackCount(); ++i)
        keys.append({store.TrackAt(i)->FileName, store.TrackAt(i)->FileDate});
    for (auto _ : state)
        for (const auto &k : keys)
            benchmark::DoNotOptimize(store.FindOrRead(k.first, k.second, 1000));
    // Items are iterations times key count, so the report gives lookups per second.
    state.SetItemsProcessed(state.iterations() * keys.size());
}

// The folder search alone over VIREO_BENCH_MUSIC (skipped when unset).
void BM_FindFiles(benchmark::State &state)
{
    const QString music = qEnvironmentVariable("VIREO_BENCH_MUSIC");
    if (music.isEmpty()) {
        state.SkipWithError("VIREO_BENCH_MUSIC is not set");
        return;
    }
    qsizetype n = 0;
    for (auto _ : state)
        n = FindFiles(music, u".MP3").files.size();
    state.SetItemsProcessed(state.iterations() * n);
}

} // namespace

// Each benchmark reports its times in milliseconds.
BENCHMARK(BM_FindFiles)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadCaches)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveCaches)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveCachesChanged)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindOrReadUnchanged)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Logging is turned off so log writes stay out of the timings.
    setLoggingEnabled(false);
    g_home = qEnvironmentVariable("VIREO_BENCH_HOME");
    // Without VIREO_BENCH_HOME, a temporary folder is filled with 100,000 made-up tracks.
    if (g_home.isEmpty()) {
        g_tmp = std::make_unique<QTemporaryDir>();
        g_home = g_tmp->path();
        makeUpLibrary(g_home, 100000);
    } else {
        // Work on a copy so the benchmark's writes leave the real caches alone.
        g_tmp = std::make_unique<QTemporaryDir>();
        // Only these three files named vireo plus an extension are copied. A file that is missing
        // in the given folder is simply not copied, because QFile::copy's false result is ignored.
        for (const char *ext : {".3dt", ".2dt", ".cpi"})
            QFile::copy(g_home + QStringLiteral("/vireo") + QLatin1String(ext),
                        g_tmp->path() + QStringLiteral("/vireo") + QLatin1String(ext));
        g_home = g_tmp->path();
    }
    // g_home now names the temporary folder in either branch, so every benchmark reads and writes
    // there.
    setProgramFolder(g_home);
    // Initialize takes its own flags out of argc and argv before the benchmarks run.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

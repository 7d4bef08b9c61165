// The duplicate search over a large library whose fingerprints and hashes
// are all cached: 20,000 tracks (real small files, so every file is looked at
// as a search does), a cache of fingerprints of 120 s each with a duplicate
// in every twentieth track, then
//   - BM_LoadCache: reading the cache file;
//   - BM_SearchCached: the whole search of all three kinds from the cache;
//   - BM_SearchWithLoad: both, as a first search in a run does;
//   - BM_AllPairs: comparing every pair of 2,000 fingerprints at one offset,
//     the way a search without an index must (times 100 for 20,000 tracks).
#include "core/duplicates/DuplicateCache.h"
#include "core/duplicates/DuplicateSearch.h"
#include "core/duplicates/FingerprintMaker.h"
#include "core/duplicates/SoundMatch.h"
#include "core/platform/FileAccess.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <random>

using namespace vireo;
using namespace vireo::duplicates;

namespace {

constexpr int kTracks = 20000;
constexpr int kItems = 960; // 120 s of Chromaprint items

struct Library {
    QTemporaryDir dir;
    QList<TrackInput> inputs;
    QString cacheFile;
    std::vector<std::vector<uint32_t>> prints;

    Library()
    {
        std::mt19937 g(1);
        DuplicateCache cache;
        const QByteArray bytes(4096, '\x20');
        for (int i = 0; i < kTracks; ++i) {
            TrackInput in;
            in.path = dir.filePath(QStringLiteral("a%1/t%2.mp3").arg(i / 500).arg(i));
            in.artist = QStringLiteral("Artist %1").arg(i / 12);
            in.title = QStringLiteral("Title %1").arg(i % 20 == 1 ? i - 1 : i);
            QDir().mkpath(dir.filePath(QStringLiteral("a%1").arg(i / 500)));
            QFile f(in.path);
            f.open(QIODevice::WriteOnly);
            f.write(bytes);
            f.close();
            inputs.append(in);
            std::vector<uint32_t> items(kItems);
            if (i % 20 == 1) {
                items = prints.back(); // a re-encode of the track before
                for (size_t k = 0; k < items.size(); k += 3)
                    items[k] ^= 1u << (g() % 32);
            } else {
                for (uint32_t &v : items)
                    v = g();
            }
            prints.push_back(items);
            const FileStat st = statFile(in.path);
            CachedFile &e = cache.entry(in.path, st.size, st.mtimeNs);
            e.factsRead = true;
            e.facts.bitrate = 128 + (i % 3) * 64;
            e.facts.sampleRate = 44100;
            e.facts.seconds = 240 + (i % 20 == 1 ? 0 : i % 7);
            e.facts.encoderId = 3;
            e.facts.streamHeader = QByteArray::fromHex("fffb9044");
            e.facts.headHash = QByteArray::number(i % 20 == 1 ? i - 1 : i).rightJustified(8, '0');
            e.audioHash = QByteArray::number(i).rightJustified(16, '0');
            e.print = CachedFile::Print::Made;
            e.items = items;
            e.printSeconds = 120;
        }
        cacheFile = dir.filePath(QStringLiteral("vireo.dup"));
        (void)cache.save(cacheFile);
    }
};

Library &library()
{
    static Library lib;
    return lib;
}

// The benchmarks keep Google Benchmark's names (BM_...), as every bench here does.
// NOLINTBEGIN(readability-identifier-naming)
void BM_LoadCache(benchmark::State &state)
{
    Library &lib = library();
    for (auto _ : state) {
        DuplicateCache cache;
        cache.load(lib.cacheFile);
        benchmark::DoNotOptimize(cache.size());
    }
    state.counters["bytes"] = double(QFileInfo(lib.cacheFile).size());
}

// With a real maker absent, "sound" needs one that is never called: every
// fingerprint is cached.
class NoMaker : public FingerprintMaker {
public:
    ResultOf<Fingerprint> make(const QString &, double, const std::atomic<bool> *) const override
    {
        return Result::failure(ErrorCode::Failed, QStringLiteral("not cached"));
    }
    double itemSeconds() const override { return 0.1238; }
};

void BM_SearchCached(benchmark::State &state)
{
    Library &lib = library();
    DuplicateCache cache;
    cache.load(lib.cacheFile);
    NoMaker maker;
    int groups = 0;
    for (auto _ : state) {
        const SearchOutcome out = findDuplicates(lib.inputs, cache, &maker, {});
        groups = int(out.groups.size());
        if (out.opened != 0)
            state.SkipWithError("a file was read");
    }
    state.counters["groups"] = groups;
}

void BM_SearchWithLoad(benchmark::State &state)
{
    Library &lib = library();
    NoMaker maker;
    int groups = 0;
    for (auto _ : state) {
        DuplicateCache cache;
        cache.load(lib.cacheFile);
        const SearchOutcome out = findDuplicates(lib.inputs, cache, &maker, {});
        groups = int(out.groups.size());
    }
    state.counters["groups"] = groups;
}

void BM_AllPairs(benchmark::State &state)
{
    Library &lib = library();
    const int n = int(state.range(0));
    int matches = 0;
    for (auto _ : state) {
        matches = 0;
        for (int a = 0; a < n; ++a)
            for (int b = a + 1; b < n; ++b)
                if (bitErrorRate(lib.prints[size_t(a)], lib.prints[size_t(b)], 0, 40) <= 0.15)
                    ++matches;
    }
    state.counters["matches"] = matches;
}

// NOLINTEND(readability-identifier-naming)

} // namespace

BENCHMARK(BM_LoadCache)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SearchCached)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SearchWithLoad)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_AllPairs)->Arg(2000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_MAIN();

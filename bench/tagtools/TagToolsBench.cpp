// Speed of the tag tools' previews over a library of real files: the folder
// $VIREO_BENCH_MUSIC (made by make_files.py, see run.sh) is read into a
// store once; each benchmark plans one tool over every track, as the
// dialogs do on each change of their pattern.
#include "core/library/FindFiles.h"
#include "core/library/LibraryStore.h"
#include "core/tagtools/Planners.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

using namespace vireo;
using namespace vireo::tagtools;

namespace {

// home is a temporary folder for the store's files. tracks holds the pointers FindOrRead returned,
// in scan order. music is the folder that was scanned.
struct Library {
    QTemporaryDir home;
    std::unique_ptr<TID3TagUseful> store;
    QList<TID3ListItem *> tracks;
    QString music;
};

Library &library()
{
    // The static lambda result is built on first call only, so the folder is scanned once and
    // every benchmark shares the same store and tracks. main has already checked VIREO_BENCH_MUSIC
    // before any benchmark gets here.
    static Library lib = [] {
        Library l;
        l.music = qEnvironmentVariable("VIREO_BENCH_MUSIC");
        l.store = std::make_unique<TID3TagUseful>(l.home.path() + QStringLiteral("/vireo"));
        l.store->setSaveCachesOnDestroy(false);
        // The settings start from LibrarySettings::off() with only preferV2 turned on, and the
        // store follows them before any file is read.
        static LibrarySettings flags = LibrarySettings::off();
        flags.preferV2 = true;
        l.store->followSettings(flags);
        // Each found file's path, date and Size go to FindOrRead, and the track it returns is
        // appended.
        for (const FoundFile &f : FindFiles(l.music, u".mp3").files)
            l.tracks.append(l.store->FindOrRead(f.path, f.date, f.Size));
        return l;
    }();
    return lib;
}

// The counters come from the last plan the loop made: its row count and its change count.
void report(benchmark::State &state, const Plan &plan)
{
    state.counters["files"] = double(plan.rows.size());
    state.counters["changes"] = double(plan.changes);
}

void BM_PreviewNameFromTags(benchmark::State &state)
{
    Library &l = library();
    NameOptions o;
    // The options are built once outside the loop, so only the planner is timed. Assigning to plan
    // inside DoNotOptimize keeps the result from being dropped. The same final argument, 2, goes
    // to every planner here.
    o.pattern = QStringLiteral("%artist% - %track:2% %title%");
    Plan plan;
    for (auto _ : state)
        benchmark::DoNotOptimize(plan = planNameFromTags(l.tracks, o, 2));
    report(state, plan);
}

void BM_PreviewMove(benchmark::State &state)
{
    Library &l = library();
    NameOptions o;
    o.pattern = QStringLiteral("%artist%/%album%");
    // The move pattern is resolved under the scanned music folder as root.
    o.root = l.music;
    Plan plan;
    for (auto _ : state)
        benchmark::DoNotOptimize(plan = planMove(l.tracks, o, 2));
    report(state, plan);
}

void BM_PreviewTagsFromName(benchmark::State &state)
{
    Library &l = library();
    Plan plan;
    for (auto _ : state)
        benchmark::DoNotOptimize(plan = planTagsFromName(l.tracks, QStringLiteral("%track%"), 2));
    report(state, plan);
}

void BM_PreviewNumbering(benchmark::State &state)
{
    Library &l = library();
    NumberOptions o;
    // The numbering is two digits wide and includes the total.
    o.withTotal = true;
    o.width = 2;
    Plan plan;
    for (auto _ : state)
        benchmark::DoNotOptimize(plan = planNumbering(l.tracks, o, 2));
    report(state, plan);
}

void BM_PreviewTitleCaseAndWidth(benchmark::State &state)
{
    Library &l = library();
    TextOptions o;
    // The three text actions are planned together in one Tool::Case plan.
    o.actions = {TextAction::TitleCase, TextAction::HalfWidth, TextAction::KanaFullWidth};
    Plan plan;
    for (auto _ : state)
        benchmark::DoNotOptimize(plan = planTextAction(Tool::Case, l.tracks, o, 2));
    report(state, plan);
}

BENCHMARK(BM_PreviewNameFromTags)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PreviewMove)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PreviewTagsFromName)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PreviewNumbering)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PreviewTitleCaseAndWidth)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // The benchmark exits with status 2 before any benchmark runs, since the shared library()
    // would otherwise scan an empty path.
    if (qEnvironmentVariableIsEmpty("VIREO_BENCH_MUSIC")) {
        std::fputs("set VIREO_BENCH_MUSIC to a folder of MP3 files (see run.sh)\n", stderr);
        return 2;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

#!/usr/bin/env bash
# Start-up of the main window over a large library with valid caches and
# FirstCacheFlg on: time to the window shown, close time, peak memory.
# Uses the caches of bench/library/run.sh (run it first) in a copy of its
# program folder, or of $VIREO_BENCH_CACHES (a program folder whose caches
# hold the same tree). usage: bench/gui/run.sh [TRACKS]
set -euo pipefail
cd "$(dirname "$0")/../.."
tracks=${1:-100000}
dir=${VIREO_BENCH_DIR:-/tmp/vireo-bench}
build=${VIREO_BENCH_BUILD:-build-bench-gui}
music="$dir/music-$tracks"
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVIREO_BUILD_BENCH=ON -DVIREO_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" -j2 --target bench_gui >/dev/null
caches=${VIREO_BENCH_CACHES:-$dir/home}
cp "$caches/vireo.3dt" "$caches/vireo.2dt" "$home/"
[ -f "$caches/vireo.3du" ] && cp "$caches/vireo.3du" "$home/"
printf '[MP3Param]\r\nMP3Dir=%s/\r\nFirstCacheFlg=1\r\n' "$music" > "$home/vireo.ini"
# The machine may be shared: its load, and the median of seven starts.
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores"
runs=$(mktemp)
for run in 1 2 3 4 5 6 7; do
  echo "run $run:"
  VIREO_HOME="$home" "$build/bench/bench_gui" 2>/dev/null | tee -a "$runs"
done
median=$(awk '/^process start to window shown/{print $6}' "$runs" | sort -n | awk '{v[NR]=$1} END{print v[int((NR+1)/2)]}')
highest=$(awk '/^peak resident at window shown/{print $6}' "$runs" | sort -n | tail -1)
echo "median start to window shown ${median} ms of 7, highest peak resident at window shown ${highest} MB"
rm -f "$runs"
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"

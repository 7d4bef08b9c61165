#!/usr/bin/env bash
# The change watcher over the synthetic library of run.sh (run it first):
# the memory of watching every folder, and how long a file copied into a
# watched folder takes to be reported (vireo-cli watch --json).
# usage: bench/library/watch.sh [TRACKS]
set -euo pipefail
cd "$(dirname "$0")/../.."
tracks=${1:-100000}
dir=${VIREO_BENCH_DIR:-/tmp/vireo-bench}
build=${VIREO_BENCH_BUILD:-build-bench}
music="$dir/music-$tracks"
cmake --build "$build" -j2 --target vireo-cli >/dev/null
cli="$build/cli/vireo-cli"
home=$(mktemp -d)
out=$(mktemp)
trap 'kill "$pid" 2>/dev/null || true; rm -rf "$home" "$out"; rm -f "$music"/watch-bench-*.mp3' EXIT
export VIREO_HOME="$home"

# Resident memory (kB) of a process.
rss() { awk '/^VmRSS/ {print $2}' "/proc/$1/status"; }
# Waits until the output holds a line matching a pattern.
wait_for() { until grep -q "$1" "$out"; do sleep 0.01; done; }

empty=$(mktemp -d)
"$cli" watch --json "$empty" >"$out" & pid=$!
wait_for '"ready"'
base=$(rss "$pid")
kill "$pid"; wait "$pid" 2>/dev/null || true
rmdir "$empty"

: >"$out"
start=$(date +%s.%N)
"$cli" watch --json "$music" >"$out" & pid=$!
wait_for '"ready"'
ready=$(date +%s.%N)
full=$(rss "$pid")
folders=$(find "$music" -type d | wc -l)
watches=$(grep -c '^inotify wd:' /proc/"$pid"/fdinfo/* 2>/dev/null | awk -F: '{s += $2} END {print s}')
echo "folders: $folders, watches: $watches, all watched after $(awk -v a="$start" -v b="$ready" 'BEGIN{printf "%.2f", b-a}') s"
# The kernel keeps about 1 kB for each watch (inotify_inode_mark and the inode it pins).
echo "memory for the watches: process $(( (full - base) / 1024 )) MB over an empty watch ($(( full / 1024 )) MB in all), kernel about $(( watches / 1024 )) MB"

sample=$(find "$music" -name '*.mp3' -print -quit)
target=$(dirname "$sample")
for i in 1 2 3 4 5; do
  name="$target/watch-bench-$i.mp3"
  t0=$(date +%s.%N)
  cp "$sample" "$name"
  wait_for "watch-bench-$i.mp3"
  t1=$(date +%s.%N)
  echo "copy $i reported after $(awk -v a="$t0" -v b="$t1" 'BEGIN{printf "%.0f", (b-a)*1000}') ms"
  rm -f "$name"
done

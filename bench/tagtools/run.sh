#!/usr/bin/env bash
# The tag tools at scale, side by side with kid3-cli:
#   - the preview of each tool over 10,000 files (target < 0.5 s), in
#     process (bench_tagtools) and as `vireo-cli ... --dry-run --json`;
#   - renaming 10,000 files by a pattern, library caches and undo journal
#     written (target < 5 s and at least 10 times faster than kid3-cli doing
#     the same renames), the two tools in turn, each run renaming every file.
# The files are made fresh in two copies under $VIREO_BENCH_DIR (default
# /tmp/vireo-bench-tagtools). kid3-cli is a benchmark peer only:
# VIREO_BENCH_INSTALL=1 installs Debian's package for the run.
# usage: bench/tagtools/run.sh [FILES] [PAIRS]
set -euo pipefail
cd "$(dirname "$0")/../.."
files=${1:-10000}
pairs=${2:-3}
dir=${VIREO_BENCH_DIR:-/tmp/vireo-bench-tagtools}
build=${VIREO_BENCH_BUILD:-build-bench}
if ! command -v kid3-cli >/dev/null; then
  if [ "${VIREO_BENCH_INSTALL:-0}" = 1 ]; then
    sudo=$([ "$(id -u)" = 0 ] || echo sudo)
    $sudo apt-get install -y --no-install-recommends kid3-cli >/dev/null
  else
    echo "kid3-cli is missing: run with VIREO_BENCH_INSTALL=1 to install it for the bench" >&2
    exit 2
  fi
fi
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVIREO_BUILD_BENCH=ON \
  -DVIREO_BUILD_GUI=OFF -DVIREO_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" -j2 --target vireo-cli bench_tagtools >/dev/null
cli=$(realpath "$build/cli/vireo-cli")

rm -rf "$dir"
mkdir -p "$dir/home" "$dir/lists"
/usr/bin/python3 bench/tagtools/make_files.py "$dir/vireo" "$files"
cp -r "$dir/vireo" "$dir/kid3"
export VIREO_HOME="$dir/home"
"$cli" settings set MP3Dir "$dir/vireo/" >/dev/null
"$cli" settings set MP3FavDir "$dir/lists/" >/dev/null
"$cli" scan "$dir/vireo" >/dev/null

echo "== previews of $files files, in process"
VIREO_BENCH_MUSIC="$dir/vireo" "$build/bench/bench_tagtools" --benchmark_repetitions=3 \
  --benchmark_report_aggregates_only=true 2>/dev/null | grep -E '_median|files'
seconds() { /usr/bin/python3 -c 'import time; print(f"{time.time():.4f}")'; }
t0=$(seconds)
"$cli" name-from-tags '%artist% - %track:2% %title%' --library --dry-run --json >/dev/null
t1=$(seconds)
/usr/bin/python3 -c "print('name-from-tags --dry-run --json, whole process: %.2f s' % ($t1 - $t0))"

echo "== renaming $files files by a pattern, $pairs pairs, each run renames every file"
# Two patterns in turn, so every run renames every file.
vireo_patterns=('%artist% - %track:2% %title%' '%track:2% %title% - %artist%')
kid3_patterns=('%{artist} - %{track} %{title}' '%{track} %{title} - %{artist}')
results="$dir/times"
: >"$results"
for ((i = 0; i < 2 * pairs; ++i)); do
  p=$((i % 2))
  t0=$(seconds)
  "$cli" name-from-tags "${vireo_patterns[$p]}" --library >"$dir/vireo.out" 2>&1
  t1=$(seconds)
  (cd "$dir/kid3" && kid3-cli -c 'timeout off' -c 'select all' -c "fromtag \"${kid3_patterns[$p]}\" 2" -c 'save' . >"$dir/kid3.out" 2>&1)
  t2=$(seconds)
  grep -q "$files of $files files moved" "$dir/vireo.out" || { cat "$dir/vireo.out" >&2; exit 1; }
  echo "$t0 $t1 $t2" >>"$results"
done
[ "$(ls "$dir/kid3" | head -1)" != 00000.mp3 ] || { echo "kid3-cli renamed nothing" >&2; exit 1; }
/usr/bin/python3 - "$results" <<'PY'
import statistics, sys
rows = [list(map(float, l.split())) for l in open(sys.argv[1])]
v = [b - a for a, b, c in rows]
k = [c - b for a, b, c in rows]
r = [kk / vv for vv, kk in zip(v, k)]
print("vireo-cli name-from-tags: median %.2f s (min %.2f, max %.2f)" % (statistics.median(v), min(v), max(v)))
print("kid3-cli fromtag + save:  median %.2f s (min %.2f, max %.2f)" % (statistics.median(k), min(k), max(k)))
print("kid3-cli / vireo-cli, run by run: median %.1f (min %.1f, max %.1f)" % (statistics.median(r), min(r), max(r)))
PY

#!/usr/bin/env bash
# A bulk edit of the year over 1,000 files whose tags fit their padding, with
# the undo journal, side by side with mutagen's mid3v2 doing the same edit to
# its own copy of the same files, in turns. The files are ID3v2.4 with an
# ID3v1 tag, so neither program converts the tag (mid3v2 writes 2.4) and both
# update the ID3v1 year too. When BASE_CLI names the vireo-cli of another
# build, it makes the same edit to a third copy in the same turns (with a
# program folder of its own), for a before/after comparison.
# usage: bench/editing/vs_mid3v2.sh [BUILD_DIR] [ROUNDS] [BASE_CLI]
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build}
rounds=${2:-5}
base=${3:-}
cli="$(pwd)/$build/cli/vireo-cli"
dir=${VIREO_BENCH_DIR:-/tmp/vireo-mid3v2-bench}
rm -rf "$dir"
mkdir -p "$dir/home" "$dir/base-home"
export VIREO_HOME="$dir/home"
/usr/bin/python3 bench/editing/make_files.py "$dir/vireo" 1000 "Bench Artist" 4
/usr/bin/python3 bench/editing/make_files.py "$dir/mutagen" 1000 "Bench Artist" 4
mapfile -t ours < <(find "$dir/vireo" -name '*.mp3' | sort)
mapfile -t theirs < <(find "$dir/mutagen" -name '*.mp3' | sort)
"$cli" scan "$dir/vireo" >/dev/null
if [ -n "$base" ]; then
  /usr/bin/python3 bench/editing/make_files.py "$dir/base" 1000 "Bench Artist" 4
  mapfile -t based < <(find "$dir/base" -name '*.mp3' | sort)
  VIREO_HOME="$dir/base-home" "$base" scan "$dir/base" >/dev/null
fi
sync
uptime

now() { date +%s%N; }
v=() m=() b=()
for ((i = 0; i < rounds; ++i)); do
  year=$((2000 + i))
  t0=$(now); "$cli" bulk "${ours[@]}" --year "$year" >/dev/null; t1=$(now)
  /usr/bin/mid3v2 --year "$year" "${theirs[@]}"; t2=$(now)
  v+=($((t1 - t0))) m+=($((t2 - t1)))
  if [ -n "$base" ]; then
    t0=$(now); VIREO_HOME="$dir/base-home" "$base" bulk "${based[@]}" --year "$year" >/dev/null; t1=$(now)
    b+=($((t1 - t0)))
  fi
done
uptime
/usr/bin/python3 - "${v[*]}" "${m[*]}" "${b[*]}" <<'PY'
import statistics, sys
v = [int(x) / 1e9 for x in sys.argv[1].split()]
m = [int(x) / 1e9 for x in sys.argv[2].split()]
b = [int(x) / 1e9 for x in sys.argv[3].split()]
print("vireo-cli bulk --year, 1000 files, journal: median %.2f s (min %.2f, max %.2f)" % (statistics.median(v), min(v), max(v)))
print("mid3v2 --year, 1000 files:                 median %.2f s (min %.2f, max %.2f)" % (statistics.median(m), min(m), max(m)))
print("ratio pair by pair: " + " ".join("%.2f" % (a / c) for a, c in zip(v, m)) + "; median %.2f" % statistics.median([a / c for a, c in zip(v, m)]))
if b:
    print("BASE_CLI bulk --year, 1000 files, journal:  median %.2f s (min %.2f, max %.2f)" % (statistics.median(b), min(b), max(b)))
    print("this build / BASE_CLI pair by pair: " + " ".join("%.2f" % (a / c) for a, c in zip(v, b)) + "; median %.2f" % statistics.median([a / c for a, c in zip(v, b)]))
PY
du -sh "$VIREO_HOME/undo" | sed 's/^/undo journal on disk: /'

#!/usr/bin/env bash
# A bulk edit of the year over 1,000 files whose ID3v2.4 tags have no room for
# it (no padding: every tag must grow, so the audio after it moves), with the
# undo journal, side by side with mutagen's mid3v2 making the same edit to its
# own copy of the same files; and, when BASE_CLI names the vireo-cli of
# another build (one that grows a tag through a copy renamed over the file),
# that one too. Every run starts from fresh files (hyperfine's --prepare), so
# each run grows every tag. Needs hyperfine: VIREO_BENCH_DEPS=1 scripts/deps.
# usage: bench/editing/vs_mid3v2_grow.sh [BUILD_DIR] [RUNS] [BASE_CLI]
# FRAMES=n sets the audio of each file (40 frames, about 17 KB, by default).
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build}
runs=${2:-5}
base=${3:-}
frames=${FRAMES:-40}
cli="$(pwd)/$build/cli/vireo-cli"
dir=${VIREO_BENCH_DIR:-/tmp/vireo-grow-bench}
command -v hyperfine >/dev/null || { echo "hyperfine is missing: VIREO_BENCH_DEPS=1 scripts/deps" >&2; exit 1; }
rm -rf "$dir"
mkdir -p "$dir/home" "$dir/base-home"
export VIREO_HOME="$dir/home"
make="$(pwd)/bench/editing/make_files.py"

# The same file names in each folder; the lists are made once.
prepare() { # folder
  echo "sh -c 'rm -rf $1 && /usr/bin/python3 $make $1 1000 BenchArtist 4 0 $frames'"
}
/usr/bin/python3 "$make" "$dir/vireo" 1000 "Bench Artist" 4 0 "$frames"
mapfile -t files < <(cd "$dir/vireo" && find . -name '*.mp3' | sort)
list() { # folder
  local out=()
  for f in "${files[@]}"; do out+=("$1/${f#./}"); done
  echo "${out[*]}"
}

args=(--shell=none --runs "$runs" --warmup 1 --export-json "$dir/times.json")
args+=(--prepare "$(prepare "$dir/vireo")" --command-name "vireo-cli bulk --year (in place)"
       "$cli bulk $(list "$dir/vireo") --year 2001")
args+=(--prepare "$(prepare "$dir/mutagen")" --command-name "mid3v2 --year"
       "/usr/bin/mid3v2 --year 2001 $(list "$dir/mutagen")")
if [ -n "$base" ]; then
  args+=(--prepare "$(prepare "$dir/base")" --command-name "$base bulk --year"
         "env VIREO_HOME=$dir/base-home $base bulk $(list "$dir/base") --year 2001")
fi
uptime
hyperfine "${args[@]}" >/dev/null
uptime
/usr/bin/python3 - "$dir/times.json" <<'PY'
import json, statistics, sys
results = json.load(open(sys.argv[1]))["results"]
med = {r["command"]: statistics.median(r["times"]) for r in results}
for r in results:
    t = r["times"]
    print("%-40s median %.2f s (min %.2f, max %.2f); user %.2f s, system %.2f s"
          % (r["command"], statistics.median(t), min(t), max(t), r["user"], r["system"]))
names = [r["command"] for r in results]
mid = med["mid3v2 --year"]
for n in names:
    if n != "mid3v2 --year":
        print("%s / mid3v2: %.2f" % (n, med[n] / mid))
PY
du -sh "$VIREO_HOME/undo" | sed 's/^/undo journal on disk: /'

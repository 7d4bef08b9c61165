#!/usr/bin/env bash
# The duplicates bench, in one run:
#   - fingerprinting: `vireo-cli duplicates --by sound --threads 1` on a fresh
#     cache beside Chromaprint's own `fpcalc -length 120` (Debian's
#     libchromaprint-tools) over the same files, each on one core, as real-time
#     factors per core (seconds of audio fingerprinted per CPU second); then the
#     same search on every core;
#   - the whole search again from the cache (every kind, no file read);
#   - bench_duplicates: the search over 20,000 cached tracks, and every pair
#     compared the way a search without an index must.
# fpcalc is installed (scripts/deps) when missing; it is a peer for this bench only.
# usage: bench/duplicates/run.sh [BUILD_DIR] [FILES] [SECONDS_EACH] [RUNS]
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build}
count=${2:-40}
each=${3:-150}
runs=${4:-3}
cli="$(pwd)/$build/cli/vireo-cli"
dir=${VIREO_BENCH_DIR:-/tmp/vireo-dup-bench}
mkdir -p "$dir/home" "$dir/files"
export VIREO_HOME="$dir/home" HOME="$dir/home" XDG_DATA_HOME="$dir/home/share" XDG_CONFIG_HOME="$dir/home/config"

# fpcalc, sox and /usr/bin/time come with the bench's packages.
if ! command -v fpcalc >/dev/null || ! command -v sox >/dev/null || [ ! -x /usr/bin/time ]; then
  VIREO_BENCH_DEPS=1 scripts/deps
fi

bench/duplicates/make_files.sh "$dir/files" "$count" "$each"
mapfile -t files < <(find "$dir/files" -name 'track*.mp3' | sort)
printf '[MP3Param]\r\nMP3Dir=%s/\r\n' "$dir/files" > "$dir/home/vireo.ini"
"$cli" scan >/dev/null
printed=$(( each < 120 ? each : 120 ))
audio=$(( ${#files[@]} * printed ))
echo "${#files[@]} files of ${each} s, ${audio} s of audio fingerprinted (the first ${printed} s of each), $(nproc) cores"
uptime

measure() {
  local label=$1; shift
  /usr/bin/time -o "$dir/time" -f '%e %U %S' "$@" >/dev/null 2>&1 || true
  read -r wall user sys < "$dir/time"
  /usr/bin/python3 - "$label" "$wall" "$user" "$sys" "$audio" <<'PY'
import sys
label, wall, user, sys_, audio = sys.argv[1], *map(float, sys.argv[2:])
cpu = user + sys_
print(f"{label:<46} wall {wall:6.2f} s  cpu {cpu:6.2f} s  "
      f"x{audio / wall:6.0f} real time  x{audio / max(cpu, 0.01):6.0f} per core")
PY
}

for i in $(seq "$runs"); do
  echo "-- run $i"
  rm -f "$dir/home/vireo.dup"
  measure "vireo-cli duplicates --by sound --threads 1" "$cli" duplicates --by sound --threads 1
  measure "fpcalc -length 120 (one core)" fpcalc -length 120 "${files[@]}"
  rm -f "$dir/home/vireo.dup"
  measure "vireo-cli duplicates --by sound (all cores)" "$cli" duplicates --by sound
  rm -f "$dir/home/vireo.dup"
  "$cli" duplicates >/dev/null 2>&1
  /usr/bin/time -f 'vireo-cli duplicates from the cache: wall %e s, cpu %U + %S s' "$cli" duplicates 2>&1 >/dev/null | tail -n 1
done
"$cli" duplicates | tail -n 4

if [ -x "$build/bench/bench_duplicates" ]; then
  uptime
  "$build/bench/bench_duplicates"
else
  echo "(configure with -DVIREO_BUILD_BENCH=ON for bench_duplicates)"
fi

#!/usr/bin/env bash
# The ReplayGain analysis bench, side by side with Debian's mp3gain on the
# same files in one run:
#   - vireo-cli replaygain --album --force --no-write (every core, then one)
#   - mp3gain -s s (analysis only: stored tags neither read nor written)
# and the real-time factor per core (seconds of audio per CPU second).
# mp3gain is installed here when missing; it is a peer for this bench only.
# Files are made once under $VIREO_BENCH_DIR (default /tmp/vireo-rg-bench).
# usage: bench/replaygain/run.sh [BUILD_DIR] [FILES] [SECONDS_EACH] [RUNS]
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build}
count=${2:-100}
each=${3:-20}
runs=${4:-3}
cli="$(pwd)/$build/cli/vireo-cli"
dir=${VIREO_BENCH_DIR:-/tmp/vireo-rg-bench}
mkdir -p "$dir/home" "$dir/files"
export VIREO_HOME="$dir/home"

need=()
command -v mp3gain >/dev/null || need+=(mp3gain)
[ -x /usr/bin/time ] || need+=(time)
if [ ${#need[@]} -gt 0 ]; then
  echo "installing ${need[*]} (bench only)" >&2
  export DEBIAN_FRONTEND=noninteractive
  apt-get install -y -q --no-install-recommends "${need[@]}" >/dev/null
fi

/usr/bin/python3 bench/replaygain/make_files.py "$dir/files" "$count" "$each"
mapfile -t files < <(find "$dir/files" -name 'track*.mp3' | sort | head -n "$count")
audio=$(( ${#files[@]} * each ))
echo "${#files[@]} files, ${audio} s of audio, $(nproc) cores"

# One timed run: label, command... Prints wall and CPU seconds (the child's own accounting).
measure() {
  local label=$1; shift
  /usr/bin/time -o "$dir/time" -f '%e %U %S' "$@" >/dev/null 2>&1 || true
  read -r wall user sys < "$dir/time"
  /usr/bin/python3 - "$label" "$wall" "$user" "$sys" "$audio" <<'PY'
import sys
label, wall, user, sys_, audio = sys.argv[1], *map(float, sys.argv[2:])
cpu = user + sys_
print(f"{label:<42} wall {wall:6.2f} s  cpu {cpu:6.2f} s  "
      f"x{audio / wall:7.0f} real time  x{audio / cpu:7.0f} per core")
PY
}

for i in $(seq "$runs"); do
  echo "-- run $i"
  measure "vireo-cli replaygain --album (all cores)" "$cli" replaygain --album --force --no-write "${files[@]}"
  measure "mp3gain -s s (album)" mp3gain -s s -q "${files[@]}"
  measure "vireo-cli replaygain --album --threads 1" "$cli" replaygain --album --force --no-write --threads 1 "${files[@]}"
done

# The two tools' gains side by side for a few files (ReplayGain 1 vs EBU
# R128: mp3gain's reference is 89 dB SPL, about 1 dB apart from -18 LUFS,
# and its gains come in 1.5 dB steps only when applied, not when reported).
"$cli" replaygain --force --no-write "${files[@]:0:3}" | head -n 3
mp3gain -s s -q "${files[@]:0:3}" | head -n 8

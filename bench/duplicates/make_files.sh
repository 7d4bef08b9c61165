#!/usr/bin/env bash
# Makes N tagged MP3 files of SECONDS each for the duplicates bench: each a
# plucked tune of its own (notes drawn from the file's number) over pink
# noise with a slow tremolo, encoded by lame at 128 to 320 kbit/s or as VBR;
# every tenth file is encoded a second time at 128 kbit/s (a re-encode the
# search must find). Existing files are kept.
# usage: make_files.sh FOLDER N SECONDS
set -euo pipefail
folder=$1 count=$2 seconds=$3
mkdir -p "$folder"
notes=(C3 D3 E3 F3 G3 A3 B3 C4 D4 E4 F4 G4 A4 B4 C5 D5 E5)
rates=("-b 128" "-b 192" "-b 256" "-b 320" "-V 2")

one() {
  local i=$1 out
  out=$(printf '%s/track%04d.mp3' "$folder" "$i")
  [ -e "$out" ] && return 0
  local work
  work=$(mktemp -d)
  local parts=() k
  for k in 0 1 2 3 4 5 6 7; do
    local n=${notes[$(( (i * 7 + k * k * 3 + k) % ${#notes[@]} ))]}
    sox -n -r 44100 -c 2 "$work/n$k.wav" synth "0.$(( 2 + (i + k) % 3 ))" pluck "$n"
    parts+=("$work/n$k.wav")
  done
  sox "${parts[@]}" "$work/tune.wav"
  sox "$work/tune.wav" "$work/long.wav" repeat $(( seconds / 2 + 1 ))
  sox -n -r 44100 -c 2 "$work/noise.wav" synth "$seconds" pinknoise vol 0.05 tremolo "0.$(( 1 + i % 9 ))" 60
  sox -m "$work/long.wav" "$work/noise.wav" "$work/mix.wav" trim 0 "$seconds" gain -n -3
  # shellcheck disable=SC2086
  lame --quiet ${rates[$(( i % ${#rates[@]} ))]} --ta "Artist $(( i / 10 ))" --tt "Title $i" "$work/mix.wav" "$out"
  if [ $(( i % 10 )) -eq 0 ]; then
    lame --quiet -b 128 --ta "Artist $(( i / 10 ))" --tt "Title $i (copy)" "$work/mix.wav" \
      "$(printf '%s/track%04d-reencode.mp3' "$folder" "$i")"
  fi
  rm -rf "$work"
}
export -f one
export folder seconds
export notes_list="${notes[*]}"
for i in $(seq 1 "$count"); do echo "$i"; done |
  xargs -P "$(nproc)" -I{} bash -c "$(declare -p notes rates); one {}"

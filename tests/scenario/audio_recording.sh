#!/usr/bin/env bash
# audio_recording.sh [--serial] VIGIL ASSETS SOUNDS WORKDIR [SECONDS]
# Listens to what the SDL_mixer backend really plays. The game scene runs in a window under
# SDL's offscreen video driver with SDL's disk audio driver, which writes the device's output
# (44.1 kHz, 16-bit, stereo) to a file, in real time. SOUNDS is the folder of the generated
# WAVs (music/, sounds/), used as the reference. SECONDS (a whole number, default 5) is the
# length of each run; `... 60` records a scripted minute. --serial plays the runs one after the
# other, for a machine where three games at once starve the mixer's thread (a sound comes late
# and the next press meets it still playing, so it is dropped).
#
# Three runs, side by side, each from its own preference store:
#   full    music 1,   effects 1    the wings open and fold every 1.5 s from the second second
#   half    music 0.5, effects 0    the same presses, the effects switched off
#   effects music 0,   effects 1    the same presses, the music switched off
# and sox measures them: every run is unclipped; the music at 1 sits 6 dB under the generated
# file (the mixer's headroom) and the music at 0.5 another 6 dB lower; the effects-only run
# holds one burst per press at the Wings file's peak less the headroom, and silence between.
set -euo pipefail
serial=0
if [[ "${1:-}" == "--serial" ]]; then serial=1; shift; fi
vigil="$1" assets="$2" sounds="$3" work="$4" seconds="${5:-5}"
for tool in sox sqlite3; do
  command -v "$tool" >/dev/null || { echo "audio_recording: '$tool' is missing (scripts/deps.sh --test installs it)" >&2; exit 1; }
done
rm -rf "$work"
mkdir -p "$work"

# The input script: the wings every 1.5 s from the second second on. The first two seconds are
# the music alone, with room to spare should the disk driver write slower than real time.
awk -v s="$seconds" 'BEGIN {
  print "wait 2"; t = 2
  while (t + 1.5 <= s) { print "key F"; print "wait 1.5"; t += 1.5 }
  print "wait " (s - t); print "quit" }' > "$work/presses.txt"
presses=$(grep -c '^key F' "$work/presses.txt")

store() {  # store FILE MUSIC SOUND: a preference store holding both volumes, both missions won
  sqlite3 "$1" "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID;
                PRAGMA application_id = 1447512396; PRAGMA user_version = 1;
                INSERT INTO prefs VALUES('MusicVolume', $2), ('SoundVolume', $3), ('CurQuest', 2);"
}

record() {  # record NAME MUSIC SOUND
  local dir="$work/$1"
  mkdir -p "$dir"
  store "$dir/prefs.sqlite" "$2" "$3"
  (cd "$dir" && SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$dir/out.raw" \
     "$vigil" --assets "$assets" --prefs "$dir/prefs.sqlite" --seed 1 --scene game \
     --script "$work/presses.txt" > "$dir/stdout.log" 2> "$dir/stderr.log") || {
    echo "audio_recording: the $1 run failed" >&2; cat "$dir/stderr.log" >&2; return 1; }
}

runs=("full 1.0 1.0" "half 0.5 0.0" "effects 0.0 1.0")
status=0
if ((serial)); then
  for r in "${runs[@]}"; do record $r || status=1; done
else
  pids=()
  for r in "${runs[@]}"; do record $r & pids+=($!); done
  for p in "${pids[@]}"; do wait "$p" || status=1; done
fi
((status == 0)) || exit 1

raw() { echo "-t raw -r 44100 -e signed -b 16 -c 2 $1"; }
# stat FILE-ARGS KEY [effects...]: one figure of sox's stats (the overall column, also for mono).
stat() {
  local args="$1" key="$2"
  shift 2
  # shellcheck disable=SC2086
  sox $args -n "$@" stats 2>&1 | awk -v k="$key" 'index($0, k) == 1 { print $4 }'
}
near() {  # near WHAT ACTUAL EXPECTED TOLERANCE
  if awk -v a="$2" -v e="$3" -v t="$4" 'BEGIN { d = a - e; exit !(d <= t && d >= -t) }'; then
    echo "ok   $1: $2 (expected $3 +- $4)"
  else
    echo "FAIL $1: $2 (expected $3 +- $4)"
    fails=$((fails + 1))
  fi
}
below() {  # below WHAT ACTUAL LIMIT
  if awk -v a="$2" -v l="$3" 'BEGIN { exit !(a < l) }'; then
    echo "ok   $1: $2 (below $3)"
  else
    echo "FAIL $1: $2 (not below $3)"
    fails=$((fails + 1))
  fi
}
fails=0

for run in full half effects; do
  [[ -s "$work/$run/out.raw" ]] || { echo "audio_recording: the $run run wrote no audio" >&2; exit 1; }
  below "$run: peak dBFS (unclipped)" "$(stat "$(raw "$work/$run/out.raw")" "Pk lev dB")" -0.5
done

# The music from its first sample, well before the first press.
window="trim 0.05 0.85"
lead="silence 1 1 0.01%"
ref=$(stat "$sounds/music/Game.wav" "RMS lev dB" $window)
full=$(stat "$(raw "$work/full/out.raw")" "RMS lev dB" $lead $window)
half=$(stat "$(raw "$work/half/out.raw")" "RMS lev dB" $lead $window)
near "music at 1: RMS dB against the generated file" "$(awk -v a="$full" -v r="$ref" 'BEGIN { print a - r }')" -6.02 0.3
near "music at 0.5: RMS dB below music at 1" "$(awk -v a="$half" -v f="$full" 'BEGIN { print f - a }')" 6.02 0.3
# The effects switched off: nothing but the music over the whole run (the presses are silent).
near "music at 0.5 with silent effects: peak dB against the generated file" \
  "$(awk -v a="$(stat "$(raw "$work/half/out.raw")" "Pk lev dB" $lead trim 0 "$((seconds - 2))")" \
       -v r="$(stat "$sounds/music/Game.wav" "Pk lev dB" trim 0 "$((seconds - 2))")" 'BEGIN { print a - r }')" -12.04 0.3

# The effects alone: one burst per press, each at the file's peak less the headroom.
wings=$(stat "$sounds/sounds/Wings.wav" "Pk lev dB")
near "wings: peak dB against the generated file" \
  "$(awk -v a="$(stat "$(raw "$work/effects/out.raw")" "Pk lev dB")" -v r="$wings" 'BEGIN { print a - r }')" -6.02 0.3
rm -f "$work"/effects/burst*.raw
sox $(raw "$work/effects/out.raw") $(raw "$work/effects/burst.raw") silence 1 0.01 -50d 1 0.3 -50d : newfile : restart
bursts=0
for f in "$work"/effects/burst*.raw; do
  [[ -s "$f" ]] || continue
  level=$(stat "$(raw "$f")" "Pk lev dB")
  awk -v l="$level" 'BEGIN { exit !(l > -40) }' && bursts=$((bursts + 1))
done
near "effects-only run: bursts heard, one per press" "$bursts" "$presses" 0

if ((fails > 0)); then
  echo "audio_recording: $fails check(s) failed; recordings in $work" >&2
  exit 1
fi

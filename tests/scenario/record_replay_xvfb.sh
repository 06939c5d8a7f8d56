#!/usr/bin/env bash
# record_replay_xvfb.sh VIGIL ASSETS WORKDIR
# A real windowed run, recorded, replays headless to the same state hash to its end. The program
# runs in an X window on a private Xvfb display (as ./play starts it, nothing headless) and
# records to a file; xdotool plays a person: clicks "Tap to begin" and the armor offer's "WATCH
# AD" (the advertising SDK's thread then runs the video's countdown in real time), then in the
# city walks with W and D, drags the view with the mouse, resizes the window, toggles fullscreen
# (which no window manager carries out here), opens and leaves the pause panel with Escape. The run's input script only watches (waits for each screen, writes a marker for this
# script, quits a few seconds into the city). Then `--replay FILE --headless` must match every
# hash of the record. Exit 77 (skipped) without Xvfb or xdotool.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
vigil="$(realpath "$1")" assets="$(realpath "$2")" work="$(realpath -m "$3")"

name=record_replay
# shellcheck source=tests/scenario/xdotool_lib.sh
source "$here/xdotool_lib.sh"
need_x_tools
rm -rf "$work"
mkdir -p "$work"
cd "$work"
start_xvfb

cat > watch.txt <<'EOF2'
# Only waits and looks; every key and click comes from xdotool.
repeat 600
wait 0.1
until menu.progress >= 1
wait 0.3
dump at_menu.json
repeat 300
wait 0.1
until ads.lastOffer.result == "open"
wait 0.3
dump at_offer.json
repeat 600
wait 0.1
until scene == game
wait 0.5
expect ads.lastOffer.result == "watched"
dump in_game.json
# xdotool plays for about three seconds from here.
wait 6
quit
EOF2

"$vigil" --assets "$assets" --prefs "$work/prefs.sqlite" --record "$work/run.rec" --script watch.txt \
  2> stderr.log &
pid=$!

find_window

wait_for at_menu.json 60
click_at 0 $((-540 + 108 + 75))
wait_for at_offer.json 20
# "WATCH AD": 600x140, its centre 202 below the box's.
click_at 0 -202
wait_for in_game.json 60
# A person in the city: walks, turns, drags the view, makes the window smaller.
xdotool keydown --window "$window" w
sleep 1.2
xdotool keydown --window "$window" d
sleep 0.4
xdotool keyup --window "$window" d
xdotool keyup --window "$window" w
xdotool mousemove --window "$window" 900 300 mousedown 1
for step in 1 2 3 4 5 6; do
  xdotool mousemove --window "$window" $((900 + step * 25)) $((300 + step * 4))
  sleep 0.05
done
xdotool mouseup 1
xdotool windowsize "$window" 1000 600
sleep 0.5
xdotool key --window "$window" F11
sleep 0.3
xdotool key --window "$window" F11
xdotool key --window "$window" Escape
sleep 0.5
xdotool key --window "$window" Escape
sleep 0.3
xdotool key --window "$window" space

status=0
wait "$pid" || status=$?
pid=""
[[ $status -eq 0 ]] || fail "the recorded run failed ($status)"

for line in '^k 26 1 ' '^k 7 0 ' '^md 1 ' '^mm ' '^s 1000 600 '; do
  grep -q "$line" run.rec || fail "the record holds no '$line' line"
done
"$vigil" --assets "$assets" --headless --replay run.rec > replay.log 2>&1 || {
  tail -n 30 replay.log >&2
  fail "the headless replay did not match"
}
grep "replay matched" replay.log

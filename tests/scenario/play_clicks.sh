#!/usr/bin/env bash
# play_clicks.sh VIGIL ASSETS WORKDIR      (VIGIL may be ./play itself: tests/scenario/play_clicks.sh
#                                          ./play assets build/clicks builds and plays the Release game)
# From launch to the city by clicks alone, in a real X window: the program started the way
# ./play starts it (the built program with --assets, nothing headless), on a private Xvfb
# display so that a developer's own desktop is never clicked. xdotool clicks "Tap to begin"
# and the armor offer's close button where a player would; the program's input script only
# watches: it waits for each screen, writes a marker dump for this script, and at the end
# checks that the game scene runs without armor. Exit 77 (skipped) without Xvfb or xdotool.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
vigil="$(realpath "$1")" assets="$(realpath "$2")" work="$(realpath -m "$3")"

for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null || {
    echo "skipped: $tool is not installed (scripts/deps.sh --test installs it)"; exit 77; }
done

rm -rf "$work"
mkdir -p "$work"
cd "$work"
# The server picks a free display itself, so tests running side by side never share one.
Xvfb -displayfd 3 -screen 0 1280x720x24 -nolisten tcp 3> display 2> xvfb.log &
xvfb=$!
pid=""
cleanup() {
  [[ -n "$pid" ]] && kill "$pid" 2>/dev/null
  kill "$xvfb" 2>/dev/null
  wait 2>/dev/null
  return 0
}
trap cleanup EXIT
for ((i = 0; i < 100; ++i)); do
  [[ -s display ]] && break
  kill -0 "$xvfb" 2>/dev/null || { echo "play_clicks: Xvfb did not start" >&2; cat xvfb.log >&2; exit 1; }
  sleep 0.1
done
[[ -s display ]] || { echo "play_clicks: Xvfb gave no display" >&2; exit 1; }
export DISPLAY=":$(head -n 1 display)"

cat > watch.txt <<'EOF'
# Only waits and looks; every click comes from xdotool.
# The menu shows at once; the launch bar runs out with the advertising wait (online, after
# the start video), and then nothing covers "Tap to begin".
wait 0.2
expect menu.panel == "menu"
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
wait 1
expect ads.lastOffer.result == "declined"
expect stats.CurrentArmor == 0
screenshot in_game.png
dump in_game.json
quit
EOF

"$vigil" --assets "$assets" --prefs "$work/prefs.sqlite" --script watch.txt 2> stderr.log &
pid=$!

name=play_clicks
# shellcheck source=tests/scenario/xdotool_lib.sh
source "$here/xdotool_lib.sh"
find_window

wait_for at_menu.json 60
# "Tap to begin": 1040x150, its bottom edge 10% of the height up from the bottom.
click_at 0 $((-540 + 108 + 75))
wait_for at_offer.json 20
# The offer's close button: 110x110 inside the top right corner of the 1100x660 box, 24 in.
click_at $((550 - 24 - 55)) $((330 - 24 - 55))
wait_for in_game.json 60

status=0
wait "$pid" || status=$?
pid=""
if [[ $status -ne 0 ]]; then
  tail -n 30 stderr.log >&2
  exit $status
fi
echo "play_clicks: reached the game scene by clicks"

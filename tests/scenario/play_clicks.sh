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

name=play_clicks
# shellcheck source=tests/scenario/xdotool_lib.sh
source "$here/xdotool_lib.sh"
need_x_tools
rm -rf "$work"
mkdir -p "$work"
cd "$work"
start_xvfb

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

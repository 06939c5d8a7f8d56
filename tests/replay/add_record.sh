#!/usr/bin/env bash
# add_record.sh VIGIL RECORD NAME
# Keeps RECORD (a windowed run's record, e.g. one of the run-*.rec files beside prefs.sqlite) as
# the regression test replay_NAME: checks that it replays to its end on this build, copies it to
# tests/replay/NAME.rec and writes a starter check script NAME.txt holding the scene it ended in.
# Edit NAME.txt to expect what the recording shows (a hero alive, a mission won), then re-run
# cmake: ctest runs it from then on.
set -euo pipefail
vigil="$(realpath "$1")" record="$(realpath "$2")" name="$3"
here="$(cd "$(dirname "$0")" && pwd)"
[[ "$name" =~ ^[a-z0-9_]+$ ]] || { echo "add_record: NAME is lower case letters, digits and _" >&2; exit 2; }
[[ -e "$here/$name.rec" ]] && { echo "add_record: $here/$name.rec exists" >&2; exit 2; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
printf 'wait end\ndump %s/end.json\n' "$work" > "$work/dump.txt"
"$vigil" --assets "$here/../../assets" --headless --replay "$record" --script "$work/dump.txt"
scene=$(sed -n 's/.*"scene": *"\([a-z]*\)".*/\1/p' "$work/end.json" | head -n 1)
cp "$record" "$here/$name.rec"
cat > "$here/$name.txt" <<EOT
# Checks for $name.rec, run by replay_$name. Lines before "wait end" run at their
# times during the replay; the lines after it on the state the recording ended in.
wait end
expect scene == $scene
EOT
echo "add_record: wrote $here/$name.rec and $here/$name.txt"

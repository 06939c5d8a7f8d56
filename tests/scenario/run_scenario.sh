#!/usr/bin/env bash
# run_scenario.sh VIGIL ASSETS SCRIPT WORKDIR PREFS_MODE [flags...]
# Plays SCRIPT headless with a fresh preference store in WORKDIR (the script's dumps and
# screenshots land there too); PREFS_MODE "garbage" starts from a corrupt store file, and
# "KEY=N KEY=N ..." from a store holding those whole numbers (sqlite3 writes it). A
# "# then: FILE" line in SCRIPT plays FILE (beside SCRIPT, with its own "# args:") as the next
# run of the app, on the same store.
set -euo pipefail
vigil="$1" assets="$2" script="$3" work="$4" mode="$5"
shift 5
rm -rf "$work"
mkdir -p "$work"
prefs="$work/prefs.sqlite"
if [[ "$mode" == "garbage" ]]; then
  head -c 4096 /dev/urandom > "$prefs"
elif [[ -n "$mode" ]]; then
  rows=""
  for pair in $mode; do
    [[ "$pair" =~ ^([A-Za-z]+)=(-?[0-9]+)$ ]] || { echo "bad prefs entry '$pair' (KEY=N)" >&2; exit 2; }
    rows+="${rows:+, }('${BASH_REMATCH[1]}', ${BASH_REMATCH[2]})"
  done
  sqlite3 "$prefs" "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID;
                    PRAGMA application_id = 1447512396; PRAGMA user_version = 1;
                    INSERT INTO prefs VALUES $rows;"
fi
cd "$work"
status=0
"$vigil" --headless --assets "$assets" --prefs "$prefs" --seed 1 --script "$script" "$@" 2> "$work/stderr.log" || status=$?
if [[ $status -ne 0 ]]; then
  cat "$work/stderr.log" >&2
  exit $status
fi
if [[ "$mode" == "garbage" ]]; then
  # The garbage file was set aside, play went on from defaults, and the log said why.
  [[ -f "$prefs.corrupt-1" ]] || { echo "garbage store was not set aside" >&2; exit 1; }
  grep -q "not a valid preference store" "$work/stderr.log" || { echo "no log line about the corrupt store" >&2; cat "$work/stderr.log" >&2; exit 1; }
fi
next_name=$(sed -n 's/^# then: *//p' "$script" | head -n 1)
if [[ -n "$next_name" ]]; then
  next="$(dirname "$script")/$next_name"
  read -r -a next_args <<< "$(sed -n 's/^# args: *//p' "$next" | head -n 1)"
  status=0
  "$vigil" --headless --assets "$assets" --prefs "$prefs" --seed 1 --script "$next" "${next_args[@]}" 2> "$work/stderr_next.log" || status=$?
  if [[ $status -ne 0 ]]; then
    cat "$work/stderr_next.log" >&2
    exit $status
  fi
fi

#!/usr/bin/env bash
# determinism.sh VIGIL ASSETS SCRIPT WORKDIR
# Plays SCRIPT on the game scene in two processes with the same seed, each from a fresh
# preference store, and a third with another seed; every dump the script writes must carry the
# same state hashes in the first two runs, and the last one must differ in the third (the hash
# sees what the seed changes). On a mismatch it names the first dump and the categories that differ.
set -euo pipefail
vigil="$1" assets="$2" script="$3" work="$4"
rm -rf "$work"
mkdir -p "$work"/a "$work"/b "$work"/c

play() {  # play DIR SEED
  (cd "$1" && "$vigil" --headless --assets "$assets" --prefs "$1/prefs.sqlite" --seed "$2" \
     --scene game --script "$script" 2> "$1/stderr.log") || { echo "run in $1 failed:" >&2; cat "$1/stderr.log" >&2; return 1; }
}
play "$work/a" 7 & pa=$!
play "$work/b" 7 & pb=$!
play "$work/c" 8 & pc=$!
status=0
wait $pa || status=1
wait $pb || status=1
wait $pc || status=1
[[ $status -eq 0 ]] || exit 1

# The "hashes" object of a dump, one "category": "digest" line each.
hashes() { sed -n '/^  "hashes": {/,/^  }/p' "$1" | grep -E '^    "[a-z]+": "[0-9a-f]{16}"' | sed -E 's/^ +//; s/,$//'; }

dumps=$(grep -E '^dump ' "$script" | awk '{print $2}')
[[ -n "$dumps" ]] || { echo "the script writes no dump" >&2; exit 1; }
last=""
for d in $dumps; do
  for run in a b c; do
    [[ -f "$work/$run/$d" ]] || { echo "run $run wrote no $d" >&2; exit 1; }
  done
  ha=$(hashes "$work/a/$d")
  hb=$(hashes "$work/b/$d")
  [[ $(wc -l <<< "$ha") -eq 5 ]] || { echo "$d: expected 5 category hashes, got:" >&2; echo "$ha" >&2; exit 1; }
  if [[ "$ha" != "$hb" ]]; then
    differ=$(diff <(echo "$ha") <(echo "$hb") | grep '^<' | sed -E 's/^< "([a-z]+)".*/\1/' | tr '\n' ' ')
    echo "same seed, same script, different state at $d: $differ" >&2
    diff <(echo "$ha") <(echo "$hb") >&2 || true
    exit 1
  fi
  last="$d"
done
if [[ "$(hashes "$work/a/$last")" == "$(hashes "$work/c/$last")" ]]; then
  echo "another seed gave the same state at $last: the hash does not see the seeded simulation" >&2
  exit 1
fi
echo "same state at: $dumps"

# Shared by the scripts that play the game in a real window under Xvfb, driven by xdotool.
# The caller sets `name` (its own name, for messages) and, once the game runs, `pid` (its process); it runs
# in the folder where the game writes stderr.log and the files it is waited for by.

# Exit 77 (skipped) without Xvfb or xdotool.
need_x_tools() {
  local tool
  for tool in Xvfb xdotool; do
    command -v "$tool" >/dev/null || {
      echo "skipped: $tool is not installed (scripts/deps.sh --test installs it)"; exit 77; }
  done
}

# Starts a private X server in the working folder and exports its DISPLAY; on exit it and the
# game (`pid`, once set) are stopped. The server picks a free display itself, so tests running
# side by side never share one.
start_xvfb() {
  local i
  Xvfb -displayfd 3 -screen 0 1280x720x24 -nolisten tcp 3> display 2> xvfb.log &
  xvfb=$!
  pid=""
  trap stop_xvfb EXIT
  for ((i = 0; i < 100; ++i)); do
    [[ -s display ]] && break
    kill -0 "$xvfb" 2>/dev/null || { echo "$name: Xvfb did not start" >&2; cat xvfb.log >&2; exit 1; }
    sleep 0.1
  done
  [[ -s display ]] || { echo "$name: Xvfb gave no display" >&2; exit 1; }
  export DISPLAY=":$(head -n 1 display)"
}

stop_xvfb() {
  [[ -n "$pid" ]] && kill "$pid" 2>/dev/null
  kill "$xvfb" 2>/dev/null
  wait 2>/dev/null
  return 0
}

fail() {
  echo "$name: $1" >&2
  tail -n 30 stderr.log >&2
  exit 1
}

# Waits for the program to write FILE, failing if it exits first or after SECONDS.
wait_for() {
  local file="$1" seconds="$2" i
  for ((i = 0; i < seconds * 10; ++i)); do
    [[ -f "$file" ]] && return 0
    kill -0 "$pid" 2>/dev/null || { wait "$pid" || true; fail "the game ended before $file"; }
    sleep 0.1
  done
  fail "no $file after ${seconds} s"
}

# Clicks at canvas units of the menu's 1920x1080 reference layout, measured from the window's
# centre (x right, y up): the canvas scale follows the window height.
click_at() {
  local geo w h x y
  geo=$(xdotool getwindowgeometry --shell "$window")
  w=$(sed -n 's/^WIDTH=//p' <<<"$geo")
  h=$(sed -n 's/^HEIGHT=//p' <<<"$geo")
  x=$(awk -v w="$w" -v h="$h" -v u="$1" 'BEGIN { printf "%d", w / 2 + u * h / 1080 }')
  y=$(awk -v h="$h" -v u="$2" 'BEGIN { printf "%d", h / 2 - u * h / 1080 }')
  xdotool mousemove --window "$window" "$x" "$y"
  sleep 0.1
  xdotool click 1
}

# Sets `window` to the game's window, once it has opened.
find_window() {
  local i
  window=""
  # A minute and a half: on a loaded machine the first scene's load alone has taken half a
  # minute before the window was named.
  for ((i = 0; i < 900; ++i)); do
    window=$(xdotool search --name '^Vigil$' 2>/dev/null | head -n 1 || true)
    [[ -n "$window" ]] && return 0
    kill -0 "$pid" 2>/dev/null || fail "the game ended before its window opened"
    sleep 0.1
  done
  fail "no window named Vigil"
}

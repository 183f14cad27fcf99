# Sourced by the tests that run the real program in a real window: an X server of its
# own for the rest of the script, DISPLAY and SDL set to use it, `fail`, and the steps
# that drive the game's window by hand. On exit the game (its process id in $pid, when
# set) and the server are ended. The screen is 1024 x 768 unless XVFB_SCREEN, set before
# this is sourced, names another (WIDTHxHEIGHT).

# Xvfb picks a free display itself and names it once it accepts clients. -noreset: by
# default the server resets whenever its last client leaves (each xwininfo or xdotool
# call) and refuses connections meanwhile, which the game could hit at start-up.
display_file=$(mktemp)
Xvfb -displayfd 3 -noreset -screen 0 "${XVFB_SCREEN:-1024x768}x24" -nolisten tcp 3>"$display_file" 2>/dev/null &
server=$!
pid=""
finish() {
  [ -z "$pid" ] || kill -KILL "$pid" 2>/dev/null || true
  kill "$server" 2>/dev/null || true
  wait "$server" 2>/dev/null || true
  rm -f "$display_file"
}
trap finish EXIT
for _ in $(seq 100); do
  [ -s "$display_file" ] && break
  sleep 0.1
done
[ -s "$display_file" ] || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(cat "$display_file")"
export SDL_VIDEODRIVER=x11  # a real window or a failure, never a fallback driver

fail() {
  echo "$1" >&2
  exit 1
}

# Waits for the window of the game started as $pid, and names it in $window.
open_window() {
  window=""
  for _ in $(seq 100); do
    window=$(xdotool search --name "Kestrune 3.55" 2>/dev/null | head -1) && [ -n "$window" ] && break
    kill -0 "$pid" 2>/dev/null || fail "the game ended before its window opened"
    sleep 0.1
  done
  [ -n "$window" ] || fail "no window captioned \"Kestrune 3.55\""
  sleep 0.5
}
key() {
  xdotool key "$@"
  sleep 0.3
}
# A click held for a tenth of a second, as a hand clicks: x y [button, 1 by default].
click() {
  xdotool mousemove --window "$window" "$1" "$2"
  sleep 0.1
  xdotool mousedown "${3:-1}"
  sleep 0.1
  xdotool mouseup "${3:-1}"
  sleep 0.2
}
# F12 in the focused window, then the screenshot it saved named in $shot: the game
# numbers its screenshots KRScr1.bmp, KRScr2.bmp, ... in the working folder.
shots=0
shot() {
  key F12
  shots=$((shots + 1))
  shot=KRScr$shots.bmp
  [ -e "$shot" ] || fail "F12 saved no $shot"
}
# Non-zero bytes in the world view (x 161..799) of screen row y of a screenshot (a
# 24-bit BMP, bottom row first).
lit_bytes() {
  od -An -tu1 -v -j $((54 + (599 - $2) * 2400 + 161 * 3)) -N $((639 * 3)) "$1" | tr -s ' ' '\n' | grep -c '[1-9]' || true
}
# Escape then Space end the game, with status 0: the focused window's, or the one named.
quit_game() {
  local target=()
  [ -z "${1:-}" ] || target=(--window "$1")
  key "${target[@]}" Escape
  key "${target[@]}" space
  for _ in $(seq 50); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$pid" 2>/dev/null && fail "Escape and Space did not end the game"
  status=0
  wait "$pid" || status=$?
  pid=""
  [ "$status" = 0 ] || fail "the game ended with status $status"
}

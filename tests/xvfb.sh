# Sourced by the tests that run the real program in a real window: an X server of its
# own for the rest of the script, DISPLAY and SDL set to use it, and `fail`. On exit the
# game (its process id in $pid, when set) and the server are ended.

# Xvfb picks a free display itself and names it once it accepts clients. -noreset: by
# default the server resets whenever its last client leaves (each xwininfo or xdotool
# call) and refuses connections meanwhile, which the game could hit at start-up.
display_file=$(mktemp)
Xvfb -displayfd 3 -noreset -screen 0 1024x768x24 -nolisten tcp 3>"$display_file" 2>/dev/null &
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

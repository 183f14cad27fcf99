#!/usr/bin/env bash
# The game's own CPU time in a 12-seat match (the local player and eleven computers,
# the lobby's first setup) in a real window at scale 1 and at scale 2, one after the
# other on the same X server of its own (2560 x 1440), and the ratio of the two; the
# goal is at most 1.5. With --scrolling the pointer goes from one side of the view to
# the other every second, so that the view scrolls all the time and every row of the
# picture changes in every frame. A measure for this machine, never a test.
# usage: bench/scale_cpu.sh BUILD_DIR [SECONDS] [--scrolling]
set -euo pipefail
build=$(realpath "$1")
seconds=${2:-10}
scrolling=${3:-}
tests=$(dirname "$(realpath "$0")")/../tests
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/bin/kestrune-assets" "$work" >/dev/null
cd "$work"
export XVFB_SCREEN=2560x1440
source "$tests/xvfb.sh"
export SDL_AUDIODRIVER=dummy

# The time the process has run on a processor, in nanoseconds.
cpu_ns() { awk '{print $1}' "/proc/$1/schedstat"; }

measure() {
  rm -f cfg
  "$build/bin/kestrune" --scale "$1" &
  pid=$!
  open_window
  click $((120 * $1 + $1 / 2)) $((570 * $1 + $1 / 2))  # Start
  sleep 2  # past the first frames of the match
  local before after
  before=$(cpu_ns "$pid")
  if [ "$scrolling" = --scrolling ]; then
    for second in $(seq "$seconds"); do
      xdotool mousemove --window "$window" $(((second % 2 ? 799 : 0) * $1)) $((300 * $1))
      sleep 1
    done
  else
    sleep "$seconds"
  fi
  after=$(cpu_ns "$pid")
  quit_game
  echo $((after - before))
}

one=$(measure 1)
two=$(measure 2)
awk -v one="$one" -v two="$two" -v s="$seconds" 'BEGIN {
  printf "scale 1: %.2f%% of a core\nscale 2: %.2f%% of a core\nratio:   %.2fx (goal 1.5x: %s)\n",
         one / s / 1e7, two / s / 1e7, two / one, two <= 1.5 * one ? "met" : "MISSED" }'

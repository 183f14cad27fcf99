#!/usr/bin/env bash
# The floors of the house, read from the includes: the simulation (with the computer
# opponent) includes no SDL header, platform/ (files, settings, sound) includes nothing
# above the simulation, the network code and the replays, render/ (screen, text,
# bitmaps) lies below ui/ and ui/ below frame/ (the frame's composition), options/ (the
# command-line runner every program links) includes nothing of the game, and only app/
# and the programs beside it include app/.
# usage: layers_test.sh SRC_DIR
set -euo pipefail
cd "$1"
status=0
report() {
  if [ -n "$2" ]; then
    echo "$1:" >&2
    echo "$2" >&2
    status=1
  fi
}
report "the simulation includes SDL" "$(grep -rn '#include <SDL' core || true)"
report "platform/ includes a floor above it" "$(grep -rn '#include "' platform | grep -v '#include "\(core\|net\|replay\|platform\)/' || true)"
report "a floor below app/ includes app/" "$(grep -rn '#include "app/' core net replay platform render ui frame headless options || true)"
report "options/ includes the game" "$(grep -rn '#include "' options | grep -v '#include "options/' || true)"
report "render/ (screen, text, bitmaps) includes the input or the frame above it" "$(grep -rn '#include "\(ui\|frame\)/' render || true)"
report "ui/ includes the frame's composition above it" "$(grep -rn '#include "frame/' ui || true)"
exit $status

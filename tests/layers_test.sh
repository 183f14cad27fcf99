#!/usr/bin/env bash
# The floors of the house, read from the includes. Every folder under src/ is one floor
# and includes only itself and the floors below it, each named in the table: the
# simulation (with the computer opponent) at the bottom and without SDL; the replays
# and the network code on it; platform/ (files, settings, sound) and the headless
# stand-ins above them; render/ (screen, text, bitmaps); ui/ (input, the panels' state,
# chat, lobby), which draws nothing; frame/ (the frame's composition); and at the top
# app/ (the game) and server/ (the dedicated server). Beside them all, options/ (the
# command-line runner every program links) includes nothing of the game. A folder
# missing from the table is a fault too.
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

# What each folder may include: folders, or single headers of a folder above.
declare -A may=(
  [core]="core"
  [replay]="core replay"
  [net]="core net"
  [platform]="core replay net platform"
  [headless]="core replay headless"
  [render]="core replay net platform render"
  [ui]="core replay net platform render ui"
  [frame]="core replay net platform render ui frame"
  [app]="core replay net platform render ui frame app options"
  [server]="core replay net server options"
  [options]="options"
)

# The project's includes of a folder that its row does not allow, as grep prints them.
climbing() {
  local folder=$1 line path
  { grep -rn '#include "' "$folder" || true; } | while IFS= read -r line; do
    path=${line#*#include \"}
    path=${path%%\"*}
    case " ${may[$folder]} " in
      *" ${path%%/*} "* | *" $path "*) ;;
      *) echo "$line" ;;
    esac
  done
}

for folder in */; do
  folder=${folder%/}
  if [ -z "${may[$folder]+set}" ]; then
    report "src/$folder/ has no floor in the layers test" "$folder"
    continue
  fi
  report "$folder/ includes what lies above it" "$(climbing "$folder")"
done
report "the simulation includes SDL" "$(grep -rn '#include <SDL' core || true)"
report "the replays include SDL" "$(grep -rn '#include <SDL' replay || true)"
report "ui/ draws" "$(grep -rn '#include <SDL_gfx' ui || true)"
report "the dedicated server opens a window or plays sound" \
  "$(grep -rn '#include <SDL_\(gfx\|mixer\)' server net || true)"
exit $status

#!/usr/bin/env bash
# The game's start-up failures as a player meets them, each ended with status 1 and said
# in one line on standard error: no display with no video driver chosen, a display that
# leaves SDL only a text-mode driver (libcaca, told to draw nowhere), a driver chosen
# that cannot work (SDL's own reason), and a folder without graphics or with a sound
# missing, where nothing is opened at all and log.txt holds the line under a heading.
# usage: startup_failures_test.sh GAME (in a folder with the generated assets)
set -euo pipefail
game=$(realpath "$1")
assets=$PWD
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "$1" >&2
  exit 1
}
export SDL_AUDIODRIVER=dummy
# Runs the game in folder $1 with the environment that follows; its status in $status,
# what it said in $said.
run() {
  local folder=$1
  shift
  status=0
  # A game that did start is ended after a while (status 124), so that the test fails.
  (cd "$folder" && exec env "$@" timeout 20 "$game" </dev/null >"$work/out" 2>"$work/err") || status=$?
  said=$(cat "$work/err")
  [ ! -s "$work/out" ] || fail "the game wrote on standard output: $(cat "$work/out")"
  [ "$(wc -l <"$work/err")" = 1 ] || fail "not one line on standard error: $said"
}

mkdir "$work/play"
ln -s "$assets/graphics" "$work/play/graphics"
ln -s "$assets/sounds" "$work/play/sounds"
run "$work/play" -u SDL_VIDEODRIVER -u DISPLAY
[ "$status" = 1 ] || fail "with no display the game ended with status $status"
[ "$said" = "kestrune: the video set-up failed: no display: DISPLAY is not set" ] || fail "no display: $said"

# A display that cannot be reached: SDL passes over X11 and the frame buffer to libcaca.
rm -f "$work/play/log.txt"
run "$work/play" -u SDL_VIDEODRIVER DISPLAY=:31999 SDL_FBDEV=/nonexistent CACA_DRIVER=null
[ "$status" = 1 ] || fail "with a text-mode driver the game ended with status $status"
[ "$said" = "kestrune: the video set-up failed: no display: SDL found only the text-mode video driver caca" ] ||
  fail "text mode: $said"
[ "$(tr -d '\r' <"$work/play/log.txt")" = "$said" ] || fail "log.txt does not hold the same line"

# A driver the player chose is his: the game tries it, and SDL says why it failed.
run "$work/play" -u DISPLAY SDL_VIDEODRIVER=x11
[ "$status" = 1 ] && [[ "$said" == "kestrune: the video set-up failed: "* && "$said" != *"no display"* ]] ||
  fail "the chosen driver: status $status, $said"

# Started from a folder without graphics, as build/bin/kestrune from the repository:
# the first file of the list, the folder by its whole path, and no window, even with
# a driver chosen that would say why it cannot open one.
mkdir "$work/bare"
run "$work/bare" -u DISPLAY SDL_VIDEODRIVER=x11
[ "$status" = 1 ] || fail "without graphics the game ended with status $status"
line="kestrune: graphics/panel.bmp cannot be read in $work/bare (No such file or directory): the game plays in a folder that holds graphics/ and sounds/"
[ "$said" = "$line" ] || fail "without graphics: $said"
[ "$(tr -d '\r' <"$work/bare/log.txt")" = "Start-up stopped: the graphics and sounds are not all there
$line" ] || fail "log.txt: $(cat "$work/bare/log.txt")"
[ ! -e "$work/bare/cfg" ] || fail "the game started up far enough to save its settings"

# Every bitmap there, a sound missing; and a folder in a file's place.
mkdir -p "$work/nosound/sounds"
ln -s "$assets/graphics" "$work/nosound/graphics"
cp "$assets"/sounds/*.wav "$work/nosound/sounds/"
rm "$work/nosound/sounds/t_laser.wav"
run "$work/nosound" -u DISPLAY SDL_VIDEODRIVER=x11
[ "$status" = 1 ] && [[ "$said" == "kestrune: sounds/t_laser.wav cannot be read in $work/nosound (No such file or directory):"* ]] ||
  fail "a missing sound: status $status, $said"
mkdir "$work/nosound/sounds/t_laser.wav"
rm "$work/nosound/log.txt"
run "$work/nosound" -u DISPLAY SDL_VIDEODRIVER=x11
[ "$status" = 1 ] && [[ "$said" == "kestrune: sounds/t_laser.wav cannot be read in $work/nosound (Is a directory):"* ]] ||
  fail "a folder for a sound: status $status, $said"
echo "no display, a text-mode driver and missing files each stop the start with one line"

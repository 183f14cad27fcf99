#!/usr/bin/env bash
# cmake --install into a temporary prefix, then the installed game as a player starts
# it: from any folder it plays in $XDG_DATA_HOME/kestrune (or ~/.local/share/kestrune),
# made on the first start, with every installed bitmap and sound found there; from a
# folder that holds graphics/ and sounds/ it plays in that folder. Also the command
# line's two failures before play: a bad option (status 2, nothing made) and no display
# (status 1, the reason on standard error and in log.txt, the settings saved).
# usage: install_test.sh CMAKE BUILD_DIR
set -euo pipefail
cmake=$1
build=$2
work=$(mktemp -d)
pid=""
finish() {
  [ -z "$pid" ] || kill -KILL "$pid" 2>/dev/null || true
  rm -rf "$work"
}
trap finish EXIT
fail() {
  echo "$1" >&2
  exit 1
}

prefix=$work/prefix
"$cmake" --install "$build" --prefix "$prefix" >/dev/null
for f in bin/kestrune bin/kestrune-server bin/kestrune-sim bin/kestrune-sim-shot; do
  [ -x "$prefix/$f" ] || fail "$f is not installed"
done
[ "$(ls "$prefix"/share/kestrune/graphics/*.bmp | wc -l)" = 49 ] || fail "not the 49 bitmaps in share/kestrune/graphics"
[ "$(ls "$prefix"/share/kestrune/sounds/*.wav | wc -l)" = 6 ] || fail "not the six sounds in share/kestrune/sounds"
grep -qx 'Exec=kestrune' "$prefix/share/applications/kestrune.desktop" || fail "no desktop entry"
grep -qx 'Icon=kestrune' "$prefix/share/applications/kestrune.desktop" || fail "the desktop entry names no icon"
[ "$(head -c 4 "$prefix/share/icons/hicolor/64x64/apps/kestrune.png" | tail -c 3)" = PNG ] || fail "no PNG icon"
"$prefix/bin/kestrune-server" --version | grep -qx 'Kestrune 3.55' || fail "the installed server does not run"
# the installed tool hands a shot over to the drawing program installed beside it
(cd "$work" && "$prefix/bin/kestrune-sim" --seats 2 --at 10 --shot "$work/installed.bmp" --quiet >/dev/null 2>&1) ||
  fail "the installed kestrune-sim took no shot"
[ "$(head -c 2 "$work/installed.bmp")" = BM ] || fail "the installed kestrune-sim's shot is no BMP file"

export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
game=$prefix/bin/kestrune
# Starts the installed game in the folder $1 with the environment that follows, lets it
# play a second, and ends it with SIGTERM, which SDL turns into a quit.
play() {
  local folder=$1
  shift
  (cd "$folder" && exec env "$@" "$game") &
  pid=$!
  sleep 1.5
  kill -0 "$pid" 2>/dev/null || fail "the installed game ended by itself"
  kill -TERM "$pid"
  local status=0
  wait "$pid" || status=$?
  pid=""
  [ "$status" = 0 ] || fail "the installed game ended with status $status"
}

mkdir -p "$work/anywhere" "$work/home"
play "$work/anywhere" XDG_DATA_HOME="$work/data" HOME="$work/home"
own=$work/data/kestrune
[ -f "$own/cfg" ] || fail "the settings were not saved in \$XDG_DATA_HOME/kestrune"
[ -f "$own/graphics/back.bmp" ] && [ -f "$own/sounds/alarm.wav" ] || fail "the installed assets are not reachable from $own"
[ ! -e "$own/log.txt" ] || fail "missing bitmaps: $(cat "$own/log.txt")"
[ -z "$(ls -A "$work/anywhere")" ] || fail "the game wrote into the folder it was started in"

play "$work/anywhere" -u XDG_DATA_HOME HOME="$work/home"
[ -f "$work/home/.local/share/kestrune/cfg" ] || fail "without XDG_DATA_HOME the game does not play in ~/.local/share/kestrune"

# A folder with graphics/ and sounds/ of its own is played in, as the build's run folder.
mkdir "$work/run"
ln -s "$prefix/share/kestrune/graphics" "$work/run/graphics"
ln -s "$prefix/share/kestrune/sounds" "$work/run/sounds"
play "$work/run" XDG_DATA_HOME="$work/other" HOME="$work/home"
[ -f "$work/run/cfg" ] || fail "the game did not play in the folder with the assets"
[ ! -e "$work/other" ] || fail "the game made a play folder it did not need"

# A bad option: the usage and the fault, status 2, and nothing made.
status=0
(cd "$work/anywhere" && env XDG_DATA_HOME="$work/fresh" "$game" --mode duel) 2>"$work/err" || status=$?
[ "$status" = 2 ] || fail "a bad option ended with status $status"
[ "$(tail -1 "$work/err")" = "kestrune: --mode duel: the mode is melee or coop" ] || fail "the fault was not named: $(cat "$work/err")"
[ ! -e "$work/fresh" ] || fail "a bad option still made the play folder"

# No display: SDL's reason on standard error and in log.txt, the settings saved, status 1.
status=0
(cd "$work/run" && rm -f cfg && env -u DISPLAY SDL_VIDEODRIVER=x11 "$game") 2>"$work/err" || status=$?
[ "$status" = 1 ] || fail "a failed video set-up ended with status $status"
said=$(cat "$work/err")
[[ "$said" == "kestrune: the video set-up failed: "?* ]] || fail "the failure was not reported: $said"
[ "$(tr -d '\r' <"$work/run/log.txt")" = "$said" ] || fail "log.txt does not hold the same line"
[ -f "$work/run/cfg" ] || fail "the settings were not saved"
echo "installed into a prefix; the game played in its own folder and in a folder with assets"

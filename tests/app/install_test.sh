#!/usr/bin/env bash
# cmake --install into a temporary prefix, then the installed game as a player starts
# it: from any folder it plays in $XDG_DATA_HOME/kestrune (or ~/.local/share/kestrune),
# made on the first start, with every installed bitmap and sound found there; from a
# folder that holds graphics/ and sounds/ it plays in that folder. Also the command
# line's two failures before play: a bad option (status 2, nothing made) and no display
# (status 1, the reason on standard error and in log.txt, the settings saved). The
# server's systemd unit names the installed server, and systemd-analyze, where it is
# present, finds nothing wrong with it. Then the Debian package that cpack makes: its
# dependencies, its files unpacked into a temporary root with dpkg -x, its server
# serving and found, its unit, and its game started as the installed one.
# usage: install_test.sh CMAKE CPACK BUILD_DIR
set -euo pipefail
cmake=$1
cpack=$2
build=$3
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

# The unit file $1 as systemd would take it for the instance of port 10666, its program
# at $2; nothing to do where systemd-analyze is not present.
verify_unit() {
  grep -qx "ExecStart=$2 --port %i" "$1" || fail "the unit does not start $2: $(grep ExecStart "$1")"
  command -v systemd-analyze >/dev/null || return 0
  mkdir -p "$work/units"
  sed "s|^ExecStart=$2 |ExecStart=$3 |" "$1" >"$work/units/kestrune-server@10666.service"
  systemd-analyze verify --man=no "$work/units/kestrune-server@10666.service" 2>"$work/verify" ||
    fail "systemd-analyze finds the unit wrong: $(cat "$work/verify")"
  [ ! -s "$work/verify" ] || fail "systemd-analyze warns of the unit: $(cat "$work/verify")"
}
unit=lib/systemd/system/kestrune-server@.service
verify_unit "$prefix/$unit" "$prefix/bin/kestrune-server" "$prefix/bin/kestrune-server"
grep -qx 'DynamicUser=yes' "$prefix/$unit" || fail "the service does not run as a user of its own"
grep -qx 'WorkingDirectory=%S/kestrune-server-%i' "$prefix/$unit" && grep -qx 'StateDirectory=kestrune-server-%i' "$prefix/$unit" ||
  fail "the service does not record its replays in its state folder"

export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
game=$prefix/bin/kestrune
# Starts the game ($game) in the folder $1 with the environment that follows, lets it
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

# The Debian package, unpacked where nothing else is.
"$cpack" --config "$build/CPackConfig.cmake" -G DEB -B "$work/package" >"$work/cpack" 2>&1 || fail "cpack failed: $(cat "$work/cpack")"
deb=$(ls "$work"/package/kestrune_*.deb)
depends=$(dpkg-deb -f "$deb" Depends)
for p in libsdl1.2debian libsdl-gfx1.2-5 libsdl-mixer1.2 libsdl-net1.2; do
  [[ ", $depends" == *", $p"[\ ,]* || ", $depends" == *", $p" ]] || fail "the package does not depend on $p: $depends"
done
root=$work/root
dpkg -x "$deb" "$root"
for f in bin/kestrune bin/kestrune-server bin/kestrune-sim; do
  [ -x "$root/usr/$f" ] || fail "the package holds no /usr/$f"
done
verify_unit "$root/usr/$unit" /usr/bin/kestrune-server "$root/usr/bin/kestrune-server"

# Its server serves from its own folder, its game finds it, and SIGTERM ends it cleanly.
mkdir "$work/state"
for _ in $(seq 20); do
  port=$((20000 + RANDOM % 40000))
  (cd "$work/state" && exec "$root/usr/bin/kestrune-server" --port "$port" >"$work/served" 2>&1) &
  pid=$!
  for _ in $(seq 100); do
    grep -q serving "$work/served" 2>/dev/null && break 2
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.05
  done
  kill -KILL "$pid" 2>/dev/null || true
  pid=""
done
[ -n "$pid" ] || fail "the package's server did not start: $(cat "$work/served")"
"$root/usr/bin/kestrune" --find-at "127.0.0.1:$port" | grep -q "^127.0.0.1:$port " || fail "the package's server is not found"
kill -TERM "$pid"
status=0
wait "$pid" || status=$?
pid=""
[ "$status" = 0 ] || fail "the package's server ended with status $status after SIGTERM"

game=$root/usr/bin/kestrune
play "$work/anywhere" XDG_DATA_HOME="$work/packaged" HOME="$work/home"
[ -f "$work/packaged/kestrune/graphics/back.bmp" ] || fail "the package's game does not find its graphics"
[ ! -e "$work/packaged/kestrune/log.txt" ] || fail "the package's game misses bitmaps: $(cat "$work/packaged/kestrune/log.txt")"
echo "installed into a prefix; the game played in its own folder and in a folder with assets; the package served and played"

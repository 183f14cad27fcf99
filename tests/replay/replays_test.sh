#!/usr/bin/env bash
# The regression replays: every replay in the folder plays back to the final digest its
# line in "digests" expects (scripts/remake-replays remakes them when the simulation
# changes on purpose), and written anew from its own playback it is the same file byte
# for byte. Bad files are refused by kestrune-sim and by the game, with status 1 and a
# message that names the file and the reason, before anything is played.
# usage: replays_test.sh KESTRUNE_SIM GAME REPLAY_FOLDER
set -euo pipefail
sim=$(realpath "$1")
game=$(realpath "$2")
folder=$(realpath "$3")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
fail() {
  echo "$1" >&2
  exit 1
}

count=0
while read -r name expected; do
  got=$("$sim" --replay "$folder/$name" --quiet | tail -1) || fail "$name did not play back to its recorded end"
  [ "$got" = "digest $expected" ] || fail "$name played to $got, expected digest $expected"
  "$sim" --replay "$folder/$name" --record again.krr --quiet >/dev/null
  cmp -s "$folder/$name" again.krr || fail "$name written anew from its playback differs from itself"
  count=$((count + 1))
done <"$folder/digests"
[ "$count" -ge 4 ] || fail "only $count regression replays"

good=$folder/melee.krr
size=$(stat -c %s "$good")
head -c 30 "$good" >header.krr
head -c $((size - 3)) "$good" >record.krr
{ head -c 4 "$good"; printf '\003'; tail -c +6 "$good"; } >version.krr
printf 'not a replay' >foreign.krr
refused() {  # program file reason
  local status=0 out err
  out=$("$1" --replay "$2" 2>err.txt) || status=$?
  err=$(cat err.txt)
  [ "$status" = 1 ] || fail "$(basename "$1") --replay $2 ended with status $status"
  [ -z "$out" ] || fail "$(basename "$1") played some of $2 before refusing it"
  [[ $err == *"$2 $3"* ]] || fail "$(basename "$1") refused $2 with \"$err\", not \"$3\""
}
for program in "$sim" "$game"; do
  refused "$program" header.krr "is truncated (it ends inside its header)"
  refused "$program" record.krr "is truncated (it ends inside a record at byte"
  refused "$program" version.krr "is of replay format version 3; this game reads versions 1 to 2"
  refused "$program" foreign.krr "is not a Kestrune replay"
  refused "$program" missing.krr "cannot be opened"
done
[ ! -e replays ] || fail "a refused replay left a replays folder"
echo "$count regression replays played to their digests; bad files refused"

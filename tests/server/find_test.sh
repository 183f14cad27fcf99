#!/usr/bin/env bash
# The real programs: two kestrune-server processes on two ports of this machine, and
# `kestrune --find-at` from a third process, as a player would ask from a terminal.
# The loopback's broadcast address finds both, with their names, modes and seats, in
# lines and as JSON; a server's own address and port finds that one alone; a port where
# nothing serves finds none within two seconds and ends with status 1. Servers of
# tests running beside this one may answer the broadcast as well, so these two are
# told by their ports. Nothing leaves the loopback: plain --find would ask the LAN.
# usage: find_test.sh KESTRUNE_SERVER KESTRUNE
set -euo pipefail
server=$1
game=$2
work=$(mktemp -d)
pids=()
finish() {
  for pid in "${pids[@]}"; do kill -KILL "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap finish EXIT
fail() {
  echo "$1" >&2
  exit 1
}

# Starts a server on a port that is free, logging into $work/log.N; the port in $port.
serve() {
  local n=$1
  shift
  for _ in $(seq 20); do
    port=$((20000 + RANDOM % 40000))
    (cd "$work" && exec "$server" --port "$port" "$@" >"$work/log.$n" 2>&1) &
    local pid=$!
    for _ in $(seq 100); do
      grep -q "serving" "$work/log.$n" 2>/dev/null && { pids+=("$pid"); return; }
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.05
    done
    kill -KILL "$pid" 2>/dev/null || true
  done
  fail "no server could be started: $(cat "$work/log.$n")"
}

serve 1 --name Alpha --computers 3
first=$port
serve 2 --name Beta --mode coop
second=$port
[ "$first" != "$second" ] || fail "two servers on one port"

"$game" --find-at 127.255.255.255 >"$work/lines" || fail "the broadcast found nothing"
grep -Eq "^127\.0\.0\.1:$first +Alpha +melee +lobby +0 players +11 seats open +protocol 17$" "$work/lines" ||
  fail "the first server is not listed as it serves: $(cat "$work/lines")"
grep -Eq "^127\.0\.0\.1:$second +Beta +coop +lobby +0 players +11 seats open +protocol 17$" "$work/lines" ||
  fail "the second server is not listed as it serves: $(cat "$work/lines")"

"$game" --find-at 127.255.255.255 --json >"$work/json" || fail "the broadcast found nothing the second time"
grep -Fq "{\"address\": \"127.0.0.1:$second\", \"name\": \"Beta\", \"mode\": \"coop\", \"players\": 0, \"open\": 11, \"running\": false, \"protocol\": 17}" "$work/json" ||
  fail "the JSON does not hold the second server: $(cat "$work/json")"
[ "$(head -1 "$work/json")" = "[" ] && [ "$(tail -1 "$work/json")" = "]" ] || fail "not one JSON array: $(cat "$work/json")"

"$game" --find-at "127.0.0.1:$first" >"$work/one" || fail "the first server's own port found nothing"
[ "$(wc -l <"$work/one")" = 1 ] && grep -q "Alpha" "$work/one" || fail "its own port does not find the one server: $(cat "$work/one")"

kill -TERM "${pids[0]}"
wait "${pids[0]}" || fail "the first server did not stop cleanly"
status=0
"$game" --find-at "127.0.0.1:$first" --json >"$work/none" || status=$?
[ "$status" = 1 ] || fail "a port where nothing serves ended with status $status"
[ "$(cat "$work/none")" = "[]" ] || fail "nothing found is not an empty list: $(cat "$work/none")"
echo "two servers found on two ports; one alone at its own port; none where nothing serves"

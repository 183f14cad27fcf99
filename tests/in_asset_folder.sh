#!/usr/bin/env bash
# Runs a command in a temporary working folder that holds freshly generated assets
# (graphics/ and sounds/), and removes the folder afterwards.
# usage: in_asset_folder.sh ASSETS_PROGRAM COMMAND [ARGUMENTS...]
set -euo pipefail
assets=$(realpath "$1")
shift
command=$(realpath "$1")
shift
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$assets" "$work" >/dev/null
cd "$work"
"$command" "$@"

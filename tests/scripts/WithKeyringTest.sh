#!/usr/bin/env bash
# scripts/with-keyring.sh hands back the command's exit status and leaves no temporary home behind.
set -uo pipefail
script=$1
record=$(mktemp)
trap 'rm -f "$record"' EXIT
fail() { echo "with-keyring: $*"; exit 1; }

bash "$script" bash -c 'echo "$HOME" >"$1"; [[ -d "$HOME" ]] || exit 1; exit 7' check "$record"
status=$?
[[ $status -eq 7 ]] || fail "exit status $status, expected 7"
home=$(cat "$record")
[[ -n "$home" && "$home" != "$HOME" ]] || fail "the command ran without a home of its own ('$home')"
[[ ! -e "$home" ]] || fail "the temporary home $home is left behind"

bash "$script" true || fail "a command that succeeds fails"
echo "with-keyring: ok"

#!/usr/bin/env bash
# Runs a command inside a private D-Bus session with an unlocked gnome-keyring,
# so credential-storage tests never touch (or prompt on) the user's own keyring.
# Ends with the command's exit status; the temporary home is removed whatever happens.
set -euo pipefail
home="$(mktemp -d)"
trap 'rm -rf "$home"' EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
export HOME="$home"
unset DISPLAY
status=0
dbus-run-session -- bash -c 'echo "" | gnome-keyring-daemon --unlock --components=secrets >/dev/null; exec "$@"' keyring "$@" ||
  status=$?
exit "$status"

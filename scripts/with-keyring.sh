#!/usr/bin/env bash
# Runs a command inside a private D-Bus session with an unlocked gnome-keyring,
# so credential-storage tests never touch (or prompt on) the user's own keyring.
# Ends with the command's exit status; the temporary home is removed whatever happens.
set -euo pipefail
home="$(mktemp -d)"
# The keyring daemon leaves a moment after the session ends and may still be writing its files:
# retry the removal for up to 5 s, and never let it change the command's exit status.
remove_home() {
  for _ in $(seq 50); do
    rm -rf "$home" 2>/dev/null && return 0
    sleep 0.1
  done
  echo "with-keyring: could not remove $home" >&2
}
trap 'remove_home || true' EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
export HOME="$home"
unset DISPLAY
status=0
dbus-run-session -- bash -c 'echo "" | gnome-keyring-daemon --unlock --components=secrets >/dev/null; exec "$@"' keyring "$@" ||
  status=$?
exit "$status"

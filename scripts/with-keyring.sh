#!/usr/bin/env bash
# Runs a command inside a private D-Bus session with an unlocked gnome-keyring,
# so credential-storage tests never touch (or prompt on) the user's own keyring.
set -euo pipefail
export HOME="$(mktemp -d)"
unset DISPLAY
trap 'rm -rf "$HOME"' EXIT
exec dbus-run-session -- bash -c 'echo "" | gnome-keyring-daemon --unlock --components=secrets >/dev/null; exec "$@"' keyring "$@"

#!/usr/bin/env bash
# Three pictures of the recorded nine-seat hand, drawn off-screen (no display needed): at the
# deal, at a round of bets after the flop and at the showdown. Times are game seconds of the
# replay at its normal pace; the pictures go to <build>/screenshots/.
# Usage: scripts/screenshots.sh [BUILD_FOLDER]   (default: build)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build}"
poker="$build/app/poker"
events="$root/tests/table/fixtures/nine_seat_hand.events"
out="$build/screenshots"
if [[ ! -x "$poker" ]]; then
  echo "screenshots: build the poker target first: $poker" >&2
  exit 1
fi
mkdir -p "$out"
data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT
for shot in deal:5.6 bet:48.0 showdown:85.0; do
  name="${shot%%:*}"
  after="${shot#*:}"
  env -u DISPLAY -u WAYLAND_DISPLAY HOME="$data" SDL_AUDIODRIVER=dummy LP_NUM_THREADS=0 \
    "$poker" --replay "$events" --screenshot "$out/$name.png" --after "$after" --data "$data/poker"
done

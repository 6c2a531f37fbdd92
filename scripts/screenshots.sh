#!/usr/bin/env bash
# Pictures of recorded hands, drawn off-screen (no display needed): the nine-seat hand at the deal,
# at a round of bets after the flop and at the showdown; the same hand with its hand-history panel
# open after the showdown; and the table's message line while a sit-and-go waits for players.
# Times are game seconds of the replay at its normal pace; the pictures go to <build>/screenshots/.
# Usage: scripts/screenshots.sh [BUILD_FOLDER]   (default: build)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build}"
poker="$build/app/poker"
fixtures="$root/tests/table/fixtures"
out="$build/screenshots"
if [[ ! -x "$poker" ]]; then
  echo "screenshots: build the poker target first: $poker" >&2
  exit 1
fi
mkdir -p "$out"
data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT
# name:fixture:seconds[:more options]
for shot in deal:nine_seat_hand:17.0 bet:nine_seat_hand:56.0 showdown:nine_seat_hand:98.0 \
            history:nine_seat_hand:98.0:--hand-history message:sitngo_start:3.4; do
  IFS=: read -r name fixture after extra <<<"$shot"
  env -u DISPLAY -u WAYLAND_DISPLAY HOME="$data" SDL_AUDIODRIVER=dummy LP_NUM_THREADS=0 \
    "$poker" --replay "$fixtures/$fixture.events" ${extra:+"$extra"} --screenshot "$out/$name.png" \
    --after "$after" --data "$data/poker"
done

#!/usr/bin/env bash
# Pictures of the login screen (the splash, the login panel, the web login and registration
# panels) and of recorded hands, drawn off-screen (no display needed): the nine-seat hand at the deal,
# at a round of bets after the flop and at the showdown; the same hand with its hand-history panel
# open after the showdown; the table's message line while a sit-and-go waits for players; the
# lobby's bonus, profile, chip-shop and settings popups over a plain background, with sample data;
# then the login and lobby screens (see the end).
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
for popup in bonus profile shop settings; do
  env -u DISPLAY -u WAYLAND_DISPLAY HOME="$data" SDL_AUDIODRIVER=dummy LP_NUM_THREADS=0 \
    "$poker" --preview "$popup" --screenshot "$out/popup-$popup.png" --after 1.0 --data "$data/poker"
done

# name:seconds[:login panel]
for shot in splash:0.6 login:2.5 web-login:2.5:web registration:2.5:register password-reset:2.5:reset; do
  IFS=: read -r name after panel <<<"$shot"
  env -u DISPLAY -u WAYLAND_DISPLAY HOME="$data" SDL_AUDIODRIVER=dummy LP_NUM_THREADS=0 \
    "$poker" ${panel:+--login-panel "$panel"} --screenshot "$out/$name.png" --after "$after" --data "$data/login"
done

# The lobby, the hold'em list with its buy-in popup and the private table panel, drawn by the
# render tests (they leave their pictures in <build>/tests/render/).
render_tests="$build/tests/test_render"
if [[ -x "$render_tests" ]]; then
  env -u DISPLAY -u WAYLAND_DISPLAY SDL_AUDIODRIVER=dummy LP_NUM_THREADS=0 \
    "$render_tests" --gtest_filter='LobbyScreenshotTest.*' >/dev/null
  for name in lobby lobby-holdem lobby-buyin lobby-private; do
    cp "$build/tests/render/$name.png" "$out/$name.png"
  done
else
  echo "screenshots: build test_render for the lobby's pictures: $render_tests" >&2
fi

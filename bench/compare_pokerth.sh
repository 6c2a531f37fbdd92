#!/usr/bin/env bash
# Launch time to the first drawn frame (median of RUNS launches) and resident memory after SETTLE
# seconds: our client replaying the 9-seat fixture at a table beside the peer client PokerTH
# (Debian's package, run as a black box on its start screen), both under the same Xvfb.
#
# First frame: both are watched the same way, on the screen, by bench/probe/FirstFrameProbe.cpp:
# from the launch until the screen shows a drawn frame (a tenth of a sample grid changed, in three
# or more colours, so that a window mapped with a plain background does not count yet).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${1:-build-rel}
RUNS=${RUNS:-10}
SETTLE=${SETTLE:-60}

need=()
for p in pokerth xvfb; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || need+=("$p")
done
if [[ ${#need[@]} -gt 0 ]]; then
  SUDO=(); [[ $(id -u) -ne 0 ]] && SUDO=(sudo)
  DEBIAN_FRONTEND=noninteractive "${SUDO[@]}" apt-get install -y -q "${need[@]}" >/dev/null
fi
bash scripts/install-deps.sh
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$BUILD" --target poker first-frame-probe >/dev/null

export POKER="$PWD/$BUILD/app/poker" PROBE="$PWD/$BUILD/bench/first-frame-probe" FIXTURE="$PWD/tests/table/fixtures/nine_seat_hand.events" RUNS SETTLE
exec xvfb-run -a -s "-screen 0 1280x720x24" bash -c '
set -euo pipefail
export SDL_AUDIODRIVER=dummy
work=$(mktemp -d)
export HOME="$work/home"; mkdir -p "$HOME"
median() { sort -n | awk "{a[NR]=\$1} END {m=(NR%2)?a[(NR+1)/2]:(a[NR/2]+a[NR/2+1])/2; printf \"%.0f\", m}"; }

ours_first_frame() { "$PROBE" "$POKER" --replay "$FIXTURE" --data "$work/data" 2>/dev/null; }
pokerth_first_frame() { "$PROBE" /usr/games/pokerth 2>/dev/null; }
rss_after() {
  local pid
  "$@" >/dev/null 2>&1 & pid=$!
  sleep "$SETTLE"
  awk "/VmRSS/ {print \$2}" /proc/$pid/status
  kill "$pid"; wait "$pid" 2>/dev/null || true
}

# One warm-up launch each (PokerTH writes its first configuration, both fill the page cache),
# then the launches alternate so that a machine getting busier or quieter meets both alike.
ours_first_frame >/dev/null; pokerth_first_frame >/dev/null
: >"$work/ours.times"; : >"$work/theirs.times"
for i in $(seq "$RUNS"); do
  ours_first_frame >>"$work/ours.times"
  pokerth_first_frame >>"$work/theirs.times"
done
ours=$(median <"$work/ours.times")
theirs=$(median <"$work/theirs.times")
ours_rss=$(rss_after "$POKER" --replay "$FIXTURE" --data "$work/data")
theirs_rss=$(rss_after /usr/games/pokerth)
echo "| Measure | poker (replaying the 9-seat fixture) | PokerTH (start screen) | Ratio |"
echo "|---|---|---|---|"
awk -v a="$ours" -v b="$theirs" "BEGIN {printf \"| launch to first drawn frame, median of %d | %d ms | %d ms | %.2fx |\n\", ENVIRON[\"RUNS\"], a, b, a/b}"
awk -v a="$ours_rss" -v b="$theirs_rss" "BEGIN {printf \"| resident memory after %d s | %.1f MiB | %.1f MiB | %.2fx |\n\", ENVIRON[\"SETTLE\"], a/1024, b/1024, a/b}"
rm -rf "$work"
'

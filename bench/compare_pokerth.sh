#!/usr/bin/env bash
# Our client beside the peer client PokerTH (Debian's package, run as a black box on its start
# screen), each under an Xvfb of its own (1280x720x24, SDL_AUDIODRIVER=dummy), in one run:
# - launch to the first drawn frame, median of RUNS alternating launches: both are watched the
#   same way, on the screen, by bench/probe/FirstFrameProbe.cpp (a tenth of a sample grid changed,
#   in three or more colours, so that a window mapped with its plain background does not count);
# - resident memory once levelled: VmRSS every 5 s until three samples in a row lie within 0.5 %
#   (at most LEVEL_MAX s), for ours replaying the 9-seat fixture at a table;
# - on a still screen (ours: the start screen, and the 9-seat replay after its hand has ended;
#   PokerTH: its start screen), after SETTLE_* s: the CPU of the program (all its threads) and of
#   its X server over IDLE s, from /proc/PID/stat, and then the requests it writes to the X
#   server per second over TRACE s (strace on its sockets): a presented frame is such a write,
#   so a still screen that presents nothing writes nothing.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${1:-build-rel}
export RUNS=${RUNS:-10} LEVEL_MAX=${LEVEL_MAX:-120} IDLE=${IDLE:-60} TRACE=${TRACE:-20}
export SETTLE_START=${SETTLE_START:-10} SETTLE_REPLAY=${SETTLE_REPLAY:-100} SETTLE_POKERTH=${SETTLE_POKERTH:-20}

need=()
for p in pokerth xvfb strace; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || need+=("$p")
done
if [[ ${#need[@]} -gt 0 ]]; then
  SUDO=(); [[ $(id -u) -ne 0 ]] && SUDO=(sudo)
  DEBIAN_FRONTEND=noninteractive "${SUDO[@]}" apt-get install -y -q "${need[@]}" >/dev/null
fi
bash scripts/install-deps.sh
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$BUILD" --target poker first-frame-probe >/dev/null

POKER="$PWD/$BUILD/app/poker"
PROBE="$PWD/$BUILD/bench/first-frame-probe"
FIXTURE="$PWD/tests/table/fixtures/nine_seat_hand.events"
PEER=/usr/games/pokerth
export SDL_AUDIODRIVER=dummy
work=$(mktemp -d)
export HOME="$work/home"
mkdir -p "$HOME"
xserver=""
cleanup() {
  [[ -n $xserver ]] && kill "$xserver" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# Starts an Xvfb on a free display; sets DISPLAY and xserver.
start_x() {
  local fd_file="$work/display"
  Xvfb -displayfd 3 -screen 0 1280x720x24 -nolisten tcp 3>"$fd_file" >/dev/null 2>&1 &
  xserver=$!
  for _ in $(seq 100); do [[ -s $fd_file ]] && break; sleep 0.05; done
  export DISPLAY=":$(head -n1 "$fd_file")"
}
stop_x() { kill "$xserver"; wait "$xserver" 2>/dev/null || true; xserver=""; }

median() { sort -n | awk '{a[NR]=$1} END {m=(NR%2)?a[(NR+1)/2]:(a[NR/2]+a[NR/2+1])/2; printf "%.0f", m}'; }
ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
rss_kib() { awk '/VmRSS/ {print $2}' "/proc/$1/status"; }

ours_first_frame() { "$PROBE" "$POKER" --replay "$FIXTURE" --data "$work/data" 2>/dev/null; }
peer_first_frame() { "$PROBE" "$PEER" 2>/dev/null; }

# VmRSS in KiB once three samples 5 s apart agree within 0.5 %.
rss_levelled() {
  local pid previous=0 steady=0 now=0 waited=0
  "$@" >/dev/null 2>&1 & pid=$!
  sleep 5
  while (( waited < LEVEL_MAX )); do
    now=$(rss_kib "$pid")
    if (( previous > 0 )) && (( (now > previous ? now - previous : previous - now) * 200 <= previous )); then
      steady=$((steady + 1))
      (( steady >= 2 )) && break
    else
      steady=0
    fi
    previous=$now
    sleep 5; waited=$((waited + 5))
  done
  kill "$pid"; wait "$pid" 2>/dev/null || true
  echo "$now"
}

# "CPU % of the program, CPU % of its X server, X writes per second" on a still screen.
still_screen() {
  local settle=$1 pid p0 p1 x0 x1 hz writes
  shift
  start_x
  "$@" >/dev/null 2>&1 & pid=$!
  sleep "$settle"
  hz=$(getconf CLK_TCK)
  p0=$(ticks "$pid"); x0=$(ticks "$xserver")
  sleep "$IDLE"
  p1=$(ticks "$pid"); x1=$(ticks "$xserver")
  timeout -s INT "$TRACE" strace -f -qq -e trace=write,writev,sendmsg,sendto -p "$pid" -o "$work/trace" >/dev/null 2>&1 || true
  writes=$(grep -c -E '^[0-9]+ +(write|writev|sendmsg|sendto)\(' "$work/trace" || true)
  kill "$pid"; wait "$pid" 2>/dev/null || true
  stop_x
  awk -v p=$((p1 - p0)) -v x=$((x1 - x0)) -v hz="$hz" -v s="$IDLE" -v w="${writes:-0}" -v t="$TRACE" \
    'BEGIN {printf "%.2f %.2f %.2f\n", 100 * p / hz / s, 100 * x / hz / s, w / t}'
}

start_x
# One warm-up launch each (PokerTH writes its first configuration, both fill the page cache),
# then the launches alternate so that a machine getting busier or quieter meets both alike.
ours_first_frame >/dev/null; peer_first_frame >/dev/null
: >"$work/ours.times"; : >"$work/theirs.times"
for _ in $(seq "$RUNS"); do
  ours_first_frame >>"$work/ours.times"
  peer_first_frame >>"$work/theirs.times"
done
ours=$(median <"$work/ours.times")
theirs=$(median <"$work/theirs.times")
ours_rss=$(rss_levelled "$POKER" --replay "$FIXTURE" --data "$work/data")
theirs_rss=$(rss_levelled "$PEER")
stop_x

read -r start_cpu start_x_cpu start_writes < <(still_screen "$SETTLE_START" "$POKER" --data "$work/data")
read -r replay_cpu replay_x_cpu replay_writes < <(still_screen "$SETTLE_REPLAY" "$POKER" --replay "$FIXTURE" --data "$work/data")
read -r peer_cpu peer_x_cpu peer_writes < <(still_screen "$SETTLE_POKERTH" "$PEER")

ratio() { awk -v a="$1" -v b="$2" 'BEGIN {if (b > 0) printf "%.2fx", a / b; else print "-"}'; }
echo "| Measure | poker | PokerTH (start screen) | Ratio |"
echo "|---|---|---|---|"
echo "| launch to first drawn frame (9-seat replay), median of $RUNS | $ours ms | $theirs ms | $(ratio "$ours" "$theirs") |"
awk -v a="$ours_rss" -v b="$theirs_rss" 'BEGIN {printf "| resident memory, levelled (9-seat replay) | %.1f MiB | %.1f MiB | %.2fx |\n", a/1024, b/1024, a/b}'
echo "| CPU on the start screen, over $IDLE s | $start_cpu % | $peer_cpu % | $(ratio "$start_cpu" "$peer_cpu") |"
echo "| X server CPU, start screen | $start_x_cpu % | $peer_x_cpu % | $(ratio "$start_x_cpu" "$peer_x_cpu") |"
echo "| X writes per second, start screen | $start_writes | $peer_writes | |"
echo "| CPU after the 9-seat replay's hand, over $IDLE s | $replay_cpu % | $peer_cpu % | $(ratio "$replay_cpu" "$peer_cpu") |"
echo "| X server CPU, after the hand | $replay_x_cpu % | $peer_x_cpu % | $(ratio "$replay_x_cpu" "$peer_x_cpu") |"
echo "| X writes per second, after the hand | $replay_writes | $peer_writes | |"

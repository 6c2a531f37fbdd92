#!/usr/bin/env bash
# Wake-ups and CPU of an idle poker-service: no client connected. Starts the program (the back end
# inside on a throw-away folder), lets it settle, then counts over 10 s the context switches of
# all its threads (each time a thread was put to sleep and woken again) and its CPU time.
#   bash bench/service_idle.sh [BUILD_DIR] [THREADS]
set -euo pipefail
BUILD=${1:-build-rel}
THREADS=${2:-8}
data=$(mktemp -d)
trap 'kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; rm -rf "$data"' EXIT
"$BUILD/app/poker-service" --listen 127.0.0.1:0 --data "$data" --threads "$THREADS" --quiet >/dev/null &
pid=$!
sleep 2
switches() {
  local total=0
  for status in /proc/"$pid"/task/*/status; do
    while read -r key value; do
      case $key in voluntary_ctxt_switches:|nonvoluntary_ctxt_switches:) total=$((total + value)) ;; esac
    done <"$status"
  done
  echo "$total"
}
cpu_ticks() { awk '{ sub(/.*\) /, ""); print $12 + $13 }' /proc/"$pid"/stat; }
s0=$(switches); c0=$(cpu_ticks)
sleep 10
s1=$(switches); c1=$(cpu_ticks)
hz=$(getconf CLK_TCK)
awk -v s=$((s1 - s0)) -v c=$((c1 - c0)) -v hz="$hz" -v t="$THREADS" \
  'BEGIN { printf "threads %d: %.1f wake-ups a second, %.3f %% of a core\n", t, s / 10, 100 * c / hz / 10 }'

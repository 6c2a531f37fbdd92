#!/usr/bin/env bash
# Builds everything, benchmarks included, as Release with warnings as errors (GCC warns about more
# with optimisation on), runs the tests, then each benchmark for a moment: a smoke run that fails
# when a benchmark cannot run, not a measurement.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh

BUILD=build-release
JOBS=$(nproc)
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DPOKER_WERROR=ON -DPOKER_BENCH=ON
cmake --build "$BUILD" -j "$JOBS"
bash scripts/with-keyring.sh ctest --test-dir "$BUILD" --output-on-failure --timeout 300 -j "$JOBS"

# No display, no sound card, none of the user's settings: off-screen video, silent audio, one
# Mesa thread, a throw-away home.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
for bench in "$BUILD"/bench/bench_*; do
  name=$(basename "$bench")
  echo "bench: $name"
  if ! env -u DISPLAY -u WAYLAND_DISPLAY HOME="$work" SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy \
    LP_NUM_THREADS=0 "$bench" --benchmark_min_time=0.01 \
    --benchmark_out="$work/$name.json" --benchmark_out_format=json; then
    echo "bench: $name exited with an error"
    status=1
    continue
  fi
  # A benchmark that gives up (SkipWithError) still exits with 0; its record says so.
  python3 - "$work/$name.json" <<'EOF' || status=1
import json, sys
runs = json.load(open(sys.argv[1]))["benchmarks"]
failed = [run for run in runs if run.get("error_occurred")]
for run in failed:
    print(f"bench: {run['name']} failed: {run.get('error_message', '')}")
if not runs:
    print("bench: nothing ran")
sys.exit(1 if failed or not runs else 0)
EOF
done
exit $status

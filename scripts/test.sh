#!/usr/bin/env bash
# Builds and runs every test. --sanitize builds under ASan and UBSan (warnings as errors).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh

BUILD=build
FLAGS=()
if [[ "${1:-}" == "--sanitize" ]]; then
  BUILD=build-asan
  # The benchmarks are built by the plain test command; the sanitizer build skips them.
  FLAGS=(-DPOKER_SANITIZE=ON -DPOKER_WERROR=ON -DPOKER_BENCH=OFF)
fi
JOBS=$(nproc)
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${FLAGS[@]}"
cmake --build "$BUILD" -j "$JOBS"
bash scripts/with-keyring.sh ctest --test-dir "$BUILD" --output-on-failure --timeout 300 -j "$JOBS"

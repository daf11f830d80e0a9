#!/usr/bin/env bash
# Configures and builds into ./build (or $TARNWICK_BUILD_DIR).
#   scripts/build.sh app   the application only (no tests, no benchmarks)
#   scripts/build.sh       everything: the application, the tests and the benchmarks
set -euo pipefail
cd "$(dirname "$0")/.."

what="${1:-all}"
case "$what" in
  app) tests=OFF target=(--target Tarnwick) ;;
  all) tests=ON target=() ;;
  *)
    echo "usage: $0 [app|all]" >&2
    exit 2
    ;;
esac

build_dir="${TARNWICK_BUILD_DIR:-build}"
cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARNWICK_BUILD_TESTS="$tests" >/dev/null
cmake --build "$build_dir" -j"$(nproc)" "${target[@]}"

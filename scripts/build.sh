#!/usr/bin/env bash
# Configures and builds into ./build (or $TARNWICK_BUILD_DIR).
#   scripts/build.sh app   the application only (no tests, no benchmarks)
#   scripts/build.sh       everything: the application, the tests and the benchmarks
#   scripts/build.sh sanitize
#                          the application and the tests with the address and undefined-behaviour sanitizers,
#                          into ./build-sanitize (or $TARNWICK_SANITIZE_BUILD_DIR)
set -euo pipefail
cd "$(dirname "$0")/.."

what="${1:-all}"
build_dir="${TARNWICK_BUILD_DIR:-build}"
build_type=RelWithDebInfo
sanitize=OFF
case "$what" in
  app) tests=OFF target=(--target Tarnwick) ;;
  all) tests=ON target=() ;;
  sanitize)
    tests=ON target=()
    build_dir="${TARNWICK_SANITIZE_BUILD_DIR:-build-sanitize}"
    build_type=Debug
    sanitize=ON
    ;;
  *)
    echo "usage: $0 [app|all|sanitize]" >&2
    exit 2
    ;;
esac

# The sanitized build keeps its assertions and is optimised a little, so that the tests run at a fair speed.
cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE="$build_type" -DCMAKE_CXX_FLAGS_DEBUG="-g -O1" \
  -DTARNWICK_BUILD_TESTS="$tests" -DTARNWICK_SANITIZE="$sanitize" >/dev/null
cmake --build "$build_dir" -j"$(nproc)" "${target[@]}"

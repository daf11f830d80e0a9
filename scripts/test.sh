#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test (offscreen, with a temporary HOME per test), then runs
# them once more built with the sanitizers.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh all
scripts/build.sh all
build_dir="${TARNWICK_BUILD_DIR:-build}"
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "$build_dir" --output-on-failure -j"$(nproc)"

# The same tests again, built with the address and undefined-behaviour sanitizers: any bad memory access or
# undefined operation fails its test. Leaks are not looked for (Qt and the libraries keep their caches to the end).
# A bus error is left to the program: the list mapping handles its own, and its test checks that any other one
# still ends the program.
scripts/build.sh sanitize
export ASAN_OPTIONS=detect_leaks=0:handle_sigbus=0
export UBSAN_OPTIONS=print_stacktrace=1
ctest --test-dir "${TARNWICK_SANITIZE_BUILD_DIR:-build-sanitize}" --output-on-failure -j"$(nproc)"

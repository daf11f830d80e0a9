#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test (offscreen, with a temporary HOME per test).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh all
scripts/build.sh all
build_dir="${TARNWICK_BUILD_DIR:-build}"
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "$build_dir" --output-on-failure -j"$(nproc)"

#!/usr/bin/env bash
# Installs what is missing, builds, and starts Tarnwick (under Xvfb when there is no display).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
app="${TARNWICK_BUILD_DIR:-build}/Tarnwick.app/Contents/MacOS/Tarnwick"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "$app" "$@"
fi
exec "$app" "$@"

#!/usr/bin/env bash
# Installs what running needs and is missing, builds the application alone, and starts Tarnwick (under Xvfb when
# there is no display). The tests and their packages are left to scripts/test.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh run
scripts/build.sh app
app="${TARNWICK_BUILD_DIR:-build}/Tarnwick.app/Contents/MacOS/Tarnwick"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "$app" "$@"
fi
exec "$app" "$@"

#!/usr/bin/env bash
# Starts the program; without a display it says how to run it under a virtual one.
set -euo pipefail
exe="$1"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ "${QT_QPA_PLATFORM:-}" != "offscreen" ]; then
  echo "No display is available (DISPLAY is not set)." >&2
  echo "Run the program under a virtual display:" >&2
  echo "  xvfb-run -a -s '-screen 0 1280x1024x24' $exe" >&2
  exit 1
fi
exec "$exe"

#!/usr/bin/env bash
# Runs a window test on an X display of 1280×1024 with a window manager that frames
# windows and keeps a panel at the foot of the screen, as a user's desktop does:
#   under-window-manager.sh <program> [args...]
# The frame and the panel are known only once the window manager has framed a window,
# which the offscreen platform never shows.
set -euo pipefail
if [ "${1:-}" != "--inside" ]; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" "$0" --inside "$@"
fi
shift
home=$(mktemp -d)
trap 'kill "${wm:-}" 2>/dev/null; rm -rf "$home"' EXIT
HOME=$home icewm >/dev/null 2>&1 &
wm=$!
# Ready when the panel's room is taken from the work area.
for _ in $(seq 100); do
  area=$(xprop -root _NET_WORKAREA 2>/dev/null | sed -n 's/.*= *\([0-9]*\), *\([0-9]*\), *\([0-9]*\), *\([0-9]*\).*/\4/p')
  [ -n "$area" ] && [ "$area" -lt 1024 ] && break
  sleep 0.1
done
[ -n "$area" ] && [ "$area" -lt 1024 ] || { echo "under-window-manager: no panel after 10 s" >&2; exit 1; }
QT_QPA_PLATFORM=xcb "$@"

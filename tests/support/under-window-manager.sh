#!/usr/bin/env bash
# Runs a window test on an X display of 1280×1024 under a window manager that frames
# windows, as a user's desktop does:
#   under-window-manager.sh [--wm icewm|openbox] <program> [args...]
# icewm (the default) keeps a panel at the foot of the screen; openbox keeps none and
# drops a maximised window's borders. The frame and the panel are known only once the
# window manager has framed a window, which the offscreen platform never shows.
set -euo pipefail
wm=icewm
if [ "${1:-}" = "--wm" ]; then
  wm=$2
  shift 2
fi
case "$wm" in
  icewm | openbox) ;;
  *) echo "under-window-manager: no such window manager: $wm" >&2; exit 2 ;;
esac
if [ "${1:-}" != "--inside" ]; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" "$0" --wm "$wm" --inside "$@"
fi
shift
home=$(mktemp -d)
trap 'kill "${pid:-}" 2>/dev/null; rm -rf "$home"' EXIT
case "$wm" in
  icewm) HOME=$home icewm >/dev/null 2>&1 & ;;
  openbox) HOME=$home openbox --sm-disable >/dev/null 2>&1 & ;;
esac
pid=$!
# Ready when the window manager has said so on the root window: with the panel's room
# taken from the work area (icewm), or by the check window every such manager keeps.
ready() {
  if [ "$wm" = icewm ]; then
    local area
    area=$(xprop -root _NET_WORKAREA 2>/dev/null |
      sed -n 's/.*= *\([0-9]*\), *\([0-9]*\), *\([0-9]*\), *\([0-9]*\).*/\4/p')
    [ -n "$area" ] && [ "$area" -lt 1024 ]
  else
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' &&
      xprop -root _NET_WORKAREA 2>/dev/null | grep -q '='
  fi
}
for _ in $(seq 100); do
  ready && break
  sleep 0.1
done
ready || { echo "under-window-manager: $wm not ready after 10 s" >&2; exit 1; }
QT_QPA_PLATFORM=xcb "$@"

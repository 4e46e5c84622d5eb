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
# What was last seen is kept, so that a give-up says what the wait was for.
seen=
ready() {
  local area
  if [ "$wm" = icewm ]; then
    area=$(xprop -root _NET_WORKAREA 2>/dev/null || true)
    seen="_NET_WORKAREA: ${area:-not set} (waited for a height below 1024, the panel's room taken)"
    area=$(printf '%s' "$area" |
      sed -n 's/.*= *\([0-9]*\), *\([0-9]*\), *\([0-9]*\), *\([0-9]*\).*/\4/p')
    [ -n "$area" ] && [ "$area" -lt 1024 ]
  else
    local check
    check=$(xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null || true)
    area=$(xprop -root _NET_WORKAREA 2>/dev/null || true)
    seen="_NET_SUPPORTING_WM_CHECK: ${check:-not set}; _NET_WORKAREA: ${area:-not set} (waited for both)"
    printf '%s' "$check" | grep -q 'window id' && printf '%s' "$area" | grep -q '='
  fi
}
# A busy machine starts a window manager slowly: the wait is bounded by time, not by a
# count of tries, and ends at once when the manager has exited.
limit=${TEXTORIAN_WM_WAIT:-120}
start=$SECONDS
until ready; do
  if ! kill -0 "$pid" 2>/dev/null; then
    echo "under-window-manager: $wm exited before it was ready; $seen" >&2
    exit 1
  fi
  if [ $((SECONDS - start)) -ge "$limit" ]; then
    echo "under-window-manager: $wm not ready after ${limit} s; $seen" >&2
    exit 1
  fi
  sleep 0.2
done
QT_QPA_PLATFORM=xcb "$@"

#!/usr/bin/env bash
# The window tests' wrapper waits for its window manager by the manager's state: one
# that comes up late, as on a machine busy with a build, is waited for; one that exits
# is told at once, with what the wait was for.
set -euo pipefail
wrapper="$(cd "$(dirname "$0")" && pwd)/under-window-manager.sh"
real=$(command -v icewm)
stubs=$(mktemp -d)
trap 'rm -rf "$stubs"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# Ready twelve seconds late.
printf '#!/bin/sh\nsleep 12\nexec "%s" "$@"\n' "$real" >"$stubs/icewm"
chmod +x "$stubs/icewm"
PATH="$stubs:$PATH" "$wrapper" --wm icewm sh -c 'xprop -root _NET_WORKAREA' >"$stubs/out" 2>&1 ||
  fail "a late window manager was not waited for: $(cat "$stubs/out")"

# Gone before it was ready.
printf '#!/bin/sh\nexit 1\n' >"$stubs/icewm"
start=$SECONDS
if PATH="$stubs:$PATH" "$wrapper" --wm icewm true >"$stubs/out" 2>&1; then
  fail "a window manager that exited was taken as ready"
fi
grep -q "icewm exited before it was ready; _NET_WORKAREA" "$stubs/out" ||
  fail "the give-up does not say what happened: $(cat "$stubs/out")"
[ $((SECONDS - start)) -lt 8 ] || fail "an exited window manager was waited for $((SECONDS - start)) s"
echo "PASS"

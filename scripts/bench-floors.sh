#!/usr/bin/env bash
# Every figure of the heavy paths beside its floor, measured in one run on this
# machine: labels against a minimal vector-PDF label writer (zint's module matrix, one
# rectangle per dark run, the label's text lines, per-page deflate, one file; built as
# textorian_labelfloor) and against zint's command line on the same codes (one core and
# all cores), 100,000 labels' time and peak memory against the same minimal writer, the status check against curl
# sending the same bodies to the same fake, PDF reading against a plain poppler +
# zxing-cpp loop, the start to the main window's first frame against a process that
# only shows an empty window, the packaging job against the print tab's ordinary
# labels, the catalogue's cards fetched into the code grid against their requests
# alone, the introduction document's time per code at three sizes (its growth) and the
# 10,000-row card workbook opened. Each mode runs in a process of its own, so one mode's memory does not count
# in the next one's peak. Times drift with the machine's load; the ratios are the figures.
#
# Usage: scripts/bench-floors.sh [build folder] [--100k]
#   --100k  also labels at 100,000 against zint (several minutes on one core)
set -euo pipefail

build=${1:-build}
bench="$build/bench/textorian_bench"
if [ ! -x "$bench" ]; then
  echo "bench-floors: $bench is not built" >&2
  exit 1
fi
export QT_QPA_PLATFORM=offscreen

echo "== machine: $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg)"
modes=(labelszint labels100k status pdfread packagejob attributefetch introgrowth cardbook)
if [ "${2:-}" = "--100k" ]; then
  modes+=(labelszint100k)
fi
for mode in "${modes[@]}"; do
  "$bench" "$mode" 2>/dev/null
done

# Start-up, whole processes run in turn: the program's start to the main window's
# first painted frame against a process that only shows an empty window, with the
# same platform plugin (scripts/bench-start.py).
python3 "$(dirname "$0")/bench-start.py" "$build" 20
# The same on the desktop's own platform plugin, on a virtual X server when one can
# be started: the offscreen floor draws nothing and loads no fonts, so it shows the
# program's own share at its largest.
if command -v xvfb-run >/dev/null; then
  QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x1024x24" python3 "$(dirname "$0")/bench-start.py" "$build" 20
fi
echo "== load after the run: $(cut -d' ' -f1-3 /proc/loadavg)"

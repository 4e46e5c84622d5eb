#!/usr/bin/env bash
# Every figure of the heavy paths beside its floor, measured in one run on this
# machine: labels against zint's command line on the same codes (one core and all
# cores), 100,000 labels' time and peak memory, the status check against curl
# sending the same bodies to the same fake, PDF reading against a plain poppler +
# zxing-cpp loop, the start to the shown main window against a process that only
# starts Qt, and the packaging job against the print tab's ordinary labels. Each
# mode runs in a process of its own, so one mode's memory does not count in the
# next one's peak. Times drift with the machine's load; the ratios are the figures.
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
modes=(labelszint labels100k status pdfread packagejob)
if [ "${2:-}" = "--100k" ]; then
  modes+=(labelszint100k)
fi
for mode in "${modes[@]}"; do
  "$bench" "$mode" 2>/dev/null
done

# Start-up, whole processes run in turn, the median of seven of each: from the
# process start to the main window painted, against a whole process that only
# starts Qt and ends.
runs=7
median() { sort -n | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }'; }
main_times=()
empty_times=()
for _ in $(seq "$runs"); do
  start=$(($(date +%s%N) / 1000))
  painted=$("$bench" startupmain 2>/dev/null | sed -n 's/.*(clock \([0-9]*\) us).*/\1/p')
  main_times+=($(((painted - start) / 1000)))
  start=$(date +%s%N)
  "$bench" emptyapp >/dev/null 2>&1
  empty_times+=($((($(date +%s%N) - start) / 1000000)))
done
main_ms=$(printf '%s\n' "${main_times[@]}" | median)
empty_ms=$(printf '%s\n' "${empty_times[@]}" | median)
awk -v m="$main_ms" -v e="$empty_ms" 'BEGIN {
  printf "startup: process start to the main window painted %d ms against a whole process that only starts Qt %d ms (medians of 7): ratio %.2f (target <= 2.0)\n", m, e, m / e
}'
echo "== load after the run: $(cut -d' ' -f1-3 /proc/loadavg)"

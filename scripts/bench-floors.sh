#!/usr/bin/env bash
# Every figure of the heavy paths beside its floor, measured in one run on this
# machine: labels against zint's command line on the same codes (one core and all
# cores), 100,000 labels' time and peak memory, the status check against curl
# sending the same bodies to the same fake, PDF reading against a plain poppler +
# zxing-cpp loop, and the start to the shown main window against a process that
# only starts Qt. Times drift with the machine's load; the ratios are the figures.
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
"$bench" labelszint labels100k status pdfread
if [ "${2:-}" = "--100k" ]; then
  "$bench" labelszint100k
fi

# Start-up: whole processes run in turn, the median of seven of each.
runs=7
elapsed_ms() {
  local start end
  start=$(date +%s%N)
  "$@" >/dev/null
  end=$(date +%s%N)
  echo $(((end - start) / 1000000))
}
median() { sort -n | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }'; }
main_times=()
empty_times=()
for _ in $(seq "$runs"); do
  main_times+=("$(elapsed_ms "$bench" startupmain)")
  empty_times+=("$(elapsed_ms "$bench" emptyapp)")
done
main_ms=$(printf '%s\n' "${main_times[@]}" | median)
empty_ms=$(printf '%s\n' "${empty_times[@]}" | median)
awk -v m="$main_ms" -v e="$empty_ms" 'BEGIN {
  printf "startup: main window shown and painted %d ms against Qt alone %d ms (medians of 7 processes): ratio %.2f (target <= 2.0)\n", m, e, m / e
}'
echo "== load after the run: $(cut -d' ' -f1-3 /proc/loadavg)"

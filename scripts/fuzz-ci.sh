#!/usr/bin/env bash
# Builds the fuzz targets of the readers (clang, libFuzzer, ASan, UBSan) in a build
# folder of their own and runs each once over its seed corpus: no fuzzing, just the
# proof that every seed still passes. For a real run:
#   build-fuzz/fuzz/fuzz_xlsx -max_total_time=600 -jobs=1 <scratch corpus> fuzz/corpus/xlsx
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${FUZZ_BUILD_DIR:-build-fuzz}
cmake -S . -B "$BUILD_DIR" -G Ninja -DTEXTORIAN_FUZZ=ON -DCMAKE_CXX_COMPILER=clang++-14 \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -DNDEBUG" >/dev/null
cmake --build "$BUILD_DIR" --target fuzz_targets -j"${FUZZ_JOBS:-$(nproc)}"
for corpus in fuzz/corpus/*/; do
  name=$(basename "$corpus")
  echo "fuzz: $name over its seed corpus"
  "$BUILD_DIR/fuzz/fuzz_$name" -runs=0 "$corpus"
done

#!/usr/bin/env bash
# Installs what is missing, builds everything (tests, tools and benchmarks)
# and runs the whole test suite through CTest.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
extra=()
if [ "${CI:-}" = "true" ]; then extra+=(-DEGGLINE_WERROR=ON); fi
cmake --preset release "${extra[@]}" >/dev/null
cmake --build --preset release

# Fuzz the SDK message split, the A/B record parse and the saved cash-out
# pages for a short time when clang is present (a separate clang build
# directory).
if command -v clang++ >/dev/null 2>&1; then
  CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DEGGLINE_FUZZ=ON >/dev/null
  cmake --build build/fuzz --target fuzz_sdk_message fuzz_ab_record fuzz_cashout_records
  mkdir -p build/fuzz/corpus/sdk_message build/fuzz/corpus/ab_record build/fuzz/corpus/cashout_records
  build/fuzz/fuzz/fuzz_sdk_message -max_total_time=10 -print_final_stats=0 build/fuzz/corpus/sdk_message 2>&1 | tail -1
  build/fuzz/fuzz/fuzz_ab_record -max_total_time=10 -print_final_stats=0 build/fuzz/corpus/ab_record data/AbCtrl 2>&1 | tail -1
  build/fuzz/fuzz/fuzz_cashout_records -max_total_time=10 -print_final_stats=0 build/fuzz/corpus/cashout_records \
    fuzz/seeds/cashout_records 2>&1 | tail -1
fi

# The Debian package: built, unpacked into a scratch root and started from there.
scripts/package.sh

# The whole test suite last, so its summary closes the output.
jobs=$(nproc)
ctest --preset release -j "$jobs"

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

# Every fuzzer for 10 s when clang is present (a separate clang build
# directory), all at once so the run adds about 10 s; a finding fails the
# run. New inputs go to build/fuzz/corpus, the seeds in fuzz/corpus stay.
if command -v clang++ >/dev/null 2>&1; then
  # -O1 with line tables only: fast fuzzers with readable stack traces, built
  # in far less time than -O2 -g.
  fuzzflags="-O1 -gline-tables-only -DNDEBUG"
  CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DEGGLINE_FUZZ=ON \
    -DCMAKE_C_FLAGS_RELWITHDEBINFO="$fuzzflags" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="$fuzzflags" >/dev/null
  cmake --build build/fuzz --target fuzz_all
  pids=()
  names=()
  for f in fuzz/corpus/*/; do
    t=$(basename "$f")
    mkdir -p "build/fuzz/corpus/$t" "build/fuzz/findings/$t"
    build/fuzz/fuzz/fuzz_$t -max_total_time=10 -timeout=10 -print_final_stats=0 \
      -artifact_prefix="build/fuzz/findings/$t/" "build/fuzz/corpus/$t" "$f" >"build/fuzz/findings/$t.log" 2>&1 &
    pids+=($!)
    names+=("$t")
  done
  failed=0
  for i in "${!pids[@]}"; do
    if wait "${pids[$i]}"; then
      echo "fuzz_${names[$i]}: $(grep -o 'Done [0-9]* runs' "build/fuzz/findings/${names[$i]}.log" | tail -1)"
    else
      echo "fuzz_${names[$i]}: FINDING, see build/fuzz/findings/${names[$i]}.log"
      failed=1
    fi
  done
  if [ "$failed" != 0 ]; then exit 1; fi
fi

# The Debian package: built, unpacked into a scratch root and started from there.
scripts/package.sh

# The whole test suite last, so its summary closes the output.
jobs=$(nproc)
ctest --preset release -j "$jobs"

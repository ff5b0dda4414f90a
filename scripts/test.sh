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
jobs=$(nproc)
ctest --preset release -j "$jobs"

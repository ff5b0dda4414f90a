#!/usr/bin/env bash
# Writes the par sheet of a simulator run as HTML and renders it to PNG with
# Debian's headless Chromium for a quick look.
#   scripts/report.sh [OUT_PREFIX] [eggline-sim options...]
# Default: build/par-sheet.html and build/par-sheet.png from 1,000,000 spins.
set -euo pipefail
cd "$(dirname "$0")/.."
out="${1:-build/par-sheet}"; shift || true
if [ $# -eq 0 ]; then set -- --spins 1000000 --threads "$(nproc)" --seed 2026; fi
scripts/install-deps.sh
if ! command -v chromium >/dev/null 2>&1; then
  if [ "$(id -u)" -eq 0 ]; then
    DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends chromium
  else
    echo "chromium is missing. Run as root: apt-get install chromium" >&2
    exit 1
  fi
fi
scripts/build.sh release eggline-sim >/dev/null
mkdir -p "$(dirname "$out")"
build/release/app/eggline-sim "$@" --no-progress --report "$out.html"
chromium --headless --no-sandbox --disable-gpu --hide-scrollbars --window-size=1000,3000 \
  --screenshot="$(realpath "$out").png" "file://$(realpath "$out.html")" 2>/dev/null
echo "wrote $out.html and $out.png"

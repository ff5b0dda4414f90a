#!/usr/bin/env bash
# Installs what is missing, builds the game and starts it: a window when a
# display exists, the headless demo otherwise. Extra arguments go to the game.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh release eggline
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec build/release/app/eggline "$@"
else
  exec build/release/app/eggline --headless "$@"
fi

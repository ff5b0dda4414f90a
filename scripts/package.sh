#!/usr/bin/env bash
# Builds the Debian package from the release build, unpacks it into a scratch
# root and starts the installed game headless from there, checking that it
# found its installed data (not the source tree).
#   scripts/package.sh            -> build/release/eggline_<version>_<arch>.deb
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release --target eggline eggline-sim >/dev/null
(cd build/release && cpack -G DEB >/dev/null)
deb=$(ls -t build/release/eggline_*.deb | head -1)
echo "package: $deb"
dpkg-deb --info "$deb" | grep -E "Depends|Installed-Size" || true
# Thai lines wrap at the words libthai finds.
dpkg-deb -f "$deb" Depends | grep -q "libthai0" || { echo "the package does not depend on libthai0" >&2; exit 1; }
scratch=$(mktemp -d)
profile=$(mktemp -d)
trap 'rm -rf "$scratch" "$profile"' EXIT
dpkg-deb -x "$deb" "$scratch"
for f in usr/bin/eggline usr/bin/eggline-sim usr/share/eggline/data/config/line.json \
         usr/share/applications/eggline.desktop usr/share/icons/hicolor/scalable/apps/eggline.svg; do
  [ -e "$scratch/$f" ] || { echo "package lacks $f" >&2; exit 1; }
done
out=$(env -u EGGLINE_DATA_DIR "$scratch/usr/bin/eggline" --headless --seconds 1 --profile "$profile" 2>&1) || {
  echo "$out" >&2; echo "the installed game failed" >&2; exit 1; }
echo "$out" | grep -q "Data directory: $scratch/usr/share/eggline/data" || {
  echo "$out" | head -5 >&2; echo "the installed game did not use its installed data" >&2; exit 1; }
"$scratch/usr/bin/eggline-sim" --spins 2000 --no-progress >/dev/null
echo "installed game and simulator ran from $deb"

#!/usr/bin/env bash
# The simulator's speed against a baseline build, in one run: builds
# eggline-sim of the baseline commit (once, kept under build/sim-baseline-*),
# then plays the same run with the baseline and the current build in turns
# and prints each round, the best of each and their ratio.
#
#   bench/sim_speed.sh [--baseline COMMIT] [--spins N] [--rounds R] [--threads T] [--jobs J]
#
# The default baseline is the spin path before the batch saving and the
# prepared egg prizes (2f2b529, 380,000 paid spins/s on an idle machine).
# Uses build/release/app/eggline-sim as the current build (build it first).
# The best round of each side is the least disturbed one on a shared machine;
# the load average is printed with every round.
set -euo pipefail
cd "$(dirname "$0")/.."
baseline=2f2b529
spins=1000000
rounds=5
threads=1
jobs=4
while [ $# -gt 0 ]; do
  case "$1" in
    --baseline) baseline="$2"; shift 2 ;;
    --spins) spins="$2"; shift 2 ;;
    --rounds) rounds="$2"; shift 2 ;;
    --threads) threads="$2"; shift 2 ;;
    --jobs) jobs="$2"; shift 2 ;;
    *) echo "usage: $0 [--baseline COMMIT] [--spins N] [--rounds R] [--threads T] [--jobs J]" >&2; exit 1 ;;
  esac
done
current=build/release/app/eggline-sim
[ -x "$current" ] || { echo "build the release preset first ($current is missing)" >&2; exit 1; }
sha=$(git rev-parse --short=12 "$baseline^{commit}")
dir=build/sim-baseline-$sha
if [ ! -x "$dir/build/app/eggline-sim" ]; then
  echo "building the baseline $sha in $dir ..." >&2
  rm -rf "$dir"
  mkdir -p "$dir/src"
  git archive "$sha" | tar -x -C "$dir/src"
  cmake -S "$dir/src" -B "$dir/build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$dir/build" -j "$jobs" --target eggline-sim >/dev/null
fi
old="$dir/build/app/eggline-sim"

speed() {  # binary -> paid spins per second
  "$1" --threads "$threads" --spins "$spins" --seed 7 --no-progress --json |
    python3 -c 'import json,sys; print(round(json.load(sys.stdin)["spins_per_second"]))'
}
best_old=0
best_new=0
for r in $(seq 1 "$rounds"); do
  o=$(speed "$old")
  n=$(speed "$current")
  load=$(cut -d' ' -f1 /proc/loadavg)
  printf 'round %d: baseline %8d  current %8d paid spins/s  (x%.2f, load %s)\n' "$r" "$o" "$n" \
    "$(python3 -c "print($n/$o)")" "$load"
  [ "$o" -gt "$best_old" ] && best_old=$o
  [ "$n" -gt "$best_new" ] && best_new=$n
done
printf 'best:    baseline %8d  current %8d paid spins/s  ratio %.2f (--threads %s, --spins %s, %s cores)\n' \
  "$best_old" "$best_new" "$(python3 -c "print($best_new/$best_old)")" "$threads" "$spins" "$(nproc)"

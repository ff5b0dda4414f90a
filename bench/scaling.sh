#!/usr/bin/env bash
# How the math simulator and the whole-game bot scale with --threads, and what
# the machine itself allows. For every thread count T it runs, in turns:
#   threads:   one process with --threads T and T times the work of one thread;
#   processes: T one-thread processes at once, each with the work of one thread
#              (nothing shared between them: the machine's own ceiling).
# Each figure is the best of --rounds rounds (the least disturbed on a shared
# machine); "of linear" is the per-thread speed over the one-thread speed.
#
#   bench/scaling.sh [--what sim|game|both] [--threads "1 2 4 8"] [--rounds R]
#                    [--spins N] [--players P] [--journey S]
#
# sim: N paid spins per thread (default 2,000,000), one stream per thread.
# game: P players of S paid spins per thread (default 8 x 250).
# Uses build/release/app/eggline-sim (build the release preset first).
set -euo pipefail
cd "$(dirname "$0")/.."
what=both
counts="1 2 4 8"
rounds=3
spins=2000000
players=8
journey=250
while [ $# -gt 0 ]; do
  case "$1" in
    --what) what="$2"; shift 2 ;;
    --threads) counts="$2"; shift 2 ;;
    --rounds) rounds="$2"; shift 2 ;;
    --spins) spins="$2"; shift 2 ;;
    --players) players="$2"; shift 2 ;;
    --journey) journey="$2"; shift 2 ;;
    *) echo "usage: $0 [--what sim|game|both] [--threads \"1 2 4 8\"] [--rounds R] [--spins N] [--players P] [--journey S]" >&2
       exit 1 ;;
  esac
done
sim=build/release/app/eggline-sim
[ -x "$sim" ] || { echo "build the release preset first ($sim is missing)" >&2; exit 1; }

# run KIND T THREADS [SHARD] -> paid spins per second of one process playing
# the run of T threads' work (or its shard K/T) on THREADS threads
run() {
  local kind=$1 t=$2 threads=$3 shard=${4:-1/1}
  if [ "$kind" = sim ]; then
    "$sim" --threads "$threads" --streams "$t" --spins $((spins * t)) --shard "$shard" --seed 3 --no-progress --json
  else
    "$sim" --game --threads "$threads" --players $((players * t)) --spins-per-player "$journey" --shard "$shard" \
      --seed 3 --no-progress --json
  fi | python3 -c 'import json,sys; print(json.load(sys.stdin)["spins_per_second"])'
}

# processes KIND T -> summed paid spins per second of T one-thread processes
# playing the T shards of the same run
processes() {
  local kind=$1 t=$2 dir
  dir=$(mktemp -d)
  for i in $(seq 1 "$t"); do run "$kind" "$t" 1 "$i/$t" > "$dir/$i" & done
  wait
  cat "$dir"/* | python3 -c 'import sys; print(sum(float(l) for l in sys.stdin))'
  rm -rf "$dir"
}

best() { python3 -c "import sys; print(max(float(a) for a in sys.argv[1:]))" "$@"; }

for kind in sim game; do
  [ "$what" = both ] || [ "$what" = "$kind" ] || continue
  one=""
  printf '%s (load %s at the start)\n' "$kind" "$(cut -d' ' -f1 /proc/loadavg)"
  printf '  %7s  %16s  %9s  %16s  %9s\n' threads "threads spins/s" "of linear" "processes spins/s" "of linear"
  for t in $counts; do
    th=(); pr=()
    for r in $(seq 1 "$rounds"); do
      th+=("$(run "$kind" "$t" "$t")")
      pr+=("$(processes "$kind" "$t")")
    done
    bt=$(best "${th[@]}")
    bp=$(best "${pr[@]}")
    [ -n "$one" ] || one=$bt
    printf '  %7d  %16.0f  %9.2f  %16.0f  %9.2f\n' "$t" "$bt" "$(python3 -c "print($bt / $t / $one)")" "$bp" \
      "$(python3 -c "print($bp / $t / $one)")"
  done
  printf '  (load %s at the end, %s cores)\n' "$(cut -d' ' -f1 /proc/loadavg)" "$(nproc)"
done

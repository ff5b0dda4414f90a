#!/usr/bin/env bash
# Regenerates the shipped par sheet, docs/par-sheet.html: the whole-game
# bot's page of the headline run (fresh players, claim-all, the lowest bet)
# with every balance target checked against it, the gold return at the other
# bet indexes, the money rate at balances up to the top cash-out price, and
# the line math of a math run.
#   scripts/par-sheet.sh [OUT.html]
# The sizes default to the full par sheet; a smaller sample (stated on the
# page, in its run fields) is chosen with the environment:
#   PLAYERS (1000) x SPINS (3000)       headline run
#   BET_PLAYERS (100) x BET_SPINS (1000) each of the bet indexes 1..6
#   MONEY_PLAYERS (24) x MONEY_SPINS (600) each money balance
#   MATH_SPINS (10000000)               math run
#   THREADS (6), SEED (2026)
#   KEEP=DIR keeps every run's --json result in DIR
# Exit status 3: the page was written and a target is missed.
set -euo pipefail
cd "$(dirname "$0")/.."
out="${1:-docs/par-sheet.html}"
PLAYERS="${PLAYERS:-1000}" SPINS="${SPINS:-3000}"
BET_PLAYERS="${BET_PLAYERS:-100}" BET_SPINS="${BET_SPINS:-1000}"
MONEY_PLAYERS="${MONEY_PLAYERS:-24}" MONEY_SPINS="${MONEY_SPINS:-600}"
MATH_SPINS="${MATH_SPINS:-10000000}" THREADS="${THREADS:-6}" SEED="${SEED:-2026}"
sim=build/release/app/eggline-sim
[ -x "$sim" ] || scripts/build.sh release eggline-sim >/dev/null
if [ -n "${KEEP:-}" ]; then
  work="$KEEP"; mkdir -p "$work"
else
  work="$(mktemp -d)"; trap 'rm -rf "$work"' EXIT
fi
run() { "$sim" --no-progress --json --threads "$THREADS" --seed "$SEED" "$@"; }

echo "math run: $MATH_SPINS spins" >&2
run --spins "$MATH_SPINS" >"$work/math.json"
echo "headline: $PLAYERS players x $SPINS paid spins, bet index 0" >&2
run --game --players "$PLAYERS" --spins-per-player "$SPINS" >"$work/game.json"
bets=()
for i in 1 2 3 4 5 6; do
  # The same number of bets of gold at every index (100, the newcomer's gift
  # at the lowest bet), so the runs differ only in the bet.
  echo "bet index $i: $BET_PLAYERS players x $BET_SPINS paid spins" >&2
  run --game --players "$BET_PLAYERS" --spins-per-player "$BET_SPINS" --bet-index "$i" --start-gold 100 >"$work/bet$i.json"
  bets+=(--bet "$work/bet$i.json")
done
money=()
for m in 300 1000 3000 6000 9000; do
  echo "money rate at \$$m: $MONEY_PLAYERS players x $MONEY_SPINS paid spins" >&2
  run --game --players "$MONEY_PLAYERS" --spins-per-player "$MONEY_SPINS" --start-money "$m" >"$work/money$m.json"
  money+=(--money-at "$work/money$m.json")
done
mkdir -p "$(dirname "$out")"
status=0
"$sim" par-sheet --game "$work/game.json" --math "$work/math.json" "${bets[@]}" "${money[@]}" --report "$out" || status=$?
echo "wrote $out" >&2
exit "$status"

#!/usr/bin/env bash
# Runs the monkey once in a fresh folder and prints its report: run-monkey.sh SLOTGAME EVENTS SEED
# The save goes to memory-backed storage when there is some: the monkey commits
# thousands of transactions, and what is checked is the game, not the disk.
set -euo pipefail
program="$1"; events="$2"; seed="$3"
base=/tmp
[ -d /dev/shm ] && [ -w /dev/shm ] && base=/dev/shm
dir="$(mktemp -d "$base/slotgame-monkey.XXXXXX")"
trap 'rm -rf "$dir"' EXIT
status=0
"$program" --monkey "$dir/run" --events "$events" --seed "$seed" --ads sim 2>"$dir/log" || status=$?
sed -n '/^MONKEY REPORT/,$p' "$dir/log"
if [ "$status" -ne 0 ]; then
  echo "monkey: slotgame ended with status $status (seed $seed); the log's last lines:"
  tail -n 40 "$dir/log"
fi
exit "$status"

#!/usr/bin/env bash
# One simulator worker's speed, two builds side by side: runs BIN_A and BIN_B
# in turn, ROUNDS times each, pinned to one core (CORE, default 6), each run
# SPINS paid spins with --jobs 1 (more simulator options may follow), and
# prints every run's paid spins a second, each build's median and the ratio
# of the medians (B over A). A busy machine changes single runs a lot: compare
# medians of many alternating rounds, never one run.
#
#   scripts/sim-speed.sh 11 2000000 OLD/slotgame-sim build/tools/slotgame-sim/slotgame-sim
#   CORE=3 scripts/sim-speed.sh 7 1000000 A B --level 50
set -euo pipefail

if [ $# -lt 4 ]; then
    echo "usage: scripts/sim-speed.sh ROUNDS SPINS BIN_A BIN_B [simulator options]" >&2
    exit 2
fi
rounds=$1
spins=$2
a=$3
b=$4
shift 4
core=${CORE:-6}
for bin in "$a" "$b"; do
    if [ ! -x "$bin" ]; then
        echo "sim-speed: $bin is not a program" >&2
        exit 2
    fi
done

# One run's paid spins a second, from the simulator's own report.
rate() {
    taskset -c "$core" "$1" --spins "$spins" --jobs 1 --no-progress "${@:2}" 2>&1 |
        grep -o '[0-9,]* paid spins/s' | tr -d ', paidspins/' || true
}

median() {
    tr ' ' '\n' | grep . | sort -n | awk '{v[NR] = $1} END {
        if (NR == 0) { print 0 } else if (NR % 2) { print v[(NR + 1) / 2] } else { print (v[NR / 2] + v[NR / 2 + 1]) / 2 } }'
}

runs_a=""
runs_b=""
for ((i = 1; i <= rounds; ++i)); do
    ra=$(rate "$a" "$@")
    rb=$(rate "$b" "$@")
    if [ -z "$ra" ] || [ -z "$rb" ]; then
        echo "sim-speed: a run printed no speed (round $i)" >&2
        exit 1
    fi
    echo "round $i: A $ra  B $rb"
    runs_a="$runs_a $ra"
    runs_b="$runs_b $rb"
done
ma=$(echo "$runs_a" | median)
mb=$(echo "$runs_b" | median)
echo "A $a: median $ma paid spins/s"
echo "B $b: median $mb paid spins/s"
awk -v a="$ma" -v b="$mb" 'BEGIN { printf "B / A = %.3f (%d rounds, %s paid spins a run, core %s)\n", b / a, '"$rounds"', "'"$spins"'", "'"$core"'" }'

#!/usr/bin/env bash
# How much processor the game takes sitting idle in a real window: starts it on
# a virtual X display (Xvfb, package xvfb) with a fresh save, waits for the
# first screen to settle, and prints its processor use over 5 s (100 % = one core).
#   scripts/idle-cpu.sh [extra slotgame options]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
command -v Xvfb >/dev/null || { echo "idle-cpu: needs Xvfb (apt-get install xvfb)" >&2; exit 2; }
work="$(mktemp -d)"
display=":$((90 + RANDOM % 400))"
Xvfb "$display" -screen 0 1920x1080x24 >/dev/null 2>&1 &
xvfb=$!
trap 'kill $game $xvfb 2>/dev/null || true; rm -rf "$work"' EXIT
sleep 1
DISPLAY="$display" SDL_AUDIODRIVER=dummy "$root/build/bin/slotgame" --data-dir "$work" --size 1136x640 "$@" >"$work/log" 2>&1 &
game=$!
sleep 8
ticks() { awk '{print $14 + $15}' "/proc/$game/stat"; }
hz="$(getconf CLK_TCK)"
a="$(ticks)"; sleep 5; b="$(ticks)"
grep '^WINDOW' "$work/log" || true
echo "idle processor use: $(( (b - a) * 100 / (5 * hz) )) % of one core"

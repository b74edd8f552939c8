#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, their own build folder build-fuzz) and
# runs all of them at once, each for SECONDS (default 20, what CI runs):
#   scripts/fuzz.sh [SECONDS]        e.g. scripts/fuzz.sh 600 for the long run
# Each target starts from its seeds in tests/fuzz/corpus/<name>/ (never
# written to); what it finds new goes to build-fuzz/corpus/<name>/. A crash
# leaves its input in build-fuzz/crashes/ and fails the script: copy that
# file into the target's seed folder with the fix.
# SLOTGAME_JOBS limits the build's parallel jobs, SLOTGAME_FUZZ_JOBS how many
# targets run at the same time (default: all six); a unity build as
# scripts/build.sh makes (SLOTGAME_UNITY=OFF: every file on its own).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${1:-20}"
dir="$root/build-fuzz"
targets=(sheet_plist bitmap_font texture_archive frame_spec settings_values tuning_file)
# SLOTGAME_FUZZ_TARGETS="bitmap_font frame_spec" runs only those.
[ -n "${SLOTGAME_FUZZ_TARGETS:-}" ] && read -r -a targets <<<"$SLOTGAME_FUZZ_TARGETS"

launcher=()
command -v ccache >/dev/null 2>&1 && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
CC=clang CXX=clang++ cmake -S "$root" -B "$dir" -G Ninja "${launcher[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_UNITY_BUILD="${SLOTGAME_UNITY:-ON}" \
  -DSLOTGAME_FUZZ=ON -DBUILD_TESTING=OFF -DSLOTGAME_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build "$dir" --target fuzzers --parallel "${SLOTGAME_JOBS:-$(nproc)}"

mkdir -p "$dir/crashes" "$dir/logs"
pids=()
at_once="${SLOTGAME_FUZZ_JOBS:-${#targets[@]}}"
for t in "${targets[@]}"; do
  # At most $at_once at a time: wait for the one started $at_once runs before.
  if [ "${#pids[@]}" -ge "$at_once" ]; then
    wait "${pids[$((${#pids[@]} - at_once))]}" || true
  fi
  mkdir -p "$dir/corpus/$t"
  rm -f "$dir/logs/$t.status"
  (
    status=0
    ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=1 \
      "$dir/tests/fuzz/fuzz_$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
        -print_final_stats=1 -artifact_prefix="$dir/crashes/$t-" \
        "$dir/corpus/$t" "$root/tests/fuzz/corpus/$t" >"$dir/logs/$t.log" 2>&1 || status=$?
    echo "$status" >"$dir/logs/$t.status"
  ) &
  pids+=($!)
done
wait

failed=0
total=0
printf '%-18s %12s %10s %s\n' target executions "exec/s" result
for i in "${!targets[@]}"; do
  t="${targets[$i]}"
  status=$(cat "$dir/logs/$t.status" 2>/dev/null || echo 1)
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$dir/logs/$t.log" | tail -1)
  speed=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$dir/logs/$t.log" | tail -1)
  total=$((total + ${runs:-0}))
  if [ "$status" -ne 0 ]; then
    failed=$((failed + 1))
    printf '%-18s %12s %10s %s\n' "$t" "${runs:-?}" "${speed:-?}" "FAILED (see $dir/logs/$t.log)"
    grep -m3 -E "ERROR|SUMMARY|Test unit written" "$dir/logs/$t.log" | sed 's/^/    /' || true
  else
    printf '%-18s %12s %10s %s\n' "$t" "${runs:-?}" "${speed:-?}" "ok, 0 crashes"
  fi
done
echo "fuzz: ${#targets[@]} targets x ${seconds} s, $total executions, $failed failed"
[ "$failed" -eq 0 ]

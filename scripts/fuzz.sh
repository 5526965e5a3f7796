#!/usr/bin/env bash
# Runs libFuzzer targets of the "fuzz" build, each for SECONDS (default 300), seeded from
# fuzz/corpus/<target>/. New inputs go to build/fuzz/work/<target>/, crashes to
# build/fuzz/findings/<target>/. Usage: scripts/fuzz.sh [SECONDS] [TARGET...]
set -uo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-300}
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(prefs_file stored_object template scene wav ogg replay_file font)
for t in "${targets[@]}"; do
  mkdir -p "build/fuzz/work/$t" "build/fuzz/findings/$t"
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    "build/fuzz/fuzz/fuzz_$t" "build/fuzz/work/$t" "fuzz/corpus/$t" -max_total_time="$seconds" -max_len=32768 \
    -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="build/fuzz/findings/$t/" \
    > "build/fuzz/$t.log" 2>&1
  echo "$t: exit $? ($(grep -E '^stat::number_of_executed_units' "build/fuzz/$t.log" | awk '{print $2}') executions," \
       "$(ls "build/fuzz/findings/$t" | wc -l) findings)"
done

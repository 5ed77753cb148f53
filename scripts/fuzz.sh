#!/usr/bin/env bash
# Builds the libFuzzer target with clang and runs it for the given number of
# seconds (default 60) from the seed inputs in fuzz/corpus.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cp fuzz/corpus/* "$work/"
if ! ./build/fuzz/fuzz/squares_fuzz -max_total_time="$seconds" -max_len=4096 -timeout=10 -rss_limit_mb=2048 \
  -print_final_stats=1 "$work" >"$work/log" 2>&1; then
  tail -n 60 "$work/log"
  echo "fuzzing found a failure"
  exit 1
fi
grep -E '^(Done|stat::number_of_executed_units|stat::new_units_added)' "$work/log"

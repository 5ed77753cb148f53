#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for the given number
# of seconds (default 60) from its seed inputs: squares_fuzz (whole input
# files, three ways) from fuzz/corpus, fault_fuzz (an input file and a fault
# plan) from fuzz/fault_corpus.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
# An input that fails is kept in the build tree, not in the sources.
findings="build/fuzz/findings"
mkdir -p "$findings"
for target in squares_fuzz:corpus fault_fuzz:fault_corpus; do
  name="${target%%:*}"
  corpus="$work/${target##*:}"
  mkdir -p "$corpus"
  cp "fuzz/${target##*:}"/* "$corpus/"
  if ! "./build/fuzz/fuzz/$name" -max_total_time="$seconds" -max_len=4096 -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$findings/" "$corpus" >"$work/$name.log" 2>&1; then
    tail -n 60 "$work/$name.log"
    echo "fuzzing $name found a failure; the input is in $findings"
    exit 1
  fi
  echo "$name:"
  grep -E '^(Done|stat::number_of_executed_units|stat::new_units_added)' "$work/$name.log"
done

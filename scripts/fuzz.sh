#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs them side by side, each
# for the given number of seconds (default 60) from its seed inputs:
# squares_fuzz (whole input files, three ways) from fuzz/corpus, fault_fuzz
# (an input file and a fault plan) from fuzz/fault_corpus.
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
fuzz_target() {
  local name="${1%%:*}" corpus="$work/${1##*:}"
  mkdir -p "$corpus"
  cp "fuzz/${1##*:}"/* "$corpus/"
  "./build/fuzz/fuzz/$name" -max_total_time="$seconds" -max_len=4096 -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$findings/" "$corpus" >"$work/$name.log" 2>&1
}
targets=(squares_fuzz:corpus fault_fuzz:fault_corpus)
pids=()
for target in "${targets[@]}"; do
  fuzz_target "$target" &
  pids+=("$!")
done
failed=0
for i in "${!targets[@]}"; do
  name="${targets[$i]%%:*}"
  if wait "${pids[$i]}"; then
    echo "$name:"
    grep -E '^(Done|stat::number_of_executed_units|stat::new_units_added)' "$work/$name.log"
  else
    tail -n 60 "$work/$name.log"
    echo "fuzzing $name found a failure; the input is in $findings"
    failed=1
  fi
done
exit "$failed"

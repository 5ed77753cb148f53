#!/usr/bin/env bash
# Builds squares and the baselines with the bench preset, compares them on
# 1 and 10 million numbers, then counts squares' instructions per number on
# each input shape and at start-up. Usage: bench/run.sh [runs]  (default 7)
set -euo pipefail
cd "$(dirname "$0")/.."
# It installs nothing: scripts/ensure-tools.sh does, for those who want it.
missing=()
for tool in valgrind mawk python3 /usr/bin/time; do command -v "$tool" >/dev/null || missing+=("$tool"); done
[ -e /usr/include/benchmark/benchmark.h ] || missing+=("Google Benchmark (libbenchmark-dev)")
if [ ${#missing[@]} -gt 0 ]; then
  echo "bench/run.sh needs: ${missing[*]} (scripts/ensure-tools.sh installs them)" >&2
  exit 1
fi
cmake --preset bench >/dev/null
cmake --build --preset bench >/dev/null
python3 bench/compare.py --build build/bench --runs "${1:-7}"
echo
python3 bench/shapes.py --squares build/bench/squares --floor build/bench/bench/floor_squares

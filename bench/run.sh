#!/usr/bin/env bash
# Builds squares and the baselines with the bench preset and compares them
# on 1 and 10 million numbers. Usage: bench/run.sh [runs]  (default 7)
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/ensure-tools.sh
cmake --preset bench >/dev/null
cmake --build --preset bench >/dev/null
exec python3 bench/compare.py --build build/bench --runs "${1:-7}"

#!/usr/bin/env bash
# Formatting and static checks: clang-format must leave every source as it
# is, and clang-tidy must find nothing in the program's sources (using the
# compile commands of the debug build, which it configures).
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t sources < <(git ls-files '*.cpp' '*.hpp')
clang-format --dry-run --Werror "${sources[@]}"
cmake --preset debug >/dev/null
mapfile -t program < <(git ls-files 'src/*.cpp')
clang-tidy -p build/debug --quiet "${program[@]}"
echo "lint: clean"

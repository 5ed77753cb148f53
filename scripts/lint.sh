#!/usr/bin/env bash
# Formatting and static checks: clang-format must leave every source as it
# is, and clang-tidy must find nothing in the program's sources (using the
# compile commands of the debug build, which it configures). Works in a
# git checkout or in a plain copy of the tree; prints findings only.
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t sources < <(find src tests fuzz bench -name '*.cpp' -o -name '*.hpp' | sort)
# The Windows implementations are checked by their own compiler in the
# Windows build; this compile database is the Linux one.
mapfile -t program < <(find src -name '*.cpp' -not -path '*/windows/*' | sort)
clang-format --dry-run --Werror "${sources[@]}"
cmake --preset debug >/dev/null
# clang-tidy tells on standard error how many warnings it counted in
# headers it was told to leave alone; only its findings matter here.
status=0
clang-tidy -p build/debug --quiet "${program[@]}" 2> >(grep -v -E '^[0-9]+ warnings? generated\.$' >&2) || status=$?
[ "$status" -eq 0 ] && echo "lint: clean"
exit "$status"

#!/usr/bin/env bash
# Formatting and static checks: clang-format must leave every source as it
# is, and clang-tidy must find nothing in the program's sources: the
# Linux ones with the compile commands of the debug build, the Windows
# ones with those of the Windows build (both configured here), read as
# the cross compiler reads them. Works in a git checkout or in a plain
# copy of the tree; prints findings only.
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t sources < <(find src tests fuzz bench -name '*.cpp' -o -name '*.hpp' | sort)
mapfile -t linux_program < <(find src -name '*.cpp' -not -path '*/windows/*' | sort)
mapfile -t windows_program < <(find src -name '*.cpp' -not -path '*/posix/*' | sort)
clang-format --dry-run --Werror "${sources[@]}"
cmake --preset debug >/dev/null &
debug_configure=$!
cmake --preset windows >/dev/null
wait "$debug_configure"
# clang reads the Windows sources for the cross compiler's target, with
# that compiler's C++ library (its C headers clang finds itself); an
# optimisation flag of the build that clang lacks is no finding.
windows_args=(--extra-arg=--target=x86_64-w64-mingw32 --extra-arg=-Wno-ignored-optimization-argument
  --extra-arg=-nostdinc++)
mapfile -t cxx_dirs < <(x86_64-w64-mingw32-g++-posix -E -x c++ -v - </dev/null 2>&1 |
  sed -n 's|^ \(/.*/c++.*\)$|\1|p')
for dir in "${cxx_dirs[@]}"; do windows_args+=("--extra-arg=-isystem$dir"); done
# clang-tidy tells on standard error how many warnings it counted in
# headers it was told to leave alone; only its findings matter here.
quiet() { grep -v -E '^[0-9]+ warnings?( and [0-9]+ errors?)? generated\.$' >&2; }
# A few files to each clang-tidy, as many at once as there are cores.
jobs="$(nproc)"
tidy() { xargs -0 -P "$jobs" -n 4 clang-tidy --quiet "$@" 2> >(quiet); }
status=0
printf '%s\0' "${linux_program[@]}" | tidy -p build/debug || status=$?
printf '%s\0' "${windows_program[@]}" | tidy -p build/windows "${windows_args[@]}" || status=$?
[ "$status" -eq 0 ] && echo "lint: clean"
exit "$status"

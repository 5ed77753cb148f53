#!/usr/bin/env bash
# Two builds of one commit, in different folders and at different times,
# give bit-identical packages. For each configure preset named whose build
# CPack packages (windows: the ZIP; the Debian packages have a check of
# their own in scripts/debian-package.sh), the tracked sources are copied
# into two folders, the program and its documents are built in each a few
# seconds apart, and the two packages must be the same bytes.
# Usage: check_reproducible.sh PRESET...
set -euo pipefail
cd "$(dirname "$0")/../.."
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

build_package() {
  local preset="$1" tree="$2"
  mkdir -p "$tree"
  git ls-files -z | xargs -0 cp --parents -t "$tree"
  (cd "$tree" &&
    cmake --preset "$preset" -DBUILD_TESTING=OFF >/dev/null &&
    cmake --build "build/$preset" >/dev/null &&
    cd "build/$preset" && cpack -B "$tree/out" >/dev/null)
}

for preset in "$@"; do
  build_package "$preset" "$work/$preset-first"
  sleep 2
  build_package "$preset" "$work/elsewhere/$preset-second"
  first=("$work/$preset-first"/out/*.zip)
  second=("$work/elsewhere/$preset-second"/out/*.zip)
  for k in "${!first[@]}"; do
    [ -e "${first[$k]}" ] || continue
    if ! cmp -s "${first[$k]}" "${second[$k]}"; then
      echo "$preset: $(basename "${first[$k]}") differs between two builds"
      exit 1
    fi
    echo "$preset: $(basename "${first[$k]}") is the same from two builds"
  done
done

#!/usr/bin/env bash
# Makes the Debian source package from the tracked files, and from it the
# binary package of each architecture named (Debian's names: the machine's
# own built natively, any other with Debian's cross compiler), each built
# twice, in two folders a few seconds apart. Checks that the source
# package and every binary one are lintian-clean, that the two builds of a
# binary package are the same bytes, and what each holds. The packages are
# left in build/debian, beside those of architectures built before; each
# step says so on a line as it starts.  Usage: debian-package.sh ARCH...
# (none: the machine's own architecture)
set -euo pipefail
cd "$(dirname "$0")/.."
umask 022
root="$PWD"
native="$(dpkg --print-architecture)"
[ $# -gt 0 ] || set -- "$native"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
out="$root/build/debian"
mkdir -p "$out"
# Each step with how far into the run it starts.
step() { printf 'debian-package [%d:%02d]: %s\n' $((SECONDS / 60)) $((SECONDS % 60)) "$*"; }

version="$(dpkg-parsechangelog -S Version)"
upstream="${version%-*}"
SOURCE_DATE_EPOCH="$(dpkg-parsechangelog -S Timestamp)"
export SOURCE_DATE_EPOCH

step "the source package squares_$version, from the tracked files"
# The upstream tarball holds the tracked files but debian/, as every file
# stamped with the change log's time and owned by no one in particular.
tree="$work/source/squares-$upstream"
mkdir -p "$tree"
git ls-files -z | xargs -0 cp --parents -t "$tree"
(cd "$work/source" &&
  tar --sort=name --mtime="@$SOURCE_DATE_EPOCH" --owner=0 --group=0 --numeric-owner \
    --exclude="squares-$upstream/debian" -cf - "squares-$upstream" | gzip -9 -n \
    > "squares_$upstream.orig.tar.gz" &&
  dpkg-source --build "squares-$upstream" >/dev/null)
dsc="$work/source/squares_$version.dsc"
rm -f "$out"/squares_*.dsc "$out"/squares_*.orig.tar.gz "$out"/squares_*.debian.tar.xz
cp "$dsc" "$work/source/squares_$upstream.orig.tar.gz" "$work/source/squares_$version.debian.tar.xz" "$out/"

lint() {
  # Any finding fails, informational ones included, but for misspelt words
  # "found" in the program: they are bytes of machine code, which come and
  # go with every change to it and say nothing about the package.
  lintian --fail-on error,warning,info -I --suppress-tags spelling-error-in-binary "$@" \
    2> >(grep -v 'running with root privileges' >&2)
}
# Every step below runs beside others: the source package's lintian
# beside the first builds, and two architectures at a time, each building
# its package twice at once, so that the machine's cores are kept busy
# while one build links or one lintian reads. A step's lines name its
# architecture.
step "lintian on the source package, beside the first builds"
lint "$dsc" &
source_lint=$!

# One binary build from the source package, without its tests (the
# project's presets run them; a cross build could not). A build takes
# minutes: every 20 seconds it says how far its compiler has got (the
# build tool's [done/all] or [ NN%]), so that no minute passes in silence.
build_binary() {
  local arch="$1" folder="$2" which="$3" build seconds progress
  mkdir -p "$folder"
  (cd "$folder" && dpkg-source --extract "$dsc" squares >"$folder/log" 2>&1 &&
    cd squares && DEB_BUILD_OPTIONS=nocheck dpkg-buildpackage --build=binary --no-sign \
      --build-profiles=nocheck --host-arch "$arch" >>"$folder/log" 2>&1) &
  build=$!
  seconds=0
  while kill -0 "$build" 2>/dev/null; do
    sleep 1
    seconds=$((seconds + 1))
    if [ $((seconds % 20)) -eq 0 ]; then
      progress="$(grep -o -E '^\[ *[0-9]+(/[0-9]+|%)\]' "$folder/log" 2>/dev/null | tail -n 1 || true)"
      if [ -n "$progress" ]; then
        step "$arch: $which build, compiled $progress"
      else
        step "$arch: $which build, configuring"
      fi
    fi
  done
  wait "$build" || { tail -n 40 "$folder/log"; echo "$arch: the binary package did not build"; exit 1; }
}

# One architecture's package: built twice, the second build started a few
# seconds after the first, the two compared byte for byte, then checked,
# linted and kept.
package_architecture() {
  local arch="$1" first made deb
  step "$arch: the binary package, built twice side by side"
  build_binary "$arch" "$work/first/$arch" first &
  first=$!
  sleep 2
  build_binary "$arch" "$work/elsewhere/second/$arch" second
  wait "$first"
  deb="squares_${version}_$arch.deb"
  for made in "$work/first/$arch"/*.deb "$work/first/$arch"/*.ddeb; do
    [ -e "$made" ] || continue
    if ! cmp -s "$made" "$work/elsewhere/second/$arch/$(basename "$made")"; then
      echo "$arch: $(basename "$made") differs between two builds"
      exit 1
    fi
  done
  step "$arch: what the package holds, and lintian on it"
  tests/package/check_deb.sh "$work/first/$arch/$deb" "$arch" "$version"
  lint "$work/first/$arch/$deb"
  # This architecture's packages of any version give way to the new ones;
  # the other architectures' stay.
  rm -f "$out"/squares_*_"$arch".deb "$out"/squares-dbgsym_*_"$arch".*deb
  cp "$work/first/$arch"/*.deb "$out/"
  echo "$arch: $deb built twice to the same bytes, as expected and lintian-clean"
}

# At most two architectures at once; each job's status is taken by its
# process id, which the shell keeps for a job that ended while it waited
# for another.
architectures_running() { jobs -rp | grep -c -v -x "$source_lint" || true; }
jobs_started=("$source_lint")
for arch in "$@"; do
  while [ "$(architectures_running)" -ge 2 ]; do wait -n || true; done
  package_architecture "$arch" &
  jobs_started+=("$!")
done
failed=0
for job in "${jobs_started[@]}"; do wait "$job" || failed=1; done
[ "$failed" -eq 0 ] || { echo "debian-package: failed"; exit 1; }

#!/usr/bin/env bash
# Installs into a scratch prefix and builds the Debian package from the
# given build directory, then checks what each holds (the program, its
# manual page, its copyright and change logs, and nothing else), that the
# program is hardened (a position-independent executable, relocations
# resolved at start-up and read-only after), that the package depends on
# the C library alone, and that lintian finds nothing in it.
set -euo pipefail
trap 'echo "failed at line $LINENO"' ERR
build="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

cmake --install "$build" --prefix "$work/prefix" >/dev/null
(cd "$work/prefix" && find . -type f | sort) > "$work/installed"
printf '%s\n' ./bin/squares ./share/doc/squares/changelog.gz ./share/doc/squares/copyright \
  ./share/man/man1/squares.1.gz > "$work/expected"
diff -u "$work/expected" "$work/installed"
page="$(man -l "$work/prefix/share/man/man1/squares.1.gz" 2>/dev/null)"
for section in DIAGNOSTICS BUGS AUTHORS COPYRIGHT 'SEE ALSO'; do
  grep -q "^$section" <<<"$page" || { echo "the installed manual page has no $section section"; exit 1; }
done
grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/$' \
  "$work/prefix/share/doc/squares/copyright" || { echo "the copyright file is not machine-readable"; exit 1; }

# No pipes into grep -q here: under pipefail, the writer it stops early
# would fail the check.
program="$work/prefix/bin/squares"
header="$(readelf -h "$program")"
dynamic="$(readelf -d "$program")"
segments="$(readelf -lW "$program")"
sections="$(readelf -SW "$program")"
symbols="$(readelf -sW --dyn-syms "$program")"
grep -q 'Type: *DYN' <<<"$header" || { echo "not a position-independent executable"; exit 1; }
grep -q 'BIND_NOW' <<<"$dynamic" || { echo "relocations are not resolved at start-up"; exit 1; }
grep -q 'GNU_RELRO' <<<"$segments" || { echo "no read-only relocations"; exit 1; }
grep -q '__stack_chk_fail' <<<"$symbols" || { echo "no stack protector"; exit 1; }
grep -q '_chk@' <<<"$symbols" || { echo "no checked (fortified) calls"; exit 1; }
if grep -q '\.comment' <<<"$sections"; then
  echo "the program still has a .comment section"
  exit 1
fi

(cd "$build" && cpack -G DEB -B "$work/package" >/dev/null)
deb="$(ls "$work"/package/*.deb)"
dpkg-deb -c "$deb" | awk '{print $NF}' | grep -v '/$' | sort > "$work/packaged"
# The package adds the Debian change log to what a plain install gives.
{ sed 's|^\./|./usr/|' "$work/expected"; echo ./usr/share/doc/squares/changelog.Debian.gz; } | sort \
  > "$work/expected-packaged"
diff -u "$work/expected-packaged" "$work/packaged"
fields="$(dpkg-deb -f "$deb" Package Depends)"
grep -q '^Package: squares$' <<<"$fields" || { echo "package name wrong: $fields"; exit 1; }
# The C++ runtime is linked in: the C library is the one dependency.
grep -q '^Depends: libc6 ([^,]*)$' <<<"$fields" || { echo "dependencies wrong: $fields"; exit 1; }
if command -v lintian >/dev/null; then
  # Any finding fails, informational ones included, but for misspelt words
  # "found" in the program: they are bytes of machine code, which come and
  # go with every change to it and say nothing about the package.
  lintian --fail-on error,warning,info -I --suppress-tags spelling-error-in-binary "$deb" \
    2> >(grep -v 'running with root privileges' >&2)
elif [ "${CI:-}" = true ]; then
  echo "lintian is not installed: CI must lint the package"
  exit 1
else
  echo "lintian is not installed here: the package was not linted"
fi
echo "install and package contents as expected"

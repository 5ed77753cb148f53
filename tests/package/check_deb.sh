#!/usr/bin/env bash
# Checks what a binary package holds: the program, its manual page, its
# copyright and its two change logs, and nothing else; its name,
# architecture and version; the C library as its one dependency (the C++
# runtime is linked in); and the program hardened.
# Usage: check_deb.sh PACKAGE.deb ARCH VERSION
set -euo pipefail
deb="$1" arch="$2" version="$3"
here="$(dirname "$0")"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

dpkg-deb -c "$deb" | awk '{print $NF}' | grep -v '/$' | sort >"$work/packaged"
printf '%s\n' ./usr/bin/squares ./usr/share/doc/squares/changelog.Debian.gz ./usr/share/doc/squares/changelog.gz \
  ./usr/share/doc/squares/copyright ./usr/share/man/man1/squares.1.gz >"$work/expected"
diff -u "$work/expected" "$work/packaged"
fields="$(dpkg-deb -f "$deb" Package Architecture Version Depends)"
expected_fields="$(printf 'Package: squares\nArchitecture: %s\nVersion: %s\n' "$arch" "$version")"
[ "$(head -n 3 <<<"$fields")" = "$expected_fields" ] || { echo "$deb: fields wrong: $fields"; exit 1; }
grep -q '^Depends: libc6 (>= [0-9.]*)$' <<<"$fields" || { echo "$deb: dependencies wrong: $fields"; exit 1; }
dpkg-deb -x "$deb" "$work/tree"
"$here/check_hardening.sh" "$work/tree/usr/bin/squares"

#!/usr/bin/env bash
# Installs into a scratch prefix and builds the Debian package from the
# given build directory, then checks what each holds: the program in bin/
# and its manual page in share/man/man1/, and nothing else.
set -euo pipefail
trap 'echo "failed at line $LINENO"' ERR
build="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

cmake --install "$build" --prefix "$work/prefix" >/dev/null
(cd "$work/prefix" && find . -type f | sort) > "$work/installed"
printf '%s\n' ./bin/squares ./share/man/man1/squares.1.gz > "$work/expected"
diff -u "$work/expected" "$work/installed"
page="$(man -l "$work/prefix/share/man/man1/squares.1.gz" 2>/dev/null)"
grep -q '^DIAGNOSTICS' <<<"$page" || { echo "the installed manual page does not render"; exit 1; }

(cd "$build" && cpack -G DEB -B "$work/package" >/dev/null)
deb="$(ls "$work"/package/*.deb)"
dpkg-deb -c "$deb" | awk '{print $NF}' | grep -v '/$' | sort > "$work/packaged"
printf '%s\n' ./usr/bin/squares ./usr/share/man/man1/squares.1.gz > "$work/expected"
diff -u "$work/expected" "$work/packaged"
fields="$(dpkg-deb -f "$deb" Package Depends)"
grep -q '^Package: squares$' <<<"$fields" || { echo "package name wrong: $fields"; exit 1; }
grep -q 'libc6' <<<"$fields" || { echo "no dependency on the C library: $fields"; exit 1; }
echo "install and package contents as expected"

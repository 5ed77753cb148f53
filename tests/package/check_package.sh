#!/usr/bin/env bash
# Installs the given build into a scratch prefix and checks what it holds
# (the program, its manual page, its copyright and change log, and nothing
# else) and that the program is hardened. The Debian packages are made and
# checked by scripts/debian-package.sh.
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

"$(dirname "$0")/check_hardening.sh" "$work/prefix/bin/squares"
echo "install contents as expected"

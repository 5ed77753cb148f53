#!/usr/bin/env bash
# Checks that a built program is hardened as Debian builds its packages: a
# position-independent executable, relocations resolved at start-up and
# read-only after, stack canaries, checked (fortified) calls, and no
# .comment section.  Usage: check_hardening.sh PROGRAM
set -euo pipefail
program="$1"
# No pipes into grep -q here: under pipefail, the writer it stops early
# would fail the check.
header="$(readelf -h "$program")"
dynamic="$(readelf -d "$program")"
segments="$(readelf -lW "$program")"
sections="$(readelf -SW "$program")"
symbols="$(readelf -sW --dyn-syms "$program")"
grep -q 'Type: *DYN' <<<"$header" || { echo "$program: not a position-independent executable"; exit 1; }
grep -q 'BIND_NOW' <<<"$dynamic" || { echo "$program: relocations are not resolved at start-up"; exit 1; }
grep -q 'GNU_RELRO' <<<"$segments" || { echo "$program: no read-only relocations"; exit 1; }
grep -q '__stack_chk_fail' <<<"$symbols" || { echo "$program: no stack protector"; exit 1; }
grep -q '_chk@' <<<"$symbols" || { echo "$program: no checked (fortified) calls"; exit 1; }
if grep -q '\.comment' <<<"$sections"; then
  echo "$program: still has a .comment section"
  exit 1
fi

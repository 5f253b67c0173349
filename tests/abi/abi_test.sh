#!/usr/bin/env bash
# abi_test.sh STORED PREFIX BUILD_DIR
# Compares the shared library installed below PREFIX (by the shared-library install
# test) with the ABI stored in STORED, the installed headers below PREFIX being the
# public set. Fails on an incompatible change, or on a change abidiff cannot tell apart
# from one, and says what to do; passes on an unchanged ABI or a compatible addition.
# With DM_ABI_STORE=1 it stores the library's ABI in STORED instead. BUILD_DIR is the
# build whose ctest runs this, for the commands it prints.
set -euo pipefail
stored=$1 prefix=$2 build=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

command -v abidw >/dev/null && command -v abidiff >/dev/null || fail "abidw and abidiff (abigail-tools) are not installed"
library=$(find "$prefix" -name 'libdevicemanager.so.*.*.*' -type f -print -quit)
include="$prefix/include/devicemanager"
[ -n "$library" ] && [ -d "$include" ] || fail "no installed shared library below $prefix: the install test builds it"

# The exported functions and data with the types the installed headers declare, every
# other type left out (the library's own ones and the standard library's, whose layout
# is not this library's to keep); no source locations, paths or numbering that an
# unrelated change would move, so that the stored file changes only with the interface.
headers=$(cd "$include" && find . -name '*.h' -printf '%f\n' | sort | paste -sd, | sed 's/,/, /g')
printf '[suppress_type]\n  source_location_not_in = %s\n  drop = yes\n' "$headers" >"$work/public.suppr"
abidw --headers-dir "$include" --drop-private-types --suppressions "$work/public.suppr" --drop-undefined-syms \
      --no-corpus-path --no-comp-dir-path --no-show-locs --no-elf-needed --type-id-style hash \
      --out-file "$work/current.abi" "$library" || fail "abidw could not read $library"

store="DM_ABI_STORE=1 ctest --test-dir $build -R '^Abi\\.'"
if [ "${DM_ABI_STORE:-0}" = 1 ]; then
  cp "$work/current.abi" "$stored"
  echo "stored the ABI of $(basename "$library") in $stored: commit it with the change"
  exit 0
fi
[ -f "$stored" ] || fail "no stored ABI at $stored; store it with: $store"
soname() { sed -n "1s/.* soname='\([^']*\)'.*/\1/p" "$1"; }
if [ "$(soname "$stored")" != "$(soname "$work/current.abi")" ]; then
  fail "the stored ABI is that of $(soname "$stored"), the library is $(soname "$work/current.abi"): after raising
the major version, store the new ABI with: $store"
fi

status=0
abidiff "$stored" "$work/current.abi" >"$work/report" 2>&1 || status=$?
cat "$work/report"
echo "abidiff: status $status"
# abidiff's status is a set of bits: 1 an error, 2 a usage error, 4 a change of the
# ABI, 8 a change known to be incompatible (it comes with 4).
if (( status & 3 )); then
  fail "abidiff could not compare the stored ABI with the library (status $status)"
fi
todo="raise the major version in project(VERSION ...) of CMakeLists.txt (the SONAME follows it), then
  cmake $build && $store
and commit the stored file with the change; or undo the change"
if (( status & 8 )); then
  fail "an incompatible change of the installed interface: applications built against the stored ABI would break.
To make it a new ABI, $todo"
fi
if (( status & 4 )); then
  # Compatible only when nothing the stored ABI has was removed or changed.
  if ! grep -Eq '[1-9][0-9]* (Removed|Changed)|SONAME changed|architecture changed' "$work/report"; then
    echo "compatible addition to the installed interface: applications built against the stored ABI keep working."
    echo "Store the new ABI so that the next change is compared with it: $store"
    exit 0
  fi
  fail "a change of the installed interface that abidiff cannot call compatible (a changed type, virtual
function or record of the interface above): applications built against the stored ABI may break.
If it is meant, $todo"
fi
echo "the ABI of $(basename "$library") is the stored one"

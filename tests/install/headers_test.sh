#!/usr/bin/env bash
# headers_test.sh BUILD_DIR CMAKE VERSION CXX...
# Installs BUILD_DIR into a temporary prefix and compiles what it installed below
# include/devicemanager as an application with strict warnings would, once with each
# compiler named: every header alone (so each includes what it needs, and nothing that
# stayed in the source tree), then one application that includes them all and checks the
# version macros against VERSION. Whatever the install puts there is compiled: there is
# no list of headers here to keep.
set -euo pipefail
build=$1 cmake=$2 version=$3
shift 3
jobs=${DM_TEST_BUILD_JOBS:-2}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix="$work/prefix"
flags=(-std=c++17 -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Werror)

fail() { echo "FAIL: $*" >&2; exit 1; }

"$cmake" --install "$build" --prefix "$prefix" >"$work/install.log" || { cat "$work/install.log"; fail "install"; }
include="$prefix/include/devicemanager"
mapfile -t headers < <(cd "$include" && find . -name '*.h' | sed 's|^\./||' | sort)
[ "${#headers[@]}" -gt 0 ] || fail "no header installed"
# The library's own pieces: an application never includes them, so none is installed.
for piece in Internal.h CallGate.h Observable.h hid_parser.h DeviceObservables.h; do
  for header in "${headers[@]}"; do
    [ "$(basename "$header")" != "$piece" ] || fail "$header is installed, a piece of the library's inside"
  done
done

major=${version%%.*} rest=${version#*.}
minor=${rest%%.*} patch=${rest#*.}
{
  for header in "${headers[@]}"; do echo "#include \"$header\""; done
  echo "static_assert(DM_VERSION_MAJOR == $major && DM_VERSION_MINOR == $minor && DM_VERSION_PATCH == $patch, \"version\");"
  echo "static_assert(DM_VERSION == DM_MAKE_VERSION($major, $minor, $patch), \"combined version\");"
  echo "int main() { return sizeof(DM_VERSION_STRING) == sizeof(\"$version\") ? 0 : 1; }"
} >"$work/all.cpp"

for cxx in "$@"; do
  command -v "$cxx" >/dev/null || fail "no compiler $cxx"
  name=$(basename "$cxx")
  mkdir -p "$work/$name"
  for header in "${headers[@]}"; do
    echo "#include \"$header\"" >"$work/$name/$(echo "$header" | tr / _).cpp"
  done
  # shellcheck disable=SC2016
  if ! (cd "$work/$name" && ls ./*.cpp | xargs -P "$jobs" -I{} sh -c '"$0" "$@" -fsyntax-only {} >{}.log 2>&1 || { cat {}.log; exit 1; }' \
          "$cxx" "${flags[@]}" -I"$include"); then
    fail "$name: an installed header does not compile alone with ${flags[*]}"
  fi
  "$cxx" "${flags[@]}" -I"$include" -c "$work/all.cpp" -o "$work/$name/all.o" \
      || fail "$name: an application that includes every installed header does not compile with ${flags[*]}"
done
echo "installed headers: ${#headers[@]} compiled alone and together with $* (${flags[*]})"

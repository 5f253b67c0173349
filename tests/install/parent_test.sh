#!/usr/bin/env bash
# parent_test.sh SOURCE_DIR PARENT_DIR CMAKE CXX "LAUNCHER"
# Configures PARENT_DIR's project, which takes the library's tree SOURCE_DIR through
# FetchContent and through add_subdirectory, and builds its application the second way
# (the project asks for C++14; the headers refuse it, so a build that passes shows the
# library's target gave the application C++17).
# A parent gets the library alone: the tree's tests, benchmarks and programs are not
# configured, and the parent's install puts nothing of the tree in place until the
# parent asks for it (DM_INSTALL), and then the library without the programs.
set -euo pipefail
source=$1 parent=$2 cmake=$3 cxx=$4 launcher=${5:-}
jobs=${DM_TEST_BUILD_JOBS:-2}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

configure() {
  local how=$1
  shift
  "$cmake" -S "$parent" -B "$work/$how" -G Ninja -DCMAKE_BUILD_TYPE=Release -DDM_TREE="$source" -DDM_HOW="$how" \
      -DCMAKE_CXX_COMPILER="$cxx" ${launcher:+-DCMAKE_CXX_COMPILER_LAUNCHER="$launcher"} "$@" \
      >"$work/$how.log" 2>&1 || { cat "$work/$how.log"; fail "$how: configure"; }
  ! grep -q "^GTEST_INCLUDE_DIR\|^GTest_DIR\|^benchmark_DIR" "$work/$how/CMakeCache.txt" || fail "$how: the tree's tests were configured"
  ! grep -Eq "^build [^:]*/(dmconsole|MOX4G):" "$work/$how/build.ninja" || fail "$how: the tree's programs are built"
}

# Every file `cmake --install` puts below a fresh prefix, relative to it.
installed() {
  rm -rf "$work/prefix"
  "$cmake" --install "$work/add_subdirectory" --prefix "$work/prefix" >"$work/install.log" 2>&1 \
      || { cat "$work/install.log"; fail "add_subdirectory: install"; }
  [ ! -d "$work/prefix" ] || (cd "$work/prefix" && find . -type f | sort)
}

configure FetchContent
configure add_subdirectory
"$cmake" --build "$work/add_subdirectory" --target app -j "$jobs" >"$work/build.log" 2>&1 \
    || { tail -n 40 "$work/build.log"; fail "add_subdirectory: build"; }
[ -x "$work/add_subdirectory/app" ] || fail "add_subdirectory: no application"

files=$(installed)
[ -z "$files" ] || fail "the parent's install puts the tree's files in place unasked: $files"

configure add_subdirectory -DDM_INSTALL=ON
files=$(installed)
# The library's folder is the platform's (lib, lib64, lib/<triplet>).
for file in 'lib.*/libdevicemanager\.a' 'include/devicemanager/DeviceManager/IDeviceManager\.h' \
            'include/devicemanager/DeviceManager/DMVersion\.h' 'lib.*/cmake/devicemanager/devicemanager-config\.cmake' \
            'lib.*/pkgconfig/devicemanager\.pc'; do
  grep -Eqx "\./$file" <<<"$files" || fail "DM_INSTALL: nothing installed as $file"
done
! grep -Eq "/(dmconsole|MOX4G)$" <<<"$files" || fail "DM_INSTALL: programs installed that were not built"
echo "parent project: FetchContent configured, add_subdirectory built, installed only when asked"

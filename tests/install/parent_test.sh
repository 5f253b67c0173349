#!/usr/bin/env bash
# parent_test.sh SOURCE_DIR PARENT_DIR CMAKE CXX "LAUNCHER"
# Configures PARENT_DIR's project, which takes the library's tree SOURCE_DIR through
# FetchContent and through add_subdirectory, and builds its application the second way
# (the project asks for C++14; the headers refuse it, so a build that passes shows the
# library's target gave the application C++17).
# The tree's tests and benchmarks are not configured: a parent does not get them.
set -euo pipefail
source=$1 parent=$2 cmake=$3 cxx=$4 launcher=${5:-}
jobs=${DM_TEST_BUILD_JOBS:-2}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

configure() {
  local how=$1
  "$cmake" -S "$parent" -B "$work/$how" -G Ninja -DCMAKE_BUILD_TYPE=Release -DDM_TREE="$source" -DDM_HOW="$how" \
      -DCMAKE_CXX_COMPILER="$cxx" ${launcher:+-DCMAKE_CXX_COMPILER_LAUNCHER="$launcher"} \
      >"$work/$how.log" 2>&1 || { cat "$work/$how.log"; fail "$how: configure"; }
  ! grep -q "^GTEST_INCLUDE_DIR\|^GTest_DIR\|^benchmark_DIR" "$work/$how/CMakeCache.txt" || fail "$how: the tree's tests were configured"
}

configure FetchContent
configure add_subdirectory
"$cmake" --build "$work/add_subdirectory" --target app -j "$jobs" >"$work/build.log" 2>&1 \
    || { tail -n 40 "$work/build.log"; fail "add_subdirectory: build"; }
[ -x "$work/add_subdirectory/app" ] || fail "add_subdirectory: no application"
echo "parent project: FetchContent configured, add_subdirectory built"

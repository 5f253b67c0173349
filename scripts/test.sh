#!/usr/bin/env bash
# Builds the library, both programs and every test, and runs the whole suite:
# a plain build, then AddressSanitizer + UndefinedBehaviorSanitizer, then
# ThreadSanitizer, then a short bounded run of every fuzz target. Installs
# missing Debian packages first.
#
#   JOBS           build and test jobs at once (default: every core)
#   FUZZ_SECONDS   seconds per fuzz target (default 45; 0 skips fuzzing)
#   TEST_TSAN=0    skips the ThreadSanitizer pass (default 1)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}
fuzz_seconds=${FUZZ_SECONDS:-45}

packages=(cmake ninja-build g++ clang libclang-rt-14-dev pkg-config libboost-dev libudev-dev
          googletest libgtest-dev libgmock-dev libbenchmark-dev umockdev libumockdev-dev)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "== installing: ${missing[*]}"
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# build_and_test <dir> <ctest jobs> <runs a failing test gets> [cmake options...]
build_and_test() {
  local dir=$1 test_jobs=$2 runs=$3; shift 3
  echo "== configure $dir"
  cmake -S "$root" -B "$root/$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDM_WERROR=ON "$@" >/dev/null
  echo "== build $dir"
  cmake --build "$root/$dir" -j "$jobs"
  echo "== test $dir"
  # A test that fails is run again: the emulated devices' uevents go through the
  # umockdev preload, which now and then loses one on a loaded machine (most often
  # under the thread sanitizer). Every failure stays in the log; a test that fails
  # every run fails the whole run.
  (cd "$root/$dir" && ctest --output-on-failure -j "$test_jobs" --timeout 300 --repeat "until-pass:$runs")
}

build_and_test build "$jobs" 2
build_and_test build-asan "$jobs" 2 -DDM_SANITIZE=ON -DDM_BUILD_BENCH=OFF
if [ "${TEST_TSAN:-1}" = 1 ]; then
  # Half the jobs: each instrumented test runs several times slower and its threads
  # need the cores.
  build_and_test build-tsan "$(( (jobs + 1) / 2 ))" 3 -DDM_TSAN=ON -DDM_BUILD_BENCH=OFF
fi

if [ "$fuzz_seconds" -gt 0 ]; then
  echo "== configure build-fuzz"
  CC=clang CXX=clang++ cmake -S "$root" -B "$root/build-fuzz" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DENABLE_FUZZING=ON >/dev/null
  cmake --build "$root/build-fuzz" -j "$jobs"
  shopt -s nullglob
  for target in "$root"/build-fuzz/fuzz/fuzz_*; do
    [ -x "$target" ] || continue
    name=$(basename "$target")
    corpus="$root/build-fuzz/corpus/$name"
    mkdir -p "$corpus"
    seeds=()
    [ -d "$root/fuzz/corpus/$name" ] && seeds+=("$root/fuzz/corpus/$name")
    echo "== fuzz $name for ${fuzz_seconds}s"
    "$target" -max_total_time="$fuzz_seconds" -print_final_stats=1 "$corpus" "${seeds[@]}" \
        2>&1 | tail -n 15
    [ "${PIPESTATUS[0]}" -eq 0 ] || { echo "fuzz target $name found a fault"; exit 1; }
  done
fi
echo "== all tests passed"

#!/usr/bin/env bash
# Builds the library, both programs and every test, and runs the whole suite:
# a plain build, then AddressSanitizer + UndefinedBehaviorSanitizer, then
# ThreadSanitizer, then a short bounded run of every fuzz target. Installs
# missing Debian packages first. The sanitizer and fuzz builds compile at a lower
# priority while the plain and address-sanitizer suites run (the suites mostly wait
# on the emulated devices); the thread-sanitizer suite runs alone; the fuzz targets
# run side by side.
#
#   JOBS           build and test jobs at once (default: every core)
#   FUZZ_SECONDS   seconds per fuzz target (default 45; 0 skips fuzzing)
#   TEST_TSAN=0    skips the ThreadSanitizer pass (default 1)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}
fuzz_seconds=${FUZZ_SECONDS:-45}

. "$root/scripts/packages.sh"
install_missing_packages cmake ninja-build g++ clang libclang-rt-14-dev pkg-config libboost-dev libudev-dev \
    googletest libgtest-dev libgmock-dev libbenchmark-dev umockdev libumockdev-dev

logs="$root/build-logs"
mkdir -p "$logs"
background=""
building=()
# A build still running in the background when the script stops goes with it (it runs
# in a process group of its own, so its compilers go too).
trap '[ -z "$background" ] || kill -- -"$background" 2>/dev/null || true' EXIT

# configure <dir> [cmake options...]
configure() {
  local dir=$1; shift
  echo "== configure $dir"
  cmake -S "$root" -B "$root/$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
}

# build_in_background <dir>...: the next builds, one after the other, at a lower
# priority so that the tests running meanwhile get the cores first; finish_builds
# waits for them, prints their logs and fails the run when one failed.
build_in_background() {
  echo "== build $* (while the tests before run; logs in build-logs/)"
  local dir commands="" build log
  for dir in "$@"; do
    rm -f "$logs/$dir.log"
    printf -v build '%q' "$root/$dir"
    printf -v log '%q' "$logs/$dir.log"
    commands+="cmake --build $build -j $jobs >$log 2>&1 || exit 1; "
  done
  setsid nice -n 10 bash -c "$commands" &
  background=$!
  building=("$@")
}

finish_builds() {
  local status=0 dir
  wait "$background" || status=$?
  background=""
  for dir in "${building[@]}"; do
    echo "== build $dir"
    [ -f "$logs/$dir.log" ] && cat "$logs/$dir.log"
  done
  [ "$status" -eq 0 ] || { echo "a build failed"; exit 1; }
}

# run_tests <dir> <ctest jobs> <runs a failing test gets>
run_tests() {
  local dir=$1 test_jobs=$2 runs=$3
  echo "== test $dir"
  # A test that fails is run again: the emulated devices' uevents go through the
  # umockdev preload, which now and then loses one on a loaded machine (most often
  # under the thread sanitizer). Every failure stays in the log; a test that fails
  # every run fails the whole run.
  (cd "$root/$dir" && ctest --output-on-failure -j "$test_jobs" --timeout 300 --repeat "until-pass:$runs")
}

fuzz_targets=()
if [ "$fuzz_seconds" -gt 0 ]; then
  for source in "$root"/fuzz/fuzz_*.cpp; do
    fuzz_targets+=("$(basename "$source" .cpp)")
  done
fi

configure build -DDM_WERROR=ON
echo "== build build"
cmake --build "$root/build" -j "$jobs"

configure build-asan -DDM_WERROR=ON -DDM_SANITIZE=ON -DDM_BUILD_BENCH=OFF
build_in_background build-asan
run_tests build "$jobs" 2
finish_builds

# The thread-sanitizer and fuzz builds compile while the address-sanitizer suite runs;
# the thread-sanitizer suite, the most sensitive to load, then runs alone.
next=()
if [ "${TEST_TSAN:-1}" = 1 ]; then
  configure build-tsan -DDM_WERROR=ON -DDM_TSAN=ON -DDM_BUILD_BENCH=OFF
  next+=(build-tsan)
fi
if [ ${#fuzz_targets[@]} -gt 0 ]; then
  CC=clang CXX=clang++ configure build-fuzz -DDM_ENABLE_FUZZING=ON
  next+=(build-fuzz)
fi
[ ${#next[@]} -eq 0 ] || build_in_background "${next[@]}"
run_tests build-asan "$jobs" 2
[ ${#next[@]} -eq 0 ] || finish_builds

if [ "${TEST_TSAN:-1}" = 1 ]; then
  # Half the jobs: each instrumented test runs several times slower and its threads
  # need the cores.
  run_tests build-tsan "$(( (jobs + 1) / 2 ))" 3
fi

if [ ${#fuzz_targets[@]} -gt 0 ]; then
  # Every target at once, each on one core, for the same bounded time.
  echo "== fuzz ${fuzz_targets[*]} for ${fuzz_seconds}s side by side"
  pids=()
  for name in "${fuzz_targets[@]}"; do
    corpus="$root/build-fuzz/corpus/$name"
    mkdir -p "$corpus"
    seeds=()
    [ -d "$root/fuzz/corpus/$name" ] && seeds+=("$root/fuzz/corpus/$name")
    "$root/build-fuzz/fuzz/$name" -max_total_time="$fuzz_seconds" -print_final_stats=1 "$corpus" "${seeds[@]}" \
        >"$logs/$name.log" 2>&1 &
    pids+=($!)
  done
  failed=""
  for i in "${!fuzz_targets[@]}"; do
    name=${fuzz_targets[$i]}
    status=0
    wait "${pids[$i]}" || status=$?
    echo "== fuzz $name"
    tail -n 15 "$logs/$name.log"
    [ "$status" -eq 0 ] || { echo "fuzz target $name found a fault"; failed=1; }
  done
  [ -z "$failed" ] || exit 1
fi
echo "== all tests passed"

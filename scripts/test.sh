#!/usr/bin/env bash
# Builds the library, both programs and every test, and runs the whole suite:
# a plain build, then AddressSanitizer + UndefinedBehaviorSanitizer, then
# ThreadSanitizer, then a short bounded run of every fuzz target; the library and the
# programs are also built once as a distribution builds them (its hardening flags, a
# shared library), warning-free. Installs missing Debian packages first. The
# sanitizer, fuzz and distribution builds compile in the background, at a lower
# priority, while the plain and address-sanitizer suites run (the suites mostly wait on
# the emulated devices); the thread-sanitizer suite runs alone; the fuzz targets run
# side by side.
#
# Every stage prints a line when it starts and when it ends, with the time since the
# command started and the stage's own time; while anything runs, a line a minute says
# what (with the background builds' progress). A test that fails is run again; the
# ones that passed only then are listed by name at the end. A test that keeps failing
# stops the command, naming its build folder and the command that runs it alone.
#
#   JOBS           compilers, tests and fuzz targets at once for the whole command
#                  (default: every core; then the background builds and the tests
#                  each take every core, the builds at a lower priority); a build
#                  that shared them with a suite takes them all once the suite ends
#   FUZZ_SECONDS   seconds per fuzz target (default 45; 0 skips fuzzing)
#   TEST_TSAN=0    skips the ThreadSanitizer pass (default 1)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}
[ "$jobs" -ge 1 ] 2>/dev/null || { echo "JOBS must be a number of at least 1" >&2; exit 2; }
fuzz_seconds=${FUZZ_SECONDS:-45}
logs="$root/build-logs"
state="$logs/.state"
mkdir -p "$logs"
rm -rf "$state"
mkdir -p "$state"

export DM_TEST_STARTED=${DM_TEST_STARTED:-$(date +%s)}

# How the jobs are shared while a background build runs beside a test suite. With JOBS
# given, the two together stay within it (with JOBS=1 nothing runs beside anything);
# without it, each takes every core and the build yields through its priority.
if [ -n "${JOBS:-}" ]; then
  beside=$(( jobs >= 2 ? 1 : 0 ))
  test_jobs_beside=$(( jobs / 2 > 0 ? jobs / 2 : 1 ))
  build_jobs_beside=$(( jobs - test_jobs_beside > 0 ? jobs - test_jobs_beside : 1 ))
else
  beside=1
  test_jobs_beside=$jobs
  build_jobs_beside=$jobs
fi

# --- lines with times ----------------------------------------------------------------

duration() { printf '%dm%02ds' $(( $1 / 60 )) $(( $1 % 60 )); }
say() { printf '[%s] %s\n' "$(duration $(( $(date +%s) - DM_TEST_STARTED )))" "$*"; }
export -f duration say

# stage_begin NAME / stage_end: one line each; the minute line names the open stage.
stage_name="" stage_started=0
stage_begin() {
  stage_name=$1 stage_started=$(date +%s)
  printf '%s\n' "$stage_name" >"$state/stage"
  say "== start: $stage_name"
}
stage_end() {
  say "== done: $stage_name ($(duration $(( $(date +%s) - stage_started ))))"
  : >"$state/stage"
}

# A line a minute: the open stage and how far each background build has come (the last
# progress line of its log).
ticker() {
  local line dir progress sleeper=""
  # The minute's sleep goes with the ticker, so that nothing holds the output open after
  # the command has ended.
  trap '[ -z "$sleeper" ] || kill "$sleeper" 2>/dev/null; exit 0' TERM
  while :; do
    sleep "${DM_TEST_TICK_SECONDS:-60}" &
    sleeper=$!
    wait "$sleeper" || true
    line="still running:"
    [ -s "$state/stage" ] && line+=" $(cat "$state/stage")"
    for dir in $(cat "$state/background" 2>/dev/null || true); do
      progress=$(grep -o '^\[[0-9]*/[0-9]*\]' "$logs/$dir.log" 2>/dev/null | tail -n 1 || true)
      line+="; background build $dir ${progress:-configured, not started}"
    done
    say "$line"
  done
}
ticker &
ticker_pid=$!

background=""
building=()
retried=()
# The ticker, and a build still running in the background when the script stops, go
# with it (the builds' loop and each build run in process groups of their own, so the
# compilers go too).
cleanup() {
  kill "$ticker_pid" 2>/dev/null || true
  if [ -n "$background" ]; then
    kill -- -"$background" 2>/dev/null || true
    [ ! -s "$state/build-group" ] || kill -- -"$(cat "$state/build-group")" 2>/dev/null || true
  fi
}
trap cleanup EXIT

# The tests that passed only when run again, whatever the outcome.
report_retried() {
  [ ${#retried[@]} -gt 0 ] || return 0
  say "tests that needed a second run (${#retried[@]}):"
  local name
  for name in "${retried[@]}"; do
    echo "    $name"
  done
}

fail() {
  say "FAILED: $*"
  report_retried
  exit 1
}

# --- stages ------------------------------------------------------------------------------

stage_begin "packages"
. "$root/scripts/packages.sh"
install_missing_packages cmake ninja-build g++ clang libclang-rt-14-dev pkg-config libboost-dev libudev-dev \
    googletest libgtest-dev libgmock-dev libbenchmark-dev umockdev libumockdev-dev groff-base abigail-tools
stage_end

# configure <dir> [cmake options...]
configure() {
  local dir=$1; shift
  stage_begin "configure $dir"
  cmake -S "$root" -B "$root/$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >"$logs/$dir.configure.log" 2>&1 \
    || { cat "$logs/$dir.configure.log"; fail "configure $dir (build folder $root/$dir)"; }
  stage_end
}

# build_one <dir>: one build, its own start and end lines, output to its log. It takes
# as many jobs as the state file build-jobs says. When that number changes (the suite
# beside it has ended and left its slots free), the build stops and starts again with
# the new number: a running build cannot take more jobs, and the restart loses only the
# files being compiled at that moment.
build_one() {
  local dir=$1 build_jobs started status pid
  build_jobs=$(cat "$DM_TEST_STATE/build-jobs")
  started=$(date +%s)
  say "== start: build $dir in the background ($build_jobs jobs; log build-logs/$dir.log)"
  rm -f "$DM_TEST_LOGS/$dir.failed" "$DM_TEST_LOGS/$dir.log"
  while :; do
    # A process group of its own, so that a restart stops the compilers too.
    setsid cmake --build "$DM_TEST_ROOT/$dir" -j "$build_jobs" >>"$DM_TEST_LOGS/$dir.log" 2>&1 &
    pid=$!
    echo "$pid" >"$DM_TEST_STATE/build-group"
    while kill -0 "$pid" 2>/dev/null && [ "$(cat "$DM_TEST_STATE/build-jobs")" = "$build_jobs" ]; do
      sleep 1
    done
    if kill -0 "$pid" 2>/dev/null; then
      kill -TERM -- -"$pid" 2>/dev/null || true
      wait "$pid" || true
      build_jobs=$(cat "$DM_TEST_STATE/build-jobs")
      say "build $dir in the background goes on with $build_jobs jobs"
      continue
    fi
    status=0
    wait "$pid" || status=$?
    break
  done
  [ $status -eq 0 ] || : >"$DM_TEST_LOGS/$dir.failed"
  say "== done: build $dir in the background ($(duration $(( $(date +%s) - started ))))$([ $status -eq 0 ] || echo ", FAILED")"
  return $status
}
export -f build_one
export DM_TEST_ROOT=$root DM_TEST_LOGS=$logs DM_TEST_STATE=$state

# build_in_background <dir>...: the next builds, one after the other, beside the tests
# that run meanwhile and at a lower priority; finish_builds waits for them and fails the
# run when one failed. Where nothing may run beside the tests (JOBS=1) the builds run
# here and now instead.
build_in_background() {
  local dir
  if [ "$beside" = 0 ]; then
    for dir in "$@"; do
      stage_begin "build $dir"
      cmake --build "$root/$dir" -j "$jobs" || fail "build $dir (build folder $root/$dir)"
      stage_end
    done
    building=()
    return 0
  fi
  for dir in "$@"; do
    rm -f "$logs/$dir.log"
  done
  printf '%s\n' "$@" >"$state/background"
  echo "$build_jobs_beside" >"$state/build-jobs"
  # shellcheck disable=SC2016  # expanded by the inner shell
  setsid nice -n 10 bash -c 'for dir in "$@"; do build_one "$dir" || exit 1; done' _ "$@" &
  background=$!
  building=("$@")
}

finish_builds() {
  [ ${#building[@]} -gt 0 ] || return 0
  local status=0 dir
  stage_begin "waiting for the background builds: ${building[*]}"
  # The suite beside them has ended: its job slots go to the builds.
  echo "$jobs" >"$state/build-jobs"
  wait "$background" || status=$?
  background=""
  : >"$state/background"
  stage_end
  if [ "$status" -ne 0 ]; then
    for dir in "${building[@]}"; do
      if [ -f "$logs/$dir.failed" ]; then
        tail -n 60 "$logs/$dir.log"
        fail "build $dir (build folder $root/$dir, whole log build-logs/$dir.log)"
      fi
    done
    fail "a background build (${building[*]})"
  fi
  building=()
}

# A regular expression that matches exactly one test name.
test_regex() { printf '^%s$' "$(printf '%s' "$1" | sed 's/[][\.*^$+?(){}|/]/\\&/g')"; }

# run_tests <dir> <ctest jobs> <runs a failing test gets>
# A test that fails is run again: the emulated devices' uevents go through the umockdev
# preload, which now and then loses one on a loaded machine (most often under the
# thread sanitizer). Every failure stays in the output; a test that fails every run
# fails the whole run.
run_tests() {
  local dir=$1 test_jobs=$2 runs=$3 status=0 run=1 name
  local failed_log="$root/$dir/Testing/Temporary/LastTestsFailed.log"
  local first=() still=()
  stage_begin "test $dir ($test_jobs at once)"
  # The installation and parent-project tests build inside the test: as many compilers
  # as the test declares (PROCESSORS 2), fewer when fewer tests may run at once.
  export DM_TEST_BUILD_JOBS=$(( test_jobs < 2 ? 1 : 2 ))
  rm -f "$failed_log"
  (cd "$root/$dir" && ctest --output-on-failure -j "$test_jobs" --timeout 300) || status=$?
  if [ "$status" -ne 0 ]; then
    [ -f "$failed_log" ] || fail "ctest in $root/$dir ended with status $status before any test failed"
    mapfile -t first < <(sed 's/^[0-9]*://' "$failed_log")
  fi
  while [ "$status" -ne 0 ] && [ "$run" -lt "$runs" ]; do
    run=$(( run + 1 ))
    say "running again (run $run of $runs) in $dir: ${#first[@]} failed test(s)"
    status=0
    (cd "$root/$dir" && ctest --output-on-failure -j "$test_jobs" --timeout 300 --rerun-failed) || status=$?
  done
  [ "$status" -eq 0 ] || mapfile -t still < <(sed 's/^[0-9]*://' "$failed_log")
  for name in ${first[@]+"${first[@]}"}; do
    if ! printf '%s\n' ${still[@]+"${still[@]}"} | grep -qxF -- "$name"; then
      retried+=("$name ($dir)")
    fi
  done
  if [ ${#still[@]} -gt 0 ]; then
    say "failed in every one of $runs runs, in the build folder $root/$dir:"
    for name in "${still[@]}"; do
      echo "    $name"
      echo "      run it alone: (cd $root/$dir && ctest --output-on-failure -R '$(test_regex "$name")')"
    done
    fail "${#still[@]} test(s) in $dir"
  fi
  stage_end
}

fuzz_targets=()
if [ "$fuzz_seconds" -gt 0 ]; then
  for source in "$root"/fuzz/fuzz_*.cpp; do
    fuzz_targets+=("$(basename "$source" .cpp)")
  done
fi

configure build -DDM_WERROR=ON
stage_begin "build build ($jobs jobs)"
cmake --build "$root/build" -j "$jobs" || fail "build build (build folder $root/build)"
stage_end

configure build-asan -DDM_WERROR=ON -DDM_SANITIZE=ON -DDM_BUILD_BENCH=OFF
build_in_background build-asan
run_tests build "$( [ ${#building[@]} -gt 0 ] && echo "$test_jobs_beside" || echo "$jobs")" 2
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
# The library and the programs as a distribution builds them: its hardening flags, no
# build type of the project's, a shared library, warnings as errors. Nothing of it runs;
# it only has to stay warning-free.
distro_flags="-O2 -D_FORTIFY_SOURCE=2 -fstack-protector-strong -Wformat -Werror=format-security"
CFLAGS=$distro_flags CXXFLAGS=$distro_flags LDFLAGS="-Wl,-z,relro -Wl,-z,now" \
  configure build-distro -DCMAKE_BUILD_TYPE=None -DBUILD_SHARED_LIBS=ON -DDM_WERROR=ON \
      -DDM_BUILD_TESTS=OFF -DDM_BUILD_BENCH=OFF
next+=(build-distro)
build_in_background "${next[@]}"
run_tests build-asan "$( [ ${#building[@]} -gt 0 ] && echo "$test_jobs_beside" || echo "$jobs")" 2
finish_builds

if [ "${TEST_TSAN:-1}" = 1 ]; then
  # Half the jobs: each instrumented test runs several times slower and its threads
  # need the cores.
  run_tests build-tsan "$(( (jobs + 1) / 2 ))" 3
fi

if [ ${#fuzz_targets[@]} -gt 0 ]; then
  # Side by side, each on one core, as many at once as there are jobs, each for the
  # same bounded time.
  stage_begin "fuzz ${fuzz_targets[*]}, ${fuzz_seconds}s each, $jobs at once"
  failed=""
  for (( first = 0; first < ${#fuzz_targets[@]}; first += jobs )); do
    batch=("${fuzz_targets[@]:first:jobs}")
    pids=()
    for name in "${batch[@]}"; do
      corpus="$root/build-fuzz/corpus/$name"
      mkdir -p "$corpus"
      seeds=()
      [ -d "$root/fuzz/corpus/$name" ] && seeds+=("$root/fuzz/corpus/$name")
      "$root/build-fuzz/fuzz/$name" -max_total_time="$fuzz_seconds" -print_final_stats=1 "$corpus" \
          ${seeds[@]+"${seeds[@]}"} >"$logs/$name.log" 2>&1 &
      pids+=($!)
    done
    for i in "${!batch[@]}"; do
      name=${batch[$i]}
      status=0
      wait "${pids[$i]}" || status=$?
      say "fuzz $name:"
      tail -n 15 "$logs/$name.log"
      if [ "$status" -ne 0 ]; then
        say "fuzz target $name found a fault: log build-logs/$name.log, build folder $root/build-fuzz"
        failed+=" $name"
      fi
    done
  done
  [ -z "$failed" ] || fail "fuzz target(s)$failed"
  stage_end
fi
report_retried
say "== all tests passed"

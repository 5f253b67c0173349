#!/usr/bin/env bash
# Builds the benchmarks (the plain build of scripts/test.sh) and runs each of them:
# every figure prints its p50 and p90 beside those of its bare baseline, measured in
# the same run, and the ratio of the medians. Each benchmark runs REPETITIONS times
# (default 3) and only the median of the repetitions is shown.
#
#   JOBS          build jobs (default: every core)
#   REPETITIONS   runs of each benchmark (default 3)
#   FILTER        a Google Benchmark filter (default: all)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}
repetitions=${REPETITIONS:-3}
filter=${FILTER:-.}

cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDM_WERROR=ON >/dev/null
cmake --build "$root/build" -j "$jobs" --target bench_report_path bench_descriptor bench_packet_session bench_hotplug

options=(--benchmark_filter="$filter" --benchmark_repetitions="$repetitions"
         --benchmark_report_aggregates_only=true --benchmark_display_aggregates_only=true)
median() { grep -E "_median|^-|^Benchmark" || true; }
"$root/build/bench/bench_report_path" "${options[@]}" | median
"$root/build/bench/bench_descriptor" "${options[@]}" | median
# These two drive emulated devices through the umockdev preload.
LD_PRELOAD=libumockdev-preload.so.0 "$root/build/bench/bench_packet_session" "${options[@]}" | median
LD_PRELOAD=libumockdev-preload.so.0 "$root/build/bench/bench_hotplug" "${options[@]}" | median

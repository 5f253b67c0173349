#!/usr/bin/env bash
# Runs dmconsole against simulated headsets: installs what is missing, builds the
# console and the demo host, and starts the console on this terminal.
#
#   bash scripts/demo.sh                  start the demo (type "help" at the ">> " prompt)
#   bash scripts/demo.sh example          the example program (examples/listen.cpp) instead
#   bash scripts/demo.sh run PROGRAM [ARGS...]   any program of the library instead
#   bash scripts/demo.sh mox [OPTIONS]    the adapter daemon MOX4G (default option -d) on
#                                         one simulated headset of a product it serves
#   bash scripts/demo.sh press talk       from a second terminal: press a headset button
#   bash scripts/demo.sh undock | dock | doff | don | unplug | plug | list
#                                         (a command that changes nothing, refused or with
#                                         nothing to change, exits 1, its reason on standard
#                                         error; a command without a device name means the
#                                         HID-1.0 headset)
#
#   JOBS            build jobs at once (default: every core)
#   DEMO_BUILD_DIR  build directory (default build-demo); one that is configured already
#                   is reused as it is: no packages are looked for, nothing is reconfigured
#   DEMO_SOCKET     control socket (default DEMO_BUILD_DIR/demo.sock)
#   DEMO_PRELOAD    what the demo host runs under (default the umockdev preload; a
#                   sanitizer build puts its runtime first, as its tests do)
#
# With real headsets attached, run build-demo/console/dmconsole by itself instead.
set -euo pipefail
build=$(realpath -m "${DEMO_BUILD_DIR:-$(dirname "$0")/../build-demo}")
socket=$(realpath -m "${DEMO_SOCKET:-$build/demo.sock}")
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}
# A program to run is named from where the command was typed.
if [ "${1:-}" = run ] && [ $# -ge 2 ]; then
  case "$2" in
    */*) run_program=$(realpath -m "$2") ;;
    *) run_program=$(command -v "$2" || echo "$2") ;;
  esac
fi
cd "$(dirname "$0")/.."
root=$(pwd)
host="$build/tests/console/dm_demo_host"

# What runs on the simulated devices, and the targets to build for it. The mode is kept
# before the options are shifted off: "mox" without options is not the console.
mode=${1:-}
serve_options=() targets=(dm_demo_host) program=()
case "$mode" in
  "")
    targets+=(dmconsole)
    program=("$build/console/dmconsole")
    ;;
  example)
    targets+=(dm_listen)
    program=("$build/examples/dm_listen")
    ;;
  run)
    shift
    [ $# -gt 0 ] || { echo "run which program? bash scripts/demo.sh run PROGRAM [ARGS...]" >&2; exit 2; }
    program=("$run_program" "${@:2}")
    ;;
  mox)
    shift
    # The daemon's two sockets have fixed paths in /var/tmp: a daemon already serving
    # them on this machine would lose them to this one (the README says so).
    targets+=(MOX4G)
    serve_options=(--adapter)
    program=("$build/daemon/MOX4G")
    if [ $# -gt 0 ]; then program+=("$@"); else program+=(-d); fi
    ;;
  *)
    if [ ! -x "$host" ]; then
      echo "no demo has been built in $build: start one with \"bash scripts/demo.sh\"" >&2
      exit 1
    fi
    exec "$host" send "$socket" "$@"
    ;;
esac

# A second demo on the same socket is refused before anything is rebuilt under the
# first one's feet (the host says why; it refuses again should two start at once).
if [ -S "$socket" ] && [ -x "$host" ]; then
  status=0
  "$host" check "$socket" || status=$?
  [ "$status" -ne 1 ] || exit 1
fi

if [ ! -f "$build/build.ninja" ]; then
  . "$root/scripts/packages.sh"
  install_missing_packages cmake ninja-build g++ pkg-config libboost-dev libudev-dev \
      googletest libgtest-dev libgmock-dev umockdev libumockdev-dev
  echo "== first build of ${targets[*]} in $build ($jobs jobs; JOBS=n changes that)"
  echo "   It compiles about 120 files, some four minutes of processor time: one to three minutes"
  echo "   on most machines, by their cores and load. Later starts reuse it."
  mkdir -p "$build"
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDM_BUILD_BENCH=OFF \
    >"$build/configure.log" 2>&1 || { cat "$build/configure.log"; exit 1; }
else
  echo "== building ${targets[*]} in $build"
fi
cmake --build "$build" --target "${targets[@]}" -j "$jobs"

if [ "$mode" = "" ]; then
  cat <<EOT
== dmconsole on simulated headsets
   Type "help" for the commands and "quit" to leave. From a second terminal:
     bash scripts/demo.sh press talk      (buttons: volup voldown flash talk play pause reject)
     bash scripts/demo.sh undock          (dock, doff, don, unplug, plug; "list" shows every device)
     bash scripts/demo.sh doff headset    (the HID-2.0 headset behind the base; "select" it to see its events)
EOT
else
  echo "== ${program[*]} on simulated headsets; from a second terminal: bash scripts/demo.sh list, press talk, ..."
fi
exec env LD_PRELOAD="${DEMO_PRELOAD:-libumockdev-preload.so.0}" "$host" serve ${serve_options[@]+"${serve_options[@]}"} \
    "$socket" "${program[@]}"

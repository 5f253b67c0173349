#!/usr/bin/env bash
# shared_test.sh SOURCE_DIR INSTALL_TESTS_DIR EXAMPLES_DIR CMAKE CXX VERSION DEMO_HOST PRELOAD "LAUNCHER"
#                [KEEP_DIR "CXX_FLAGS"]
# Builds the tree SOURCE_DIR as a distribution does (BUILD_SHARED_LIBS=ON, the library
# and the programs, no tests, with debug information and CXX_FLAGS), installs it into a
# temporary prefix, or into KEEP_DIR, where it stays for the abi test, and checks the
# shared library: its file names and SONAME from VERSION, no archive beside it, and
# that it exports what its installed headers declare and the few data the programs of
# the original interface reach by name, and nothing else. Then builds
# against the installed copy as an application developer does: the application of
# INSTALL_TESTS_DIR/app through the CMake package and through pkg-config (whose plain
# link names the library alone), own_names/ and the examples of EXAMPLES_DIR. Every
# program, the two installed ones too, must be linked to the shared library, find every
# library symbol it uses among the library's exports, and run with the installed copy
# (LD_LIBRARY_PATH) on the simulated headsets of the demo host DEMO_HOST, which runs
# under PRELOAD (the umockdev preload), so that no real device is touched. own_names/
# defines classes of its own under names the library keeps inside: the library must
# never call them.
set -euo pipefail
source=$1 tests=$2 examples=$3 cmake=$4 cxx=$5 version=$6 demo_host=$7 preload=$8 launcher=${9:-}
keep=${10:-} cxx_flags=${11:-}
jobs=${DM_TEST_BUILD_JOBS:-2}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=${keep:-$work/prefix}
[ -z "$keep" ] || rm -rf "$keep"
soname="libdevicemanager.so.${version%%.*}"

fail() { echo "FAIL: $*" >&2; exit 1; }

"$cmake" -S "$source" -B "$work/tree" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_SHARED_LIBS=ON \
    -DCMAKE_CXX_FLAGS="$cxx_flags" \
    -DDM_BUILD_TESTS=OFF -DDM_BUILD_BENCH=OFF -DDM_BUILD_EXAMPLES=OFF -DDM_BUILD_PROGRAMS=ON \
    -DCMAKE_CXX_COMPILER="$cxx" ${launcher:+-DCMAKE_CXX_COMPILER_LAUNCHER="$launcher"} \
    >"$work/tree.log" 2>&1 || { cat "$work/tree.log"; fail "configure the tree"; }
"$cmake" --build "$work/tree" -j "$jobs" >"$work/build.log" 2>&1 || { tail -n 40 "$work/build.log"; fail "build the tree"; }
"$cmake" --install "$work/tree" --prefix "$prefix" >"$work/install.log" 2>&1 || { cat "$work/install.log"; fail "install"; }

library=$(find "$prefix" -name "libdevicemanager.so.$version")
[ -n "$library" ] || fail "no libdevicemanager.so.$version installed"
libdir=$(dirname "$library")
[ "$(readlink "$libdir/$soname")" = "libdevicemanager.so.$version" ] || fail "$soname does not lead to the library"
[ "$(readlink "$libdir/libdevicemanager.so")" = "$soname" ] || fail "libdevicemanager.so does not lead to $soname"
[ -z "$(find "$prefix" -name libdevicemanager.a)" ] || fail "an archive installed beside the shared library"
[ "$(readelf -d "$library" | sed -n 's/.*(SONAME).*\[\(.*\)\]$/\1/p')" = "$soname" ] || fail "the SONAME is not $soname"

# Exported beyond the installed headers: the data the original interface names, and
# nothing else (no internal class or function, no template instance).
exported_data=(KRVDeviceManager::DeviceManager::s_instance KRVDeviceManager::DeviceManager::s_instanceMutex
               KRVHID::LinuxHidal::openDevices KRVHID::LinuxHidal::openDevicesMutex KRVHID::trimFirstByte
               KRVHID::defaultHIDDeviceNotification itemTypes dummyPacket QVDeviceSettings::MIN_PROTOCOL_VERSION
               QVDeviceSettings::MAX_PROTOCOL_VERSION Korvane::Embedded::Timer::m_eTS)
undeclared=$(bash "$tests/undeclared_exports.sh" "$prefix/include/devicemanager" "$library" | sed 's/\[abi:[a-z0-9]*\]//g' \
             | sort)
unexpected=$(comm -23 <(echo "$undeclared") <(printf '%s\n' "${exported_data[@]}" | sort))
[ -z "$unexpected" ] || fail "the shared library exports names its installed headers do not declare: $unexpected"
missing=$(comm -13 <(echo "$undeclared") <(printf '%s\n' "${exported_data[@]}" | sort))
[ -z "$missing" ] || fail "the shared library no longer exports: $missing"
echo "shared library: $(nm -D --defined-only "$library" | wc -l) symbols exported, ${#exported_data[@]} of them data no installed header declares"

# Applications of the shared library through the CMake package, then one through
# pkg-config.
for project in "$tests/app" "$tests/own_names" "$examples"; do
  name=$(basename "$project")
  "$cmake" -S "$project" -B "$work/$name" -G Ninja -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_CXX_COMPILER="$cxx" \
      >"$work/$name.log" 2>&1 || { cat "$work/$name.log"; fail "$name: configure"; }
  "$cmake" --build "$work/$name" -j "$jobs" >>"$work/$name.log" 2>&1 || { cat "$work/$name.log"; fail "$name: build"; }
done
export PKG_CONFIG_PATH="$libdir/pkgconfig"
libs=$(pkg-config --libs devicemanager)
grep -q -- "-ldevicemanager" <<<"$libs" && ! grep -qE -- "-ludev|-pthread" <<<"$libs" \
    || fail "pkg-config gives more than the shared library: $libs"
libs=$(pkg-config --static --libs devicemanager)
grep -q -- "-ludev" <<<"$libs" && grep -q -- "-pthread" <<<"$libs" \
    || fail "pkg-config --static leaves out what the library itself links: $libs"
# shellcheck disable=SC2046
"$cxx" -std=c++17 "$tests/app/main.cpp" -o "$work/app-by-pkg-config" $(pkg-config --cflags --libs devicemanager) \
    || fail "pkg-config build"

# Every symbol a program takes from no versioned system library must be one the shared
# library exports.
nm -D --defined-only "$library" | awk '{ print $3 }' | sort -u >"$work/exports"
for program in "$work/app/app" "$work/app-by-pkg-config" "$work/own_names/own_names" "$work/examples/dm_listen" \
               "$prefix/bin/dmconsole" "$prefix/sbin/MOX4G"; do
  # Whole outputs first: grep -q leaves early, and pipefail would take the writer's
  # broken pipe for a failure.
  dynamic=$(readelf -d "$program")
  grep -qF "Shared library: [$soname]" <<<"$dynamic" || fail "$program is not linked to $soname"
  loaded=$(LD_LIBRARY_PATH="$libdir" ldd "$program")
  grep -qF "$soname => $libdir/$soname" <<<"$loaded" || fail "$program does not load the installed $soname"
  missing=$(nm -D --undefined-only "$program" | awk '$1 == "U" && $2 !~ /@/ { print $2 }' | sort -u \
            | comm -23 - "$work/exports")
  [ -z "$missing" ] || fail "$program needs symbols the shared library does not export: $missing"
done

# expect STATUS TEXT INPUT PROGRAM [ARGS...]: PROGRAM, with INPUT and every symbol bound
# at start, on the demo host's simulated headsets, ends with STATUS and says TEXT.
expect() {
  local expected=$1 text=$2 input=$3 status=0
  shift 3
  printf '%b' "$input" | LD_LIBRARY_PATH="$libdir" LD_BIND_NOW=1 LD_PRELOAD="$preload" \
      timeout 60 "$demo_host" serve "$work/demo.sock" "$@" >"$work/run.log" 2>&1 || status=$?
  [ "$status" = "$expected" ] || { cat "$work/run.log"; fail "$* ended with status $status, not $expected"; }
  grep -qF "$text" "$work/run.log" || { cat "$work/run.log"; fail "$* did not say \"$text\""; }
}
expect 0 "device manager: ready" "" "$work/app/app"
expect 0 "device manager: ready" "" "$work/app-by-pkg-config"
expect 0 "app log:" "" "$work/own_names/own_names"
expect 0 "Demo HID-1.0 Headset" 'quit\n' "$work/examples/dm_listen"
expect 0 "Device Name: Demo HID-1.0 Headset" '1\nquit\n' "$prefix/bin/dmconsole"
# An unknown option ends the daemon at once, before it forks or opens a socket.
expect 1 "Unknown option" "" "$prefix/sbin/MOX4G" -x
echo "shared library: $soname installed; the application, the examples and both programs linked to it and ran"

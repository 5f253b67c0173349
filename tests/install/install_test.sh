#!/usr/bin/env bash
# install_test.sh BUILD_DIR APP_DIR CMAKE CXX "EXTRA_FLAGS" EXAMPLES_DIR PROGRAMS
# Installs BUILD_DIR into a temporary prefix and builds against it, as an application
# developer does: the examples of EXAMPLES_DIR; an application with classes of its own
# under the names the library uses inside (own_names/ beside APP_DIR); and APP_DIR's
# application twice, through find_package(devicemanager) by a project that asks for
# C++14 for its own code (the package answers with C++17), and through pkg-config. A
# C++14 compile through pkg-config must fail with the headers' own message. A static
# archive must also link into a shared object (a plug-in, plugin/ beside APP_DIR) that
# exports none of the library's names. Nothing
# is run: running would look for real devices (shared_test.sh runs what it builds on
# simulated ones). PROGRAMS (ON or OFF) says whether the build made the two programs,
# which are then installed too.
set -euo pipefail
build=$1 app=$2 cmake=$3 cxx=$4 flags=${5:-} examples=${6:-} programs=${7:-ON}
jobs=${DM_TEST_BUILD_JOBS:-2}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix="$work/prefix"

fail() { echo "FAIL: $*" >&2; exit 1; }

"$cmake" --install "$build" --prefix "$prefix" >"$work/install.log" || { cat "$work/install.log"; fail "install"; }
expected=(include/devicemanager/DeviceManager/IDeviceManager.h include/devicemanager/DeviceManager/DMVersion.h)
[ "$programs" = OFF ] || expected+=(bin/dmconsole sbin/MOX4G)
for file in "${expected[@]}"; do
  [ -e "$prefix/$file" ] || fail "nothing installed as $file"
done
archive=$(find "$prefix" -name libdevicemanager.a)
[ -n "$archive" ] || [ -n "$(find "$prefix" -name 'libdevicemanager.so.*')" ] || fail "no library installed"
# The package does not look for Boost: no installed header may include it.
! grep -rl "boost/" "$prefix/include" || fail "an installed header includes Boost, which the package does not look for"

# Through the CMake package, from a project that sets C++14 for itself.
# The headers refuse C++14, so a build that passes was compiled as C++17.
"$cmake" -S "$app" -B "$work/by-package" -G Ninja -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_CXX_STANDARD=14 \
    -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="$flags" \
    >"$work/configure.log" 2>&1 || { cat "$work/configure.log"; fail "find_package configure"; }
"$cmake" --build "$work/by-package" -j "$jobs" || fail "find_package build"
[ -x "$work/by-package/app" ] || fail "find_package: no application"

# The examples, as an application developer builds them.
if [ -n "$examples" ]; then
  "$cmake" -S "$examples" -B "$work/examples" -G Ninja -DCMAKE_PREFIX_PATH="$prefix" \
      -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="$flags" \
      >"$work/examples.log" 2>&1 || { cat "$work/examples.log"; fail "examples configure"; }
  "$cmake" --build "$work/examples" -j "$jobs" || fail "examples build"
  [ -x "$work/examples/dm_listen" ] || fail "examples: no dm_listen"
fi

# An application with its own Executor, Log, TaskQueue, FunctionTracer, sleepMs and
# toMultiByte: the library's internals are in its own namespaces, so both compile and link.
own="$(dirname "$app")/own_names"
"$cmake" -S "$own" -B "$work/own-names" -G Ninja -DCMAKE_PREFIX_PATH="$prefix" \
    -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="$flags" \
    >"$work/own-names.log" 2>&1 || { cat "$work/own-names.log"; fail "own names configure"; }
"$cmake" --build "$work/own-names" -j "$jobs" || fail "an application with its own Executor and Log does not build"
[ -x "$work/own-names/own_names" ] || fail "own names: no application"

# Through pkg-config.
pcdir=$(dirname "$(find "$prefix" -name devicemanager.pc)")
export PKG_CONFIG_PATH="$pcdir"
pkg-config --exists devicemanager || fail "pkg-config does not know devicemanager"
[ "$(pkg-config --modversion devicemanager)" = "$(sed -n 's/^set(PACKAGE_VERSION "\(.*\)")$/\1/p' \
    "$(find "$prefix" -name devicemanager-config-version.cmake)")" ] \
    || fail "the pkg-config file and the CMake package give different versions"
# shellcheck disable=SC2046,SC2086
"$cxx" -std=c++17 $flags "$app/main.cpp" -o "$work/app-by-pkg-config" \
    $(pkg-config --cflags --libs devicemanager) || fail "pkg-config build"
[ -x "$work/app-by-pkg-config" ] || fail "pkg-config: no application"
# shellcheck disable=SC2046
if "$cxx" -std=c++14 -fsyntax-only "$app/main.cpp" $(pkg-config --cflags devicemanager) >"$work/cxx14.log" 2>&1; then
  fail "a C++14 compile of the headers passed"
fi
grep -q "headers need C++17" "$work/cxx14.log" || { cat "$work/cxx14.log"; fail "a C++14 compile does not say why it fails"; }

# A plug-in that carries the static archive: every object in it must be
# position-independent, and the pkg-config file must name all it needs.
if [ -n "$archive" ]; then
  # shellcheck disable=SC2046,SC2086
  "$cxx" -std=c++17 $flags -fPIC -shared -Wl,--no-undefined "$(dirname "$app")/plugin/plugin.cpp" \
      -o "$work/plugin.so" $(pkg-config --cflags --libs devicemanager) \
      || fail "the static archive does not link into a shared object"
  # It shows its own entry and nothing of the library's: at most the standard
  # library's and Boost's template instances (std, __gnu_cxx, boost, function types),
  # which every module carries alike.
  leaked=$(nm -D --defined-only "$work/plugin.so" | awk '{ print $3 }' | grep -vx plugin_take_device_manager \
           | grep -vE '^_Z(T[ISV])?Z?N?K?(S[tabsiod]|9__gnu_cxx|5boost)|^_ZT[IS]P?F' | c++filt || true)
  [ -z "$leaked" ] || fail "a plug-in that carries the archive exports the library's names: $leaked"
fi
echo "installed copy: the examples, both builds of the application and the plug-in passed"

#!/usr/bin/env bash
# install_test.sh BUILD_DIR APP_DIR CMAKE CXX "EXTRA_FLAGS"
# Installs BUILD_DIR into a temporary prefix and builds APP_DIR's application against
# it twice: through find_package(devicemanager) and through pkg-config. The
# application is built, not run: running it would look for real devices.
set -euo pipefail
build=$1 app=$2 cmake=$3 cxx=$4 flags=${5:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix="$work/prefix"

fail() { echo "FAIL: $*" >&2; exit 1; }

"$cmake" --install "$build" --prefix "$prefix" >"$work/install.log" || { cat "$work/install.log"; fail "install"; }
for file in include/devicemanager/DeviceManager/IDeviceManager.h bin/dmconsole sbin/MOX4G; do
  [ -e "$prefix/$file" ] || fail "nothing installed as $file"
done
[ -n "$(find "$prefix" -name libdevicemanager.a)" ] || fail "no static library installed"

# Through the CMake package.
"$cmake" -S "$app" -B "$work/by-package" -G Ninja -DCMAKE_PREFIX_PATH="$prefix" \
    -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="$flags" \
    >"$work/configure.log" 2>&1 || { cat "$work/configure.log"; fail "find_package configure"; }
"$cmake" --build "$work/by-package" || fail "find_package build"
[ -x "$work/by-package/app" ] || fail "find_package: no application"

# Through pkg-config.
pcdir=$(dirname "$(find "$prefix" -name devicemanager.pc)")
export PKG_CONFIG_PATH="$pcdir"
pkg-config --exists devicemanager || fail "pkg-config does not know devicemanager"
# shellcheck disable=SC2046,SC2086
"$cxx" -std=c++17 $flags "$app/main.cpp" -o "$work/app-by-pkg-config" \
    $(pkg-config --cflags --libs devicemanager) || fail "pkg-config build"
[ -x "$work/app-by-pkg-config" ] || fail "pkg-config: no application"
echo "installed copy: both builds passed"

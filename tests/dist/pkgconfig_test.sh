#!/usr/bin/env bash
# pkgconfig_test.sh SOURCE_DIR CMAKE CXX
# The pkg-config file leads to the installed headers and library for every layout a
# distribution configures: directories relative to the prefix (the file then finds the
# prefix from its own place, wherever the tree is put), an absolute libdir below the
# prefix or outside it, an absolute includedir. Each layout is configured and installed
# into a DESTDIR, and the file read from there: a relocatable one as it is, an absolute
# one through PKG_CONFIG_SYSROOT_DIR, as a package's build reads it. An empty archive
# stands in for the library, since only the file and the paths it gives are checked.
set -euo pipefail
source=$1 cmake=$2 cxx=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

status=0
fail() { echo "FAIL: $layout: $*"; status=1; }
# prefix | CMAKE_INSTALL_LIBDIR | CMAKE_INSTALL_INCLUDEDIR | the file's form
while IFS='|' read -r prefix libdir includedir form; do
  layout="prefix $prefix, libdir $libdir, includedir $includedir"
  build="$work/build" root="$work/root"
  rm -rf "$build" "$root"
  if ! "$cmake" -S "$source" -B "$build" -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_INSTALL_LIBDIR="$libdir" \
      -DCMAKE_INSTALL_INCLUDEDIR="$includedir" -DBUILD_SHARED_LIBS=OFF -DCMAKE_ARCHIVE_OUTPUT_DIRECTORY="$build/out" \
      -DDM_BUILD_TESTS=OFF -DDM_BUILD_PROGRAMS=OFF -DDM_BUILD_EXAMPLES=OFF -DDM_BUILD_BENCH=OFF \
      >"$work/configure.log" 2>&1; then
    cat "$work/configure.log"; fail "configure"; continue
  fi
  mkdir -p "$build/out" && printf '!<arch>\n' >"$build/out/libdevicemanager.a"
  DESTDIR="$root" "$cmake" --install "$build" >"$work/install.log" 2>&1 || { cat "$work/install.log"; fail "install"; continue; }
  pc=$(find "$root" -name devicemanager.pc)
  [ -n "$pc" ] || { fail "no devicemanager.pc installed"; continue; }
  # shellcheck disable=SC2016
  if grep -q '^prefix=${pcfiledir}/' "$pc"; then got=relocatable; else got=absolute; fi
  [ "$got" = "$form" ] || fail "a $got file, expected a $form one: $(head -3 "$pc" | tr '\n' ' ')"
  sysroot=""
  [ "$form" = relocatable ] || sysroot=$root
  flags=$(PKG_CONFIG_SYSROOT_DIR="$sysroot" PKG_CONFIG_PATH="$(dirname "$pc")" pkg-config --cflags --libs devicemanager) \
      || { fail "pkg-config does not read $pc"; continue; }
  includes=$(grep -o -- '-I[^ ]*devicemanager' <<<"$flags" | sed 's/^-I//') || true
  libs=$(grep -o -- '-L[^ ]*' <<<"$flags" | sed 's/^-L//' | head -1) || true
  [ -f "$includes/DeviceManager/IDeviceManager.h" ] || fail "-I${includes:-(none)} has no installed headers: $flags"
  [ -f "$libs/libdevicemanager.a" ] || fail "-L${libs:-(none)} has no installed library: $flags"
  # shellcheck disable=SC2086
  (cd "$work" && echo '#include <DeviceManager/IDeviceManager.h>' | "$cxx" -std=c++17 -fsyntax-only -x c++ - $flags) 2>"$work/cxx.log" \
      || { cat "$work/cxx.log"; fail "the headers do not compile with the file's flags"; }
done <<'LAYOUTS'
/usr|lib/x86_64-linux-gnu|include|relocatable
/opt/devicemanager|lib|include|relocatable
/usr|/usr/lib64|include|absolute
/opt/devicemanager|/usr/lib64|include|absolute
/usr|lib64|/usr/local/include|absolute
LAYOUTS
[ $status -ne 0 ] || echo "pkg-config: every layout leads to the installed headers and library"
exit $status
